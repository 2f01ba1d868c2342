#include "BoardServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "BoardRules.h"
#include "LogLimit.h"
#include "exchange/BoardText.h"

namespace board {

namespace {

constexpr size_t MAX_HEADER_BYTES = 8192;
// One writer makes the largest batches: with Redis and a replica, more writers (each a
// batch in flight) measured slower (10,070 adds/s with one, 7,670 with two, 6,460 with four).
constexpr int WRITERS = 1;
constexpr const char* TEXT = "text/plain; charset=utf-8";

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

using ResponsePtr = std::shared_ptr<MHD_Response>;

ResponsePtr MakeResponse(std::string_view body) {
  MHD_Response* r = MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (!r) throw std::bad_alloc();
  MHD_add_response_header(r, "Content-Type", TEXT);
  MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
  MHD_add_response_header(r, "Cache-Control", "no-store");
  return ResponsePtr(r, MHD_destroy_response);
}

void Logger(void*, const char* format, va_list ap) {
  char line[512];
  std::vsnprintf(line, sizeof line, format, ap);
  size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
  // The library's messages come in a few kinds (limits reached, time-outs, bad requests);
  // their first words tell them apart.
  LogLimited("http:" + std::string(line, std::min<size_t>(n, 24)), line);
}

}  // namespace

struct BoardServer::Request {
  MHD_Connection* connection = nullptr;
  std::string_view method;
  std::string_view target;
  std::string address;
  std::string origin;
  bool hasOrigin = false;
  bool hasBody = false;
  size_t headerBytes = 0;
};

struct BoardServer::Reply {
  std::optional<std::pair<std::string, int>> add;  // to store before the board is sent
  Reply(int status = 200, std::string body = {}) : status(status), body(std::move(body)) {}
  int status;
  std::string body;
  ResponsePtr response;                     // when set, sent as it is (the cached board)
  std::shared_ptr<const std::string> text;  // the cached board's body
  std::vector<std::pair<std::string, std::string>> headers;
};

// One request's state across the library's calls: its raw target, as it came before the
// library decoded it (a name's "%2F" must not look like a "/"), and an add's outcome.
struct BoardServer::Call {
  std::string target;
  bool headersSeen = false;
  MHD_Connection* connection = nullptr;
  Reply pending;              // the add and the reply's own headers
  std::optional<Reply> done;  // set by the writer before the connection resumes
};

namespace {

void* NewCall(void*, const char* uri, MHD_Connection*) {
  auto* call = new BoardServer::Call;
  call->target = uri;
  return call;
}

}  // namespace

struct BoardServer::Watch {
  int fd = -1;
  size_t index = 0;  // in watches
  bool armed = true;
  std::chrono::steady_clock::time_point deadline;
};

void BoardServer::Completed(void* self, MHD_Connection* connection, void** context, int) {
  delete static_cast<Call*>(*context);
  *context = nullptr;
  // The next request on this connection has its own deadline.
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  if (info && info->socket_context)
    static_cast<BoardServer*>(self)->Arm(static_cast<Watch*>(info->socket_context), true);
}

void BoardServer::Notify(void* self, MHD_Connection* connection, void** socketContext, int code) {
  auto* server = static_cast<BoardServer*>(self);
  std::lock_guard lock(server->watchMutex);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    auto* w = new Watch;
    w->fd = info ? info->connect_fd : -1;
    w->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(server->settings.headerSeconds);
    w->index = server->watches.size();
    server->watches.push_back(w);
    *socketContext = w;
  } else if (code == MHD_CONNECTION_NOTIFY_CLOSED && *socketContext) {
    // Before the library closes the socket: the sweeper never touches a reused descriptor.
    auto* w = static_cast<Watch*>(*socketContext);
    Watch* last = server->watches.back();
    server->watches[w->index] = last;
    last->index = w->index;
    server->watches.pop_back();
    delete w;
    *socketContext = nullptr;
  }
}

void BoardServer::Arm(Watch* watch, bool on) {
  std::lock_guard lock(watchMutex);
  watch->armed = on;
  if (on) watch->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.headerSeconds);
}

