// The small interface every platform backend implements.
#pragma once

#include "config/host_config.hpp"
#include "startup/launch_options.hpp"

namespace shotmark::platform {

// Creates the application, installs the standard menu, runs the event loop, opens the main
// window when the loop is ready and returns the exit status once the loop has ended.
int runApplication(const HostConfig& config, const LaunchOptions& options);

}  // namespace shotmark::platform
