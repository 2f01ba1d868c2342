/*
 * Parses the argument list in one left-to-right pass that fills an Options record, then checks
 * which options may stand together once all of them are known, so their order on the command line
 * does not matter. The first problem found ends parsing and travels back as a one-line message;
 * only ReadCommandLine prints it and turns it into an exit code. ReadCommandLine also answers
 * --help and --version itself, and calls PickSeed last, so a run that ends at once draws no seed.
 * PickSeed can also be called alone by a front end that has no command line.
 */
#include "Options.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "AssetPaths.h"
#include "engine/core/Random.h"
#include "ui/GameVersion.h"
#include "ui/OnlineLeaderboardClient.h"

namespace brickfall {

namespace {

// Reads the whole of `text` as one decimal number of at least `min`. from_chars skips no blanks
// and takes no plus sign, and the end check rejects leftovers, so "12x", " 12" and "+12" all fail,
// as does a number too big for T. `out` may already be overwritten when the result is false (a "0"
// with min 1 is stored, then refused), so a caller must drop it on failure.
template <class T>
bool ParseNumber(const std::string& text, T& out, T min) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= min;
}

}  // namespace

// Builds the quoted text byte by byte. Bytes from 0x80 up pass through unchanged, so UTF-8 in an
// argument stays readable in the message.
std::string Quoted(std::string_view text) {
  static const char HEX[] = "0123456789abcdef";
  std::string out = "'";
  for (char c : text) {
    // Plain char may be signed. Without the cast a byte from 0x80 up could be negative, pass the
    // `< 0x20` test and index HEX out of range.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      // Doubled, so a backslash followed by n that the user typed looks different from a real line
      // break, which comes out as a single backslash and n.
      out += "\\\\";
    } else if (u < 0x20 || u == 0x7F) {
      // Two hex digits, high half first: byte 0x1B gives 1 and 11, written as \x1b.
      out += "\\x";
      out += HEX[u >> 4];
      out += HEX[u & 15];
    } else {
      out += c;
    }
  }
  return out + "'";
}

// One string literal joined from adjacent pieces. The defaults and limits named in it (100 seeds,
// at most 10000, icons of 16 to 1024 pixels) are typed by hand, so a change to ParseOptions or to
// a default in Options has to be repeated here.
std::string HelpText() {
  return "usage: brickfall [options]\n"
         "\n"
         "Plays Brickfall in a portrait window (mouse or touch; Escape is the back key).\n"
         "\n"
         "options:\n"
         "  --help            show this text and exit\n"
         "  --version         show the version and exit\n"
         "  --headless        run without a window, sound card or network, as fast as possible\n"
         "  --frames N        run N frames (N >= 1), then exit\n"
         "  --seed N          fix every random draw with the seed N (N >= 0; default: a fresh\n"
         "                    seed at every start, printed so the game can be played again)\n"
         "  --data-dir DIR    keep the saved game in DIR (default: $XDG_DATA_HOME/brickfall,\n"
         "                    or ~/.local/share/brickfall)\n"
         "  --assets DIR      read the game's data (DIR/levels) from DIR (default: assets/ next\n"
         "                    to the executable, or ../share/brickfall from it once installed)\n"
         "  --leaderboard URL post endless scores to the leaderboard service at URL, the\n"
         "                    service's address and the board's write code, as in\n"
         "                    http://HOST:PORT/WRITECODE (default: the one line of\n"
         "                    leaderboard.conf in the data directory; without either the\n"
         "                    board is kept on this machine)\n"
         "  --edit FILE       open the level FILE in the editor (a new level when FILE does\n"
         "                    not exist yet; SAVE writes it); with --screenshot no --frames\n"
         "                    is needed\n"
         "  --play-code CODE  add the level of a share code to MY LEVELS and play it\n"
         "  --page-address URL  (the browser page's own) shares copy URL?level=CODE\n"
         "\n"
         "window:\n"
         "  --window WxH      window size in screen points (default: 9:16, 85% of the\n"
         "                    display's height); a wider window shows the game at 9:16,\n"
         "                    a taller one (a phone's, up to 9:22) uses its whole height\n"
         "  --screenshot FILE draw offscreen (no display needed) and write the last frame to\n"
         "                    FILE as PNG; use with --frames N\n"
         "  --software        draw with the software renderer\n"
         "  --write-icon FILE draw the game's icon (256x256 PNG) into FILE and exit\n"
         "  --icon-size N     with --write-icon: N x N pixels instead (16 to 1024)\n"
         "  --write-sounds DIR write every sound of the game into DIR as NAME.wav, print\n"
         "                    their levels and exit\n"
         "  --gallery DIR     draw every screen, brick kind and effect offscreen into DIR\n"
         "                    as PNG files (and a contact sheet of them all) and exit\n"
         "\n"
         "autoplay (the built-in bot plays; ends with one JSON line of results):\n"
         "  --autoplay        let the bot play; with --data-dir the store in DIR is erased\n"
         "                    first, without it the bot's store lives in memory only\n"
         "  --levels A-B      play puzzle levels A to B (1 <= A <= B) one after another from a\n"
         "                    fresh store; a lost level counts as played and the next one is\n"
         "                    started anyway (default: every level)\n"
         "  --endless         play the endless game until game over (or --frames N)\n"
         "  --continue        with --data-dir: keep the store and continue the game in\n"
         "                    progress (puzzle: from the level in progress, else the\n"
         "                    highest unlocked level in the range)\n"
         "  --bot SKILL       expert (default: the full planner) or casual (plays like a\n"
         "                    new player: direct shots and one bank, a hand's aim spread)\n"
         "  without --headless the bot plays in the window at real speed\n"
         "\n"
         "level rating:\n"
         "  --rate-levels DIR play every level of DIR with both bot skills on all cores,\n"
         "                    print each level's completion, stars, balls used, wall reached\n"
         "                    and suggested thresholds and supply, and exit\n"
         "  --seeds N         plays per level and skill (1 to 10000; default 100)\n"
         "  --plot FILE       also draw the set's curve into FILE as PNG\n"
         "  --rating-json FILE also write every level's rating, each play's score and\n"
         "                    balls included, into FILE as JSON\n";
}

