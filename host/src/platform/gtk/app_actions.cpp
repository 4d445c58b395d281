// What each menu command does: standard actions on the application, the main window or the
// web view's focused element, and the board requests to the page. Quit and Close Window go
// through the closing controller, which lets the page write its pending draft first.
#include "platform/gtk/app_actions.hpp"

#include <string>

#include "menu/app_menu.hpp"
#include "page/host_requests.hpp"
#include "platform/gtk/page_undo.hpp"
#include "platform/gtk/window_icon.hpp"

namespace shotmark::platform::gtk {
namespace {

struct ActionData {
  AppContext* context;
  MenuCommand command;
};

constexpr const char* kAboutDialogKey = "shotmark-about-dialog";

// The standard About dialog with the product name and version; its logo is the installed theme
// icon, or the embedded window icon when the program runs uninstalled. Unlike GTK's shortcut
// for it, the dialog is not modal: the main window keeps taking keys, so Ctrl+Q and Ctrl+W
// still quit and close while it shows (it goes with the main window). One dialog per window:
// asking again brings it back to the front.
void showAbout(AppContext& context) {
  GtkWindow* parent = context.window;
  if (parent == nullptr)
    return;
  if (auto* shown = static_cast<GtkWindow*>(g_object_get_data(G_OBJECT(parent), kAboutDialogKey))) {
    gtk_window_present(shown);
    return;
  }
  const HostConfig& config = context.config;
  const std::string version = config.version.text();
  GtkAboutDialog* about = GTK_ABOUT_DIALOG(gtk_about_dialog_new());
  gtk_about_dialog_set_program_name(about, config.productName.c_str());
  gtk_about_dialog_set_version(about, version.c_str());
  if (themeHasAppIcon(GTK_WIDGET(parent), config)) {
    gtk_about_dialog_set_logo_icon_name(about, config.identifier.c_str());
  } else {
    const GObjectPtr<GdkTexture> logo = windowIconTexture(config.defaultWindowIcon);
    gtk_about_dialog_set_logo(about, GDK_PAINTABLE(logo.get()));
  }
  GtkWindow* dialog = GTK_WINDOW(about);
  gtk_window_set_transient_for(dialog, parent);
  gtk_window_set_destroy_with_parent(dialog, TRUE);
  gtk_window_set_hide_on_close(dialog, TRUE);
  // The parent window owns the dialog: the reference goes when the window does.
  g_object_set_data_full(G_OBJECT(parent), kAboutDialogKey, g_object_ref_sink(dialog),
                         g_object_unref);
  gtk_window_present(dialog);
}

void editInPage(AppContext& context, const char* command) {
  if (context.view != nullptr)
    webkit_web_view_execute_editing_command(context.view, command);
}

void withWindow(AppContext& context, void (*action)(GtkWindow*)) {
  if (context.window != nullptr)
    action(context.window);
}

// The switch has no default: a command added to MenuCommand without an action here stops the
// build (-Wswitch is an error).
void perform(AppContext& context, MenuCommand command) {
  switch (command) {
    case MenuCommand::About:
      showAbout(context);
      return;
    case MenuCommand::Quit:
      // Ends the application, open window included, once the page has written its draft.
      context.closing->request(CloseKind::Quit);
      return;
    case MenuCommand::CloseWindow:
      withWindow(context, gtk_window_close);  // a close request, as from the close button
      return;
    case MenuCommand::ShowBoards:
      // The page saves the open board, then shows its list of boards.
      context.pageRequests->send(showBoardsRequest());
      return;
    case MenuCommand::SaveBoardAs:
      // The page downloads the board as a file, which the Save dialog places.
      context.pageRequests->send(saveBoardRequest());
      return;
    case MenuCommand::Undo:
      // The page's board history, or the focused text's own undo.
      moveHistoryInPage(context, HistoryMove::Undo);
      return;
    case MenuCommand::Redo:
      moveHistoryInPage(context, HistoryMove::Redo);
      return;
    case MenuCommand::Cut:
      editInPage(context, WEBKIT_EDITING_COMMAND_CUT);
      return;
    case MenuCommand::Copy:
      editInPage(context, WEBKIT_EDITING_COMMAND_COPY);
      return;
    case MenuCommand::Paste:
      editInPage(context, WEBKIT_EDITING_COMMAND_PASTE);
      return;
    case MenuCommand::SelectAll:
      editInPage(context, WEBKIT_EDITING_COMMAND_SELECT_ALL);
      return;
    case MenuCommand::ToggleFullScreen:
      withWindow(context, [](GtkWindow* window) {
        gtk_window_is_fullscreen(window) ? gtk_window_unfullscreen(window)
                                         : gtk_window_fullscreen(window);
      });
      return;
    case MenuCommand::Minimize:
      withWindow(context, gtk_window_minimize);
      return;
    case MenuCommand::Zoom:
      withWindow(context, [](GtkWindow* window) {
        gtk_window_is_maximized(window) ? gtk_window_unmaximize(window)
                                        : gtk_window_maximize(window);
      });
      return;
  }
}

void onActivate(GSimpleAction*, GVariant*, gpointer data) {
  const auto* action = static_cast<const ActionData*>(data);
  perform(*action->context, action->command);
}

void freeActionData(gpointer data, GClosure*) {
  delete static_cast<ActionData*>(data);
}

}  // namespace

void addAppActions(AppContext& context) {
  for (const CommandAction& row : kCommandActions) {
    const std::string name(row.name);
    g_autoptr(GSimpleAction) action = g_simple_action_new(name.c_str(), nullptr);
    g_signal_connect_data(action, "activate", G_CALLBACK(onActivate),
                          new ActionData{&context, row.command}, freeActionData, GConnectFlags{});
    g_action_map_add_action(G_ACTION_MAP(context.application), G_ACTION(action));
  }
}

}  // namespace shotmark::platform::gtk
