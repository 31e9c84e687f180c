// Test fixture: a fresh virtual machine for every test. The display is back
// in text mode, the memory budget is the default, file faults are off, and a
// VirtualBackend answers for keys, sound and time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pc/display.h"
#include "pc/machine.h"
#include "virtual/virtual_backend.h"

namespace grimwell::testing {

class VirtualMachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  pc::Display& GetDisplay() { return pc::TheDisplay(); }
  platform::VirtualBackend& Vm() { return backend_; }
  std::string Screen() const;
  std::string Row(int row) const;
  // Characters of one row from col, count cells long (UTF-8).
  std::string Text(int col, int row, int count) const;
  std::uint8_t AttrAt(int col, int row) const;

  platform::VirtualBackend backend_;
};

// A temporary directory, removed with everything in it at the end; the
// process's current directory moves there while it lives when asked.
class TempDir {
 public:
  explicit TempDir(bool enter = false);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path old_cwd_;
  bool entered_;
};

}  // namespace grimwell::testing
