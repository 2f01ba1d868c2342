// PlotImage: a small RGB canvas for charts the tools draw (lines, dots, boxes and
// text in a built-in 5 x 7 pixel font), written as PNG with no library: a plain
// chart compresses well with the run-length matches it uses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brickfall {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

class PlotImage {
 public:
  PlotImage(int width, int height, Rgb background);

  int Width() const { return width; }
  int Height() const { return height; }
  Rgb At(int x, int y) const;
  /// Pixels outside the canvas are ignored.
  void Set(int x, int y, Rgb colour);
  void FillRect(int x0, int y0, int x1, int y1, Rgb colour);
  /// A line `thickness` pixels wide; `dash` > 0 draws dashes of that many pixels.
  void Line(double x0, double y0, double x1, double y1, Rgb colour, int thickness = 1, int dash = 0);
  void Dot(double x, double y, int radius, Rgb colour);
  /// Text with its top-left corner at (x, y), each font pixel `scale` pixels wide.
  /// Letters are drawn in capitals; characters the font lacks leave a gap.
  void Text(int x, int y, std::string_view text, Rgb colour, int scale = 2);
  static int TextWidth(std::string_view text, int scale = 2);

  /// The PNG file's bytes (8-bit RGB).
  std::vector<std::uint8_t> EncodePng() const;
  /// Writes EncodePng; "" on success, else why not.
  std::string SavePng(const std::filesystem::path& path) const;

 private:
  int width, height;
  std::vector<Rgb> pixels;
};

}  // namespace brickfall
