// The SceneRenderer's UI pass: every canvas by sort order, each tree in hierarchy order.
#include "engine/platform/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SceneRendererShared.h"
#include "engine/platform/sdl/SpriteBook.h"
#include "engine/platform/sdl/TextCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ControlLook.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::platform {

using namespace scene_draw;

// ---- UI ----

void SceneRenderer::UiPass(Scene& scene) {
  (void)scene;
  // Sorting by SortingOrder draws higher orders later, over the lower ones. The sort has to be
  // stable so that canvases with equal orders keep their sequence from canvases_.
  std::vector<std::pair<int, const Canvas*>> canvases;
  for (const Canvas* c : canvases_) canvases.push_back({c->SortingOrder, c});
  std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, canvas] : canvases) {
    UiFrame root;
    RectTransform::Frame f = RectTransform::Place(canvas->Owner(), {});
    root.rect = f.rect;
    root.unit = f.unit;
    root.alpha = 1;
    UiTree(canvas->Owner(), *canvas, root);
  }
}

// Walks depth first: the object's own images and text, then its children over them, then the marks
// of an input field. Rect, unit and alpha pass down by value in UiFrame, so siblings can't affect
// each other.
void SceneRenderer::UiTree(const GameObject& o, const Canvas& canvas, const UiFrame& parent) {
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
  // Only an enabled nested canvas stops the walk; a disabled one is drawn here as an ordinary part
  // of this tree.
  if (auto* c = o.GetComponent<Canvas>(); c && c != &canvas && c->Enabled()) return;  // drawn in its own pass
  UiFrame here;
  RectTransform::Frame placed = RectTransform::Place(o, {parent.rect, parent.unit});
  here.rect = placed.rect;
  here.unit = placed.unit;
  here.alpha = parent.alpha;
  for (const auto& up : o.Components()) {
    if (KindOf(*up) != CompKind::CanvasGroup || !up->Enabled()) continue;
    auto* g = static_cast<const CanvasGroup*>(up.get());
    // Groups multiply: 0.5 under a parent's 0.5 gives 0.25. With IgnoreParentGroups the result is
    // 0.5, and whatever has been gathered so far is dropped, including earlier groups on this same
    // object.
    here.alpha = g->IgnoreParentGroups ? g->Alpha : here.alpha * g->Alpha;
  }
  // Children are skipped too, so a group below with IgnoreParentGroups can't bring itself back
  // under a parent at zero.
  if (here.alpha <= 0) return;  // a hidden screen leaves no pixel

  // The control is looked up before anything is drawn, since an Image may come ahead of it in the
  // component list and still needs its state. The first control found wins.
  const Selectable* control = nullptr;
  CompKind controlKind = CompKind::Other;
  for (const auto& up : o.Components())
    if (CompKind k = KindOf(*up); IsControl(k)) {
      control = static_cast<const Selectable*>(up.get());
      controlKind = k;
      break;
    }
  for (const auto& up : o.Components()) {
    if (!up->Enabled()) continue;
    const CompKind t = KindOf(*up);
    if (t == CompKind::Image) {
      auto* img = static_cast<const Image*>(up.get());
      Color c = img->Color;
      float a = here.alpha;
      if (control) {
        // The control's look: lighter under the pointer, darker while held, faded when unusable.
        ControlState state = !control->IsInteractable() ? ControlState::Disabled
                             : control == pressed_      ? ControlState::Pressed
                             : control == hovered_      ? ControlState::Highlighted
                                                        : ControlState::Normal;
        Color face = ControlFace(c, state);
        // The look's alpha goes into the multiplier because c keeps its own alpha. With c.a 0.8,
        // face.a 0.4 and an inherited 0.5, a becomes 0.25 and c.a * a is 0.2, which is face.a
        // times the inherited alpha. A zero c.a would divide by zero, hence the guard.
        a *= c.a > 0 ? face.a / c.a : 1;
        c = {face.r, face.g, face.b, c.a};
      }
      if (c.a * a <= 0) continue;
      if (img->Sprite.IsSet()) {
        // When no texture comes back, the image falls through to the plain rectangle below.
        if (SDL_Texture* tex = sprites_.Get(img->Sprite.Name, pictures_)) {
          TexturedRect(here.rect, tex, ToSdl(c, a));
          continue;
        }
      }
      auto* rt = o.GetComponent<RectTransform>();
      // Differing anchors mean the rectangle stretches with its parent; such panels get square
      // corners.
      bool stretched = rt && rt->AnchorMin != rt->AnchorMax;
      float radius = stretched ? 0 : 22 * here.unit.y;
      RoundedRect(here.rect, radius, ToSdl(c, a));
      if (controlKind == CompKind::Slider) {
        auto* slider = static_cast<const Slider*>(control);
        const Rect& r = here.rect;
        float t = slider->NormalizedValue();
        float knob = Slider::KnobX(r, t);
        // The fill runs from the left edge to the knob's centre, and the knob is drawn last to
        // cover the fill's end.
        Rect fill{r.x, r.y, knob - r.x, r.height};
        RoundedRect(fill, radius, ToSdl(Color{1.0f, 0.8f, 0.0f, 1}, a));
        Disc({knob, r.y + r.height / 2}, Slider::KnobRadius(r) * 0.9f, ToSdl(Color::White(), a));
      }
    } else if (t == CompKind::Text) {
      auto* text = static_cast<const Text*>(up.get());
      if (text->Color.a * here.alpha > 0) DrawText(*text, here.rect, here.unit.y, here.alpha);
    }
  }
  for (const GameObject* child : o.Children()) UiTree(*child, canvas, here);
  // Comes after the children so that the selection and caret lie over a text held in a child
  // object.
  if (controlKind == CompKind::InputField) InputFieldMarks(o, here.rect, here.alpha);
}

