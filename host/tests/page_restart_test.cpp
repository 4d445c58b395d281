// Whether a page whose web process ended is loaded again or left ended with a message.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "page/page_restart.hpp"

namespace shotmark {
namespace {

using std::chrono::milliseconds;

// The limit is exclusive: an end 9,999 ms after the last restart gives up, while one at exactly
// 10,000 ms starts the page again. No value means there has been no restart yet, which always
// allows one.
TEST(PageRestart, StartsAgainUnlessThePageEndedWithinTenSecondsOfTheLastRestart) {
  struct Case {
    std::optional<milliseconds> sinceRestart;
    AfterPageEnd after = AfterPageEnd::StartAgain;
  };
  const Case cases[] = {
      {std::nullopt, AfterPageEnd::StartAgain},  // the first end of this run
      {milliseconds(0), AfterPageEnd::GiveUp},
      {milliseconds(3'000), AfterPageEnd::GiveUp},
      {milliseconds(9'999), AfterPageEnd::GiveUp},
      {milliseconds(10'000), AfterPageEnd::StartAgain},
      {milliseconds(600'000), AfterPageEnd::StartAgain},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(afterPageEnded(c.sinceRestart), c.after)
        << (c.sinceRestart ? std::to_string(c.sinceRestart->count()) + " ms" : "never restarted");
  }
}

// The crash sentence is pinned word for word. The other two reasons are checked only for the
// phrase that tells them apart, so the shared wording is guarded by the first check alone.
TEST(PageRestart, TheMessageSaysWhatTheEngineGaveAsTheReason) {
  EXPECT_EQ(pageStoppedAgainSentence(PageEndReason::Crashed),
            "Shotmark's page stopped again within 10 seconds of being started again, so it was "
            "not started once more. The web engine says the page's process crashed. Your board "
            "is kept as it was at its last save.");
  EXPECT_NE(pageStoppedAgainSentence(PageEndReason::ExceededMemoryLimit).find("more memory"),
            std::string::npos);
  EXPECT_NE(pageStoppedAgainSentence(PageEndReason::TerminatedByApi).find("asked to"),
            std::string::npos);
}

}  // namespace
}  // namespace shotmark
