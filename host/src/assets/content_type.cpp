/*
 * Finds a content type from a file's first bytes, or failing that from its name. fileContentType
 * ties the two together: it runs the signature tests of sniffContentType and falls back to the
 * extension table, recording which one decided. The signature tests run in order and the first
 * match wins, with containers such as RIFF and Matroska handed to helpers that look further in.
 * The returned views all point at string literals, so they stay valid after the content and name
 * are gone.
 */
#include "assets/content_type.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace shotmark {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool hasAt(Bytes content, std::size_t offset, std::string_view signature) {
  // The size test comes first so that the indexing below stays inside the content; short files
  // simply fail to match.
  if (content.size() < offset + signature.size())
    return false;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    // The cast matters for signature bytes from 0x80 up: where char is signed, "\x89" would be
    // negative and never equal the content byte 137.
    if (content[offset + i] != static_cast<std::uint8_t>(signature[i]))
      return false;
  }
  return true;
}

bool startsWith(Bytes content, std::string_view signature) {
  return hasAt(content, 0, signature);
}

// Only ASCII letters change, so the result does not depend on the locale.
char asciiUpper(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// HTML documents: after leading spaces, tabs and line breaks, one of these tags compared without
// regard to case and followed by ">" or a space.
constexpr std::array<std::string_view, 17> kHtmlTags = {"<!DOCTYPE HTML",
                                                        "<HTML",
                                                        "<HEAD",
                                                        "<SCRIPT",
                                                        "<IFRAME",
                                                        "<H1",
                                                        "<DIV",
                                                        "<FONT",
                                                        "<TABLE",
                                                        "<A",
                                                        "<STYLE",
                                                        "<TITLE",
                                                        "<B",
                                                        "<BODY",
                                                        "<BR",
                                                        "<P",
                                                        "<!--"};

bool isHtml(Bytes content) {
  std::size_t start = 0;
  while (start < content.size() && (content[start] == ' ' || content[start] == '\t' ||
                                    content[start] == '\n' || content[start] == '\r')) {
    ++start;
  }
  const Bytes rest = content.subspan(start);
  return std::any_of(kHtmlTags.begin(), kHtmlTags.end(), [rest](std::string_view tag) {
    // Strictly longer than the tag, since the byte after it is read below. That byte is what keeps
    // "<B" from matching "<BLOCK>" or "<A" from matching "<ARTICLE>".
    if (rest.size() <= tag.size())
      return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
      if (asciiUpper(rest[i]) != tag[i])
        return false;
    }
    const std::uint8_t after = rest[tag.size()];
    return after == '>' || after == ' ';
  });
}

// RIFF files hold "RIFF", a four-byte size and then the form type, hence offset 8. An unknown form
// gives an empty view.
std::string_view sniffRiff(Bytes content) {
  if (hasAt(content, 8, "WEBP"))
    return "image/webp";
  if (hasAt(content, 8, "WAVE"))
    return "audio/wav";
  if (hasAt(content, 8, "AVI "))
    return "video/x-msvideo";
  return {};
}

// The brand follows the "ftyp" tag at offset 8. Any other brand, or content too short to hold one,
// counts as MP4.
std::string_view sniffIsoMedia(Bytes content) {
  if (hasAt(content, 8, "M4A "))
    return "audio/mp4";
  if (hasAt(content, 8, "qt  "))
    return "video/quicktime";
  if (hasAt(content, 8, "avif"))
    return "image/avif";
  return "video/mp4";
}

