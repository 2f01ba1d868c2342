// Application: quitting, opening an address in the system browser, and handing a
// line of text to the platform to share (the clipboard, a browser's share sheet).
#pragma once

#include <functional>
#include <string>

namespace engine {

class Application {
 public:
  using UrlOpener = std::function<bool(const std::string&)>;
  using TextCopier = std::function<bool(const std::string&)>;

  Application();

  /// Asks the frame loop to stop after the current frame.
  /// Nothing stops at once: the frame in progress runs to its end (and commits its
  /// writes), so a caller must not expect to return into a stopped scene.
  void Quit() { quitRequested_ = true; }
  /// Read by the frame loop after each frame.
  bool QuitRequested() const { return quitRequested_; }
  /// Forgets a quit that the frame loop could not carry out (a web page can't close itself).
  void CancelQuit() { quitRequested_ = false; }

  /// Opens an http(s) address in the system browser. The address is passed as one
  /// argument to the opener program, never through a shell; other schemes are refused.
  bool OpenURL(const std::string& url);
  /// Replaces how addresses are opened (headless runs and tests record them instead).
  void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
  /// The last address asked for, opened or not (for tests and the headless log).
  const std::string& LastOpenedUrl() const { return lastUrl_; }

  /// Puts text on the system clipboard through the copier the backend set; false
  /// without one (headless). The text is kept in LastCopiedText either way.
  bool CopyText(const std::string& text);
  void SetTextCopier(TextCopier copier) { copier_ = std::move(copier); }
  const std::string& LastCopiedText() const { return lastCopied_; }

  /// The default opener: runs xdg-open with the address as its only argument.
  static bool SpawnBrowser(const std::string& url);

  /// Shares `text` as the platform can; returns a word for the player saying what was
  /// done ("COPIED"), or empty when nothing could be (no sharer: headless runs).
  using TextSharer = std::function<std::string(const std::string&)>;
  std::string ShareText(const std::string& text);
  void SetTextSharer(TextSharer sharer) { sharer_ = std::move(sharer); }
  const std::string& LastSharedText() const { return lastShared_; }

 private:
  bool quitRequested_ = false;
  UrlOpener opener_;
  std::string lastUrl_;
  TextSharer sharer_;
  std::string lastShared_;
  TextCopier copier_;
  std::string lastCopied_;
};

}  // namespace engine
