#pragma once

#include <gtk/gtk.h>

#include "config/host_config.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace shotmark::platform::gtk {

// The configured 32 x 32 RGBA icon as a texture; null when the bytes have the wrong size.
GObjectPtr<GdkTexture> windowIconTexture(const WindowIcon& icon);

// True when the current icon theme has an icon named after the application identifier (the
// packaged program installs one).
bool themeHasAppIcon(GtkWidget* widget, const HostConfig& config);

}  // namespace shotmark::platform::gtk
