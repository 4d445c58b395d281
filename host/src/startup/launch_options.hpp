// How the program was launched. The released program hands its whole command line to the
// platform application, which opens the files named on it (and answers --help). The test build
// first takes its own options from the front of its arguments.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shotmark {

struct LaunchOptions {
  // Test build: driven by WebKitWebDriver (ephemeral website data, automation allowed).
  bool automation = false;
  // Test build: a JavaScript file injected into the top frame at document end.
  std::optional<std::string> injectScriptPath;
  // Test build: one instance per application id again, as in the released program, under this
  // id instead of the real one (so tests never meet a Shotmark the user runs). Without it,
  // instances of the test build do not merge into one.
  std::optional<std::string> applicationId;
  // Set by the test build only: the "shotmarkTest" script message handler, a line on standard
  // output for every finished download and every request to the page, and instances that do not
  // merge into one.
  bool testBuild = false;
  // The arguments after the program name that the platform application reads: the files to
  // open, relative ones against the current folder.
  std::vector<std::string> commandLine;
};

struct ArgumentError {
  std::string message;
};

// The released program: every argument goes to the platform application.
LaunchOptions releaseOptions(std::span<const std::string_view> arguments);

// Arguments of the test build (without the program name): "--automation" (may repeat),
// "--inject-script=PATH" and "--application-id=ID", then the files to open; "--" ends the
// options. Any other argument starting with "--" is an error.
std::variant<LaunchOptions, ArgumentError> parseTestArguments(
    std::span<const std::string_view> arguments);

}  // namespace shotmark
