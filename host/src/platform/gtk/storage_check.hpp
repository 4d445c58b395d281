// The web engine's folders, looked at before it starts (storage/data_folders.hpp), and the
// dialog shown when it could not start.
#pragma once

#include "platform/gtk/app_context.hpp"
#include "startup/launch_options.hpp"
#include "storage/data_folders.hpp"

namespace shotmark::platform::gtk {

inline constexpr int kCannotStartStatus = 1;

// Looks at the folders (making the data folder when missing). Called first thing, before any
// thread runs: when the engine could not start, it prepares the environment for the dialog.
StorageVerdict lookAtStorage(const LaunchOptions& options);

// In the instance that would run the engine: returns false when it could not start, after the
// reason has been written to standard error and shown in a dialog, which the user has closed.
// When it can start but cannot keep the page's data, the reason is left in
// context.storageUnavailable for the page.
bool startWithStorage(AppContext& context, const StorageVerdict& verdict);

}  // namespace shotmark::platform::gtk
