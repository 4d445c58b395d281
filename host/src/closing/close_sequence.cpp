/*
 * Decides each step of closing as a small state machine that moves from Running through Waiting to
 * Closing, or straight to Closing when the page cannot answer. Each event returns the step the
 * caller must carry out. Finish is returned only once, because finish() enters Closing and every
 * event after that gives None.
 */
#include "closing/close_sequence.hpp"

namespace shotmark {

FlushAnswer parseFlushAnswer(std::string_view text) {
  if (text == "saved")
    return FlushAnswer::Saved;
  if (text == "idle")
    return FlushAnswer::Idle;
  if (text == "failed")
    return FlushAnswer::Failed;
  if (text == "absent")
    return FlushAnswer::Absent;
  return FlushAnswer::Unreadable;
}

std::string_view flushAnswerName(FlushAnswer answer) {
  switch (answer) {
    case FlushAnswer::Saved:
      return "saved";
    case FlushAnswer::Idle:
      return "idle";
    case FlushAnswer::Failed:
      return "failed";
    case FlushAnswer::Absent:
      return "absent";
    case FlushAnswer::Unreadable:
      break;
  }
  return "unreadable";
}

bool pageCanAnswer(const PageState& page) {
  return page.hasView && page.firstLoadCommitted && !page.webProcessGone;
}

CloseSequence::Step CloseSequence::request(CloseKind kind, bool pageCanAnswer) {
  switch (phase_) {
    case Phase::Running:
      kind_ = kind;
      if (!pageCanAnswer)
        return finish();
      phase_ = Phase::Waiting;
      return {Action::AskPage, kind_};
    case Phase::Waiting:
      // The user asked again: stop waiting. A quit among the requests ends the application.
      if (kind == CloseKind::Quit)
        kind_ = CloseKind::Quit;
      // A window close followed by a quit finishes as Quit; a quit followed by a window close also
      // stays Quit.
      return finish();
    case Phase::Closing:
      break;
  }
  return {Action::None, kind_};
}

CloseSequence::Step CloseSequence::pageAnswered(FlushAnswer answer) {
  if (phase_ != Phase::Waiting)
    return {Action::None, kind_};
  // The phase stays Waiting, so repeated "saved" answers keep asking until another answer, the
  // bound or a second request ends it.
  if (answer == FlushAnswer::Saved)
    return {Action::AskPage, kind_};
  return finish();
}

CloseSequence::Step CloseSequence::boundReached() {
  // A bound that fires after the page has already answered must not finish a second time.
  if (phase_ != Phase::Waiting)
    return {Action::None, kind_};
  return finish();
}

CloseSequence::Step CloseSequence::finish() {
  phase_ = Phase::Closing;
  return {Action::Finish, kind_};
}

}  // namespace shotmark
