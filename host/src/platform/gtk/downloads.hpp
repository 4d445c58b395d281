#pragma once

#include <webkit/webkit.h>

#include <filesystem>

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

// Lets every download the page starts through. A board file is saved where the user says in
// the Save dialog (board_save_dialog.hpp); any other file in the user's download folder under
// its sanitised, non-clobbering name, and the user is told where it went (a desktop
// notification).
void connectDownloads(WebKitNetworkSession* session, AppContext& context);

// The user's download folder (~/Downloads where none is set).
std::filesystem::path downloadFolder();

}  // namespace shotmark::platform::gtk
