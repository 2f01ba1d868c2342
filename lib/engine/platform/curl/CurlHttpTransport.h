// CurlHttpTransport: the engine's HttpTransport over libcurl's multi interface.
// Platform: anywhere libcurl (OpenSSL flavour) builds. Poll only calls
// curl_multi_perform, which never waits on the network, so a frame is never held by
// a slow or dead service; Drain is the one call that waits, and only at exit.
// Limits: connect and total time-outs, a low-speed cut-off, a cap on the reply's
// size, no redirects; HTTPS verifies the certificate and the host name.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/platform/HttpTransport.h"

namespace engine::platform {

/// How long and how much a request may take.
struct CurlHttpSettings {
  /// Giving up on reaching the server.
  double ConnectTimeoutSeconds = 5;
  /// Giving up on the whole request, reply included.
  double TotalTimeoutSeconds = 15;
  /// A reply slower than this many bytes per second for LowSpeedSeconds is abandoned.
  long LowSpeedBytesPerSecond = 64;
  long LowSpeedSeconds = 5;
  /// A reply body larger than this fails the request (its reading stops there).
  std::size_t MaxReplyBytes = 1 << 20;
};

class CurlHttpTransport : public HttpTransport {
 public:
  explicit CurlHttpTransport(CurlHttpSettings settings = {});
  ~CurlHttpTransport() override;
  CurlHttpTransport(const CurlHttpTransport&) = delete;
  CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

  RequestId Get(const std::string& url) override;
  void Poll() override;
  const HttpReply* Reply(RequestId id) const override;
  void Forget(RequestId id) override;
  std::size_t PendingCount() const override;
  void Drain(double seconds) override;

  struct Request;

 private:
  void Collect();

  CurlHttpSettings settings_;
  void* multi_ = nullptr;  // CURLM*, kept out of this header
  RequestId next_ = 1;
  std::unordered_map<RequestId, std::unique_ptr<Request>> requests_;
};

}  // namespace engine::platform
