// State shared by the GTK backend's pieces while the application runs. Lives on the stack of
// runApplication for the whole event loop; everything here is touched on the main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "config/host_config.hpp"
#include "opening/opened_files.hpp"
#include "platform/gtk/closing_controller.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/page_requests.hpp"
#include "platform/gtk/page_revival.hpp"
#include "startup/launch_options.hpp"

namespace shotmark::platform::gtk {

struct AppContext {
  const HostConfig& config;
  const LaunchOptions& options;
  GtkApplication* application = nullptr;  // owned by runApplication

  // The main window belongs to GTK's list of toplevels and the view to the window; both are
  // cleared when the window is destroyed.
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;

  GObjectPtr<WebKitWebContext> webContext{};
  GObjectPtr<WebKitNetworkSession> networkSession{};

  // Every close and quit request goes through it; owned by runApplication.
  ClosingController* closing = nullptr;
  // Loads the page again when its web process ends under the app; owned by runApplication.
  PageRevival* revival = nullptr;

  // Whether the display's OpenGL, which composites the page, runs on the processor.
  bool processorGl = false;

  // Every request to the page but closing's and the Edit menu's; owned by runApplication.
  PageRequests* pageRequests = nullptr;
  // Files handed over by the desktop, until the page fetches them.
  OpenedFiles openedFiles{};
  // Why the page's data cannot be kept, when it cannot: told to the page once it runs.
  std::optional<std::string> storageUnavailable{};
  // The web engine could not start (its folders were looked at before): nothing opens.
  bool cannotStart = false;
};

}  // namespace shotmark::platform::gtk
