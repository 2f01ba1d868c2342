// HttpTransport: asynchronous HTTP GET for the game's online services. A request
// is started with Get, which never blocks; the scene calls Poll once per frame to
// move every request on, and the caller reads the request's reply state later.
// The scene's default transport reaches no network: every request fails at once.
// The window backend's libcurl transport lives in platform/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

/// Where one request stands.
struct HttpReply {
  enum class State { Pending, Done, Failed };
  State state = State::Pending;
  /// HTTP status code once Done.
  long status = 0;
  /// The reply's body once Done.
  std::string body;
  /// Why it failed (no address, time-out, reply too large...) once Failed.
  std::string error;
};

class HttpTransport {
 public:
  using RequestId = std::uint64_t;
  virtual ~HttpTransport() = default;

  /// Starts a GET of `url` and returns at once; ids are never 0 and never reused.
  virtual RequestId Get(const std::string& url) = 0;
  /// Moves every request on without blocking; the scene calls it once per frame.
  virtual void Poll() = 0;
  /// The state of a request; nullptr for an id never issued or already forgotten.
  virtual const HttpReply* Reply(RequestId id) const = 0;
  /// Drops a request: its reply is freed, and a pending one is abandoned.
  virtual void Forget(RequestId id) = 0;
  /// Requests not yet done or failed.
  virtual std::size_t PendingCount() const = 0;
  /// Waits at most `seconds` for pending requests to end (at exit, so that posts
  /// reach the service); never call it from a frame.
  virtual void Drain(double seconds) = 0;
};

/// A transport without a network: each request fails as soon as it is made.
class OfflineHttpTransport : public HttpTransport {
 public:
  RequestId Get(const std::string& url) override;
  void Poll() override {}
  const HttpReply* Reply(RequestId id) const override;
  void Forget(RequestId id) override { replies_.erase(id); }
  std::size_t PendingCount() const override { return 0; }
  void Drain(double) override {}

 private:
  RequestId next_ = 1;
  std::unordered_map<RequestId, HttpReply> replies_;
};

}  // namespace engine
