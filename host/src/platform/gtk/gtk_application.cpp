// The GTK application: menu at start-up, the main window once the loop is ready, status 0 when
// the last window is gone or the user quits (by menu, shortcut or SIGTERM / SIGINT / SIGHUP).
#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/app_actions.hpp"
#include "platform/gtk/app_context.hpp"
#include "platform/gtk/download_notices.hpp"
#include "platform/gtk/main_window.hpp"
#include "platform/gtk/menu_install.hpp"
#include "platform/gtk/painting_choice.hpp"
#include "platform/platform_app.hpp"
#include "startup/fatal.hpp"

namespace shotmark::platform {
namespace {

using gtk::AppContext;

void onStartup(GApplication*, gpointer data) {
  auto& context = *static_cast<AppContext*>(data);
  gtk::addAppActions(context);
  gtk::addShowDownloadAction(context.application);
  gtk::installStandardMenu(context.application, context.config);
}

void onActivate(GApplication*, gpointer data) {
  auto& context = *static_cast<AppContext*>(data);
  // One window for the program's whole life: a second activation only raises it.
  if (context.window != nullptr) {
    gtk_window_present(context.window);
    return;
  }
  gtk::createMainWindow(context);
}

}  // namespace

int runApplication(const HostConfig& config, const LaunchOptions& options) {
  if (!gtk_init_check()) {
    fatal(
        "error while running the application: cannot open a display "
        "(neither DISPLAY nor WAYLAND_DISPLAY reaches a running display server)");
  }
  // Before the first web view, whose web process reads the choice from its environment.
  const bool processorGl = gtk::choosePaintingMode();
  g_set_application_name(config.productName.c_str());
  gtk_window_set_default_icon_name(config.identifier.c_str());

  // The test build may run several instances side by side (each with its own display).
  const GApplicationFlags flags =
      options.testBuild ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
  gtk::GObjectPtr<GtkApplication> application(
      gtk_application_new(config.identifier.c_str(), flags));
  if (!application)
    fatal("error while running the application: cannot create the application");

  AppContext context{config, options, application.get(), nullptr,    nullptr,
                     {},     {},      nullptr,           processorGl};
  gtk::ClosingController closing(context);
  context.closing = &closing;
  closing.watchQuitSignals();
  g_signal_connect(application.get(), "startup", G_CALLBACK(onStartup), &context);
  g_signal_connect(application.get(), "activate", G_CALLBACK(onActivate), &context);

  // Registration (the single-instance name on the session bus) happens here rather than inside
  // g_application_run, which would only print GLib's own line and return 1 when the bus or the
  // name is unavailable; like every other failure to build the application it is fatal.
  g_autoptr(GError) error = nullptr;
  if (!g_application_register(G_APPLICATION(application.get()), nullptr, &error)) {
    fatal(std::string("error while running the application: cannot register the application: ") +
          (error != nullptr ? error->message : "unknown error"));
  }

  // The program reads no command line: GApplication sees the program name only.
  std::string programName = "shotmark";
  char* argv[] = {programName.data(), nullptr};
  return g_application_run(G_APPLICATION(application.get()), 1, argv);
}

}  // namespace shotmark::platform
