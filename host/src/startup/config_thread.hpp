// Building HostConfig on a dedicated start-up thread with an 8 MiB stack.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <system_error>
#include <variant>

#include "config/host_config.hpp"

namespace shotmark {

inline constexpr std::size_t kConfigThreadStackBytes = std::size_t{8} * 1024 * 1024;
inline constexpr const char* kConfigThreadName = "shotmark-config";  // at most 15 characters

// Runs `body` on a new thread named `name` with a stack of `stackBytes` and waits for it.
// Returns the system error when the thread could not be started.
std::error_code runOnThreadWithStack(const char* name, std::size_t stackBytes,
                                     const std::function<void()>& body);

struct StartupFailure {
  std::string message;
};

using ConfigOutcome = std::variant<HostConfig, StartupFailure>;

// Builds the configuration on the start-up thread; the caller's thread waits meanwhile.
ConfigOutcome buildConfigOnStartupThread(const std::function<HostConfig()>& build = buildHostConfig,
                                         std::size_t stackBytes = kConfigThreadStackBytes);

}  // namespace shotmark
