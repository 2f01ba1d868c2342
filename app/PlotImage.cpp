/*
 * Draws simple charts into an array of RGB pixels and encodes them as PNG with its own small
 * compressor. The drawing methods all end in Set, which drops pixels outside the image, so callers
 * may draw over the edges. For output, EncodePng filters the rows, Deflate compresses them through
 * a BitWriter, and Chunk frames each part with its length and checksum. SavePng writes the
 * resulting bytes to a file.
 */
#include "PlotImage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>

namespace brickfall {

namespace {

// 5 x 7 glyphs, one byte per row, the high five bits of the low byte from the left.
struct Glyph {
  char c;
  std::array<std::uint8_t, 7> rows;
};
// Holds capitals only, and no space; Find and Text deal with characters that are not in it.
constexpr Glyph FONT[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}}, {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
};

// Lower-case letters find their capital. The cast is needed because toupper is undefined for
// negative char values. Returns null for a character without a glyph.
const Glyph* Find(char c) {
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : FONT)
    if (g.c == up) return &g;
  return nullptr;
}

// The CRC-32 that PNG uses, one table lookup per byte. It returns the raw register without the
// final inversion, which the caller must apply; a raw result passed back as `crc` continues the
// sum over more data. The table is built on the first call.
std::uint32_t Crc(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// Deflate with the fixed codes: literals, and repeats of the previous byte
// (distance 1), which is all a filtered chart needs to shrink.
class BitWriter {
 public:
  void Bits(std::uint32_t value, int count) {  // least significant bit first
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(std::uint32_t code, int length) {  // Huffman codes go most significant bit first
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  // Pushes out the last, partly filled byte with its unused high bits zero. It moves the buffer
  // away, so call it once, after everything is written.
  std::vector<std::uint8_t> Done() {
    if (used) out.push_back(current);
    return std::move(out);
  }

 private:
  // Fills each byte from its lowest bit up, as deflate requires. Between calls `used` stays within
  // 0..7.
  void Bit(std::uint32_t b) {
    current |= static_cast<std::uint8_t>(b << used);
    if (++used == 8) out.push_back(current), current = 0, used = 0;
  }
  std::vector<std::uint8_t> out;
  std::uint8_t current = 0;
  int used = 0;
};

// Writes a literal byte (0..255), the end mark (256) or a length symbol (257..285) in deflate's
// fixed Huffman code. The ranges have different code lengths: 0 is 0x30 in 8 bits, 200 is 0x190 +
// 56 = 0x1C8 in 9 bits, 256 is seven zero bits.
void Symbol(BitWriter& w, int s) {
  if (s < 144)
    w.Code(0x30 + s, 8);
  else if (s < 256)
    w.Code(0x190 + (s - 144), 9);
  else if (s < 280)
    w.Code(s - 256, 7);
  else
    w.Code(0xC0 + (s - 280), 8);
}

void Repeat(BitWriter& w, int length) {  // 3..258, distance 1
  static constexpr int BASE[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr int EXTRA[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  // Finds the largest base not above the length, and sends the rest as extra bits. Length 20 stops
  // at k = 12 (base 19): symbol 269, then 1 in two bits. A length below 3 would run off the front
  // of the table.
  int k = 28;
  while (BASE[k] > length) --k;
  Symbol(w, 257 + k);
  w.Bits(static_cast<std::uint32_t>(length - BASE[k]), EXTRA[k]);
  w.Code(0, 5);  // distance code 0: one byte back
}

// Produces a complete zlib stream, as PNG's IDAT expects: two header bytes, a single compressed
// block, and an Adler-32 checksum of the uncompressed data.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out = {0x78, 0x01};
  BitWriter w;
  w.Bits(1, 1);  // the last block
  w.Bits(1, 2);  // fixed codes
  // Each round writes one literal, then counts how often it repeats. Five equal bytes become a
  // literal and a repeat of 4. With 300, the first round covers 1 + 258 and the next starts again
  // with a literal for the remaining 41.
  for (std::size_t i = 0; i < data.size();) {
    Symbol(w, data[i]);
    std::size_t run = 0;
    while (i + 1 + run < data.size() && data[i + 1 + run] == data[i] && run < 258) ++run;
    // Deflate has no repeat shorter than 3; one or two equal bytes are left to the next rounds as
    // literals.
    if (run >= 3) {
      Repeat(w, static_cast<int>(run));
      i += 1 + run;
    } else {
      ++i;
    }
  }
  // The end-of-block mark, without which a decoder would read on into the checksum. Empty data
  // gets it too.
  Symbol(w, 256);
  std::vector<std::uint8_t> bits = w.Done();
  out.insert(out.end(), bits.begin(), bits.end());
  // Reducing both sums at each byte keeps them below 65521, so they fit in 16 bits each and cannot
  // overflow.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) a = (a + byte) % 65521, b = (b + a) % 65521;
  const std::uint32_t adler = (b << 16) | a;
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(adler >> s));
  return out;
}

// Appends one PNG chunk: length, type, data, checksum. `type` must have four characters. The
// length counts the data alone, while the checksum covers type and data, hence `start` is taken
// after the length is written.
void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
  const auto n = static_cast<std::uint32_t>(data.size());
  for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(n >> s));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  const std::uint32_t crc = ~Crc(png.data() + start, png.size() - start);
  for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(crc >> s));
}

}  // namespace

