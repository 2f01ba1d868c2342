// The SceneRenderer's world pass: what the scene draws, found in one walk, then meshes,
// sprites, particles, polylines, light glows and world-space text through the camera.
#include "engine/platform/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SceneRendererShared.h"
#include "engine/platform/sdl/SpriteBook.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/ColorSymbols.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshExplosion.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PictureBook.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::platform {

using namespace scene_draw;

namespace {

constexpr float REFERENCE_HEIGHT = 1920;

// Rank decides the draw order in WorldPass: -1 goes behind the meshes, 0 and up over them. A layer
// name not listed here ranks 0, between Background and Field.
int LayerRank(const std::string& layer) {
  if (layer == "Background") return -1;
  if (layer == "Field") return 1;
  if (layer == "Effects") return 2;
  return 0;
}

// The product is half the angle in radians, as a quaternion needs: 90 degrees gives h = pi/4, so s
// and w are both about 0.707. An axis that normalises to zero gives no rotation, since a zero
// vector part with cos(h) would not be a unit quaternion.
Quaternion AxisAngle(Vector3 axis, float degrees) {
  Vector3 a = axis.Normalized();
  if (a == Vector3{}) return Quaternion::Identity();
  float h = degrees * mathf::Pi / 360.0f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

// Rotates without renormalising (the quaternion is normalised once per object).
Vector3 Rotate(const Quaternion& q, Vector3 v) {
  Vector3 u{q.x, q.y, q.z};
  // With t = 2(u x v), the sum equals q v q⁻¹, but only for a unit q. A quarter turn about z on
  // (1, 0, 0): t = (0, 1.414, 0), t * w adds (0, 1, 0), u x t adds (-1, 0, 0), giving (0, 1, 0).
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

}  // namespace

// Looked up by the address of its type_info: comparing type_info objects compares their names.
CompKind SceneRenderer::KindOf(const Component& c) {
  const std::type_info* t = &typeid(c);
  if (auto it = kinds_.find(t); it != kinds_.end()) return it->second;
  CompKind k = CompKind::Other;
  // The typeid tests match the exact class, so a class derived from one of these falls through to
  // the casts below, which do accept derived classes. Slider and InputField are tried before the
  // general Selectable, so one that is also a Selectable keeps its own kind.
  if (*t == typeid(MeshRenderer))
    k = CompKind::Mesh;
  else if (*t == typeid(MeshExplosion))
    k = CompKind::Explosion;
  else if (*t == typeid(SpriteRenderer))
    k = CompKind::Sprite;
  else if (*t == typeid(ParticleSystem))
    k = CompKind::Particles;
  else if (*t == typeid(LineRenderer))
    k = CompKind::Line;
  else if (*t == typeid(Light))
    k = CompKind::Light;
  else if (*t == typeid(Text))
    k = CompKind::Text;
  else if (*t == typeid(Image))
    k = CompKind::Image;
  else if (*t == typeid(CanvasGroup))
    k = CompKind::CanvasGroup;
  else if (*t == typeid(Canvas))
    k = CompKind::Canvas;
  else if (*t == typeid(ColorSymbols))
    k = CompKind::Symbols;
  else if (*t == typeid(CachedLayer))
    k = CompKind::Layer;
  else if (*t == typeid(PictureBook))
    k = CompKind::Pictures;
  else if (dynamic_cast<const EventSystem*>(&c))
    k = CompKind::EventSystem;
  else if (dynamic_cast<const Slider*>(&c))
    k = CompKind::Slider;
  else if (dynamic_cast<const InputField*>(&c))
    k = CompKind::InputField;
  else if (dynamic_cast<const Selectable*>(&c))
    k = CompKind::Control;
  // Other is stored too, so a type that matches nothing runs through the chain once and not in
  // each frame.
  kinds_.emplace(t, k);
  return k;
}

// ---- world ----

bool SceneRenderer::MeshKey::operator==(const MeshKey& o) const {
  // The key holds what a mesh's faces are made from. Floats are compared exactly: the smallest
  // move or turn must rebuild the faces, not reuse stale ones.
  return shading == o.shading && decal == o.decal && color == o.color && position == o.position &&
         rotation.x == o.rotation.x && rotation.y == o.rotation.y && rotation.z == o.rotation.z &&
         rotation.w == o.rotation.w && scale == o.scale && symbol == o.symbol && inLayer == o.inLayer && over == o.over;
}

// Fills the lists and pointers WorldPass works from, so it must run first for the same frame. They
// point into the scene without owning anything, and hold only while its objects and components
// live.
void SceneRenderer::Collect(Scene& scene) {
  // One walk over the scene finds what this frame draws and the UI's roots.
  world_.clear();
  canvases_.clear();
  events_ = nullptr;
  symbols_ = nullptr;
  pictures_ = nullptr;
  layerRoot_ = nullptr;
  for (const auto& holder : scene.Objects()) {
    const GameObject& o = *holder;
    if (o.IsDestroyed() || !o.ActiveInHierarchy()) continue;
    bool ui = false;
    // Looked for in a loop of its own, because the RectTransform may come after the component it
    // affects. It counts even when disabled.
    for (const auto& up : o.Components())
      if (typeid(*up) == typeid(RectTransform)) ui = true;
    for (const auto& up : o.Components()) {
      if (!up->Enabled()) continue;
      CompKind k = KindOf(*up);
      if (k == CompKind::Canvas) {
        canvases_.push_back(static_cast<const Canvas*>(up.get()));
      } else if (k == CompKind::Symbols) {
        auto* cs = static_cast<const ColorSymbols*>(up.get());
        // The first enabled set that is switched on wins; one that is off does not block a later
        // one.
        if (cs->On && !symbols_) symbols_ = cs;
      } else if (k == CompKind::Layer) {
        // The object is kept, not the component, because WorldPass looks for it among each mesh's
        // ancestors.
        if (!layerRoot_) layerRoot_ = &o;
      } else if (k == CompKind::Pictures) {
        if (!pictures_) pictures_ = static_cast<const PictureBook*>(up.get());
      } else if (k == CompKind::EventSystem) {
        if (!events_) events_ = static_cast<EventSystem*>(up.get());
      } else if (!ui && k != CompKind::Other && k != CompKind::Image && k != CompKind::CanvasGroup && !IsControl(k)) {
        // The kind travels along as a byte, so WorldPass can switch on it without another lookup.
        world_.push_back({up.get(), static_cast<std::uint8_t>(k)});
      }
    }
  }
}

// Appends one mesh's faces to faces_, copied from the last build when the key is unchanged and
// made anew otherwise. The caller must already have dropped faces kept under another view or other
// lights, as the key holds neither.
void SceneRenderer::KeptMeshFaces(const Component* mesh, MeshKey key) {
  MeshFacesKept& kept = meshesKept_[mesh];
  if (kept.frame + 1 == buildCount_ && kept.key == key) {
    faces_.insert(faces_.end(), kept.faces.begin(), kept.faces.end());
  } else {
    // MeshFaces appends to the shared list, so this mesh's faces are the tail from here on: with
    // 120 faces before and 6 added, 120 to 125 are kept. An index survives the list growing; an
    // iterator might not.
    const std::size_t from = faces_.size();
    meshInLayer_ = key.inLayer;
    meshOver_ = key.over;
    MeshFaces(key.shading, key.decal, key.color, key.position, key.rotation, key.scale, 1, key.symbol);
    // Cleared at once, so that explosion fragments, which go straight to MeshFaces, do not inherit
    // the flags.
    meshInLayer_ = meshOver_ = false;
    kept.key = std::move(key);
    // The key has just the decal's raw address. Holding a reference keeps that decal alive, so a
    // new one cannot take the same address and pass for it.
    kept.decal = DecalHeld(mesh);
    kept.faces.assign(faces_.begin() + static_cast<std::ptrdiff_t>(from), faces_.end());
  }
  kept.frame = buildCount_;
}

// The cast is unchecked: the component must be a MeshRenderer, which WorldPass ensures by sending
// explosions another way.
DecalPtr SceneRenderer::DecalHeld(const Component* mesh) {
  const Material* m = static_cast<const MeshRenderer*>(mesh)->DrawnMaterial();
  return m ? m->Decal : nullptr;
}

// With overOnly, makes just the layer meshes that go over the moving picture. A later call with
// false adds the rest; the made flag stops a mesh being added twice or its moved-from key being
// read again.
void SceneRenderer::LayerMeshFaces(bool overOnly) {
  for (LayerMade& m : layerMade_) {
    if (m.made || (overOnly && !m.key.over)) continue;
    m.made = true;
    KeptMeshFaces(m.mesh, std::move(m.key));
  }
}

// Sorts what Collect found into lights, meshes and flat items. Lights must be complete before a
// mesh is shaded, so meshes wait in a list. Flat items are then drawn in rank order, with the mesh
// faces emitted between the background and the rest.
void SceneRenderer::WorldPass(Scene& scene) {
  lights_.clear();
  faces_.clear();
  struct Flat {
    int rank;
    int order;
    int kind;  // 0 sprite, 1 particles, 2 line, 3 glow, 4 text
    const Component* component;
  };
  std::vector<Flat> flats;
  std::vector<const Component*> meshes;
  bool keyLight = false;

  (void)scene;
  for (const auto& [c, kindByte] : world_) {
    const GameObject& o = c->Owner();
    switch (static_cast<CompKind>(kindByte)) {
      case CompKind::Mesh:
      case CompKind::Explosion:
        meshes.push_back(c);  // shaded once every light is known
        break;
      case CompKind::Sprite: {
        auto* s = static_cast<const SpriteRenderer*>(c);
        flats.push_back({LayerRank(s->SortingLayerName), s->SortingOrder, 0, c});
        break;
      }
      case CompKind::Particles:
        if (static_cast<const ParticleSystem*>(c)->ParticleCount() > 0) flats.push_back({2, 0, 1, c});
        break;
      case CompKind::Line: {
        auto* l = static_cast<const LineRenderer*>(c);
        flats.push_back({LayerRank(l->SortingLayerName), l->SortingOrder, 2, c});
        break;
      }
      case CompKind::Light: {
        auto* l = static_cast<const Light*>(c);
        // A light without intensity neither shades nor glows, and does not count as a key light,
        // so the fallback below can still apply.
        if (l->Intensity <= 0) break;
        bool directional = l->Type == LightType::Directional;
        keyLight = keyLight || directional;
        lights_.push_back({o.Position(), (o.Rotation() * Vector3{0, 0, 1}).Normalized(), l->Color, l->Intensity,
                           l->Range, directional});
        // Order -1 puts a glow beneath particles (0) and world text (10), which share its rank.
        if (!directional) flats.push_back({2, -1, 3, c});
        break;
      }
      case CompKind::Text:
        // Text under a canvas belongs to the UI and is left out here.
        if (!Canvas::Of(o)) flats.push_back({2, 10, 4, c});
        break;
      default:
        break;
    }
  }
  // Point lights do not count: a scene that has just those still gets this directional one.
  if (!keyLight) {
    // No light in the scene: light from over the viewer's shoulder.
    lights_.push_back({{}, Vector3{0.35f, -0.5f, 1}.Normalized(), Color::White(), 1, 0, true});
  }
  // Kept faces hold while the view and the lights are the ones they were made under.
  ++buildCount_;
  auto sameLights = [this] {
    // Given both ends of both lists, std::equal also compares their lengths, so a light added or
    // removed counts as a change.
    return std::equal(lights_.begin(), lights_.end(), keptLights_.begin(), keptLights_.end(),
                      [](const LightInfo& a, const LightInfo& b) {
                        return a.position == b.position && a.direction == b.direction && a.color == b.color &&
                               a.intensity == b.intensity && a.range == b.range && a.directional == b.directional;
                      });
  };
  // A slide of the layer's object moves its meshes' picture (exactly when the view is
  // flat); a mesh a point light reaches is shaded by distance and drawn over it.
  layerMovable_ = true;
  layerMeshes_.clear();
  layerMade_.clear();
  const Vector3 layerPosition = layerRoot_ ? layerRoot_->Position() : Vector3{};
  // Compared with the previous pass, so this is true just for passes in which the layer has moved
  // since the last one.
  layerSlid_ = layerRoot_ && layerPosition != lastLayerPosition_;
  lastLayerPosition_ = layerPosition;
  layerAt_ = view_.Project(layerPosition).XY();
  // Kept faces have the view, the lights and the symbols built in, and the mesh key covers no view
  // or light. A change in any of them must therefore empty the store before the mesh loop reads
  // it.
  if (!SameView(view_, keptView_) || view_.Back != keptView_.Back || !sameLights() || symbols_ != keptSymbols_) {
    meshesKept_.clear();
    keptView_ = view_;
    keptLights_ = lights_;
    keptSymbols_ = symbols_;
  }
  for (const Component* c : meshes) {
    const GameObject& o = c->Owner();
    if (KindOf(*c) == CompKind::Mesh) {
      auto* m = static_cast<const MeshRenderer*>(c);
      const Material* mat = m->DrawnMaterial();
      Color color = m->DrawnColor();
      // -1 stands for no symbol: symbols are off, there is no material, or the material does not
      // show them.
      int symbol = symbols_ && mat && mat->ShowsColorSymbol ? symbols_->SymbolFor(color) : -1;
      meshInLayer_ = false;
      // Starts at the object itself, so a mesh on the layer's own object counts as inside it.
      for (const GameObject* p = &o; p && layerRoot_ && !meshInLayer_; p = p->Parent()) meshInLayer_ = p == layerRoot_;
      MeshKey key{mat ? mat->Shading : Shading{},
                  mat ? mat->Decal.get() : nullptr,
                  color,
                  o.Position(),
                  o.Rotation(),
                  o.LossyScale(),
                  symbol,
                  meshInLayer_,
                  false};
      // The member served as scratch for the ancestor walk. It is reset so that fragments handled
      // later in this loop are not taken for layer meshes.
      meshInLayer_ = false;
      // A translucent face over the edge of another is blended twice where drawn
      // directly, once in a picture: such meshes are drawn over a moving picture.
      key.over = key.inLayer && layerMovable_ && layerSlid_ && (!Opaque(key.shading, key.color) || PointLit(key));
      if (key.inLayer) {
        if (!key.over) {
          // Copied before the key is moved below, then made relative to the layer so a slide
          // leaves it unchanged: layer at x 2 and mesh at 5 give 3, and so do 2.5 and 5.5. The key
          // in layerMade_ keeps the world position, from which faces are made.
          layerMeshes_.push_back({c, key});
          layerMeshes_.back().key.position = key.position - layerPosition;
        }
        layerMade_.push_back({c, std::move(key), false});
        continue;  // made below, unless the moving picture already holds them
      }
      KeptMeshFaces(c, std::move(key));
    } else {
      auto* e = static_cast<const MeshExplosion*>(c);
      // Fragments bypass the kept faces and are made anew in each pass.
      for (const MeshFragment& f : e->Fragments()) {
        // The share of life left. A lifetime of zero or less counts as over, which also avoids the
        // division.
        float left = f.Lifetime > 0 ? 1 - static_cast<float>(f.Age) / f.Lifetime : 0;
        if (left <= 0) continue;
        // The last factor stays 1 until a third of the life is left, then falls to 0: with 0.2
        // left it is 0.6.
        MeshFaces(Shading{}, nullptr, f.Color, f.Position, AxisAngle(f.SpinAxis, f.Angle), f.Size,
                  std::min(1.0f, left * 3));
      }
    }
  }
  // Asked after the mesh loop, when layerMeshes_ is complete. If the moving picture holds, the
  // next call makes just the meshes that go over it.
  moveHeld_ = layerMovable_ && layerSlid_ && !layerMeshes_.empty() && MovingHolds();
  LayerMeshFaces(moveHeld_);
  // Meshes not drawn this frame are forgotten.
  for (auto it = meshesKept_.begin(); it != meshesKept_.end();)
    it = it->second.frame == buildCount_ ? std::next(it) : meshesKept_.erase(it);
  // A stable sort keeps items of equal rank and order in scene order, so overlapping ones do not
  // swap from frame to frame.
  std::stable_sort(flats.begin(), flats.end(),
                   [](const Flat& a, const Flat& b) { return a.rank != b.rank ? a.rank < b.rank : a.order < b.order; });
  // Pixels per reference unit: a view 960 high gives 0.5.
  const float screenUnit = view_.Height / REFERENCE_HEIGHT;
  // The background layer lies behind the meshes; everything else over them.
  bool meshesDrawn = false;
  struct SpriteMark {
    int symbol;
    Vector2 corners[4];
    float alpha;
  };
  std::vector<SpriteMark> spriteSymbols;
  for (const Flat& f : flats) {
    // The first item of rank 0 or more brings the meshes out before it; the sort guarantees that
    // no background item follows.
    if (!meshesDrawn && f.rank >= 0) {
      EmitFaces();
      meshesDrawn = true;
    }
    const GameObject& o = f.component->Owner();
    switch (f.kind) {
      case 0: {
        auto* s = static_cast<const SpriteRenderer*>(f.component);
        if (s->Color.a <= 0) break;
        Vector3 p = o.Position();
        Quaternion r = o.Rotation().Normalized();
        Vector3 sc = o.LossyScale();
        Vector3 pts[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        Vector2 scr[4];
        bool visible = true;
        for (int k = 0; k < 4; ++k) {
          Vector3 w = p + Rotate(r, Vector3::Scale(pts[k], sc));
          Vector3 q = view_.Project(w);
          // Nothing here clips against the camera plane, so one corner at or behind it drops the
          // whole sprite.
          visible = visible && q.z > 0;
          scr[k] = q.XY();
        }
        if (!visible) break;
        SDL_Texture* tex = s->Sprite.IsSet() ? sprites_.Get(s->Sprite.Name, pictures_) : nullptr;
        SDL_Color col = ToSdl(s->Color);
        auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
        // Corners 0 and 1 must share a y, and 0 and 3 an x. A sprite turned a quarter fails this
        // and goes to Quad.
        bool upright = same(scr[0].y, scr[1].y) && same(scr[2].y, scr[3].y) && same(scr[0].x, scr[3].x) &&
                       same(scr[1].x, scr[2].x);
        if (!tex && upright) {
          // A plain quad facing the screen (panels, rails) takes the fast fill path.
          float x0 = std::min(scr[0].x, scr[1].x), x1 = std::max(scr[0].x, scr[1].x);
          // Min and max keep the size positive when a negative scale or a half turn swaps the
          // corners.
          float y0 = std::min(scr[0].y, scr[2].y), y1 = std::max(scr[0].y, scr[2].y);
          FilledRect({x0, y0, x1 - x0, y1 - y0}, col);
        } else if (!tex) {
          Quad(scr[0], scr[1], scr[2], scr[3], col);
        } else {
          Begin(tex, SDL_BLENDMODE_BLEND, 0);
          // The first two corners, at local y -0.5, take v = 1, the picture's last row. The two
          // triangles share the diagonal from a to d.
          int a = Vertex(scr[0].x, scr[0].y, col, 0, 1), b = Vertex(scr[1].x, scr[1].y, col, 1, 1);
          int d = Vertex(scr[2].x, scr[2].y, col, 1, 0), e = Vertex(scr[3].x, scr[3].y, col, 0, 0);
          Triangle(a, b, d);
          Triangle(a, d, e);
        }
        if (symbols_ && s->Sprite.IsSet() && symbols_->MarksSprite(s->Sprite.Name)) {
          int symbol = symbols_->SymbolFor(s->Color);
          // Drawn after the effects, so a sprite's own trail never veils it.
          if (symbol >= 0) spriteSymbols.push_back({symbol, {scr[0], scr[1], scr[2], scr[3]}, s->Color.a});
        }
        break;
      }
      case 1: {
        auto* ps = static_cast<const ParticleSystem*>(f.component);
        SDL_Texture* tex = sprites_.Get("particle", pictures_);
        SDL_BlendMode blend = ps->Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        for (const Particle& p : ps->Particles()) {
          Vector3 q = view_.Project(p.Position);
          if (q.z <= 0) continue;
          float life = p.Lifetime > 0 ? std::clamp(1 - static_cast<float>(p.Age) / p.Lifetime, 0.0f, 1.0f) : 0;
          // Sparks burn out: fade and shrink over the second half of their life.
          float fade = std::min(1.0f, life * 2);
          // Size runs from full down to 60 percent as fade drops. With life 0.25, fade is 0.5; a
          // size of 1 at 20 pixels per unit then gives 0.5 * 20 * 0.8 * 1.6 = 12.8.
          float half = 0.5f * p.Size * view_.PixelsPerUnitAt(q.z) * (0.6f + 0.4f * fade) * 1.6f;
          // Keeps a distant particle at least one pixel wide.
          if (half < 0.5f) half = 0.5f;
          TexturedRect({q.x - half, q.y - half, 2 * half, 2 * half}, tex, ToSdl(p.Color, fade), blend);
        }
        break;
      }
      case 2: {
        auto* l = static_cast<const LineRenderer*>(f.component);
        std::vector<Vector3> world = l->WorldPositions();
        // Two points are the least the code below can take: it divides by the count less one and
        // reads pts[k + 1] at the first point.
        if (world.size() < 2 || (l->StartColor.a <= 0 && l->EndColor.a <= 0)) break;
        std::vector<Vector2> pts;
        std::vector<float> widths;
        bool visible = true;
        for (std::size_t k = 0; k < world.size(); ++k) {
          Vector3 q = view_.Project(world[k]);
          visible = visible && q.z > 0;
          float t = static_cast<float>(k) / static_cast<float>(world.size() - 1);
          pts.push_back(q.XY());
          widths.push_back(mathf::LerpUnclamped(l->StartWidth, l->EndWidth, t) * view_.PixelsPerUnitAt(q.z));
        }
        if (!visible) break;
        // A wide faint glow under a bright core, both with mitred joints.
        for (int pass = l->Glow ? 0 : 1; pass < 2; ++pass) {
          // Pass 0 is the glow, run just when Glow is set; pass 1 is the core.
          float widthScale = pass == 0 ? 4.0f : 1.0f;
          float alphaScale = pass == 0 ? 0.35f : 1.0f;
          Begin(nullptr, pass == 0 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND, 0);
          int prevA = -1, prevB = -1;
          for (std::size_t k = 0; k < pts.size(); ++k) {
            // The end points have one neighbour, so the direction they lack is taken from the
            // segment they have.
            Vector2 dirIn = k > 0 ? pts[k] - pts[k - 1] : pts[k + 1] - pts[k];
            Vector2 dirOut = k + 1 < pts.size() ? pts[k + 1] - pts[k] : dirIn;
            auto unit = [](Vector2 v) {
              float m = v.Magnitude();
              // Points that fall together on screen have no direction; a fixed one avoids dividing
              // by zero.
              return m > 1e-4f ? v / m : Vector2{1, 0};
            };
            Vector2 a = unit(dirIn), b = unit(dirOut);
            Vector2 n{-(a.y + b.y), a.x + b.x};
            float nm = n.Magnitude();
            // When the line doubles back on itself the two directions cancel, so the incoming
            // segment's normal is used.
            n = nm > 1e-4f ? n / nm : Vector2{-a.y, a.x};
            // Dividing by this cosine keeps the band's width even through a bend: at a right angle
            // it is 0.707, so a half width of 5 becomes 7.07. The floor of 0.3 limits a sharp
            // spike to 3.3 times the half width.
            float cosHalf = std::max(0.3f, n.x * -a.y + n.y * a.x);  // miter, capped
            float half = std::max(0.75f, widths[k] * widthScale * 0.5f) / cosHalf;
            float t = static_cast<float>(k) / static_cast<float>(pts.size() - 1);
            Color c = Mix(l->StartColor, l->EndColor, t);
            c.a *= alphaScale;
            SDL_Color sc = ToSdl(c);
            int va = Vertex(pts[k].x + n.x * half, pts[k].y + n.y * half, sc);
            int vb = Vertex(pts[k].x - n.x * half, pts[k].y - n.y * half, sc);
            if (prevA >= 0) {
              Triangle(prevA, prevB, vb);
              Triangle(prevA, vb, va);
            }
            prevA = va;
            prevB = vb;
          }
        }
        break;
      }
      case 3: {
        auto* l = static_cast<const Light*>(f.component);
        Vector3 q = view_.Project(o.Position());
        if (q.z <= 0) break;
        float half = 0.45f * l->Range * view_.PixelsPerUnitAt(q.z);
        Color c = l->Color;
        // Full opacity is reached at intensity 2.5; brighter lights glow no stronger.
        c.a = std::clamp(l->Intensity * 0.4f, 0.0f, 1.0f);
        TexturedRect({q.x - half, q.y - half, 2 * half, 2 * half}, sprites_.Get("glow", pictures_), ToSdl(c),
                     SDL_BLENDMODE_ADD);
        break;
      }
      case 4: {
        auto* t = static_cast<const Text*>(f.component);
        if (t->Color.a <= 0 || t->GetText().empty()) break;
        Vector3 q = view_.Project(o.Position());
        if (q.z <= 0) break;
        // The box is centred on the projected point. In a view 960 high, font size 40 gives a box
        // 500 wide and 40 high.
        float w = 1000 * screenUnit, h = static_cast<float>(t->FontSize) * 2 * screenUnit;
        // A soft dark shadow keeps numbers readable over bright meshes and flashes.
        float off = std::max(1.0f, 3 * screenUnit);
        Color shade{0, 0, 0, 0.7f * t->Color.a};
        DrawText(*t, {q.x - w / 2 + off, q.y - h / 2 - off, w, h}, screenUnit, 1, &shade);
        DrawText(*t, {q.x - w / 2, q.y - h / 2, w, h}, screenUnit, 1);
        break;
      }
      default:
        break;
    }
  }
  // With nothing but background items, or no items, the loop never emitted the meshes.
  if (!meshesDrawn) EmitFaces();
  moveHeld_ = false;
  for (const SpriteMark& m : spriteSymbols) SpriteSymbol(m.symbol, m.corners, m.alpha);
}

}  // namespace engine::platform
