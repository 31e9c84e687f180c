#include "platform/mapped_file.h"

#include "platform/dos_names.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace grimwell::platform {
namespace {

// The mappings the signal handlers look after. A slot is changed only with
// the lease signal blocked in the thread that changes it, which is the
// thread the signal goes to (F_SETOWN_EX); the SIGBUS handler only reads.
struct Slot {
  std::uint8_t* volatile data = nullptr;  // null: the slot is free
  volatile std::size_t length = 0;        // whole pages
  volatile int fd = -1;                   // the leased file; -1 once let go
};
constexpr int kSlots = 64;
Slot slots[kSlots];

std::size_t page_size = 4096;
bool handlers_installed = false;
struct sigaction old_bus_action;

// The signal a lease break raises: one of the real-time signals, which
// queue and which nothing else in the program uses (SIGIO, the default, is
// the terminal's).
int LeaseSignal() {
  return SIGRTMIN + 4;
}

// Blocks the lease signal in this thread for the life of the object.
class LeaseSignalBlock {
 public:
  LeaseSignalBlock() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, LeaseSignal());
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~LeaseSignalBlock() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  LeaseSignalBlock(const LeaseSignalBlock&) = delete;
  LeaseSignalBlock& operator=(const LeaseSignalBlock&) = delete;

 private:
  sigset_t old_;
};

void LetGo(int fd) {
  fcntl(fd, F_SETLEASE, F_UNLCK);
  close(fd);
}

// Puts a copy of the slot's bytes, in fresh memory of the process's own, at
// their addresses, and lets the file go. Only system calls and memory
// copies: it runs in the lease signal's handler. False (the mapping and the
// lease as they were) when the memory cannot be had.
bool Detach(Slot& slot) {
  std::uint8_t* const data = slot.data;
  const std::size_t length = slot.length;
  void* copy = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (copy == MAP_FAILED) return false;
#if defined(MADV_NOHUGEPAGE)
  madvise(copy, length, MADV_NOHUGEPAGE);
#endif
  std::memcpy(copy, data, length);
  if (mremap(copy, length, length, MREMAP_MAYMOVE | MREMAP_FIXED, data) == MAP_FAILED) {
    munmap(copy, length);
    return false;
  }
  const int fd = slot.fd;
  slot.fd = -1;
  LetGo(fd);
  return true;
}

// A lease is being broken (or has been, if the process was held up past the
// system's wait): every mapping whose lease is no longer a whole read lease
// is copied out and its file let go, which lets the other process go on.
// Without the memory for a copy the file is let go all the same: holding
// it would only keep the other process waiting until the system gives up
// on the lease, and the pages are then lost just as well (MendMappedFault
// keeps that from ending the process).
void OnLeaseSignal(int, siginfo_t*, void*) {
  const int saved_errno = errno;
  for (Slot& slot : slots) {
    if (slot.data == nullptr || slot.fd < 0 || fcntl(slot.fd, F_GETLEASE) == F_RDLCK) continue;
    if (!Detach(slot)) {
      const int fd = slot.fd;
      slot.fd = -1;
      LetGo(fd);
    }
  }
  errno = saved_errno;
}

// A SIGBUS in a mapping's bytes (the file lost the page: truncated while
// the lease could not be answered) is mended; any other goes where it went
// before.
void OnBusSignal(int sig, siginfo_t* info, void* context) {
  if (info != nullptr && info->si_code > 0 && MendMappedFault(info->si_addr)) return;
  if ((old_bus_action.sa_flags & SA_SIGINFO) != 0 && old_bus_action.sa_sigaction != nullptr) {
    old_bus_action.sa_sigaction(sig, info, context);
    return;
  }
  if (old_bus_action.sa_handler != SIG_DFL && old_bus_action.sa_handler != SIG_IGN) {
    old_bus_action.sa_handler(sig);
    return;
  }
  // The default: a fault happens again on return, a sent signal is sent again.
  signal(SIGBUS, SIG_DFL);
  if (info == nullptr || info->si_code <= 0) raise(SIGBUS);
}

// Once: the lease signal's handler, and the SIGBUS handler in front of the
// one there is (the terminal's, which also asks MendMappedFault first).
bool InstallHandlers() {
  if (handlers_installed) return true;
  const long page = sysconf(_SC_PAGESIZE);
  if (page > 0) page_size = static_cast<std::size_t>(page);
  struct sigaction lease {};
  sigemptyset(&lease.sa_mask);
  lease.sa_sigaction = OnLeaseSignal;
  lease.sa_flags = SA_SIGINFO | SA_RESTART;
  if (sigaction(LeaseSignal(), &lease, nullptr) != 0) return false;
  struct sigaction bus {};
  sigemptyset(&bus.sa_mask);
  bus.sa_sigaction = OnBusSignal;
  bus.sa_flags = SA_SIGINFO;
  if (sigaction(SIGBUS, &bus, &old_bus_action) != 0) return false;
  handlers_installed = true;
  return true;
}

}  // namespace

std::unique_ptr<MappedFile> MappedFile::Open(std::string_view dos_name) {
  const int fd = OpenRegularFile(dos_name);
  if (fd < 0) return nullptr;
  const LeaseSignalBlock block;
  int slot = 0;
  while (slot < kSlots && slots[slot].data != nullptr) ++slot;
  // The lease first: once it is held the file's size and bytes stay as
  // they are until this process has copied them.
  struct stat st {};
  if (slot == kSlots || !InstallHandlers() || fcntl(fd, F_SETSIG, LeaseSignal()) != 0 ||
      fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
    close(fd);
    return nullptr;
  }
  f_owner_ex owner{F_OWNER_TID, gettid()};
  if (fcntl(fd, F_SETOWN_EX, &owner) != 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
    LetGo(fd);
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  const std::size_t length = (size + page_size - 1) / page_size * page_size;
  void* data = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  if (data == MAP_FAILED) {
    LetGo(fd);
    return nullptr;
  }
  slots[slot].length = length;
  slots[slot].fd = fd;
  slots[slot].data = static_cast<std::uint8_t*>(data);
  return std::unique_ptr<MappedFile>(new MappedFile(static_cast<std::uint8_t*>(data), size, slot));
}

MappedFile::~MappedFile() {
  const LeaseSignalBlock block;
  Slot& slot = slots[slot_];
  if (slot.fd >= 0) LetGo(slot.fd);
  slot.fd = -1;
  munmap(slot.data, slot.length);
  slot.data = nullptr;
}

bool MappedFile::Leased() const {
  return slots[slot_].fd >= 0;
}

void DetachMappedFiles() {
  const LeaseSignalBlock block;
  for (Slot& slot : slots) {
    if (slot.data != nullptr && slot.fd >= 0) Detach(slot);
  }
}

bool MendMappedFault(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  for (const Slot& slot : slots) {
    const auto start = reinterpret_cast<std::uintptr_t>(slot.data);
    if (slot.data == nullptr || at < start || at - start >= slot.length) continue;
    void* page = reinterpret_cast<void*>(at - at % page_size);
    return mmap(page, page_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                -1, 0) != MAP_FAILED;
  }
  return false;
}

}  // namespace grimwell::platform
