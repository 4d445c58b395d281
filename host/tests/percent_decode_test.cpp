// Percent-decoding and UTF-8 repair of requested paths.
#include <gtest/gtest.h>

#include <string>

#include "assets/percent_decode.hpp"
#include "assets/utf8_lossy.hpp"

namespace shotmark {
namespace {

// U+FFFD in UTF-8, the character that replaces ill-formed input.
const std::string kFFFD = "\xEF\xBF\xBD";

struct DecodeCase {
  std::string input;
  std::string expected;
};

class PercentDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecoding, DecodesLikeTheRules) {
  EXPECT_EQ(percentDecode(GetParam().input), GetParam().expected);
}

// Escapes become bytes first and the UTF-8 repair sees the result, so "%e2%82%ac" forms one euro
// sign. A cut but so far valid sequence gives one replacement, as "%e2%82" does; bytes that cannot
// begin or continue a sequence give one each, so "%c0%af" gives two. Decoding is a single pass: in
// "%%41" the first "%" stays and reading resumes at the next character, giving "%A".
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentDecoding,
    ::testing::Values(DecodeCase{"", ""}, DecodeCase{"plain/path.js", "plain/path.js"},
                      DecodeCase{"%41%62", "Ab"}, DecodeCase{"%2e%2E%2f", "../"},
                      DecodeCase{"a+b%20c", "a+b c"},
                      // a "%" without two hex digits stays literal
                      DecodeCase{"%", "%"}, DecodeCase{"%4", "%4"}, DecodeCase{"%zz", "%zz"},
                      DecodeCase{"%%41", "%A"}, DecodeCase{"100%", "100%"},
                      DecodeCase{"%00", std::string(1, '\0')},
                      // UTF-8: valid sequences kept, ill-formed ones replaced
                      DecodeCase{"%e2%82%ac", "\xE2\x82\xAC"},
                      DecodeCase{"caf\xC3\xA9", "caf\xC3\xA9"}, DecodeCase{"%e2%82", kFFFD},
                      DecodeCase{"%e2%82x", kFFFD + "x"}, DecodeCase{"%ff", kFFFD},
                      DecodeCase{"%c0%af", kFFFD + kFFFD},             // overlong
                      DecodeCase{"%ed%a0%80", kFFFD + kFFFD + kFFFD},  // surrogate
                      DecodeCase{"%f0%9f%98", kFFFD},                  // cut 4-byte sequence
                      DecodeCase{"%f4%90%80%80", kFFFD + kFFFD + kFFFD + kFFFD},  // > U+10FFFF
                      DecodeCase{"%f0%9f%98%80", "\xF0\x9F\x98\x80"}));

// The text is 6 bytes, with the euro sign at offsets 2 to 4. Limits of 3 and 4 fall inside it and
// step back to 2, a limit of 5 just includes it, and a limit beyond the end gives the full length.
TEST(Utf8Prefix, NeverCutsACharacter) {
  const std::string text =
      "ab\xE2\x82\xAC"
      "c";  // a b € c
  EXPECT_EQ(utf8PrefixLength(text, 0), 0u);
  EXPECT_EQ(utf8PrefixLength(text, 2), 2u);
  EXPECT_EQ(utf8PrefixLength(text, 3), 2u);
  EXPECT_EQ(utf8PrefixLength(text, 4), 2u);
  EXPECT_EQ(utf8PrefixLength(text, 5), 5u);
  EXPECT_EQ(utf8PrefixLength(text, 100), 6u);
}

}  // namespace
}  // namespace shotmark
