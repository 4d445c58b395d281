// Program start: configuration, then the platform application and its event loop.
#pragma once

#include "startup/launch_options.hpp"

namespace shotmark {

// Builds HostConfig on the start-up thread, then runs the application until its last window
// is gone or the user quits. Returns the process exit status (0 after a normal end). Failures
// before the event loop runs end the program with status 101.
int run(const LaunchOptions& options = {});

}  // namespace shotmark
