// Entry point of shotmark-test, the test build. It is the only program that reads its arguments:
//   --automation          WebDriver mode for WebKitWebDriver, which starts the binary with the
//                         arguments of its "webkitgtk:browserOptions" capability (it adds none
//                         itself, so the capability must list "--automation"). Website data is
//                         ephemeral in this mode.
//   --inject-script=PATH  the JavaScript file is injected into the top frame at document end.
// Without --automation it behaves like the released program (persistent website data under
// $XDG_DATA_HOME/shotmark, downloads to the XDG download folder) plus:
//   - page script can post to window.webkit.messageHandlers.shotmarkTest; every message is
//     printed to standard output as one line "shotmarkTest: <message>" (strings as they are,
//     other values and strings with line breaks as compact JSON), flushed at once;
//   - every download prints "shotmarkDownload: suggested <name as a JSON string>" when WebKit
//     asks where to save it, then "shotmarkDownload: finished <absolute path>" or
//     "shotmarkDownload: failed <reason>";
//   - every step of closing prints "shotmarkClose: <event> -> <action>", e.g.
//     "request quit -> ask", "answer saved -> ask", "answer idle -> finish", "bound -> finish".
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
              << "usage: shotmark-test [--automation] [--inject-script=PATH]\n";
    return 2;
  }
  return shotmark::run(std::get<shotmark::LaunchOptions>(parsed));
}
