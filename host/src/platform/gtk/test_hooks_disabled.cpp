// The test hooks of the released program: every one does nothing, so it has no automation, no
// script message handler and prints nothing. shotmark-test links test_hooks.cpp instead.
#include "platform/gtk/test_hooks.hpp"

namespace shotmark::platform::gtk {

void enableAutomation(AppContext&) {}
void addTestContentHooks(AppContext&, WebKitUserContentManager*) {}
void connectTestViewHooks(AppContext&) {}
void watchDownloadForTests(WebKitDownload*, const LaunchOptions&) {}
void reportSuggestedNameForTests(const char*, const LaunchOptions&) {}
void reportCloseForTests(const LaunchOptions&, const std::string&) {}
void reportHostRequestForTests(const LaunchOptions&, const std::string&) {}
void reportPageRevivalForTests(const LaunchOptions&, const std::string&) {}
void reportPaintingForTests(const LaunchOptions&, WebKitSettings*) {}

}  // namespace shotmark::platform::gtk
