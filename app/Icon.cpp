/*
 * Sets up a small scene of bricks and a ball, draws it once in an offscreen window and saves the
 * result. The window must open before the scene can be laid out, and the scene must be complete
 * before the single Draw. A failure to open or to save returns the window's own error text.
 */
#include "Icon.h"

#include <array>

#include "BrickLooks.h"
#include "BrickPalette.h"
#include "GamePictures.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/WindowBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace brickfall {

std::string WriteIcon(const std::string& path, int size) {
  engine::platform::WindowSettings settings;
  settings.Title = "Brickfall icon";
  settings.Width = size;
  settings.Height = size;
  settings.Offscreen = true;
  settings.Aspect = 1;
  engine::platform::WindowBackend window;
  if (!window.Open(settings)) return window.Error();

  engine::Scene scene;
  window.Layout(scene);
  engine::GameObject* cam = scene.CreateObject("Camera");
  cam->SetTag(std::string(engine::Camera::MAIN_CAMERA_TAG));
  cam->SetPosition({0, 0, -20});
  auto* camera = cam->AddComponent<engine::Camera>();
  // An orthographic size is half the height, so the square view shows 3.6 units each way; the
  // bricks reach from -1.44 to 1.44 across.
  camera->OrthographicSize = 1.8f;
  camera->BackgroundColor = FIELD_BACKGROUND.ToColor();

  // A corner of a wall: three bricks over two, one missing where the ball flies.
  constexpr std::array<std::array<int, 3>, 5> bricks{{{-1, 1, 0}, {0, 1, 2}, {1, 1, 4}, {-1, 0, 3}, {0, 0, 6}}};
  // The ball below names its picture by string, so the pictures must be in the scene before it is
  // drawn.
  BuildPictures(scene);
  const engine::MaterialPtr material = MakeBrickMaterial(BrickType::Simple, MakeBrickLooks());
  for (const auto& [x, y, color] : bricks) {
    engine::GameObject* b = scene.CreateObject("Brick");
    // A pitch of 0.98 with bricks 0.92 wide leaves a gap of 0.06.
    b->SetPosition({static_cast<float>(x) * 0.98f, static_cast<float>(y) * 0.98f + 0.25f, 0});
    b->SetLocalScale({0.92f, 0.92f, 0.92f});
    auto* r = b->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(material);
    r->Material().Color = BRICK_COLORS_32[static_cast<std::size_t>(color)].ToColor();
  }
  engine::GameObject* ball = scene.CreateObject("Ball");
  // Bricks reach forward to z -0.46, so -0.6 puts the ball nearer the camera, in front of them.
  ball->SetPosition({0.9f, -1.0f, -0.6f});
  ball->SetLocalScale({0.7f, 0.7f, 1});
  auto* sprite = ball->AddComponent<engine::SpriteRenderer>();
  sprite->Sprite = engine::Sprite{"ball", {128, 128}};
  sprite->Color = BRICK_COLORS_32[1].ToColor();

  window.Draw(scene, true);
  if (!window.SaveScreenshot(path)) return window.Error();
  return {};
}

}  // namespace brickfall
