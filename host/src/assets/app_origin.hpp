// The app scheme and the page's origin.
#pragma once

#include <string_view>

namespace shotmark {

inline constexpr std::string_view kAppScheme = "shotmark";
inline constexpr std::string_view kAppOrigin = "shotmark://localhost";

}  // namespace shotmark
