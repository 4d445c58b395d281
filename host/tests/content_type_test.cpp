// Content types: signatures first, then the extension table; ".svg" always by extension.
#include <gtest/gtest.h>

#include <string>

#include "assets/content_type.hpp"

namespace shotmark {
namespace {

// Lets the tables hold plain strings: the characters are viewed as bytes in place, with the
// string's own size, so embedded NULs count as content.
std::string_view typeOf(const std::string& content, std::string_view name) {
  return contentTypeFor({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()},
                        name);
}

// The literal's bytes, NULs included.
template <std::size_t N>
std::string raw(const char (&literal)[N]) {
  // N includes the terminating NUL, which is left off: for "OggS\0\2" N is 7 and the result has 6
  // bytes. Building the string from the pointer alone would stop at the first NUL.
  return std::string(literal, N - 1);
}

// Content and requested name go in together because either can decide the type.
struct TypeCase {
  std::string content;
  std::string name;
  std::string expected;
};

class ContentTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypes, Match) {
  const TypeCase& c = GetParam();
  EXPECT_EQ(typeOf(c.content, c.name), c.expected) << c.name;
}

// Sixteen bytes: the 8-byte PNG signature, a 4-byte chunk length and "IHDR". The count is given
// because the length field contains NULs.
const std::string kPng("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);

// The name "a" has no extension and would give text/html by itself, so any other result must come
// from the signature. RIFF files share their first four bytes and differ in the tag at offset 8:
// WEBP, WAVE or AVI. Likewise the brand after "ftyp" separates audio from video MP4. Those two
// literals are split after \x18 because the "f" of "ftyp" is a hex digit and would otherwise be
// read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Signatures, ContentTypes,
    ::testing::Values(
        TypeCase{kPng, "icon.png", "image/png"},
        TypeCase{kPng, "not-really.txt", "image/png"},  // the signature wins over the name
        TypeCase{std::string("\xFF\xD8\xFF\xE0", 4), "a", "image/jpeg"},
        TypeCase{"GIF89a....", "a", "image/gif"},
        TypeCase{raw("RIFF\x10\0\0\0WEBPVP8 "), "a", "image/webp"},
        TypeCase{std::string("\0\0\1\0\1\0", 6), "favicon", "image/vnd.microsoft.icon"},
        TypeCase{"%PDF-1.7", "a", "application/pdf"},
        TypeCase{"PK\x03\x04rest", "book.xlsx", "application/zip"},
        TypeCase{raw("RIFF\x10\0\0\0WAVEfmt "), "a", "audio/wav"},
        TypeCase{raw("RIFF\x10\0\0\0AVI LIST"), "a", "video/x-msvideo"},
        TypeCase{raw("OggS\0\2"), "a", "audio/ogg"}, TypeCase{raw("ID3\4\0"), "a", "audio/mpeg"},
        TypeCase{raw("fLaC\0\0"), "a", "audio/flac"},
        TypeCase{std::string("\0\0\0\x18"
                             "ftypisom",
                             12),
                 "a", "video/mp4"},
        TypeCase{std::string("\0\0\0\x18"
                             "ftypM4A ",
                             12),
                 "a", "audio/mp4"},
        TypeCase{"\x1A\x45\xDF\xA3\x9F\x42\x82\x84webm", "a", "video/webm"},
        TypeCase{raw("wOFF\0\1"), "a", "font/woff"}, TypeCase{raw("wOF2\0\1"), "a", "font/woff2"},
        TypeCase{std::string("\0\1\0\0\0\x10", 6), "a", "font/ttf"},
        TypeCase{raw("OTTO\0\x10"), "a", "font/otf"},
        TypeCase{"<?xml version=\"1.0\"?><feed/>", "feed.atom", "text/xml"}));

// Names with other extensions show who decided: text/html means the tag was recognised, text/css
// means it was not and the name took over. Matching ignores case and leading white space, but no
// other text may come before the tag. "<br/>" fails because a slash follows the tag name, the
// comment "<!---->" because a dash follows its opening, and an unfinished "<html" because nothing
// does.
INSTANTIATE_TEST_SUITE_P(
    Html, ContentTypes,
    ::testing::Values(
        TypeCase{"<!DOCTYPE html>\n<html>", "missing.png", "text/html"},
        TypeCase{"<!doctype html>", "app.js", "text/html"},
        TypeCase{" \t\r\n<html lang=en>", "x.css", "text/html"},
        TypeCase{"<HEAD>", "x.json", "text/html"},
        TypeCase{"<script src=a.js>", "x.js", "text/html"},
        TypeCase{"<p>text", "x.txt", "text/html"}, TypeCase{"<b>bold", "x.txt", "text/html"},
        TypeCase{"<!-- note -->", "x.css", "text/html"},
        // the tag must end with ">" or a space
        TypeCase{"<htmlx>", "x.css", "text/css"}, TypeCase{"<br/>", "x.css", "text/css"},
        TypeCase{"<!---->", "x.css", "text/css"}, TypeCase{"<html", "x.css", "text/css"},
        TypeCase{"x<html>", "x.css", "text/css"},
        // ".svg" is decided by the extension even when the content looks like HTML or a PNG
        TypeCase{"<svg xmlns='http://www.w3.org/2000/svg'/>", "favicon.svg", "image/svg+xml"},
        TypeCase{"<html><svg/>", "icons.svg", "image/svg+xml"},
        TypeCase{kPng, "odd.svg", "image/svg+xml"}));

// None of these contents matches a signature, so the name alone decides. Only the last extension
// counts: "archive.tar.gz" is looked up as "gz", which is not in the table and gives the default
// text/html, as do a name without an extension and an empty name. Empty content is no special
// case; "empty.css" is still text/css.
INSTANTIATE_TEST_SUITE_P(
    Extensions, ContentTypes,
    ::testing::Values(
        TypeCase{"a{}", "s.css", "text/css"}, TypeCase{"a{}", "s.less", "text/css"},
        TypeCase{"a{}", "s.sass", "text/css"}, TypeCase{"a{}", "s.styl", "text/css"},
        TypeCase{"a,b", "t.csv", "text/csv"}, TypeCase{"hi", "p.html", "text/html"},
        TypeCase{"..", "x.ico", "image/vnd.microsoft.icon"},
        TypeCase{"let a", "app.js", "text/javascript"},
        TypeCase{"let a", "app.mjs", "text/javascript"},
        TypeCase{"{}", "d.json", "application/json"},
        TypeCase{"{}", "d.jsonld", "application/ld+json"}, TypeCase{"..", "v.mp4", "video/mp4"},
        TypeCase{"{\\rtf", "r.rtf", "application/rtf"}, TypeCase{"hi", "r.txt", "text/plain"},
        TypeCase{"..", "b.bin", "application/octet-stream"},
        TypeCase{"{\"name\":\"x\"}", "manifest.webmanifest", "application/manifest+json"},
        TypeCase{"..", "archive.tar.gz", "text/html"}, TypeCase{"..", "README", "text/html"},
        TypeCase{"..", "", "text/html"}, TypeCase{"", "empty.css", "text/css"},
        TypeCase{"self.x", "sw.js", "text/javascript"}));

// An empty result is how sniffing reports that no signature matched, which is what lets the
// extension decide. Input without any bytes must give the same result.
TEST(ContentTypeSniffing, NoSignatureGivesNothing) {
  const std::string text = "export const x = 1;";
  EXPECT_TRUE(
      sniffContentType({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}).empty());
  EXPECT_TRUE(sniffContentType({}).empty());
}

}  // namespace
}  // namespace shotmark
