/*
 * Runs the Save dialog for a board download and settles the download from its answer.
 * askWhereToSaveBoard builds the dialog, opens it in the folder read back from a small text file,
 * and hands a heap-allocated PendingSave to the response handler. That handler either cancels the
 * download or gives it a destination, and then writes the chosen folder back for the next dialog.
 * Showing the dialog does not block, so the download has no destination until the answer comes.
 */
#include "platform/gtk/board_save_dialog.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "downloads/board_download.hpp"
#include "platform/gtk/downloads.hpp"

namespace shotmark::platform::gtk {
namespace {

namespace fs = std::filesystem;

// The small file in the user's configuration folder that remembers the last folder.
fs::path rememberedFolderFile() {
  return fs::path(g_get_user_config_dir()) / "shotmark" / "board-folder";
}

// A remembered folder counts while it is still a directory. If the file is missing, does not parse
// or names a folder deleted since, the download folder is used instead.
fs::path folderToOpen() {
  g_autofree char* text = nullptr;
  if (g_file_get_contents(rememberedFolderFile().c_str(), &text, nullptr, nullptr)) {
    if (const std::optional<fs::path> folder = parseRememberedFolder(text)) {
      // With an error code, is_directory returns false on failure instead of throwing.
      std::error_code error;
      if (fs::is_directory(*folder, error))
        return *folder;
    }
  }
  return downloadFolder();
}

// A folder that cannot be remembered (a read-only configuration folder) is simply not.
void rememberFolder(const fs::path& folder) {
  const fs::path file = rememberedFolderFile();
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  const std::string text = rememberedFolderText(folder);
  g_file_set_contents(file.c_str(), text.c_str(), static_cast<gssize>(text.size()), nullptr);
}

// Lives until the dialog answers; holds the download, which waits for its destination.
struct PendingSave {
  GObjectPtr<GtkFileChooserNative> dialog;
  GObjectPtr<WebKitDownload> download;
};

void onResponse(GtkNativeDialog* dialog, int response, gpointer data) {
  // Takes ownership before anything else, so every return below frees the struct and drops both
  // references.
  const std::unique_ptr<PendingSave> pending(static_cast<PendingSave*>(data));
  g_autoptr(GFile) chosen = response == GTK_RESPONSE_ACCEPT
                                ? gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog))
                                : nullptr;
  // A chosen place with no local path gives null here too, and is then treated like a cancelled
  // dialog.
  g_autofree char* path = chosen != nullptr ? g_file_get_path(chosen) : nullptr;
  if (path == nullptr) {
    webkit_download_cancel(pending->download.get());
    return;
  }
  // The dialog asked before replacing a file of that name.
  webkit_download_set_allow_overwrite(pending->download.get(), TRUE);
  webkit_download_set_destination(pending->download.get(), path);
  rememberFolder(fs::path(path).parent_path());
}

}  // namespace

void askWhereToSaveBoard(AppContext& context, WebKitDownload* download, const std::string& name) {
  auto* pending = new PendingSave{
      adopt(gtk_file_chooser_native_new("Save Board", context.window, GTK_FILE_CHOOSER_ACTION_SAVE,
                                        "_Save", "_Cancel")),
      adopt(WEBKIT_DOWNLOAD(g_object_ref(download)))};
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(pending->dialog.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);

  g_autoptr(GtkFileFilter) boards = gtk_file_filter_new();
  gtk_file_filter_set_name(boards, "Shotmark boards");
  gtk_file_filter_add_suffix(boards, "shotmark");
  gtk_file_chooser_add_filter(chooser, boards);
  g_autoptr(GtkFileFilter) everything = gtk_file_filter_new();
  gtk_file_filter_set_name(everything, "All files");
  gtk_file_filter_add_pattern(everything, "*");
  gtk_file_chooser_add_filter(chooser, everything);

  const fs::path folder = folderToOpen();
  std::error_code error;
  // The fallback folder may not exist yet. A failure is ignored, since the folder is merely where
  // the dialog starts.
  fs::create_directories(folder, error);
  g_autoptr(GFile) folderFile = g_file_new_for_path(folder.c_str());
  gtk_file_chooser_set_current_folder(chooser, folderFile, nullptr);
  gtk_file_chooser_set_current_name(chooser, name.c_str());

  // From here the handler owns `pending` and deletes it at the response.
  g_signal_connect(pending->dialog.get(), "response", G_CALLBACK(onResponse), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace shotmark::platform::gtk
