#include "printing/printer_driver.h"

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
  // Flushes and closes; false when anything of it failed.
  virtual bool Close() = 0;
  // Closes after a run that was given up.
  virtual void Abandon() { Close(); }
};

namespace {

constexpr std::string_view kLineEnd = "\x0A\x0D";  // LF, then CR

class FileChannel final : public PrinterChannel {
 public:
  bool Open(std::string_view name) { return file_.Create(name); }
  // Each write goes to the disk at once, so a full disk shows on the write
  // that met it and its retry question can follow; what it wrote before
  // failing is taken back off a disk file.
  bool Write(std::string_view bytes) override { return file_.Write(bytes) && file_.Flush(); }
  bool Close() override { return file_.Commit(); }
  // An old file stays as it was; a new one keeps what was written.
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

// The destination of printer port n: only LPT1 has one.
platform::PrinterDestination PortDestination(std::int16_t n, const Settings& settings) {
  if (n != 1) return platform::PrinterDestination{};
  return platform::ParsePrinterDestination(settings.lpt1.view(), settings.lpt1_given);
}

// Printer port n for a job of that format and title: plain text is for the
// spooler to convert for its printer, Epson sequences are for the printer.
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
    : channel_(std::move(channel)) {}

PrinterDriver::~PrinterDriver() {
  CloseChannel();
}

void PrinterDriver::CloseChannel() {
  if (!channel_) return;
  const bool ok = channel_->Close();
  channel_.reset();
  if (!ok) failed_ = true;
}

void PrinterDriver::Done() {
  CloseChannel();
}

void PrinterDriver::Abandon() {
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
