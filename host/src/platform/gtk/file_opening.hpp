// Files the desktop hands to the app: named on the command line, by a second launch or by a
// file manager (GApplication's open). Each readable file is offered to the page under a
// one-time address (opening/opened_files.hpp); for any other the page shows why not.
#pragma once

#include <gio/gio.h>

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

void openFilesInPage(AppContext& context, GFile** files, int count);

}  // namespace shotmark::platform::gtk
