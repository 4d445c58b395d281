#include "platform/gtk/storage_check.hpp"

#include <filesystem>
#include <iostream>
#include <string_view>

#include "platform/gtk/message_window.hpp"
#include "storage/data_folders.hpp"

namespace shotmark::platform::gtk {
namespace {

void onClose(GtkButton*, gpointer window) {
  gtk_window_close(GTK_WINDOW(window));
}

void onDestroy(GtkWidget*, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

// The sentence under its heading: "Shotmark cannot start: the disk..." reads "The disk...".
std::string withoutHeading(const std::string& sentence) {
  constexpr std::string_view kHeading = "Shotmark cannot start: ";
  if (!sentence.starts_with(kHeading))
    return sentence;
  std::string rest = sentence.substr(kHeading.size());
  if (!rest.empty() && rest[0] >= 'a' && rest[0] <= 'z')
    rest[0] = static_cast<char>(rest[0] - 'a' + 'A');
  return rest;
}

// A message window of its own, before any other window (so it has no parent, which GTK's
// dialog classes complain of): an error icon, what is wrong and where, and a Close button that
// Enter and Escape press too. The program ends once it is closed.
void showCannotStart(const std::string& sentence) {
  const MessageWindow message =
      newMessageWindow("Shotmark cannot start", withoutHeading(sentence), {"_Close"});
  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect(message.buttons.front(), "clicked", G_CALLBACK(onClose), message.window);
  g_signal_connect(message.window, "destroy", G_CALLBACK(onDestroy), loop);
  presentMessageWindow(message);
  g_main_loop_run(loop);
}

}  // namespace

StorageVerdict lookAtStorage(const LaunchOptions& options) {
  // WebDriver sessions keep nothing on the disk.
  if (options.automation)
    return {};
  const std::filesystem::path data = std::filesystem::path(g_get_user_data_dir()) / "shotmark";
  StorageVerdict verdict =
      assessStorage(probeFolder(data, true), probeFolder(g_get_user_cache_dir(), false),
                    probeFolder(g_get_user_runtime_dir(), false));
  // The dialog is drawn without OpenGL: the display's OpenGL may keep its shader cache on the
  // very disk that is full (Mesa maps those files, and a full disk makes that a crash). GTK
  // reads the renderer when it draws its first window, which the dialog is. The environment is
  // changed now, before any thread runs that could read it meanwhile.
  if (verdict.kind == StorageVerdict::Kind::CannotStart)
    g_setenv("GSK_RENDERER", "cairo", TRUE);
  return verdict;
}

bool startWithStorage(AppContext& context, const StorageVerdict& verdict) {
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
