// The standard menu as data.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "menu/app_menu.hpp"

namespace shotmark {
namespace {

// One line per item: "label|command|accelerator", "---" for separators.
std::vector<std::string> describe(const Menu& menu) {
  std::vector<std::string> lines;
  for (const MenuItem& item : menu.items) {
    // Separators are handled first because the line below dereferences the command, which only the
    // other items are expected to hold.
    if (item.isSeparator()) {
      lines.push_back("---");
      continue;
    }
    // An item without a shortcut still gets the second bar, so Zoom reads "Zoom|zoom|" and a lost
    // accelerator shows up as a difference.
    lines.push_back(item.label + "|" + std::string(commandName(*item.command)) + "|" +
                    (item.shortcut ? acceleratorText(*item.shortcut) : ""));
  }
  return lines;
}

// The menus are compared as text in their exact order, so a changed label, command, shortcut,
// separator or position fails here and the expected lines must change with it.
TEST(StandardMenu, MenusItemsAndShortcuts) {
  const std::vector<Menu> menus = buildStandardMenu(buildHostConfig());
  std::vector<std::string> titles;
  titles.reserve(menus.size());
  for (const Menu& menu : menus)
    titles.push_back(menu.title);
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Shotmark", "File", "Edit", "View", "Window", "Help"}));

  using Lines = std::vector<std::string>;
  EXPECT_EQ(describe(menus[0]),
            (Lines{"About Shotmark|about|", "---", "Quit Shotmark|quit|<Control>q"}));
  // Close Window appears here and again in the Window menu with the same accelerator. That is
  // allowed because both items carry the same command.
  EXPECT_EQ(describe(menus[1]), (Lines{"Boards\u2026|show-boards|<Control>o",
                                       "Save Board As\u2026|save-board-as|<Control>s", "---",
                                       "Close Window|close-window|<Control>w"}));
  EXPECT_EQ(describe(menus[2]),
            (Lines{"Undo|undo|<Control>z", "Redo|redo|<Control><Shift>z", "---",
                   "Cut|cut|<Control>x", "Copy|copy|<Control>c", "Paste|paste|<Control>v",
                   "Select All|select-all|<Control>a"}));
  EXPECT_EQ(describe(menus[3]), (Lines{"Toggle Full Screen|toggle-fullscreen|F11"}));
  EXPECT_EQ(describe(menus[4]), (Lines{"Minimize|minimize|<Control>m", "Zoom|zoom|", "---",
                                       "Close Window|close-window|<Control>w"}));
  EXPECT_TRUE(menus[5].items.empty());
}

// Spaces and the newline around the product name must not reach any label. The checks on front and
// back also rely on About being the first item and Quit the last.
TEST(StandardMenu, NamesComeFromTheProductNameTrimmed) {
  HostConfig config = buildHostConfig();
  config.productName = "  Demo \n";
  const std::vector<Menu> menus = buildStandardMenu(config);
  EXPECT_EQ(menus[0].title, "Demo");
  EXPECT_EQ(menus[0].items.front().label, "About Demo");
  EXPECT_EQ(menus[0].items.back().label, "Quit Demo");
}

TEST(StandardMenu, NoShortcutIsSharedOrTakesSpace) {
  std::map<std::string, MenuCommand> owner;
  for (const Menu& menu : buildStandardMenu(buildHostConfig())) {
    for (const MenuItem& item : menu.items) {
      if (!item.shortcut)
        continue;
      EXPECT_NE(item.shortcut->key, "space");
      EXPECT_NE(item.shortcut->key, " ");
      // try_emplace keeps the first command seen for an accelerator, so a later item with the same
      // keys is compared with that first owner. The two Close Window items share <Control>w and
      // pass; two different commands would not.
      const auto [it, inserted] = owner.try_emplace(acceleratorText(*item.shortcut), *item.command);
      EXPECT_EQ(it->second, *item.command) << it->first << " bound to two commands";
    }
  }
}

// The backend registers one action per row of kCommandActions; a menu item whose command has no
// row would point at an action that does not exist.
TEST(StandardMenu, EveryCommandOfTheMenuHasOneAction) {
  // A set, so a command offered in two menus counts once.
  std::set<MenuCommand> inMenu;
  for (const Menu& menu : buildStandardMenu(buildHostConfig())) {
    for (const MenuItem& item : menu.items) {
      if (item.command)
        inMenu.insert(*item.command);
    }
  }
  std::set<MenuCommand> withAction;  // rows are unique: the header checks that at compile time
  for (const CommandAction& row : kCommandActions) {
    withAction.insert(row.command);
    EXPECT_FALSE(row.name.empty());
    EXPECT_EQ(commandName(row.command), row.name);
  }
  // Equality works both ways: a menu command without a row fails, and so does a row that no menu
  // item uses.
  EXPECT_EQ(withAction, inMenu) << "the actions are exactly the menu's commands";
}

}  // namespace
}  // namespace shotmark
