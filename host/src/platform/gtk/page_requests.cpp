/*
 * Delivers host requests to the page one at a time, in queue order. The front of queue_ is the
 * request being worked on: it stays there through its retries and leaves when it is answered,
 * given up or dropped. waiting_ is true from its first try until then, pendingAnswer_ exists while
 * a script call is in flight, and retry_ holds the timer between two tries. Whoever abandons a
 * request must stop both the call and the timer, since each would come back to this object.
 */
#include "platform/gtk/page_requests.hpp"

#include <string>

#include "closing/close_sequence.hpp"
#include "platform/gtk/app_context.hpp"
#include "platform/gtk/test_hooks.hpp"

namespace shotmark::platform::gtk {
namespace {

// The request as the page receives it: the bare name, or an object of string fields.
GVariant* requestValue(const HostRequest& request) {
  if (request.fields.empty())
    return g_variant_new_string(request.name.c_str());
  GVariantBuilder object;
  g_variant_builder_init(&object, G_VARIANT_TYPE_VARDICT);
  // The name travels under the key "request" beside the fields: a request "x" with a field "a" of
  // "1" becomes {request: "x", a: "1"}.
  g_variant_builder_add(&object, "{sv}", "request", g_variant_new_string(request.name.c_str()));
  for (const auto& [key, value] : request.fields)
    g_variant_builder_add(&object, "{sv}", key.c_str(), g_variant_new_string(value.c_str()));
  return g_variant_builder_end(&object);
}

}  // namespace

PageRequests::PageRequests(AppContext& context) : context_(context) {}

PageRequests::~PageRequests() {
  viewDestroyed();
}

void PageRequests::send(HostRequest request) {
  queue_.push_back(std::move(request));
  // A size above 1 means that something is ahead; this request then goes out when its turn comes.
  if (queue_.size() == 1)
    sendFirst();
}

void PageRequests::viewCreated() {
  if (!waiting_ && !queue_.empty())
    sendFirst();
}

void PageRequests::viewDestroyed() {
  dropPending();
  // The next view starts with a live page, so the mark of an ended one must not hold its requests
  // back.
  pageGone_ = false;
}

void PageRequests::dropPending() {
  retry_.reset();
  if (pendingAnswer_) {
    g_cancellable_cancel(pendingAnswer_.get());
    pendingAnswer_.reset();
  }
  queue_.clear();
  waiting_ = false;
}

void PageRequests::pageEnded() {
  pageGone_ = true;
  retry_.reset();
  // Drops the front request if its call is in flight. One that is between tries stays in the queue
  // and is sent again once the page is back.
  if (pendingAnswer_) {
    g_cancellable_cancel(pendingAnswer_.get());
    pendingAnswer_.reset();
    reportHostRequestForTests(context_.options,
                              describeRequest(queue_.front()) + " -> dropped (the page ended)");
    queue_.pop_front();
  }
  waiting_ = false;
}

// Expects pageEnded() to have run: with a call still in flight, its answer would be credited to
// the new front instead of its own request.
void PageRequests::pageStartedAgain(HostRequest first) {
  pageGone_ = false;
  queue_.push_front(std::move(first));
  sendFirst();
}

void PageRequests::sendFirst() {
  if (queue_.empty() || context_.view == nullptr || pageGone_)
    return;
  // Retries arrive with waiting_ still true, so the time runs from the first try and not from the
  // latest one.
  if (!waiting_)
    firstTry_ = std::chrono::steady_clock::now();
  waiting_ = true;
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "request", requestValue(queue_.front()));
  g_autoptr(GVariant) argumentsValue = g_variant_ref_sink(g_variant_builder_end(&arguments));
  const std::string body(kHostEntryScript);
  // A new cancellable for each try, as one that has been cancelled would end the next call at
  // once.
  pendingAnswer_.reset(g_cancellable_new());
  webkit_web_view_call_async_javascript_function(
      context_.view, body.c_str(), static_cast<gssize>(body.size()), argumentsValue, nullptr,
      nullptr, pendingAnswer_.get(), onAnswer, this);
}

void PageRequests::onAnswer(GObject* source, GAsyncResult* result, gpointer data) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(source), result, &error);
  // A dropped request: the sender may be gone, so `data` is not touched.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return;
  auto& self = *static_cast<PageRequests*>(data);
  self.pendingAnswer_.reset();
  std::string answer;
  // A failed call or an answer that is not a string leaves `answer` empty, and stepAfterAnswer()
  // decides from that and the elapsed time.
  if (value != nullptr && jsc_value_is_string(value)) {
    g_autofree char* text = jsc_value_to_string(value);
    answer = text != nullptr ? text : "";
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - self.firstTry_);
  switch (stepAfterAnswer(answer, elapsed)) {
    case AnswerStep::Retry:
      self.retry_ = SourceId(
          g_timeout_add_once(static_cast<guint>(kPageRetryInterval.count()), onRetry, &self));
      return;
    case AnswerStep::GiveUp:
      self.finishFirst("gave up");
      return;
    case AnswerStep::Done:
      if (error != nullptr)
        answer = std::string("error (") + error->message + ")";
      self.finishFirst(answer.c_str());
      return;
  }
}

void PageRequests::onRetry(gpointer data) {
  auto& self = *static_cast<PageRequests*>(data);
  self.retry_.release();  // a one-shot timeout removes itself
  self.sendFirst();
}

void PageRequests::finishFirst(const char* outcome) {
  reportHostRequestForTests(context_.options, describeRequest(queue_.front()) + " -> " + outcome);
  queue_.pop_front();
  // Cleared before sending, so that the next request gets a start time of its own instead of
  // inheriting this one's.
  waiting_ = false;
  sendFirst();
}

}  // namespace shotmark::platform::gtk
