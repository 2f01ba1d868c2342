// Random creation, copying, parenting, activation, removal, routines and physics
// events over many frames: the lifetime rules must hold whatever the order (the
// sanitizer build runs this too).
#include <gtest/gtest.h>

#include <vector>

#include "engine/BoxCollider2D.h"
#include "engine/CircleCollider2D.h"
#include "engine/Collision2D.h"
#include "engine/Physics2D.h"
#include "engine/Pool.h"
#include "engine/Rigidbody2D.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

// A component that acts on random other objects from its hooks and routines.
struct Tally {
  int contacts = 0;
  int triggers = 0;
};

// Hooks and routines here all lead to Act, so objects are destroyed, moved or switched off in the
// middle of the engine's own callbacks, sometimes the very one that is acting. world and tally are
// borrowed and must be set before a hook runs.
struct Chaos : Component {
  std::vector<Handle<GameObject>>* world = nullptr;
  Tally* tally = nullptr;

  // Null both for an empty world and for a drawn handle whose object is gone, so callers have to
  // check.
  GameObject* Pick() {
    if (world->empty()) return nullptr;
    return (*world)[GetScene().GetRandom().Range(0, static_cast<int>(world->size()))].Get();
  }
  void Act() {
    Random& r = GetScene().GetRandom();
    GameObject* o = Pick();
    if (!o) return;
    // The draw gives 0 to 8; only 5 has no case of its own and reaches default.
    switch (r.Range(0, 9)) {
      case 0: GetScene().Destroy(o); break;
      case 6: {
        auto& comps = o->Components();
        if (!comps.empty()) {
          Component* c = comps[r.Range(0, static_cast<int>(comps.size()))].get();
          c->SetEnabled(!c->Enabled());
        }
        break;
      }
      case 7: {
        Handle<GameObject> target(o);
        Scene& scene = GetScene();
        // When the tween completes, the target and this component may both be gone, so the
        // callback holds a handle and the scene, not this.
        scene.Tweens().To([] { return 0.0f; }, [](float) {}, 1, 0.05f).OnComplete([target, &scene] {
          if (target) scene.Destroy(target.Get());
        });
        break;
      }
      case 8:
        // The component found may be this one, so Act touches nothing of it after the call.
        if (auto* c = o->GetComponent<Chaos>()) GetScene().DestroyComponent(c);
        break;
      case 1: o->SetActive(!o->ActiveSelf()); break;
      case 2: StartRoutine(Wander(r.Range(0, 3))); break;
      // p != o only rules out an object as its own parent; p may still be a descendant of o, so
      // SetParent is asked for cycles too.
      case 3: if (GameObject* p = Pick(); p && p != o) o->SetParent(p, r.Range(0, 2) == 0); break;
      case 4: o->SetParent(nullptr); break;
      default: StopAllRoutines(); break;
    }
  }
  // Kind 0 acts on successive frames; kinds 1 and 2 wait 0.05 s and 0.1 s between acts. Act may
  // stop all routines, including the one calling it.
  Routine Wander(int kind) {
    for (int i = 0; i < 4; ++i) {
      Act();
      if (kind == 0) co_await NextFrame();
      else co_await WaitForSeconds(0.05 * kind);
    }
  }
  void Start() override { StartRoutine(Wander(1)); }
  void OnCollisionEnter2D(const Collision2D&) override {
    ++tally->contacts;
    Act();
  }
  void OnTriggerEnter2D(Collider2D&) override {
    ++tally->triggers;
    Act();
  }
  void OnDisable() override {
    // Act can switch off another object and land in this hook again; skipping three disables in
    // four lets such chains die out.
    if (GetScene().GetRandom().Range(0, 4) == 0) Act();
  }
};

void Soak(std::uint64_t seed) {
  // Declared before the scene so that they outlive it: hooks run while the scene is torn down may
  // still use world and tally.
  std::vector<Handle<GameObject>> world;
  std::vector<Handle<GameObject>> removed;  // must all read as none
  Tally tally;
  Scene scene(seed);
  scene.Physics().SetGravity({0, -3});
  Random& r = scene.GetRandom();

  GameObject* floor = scene.CreateObject("floor");
  floor->SetPosition({0, -6});
  floor->AddComponent<BoxCollider2D>()->SetSize({40, 1});

  GameObject* tmpl = scene.CreateObject("template");
  tmpl->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  tmpl->AddComponent<Rigidbody2D>()->SetKinematic(true);
  auto* tc = tmpl->AddComponent<Chaos>();
  tc->world = &world;
  tc->tally = &tally;
  scene.CreateObject("model", tmpl);
  // This may run OnDisable, so world is set first; it is still empty, so Pick finds nothing to act
  // on.
  tmpl->SetActive(false);
  ObjectPool& pool = scene.Pools().For(*tmpl);

  for (int frame = 0; frame < 600; ++frame) {
    int ops = r.Range(0, 4);
    for (int k = 0; k < ops; ++k) {
      switch (r.Range(0, 5)) {
        case 0: {
          GameObject* o = scene.CreateObject("ball");
          o->SetPosition({r.Range(-5.0f, 5.0f), r.Range(-2.0f, 4.0f)});
          auto* c = o->AddComponent<CircleCollider2D>();
          c->SetRadius(0.3f);
          c->SetTrigger(r.Range(0, 3) == 0);
          o->AddComponent<Rigidbody2D>()->SetKinematic(r.Range(0, 2) == 0);
          auto* chaos = o->AddComponent<Chaos>();
          chaos->world = &world;
          chaos->tally = &tally;
          world.push_back(o);
          break;
        }
        case 1: {
          GameObject* o = pool.Get();
          o->SetPosition({r.Range(-5.0f, 5.0f), r.Range(-2.0f, 4.0f)});
          world.push_back(o);
          break;
        }
        case 2: {
          GameObject* o = world.empty() ? nullptr : world[r.Range(0, static_cast<int>(world.size()))].Get();
          // An object destroyed earlier in this frame may still be reached through its handle; it
          // is kept out of the pool.
          if (o && !o->IsDestroyed()) pool.Return(o);
          break;
        }
        case 3: {
          GameObject* o = world.empty() ? nullptr : world[r.Range(0, static_cast<int>(world.size()))].Get();
          if (o) world.push_back(scene.Instantiate(*o));
          break;
        }
        default: {
          GameObject* o = world.empty() ? nullptr : world[r.Range(0, static_cast<int>(world.size()))].Get();
          if (o) scene.Destroy(o);
          break;
        }
      }
    }
    scene.RunFrame();
    for (auto& h : world)
      if (!h) removed.push_back(h);
    std::erase_if(world, [](const Handle<GameObject>& h) { return !h; });
    for (auto& h : world) {
      ASSERT_FALSE(h->IsDestroyed()) << "a removed object is still in the scene";
      GameObject* p = h->Parent();
      ASSERT_FALSE(p && p->IsDestroyed()) << "child of a removed parent";
    }
    // Rechecked each frame to the end of the run, so an old handle that comes back to life when
    // its place is reused is caught.
    for (auto& h : removed) ASSERT_FALSE(h);
  }
  // The run did what it is for: things were made, removed, collided and triggered.
  EXPECT_GT(removed.size(), 50u);
  EXPECT_GT(scene.Objects().size(), 3u);
  EXPECT_GT(tally.contacts, 0);
  EXPECT_GT(tally.triggers, 0);
}

TEST(SceneSoak, LifetimeRulesHoldUnderRandomOperations) {
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    // A failed ASSERT returns from Soak only, so the later seeds still run.
    Soak(seed);
  }
}

}  // namespace
