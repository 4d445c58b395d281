// UTF-8 repair: every ill-formed sequence becomes U+FFFD, one replacement per maximal
// ill-formed subpart (the replacement practice of the Unicode standard and WHATWG decoders).
#pragma once

#include <string>
#include <string_view>

namespace shotmark {

std::string utf8Lossy(std::string_view bytes);

// Length of the longest prefix of `bytes` that is at most `maxBytes` long and does not cut a
// well-formed UTF-8 sequence in two.
std::size_t utf8PrefixLength(std::string_view bytes, std::size_t maxBytes);

}  // namespace shotmark