void BoardServer::SweepSlowRequests() {
  std::unique_lock lock(watchMutex);
  while (!sweeperDone) {
    sweepWake.wait_for(lock, std::chrono::milliseconds(250));
    auto now = std::chrono::steady_clock::now();
    size_t cut = 0;
    for (Watch* w : watches)
      if (w->armed && w->deadline < now && w->fd >= 0) {
        // The library sees the end of the stream and closes the connection itself.
        shutdown(w->fd, SHUT_RDWR);
        w->armed = false;
        ++cut;
      }
    if (cut > 0)
      LogLimited("slow", "closed " + std::to_string(cut) + " connections whose request was too slow to arrive");
  }
}

BoardServer::BoardServer(ServerSettings s, std::unique_ptr<BoardStore> st)
    : settings(std::move(s)),
      store(std::move(st)),
      addLimiter(settings.addBurst, std::chrono::duration<double>(settings.addWindowSeconds)),
      readGuessLimiter(settings.addBurst, std::chrono::duration<double>(settings.addWindowSeconds)) {
  for (int i = 0; i < WRITERS; ++i) writers.emplace_back([this] { WriteAdds(); });
}

BoardServer::~BoardServer() { Stop(); }

int BoardServer::Bind() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(settings.port));
  if (inet_pton(AF_INET, settings.bind.c_str(), &address.sin_addr) != 1)
    throw std::runtime_error("cannot listen on " + settings.bind + ": not an IPv4 address");
  unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG | MHD_ALLOW_SUSPEND_RESUME;
  daemon = MHD_start_daemon(
      flags, static_cast<uint16_t>(settings.port), nullptr, nullptr,
      [](void* self, MHD_Connection* c, const char* url, const char* method, const char* version, const char* upload,
         size_t* uploadSize, void** context) {
        return static_cast<MHD_Result>(Access(self, c, url, method, version, upload, uploadSize, context));
      },
      this, MHD_OPTION_EXTERNAL_LOGGER, &Logger, nullptr, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
      MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(settings.threads), MHD_OPTION_CONNECTION_LIMIT,
      static_cast<unsigned>(settings.maxConnections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
      static_cast<unsigned>(settings.connectionsPerAddress), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      settings.connectionMemory, MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(settings.idleSeconds),
      MHD_OPTION_LISTEN_BACKLOG_SIZE, static_cast<unsigned>(SOMAXCONN), MHD_OPTION_URI_LOG_CALLBACK, &NewCall, nullptr,
      MHD_OPTION_NOTIFY_COMPLETED,
      +[](void* self, MHD_Connection* c, void** context, MHD_RequestTerminationCode code) {
        Completed(self, c, context, code);
      },
      this, MHD_OPTION_NOTIFY_CONNECTION,
      +[](void* self, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code) {
        Notify(self, c, socketContext, code);
      },
      this, MHD_OPTION_END);
  if (!daemon) throw std::runtime_error("cannot listen on " + settings.bind + ":" + std::to_string(settings.port));
  sweeper = std::thread([this] { SweepSlowRequests(); });
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
  return info ? info->port : settings.port;
}

void BoardServer::Listen() {
  std::unique_lock lock(stopMutex);
  stopped.wait(lock, [&] { return stopping; });
}

int BoardServer::Start() { return Bind(); }

void BoardServer::Stop() {
  {
    std::lock_guard lock(stopMutex);
    stopping = true;
  }
  stopped.notify_all();
  // New connections stop first; the writer answers what is queued; then the rest closes.
  // The listening socket is then ours, to close once the library has stopped.
  MHD_socket listening = daemon ? MHD_quiesce_daemon(daemon) : MHD_INVALID_SOCKET;
  {
    std::lock_guard lock(addMutex);
    writerDone = true;
  }
  addReady.notify_all();
  for (std::thread& w : writers) w.join();
  writers.clear();
  if (daemon) {
    MHD_stop_daemon(daemon);
    daemon = nullptr;
  }
  if (listening != MHD_INVALID_SOCKET) close(listening);
  {
    std::lock_guard lock(watchMutex);
    sweeperDone = true;
  }
  sweepWake.notify_all();
  if (sweeper.joinable()) sweeper.join();
}

void BoardServer::Enqueue(Call* call) {
  {
    std::lock_guard lock(addMutex);
    if (!writerDone) {
      MHD_suspend_connection(call->connection);
      adds.push_back(call);
      addReady.notify_one();
      return;
    }
  }
  call->done = Reply{503, "board unavailable\n"};
}

