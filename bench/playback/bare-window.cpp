// The floor of the playback processor bench (bench/host-playback.sh, built by
// bench/playback/build-bare-window.sh): a bare WebKitGTK window of the app's size whose page
// moves one small element (a playhead's 2 x 120 px line) across it by a transform, at the
// display's rate or at a lower one. What it costs the processor is the least any page that
// moves something on every frame costs this engine on this display.
//
//   bare-window [--fps N] [--seconds S] [--size WxH] [--policy always|never]
//               [--feature Identifier=0|1]...
// Prints "bare-window: loaded" once the page has loaded, then each second "bare-window: frames
// F moves M at T" (animation frames and moves so far, the page's clock in ms).
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// parse overwrites these defaults in place. policy stays null unless given and points into argv,
// so it holds no copy of its own.
struct Options {
  int fps = 60;
  int seconds = 0;  // 0: until closed
  int width = 1600;
  int height = 960;
  const char* policy = nullptr;
  std::vector<std::pair<std::string, bool>> features;
};

// A template: main puts the rate in place of the upper-case FPS before loading it. The position
// comes from the clock, not from a step per move, so the line travels 60 px a second at any rate:
// at 5000 ms x is 300. The 2 ms slack lets a frame that arrives slightly early still count as due:
// at 30 fps the threshold is 31.3 ms, so on a 60 Hz display every second frame moves. last starts
// at -Infinity so that the first frame moves.
const char* kPage = R"(<!doctype html>
<html><head><style>
  html, body { margin: 0; height: 100%; background: #0b1117; overflow: hidden; }
  #line { position: absolute; left: 0; top: 200px; width: 2px; height: 120px;
          background: #7be3ff; will-change: transform; }
</style></head>
<body><div id="line"></div><script>
  const line = document.getElementById('line');
  const fps = FPS;
  const interval = 1000 / fps;
  let frames = 0, moves = 0, last = -Infinity, reported = 0;
  const post = (text) => window.webkit.messageHandlers.bench.postMessage(text);
  const step = (now) => {
    frames += 1;
    // A lower rate moves on the frames that fall due, as a paced playhead would.
    if (now - last >= interval - 2) {
      last = now;
      moves += 1;
      const x = ((now / 1000) * 60) % (innerWidth - 2);
      line.style.transform = 'translateX(' + x.toFixed(2) + 'px)';
    }
    if (now - reported >= 1000) {
      reported = now;
      post('frames ' + frames + ' moves ' + moves + ' at ' + now.toFixed(0));
    }
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
</script></body></html>)";

// Flushes each line because stdout is block-buffered on a pipe, and a reader there would otherwise
// get the counts late.
void onMessage(WebKitUserContentManager*, JSCValue* value, gpointer) {
  g_autofree char* text = jsc_value_to_string(value);
  std::printf("bare-window: %s\n", text);
  std::fflush(stdout);
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) {
    std::printf("bare-window: loaded\n");
    std::fflush(stdout);
  }
}

// Destroying the window emits "destroy", which runs onDestroy and ends the main loop, the same
// route as closing it by hand. G_SOURCE_REMOVE makes the timer fire once.
gboolean quit(gpointer window) {
  gtk_window_destroy(GTK_WINDOW(window));
  return G_SOURCE_REMOVE;
}

void onDestroy(GtkWidget*, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

// Returns false for an unknown option, a missing value or a malformed size. atoi gives 0 for text
// that is no number, so "--fps abc" is refused by the last check, while "--seconds abc" runs until
// closed.
bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--fps" && next != nullptr) {
      options.fps = std::atoi(argv[++i]);
    } else if (arg == "--seconds" && next != nullptr) {
      options.seconds = std::atoi(argv[++i]);
    } else if (arg == "--size" && next != nullptr &&
               std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) == 2) {
    } else if (arg == "--policy" && next != nullptr) {
      options.policy = argv[++i];
    } else if (arg == "--feature" && next != nullptr) {
      const std::string feature = argv[++i];
      const auto equals = feature.find('=');
      if (equals == std::string::npos)
        return false;
      // Only "0" turns a feature off: "Name=0" stores false, "Name=1" stores true.
      options.features.emplace_back(feature.substr(0, equals), feature.substr(equals + 1) != "0");
    } else {
      return false;
    }
  }
  // The page divides 1000 by this rate, so zero is refused.
  return options.fps > 0;
}

// Applies the choices in command-line order, so the last one wins when an identifier is repeated.
// An unknown identifier is only reported on stderr and the run goes on. The feature list is owned
// here and must be released.
void applyFeatures(WebKitSettings* settings, const Options& options) {
  WebKitFeatureList* all = webkit_settings_get_all_features();
  for (const auto& [identifier, enabled] : options.features) {
    bool found = false;
    for (gsize i = 0; i < webkit_feature_list_get_length(all); ++i) {
      WebKitFeature* feature = webkit_feature_list_get(all, i);
      if (identifier == webkit_feature_get_identifier(feature)) {
        webkit_settings_set_feature_enabled(settings, feature, enabled);
        found = true;
      }
    }
    if (!found)
      std::fprintf(stderr, "bare-window: no feature %s\n", identifier.c_str());
  }
  webkit_feature_list_unref(all);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: bare-window [--fps N] [--seconds S] [--size WxH] "
                         "[--policy always|never] [--feature Identifier=0|1]...\n");
    return 2;
  }
  gtk_init();
  GtkWidget* window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), "bare-window");
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);

  WebKitSettings* settings = webkit_settings_new();
  // Without --policy the engine's own default stands.
  if (options.policy != nullptr) {
    webkit_settings_set_hardware_acceleration_policy(
        settings, std::strcmp(options.policy, "never") == 0
                      ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                      : WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  }
  applyFeatures(settings, options);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Connected before the handler is registered, so no message can arrive unheard. The "bench"
  // detail, the registered name and the page's messageHandlers.bench must agree.
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(onMessage), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "bench", nullptr);
  // The content manager can only be given at construction, hence g_object_new. The view takes its
  // own references, so the local ones are dropped below.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings,
                                            "user-content-manager", content, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));

  std::string page = kPage;
  // find is case-sensitive and takes the first match, so the script's lower-case fps names are
  // untouched.
  page.replace(page.find("FPS"), 3, std::to_string(options.fps));
  webkit_web_view_load_html(view, page.c_str(), "about:blank");

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect(window, "destroy", G_CALLBACK(onDestroy), loop);
  // The time counts from here, so it includes loading the page.
  if (options.seconds > 0)
    g_timeout_add_seconds(static_cast<guint>(options.seconds), quit, window);
  gtk_window_present(GTK_WINDOW(window));
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}
