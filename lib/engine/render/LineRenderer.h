// LineRenderer: a polyline with a colour blend from its first to its last vertex,
// drawn in a named layer. The game's lightning bolts are drawn with it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class LineRenderer : public Component {
 public:
  /// Colour at the first vertex.
  Color StartColor = engine::Color::White();
  /// Colour at the last vertex; the colour blends linearly along the line.
  Color EndColor = engine::Color::White();
  /// Width at the first vertex in world units.
  float StartWidth = 0.1f;
  /// Width at the last vertex in world units.
  float EndWidth = 0.1f;
  /// True: vertices are world positions; false: they are in the object's local space.
  bool UseWorldSpace = true;
  /// Draw layer name; layers are drawn in the backend's layer order.
  std::string SortingLayerName = "Default";
  /// Draw order within the layer; higher draws later (on top).
  int SortingOrder = 0;
  /// Drawn with a wide soft glow under the line (the bolts); false for a plain line.
  bool Glow = true;

  /// Number of vertices.
  int PositionCount() const { return static_cast<int>(positions_.size()); }
  /// Resizes the vertex list; new vertices start at zero, negative counts give none.
  void SetPositionCount(int count);
  /// Sets vertex `index`; an index outside 0..PositionCount()-1 is logged and ignored.
  void SetPosition(int index, Vector3 position);
  /// Vertex `index`, or zero outside the list.
  Vector3 GetPosition(int index) const;
  /// Every vertex as set.
  const std::vector<Vector3>& Positions() const { return positions_; }
  /// Every vertex in world space (what the backend draws).
  std::vector<Vector3> WorldPositions() const;

 private:
  std::vector<Vector3> positions_;
};

}  // namespace engine
