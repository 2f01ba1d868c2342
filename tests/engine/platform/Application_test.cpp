/*
 * Checks which addresses an Application passes to its installed opener, and that quitting only
 * raises a flag.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace engine;

TEST(Application, OpensOnlyWebAddressesThroughTheOpener) {
  LogCapture log;
  Application app;
  std::vector<std::string> opened;
  app.SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_TRUE(app.OpenURL("https://example.org/store/apps/details?id=a.b"));
  // The third and fourth begin like web addresses but contain a space or a line break. Each of the
  // five must also log its own refusal.
  const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "https://x.org/a b", "http://x\n;rm", ""};
  for (const char* url : refused) EXPECT_FALSE(app.OpenURL(url)) << url;
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/store/apps/details?id=a.b"});
  EXPECT_EQ(log.CountContaining("Refusing"), 5);
}

TEST(Application, QuitIsARequestForTheLoop) {
  Application app;
  EXPECT_FALSE(app.QuitRequested());
  app.Quit();
  EXPECT_TRUE(app.QuitRequested());
}
