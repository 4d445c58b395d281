// The requests the host sends the page through its one entry, window.shotmarkHost(request), other
// than closing's flush and the Edit menu's undo (closing/, menu/). Each is a plain string or an
// object of string fields with a "request" name; the page answers with a short word. A page
// still starting answers "absent" (no entry yet) or "unknown" (the entry is there but this
// request is not answered yet), and the request is sent again after a pause, for a while.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shotmark {

struct HostRequest {
  std::string name;  // "showBoards", "saveBoard", "openFile", "notice", "storageUnavailable"
  // Fields besides the name, in order. A request without fields is sent as the bare string.
  std::vector<std::pair<std::string, std::string>> fields;

  friend bool operator==(const HostRequest&, const HostRequest&) = default;
};

// Ctrl+O, File > Boards…: save the open board and show the list of boards. Answers "done".
HostRequest showBoardsRequest();
// Ctrl+S, File > Save Board As…: download "{title}.shotmark". Answers "done" or "idle".
HostRequest saveBoardRequest();
// Fetch `url` (an opened file's address) and open it under `name`. Answers "opening".
HostRequest openFileRequest(std::string_view url, std::string_view name);
// Show `text` in the page's error banner. Answers "shown".
HostRequest noticeRequest(std::string_view text);
// Show `text` and say it in place of later save failures: nothing can be stored. Answers "shown".
HostRequest storageUnavailableRequest(std::string_view text);

// The request as compact JSON, as the page receives it ("showBoards" or {"request":...}).
std::string describeRequest(const HostRequest& request);

inline constexpr std::chrono::milliseconds kPageRetryInterval{100};
inline constexpr std::chrono::milliseconds kPagePatience{30'000};

enum class AnswerStep {
  Done,    // the page took the request (whatever it answered)
  Retry,   // ask again after kPageRetryInterval
  GiveUp,  // the page did not take it within kPagePatience of the first try
};

// What to do with the page's `answer` (empty when the call failed or answered no string),
// `elapsed` after the request was first sent. Only a page still starting is asked again.
AnswerStep stepAfterAnswer(std::string_view answer, std::chrono::milliseconds elapsed);

}  // namespace shotmark
