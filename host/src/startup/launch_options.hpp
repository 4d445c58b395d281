// How the program was launched. The released program reads no command line: its options are
// always the defaults. Only the test build fills them from its arguments.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace shotmark {

struct LaunchOptions {
  // Test build: driven by WebKitWebDriver (ephemeral website data, automation allowed).
  bool automation = false;
  // Test build: a JavaScript file injected into the top frame at document end.
  std::optional<std::string> injectScriptPath;
  // Set by the test build only: the "shotmarkTest" script message handler, a line on standard
  // output for every finished download, and instances that do not merge into one.
  bool testBuild = false;
};

struct ArgumentError {
  std::string message;
};

// Arguments of the test build (without the program name): "--automation" (may repeat) and
// "--inject-script=PATH". Anything else is an error.
std::variant<LaunchOptions, ArgumentError> parseTestArguments(
    std::span<const std::string_view> arguments);

}  // namespace shotmark
