// A bare WebKitGTK window, built only for the start-up bench: one GTK 4 window holding one web
// view that loads a one-line page from a custom URI scheme. At the page's load event the page
// posts to a script message handler and this program prints "loaded" on standard output. It is
// the floor the desktop app's own start-up is compared with: the same engine and toolkit with
// nothing of the app around them.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kPage[] =
    "<!doctype html><title>bare</title><p>bare</p><script>addEventListener('load',()=>"
    "webkit.messageHandlers.bench.postMessage('loaded'))</script>";

void serve_page(WebKitURISchemeRequest* request, gpointer /*data*/) {
  g_autoptr(GInputStream) stream =
      g_memory_input_stream_new_from_data(kPage, static_cast<gssize>(std::strlen(kPage)), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(std::strlen(kPage)),
                                   "text/html");
}

void on_message(WebKitUserContentManager* /*manager*/, JSCValue* value, gpointer /*data*/) {
  g_autofree char* text = jsc_value_to_string(value);
  std::printf("%s\n", text);
  std::fflush(stdout);
}

gboolean on_close(GtkWindow* /*window*/, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return FALSE;
}

}  // namespace

int main() {
  gtk_init();
  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bare", serve_page, nullptr, nullptr);

  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_message), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "bench", nullptr);

  // The window owns the view once it is its child; the loop ends when the window is closed.
  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1600, 960);
  gtk_window_set_title(GTK_WINDOW(window), "bare WebKitGTK window");
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  gtk_window_set_child(GTK_WINDOW(window), view);
  g_signal_connect(window, "close-request", G_CALLBACK(on_close), loop);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://page/index.html");
  gtk_window_present(GTK_WINDOW(window));

  g_main_loop_run(loop);
  return 0;
}
