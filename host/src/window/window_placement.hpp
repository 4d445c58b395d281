// Where the main window opens: centred in the primary display's work area.
#pragma once

#include <optional>

#include "config/host_config.hpp"

namespace shotmark {

// A rectangle in device pixels.
struct DeviceRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

struct DisplayInfo {
  DeviceRect workArea;  // the display minus panels and docks, device pixels
  double scaleFactor = 1.0;
};

struct WindowPlacement {
  int deviceX = 0;
  int deviceY = 0;
  int deviceWidth = 0;
  int deviceHeight = 0;
  double logicalX = 0;
  double logicalY = 0;
};

// The desired inner size clamped to the minimum and maximum, converted to device pixels, and
// placed so that its centre sits on the work area's centre (halves truncated). The size is never
// reduced to fit: on a smaller work area the position becomes negative.
WindowPlacement centreWindow(LogicalSize desired, LogicalSize minimum,
                             std::optional<LogicalSize> maximum, const DisplayInfo& display);

}  // namespace shotmark
