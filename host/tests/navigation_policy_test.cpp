// Which navigations the main window loads.
#include <gtest/gtest.h>

#include <string>

#include "navigation/navigation_policy.hpp"

namespace shotmark {
namespace {

TEST(NavigationPolicy, OnlyTheAppOriginLoads) {
  struct Case {
    std::string url;
    bool allowed;
  };
  const Case cases[] = {
      {"shotmark://localhost/index.html", true},
      {"shotmark://localhost/", true},
      {"shotmark://localhost", true},
      {"shotmark://localhost/index.html?install=1", true},
      {"shotmark://localhost#top", true},
      {"blob:shotmark://localhost/6f1c1a4e-0a43-4a39-9d47-2b1c9a3f7d10", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"data:text/plain;base64,aGk=", true},
      {"shotmark://localhost.evil.com/", false},
      {"shotmark://localhost:8080/", false},
      {"shotmark://other/", false},
      {"https://example.com/", false},
      {"http://localhost/", false},
      {"file:///etc/passwd", false},
      {"blob:https://example.com/1234", false},
      {"about:config", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isAllowedNavigation(c.url), c.allowed) << c.url;
}

// The second argument adds one more permitted origin. Port 51730 begins with 5173 and must still
// be refused, and without the argument the same server address is refused too.
TEST(NavigationPolicy, DevelopmentServerOriginWhenConfigured) {
  EXPECT_TRUE(isAllowedNavigation("http://localhost:5173/index.html", "http://localhost:5173"));
  EXPECT_FALSE(isAllowedNavigation("http://localhost:51730/", "http://localhost:5173"));
  EXPECT_FALSE(isAllowedNavigation("http://localhost:5173/index.html"));
}

// The navigation rule also permits "about:blank", so being permitted is not enough to make an
// address a download; the blob and data schemes are.
TEST(NavigationPolicy, InMemoryDocumentsBecomeDownloads) {
  EXPECT_TRUE(isInMemoryDocument("blob:shotmark://localhost/6f1c1a4e"));
  EXPECT_TRUE(isInMemoryDocument("data:text/plain,hi"));
  EXPECT_FALSE(isInMemoryDocument("shotmark://localhost/index.html"));
  EXPECT_FALSE(isInMemoryDocument("about:blank"));
}

}  // namespace
}  // namespace shotmark
