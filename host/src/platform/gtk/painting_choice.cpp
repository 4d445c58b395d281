#include "platform/gtk/painting_choice.hpp"

#include <epoxy/gl.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/gtk/gobject_ptr.hpp"
#include "rendering/painting_mode.hpp"

namespace shotmark::platform::gtk {
namespace {

// The OpenGL renderer of the default display (GL_RENDERER), or nothing when the display offers
// no OpenGL context.
std::optional<std::string> displayGlRenderer() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr)
    return std::nullopt;
  g_autoptr(GError) error = nullptr;
  // GTK draws its own windows with the display's OpenGL too; the context shares its set-up.
  GObjectPtr<GdkGLContext> context(gdk_display_create_gl_context(display, &error));
  if (!context || !gdk_gl_context_realize(context.get(), &error))
    return std::nullopt;
  gdk_gl_context_make_current(context.get());
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::optional<std::string> name;
  if (renderer != nullptr)
    name = renderer;
  gdk_gl_context_clear_current();
  return name;
}

}  // namespace

bool choosePaintingMode() {
  const std::optional<std::string> renderer = displayGlRenderer();
  if (!renderer || !isSoftwareGlRenderer(*renderer))
    return false;
  // The user's own setting, either way, stands. Otherwise: nothing has changed the environment
  // before this point, and the web processes that read the variable start later and inherit it.
  g_setenv(kCpuPaintingVariable, "1", FALSE);
  return true;
}

}  // namespace shotmark::platform::gtk
