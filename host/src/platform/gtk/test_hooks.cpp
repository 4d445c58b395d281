// The test hooks of shotmark-test. The released program links test_hooks_disabled.cpp instead.
#include "platform/gtk/test_hooks.hpp"

#include <cstdio>
#include <string>

#include "startup/fatal.hpp"

namespace shotmark::platform::gtk {
namespace {

void printLine(const char* prefix, const std::string& text) {
  std::fprintf(stdout, "%s: %s\n", prefix, text.c_str());
  std::fflush(stdout);
}

// Strings print as they are, other values as compact JSON; a string with a line break prints as
// JSON too, so every message stays on one line.
void onTestMessage(WebKitUserContentManager*, JSCValue* value, gpointer) {
  std::string text;
  if (jsc_value_is_string(value)) {
    g_autofree char* string = jsc_value_to_string(value);
    text = string != nullptr ? string : "";
  }
  if (!jsc_value_is_string(value) || text.find_first_of("\r\n") != std::string::npos) {
    g_autofree char* json = jsc_value_to_json(value, 0);
    text = json != nullptr ? json : "undefined";
  }
  printLine("shotmarkTest", text);
}

WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer data) {
  return static_cast<AppContext*>(data)->view;
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const auto& context = *static_cast<const AppContext*>(data);
  g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
  webkit_application_info_set_name(info, context.config.productName.c_str());
  const Version& version = context.config.version;
  webkit_application_info_set_version(info, static_cast<guint64>(version.major),
                                      static_cast<guint64>(version.minor),
                                      static_cast<guint64>(version.patch));
  webkit_automation_session_set_application_info(session, info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), data);
}

void onViewClose(WebKitWebView*, gpointer data) {
  auto& context = *static_cast<AppContext*>(data);
  if (context.window != nullptr)
    gtk_window_destroy(context.window);
}

constexpr const char* kFailedKey = "shotmark-test-failed";

void onDownloadFailed(WebKitDownload* download, GError* error, gpointer) {
  g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
  printLine("shotmarkDownload", std::string("failed ") + (error != nullptr ? error->message : ""));
}

void onDownloadFinished(WebKitDownload* download, gpointer) {
  if (g_object_get_data(G_OBJECT(download), kFailedKey) != nullptr)
    return;
  const char* destination = webkit_download_get_destination(download);
  printLine("shotmarkDownload",
            std::string("finished ") + (destination != nullptr ? destination : ""));
}

// A JSON string literal of UTF-8 text: quotes, backslashes and control characters escaped.
std::string jsonString(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += *c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
      out += escaped;
    } else {
      out += *c;
    }
  }
  return out + "\"";
}

}  // namespace

void reportSuggestedNameForTests(const char* suggested, const LaunchOptions& options) {
  if (options.testBuild)
    printLine("shotmarkDownload",
              "suggested " + (suggested != nullptr ? jsonString(suggested) : "null"));
}

void reportCloseForTests(const LaunchOptions& options, const std::string& step) {
  if (options.testBuild)
    printLine("shotmarkClose", step);
}

void reportHostRequestForTests(const LaunchOptions& options, const std::string& line) {
  if (options.testBuild)
    printLine("shotmarkHost", line);
}

void reportPageRevivalForTests(const LaunchOptions& options, const std::string& line) {
  if (options.testBuild)
    printLine("shotmarkPage", line);
}

void reportPaintingForTests(const LaunchOptions& options, WebKitSettings* settings) {
  if (!options.testBuild)
    return;
  const bool never = webkit_settings_get_hardware_acceleration_policy(settings) ==
                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
  const char* acceleration = never ? "never" : "always";
  const bool canvas = webkit_settings_get_enable_2d_canvas_acceleration(settings) != FALSE;
  printLine("shotmarkPainting",
            std::string("acceleration ") + acceleration + ", canvas " + (canvas ? "on" : "off"));
}

void enableAutomation(AppContext& context) {
  if (!context.options.automation)
    return;
  webkit_web_context_set_automation_allowed(context.webContext.get(), TRUE);
  g_signal_connect(context.webContext.get(), "automation-started", G_CALLBACK(onAutomationStarted),
                   &context);
}

void addTestContentHooks(AppContext& context, WebKitUserContentManager* contentManager) {
  if (context.options.testBuild) {
    g_signal_connect(contentManager, "script-message-received::shotmarkTest",
                     G_CALLBACK(onTestMessage), nullptr);
    webkit_user_content_manager_register_script_message_handler(contentManager, "shotmarkTest",
                                                                nullptr);
  }
  if (const auto& path = context.options.injectScriptPath) {
    g_autofree char* source = nullptr;
    g_autoptr(GError) error = nullptr;
    if (!g_file_get_contents(path->c_str(), &source, nullptr, &error)) {
      fatal(std::string("Failed to setup app: cannot read the script to inject: ") +
            error->message);
    }
    g_autoptr(WebKitUserScript) script =
        webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(contentManager, script);
  }
}

void connectTestViewHooks(AppContext& context) {
  if (context.options.automation && context.view != nullptr) {
    g_signal_connect(context.view, "close", G_CALLBACK(onViewClose), &context);
  }
}

void watchDownloadForTests(WebKitDownload* download, const LaunchOptions& options) {
  if (!options.testBuild)
    return;
  g_signal_connect(download, "failed", G_CALLBACK(onDownloadFailed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(onDownloadFinished), nullptr);
}

}  // namespace shotmark::platform::gtk
