/*
 * Turns drags into a clamped offset and positions the rows from it in OnGUI. A press records its
 * starting point and offset, and each drag is measured from those, so small errors do not add up
 * over many moves.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

int ScrollView::RowCount() const {
  if (!Content) return 0;
  int n = 0;
  for (GameObject* child : Content->Children()) n += child->ActiveSelf() && !child->IsDestroyed();
  return n;
}

float ScrollView::ViewportHeight() const {
  auto* rt = GetComponent<RectTransform>();
  return rt ? rt->SizeDelta.y : 0;
}

// Five rows of 100 in a viewport of 250 give 250; a list that fits gives 0.
float ScrollView::MaxOffset() const { return std::max(0.0f, RowCount() * RowHeight - ViewportHeight()); }

void ScrollView::SetOffset(float offset) { offset_ = std::clamp(offset, 0.0f, MaxOffset()); }

void ScrollView::OnPointerClick(Vector2 screenPoint) {
  pressY_ = screenPoint.y;
  pressOffset_ = offset_;
}

void ScrollView::OnDrag(Vector2 screenPoint) {
  auto* rt = GetComponent<RectTransform>();
  float height = ViewportHeight();
  if (!rt || height <= 0) return;
  // Screen pixels per canvas unit, from the viewport's own size on screen.
  float unit = rt->ScreenRect().height / height;
  if (unit <= 0) return;
  // Dragging up (y grows) pulls the later rows into view.
  SetOffset(pressOffset_ + (screenPoint.y - pressY_) / unit);
}

void ScrollView::OnGUI() {
  if (!Content) return;
  SetOffset(offset_);  // rows may have come or gone since the last pass
  float height = ViewportHeight();
  int i = 0;
  for (GameObject* row : Content->Children()) {
    // Must skip the same rows as RowCount, or the offset limit and the layout would disagree.
    if (!row->ActiveSelf() || row->IsDestroyed()) continue;
    float top = i * RowHeight - offset_;
    if (auto* rt = row->GetComponent<RectTransform>()) {
      rt->AnchorMin = rt->AnchorMax = {0.5f, 1};
      rt->Pivot = {0.5f, 1};
      rt->AnchoredPosition = {0, -top};
    }
    if (auto* group = row->GetComponent<CanvasGroup>()) {
      // Half a unit of slack absorbs rounding. At offset 50 with 100-unit rows and height 250, row
      // 0 has top -50 and is hidden, while row 2 ends at 250 and shows.
      bool inside = top >= -0.5f && top + RowHeight <= height + 0.5f;
      group->Alpha = inside ? 1.0f : 0.0f;
      group->BlocksRaycasts = inside;
    }
    ++i;
  }
}

}  // namespace engine
