#include "platform/gtk/storage_check.hpp"

#include <filesystem>
#include <iostream>

#include "storage/data_folders.hpp"

namespace shotmark::platform::gtk {
namespace {

void onDialogResponse(GtkDialog*, int, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

// A dialog of its own, before any window: the program ends once it is closed.
void showCannotStart(const std::string& sentence) {
  GtkWidget* widget = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_CLOSE, "Shotmark cannot start");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(widget), "%s", sentence.c_str());
  GtkWindow* dialog = GTK_WINDOW(widget);
  gtk_window_set_title(dialog, "Shotmark cannot start");
  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
  // Closing the window answers too (GTK_RESPONSE_DELETE_EVENT).
  g_signal_connect(widget, "response", G_CALLBACK(onDialogResponse), loop);
  gtk_window_present(dialog);
  g_main_loop_run(loop);
  gtk_window_destroy(dialog);
}

}  // namespace

bool checkStorageBeforeStart(AppContext& context) {
  // WebDriver sessions keep nothing on the disk.
  if (context.options.automation)
    return true;
  const std::filesystem::path data = std::filesystem::path(g_get_user_data_dir()) / "shotmark";
  const StorageVerdict verdict =
      assessStorage(probeFolder(data, true), probeFolder(g_get_user_runtime_dir(), false));
  switch (verdict.kind) {
    case StorageVerdict::Kind::Ready:
      return true;
    case StorageVerdict::Kind::Unsaved:
      context.storageUnavailable = verdict.sentence;
      return true;
    case StorageVerdict::Kind::CannotStart:
      break;
  }
  std::cerr << verdict.sentence << '\n';
  context.cannotStart = true;
  showCannotStart(verdict.sentence);
  return false;
}

}  // namespace shotmark::platform::gtk
