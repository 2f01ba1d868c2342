// The brick field's test scene (with its menus) plus the balls' real scene content
// (launcher, ball template, walls, collector) and a game camera; games are started
// through the game manager as the buttons do.
#pragma once

#include <string>
#include <vector>

#include "../field/FieldFixture.h"
#include "BallsContent.h"
#include "balls/Ball.h"
#include "balls/Balls.h"
#include "balls/Collector.h"
#include "effects/ScoreBrick.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "menu/MenuScreen.h"
#include "menu/MenuSystem.h"

namespace balls_test {

class BallsTest : public field_test::FieldTest {
 protected:
  BallsTest() { AddGame(); }

  /// Adds to the field's scene what a game needs beyond the field, and starts it up.
  void AddGame() {
    engine::GameObject* cameraObject = scene->CreateObject("GameCamera");
    cameraObject->SetPosition({0, 2.5f, -20});
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->OrthographicSize = 10;
    gm->GameCamera = camera;
    menus = scene->FindObjectOfType<MenuSystem>(true);
    balls = brickfall::BuildBalls(*scene, templates, content.Field, camera);
    launcher = balls.Launcher;
    gm->Field = balls.Playfield;
    gm->Balls = launcher;
  }

  /// True when the named screen is up.
  bool Shown(const char* name) const {
    MenuScreen* s = menus->GetScreen(name);
    return s->Owner().ActiveSelf() && s->CanvasGroup() && s->CanvasGroup()->Alpha == 1;
  }

  /// A fresh puzzle level of `rows` (see MakeLevel) with `ballsCount` balls, started as its button does.
  void StartLevel(const std::vector<std::string>& rows, int ballsCount, const std::vector<std::string>& kinds = {}) {
    MakeLevel(rows, kinds)->BallsCount = ballsCount;
    GameManager::Endless = false;
    GameManager::ContinuePuzzle = false;
    gm->LoadLevel();
  }

  /// Runs frames until the waiting ball can be fired; false when it never can within `limit`.
  bool WaitReady(int limit = 30) {
    for (int i = 0; i < limit && !launcher->CanShot(); ++i) Frames(1);
    return launcher->CanShot();
  }

  /// The screen point of a world point.
  engine::Vector3 Screen(engine::Vector3 world) const { return camera->WorldToScreenPoint(world); }

  /// Fires the waiting ball towards a world point (taps where the camera shows it).
  Ball* FireTowards(engine::Vector3 world) {
    Ball* ball = launcher->BallForShot.Get();
    engine::Vector3 p = Screen(world);
    launcher->Shot({p.x, p.y, 0});
    return ball;
  }

  /// Fires the waiting ball, then holds it where it is, so that only the contacts a
  /// test makes reach it.
  Ball* FireAndHold() {
    Ball* ball = FireTowards(launcher->Owner().Position() + engine::Vector3{0, 5, 0});
    if (ball) ball->GetComponent<engine::Rigidbody2D>()->SetKinematic(true);
    return ball;
  }

  /// A contact of `ball` with `other` as the physics reports it.
  void Touch(Ball& ball, engine::GameObject& other) {
    engine::Collision2D c;
    c.OtherObject = &other;
    c.OtherCollider = other.GetComponent<engine::Collider2D>();
    c.OtherRigidbody = other.GetComponent<engine::Rigidbody2D>();
    c.ContactPoints = {other.Position().XY()};
    ball.OnCollisionEnter2D(c);
  }

  /// Points shown by the score pop-ups alive now, in the order they were made.
  std::vector<int> PopUps() const {
    std::vector<int> out;
    for (ScoreBrick* s : scene->FindObjectsOfType<ScoreBrick>()) out.push_back(s->score);
    return out;
  }

  int CountObjects(const std::string& name) const {
    int n = 0;
    for (const auto& o : scene->Objects())
      if (o->Name() == name && !o->IsDestroyed() && o->ActiveInHierarchy()) ++n;
    return n;
  }
  /// Ball bursts alive now in `color`.
  int Bursts(engine::Color color) const {
    int n = 0;
    for (auto* ps : scene->FindObjectsOfType<engine::ParticleSystem>())
      if (ps->Owner().Name() == "BallDestroyEffect" && ps->StartColor == color) ++n;
    return n;
  }

  engine::Camera* camera = nullptr;
  MenuSystem* menus = nullptr;
  brickfall::BallsContent balls;
  Balls* launcher = nullptr;
};

}  // namespace balls_test
