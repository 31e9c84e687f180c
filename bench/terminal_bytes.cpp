// terminal_bytes: the bytes the terminal backend sends for the steps of a
// session. The whole program runs on the real TerminalBackend over a
// pseudo-terminal; a thread of this program reads everything the backend
// writes from the terminal's other side. Each scripted key is typed into the
// terminal just before the program waits for it; the bytes a key costs are
// those the backend wrote between that wait and the next one (the backend
// presents before every key read, so the frame the key led to is in them).
// To know that every byte written so far has come through, a marker the
// backend never sends is written behind them and waited for; it is not
// counted.
//
//   terminal_bytes --catalogue DIR [--term NAME] [--colorterm VALUE]
//                  [--cols N --rows N]
//
// DIR holds SPELLS.IDX and the spell text files. Prints one JSON object.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pc/backend.h"
#include "pc/display.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "shell/program.h"
#include "terminal/terminal_backend.h"

namespace {

using grimwell::pc::Backend;
using grimwell::pc::Display;
using grimwell::pc::PcKey;
using grimwell::pc::Tone;
using grimwell::platform::TerminalBackend;

struct Step {
  std::string key;    // what is typed, for the report
  std::string what;   // what it does
  std::string bytes;  // the bytes typed into the terminal
  bool measured = true;
};

struct Result {
  std::string key;
  std::string what;
  long long bytes = 0;
  bool measured = true;
};

// The window of the catalogue: interior rows 6..21, columns 19..61.
constexpr int kListTop = 6;
constexpr int kListBottom = 21;
constexpr int kListLeft = 19;
constexpr int kListRight = 61;

// A field of /proc/self/status in kB; -1 when it is missing.
long long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line)) {
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
      return std::stoll(line.substr(n + 1));
    }
  }
  return -1;
}

// Rows of the list whose characters differ between two screens.
int RowsWithNewText(const Display& before, const Display& after) {
  int rows = 0;
  for (int row = kListTop; row <= kListBottom; ++row) {
    for (int col = kListLeft; col <= kListRight; ++col) {
      if (before.At(col, row).ch != after.At(col, row).ch) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

// Reads the terminal's other side on a thread of its own, so the backend
// never waits on a full terminal, and counts what came through.
class TerminalReader {
 public:
  TerminalReader(int master, int slave) : master_(master), slave_(slave) {
    thread_ = std::thread([this] { Run(); });
  }
  ~TerminalReader() {
    stop_ = true;
    thread_.join();
  }

  // The bytes written to the terminal since the last call: a marker is
  // written behind them and everything up to it is taken.
  long long Take() {
    WriteAll(slave_, kMarker);
    std::unique_lock<std::mutex> lock(mutex_);
    std::size_t at;
    while ((at = seen_.find(kMarker)) == std::string::npos) arrived_.wait(lock);
    const auto bytes = static_cast<long long>(at);
    seen_.erase(0, at + kMarker.size());
    return bytes;
  }

  static void WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return;
      }
    }
  }

 private:
  // An application program command string: no presenter sends one.
  static constexpr std::string_view kMarker = "\x1b_terminal-bytes-marker\x1b\\";

  void Run() {
    char buf[65536];
    while (!stop_) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 20) <= 0) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.append(buf, static_cast<std::size_t>(n));
      arrived_.notify_all();
    }
  }

  int master_;
  int slave_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string seen_;
  std::thread thread_;
};

// Passes everything to the terminal backend; at each key read it first lets
// the backend present, takes what the backend wrote since the last read, and
// types the next scripted key.
class MeteredBackend final : public Backend {
 public:
  MeteredBackend(TerminalBackend& inner, TerminalReader& output, int pty_master,
                 std::vector<Step> script)
      : inner_(inner), output_(output), master_(pty_master), script_(std::move(script)) {}

  void Present(const Display& d) override { inner_.Present(d); }
  bool KeyWaiting(const Display& d) override { return inner_.KeyWaiting(d); }
  PcKey ReadKey(const Display& d) override {
    inner_.Present(d);
    Settle(d);
    if (next_ < script_.size()) {
      const Step& s = script_[next_++];
      pending_ = Result{s.key, s.what, 0, s.measured};
      have_pending_ = true;
      before_ = d;
      TypeIntoTerminal(s.bytes);
    } else {
      // Nothing left to type: Esc until the program ends (it never has to).
      TypeIntoTerminal("\x1b");
    }
    return inner_.ReadKey(d);
  }
  void Sound(std::span<const Tone> t) override { inner_.Sound(t); }
  void Delay(const Display& d, int ms) override { inner_.Delay(d, ms); }
  void WaitRetrace(const Display& d) override { inner_.WaitRetrace(d); }
  bool IsVga() const override { return inner_.IsVga(); }
  bool HasGraphicsMode() const override { return inner_.HasGraphicsMode(); }
  void Restore() override { inner_.Restore(); }

  long long Drain() { return output_.Take(); }

  // The bytes since the last key read belong to the key typed then (or, at
  // the first read, to start-up and the first frame).
  void Settle(const Display& d) {
    const long long bytes = Drain();
    if (!have_pending_) {
      results_.push_back(Result{"(start)", "start-up and the first full frame", bytes, true});
      rss_at_start_kb_ = StatusKb("VmRSS");
      return;
    }
    Result r = pending_;
    r.bytes = bytes;
    if (r.key == "Down") {
      const int rows = RowsWithNewText(before_, d);
      r.what = rows == 0 ? "bar moves one row"
                         : (rows >= kListBottom - kListTop ? "list scrolls" : "other");
    }
    results_.push_back(r);
    have_pending_ = false;
  }

  // After the program has ended: what the last key and the restore cost.
  void Finish() {
    const long long bytes = Drain();
    if (have_pending_) {
      Result r = pending_;
      r.bytes = bytes;
      results_.push_back(r);
      have_pending_ = false;
    }
  }

