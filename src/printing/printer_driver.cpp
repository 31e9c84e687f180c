#include "printing/printer_driver.h"

#include <span>
#include <string>
#include <utility>

#include "base/text_utils.h"
#include "config/settings.h"
#include "platform/out_file.h"
#include "platform/printer_port.h"
#include "printing/epson_sequences.h"

namespace grimwell {

class PrinterChannel {
 public:
  virtual ~PrinterChannel() = default;
  virtual bool Write(std::string_view bytes) = 0;
  // Returns the bytes a block of pieces gathers before it is sent; 0: every
  // piece is sent on its own as it comes. Asked once, by the driver that
  // takes the channel.
  virtual std::size_t BlockSize() const { return 0; }
  // Writes the pieces of a block (the bytes from each of starts to the
  // next); false when one failed, kept telling how many pieces before it
  // were written whole. One at a time, each as a Write.
  virtual bool WritePieces(std::string_view block, std::span<const std::uint32_t> starts,
                           std::size_t& kept) {
    for (kept = 0; kept < starts.size(); ++kept) {
      const std::size_t end = kept + 1 < starts.size() ? starts[kept + 1] : block.size();
      if (!Write(block.substr(starts[kept], end - starts[kept]))) return false;
    }
    return true;
  }
  // Flushes and closes; false when anything of it failed.
  virtual bool Close() = 0;
  // Closes after a run that was given up.
  virtual void Abandon() { Close(); }
};

namespace {

constexpr std::string_view kLineEnd = "\x0A\x0D";  // LF, then CR
// The block a disk file is written in.
constexpr std::size_t kBlockSize = 256 * 1024;

class FileChannel final : public PrinterChannel {
 public:
  bool Open(std::string_view name) { return file_.Create(name); }
  // Writes the bytes and flushes them: each write goes to the disk at once,
  // so a full disk shows on the write that met it and its retry question
  // can follow; what it wrote before failing is taken back off a disk file.
  bool Write(std::string_view bytes) override { return file_.Write(bytes) && file_.Flush(); }
  // Returns the block size of a disk file, which takes a block in large
  // writes, a write that fails taken back to where its piece began; 0 for a
  // device or a FIFO named as the file, which gets each piece at once, as a
  // printer does.
  std::size_t BlockSize() const override { return file_.TakesBack() ? kBlockSize : 0; }
  bool WritePieces(std::string_view block, std::span<const std::uint32_t> starts,
                   std::size_t& kept) override {
    return file_.WritePieces(block, starts, kept);
  }
  bool Close() override { return file_.Commit(); }
  // Closes after a run that was given up: an old file stays as it was; a
  // new one keeps what was written.
  void Abandon() override {
    if (file_.Replaces()) {
      file_.Close();
    } else {
      file_.Commit();
    }
  }

 private:
  platform::OutFile file_;
};

class PortChannel final : public PrinterChannel {
 public:
  bool Open(const platform::PrinterDestination& d, platform::PrinterJob job) {
    return port_.Open(d, std::move(job));
  }
  bool Write(std::string_view bytes) override { return port_.Write(bytes); }
  bool Close() override { return port_.Close(); }

 private:
  platform::PrinterPort port_;
};

// Returns the destination of printer port n: only LPT1 has one.
platform::PrinterDestination PortDestination(std::int16_t n, const Settings& settings) {
  if (n != 1) return platform::PrinterDestination{};
  return platform::ParsePrinterDestination(settings.lpt1.view(), settings.lpt1_given);
}

// Opens printer port n for a job of that format and title: plain text is
// for the spooler to convert for its printer, Epson sequences are for the
// printer. Returns null when it cannot be opened.
std::unique_ptr<PrinterChannel> OpenPort(std::int16_t n, const Settings& settings,
                                         platform::PrinterJob::Format format,
                                         std::string_view title) {
  auto channel = std::make_unique<PortChannel>();
  if (!channel->Open(PortDestination(n, settings),
                     {.format = format, .title = std::string(title)})) {
    return nullptr;
  }
  return channel;
}

}  // namespace

// ---- PrinterDriver ----

PrinterDriver::PrinterDriver(std::unique_ptr<PrinterChannel> channel)
    : channel_(std::move(channel)), block_size_(channel_ ? channel_->BlockSize() : 0) {}

PrinterDriver::~PrinterDriver() {
  CloseChannel();
}

void PrinterDriver::CloseChannel() {
  if (!channel_) return;
  const bool sent = SendBlock();
  const bool ok = channel_->Close() && sent;
  channel_.reset();
  if (!ok) failed_ = true;
}

void PrinterDriver::Done() {
  CloseChannel();
}

void PrinterDriver::Abandon() {
  DropBlock();
  if (!channel_) return;
  channel_->Abandon();
  channel_.reset();
}

void PrinterDriver::WriteText(const ShortString& s) {
  WriteRaw(Translate(s).view());
}

void PrinterDriver::WriteLine(const ShortString& s) {
  std::string line(Translate(s).view());
  line += kLineEnd;
  WriteRaw(line);
}

void PrinterDriver::AddText(std::string_view s) {
  starts_.push_back(static_cast<std::uint32_t>(block_.size()));
  // Every variant translates markup only, which begins with a tilde: a
  // text without one goes out as it is.
  if (s.find('~') == std::string_view::npos) {
    block_ += s;
  } else {
    block_ += Translate(ShortString(s)).view();
  }
}

void PrinterDriver::AddLine(std::string_view s) {
  AddText(s);
  block_ += kLineEnd;
}

bool PrinterDriver::BlockFull() const {
  return !channel_ || block_.size() >= block_size_;
}

bool PrinterDriver::SendBlock() {
  if (starts_.empty()) return true;
  std::size_t kept = 0;
  if (channel_ && channel_->WritePieces(block_, starts_, kept)) {
    DropBlock();
    return true;
  }
  // The piece that failed and those after it stay, for SendBlock again.
  const std::uint32_t whole = kept < starts_.size() ? starts_[kept] : 0;
  block_.erase(0, whole);
  starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(kept));
  for (std::uint32_t& start : starts_) start -= whole;
  return false;
}

