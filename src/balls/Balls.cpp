#include "balls/Balls.h"

#include <algorithm>
#include <string>
#include <vector>

#include "balls/Ball.h"
#include "engine/core/Scene.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "field/LevelProfile.h"
#include "state/GameLink.h"
#include "state/GameProgress.h"
#include "state/SaveRepair.h"

namespace {

Bricks& Wall(const engine::Scene& scene) {
  Bricks* field = GameLink::Required(scene).BrickField();
  if (!field) throw engine::MissingReference("Balls: no brick field set");
  return *field;
}

std::string CountText(int count) { return "BALLS:" + std::to_string(count); }

}  // namespace

void Balls::Update() {
  if (GameProgress::State() != GameState::Playing) return;
  // Out of balls also when the moment the last ball finished growing was missed (the
  // game was paused then, or the level was still being loaded): a level must not stay
  // in play with nothing left to fire.
  const bool growing = BallForShot && BallForShot->Owner().LocalScale().x < 1.0f;
  if (limitedBalls && ballsCount <= 0 && !growing && !Wall(GetScene()).AllBricksDestroyed()) {
    GameLink::Required(GetScene()).NoBalls();
    return;
  }
  engine::Input& input = GetScene().GetInput();
  // A press that clicked a control (the pause screen's resume button, say) is not a shot.
  if (input.GetPointerDown() && !input.PointerTakenByUI()) Shot(input.PointerPosition());
}

bool Balls::CanShot() const {
  if (!BallForShot) return false;
  if (BallForShot->Owner().LocalScale().x != 1.0f) return false;
  return ballsCount > 0 || GameProgress::Endless;
}

engine::Vector3 Balls::GetShotDirection(engine::Vector3 touchPos) const {
  if (!Camera) throw engine::MissingReference("Balls: no camera set");
  const engine::Vector3 launcher = Camera->WorldToScreenPoint(Owner().Position());
  return (touchPos - launcher).Normalized();
}

void Balls::Shot(engine::Vector3 touchPos) {
  if (!CanShot()) return;
  const float limit = static_cast<float>(GetScene().GetScreen().height) / SHOT_LIMIT_DIVISOR;
  if (!(touchPos.y < limit)) return;
  const engine::Vector2 direction = GetShotDirection(touchPos).XY();
  Ball& ball = *BallForShot;
  ball.IsKinematic = false;
  auto* collider = ball.GetComponent<engine::CircleCollider2D>();
  auto* body = ball.GetComponent<engine::Rigidbody2D>();
  if (!collider || !body) throw engine::MissingReference("Balls: the ball has no body or no circle collider");
  collider->SetTrigger(false);
  body->SetKinematic(false);
  if (auto* trail = ball.GetComponent<engine::ParticleSystem>()) trail->Play();
  body->AddImpulse(direction * SHOT_IMPULSE);
  BallForShot = nullptr;
  GetScene().Store().SetInt(WaitingBallKey(), -1);
}

std::string_view Balls::WaitingBallKey() const {
  return limitedBalls ? SaveKeys::WAITING_BALL_PUZZLE : SaveKeys::WAITING_BALL_ENDLESS;
}

int Balls::SavedWaitingColor() const {
  const int color = GetScene().Store().GetInt(WaitingBallKey(), -1);
  for (const Brick* brick : Wall(GetScene()).GetLowerBricks())
    if (brick->ColorNum == color) return color;
  return -1;
}

engine::Routine Balls::Charge() {
  if (!limitedBalls || ballsCount >= 1) {
    // A continued game gets back the ball it left waiting, so leaving and coming
    // back is no way to choose a colour.
    const int color = resumeColor >= 0 ? resumeColor : GetNesesaryColorNum();
    resumeColor = -1;
    BallForShot = CreateBall(color);
    GetScene().Store().SetInt(WaitingBallKey(), color);
    for (int i = 0; i < GROW_STEPS; ++i) {
      // Whatever ball waits now: a second charge may have replaced the first one's.
      const float scale = static_cast<float>(i) / static_cast<float>(GROW_STEPS - 1);
      if (BallForShot) BallForShot->Owner().SetLocalScale({scale, scale, scale});
      co_await engine::NextFrame();
    }
  }
  if (limitedBalls && ballsCount <= 0 && GameProgress::State() == GameState::Playing &&
      !Wall(GetScene()).AllBricksDestroyed())
    GameLink::Required(GetScene()).NoBalls();
}

