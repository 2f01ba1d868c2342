#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Pool.h"

using namespace engine;

namespace {

// Records every hook it receives into a shared journal.
struct Probe : Component {
  std::vector<std::string>* journal = nullptr;
  std::string id;
  Probe() = default;
  Probe(std::vector<std::string>* j, std::string i) : journal(j), id(std::move(i)) {}
  void Note(const char* hook) {
    if (journal) journal->push_back(id + "." + hook);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnGUI() override { Note("OnGUI"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

struct Quiet : Component {};

TEST(SceneLifecycle, HooksRunInFrameOrder) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still reports hooks
  Scene scene;
  GameObject* o = scene.CreateObject("a");
  o->AddComponent<Probe>(&j, "p");
  EXPECT_EQ(j, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));  // at once
  scene.RunFrame();
  EXPECT_EQ(j, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.OnGUI"}));
  j.clear();
  scene.RunFrame();
  EXPECT_EQ(j, (std::vector<std::string>{"p.Update", "p.OnGUI"}));  // Start only once
  j.clear();
  o->SetActive(false);
  scene.RunFrame();
  o->SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"p.OnDisable", "p.OnEnable"}));
  j.clear();
  scene.Destroy(o);
  EXPECT_TRUE(j.empty());  // removal waits for the end of the frame
  scene.RunFrame();        // a doomed object gets no more frames, then goes
  EXPECT_EQ(j, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
}

TEST(SceneLifecycle, InactiveObjectDefersAwakeUntilActivated) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still reports hooks
  Scene scene;
  GameObject* parent = scene.CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = scene.CreateObject("child", parent);
  child->AddComponent<Probe>(&j, "c");
  scene.RunFrame();
  EXPECT_TRUE(j.empty());
  parent->SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  scene.RunFrame();
  EXPECT_EQ(j.at(2), "c.Start");
}

// A hook may change the activation that is running it: the other components must
// end up matching the object's final state, and none may be enabled before it woke.
TEST(SceneLifecycle, HooksThatChangeTheActivationUnderWayKeepEveryComponentInStep) {
  struct Reactivates : Probe {
    using Probe::Probe;
    void OnDisable() override {
      Probe::OnDisable();
      if (!done) Owner().SetActive(true);
      done = true;
    }
    bool done = false;
  };
  struct EnablesTheNext : Probe {
    using Probe::Probe;
    void Awake() override {
      Probe::Awake();
      Owner().Components().back()->SetEnabled(true);
    }
  };
  std::vector<std::string> j;
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  o->AddComponent<Reactivates>(&j, "a");
  o->AddComponent<Probe>(&j, "b");
  j.clear();
  o->SetActive(false);  // a's OnDisable turns the object back on: b never went off
  EXPECT_TRUE(o->ActiveInHierarchy());
  EXPECT_EQ(j, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
  j.clear();
  o->SetActive(false);
  EXPECT_EQ(j, (std::vector<std::string>{"a.OnDisable", "b.OnDisable"}));

  GameObject* p = scene.CreateObject("p");
  p->SetActive(false);
  p->AddComponent<EnablesTheNext>(&j, "c");
  p->AddComponent<Probe>(&j, "d")->SetEnabled(false);
  j.clear();
  p->SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"c.Awake", "c.OnEnable", "d.Awake", "d.OnEnable"}));
}

// Hooks that run while an object is removed may hang new objects on it (a brick's
// debris under its row); those go with it instead of keeping a freed parent.
TEST(SceneRemoval, ObjectsMadeUnderADyingParentByItsHooksGoWithIt) {
  struct SpawnsUnderParent : Component {
    Handle<GameObject>* made = nullptr;
    void OnDestroy() override { *made = GetScene().CreateObject("debris", Owner().Parent()); }
  };
  Scene scene;
  GameObject* row = scene.CreateObject("row");
  Handle<GameObject> debris;
  scene.CreateObject("brick", row)->AddComponent<SpawnsUnderParent>()->made = &debris;
  scene.Destroy(row);
  scene.RunFrame();
  ASSERT_TRUE(debris.Get() == nullptr);
  EXPECT_TRUE(scene.Objects().empty());
}

