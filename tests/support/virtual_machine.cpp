/*
 * Puts the process-wide display, memory budget and file faults back to their defaults around each
 * test, and provides a scratch directory that removes itself. The backend belongs to the fixture,
 * so TearDown uninstalls it before the fixture is destroyed.
 */
#include "support/virtual_machine.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "base/cp437.h"
#include "pc/memory.h"
#include "ui/event_loop.h"
#include "virtual/file_faults.h"

namespace grimwell::testing {

void VirtualMachineTest::SetUp() {
  pc::TheDisplay() = pc::Display();
  pc::TheMemory() = pc::Memory();
  platform::ClearFileFaults();
  pc::InstallBackend(&backend_);
  ForgetMouse();
}

void VirtualMachineTest::TearDown() {
  pc::InstallBackend(nullptr);
  platform::ClearFileFaults();
  pc::TheMemory() = pc::Memory();
}

std::string VirtualMachineTest::Screen() const {
  return platform::VirtualBackend::ScreenText(pc::TheDisplay());
}

std::string VirtualMachineTest::Row(int row) const {
  return platform::VirtualBackend::RowText(pc::TheDisplay(), row);
}

std::string VirtualMachineTest::Text(int col, int row, int count) const {
  std::string out;
  // Columns count from 1, so kCols itself is still on the row; a count that runs past it is cut
  // short.
  for (int c = col; c < col + count && c <= pc::Display::kCols; ++c) {
    out += platform::Cp437ToUtf8(pc::TheDisplay().At(c, row).ch);
  }
  return out;
}

std::uint8_t VirtualMachineTest::AttrAt(int col, int row) const {
  return pc::TheDisplay().At(col, row).attr;
}

TempDir::TempDir(bool enter) : entered_(enter) {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  // Draws again while the name is taken, so a leftover directory is not reused.
  do {
    path_ = base / ("grimwell-test-" + std::to_string(rd()));
  } while (std::filesystem::exists(path_));
  std::filesystem::create_directories(path_);
  if (entered_) {
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Goes back before the directory is removed. The error_code forms keep a failure from throwing
  // out of the destructor.
  if (entered_) std::filesystem::current_path(old_cwd_, ec);
  // A test may have taken write permission from the directory, and without it the entries could
  // not be deleted.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  const auto p = path_ / name;
  // The name may hold subdirectories, which are made first.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream ss;
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace grimwell::testing
