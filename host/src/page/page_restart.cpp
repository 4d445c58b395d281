/*
 * Decides whether a page whose process ended is loaded again, and words the outcome for the user
 * and the logs. The decision rests only on the time since the last restart; the engine's reason
 * affects the wording alone.
 */
#include "page/page_restart.hpp"

namespace shotmark {
namespace {

std::string_view engineSays(PageEndReason reason) {
  switch (reason) {
    case PageEndReason::Crashed:
      // Leaves the switch for the shared return below, which also covers a value outside the enum.
      break;
    case PageEndReason::ExceededMemoryLimit:
      return "The web engine says it ended the page for using more memory than it allows.";
    case PageEndReason::TerminatedByApi:
      return "The web engine says it ended the page because it was asked to.";
  }
  return "The web engine says the page's process crashed.";
}

}  // namespace

AfterPageEnd afterPageEnded(std::optional<std::chrono::milliseconds> sinceRestart) {
  // A first end has no earlier restart and starts again. After one, 9,999 ms gives up and 10,000
  // ms starts again.
  if (sinceRestart && *sinceRestart < kRestartSettleTime)
    return AfterPageEnd::GiveUp;
  return AfterPageEnd::StartAgain;
}

std::string pageStoppedAgainSentence(PageEndReason reason) {
  std::string sentence = "Shotmark's page stopped again within " +
                         std::to_string(kRestartSettleTime.count()) +
                         " seconds of being started again, so it was not started once more. ";
  sentence += engineSays(reason);
  sentence += " Your board is kept as it was at its last save.";
  return sentence;
}

std::string_view pageEndReasonName(PageEndReason reason) {
  switch (reason) {
    case PageEndReason::Crashed:
      break;
    case PageEndReason::ExceededMemoryLimit:
      return "exceeded-memory-limit";
    case PageEndReason::TerminatedByApi:
      return "terminated-by-api";
  }
  return "crashed";
}

}  // namespace shotmark
