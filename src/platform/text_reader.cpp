#include "platform/text_reader.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/dos_names.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace grimwell::platform {
namespace {

constexpr std::size_t kReadBuffer = 16 * 1024;
// The first read after a jump to a place the buffer does not hold: about
// what one entry of a text file needs. Each read after it takes twice as
// much, up to the whole buffer, for a reader that reads on from there.
constexpr std::size_t kReadAfterJump = 2 * 1024;

}  // namespace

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

bool TextReader::Open(std::string_view dos_name) {
  Close();
  std::int64_t size = 0;
  fd_ = OpenRegularFile(dos_name, size);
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

}  // namespace grimwell::platform
