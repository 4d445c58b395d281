/*
 * Turns the name a page suggests into a path that the caller's check reports as free. Data flows
 * one way: the suggestion is repaired to valid UTF-8, cut to its last component, cleaned, trimmed
 * and capped, and then numbered until a candidate is not taken. The disk is consulted only through
 * the caller's callback.
 */
#include "downloads/download_name.hpp"

#include <cstdint>

#include "assets/utf8_lossy.hpp"

namespace shotmark {
namespace {

// The dot counts towards this limit; a longer tail is treated as part of the name and may be cut.
constexpr std::size_t kMaxKeptExtensionBytes = 32;

// Expects valid UTF-8, where the byte after 0xC2 is 0x80 to 0xBF, so testing the upper limit is
// enough. The pair C2 85 becomes a single "_", while C2 A9 is kept.
std::string replaceControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      out.push_back('_');
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               static_cast<std::uint8_t>(text[i + 1]) <= 0x9F) {
      out.push_back('_');  // C1 controls U+0080..U+009F
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

std::string capLength(const std::string& name) {
  if (name.size() <= kMaxDownloadNameBytes)
    return name;
  const std::size_t dot = name.rfind('.');
  // For a 300-byte name ending in ".png" the extension takes 4 bytes, which leaves the stem at
  // most 196.
  if (dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxKeptExtensionBytes) {
    const std::string_view stem(name.data(), dot);
    const std::string_view extension(name.data() + dot, name.size() - dot);
    const std::size_t keep = utf8PrefixLength(stem, kMaxDownloadNameBytes - extension.size());
    // Trimmed again because the cut can fall right after a space.
    return std::string(trimSpaces(stem.substr(0, keep))) + std::string(extension);
  }
  return std::string(
      trimSpaces(std::string_view(name).substr(0, utf8PrefixLength(name, kMaxDownloadNameBytes))));
}

}  // namespace

std::string sanitizeDownloadName(std::string_view suggested) {
  const std::string text = utf8Lossy(suggested);
  std::string_view name = text;
  if (const std::size_t separator = name.find_last_of("/\\"); separator != std::string::npos) {
    name.remove_prefix(separator + 1);
  }
  const std::string cleaned = replaceControlCharacters(name);
  name = trimSpaces(cleaned);
  // Dots and spaces go in one loop because removing one can expose the other: ".. .a" ends as "a".
  while (!name.empty() && (name.front() == '.' || name.front() == ' '))
    name.remove_prefix(1);
  if (name.empty())
    return "download";
  return capLength(std::string(name));
}

std::optional<std::string> nonClobberingName(const std::string& name,
                                             const std::function<bool(const std::string&)>& isTaken,
                                             int maxAttempts) {
  if (!isTaken(name))
    return name;
  std::size_t dot = name.rfind('.');
  if (dot == 0)
    dot = std::string::npos;  // ".ext" alone is a stem, not an extension
  // With npos, substr returns the whole name: "README" gives "README (1)", and "a.tar.gz" gives
  // "a.tar (1).gz".
  const std::string stem = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  for (int n = 1; n <= maxAttempts; ++n) {
    std::string candidate = stem;
    candidate.append(" (").append(std::to_string(n)).append(")").append(extension);
    if (!isTaken(candidate))
      return candidate;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> chooseDownloadPath(
    const std::filesystem::path& folder, std::string_view suggested,
    const std::function<bool(const std::filesystem::path&)>& exists) {
  const std::optional<std::string> name =
      nonClobberingName(sanitizeDownloadName(suggested),
                        [&](const std::string& candidate) { return exists(folder / candidate); });
  if (!name)
    return std::nullopt;
  return folder / *name;
}

}  // namespace shotmark
