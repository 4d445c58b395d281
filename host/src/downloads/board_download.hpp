// Board files (.shotmark) the page downloads are saved where the user says, through the Save
// dialog, which opens in the folder a board was last saved in. Every other download goes to the
// download folder (download_name.hpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shotmark {

inline constexpr std::string_view kBoardFileExtension = ".shotmark";

// Whether the page's suggested name is a board file: after sanitising, it ends in ".shotmark"
// (any case) and has a name before it.
bool isBoardFileName(std::string_view suggested);

// The remembered folder is one absolute path on one line, in a small file of the user's
// configuration folder.
std::string rememberedFolderText(const std::filesystem::path& folder);
// The folder the text names, or nullopt when it names none (empty, relative, several lines).
// Whether that folder still exists is for the caller to check.
std::optional<std::filesystem::path> parseRememberedFolder(std::string_view text);

}  // namespace shotmark
