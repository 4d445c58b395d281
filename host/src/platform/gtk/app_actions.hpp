#pragma once

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

// Registers one application action per menu command ("app.quit", "app.copy", ...).
void addAppActions(AppContext& context);

}  // namespace shotmark::platform::gtk
