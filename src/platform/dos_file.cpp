#include "platform/dos_file.h"

#include "platform/pending_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace grimwell::platform {
namespace {

constexpr std::size_t kReadBuffer = 16 * 1024;
// The first read after a jump to a place the buffer does not hold: a page,
// about what one entry of a text file needs. Each read after it takes twice
// as much, up to the whole buffer, for a reader that reads on from there.
constexpr std::size_t kReadAfterJump = 2 * 1024;
constexpr std::size_t kWriteBuffer = 64 * 1024;

WriteFunction replacement_write = nullptr;  // nullptr: write(2)

ssize_t WriteSome(int fd, const char* data, std::size_t size) {
  return replacement_write != nullptr ? replacement_write(fd, data, size) : ::write(fd, data, size);
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = WriteSome(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Finds an entry of dir whose name equals name without regard to case.
bool FindCaseless(const std::string& dir, const std::string& name, std::string& found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool ok = false;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      ok = true;
      break;
    }
  }
  ::closedir(d);
  return ok;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Splits a host path into its directory part ("" for none) and last component.
void SplitLast(const std::string& path, std::string& dir, std::string& last) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    dir.clear();
    last = path;
  } else {
    dir = path.substr(0, slash + 1);
    last = path.substr(slash + 1);
  }
}

// Cuts the dots that end the component beginning at start: DOS names a
// file "NEWNAME." as NEWNAME. A component of dots alone ("." or "..") stays.
void DropTrailingDots(std::string& path, std::size_t start) {
  std::size_t end = path.size();
  while (end > start && path[end - 1] == '.') --end;
  if (end > start) path.resize(end);
}

}  // namespace

std::string HostPath(std::string_view dos_name) {
  std::string p;
  p.reserve(dos_name.size());
  std::size_t component = 0;  // where the last component begins in p
  for (const char c : dos_name) {
    if (c == '\\' || c == '/') {
      DropTrailingDots(p, component);
      p += '/';
      component = p.size();
    } else {
      p += c;
    }
  }
  DropTrailingDots(p, component);
  return p;
}

std::string ResolveExisting(std::string_view dos_name) {
  const std::string path = HostPath(dos_name);
  if (path.empty()) return {};
  if (PathExists(path)) return path;
  // Walk the components, matching each without regard to case.
  std::string resolved;
  std::size_t i = 0;
  if (path[0] == '/') {
    resolved = "/";
    i = 1;
  }
  while (i <= path.size()) {
    const auto next = path.find('/', i);
    const std::string comp =
        path.substr(i, next == std::string::npos ? std::string::npos : next - i);
    i = next == std::string::npos ? path.size() + 1 : next + 1;
    if (comp.empty()) continue;
    std::string candidate = resolved.empty() ? comp : Join(resolved, comp);
    if (comp == "." || comp == ".." || PathExists(candidate)) {
      resolved = candidate;
      continue;
    }
    std::string found;
    if (!FindCaseless(resolved, comp, found)) return {};
    resolved = resolved.empty() ? found : Join(resolved, found);
  }
  return PathExists(resolved) ? resolved : std::string();
}

std::string ResolveForCreate(std::string_view dos_name) {
  std::string existing = ResolveExisting(dos_name);
  if (!existing.empty()) return existing;
  const std::string path = HostPath(dos_name);
  std::string dir, last;
  SplitLast(path, dir, last);
  if (dir.empty() || dir == "/") return path;
  std::string dir_found = ResolveExisting(dir);
  if (dir_found.empty()) return path;
  return Join(dir_found, last);
}

bool FileExists(std::string_view dos_name) {
  const std::string path = ResolveExisting(dos_name);
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void SetWriteFunction(WriteFunction write) {
  replacement_write = write;
}

// ---- TextReader ----

const std::uint8_t* LineStop(const std::uint8_t* start, const std::uint8_t* end) {
  const std::uint8_t* p = start;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i eof = _mm_set1_epi8(static_cast<char>(kDosEndOfFile));
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                     _mm_cmpeq_epi8(bytes, eof));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  while (p != end && *p != '\r' && *p != '\n' && *p != kDosEndOfFile) ++p;
  return p;
}

namespace {

// Opens the existing file the name means for reading when it is a plain
// file, and gives its size in bytes; -1 when the name finds no file or
// another kind of one. The open does not wait: a FIFO (or a device) named
// where a file belongs would otherwise wait for a writer for ever.
int OpenPlainFile(std::string_view dos_name, std::int64_t& size) {
  const std::string path = ResolveExisting(dos_name);
  if (path.empty()) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  const int flags = ::fcntl(fd, F_GETFL);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    ::close(fd);
    return -1;
  }
  size = st.st_size;
  return fd;
}

}  // namespace

