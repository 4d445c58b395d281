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
  config.description = "Shotmark desktop wrapper";

  MainWindowSettings& window = config.mainWindow;
  window.label = "main";
  window.page = "index.html";
  window.title = "Shotmark";
  window.innerSize = {1600, 960};
  window.minInnerSize = {1180, 720};
  window.pageBackground = {0x00, 0x00, 0x00};  // the page's black (html and the contrast theme)

  config.defaultWindowIcon = WindowIcon{kDefaultWindowIconRgba};
  config.bundleIcons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                        "icons/icon.icns", "icons/icon.ico"};
  config.developmentServer = SHOTMARK_DEV_SERVER;
  config.frontendDist = "../dist";
  return config;
}

}  // namespace shotmark
