// File names for downloads the page starts: the page's suggested name reduced to one plain
// file name, and never the name of a file that already exists.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shotmark {

inline constexpr std::size_t kMaxDownloadNameBytes = 200;

// Keeps only the last path component ("/" and "\" both separate), replaces control characters
// with "_", trims spaces, drops leading dots (no hidden files, no "." or ".."), repairs ill-formed
// UTF-8 and caps the length at 200 bytes without cutting a character or, where it can, the
// extension. An empty result becomes "download".
std::string sanitizeDownloadName(std::string_view suggested);

// `name` when `isTaken` says it is free, else "stem (1).ext", "stem (2).ext", ... (the number
// goes before the last extension); nullopt when every try up to `maxAttempts` is taken.
std::optional<std::string> nonClobberingName(const std::string& name,
                                             const std::function<bool(const std::string&)>& isTaken,
                                             int maxAttempts = 9999);

// The path in `folder` under which to save a download the page suggested as `suggested`.
std::optional<std::filesystem::path> chooseDownloadPath(
    const std::filesystem::path& folder, std::string_view suggested,
    const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace shotmark
