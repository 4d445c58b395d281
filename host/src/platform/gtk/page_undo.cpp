/*
 * Offers an undo or redo to the page first and falls back to WebKit's own text editing command if
 * the page's answer calls for it. moveHistoryInPage starts the script and returns at once;
 * onAnswer finishes the move later, with the state kept in a PendingMove.
 */
#include "platform/gtk/page_undo.hpp"

#include <memory>
#include <optional>
#include <string>

#include "closing/close_sequence.hpp"
#include "menu/undo_route.hpp"

namespace shotmark::platform::gtk {
namespace {

// Held by the pending call: the view stays alive until the answer comes.
struct PendingMove {
  GObjectPtr<WebKitWebView> view;
  const char* editingCommand;
};

void onAnswer(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingMove> pending(static_cast<PendingMove*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(source), result, &error);
  // Stays empty when the call failed or returned something other than a string, so undoRouteFor
  // can tell no answer from an empty one.
  std::optional<std::string> answer;
  if (value != nullptr && jsc_value_is_string(value)) {
    g_autofree char* text = jsc_value_to_string(value);
    answer = text != nullptr ? text : "";
  }
  if (undoRouteFor(answer) == UndoRoute::EditText)
    webkit_web_view_execute_editing_command(pending->view.get(), pending->editingCommand);
}

}  // namespace

void moveHistoryInPage(AppContext& context, HistoryMove move) {
  if (context.view == nullptr)
    return;
  const bool undo = move == HistoryMove::Undo;
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  // Each dictionary key becomes a named argument of the script, which therefore sees `request` as
  // "undo" or "redo".
  g_variant_builder_add(&arguments, "{sv}", "request",
                        g_variant_new_string(undo ? "undo" : "redo"));
  // Sinks the floating reference, so that the automatic unref at the end of the function has one
  // to drop.
  g_autoptr(GVariant) argumentsValue = g_variant_ref_sink(g_variant_builder_end(&arguments));
  const std::string body(kHostEntryScript);
  // Freed by onAnswer, which takes it over whether the call succeeds or fails.
  auto* pending = new PendingMove{adopt(WEBKIT_WEB_VIEW(g_object_ref(context.view))),
                                  undo ? WEBKIT_EDITING_COMMAND_UNDO : WEBKIT_EDITING_COMMAND_REDO};
  webkit_web_view_call_async_javascript_function(context.view, body.c_str(),
                                                 static_cast<gssize>(body.size()), argumentsValue,
                                                 nullptr, nullptr, nullptr, onAnswer, pending);
}

}  // namespace shotmark::platform::gtk