void PrinterDriver::DropBlock() {
  block_.clear();
  starts_.clear();
}

void PrinterDriver::SetPitch(std::int16_t) {}

void PrinterDriver::WriteRaw(std::string_view bytes) {
  failed_ = !SendUnchanged(bytes);
}

bool PrinterDriver::SendUnchanged(std::string_view bytes) {
  return channel_ && channel_->Write(bytes);
}

bool PrinterDriver::TakeError() {
  const bool f = failed_;
  failed_ = false;
  return f;
}

// ---- the variants ----

StandardPrinter::StandardPrinter(std::unique_ptr<PrinterChannel> channel)
    : PrinterDriver(std::move(channel)) {}

ShortString StandardPrinter::Translate(const ShortString& s) {
  return StripMarkup(s);
}

FileDriver::FileDriver(std::unique_ptr<PrinterChannel> channel)
    : PrinterDriver(std::move(channel)) {}

ShortString FileDriver::Translate(const ShortString& s) {
  return StripMarkup(s);
}

EpsonPrinter::EpsonPrinter(std::unique_ptr<PrinterChannel> channel)
    : PrinterDriver(std::move(channel)) {}

void EpsonPrinter::SetPitch(std::int16_t n) {
  const std::string_view sequence = EpsonPitch(n);
  if (!sequence.empty()) WriteText(ShortString(sequence));
}

ShortString EpsonPrinter::Translate(const ShortString& s) {
  return EpsonTranslate(s);
}

bool EpsonPrinter::SendSetUp() {
  return SendUnchanged(kEpsonSetUp);
}

// ---- translation ----

ShortString StripMarkup(const ShortString& text) {
  if (text.view().find('~') == std::string_view::npos) return text;
  ShortString s = text;
  while (!s.empty()) {
    const auto tilde = s.view().find('~');
    if (tilde == std::string_view::npos) break;
    const auto first = static_cast<std::int16_t>(tilde + 1);
    const std::int16_t closing = CharPos('~', s, static_cast<std::int16_t>(first + 1));
    s.Delete(static_cast<std::size_t>(first), static_cast<std::size_t>(closing - first + 1));
  }
  return s;
}

ShortString EpsonTranslate(const ShortString& text) {
  ShortString s = text;
  for (std::size_t i = 0; i < kEpsonCodeCount; ++i) {
    const std::string_view code = kEpsonCodes[i];
    for (auto at = s.view().find(code); at != std::string_view::npos; at = s.view().find(code)) {
      s.Delete(at + 1, code.size());
      s.Insert(kEpsonCodeBytes[i], at + 1);
    }
  }
  return s;
}

// ---- constructors ----

std::unique_ptr<StandardPrinter> InitPort(std::int16_t n, const Settings& settings,
                                          std::string_view job_title) {
  auto channel = OpenPort(n, settings, platform::PrinterJob::Format::kText, job_title);
  if (channel == nullptr) return nullptr;
  return std::make_unique<StandardPrinter>(std::move(channel));
}

std::unique_ptr<FileDriver> InitFile(const ShortString& name) {
  auto channel = std::make_unique<FileChannel>();
  if (!channel->Open(name.view())) return nullptr;
  return std::make_unique<FileDriver>(std::move(channel));
}

std::unique_ptr<EpsonPrinter> InitEpson(std::int16_t n, const Settings& settings,
                                        std::string_view job_title) {
  auto channel = OpenPort(n, settings, platform::PrinterJob::Format::kRaw, job_title);
  if (channel == nullptr) return nullptr;
  auto printer = std::make_unique<EpsonPrinter>(std::move(channel));
  if (!printer->SendSetUp()) return nullptr;
  printer->SetPitch(10);
  if (printer->Failed()) return nullptr;
  return printer;
}

bool PrinterReady(std::int16_t n, const Settings& settings) {
  return platform::PrinterReady(PortDestination(n, settings));
}

}  // namespace grimwell
