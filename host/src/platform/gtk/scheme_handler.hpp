#pragma once

#include <webkit/webkit.h>

#include "opening/opened_files.hpp"

namespace shotmark::platform::gtk {

// Registers the "shotmark" scheme on the context, answered from the embedded bundle, and marks
// it secure and CORS-enabled (never local: IndexedDB, workers and blob downloads need that).
// Requests under /opened/ are answered from `openedFiles`: the file registered under the token,
// streamed from the disk, once; an unknown or used token answers 404. `openedFiles` must outlive
// the context.
void registerAppScheme(WebKitWebContext* context, OpenedFiles& openedFiles);

}  // namespace shotmark::platform::gtk
