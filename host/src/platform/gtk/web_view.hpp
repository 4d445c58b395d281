#pragma once

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

// Creates the page's web view: its web context with the app scheme, the persistent website
// data store, autoplay allowed, developer tools off, and the navigation policy. Returns a
// floating widget for the window to take.
WebKitWebView* createWebView(AppContext& context);

}  // namespace shotmark::platform::gtk
