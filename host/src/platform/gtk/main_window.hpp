#pragma once

#include <string>

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

// Creates the window labelled "main" with its web view, centres it and starts loading the page.
void createMainWindow(AppContext& context);

// The page's address: the app scheme's, or the development server's in a development build.
std::string pageStartUrl(const HostConfig& config);

}  // namespace shotmark::platform::gtk
