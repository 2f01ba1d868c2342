/*
 * Edits a text whose limit counts bytes but which is cut only between UTF-8 characters. Typing is
 * gathered into a copy and passed to SetText, so a batch raises at most one OnValueChanged. Ending
 * the edit goes through Submit, which raises OnEndEdit once per focus.
 */
#include "engine/InputField.h"

#include "engine/GameObject.h"

namespace engine {

namespace {
// Typed text is UTF-8: edits and the limit work on whole characters.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t SequenceLength(char lead) {
  auto c = static_cast<unsigned char>(lead);
  return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

void PopCharacter(std::string& text) {
  while (!text.empty() && IsContinuation(text.back())) text.pop_back();
  if (!text.empty()) text.pop_back();
}
}  // namespace

std::string InputField::Cut(std::string text) const {
  if (CharacterLimit > 0 && text.size() > static_cast<size_t>(CharacterLimit)) {
    // With limit 4, "abcé" is 5 bytes and the byte at index 4 is a continuation, so the cut moves
    // back to 3 and leaves "abc".
    std::size_t end = static_cast<size_t>(CharacterLimit);
    while (end > 0 && IsContinuation(text[end])) --end;  // not inside a character
    text.resize(end);
  }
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
  for (std::size_t i = 0; i < typed.size();) {
    char ch = typed[i];
    if (ch == '\n' || ch == '\r') {
      // Text gathered so far is stored first, so OnEndEdit carries it; whatever follows the line
      // break is dropped.
      SetText(std::move(next));
      Submit();
      return;
    }
    if (ch == '\b') {
      PopCharacter(next);
      ++i;
      continue;
    }
    std::string_view character = typed.substr(i, SequenceLength(ch));
    // A character that does not fit whole is skipped, not split.
    if (CharacterLimit <= 0 || next.size() + character.size() <= static_cast<size_t>(CharacterLimit))
      next += character;
    i += character.size();
  }
  SetText(std::move(next));
}

void InputField::Submit() {
  if (!focused_) return;
  // Cleared before the event, so a listener that deactivates the field does not end the edit
  // twice.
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