void BoardServer::WriteAdds() {
  std::vector<Call*> batch;
  std::vector<std::pair<std::string, int>> values;
  while (true) {
    {
      std::unique_lock lock(addMutex);
      addReady.wait(lock, [&] { return writerDone || !adds.empty(); });
      if (adds.empty()) return;
      batch.swap(adds);
    }
    values.clear();
    for (Call* c : batch) values.push_back(*c->pending.add);
    Reply outcome;
    try {
      store->AddAll(values);
      outcome = ReplyBoard();
    } catch (const StoreError& e) {
      LogLimited("store", e.what());
      outcome = Reply{503, "board unavailable\n"};
    } catch (const std::exception& e) {
      LogLimited("internal", std::string("internal error: ") + e.what());
      outcome = Reply{500, "internal error\n"};
    }
    for (Call* c : batch) {
      Reply r = outcome;
      r.headers = c->pending.headers;
      c->done = std::move(r);
      MHD_resume_connection(c->connection);
    }
    batch.clear();
  }
}

std::string BoardServer::ClientAddress(MHD_Connection* connection) const {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  char text[INET6_ADDRSTRLEN] = "";
  if (info && info->client_addr) {
    const sockaddr* sa = info->client_addr;
    if (sa->sa_family == AF_INET)
      inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
    else if (sa->sa_family == AF_INET6)
      inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text, sizeof text);
  }
  std::string peer = text;
  bool trusted = false;
  for (const std::string& p : settings.trustedProxies) trusted = trusted || p == peer;
  if (!trusted) return peer;
  // The proxy appends its own header after any the client sent: only the last one counts,
  // and of it only the last address.
  std::string forwarded;
  MHD_get_connection_values(
      connection, MHD_HEADER_KIND,
      [](void* cls, MHD_ValueKind, const char* key, const char* value) -> MHD_Result {
        if (strcasecmp(key, "X-Forwarded-For") == 0) *static_cast<std::string*>(cls) = value ? value : "";
        return MHD_YES;
      },
      &forwarded);
  size_t comma = forwarded.rfind(',');
  std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
  size_t start = last.find_first_not_of(" \t");
  size_t end = last.find_last_not_of(" \t");
  return start == std::string::npos ? peer : last.substr(start, end - start + 1);
}

int BoardServer::Access(void* self, MHD_Connection* connection, const char*, const char* method, const char*,
                        const char*, size_t*, void** context) {
  auto* server = static_cast<BoardServer*>(self);
  auto* call = static_cast<Call*>(*context);
  if (!call) return MHD_NO;
  Reply reply;
  bool hasBody = false;
  if (call->done) {
    reply = std::move(*call->done);
  } else {
    Request req;
    req.connection = connection;
    req.method = method;
    req.target = call->target;
    MHD_get_connection_values(
        connection, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* key, const char* value) -> MHD_Result {
          auto& r = *static_cast<Request*>(cls);
          std::string_view k = key, v = value ? value : "";
          r.headerBytes += k.size() + v.size() + 4;
          if (strcasecmp(key, "Origin") == 0) {
            r.origin = v;
            r.hasOrigin = true;
          } else if (strcasecmp(key, "Transfer-Encoding") == 0 ||
                     (strcasecmp(key, "Content-Length") == 0 && v != "0")) {
            r.hasBody = true;
          }
          return MHD_YES;
        },
        &req);
    hasBody = req.hasBody;
    // Answering on the first call, before the library has settled the request, costs the
    // connection; a request with a body is answered at once, so that its body is never read.
    if (!call->headersSeen) {
      const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
      if (info && info->socket_context) server->Arm(static_cast<Watch*>(info->socket_context), false);
    }
    if (!call->headersSeen && !hasBody) {
      call->headersSeen = true;
      return MHD_YES;
    }
    req.address = server->ClientAddress(connection);
    try {
      reply = server->Handle(req);
    } catch (const std::exception& e) {
      LogLimited("internal", std::string("internal error: ") + e.what());
      reply = Reply{500, "internal error\n"};
    }
    if (reply.add) {
      call->connection = connection;
      call->pending = std::move(reply);
      server->Enqueue(call);
      if (!call->done) return MHD_YES;  // suspended until the writer has it
      reply = std::move(*call->done);
    }
  }
  ResponsePtr response = reply.response ? reply.response : MakeResponse(reply.body);
  if (!reply.headers.empty()) {
    // Headers of this request only: the shared reply is copied first.
    if (reply.response) response = MakeResponse(*reply.text);
    for (auto& [k, v] : reply.headers) MHD_add_response_header(response.get(), k.c_str(), v.c_str());
  }
  // A body is never read: the connection closes after the answer rather than parse it
  // as the next request.
  if (hasBody) MHD_add_response_header(response.get(), "Connection", "close");
  return MHD_queue_response(connection, static_cast<unsigned>(reply.status), response.get());
}

