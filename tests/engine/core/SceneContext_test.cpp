/*
 * Exercises the per-scene service store and the scoped "current scene" through small helper types.
 * Journaled services and a component write into one shared journal, and the order of its lines
 * proves who ends when. The journal, and a service that is only lent, are declared before the
 * scene because they must outlive it. The scope tests open scopes in nested order and expect the
 * scene named before to come back as each closes; the death tests match the abort messages for
 * misuse.
 */
#include "engine/core/SceneContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {

using engine::Scene;

// Writes its name into a shared journal when it ends.
struct Journaled {
  Journaled(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
  // A temporary copy would write this line too, so the journals compared below also prove that a
  // service is built once and in place.
  ~Journaled() { journal.push_back(name + " ended"); }
  std::vector<std::string>& journal;
  std::string name;
};
// First and Second differ in type alone: the context holds one service per type, so one scene can
// hold both.
struct First : Journaled {
  using Journaled::Journaled;
};
struct Second : Journaled {
  using Journaled::Journaled;
};

struct Counter {
  int value = 0;
};

// Reads the scene's service while its object is being removed.
class ServiceUser : public engine::Component {
 public:
  explicit ServiceUser(std::vector<std::string>* journal = nullptr) : journal(journal) {}
  void OnDestroy() override {
    // Find answers null for a missing service where Get would abort, so a wrong teardown order
    // shows up in the journal instead of killing the test.
    const First* first = GetScene().Context().Find<First>();
    journal->push_back(first ? "object removed, " + first->name + " still there" : "object removed alone");
  }
  std::vector<std::string>* journal;
};

// Notes which scene is current while it updates.
class CurrentWatcher : public engine::Component {
 public:
  // Scene::Current aborts when no scope is open, so this also needs RunFrame to open one around
  // the update.
  void Update() override { seen = Scene::Current(); }
  Scene* seen = nullptr;
};

TEST(SceneContext, HoldsOneServicePerTypeUntilItIsErased) {
  Scene scene;
  engine::SceneContext& context = scene.Context();
  EXPECT_EQ(context.Find<Counter>(), nullptr);

  Counter& made = context.Emplace<Counter>(Counter{4});
  EXPECT_EQ(&context.Get<Counter>(), &made);
  EXPECT_EQ(context.Find<Counter>(), &made);
  EXPECT_EQ(&context.GetOrEmplace<Counter>(), &made) << "a second ask finds the first one";
  EXPECT_EQ(made.value, 4);
  EXPECT_EQ(context.Find<First>(), nullptr) << "found by its exact type only";

  EXPECT_TRUE(context.Erase<Counter>());
  EXPECT_EQ(context.Find<Counter>(), nullptr);
  EXPECT_FALSE(context.Erase<Counter>());
  // The earlier Counter held 4, so a 0 here can only come from a newly made one.
  EXPECT_EQ(context.GetOrEmplace<Counter>().value, 0) << "made afresh after the erase";
}

TEST(SceneContext, OwnedServicesEndWithTheSceneAfterItsObjectsNewestFirst) {
  std::vector<std::string> journal;
  {
    Scene scene;
    scene.Context().Emplace<First>(journal, "first");
    scene.Context().Emplace<Second>(journal, "second");
    scene.CreateObject("user")->AddComponent<ServiceUser>(&journal);
    scene.RunFrame();
    EXPECT_TRUE(journal.empty());
  }
  // The object goes first, while its OnDestroy can still reach First; then the services go in
  // reverse order of Emplace.
  EXPECT_EQ(journal, (std::vector<std::string>{"object removed, first still there", "second ended", "first ended"}));
}

TEST(SceneContext, ARegisteredServiceIsLentNotOwned) {
  std::vector<std::string> journal;
  First lent(journal, "lent");
  {
    Scene scene;
    scene.Context().Register(lent);
    EXPECT_EQ(&scene.Context().Get<First>(), &lent);
    EXPECT_TRUE(scene.Context().Erase<First>());
    EXPECT_EQ(scene.Context().Find<First>(), nullptr);
    // Registered again so that the scene ends while holding it; the erase above is what makes a
    // second Register legal.
    scene.Context().Register(lent);
  }
  EXPECT_TRUE(journal.empty()) << "neither the erase nor the scene's end ended it";
}

TEST(SceneContext, TwoScenesHoldTheirOwn) {
  Scene a, b;
  a.Context().Emplace<Counter>().value = 1;
  EXPECT_EQ(b.Context().Find<Counter>(), nullptr);
  b.Context().Emplace<Counter>().value = 2;
  EXPECT_EQ(a.Context().Get<Counter>().value, 1);
}

TEST(SceneContextDeathTest, MisuseAborts) {
  Scene scene;
  std::vector<std::string> journal;
  First lent(journal, "lent");
  scene.Context().Emplace<Counter>();
  // The pattern is a regular expression, so the parentheses of the message are escaped.
  EXPECT_DEATH(scene.Context().Get<First>(), "Context\\(\\).Get<T>\\(\\) of a service the scene does not hold");
  EXPECT_DEATH(scene.Context().Emplace<Counter>(), "Context\\(\\).Emplace<T>\\(\\) while the scene already holds a T");
  scene.Context().Register(lent);
  EXPECT_DEATH(scene.Context().Register(lent), "Context\\(\\).Register\\(T&\\) while the scene already holds a T");
}

TEST(CurrentScope, ScopesNestAndEachEndGivesTheOuterSceneBack) {
  Scene a, b;
  EXPECT_FALSE(Scene::HasCurrent());
  {
    Scene::CurrentScope outer(a);
    EXPECT_EQ(Scene::Current(), &a);
    {
      Scene::CurrentScope inner(b);
      EXPECT_EQ(Scene::Current(), &b);
      // A scene that is already current further out may be named again; leaving the block ends
      // this scope first, then the one for b.
      Scene::CurrentScope again(a);
      EXPECT_EQ(Scene::Current(), &a);
    }
    EXPECT_EQ(Scene::Current(), &a);
  }
  EXPECT_FALSE(Scene::HasCurrent());
}

TEST(CurrentScope, AFrameRunsWithItsOwnSceneCurrent) {
  Scene played, other;
  auto* watcher = played.CreateObject("watcher")->AddComponent<CurrentWatcher>();
  played.RunFrame();
  EXPECT_EQ(watcher->seen, &played) << "no scope was open";
  Scene::CurrentScope elsewhere(other);
  played.RunFrame();
  EXPECT_EQ(watcher->seen, &played) << "another scene's scope was open";
  EXPECT_EQ(Scene::Current(), &other) << "given back after the frame";
}

TEST(CurrentScopeDeathTest, OutOfOrderUseAborts) {
  EXPECT_DEATH(Scene::Current(), "Scene::Current\\(\\) outside every CurrentScope");

  Scene a, b;
  // Held by pointer so that the test can end the scopes in the wrong order, which plain locals
  // cannot do.
  auto outer = std::make_unique<Scene::CurrentScope>(a);
  auto inner = std::make_unique<Scene::CurrentScope>(b);
  EXPECT_DEATH(outer.reset(), "a CurrentScope ended before a scope opened inside it");
  // The abort above happened in the child process only, so both scopes are still open here and
  // must be closed innermost first.
  inner.reset();
  outer.reset();

  EXPECT_DEATH(
      {
        auto ending = std::make_unique<Scene>();
        Scene::CurrentScope named(*ending);
        ending.reset();
      },
      "a scene ended while a CurrentScope still names it");
}

}  // namespace
