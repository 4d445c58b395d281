#include "platform/gtk/storage_check.hpp"

#include <filesystem>
#include <iostream>
#include <string_view>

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

GtkWidget* label(const char* text, const char* cssClass) {
  GtkWidget* widget = gtk_label_new(text);
  gtk_label_set_wrap(GTK_LABEL(widget), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(widget), 52);
  gtk_label_set_xalign(GTK_LABEL(widget), 0.0F);
  gtk_widget_add_css_class(widget, cssClass);
  return widget;
}

// A message window of its own, before any other window (so it has no parent, which GTK's
// dialog classes complain of): an error icon, what is wrong and where, and a Close button that
// Enter and Escape press too. The program ends once it is closed.
void showCannotStart(const std::string& sentence) {
  GtkWidget* widget = gtk_window_new();
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_window_set_title(window, "Shotmark cannot start");
  gtk_window_set_resizable(window, FALSE);

  GtkWidget* body = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 18);
  gtk_widget_set_margin_start(body, 24);
  gtk_widget_set_margin_end(body, 24);
  gtk_widget_set_margin_top(body, 24);
  gtk_widget_set_margin_bottom(body, 24);
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error");
  gtk_image_set_pixel_size(GTK_IMAGE(icon), 48);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  gtk_box_append(GTK_BOX(body), icon);

  GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_box_append(GTK_BOX(texts), label("Shotmark cannot start", "title-3"));
  gtk_box_append(GTK_BOX(texts), label(withoutHeading(sentence).c_str(), "body"));
  GtkWidget* close = gtk_button_new_with_mnemonic("_Close");
  gtk_widget_set_halign(close, GTK_ALIGN_END);
  gtk_box_append(GTK_BOX(texts), close);
  gtk_box_append(GTK_BOX(body), texts);
  gtk_window_set_child(window, body);

  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect(close, "clicked", G_CALLBACK(onClose), window);
  g_signal_connect(widget, "destroy", G_CALLBACK(onDestroy), loop);
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(keys),
      gtk_shortcut_new(gtk_shortcut_trigger_parse_string("Escape|Return|KP_Enter"),
                       gtk_named_action_new("window.close")));
  gtk_widget_add_controller(widget, keys);

  gtk_window_present(window);
  gtk_widget_grab_focus(close);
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