void Balls::Reload() {
  if (clearingBalls || BallForShot) return;
  StartRoutine(Charge());
  Wall(GetScene()).StartMoving(true);
}

void Balls::DecreseBalls() {
  if (clearingBalls || !limitedBalls) return;
  --ballsCount;
  if (BallsCountText) BallsCountText->SetText(CountText(ballsCount));
  GameProgress::BallsCount = ballsCount;
}

void Balls::StartNew() {
  // An old charge would keep scaling (and could end) the new game.
  StopAllRoutines();
  {
    // The balls of the game being left are not counted off and do not step the new wall.
    struct Clearing {
      bool& flag;
      explicit Clearing(bool& f) : flag(f) { flag = true; }
      ~Clearing() { flag = false; }
    } clearing(clearingBalls);
    DestroyBalls();
  }
  const LevelProfile* profile = GameLink::Required(GetScene()).PlayedLevel();
  limitedBalls = !GameProgress::Endless;
  if (!limitedBalls) {
    if (BallsCountText) BallsCountText->SetText("BALLS:∞");
  } else {
    if (!GameProgress::ContinuePuzzle && !profile)
      throw engine::MissingReference("Balls: no level profile for the supply");
    // A saved count below zero (damaged or edited) is no balls left; a missing one is the level's own.
    ballsCount = GameProgress::ContinuePuzzle
                     ? SaveRepair::ResumedBallsCount(GetScene().Store(), profile ? profile->BallsCount : 0)
                     : std::max(0, profile->BallsCount);
    GameProgress::BallsCount = ballsCount;
    if (BallsCountText) BallsCountText->SetText(CountText(ballsCount));
  }
  const bool resuming = limitedBalls ? GameProgress::ContinuePuzzle : GameProgress::ContinueEndless;
  resumeColor = resuming ? SavedWaitingColor() : -1;
  if (!BallForShot) StartRoutine(Charge());
}

void Balls::DestroyBalls() {
  // Active balls only, and never the template itself: it carries a Ball too.
  std::vector<engine::Handle<Ball>> balls;
  for (Ball* ball : GetScene().FindObjectsOfType<Ball>())
    if (!BallTemplate || &ball->Owner() != BallTemplate.Get()) balls.emplace_back(ball);
  for (auto& ball : balls)
    if (ball) ball->Destroy();
  BallForShot = nullptr;
}

Ball* Balls::CreateBall(int colorNum) {
  if (!BallTemplate) throw engine::MissingReference("Balls: no ball template set");
  engine::GameObject* copy =
      GetScene().Instantiate(*BallTemplate, Owner().Position(), engine::Quaternion::Identity(), &Owner());
  copy->SetLocalScale({0, 0, 0});
  copy->SetParent(&Owner(), false);
  copy->SetLocalPosition({0, 0, 0});
  copy->SetActive(true);
  Ball* ball = copy->GetComponent<Ball>();
  if (!ball) throw engine::MissingReference("Balls: the ball template carries no Ball");
  ball->SetColor(colorNum);
  // The trail is for a ball in flight: one waiting in the launcher would keep the
  // screen changing (and drawn) every frame of a game at rest.
  if (auto* trail = copy->GetComponent<engine::ParticleSystem>()) trail->Stop(true);
  return ball;
}

int Balls::GetNesesaryColorNum() {
  const std::vector<Brick*> lower = Wall(GetScene()).GetLowerBricks();
  if (lower.empty()) return 0;
  const int index = GetScene().GetRandom().Range(0, static_cast<int>(lower.size()));
  return lower[static_cast<std::size_t>(index)]->ColorNum;
}
