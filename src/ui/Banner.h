// Banner: one promoted app, its store id and its picture.
#pragma once

#include <string>

#include "engine/render/Sprite.h"

struct Banner {
  /// The store's id of the promoted app.
  std::string AppId;
  /// What the strip shows while this app is promoted.
  engine::Sprite Image;
};
