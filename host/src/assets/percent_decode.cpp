/*
 * Decodes the whole text to raw bytes first and repairs UTF-8 last, because one character may span
 * several escapes, as in "%C3%A9".
 */
#include "assets/percent_decode.hpp"

#include "assets/utf8_lossy.hpp"

namespace shotmark {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percentDecode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text. Decoding is a single pass: "%2541" becomes "%41", not
    // "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return utf8Lossy(bytes);
}

}  // namespace shotmark
