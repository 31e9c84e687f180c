// The printer port LPT1 on Linux: a destination, not a device of its own.
// It is one of
//   - a path: a device such as /dev/usb/lp0, or a plain file (created or
//     emptied when the port opens);
//   - "lp" or "lp:QUEUE": the system spooler, run directly as "lp" (with
//     "-d QUEUE") and fed the job on its standard input. The queue is one
//     argument of letters, digits, "_", "-", "." and "@", not beginning
//     with "-".
// A path gets the bytes as they are written. The spooler takes a raw job
// ("-o raw") unchanged for the printer; a text job is converted from code
// page 437 to UTF-8 and handed over as plain text, which the spooler turns
// into what its printer takes (PDF, PostScript, a raster).
// Anything else is a port that is never ready and cannot be opened. No other
// command can be named, and nothing ever goes through a shell: the settings
// that name the destination travel with catalogue directories.
// Without a setting the port is the spooler when lp is on PATH, else the
// device /dev/lp0, which is only ever used when it is there.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace grimwell::platform {

// How long a destination may take no byte of a write, and a spooler may take
// to end once its input is closed, before the port counts it as failed.
inline constexpr std::chrono::milliseconds kPrinterStallLimit{15000};
// The longest the port waits at a time without letting the backend act on
// what came meanwhile (a signal, a break key).
inline constexpr std::chrono::milliseconds kPrinterWaitSlice{100};

// Sets the stall limit in force (a test hook); a limit of zero or less
// puts kPrinterStallLimit back.
void SetPrinterStallLimit(std::chrono::milliseconds limit);

struct PrinterDestination {
  enum class Kind { kInvalid, kPath, kSpooler };
  Kind kind = Kind::kInvalid;
  std::string path;  // kPath: the name as given (DOS names are resolved on use)
  // kPath: a printer device that must be there already, as a character
  // device; it is never created. The port without a setting is one.
  bool device_only = false;
  std::string queue;  // kSpooler: the queue, empty for the spooler's default
};

// What a spooler job is: how the spooler takes its bytes, and its title.
struct PrinterJob {
  enum class Format {
    kRaw,   // for the printer as they are (its own control codes)
    kText,  // code page 437 plain text, converted by the spooler
  };
  Format format = Format::kRaw;
  std::string title;  // empty: the spooler's own
};

// Returns the destination a setting names. given is false when there is no
// setting.
PrinterDestination ParsePrinterDestination(std::string_view value, bool given);

// Reports whether the queue name is one the spooler may be given.
bool ValidQueueName(std::string_view queue);

// Returns the arguments the spooler runs with for that job, its name
// first; the queue is passed only when it is a valid queue name.
std::vector<std::string> SpoolerArguments(const PrinterDestination& destination,
                                          const PrinterJob& job);

// Returns the absolute path of an executable program of that name in
// PATH's absolute directories (relative entries are skipped); empty when
// none.
std::string FindProgram(std::string_view name);

// Reports whether the destination can take output now: the path can be
// opened for writing; the spooler exists and, for a named queue, accepts
// jobs.
bool PrinterReady(const PrinterDestination& destination);

// One open printer port. Bytes reach the destination unbuffered, and
// unchanged but for those of a text job on the spooler (converted, above);
// a destination that goes away is a write failure, never a signal that ends
// the program. A pipe, FIFO or device that takes no byte for the stall limit
// is a write failure too; the waiting is done in slices of
// kPrinterWaitSlice, between which the backend handles signals. After such a
// failure the port lets go of the destination (a spooler job that died is
// reaped) and the next write opens it again: a new spooler job, or the path
// appended to, not emptied; so a write tried again once the destination
// works succeeds. A plain file is first cut back to where the failed write
// began, so the write tried again repeats none of its bytes; a device or a
// spooler cannot take bytes back.
class PrinterPort {
 public:
  PrinterPort() = default;
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;
  ~PrinterPort() { Close(); }

  // Opens the destination for the job (on a path the job changes nothing).
  bool Open(const PrinterDestination& destination, PrinterJob job = {});
  bool IsOpen() const { return fd_ >= 0; }
  // Writes all the bytes; false when any of them could not be written.
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view s) { return Write(s.data(), s.size()); }
  // Closes the port; for the spooler, waits for it to finish. False when the
  // close failed, the spooler did not end with exit code 0 (or not within
  // the stall limit, when it is ended), or the last write failed and was not
  // made good.
  bool Close();

 private:
  // Opens destination_: a path emptied (fresh) or appended to.
  bool OpenDestination(bool fresh);
  // Lets go of a destination that refused a write.
  void Break();
  // Waits for room to write, up to the stall limit after since; false when
  // none came.
  bool WaitForRoom(std::chrono::steady_clock::time_point since) const;
  // Reports whether the bytes are converted on their way: a text job on the
  // spooler.
  bool ConvertsText() const;

  int fd_ = -1;
  pid_t child_ = -1;
  PrinterDestination destination_;
  PrinterJob job_;
  bool broken_ = false;
  bool regular_file_ = false;  // the destination is a plain file
};

}  // namespace grimwell::platform