int OpenRegularFile(std::string_view dos_name) {
  std::int64_t size = 0;
  return OpenPlainFile(dos_name, size);
}

bool TextReader::Open(std::string_view dos_name) {
  Close();
  std::int64_t size = 0;
  fd_ = OpenPlainFile(dos_name, size);
  if (fd_ < 0) return false;
  buf_.resize(kReadBuffer);
  pos_ = len_ = 0;
  buf_start_ = 0;
  read_size_ = kReadBuffer;
  error_ = false;
  ends_file_ = false;
  return true;
}

std::size_t TextReader::ReadSize(std::size_t room, std::size_t need) {
  const std::size_t size = std::min(room, std::max(read_size_, need));
  read_size_ = std::min(read_size_ * 2, buf_.size());
  return size;
}

void TextReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pos_ = len_ = 0;
  buf_start_ = 0;
}

bool TextReader::Fill() {
  if (pos_ < len_) return true;
  if (fd_ < 0 || error_) return false;
  buf_start_ += static_cast<std::int64_t>(len_);
  pos_ = len_ = 0;
  for (;;) {
    const ssize_t n = ::pread(fd_, buf_.data(), ReadSize(buf_.size(), 1), buf_start_);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = true;
      return false;
    }
    len_ = static_cast<std::size_t>(n);
    ends_file_ = n == 0;
    return n > 0;
  }
}

bool TextReader::Buffered(std::size_t want, const std::uint8_t*& data, std::size_t& size,
                          bool& at_end) {
  if (fd_ < 0 || error_) return false;
  want = std::min(want, buf_.size());
  if (len_ - pos_ < want && !ends_file_) {
    if (pos_ != 0) {
      std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
      buf_start_ += static_cast<std::int64_t>(pos_);
      len_ -= pos_;
      pos_ = 0;
    }
    while (len_ < want) {
      const ssize_t n = ::pread(fd_, buf_.data() + len_, ReadSize(buf_.size() - len_, want - len_),
                                buf_start_ + static_cast<std::int64_t>(len_));
      if (n < 0) {
        if (errno == EINTR) continue;
        // Left for ReadLine to meet, if it comes to these bytes.
        return false;
      }
      if (n == 0) {
        ends_file_ = true;
        break;
      }
      len_ += static_cast<std::size_t>(n);
    }
  }
  data = buf_.data() + pos_;
  size = len_ - pos_;
  at_end = ends_file_;
  return true;
}

bool TextReader::Eof() {
  if (fd_ < 0) return true;
  // A failed read is no end of file: the next ReadLine reports it.
  if (!Fill()) return !error_;
  return buf_[pos_] == kDosEndOfFile;
}

bool TextReader::ReadLine(ShortString& line) {
  line.SetLength(0);
  if (fd_ < 0) return false;
  char* const text = line.data();
  constexpr std::size_t kRoom = ShortString::kMax;
  std::size_t n = 0;
  for (;;) {
    if (!Fill()) break;  // end of file (or an error, checked below)
    // The buffered run of bytes up to the next CR, LF or end-of-file mark
    // joins the line as far as it has room.
    const std::uint8_t* const start = buf_.data() + pos_;
    const std::uint8_t* const end = buf_.data() + len_;
    const std::uint8_t* const p = LineStop(start, end);
    const auto run = static_cast<std::size_t>(p - start);
    const std::size_t take = std::min(run, kRoom - n);
    // memmove, as in ShortString: a memcpy of a length below 256 is slow to start.
    if (take != 0) std::memmove(text + n, start, take);
    n += take;
    pos_ += run;
    if (p == end) continue;  // the line goes on in the next buffer
    const std::uint8_t c = *p;
    if (c == kDosEndOfFile) break;  // the end-of-file mark is never consumed
    ++pos_;
    if (c == '\r' && Fill() && buf_[pos_] == '\n') ++pos_;
    break;
  }
  line.SetLength(n);
  return !error_;
}

bool TextReader::Seek(std::int64_t offset) {
  if (fd_ < 0 || offset < 0) return false;
  if (offset >= buf_start_ && offset < buf_start_ + static_cast<std::int64_t>(len_)) {
    pos_ = static_cast<std::size_t>(offset - buf_start_);
    return true;
  }
  // The reads say where they read (pread): nothing to tell the system here.
  buf_start_ = offset;
  pos_ = len_ = 0;
  read_size_ = kReadAfterJump;
  error_ = false;
  ends_file_ = false;
  return true;
}

