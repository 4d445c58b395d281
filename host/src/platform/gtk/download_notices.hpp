// Where a finished download went, told the desktop's own way: a notification "Saved {file} in
// {folder}" that shows the file in its folder when clicked.
#pragma once

#include <gtk/gtk.h>

namespace shotmark::platform::gtk {

// Registers "app.show-download", which the notification and its button activate: the file
// manager shows the saved file selected in its folder (org.freedesktop.FileManager1), or, where
// no file manager answers, the folder opens in the desktop's default handler.
void addShowDownloadAction(GtkApplication* application);

// Sends the notification for the download saved at `path`, replacing the previous one. It is
// sent only when a notification service runs or can be started on the session bus: elsewhere
// nothing happens and nothing is printed. Never blocks.
void noticeSavedDownload(GApplication* application, const char* path);

}  // namespace shotmark::platform::gtk
