/*
 * Turns the menu data into a GMenu menu bar and registers the shortcuts. Items and shortcuts are
 * tied to their behaviour only by the action name from actionFor, so the application must hold
 * actions under those names.
 */
#include "platform/gtk/menu_install.hpp"

#include <map>
#include <string>

#include "menu/app_menu.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace shotmark::platform::gtk {
namespace {

// A command named "quit" becomes "app.quit", where "app." selects the application's own action
// map.
std::string actionFor(MenuCommand command) {
  std::string action = "app.";
  action += commandName(command);
  return action;
}

// GMenu draws separators between sections: each run of items between separators is one.
GObjectPtr<GMenu> buildSubmenu(const Menu& menu) {
  // For the items A, B, separator, C this gives two sections, [A, B] and [C].
  GObjectPtr<GMenu> submenu(g_menu_new());
  GObjectPtr<GMenu> section(g_menu_new());
  for (const MenuItem& item : menu.items) {
    if (item.isSeparator()) {
      g_menu_append_section(submenu.get(), nullptr, G_MENU_MODEL(section.get()));
      // The submenu keeps its own reference to the finished section, so replacing ours does not
      // destroy it.
      section.reset(g_menu_new());
      continue;
    }
    // An item that is not a separator must carry a command, as it is dereferenced here.
    g_menu_append(section.get(), item.label.c_str(), actionFor(*item.command).c_str());
  }
  // The last run has no separator after it and is added here; a menu that ends in a separator
  // leaves nothing to add.
  if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0) {
    g_menu_append_section(submenu.get(), nullptr, G_MENU_MODEL(section.get()));
  }
  return submenu;
}

}  // namespace

void installStandardMenu(GtkApplication* application, const HostConfig& config) {
  const std::vector<Menu> menus = buildStandardMenu(config);
  g_autoptr(GMenu) menubar = g_menu_new();
  std::map<std::string, std::string> accelerators;  // action -> accelerator
  for (const Menu& menu : menus) {
    const GObjectPtr<GMenu> submenu = buildSubmenu(menu);
    g_menu_append_submenu(menubar, menu.title.c_str(), G_MENU_MODEL(submenu.get()));
    for (const MenuItem& item : menu.items) {
      if (item.command && item.shortcut) {
        // If a command appears in several items, the last shortcut read wins.
        accelerators[actionFor(*item.command)] = acceleratorText(*item.shortcut);
      }
    }
  }
  gtk_application_set_menubar(application, G_MENU_MODEL(menubar));
  for (const auto& [action, accelerator] : accelerators) {
    const char* accels[] = {accelerator.c_str(), nullptr};
    gtk_application_set_accels_for_action(application, action.c_str(), accels);
  }
}

}  // namespace shotmark::platform::gtk