// ---- files made beside their target ----

namespace {

// The file a created file is to take the place of.
struct Target {
  std::string path;  // links followed: the file a link names is the one replaced
  bool exists = false;
  struct stat st {};
};

bool FindTarget(std::string_view dos_name, Target& target) {
  target.path = ResolveForCreate(dos_name);
  if (target.path.empty()) return false;
  target.exists = ::stat(target.path.c_str(), &target.st) == 0;
  if (target.exists) {
    char* real = ::realpath(target.path.c_str(), nullptr);
    if (real != nullptr) {
      target.path = real;
      std::free(real);
    }
  }
  return true;
}

// Creates a temporary file in the target's directory, with the permission
// bits of the file it is to replace, remembered in slot until it is
// forgotten. -1 when none can be made.
int OpenBeside(const Target& target, std::string& temp_path, int& slot) {
  std::string dir, last;
  SplitLast(target.path, dir, last);
  std::random_device rd;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp_path = dir + "." + last + ".tmp" + std::to_string(rd() % 1000000);
    fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    temp_path.clear();
    return -1;
  }
  if (target.exists) ::fchmod(fd, target.st.st_mode & 07777);
  slot = RememberPendingFile(temp_path);
  return fd;
}

// Finishes a file written under temp_path beside its target. When ok, syncs
// and closes it and renames it over the target; otherwise, or on any failure
// there, it is closed and removed and the target stays as it is. A name that
// has become anything but a regular file is never replaced. Either way the
// temporary file is no longer pending (temp_path emptied, slot forgotten).
// True when the file took the target's place.
bool PutInPlace(int fd, bool ok, std::string& temp_path, int& slot,
                const std::string& target_path) {
  if (ok) {
    ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    struct stat st {};
    if (ok && ::stat(target_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ok = false;
    ok = ok && ::rename(temp_path.c_str(), target_path.c_str()) == 0;
    if (!ok) ::unlink(temp_path.c_str());
  } else {
    ::close(fd);
    ::unlink(temp_path.c_str());
  }
  temp_path.clear();
  ForgetPendingFile(slot);
  return ok;
}

}  // namespace

// ---- RecordFile ----

bool RecordFile::OpenRead(std::string_view dos_name) {
  Close();
  fd_ = OpenPlainFile(dos_name, size_);
  if (fd_ < 0) return false;
  writing_ = false;
  position_ = 0;
  buf_.resize(std::max<std::size_t>(kWriteBuffer, record_size_));
  buf_pos_ = buf_len_ = 0;
  return true;
}

bool RecordFile::Create(std::string_view dos_name) {
  Close();
  Target target;
  if (!FindTarget(dos_name, target)) return false;
  // Only a regular file is ever replaced: a directory, a device, a FIFO or a
  // socket of that name stays what it is.
  if (target.exists && !S_ISREG(target.st.st_mode)) return false;
  fd_ = OpenBeside(target, temp_path_, temp_slot_);
  if (fd_ < 0) return false;
  target_path_ = target.path;
  writing_ = true;
  write_failed_ = false;
  size_ = position_ = 0;
  buf_.resize(kWriteBuffer);
  buf_len_ = 0;
  return true;
}

bool RecordFile::ReadAcrossBuffer(std::uint8_t* record) {
  if (fd_ < 0 || writing_) return false;
  std::size_t got = 0;
  while (got < record_size_) {
    if (buf_pos_ == buf_len_) {
      buf_pos_ = buf_len_ = 0;
      ssize_t n;
      do {
        n = ::read(fd_, buf_.data(), buf_.size());
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return false;
      buf_len_ = static_cast<std::size_t>(n);
    }
    const std::size_t take = std::min(record_size_ - got, buf_len_ - buf_pos_);
    std::memcpy(record + got, buf_.data() + buf_pos_, take);
    buf_pos_ += take;
    got += take;
  }
  position_ += static_cast<std::int64_t>(record_size_);
  return true;
}

bool RecordFile::ReadRecords(std::size_t max_count, const std::uint8_t*& data, std::size_t& count) {
  if (fd_ < 0 || writing_ || max_count == 0 || record_size_ == 0) return false;
  if (buf_len_ - buf_pos_ < record_size_) {
    // Less than a record buffered: the rest moves to the front and the
    // buffer is filled behind it.
    const std::size_t rest = buf_len_ - buf_pos_;
    std::memmove(buf_.data(), buf_.data() + buf_pos_, rest);
    buf_pos_ = 0;
    buf_len_ = rest;
    while (buf_len_ < record_size_) {
      const ssize_t n = ::read(fd_, buf_.data() + buf_len_, buf_.size() - buf_len_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      buf_len_ += static_cast<std::size_t>(n);
    }
  }
  count = std::min(max_count, (buf_len_ - buf_pos_) / record_size_);
  data = buf_.data() + buf_pos_;
  buf_pos_ += count * record_size_;
  position_ += static_cast<std::int64_t>(count * record_size_);
  return true;
}

bool RecordFile::FlushWrites() {
  if (buf_len_ == 0) return true;
  const bool ok = WriteAll(fd_, buf_.data(), buf_len_);
  buf_len_ = 0;
  if (!ok) write_failed_ = true;
  return ok;
}

bool RecordFile::Write(std::span<const std::uint8_t> record) {
  if (record.size() != record_size_ || fd_ < 0 || !writing_ || write_failed_) return false;
  if (buf_len_ + record_size_ > buf_.size() && !FlushWrites()) return false;
  std::memcpy(buf_.data() + buf_len_, record.data(), record_size_);
  buf_len_ += record_size_;
  position_ += static_cast<std::int64_t>(record_size_);
  size_ = position_;
  return true;
}

bool RecordFile::Commit() {
  if (fd_ < 0 || !writing_) return false;
  bool ok = !write_failed_ && FlushWrites();
  const int fd = fd_;
  fd_ = -1;
  ok = PutInPlace(fd, ok, temp_path_, temp_slot_, target_path_);
  writing_ = false;
  return ok;
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (writing_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  ForgetPendingFile(temp_slot_);
  writing_ = false;
  buf_pos_ = buf_len_ = 0;
}

// ---- OutFile ----

bool OutFile::Create(std::string_view dos_name) {
  Close();
  Target target;
  if (!FindTarget(dos_name, target)) return false;
  if (target.exists && S_ISDIR(target.st.st_mode)) return false;
  if (target.exists && !S_ISREG(target.st.st_mode)) {
    // A device or a FIFO takes the bytes where it is; nothing is made
    // beside it. Opened without waiting: a FIFO that nobody reads is
    // refused, not waited for.
    fd_ = ::open(target.path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return false;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) {
      Close();
      return false;
    }
  } else {
    // An old file that could not be written is not replaced either.
    if (target.exists && ::access(target.path.c_str(), W_OK) != 0) return false;
    fd_ = OpenBeside(target, temp_path_, temp_slot_);
    if (fd_ < 0) return false;
    target_path_ = target.path;
    replaces_ = target.exists;
  }
  kept_ = 0;
  torn_ = false;
  buf_.clear();
  buf_.reserve(kWriteBuffer);
  return true;
}

bool OutFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  if (buf_.size() + size > kWriteBuffer && !Flush()) return false;
  if (size >= kWriteBuffer) return Put(data, size);
  const auto* p = static_cast<const char*>(data);
  buf_.insert(buf_.end(), p, p + size);
  return true;
}

bool OutFile::Flush() {
  if (fd_ < 0) return false;
  if (buf_.empty()) return !torn_ || CutBack();
  const bool ok = Put(buf_.data(), buf_.size());
  buf_.clear();
  return ok;
}

bool OutFile::Put(const void* data, std::size_t size) {
  if (torn_ && !CutBack()) return false;
  if (WriteAll(fd_, data, size)) {
    kept_ += static_cast<std::int64_t>(size);
    return true;
  }
  if (TakesBack()) {
    torn_ = true;
    CutBack();
  }
  return false;
}

bool OutFile::CutBack() {
  torn_ = ::ftruncate(fd_, kept_) != 0 || ::lseek(fd_, kept_, SEEK_SET) != kept_;
  return !torn_;
}

bool OutFile::Commit() {
  if (fd_ < 0) return false;
  bool ok = Flush();
  const int fd = fd_;
  fd_ = -1;
  buf_.clear();
  if (!TakesBack()) return (::close(fd) == 0) && ok;
  return PutInPlace(fd, ok, temp_path_, temp_slot_, target_path_);
}

void OutFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  ForgetPendingFile(temp_slot_);
  replaces_ = false;
  buf_.clear();
}

}  // namespace grimwell::platform
