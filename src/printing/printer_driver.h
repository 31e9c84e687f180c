// The printer drivers: everything the Write command sends to a disk file or
// to the printer goes through one PrinterDriver. StandardPrinter (the
// printer port) and FileDriver (a named file) strip every markup code and
// write plain text; EpsonPrinter (the printer port) turns the thirteen codes
// into Epson ESC/P sequences, after a set-up sequence and a pitch.
//
// A driver remembers whether the last write failed (Failed), read and reset
// by TakeError. Lines end with LF then CR.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/short_string.h"
#include "config/settings.h"

namespace grimwell {

// The open file or printer port of a driver.
class PrinterChannel;

class PrinterDriver {
 public:
  PrinterDriver(const PrinterDriver&) = delete;
  PrinterDriver& operator=(const PrinterDriver&) = delete;
  // Closes a channel still open as Done does, and releases the driver.
  virtual ~PrinterDriver();

  // The virtual functions, which each driver overrides.

  // Flushes and closes the channel (a disk file takes its target's place);
  // a failure sets Failed. Later writes fail.
  virtual void Done();
  // Writes the translated text: WriteRaw(Translate(s)).
  virtual void WriteText(const ShortString& s);
  // Writes the translated text followed by the whole line end, LF CR, in
  // one write. Nothing of the text is cut to make room for the line end.
  virtual void WriteLine(const ShortString& s);
  // Sends the pitch sequence for n characters per inch; plain drivers send
  // nothing.
  virtual void SetPitch(std::int16_t n);
  virtual ShortString Translate(const ShortString& s) = 0;

  // Writes the bytes unchanged; Failed becomes whether this write failed.
  void WriteRaw(std::string_view bytes);
  // Ends a run that was given up after a failed write, in place of Done: a
  // disk file that was to replace an old one is dropped, so the old one
  // stays byte for byte; a new file keeps what was written; a printer has
  // what it was sent. Later writes fail.
  void Abandon();
  // Returns Failed and clears it.
  bool TakeError();

  // Gathered writes, for a run of many fields and lines: each is translated
  // as WriteText or WriteLine translates it and added as one piece to a
  // block, which goes out by SendBlock. A disk file takes a large block in
  // few writes; a printer, a device or a FIFO takes each piece as it
  // comes, so BlockFull is true as soon as a piece waits. A piece is at
  // most 255 characters, as a ShortString. Failed is not touched.
  void AddText(std::string_view s);
  void AddLine(std::string_view s);
  // Reports whether the block is to be sent now.
  bool BlockFull() const;
  // Writes the pieces of the block. False when one failed: those before it
  // are written whole, and on a disk file what was written of it is taken
  // back; it and the pieces after it stay in the block, to be sent again,
  // whole, by the next SendBlock (or dropped).
  bool SendBlock();
  // Forgets the pieces not written.
  void DropBlock();
  bool Failed() const { return failed_; }

 protected:
  explicit PrinterDriver(std::unique_ptr<PrinterChannel> channel);
  // Writes bytes unchanged without touching Failed; false when they failed.
  bool SendUnchanged(std::string_view bytes);

 private:
  void CloseChannel();

  std::unique_ptr<PrinterChannel> channel_;
  std::size_t block_size_;  // the channel's, asked once
  bool failed_ = false;
  std::string block_;                  // the pieces not yet written
  std::vector<std::uint32_t> starts_;  // where each piece of block_ starts
};

// Plain text to the printer port.
class StandardPrinter : public PrinterDriver {
 public:
  explicit StandardPrinter(std::unique_ptr<PrinterChannel> channel);
  ShortString Translate(const ShortString& s) override;
};

// Plain text to a named file.
class FileDriver : public PrinterDriver {
 public:
  explicit FileDriver(std::unique_ptr<PrinterChannel> channel);
  ShortString Translate(const ShortString& s) override;
};

// Epson ESC/P to the printer port.
class EpsonPrinter : public PrinterDriver {
 public:
  explicit EpsonPrinter(std::unique_ptr<PrinterChannel> channel);
  void SetPitch(std::int16_t n) override;
  ShortString Translate(const ShortString& s) override;
  // Sends the set-up sequence unchanged, leaving Failed as it is; false when
  // it could not be written.
  bool SendSetUp();
};

// Returns s with every pair of tildes and what lies between them removed,
// known code or not; a tilde without a partner takes the rest of the text
// with it.
ShortString StripMarkup(const ShortString& s);
// Returns s with each of the thirteen Epson codes, in table order, replaced
// by its bytes wherever it occurs; other text between tildes stays as it
// is.
ShortString EpsonTranslate(const ShortString& s);

// The factory functions of the drivers. Each returns null when the file or
// port cannot be opened (or, for InitEpson, set up).

// Opens printer port n (LPT1 for 1, the destination of the settings' LPT1).
// On the spooler the plain text is a text job, for the spooler to convert
// for its printer; job_title names the job there.
[[nodiscard]] std::unique_ptr<StandardPrinter> InitPort(std::int16_t n, const Settings& settings,
                                                        std::string_view job_title = {});
// Opens the named file for writing. A disk file is written beside it, in a
// temporary file that takes the name at Done (an old file stays as it was
// until then); a device or FIFO is written directly.
[[nodiscard]] std::unique_ptr<FileDriver> InitFile(const ShortString& name);
// Opens printer port n, then sends the set-up sequence and pitch 10. On the
// spooler the job is raw: its sequences are for the printer itself.
[[nodiscard]] std::unique_ptr<EpsonPrinter> InitEpson(std::int16_t n, const Settings& settings,
                                                      std::string_view job_title = {});

// Reports whether printer port n (as the settings give it) can take output
// now.
bool PrinterReady(std::int16_t n, const Settings& settings);

}  // namespace grimwell
