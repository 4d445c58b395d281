// What happens between a request to close the window or quit and the end of the program: the
// page is first asked to write its pending draft change, and the program ends once it has
// nothing more to write, once the bound runs out, or at once on a second request. Pure: the
// platform backend feeds it events and carries out the steps it returns.
#pragma once

#include <chrono>
#include <string_view>

namespace shotmark {

// The longest the program waits for the page's answer before it closes anyway.
inline constexpr std::chrono::milliseconds kDraftFlushBound{2000};

// The request the page's host entry receives, and the body of the async script that passes it
// (the script's one argument is `request`). A page without the entry answers "absent".
inline constexpr std::string_view kFlushDraftRequest = "flushDraft";
inline constexpr std::string_view kHostEntryScript =
    "if (typeof window.shotmarkHost !== 'function') return 'absent';\n"
    "return await window.shotmarkHost(request);";

// What the user asked for. Closing the only window ends the program as quitting does; they
// differ only in how the platform ends it.
enum class CloseKind { CloseWindow, Quit };

// The page's answer to the flush request. Anything else it might say, a script error or a
// value that is not a string, reads as Unreadable; every answer lets the program end.
enum class FlushAnswer { Saved, Idle, Failed, Absent, Unreadable };

FlushAnswer parseFlushAnswer(std::string_view text);
std::string_view flushAnswerName(FlushAnswer answer);

// What the platform knows of the page when a close request arrives.
struct PageState {
  bool hasView = false;
  bool firstLoadCommitted = false;  // the page's first document exists (its load committed)
  bool webProcessGone = false;      // the web process crashed or was killed
};

// Whether asking the page can get an answer: only a page whose document exists, in a live web
// process, can have a change waiting, so anything else closes without waiting. The document
// exists from its load's commit; the page's scripts run only after that reaches the host, while
// the load's end may reach it after the page already took a change. A page whose code has not
// run yet answers "absent".
bool pageCanAnswer(const PageState& page);

class CloseSequence {
 public:
  enum class Phase {
    Running,  // no close requested yet
    Waiting,  // the page was asked; the bound is running
    Closing,  // the program is ending; further events change nothing
  };

  enum class Action {
    None,     // nothing to do
    AskPage,  // send the flush request (the first one also starts the bound)
    Finish,   // end the program now (CloseWindow: destroy the window; Quit: also quit)
  };

  struct Step {
    Action action;
    CloseKind kind;
    friend bool operator==(const Step&, const Step&) = default;
  };

  // A close or quit request (window close button, menu item, shortcut or signal).
  Step request(CloseKind kind, bool pageCanAnswer);
  // The page answered, or the request failed (Unreadable: the web process went away, a script
  // error). After "saved" the page is asked again: input that reached it while it was writing
  // is in no write yet. Any other answer ends the program.
  Step pageAnswered(FlushAnswer answer);
  // The bound ran out before the page answered.
  Step boundReached();

  Phase phase() const { return phase_; }
  CloseKind kind() const { return kind_; }

 private:
  Step finish();

  Phase phase_ = Phase::Running;
  CloseKind kind_ = CloseKind::CloseWindow;
};

}  // namespace shotmark
