// Painting a picture in code: a function of the point gives the colour, sampled 4x4
// times a pixel, which gives the edges their softness. For PictureBook's painters.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/PictureBook.h"

namespace engine::picture {

/// A sample's colour; the default is nothing (transparent).
struct Rgba {
  float r = 1, g = 1, b = 1, a = 0;
};

/// The sample points along one axis of a picture n pixels long: 4 a pixel, each in
/// the middle of its quarter, as 0..1. Worked out once, not per sample (two divisions each).
inline std::vector<float> SamplePoints(int n) {
  std::vector<float> at(static_cast<std::size_t>(n) * 4);
  for (int i = 0; i < n; ++i)
    for (int s = 0; s < 4; ++s)
      at[static_cast<std::size_t>(i * 4 + s)] =
          (static_cast<float>(i) + (static_cast<float>(s) + 0.5f) / 4) / static_cast<float>(n);
  return at;
}

/// Fills a picture from sample(column, row, pixel size): the colour at sample column
/// 0..4w-1 and sample row 0..4h-1; the pixel size is 1 / max(w, h).
template <typename Sampler>
PixelPicture PaintSamples(int w, int h, const Sampler& sample) {
  PixelPicture out;
  if (w <= 0 || h <= 0) return out;
  out.Width = w;
  out.Height = h;
  out.Rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  const float px = 1.0f / static_cast<float>(std::max(w, h));
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = out.Rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
    for (int x = 0; x < w; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          Rgba c = sample(x * 4 + sx, y * 4 + sy, px);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      float inv = a > 0 ? 1.0f / a : 0;  // colour unpremultiplied, alpha averaged
      row[x * 4 + 0] = byte(r * inv);
      row[x * 4 + 1] = byte(g * inv);
      row[x * 4 + 2] = byte(b * inv);
      row[x * 4 + 3] = byte(a / 16);
    }
  }
  return out;
}

/// Paints a picture given as a function of the point (0..1 on both axes, y down) and
/// the pixel size: Rgba(float x, float y, float px). A template, not a std::function:
/// it is called 16 times a pixel.
template <typename Painter>
PixelPicture Paint(int w, int h, const Painter& paint) {
  const std::vector<float> xs = SamplePoints(w), ys = SamplePoints(h);
  return PaintSamples(w, h, [&](int sx, int sy, float px) {
    return paint(xs[static_cast<std::size_t>(sx)], ys[static_cast<std::size_t>(sy)], px);
  });
}

}  // namespace engine::picture
