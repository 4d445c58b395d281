#pragma once

#include <gtk/gtk.h>

#include "config/host_config.hpp"

namespace shotmark::platform::gtk {

// Builds the standard menu from its data and installs it as the menu bar, with accelerators.
void installStandardMenu(GtkApplication* application, const HostConfig& config);

}  // namespace shotmark::platform::gtk
