// The requests the host sends the page, as the page receives them, and how long a page that is
// still starting is waited for.
#include <gtest/gtest.h>

#include <chrono>

#include "page/host_requests.hpp"

namespace shotmark {
namespace {

using std::chrono::milliseconds;

TEST(HostRequests, AreBareNamesOrObjectsOfStrings) {
  EXPECT_EQ(describeRequest(showBoardsRequest()), R"("showBoards")");
  EXPECT_EQ(describeRequest(saveBoardRequest()), R"("saveBoard")");
  EXPECT_EQ(
      describeRequest(openFileRequest("shotmark://localhost/opened/ab", "Take \"2\".wav")),
      R"({"request":"openFile","url":"shotmark://localhost/opened/ab","name":"Take \"2\".wav"})");
  EXPECT_EQ(describeRequest(noticeRequest("a\nb\\c")),
            R"({"request":"notice","text":"a\u000ab\\c"})");
  EXPECT_EQ(describeRequest(storageUnavailableRequest("x")),
            R"({"request":"storageUnavailable","text":"x"})");
}

TEST(HostRequests, APageStillStartingIsAskedAgainForThirtySeconds) {
  struct Case {
    const char* answer;
    milliseconds elapsed;
    AnswerStep step;
  };
  const Case cases[] = {
      {"absent", milliseconds(0), AnswerStep::Retry},
      {"unknown", milliseconds(1500), AnswerStep::Retry},
      {"absent", milliseconds(29'900), AnswerStep::Retry},
      {"absent", milliseconds(29'901), AnswerStep::GiveUp},
      {"unknown", milliseconds(45'000), AnswerStep::GiveUp},
      // Whatever else the page says, or a failed call (no answer), ends the request.
      {"opening", milliseconds(0), AnswerStep::Done},
      {"shown", milliseconds(40'000), AnswerStep::Done},
      {"idle", milliseconds(10), AnswerStep::Done},
      {"", milliseconds(10), AnswerStep::Done},
      {"Absent", milliseconds(10), AnswerStep::Done},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stepAfterAnswer(c.answer, c.elapsed), c.step)
        << '"' << c.answer << "\" after " << c.elapsed.count() << " ms";
  }
  EXPECT_EQ(kPageRetryInterval, milliseconds(100));
}

}  // namespace
}  // namespace shotmark
