#pragma once

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

// Registers one application action per row of kCommandActions ("app.quit", "app.copy", ...).
void addAppActions(AppContext& context);

}  // namespace shotmark::platform::gtk
