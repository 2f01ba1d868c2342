// UIEvent: a list of listeners that a UI control calls, in the order they were added.
// Copies of a control copy its listeners as they are. A listener outlives the frame it
// was added in: it must not capture a raw pointer to anything the scene may remove
// (capture a Handle, or the game's accessor), nor a reference to a local.
#pragma once

#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Appends a listener; one added twice runs twice.
  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  /// Removes every listener.
  void RemoveAllListeners() { listeners_.clear(); }
  /// Calls every listener; listeners added or removed meanwhile take effect next time.
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& l : snapshot)
      if (l) l(args...);
  }
  /// Listeners added and not removed.
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
