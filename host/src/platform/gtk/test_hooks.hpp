// Hooks that exist only in the test build (shotmark-test, test_hooks.cpp); in the released program
// (test_hooks_disabled.cpp) every function here does nothing.
#pragma once

#include <webkit/webkit.h>

#include <string>

#include "platform/gtk/app_context.hpp"

namespace shotmark::platform::gtk {

// --automation: lets WebKitWebDriver drive the main view. Call before creating the view.
void enableAutomation(AppContext& context);

// The "shotmarkTest" script message handler (messages printed to standard output) and the
// script of --inject-script.
void addTestContentHooks(AppContext& context, WebKitUserContentManager* contentManager);

// --automation: the window goes away when WebDriver closes the view.
void connectTestViewHooks(AppContext& context);

// Prints a line when a download ends, so tests need not poll the download folder.
void watchDownloadForTests(WebKitDownload* download, const LaunchOptions& options);

// Prints the file name WebKit suggests for a download, as a JSON string, before it is sanitised.
void reportSuggestedNameForTests(const char* suggested, const LaunchOptions& options);

// Prints a line for each step of closing ("request quit -> ask", "answer saved -> finish"), so
// tests can check the order of events.
void reportCloseForTests(const LaunchOptions& options, const std::string& step);

// Prints a line for each request the page took ("\"saveBoard\" -> done"), so tests can follow
// what the host asked of the page.
void reportHostRequestForTests(const LaunchOptions& options, const std::string& line);

// Prints a line when the page's web process ends and what follows ("ended crashed -> start
// again", "loaded again"), so tests can follow a revival.
void reportPageRevivalForTests(const LaunchOptions& options, const std::string& line);

// Prints the view's painting settings ("shotmarkPainting: acceleration never, canvas off").
void reportPaintingForTests(const LaunchOptions& options, WebKitSettings* settings);

}  // namespace shotmark::platform::gtk
