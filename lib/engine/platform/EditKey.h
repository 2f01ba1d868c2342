// EditKey: the editing keys a window backend sends to the selected input field.
#pragma once

namespace engine {

/// A key that edits or moves through a text field (typed characters come as text).
enum class EditKey { Left, Right, Home, End, Backspace, Delete, SelectAll, Submit };

}  // namespace engine
