#include "platform/gtk/window_icon.hpp"

namespace shotmark::platform::gtk {

GObjectPtr<GdkTexture> windowIconTexture(const WindowIcon& icon) {
  if (icon.rgba.size() != WindowIcon::kByteCount)
    return nullptr;
  // The bytes are static, so the texture may borrow them.
  g_autoptr(GBytes) bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  return GObjectPtr<GdkTexture>(gdk_memory_texture_new(WindowIcon::kWidth, WindowIcon::kHeight,
                                                       GDK_MEMORY_R8G8B8A8, bytes,
                                                       static_cast<gsize>(WindowIcon::kWidth) * 4));
}

bool themeHasAppIcon(GtkWidget* widget, const HostConfig& config) {
  GtkIconTheme* theme = gtk_icon_theme_get_for_display(gtk_widget_get_display(widget));
  return theme != nullptr && gtk_icon_theme_has_icon(theme, config.identifier.c_str());
}

}  // namespace shotmark::platform::gtk
