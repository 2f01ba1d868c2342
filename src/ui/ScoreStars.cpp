/*
 * Plays the level-complete count-up as a routine. StartCountScore resets the lines, marks and
 * buttons, then CountScore runs the score up, turns the remaining balls into bonus points, stores
 * the stars and brings the buttons back. CheckStarsCount is called along the way and lights the
 * marks; starsCount carries its tally to the final store. A missing level, score line, mark or
 * required button throws, while the retry button and its label are optional.
 */
#include "ui/ScoreStars.h"

#include <algorithm>
#include <string>

#include "audio/SoundManager.h"
#include "field/LevelProfile.h"
#include "game/GameManager.h"
#include "state/GameProgress.h"
#include "state/Saturating.h"

namespace {
LevelProfile& CurrentLevel() {
  LevelProfile* level = GameManager::CurrentProfile();
  if (!level) throw engine::MissingReference("ScoreStars: no current level");
  return *level;
}

void SetLine(engine::Text* text, const char* prefix, int value) {
  if (!text) throw engine::MissingReference("ScoreStars: a score line is not set");
  text->SetText(prefix + std::to_string(value));
}

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (!object) throw engine::MissingReference("ScoreStars: a star mark or end button is not set");
  object->SetActive(active);
}
}  // namespace

void ScoreStars::StartCountScore() {
  if (GameProgress::CurrentState() != GameState::LevelComplete) return;
  SetLine(ScoreText.Get(), "SCORE:", 0);
  SetLine(BestScoreText.Get(), "BEST:", 0);
  // The marks must be dark before counting starts, because CheckStarsCount takes an active mark as
  // a star already counted.
  for (auto* mark : {&First, &Second, &Third, &MainMenuButton, &NextLevelButton}) SetActive(*mark, false);
  if (RetryButton) RetryButton->SetActive(false);
  starsCount = 0;
  StartRoutine(CountScore());
}

engine::Routine ScoreStars::CountScore() {
  GameManager& gm = GameManager::Required();
  // The level number is read at each use: the count-up belongs to the level just completed.
  SetLine(BestScoreText.Get(), "BEST:", gm.GetBestScore(CurrentLevel().level));
  float targetScore = static_cast<float>(gm.PuzzleScore.Get());
  float currScore = 0;
  // Both ends are included, so the last step multiplies by exactly 1 and lands on the full score.
  // The sound's pitch climbs from 0.5 to 1.5 on the way.
  for (int i = 0; i <= 100; ++i) {
    currScore = targetScore * (static_cast<float>(i) / 100.0f);
    SetLine(ScoreText.Get(), "SCORE:", SaturatingInt(currScore));
    SoundManager::PlaySfx("scoreCount", static_cast<float>(i) / 100.0f + 0.5f);
    CheckStarsCount(currScore);
    co_await engine::WaitForSeconds(0.01);
  }
  co_await engine::WaitForSeconds(0.2);
  int ballsCount = GameManager::Required().BallsCount;
  // One ball a tick up to MAX_COUNT_STEPS balls; a bigger supply is counted in
  // batches, so the count-up never lasts longer than that many ticks.
  const int batch = std::max(1, ballsCount / MAX_COUNT_STEPS + (ballsCount % MAX_COUNT_STEPS != 0 ? 1 : 0));
  for (int i = 0; i < ballsCount; i += batch) {
    GameManager& m = GameManager::Required();
    // The last batch may be short: with 121 balls in threes, tick 41 counts the single one left,
    // so neither the supply nor the bonus overshoots.
    const int counted = std::min(batch, ballsCount - i);
    m.BallsCount = m.BallsCount - counted;
    currScore += 50.0f * static_cast<float>(counted);
    int level = CurrentLevel().level;
    // The best score is updated on each tick and read back below, so the BEST line can rise along
    // with the score.
    m.UpdateBestScore(level, SaturatingInt(currScore));
    SetLine(ScoreText.Get(), "SCORE:", SaturatingInt(currScore));
    SetLine(BestScoreText.Get(), "BEST:", m.GetBestScore(level));
    SoundManager::PlaySfx("combo", static_cast<float>(i) / 100.0f + 0.5f);
    co_await engine::WaitForSeconds(0.1);
    // One check here and two more for batches make three, enough to light every mark in a single
    // tick.
    CheckStarsCount(currScore);
    // A batch may pass several thresholds; each check marks one star.
    if (batch > 1)
      for (int k = 0; k < 2; ++k) CheckStarsCount(currScore);
  }
  // Stored only after the last bonus check, and before the retry label reads the stored count
  // back.
  GameManager::Required().SetStarsCount(CurrentLevel().level, starsCount);
  SetActive(MainMenuButton, true);
  SetActive(NextLevelButton, true);
  if (RetryButton) {
    const bool more = GameManager::Required().GetStarsCount(CurrentLevel().level) < 3;
    if (RetryText) RetryText->SetText(more ? "RETRY FOR MORE STARS" : "PLAY AGAIN");
    RetryButton->SetActive(true);
  }
}

void ScoreStars::CheckStarsCount(float currScore) {
  // The marks are tried in order, and one already lit is skipped, so repeated calls with the same
  // score do not count it twice. With thresholds 100, 200 and 300 and a score of 250, the first
  // call lights First, the second lights Second and a third does nothing.
  const LevelProfile& level = CurrentLevel();
  engine::GameObject* mark = nullptr;
  float pitch = 1.0f;
  // Strictly above the threshold; one mark per call.
  if (First && !First->ActiveSelf() && currScore > static_cast<float>(level.firstStarScore)) {
    mark = First.Get();
    pitch = 1.0f;
  } else if (Second && !Second->ActiveSelf() && currScore > static_cast<float>(level.secondStarScore)) {
    mark = Second.Get();
    pitch = 1.5f;
  } else if (Third && !Third->ActiveSelf() && currScore > static_cast<float>(level.thirdStarScore)) {
    mark = Third.Get();
    pitch = 2.0f;
  } else {
    return;
  }
  ++starsCount;
  SoundManager::PlaySfx("combo", pitch);
  mark->SetActive(true);
}

void ScoreStars::OnCloned(const engine::CloneMap& map) {
  map.Remap(ScoreText);
  map.Remap(BestScoreText);
  map.Remap(First);
  map.Remap(Second);
  map.Remap(Third);
  map.Remap(MainMenuButton);
  map.Remap(NextLevelButton);
  map.Remap(RetryButton);
  map.Remap(RetryText);
}