  const std::vector<Result>& Results() const { return results_; }
  long long RssAtStartKb() const { return rss_at_start_kb_; }
  bool ScriptDone() const { return next_ == script_.size(); }

 private:
  void TypeIntoTerminal(const std::string& bytes) { TerminalReader::WriteAll(master_, bytes); }

  TerminalBackend& inner_;
  TerminalReader& output_;
  int master_;
  std::vector<Step> script_;
  std::size_t next_ = 0;
  Result pending_;
  bool have_pending_ = false;
  Display before_;
  std::vector<Result> results_;
  long long rss_at_start_kb_ = -1;
};

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

int Usage() {
  std::fputs(
      "usage: terminal_bytes --catalogue DIR [--term NAME] [--colorterm VALUE] "
      "[--cols N --rows N]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string catalogue;
  std::string term = "xterm-256color";
  std::string colorterm;
  int cols = 80;
  int rows = 25;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    if (arg == "--catalogue") {
      catalogue = argv[i + 1];
    } else if (arg == "--term") {
      term = argv[i + 1];
    } else if (arg == "--colorterm") {
      colorterm = argv[i + 1];
    } else if (arg == "--cols") {
      cols = std::atoi(argv[i + 1]);
    } else if (arg == "--rows") {
      rows = std::atoi(argv[i + 1]);
    } else {
      return Usage();
    }
  }
  if (catalogue.empty() || argc % 2 == 0) return Usage();
  catalogue = std::filesystem::absolute(catalogue).string();
  if (catalogue.back() != '/') catalogue += '/';

  // The program's directory: SPELL.INI points at the catalogue.
  char work[] = "/tmp/grimwell-terminal-bytes-XXXXXX";
  if (mkdtemp(work) == nullptr) {
    std::perror("terminal_bytes: mkdtemp");
    return 1;
  }
  {
    std::ofstream ini(std::string(work) + "/SPELL.INI", std::ios::binary);
    ini << "INDEX=" << catalogue << "\r\nSPELLS=" << catalogue << "\r\nGOTHIC=NO\r\n";
  }
  const std::filesystem::path old_dir = std::filesystem::current_path();
  std::filesystem::current_path(work);

  int master = -1;
  int slave = -1;
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    std::perror("terminal_bytes: openpty");
    return 1;
  }
  // The reading side sees the bytes as they were sent.
  termios raw{};
  tcgetattr(master, &raw);
  cfmakeraw(&raw);
  tcsetattr(master, TCSANOW, &raw);
  TerminalReader output(master, slave);

  TerminalBackend::Options options;
  options.in_fd = slave;
  options.out_fd = slave;
  options.term = term.c_str();
  options.colorterm = colorterm.c_str();
  options.install_signals = false;
  TerminalBackend inner(options);
  std::string error;
  if (!inner.Start(error)) {
    std::fprintf(stderr, "terminal_bytes: %s\n", error.c_str());
    return 1;
  }

  std::string down = "\x1b[B";
  for (const auto& [seq, key] : inner.Caps().keys) {
    if (key == grimwell::pc::kDown) {
      down = seq;
      break;
    }
  }
  std::vector<Step> script;
  auto add = [&script](std::string key, std::string what, std::string bytes, bool measured) {
    script.push_back(Step{std::move(key), std::move(what), std::move(bytes), measured});
  };
  add("F", "File menu", "F", true);
  add("L", "load prompt opens", "L", true);
  for (char c : std::string("SPELLS")) add(std::string(1, c), "typing the index name", {c}, false);
  add("Enter", "index loads; the count message opens", "\r", true);
  add("Enter", "the count message closes", "\r", true);
  for (int i = 0; i < 20; ++i) add("Down", "", down, true);
  add("S", "Search menu", "S", true);
  add("N", "message box opens (Undefined pattern.)", "N", true);
  add("Space", "message box closes", " ", true);
  add("B", "back to the main menu", "B", true);
  add("B", "Bye: the confirmation box opens", "B", true);
  add("Y", "quit: last frame and terminal restore", "Y", true);

  MeteredBackend metered(inner, output, master, script);
  grimwell::pc::InstallBackend(&metered);
  const int code = grimwell::RunGrimwell();
  inner.Restore();
  metered.Finish();
  grimwell::pc::InstallBackend(nullptr);

  std::filesystem::current_path(old_dir);
  std::error_code ec;
  std::filesystem::remove_all(work, ec);

  const char* mode_names[] = {"truecolour", "256", "16", "8", "monochrome"};
  std::printf("{\"term\": %s, \"colorterm\": %s, \"colour_mode\": %s, \"cols\": %d, \"rows\": %d, ",
              JsonString(term).c_str(), JsonString(colorterm).c_str(),
              JsonString(mode_names[static_cast<int>(inner.Colours())]).c_str(), cols, rows);
  // The whole program's memory: at its first key read (before any index is
  // loaded) and at its peak.
  std::printf("\"rss_at_start_kb\": %lld, \"hwm_kb\": %lld, ", metered.RssAtStartKb(),
              StatusKb("VmHWM"));
  std::printf("\"exit_code\": %d, \"script_done\": %s, \"steps\": [", code,
              metered.ScriptDone() ? "true" : "false");
  bool first = true;
  for (const auto& r : metered.Results()) {
    if (!r.measured) continue;
    std::printf("%s\n  {\"key\": %s, \"what\": %s, \"bytes\": %lld}", first ? "" : ",",
                JsonString(r.key).c_str(), JsonString(r.what).c_str(), r.bytes);
    first = false;
  }
  std::printf("\n]}\n");
  return metered.ScriptDone() && code == 0 ? 0 : 1;
}
