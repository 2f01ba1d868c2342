/*
 * Fails each request as it is made, storing the reply under a new id until Forget erases it.
 */
#include "engine/platform/HttpTransport.h"

namespace engine {

HttpTransport::RequestId OfflineHttpTransport::Get(const std::string&) {
  RequestId id = next_++;
  HttpReply& r = replies_[id];
  r.state = HttpReply::State::Failed;
  r.error = "offline: no network transport";
  return id;
}

const HttpReply* OfflineHttpTransport::Reply(RequestId id) const {
  auto it = replies_.find(id);
  return it == replies_.end() ? nullptr : &it->second;
}

}  // namespace engine
