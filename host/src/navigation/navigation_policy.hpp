// Which navigations the main window may load: only the page's own origin.
#pragma once

#include <string_view>

namespace shotmark {

// True when `url` belongs to `origin` ("scheme://host[:port]"): the origin itself or the origin
// followed by "/", "?" or "#".
bool isUnderOrigin(std::string_view url, std::string_view origin);

// True for the app origin, blob URLs the page made under it (its downloads), "about:blank" and
// "about:srcdoc" frames and data URLs; also for `extraOrigin` when it is not empty (the
// development server of development builds). Every other navigation is not loaded.
bool isAllowedNavigation(std::string_view url, std::string_view extraOrigin = {});

// True for a document the page opens in the main frame from memory (a blob or data URL). The
// window never shows such a document in place of the app, which would leave the user on a page
// with no way back; it is saved as a download instead. WebKit sends a link here when it drops
// the link's download attribute (for instance a file name with a line break).
bool isInMemoryDocument(std::string_view url);

}  // namespace shotmark
