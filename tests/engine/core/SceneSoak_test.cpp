// Random creation, copying, parenting, activation, removal, routines and physics
// events over many frames: the lifetime rules must hold whatever the order (the
// sanitizer build runs this too).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Pool.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// A component that acts on random other objects from its hooks and routines.
struct Tally {
  int contacts = 0;
  int triggers = 0;
};

// Acts on random objects of the shared world from its enable, disable, contact and routine hooks,
// so that changes land in the middle of the engine's own work. An action can set off further
// hooks, which may act again, on this very component too.
struct Chaos : Component {
  std::vector<Handle<GameObject>>* world = nullptr;
  Tally* tally = nullptr;
  Chaos() = default;
  // Leaves enables at 0 instead of copying it: a copy has had no OnEnable yet and must count its
  // own.
  Chaos(const Chaos& o) : Component(o), world(o.world), tally(o.tally) {}

  GameObject* Pick() {
    // AddComponent can run OnEnable before the caller has set world, and OnEnable may act.
    if (!world || world->empty()) return nullptr;  // not wired yet: added a moment ago
    // The upper bound is exclusive, and Get gives null for an object that is already gone, which
    // Act then skips.
    return (*world)[GetScene().GetRandom().Range(0, static_cast<int>(world->size()))].Get();
  }
  void Act() {
    Random& r = GetScene().GetRandom();
    GameObject* o = Pick();
    if (!o) return;
    // Draws 0 to 14. 5 and 14 have no case of their own, so stopping the routines is twice as
    // likely as any other action.
    switch (r.Range(0, 15)) {
      case 0:
        GetScene().Destroy(o);
        break;
      case 9:
        // An object marked for removal must not be given components (an engine rule).
        if (auto* rb = o->GetComponent<Rigidbody2D>())
          rb->SetKinematic(!rb->IsKinematic());
        else if (!o->IsDestroyed())
          o->AddComponent<Rigidbody2D>();
        break;
      case 10:
        o->SetLocalScale(Vector3::One() * r.Range(0.0f, 2.0f));
        break;
      case 11:
        o->SetPosition({r.Range(-5.0f, 5.0f), r.Range(-5.0f, 4.0f)});
        break;
      case 12: {
        auto& comps = o->Components();
        // The pick may be this very component, so the removal of a component while its own code
        // runs is covered too.
        if (!comps.empty()) GetScene().DestroyComponent(comps[r.Range(0, static_cast<int>(comps.size()))].get());
        break;
      }
      case 13:
        if (auto* c = o->GetComponent<Collider2D>()) c->SetTrigger(!c->IsTrigger());
        break;
      case 6: {
        auto& comps = o->Components();
        if (!comps.empty()) {
          Component* c = comps[r.Range(0, static_cast<int>(comps.size()))].get();
          c->SetEnabled(!c->Enabled());
        }
        break;
      }
      case 7: {
        // A handle, not a pointer: the object may be removed by something else before the tween
        // completes 0.05 s later.
        Handle<GameObject> target(o);
        Scene& scene = GetScene();
        // The tweened value is ignored; the tween only serves to call Destroy from a completion
        // callback.
        scene.Tweens().To([] { return 0.0f; }, [](float) {}, 1, 0.05f).OnComplete([target, &scene] {
          if (target) scene.Destroy(target.Get());
        });
        break;
      }
      case 8:
        if (auto* c = o->GetComponent<Chaos>()) GetScene().DestroyComponent(c);
        break;
      case 1:
        o->SetActive(!o->ActiveSelf());
        break;
      case 2:
        // Starts another routine, often from inside one; kinds 0, 1 and 2 wait one frame, 0.05 s
        // and 0.1 s between actions.
        StartRoutine(Wander(r.Range(0, 3)));
        break;
      case 3:
        if (GameObject* p = Pick(); p && p != o) o->SetParent(p, r.Range(0, 2) == 0);
        break;
      case 4:
        o->SetParent(nullptr);
        break;
      default:
        // When called from Wander this ends the running routine too, but only at its next wait, so
        // the code after Act still runs.
        StopAllRoutines();
        break;
    }
  }
  Routine Wander(int kind) {
    for (int i = 0; i < 4; ++i) {
      Act();
      if (kind == 0)
        co_await NextFrame();
      else
        co_await WaitForSeconds(0.05 * kind);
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
  int enables = 0;  // OnEnable minus OnDisable: 1 exactly while active and enabled
  void OnEnable() override {
    // Counted before acting, because Act may disable this same component and so enter OnDisable
    // before this call returns.
    ++enables;
    if (GetScene().GetRandom().Range(0, 4) == 0) Act();
  }
  // Debris under the parent, as a breaking brick leaves it.
  void OnDestroy() override {
    // Tests world first, as a component can be removed before it was wired. The debris gets no
    // Chaos, so its own removal leaves no further debris.
    if (!world || GetScene().GetRandom().Range(0, 3) != 0) return;
    GameObject* o = GetScene().CreateObject("debris", Owner().Parent());
    o->AddComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
    world->push_back(o);
  }
  void OnDisable() override {
    --enables;
    if (GetScene().GetRandom().Range(0, 4) == 0) Act();
  }
};

// Plays 600 frames of random operations and checks the whole world after each. The draws here and
// in Chaos share the scene's one generator, so adding or reordering a draw changes the rest of the
// run for that seed.
void Soak(std::uint64_t seed) {
  // Declared before the scene, since OnDestroy may still push debris into world while the scene is
  // being torn down.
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
  // Set before the pool makes copies, because the copy constructor of Chaos hands these two
  // pointers on.
  tc->world = &world;
  tc->tally = &tally;
  scene.CreateObject("model", tmpl);
  // OnDisable may act here, but world is still empty, so nothing is picked. The template itself is
  // not put in world, which keeps it out of reach of the random picks.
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
          // Takes whatever was picked, balls and debris included, not just objects that came from
          // the pool. The handle stays in world, so a returned object can still be acted on.
          if (o && !o->IsDestroyed()) pool.Return(o);
          break;
        }
        case 3: {
          GameObject* o = world.empty() ? nullptr : world[r.Range(0, static_cast<int>(world.size()))].Get();
          // The original may already be marked for removal; copying it is allowed, unlike adding a
          // component to it.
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
    // Runs after the dead handles were kept in removed, and before the loops below, which use
    // every handle left without a null check.
    std::erase_if(world, [](const Handle<GameObject>& h) { return !h; });
    for (auto& h : world) {
      ASSERT_FALSE(h->IsDestroyed()) << "a removed object is still in the scene";
      GameObject* p = h->Parent();
      ASSERT_FALSE(p && p->IsDestroyed()) << "child of a removed parent";
    }
    // Checks the handles of all earlier frames again, so a dead one that came to name a newer
    // object would be caught.
    for (auto& h : removed) ASSERT_FALSE(h);
    // Physics agrees with the objects: an enabled collider on an active object is in the
    // world where its object stands (and nothing else is), a live body is where its object is.
    for (auto& h : world) {
      bool active = h->ActiveInHierarchy();
      // Comparing the count with a bool demands exactly 1 or 0, so a doubled or missed hook fails
      // as well.
      for (auto* chaos : h->GetComponents<Chaos>()) ASSERT_EQ(chaos->enables, active && chaos->Enabled());
      Vector2 at = h->Position().XY();
      auto found = scene.Physics().OverlapCircleAll(at, 0.01f);
      for (auto* c : h->GetComponents<Collider2D>()) {
        // Exactly one hit is wanted, so a collider listed twice fails just like one that is
        // missing or left behind.
        ASSERT_EQ(std::count(found.begin(), found.end(), c), active && c->Enabled() ? 1 : 0) << "frame " << frame;
      }
      for (auto* rb : h->GetComponents<Rigidbody2D>()) {
        if (active && rb->Enabled()) {
          ASSERT_LT((rb->Position() - at).Magnitude(), 1e-3f);
        }
      }
    }
  }
  // The run did what it is for: things were made, removed, collided and triggered.
  EXPECT_GT(removed.size(), 50u);
  // The setup alone creates three objects: floor, template and model.
  EXPECT_GT(scene.Objects().size(), 3u);
  EXPECT_GT(tally.contacts, 0);
  EXPECT_GT(tally.triggers, 0);
}

TEST(SceneSoak, LifetimeRulesHoldUnderRandomOperations) {
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    // A failed ASSERT leaves only this call of Soak, so the other seeds still run, and the trace
    // names the seed that failed.
    Soak(seed);
  }
}

}  // namespace
