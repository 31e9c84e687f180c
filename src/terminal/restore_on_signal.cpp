#include "terminal/restore_on_signal.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/process_signals.h"

namespace grimwell::platform {
namespace {

// Set before the restore is armed, and read only while it is.
std::atomic<int> armed{0};
int restore_out_fd = -1;
int restore_tty_fd = -1;
char restore_bytes[1024];
std::size_t restore_length = 0;
termios restore_modes;

// Puts the terminal back as the armed restore says; once.
void RestoreFromHandler() {
  if (armed.exchange(0) == 0) return;
  std::size_t done = 0;
  while (done < restore_length) {
    const ssize_t n = write(restore_out_fd, restore_bytes + done, restore_length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  tcsetattr(restore_tty_fd, TCSANOW, &restore_modes);
}

}  // namespace

void ArmRestoreOnSignal(int out_fd, const std::string& bytes, int tty_fd, const termios& modes) {
  armed = 0;
  restore_out_fd = out_fd;
  restore_tty_fd = tty_fd;
  restore_length = bytes.size() < sizeof restore_bytes ? bytes.size() : sizeof restore_bytes;
  std::memcpy(restore_bytes, bytes.data(), restore_length);
  restore_modes = modes;
  process_signals::AddEndAction(RestoreFromHandler);
  armed = 1;
}

void DisarmRestoreOnSignal() {
  armed = 0;
}

}  // namespace grimwell::platform
