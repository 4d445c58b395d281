// Optional log output of the asset code. The host installs none, so by default nothing is shown.
#pragma once

#include <functional>
#include <string_view>

namespace shotmark {

enum class LogLevel { Debug, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

}  // namespace shotmark
