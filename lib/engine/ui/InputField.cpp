/*
 * Edits a UTF-8 string in place, using byte offsets for the caret and the selection's other end.
 * Typing and keys follow the same steps: copy the old text, apply the edits silently, then let
 * Changed refit the text, update the Text element and raise one event if the result differs. Text
 * set from code passes through the same filter, Fit. Focus gates typing and keys, and Submit is
 * where it is dropped and the final text reported.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Typed text is UTF-8: edits and the limit work on whole characters.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Length of the well-formed character starting at s[i], or 0 when the bytes there
// are not one (stray or missing continuation bytes, overlong forms, surrogates,
// beyond U+10FFFF).
std::size_t CharacterAt(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    // ED A0 80 would be the surrogate U+D800, so after ED the second byte must stay below A0.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length test comes first, so a character cut off at the end of the text is refused before
  // its missing bytes are read.
  if (s.size() - i < length || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (!IsContinuation(s[i + k])) return 0;
  return length;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The field is one line of a name: broken bytes and control characters are dropped.
std::string WellFormed(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = CharacterAt(s, i);
    if (n == 0) {
      ++i;  // a broken byte is dropped; what follows may still be whole characters
      continue;
    }
    if (n > 1 || !IsControl(s[i])) out += s.substr(i, n);
    i += n;
  }
  return out;
}
}  // namespace

std::string InputField::Fit(std::string text) const {
  text = WellFormed(text);
  if (CharacterLimit > 0 && text.size() > static_cast<size_t>(CharacterLimit)) {
    // With a limit of 4, "abcé" is 5 bytes and byte 4 is the tail of é, so the end steps back to 3
    // and "abc" remains.
    std::size_t end = static_cast<size_t>(CharacterLimit);
    while (end > 0 && IsContinuation(text[end])) --end;  // not inside a character
    text.resize(end);
  }
  return text;
}

void InputField::ShowText() {
  if (TextComponent) TextComponent->SetText(text_);
}

void InputField::KeepCaretInText() {
  auto clamp = [this](int pos) {
    pos = std::clamp(pos, 0, static_cast<int>(text_.size()));
    while (pos > 0 && pos < static_cast<int>(text_.size()) && IsContinuation(text_[pos])) --pos;
    return pos;
  };
  caret_ = clamp(caret_);
  anchor_ = clamp(anchor_);
}

void InputField::SetSelection(int anchor, int caret) {
  anchor_ = anchor;
  caret_ = caret;
  KeepCaretInText();
}

void InputField::SetTextWithoutNotify(std::string text) {
  text_ = Fit(std::move(text));
  KeepCaretInText();
  ShowText();
}

void InputField::SetText(std::string text) {
  std::string fitted = Fit(std::move(text));
  // Setting the same text raises nothing, so a listener that sets the text it was just given does
  // not loop.
  if (fitted == text_) return;
  text_ = std::move(fitted);
  KeepCaretInText();
  ShowText();
  OnValueChanged.Invoke(text_);
}

// Ends an edit made in place: one change reported however many steps it took.
void InputField::Changed(const std::string& before) {
  text_ = Fit(std::move(text_));  // the limit may have been lowered since the text was set
  KeepCaretInText();
  // Compares the end result, so typing "a" and a Backspace in one call reports nothing.
  if (text_ == before) return;
  ShowText();
  OnValueChanged.Invoke(text_);
}

int InputField::Next(int pos) const {
  if (pos >= static_cast<int>(text_.size())) return static_cast<int>(text_.size());
  // Relies on pos starting a whole character; CharacterAt would otherwise give 0 and the position
  // would not move.
  return pos + static_cast<int>(CharacterAt(text_, static_cast<std::size_t>(pos)));
}

int InputField::Previous(int pos) const {
  if (pos <= 0) return 0;
  do --pos;
  while (pos > 0 && IsContinuation(text_[pos]));
  return pos;
}

void InputField::MoveCaret(int pos, bool extend) {
  caret_ = pos;
  if (!extend) anchor_ = pos;
}

// With nothing selected this erases zero bytes and leaves the caret where it is, so typing can
// call it unconditionally.
void InputField::EraseSelection() {
  int start = std::min(caret_, anchor_);
  text_.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(std::abs(caret_ - anchor_)));
  caret_ = anchor_ = start;
}

void InputField::ProcessTyping(std::string_view typed) {
  if (!focused_ || !IsInteractable()) return;
  const std::string before = text_;
  for (std::size_t i = 0; i < typed.size();) {
    std::size_t n = CharacterAt(typed, i);
    if (n == 0) {
      ++i;
      continue;
    }
    std::string_view character = typed.substr(i, n);
    i += n;
    if (character == "\n" || character == "\r") {
      // Reports the edit before the submit, so OnValueChanged comes before OnEndEdit; characters
      // after the line break are discarded.
      Changed(before);
      Submit();
      return;
    }
    if (character == "\b") {
      Apply(EditKey::Backspace, false);
      continue;
    }
    if (n == 1 && IsControl(character[0])) continue;
    // Selected text is about to be replaced and does not count: with "ell" of "hello" selected, 2
    // bytes are kept, so a limit of 5 leaves room for 3.
    std::size_t kept = text_.size() - static_cast<std::size_t>(std::abs(caret_ - anchor_));
    if (CharacterLimit > 0 && kept + n > static_cast<std::size_t>(CharacterLimit)) continue;
    EraseSelection();
    text_.insert(static_cast<std::size_t>(caret_), character);
    MoveCaret(caret_ + static_cast<int>(n), false);
  }
  Changed(before);
}

void InputField::Apply(EditKey key, bool shift) {
  const int end = static_cast<int>(text_.size());
  switch (key) {
    case EditKey::Left:
      // Without shift a selection collapses to its near edge: anchor 1 and caret 4 both become 1
      // on Left, or 4 on Right.
      MoveCaret(HasSelection() && !shift ? std::min(caret_, anchor_) : Previous(caret_), shift);
      break;
    case EditKey::Right:
      MoveCaret(HasSelection() && !shift ? std::max(caret_, anchor_) : Next(caret_), shift);
      break;
    case EditKey::Home:
      MoveCaret(0, shift);
      break;
    case EditKey::End:
      MoveCaret(end, shift);
      break;
    case EditKey::Backspace:
      // Selects the previous character so that one erase serves both cases; at the start Previous
      // gives 0 and nothing is removed.
      if (!HasSelection()) anchor_ = Previous(caret_);
      EraseSelection();
      break;
    case EditKey::Delete:
      if (!HasSelection()) anchor_ = Next(caret_);
      EraseSelection();
      break;
    case EditKey::SelectAll:
      anchor_ = 0;
      caret_ = end;
      break;
    case EditKey::Submit:
      break;  // the caller submits once the change is reported
  }
}

void InputField::ProcessKey(EditKey key, bool shift) {
  if (!focused_ || !IsInteractable()) return;
  const std::string before = text_;
  Apply(key, shift);
  Changed(before);
  if (key == EditKey::Submit) Submit();
}

void InputField::Submit() {
  if (!focused_) return;
  // Cleared before the event, so a listener that deactivates the field does not end the edit
  // twice.
  focused_ = false;
  OnEndEdit.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  MoveCaret(static_cast<int>(text_.size()), false);
}

void InputField::DeactivateInputField() {
  if (focused_) Submit();
}

void InputField::OnPointerClick(Vector2) {
  ActivateInputField();
  if (focused_) MoveCaret(static_cast<int>(text_.size()), false);
}

void InputField::OnCloned(const CloneMap& map) { map.Remap(TextComponent); }

}  // namespace engine
