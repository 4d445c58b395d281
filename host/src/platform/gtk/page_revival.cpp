/*
 * Reacts to the end of the main view's web process, either by loading the start page again or by
 * putting up a message window. Control arrives through WebKit and GTK signals, whose handlers get
 * the PageRevival as their data pointer. The time in lastRestart_ goes to afterPageEnded, which
 * picks between the two outcomes. restarting_ then carries a restart over to the load signal,
 * where the waiting requests are released behind a notice. quitOnClose_ has to be settled before
 * the message window is destroyed, because the destroy handler reads it to decide whether the app
 * quits.
 */
#include "platform/gtk/page_revival.hpp"

#include <iostream>
#include <string>

#include "closing/close_sequence.hpp"
#include "page/host_requests.hpp"
#include "platform/gtk/app_context.hpp"
#include "platform/gtk/main_window.hpp"
#include "platform/gtk/message_window.hpp"
#include "platform/gtk/test_hooks.hpp"

namespace shotmark::platform::gtk {
namespace {

PageEndReason endReason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return PageEndReason::ExceededMemoryLimit;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return PageEndReason::TerminatedByApi;
    case WEBKIT_WEB_PROCESS_CRASHED:
      // Leaves the switch for the return below, so a reason that matches none of the cases is also
      // reported as a crash.
      break;
  }
  return PageEndReason::Crashed;
}

}  // namespace

PageRevival::PageRevival(AppContext& context) : context_(context) {}

PageRevival::~PageRevival() {
  if (message_ != nullptr) {
    // Disconnected before the destroy, or onMessageDestroyed would run on this half-destroyed
    // object and could ask the app to quit.
    g_signal_handlers_disconnect_by_data(message_, this);
    gtk_window_destroy(message_);
  }
  // The view normally goes before; if not, it stops calling this.
  if (context_.view != nullptr)
    g_signal_handlers_disconnect_by_data(context_.view, this);
}

void PageRevival::watchView(WebKitWebView* view) {
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
}

void PageRevival::onWebProcessTerminated(WebKitWebView* view,
                                         WebKitWebProcessTerminationReason webKitReason,
                                         gpointer data) {
  auto& self = *static_cast<PageRevival*>(data);
  if (view != self.context_.view)
    return;
  const PageEndReason reason = endReason(webKitReason);
  // Stays empty until the first restart, so afterPageEnded can tell a first end from one that
  // follows a restart.
  std::optional<std::chrono::milliseconds> sinceRestart;
  if (self.lastRestart_) {
    sinceRestart = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - *self.lastRestart_);
  }
  const AfterPageEnd after = afterPageEnded(sinceRestart);
  reportPageRevivalForTests(self.context_.options,
                            std::string("ended ") + std::string(pageEndReasonName(reason)) +
                                " -> " +
                                (after == AfterPageEnd::StartAgain ? "start again" : "give up"));
  // A process that ends before its reload has committed leaves this set. Cleared here, a later
  // commit is not taken for that restart; startAgain sets it anew.
  self.restarting_ = false;
  self.context_.pageRequests->pageEnded();
  if (after == AfterPageEnd::StartAgain) {
    self.startAgain();
    return;
  }
  // No load is under way that would release the waiting requests, so they go too.
  self.context_.pageRequests->dropPending();
  self.showStoppedAgain(reason);
}

void PageRevival::startAgain() {
  if (context_.view == nullptr)
    return;
  // Taken when the load is asked for, not when it commits, so loading time counts: a process that
  // ends 4 s after this line gives 4000 ms. Start Again in the message window resets it as well.
  lastRestart_ = std::chrono::steady_clock::now();
  restarting_ = true;
  webkit_web_view_load_uri(context_.view, pageStartUrl(context_.config).c_str());
}

void PageRevival::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& self = *static_cast<PageRevival*>(data);
  // The signal comes for several stages of a load and for loads not begun here; the flag lets
  // through just the first commit after startAgain.
  if (event != WEBKIT_LOAD_COMMITTED || !self.restarting_)
    return;
  self.restarting_ = false;
  reportPageRevivalForTests(self.context_.options, "loaded again");
  // Asked again while the new page is still starting, like every request.
  self.context_.pageRequests->pageStartedAgain(noticeRequest(kPageRestartedNotice));
}

void PageRevival::showStoppedAgain(PageEndReason reason) {
  closeMessage();
  const std::string sentence = pageStoppedAgainSentence(reason);
  std::cerr << sentence << '\n';
  const MessageWindow message =
      newMessageWindow("Shotmark's page stopped", sentence, {"_Start Again", "_Quit"});
  message_ = message.window;
  quitOnClose_ = true;
  if (context_.window != nullptr) {
    gtk_window_set_transient_for(message_, context_.window);
    gtk_window_set_modal(message_, TRUE);
    gtk_window_set_destroy_with_parent(message_, TRUE);
  }
  g_signal_connect(message.buttons[0], "clicked", G_CALLBACK(onStartAgain), this);
  g_signal_connect(message.buttons[1], "clicked", G_CALLBACK(onQuit), this);
  g_signal_connect(message_, "destroy", G_CALLBACK(onMessageDestroyed), this);
  presentMessageWindow(message);
}

void PageRevival::onStartAgain(GtkButton*, gpointer data) {
  auto& self = *static_cast<PageRevival*>(data);
  // Set before closing, since the destroy handler reads it and would otherwise quit the app.
  self.quitOnClose_ = false;
  self.closeMessage();
  reportPageRevivalForTests(self.context_.options, "start again (asked)");
  self.startAgain();
}

void PageRevival::onQuit(GtkButton*, gpointer data) {
  // Asks for nothing itself: quitOnClose_ is still true from showStoppedAgain, so the quit request
  // comes from onMessageDestroyed.
  static_cast<PageRevival*>(data)->closeMessage();
}

// Closing the window (Escape, its close button, Quit) quits: the page has no process to save
// anything, so the app ends at once.
void PageRevival::onMessageDestroyed(GtkWidget*, gpointer data) {
  auto& self = *static_cast<PageRevival*>(data);
  // Cleared here because closeMessage leaves the pointer alone; the destructor and closeMessage
  // take null to mean that no window is up.
  self.message_ = nullptr;
  // A main window going away takes the message with it, and is quitting already.
  GtkWindow* main = self.context_.window;
  if (self.quitOnClose_ && main != nullptr && !gtk_widget_in_destruction(GTK_WIDGET(main)))
    self.context_.closing->request(CloseKind::Quit);
}

void PageRevival::closeMessage() {
  if (message_ == nullptr)
    return;
  gtk_window_destroy(message_);
}

}  // namespace shotmark::platform::gtk