// A repeated option keeps its last value. On failure the result still carries the options read so
// far, so callers must look at `error` before using them. --help and --version only set a flag and
// parsing goes on, so a bad option after --help is still an error.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  // Records the message and returns a copy of the result, so that a branch can report and leave in
  // one statement.
  auto fail = [&](std::string message) {
    r.error = std::move(message);
    return r;
  };
  // Options already has defaults for the bot and the seed count, so their values cannot show
  // whether the option was given. These flags can: "--bot expert" without --autoplay is refused
  // although it equals the default.
  bool botGiven = false, seedsGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves `i` onto it, so the loop does not
    // read it again as an option. The argument is taken whatever it looks like, a leading dash
    // included. At the end of the list it returns false and leaves `i` alone.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      r.options.help = true;
    } else if (a == "--version") {
      r.options.version = true;
    } else if (a == "--headless") {
      r.options.headless = true;
    } else if (a == "--frames") {
      // Parsed into a plain number first, because `frames` is an optional whose empty state means
      // no limit.
      std::int64_t n = 0;
      if (!value(v)) return fail("--frames needs a number");
      if (!ParseNumber<std::int64_t>(v, n, 1))
        return fail("--frames: " + Quoted(v) + " is not a whole number of at least 1");
      r.options.frames = n;
    } else if (a == "--seed") {
      std::uint64_t n = 0;
      if (!value(v)) return fail("--seed needs a number");
      // The minimum of 0 is met by any unsigned value; it is from_chars that refuses "-1", since
      // it accepts no minus sign for an unsigned type. Seeds up to 2^64 - 1 fit, larger ones fail
      // as out of range.
      if (!ParseNumber<std::uint64_t>(v, n, 0))
        return fail("--seed: " + Quoted(v) + " is not a whole number of at least 0");
      r.options.seed = n;
      // Makes PickSeed keep this seed instead of drawing a fresh one.
      r.options.seedGiven = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return fail("--data-dir needs a directory");
      if (v.empty()) return fail("--data-dir: the directory must not be empty");
      r.options.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v)) return fail("--assets needs a directory");
      if (v.empty()) return fail("--assets: the directory must not be empty");
      r.options.assetsDir = v;
    } else if (a == "--autoplay") {
      r.options.autoplay = true;
    } else if (a == "--endless") {
      r.options.endless = true;
    } else if (a == "--continue") {
      r.options.continueStore = true;
    } else if (a == "--levels") {
      if (!value(v)) return fail("--levels needs a range A-B");
      // Splits at the first dash: "3-7" gives 3 and 7. "3-" and "-7" fail because one half is
      // empty, and "3--7" fails because its second half reads as -7, below the minimum of 1.
      auto dash = v.find('-');
      Options::LevelRange range;
      if (dash == std::string::npos || !ParseNumber<int>(v.substr(0, dash), range.first, 1) ||
          !ParseNumber<int>(v.substr(dash + 1), range.last, 1))
        return fail("--levels: " + Quoted(v) + " is not a range A-B of level numbers from 1");
      // Equal ends are fine: "5-5" is the single level 5.
      if (range.first > range.last) return fail("--levels: " + Quoted(v) + " starts after it ends");
      r.options.levels = range;
    } else if (a == "--window") {
      if (!value(v)) return fail("--window needs a size WxH");
      // Split at the first lower-case x, as in "540x960". The upper bounds are tested last, after
      // both halves have parsed, so they look at numbers that were really read.
      auto x = v.find('x');
      Options::WindowSize size;
      if (x == std::string::npos || !ParseNumber<int>(v.substr(0, x), size.width, 1) ||
          !ParseNumber<int>(v.substr(x + 1), size.height, 1) || size.width > 16384 || size.height > 16384)
        return fail("--window: " + Quoted(v) + " is not a size WxH in points (1 to 16384 each)");
      r.options.window = size;
    } else if (a == "--screenshot") {
      if (!value(v)) return fail("--screenshot needs a file name");
      if (v.empty()) return fail("--screenshot: the file name must not be empty");
      r.options.screenshot = v;
    } else if (a == "--gallery") {
      if (!value(v)) return fail("--gallery needs a directory");
      if (v.empty()) return fail("--gallery: the directory must not be empty");
      r.options.gallery = v;
    } else if (a == "--write-icon") {
      if (!value(v)) return fail("--write-icon needs a file name");
      if (v.empty()) return fail("--write-icon: the file name must not be empty");
      r.options.writeIcon = v;
    } else if (a == "--icon-size") {
      if (!value(v)) return fail("--icon-size needs a number");
      // Parses straight into the option, so a refused number may stay there; that does no harm
      // because the parse fails as a whole.
      if (!ParseNumber<int>(v, r.options.iconSize, 16) || r.options.iconSize > 1024)
        return fail("--icon-size: " + Quoted(v) + " is not a whole number from 16 to 1024");
    } else if (a == "--write-sounds") {
      if (!value(v)) return fail("--write-sounds needs a directory");
      if (v.empty()) return fail("--write-sounds: the directory name must not be empty");
      r.options.writeSounds = v;
    } else if (a == "--leaderboard") {
      if (!value(v)) return fail("--leaderboard needs a URL");
      // FromUrl is used here only to check the form; the text itself is stored. The message does
      // not repeat the argument as its neighbours do, because the URL contains the board's write
      // code.
      if (!LeaderboardService::FromUrl(v))
        return fail("--leaderboard: not a URL of the form http(s)://HOST[:PORT]/WRITECODE");
      r.options.leaderboard = v;
    } else if (a == "--edit") {
      if (!value(v)) return fail("--edit needs a level file");
      if (v.empty()) return fail("--edit: the file name must not be empty");
      r.options.editFile = v;
    } else if (a == "--play-code") {
      // No check for an empty value: an empty code leaves the field as it was by default, and the
      // test further down treats that as no code given.
      if (!value(v)) return fail("--play-code needs a share code");
      r.options.playCode = v;
    } else if (a == "--page-address") {
      if (!value(v)) return fail("--page-address needs an address");
      r.options.pageAddress = v;
    } else if (a == "--bot") {
      if (!value(v)) return fail("--bot needs a skill, expert or casual");
      // The names are compared exactly, so "Expert" is refused.
      if (v == "expert")
        r.options.bot = BotSkill::Expert;
      else if (v == "casual")
        r.options.bot = BotSkill::Casual;
      else
        return fail("--bot: " + Quoted(v) + " is not a skill (expert or casual)");
      botGiven = true;
    } else if (a == "--rate-levels") {
      if (!value(v)) return fail("--rate-levels needs a directory");
      if (v.empty()) return fail("--rate-levels: the directory must not be empty");
      r.options.rateLevels = v;
    } else if (a == "--seeds") {
      if (!value(v)) return fail("--seeds needs a number");
      if (!ParseNumber<int>(v, r.options.rateSeeds, 1) || r.options.rateSeeds > 10000)
        return fail("--seeds: " + Quoted(v) + " is not a whole number from 1 to 10000");
      seedsGiven = true;
    } else if (a == "--plot") {
      if (!value(v)) return fail("--plot needs a file name");
      if (v.empty()) return fail("--plot: the file name must not be empty");
      r.options.plot = v;
    } else if (a == "--rating-json") {
      if (!value(v)) return fail("--rating-json needs a file name");
      if (v.empty()) return fail("--rating-json: the file name must not be empty");
      r.options.ratingJson = v;
    } else if (a == "--software") {
      r.options.software = true;
    } else {
      // Bare words end up here too, since no argument has a meaning by position alone.
      return fail("unknown option " + Quoted(a) + " (see --help)");
    }
  }
  // From here on combinations are checked. Some checks depend on earlier ones, so their order
  // matters.
  if (!r.options.screenshot.empty() && r.options.headless)
    return fail("--screenshot draws a frame, which --headless never does");
  // So every --headless run runs where it was started, never in the window build.
  if (r.options.headless && (!r.options.gallery.empty() || !r.options.writeIcon.empty()))
    return fail(std::string(r.options.gallery.empty() ? "--write-icon" : "--gallery") +
                " draws pictures, which --headless never does");
  // The editor is up within a few frames of the start: a screenshot of it needs no count.
  if (!r.options.screenshot.empty() && !r.options.frames && !r.options.editFile.empty())
    r.options.frames = EDIT_SCREENSHOT_FRAMES;
  // When both --edit and --play-code were given, the message names --edit.
  if ((!r.options.editFile.empty() || !r.options.playCode.empty()) && r.options.autoplay)
    return fail(std::string(r.options.editFile.empty() ? "--play-code" : "--edit") + " cannot be used with --autoplay");
  // Has to come after the step that gives an editor screenshot its default frame count; before it,
  // --edit with --screenshot alone would be refused here.
  if (!r.options.screenshot.empty() && !r.options.frames && !r.options.autoplay)
    return fail("--screenshot needs --frames N (or --autoplay, which ends by itself)");
  if (botGiven && !r.options.autoplay) return fail("--bot needs --autoplay");
  // All three options only shape a rating. The message names the first one present, in the order
  // --seeds, --plot, --rating-json.
  if ((seedsGiven || !r.options.plot.empty() || !r.options.ratingJson.empty()) && r.options.rateLevels.empty())
    return fail(std::string(seedsGiven                ? "--seeds"
                            : !r.options.plot.empty() ? "--plot"
                                                      : "--rating-json") +
                " needs --rate-levels DIR");
  if (!r.options.rateLevels.empty() && r.options.autoplay)
    return fail("--rate-levels plays by itself; it cannot be used with --autoplay");
  // Placed before the --autoplay check on the same two options, which can then assume that at most
  // one of them is set and name the right one.
  if (r.options.levels && r.options.endless) return fail("--levels and --endless cannot be used together");
  // Without a data directory the bot's store lives in memory only, so there would be no earlier
  // game to continue.
  if (r.options.continueStore && (!r.options.autoplay || r.options.dataDir.empty()))
    return fail("--continue needs --autoplay and --data-dir DIR");
  if ((r.options.levels || r.options.endless) && !r.options.autoplay)
    return fail(std::string(r.options.endless ? "--endless" : "--levels") + " needs --autoplay");
  return r;
}

