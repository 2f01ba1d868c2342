/*
 * Picks the star picture on each enable from the stored count, using the parent object's name as
 * the level number.
 */
#include "ui/LevelButtonStars.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "state/SaveKeys.h"

void LevelButtonStars::OnEnable() {
  auto* image = GetComponent<engine::Image>();
  if (!image) throw engine::MissingReference("LevelButtonStars: no image on '" + Owner().Name() + "'");
  engine::GameObject* parent = Owner().Parent();
  if (!parent) throw engine::MissingReference("LevelButtonStars: '" + Owner().Name() + "' has no level button");
  const std::string& name = parent->Name();
  int level = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), level);
  // from_chars stops at the first character it can't use, so the end has to be tested too: "12a"
  // parses as 12 without an error. An empty name, or a number too large for int, sets the error.
  if (error != std::errc() || end != name.data() + name.size())
    throw engine::MissingReference("LevelButtonStars: level button name '" + name + "' is not a number");
  // A level with nothing stored reads as 0 and takes the branch without stars.
  int stars = GetScene().Store().GetInt(SaveKeys::Stars(level), 0);
  if (stars <= 0) {
    // The stars still to earn, as outlines, where the scene has a picture for them.
    image->SetEnabled(NoStarsTexture.IsSet());
    if (NoStarsTexture.IsSet()) image->Sprite = NoStarsTexture;
    return;
  }
  // An earlier enable may have hidden the image while the level had no stars.
  image->SetEnabled(true);
  if (stars == 3)
    image->Sprite = ThreeStarsTexture;
  else if (stars == 2)
    image->Sprite = TwoStarsTexture;
  else if (stars == 1)
    image->Sprite = OneStarsTexture;
}
