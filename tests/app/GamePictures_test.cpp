// The game's pictures: each recipe paints a whole picture of its size, and every
// picture the game's scene names on a sprite or an image is in the scene's book (a
// missing one would draw as a plain square).
#include "GamePictures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/platform/sdl/SpriteBook.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/GameSceneFixture.h"

namespace {

TEST(GamePictures, EachPaintsAWholePictureOfItsSize) {
  std::set<std::string> names;
  for (const auto& [name, recipe] : brickfall::GamePictures()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second) << "named twice";
    ASSERT_NE(recipe.Paint, nullptr);
    const engine::PixelPicture p = recipe.Paint(recipe.Size);
    EXPECT_TRUE(p.Height == recipe.Size || p.Width == recipe.Size) << p.Width << "x" << p.Height;
    EXPECT_GT(p.Width * p.Height, 0);
    ASSERT_EQ(p.Rgba.size(), static_cast<std::size_t>(p.Width) * static_cast<std::size_t>(p.Height) * 4);
    bool shows = false;
    for (std::size_t k = 3; k < p.Rgba.size() && !shows; k += 4) shows = p.Rgba[k] > 0;
    EXPECT_TRUE(shows) << "nothing painted";
  }
}

class PicturesInTheGame : public game_test::GameSceneTest {};

TEST_F(PicturesInTheGame, EveryPictureTheSceneNamesIsInItsBook) {
  Build();
  const auto* book = scene->FindObjectOfType<engine::PictureBook>(true);
  ASSERT_NE(book, nullptr);
  std::set<std::string> named;
  for (const auto& holder : scene->Objects())
    for (const auto& c : holder->Components()) {
      if (auto* s = dynamic_cast<const engine::SpriteRenderer*>(c.get()); s && s->Sprite.IsSet())
        named.insert(s->Sprite.Name);
      if (auto* i = dynamic_cast<const engine::Image*>(c.get()); i && i->Sprite.IsSet()) named.insert(i->Sprite.Name);
    }
  EXPECT_GE(named.size(), 5u);  // the walk found the screens' pictures
  for (const std::string& name : named)
    EXPECT_TRUE(book->Find(name) || engine::platform::SpriteBook::Own(name)) << name;
}

}  // namespace
