/*
 * Runs a level's rating in a forked process and turns the answer into the texts and numbers the
 * editor shows. Begin opens a pipe and forks; the child rates the level, writes one JSON document
 * and exits. Update calls Poll, which gathers the bytes until the pipe ends, then parses them and
 * hands Describe's result, or a failure text, to the editor. While a rating runs, child and fd
 * belong to it; both are -1 when idle.
 */
#include "EditorVerdict.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <thread>

#include "LevelRating.h"
#include "engine/core/Log.h"
#include "field/LevelLoader.h"
#include "ui/LevelEdit.h"

namespace brickfall {

namespace {

using nlohmann::json;

std::string Percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + "%"; }

json SkillJson(const SkillRating& s) {
  return {{"plays", s.Plays},         {"completed", s.Completed},
          {"wall", s.WallReached},    {"stars", {s.StarShare[0], s.StarShare[1], s.StarShare[2], s.StarShare[3]}},
          {"balls", s.MeanBallsUsed}, {"best", s.BestScore},
          {"failed", s.Failed}};
}

// The keys must match SkillJson. A missing number quietly reads as 0, but missing or short "stars"
// throw, which Poll reports as a failed verdict.
void SkillFrom(const json& j, SkillRating& s) {
  s.Plays = j.value("plays", 0);
  s.Completed = j.value("completed", 0);
  s.WallReached = j.value("wall", 0);
  for (int i = 0; i < 4; ++i) s.StarShare[i] = j.at("stars").at(static_cast<std::size_t>(i)).get<double>();
  s.MeanBallsUsed = j.value("balls", 0.0);
  s.BestScore = j.value("best", 0);
  s.Failed = j.value("failed", 0);
}

// The child's whole life: rate, write, leave without running the game's teardown.
[[noreturn]] void RateInChild(const LevelProfile& level, int seeds, int out) {
  RatingOptions options;
  options.Seeds = seeds;
  // One core stays with the game the player is editing in.
  options.Workers = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
  const LevelRating r = RateLevel(level, options);
  json doc = {{"expert", SkillJson(r.Expert)},
              {"casual", SkillJson(r.Casual)},
              {"suggested", {r.SuggestedFirstStar, r.SuggestedSecondStar, r.SuggestedThirdStar, r.SuggestedBalls}},
              {"warnings", json::array()}};
  for (const LevelProblem& w : r.Warnings) doc["warnings"].push_back(LevelLoader::Describe(w));
  const std::string text = doc.dump();
  std::size_t at = 0;
  // A pipe may take only part of the text at once, so the rest is offered again. If writing fails,
  // the cut-off text does not parse in Poll.
  while (at < text.size()) {
    const ssize_t n = ::write(out, text.data() + at, text.size() - at);
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
  ::_exit(0);
}

}  // namespace

EditorMenu::Verdict EditorVerdict::Describe(const LevelRating& r) {
  EditorMenu::Verdict v;
  // With 100 plays, 85 completed, 10 wall reached and star shares of 0.5 for two and 0.2 for
  // three, the line reads "EXPERT CLEARS 85%  ***20% **50%  WALL 10%". Zero plays give 0% instead
  // of a division by zero.
  auto line = [](const char* name, const SkillRating& s) {
    const double done = s.Plays > 0 ? static_cast<double>(s.Completed) / s.Plays : 0;
    const double wall = s.Plays > 0 ? static_cast<double>(s.WallReached) / s.Plays : 0;
    return std::string(name) + " CLEARS " + Percent(done) + "  ***" + Percent(s.StarShare[3]) + " **" +
           Percent(s.StarShare[2]) + "  WALL " + Percent(wall);
  };
  v.Expert = line("EXPERT", r.Expert);
  v.Casual = line("CASUAL", r.Casual);
  v.FirstStar = r.SuggestedFirstStar;
  v.SecondStar = r.SuggestedSecondStar;
  v.ThirdStar = r.SuggestedThirdStar;
  v.Balls = r.SuggestedBalls;
  v.Suggestion = v.ThirdStar > 0 ? "*" + std::to_string(v.FirstStar) + " **" + std::to_string(v.SecondStar) + " ***" +
                                       std::to_string(v.ThirdStar) + "  BALLS " + std::to_string(v.Balls)
                                 : "NOTHING TO SUGGEST: THE EXPERT NEVER CLEARS IT";
  if (!r.Warnings.empty()) v.Note = "BOTS: " + LevelLoader::Describe(r.Warnings.front());
  return v;
}

void EditorVerdict::Begin(const LevelProfile& level) {
  Stop();
  // Each process closes the end it does not use. If the game kept its write end open, read would
  // never return 0 and Poll would never see the rating finish.
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    if (Editor) Editor->VerdictFailed("NO VERDICT: NO PIPE TO THE BOTS");
    return;
  }
  const std::shared_ptr<LevelProfile> copy = LevelEdit::Copy(level);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A group of its own, so that ending it ends the rating's workers with it.
    ::setpgid(0, 0);
    ::close(pipeFds[0]);
    RateInChild(*copy, Seeds, pipeFds[1]);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    if (Editor) Editor->VerdictFailed("NO VERDICT: THE BOTS CANNOT PLAY BESIDE THE GAME HERE");
    return;
  }
  ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
  child = pid;
  fd = pipeFds[0];
  received.clear();
}

void EditorVerdict::Poll() {
  if (child <= 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      received.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // The bytes so far stay in received, and child and fd stay set, so the next Poll carries on
    // from here.
    if (n < 0) return;  // nothing yet (EAGAIN) or interrupted: next frame
    break;              // the child is done writing
  }
  ::close(fd);
  fd = -1;
  int status = 0;
  ::waitpid(child, &status, 0);
  // Cleared before the editor is called, so Running() is already false there and a later Stop
  // cannot signal a process that has been reaped.
  child = -1;
  LevelRating r;
  try {
    // The exit status is not consulted: a child that died early shows up here as empty or
    // incomplete text, which throws.
    const json doc = json::parse(received);
    SkillFrom(doc.at("expert"), r.Expert);
    SkillFrom(doc.at("casual"), r.Casual);
    // Read by position, in the order RateInChild writes: first, second and third star, then balls.
    const json& s = doc.at("suggested");
    r.SuggestedFirstStar = s.at(0).get<int>();
    r.SuggestedSecondStar = s.at(1).get<int>();
    r.SuggestedThirdStar = s.at(2).get<int>();
    r.SuggestedBalls = s.at(3).get<int>();
    for (const auto& w : doc.at("warnings")) r.Warnings.push_back({-1, -1, w.get<std::string>(), false});
  } catch (const std::exception&) {
    if (Editor) Editor->VerdictFailed("NO VERDICT: THE BOTS' RATING ENDED EARLY");
    return;
  }
  if (Editor) Editor->ShowVerdict(Describe(r));
}

// True means nothing is running any more, which also covers a failed rating or none begun. On a
// timeout it returns false and the rating goes on.
bool EditorVerdict::Wait(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (Running() && std::chrono::steady_clock::now() < until) {
    Poll();
    if (Running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return !Running();
}

void EditorVerdict::Update() { Poll(); }

// Does nothing when idle. Otherwise it blocks until the child has ended, and the editor gets no
// verdict for that rating.
void EditorVerdict::Stop() {
  if (child > 0) {
    // The child and the rating's workers it forked share the child's group.
    ::kill(-child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    child = -1;
  }
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void EditorVerdict::OnDestroy() { Stop(); }

}  // namespace brickfall
