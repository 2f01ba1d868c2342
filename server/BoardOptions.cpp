/*
 * Turns the command line into a BoardOptions for the board server, or throws std::invalid_argument
 * with a message that names the option at fault. One pass over the arguments checks each value on
 * its own and stores it over the defaults set in the header. Rules that span options, such as
 * required ones and pairs that exclude each other, wait until the pass is over, so the order of
 * options on the command line doesn't matter to them.
 */
#include "BoardOptions.h"

#include <charconv>
#include <stdexcept>

namespace board {

// The defaults quoted here are copies of the initializers in BoardOptions and ServerSettings, such
// as 20/10 for addBurst and addWindowSeconds: change both together.
const char* const USAGE =
    "usage: brickfall-board --port N --write-code W --read-code R [options]\n"
    "\n"
    "Serves Brickfall's endless leaderboard over HTTP:\n"
    "  GET /W/add-pipe/NAME/SCORE  keeps NAME's best score, replies with the board\n"
    "  GET /R/pipe                 replies with the board, read-only\n"
    "The board is text, one \"name|score|seconds|short|date\" line per entry, highest first.\n"
    "\n"
    "options:\n"
    "  --port N            port to listen on (1-65535)\n"
    "  --write-code W      the board's private code for adds: at least 16 letters,\n"
    "                      digits or - _ . ~ (such as the output of: openssl rand -hex 16)\n"
    "  --read-code R       the code for reading only (the same rules)\n"
    "  --db FILE           keep the board in the SQLite file FILE (default board.db)\n"
    "  --redis HOST:PORT   keep the board in Redis instead, so that several servers share it\n"
    "  --sentinel HOST:PORT  find the Redis primary through this Sentinel, and again\n"
    "                      after a failover; repeat for each Sentinel\n"
    "  --primary-name NAME the primary's name at the Sentinels (default brickfall)\n"
    "  --replicas N        acknowledge an add only once N Redis replicas have it\n"
    "                      (default 1 with --sentinel, else 0)\n"
    "  --board NAME        the board's name in Redis (default endless)\n"
    "  --bind ADDR         address to listen on (default 127.0.0.1; 0.0.0.0 for all)\n"
    "  --max-entries N     keep the best N players (default 10000)\n"
    "  --reply-lines N     reply with at most N lines (default 1000)\n"
    "  --add-limit N/S     at most N adds per S seconds per address (default 20/10, 0 = off)\n"
    "  --threads N         event threads (default 4)\n"
    "  --max-connections N open connections at most (default 8192)\n"
    "  --per-address N     open connections per client address at most (default 64)\n"
    "  --idle-timeout S    close a connection that sent nothing for S seconds (default 10)\n"
    "  --header-timeout S  close a connection whose request line and headers take\n"
    "                      longer than S seconds to arrive (default 10)\n"
    "  --trust-proxy ADDR  take the client's address from the X-Forwarded-For that the\n"
    "                      proxy at ADDR appends; repeatable\n"
    "  --allow-origin O    let the web page at origin O (scheme://host[:port], or * for\n"
    "                      any) read the replies; repeat for more pages\n"
    "  --help              this text\n"
    "\n"
    "Point the game at it with: brickfall --leaderboard http://HOST:N/W\n";

namespace {

// Parses a whole decimal number within min..max, both included. The bounds also protect the
// callers, which cast the result to int or size_t without a check of their own.
long long Number(const std::string& option, const std::string& text, long long min, long long max) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that doesn't fit, so the end test is what rejects
  // "80x"; empty text, a leading space or "+", and overflow fail too.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    throw std::invalid_argument(option + " wants a number from " + std::to_string(min) + " to " + std::to_string(max) +
                                ", not \"" + text + "\"");
  return value;
}

// A code left out and one given as "" both arrive empty and get the "required" message; 15
// characters are refused, 16 pass.
void CheckCode(const std::string& option, const std::string& code) {
  if (code.empty()) throw std::invalid_argument(option + " is required");
  if (code.size() < MIN_CODE_LENGTH)
    throw std::invalid_argument(option + " must be at least " + std::to_string(MIN_CODE_LENGTH) +
                                " characters long, so that it cannot be guessed");
  // The code is a path segment as it is: keep it to characters that need no escaping.
  for (char c : code) {
    // Spelled-out ranges keep the test independent of the locale and refuse every byte of a
    // non-ASCII character.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || c == '~';
    if (!ok) throw std::invalid_argument(option + " may hold only letters, digits and - _ . ~");
  }
}

}  // namespace

