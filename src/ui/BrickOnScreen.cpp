#include "ui/BrickOnScreen.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

void BrickOnScreen::Update() {
  auto* slot = GetComponent<engine::RectTransform>();
  engine::Camera* camera = engine::Camera::Main(GetScene());
  if (!Model || !slot || !camera) return;
  const engine::Rect r = slot->ScreenRect();
  const engine::Vector2 c = r.Center();
  // On the wall's plane, where the game's bricks are.
  const float depth = camera->WorldToScreenPoint({0, 0, 0}).z;
  engine::Vector3 at = camera->ScreenToWorldPoint({c.x, c.y, depth});
  engine::Vector3 up = camera->ScreenToWorldPoint({c.x, c.y + r.height, depth});
  const float size = std::fabs(up.y - at.y) * Fill;
  // Only on a change: a moved object is drawn again, and a screen at rest should cost nothing.
  const engine::Vector3 position{at.x, at.y, 0}, scale{size, size, size};
  if ((Model->Position() - position).Magnitude() > 1e-5f) Model->SetPosition(position);
  if ((Model->LocalScale() - scale).Magnitude() > 1e-5f) Model->SetLocalScale(scale);
}
