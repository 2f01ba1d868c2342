#include "engine/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Text.h"

namespace {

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
  field->ProcessTyping("!\nmore");                          // a newline submits; the rest is dropped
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

}  // namespace