BoardOptions ParseBoardOptions(const std::vector<std::string>& args) {
  BoardOptions o;
  // These record that an option was given where the stored value can't tell: dbFile, for one, is
  // "board.db" either way.
  bool havePort = false, haveDb = false, haveReplicas = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns before the final checks, so --help works without a port or codes. Arguments before
    // it have already been parsed and can still throw; those after it are ignored.
    if (a == "--help" || a == "-h") {
      o.help = true;
      return o;
    }
    // Consumes the next argument by moving i, so the loop doesn't read it as an option. It is
    // taken as it stands, even if it starts with "--". The reference a still names the option
    // afterwards, for error messages.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--port") {
      // 0 is refused here, although ServerSettings takes it as any free port.
      o.server.port = static_cast<int>(Number(a, value(), 1, 65535));
      havePort = true;
    } else if (a == "--write-code") {
      o.server.writeCode = value();
    } else if (a == "--read-code") {
      o.server.readCode = value();
    } else if (a == "--db") {
      o.dbFile = value();
      haveDb = true;
    } else if (a == "--redis") {
      o.redis.hostPort = value();
      if (o.redis.hostPort.find(':') == std::string::npos) throw std::invalid_argument("--redis wants HOST:PORT");
    } else if (a == "--sentinel") {
      const std::string& v = value();
      if (v.find(':') == std::string::npos) throw std::invalid_argument("--sentinel wants HOST:PORT");
      o.redis.sentinels.push_back(v);
    } else if (a == "--primary-name") {
      o.redis.primaryName = value();
    } else if (a == "--replicas") {
      o.redis.replicas = static_cast<int>(Number(a, value(), 0, 100));
      haveReplicas = true;
    } else if (a == "--max-connections") {
      o.server.maxConnections = static_cast<int>(Number(a, value(), 1, 1'000'000));
    } else if (a == "--per-address") {
      // The minimum matters: libmicrohttpd reads a per-address limit of 0 as no limit.
      o.server.connectionsPerAddress = static_cast<int>(Number(a, value(), 1, 1'000'000));
    } else if (a == "--idle-timeout") {
      o.server.idleSeconds = static_cast<int>(Number(a, value(), 1, 3600));
    } else if (a == "--header-timeout") {
      // With 0, a new connection's deadline would already have passed at the next sweep.
      o.server.headerSeconds = static_cast<int>(Number(a, value(), 1, 3600));
    } else if (a == "--trust-proxy") {
      // Compared as text with the peer address that inet_ntop prints, so it must be written in
      // that same form.
      o.server.trustedProxies.push_back(value());
    } else if (a == "--board") {
      o.boardName = value();
    } else if (a == "--bind") {
      // Not checked until BoardServer::Bind, which accepts only a numeric IPv4 address.
      o.server.bind = value();
    } else if (a == "--max-entries") {
      o.maxEntries = static_cast<size_t>(Number(a, value(), 1, 10'000'000));
    } else if (a == "--reply-lines") {
      o.server.replyLines = static_cast<size_t>(Number(a, value(), 1, 100'000));
    } else if (a == "--add-limit") {
      const std::string& v = value();
      size_t slash = v.find('/');
      // Tested before the slash, since a bare "0" has none; the window then keeps its default.
      if (v == "0") {
        o.server.addBurst = 0;
      } else if (slash == std::string::npos) {
        throw std::invalid_argument("--add-limit wants N/SECONDS, such as 20/10, or 0");
      } else {
        // "20/10" splits into 20 adds and 10 seconds. "20/" and "20/10/5" fail in Number, whose
        // text would be "" and "10/5".
        o.server.addBurst = static_cast<int>(Number(a, v.substr(0, slash), 0, 1'000'000));
        o.server.addWindowSeconds = static_cast<double>(Number(a, v.substr(slash + 1), 1, 86'400));
      }
    } else if (a == "--allow-origin") {
      const std::string& v = value();
      // Looks only for "://"; the server later compares the whole text with the request's Origin
      // header, character for character.
      if (v != "*" && v.find("://") == std::string::npos)
        throw std::invalid_argument("--allow-origin wants scheme://host[:port] or *, not \"" + v + "\"");
      o.server.allowOrigins.push_back(v);
    } else if (a == "--threads") {
      o.server.threads = static_cast<int>(Number(a, value(), 1, 1024));
    } else {
      // Stray words and the "--port=80" form end up here too.
      throw std::invalid_argument("unknown option " + a + " (see --help)");
    }
  }
  if (!havePort) throw std::invalid_argument("--port is required (see --help)");
  CheckCode("--write-code", o.server.writeCode);
  CheckCode("--read-code", o.server.readCode);
  if (haveDb && o.UsesRedis()) throw std::invalid_argument("--db and --redis/--sentinel do not go together");
  if (!o.redis.hostPort.empty() && !o.redis.sentinels.empty())
    throw std::invalid_argument("--redis and --sentinel do not go together: the Sentinels name the primary");
  // Only a default: an explicit --replicas 0 stays 0 with Sentinels.
  if (!haveReplicas && !o.redis.sentinels.empty()) o.redis.replicas = 1;
  return o;
}

}  // namespace board
