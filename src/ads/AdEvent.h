// A list of handlers raised together, subscribed and unsubscribed by token. The
// ad networks may raise from their own threads, so the list is locked: Raise
// calls the handlers subscribed when it began, and once Unsubscribe returns the
// handler is neither running on another thread nor called again. A handler must
// not wait for another thread that is subscribing to the same event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  /// Names one subscription; 0 names none.
  using Token = std::uint64_t;

  AdEvent() = default;
  /// Starts out holding `first`.
  explicit AdEvent(Handler first) { Subscribe(std::move(first)); }
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;

  /// Adds a handler, called after those already there; an empty one is not added (token 0).
  Token Subscribe(Handler handler) {
    if (!handler) return 0;
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    handlers_.emplace_back(nextToken_, std::move(handler));
    return nextToken_++;
  }

  /// Removes the handler of this token; false when it was not subscribed.
  bool Unsubscribe(Token token) {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == token) {
        handlers_.erase(it);
        return true;
      }
    return false;
  }

  /// Calls every handler in the order subscribed. A handler may subscribe or
  /// unsubscribe: one added is called from the next Raise, one removed is not
  /// called again, not even later in this one.
  void Raise(Args... args) const {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    const auto snapshot = handlers_;
    for (const auto& entry : snapshot)
      if (Subscribed(entry.first)) entry.second(args...);
  }

  std::size_t HandlerCount() const {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return handlers_.size();
  }

  /// Removes every handler.
  void Clear() {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    handlers_.clear();
  }

 private:
  bool Subscribed(Token token) const {
    for (const auto& entry : handlers_)
      if (entry.first == token) return true;
    return false;
  }

  mutable std::recursive_mutex mutex_;
  std::vector<std::pair<Token, Handler>> handlers_;
  Token nextToken_ = 1;
};
