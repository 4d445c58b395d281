#include "menu/app_menu.hpp"

namespace shotmark {
namespace {

// The pattern must contain "{}": otherwise find returns npos and replace throws std::out_of_range.
std::string fromTemplate(std::string_view pattern, std::string_view name) {
  std::string text(pattern);
  text.replace(text.find("{}"), 2, name);
  return text;
}

MenuItem item(std::string label, MenuCommand command, std::optional<Shortcut> shortcut = {}) {
  return MenuItem{std::move(label), command, std::move(shortcut)};
}

MenuItem separator() {
  return MenuItem{};
}

Shortcut ctrl(std::string key) {
  return Shortcut{true, false, std::move(key)};
}

}  // namespace

std::vector<Menu> buildStandardMenu(const HostConfig& config) {
  // The application's name as shown, white space trimmed.
  std::string name = config.productName;
  name.erase(0, name.find_first_not_of(" \t\r\n"));
  name.erase(name.find_last_not_of(" \t\r\n") + 1);

  // macOS's Services, Hide and Hide Others have no counterpart on Linux desktops and are left
  // out. Full screen uses F11, the Linux convention. The board items ask the page: it shows its
  // list of boards, or downloads the open board as a file, which the Save dialog places.
  return {
      {name,
       {item(fromTemplate("About {}", name), MenuCommand::About), separator(),
        item(fromTemplate("Quit {}", name), MenuCommand::Quit, ctrl("q"))}},
      {"File",
       {item("Boards\u2026", MenuCommand::ShowBoards, ctrl("o")),
        item("Save Board As\u2026", MenuCommand::SaveBoardAs, ctrl("s")), separator(),
        item("Close Window", MenuCommand::CloseWindow, ctrl("w"))}},
      {"Edit",
       {item("Undo", MenuCommand::Undo, ctrl("z")),
        item("Redo", MenuCommand::Redo, Shortcut{true, true, "z"}), separator(),
        item("Cut", MenuCommand::Cut, ctrl("x")), item("Copy", MenuCommand::Copy, ctrl("c")),
        item("Paste", MenuCommand::Paste, ctrl("v")),
        item("Select All", MenuCommand::SelectAll, ctrl("a"))}},
      {"View",
       {item("Toggle Full Screen", MenuCommand::ToggleFullScreen, Shortcut{false, false, "F11"})}},
      {"Window",
       {item("Minimize", MenuCommand::Minimize, ctrl("m")), item("Zoom", MenuCommand::Zoom),
        separator(), item("Close Window", MenuCommand::CloseWindow, ctrl("w"))}},
      {"Help", {}},
  };
}

std::string_view commandName(MenuCommand command) {
  for (const CommandAction& row : kCommandActions) {
    if (row.command == command)
      return row.name;
  }
  return {};
}

std::string acceleratorText(const Shortcut& shortcut) {
  std::string text;
  if (shortcut.primary)
    text += "<Control>";
  if (shortcut.shift)
    text += "<Shift>";
  return text + shortcut.key;
}

}  // namespace shotmark
