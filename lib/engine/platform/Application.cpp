/*
 * Passes text and addresses to replaceable handlers, keeping the last of each for reading back.
 * Sharing and copying have no handler at first and then report empty or false, while addresses go
 * to SpawnBrowser by default. OpenURL checks an address before storing it or calling the opener.
 */
#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {
bool IsWebAddress(const std::string& url) {
  auto starts = [&](const char* p) {
    std::string s(p);
    if (url.size() < s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
  return true;
}
}  // namespace

Application::Application() : opener_(SpawnBrowser) {}

std::string Application::ShareText(const std::string& text) {
  lastShared_ = text;
  return sharer_ ? sharer_(text) : std::string();
}

bool Application::CopyText(const std::string& text) {
  lastCopied_ = text;
  return copier_ && copier_(text);
}

bool Application::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Warning("Refusing to open address: " + url);
    return false;
  }
  lastUrl_ = url;
  return opener_ ? opener_(url) : false;
}

bool Application::SpawnBrowser(const std::string& url) {
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // Returns an error number instead of setting errno. Success means only that the program started,
  // as its exit status isn't examined.
  if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
    Log::Warning("Could not start the browser for " + url);
    return false;
  }
  // Reaped off the main thread so that a slow opener never holds up a frame.
  std::thread([pid] {
    int status = 0;
    // Without this wait the finished child would remain as a zombie.
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace engine
