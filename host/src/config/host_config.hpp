// The application configuration: built once at start-up, read-only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace shotmark {

struct Version {
  int major = 0;
  int minor = 0;
  int patch = 0;

  std::string text() const;
};

struct LogicalSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct RgbColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

// Settings of the one main window. Sizes are logical pixels.
struct MainWindowSettings {
  std::string label;
  std::string page;  // path inside the embedded bundle, loaded under the app origin
  bool createdAtStart = true;
  std::string title;
  LogicalSize innerSize;
  LogicalSize minInnerSize;
  std::optional<LogicalSize> maxInnerSize;
  bool centred = true;
  bool keepInsideScreen = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorated = true;
  bool visibleAtStart = true;
  bool focusedAtStart = true;
  bool fullScreenAtStart = false;
  bool maximizedAtStart = false;
  bool alwaysOnTop = false;
  bool alwaysOnBottom = false;
  bool onAllWorkspaces = false;
  bool canTakeFocus = true;
  bool transparent = false;
  bool shadow = true;
  bool contentProtected = false;
  bool hiddenFromTaskSwitcher = false;
  bool followsSystemAppearance = true;  // light or dark as the desktop is set
  bool firstClickReachesPage = false;   // a click on an inactive window only activates it
  bool pageZoomShortcuts = false;
  bool linkPreviews = true;
  bool fileDropReporting = true;  // the web view host's own default; nothing listens to it
  bool pageScripting = true;
  bool developerTools = false;
  // Painted by the window and the web view until the page draws its first frame: the page's
  // own background under its default theme, so a start never flashes a light surface.
  RgbColour pageBackground;
};

struct SecuritySettings {
  // No content security policy: responses carry no policy header, HTML is served unchanged.
  std::optional<std::string> contentSecurityPolicy;
  // The page gets no script message channel and no host API object.
  bool scriptMessageChannels = false;
};

struct WindowIcon {
  static constexpr int kWidth = 32;
  static constexpr int kHeight = 32;
  static constexpr std::size_t kByteCount = kWidth * kHeight * 4;
  // RGBA, 8 bits per channel, rows top to bottom: kByteCount bytes.
  std::span<const std::uint8_t> rgba;
};

struct HostConfig {
  std::string productName;
  Version version;
  std::string identifier;  // reverse-domain, last label "shotmark"
  std::string description;
  MainWindowSettings mainWindow;
  SecuritySettings security;
  WindowIcon defaultWindowIcon;
  std::vector<std::string> bundleIcons;  // packaged icon set, relative to the repository
  std::string developmentServer;         // empty unless this is a development build
  std::string frontendDist;              // folder the embedded bundle is made from
};

HostConfig buildHostConfig();

}  // namespace shotmark
