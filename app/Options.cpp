#include "Options.h"

#include <charconv>
#include <limits>

namespace brickfall {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out, T min) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= min;
}

}  // namespace

std::string HelpText() {
  return "usage: brickfall [options]\n"
         "\n"
         "Plays Brickfall. Without --headless the game runs paced at 60 frames a second.\n"
         "\n"
         "options:\n"
         "  --help            show this text and exit\n"
         "  --headless        run without a window, sound card or network, as fast as possible\n"
         "  --frames N        run N frames (N >= 1), then exit\n"
         "  --seed N          fix every random draw with the seed N (N >= 0; default 1)\n"
         "  --data-dir DIR    keep the saved game in DIR (default: $XDG_DATA_HOME/brickfall,\n"
         "                    or ~/.local/share/brickfall)\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  auto fail = [&](std::string message) {
    r.error = std::move(message);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      r.options.help = true;
    } else if (a == "--headless") {
      r.options.headless = true;
    } else if (a == "--frames") {
      std::int64_t n = 0;
      if (!value(v)) return fail("--frames needs a number");
      if (!ParseNumber<std::int64_t>(v, n, 1)) return fail("--frames: '" + v + "' is not a whole number of at least 1");
      r.options.frames = n;
    } else if (a == "--seed") {
      std::uint64_t n = 0;
      if (!value(v)) return fail("--seed needs a number");
      if (!ParseNumber<std::uint64_t>(v, n, 0)) return fail("--seed: '" + v + "' is not a whole number of at least 0");
      r.options.seed = n;
    } else if (a == "--data-dir") {
      if (!value(v)) return fail("--data-dir needs a directory");
      if (v.empty()) return fail("--data-dir: the directory must not be empty");
      r.options.dataDir = v;
    } else {
      return fail("unknown option '" + a + "' (see --help)");
    }
  }
  return r;
}

}  // namespace brickfall
