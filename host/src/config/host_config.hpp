// The application configuration: built once at start-up, read-only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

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

// Settings of the one main window, each applied by the platform backend. Sizes are logical
// pixels.
struct MainWindowSettings {
  std::string label;  // the window widget's name
  std::string page;   // path inside the embedded bundle, loaded under the app origin
  std::string title;
  LogicalSize innerSize;
  LogicalSize minInnerSize;
  std::optional<LogicalSize> maxInnerSize;
  bool centred = true;  // placed in the middle of the primary display's work area
  bool resizable = true;
  bool closable = true;
  bool decorated = true;
  bool maximizedAtStart = false;
  bool fullScreenAtStart = false;
  bool pageScripting = true;
  bool developerTools = false;
  // Painted by the window and the web view until the page draws its first frame: the page's
  // own background under its default theme, so a start never flashes a light surface.
  RgbColour pageBackground;
};

struct WindowIcon {
  static constexpr int kWidth = 32;
  static constexpr int kHeight = 32;
  static constexpr std::size_t kByteCount = static_cast<std::size_t>(kWidth) * kHeight * 4;
  // RGBA, 8 bits per channel, rows top to bottom: kByteCount bytes.
  std::span<const std::uint8_t> rgba;
};

struct HostConfig {
  std::string productName;
  Version version;
  std::string identifier;  // reverse-domain, last label "shotmark"
  MainWindowSettings mainWindow;
  WindowIcon defaultWindowIcon;
  std::string developmentServer;  // empty unless this is a development build
};

HostConfig buildHostConfig();

}  // namespace shotmark
