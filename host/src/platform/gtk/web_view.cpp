#include "platform/gtk/web_view.hpp"

#include <algorithm>

#include "navigation/navigation_policy.hpp"
#include "platform/gtk/downloads.hpp"
#include "platform/gtk/scheme_handler.hpp"
#include "platform/gtk/test_hooks.hpp"
#include "rendering/painting_mode.hpp"
#include "storage/website_quota.hpp"

namespace shotmark::platform::gtk {
namespace {

// Sets the origin storage ratio (storage/website_quota.hpp) of the data manager the session
// makes. WebKitGTK 6.0 builds that manager inside webkit_network_session_new and offers no way
// to pass it the ratio, a construct-only property, which GObject then sets to its declared
// default. So the default is the ratio while the session is made. Where the property is missing
// (another WebKit), WebKit's own quota stays.
GObjectPtr<WebKitNetworkSession> newSessionWithStorageRatio(const char* dataDir,
                                                            const char* cacheDir) {
  auto* managerClass =
      static_cast<GObjectClass*>(g_type_class_ref(WEBKIT_TYPE_WEBSITE_DATA_MANAGER));
  GParamSpec* spec = g_object_class_find_property(managerClass, "origin-storage-ratio");
  GParamSpecDouble* ratio =
      spec != nullptr && G_IS_PARAM_SPEC_DOUBLE(spec) ? G_PARAM_SPEC_DOUBLE(spec) : nullptr;
  const double declared = ratio != nullptr ? ratio->default_value : 0.0;
  if (ratio != nullptr)
    ratio->default_value = std::clamp(kOriginStorageRatio, ratio->minimum, ratio->maximum);
  GObjectPtr<WebKitNetworkSession> session(webkit_network_session_new(dataDir, cacheDir));
  if (ratio != nullptr)
    ratio->default_value = declared;
  g_type_class_unref(managerClass);
  return session;
}

GObjectPtr<WebKitNetworkSession> createNetworkSession(const AppContext& context) {
  if (context.options.automation) {
    // WebDriver sessions start from an empty store and leave nothing behind.
    return GObjectPtr<WebKitNetworkSession>(webkit_network_session_new_ephemeral());
  }
  // IndexedDB and localStorage of the page persist under the user's XDG folders.
  g_autofree char* dataDir = g_build_filename(g_get_user_data_dir(), "shotmark", nullptr);
  g_autofree char* cacheDir = g_build_filename(g_get_user_cache_dir(), "shotmark", nullptr);
  return newSessionWithStorageRatio(dataDir, cacheDir);
}

// A main-frame blob or data document is saved, never shown in place of the app.
gboolean decideResponse(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision))
    return FALSE;
  const char* uri =
      webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
  if (uri == nullptr || !isInMemoryDocument(uri))
    return FALSE;
  webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
  return TRUE;
}

// Navigations to any origin but the page's own are not loaded in the window.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    return decideResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  const auto& context = *static_cast<const AppContext*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (isAllowedNavigation(uri != nullptr ? uri : "", context.config.developmentServer)) {
    return FALSE;  // WebKit's default handling
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

WebKitWebView* createWebView(AppContext& context) {
  const MainWindowSettings& window = context.config.mainWindow;
  const bool automation = context.options.automation;

  context.webContext.reset(webkit_web_context_new());
  WebKitWebContext* webContext = context.webContext.get();
  enableAutomation(context);  // test build only; must precede creating the view
  registerAppScheme(webContext, context.openedFiles);

  context.networkSession = createNetworkSession(context);
  connectDownloads(context.networkSession.get(), context);

  g_autoptr(WebKitSettings) settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, window.developerTools);
  webkit_settings_set_enable_javascript(settings, window.pageScripting);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // The page's one canvas (the cues' connectors) is drawn again on edits, never per frame, so a
  // processor-backed canvas costs nothing while playing. A GPU-backed one on a machine without a
  // GPU (software GL: virtual machines, remote desktops) slowed every frame of the window to
  // half a second or more, whatever was drawn.
  webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
  // Where OpenGL runs on the processor, the page is drawn without the engine's compositor: the
  // engine then paints only what changed into the picture the window shows, where its
  // compositor drew the whole window again through that OpenGL for every frame. Playing a board
  // on two cores took both of them for 27 to 30 frames a second; without the compositor it
  // takes half a core for 30 (the page's own pace there). With a GPU nothing changes.
  if (context.processorGl) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  reportPaintingForTests(context.options, settings);  // test build only

  // The page is the app itself; its preview loop restarts playback from a timer.
  g_autoptr(WebKitWebsitePolicies) policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);

  g_autoptr(WebKitUserContentManager) contentManager = webkit_user_content_manager_new();
  addTestContentHooks(context, contentManager);  // test build only
  if (context.processorGl) {
    g_autoptr(WebKitUserScript) mark =
        webkit_user_script_new(kProcessorCompositingMark, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contentManager, mark);
  }

  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", webContext, "network-session",
      context.networkSession.get(), "settings", settings, "website-policies", policies,
      "user-content-manager", contentManager, "is-controlled-by-automation", automation, nullptr));
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), &context);
  return view;
}

}  // namespace shotmark::platform::gtk
