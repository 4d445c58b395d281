/*
 * Steers the downloads of a WebKit session from start to finish through signal handlers.
 * connectDownloads hooks the session, and each download that starts then gets its own handlers for
 * choosing a destination, failing and finishing. What one handler must tell a later one is kept as
 * a mark on the download object itself, so no table of downloads is needed. The AppContext is
 * passed as a bare pointer and must outlive these signals.
 */
#include "platform/gtk/downloads.hpp"

#include <filesystem>
#include <system_error>

#include "downloads/board_download.hpp"
#include "downloads/download_name.hpp"
#include "platform/gtk/board_save_dialog.hpp"
#include "platform/gtk/download_notices.hpp"
#include "platform/gtk/test_hooks.hpp"

namespace shotmark::platform::gtk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBoardKey = "shotmark-board-download";

// Anything at the path, a dangling link or an unreadable entry included, counts as taken.
bool pathIsTaken(const fs::path& path) {
  std::error_code error;
  // symlink_status looks at the link itself, so a dangling link is found. An error such as denied
  // access gives a type other than not_found.
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// Returning TRUE tells WebKit that the destination is dealt with here, whether it is set now, set
// later or the download is cancelled.
gboolean onDecideDestination(WebKitDownload* download, const char* suggested, gpointer data) {
  auto& context = *static_cast<AppContext*>(data);
  reportSuggestedNameForTests(suggested, context.options);
  if (suggested != nullptr && isBoardFileName(suggested)) {
    g_object_set_data(G_OBJECT(download), kBoardKey, GINT_TO_POINTER(1));
    askWhereToSaveBoard(context, download, sanitizeDownloadName(suggested));
    return TRUE;  // the destination follows when the dialog answers
  }
  const fs::path folder = downloadFolder();
  std::error_code error;
  fs::create_directories(folder, error);
  // A missing suggestion is passed on as an empty name. No path in return means that no usable
  // name was found, and the download is cancelled.
  const std::optional<fs::path> path =
      chooseDownloadPath(folder, suggested != nullptr ? suggested : "", pathIsTaken);
  if (!path) {
    webkit_download_cancel(download);
    return TRUE;
  }
  // A file could appear between the check and the write. With overwriting off, WebKit then fails
  // the download rather than replace that file.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, path->c_str());
  return TRUE;
}

constexpr const char* kFailedKey = "shotmark-download-failed";

void onDownloadFailed(WebKitDownload* download, GError*, gpointer) {
  g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
}

// "finished" follows "failed" too (a cancelled download included): only a saved file is told,
// and not a board file, whose place the user has just chosen.
void onDownloadFinished(WebKitDownload* download, gpointer data) {
  // The marks are tested for presence alone; the 1 stored in them has no meaning of its own.
  if (g_object_get_data(G_OBJECT(download), kFailedKey) != nullptr ||
      g_object_get_data(G_OBJECT(download), kBoardKey) != nullptr) {
    return;
  }
  const auto& context = *static_cast<const AppContext*>(data);
  noticeSavedDownload(G_APPLICATION(context.application),
                      webkit_download_get_destination(download));
}

void onDownloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), data);
  g_signal_connect(download, "failed", G_CALLBACK(onDownloadFailed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(onDownloadFinished), data);
  watchDownloadForTests(download, static_cast<const AppContext*>(data)->options);
}

}  // namespace

fs::path downloadFolder() {
  // GLib returns null when no download folder is configured.
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD))
    return folder;
  return fs::path(g_get_home_dir()) / "Downloads";
}

void connectDownloads(WebKitNetworkSession* session, AppContext& context) {
  g_signal_connect(session, "download-started", G_CALLBACK(onDownloadStarted), &context);
}

}  // namespace shotmark::platform::gtk
