/*
 * Checks how the page's answer to an undo request selects a route: two exact words mean the page
 * handled it, and anything else leaves the command to text editing.
 */
#include "menu/undo_route.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace shotmark {
namespace {

TEST(UndoRoute, OnlyABoardAnswerKeepsTheEditingCommandAway) {
  struct Case {
    std::optional<std::string_view> answer;
    UndoRoute route{};
  };
  // The comparison is case-sensitive, so "DONE" is not "done". No answer at all is treated like an
  // unknown one.
  const Case cases[] = {
      {"done", UndoRoute::HandledByPage},  {"idle", UndoRoute::HandledByPage},
      {"text", UndoRoute::EditText},       {"absent", UndoRoute::EditText},
      {"unknown", UndoRoute::EditText},    {"", UndoRoute::EditText},
      {std::nullopt, UndoRoute::EditText}, {"DONE", UndoRoute::EditText},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(undoRouteFor(c.answer), c.route) << (c.answer ? *c.answer : "(none)");
  }
}

}  // namespace
}  // namespace shotmark
