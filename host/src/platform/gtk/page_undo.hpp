// Edit > Undo and Redo through the page: the board's history when no text field has focus,
// else the web engine's own editing command for the text.
#pragma once

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

enum class HistoryMove { Undo, Redo };

void moveHistoryInPage(AppContext& context, HistoryMove move);

}  // namespace shotmark::platform::gtk
