// How the web engine paints the page: on the graphics processor (its default) or on the
// processor, chosen from the OpenGL renderer the display offers.
#pragma once

#include <string_view>

namespace shotmark {

// Whether an OpenGL renderer string (GL_RENDERER) names a rasterizer that runs on the processor
// (Mesa's llvmpipe, softpipe and swrast, SwiftShader, Windows' basic render driver). On such a
// renderer the engine's painting on the graphics path runs every shader on the processor too,
// and is several times slower than its own processor painting.
bool isSoftwareGlRenderer(std::string_view renderer);

// The environment variable that makes the web engine (WebKitGTK with Skia) paint on the
// processor; the web processes it starts read it from the environment they inherit.
inline constexpr const char* kCpuPaintingVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// The script the page is given at document start where OpenGL runs on the processor: it marks
// the root element. There the page is drawn without the engine's compositor (web_view.cpp), so
// the page's style sheet leaves out the backdrop blurs that only a compositor draws and the
// glows' drift that would have a picture drawn for every display frame, and what moves while a
// song plays takes a picture every other frame (ui/lib/framePace.ts).
inline constexpr const char* kProcessorCompositingMark =
    "document.documentElement.setAttribute('data-compositing', 'processor');";

}  // namespace shotmark
