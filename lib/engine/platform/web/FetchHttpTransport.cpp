#include "engine/platform/web/FetchHttpTransport.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace engine::platform {

struct FetchHttpTransport::State {
  std::size_t maxReplyBytes = 0;
  std::unordered_map<RequestId, HttpReply> replies;
  std::unordered_map<RequestId, emscripten_fetch_t*> inFlight;
};

namespace {

// What a callback needs to find its request: the transport's state, if still alive.
struct Ticket {
  std::weak_ptr<FetchHttpTransport::State> state;
  HttpTransport::RequestId id;
};

void Finish(emscripten_fetch_t* fetch, bool transferred) {
  auto* ticket = static_cast<Ticket*>(fetch->userData);
  if (auto state = ticket->state.lock()) {
    state->inFlight.erase(ticket->id);
    auto it = state->replies.find(ticket->id);
    if (it != state->replies.end()) {
      HttpReply& reply = it->second;
      if (!transferred || fetch->status == 0) {
        reply.state = HttpReply::State::Failed;
        reply.error = fetch->status == 0 ? "no answer (network, time-out or cross-origin refusal)"
                                         : "HTTP " + std::to_string(fetch->status);
      } else if (fetch->numBytes > state->maxReplyBytes) {
        reply.state = HttpReply::State::Failed;
        reply.error = "reply too large";
      } else {
        // A reply of any status is Done, as over libcurl; the caller reads the status.
        reply.state = HttpReply::State::Done;
        reply.status = fetch->status;
        if (fetch->data) reply.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
      }
    }
  }
  delete ticket;
  emscripten_fetch_close(fetch);
}

void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
// emscripten reports an HTTP error status here too; such a reply still came back.
void OnError(emscripten_fetch_t* fetch) { Finish(fetch, fetch->status >= 400); }

}  // namespace

FetchHttpTransport::FetchHttpTransport(FetchHttpSettings settings)
    : settings_(settings), state_(std::make_shared<State>()) {
  state_->maxReplyBytes = settings_.MaxReplyBytes;
}

// Fetches still in flight call back once; their tickets find no state and clean up.
FetchHttpTransport::~FetchHttpTransport() = default;

HttpTransport::RequestId FetchHttpTransport::Get(const std::string& url) {
  RequestId id = next_++;
  HttpReply& reply = state_->replies[id];
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(settings_.TotalTimeoutSeconds * 1000);
  attr.onsuccess = OnSuccess;
  attr.onerror = OnError;
  attr.userData = new Ticket{state_, id};
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  if (!fetch) {
    reply.state = HttpReply::State::Failed;
    reply.error = "the browser refused the request";
  } else if (reply.state == HttpReply::State::Pending) {
    state_->inFlight[id] = fetch;
  }
  return id;
}

const HttpReply* FetchHttpTransport::Reply(RequestId id) const {
  auto it = state_->replies.find(id);
  return it == state_->replies.end() ? nullptr : &it->second;
}

void FetchHttpTransport::Forget(RequestId id) {
  // A pending fetch keeps running to its callback, which finds no reply and drops it.
  state_->replies.erase(id);
  state_->inFlight.erase(id);
}

std::size_t FetchHttpTransport::PendingCount() const { return state_->inFlight.size(); }

}  // namespace engine::platform
