#include "platform/pending_files.h"

#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace grimwell::platform {

namespace {

// A save and a Write are never under way together; a few slots spare.
constexpr int kSlots = 4;

struct Slot {
  char path[PATH_MAX];
  volatile std::sig_atomic_t used;
};

Slot slots[kSlots];
bool exit_hook_added = false;

}  // namespace

int RememberPendingFile(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  if (!exit_hook_added) {
    std::atexit(RemovePendingFiles);
    exit_hook_added = true;
  }
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].used) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].used = 1;  // only once the name is whole
    return i;
  }
  return -1;
}

void ForgetPendingFile(int& slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].used = 0;
  slot = -1;
}

void RemovePendingFiles() {
  for (Slot& slot : slots) {
    if (!slot.used) continue;
    unlink(slot.path);
    slot.used = 0;
  }
}

}  // namespace grimwell::platform
