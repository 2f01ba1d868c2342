// KeyValueStore's public face: the typed reads and writes over the values in memory,
// and closing. Opening is in StoreOpen.cpp, the commit in StoreCommit.cpp, the log's
// copy in Checkpointer.cpp.
#include "engine/store/KeyValueStore.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/store/StoreImpl.h"

namespace engine {

using detail::Quoted;

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() {
  Impl& impl = *impl_;
  // A running copy of the log holds the write turn, so it is let finish before the last commit is
  // tried. The destroying thread must not hold that turn itself.
  impl.checkpointer.WaitIdle();
  // A store that let its file go keeps its later writes in memory on purpose.
  if (impl.fault != SaveFault::Detached && !impl.Commit(CLOSE_LOCK_WAIT, false))
    Log::Error("store " + Quoted(impl.file.empty() ? impl.retryFile : impl.file) + ": closed with " +
               std::to_string(impl.dirty.size() + impl.clearAll) + " writes that could not be committed");
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInDirectory(const std::filesystem::path& directory) {
  return Open(directory / FILE_NAME);
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  const detail::Value* found = impl_->Find(key);
  return found ? detail::ReadInt(*found, defaultValue) : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const detail::Value* found = impl_->Find(key);
  return found ? detail::ReadFloat(*found, defaultValue) : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = impl_->values.find(key);
  return it == impl_->values.end() ? std::string(defaultValue) : detail::ReadString(it->second, defaultValue);
}

// A 64-bit integer holds each int exactly and a double each float, so widening loses nothing.
// SetString makes its own copy of the text, so the caller's buffer need not outlive the call.
void KeyValueStore::SetInt(std::string_view key, int value) { impl_->Put(key, static_cast<std::int64_t>(value)); }
void KeyValueStore::SetFloat(std::string_view key, float value) { impl_->Put(key, static_cast<double>(value)); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { impl_->Put(key, std::string(value)); }

bool KeyValueStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void KeyValueStore::DeleteAll() {
  impl_->values.clear();
  impl_->ForgetFound();
  // Pending writes to single keys are pointless once all keys go; clearAll alone carries the
  // deletion to a later commit.
  impl_->dirty.clear();
  impl_->clearAll = true;
}

// The commit's result is not passed on; a caller can look at Fault() and PendingWrites() instead.
void KeyValueStore::CommitFrame() { impl_->Commit(COMMIT_LOCK_WAIT); }

void KeyValueStore::Flush() { impl_->Flush(); }

// Refers to the store's own path, which Detach empties, so a caller that needs it afterwards must
// copy it first.
const std::filesystem::path& KeyValueStore::File() const { return impl_->file; }

KeyValueStore::SaveFault KeyValueStore::Fault() const { return impl_->fault; }

// Commits what is pending, then gives up the file while the values stay readable in memory. The
// Detached fault makes a second call return at once and tells the destructor to skip its final
// commit.
void KeyValueStore::Detach() {
  Impl& impl = *impl_;
  if (impl.fault == SaveFault::Detached) return;
  impl.checkpointer.WaitIdle();
  if (impl.db && !impl.Commit(CLOSE_LOCK_WAIT, false))
    Log::Error("store " + Quoted(impl.file) + ": let go with " + std::to_string(impl.dirty.size() + impl.clearAll) +
               " writes that could not be committed");
  impl.Close();
  // The paths are emptied only now because the error message above still names the file.
  impl.file.clear();
  impl.retryFile.clear();
  impl.fault = SaveFault::Detached;
}

// Unlike GetInt, this lets a caller tell a missing key from one that holds the default.
std::optional<int> KeyValueStore::FindInt(std::string_view key) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::nullopt;
  return detail::ReadNumber(it->second);
}

// A pending DeleteAll counts as one write however many keys it removed: with two entries in dirty
// and clearAll set, the result is 3.
std::size_t KeyValueStore::PendingWrites() const { return impl_->dirty.size() + (impl_->clearAll ? 1 : 0); }

std::chrono::microseconds KeyValueStore::LastLockWait() const { return impl_->lockWaited; }
int KeyValueStore::LockedCommits() const { return impl_->lockedCommits; }
int KeyValueStore::HeldCommits() const { return impl_->heldCommits; }

}  // namespace engine
