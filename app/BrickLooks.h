// What each brick kind looks like, handed to the renderer as its material: how the
// surface takes the light, and the mark on the front face that tells the kind without
// its colour. The field's eleven materials are made from these (FieldContent).
#pragma once

#include <vector>

#include "engine/render/Material.h"
#include "state/BrickType.h"

namespace brickfall {

struct BrickLook {
  BrickType Type = BrickType::Simple;
  engine::Shading Shading;
  /// Null for a plain face.
  engine::DecalPtr Decal;
};

/// The look of every brick kind that has one, in kind order; one per kind of the table.
std::vector<BrickLook> MakeBrickLooks();

/// The kind's material: named as the kind table names it, with its look (a kind with
/// no look in `looks` gets a plain one), showing the colour's symbol.
engine::MaterialPtr MakeBrickMaterial(BrickType type, const std::vector<BrickLook>& looks);

}  // namespace brickfall
