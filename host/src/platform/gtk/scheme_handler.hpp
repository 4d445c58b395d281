#pragma once

#include <webkit/webkit.h>

namespace shotmark::platform::gtk {

// Registers the "shotmark" scheme on the context, answered from the embedded bundle, and marks
// it secure and CORS-enabled (never local: IndexedDB, workers and blob downloads need that).
void registerAppScheme(WebKitWebContext* context);

}  // namespace shotmark::platform::gtk
