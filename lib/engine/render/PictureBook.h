// PictureBook: the pictures a scene's sprites and images name, each with the function
// that paints it. The window backend paints a picture the first time something shows
// it, at the recipe's size, and keeps it for as long as the window lives; pictures are
// drawn in code, so no picture files ship. A name no book knows draws a plain shape
// (besides the backend's own "particle" and "glow", soft white dots). One book per
// scene (the first found); render data only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"

namespace engine {

/// Pixels as the painter made them: rows top down, four bytes a pixel (red, green,
/// blue, alpha), colour not premultiplied.
struct PixelPicture {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Rgba;
};

struct PictureRecipe {
  /// Paints the picture for a `size`, one of its sides (the painter picks the other).
  /// A plain function: two recipes with the same painter and size share their texture.
  using Painter = PixelPicture (*)(int size);
  Painter Paint = nullptr;
  int Size = 128;
  /// Filtered when scaled; false takes the nearest pixel (quicker, and alike for soft dots drawn small).
  bool Smooth = true;
};

class PictureBook : public Component {
 public:
  /// Adds or replaces the picture of this name. A recipe must have a painter and a size
  /// above 0 (a picture that cannot be painted is not one to name).
  void Add(const std::string& name, PictureRecipe recipe) {
    ENGINE_ASSERT(recipe.Paint && recipe.Size > 0, "a picture is added with a painter and a size above 0");
    pictures_[name] = recipe;
  }
  /// The recipe of a name, or null.
  const PictureRecipe* Find(const std::string& name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
  }
  std::size_t Count() const { return pictures_.size(); }

 private:
  std::map<std::string, PictureRecipe, std::less<>> pictures_;
};

}  // namespace engine
