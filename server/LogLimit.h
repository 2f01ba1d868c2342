#pragma once
// brickfall-board's log: at most one line a second per kind of message, so that a
// failing store or a flood of refused connections cannot fill the disk.
#include <string>

namespace board {

// Writes "brickfall-board: text" to stderr unless a line of this kind went out within the
// last second; the next line that goes out says how many were held back meanwhile.
void LogLimited(const std::string& kind, const std::string& text);

}  // namespace board
