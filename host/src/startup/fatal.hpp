// Start-up failures that end the program.
#pragma once

#include <string_view>

namespace shotmark {

inline constexpr int kStartupFailureStatus = 101;

// Writes `message` as one line to standard error and ends the process with status 101.
[[noreturn]] void fatal(std::string_view message);

}  // namespace shotmark
