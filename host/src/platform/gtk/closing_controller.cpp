/*
 * Routes window closes and quits through a request to the page, and destroys the window only when
 * the close sequence says to finish. Each event, whether a request, an answer or the time bound,
 * is fed to sequence_, which returns a step; carryOut then asks the page, finishes or does
 * nothing. A running wait consists of pendingAnswer_ for the script call and bound_ for the
 * timeout, and stopWaiting ends both. Callbacks receive a raw pointer to the controller, so its
 * destructor has to cancel or disconnect what could still call it.
 */
#include "platform/gtk/closing_controller.hpp"

#include <glib-unix.h>

#include <csignal>
#include <string>

#include "platform/gtk/app_context.hpp"
#include "platform/gtk/test_hooks.hpp"

namespace shotmark::platform::gtk {
namespace {

const char* kindName(CloseKind kind) {
  return kind == CloseKind::Quit ? "quit" : "close-window";
}

const char* actionName(CloseSequence::Action action) {
  switch (action) {
    case CloseSequence::Action::AskPage:
      return "ask";
    case CloseSequence::Action::Finish:
      return "finish";
    case CloseSequence::Action::None:
      break;
  }
  return "none";
}

}  // namespace

ClosingController::ClosingController(AppContext& context) : context_(context) {}

ClosingController::~ClosingController() {
  // Cancelling here lets onAnswer recognise a late result by its error and return before it uses
  // the destroyed controller.
  stopWaiting();
  // The window and view normally go before the controller; if not, they stop calling it.
  if (context_.window != nullptr)
    g_signal_handlers_disconnect_by_data(context_.window, this);
  if (context_.view != nullptr)
    g_signal_handlers_disconnect_by_data(context_.view, this);
}

// GLib runs these callbacks from the main loop, not inside the signal handler, so they may do
// ordinary work. The loop is bounded by signalWatches_, which must not be longer than the list of
// signals.
void ClosingController::watchQuitSignals() {
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (std::size_t i = 0; i < signalWatches_.size(); ++i) {
    signalWatches_[i] = SourceId(g_unix_signal_add(signals[i], onQuitSignal, this));
  }
}

void ClosingController::watchWindow(GtkWindow* window) {
  g_signal_connect(window, "close-request", G_CALLBACK(onCloseRequest), this);
}

void ClosingController::watchView(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
}

void ClosingController::request(CloseKind kind) {
  // The view can vanish between requests, so its presence is read afresh each time; the other
  // page_ flags are kept up to date by the view's signals.
  page_.hasView = context_.view != nullptr;
  const CloseSequence::Step step = sequence_.request(kind, pageCanAnswer(page_));
  report((std::string("request ") + kindName(kind)).c_str(), step);
  carryOut(step);
}

gboolean ClosingController::onCloseRequest(GtkWindow*, gpointer data) {
  static_cast<ClosingController*>(data)->request(CloseKind::CloseWindow);
  return TRUE;  // the controller destroys the window itself once the page has answered
}

void ClosingController::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // Until a load is committed the view still holds the previous document, so earlier events say
  // nothing about whether the new page can answer.
  if (event != WEBKIT_LOAD_COMMITTED)
    return;
  auto& self = *static_cast<ClosingController*>(data);
  self.page_.firstLoadCommitted = true;
  self.page_.webProcessGone = false;  // a load after a crash runs in a new web process
}

void ClosingController::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                               gpointer data) {
  static_cast<ClosingController*>(data)->page_.webProcessGone = true;
}

gboolean ClosingController::onQuitSignal(gpointer data) {
  static_cast<ClosingController*>(data)->request(CloseKind::Quit);
  return G_SOURCE_CONTINUE;  // a second signal while waiting quits at once
}

