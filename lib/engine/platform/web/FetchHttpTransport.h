// FetchHttpTransport: the engine's HttpTransport in the browser, over emscripten_fetch
// (the page's XMLHttpRequest). Platform: emscripten only.
// The browser runs requests on its own and calls back between frames, so Poll has
// nothing to do and a frame never waits. Limits: a total time-out and a cap on the
// reply's size; the service must allow the page's origin (cross-origin headers);
// Drain cannot wait in a page and returns at once.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "engine/platform/HttpTransport.h"

namespace engine::platform {

struct FetchHttpSettings {
  /// Giving up on the whole request, reply included.
  double TotalTimeoutSeconds = 15;
  /// A reply body larger than this fails the request.
  std::size_t MaxReplyBytes = 1 << 20;
};

class FetchHttpTransport : public HttpTransport {
 public:
  explicit FetchHttpTransport(FetchHttpSettings settings = {});
  ~FetchHttpTransport() override;
  FetchHttpTransport(const FetchHttpTransport&) = delete;
  FetchHttpTransport& operator=(const FetchHttpTransport&) = delete;

  RequestId Get(const std::string& url) override;
  void Poll() override {}
  const HttpReply* Reply(RequestId id) const override;
  void Forget(RequestId id) override;
  std::size_t PendingCount() const override;
  void Drain(double) override {}

  /// Replies and in-flight fetches; shared with the callbacks, which may outlive us.
  struct State;

 private:
  FetchHttpSettings settings_;
  RequestId next_ = 1;
  std::shared_ptr<State> state_;
};

}  // namespace engine::platform
