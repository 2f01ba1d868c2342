// Lightning: a jagged bolt drawn as a polyline between two objects. The bend points
// sit evenly along the straight line, each pushed off it by a random offset that is
// drawn anew `frequency` times a second; the ends follow their objects every frame.
// After LifeTime the bolt plays "LightningFadeOut" and removes itself.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/LineRenderer.h"

class Particles;

class Lightning : public engine::Component {
 public:
  /// A copy of `factory`'s Lightning template between `start` and `end`; throws
  /// MissingReference without a factory or a template.
  static Lightning* CreateLightning(const Particles* factory, int bend, engine::GameObject* start,
                                    engine::GameObject* end, engine::Color color);

  engine::Handle<engine::GameObject> start;
  engine::Handle<engine::GameObject> end;
  int bend = 2;
  std::vector<engine::Vector3> bendPoint;
  engine::Color color = engine::Color::White();
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  float frequency = 3;
  engine::Vector3 Offset{};
  float LifeTime = 1;

  /// Fades out and removes the bolt; a second start does nothing.
  engine::Routine FadeOut();

  /// Resumes a fade that a deactivation cut off.
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  engine::Handle<engine::LineRenderer> line;
  float baseWidth = 0;  // the template's width, around which the bolt flickers
  float distance = 0;
  float lastTime = -100;
  bool destroing = false;
  bool fadePlayed = false;  // the fade clip has been started (a resumed fade lets it finish)
  engine::Vector3 a{};
  engine::Vector3 b{};
};