BoardServer::Reply BoardServer::Handle(Request& req) {
  if (req.target.size() > settings.maxTargetBytes) return {414};
  if (req.headerBytes > MAX_HEADER_BYTES) return {431};

  Reply cors;
  if (!settings.allowOrigins.empty() && req.hasOrigin) {
    bool any = false, listed = false;
    for (const std::string& o : settings.allowOrigins) {
      any = any || o == "*";
      listed = listed || o == req.origin;
    }
    if (any || listed) {
      cors.headers.emplace_back("Access-Control-Allow-Origin", listed ? req.origin : "*");
      if (listed) cors.headers.emplace_back("Vary", "Origin");
      if (req.method == "OPTIONS") {
        // The game only reads with plain GETs; a preflight learns just that.
        cors.headers.emplace_back("Access-Control-Allow-Methods", "GET");
        cors.headers.emplace_back("Access-Control-Max-Age", "86400");
        cors.status = 204;
        return cors;
      }
    }
  }
  auto withCors = [&](Reply r) {
    r.headers.insert(r.headers.end(), cors.headers.begin(), cors.headers.end());
    return r;
  };

  if (req.method != "GET" && req.method != "HEAD") return withCors({405});
  // Nothing here takes a body, and none is read: refuse rather than leave it unread.
  if (req.hasBody) return withCors({413});

  std::string_view path = req.target;
  path = path.substr(0, path.find('?'));
  if (path.empty() || path[0] != '/') return withCors({404});
  std::vector<std::string_view> parts = SplitPath(path);

  try {
    if (parts.size() == 2 && parts[1] == "pipe") {
      // Reads are not limited, but guesses of the code are, like adds: once an address
      // has used up its wrong guesses it waits, right code or not.
      if (!readGuessLimiter.Has(req.address)) return withCors({429, "too many wrong codes, wait a little\n"});
      if (!SameCode(DecodePathSegment(parts[0]), settings.readCode)) {
        readGuessLimiter.Take(req.address);
        return withCors({403});
      }
      return withCors(ReplyBoard());
    }
    if (parts.size() == 4 && parts[1] == "add-pipe") {
      // Before the code check, so that guessing codes is throttled too.
      if (!addLimiter.Take(req.address)) return withCors({429, "too many adds, wait a little\n"});
      if (!SameCode(DecodePathSegment(parts[0]), settings.writeCode)) return withCors({403});
      std::string name = CleanPlayerName(DecodePathSegment(parts[2]));
      if (name.empty()) return withCors({400, "bad name\n"});
      std::optional<int> score = ParseScore(DecodePathSegment(parts[3]));
      if (!score) return withCors({400, "bad score\n"});
      // A score of 0 or less is how a client asks for the list: answer it, store nothing.
      if (*score <= 0) return withCors(ReplyBoard());
      Reply add;
      add.add.emplace(std::move(name), *score);
      return withCors(std::move(add));
    }
  } catch (const StoreError& e) {
    LogLimited("store", e.what());
    return withCors({503, "board unavailable\n"});
  }
  return withCors({404});
}

BoardServer::Reply BoardServer::ReplyBoard() {
  std::shared_ptr<const std::vector<Entry>> board = store->Snapshot(settings.replyLines);
  std::lock_guard lock(cacheMutex);
  if (board != cachedBoard) {
    std::vector<exchange::Record> records;
    records.reserve(board->size());
    for (const Entry& e : *board) {
      exchange::Record r;
      r.name = e.name;
      r.score = e.score;
      records.push_back(std::move(r));
    }
    auto text = std::make_shared<const std::string>(exchange::Format(records));
    cachedResponse = MakeResponse(*text);
    cachedText = std::move(text);
    cachedBoard = std::move(board);
  }
  Reply r;
  r.response = cachedResponse;
  r.text = cachedText;
  return r;
}

}  // namespace board
