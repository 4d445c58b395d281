/*
 * Keeps opened files in a map keyed by random token until they are taken. A token goes out inside
 * the URL from openedFileUrl, comes back as a request path that openedTokenOf cuts down to the
 * token, and take then hands over the file and forgets it.
 */
#include "opening/opened_files.hpp"

#include <random>

#include "assets/app_origin.hpp"

namespace shotmark {
namespace {

std::uint64_t systemRandom() {
  static std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) | device();
}

void appendHex(std::string& out, std::uint64_t bits) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  // Starts at the top four bits and keeps leading zeros, so each call adds exactly 16 digits.
  for (int shift = 60; shift >= 0; shift -= 4)
    out += kDigits[(bits >> shift) & 0xF];
}

}  // namespace

OpenedFiles::OpenedFiles() : random_(systemRandom) {}

OpenedFiles::OpenedFiles(RandomSource random) : random_(std::move(random)) {}

std::string OpenedFiles::add(OpenedFile file) {
  std::string token;
  // Draws again while the token still belongs to a waiting file, so no entry is shadowed.
  do {
    token.clear();
    appendHex(token, random_());
    appendHex(token, random_());
  } while (files_.contains(token));
  files_.emplace(token, std::move(file));
  return token;
}

std::optional<OpenedFile> OpenedFiles::take(std::string_view token) {
  const auto found = files_.find(token);
  if (found == files_.end())
    return std::nullopt;
  OpenedFile file = std::move(found->second);
  files_.erase(found);
  return file;
}

std::string openedFileUrl(std::string_view token) {
  std::string url(kAppOrigin);
  url += kOpenedPathPrefix;
  url += token;
  return url;
}

std::optional<std::string_view> openedTokenOf(std::string_view path) {
  if (!path.starts_with(kOpenedPathPrefix))
    return std::nullopt;
  // The result points into `path` and is valid only as long as that text.
  return path.substr(kOpenedPathPrefix.size());
}

}  // namespace shotmark
