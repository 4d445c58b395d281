#include "platform/gtk/x11_placement.hpp"

#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/x11/gdkx.h>
#endif

namespace shotmark::platform::gtk {
namespace {

GdkMonitor* primaryMonitor(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) {
    if (GdkMonitor* primary = gdk_x11_display_get_primary_monitor(display))
      return primary;
  }
#endif
  GListModel* monitors = gdk_display_get_monitors(display);
  if (g_list_model_get_n_items(monitors) == 0)
    return nullptr;
  // The list holds its own reference; the item we take here is released at once.
  g_autoptr(GdkMonitor) first = GDK_MONITOR(g_list_model_get_item(monitors, 0));
  return first;
}

}  // namespace

std::optional<DisplayInfo> primaryDisplayInfo(GdkDisplay* display) {
  if (display == nullptr)
    return std::nullopt;
  GdkMonitor* monitor = primaryMonitor(display);
  if (monitor == nullptr)
    return std::nullopt;

  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display))
    gdk_x11_monitor_get_workarea(monitor, &area);
#endif
  // GDK reports logical pixels; the placement works in device pixels.
  const int scale = gdk_monitor_get_scale_factor(monitor);
  return DisplayInfo{{area.x * scale, area.y * scale, area.width * scale, area.height * scale},
                     static_cast<double>(scale)};
}

void moveWindowTo(GtkWindow* window, const WindowPlacement& placement) {
#ifdef GDK_WINDOWING_X11
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (surface == nullptr || !GDK_IS_X11_DISPLAY(display) || !GDK_IS_X11_SURFACE(surface))
    return;
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  const Window xwindow = gdk_x11_surface_get_xid(surface);
  // X11 positions are device pixels, which is what the placement computed.
  XMoveWindow(xdisplay, xwindow, placement.deviceX, placement.deviceY);
  XFlush(xdisplay);
#else
  static_cast<void>(window);
  static_cast<void>(placement);
#endif
}

}  // namespace shotmark::platform::gtk
