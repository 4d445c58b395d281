// The standard application menu as plain data; the platform backend installs it.
#pragma once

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

// Short stable name of a command, used as its action name ("quit", "close-window", ...).
std::string_view commandName(MenuCommand command);

// The shortcut in the toolkit's accelerator syntax, e.g. "<Control><Shift>z".
std::string acceleratorText(const Shortcut& shortcut);

}  // namespace shotmark
