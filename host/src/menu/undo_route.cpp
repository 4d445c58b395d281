/*
 * Maps the page's reply to a route; an empty optional equals neither string and so falls through
 * to EditText.
 */
#include "menu/undo_route.hpp"

namespace shotmark {

UndoRoute undoRouteFor(std::optional<std::string_view> answer) {
  if (answer == "done" || answer == "idle")
    return UndoRoute::HandledByPage;
  return UndoRoute::EditText;
}

}  // namespace shotmark
