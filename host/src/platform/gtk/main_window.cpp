/*
 * Builds the main window around a web view and starts loading the page. createMainWindow fills in
 * context.window and context.view, and onDestroy clears them again, so null there means that no
 * window exists. The closing, revival and pageRequests pointers in the context must be set
 * beforehand, because they are used without a check. Placement and icon need the native surface
 * and therefore wait for the realize signal.
 */
#include "platform/gtk/main_window.hpp"

#include <string>

#include "assets/app_origin.hpp"
#include "page/host_requests.hpp"
#include "platform/gtk/page_background.hpp"
#include "platform/gtk/test_hooks.hpp"
#include "platform/gtk/web_view.hpp"
#include "platform/gtk/window_icon.hpp"
#include "platform/gtk/x11_placement.hpp"
#include "startup/fatal.hpp"
#include "window/window_placement.hpp"

namespace shotmark::platform::gtk {
namespace {

// Without a toplevel surface or a texture the window simply keeps the default icon.
void setWindowIcon(GtkWindow* window, const WindowIcon& icon) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (surface == nullptr || !GDK_IS_TOPLEVEL(surface))
    return;
  const GObjectPtr<GdkTexture> texture = windowIconTexture(icon);
  if (!texture)
    return;
  // A list of one node on the stack, with no neighbours, so there is no list to free afterwards.
  GList textures{texture.get(), nullptr, nullptr};
  gdk_toplevel_set_icon_list(GDK_TOPLEVEL(surface), &textures);
}

// Runs once the window has its native surface, before it is mapped.
void onRealize(GtkWidget* widget, gpointer data) {
  const auto& context = *static_cast<const AppContext*>(data);
  const MainWindowSettings& settings = context.config.mainWindow;
  GtkWindow* window = GTK_WINDOW(widget);

  const std::optional<DisplayInfo> display = primaryDisplayInfo(gtk_widget_get_display(widget));
  // When the primary display is unknown or centring is off, the position is left to the window
  // system.
  if (display && settings.centred) {
    const WindowPlacement placement =
        centreWindow(settings.innerSize, settings.minInnerSize, settings.maxInnerSize, *display);
    moveWindowTo(window, placement);
  }
  setWindowIcon(window, context.config.defaultWindowIcon);
}

void onDestroy(GtkWidget*, gpointer data) {
  auto& context = *static_cast<AppContext*>(data);
  // The context does not own these widgets. Clearing the pointers keeps later code from using
  // destroyed ones, and viewDestroyed() then drops the requests meant for this page.
  context.window = nullptr;
  context.view = nullptr;
  context.pageRequests->viewDestroyed();
}

}  // namespace

std::string pageStartUrl(const HostConfig& config) {
  std::string url =
      config.developmentServer.empty() ? std::string(kAppOrigin) : config.developmentServer;
  url += "/";
  url += config.mainWindow.page;
  return url;
}

void createMainWindow(AppContext& context) {
  const MainWindowSettings& settings = context.config.mainWindow;
  GtkWidget* widget = gtk_application_window_new(context.application);
  if (widget == nullptr)
    fatal("Failed to setup app: the main window could not be created");
  GtkWindow* window = GTK_WINDOW(widget);
  context.window = window;
  gtk_widget_set_name(widget, settings.label.c_str());

  gtk_window_set_title(window, settings.title.c_str());
  gtk_window_set_default_size(window, settings.innerSize.width, settings.innerSize.height);
  // The size request acts as the window's minimum size.
  gtk_widget_set_size_request(widget, settings.minInnerSize.width, settings.minInnerSize.height);
  gtk_window_set_resizable(window, settings.resizable);
  gtk_window_set_decorated(window, settings.decorated);
  gtk_window_set_deletable(window, settings.closable);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), TRUE);

  WebKitWebView* view = createWebView(context);
  if (view == nullptr)
    fatal("Failed to setup app: the web view could not be created");
  context.view = view;
  paintPageBackground(window, view, settings.pageBackground);
  gtk_widget_set_hexpand(GTK_WIDGET(view), TRUE);
  gtk_widget_set_vexpand(GTK_WIDGET(view), TRUE);
  gtk_window_set_child(window, GTK_WIDGET(view));
  // The watchers are connected before the load starts below, so they see its first events.
  context.closing->watchWindow(window);
  context.closing->watchView(view);
  context.revival->watchView(view);
  connectTestViewHooks(context);

  // Connected to run after GTK's own realize handler, which creates the surface that onRealize
  // looks up.
  g_signal_connect_after(widget, "realize", G_CALLBACK(onRealize), &context);
  g_signal_connect(widget, "destroy", G_CALLBACK(onDestroy), &context);

  // Both take effect when the window is first shown.
  if (settings.maximizedAtStart)
    gtk_window_maximize(window);
  if (settings.fullScreenAtStart)
    gtk_window_fullscreen(window);

  webkit_web_view_load_uri(view, pageStartUrl(context.config).c_str());
  gtk_window_present(window);
  gtk_widget_grab_focus(GTK_WIDGET(view));

  // Told before any file handed over at start, so the page knows nothing will be kept first.
  if (context.storageUnavailable)
    context.pageRequests->send(storageUnavailableRequest(*context.storageUnavailable));
  // Starts a queue filled before the view existed. If the storage request above was the first in
  // the queue, it is already under way and this call does nothing; if others were ahead of it,
  // they go first.
  context.pageRequests->viewCreated();
}

}  // namespace shotmark::platform::gtk