// Sizes below 1 become 1, so there is at least one pixel and the PNG has valid dimensions.
// `pixels` is sized from the members, not the arguments, so `width` and `height` must stay
// declared before it.
PlotImage::PlotImage(int w, int h, Rgb background)
    : width(std::max(w, 1)),
      height(std::max(h, 1)),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {}

// Outside the image this gives a default Rgb instead of failing.
Rgb PlotImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

void PlotImage::Set(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = c;
}

// Both corners are included and may come in either order; equal corners paint one pixel.
void PlotImage::FillRect(int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Set(x, y, c);
}

// Stamps a square of `thickness` pixels at points along the line. A `dash` of 0 draws it solid.
void PlotImage::Line(double x0, double y0, double x1, double y1, Rgb c, int thickness, int dash) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  // Two steps per pixel of length leave no gaps. The minimum of 1 keeps a line of no length from
  // dividing by zero; it becomes a dot.
  const int steps = std::max(1, static_cast<int>(std::ceil(length * 2)));
  const int half = thickness / 2;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    // Cuts the line into pieces `dash` pixels long and skips every second one: with 6, pixels 0 to
    // 6 are drawn and 6 to 12 left out.
    if (dash > 0 && static_cast<int>(t * length / dash) % 2 == 1) continue;
    const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
    const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
    FillRect(x - half, y - half, x - half + thickness - 1, y - half + thickness - 1, c);
  }
}

// Adding `radius` to the squared limit rounds the disc to about half a pixel more. Radius 2 has
// limit 6, so (1, 2) with 5 is in and (2, 2) with 8 is out; radius 0 is one pixel.
void PlotImage::Dot(double cx, double cy, int radius, Rgb c) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (dx * dx + dy * dy <= radius * radius + radius)
        Set(static_cast<int>(std::lround(cx)) + dx, static_cast<int>(std::lround(cy)) + dy, c);
}

void PlotImage::Text(int x, int y, std::string_view text, Rgb c, int scale) {
  for (char ch : text) {
    // (x, y) is the glyph's top left corner, and mask 0x10 picks its leftmost column. A character
    // without a glyph draws nothing but still takes up its cell, which is how spaces work.
    if (const Glyph* g = Find(ch))
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[static_cast<std::size_t>(row)] & (0x10 >> col))
            FillRect(x + col * scale, y + row * scale, x + (col + 1) * scale - 1, y + (row + 1) * scale - 1, c);
    x += 6 * scale;
  }
}

// Matches the advance in Text, less the gap after the last character: three characters at scale 2
// take 3 * 12 - 2 = 34 pixels.
int PlotImage::TextWidth(std::string_view text, int scale) {
  return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

std::vector<std::uint8_t> PlotImage::EncodePng() const {
  // Each row filtered by "Sub" (the byte three to the left taken off), so flat
  // colour becomes runs of zeros.
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(1);
    // Starts again at zero on each row, as PNG prescribes for the missing left neighbour, so the
    // first pixel is stored unchanged.
    Rgb left{};
    for (int x = 0; x < width; ++x) {
      const Rgb p = At(x, y);
      // The difference wraps modulo 256, and the decoder's addition wraps back: 10 after 250 is
      // stored as 16, and 250 + 16 = 266 gives 10 again.
      raw.push_back(static_cast<std::uint8_t>(p.r - left.r));
      raw.push_back(static_cast<std::uint8_t>(p.g - left.g));
      raw.push_back(static_cast<std::uint8_t>(p.b - left.b));
      left = p;
    }
  }
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  for (std::uint32_t v : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
    for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<std::uint8_t>(v >> s));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, filtered, not interlaced
  // PNG requires the header chunk first and the end chunk last.
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Deflate(raw));
  Chunk(png, "IEND", {});
  return png;
}

// Returns an empty string on success. An existing file is truncated, and a failed write can leave
// part of a file behind.
std::string PlotImage::SavePng(const std::filesystem::path& path) const {
  const std::vector<std::uint8_t> bytes = EncodePng();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test, because buffered bytes may fail only when flushed. A failed open is
  // caught by the same test.
  out.close();
  return out ? "" : "cannot write " + path.string();
}

}  // namespace brickfall
