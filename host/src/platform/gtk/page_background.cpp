#include "platform/gtk/page_background.hpp"

#include <cstdio>

namespace shotmark::platform::gtk {
namespace {

constexpr const char* kWindowClass = "shotmark-page-window";

}  // namespace

void paintPageBackground(GtkWindow* window, WebKitWebView* view, RgbColour colour) {
  const auto channel = [](std::uint8_t value) { return static_cast<float>(value) / 255.0F; };
  const GdkRGBA rgba{channel(colour.red), channel(colour.green), channel(colour.blue), 1.0F};
  webkit_web_view_set_background_color(view, &rgba);

  // The window's own background shows until the web view has a frame to draw. The menu bar has
  // no background of its own in the default theme, so it is given the theme's window colour
  // back explicitly (light or dark, as the desktop is set).
  char css[256];
  std::snprintf(css, sizeof css,
                "window.%s.background { background-color: #%02x%02x%02x; }\n"
                "window.%s menubar { background-color: @theme_bg_color; }\n",
                kWindowClass, colour.red, colour.green, colour.blue, kWindowClass);
  g_autoptr(GtkCssProvider) provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1);
  gtk_style_context_add_provider_for_display(gtk_widget_get_display(GTK_WIDGET(window)),
                                             GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_widget_add_css_class(GTK_WIDGET(window), kWindowClass);
}

}  // namespace shotmark::platform::gtk
