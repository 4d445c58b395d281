/*
 * Builds a message window from stock GTK widgets and shows it in a separate step. newMessageWindow
 * sets an icon beside a column of heading, sentence and button row, and returns the buttons with
 * no click handlers. The caller can connect them before presentMessageWindow puts the window on
 * screen.
 */
#include "platform/gtk/message_window.hpp"

namespace shotmark::platform::gtk {
namespace {

GtkWidget* label(const char* text, const char* cssClass) {
  GtkWidget* widget = gtk_label_new(text);
  gtk_label_set_wrap(GTK_LABEL(widget), TRUE);
  // Caps the natural width at about 52 characters, so a long sentence wraps instead of widening
  // the window.
  gtk_label_set_max_width_chars(GTK_LABEL(widget), 52);
  gtk_label_set_xalign(GTK_LABEL(widget), 0.0F);
  gtk_widget_add_css_class(widget, cssClass);
  return widget;
}

}  // namespace

MessageWindow newMessageWindow(const std::string& title, const std::string& sentence,
                               std::initializer_list<const char*> buttonLabels) {
  GtkWidget* widget = gtk_window_new();
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_window_set_title(window, title.c_str());
  gtk_window_set_resizable(window, FALSE);

  GtkWidget* body = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 18);
  gtk_widget_set_margin_start(body, 24);
  gtk_widget_set_margin_end(body, 24);
  gtk_widget_set_margin_top(body, 24);
  gtk_widget_set_margin_bottom(body, 24);
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error");
  gtk_image_set_pixel_size(GTK_IMAGE(icon), 48);
  // Keeps the icon level with the heading when the text beside it is taller.
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  gtk_box_append(GTK_BOX(body), icon);

  GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_box_append(GTK_BOX(texts), label(title.c_str(), "title-3"));
  gtk_box_append(GTK_BOX(texts), label(sentence.c_str(), "body"));
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_halign(row, GTK_ALIGN_END);
  MessageWindow message{window, {}};
  // The index of a button matches its label: with {"_Quit", "_Close"}, buttons[1] is Close, which
  // stands last in the row and gets the focus.
  for (const char* buttonLabel : buttonLabels) {
    GtkWidget* button = gtk_button_new_with_mnemonic(buttonLabel);
    gtk_box_append(GTK_BOX(row), button);
    message.buttons.push_back(button);
  }
  gtk_box_append(GTK_BOX(texts), row);
  gtk_box_append(GTK_BOX(body), texts);
  gtk_window_set_child(window, body);

  GtkEventController* keys = gtk_shortcut_controller_new();
  // "window.close" is an action built into GtkWindow, so Escape raises the same close request as
  // the title bar's button.
  gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys),
                                       gtk_shortcut_new(gtk_shortcut_trigger_parse_string("Escape"),
                                                        gtk_named_action_new("window.close")));
  gtk_widget_add_controller(widget, keys);
  return message;
}

void presentMessageWindow(const MessageWindow& message) {
  gtk_window_present(message.window);
  // back() on an empty vector is undefined, and a window may be built without buttons.
  if (!message.buttons.empty())
    gtk_widget_grab_focus(message.buttons.back());
}

}  // namespace shotmark::platform::gtk
