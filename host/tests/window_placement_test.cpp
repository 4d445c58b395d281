// Centring the main window in the primary display's work area.
#include <gtest/gtest.h>

#include "window/window_placement.hpp"

namespace shotmark {
namespace {

// The display and the expected placement, in device pixels and in logical units, which are device
// pixels divided by the scale. The name only labels failures.
struct PlacementCase {
  const char* name;
  DisplayInfo display;
  int deviceX, deviceY, deviceWidth, deviceHeight;
  double logicalX, logicalY;
};

class Centring : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Centring, PlacesTheWindow) {
  const PlacementCase& c = GetParam();
  // Each row uses the same logical sizes and no maximum, so only the display varies.
  const WindowPlacement p = centreWindow({1600, 960}, {1180, 720}, std::nullopt, c.display);
  EXPECT_EQ(p.deviceX, c.deviceX) << c.name;
  EXPECT_EQ(p.deviceY, c.deviceY) << c.name;
  EXPECT_EQ(p.deviceWidth, c.deviceWidth) << c.name;
  EXPECT_EQ(p.deviceHeight, c.deviceHeight) << c.name;
  EXPECT_DOUBLE_EQ(p.logicalX, c.logicalX) << c.name;
  EXPECT_DOUBLE_EQ(p.logicalY, c.logicalY) << c.name;
}

// The offset is half the difference between work area and window, truncated toward zero, plus the
// work area's origin. For "panel on top", (1053 - 960) / 2 is 46.5, cut to 46, plus 27 gives 73;
// for "smaller, odd", -160.5 becomes -160. The logical position comes from the truncated device
// value: at scale 2 an offset of 1.5 becomes 1, then 0.5.
INSTANTIATE_TEST_SUITE_P(
    Displays, Centring,
    ::testing::Values(
        PlacementCase{"1080p at scale 1", {{0, 0, 1920, 1080}, 1.0}, 160, 60, 1600, 960, 160, 60},
        PlacementCase{"4K at scale 2", {{0, 0, 3840, 2160}, 2.0}, 320, 120, 3200, 1920, 160, 60},
        PlacementCase{"panel on top", {{0, 27, 1920, 1053}, 1.0}, 160, 73, 1600, 960, 160, 73},
        PlacementCase{
            "second monitor", {{1920, 0, 2560, 1440}, 1.0}, 2400, 240, 1600, 960, 2400, 240},
        PlacementCase{"odd half truncated", {{0, 0, 1921, 1081}, 1.0}, 160, 60, 1600, 960, 160, 60},
        PlacementCase{"scale 1.5", {{0, 0, 2880, 1620}, 1.5}, 240, 90, 2400, 1440, 160, 60},
        PlacementCase{
            "scale 2, odd device half", {{0, 0, 3202, 1923}, 2.0}, 1, 1, 3200, 1920, 0.5, 0.5},
        // not shrunk: the centre stays on the work area's centre
        PlacementCase{
            "smaller work area", {{0, 0, 1280, 800}, 1.0}, -160, -80, 1600, 960, -160, -80},
        PlacementCase{"smaller, odd", {{0, 0, 1279, 799}, 1.0}, -160, -80, 1600, 960, -160, -80},
        PlacementCase{
            "smaller with offset", {{100, 30, 1024, 738}, 1.0}, -188, -81, 1600, 960, -188, -81}));

// Clamping comes before centring: 800 by 600 is raised to 1180 by 720, and the position follows
// from the raised size, (1920 - 1180) / 2 = 370 and (1080 - 720) / 2 = 180.
TEST(Centring, ClampsTheDesiredSizeToTheLimits) {
  const DisplayInfo display{{0, 0, 1920, 1080}, 1.0};
  const WindowPlacement small = centreWindow({800, 600}, {1180, 720}, std::nullopt, display);
  EXPECT_EQ(small.deviceWidth, 1180);
  EXPECT_EQ(small.deviceHeight, 720);
  EXPECT_EQ(small.deviceX, 370);
  EXPECT_EQ(small.deviceY, 180);
  // With a maximum given, each side is lowered to it separately, 1600 to 1400 and 960 to 900, so
  // the proportions may change.
  const WindowPlacement capped =
      centreWindow({1600, 960}, {1180, 720}, LogicalSize{1400, 900}, display);
  EXPECT_EQ(capped.deviceWidth, 1400);
  EXPECT_EQ(capped.deviceHeight, 900);
}

}  // namespace
}  // namespace shotmark
