/*
 * Stores a line's vertices and gives them in world space on request. SetPositionCount has to come
 * before SetPosition, which never grows the list.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Shrinking drops vertices from the end; growing again brings back zeros, not their old values.
void LineRenderer::SetPositionCount(int count) { positions_.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= PositionCount()) {
    Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " out of range on '" + Owner().Name() +
               "'");
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) return {};
  return positions_[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (UseWorldSpace) return positions_;
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  // The transform is applied on each call, so a local line follows its object without its vertices
  // being set again.
  for (Vector3 p : positions_) out.push_back(Owner().TransformPoint(p));
  return out;
}

}  // namespace engine
