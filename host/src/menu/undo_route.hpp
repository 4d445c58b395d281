// Edit > Undo and Redo ask the page first. The page knows whether a text field has focus (its
// typing is undone by the web engine's editing command) or the board's history applies.
#pragma once

#include <optional>
#include <string_view>

namespace shotmark {

// What the host does after asking: nothing more (the page took a board step, or had none to
// take), or the web engine's editing command for the focused text.
enum class UndoRoute { HandledByPage, EditText };

// `answer` is the page's reply to the "undo" or "redo" request; nullopt when there was no
// readable reply (a script error, a page without the entry point). Only "done" and "idle" mean
// the page handled it; anything else falls back to editing text, as the menu did before the
// page had a history.
UndoRoute undoRouteFor(std::optional<std::string_view> answer);

}  // namespace shotmark
