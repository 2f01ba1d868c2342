// InputField: a one-line text entry. It is focused while it is the selected
// control; typed characters edit its text, and submitting or losing the focus
// ends the edit. The window backend feeds typed text through the EventSystem.
#pragma once

#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/Selectable.h"
#include "engine/Text.h"
#include "engine/UIEvent.h"

namespace engine {

class InputField : public Selectable {
 public:
  /// Raised with the whole text after every change.
  UIEvent<std::string> OnValueChanged;
  /// Raised with the text when an edit ends (submit or focus lost).
  UIEvent<std::string> OnEndEdit;
  /// Longest text in characters (bytes); 0 for no limit.
  int CharacterLimit = 0;
  /// Text element that shows the field's text (may be none); kept in step with it.
  Handle<Text> TextComponent;

  /// The text entered so far.
  const std::string& GetText() const { return text_; }
  /// Replaces the text (cut to the limit); raises OnValueChanged when it changes.
  void SetText(std::string text);
  /// Replaces the text without raising OnValueChanged.
  void SetTextWithoutNotify(std::string text);

  /// Typed input: appends characters; '\b' removes the last one; '\n' or '\r' submits.
  /// Ignored unless the field is focused and interactable.
  void ProcessTyping(std::string_view typed);
  /// Ends the edit: raises OnEndEdit with the text and drops the focus.
  void Submit();
  /// Focused: typing goes into the field.
  bool IsFocused() const { return focused_; }
  /// Takes the focus (when interactable).
  void ActivateInputField();
  /// Drops the focus, ending the edit if one was going on.
  void DeactivateInputField();

  /// A press, selection or deselection takes or drops the focus; so does deactivation.
  void OnPointerClick(Vector2 screenPoint) override;
  void OnSelect() override { ActivateInputField(); }
  void OnDeselect() override { DeactivateInputField(); }
  void OnDisable() override { DeactivateInputField(); }
  /// Points TextComponent at the copy's own text.
  void OnCloned(const CloneMap& map) override;

 private:
  std::string Cut(std::string text) const;
  void ShowText();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
