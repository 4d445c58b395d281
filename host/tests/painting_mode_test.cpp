/*
 * Checks that a software renderer is recognised from its OpenGL renderer string alone, by running
 * one table of strings and expected answers through isSoftwareGlRenderer.
 */
#include "rendering/painting_mode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace shotmark {
namespace {

TEST(PaintingMode, SoftwareRenderersAreToldApartFromGraphicsProcessors) {
  // Matching ignores case, as "LLVMPIPE" shows. The word "LLVM" by itself must not count, or the
  // Radeon row would be taken for software. An empty string counts as not software.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"Google SwiftShader", true},
      {"SwiftShader Device (Subzero)", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"LLVMPIPE", true},
      // Graphics processors, one of them naming the LLVM its driver compiles shaders with.
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
      {"", false},
  };
  for (const auto& [renderer, software] : cases)
    EXPECT_EQ(isSoftwareGlRenderer(renderer), software) << renderer;
}

}  // namespace
}  // namespace shotmark
