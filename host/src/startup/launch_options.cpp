#include "startup/launch_options.hpp"

namespace shotmark {

std::variant<LaunchOptions, ArgumentError> parseTestArguments(
    std::span<const std::string_view> arguments) {
  constexpr std::string_view kInjectScript = "--inject-script=";
  LaunchOptions options;
  options.testBuild = true;
  for (const std::string_view argument : arguments) {
    if (argument == "--automation") {
      options.automation = true;
    } else if (argument.starts_with(kInjectScript)) {
      const std::string_view path = argument.substr(kInjectScript.size());
      if (path.empty())
        return ArgumentError{"--inject-script needs a file path"};
      options.injectScriptPath = std::string(path);
    } else {
      return ArgumentError{"unknown argument: " + std::string(argument)};
    }
  }
  return options;
}

}  // namespace shotmark
