/*
 * Fills one HostConfig from constants, with the icon bytes and the SHOTMARK_DEV_SERVER macro as
 * the only values defined elsewhere; settings not assigned here keep the defaults of their struct.
 */
#include "config/host_config.hpp"

#include "config/default_window_icon.hpp"

#ifndef SHOTMARK_DEV_SERVER
#define SHOTMARK_DEV_SERVER ""
#endif

namespace shotmark {

std::string Version::text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

HostConfig buildHostConfig() {
  HostConfig config;
  config.productName = "Shotmark";
  config.version = {0, 1, 0};
  config.identifier = "app.shotmark.shotmark";

  MainWindowSettings& window = config.mainWindow;
  window.label = "main";
  window.page = "index.html";
  window.title = "Shotmark";
  window.innerSize = {1600, 960};
  window.minInnerSize = {1180, 720};
  window.pageBackground = {0x00, 0x00, 0x00};  // the page's black (html and the contrast theme)

  // The icon holds a span, so copies of the config share the same pixel bytes.
  config.defaultWindowIcon = WindowIcon{kDefaultWindowIconRgba};
  config.developmentServer = SHOTMARK_DEV_SERVER;
  return config;
}

}  // namespace shotmark
