#include "platform/pending_files.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/process_signals.h"

namespace grimwell::platform {

namespace {

// A save and a Write are never under way together; a few slots spare.
constexpr int kSlots = 4;

struct Slot {
  char path[PATH_MAX];
  std::atomic<int> used;  // read by a signal's handler, on any thread
};

Slot slots[kSlots];

}  // namespace

int RememberPendingFile(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  process_signals::AddEndAction(RemovePendingFiles);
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
    if (slot.used.exchange(0) != 0) unlink(slot.path);
  }
}

}  // namespace grimwell::platform
