// A backend for tests that forwards to the virtual backend and keeps what
// the screen looked like each time the program read a key: the screen the
// user saw while typing it.
#pragma once

#include <array>
#include <vector>

#include "pc/backend.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "virtual/virtual_backend.h"

namespace grimwell::testing {

struct SeenScreen {
  std::array<pc::Cell, pc::Display::kCells> cells;
  bool cursor_visible;
  int cursor_start, cursor_end;
  int cursor_col, cursor_row;

  const pc::Cell& At(int col, int row) const {
    return cells[(row - 1) * pc::Display::kCols + (col - 1)];
  }
};

class RecordingBackend final : public pc::Backend {
 public:
  // Installs itself in place of vm until it is destroyed.
  explicit RecordingBackend(platform::VirtualBackend& vm) : vm_(vm) { pc::InstallBackend(this); }
  ~RecordingBackend() override { pc::InstallBackend(&vm_); }
  RecordingBackend(const RecordingBackend&) = delete;
  RecordingBackend& operator=(const RecordingBackend&) = delete;

  std::vector<SeenScreen> reads;

  void Present(const pc::Display& d) override { vm_.Present(d); }
  bool KeyWaiting(const pc::Display& d) override { return vm_.KeyWaiting(d); }
  pc::PcKey ReadKey(const pc::Display& d) override {
    reads.push_back(SeenScreen{d.Cells(), d.CursorVisible(), d.CursorStart(), d.CursorEnd(),
                               d.CursorCol(), d.CursorRow()});
    return vm_.ReadKey(d);
  }
  void Sound(std::span<const pc::Tone> t) override { vm_.Sound(t); }
  void Delay(const pc::Display& d, int ms) override { vm_.Delay(d, ms); }
  void WaitRetrace(const pc::Display& d) override { vm_.WaitRetrace(d); }
  bool IsVga() const override { return vm_.IsVga(); }
  bool HasGraphicsMode() const override { return vm_.HasGraphicsMode(); }
  void Restore() override { vm_.Restore(); }

 private:
  platform::VirtualBackend& vm_;
};

}  // namespace grimwell::testing
