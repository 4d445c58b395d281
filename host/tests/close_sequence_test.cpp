// The close sequence: ask the page until it has nothing more to write; end then, on the bound or
// on a second request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closing/close_sequence.hpp"

namespace shotmark {
namespace {

using Action = CloseSequence::Action;
using Phase = CloseSequence::Phase;
using Step = CloseSequence::Step;

// The vocabulary of the case table. The Loaded and NoPage variants are the same request with a
// page that can or cannot be asked; Lost stands for an answer that could not be read.
enum class Event {
  CloseLoaded,
  QuitLoaded,
  CloseNoPage,
  QuitNoPage,
  Saved,
  Idle,
  Failed,
  Lost,
  Bound
};

// Translates a table event into the matching call and hands back the step the sequence decided on,
// so that a case can be written as two parallel lists.
Step apply(CloseSequence& sequence, Event event) {
  switch (event) {
    case Event::CloseLoaded:
      return sequence.request(CloseKind::CloseWindow, true);
    case Event::QuitLoaded:
      return sequence.request(CloseKind::Quit, true);
    case Event::CloseNoPage:
      return sequence.request(CloseKind::CloseWindow, false);
    case Event::QuitNoPage:
      return sequence.request(CloseKind::Quit, false);
    case Event::Saved:
      return sequence.pageAnswered(FlushAnswer::Saved);
    case Event::Idle:
      return sequence.pageAnswered(FlushAnswer::Idle);
    case Event::Failed:
      return sequence.pageAnswered(FlushAnswer::Failed);
    case Event::Lost:
      return sequence.pageAnswered(FlushAnswer::Unreadable);
    case Event::Bound:
      return sequence.boundReached();
  }
  // Not reached for the enumerators above; it gives the function a result for values outside the
  // enum.
  return {Action::None, CloseKind::CloseWindow};
}

// One scenario: steps holds exactly one entry per event, in the same order, and end is the phase
// after the last event. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct SequenceCase {
  std::string name;
  std::vector<Event> events;
  std::vector<Step> steps;
  Phase end;
};

// A step carries its close kind even when there is nothing to do, so there are two "nothing"
// values: after a quit the idle steps still say Quit, after a window close they say CloseWindow.
constexpr Step kAsk{Action::AskPage, CloseKind::CloseWindow};
constexpr Step kAskQuit{Action::AskPage, CloseKind::Quit};
constexpr Step kClose{Action::Finish, CloseKind::CloseWindow};
constexpr Step kQuit{Action::Finish, CloseKind::Quit};
constexpr Step kNothing{Action::None, CloseKind::CloseWindow};
constexpr Step kNothingQuit{Action::None, CloseKind::Quit};

class CloseSequences : public ::testing::TestWithParam<SequenceCase> {};

// All events of a case go through a single sequence object, so a step depends on what came before
// it. The same answer can lead to another question, to the end or to nothing.
TEST_P(CloseSequences, StepsFollowTheEvents) {
  CloseSequence sequence;
  EXPECT_EQ(sequence.phase(), Phase::Running);
  std::vector<Step> steps;
  for (const Event event : GetParam().events)
    steps.push_back(apply(sequence, event));
  EXPECT_EQ(steps, GetParam().steps);
  EXPECT_EQ(sequence.phase(), GetParam().end);
}

// Saved is the one answer that leads to another question, because the page may have more to write;
// QuitAsksAgainAfterAWrite goes ask, ask, quit. Idle, Failed and Lost all finish. Two cases are
// easy to misread. In RequestsAfterTheEnd a later quit yields the CloseWindow form of nothing:
// once finished, the kind is fixed, whereas during the wait a quit still replaces a close. In
// AnswerWithoutARequest the stray answer and bound arrive before any request and must leave the
// sequence able to start normally, so the close that follows asks the page and the phase is
// Waiting.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseSequences,
    ::testing::Values(
        // A loaded page is asked first; the program ends once it has nothing more to write.
        SequenceCase{"CloseEndsWhenThePageIsIdle",
                     {Event::CloseLoaded, Event::Idle},
                     {kAsk, kClose},
                     Phase::Closing},
        SequenceCase{"QuitAsksAgainAfterAWrite",
                     {Event::QuitLoaded, Event::Saved, Event::Idle},
                     {kAskQuit, kAskQuit, kQuit},
                     Phase::Closing},
        SequenceCase{"EveryWriteIsFollowedByAnotherAsk",
                     {Event::CloseLoaded, Event::Saved, Event::Saved, Event::Idle},
                     {kAsk, kAsk, kAsk, kClose},
                     Phase::Closing},
        SequenceCase{"AFailedWriteIsNotRetried",
                     {Event::QuitLoaded, Event::Saved, Event::Failed},
                     {kAskQuit, kAskQuit, kQuit},
                     Phase::Closing},
        SequenceCase{"ALostRequestEndsTheWait",
                     {Event::CloseLoaded, Event::Lost},
                     {kAsk, kClose},
                     Phase::Closing},
        SequenceCase{"BoundEndsTheWait",
                     {Event::QuitLoaded, Event::Bound},
                     {kAskQuit, kQuit},
                     Phase::Closing},
        SequenceCase{"BoundEndsRepeatedWrites",
                     {Event::QuitLoaded, Event::Saved, Event::Saved, Event::Bound},
                     {kAskQuit, kAskQuit, kAskQuit, kQuit},
                     Phase::Closing},
        SequenceCase{"StillWaitingUntilSomethingHappens",
                     {Event::CloseLoaded, Event::Saved},
                     {kAsk, kAsk},
                     Phase::Waiting},
        // No page to ask: no wait at all.
        SequenceCase{"NoPageClosesAtOnce", {Event::CloseNoPage}, {kClose}, Phase::Closing},
        SequenceCase{"NoPageQuitsAtOnce", {Event::QuitNoPage}, {kQuit}, Phase::Closing},
        // A second request while waiting ends the program at once; a quit wins over a close.
        SequenceCase{"SecondQuitEndsTheWait",
                     {Event::QuitLoaded, Event::QuitLoaded},
                     {kAskQuit, kQuit},
                     Phase::Closing},
        SequenceCase{"SecondCloseEndsTheWait",
                     {Event::CloseLoaded, Event::CloseNoPage},
                     {kAsk, kClose},
                     Phase::Closing},
        SequenceCase{"SecondRequestBetweenWrites",
                     {Event::CloseLoaded, Event::Saved, Event::CloseLoaded},
                     {kAsk, kAsk, kClose},
                     Phase::Closing},
        SequenceCase{"QuitDuringACloseQuits",
                     {Event::CloseLoaded, Event::QuitLoaded},
                     {kAsk, kQuit},
                     Phase::Closing},
        SequenceCase{"CloseDuringAQuitStillQuits",
                     {Event::QuitLoaded, Event::CloseLoaded},
                     {kAskQuit, kQuit},
                     Phase::Closing},
        // Events after the end, and stale answers, change nothing: the program ends once.
        SequenceCase{"LateAnswerAfterSecondRequest",
                     {Event::QuitLoaded, Event::QuitLoaded, Event::Saved, Event::Bound},
                     {kAskQuit, kQuit, kNothingQuit, kNothingQuit},
                     Phase::Closing},
        SequenceCase{"BoundAfterAnswer",
                     {Event::CloseLoaded, Event::Idle, Event::Bound},
                     {kAsk, kClose, kNothing},
                     Phase::Closing},
        SequenceCase{"RequestsAfterTheEnd",
                     {Event::CloseNoPage, Event::QuitLoaded, Event::CloseLoaded},
                     {kClose, kNothing, kNothing},
                     Phase::Closing},
        SequenceCase{"AnswerWithoutARequest",
                     {Event::Saved, Event::Bound, Event::CloseLoaded},
                     {kNothing, kNothing, kAsk},
                     Phase::Waiting}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// All three conditions must hold at once: a view, a committed first document and a living web
// process. Asking in any other state would leave the close waiting for an answer that cannot come,
// until the bound ends it.
TEST(CloseSequence, AsksOnlyAnExistingDocumentInALiveWebProcess) {
  struct Case {
    PageState page;
    bool canAnswer = false;
  };
  // The flags are listed as view, first load committed, process gone. The last row fails on two
  // conditions at the same time.
  const Case cases[] = {
      {{true, true, false}, true},
      {{false, false, false}, false},  // no view (the window is gone)
      {{true, false, false}, false},   // its first document not committed yet
      {{true, true, true}, false},     // the web process crashed or was killed
      {{true, false, true}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pageCanAnswer(c.page), c.canAnswer)
        << c.page.hasView << c.page.firstLoadCommitted << c.page.webProcessGone;
  }
}

// The answer must match exactly: "Saved" with a capital and "saved " with a trailing space are
// both unreadable, as is empty text. An unexpected reply is never taken for a successful write.
TEST(CloseSequence, ReadsThePageAnswer) {
  struct Case {
    std::string text;
    FlushAnswer answer;
  };
  const Case cases[] = {
      {"saved", FlushAnswer::Saved},        {"idle", FlushAnswer::Idle},
      {"failed", FlushAnswer::Failed},      {"absent", FlushAnswer::Absent},
      {"", FlushAnswer::Unreadable},        {"Saved", FlushAnswer::Unreadable},
      {"unknown", FlushAnswer::Unreadable}, {"saved ", FlushAnswer::Unreadable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseFlushAnswer(c.text), c.answer) << c.text;
    // Every answer has a name, and a known name reads back as its answer.
    EXPECT_EQ(parseFlushAnswer(flushAnswerName(c.answer)), c.answer) << c.text;
  }
}

}  // namespace
}  // namespace shotmark
