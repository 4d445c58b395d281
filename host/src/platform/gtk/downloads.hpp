#pragma once

#include <webkit/webkit.h>

#include "startup/launch_options.hpp"

namespace shotmark::platform::gtk {

// Lets every download the page starts through and saves it in the user's download folder under
// its sanitised, non-clobbering name.
void connectDownloads(WebKitNetworkSession* session, const LaunchOptions& options);

}  // namespace shotmark::platform::gtk