// Teardown removes what removal hooks make, however many rounds that takes.
TEST(SceneRemoval, TeardownRemovesObjectsMadeByRemovalHooks) {
  struct Splits : Component {
    int generation = 0;
    int* destroyed = nullptr;
    void OnDestroy() override {
      ++*destroyed;
      if (generation == 3) return;
      auto* next = GetScene().CreateObject("piece")->AddComponent<Splits>();
      next->generation = generation + 1;
      next->destroyed = destroyed;
    }
  };
  int destroyed = 0;
  {
    Scene scene;
    scene.CreateObject("piece")->AddComponent<Splits>()->destroyed = &destroyed;
  }
  EXPECT_EQ(destroyed, 4);
}

TEST(SceneRemoval, HandlesReadNoneAfterEndOfFrame) {
  Scene scene;
  GameObject* o = scene.CreateObject("doomed");
  GameObject* child = scene.CreateObject("child", o);
  auto* q = child->AddComponent<Quiet>();
  Handle<GameObject> ho(o), hc(child);
  Handle<Quiet> hq(q);
  scene.Destroy(o);
  EXPECT_TRUE(ho && hc && hq);  // still there during the frame
  EXPECT_TRUE(o->IsDestroyed());
  EXPECT_EQ(scene.Find("doomed"), nullptr);  // but no longer found
  scene.RunFrame();
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hq);
  EXPECT_TRUE(scene.Objects().empty());
}

TEST(SceneRemoval, TimedDestroyUsesGameTime) {
  Scene scene;
  Handle<GameObject> o(scene.CreateObject("t"));
  scene.Destroy(o.Get(), 0.5f);
  scene.RunFrames(29);
  EXPECT_TRUE(o);
  scene.RunFrame();  // 30 frames = 0.5 s
  EXPECT_FALSE(o);
}

TEST(SceneFind, ByNameAndTypeSkipInactive) {
  Scene scene;
  GameObject* a = scene.CreateObject("same");
  GameObject* b = scene.CreateObject("same");
  b->AddComponent<Quiet>();
  a->SetActive(false);
  EXPECT_EQ(scene.Find("same"), b);
  b->SetActive(false);
  EXPECT_EQ(scene.Find("same"), nullptr);
  EXPECT_EQ(scene.FindObjectOfType<Quiet>(), nullptr);
  EXPECT_NE(scene.FindObjectOfType<Quiet>(true), nullptr);
}

TEST(SceneTransform, ParentingComposesPositionRotationScale) {
  Scene scene;
  GameObject* parent = scene.CreateObject("p");
  parent->SetLocalPosition({1, 2, 0});
  parent->SetLocalScale({2, 2, 2});
  parent->SetLocalRotation(Quaternion::AroundZ(90));
  GameObject* child = scene.CreateObject("c", parent);
  child->SetLocalPosition({1, 0, 0});
  Vector3 w = child->Position();
  EXPECT_NEAR(w.x, 1, 1e-5);  // (1,0) scaled by 2 and turned 90 degrees -> (0,2)
  EXPECT_NEAR(w.y, 4, 1e-5);
  EXPECT_NEAR(child->LossyScale().x, 2, 1e-6);

  // Re-parenting keeps the world position by default.
  GameObject* other = scene.CreateObject("o");
  other->SetLocalPosition({-3, 0, 0});
  child->SetParent(other);
  EXPECT_NEAR(child->Position().x, 1, 1e-5);
  EXPECT_NEAR(child->Position().y, 4, 1e-5);
  EXPECT_NEAR(child->LocalPosition().x, 4, 1e-5);
  EXPECT_NEAR(child->LocalScale().x, 2, 1e-6);

  // Setting the world position goes through the parent.
  child->SetPosition({0, 0, 0});
  EXPECT_NEAR(child->LocalPosition().x, 3, 1e-5);
  EXPECT_EQ(child->SiblingIndex(), 0);
}

// A component that refers to a child of its own object, as templates do.
struct Refers : Component {
  Handle<GameObject> target;
  int value = 0;
  void OnCloned(const CloneMap& map) override { map.Remap(target); }
};

