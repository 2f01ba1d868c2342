// The renderer draws whatever looks a scene hands it: a material's shading and front-face
// mark, the colour symbols' shapes on the meshes and sprites that ask for them, and the
// pictures of the scene's own book. Every look here is made by the test; drawn offscreen.
#include "engine/platform/sdl/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/sdl/WindowBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorSymbols.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PictureBook.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

std::vector<Vector2> Square(float half) { return {{-half, -half}, {half, -half}, {half, half}, {-half, half}}; }

engine::DecalPtr CentreMark(Color tint) {
  return std::make_shared<const engine::Decal>(engine::Decal{{Square(0.2f), tint, 1, 1}});
}

engine::PixelPicture Solid(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  engine::PixelPicture p{size, size, {}};
  for (int k = 0; k < size * size; ++k) p.Rgba.insert(p.Rgba.end(), {r, g, b, 255});
  return p;
}
engine::PixelPicture SolidRed(int size) { return Solid(size, 255, 0, 0); }
engine::PixelPicture SolidBlue(int size) { return Solid(size, 0, 0, 255); }

constexpr Color GREEN_BACKGROUND{0, 0.8f, 0, 1};
// Where a unit cube at the origin shows its front face: the face's -0.5..0.5 span the
// bevel's 0.8 of the cube.
constexpr float FACE_SPAN = 0.8f;

class DrawnLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::platform::WindowSettings settings;
    settings.Title = "test";
    settings.Width = 180;
    settings.Height = 320;
    settings.Offscreen = true;
    ASSERT_TRUE(window.Open(settings)) << window.Error();
  }

  /// A scene with an orthographic camera 80 pixels a unit, over a green background.
  std::unique_ptr<engine::Scene> NewScene() {
    auto scene = std::make_unique<engine::Scene>();
    engine::GameObject* cam = scene->CreateObject("Camera");
    cam->SetTag(std::string(engine::Camera::MAIN_CAMERA_TAG));
    cam->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->OrthographicSize = 2;
    camera->BackgroundColor = GREEN_BACKGROUND;
    return scene;
  }

  engine::MeshRenderer* Cube(engine::Scene& scene, Vector3 at, engine::MaterialPtr material, Color color) {
    engine::GameObject* o = scene.CreateObject("Cube");
    o->SetPosition(at);
    auto* mesh = o->AddComponent<engine::MeshRenderer>();
    mesh->SetSharedMaterial(std::move(material));
    mesh->Material().Color = color;
    return mesh;
  }

  engine::SpriteRenderer* Sprite(engine::Scene& scene, Vector3 at, const std::string& picture, Color tint) {
    engine::GameObject* o = scene.CreateObject("Sprite");
    o->SetPosition(at);
    auto* s = o->AddComponent<engine::SpriteRenderer>();
    s->Sprite = engine::Sprite{picture, {64, 64}};
    s->Color = tint;
    return s;
  }

  /// Draws the scene and reads it back.
  void Draw(engine::Scene& scene) {
    window.Layout(scene);
    window.Draw(scene, true);
    pixels = window.ReadPixels(width, height);
    ASSERT_FALSE(pixels.empty());
    camera = scene.FindObjectOfType<engine::Camera>();
  }

  /// The drawn pixel where a world point lands.
  Rgb At(Vector3 world) const {
    const Vector3 s = camera->WorldToScreenPoint(world);
    const auto& v = window.GetViewport();
    const int x = v.X + static_cast<int>(s.x), y = v.Y + v.Height - static_cast<int>(s.y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < width && y < height);
    const std::uint8_t* p =
        &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
  }

  engine::platform::WindowBackend window;
  const engine::Camera* camera = nullptr;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
};

