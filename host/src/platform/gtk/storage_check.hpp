// The web engine's folders, looked at before it starts (storage/data_folders.hpp).
#pragma once

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

inline constexpr int kCannotStartStatus = 1;

// Returns false when the engine could not start: the reason has then been written to standard
// error and shown in a dialog, which the user has closed. When it can start but cannot keep the
// page's data, the reason is left in context.storageUnavailable for the page.
bool checkStorageBeforeStart(AppContext& context);

}  // namespace shotmark::platform::gtk
