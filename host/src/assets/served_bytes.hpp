// The bytes a file of the bundle is served as.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace shotmark {

// A file whose key ends with ".html" is served as UTF-8 text, each ill-formed sequence replaced
// by U+FFFD; every other file byte for byte.
std::vector<std::uint8_t> servedBytes(std::string_view key, std::vector<std::uint8_t> raw);

}  // namespace shotmark
