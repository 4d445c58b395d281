// State shared by the GTK backend's pieces while the application runs. Lives on the stack of
// runApplication for the whole event loop; everything here is touched on the main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "config/host_config.hpp"
#include "platform/gtk/closing_controller.hpp"
#include "platform/gtk/gobject_ptr.hpp"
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

  GObjectPtr<WebKitWebContext> webContext;
  GObjectPtr<WebKitNetworkSession> networkSession;

  // Every close and quit request goes through it; owned by runApplication.
  ClosingController* closing = nullptr;

  // Whether the display's OpenGL, which composites the page, runs on the processor.
  bool processorGl = false;
};

}  // namespace shotmark::platform::gtk
