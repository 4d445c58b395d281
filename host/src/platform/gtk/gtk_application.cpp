// The GTK application: menu at start-up, the main window once the loop is ready, status 0 when
// the last window is gone or the user quits (by menu, shortcut or SIGTERM / SIGINT / SIGHUP).
// One instance runs per user: a second launch hands its files to the first (GApplication's
// open), or only brings its window to the front, and ends.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/gtk/app_actions.hpp"
#include "platform/gtk/app_context.hpp"
#include "platform/gtk/download_notices.hpp"
#include "platform/gtk/file_opening.hpp"
#include "platform/gtk/main_window.hpp"
#include "platform/gtk/menu_install.hpp"
#include "platform/gtk/page_requests.hpp"
#include "platform/gtk/page_revival.hpp"
#include "platform/gtk/painting_choice.hpp"
#include "platform/gtk/storage_check.hpp"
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

// One window for the program's whole life: a later activation only raises it.
void showMainWindow(AppContext& context) {
  if (context.window != nullptr) {
    gtk_window_present(context.window);
    return;
  }
  gtk::createMainWindow(context);
}

void onActivate(GApplication*, gpointer data) {
  auto& context = *static_cast<AppContext*>(data);
  if (!context.cannotStart)
    showMainWindow(context);
}

// Files from this launch's command line or from a later launch's; relative paths were resolved
// against the folder the launching process ran in.
void onOpen(GApplication*, GFile** files, int count, const char*, gpointer data) {
  auto& context = *static_cast<AppContext*>(data);
  if (context.cannotStart)
    return;
  showMainWindow(context);
  gtk::openFilesInPage(context, files, count);
}

}  // namespace

int runApplication(const HostConfig& config, const LaunchOptions& options) {
  const StorageVerdict storage = gtk::lookAtStorage(options);
  if (!gtk_init_check()) {
    fatal(
        "error while running the application: cannot open a display "
        "(neither DISPLAY nor WAYLAND_DISPLAY reaches a running display server)");
  }
  // Before the first web view, whose web process reads the choice from its environment.
  const bool processorGl = gtk::choosePaintingMode();
  g_set_application_name(config.productName.c_str());
  gtk_window_set_default_icon_name(config.identifier.c_str());

  // The test build may run several instances side by side (each with its own display), unless
  // a test asks for one instance under an id of its own.
  const bool unique = !options.testBuild || options.applicationId.has_value();
  const GApplicationFlags flags = static_cast<GApplicationFlags>(
      G_APPLICATION_HANDLES_OPEN |
      (unique ? G_APPLICATION_DEFAULT_FLAGS : G_APPLICATION_NON_UNIQUE));
  const std::string& id = options.applicationId ? *options.applicationId : config.identifier;
  if (!g_application_id_is_valid(id.c_str()))
    fatal("error while running the application: not an application id: " + id);
  gtk::GObjectPtr<GtkApplication> application(gtk_application_new(id.c_str(), flags));
  if (!application)
    fatal("error while running the application: cannot create the application");

  AppContext context{.config = config,
                     .options = options,
                     .application = application.get(),
                     .processorGl = processorGl};
  gtk::PageRequests pageRequests(context);
  context.pageRequests = &pageRequests;
  gtk::ClosingController closing(context);
  context.closing = &closing;
  gtk::PageRevival revival(context);
  context.revival = &revival;
  g_signal_connect(application.get(), "startup", G_CALLBACK(onStartup), &context);
  g_signal_connect(application.get(), "activate", G_CALLBACK(onActivate), &context);
  g_signal_connect(application.get(), "open", G_CALLBACK(onOpen), &context);

  // Registration (the single-instance name on the session bus) happens here rather than inside
  // g_application_run, which would only print GLib's own line and return 1 when the bus or the
  // name is unavailable; like every other failure to build the application it is fatal.
  g_autoptr(GError) error = nullptr;
  GApplication* app = G_APPLICATION(application.get());
  if (!g_application_register(app, nullptr, &error)) {
    fatal(std::string("error while running the application: cannot register the application: ") +
          (error != nullptr ? error->message : "unknown error"));
  }
  // The instance that will run the web engine acts on what its folders are like; a second
  // launch only passes its files on.
  if (!g_application_get_is_remote(app) && !gtk::startWithStorage(context, storage))
    return gtk::kCannotStartStatus;
  closing.watchQuitSignals();

  // GApplication reads the command line: the files to open (or --help).
  std::string programName = "shotmark";
  std::vector<char*> argv{programName.data()};
  std::vector<std::string> arguments = options.commandLine;
  if (options.testBuild)
    arguments.insert(arguments.begin(), "--");  // the test build's files are never options
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  return g_application_run(app, static_cast<int>(argv.size() - 1), argv.data());
}

}  // namespace shotmark::platform