TEST_F(DrawnLooks, AMeshIsShadedAndMarkedAsItsMaterialSays) {
  struct Case {
    const char* what;
    engine::Shading shading;
    engine::DecalPtr decal;
    Color color;
    bool (*centre)(Rgb);
    bool (*beside)(Rgb);  // beside the centre mark, still on the front face
  };
  auto grey = [](Rgb p) { return p.r > 40 && std::abs(p.r - p.g) < 8 && std::abs(p.r - p.b) < 8; };
  engine::Shading blue;
  blue.Tint = {0, 0, 1, 1};
  engine::Shading seeThrough;
  seeThrough.Alpha = 0.3f;
  const Case cases[] = {
      {"plain", {}, nullptr, {0.6f, 0.6f, 0.6f, 1}, +grey, +grey},
      {"tinted all the way",
       blue,
       nullptr,
       {0.6f, 0.6f, 0.6f, 1},
       // (the specular shine is white)
       [](Rgb p) { return p.b > 60 && p.r < 25 && p.g < 25; },
       [](Rgb p) { return p.b > 60 && p.r < 25; }},
      {"see-through",
       seeThrough,
       nullptr,
       {0.6f, 0.6f, 0.6f, 1},
       [](Rgb p) { return p.g > p.r + 60; },
       [](Rgb p) { return p.g > p.r + 60; }},
      {"marked in red",
       {},
       CentreMark({1, 0, 0, 1}),
       {0.6f, 0.6f, 0.6f, 1},
       [](Rgb p) { return p.r > 100 && p.g < 20 && p.b < 20; },
       +grey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto scene = NewScene();
    auto material = std::make_shared<engine::Material>();
    material->Shading = c.shading;
    material->Decal = c.decal;
    Cube(*scene, {}, material, c.color);
    Draw(*scene);
    const Rgb centre = At({0, 0, -0.5f}), beside = At({0.3f * FACE_SPAN, -0.3f * FACE_SPAN, -0.5f});
    EXPECT_TRUE(c.centre(centre)) << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_TRUE(c.beside(beside)) << beside.r << "," << beside.g << "," << beside.b;
  }
}

// The faces of a still mesh are kept from frame to frame: a change of its look alone
// must still reach the screen, a new mark included where the old one was just freed.
TEST_F(DrawnLooks, AStillMeshShowsEachNewLook) {
  auto scene = NewScene();
  engine::MeshRenderer* mesh = Cube(*scene, {}, std::make_shared<engine::Material>(), {0.6f, 0.6f, 0.6f, 1});
  const Vector3 centre{0, 0, -0.5f};
  Draw(*scene);
  const Rgb plain = At(centre);

  mesh->Material().Decal = CentreMark({1, 0, 0, 1});
  Draw(*scene);
  EXPECT_GT(At(centre).r, plain.r + 30);
  EXPECT_LT(At(centre).b, 20);

  // The red mark dropped before the blue one is made: the blue one may well be made
  // where the red one was.
  mesh->Material().Decal = nullptr;
  mesh->Material().Decal = CentreMark({0, 0, 1, 1});
  Draw(*scene);
  EXPECT_GT(At(centre).b, plain.b + 30);
  EXPECT_LT(At(centre).r, 20);

  mesh->Material().Decal = nullptr;
  mesh->Material().Shading.Tint = {1, 1, 0, 1};
  Draw(*scene);
  EXPECT_GT(At(centre).r, 60);
  EXPECT_LT(At(centre).b, 25);

  mesh->Material().Shading = {};
  Draw(*scene);
  const Rgb back = At(centre);
  EXPECT_EQ(back.r, plain.r);
  EXPECT_EQ(back.g, plain.g);
  EXPECT_EQ(back.b, plain.b);
}

TEST_F(DrawnLooks, ColourSymbolsMarkOnlyWhatAsksForThem) {
  const Color orange{1, 0.5f, 0, 1}, violet{0.5f, 0, 1, 1};
  auto scene = NewScene();
  auto* symbols = scene->CreateObject("Symbols")->AddComponent<engine::ColorSymbols>();
  symbols->Colors = {violet, orange};
  symbols->Shapes = {{Square(0.9f)}, {Square(0.9f)}};
  symbols->Sprites = {"marked"};
  symbols->BadgeMark = {0, 0, 1, 1};
  symbols->SpriteMark = {0, 0, 1, 1};
  symbols->On = true;

  auto marking = std::make_shared<engine::Material>();
  marking->ShowsColorSymbol = true;
  auto plain = std::make_shared<engine::Material>();
  Cube(*scene, {-0.56f, 1, 0}, marking, orange);
  Cube(*scene, {0.56f, 1, 0}, plain, orange);
  Cube(*scene, {-0.56f, -0.5f, 0}, marking, {0, 1, 1, 1});  // a colour with no symbol
  Sprite(*scene, {-0.56f, -1.6f, 0}, "marked", orange);
  Sprite(*scene, {0.56f, -1.6f, 0}, "unmarked", orange);

  auto badge = [&](Vector3 cube) {
    return At(cube + Vector3{symbols->BadgeCenter.x * FACE_SPAN, symbols->BadgeCenter.y * FACE_SPAN, -0.5f});
  };
  auto isMark = [](Rgb p) { return p.b > 200 && p.r < 40 && p.g < 40; };
  Draw(*scene);
  EXPECT_TRUE(isMark(badge({-0.56f, 1, 0})));
  EXPECT_FALSE(isMark(badge({0.56f, 1, 0})));
  EXPECT_FALSE(isMark(badge({-0.56f, -0.5f, 0})));
  EXPECT_TRUE(isMark(At({-0.56f, -1.6f, 0})));
  EXPECT_FALSE(isMark(At({0.56f, -1.6f, 0})));

  symbols->On = false;
  Draw(*scene);
  EXPECT_FALSE(isMark(badge({-0.56f, 1, 0})));
  EXPECT_FALSE(isMark(At({-0.56f, -1.6f, 0})));
}

// Two scenes name the same picture and paint it differently: each shows its own, through
// the one window; a name no book knows draws the plain tint.
TEST_F(DrawnLooks, PicturesComeFromTheScenesOwnBook) {
  auto red = NewScene(), blue = NewScene();
  red->CreateObject("Pictures")->AddComponent<engine::PictureBook>()->Add("tile", {SolidRed, 16});
  blue->CreateObject("Pictures")->AddComponent<engine::PictureBook>()->Add("tile", {SolidBlue, 16});
  for (engine::Scene* s : {red.get(), blue.get()}) {
    Sprite(*s, {-0.8f, 0, 0}, "tile", Color::White());
    Sprite(*s, {0.8f, 0, 0}, "nobody's", Color::White());
  }
  Draw(*red);
  const Rgb redTile = At({-0.8f, 0, 0});
  EXPECT_TRUE(redTile.r > 240 && redTile.g < 10 && redTile.b < 10);
  Draw(*blue);
  const Rgb blueTile = At({-0.8f, 0, 0}), plain = At({0.8f, 0, 0});
  EXPECT_TRUE(blueTile.b > 240 && blueTile.r < 10 && blueTile.g < 10);
  EXPECT_TRUE(plain.r > 240 && plain.g > 240 && plain.b > 240);
}

}  // namespace
