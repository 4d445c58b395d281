// Sends the page the host's requests (page/host_requests.hpp) one at a time, in the order they
// were made, through its entry window.shotmarkHost. A request made while the page is still
// starting waits: it is sent again every 100 ms until the page takes it, for up to 30 s. While
// the page's web process is gone, requests wait for the page to be loaded again.
#pragma once

#include <webkit/webkit.h>

#include <chrono>
#include <deque>

#include "page/host_requests.hpp"
#include "platform/gtk/glib_source.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace shotmark::platform::gtk {

struct AppContext;

class PageRequests {
 public:
  explicit PageRequests(AppContext& context);
  // Drops what is pending: an answer still to come is ignored.
  ~PageRequests();
  PageRequests(const PageRequests&) = delete;
  PageRequests& operator=(const PageRequests&) = delete;

  // Queues `request`; it goes as soon as the page's view exists and the ones before it are done.
  void send(HostRequest request);
  // The main window's view now exists: requests made before it start going.
  void viewCreated();
  // The view is gone with its window: what was pending is dropped.
  void viewDestroyed();
  // The page's web process ended. The request it had been given is dropped, since it may be what
  // ended the page; the others wait for pageStartedAgain.
  void pageEnded();
  // The page is loading again: `first` goes before the requests that waited.
  void pageStartedAgain(HostRequest first);
  // Drops every request, the one under way and the ones waiting.
  void dropPending();

 private:
  static void onAnswer(GObject* source, GAsyncResult* result, gpointer data);
  static void onRetry(gpointer data);

  void sendFirst();
  void finishFirst(const char* outcome);

  AppContext& context_;
  std::deque<HostRequest> queue_;
  std::chrono::steady_clock::time_point firstTry_;
  bool waiting_ = false;   // a call or a retry of the first request is under way
  bool pageGone_ = false;  // the web process ended and the page is not loading again yet
  GObjectPtr<GCancellable> pendingAnswer_;
  SourceId retry_;
};

}  // namespace shotmark::platform::gtk
