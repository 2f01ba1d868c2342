#include "state/Singleton.h"

#include <gtest/gtest.h>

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
  void SetUp() override { Singleton<TestManager>::ResetForNewScene(); }
  void TearDown() override { Singleton<TestManager>::ResetForNewScene(); }
};

// The lock is taken again by the same thread when the created manager's Awake
// asks for the instance: that must not deadlock, nor make a second manager.
TEST(SingletonReentry, ManagerReachingItsAccessorWhileCreatedGetsItself) {
  Singleton<SelfReachingManager>::ResetForNewScene();
  engine::Scene scene;
  LogCapture log;
  SelfReachingManager* made = SelfReachingManager::i();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->seenInAwake, made);
  EXPECT_EQ(scene.FindObjectsOfType<SelfReachingManager>().size(), 1u);
  EXPECT_EQ(log.CountContaining("[Singleton] An instance of SelfReachingManager"), 1);
  Singleton<SelfReachingManager>::ResetForNewScene();
}

TEST_F(SingletonTest, OneInTheSceneIsReturnedSilently) {
  engine::Scene scene;
  auto* placed = scene.CreateObject("GameManager")->AddComponent<TestManager>();
  LogCapture log;
  EXPECT_EQ(TestManager::i(), placed);
  EXPECT_EQ(TestManager::i(), placed);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SingletonTest, NoneInTheSceneCreatesOneOnce) {
  engine::Scene scene;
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
  engine::Scene scene;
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
  engine::Scene scene;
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
