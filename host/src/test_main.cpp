// Entry point of shotmark-test, the test build. It takes its own options from the front:
//   --automation          WebDriver mode for WebKitWebDriver, which starts the binary with the
//                         arguments of its "webkitgtk:browserOptions" capability (it adds none
//                         itself, so the capability must list "--automation"). Website data is
//                         ephemeral in this mode.
//   --inject-script=PATH  the JavaScript file is injected into the top frame at document end.
//   --application-id=ID   one instance per id, as in the released program: a second launch
//                         with the same id (on the same session bus) hands its files to the
//                         first and ends. Without it, every launch is an instance of its own.
// The arguments after the options (or after "--") are files to open, as in the released program.
// Without --automation it behaves like the released program (persistent website data under
// $XDG_DATA_HOME/shotmark, downloads to the XDG download folder) plus:
//   - page script can post to window.webkit.messageHandlers.shotmarkTest; every message is
//     printed to standard output as one line "shotmarkTest: <message>" (strings as they are,
//     other values and strings with line breaks as compact JSON), flushed at once;
//   - every download prints "shotmarkDownload: suggested <name as a JSON string>" when WebKit
//     asks where to save it, then "shotmarkDownload: finished <absolute path>" or
//     "shotmarkDownload: failed <reason>";
//   - every step of closing prints "shotmarkClose: <event> -> <action>", e.g.
//     "request quit -> ask", "answer saved -> ask", "answer idle -> finish", "bound -> finish";
//   - every other request to the page prints "shotmarkHost: <request as JSON> -> <answer>" once
//     the page took it (or "-> gave up"), e.g. "shotmarkHost: \"saveBoard\" -> done".
// Unknown arguments end the program with status 2 and a usage line.
#include <iostream>
#include <string_view>
#include <vector>

#include "startup/run.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto parsed = shotmark::parseTestArguments(arguments);
  if (const auto* error = std::get_if<shotmark::ArgumentError>(&parsed)) {
    std::cerr << "shotmark-test: " << error->message << '\n'
              << "usage: shotmark-test [--automation] [--inject-script=PATH] [--application-id=ID] "
                 "[--] [FILE...]\n";
    return 2;
  }
  return shotmark::run(std::get<shotmark::LaunchOptions>(parsed));
}
