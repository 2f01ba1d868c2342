#include "BoardServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "BoardRules.h"
#include "exchange/BoardText.h"

namespace board {

namespace {

constexpr size_t MAX_HEADER_BYTES = 8192;
constexpr const char* TEXT = "text/plain; charset=utf-8";

// The library listens with a backlog of 5: a burst of new connections then loses SYNs
// and waits a second for their retransmission. Listening again widens the queue.
struct WideBacklogServer : httplib::Server {
  void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  path.remove_prefix(1);  // the leading "/"
  while (true) {
    size_t slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

void Plain(httplib::Response& res, int status, const char* body) {
  res.status = status;
  res.set_content(body, TEXT);
}

}  // namespace

BoardServer::BoardServer(ServerSettings s, std::unique_ptr<BoardStore> st)
    : settings(std::move(s)),
      store(std::move(st)),
      addLimiter(settings.addBurst, std::chrono::duration<double>(settings.addWindowSeconds)),
      http(std::make_unique<WideBacklogServer>()) {
  int threads = settings.threads;
  http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http->set_payload_max_length(1024);
  http->set_read_timeout(5);
  http->set_write_timeout(5);
  http->set_keep_alive_timeout(2);
  http->set_keep_alive_max_count(1000);
  http->set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});
  // Every request is answered here, from the raw target: the library's routing works
  // on the decoded path, where a name's "%2F" would already look like a "/".
  http->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (!AllowOrigin(req, res)) Handle(req, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // The library's own refusals (a too long request line, a too large body) carry no page.
    if (res.body.empty()) res.set_content("", TEXT);
  });
  http->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Plain(res, 500, "internal error\n");
  });
}

BoardServer::~BoardServer() { Stop(); }

int BoardServer::Bind() {
  int port = settings.port;
  if (port == 0) {
    port = http->bind_to_any_port(settings.bind);
    if (port < 0) throw std::runtime_error("cannot listen on " + settings.bind);
  } else if (!http->bind_to_port(settings.bind, port)) {
    throw std::runtime_error("cannot listen on " + settings.bind + ":" + std::to_string(port));
  }
  static_cast<WideBacklogServer&>(*http).WidenBacklog();
  return port;
}

void BoardServer::Listen() { http->listen_after_bind(); }

int BoardServer::Start() {
  int port = Bind();
  listener = std::thread([this] { Listen(); });
  // stop() before the loop runs would be lost and the join would wait forever.
  while (!http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port;
}

void BoardServer::Stop() {
  http->stop();
  if (listener.joinable()) listener.join();
}

bool BoardServer::AllowOrigin(const httplib::Request& req, httplib::Response& res) const {
  if (settings.allowOrigins.empty() || !req.has_header("Origin")) return false;
  std::string origin = req.get_header_value("Origin");
  bool any = false, listed = false;
  for (const std::string& o : settings.allowOrigins) {
    any = any || o == "*";
    listed = listed || o == origin;
  }
  if (!any && !listed) return false;
  res.set_header("Access-Control-Allow-Origin", listed ? origin : "*");
  if (listed) res.set_header("Vary", "Origin");
  if (req.method != "OPTIONS") return false;
  // The game only reads with plain GETs; a preflight learns just that.
  res.set_header("Access-Control-Allow-Methods", "GET");
  res.set_header("Access-Control-Max-Age", "86400");
  res.status = 204;
  return true;
}

void BoardServer::Handle(const httplib::Request& req, httplib::Response& res) {
  if (req.target.size() > settings.maxTargetBytes) return Plain(res, 414, "");
  size_t headerBytes = 0;
  for (const auto& [k, v] : req.headers) headerBytes += k.size() + v.size() + 4;
  if (headerBytes > MAX_HEADER_BYTES) return Plain(res, 431, "");
  if (req.method != "GET" && req.method != "HEAD") return Plain(res, 405, "");
  // Nothing here takes a body, and none is read: refuse rather than leave it unread.
  if (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0") return Plain(res, 413, "");
  if (req.has_header("Transfer-Encoding")) return Plain(res, 413, "");

  std::string_view path = req.target;
  path = path.substr(0, path.find('?'));
  if (path.empty() || path[0] != '/') return Plain(res, 404, "");
  std::vector<std::string_view> parts = SplitPath(path);

  try {
    if (parts.size() == 2 && parts[1] == "pipe") {
      if (!SameCode(DecodePathSegment(parts[0]), settings.readCode)) return Plain(res, 403, "");
      return ReplyBoard(res);
    }
    if (parts.size() == 4 && parts[1] == "add-pipe") {
      // Before the code check, so that guessing codes is throttled too.
      if (!addLimiter.Take(req.remote_addr)) return Plain(res, 429, "too many adds, wait a little\n");
      if (!SameCode(DecodePathSegment(parts[0]), settings.writeCode)) return Plain(res, 403, "");
      std::string name = CleanPlayerName(DecodePathSegment(parts[2]));
      if (name.empty()) return Plain(res, 400, "bad name\n");
      std::optional<int> score = ParseScore(DecodePathSegment(parts[3]));
      if (!score) return Plain(res, 400, "bad score\n");
      // A score of 0 or less is how a client asks for the list: answer it, store nothing.
      if (*score > 0) store->Add(name, *score);
      return ReplyBoard(res);
    }
  } catch (const StoreError& e) {
    std::fprintf(stderr, "brickfall-board: %s\n", e.what());
    return Plain(res, 503, "board unavailable\n");
  }
  Plain(res, 404, "");
}

void BoardServer::ReplyBoard(httplib::Response& res) {
  std::vector<exchange::Record> records;
  for (Entry& e : store->Top(settings.replyLines)) {
    exchange::Record r;
    r.name = std::move(e.name);
    r.score = e.score;
    records.push_back(std::move(r));
  }
  res.status = 200;
  res.set_content(exchange::Format(records), TEXT);
}

}  // namespace board
