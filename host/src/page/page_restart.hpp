// When the page's web process ends under the app (a crash, the out-of-memory killer, a kill of
// that process alone), the host loads the page again, and the page restores its last saved board
// by itself. A page that ends again soon after such a restart would only end again: the host
// then says why instead of starting it over and over.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace shotmark {

// Why the web engine says the page's process ended.
enum class PageEndReason {
  Crashed,              // it crashed, or was killed by a signal
  ExceededMemoryLimit,  // the engine ended it for taking more memory than it allows
  TerminatedByApi,      // the application asked the engine to end it
};

enum class AfterPageEnd {
  StartAgain,  // load the page again
  GiveUp,      // leave it ended and tell the user why
};

// A page that ends within this long of being started again is not started again by itself.
inline constexpr std::chrono::seconds kRestartSettleTime{10};

// What to do once the page's process has ended, `sinceRestart` after the host last started the
// page again (none when it never did).
AfterPageEnd afterPageEnded(std::optional<std::chrono::milliseconds> sinceRestart);

// What the page's banner says once it runs again.
inline constexpr std::string_view kPageRestartedNotice =
    "Shotmark's page stopped unexpectedly and was started again; your board was restored from "
    "its last save.";

// The message window's sentence when the host gave up: what happened and what the engine said.
std::string pageStoppedAgainSentence(PageEndReason reason);

// The reason as a word for logs ("crashed", "exceeded-memory-limit", "terminated-by-api").
std::string_view pageEndReasonName(PageEndReason reason);

}  // namespace shotmark
