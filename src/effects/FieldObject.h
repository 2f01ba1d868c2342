// The object named "Bricks" that effects hang under so they move with the wall; found
// also while it is put away (an effect made in the frame the player leaves for the
// menus starts with the field hidden, and is hidden with it), or null.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

inline engine::GameObject* FieldObject(engine::Scene& scene) {
  if (engine::GameObject* shown = scene.Find("Bricks")) return shown;
  for (const auto& o : scene.Objects())
    if (o->Name() == "Bricks" && !o->IsDestroyed()) return o.get();
  return nullptr;
}
