#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/ui/Text.h"

namespace {

using engine::EditKey;
using engine::TypedInput;

struct InputFixture : ::testing::Test {
  // Declared before the scene: removing the field at teardown ends its edit.
  std::vector<std::string> changed, ended;
  engine::Scene scene;
  engine::GameObject* obj = scene.CreateObject("UserNameInput");
  engine::InputField* field = obj->AddComponent<engine::InputField>();
  engine::Text* shown = scene.CreateObject("Text", obj)->AddComponent<engine::Text>();
  InputFixture() {
    field->TextComponent = shown;
    field->OnValueChanged.AddListener([this](std::string s) { changed.push_back(s); });
    field->OnEndEdit.AddListener([this](std::string s) { ended.push_back(s); });
  }
};

TEST_F(InputFixture, TypingEditsOnlyWhileFocused) {
  field->ProcessTyping("ignored");
  EXPECT_EQ(field->GetText(), "");
  field->ActivateInputField();
  field->ProcessTyping("Bobx\b");
  EXPECT_EQ(field->GetText(), "Bob");
  EXPECT_EQ(shown->GetText(), "Bob");
  EXPECT_EQ(changed, (std::vector<std::string>{"Bob"}));  // one change per typed chunk
  field->ProcessTyping("!\nmore");                        // a newline submits; the rest is dropped
  EXPECT_EQ(field->GetText(), "Bob!");
  EXPECT_EQ(ended, (std::vector<std::string>{"Bob!"}));
  EXPECT_FALSE(field->IsFocused());
  field->Submit();  // nothing to end
  EXPECT_EQ(ended.size(), 1u);
  field->ActivateInputField();
  field->ProcessTyping("?");
  obj->SetActive(false);  // closing the screen ends the edit too
  EXPECT_EQ(ended, (std::vector<std::string>{"Bob!", "Bob!?"}));
  EXPECT_FALSE(field->IsFocused());
}

TEST_F(InputFixture, LimitAndProgrammaticText) {
  field->CharacterLimit = 4;
  field->SetText("Player123");
  EXPECT_EQ(field->GetText(), "Play");
  field->SetText("Play");  // unchanged: silent
  field->ActivateInputField();
  field->ProcessTyping("er");
  EXPECT_EQ(field->GetText(), "Play");
  field->SetTextWithoutNotify("Zed");
  EXPECT_EQ(shown->GetText(), "Zed");
  EXPECT_EQ(changed, (std::vector<std::string>{"Play"}));
  field->Interactable = false;  // typing into a locked field does nothing
  field->ProcessTyping("x");
  EXPECT_EQ(field->GetText(), "Zed");
}

// Typed text arrives as UTF-8: a backspace or the limit must never leave half a
// character behind (the name would be stored and shown as broken text).
TEST_F(InputFixture, EditsKeepWholeUtf8Characters) {
  const std::string e = "\xc3\xa9", star = "\xe2\x98\x85";  // 2 and 3 bytes
  field->ActivateInputField();
  field->ProcessTyping("Ren" + e + "\b");
  EXPECT_EQ(field->GetText(), "Ren");
  field->ProcessTyping(star + "\b\b");
  EXPECT_EQ(field->GetText(), "Re");
  field->CharacterLimit = 4;
  field->ProcessTyping(star);  // 5 bytes would not fit
  EXPECT_EQ(field->GetText(), "Re");
  field->ProcessTyping(e + "x");
  EXPECT_EQ(field->GetText(), "Re" + e);
  field->SetText("abc" + e);
  EXPECT_EQ(field->GetText(), "abc");
}

TypedInput Key(EditKey key, bool shift = false) { return {key, shift, {}}; }
TypedInput Type(std::string text) { return {std::nullopt, false, std::move(text)}; }

void Play(engine::InputField& field, const std::vector<TypedInput>& steps) {
  for (const TypedInput& t : steps) {
    if (t.key)
      field.ProcessKey(*t.key, t.shift);
    else
      field.ProcessTyping(t.text);
  }
}

// Offsets are bytes: in "a" + e + star + "b" the characters start at 0, 1, 3 and 6;
// the text is 7 bytes long. The field is focused with the caret at the end.
TEST_F(InputFixture, CaretAndSelectionMoveByWholeCharacters) {
  const std::string e = "\xc3\xa9", star = "\xe2\x98\x85", euro = "\xe2\x82\xac";
  const std::string start = "a" + e + star + "b";
  const auto L = Key(EditKey::Left), R = Key(EditKey::Right), SL = Key(EditKey::Left, true),
             SR = Key(EditKey::Right, true), Home = Key(EditKey::Home), End = Key(EditKey::End),
             Back = Key(EditKey::Backspace), Del = Key(EditKey::Delete), All = Key(EditKey::SelectAll);
  struct Case {
    const char* what;
    std::vector<TypedInput> steps;
    std::string text;
    int caret, anchor;
  } cases[] = {
      {"left", {L}, start, 6, 6},
      {"left over a 3-byte character", {L, L}, start, 3, 3},
      {"left over a 2-byte character", {L, L, L}, start, 1, 1},
      {"left stops at the start", {L, L, L, L, L}, start, 0, 0},
      {"home and right", {Home, R, R}, start, 3, 3},
      {"right stops at the end", {R}, start, 7, 7},
      {"shift extends", {SL, SL}, start, 3, 7},
      {"shift at the end selects nothing", {SR}, start, 7, 7},
      {"left collapses to the start of the selection", {SL, SL, L}, start, 3, 3},
      {"right collapses to the end of the selection", {Home, SR, SR, R}, start, 3, 3},
      {"shift home", {L, Key(EditKey::Home, true)}, start, 0, 6},
      {"shift end", {Home, R, Key(EditKey::End, true)}, start, 7, 1},
      {"select all", {L, All}, start, 7, 0},
      {"select all then left", {All, L}, start, 0, 0},
      {"backspace at the end", {Back}, "a" + e + star, 6, 6},
      {"backspace a 2-byte character", {L, L, Back}, "a" + star + "b", 1, 1},
      {"delete a 3-byte character", {L, L, Del}, "a" + e + "b", 3, 3},
      {"backspace at the start does nothing", {Home, Back}, start, 0, 0},
      {"delete at the end does nothing", {End, Del}, start, 7, 7},
      {"delete takes the selection", {L, L, SL, Del}, "a" + star + "b", 1, 1},
      {"backspace takes the selection", {All, Back}, "", 0, 0},
      {"typing replaces the selection", {SL, SL, Type("x")}, "a" + e + "x", 4, 4},
      {"typing inserts at the caret", {Home, Type(euro)}, euro + start, 3, 3},
      {"typed backspace takes the selection", {Key(EditKey::Home, true), Type("\b")}, "", 0, 0},
      {"typed backspace at the caret", {L, L, Type("\b")}, "a" + star + "b", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field->DeactivateInputField();
    field->SetTextWithoutNotify(start);
    field->ActivateInputField();
    Play(*field, c.steps);
    EXPECT_EQ(field->GetText(), c.text);
    EXPECT_EQ(field->CaretPosition(), c.caret);
    EXPECT_EQ(field->SelectionAnchor(), c.anchor);
    EXPECT_EQ(field->HasSelection(), c.caret != c.anchor);
  }
}

// A platform's own text input (the page's, for a phone's keyboard) sets the selection
// in bytes; it never splits a character or leaves the text.
TEST_F(InputFixture, SelectionSetFromOutsideKeepsWholeCharacters) {
  field->SetText(
      "a\xC3\xB1"
      "b");  // a, n with tilde (two bytes), b
  field->SetSelection(2, 99);
  EXPECT_EQ(field->SelectionAnchor(), 1);
  EXPECT_EQ(field->CaretPosition(), 4);
  field->SetSelection(-5, 3);
  EXPECT_EQ(field->SelectionAnchor(), 0);
  EXPECT_EQ(field->CaretPosition(), 3);
}

TEST_F(InputFixture, KeysReportChangesAndSubmit) {
  field->SetText("Bob");
  changed.clear();
  field->ProcessKey(EditKey::Backspace);  // not focused
  EXPECT_EQ(field->GetText(), "Bob");
  field->ActivateInputField();
  field->ProcessKey(EditKey::Left);
  field->ProcessKey(EditKey::Left, true);
  EXPECT_TRUE(changed.empty());  // moving the caret changes nothing
  field->ProcessKey(EditKey::Delete);
  EXPECT_EQ(field->GetText(), "Bb");
  EXPECT_EQ(shown->GetText(), "Bb");
  EXPECT_EQ(changed, (std::vector<std::string>{"Bb"}));
  field->ProcessKey(EditKey::Submit);
  EXPECT_EQ(ended, (std::vector<std::string>{"Bb"}));
  EXPECT_FALSE(field->IsFocused());
}

TEST_F(InputFixture, FocusPutsTheCaretAtTheEndAndNewTextKeepsItInside) {
  const std::string star = "\xe2\x98\x85";
  field->SetText("abc");
  field->ActivateInputField();
  EXPECT_EQ(field->CaretPosition(), 3);
  field->ProcessKey(EditKey::Home, true);
  field->OnPointerClick({});  // a click on the focused field drops the selection too
  EXPECT_EQ(field->CaretPosition(), 3);
  EXPECT_FALSE(field->HasSelection());
  field->ProcessTyping("x");  // typed after the click: at the end
  EXPECT_EQ(field->GetText(), "abcx");

  // New text shorter than the caret, or with the caret inside a character.
  field->ProcessKey(EditKey::Home);
  field->ProcessKey(EditKey::Right);
  field->ProcessKey(EditKey::End, true);
  field->SetTextWithoutNotify(star);  // caret 4 past the end, anchor 1 inside the star
  EXPECT_EQ(field->CaretPosition(), 3);
  EXPECT_EQ(field->SelectionAnchor(), 0);
  field->SetText("z");
  EXPECT_EQ(field->CaretPosition(), 1);
  EXPECT_EQ(field->SelectionAnchor(), 0);
  field->ProcessTyping("y");  // replaces the whole selection
  EXPECT_EQ(field->GetText(), "y");
}

// The limit counts bytes: a character goes in only when all of it fits, in place of
// the selection, and a smaller one later in the same chunk may still fit.
TEST_F(InputFixture, LimitTakesWholeCharactersAtTheCaret) {
  const std::string e = "\xc3\xa9", star = "\xe2\x98\x85";
  field->CharacterLimit = 6;
  field->SetText("a" + e + star);
  field->ActivateInputField();
  field->ProcessTyping("b");
  EXPECT_EQ(field->GetText(), "a" + e + star);
  field->ProcessKey(EditKey::Left);
  field->ProcessKey(EditKey::Left, true);  // e selected
  field->ProcessTyping(star);              // 4 + 3 bytes: no room, the selection stays
  EXPECT_EQ(field->GetText(), "a" + e + star);
  EXPECT_TRUE(field->HasSelection());
  field->ProcessTyping(star + "x");  // the star still does not fit; the x does
  EXPECT_EQ(field->GetText(), "ax" + star);
  EXPECT_EQ(field->CaretPosition(), 2);
  field->ProcessKey(EditKey::Home);
  field->ProcessTyping(e + "y");
  EXPECT_EQ(field->GetText(), "yax" + star);
}

TEST_F(InputFixture, BrokenUtf8IsDropped) {
  const std::string e = "\xc3\xa9", smile = "\xf0\x9f\x98\x80";
  struct Case {
    const char* what;
    std::string typed, want;
  } cases[] = {
      {"stray continuation byte",
       "a\x80"
       "b",
       "ab"},
      {"extra continuation byte", e + "\xa9", e},
      {"lead byte before plain text", "\xe2(", "("},
      {"cut off at the end", "x\xe2\x98", "x"},
      {"cut off 2-byte", "\xc3", ""},
      {"overlong 2-byte", "\xc0\xaf", ""},
      {"overlong 3-byte", "\xe0\x80\xaf", ""},
      {"overlong 4-byte", "\xf0\x82\x82\xac", ""},
      {"surrogate", "\xed\xa0\x80", ""},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", ""},
      {"never in UTF-8", "\xff\xfe\xf8", ""},
      {"4-byte character kept", smile, smile},
      {"control characters", "a\tb\x7f\x01" + std::string(1, '\0') + "c", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field->SetTextWithoutNotify("");
    field->ActivateInputField();
    field->ProcessTyping(c.typed);
    EXPECT_EQ(field->GetText(), c.want);
    EXPECT_EQ(field->CaretPosition(), static_cast<int>(c.want.size()));
  }
  // Typed bytes may be a view into a larger buffer: a character cut off where the view
  // ends is dropped, never completed from the bytes beyond it.
  const std::string buffer = "x\xe2\x98\x85";
  field->SetTextWithoutNotify("");
  field->ProcessTyping(std::string_view(buffer).substr(0, 3));
  EXPECT_EQ(field->GetText(), "x");
  field->SetText("Ann\xc3");  // a stored name may be broken too
  EXPECT_EQ(field->GetText(), "Ann");
  field->SetText("A\nn\rn\x01\x7f");  // or hold control characters
  EXPECT_EQ(field->GetText(), "Ann");
}

TEST_F(InputFixture, ALeadByteWithoutItsContinuationNeverHidesTheKeyAfterIt) {
  field->SetTextWithoutNotify("ab");
  field->ActivateInputField();
  field->ProcessTyping("\xC3\b");
  EXPECT_EQ(field->GetText(), "a") << "the backspace after a stray lead byte still erases";
  field->ProcessTyping("\xEB\n");
  EXPECT_EQ(field->GetText(), "a");
  EXPECT_EQ(ended, (std::vector<std::string>{"a"})) << "Enter after a stray lead byte still submits";
}

bool WellFormedUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// Random bytes and keys, with a limit: the text stays well-formed and the caret and
// anchor stay on character boundaries whatever arrives (run under the sanitizers, this
// also shows nothing reads past the typed bytes).
TEST_F(InputFixture, RandomTypingKeepsTextAndCaretWhole) {
  std::mt19937 rng(7);
  const unsigned char bytes[] = {'a',  'Z',  '\b', 0x80, 0xBF, 0xC2, 0xC3, 0xA9, 0xE2, 0x98,
                                 0x85, 0xED, 0xA0, 0xF0, 0x9F, 0xF4, 0x90, 0xFF, 0x00, 0x09};
  const EditKey keys[] = {EditKey::Left,      EditKey::Right,  EditKey::Home,     EditKey::End,
                          EditKey::Backspace, EditKey::Delete, EditKey::SelectAll};  // all but Submit
  field->CharacterLimit = 12;
  field->ActivateInputField();
  for (int step = 0; step < 3000; ++step) {
    if (rng() % 3 == 0) {
      field->ProcessKey(keys[rng() % std::size(keys)], rng() % 2);
    } else {
      std::string typed(rng() % 5 + 1, ' ');
      for (char& ch : typed) ch = static_cast<char>(bytes[rng() % sizeof bytes]);
      field->ProcessTyping(typed);
    }
    const std::string& text = field->GetText();
    ASSERT_TRUE(WellFormedUtf8(text)) << "step " << step;
    ASSERT_LE(text.size(), 12u);
    for (int pos : {field->CaretPosition(), field->SelectionAnchor()}) {
      ASSERT_GE(pos, 0);
      ASSERT_LE(pos, static_cast<int>(text.size()));
      ASSERT_TRUE(pos == static_cast<int>(text.size()) || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80)
          << "step " << step;
    }
  }
}

}  // namespace
