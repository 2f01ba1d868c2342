/*
 * Checks how Input turns queued pointer and typing events into what a single frame sees. The tests
 * queue events, then call BeginFrame, which takes the next share of the queue, and only then read
 * the getters. Frame and Frames flatten that state into short strings, so a whole run of frames
 * can be compared with a list of expected ones.
 */
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::EditKey;
using engine::Input;

// One frame's view of the pointer and typing, e.g. "down held @10 'a' key".
std::string Frame(const Input& in) {
  std::string s;
  if (in.GetPointerDown()) s += "down ";
  if (in.GetPointer()) s += "held ";
  if (in.GetPointerUp()) s += "up ";
  // The cast drops the fraction, so 30.5 prints as @30, and y is left out: a wrong y shows only
  // where a test compares PointerPosition itself.
  s += "@" + std::to_string(static_cast<int>(in.PointerPosition().x));
  // Entries follow in the order Typing gives them. One with a key prints as the bare word, without
  // which key or shift, so TypingLastsOneFrame reads those fields directly.
  for (const engine::TypedInput& t : in.Typing()) s += t.key ? " key" : " '" + t.text + "'";
  return s;
}

std::vector<std::string> Frames(Input& in, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    in.BeginFrame();
    out.push_back(Frame(in));
  }
  return out;
}

TEST(Input, PointerIsHeldFromDownToUp) {
  Input in;
  in.QueuePointerDown({10, 5});
  in.BeginFrame();
  EXPECT_EQ(Frame(in), "down held @10");
  EXPECT_EQ(in.PointerPosition(), engine::Vector3(10, 5, 0));
  in.BeginFrame();
  EXPECT_EQ(Frame(in), "held @10");
  in.QueuePointerMove({20, 5});
  in.QueuePointerMove({30, 5});
  in.BeginFrame();
  EXPECT_EQ(Frame(in), "held @30");
  in.QueuePointerUp({40, 5});
  in.BeginFrame();
  EXPECT_EQ(Frame(in), "up @40");
  in.BeginFrame();
  EXPECT_EQ(Frame(in), "@40");
}

// Events queued between two frames (a slow frame, a fast finger): each press or release
// ends its frame's events, so each frame sees at most one, where it happened, and the
// typing keeps its place among them.
TEST(Input, BurstsAreSpreadOneChangePerFrame) {
  struct Case {
    const char* what;
    std::function<void(Input&)> queue;
    std::vector<std::string> frames;
  } cases[] = {
      {"tap within one frame",
       [](Input& in) {
         in.QueuePointerDown({10, 5});
         in.QueuePointerUp({10, 5});
       },
       {"down held @10", "up @10", "@10"}},
      {"moves after the press wait for the next frame",
       [](Input& in) {
         // The press ends frame one at 10. The move to 20 and the release at 30 then share frame
         // two, so 20 is never seen.
         in.QueuePointerDown({10, 5});
         in.QueuePointerMove({20, 5});
         in.QueuePointerUp({30, 5});
       },
       {"down held @10", "up @30", "@30"}},
      {"two taps",
       [](Input& in) {
         in.QueuePointerDown({10, 5});
         in.QueuePointerUp({10, 5});
         in.QueuePointerDown({20, 5});
         in.QueuePointerUp({20, 5});
       },
       {"down held @10", "up @10", "down held @20", "up @20", "@20"}},
      {"moves before the press come with it",
       [](Input& in) {
         in.QueuePointerMove({5, 5});
         in.QueuePointerMove({7, 5});
         in.QueuePointerDown({10, 5});
       },
       {"down held @10", "held @10"}},
      {"a release while not held only moves",
       [](Input& in) {
         // With nothing held, this release does not end the frame, so the press at 10 lands in the
         // same one and hides the 5.
         in.QueuePointerUp({5, 5});
         in.QueuePointerDown({10, 5});
       },
       {"down held @10", "held @10"}},
      {"scripted presses are whole, one a frame",
       [](Input& in) {
         in.QueuePointerPress({10, 5});
         in.QueuePointerPress({20, 5});
       },
       {"down up @10", "down up @20", "@20"}},
      {"typing keeps its place",
       [](Input& in) {
         in.QueueText("a"), in.QueuePointerDown({10, 5});
         in.QueueText("b"), in.QueueKey(EditKey::Left, true);
         in.QueuePointerUp({10, 5});
         in.QueueText("c");
       },
       {"down held @10 'a'", "up @10 'b' key", "@10 'c'", "@10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input in;
    c.queue(in);
    EXPECT_EQ(Frames(in, static_cast<int>(c.frames.size())), c.frames);
  }
}

TEST(Input, NoPressIsLostInALongBurst) {
  Input in;
  std::vector<int> queued, seen;
  for (int i = 1; i <= 40; ++i) {
    auto at = static_cast<float>(i);
    queued.push_back(i);
    if (i % 4 == 0) {
      in.QueuePointerPress({at, 0});
    } else {
      in.QueuePointerDown({at, 0});
      if (i % 3) in.QueuePointerMove({at + 0.5f, 0});
      // Left out for 5, 10, 15, 25, 30 and 35 (20 and 40 are whole presses), so the next press
      // arrives with the pointer still held and must count as a new one all the same.
      if (i % 5) in.QueuePointerUp({at + 0.5f, 0});  // now and then the release is missed
    }
  }
  // The burst holds 64 presses and releases (10 whole, 30 downs, 24 ups); at one a frame, 200
  // frames leave ample room to empty the queue.
  for (int frame = 0; frame < 200; ++frame) {
    in.BeginFrame();
    EXPECT_FALSE(in.GetPointerDown() && in.GetPointer() && in.GetPointerUp());
    if (in.GetPointerDown()) seen.push_back(static_cast<int>(in.PointerPosition().x));
  }
  EXPECT_EQ(seen, queued);
  // The last event queued, at 40, is a whole press, so nothing may stay held.
  EXPECT_FALSE(in.GetPointer());
}

TEST(Input, TypingLastsOneFrame) {
  Input in;
  in.QueueKey(EditKey::Backspace);
  in.QueueKey(EditKey::Home, true);
  in.BeginFrame();
  ASSERT_EQ(in.Typing().size(), 2u);
  EXPECT_EQ(in.Typing()[0].key, EditKey::Backspace);
  EXPECT_FALSE(in.Typing()[0].shift);
  EXPECT_EQ(in.Typing()[1].key, EditKey::Home);
  EXPECT_TRUE(in.Typing()[1].shift);
  in.BeginFrame();
  EXPECT_TRUE(in.Typing().empty());
}

}  // namespace
