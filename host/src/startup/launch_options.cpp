#include "startup/launch_options.hpp"

namespace shotmark {

LaunchOptions releaseOptions(std::span<const std::string_view> arguments) {
  LaunchOptions options;
  options.commandLine.assign(arguments.begin(), arguments.end());
  return options;
}

std::variant<LaunchOptions, ArgumentError> parseTestArguments(
    std::span<const std::string_view> arguments) {
  constexpr std::string_view kInjectScript = "--inject-script=";
  constexpr std::string_view kApplicationId = "--application-id=";
  LaunchOptions options;
  options.testBuild = true;
  bool optionsEnded = false;
  for (const std::string_view argument : arguments) {
    if (optionsEnded || !argument.starts_with("--")) {
      options.commandLine.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--automation") {
      options.automation = true;
    } else if (argument.starts_with(kInjectScript)) {
      const std::string_view path = argument.substr(kInjectScript.size());
      if (path.empty())
        return ArgumentError{"--inject-script needs a file path"};
      options.injectScriptPath = std::string(path);
    } else if (argument.starts_with(kApplicationId)) {
      const std::string_view id = argument.substr(kApplicationId.size());
      if (id.empty())
        return ArgumentError{"--application-id needs an application id"};
      options.applicationId = std::string(id);
    } else {
      return ArgumentError{"unknown argument: " + std::string(argument)};
    }
  }
  return options;
}

}  // namespace shotmark
