// SceneRenderer: turns one scene into pixels through SDL_Renderer.
//
// Platform: anything SDL2's renderer runs on (GPU-accelerated or software); no GL code.
// Each frame it builds a draw list on the CPU and then submits it:
//   world pass  through the main camera, in either projection: meshes (bevelled
//               cubes, explosion fragments) projected, lit per face from the scene's
//               lights as their materials say, their materials' marks on their front
//               faces, and sorted back to front; then sprites, particles, polylines,
//               light glows and world-space text by sorting layer and order; while
//               the meshes are all under the scene's CachedLayer, they and what lies
//               under them come from a texture as long as they stay the same
//               (SceneRendererLayer.cpp);
//   UI pass     every canvas by sort order, each tree in hierarchy order: images,
//               texts, control looks (hovered, pressed, disabled), slider fill and
//               handle, the input field's caret and selection; canvas-group alphas
//               multiply down the tree.
// A list equal to the last one submitted needs no drawing: Build says so, and the
// window backend then skips the frame (an idle menu costs almost nothing). Where the
// target keeps its pixels (the software renderer's window), SubmitChanged draws only
// where the list's picture changed (SceneRendererDamage.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL_render.h>

#include "engine/core/Math.h"
#include "engine/core/Rect.h"
#include "engine/platform/sdl/Viewport.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace engine {
class Scene;
class GameObject;
class Canvas;
class Text;
class Selectable;
class Component;
class EventSystem;
class ColorSymbols;
class PictureBook;
}  // namespace engine