std::string_view sniffMatroska(Bytes content) {
  // Taking the minimum keeps first() within its precondition for content shorter than 64 bytes.
  // Only this head is searched, so "webm" further in does not count.
  const Bytes head = content.first(std::min<std::size_t>(content.size(), 64));
  constexpr std::string_view kWebm = "webm";
  const auto found =
      std::search(head.begin(), head.end(), kWebm.begin(), kWebm.end(),
                  [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
  return found != head.end() ? "video/webm" : "video/x-matroska";
}

// Covers MP3 data without an "ID3" tag, which starts directly with a frame header. JPEG also
// begins with 0xFF, but its second byte 0xD8 is not accepted here.
bool isMp3Frame(Bytes content) {
  return content.size() >= 2 && content[0] == 0xFF &&
         (content[1] == 0xFB || content[1] == 0xF3 || content[1] == 0xF2);
}

}  // namespace

std::string_view sniffContentType(Bytes content) {
  if (startsWith(content, "\x89PNG\r\n\x1A\n"))
    return "image/png";
  if (startsWith(content, "\xFF\xD8\xFF"))
    return "image/jpeg";
  if (startsWith(content, "GIF87a") || startsWith(content, "GIF89a"))
    return "image/gif";
  // The length is given explicitly because the signature contains zero bytes; built from the bare
  // literal, the view would end at the first one and be empty, and an empty signature matches
  // everything.
  if (startsWith(content, std::string_view("\x00\x00\x01\x00", 4)))
    return "image/vnd.microsoft.icon";
  if (startsWith(content, "%PDF-"))
    return "application/pdf";
  if (startsWith(content, "PK\x03\x04") || startsWith(content, "PK\x05\x06") ||
      startsWith(content, "PK\x07\x08")) {
    return "application/zip";
  }
  if (startsWith(content, "\x1F\x8B\x08"))
    return "application/gzip";
  if (startsWith(content, "RIFF")) {
    // An unrecognised form does not return, so the remaining tests still run and the name may
    // decide in the end.
    if (const std::string_view type = sniffRiff(content); !type.empty())
      return type;
  }
  if (startsWith(content, "OggS"))
    return "audio/ogg";
  if (startsWith(content, "ID3") || isMp3Frame(content))
    return "audio/mpeg";
  if (startsWith(content, "fLaC"))
    return "audio/flac";
  // ISO media files start with a four-byte box size, so the tag sits at offset 4 and the size is
  // ignored.
  if (hasAt(content, 4, "ftyp"))
    return sniffIsoMedia(content);
  if (startsWith(content, "\x1A\x45\xDF\xA3"))
    return sniffMatroska(content);
  if (startsWith(content, "wOFF"))
    return "font/woff";
  if (startsWith(content, "wOF2"))
    return "font/woff2";
  if (startsWith(content, std::string_view("\x00\x01\x00\x00\x00", 5)))
    return "font/ttf";
  if (startsWith(content, "OTTO"))
    return "font/otf";
  // Tested before HTML and only at byte 0, so a page that opens with an XML declaration is
  // announced as XML.
  if (startsWith(content, "<?xml"))
    return "text/xml";
  if (isHtml(content))
    return "text/html";
  return {};
}

std::string_view contentTypeForExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // "app.min.js" gives "js", and "README" is looked up whole, misses and ends as "text/html".
  const std::string_view extension = dot == std::string_view::npos ? name : name.substr(dot + 1);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTable = {{
      {"bin", "application/octet-stream"},
      {"css", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"less", "text/css"},
      {"mjs", "text/javascript"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
      // A web app manifest must reach the engine as a manifest, not as a page.
      {"webmanifest", "application/manifest+json"},
  }};
  // The binary search below needs rows sorted by extension; a new row in the wrong place stops the
  // build here.
  static_assert(std::is_sorted(kTable.begin(), kTable.end()));
  const auto found =
      std::lower_bound(kTable.begin(), kTable.end(), extension,
                       [](const auto& row, std::string_view key) { return row.first < key; });
  // lower_bound gives the first row not less than the extension, which may be another one: "htm"
  // lands on "html", so equality must still be checked.
  if (found != kTable.end() && found->first == extension)
    return found->second;
  return "text/html";
}

FileContentType fileContentType(Bytes content, std::string_view name) {
  // SVG is text that may open with "<?xml" or a comment, which the signature tests would report as
  // XML or HTML.
  if (!name.ends_with(".svg")) {
    const std::string_view sniffed = sniffContentType(content);
    if (!sniffed.empty() && sniffed != "text/plain")
      return {sniffed, true};
  }
  return {contentTypeForExtension(name), false};
}

std::string_view contentTypeFor(Bytes content, std::string_view name) {
  return fileContentType(content, name).type;
}

}  // namespace shotmark