// The world pose is kept per object: every way of moving an ancestor, or of changing
// the chain itself, must reach a descendant whose pose was already read.
TEST(SceneTransform, KeptWorldPosesFollowEveryMoveUpTheChain) {
  Scene scene;
  GameObject* root = scene.CreateObject("root");
  GameObject* mid = scene.CreateObject("mid", root);
  GameObject* leaf = scene.CreateObject("leaf", mid);
  GameObject* other = scene.CreateObject("other");
  leaf->SetLocalPosition({1, 0, 0});
  EXPECT_EQ(leaf->Position(), (Vector3{1, 0, 0}));
  const std::uint64_t otherStamp = other->PoseStamp();
  std::uint64_t stamp = leaf->PoseStamp();
  auto moved = [&] {
    bool changed = leaf->PoseStamp() != stamp;
    stamp = leaf->PoseStamp();
    return changed;
  };

  root->SetLocalPosition({0, 5, 0});
  EXPECT_TRUE(moved());
  EXPECT_EQ(leaf->Position(), (Vector3{1, 5, 0}));
  mid->SetLocalScale({2, 2, 2});
  EXPECT_TRUE(moved());
  EXPECT_EQ(leaf->Position(), (Vector3{2, 5, 0}));
  EXPECT_EQ(leaf->LossyScale(), (Vector3{2, 2, 2}));
  root->SetRotation(Quaternion::AroundZ(90));
  EXPECT_TRUE(moved());
  EXPECT_NEAR(leaf->Position().x, 0, 1e-5f);
  EXPECT_NEAR(leaf->Position().y, 7, 1e-5f);
  EXPECT_EQ(leaf->Rotation(), Quaternion::AroundZ(90));
  // Two moves before a read, then a read in the middle of the chain first.
  root->SetPosition({0, 0, 0});
  mid->SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(moved());
  EXPECT_NEAR(mid->Position().y, 1, 1e-5f);
  EXPECT_NEAR(leaf->Position().y, 3, 1e-5f);
  leaf->SetParent(other, false);
  EXPECT_TRUE(moved());
  EXPECT_EQ(leaf->Position(), (Vector3{1, 0, 0}));
  EXPECT_EQ(leaf->Rotation(), Quaternion::Identity());

  // Reading moves nothing, and an object outside the moved chains kept its stamp.
  (void)leaf->Position();
  EXPECT_FALSE(moved());
  EXPECT_EQ(other->PoseStamp(), otherStamp);
}

// Composing a parent's children in one pass gives them, to the bit, the poses a read
// composes on its own, leaves inactive children to their own read, and stays in step
// with the moves after it; for a turned parent as for an unturned one.
TEST(SceneTransform, ChildrenComposedInOnePassMatchTheirOwnReads) {
  auto bits = [](Vector3 v) {
    std::uint32_t out[3];
    std::memcpy(out, &v, sizeof out);
    return std::vector<std::uint32_t>(out, out + 3);
  };
  for (const Quaternion turn : {Quaternion::Identity(), Quaternion::AroundZ(30)}) {
    SCOPED_TRACE(turn == Quaternion::Identity() ? "unturned parent" : "turned parent");
    Scene scene;
    GameObject* parents[2] = {scene.CreateObject("batched"), scene.CreateObject("alone")};
    std::vector<GameObject*> children[2];
    for (int p = 0; p < 2; ++p) {
      parents[p]->SetLocalScale({0.7f, 1.3f, 1});
      parents[p]->SetRotation(turn);
      for (int i = 0; i < 12; ++i) {
        GameObject* c = scene.CreateObject("c", parents[p]);
        c->SetLocalPosition({0.1f * static_cast<float>(i) - 0.55f, -0.37f * static_cast<float>(i), 0.25f});
        c->SetLocalScale({1.1f, 0.9f, 1});
        if (i == 5) c->SetActive(false);
        children[p].push_back(c);
      }
    }
    for (int step = 0; step < 3; ++step) {
      for (GameObject* parent : parents)
        parent->SetPosition({0.013f * static_cast<float>(step), -3.1f - 0.0217f * static_cast<float>(step), 0});
      parents[0]->ComposeChildren();
      for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("child " + std::to_string(i) + ", step " + std::to_string(step));
        EXPECT_EQ(bits(children[0][i]->Position()), bits(children[1][i]->Position()));
        EXPECT_EQ(bits(children[0][i]->LossyScale()), bits(children[1][i]->LossyScale()));
        EXPECT_EQ(children[0][i]->Rotation(), children[1][i]->Rotation());
      }
    }
  }
}

