// BrickOnScreen: holds a brick model of the world (a mesh, drawn as the wall draws
// its bricks) under a rectangle of the UI, sized to its height, so a screen can show
// the bricks themselves beside its text. It follows the layout and the camera every
// frame: a resized window or a switched projection keeps the brick in its slot.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class BrickOnScreen : public engine::Component {
 public:
  /// The world object with the brick's mesh renderer.
  engine::Handle<engine::GameObject> Model;
  /// The model's size as a part of the slot's height.
  float Fill = 0.9f;

  void Update() override;
  void OnGUI() override { Update(); }

  BrickOnScreen() = default;
  BrickOnScreen(const BrickOnScreen&) = default;
};
