// What the user is told when a download the page started has been saved: the text of the
// desktop notification and the addresses its "show" action opens.
#pragma once

#include <filesystem>
#include <string>

namespace shotmark {

struct DownloadNotice {
  std::string title;      // "Saved {file name} in {folder name}"
  std::string body;       // the folder, with the home folder written "~"
  std::string fileUri;    // the saved file, for a file manager to select
  std::string folderUri;  // its folder, for opening when no file manager can select
};

// `saved` is the absolute path the download was written to, `home` the user's home folder.
// Texts are valid UTF-8 (a path's ill-formed bytes show as U+FFFD); URIs keep every byte.
DownloadNotice downloadNotice(const std::filesystem::path& saved,
                              const std::filesystem::path& home);

// The file: URI of an absolute path: every byte but letters, digits, "-._~" and "/" is
// percent-encoded, so spaces, "#", "?", "%" and non-ASCII names survive the trip.
std::string fileUri(const std::filesystem::path& absolute);

}  // namespace shotmark
