/*
 * Runs HTTP GETs side by side through one curl multi handle, all on the calling thread. Get queues
 * a transfer and hands back an id; Poll and Drain move the transfers along, OnBody gathers their
 * bytes, and Collect turns ended ones into Done or Failed replies. The map keeps each Request
 * under its id until Forget or the destructor. curl holds raw pointers to these objects, so a live
 * handle is detached before its Request is freed.
 */
#include "engine/platform/curl/CurlHttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace engine::platform {

struct CurlHttpTransport::Request {
  // Null once the transfer has ended or if it never started; whoever frees the handle early must
  // not leave it set.
  CURL* easy = nullptr;
  HttpReply reply;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
};

namespace {

CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }

// Once per process and never from a frame: it sets up the TLS library.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl calls this from inside curl_multi_perform, once per chunk. A body of exactly maxBytes still
// passes; one byte more sets tooLarge, which lets Collect tell this abort from other write errors.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* r = static_cast<CurlHttpTransport::Request*>(user);
  std::size_t n = size * count;
  if (r->reply.body.size() + n > r->maxBytes) {
    r->tooLarge = true;
    return 0;  // a short count makes curl abort the transfer
  }
  r->reply.body.append(data, n);
  return n;
}

long Millis(double seconds) { return static_cast<long>(seconds * 1000); }

}  // namespace

CurlHttpTransport::CurlHttpTransport(CurlHttpSettings settings) : settings_(settings) {
  GlobalInit();
  multi_ = curl_multi_init();
}

CurlHttpTransport::~CurlHttpTransport() {
  for (auto& [id, r] : requests_) {
    // Ended requests gave up their handle in Collect. The rest must leave the multi handle before
    // it is cleaned up below.
    if (!r->easy) continue;
    curl_multi_remove_handle(Multi(multi_), r->easy);
    curl_easy_cleanup(r->easy);
  }
  requests_.clear();
  if (multi_) curl_multi_cleanup(Multi(multi_));
}

HttpTransport::RequestId CurlHttpTransport::Get(const std::string& url) {
  RequestId id = next_++;
  auto r = std::make_unique<Request>();
  r->maxBytes = settings_.MaxReplyBytes;
  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  // A request that can't start still gets an id and an entry, so the caller learns of the failure
  // through Reply like any other.
  if (!easy) {
    r->reply.state = HttpReply::State::Failed;
    r->reply.error = "cannot start a request";
    requests_[id] = std::move(r);
    return id;
  }
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals would hit the game's own handlers
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(settings_.ConnectTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(settings_.TotalTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings_.LowSpeedBytesPerSecond);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings_.LowSpeedSeconds);
  // This refuses a reply by its announced length; OnBody counts the bytes that really arrive, for
  // replies that announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.MaxReplyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
  // Lets Collect get from the easy handle back to its Request. The pointer survives the move into
  // the map, since only the unique_ptr moves.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
  r->easy = easy;
  if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    r->easy = nullptr;
    r->reply.state = HttpReply::State::Failed;
    r->reply.error = "cannot queue the request";
  }
  requests_[id] = std::move(r);
  return id;
}

void CurlHttpTransport::Poll() {
  if (!multi_ || PendingCount() == 0) return;
  int running = 0;
  curl_multi_perform(Multi(multi_), &running);  // never waits
  Collect();
}

void CurlHttpTransport::Collect() {
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // Both values are copied out first: removing the handle from the multi handle invalidates msg.
    CURL* easy = msg->easy_handle;
    CURLcode result = msg->data.result;
    Request* r = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
    curl_multi_remove_handle(Multi(multi_), easy);
    if (r) {
      if (result == CURLE_OK) {
        r->reply.state = HttpReply::State::Done;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r->reply.status);
      } else {
        r->reply.state = HttpReply::State::Failed;
        r->reply.error =
            r->tooLarge || result == CURLE_FILESIZE_EXCEEDED ? "reply too large" : curl_easy_strerror(result);
        // A failed reply never shows the part of a body that came before the failure.
        r->reply.body.clear();
      }
      r->easy = nullptr;
    }
    curl_easy_cleanup(easy);
  }
}

const HttpReply* CurlHttpTransport::Reply(RequestId id) const {
  auto it = requests_.find(id);
  return it == requests_.end() ? nullptr : &it->second->reply;
}

void CurlHttpTransport::Forget(RequestId id) {
  auto it = requests_.find(id);
  if (it == requests_.end()) return;
  // Forgetting a request in flight cancels it. Erasing the entry also ends the life of the pointer
  // Reply gave out for this id.
  if (CURL* easy = it->second->easy) {
    curl_multi_remove_handle(Multi(multi_), easy);
    curl_easy_cleanup(easy);
  }
  requests_.erase(it);
}

std::size_t CurlHttpTransport::PendingCount() const {
  std::size_t n = 0;
  for (const auto& [id, r] : requests_) n += r->reply.state == HttpReply::State::Pending;
  return n;
}

void CurlHttpTransport::Drain(double seconds) {
  using Clock = std::chrono::steady_clock;
  auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (multi_ && PendingCount() > 0) {
    auto now = Clock::now();
    // Requests still running at the deadline stay pending. With zero seconds the loop ends here
    // before any transfer is moved.
    if (now >= end) break;
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    Collect();
    if (PendingCount() == 0) break;
    // Sleeps until a socket stirs, for 100 ms at most and never past the deadline: with 40 ms left
    // it waits up to 40.
    long waitMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count());
    curl_multi_poll(Multi(multi_), nullptr, 0, static_cast<int>(std::min(waitMs, 100L)), nullptr);
  }
}

}  // namespace engine::platform
