#include "startup/run.hpp"

#include "platform/platform_app.hpp"
#include "startup/config_thread.hpp"
#include "startup/fatal.hpp"

namespace shotmark {

int run(const LaunchOptions& options) {
  ConfigOutcome outcome = buildConfigOnStartupThread();
  if (const auto* failure = std::get_if<StartupFailure>(&outcome))
    fatal(failure->message);
  return platform::runApplication(std::get<HostConfig>(outcome), options);
}

}  // namespace shotmark
