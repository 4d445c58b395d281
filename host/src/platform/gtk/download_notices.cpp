/*
 * Posts a desktop notification for a saved download and, when it is clicked, has the file manager
 * show the file. A notice first passes one or two asynchronous bus queries: which names run now,
 * then, if no notification service is among them, which names the bus can start. One
 * heap-allocated PendingNotice travels along that chain, and each callback either frees it or
 * hands it on. The click needs no stored state, because both URIs travel inside the notification
 * as the action's parameter.
 */
#include "platform/gtk/download_notices.hpp"

#include <memory>
#include <string>

#include "downloads/download_notice.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace shotmark::platform::gtk {
namespace {

// One fixed id for each notice: sending again under the same id is what makes the new one take the
// old one's place.
constexpr const char* kNoticeId = "saved-download";
constexpr const char* kShowAction = "show-download";
// The same action as kShowAction, with the "app." prefix that notifications need to find it in the
// application's action map. Change the two together.
constexpr const char* kShowActionDetailed = "app.show-download";
// GLib sends notifications to GNOME Shell's own service when it runs, else to the
// freedesktop.org one, which the bus may start on demand.
constexpr const char* kGtkNotifications = "org.gtk.Notifications";
constexpr const char* kFreedesktopNotifications = "org.freedesktop.Notifications";
// Bounds each bus call separately, so a notice that needs both queries may wait up to 2 x 5000 ms,
// 10 seconds in all.
constexpr int kBusTimeoutMs = 5000;

// Holds its own references, so the application and the notification outlive the function that
// started the query.
struct PendingNotice {
  GObjectPtr<GApplication> application;
  GObjectPtr<GNotification> notification;
};

struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// Calls a method of the bus itself that answers a list of names.
void askBus(GDBusConnection* bus, const char* method, GAsyncReadyCallback done, gpointer data) {
  // No cancellable is passed, so `done` can be relied on to run once and take over `data`. A reply
  // that is not "(as)" arrives as an error, which is why the reader can unpack it without checking
  // its type.
  g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", method, nullptr, G_VARIANT_TYPE("(as)"),
                         G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, done, data);
}

// The names of a ListNames or ListActivatableNames answer that are notification services.
struct ServicesFound {
  bool gtk = false;
  bool freedesktop = false;
};

// A failed or timed-out call gives both flags false, the same result as a bus without such
// services.
ServicesFound notificationServices(GObject* source, GAsyncResult* result) {
  ServicesFound found;
  const VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
  if (!reply)
    return found;
  g_autoptr(GVariantIter) names = nullptr;
  g_variant_get(reply.get(), "(as)", &names);
  const char* name = nullptr;
  // "&s" lends each name from the reply without copying, so `name` must not be used after `reply`
  // is gone.
  while (g_variant_iter_next(names, "&s", &name)) {
    found.gtk = found.gtk || g_strcmp0(name, kGtkNotifications) == 0;
    found.freedesktop = found.freedesktop || g_strcmp0(name, kFreedesktopNotifications) == 0;
  }
  return found;
}

void send(const PendingNotice& pending) {
  g_application_send_notification(pending.application.get(), kNoticeId, pending.notification.get());
}

// Last step of the chain: the notice is sent or dropped here, and freed in both cases. Only the
// freedesktop.org name counts, since that is the service the bus may start on demand.
void onActivatableNames(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingNotice> pending(static_cast<PendingNotice*>(data));
  if (notificationServices(source, result).freedesktop)
    send(*pending);
}

// A service that runs gets the notice at once; one that does not may still be started by the
// bus. With neither, GLib would print a warning for the failed call, so nothing is sent.
void onRunningNames(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingNotice> pending(static_cast<PendingNotice*>(data));
  const ServicesFound running = notificationServices(source, result);
  if (running.gtk || running.freedesktop) {
    send(*pending);
    return;
  }
  // release() passes ownership to onActivatableNames; without it the notice would be freed here
  // while the second query still points to it.
  askBus(G_DBUS_CONNECTION(source), "ListActivatableNames", onActivatableNames, pending.release());
}

void onFolderOpened(GObject*, GAsyncResult* result, gpointer) {
  // No handler for folders: there is nothing more to try, and nothing to tell.
  g_app_info_launch_default_for_uri_finish(result, nullptr);
}

void openFolder(const char* folderUri) {
  g_autoptr(GdkAppLaunchContext) launch =
      gdk_display_get_app_launch_context(gdk_display_get_default());
  g_app_info_launch_default_for_uri_async(folderUri, G_APP_LAUNCH_CONTEXT(launch), nullptr,
                                          onFolderOpened, nullptr);
}

// Any error counts as no answer, a file manager slower than kBusTimeoutMs included, and the folder
// is opened instead.
void onItemsShown(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<std::string> folderUri(static_cast<std::string*>(data));
  const VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
  if (!reply)
    openFolder(folderUri->c_str());
}

// Parameter (file URI, folder URI).
void onShowDownload(GSimpleAction*, GVariant* parameter, gpointer data) {
  // Both strings are borrowed from `parameter`, which may be gone when the answer arrives. That is
  // why the call below gets its own copy of the folder URI, freed by onItemsShown.
  const char* fileUri = nullptr;
  const char* folderUri = nullptr;
  g_variant_get(parameter, "(&s&s)", &fileUri, &folderUri);
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(data));
  if (bus == nullptr) {
    openFolder(folderUri);
    return;
  }
  // "^as" reads a null-terminated array, so the closing nullptr is required even for a single
  // file.
  const char* items[] = {fileUri, nullptr};
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(^ass)", items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         kBusTimeoutMs, nullptr, onItemsShown, new std::string(folderUri));
}

}  // namespace

void addShowDownloadAction(GtkApplication* application) {
  // The parameter type must match the "(ss)" targets set in noticeSavedDownload and the "(&s&s)"
  // unpacked in onShowDownload, file first and folder second.
  g_autoptr(GSimpleAction) action = g_simple_action_new(kShowAction, G_VARIANT_TYPE("(ss)"));
  g_signal_connect(action, "activate", G_CALLBACK(onShowDownload), application);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
}

void noticeSavedDownload(GApplication* application, const char* path) {
  GDBusConnection* bus = g_application_get_dbus_connection(application);
  if (bus == nullptr || path == nullptr)
    return;
  const DownloadNotice notice = downloadNotice(path, g_get_home_dir());
  auto notification = adopt(g_notification_new(notice.title.c_str()));
  g_notification_set_body(notification.get(), notice.body.c_str());
  g_notification_set_category(notification.get(), "transfer.complete");
  // The body of the notification and its button carry the same action and target, so a click on
  // either does the same.
  g_notification_set_default_action_and_target(notification.get(), kShowActionDetailed, "(ss)",
                                               notice.fileUri.c_str(), notice.folderUri.c_str());
  g_notification_add_button_with_target(notification.get(), "Show in Folder", kShowActionDetailed,
                                        "(ss)", notice.fileUri.c_str(), notice.folderUri.c_str());
  // adopt() takes over a reference without adding one, so a new one is taken first; otherwise the
  // caller's own reference would be dropped with the notice.
  auto held = adopt(static_cast<GApplication*>(g_object_ref(application)));
  askBus(bus, "ListNames", onRunningNames,
         new PendingNotice{std::move(held), std::move(notification)});
}

}  // namespace shotmark::platform::gtk
