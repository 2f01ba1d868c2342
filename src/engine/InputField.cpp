#include "engine/InputField.h"

#include "engine/GameObject.h"

namespace engine {

std::string InputField::Cut(std::string text) const {
  if (CharacterLimit > 0 && text.size() > static_cast<size_t>(CharacterLimit))
    text.resize(static_cast<size_t>(CharacterLimit));
  return text;
}

void InputField::ShowText() {
  if (TextComponent) TextComponent->SetText(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
  text_ = Cut(std::move(text));
  ShowText();
}

void InputField::SetText(std::string text) {
  std::string fitted = Cut(std::move(text));
  if (fitted == text_) return;
  text_ = std::move(fitted);
  ShowText();
  OnValueChanged.Invoke(text_);
}

void InputField::ProcessTyping(std::string_view typed) {
  if (!focused_ || !IsInteractable()) return;
  std::string next = text_;
  for (char ch : typed) {
    if (ch == '\n' || ch == '\r') {
      SetText(std::move(next));
      Submit();
      return;
    }
    if (ch == '\b') {
      if (!next.empty()) next.pop_back();
    } else if (CharacterLimit <= 0 || next.size() < static_cast<size_t>(CharacterLimit)) {
      next.push_back(ch);
    }
  }
  SetText(std::move(next));
}

void InputField::Submit() {
  if (!focused_) return;
  focused_ = false;
  OnEndEdit.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
  if (focused_) Submit();
}

void InputField::OnPointerClick(Vector2) { ActivateInputField(); }

void InputField::OnCloned(const CloneMap& map) { map.Remap(TextComponent); }

}  // namespace engine
