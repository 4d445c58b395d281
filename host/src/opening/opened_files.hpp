// Files the desktop handed to the app (command line, a second launch, a file manager), each
// offered to the page once under a random token at shotmark://localhost/opened/{token}. The page
// fetches that address and never learns the file's path; a token answers once, then is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace shotmark {

inline constexpr std::string_view kOpenedPathPrefix = "/opened/";

struct OpenedFile {
  std::string path;  // absolute path of a readable regular file, as the file system spells it
  std::string name;  // its file name as UTF-8 text, for the page to show and to decide by
};

class OpenedFiles {
 public:
  using RandomSource = std::function<std::uint64_t()>;

  // Tokens drawn from the system's random device.
  OpenedFiles();
  // `random` gives the token's bits.
  explicit OpenedFiles(RandomSource random);

  // Registers `file` and returns its token: 32 lower-case hex digits (128 random bits).
  std::string add(OpenedFile file);
  // The file registered under `token`, which is consumed; nullopt for an unknown or used token.
  std::optional<OpenedFile> take(std::string_view token);

  std::size_t size() const { return files_.size(); }

 private:
  RandomSource random_;
  std::map<std::string, OpenedFile, std::less<>> files_;
};

// The address the page fetches a registered file from.
std::string openedFileUrl(std::string_view token);

// The token of a requested path of the app scheme ("/opened/{token}"), or nullopt when the path
// is not under /opened/. An empty or malformed token is returned as it is, to be answered 404.
std::optional<std::string_view> openedTokenOf(std::string_view path);

}  // namespace shotmark
