// Chooses, once at start-up and before any web process starts, whether the web engine paints
// on the processor.
#pragma once

namespace shotmark::platform::gtk {

// On a display whose OpenGL renderer runs on the processor, asks the web engine to paint on the
// processor as well, unless the environment already says how it should paint. Call after GTK
// is initialised and before the first web view exists. Returns whether the display's OpenGL runs
// on the processor: the engine composites the page's layers with it whatever paints them.
[[nodiscard]] bool choosePaintingMode();

}  // namespace shotmark::platform::gtk