void ClosingController::askPage() {
  if (context_.view == nullptr) {
    // The window went another way (WebDriver in the test build) between two requests.
    const CloseSequence::Step step = sequence_.pageAnswered(FlushAnswer::Unreadable);
    report("no view", step);
    carryOut(step);
    return;
  }
  pendingAnswer_.reset(g_cancellable_new());
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  const std::string request(kFlushDraftRequest);
  // WebKit exposes each key of this dictionary as a variable in the script body, so the key must
  // match the name that kHostEntryScript uses.
  g_variant_builder_add(&arguments, "{sv}", "request", g_variant_new_string(request.c_str()));
  // The builder returns a floating reference; sinking it gives the autoptr a reference of its own
  // to release.
  g_autoptr(GVariant) argumentsValue = g_variant_ref_sink(g_variant_builder_end(&arguments));
  const std::string body(kHostEntryScript);
  webkit_web_view_call_async_javascript_function(
      context_.view, body.c_str(), static_cast<gssize>(body.size()), argumentsValue, nullptr,
      nullptr, pendingAnswer_.get(), onAnswer, this);
  // The bound runs from the first request; asking again does not extend it.
  if (!bound_) {
    bound_ =
        SourceId(g_timeout_add_once(static_cast<guint>(kDraftFlushBound.count()), onBound, this));
  }
}

void ClosingController::onAnswer(GObject* source, GAsyncResult* result, gpointer data) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(source), result, &error);
  // A dropped request: the controller that asked may be gone, so `data` is not touched.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return;
  // A script error or a reply that is not a string keeps this value and still reaches the
  // sequence, so a failed call counts as an answer.
  FlushAnswer answer = FlushAnswer::Unreadable;
  if (value != nullptr && jsc_value_is_string(value)) {
    g_autofree char* text = jsc_value_to_string(value);
    answer = parseFlushAnswer(text != nullptr ? text : "");
  }
  auto& self = *static_cast<ClosingController*>(data);
  // Cleared before the step is carried out, because carryOut may ask again and store a new
  // cancellable here.
  self.pendingAnswer_.reset();
  const CloseSequence::Step step = self.sequence_.pageAnswered(answer);
  std::string event = "answer " + std::string(flushAnswerName(answer));
  if (error != nullptr)
    event += std::string(" (") + error->message + ")";
  self.report(event.c_str(), step);
  self.carryOut(step);
}

void ClosingController::onBound(gpointer data) {
  auto& self = *static_cast<ClosingController*>(data);
  // The id is dropped before carryOut, so that stopWaiting does not try to remove a source that is
  // already ending by itself.
  self.bound_.release();  // a one-shot timeout removes itself
  const CloseSequence::Step step = self.sequence_.boundReached();
  self.report("bound", step);
  self.carryOut(step);
}

void ClosingController::carryOut(CloseSequence::Step step) {
  switch (step.action) {
    case CloseSequence::Action::None:
      return;
    case CloseSequence::Action::AskPage:
      askPage();
      return;
    case CloseSequence::Action::Finish:
      // The wait ends before the window goes, so neither the timeout nor a late answer can start
      // another step. gtk_window_destroy emits no close-request, so finishing does not lead back
      // into onCloseRequest.
      stopWaiting();
      // Destroying the only window ends the loop; a quit also ends it when no window is left.
      if (context_.window != nullptr)
        gtk_window_destroy(context_.window);
      if (step.kind == CloseKind::Quit)
        g_application_quit(G_APPLICATION(context_.application));
      return;
  }
}

// Does nothing when no wait is running. Cancelling does not suppress the callback: onAnswer still
// runs later, with the cancelled error.
void ClosingController::stopWaiting() {
  bound_.reset();
  if (pendingAnswer_) {
    g_cancellable_cancel(pendingAnswer_.get());
    pendingAnswer_.reset();
  }
}

// Joins the event and the chosen action into one line, for example "bound -> finish" when the time
// bound leads to finishing.
void ClosingController::report(const char* event, CloseSequence::Step step) const {
  reportCloseForTests(context_.options, std::string(event) + " -> " + actionName(step.action));
}

}  // namespace shotmark::platform::gtk