// The scale stamp, which tells the physics when to reshape a collider, moves with
// every change of scale up the chain, even one that reaches a descendant whose pose
// is already stale, and with a new parent; a plain move leaves it.
TEST(SceneTransform, TheScaleStampFollowsScalesNotMoves) {
  Scene scene;
  GameObject* root = scene.CreateObject("root");
  GameObject* mid = scene.CreateObject("mid", root);
  GameObject* leaf = scene.CreateObject("leaf", mid);
  GameObject* other = scene.CreateObject("other");
  other->SetLocalScale({3, 3, 3});
  std::uint64_t stamp = leaf->ScaleStamp();
  auto rescaled = [&] {
    bool changed = leaf->ScaleStamp() != stamp;
    stamp = leaf->ScaleStamp();
    return changed;
  };
  root->SetPosition({0, 4, 0});
  root->SetRotation(Quaternion::AroundZ(30));
  EXPECT_FALSE(rescaled());
  // The leaf is stale from the move and has not been read: the scale must still reach it.
  mid->SetLocalScale({2, 2, 2});
  EXPECT_TRUE(rescaled());
  EXPECT_EQ(leaf->LossyScale(), (Vector3{2, 2, 2}));
  leaf->SetParent(other, false);
  EXPECT_TRUE(rescaled());
  EXPECT_EQ(leaf->LossyScale(), (Vector3{3, 3, 3}));
  other->SetPosition({1, 1, 0});
  EXPECT_FALSE(rescaled());
}

struct Shape : Component {};
struct Square : Shape {};
struct Named {
  virtual ~Named() = default;
  std::string label = "named";
};
// The interface sits after the component in the object, so finding it needs an offset.
struct Sign : Component, Named {};

TEST(SceneFind, LookupsFindBaseClassesAndInterfacesAndSkipRemovedComponents) {
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  auto* square = o->AddComponent<Square>();
  auto* sign = o->AddComponent<Sign>();
  for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from what the first found
    EXPECT_EQ(o->GetComponent<Shape>(), square);
    EXPECT_EQ(o->GetComponent<Square>(), square);
    EXPECT_EQ(o->GetComponent<Named>(), static_cast<Named*>(sign));
    EXPECT_EQ(o->GetComponent<Named>()->label, "named");
    EXPECT_EQ(o->GetComponent<Quiet>(), nullptr);
  }
  std::vector<Component*> all;
  o->GetComponents(all);
  EXPECT_EQ(all.size(), 2u);
  GameObject* copy = scene.Instantiate(*o);
  EXPECT_EQ(copy->GetComponent<Shape>(), copy->GetComponent<Square>());
  EXPECT_NE(copy->GetComponent<Shape>(), nullptr);
  EXPECT_EQ(scene.FindObjectsOfType<Named>().size(), 2u);
  scene.DestroyComponent(square);
  scene.RunFrame();
  EXPECT_EQ(o->GetComponent<Shape>(), nullptr);
  o->GetComponents(all);
  EXPECT_EQ(all, (std::vector<Component*>{sign}));
}

TEST(SceneInstantiate, CopiesHierarchyAndRemapsInnerReferences) {
  Scene scene;
  GameObject* outside = scene.CreateObject("outside");
  GameObject* tmpl = scene.CreateObject("Template");
  tmpl->SetTag("brick");
  GameObject* model = scene.CreateObject("Brick", tmpl);
  auto* r = tmpl->AddComponent<Refers>();
  r->target = model;
  r->value = 7;
  auto* r2 = model->AddComponent<Refers>();
  r2->target = outside;
  tmpl->SetActive(false);

  GameObject* copy = scene.Instantiate(*tmpl, {5, 0, 0}, Quaternion::Identity());
  EXPECT_FALSE(copy->ActiveSelf());  // copies the template's active flag
  EXPECT_EQ(copy->Name(), "Template");
  EXPECT_EQ(copy->Tag(), "brick");
  auto* cr = copy->GetComponent<Refers>();
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(cr->value, 7);
  EXPECT_EQ(cr->target.Get(), copy->FindChild("Brick"));
  EXPECT_EQ(copy->FindChild("Brick")->GetComponent<Refers>()->target.Get(), outside);
  EXPECT_EQ(copy->Position().x, 5);
}

