#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "config/host_config.hpp"

namespace shotmark::platform::gtk {

// Paints the page's background colour behind the page: as the web view's background and as the
// window's, from the window's first frame until the page draws (the web process needs seconds
// for its first frame on a slow machine). The menu bar keeps the desktop theme's own colours.
void paintPageBackground(GtkWindow* window, WebKitWebView* view, RgbColour colour);

}  // namespace shotmark::platform::gtk
