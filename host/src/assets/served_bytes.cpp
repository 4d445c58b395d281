/*
 * Passes files through unchanged except HTML, whose repaired text can be longer than the input
 * since U+FFFD takes three bytes.
 */
#include "assets/served_bytes.hpp"

#include <string>

#include "assets/utf8_lossy.hpp"

namespace shotmark {

std::vector<std::uint8_t> servedBytes(std::string_view key, std::vector<std::uint8_t> raw) {
  if (!key.ends_with(".html"))
    return raw;
  const std::string text =
      utf8Lossy(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
  return {text.begin(), text.end()};
}

}  // namespace shotmark
