// ScrollView: a vertical list in a viewport rectangle that the player scrolls by
// dragging. It sits on the viewport object (which needs a raycast-target Image to
// take the press) and lays out the active children of Content top-down, one
// RowHeight apart, in every GUI pass. Rows that do not fit wholly inside the
// viewport are hidden through their CanvasGroup (the window backend draws children
// in order and does not clip), so a row needs a CanvasGroup to be hidden.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ScrollView : public Selectable {
 public:
  /// The object whose children are the rows; stretched over the viewport.
  Handle<GameObject> Content;
  /// Height of one row in canvas units.
  float RowHeight = 100;

  /// How far the list is scrolled, in canvas units (0: first row at the top).
  float Offset() const { return offset_; }
  /// Scrolls to `offset`, clamped to the rows there are.
  void SetOffset(float offset);
  /// The largest offset for the rows there are now.
  float MaxOffset() const;

  void OnPointerClick(Vector2 screenPoint) override;
  void OnDrag(Vector2 screenPoint) override;
  /// Lays the rows out (after the GUI pass's other components made them).
  void OnGUI() override;

  ScrollView() = default;
  ScrollView(const ScrollView&) = default;
  void OnCloned(const CloneMap& map) override { map.Remap(Content); }

 private:
  int RowCount() const;
  float ViewportHeight() const;
  float offset_ = 0;
  float pressY_ = 0;
  float pressOffset_ = 0;
};

}  // namespace engine
