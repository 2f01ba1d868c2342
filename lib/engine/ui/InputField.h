// InputField: a one-line text entry. It is focused while it is the selected
// control; typed characters and editing keys edit its text at a caret, over a
// selection, and submitting or losing the focus ends the edit. The window backend
// feeds typing through the EventSystem. The text is always well-formed UTF-8, and
// the caret and selection always sit between whole characters.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/platform/EditKey.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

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
  /// Replaces the text (bytes that are not UTF-8 dropped, cut to the limit; caret and
  /// selection kept within it); raises OnValueChanged when it changes.
  void SetText(std::string text);
  /// Replaces the text as SetText does, without raising OnValueChanged.
  void SetTextWithoutNotify(std::string text);

  /// Byte offset of the caret in the text.
  int CaretPosition() const { return caret_; }
  /// Byte offset of the selection's other end; the caret's when nothing is selected.
  int SelectionAnchor() const { return anchor_; }
  /// Puts the caret at byte `caret` and the selection's other end at `anchor` (a text
  /// input of the platform's own edits the text): each kept within the text and moved
  /// back to the start of the character it falls in.
  void SetSelection(int anchor, int caret);
  /// Some text is selected (between the anchor and the caret).
  bool HasSelection() const { return anchor_ != caret_; }

  /// Typed input: inserts characters at the caret over the selection, those that fit
  /// the limit; '\b' is a Backspace; '\n' or '\r' submits; other control characters
  /// and bytes that are not UTF-8 are dropped. Ignored unless focused and interactable.
  void ProcessTyping(std::string_view typed);
  /// An editing key (shift extends the selection with Left, Right, Home and End).
  /// Ignored unless focused and interactable.
  void ProcessKey(EditKey key, bool shift = false);
  /// Ends the edit: raises OnEndEdit with the text and drops the focus.
  void Submit();
  /// Focused: typing goes into the field.
  bool IsFocused() const { return focused_; }
  /// Takes the focus (when interactable), with the caret at the end.
  void ActivateInputField();
  /// Drops the focus, ending the edit if one was going on.
  void DeactivateInputField();

  /// A press, selection or deselection takes or drops the focus; so does deactivation.
  /// A press puts the caret at the end.
  void OnPointerClick(Vector2 screenPoint) override;
  void OnSelect() override { ActivateInputField(); }
  void OnDeselect() override { DeactivateInputField(); }
  void OnDisable() override { DeactivateInputField(); }
  /// Points TextComponent at the copy's own text.
  void OnCloned(const CloneMap& map) override;

 private:
  std::string Fit(std::string text) const;
  void ShowText();
  void KeepCaretInText();
  void Changed(const std::string& before);
  int Next(int pos) const;
  int Previous(int pos) const;
  void MoveCaret(int pos, bool extend);
  void Apply(EditKey key, bool shift);  // edits in place, reporting nothing
  void EraseSelection();
  std::string text_;
  int caret_ = 0, anchor_ = 0;
  bool focused_ = false;
};

}  // namespace engine
