#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "window/window_placement.hpp"

namespace shotmark::platform::gtk {

// The primary monitor's work area in device pixels and its scale factor; nullopt when the
// display reports no monitor.
std::optional<DisplayInfo> primaryDisplayInfo(GdkDisplay* display);

// Moves a realized, not yet mapped window to the placement. GTK 4 has no call for this, so on
// X11 the native window is moved directly; other backends leave placement to the compositor.
void moveWindowTo(GtkWindow* window, const WindowPlacement& placement);

}  // namespace shotmark::platform::gtk
