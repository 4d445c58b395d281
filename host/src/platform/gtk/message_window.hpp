// A message window of the app's own: an error icon, a heading, a sentence and a row of buttons.
// Enter presses the focused button (the last one), Escape closes the window.
#pragma once

#include <gtk/gtk.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace shotmark::platform::gtk {

struct MessageWindow {
  GtkWindow* window = nullptr;      // not shown yet; GTK's list of toplevels holds it
  std::vector<GtkWidget*> buttons;  // in the order of their labels, the last one focused
};

// `title` is the window's title and the heading above `sentence`; the labels take mnemonics
// ("_Close").
MessageWindow newMessageWindow(const std::string& title, const std::string& sentence,
                               std::initializer_list<const char*> buttonLabels);

// Shows the window with its last button focused.
void presentMessageWindow(const MessageWindow& message);

}  // namespace shotmark::platform::gtk