// Returns the x where the text starts and the scale it was drawn at, or the rectangle's left edge
// and 1 when the cache gives no entry. A tint replaces the text's own colour.
Vector2 SceneRenderer::DrawText(const Text& t, const Rect& rect, float unit, float alpha, const Color* tint) {
  int pixelSize = std::max(4, static_cast<int>(std::lround(static_cast<float>(t.FontSize) * unit)));
  bool bold = t.FontName != "regular";
  // Alignment is read as a three by three grid, row by row: 5 gives column 2 and row 1,
  // right-aligned at middle height.
  int col = static_cast<int>(t.Alignment) % 3, row = static_cast<int>(t.Alignment) / 3;
  LineAlign align = col == 0 ? LineAlign::Left : col == 1 ? LineAlign::Center : LineAlign::Right;
  const TextCache::Entry* e = text_.Get(t.GetText(), pixelSize, bold, align);
  if (!e) return {rect.x, 1};
  float w = static_cast<float>(e->Width), h = static_cast<float>(e->Height);
  // Text too long for its rectangle shrinks to fit rather than spilling out.
  float scale = 1;
  if (rect.width > 0 && w > rect.width) scale = rect.width / w;
  // Height is tested after the width shrink and may overrun by 15%. Text of 400x50 in a 200x20
  // rectangle first gets scale 0.5; its height of 25 still exceeds 23, so the scale drops to 0.46.
  // A rectangle side of zero sets no limit.
  if (rect.height > 0 && h * scale > rect.height * 1.15f) scale = rect.height * 1.15f / h;
  w *= scale;
  h *= scale;
  float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - w) / 2 : rect.x + rect.width - w;
  float y = row == 2 ? rect.y : row == 1 ? rect.y + (rect.height - h) / 2 : rect.y + rect.height - h;
  TexturedRect({std::round(x), std::round(y), w, h}, e->Texture, ToSdl(tint ? *tint : t.Color, alpha),
               SDL_BLENDMODE_BLEND, e->Serial);
  return {std::round(x), scale};
}

// Works out pixel size, column and width shrink again the way DrawText does, so a change to those
// there needs the same change here or the caret drifts from the letters.
void SceneRenderer::InputFieldMarks(const GameObject& o, const Rect& rect, float alpha) {
  auto* field = o.GetComponent<InputField>();
  if (!field || !field->IsFocused()) return;
  const Text* text = field->TextComponent.Get();
  Rect textRect = rect;
  float unit = rect.height / 110;
  if (text) {
    if (auto* rt = text->Owner().GetComponent<RectTransform>()) textRect = rt->ScreenRect();
    if (auto* canvas = Canvas::Of(text->Owner())) unit = canvas->ScaleFactor();
  }
  int fontSize = text ? text->FontSize : 48;
  int pixelSize = std::max(4, static_cast<int>(std::lround(static_cast<float>(fontSize) * unit)));
  const std::string& s = field->GetText();
  int full = text_.MeasureWidth(s, pixelSize, true);
  int col = text ? static_cast<int>(text->Alignment) % 3 : 1;
  float scale =
      textRect.width > 0 && static_cast<float>(full) > textRect.width ? textRect.width / static_cast<float>(full) : 1;
  float w = static_cast<float>(full) * scale;
  float left = col == 0   ? textRect.x
               : col == 1 ? textRect.x + (textRect.width - w) / 2
                          : textRect.x + textRect.width - w;
  auto xAt = [&](int offset) {
    // Offsets count bytes of the string. Without the clamp a negative one would turn into a huge
    // length and measure the whole text.
    offset = std::clamp(offset, 0, static_cast<int>(s.size()));
    return left + static_cast<float>(text_.MeasureWidth(std::string_view(s).substr(0, static_cast<std::size_t>(offset)),
                                                        pixelSize, true)) *
                      scale;
  };
  float lineH = static_cast<float>(text_.LineHeight(pixelSize, true)) * scale;
  float midY = textRect.y + textRect.height / 2;
  int caret = field->CaretPosition(), anchor = field->SelectionAnchor();
  if (caret != anchor) {
    // The anchor can lie on either side of the caret; ordering the two keeps the width from going
    // negative.
    float x0 = xAt(std::min(caret, anchor)), x1 = xAt(std::max(caret, anchor));
    FilledRect({x0, midY - lineH / 2, x1 - x0, lineH}, ToSdl(Color{0.35f, 0.55f, 1.0f, 0.45f}, alpha));
  }
  // The caret blinks in real time, twice a second.
  double now = scene_ ? scene_->GetTime().realtimeSinceStartup() : 0;
  // Even half-seconds show the caret: 0.3 s gives 0 and draws it, 0.7 s gives 1 and hides it.
  // Without a scene the time stays 0 and the caret stays visible.
  if (static_cast<long long>(now * 2) % 2 == 0) {
    float x = xAt(caret);
    // The width never falls below 2, so the caret doesn't vanish at small scales.
    float cw = std::max(2.0f, 4 * unit);
    FilledRect({x - cw / 2, midY - lineH / 2, cw, lineH}, ToSdl(text ? text->Color : Color::White(), alpha));
  }
}

}  // namespace engine::platform
