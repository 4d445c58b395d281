/*
 * Recognises board files by their sanitised name, and converts the remembered folder to a line of
 * text and back.
 */
#include "downloads/board_download.hpp"

#include <algorithm>

#include "downloads/download_name.hpp"

namespace shotmark {

bool isBoardFileName(std::string_view suggested) {
  const std::string name = sanitizeDownloadName(suggested);
  if (name.size() <= kBoardFileExtension.size())
    return false;
  const std::string_view tail =
      std::string_view(name).substr(name.size() - kBoardFileExtension.size());
  // Folds ASCII capitals only, as the extension is lower-case: "Plan.SHOTMARK" matches.
  return std::equal(tail.begin(), tail.end(), kBoardFileExtension.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

std::string rememberedFolderText(const std::filesystem::path& folder) {
  return folder.string() + "\n";
}

// Undoes rememberedFolderText. One final newline is dropped, so "/boards\n" gives "/boards", while
// "/boards\n\n" still holds one and is refused.
std::optional<std::filesystem::path> parseRememberedFolder(std::string_view text) {
  if (text.ends_with('\n'))
    text.remove_suffix(1);
  if (text.empty() || text.front() != '/' || text.find_first_of("\n\r") != std::string_view::npos)
    return std::nullopt;
  return std::filesystem::path(std::string(text));
}

}  // namespace shotmark
