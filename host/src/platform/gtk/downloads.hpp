#pragma once

#include <webkit/webkit.h>

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

// Lets every download the page starts through, saves it in the user's download folder under
// its sanitised, non-clobbering name and tells the user where it went (a desktop notification).
void connectDownloads(WebKitNetworkSession* session, AppContext& context);

}  // namespace shotmark::platform::gtk
