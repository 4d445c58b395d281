// Brings the page back when its web process ends under the app: the page is loaded again and,
// once it runs, its banner says what happened (the page restores its last saved board by
// itself). A page that ends again within kRestartSettleTime of that is left ended, and a message
// window gives the web engine's reason, with Quit and Start Again.
#pragma once

#include <webkit/webkit.h>

#include <chrono>
#include <optional>

#include "page/page_restart.hpp"

namespace shotmark::platform::gtk {

struct AppContext;

class PageRevival {
 public:
  explicit PageRevival(AppContext& context);
  // Closes the message window, if it is up, without quitting.
  ~PageRevival();
  PageRevival(const PageRevival&) = delete;
  PageRevival& operator=(const PageRevival&) = delete;

  // Follows the main window's view: its web process ending, and its loads.
  void watchView(WebKitWebView* view);

 private:
  static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                     gpointer data);
  static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
  static void onStartAgain(GtkButton* button, gpointer data);
  static void onQuit(GtkButton* button, gpointer data);
  static void onMessageDestroyed(GtkWidget* window, gpointer data);

  void startAgain();
  void showStoppedAgain(PageEndReason reason);
  void closeMessage();

  AppContext& context_;
  std::optional<std::chrono::steady_clock::time_point> lastRestart_;
  // The page is being loaded again; its banner is told once the load has committed.
  bool restarting_ = false;
  GtkWindow* message_ = nullptr;
  // Whether closing the message window quits (it does unless Start Again closed it).
  bool quitOnClose_ = true;
};

}  // namespace shotmark::platform::gtk
