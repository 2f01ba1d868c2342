/*
 * Builds the numbered store keys, by filling a form or, for stars, by appending to a prefix. A
 * stored value is found again only by the same text, so changing a form or prefix cuts off what
 * was saved under it.
 */
#include "state/SaveKeys.h"

#include <cctype>

namespace SaveKeys {

std::string Format(std::string_view form, std::initializer_list<int> numbers) {
  std::string out;
  out.reserve(form.size() + 8);
  for (std::size_t i = 0; i < form.size();) {
    std::size_t close = form[i] == '{' ? form.find('}', i) : std::string_view::npos;
    if (close != std::string_view::npos && close > i + 1) {
      std::string_view digits = form.substr(i + 1, close - i - 1);
      // At most two characters, all of them digits, keeps std::stoul from throwing on the text
      // between the braces.
      bool numeric = digits.size() <= 2;
      for (char c : digits) numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
      if (numeric) {
        std::size_t n = std::stoul(std::string(digits));
        if (n < numbers.size()) {
          out += std::to_string(numbers.begin()[n]);
          i = close + 1;
          continue;
        }
      }
    }
    // Copies one character, not the whole rejected form, so a later brace can still open a
    // placeholder: "{{0}" with 5 gives "{5".
    out += form[i++];
  }
  return out;
}

std::string Stars(int level) { return std::string(STARS_PREFIX) + std::to_string(level); }
std::string BestScore(int level) { return Format(BEST_SCORE_FORM, {level}); }
std::string GuideKind(int kind) { return Format(GUIDE_KIND_FORM, {kind}); }
std::string PuzzleBrick(int column, int row) { return Format(BRICK_KEY_PUZZLE, {column, row}); }
std::string EndlessBrick(int column, int row) { return Format(BRICK_KEY_ENDLESS, {column, row}); }
std::string BrickKey(bool endless, int column, int row) {
  return endless ? EndlessBrick(column, row) : PuzzleBrick(column, row);
}

}  // namespace SaveKeys
