// Where a board file the page downloads is saved: the user says, in the desktop's Save dialog,
// which opens in the folder a board was last saved in (the download folder the first time) with
// the page's name proposed. Cancelling the dialog cancels the download.
#pragma once

#include <webkit/webkit.h>

#include <string>

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

// Shows the dialog for `download`, which waits for its destination meanwhile; `name` is the
// sanitised name to propose.
void askWhereToSaveBoard(AppContext& context, WebKitDownload* download, const std::string& name);

}  // namespace shotmark::platform::gtk
