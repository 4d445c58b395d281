#pragma once

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

// Creates the window labelled "main" with its web view, centres it and starts loading the page.
void createMainWindow(AppContext& context);

}  // namespace shotmark::platform::gtk
