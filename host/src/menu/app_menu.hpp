// The standard application menu as plain data; the platform backend installs it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/host_config.hpp"

namespace shotmark {

enum class MenuCommand {
  About,
  Quit,
  CloseWindow,
  ShowBoards,
  SaveBoardAs,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  ToggleFullScreen,
  Minimize,
  Zoom,
};

// Every command with the name of the application action that carries it ("quit",
// "close-window", ...). The backend registers one action per row; menu items refer to them by
// these names. Listed by hand, so nothing depends on the order of MenuCommand.
struct CommandAction {
  MenuCommand command;
  std::string_view name;
};
inline constexpr std::array<CommandAction, 14> kCommandActions = {{
    {MenuCommand::About, "about"},
    {MenuCommand::Quit, "quit"},
    {MenuCommand::CloseWindow, "close-window"},
    {MenuCommand::ShowBoards, "show-boards"},
    {MenuCommand::SaveBoardAs, "save-board-as"},
    {MenuCommand::Undo, "undo"},
    {MenuCommand::Redo, "redo"},
    {MenuCommand::Cut, "cut"},
    {MenuCommand::Copy, "copy"},
    {MenuCommand::Paste, "paste"},
    {MenuCommand::SelectAll, "select-all"},
    {MenuCommand::ToggleFullScreen, "toggle-fullscreen"},
    {MenuCommand::Minimize, "minimize"},
    {MenuCommand::Zoom, "zoom"},
}};

// No command has two rows and no two commands share a name.
static_assert([] {
  for (std::size_t i = 0; i < kCommandActions.size(); ++i) {
    for (std::size_t j = i + 1; j < kCommandActions.size(); ++j) {
      if (kCommandActions[i].command == kCommandActions[j].command ||
          kCommandActions[i].name == kCommandActions[j].name) {
        return false;
      }
    }
  }
  return true;
}());

struct Shortcut {
  bool primary = false;  // Ctrl on Linux
  bool shift = false;
  std::string key;  // key name as the toolkit spells it: "q", "z", "F11"

  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

struct MenuItem {
  std::string label;                   // empty for a separator
  std::optional<MenuCommand> command;  // none for a separator
  std::optional<Shortcut> shortcut;

  bool isSeparator() const { return !command.has_value(); }
};

struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};

// The six menus, left to right: the application menu titled with the product name, "File",
// "Edit", "View", "Window", "Help".
std::vector<Menu> buildStandardMenu(const HostConfig& config);

// The action name of a command from kCommandActions; empty for a command without a row.
std::string_view commandName(MenuCommand command);

// The shortcut in the toolkit's accelerator syntax, e.g. "<Control><Shift>z".
std::string acceleratorText(const Shortcut& shortcut);

}  // namespace shotmark
