// make_icon: draws the program's icon from its glyph art, a 16x16 picture in
// the colours of the program's own text palette, as PNG files at 16, 32, 48,
// 64, 128 and 256 pixels and as an SVG, all from the same art, so that every
// size shows the same pixels.
//
//   make_icon ART_FILE OUTPUT_DIR
//
// ART_FILE holds 16 lines of 16 characters: a hex digit is the colour of
// that index of the text palette, '.' a transparent pixel. OUTPUT_DIR gets
// the hicolor theme's tree: NxN/apps/grimwell.png and
// scalable/apps/grimwell.svg. The PNGs are palette images, each art pixel
// an NxN/16 block, written with stored (uncompressed) deflate blocks: no
// compression library is needed, and the same art always gives the same
// bytes.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/screen.h"

namespace {

constexpr int kArtSize = 16;
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};
// The index of the transparent entry, after the sixteen colours.
constexpr std::uint8_t kTransparent = 16;

using Art = std::array<std::array<std::uint8_t, kArtSize>, kArtSize>;

struct Rgb {
  std::uint8_t red, green, blue;
};

// Returns a DAC register's 6-bit level as the 8-bit level the window shows.
std::uint8_t Level8(std::uint8_t level6) {
  return static_cast<std::uint8_t>((level6 * 255 + 31) / 63);
}

Rgb Colour(std::uint8_t index) {
  const grimwell::PaletteEntry& e = grimwell::kTextPalette[index];
  return {Level8(e.red), Level8(e.green), Level8(e.blue)};
}

bool ReadArt(const std::string& path, Art& art, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string line;
  int row = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (row == kArtSize || line.size() != kArtSize) {
      error = path + ": the art is 16 lines of 16 characters";
      return false;
    }
    for (int col = 0; col < kArtSize; ++col) {
      const char c = line[static_cast<std::size_t>(col)];
      int value = -1;
      if (c == '.') value = kTransparent;
      if (c >= '0' && c <= '9') value = c - '0';
      if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
      if (value < 0) {
        error = path + ": '" + std::string(1, c) + "' is neither a hex digit nor '.'";
        return false;
      }
      art[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
          static_cast<std::uint8_t>(value);
    }
    ++row;
  }
  if (row != kArtSize) {
    error = path + ": the art is 16 lines of 16 characters";
    return false;
  }
  return true;
}

std::uint32_t Crc32(const std::string& bytes) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char b : bytes) crc = kTable[(crc ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
  PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::string typed = type + data;
  png += typed;
  PutBigEndian(png, Crc32(typed));
}

// Returns the zlib stream of raw, in stored (uncompressed) deflate blocks.
std::string Stored(const std::string& raw) {
  std::string out = "\x78\x01";
  std::uint32_t a = 1, b = 0;
  for (const char c : raw) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  PutBigEndian(out, (b << 16) | a);
  return out;
}

std::string Png(const Art& art, int size) {
  const int scale = size / kArtSize;
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBigEndian(header, static_cast<std::uint32_t>(size));
  PutBigEndian(header, static_cast<std::uint32_t>(size));
  header += "\x08\x03";            // 8-bit palette indices
  header += std::string(3, '\0');  // deflate, adaptive filters, no interlace
  PutChunk(png, "IHDR", header);
  std::string palette;
  for (std::uint8_t i = 0; i < 16; ++i) {
    const Rgb c = Colour(i);
    palette += {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue)};
  }
  palette += std::string(3, '\0');
  PutChunk(png, "PLTE", palette);
  PutChunk(png, "tRNS", std::string(16, '\xFF') + '\0');
  std::string raw;
  for (int y = 0; y < size; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < size; ++x) {
      raw += static_cast<char>(
          art[static_cast<std::size_t>(y / scale)][static_cast<std::size_t>(x / scale)]);
    }
  }
  PutChunk(png, "IDAT", Stored(raw));
  PutChunk(png, "IEND", "");
  return png;
}

// Returns the art as an SVG image: one rect for each run of a colour along
// a row, none for the transparent runs.
std::string Svg(const Art& art) {
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\""
      << " viewBox=\"0 0 16 16\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < kArtSize; ++y) {
    const auto& row = art[static_cast<std::size_t>(y)];
    for (int x = 0; x < kArtSize;) {
      const std::uint8_t index = row[static_cast<std::size_t>(x)];
      int end = x + 1;
      while (end < kArtSize && row[static_cast<std::size_t>(end)] == index) ++end;
      if (index != kTransparent) {
        const Rgb c = Colour(index);
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c.red, c.green, c.blue);
        svg << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
            << "\" height=\"1\" fill=\"" << fill << "\"/>\n";
      }
      x = end;
    }
  }
  svg << "</svg>\n";
  return svg.str();
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_icon: %s: cannot be written\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_icon ART_FILE OUTPUT_DIR\n", stderr);
    return 2;
  }
  Art art{};
  std::string error;
  if (!ReadArt(argv[1], art, error)) {
    std::fprintf(stderr, "make_icon: %s\n", error.c_str());
    return 1;
  }
  const std::filesystem::path out = argv[2];
  for (const int size : kSizes) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    if (!WriteFile(out / dir / "apps" / "grimwell.png", Png(art, size))) return 1;
  }
  return WriteFile(out / "scalable" / "apps" / "grimwell.svg", Svg(art)) ? 0 : 1;
}
