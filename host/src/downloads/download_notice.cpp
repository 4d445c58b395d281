/*
 * Builds the notification text and the URIs from the saved path and the home folder by path
 * arithmetic alone, without looking at the disk. The path is normalized once, and both file and
 * folder are taken from the result. The texts pass through utf8Lossy, while the URIs are encoded
 * from the path's own bytes and so still name the file when those are not valid UTF-8.
 */
#include "downloads/download_notice.hpp"

#include <cstdio>

#include "assets/utf8_lossy.hpp"

namespace shotmark {
namespace {

namespace fs = std::filesystem;

bool isUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
         byte == '/';
}

// The folder as the user knows it: "~" for the home folder and anything below it.
std::string shownFolder(const fs::path& folder, const fs::path& home) {
  const fs::path homeFolder = home.lexically_normal();
  if (!homeFolder.has_relative_path())  // no home, or "/": nothing to shorten
    return folder.string();
  const fs::path below = folder.lexically_relative(homeFolder);
  // A relative path starting with ".." lies outside home: /home/u2 against /home/u gives "../u2",
  // which a plain prefix test would take for a match.
  if (below.empty() || *below.begin() == "..")
    return folder.string();
  return below == "." ? std::string("~") : "~/" + below.string();
}

}  // namespace

std::string fileUri(const fs::path& absolute) {
  std::string uri = "file://";
  for (const char c : absolute.string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      uri.push_back(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      uri += escaped;
    }
  }
  return uri;
}

DownloadNotice downloadNotice(const fs::path& saved, const fs::path& home) {
  const fs::path file = saved.lexically_normal();
  const fs::path folder = file.parent_path();
  // The root folder has no filename part, so it is shown as "/".
  const std::string folderName =
      folder.has_filename() ? folder.filename().string() : folder.string();
  DownloadNotice notice;
  notice.title = utf8Lossy("Saved " + file.filename().string() + " in " + folderName);
  notice.body = utf8Lossy(shownFolder(folder, home));
  notice.fileUri = fileUri(file);
  notice.folderUri = fileUri(folder);
  if (!notice.folderUri.ends_with('/'))
    notice.folderUri += '/';
  return notice;
}

}  // namespace shotmark
