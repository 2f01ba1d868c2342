// LevelButtonStars: the star mark of a level button: one, two or three stars from
// the stored star count of the level named by the parent object.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

class LevelButtonStars : public engine::Component {
 public:
  engine::Sprite OneStarsTexture;
  engine::Sprite TwoStarsTexture;
  engine::Sprite ThreeStarsTexture;
  /// Shown for a level without stars, when set (else the image is hidden).
  engine::Sprite NoStarsTexture;

  /// Shows the picture for the stored stars, or hides the image without stars.
  void OnEnable() override;

  LevelButtonStars() = default;
  LevelButtonStars(const LevelButtonStars&) = default;
};
