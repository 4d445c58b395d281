/*
 * Turns a desired logical size into a device-pixel rectangle centred in a display's work area. The
 * limits are applied in logical units, then the size is scaled, and the position is computed last
 * from the scaled size, because the work area is already in device pixels.
 */
#include "window/window_placement.hpp"

#include <algorithm>
#include <cmath>

namespace shotmark {
namespace {

int clampToLimits(int value, int minimum, std::optional<int> maximum) {
  if (maximum)
    value = std::min(value, *maximum);
  // The minimum is applied last and so wins over a smaller maximum: value 500, maximum 300,
  // minimum 400 gives 400.
  return std::max(value, minimum);
}

int toDevice(int logical, double scale) {
  return static_cast<int>(std::lround(static_cast<double>(logical) * scale));
}

}  // namespace

WindowPlacement centreWindow(LogicalSize desired, LogicalSize minimum,
                             std::optional<LogicalSize> maximum, const DisplayInfo& display) {
  // A zero, negative or NaN factor counts as 1, which keeps the divisions at the end defined.
  const double scale = display.scaleFactor > 0 ? display.scaleFactor : 1.0;
  const int width = clampToLimits(desired.width, minimum.width,
                                  maximum ? std::optional<int>(maximum->width) : std::nullopt);
  const int height = clampToLimits(desired.height, minimum.height,
                                   maximum ? std::optional<int>(maximum->height) : std::nullopt);

  WindowPlacement placement;
  placement.deviceWidth = toDevice(width, scale);
  placement.deviceHeight = toDevice(height, scale);
  // Integer division truncates halves toward zero, also when the window is larger.
  placement.deviceX = display.workArea.x + (display.workArea.width - placement.deviceWidth) / 2;
  placement.deviceY = display.workArea.y + (display.workArea.height - placement.deviceHeight) / 2;
  placement.logicalX = placement.deviceX / scale;
  placement.logicalY = placement.deviceY / scale;
  return placement;
}

}  // namespace shotmark