TEST(SceneGuard, FailedStepIsLoggedAndTheGameGoesOn) {
  struct Thrower : Component {
    int updates = 0;
    void Update() override {
      ++updates;
      throw MissingReference("no ScoreText");
    }
  };
  LogCapture log;
  Scene scene;
  auto* t = scene.CreateObject("t")->AddComponent<Thrower>();
  scene.RunFrames(2);
  EXPECT_EQ(t->updates, 2);
  EXPECT_EQ(log.CountContaining("no ScoreText"), 2);
}

TEST(ObjectPool, ReusesReturnedObjects) {
  Scene scene;
  GameObject* tmpl = scene.CreateObject("Brick");
  tmpl->AddComponent<Quiet>();
  tmpl->SetActive(false);
  ObjectPool& pool = scene.Pools().For(*tmpl);
  EXPECT_EQ(&pool, &scene.Pools().For(*tmpl));
  GameObject* a = pool.Get();
  EXPECT_TRUE(a->ActiveInHierarchy());
  a->SetRotation(Quaternion::AroundZ(30));
  pool.Return(a);
  EXPECT_FALSE(a->ActiveSelf());
  GameObject* b = pool.Get();
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->Rotation(), Quaternion::Identity());
  EXPECT_EQ(pool.MadeCount(), 1);
  EXPECT_NE(pool.Get(), a);
  EXPECT_EQ(pool.MadeCount(), 2);
}

struct Counter : Component {
  int updates = 0;
  void Update() override { ++updates; }
};

// A return ends the handles taken so far, on the object, its components and its
// children, while the engine keeps running the reused object as before.
TEST(ObjectPool, AReturnEndsTheHandlesToTheObjectButNotItsReuse) {
  Scene scene;
  GameObject* tmpl = scene.CreateObject("Brick");
  tmpl->AddComponent<Counter>();
  scene.CreateObject("Model", tmpl)->AddComponent<Quiet>();
  tmpl->SetActive(false);
  ObjectPool& pool = scene.Pools().For(*tmpl);
  GameObject* a = pool.Get();
  Handle<GameObject> object(a), child(a->Children().front());
  Handle<Counter> counter(a->GetComponent<Counter>());
  Handle<Quiet> quiet(a->GetComponentInChildren<Quiet>());
  scene.RunFrame();
  EXPECT_EQ(counter->updates, 1);
  pool.Return(a);
  pool.Return(a);  // twice is once
  EXPECT_EQ(pool.FreeCount(), 1);
  for (bool live : {bool(object), bool(child), bool(counter), bool(quiet)}) EXPECT_FALSE(live);

  GameObject* b = pool.Get();
  ASSERT_EQ(b, a);
  EXPECT_FALSE(object);  // reuse does not bring old handles back
  Handle<Counter> again(b->GetComponent<Counter>());
  scene.RunFrame();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->updates, 2);  // still updated by the scene after the return

  scene.Destroy(b);
  scene.RunFrame();
  EXPECT_FALSE(again);
}

// Pools are found by their template's address, which a new template may reuse once
// the old one is removed: it must get a pool of its own, not the old one's copies.
TEST(ObjectPool, NewTemplateAtARemovedOnesAddressGetsItsOwnPool) {
  Scene scene;
  for (int k = 0; k < 8; ++k) {
    GameObject* tmpl = scene.CreateObject("Brick" + std::to_string(k));
    tmpl->SetActive(false);
    ObjectPool& pool = scene.Pools().For(*tmpl);
    GameObject* copy = pool.Get();
    EXPECT_EQ(copy->Name(), tmpl->Name());
    pool.Return(copy);
    scene.Destroy(tmpl);
    scene.RunFrame();
  }
}

}  // namespace
