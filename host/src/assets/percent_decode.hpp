// Percent-decoding of URL paths.
#pragma once

#include <string>
#include <string_view>

namespace shotmark {

// Decodes every "%" followed by two hex digits into that byte; a "%" that is not followed by two
// hex digits stays as it is. The decoded bytes are read as UTF-8 with ill-formed sequences
// replaced by U+FFFD.
std::string percentDecode(std::string_view text);

}  // namespace shotmark
