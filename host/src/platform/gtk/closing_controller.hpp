// Closing the window and quitting: before the program ends, the page is asked to write its
// pending draft change, and the answer is awaited for at most kDraftFlushBound. A second
// request while waiting ends the program at once. The decisions are CloseSequence's; this class
// carries them out on GTK and WebKit.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <array>

#include "closing/close_sequence.hpp"
#include "platform/gtk/glib_source.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace shotmark::platform::gtk {

struct AppContext;

class ClosingController {
 public:
  explicit ClosingController(AppContext& context);
  // Drops a request still in flight (its answer is ignored), the bound and the signal watches.
  ~ClosingController();
  ClosingController(const ClosingController&) = delete;
  ClosingController& operator=(const ClosingController&) = delete;

  // SIGTERM, SIGINT and SIGHUP quit the application as the Quit item does.
  void watchQuitSignals();
  // The window's close requests (close button, "Close Window", Ctrl+W) go through request().
  void watchWindow(GtkWindow* window);
  // Follows whether the page can answer: its first document loaded, its web process alive.
  void watchView(WebKitWebView* view);

  void request(CloseKind kind);

 private:
  static gboolean onCloseRequest(GtkWindow* window, gpointer data);
  static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
  static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                     gpointer data);
  static gboolean onQuitSignal(gpointer data);
  static void onAnswer(GObject* source, GAsyncResult* result, gpointer data);
  static void onBound(gpointer data);

  void askPage();
  void carryOut(CloseSequence::Step step);
  void stopWaiting();
  void report(const char* event, CloseSequence::Step step) const;

  AppContext& context_;
  CloseSequence sequence_;
  PageState page_;
  GObjectPtr<GCancellable> pendingAnswer_;
  SourceId bound_;
  std::array<SourceId, 3> signalWatches_;
};

}  // namespace shotmark::platform::gtk
