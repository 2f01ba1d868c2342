// Placeholder in-memory store; the SQLite store replaces it.
#include "engine/KeyValueStore.h"

#include <map>
#include <variant>

namespace engine {

struct KeyValueStore::Impl {
  // Each key holds one value of one type, and a later write may change the type. The transparent
  // comparator lets find take a string_view without building a string.
  std::map<std::string, std::variant<int, float, std::string>, std::less<>> values;
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}
KeyValueStore::~KeyValueStore() = default;
std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}
// A missing key or a value of another type gives the default, with no conversion: after SetInt of
// 3, GetFloat with default 1 returns 1.
template <class T>
static T Read(const KeyValueStore::Impl& i, std::string_view k, T d) {
  auto it = i.values.find(k);
  if (it == i.values.end()) return d;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return d;
}
int KeyValueStore::GetInt(std::string_view k, int d) const { return Read<int>(*impl_, k, d); }
float KeyValueStore::GetFloat(std::string_view k, float d) const { return Read<float>(*impl_, k, d); }
std::string KeyValueStore::GetString(std::string_view k, std::string_view d) const {
  return Read<std::string>(*impl_, k, std::string(d));
}
void KeyValueStore::SetInt(std::string_view k, int v) { impl_->values[std::string(k)] = v; }
void KeyValueStore::SetFloat(std::string_view k, float v) { impl_->values[std::string(k)] = v; }
// The text is copied, so the caller's view need not outlive the call.
void KeyValueStore::SetString(std::string_view k, std::string_view v) { impl_->values[std::string(k)] = std::string(v); }
bool KeyValueStore::HasKey(std::string_view k) const { return impl_->values.find(k) != impl_->values.end(); }
void KeyValueStore::DeleteAll() { impl_->values.clear(); }
void KeyValueStore::CommitFrame() {}
void KeyValueStore::Flush() {}

}  // namespace engine