// An empty return means go on, which is different from 0, a finished run that succeeded. On a bad
// option `out` is left untouched.
std::optional<int> ReadCommandLine(int argc, char** argv, Options& out) {
  if (argc > 0) SetProgramName(argv[0]);
  ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  // Errors go to stderr with code 2, while help and version go to stdout with code 0, so scripts
  // can tell them apart.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "brickfall: %s\n", parsed.error.c_str());
    return 2;
  }
  // Replaces the whole record, `network` included, which parsing leaves empty. A caller must
  // therefore set its network factory after this call, not before.
  out = std::move(parsed.options);
  // Tested before the version, so --help wins when both are given.
  if (out.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (out.version) {
    std::printf("%s\n", VersionText().c_str());
    return 0;
  }
  PickSeed(out);
  return std::nullopt;
}

// Leaves `seedGiven` false after drawing, so a second call would draw another seed. Call it once,
// before the seed is logged or used.
void PickSeed(Options& options) {
  // Every game its own; the gallery and the icon are pictures that stay the same.
  if (!options.seedGiven && options.gallery.empty() && options.writeIcon.empty())
    options.seed = engine::Random::FreshSeed();
}

std::string VersionText() { return std::string("brickfall ") + GameVersion::BUILT_IN; }

// The number appears twice, as the record and as the option to type: 42 gives "seed 42 (--seed 42
// plays this game again)".
std::string SeedLogLine(std::uint64_t seed) {
  return "seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) + " plays this game again)";
}

}  // namespace brickfall
