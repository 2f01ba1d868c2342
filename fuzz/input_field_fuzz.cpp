// The name field: any typing and keys leave well-formed UTF-8 without control
// characters, within the limit, with the caret and anchor on character boundaries.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace {

// Steps from lead byte to lead byte, taking the length n from the top bits: 0xC3 >> 5 is 6, so two
// bytes. Checking control characters only at lead bytes is enough, since every following byte must
// match 10xxxxxx. Only this shape is tested, not which code point the bytes encode.
bool WellFormed(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return false;
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Positions are byte offsets. The end is accepted before s[pos] is looked at; in the two-byte "é",
// 0 and 2 pass and 1 fails.
bool OnBoundary(const std::string& s, int pos) {
  return pos >= 0 && pos <= static_cast<int>(s.size()) &&
         (pos == static_cast<int>(s.size()) ||
          (static_cast<unsigned char>(s[static_cast<std::size_t>(pos)]) & 0xC0) != 0x80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Scene scene;
  engine::GameObject* obj = scene.CreateObject("UserNameInput");
  auto* field = obj->AddComponent<engine::InputField>();
  field->TextComponent = scene.CreateObject("Text", obj)->AddComponent<engine::Text>();
  if (size == 0) return 0;
  // Gives 0 to 39; at 0 the length check below is skipped.
  field->CharacterLimit = data[0] % 40;
  field->ActivateInputField();
  // Commands: 0xF5..0xFC are the editing keys (0xFD with shift), 0xFE sets the text,
  // 0xFF refocuses; every other run of bytes is typed.
  std::size_t i = 1;
  while (i < size) {
    const std::uint8_t c = data[i];
    if (c >= 0xF5 && c <= 0xFD) {
      const bool shift = c == 0xFD && i + 1 < size;
      // 0xF5..0xFC give keys 0 to 7. After 0xFD the next byte picks the key; as the last byte of
      // the input, 0xFD is 8 % 8, key 0 without shift.
      const int key = (shift ? data[++i] : c - 0xF5) % 8;
      field->ProcessKey(static_cast<engine::EditKey>(key), shift);
      ++i;
    } else if (c == 0xFE || c == 0xFF) {
      std::size_t end = i + 1;
      while (end < size && data[end] < 0xF5) ++end;
      if (c == 0xFE)
        field->SetText(std::string(reinterpret_cast<const char*>(data + i + 1), end - i - 1));
      else
        field->ActivateInputField();
      i = end;
    } else {
      // c is below 0xF5 here, so the run holds at least one byte and the loop advances.
      std::size_t end = i;
      while (end < size && data[end] < 0xF5) ++end;
      field->ProcessTyping(std::string_view(reinterpret_cast<const char*>(data + i), end - i));
      i = end;
    }
    // Checked after every command, so a later one cannot hide a broken state.
    const std::string& text = field->GetText();
    if (!WellFormed(text)) std::abort();
    if (field->CharacterLimit > 0 && text.size() > static_cast<std::size_t>(field->CharacterLimit)) std::abort();
    if (!OnBoundary(text, field->CaretPosition()) || !OnBoundary(text, field->SelectionAnchor())) std::abort();
  }
  return 0;
}
