// Entry point of Shotmark.
#include "startup/run.hpp"

#ifdef SHOTMARK_TEST_BUILD
#include <iostream>
#include <string_view>
#include <vector>
#endif

int main(int argc, char** argv) {
#ifdef SHOTMARK_TEST_BUILD
  // Only the test build reads its arguments (automation and test hooks).
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto parsed = shotmark::parseTestArguments(arguments);
  if (const auto* error = std::get_if<shotmark::ArgumentError>(&parsed)) {
    std::cerr << "shotmark-test: " << error->message << '\n'
              << "usage: shotmark-test [--automation] [--inject-script=PATH]\n";
    return 2;
  }
  return shotmark::run(std::get<shotmark::LaunchOptions>(parsed));
#else
  // The released program reads no command line and no environment.
  static_cast<void>(argc);
  static_cast<void>(argv);
  return shotmark::run();
#endif
}