namespace engine::platform {

namespace scene_draw {
enum class CompKind : std::uint8_t;
}

class TextCache;
class SpriteBook;

class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, TextCache& text, SpriteBook& sprites);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Builds the frame's draw list. Returns false when it is the same as the last one
  /// submitted (nothing on screen would change).
  bool Build(Scene& scene, const Viewport& viewport);
  /// Draws the list built last into the target (the bars around the viewport included).
  void Submit();
  /// For a target that keeps its pixels from one frame to the next (the software
  /// renderer's window): draws the list built last only where its picture differs from
  /// the one submitted before, each rectangle as the whole list would draw it, and
  /// returns those rectangles (target pixels) for presenting; none when nothing changed.
  /// The first call, or one after the target lost its pixels (Invalidate), draws all.
  const std::vector<SDL_Rect>& SubmitChanged();
  /// The target's pixels are gone (a resize, an exposed window): the next
  /// SubmitChanged draws everything.
  void Invalidate() { shownValid_ = false; }
  /// Pixels the last SubmitChanged drew (benchmarks and tests).
  std::int64_t LastChangedPixels() const { return changedPixels_; }
  /// Drops every kept face and picture: the next Build makes all of it anew (tests
  /// compare that with what the kept ones drew).
  void ForgetKept();

  /// Colour of the bars around a letterboxed viewport.
  SDL_Color BarColor{0, 0, 0, 255};
  /// Whether Build keeps what SubmitChanged needs (set for a target that keeps its pixels).
  bool TrackChanges = false;
  /// With the software renderer: whether fills are cut to what later opaque fills leave
  /// in sight (the same pixels; off only to compare).
  bool CutCoveredFills = true;
  /// The event system the last Build found (the selected control lives there).
  EventSystem* Events() const { return events_; }
  /// Faces of meshes and quads of the last list, for benchmarks and tests.
  int LastFaceCount() const { return faceCount_; }
  int LastBatchCount() const { return static_cast<int>(items_.size()); }
  /// Pictures made for a sliding layer so far (benchmarks and tests).
  std::uint64_t MovingPictures() const { return movingSerial_; }
  /// How the last list drew the cached layer.
  /// Moved: the layer's meshes only slid with it, drawn as their picture moved.
  enum class LayerUse : std::uint8_t { None, Direct, Copied, Redrawn, Moved };
  LayerUse LastLayerUse() const { return layerUse_; }

 private:
  // Axis-aligned rectangles go to the renderer's fast fill and copy paths (the
  // software renderer's triangle path is several times slower per pixel).
  enum class Kind : std::uint8_t { Geometry, Fill, Copy, Layer, Shifted };
  struct Item {
    Kind kind = Kind::Geometry;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    int firstIndex = 0;
    int indexCount = 0;
    std::uint64_t serial = 0;  // identity of the texture's content
    SDL_FRect rect{};          // Fill, Copy, Layer and Shifted, in target pixels
    SDL_Color color{};
    SDL_Point shift{};  // Shifted: the texture's pixels land this far off their place
    bool operator==(const Item& o) const;
  };
  struct Face {
    float depth;
    int count;
    bool layer;  // of a mesh under the scene's CachedLayer
    bool over;   // of a translucent one of those while the layer may move as a picture
    SDL_FPoint p[4];
    SDL_Color color;
  };

  // Emitting geometry (points in viewport pixels, origin bottom-left like the engine's screen).
  // Opaque shapes skip blending: the software renderer blends each triangle through a
  // temporary surface of its own, several times slower.
  static SDL_BlendMode BlendFor(SDL_Color c);
  void Begin(SDL_Texture* texture, SDL_BlendMode blend, std::uint64_t serial);
  int Vertex(float x, float y, SDL_Color c, float u = 0, float v = 0);
  void Triangle(int a, int b, int c);
  void Quad(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, SDL_Color c);
  void TexturedRect(const Rect& r, SDL_Texture* texture, SDL_Color c, SDL_BlendMode blend = SDL_BLENDMODE_BLEND,
                    std::uint64_t serial = 0);
  void FilledRect(const Rect& r, SDL_Color c);
  void RoundedRect(const Rect& r, float radius, SDL_Color c);
  void Disc(Vector2 center, float radius, SDL_Color c, int segments = 20);

  // World pass.
  void Collect(Scene& scene);
  void WorldPass(Scene& scene);
  /// `decal`: the mark on the front face (may be null); `symbol`: the colour-blind
  /// symbol to put there, -1 for none.
  void MeshFaces(const Shading& shading, const Decal* decal, Color color, Vector3 position, Quaternion rotation,
                 Vector3 scale, float alpha, int symbol = -1);
  void SpriteSymbol(int symbol, const Vector2 (&corners)[4], float alpha);
  /// `eye`: the direction from `point` towards the eye (view_.ToEye(point)).
  Color Shade(Color base, const Shading& shading, Vector3 normal, Vector3 point, Vector3 eye) const;
  /// What the renderer does with a component (its kinds remembered by type).
  scene_draw::CompKind KindOf(const Component& c);
  void EmitFaces();
  /// faces_ farthest first, equal depths in the order they came (a stable sort).
  void SortFaces();
  /// Appends faces (their points moved by `offset`) to the list as triangles.
  void EmitFaceList(const std::vector<Face>& faces, Vector2 offset);

  // The cached layer (SceneRendererLayer.cpp).
  struct Picture;
  struct MeshKey;
  /// After the layer's faces were emitted, and nothing but what lies under them:
  /// draws all of it from the layer's texture when it is the same as there.
  void UseLayer();
  bool LayerTexture();
  void RedrawLayer();
  /// Draws the picture into the texture (cleared to nothing first if asked); false when
  /// the texture can't be drawn into.
  bool DrawInto(SDL_Texture* texture, const Picture& picture, bool clear);
  /// The layer's own faces (`faces`) as a picture that moves with the layer's object:
  /// true when they are drawn from there (an item moving the picture was emitted).
  bool MoveLayer(const std::vector<Face>& faces);
  bool MovingHolds() const;
  /// Whether a point light reaches any face of this mesh (its shading then changes
  /// with its place).
  bool PointLit(const MeshKey& key) const;
  /// The moving picture's shift now (target pixels), and in perspective how far the
  /// faces deepest in it lie from where the shift puts them (pixels, at most).
  SDL_Point MovingShift(float* off = nullptr) const;
  /// Whether every face of a mesh of this shading and colour is opaque.
  static bool Opaque(const Shading& shading, Color color) { return shading.Alpha >= 1 && color.a >= 1; }
  /// Appends a mesh's faces, made again only when what it draws changed.
  void KeptMeshFaces(const Component* mesh, MeshKey key);
  /// Makes the faces of the layer's meshes not made yet, in the scene's order (held
  /// back while the moving picture may hold them); `overOnly`: only the translucent
  /// ones drawn over that picture.
  void LayerMeshFaces(bool overOnly = false);
  void RedrawMoving();
  /// Emits the sorted faces_ with the layer's ones as its cached or moving picture;
  /// false when they must be drawn face by face (nothing emitted then).
  bool EmitLayer();
  /// Faces kept in a picture, by the 32 px tiles of the screen their boxes meet.
  struct FaceGrid {
    int columns = 0, rows = 0;
    std::vector<int> start, faces;  // faces of tile t: faces[start[t] .. start[t + 1])
    std::vector<SDL_FRect> boxes;
    float nearest = 0;
  };
  void IndexFaces(const std::vector<Face>& faces, FaceGrid& grid) const;
  /// Which faces of a picture (`under`, placed `offset` off) must be drawn again over
  /// the faces drawn over it (`front`, farthest first) for painter's order: those as
  /// near as one of them that meet it, and so on from them; false when one of them is
  /// translucent (it is in the picture once already).
  /// `moving`: the moving picture's, which keeps what the layer's translucent faces take.
  bool Cover(const std::vector<Face>& under, const FaceGrid& grid, Vector2 offset, const std::vector<Face>& front,
             bool moving);
  /// `front` and the faces Cover chose, merged in painter's order.
  void EmitCovered(const std::vector<Face>& front, const std::vector<Face>& under, Vector2 offset);
  void EmitFace(const Face& f, Vector2 offset);
  bool Holds(const Picture& picture) const;
  void DrawItems(const std::vector<Item>& items, const std::vector<SDL_Vertex>& vertices,
                 const std::vector<int>& indices);
  void DrawItem(const Item& item, const std::vector<SDL_Vertex>& vertices, const int* indices, int indexCount);
  // A rectangle of the item's colour: the software fill where nothing shows through.
  void FillItemRect(const Item& item);

  /// Cuts out of each fill what a later opaque fill of some size covers (a backdrop
  /// under a panel): pixels drawn over anyway (SceneRendererFills.cpp; software renderer).
  void DropCoveredFills();
  std::vector<Item> uncovered_;  // scratch of DropCoveredFills
  std::vector<std::pair<int, SDL_Rect>> covers_;

  // What changed (SceneRendererDamage.cpp). A piece is one thing the list draws (a
  // fill, a copy, one primitive of a geometry batch): what it draws as a hash, and
  // the pixels it may touch.
  struct Piece {
    std::uint64_t hash;
    SDL_Rect box;
    int item;
    int first, count;  // geometry: its range of indices
    bool whole;        // a scaled copy: drawn whole or not at all, so a clip never resamples it
  };
  void MakePieces();
  void FindChanges();

  // UI pass.
  void UiPass(Scene& scene);
  struct UiFrame {
    Rect rect;
    Vector2 unit{1, 1};
    float alpha = 1;
  };
  void UiTree(const GameObject& object, const Canvas& canvas, const UiFrame& parent);
  /// Draws a text in its rectangle; returns the left edge and scale it was drawn with.
  /// `tint`, when given, replaces the text's colour (shadows).
  Vector2 DrawText(const Text& text, const Rect& rect, float unit, float alpha, const Color* tint = nullptr);
  void InputFieldMarks(const GameObject& object, const Rect& rect, float alpha);

  SDL_Renderer* renderer_;
  bool software_ = false;  // SDL's software renderer: opaque rectangles take SoftwareFill, textures draw as the target
  TextCache& text_;
  SpriteBook& sprites_;
  Viewport viewport_;
  CameraView view_;
  Scene* scene_ = nullptr;
  struct LightInfo {
    Vector3 position;
    Vector3 direction;  // towards where the light travels (directional)
    Color color;
    float intensity;
    float range;
    bool directional;
  };
  std::vector<LightInfo> lights_;
  // A mesh's faces as last made, kept while the view, the lights and what the mesh
  // draws stay the same: a still mesh is not projected and lit again every frame.
  struct MeshKey {
    Shading shading;
    const Decal* decal;  // held by whatever keeps the key past its frame (DecalHeld)
    Color color;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int symbol;
    bool inLayer;
    bool over;
    bool operator==(const MeshKey& o) const;
  };
  struct MeshFacesKept {
    MeshKey key;
    DecalPtr decal;  // the key's, held: a new mark never takes its address while the faces are kept
    std::vector<Face> faces;
    std::uint64_t frame = ~std::uint64_t{0};  // the build that last used them; none yet
  };
  std::unordered_map<const Component*, MeshFacesKept> meshesKept_;
  // The layer's meshes as seen from its object this frame (position relative to it),
  // and the object's place on screen; what the moving picture holds.
  struct LayerMesh {
    const Component* mesh;
    MeshKey key;
  };
  std::vector<LayerMesh> layerMeshes_, movingMeshes_;
  std::vector<DecalPtr> movingDecals_;  // the moving picture's meshes' marks, held as movingMeshes_'s keys are
  /// The mark a mesh draws, as a shared pointer: held by what keeps its key.
  static DecalPtr DecalHeld(const Component* mesh);
  // The layer's meshes as placed in the world, in the scene's order, and whether made yet:
  // made last whatever holds them, so equal depths sort alike in every frame.
  struct LayerMade {
    const Component* mesh;
    MeshKey key;
    bool made;
  };
  std::vector<LayerMade> layerMade_;
  bool moveHeld_ = false;    // this frame the moving picture holds the layer's meshes: their faces were not made
  float movingNearest_ = 0;  // depth of the picture's nearest face
  Vector2 layerAt_{}, movingAt_{};
  // Perspective: the view, the layer's place and its meshes' depths the picture was drawn with.
  CameraView movingView_;
  std::vector<LightInfo> movingLights_;  // the directional ones
  Vector3 movingPosition_{};
  float movingNear_ = 0, movingFar_ = 0;
  bool layerMovable_ = false;  // a slide moves the picture (exactly when flat)
  bool layerSlid_ = false;     // the layer's object moved since the last build
  Vector3 lastLayerPosition_{};
  std::vector<LightInfo> keptLights_;
  CameraView keptView_;
  std::uint64_t buildCount_ = 0;
  std::vector<Face> faces_;
  std::vector<Face> sorted_;  // scratch of SortFaces
  std::vector<std::uint64_t> order_, order2_;
  // The cube's normals turned and scaled as the last mesh was (a layer's meshes are often alike).
  std::uint32_t normalsPose_[7]{};
  std::vector<Vector3> normals_;
  bool meshInLayer_ = false;  // the mesh MeshFaces makes lies under the scene's CachedLayer
  bool meshOver_ = false;     // and is translucent, drawn over the layer's moving picture
  // The cached layer: what the list held up to and with the layer's faces, the frame
  // before (drawn directly) and in the texture.
  struct Picture {
    std::vector<Item> items;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  Picture layerCandidate_, layerCached_;
  // The moving picture (MoveLayer).
  Picture moving_;
  std::vector<int> movingCuts_;
  std::vector<Face> movingFaces_;  // the picture's faces, where they were drawn into it
  FaceGrid movingGrid_, layerGrid_;
  std::uint64_t movingGridSerial_ = 0;
  // Scratch of EmitLayer and Cover.
  std::vector<Face> layerFaces_, frontFaces_;
  std::vector<int> cover_;
  std::vector<std::uint8_t> covered_, overCovered_;
  std::uint64_t overSerial_ = 0;  // the picture and the count of translucent faces overCovered_ is for
  std::size_t overCount_ = ~std::size_t{0};
  std::vector<Face> layerGridFaces_;  // the faces layerGrid_ indexes
  struct Taken {
    SDL_FRect box;
    float depth;
  };
  std::vector<Taken> taken_;
  SDL_Rect movingBox_{};  // the picture's pixels in its texture
  SDL_Texture* movingTexture_ = nullptr;
  int movingWidth_ = 0, movingHeight_ = 0;
  bool movingValid_ = false, movingRedraw_ = false;
  std::uint64_t movingSerial_ = 0;
  const GameObject* layerRoot_ = nullptr;
  SDL_Texture* layerTexture_ = nullptr;
  int layerWidth_ = 0, layerHeight_ = 0;
  bool layerValid_ = false, layerRedraw_ = false;
  std::uint64_t layerSerial_ = 0;
  LayerUse layerUse_ = LayerUse::None;
  std::vector<std::pair<const Component*, std::uint8_t>> world_;  // drawn in the world pass, with their kind
  std::vector<const Canvas*> canvases_;
  EventSystem* events_ = nullptr;
  const ColorSymbols* symbols_ = nullptr;      // the scene's, while on
  const ColorSymbols* keptSymbols_ = nullptr;  // the one the kept faces were made with
  const PictureBook* pictures_ = nullptr;      // the scene's
  std::unordered_map<const std::type_info*, scene_draw::CompKind> kinds_;
  std::vector<SDL_Vertex> vertices_, lastVertices_;
  std::vector<int> indices_, lastIndices_;
  std::vector<Item> items_, lastItems_;
  std::vector<int> cuts_;                    // indices_ positions where a primitive began
  std::vector<Piece> pieces_, shownPieces_;  // of the list built last, and of the picture on the target
  bool shownValid_ = false;
  SDL_Color shownBar_{};
  std::vector<SDL_Rect> changed_;
  std::int64_t changedPixels_ = 0;
  std::vector<std::uint64_t> table_;  // scratch of FindChanges
  std::vector<std::uint8_t> tiles_;
  std::vector<int> scratch_;
  std::vector<std::uint64_t> scratchHashes_;
  SDL_Color clear_{0, 0, 0, 255};
  int faceCount_ = 0;
  Selectable* hovered_ = nullptr;
  Selectable* pressed_ = nullptr;
};

}  // namespace engine::platform
