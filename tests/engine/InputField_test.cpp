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

}  // namespace
