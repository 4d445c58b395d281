#include "rendering/painting_mode.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace shotmark {

bool isSoftwareGlRenderer(std::string_view renderer) {
  std::string lower(renderer);
  std::ranges::transform(lower, lower.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Names as the drivers report them; "llvm" alone is not one (Mesa's AMD drivers name the LLVM
  // they compile shaders with, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, ...)").
  constexpr std::array<std::string_view, 6> kSoftware = {"llvmpipe",    "softpipe",
                                                         "swrast",      "software rasterizer",
                                                         "swiftshader", "basic render driver"};
  return std::ranges::any_of(
      kSoftware, [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

}  // namespace shotmark
