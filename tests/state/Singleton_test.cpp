#include "state/Singleton.h"

#include <gtest/gtest.h>

#include "ads/AdManager.h"
#include "game/GameManager.h"
#include "host/WinBridge.h"

using engine::LogCapture;
using engine::LogLevel;

// Managers of the game have no namespace, so their type names are plain.
class TestManager : public Singleton<TestManager> {};

// A manager that reaches its own accessor while it is being created.
class SelfReachingManager : public Singleton<SelfReachingManager> {
 public:
  void Awake() override { seenInAwake = i(); }
  SelfReachingManager* seenInAwake = nullptr;
};

namespace {

class SingletonTest : public ::testing::Test {
 protected:
  engine::Scene scene;
  engine::Scene::CurrentScope current{scene};
};

// The created manager's Awake asks for the instance before the accessor has kept it:
// that must not make a second manager.
TEST(SingletonReentry, ManagerReachingItsAccessorWhileCreatedGetsItself) {
  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  LogCapture log;
  SelfReachingManager* made = SelfReachingManager::i();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->seenInAwake, made);
  EXPECT_EQ(scene.FindObjectsOfType<SelfReachingManager>().size(), 1u);
  EXPECT_EQ(log.CountContaining("[Singleton] An instance of SelfReachingManager"), 1);
}

TEST_F(SingletonTest, OneInTheSceneIsReturnedSilently) {
  auto* placed = scene.CreateObject("GameManager")->AddComponent<TestManager>();
  LogCapture log;
  EXPECT_EQ(TestManager::i(), placed);
  EXPECT_EQ(TestManager::i(), placed);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SingletonTest, NoneInTheSceneCreatesOneOnce) {
  LogCapture log;
  TestManager* made = TestManager::i();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Owner().Name(), "(singleton) TestManager");
  EXPECT_TRUE(made->Owner().DontDestroyOnLoad());
  EXPECT_EQ(TestManager::i(), made);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Info,
                      "[Singleton] An instance of TestManager is needed in the scene, so '(singleton) TestManager' "
                      "was created with DontDestroyOnLoad."),
            1);
}

TEST_F(SingletonTest, TwoInTheSceneLogTheErrorOnce) {
  auto* first = scene.CreateObject("a")->AddComponent<TestManager>();
  auto* second = scene.CreateObject("b")->AddComponent<TestManager>();
  LogCapture log;
  TestManager* got = TestManager::i();
  EXPECT_TRUE(got == first || got == second);
  EXPECT_EQ(TestManager::i(), got);
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                      "Reopening the scene might fix it."),
            1);
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(SingletonTest, AfterDestructionEveryAccessWarnsAndReturnsNone) {
  auto* placed = scene.CreateObject("m")->AddComponent<TestManager>();
  EXPECT_EQ(TestManager::i(), placed);
  scene.Destroy(&placed->Owner());
  scene.RunFrame();
  LogCapture log;
  size_t objects = scene.Objects().size();
  EXPECT_EQ(TestManager::i(), nullptr);
  EXPECT_EQ(TestManager::i(), nullptr);
  EXPECT_EQ(scene.Objects().size(), objects);  // nothing new was made
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "[Singleton] Instance 'TestManager' already destroyed on application quit. Won't create "
                      "again - returning null."),
            2);
}

}  // namespace

namespace {

// What one scene leaves behind in the managers' accessors, the ad events, the host's
// fields and the game manager's shown values; the next scene, with no reset between
// them, must find none of it.
struct Leftovers {
  bool createdAManager = false;  // the accessor found nothing and made one
  int score = -1;
  bool endless = true;
  std::size_t adRewardedHandlers = 0;
  std::size_t sharedHandlers = 0;
  bool hostVersion = true;
};

Leftovers PlayOneScene() {
  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  LogCapture log;
  Leftovers found;
  found.score = GameManager::Score;
  found.endless = GameManager::Endless;
  found.adRewardedHandlers = AdManager::AdRewarded().HandlerCount();
  found.sharedHandlers = WinBridge::Shared().size();
  found.hostVersion = WinBridge::AppVersion().has_value();
  TestManager* manager = TestManager::i();
  found.createdAManager = manager != nullptr && log.CountContaining("is needed in the scene") == 1;

  // And leave as much as a scene can: a score, a mode, handlers, a version, a
  // manager that is then destroyed (so this scene's accessor hands out none).
  GameManager::Score = 250;
  GameManager::Endless = true;
  AdManager::AdRewarded().Subscribe([](RewardType) {});
  WinBridge::Shared().push_back([](const void*, CustomEventArgs&) {});
  WinBridge::AppVersion() = "9.9";
  scene.Destroy(&manager->Owner());
  scene.RunFrame();
  EXPECT_EQ(TestManager::i(), nullptr);
  return found;
}

TEST(SceneAfterScene, ASecondSceneInTheSameProcessStartsCleanWithoutAReset) {
  for (int scene = 1; scene <= 2; ++scene) {
    SCOPED_TRACE(scene);
    const Leftovers found = PlayOneScene();
    EXPECT_TRUE(found.createdAManager) << "not the destroyed one, nor none";
    EXPECT_EQ(found.score, 0);
    EXPECT_FALSE(found.endless);
    EXPECT_EQ(found.adRewardedHandlers, 1u) << "only the do-nothing one";
    EXPECT_EQ(found.sharedHandlers, 0u);
    EXPECT_FALSE(found.hostVersion);
  }
}

}  // namespace
