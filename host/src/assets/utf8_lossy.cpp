/*
 * Walks bytes one UTF-8 sequence at a time. sequenceAt measures the next sequence and uses the
 * sign of its result to tell good from bad; utf8Lossy copies or replaces accordingly, while
 * utf8PrefixLength only adds up lengths. The result is never zero, so both loops always advance.
 */
#include "assets/utf8_lossy.hpp"

#include <cstdint>

namespace shotmark {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The range for the second byte depends on the lead; it is what rules out overlong forms,
// surrogates and values above U+10FFFF.
struct LeadByte {
  int continuationCount = -1;  // -1: not a valid lead byte
  std::uint8_t secondLow = 0x80;
  std::uint8_t secondHigh = 0xBF;
};

LeadByte classify(std::uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF)
    return {1};
  if (byte == 0xE0)
    return {2, 0xA0, 0xBF};
  if (byte == 0xED)
    return {2, 0x80, 0x9F};  // no UTF-16 surrogates
  if (byte >= 0xE1 && byte <= 0xEF)
    return {2};
  if (byte == 0xF0)
    return {3, 0x90, 0xBF};
  if (byte == 0xF4)
    return {3, 0x80, 0x8F};  // nothing above U+10FFFF
  if (byte >= 0xF1 && byte <= 0xF3)
    return {3};
  return {};
}

// Length of the well-formed sequence starting at `pos`, or the negated length of the maximal
// ill-formed subpart there (at least 1).
long sequenceAt(std::string_view bytes, std::size_t pos) {
  const auto lead = static_cast<std::uint8_t>(bytes[pos]);
  if (lead < 0x80)
    return 1;
  const LeadByte info = classify(lead);
  if (info.continuationCount < 0)
    return -1;
  std::uint8_t low = info.secondLow;
  std::uint8_t high = info.secondHigh;
  std::size_t next = pos + 1;
  for (int i = 0; i < info.continuationCount; ++i) {
    if (next >= bytes.size())
      return -static_cast<long>(next - pos);
    const auto byte = static_cast<std::uint8_t>(bytes[next]);
    // The offending byte is not counted, so it is read again as a possible lead. E2 82 41 gives
    // -2: one replacement, then "A".
    if (byte < low || byte > high)
      return -static_cast<long>(next - pos);
    ++next;
    // Only the second byte has a special range; later ones accept any continuation byte.
    low = 0x80;
    high = 0xBF;
  }
  return static_cast<long>(next - pos);
}

}  // namespace

std::string utf8Lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const long length = sequenceAt(bytes, pos);
    if (length > 0) {
      out.append(bytes.substr(pos, static_cast<std::size_t>(length)));
      pos += static_cast<std::size_t>(length);
    } else {
      out.append(kReplacement);
      pos += static_cast<std::size_t>(-length);
    }
  }
  return out;
}

std::size_t utf8PrefixLength(std::string_view bytes, std::size_t maxBytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const long length = sequenceAt(bytes, pos);
    const std::size_t step = static_cast<std::size_t>(length > 0 ? length : -length);
    // The sequence is dropped whole if it does not fit: "a" followed by C3 A9 with a limit of 2
    // gives 1.
    if (pos + step > maxBytes)
      break;
    pos += step;
  }
  return pos;
}

}  // namespace shotmark
