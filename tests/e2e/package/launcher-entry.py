#!/usr/bin/env python3
"""What a desktop's application list sees of one installed app, printed as JSON.

Usage: launcher-entry.py DESKTOP_ID SIZE...
GIO finds the desktop entry the way launchers do (through XDG_DATA_DIRS) and GTK's icon theme
looks its icon up at each SIZE on the current display, as a launcher drawing it would.
"""
import json
import sys

import gi

gi.require_version("Gdk", "4.0")
gi.require_version("Gtk", "4.0")
from gi.repository import Gdk, Gio, Gtk  # noqa: E402

desktop_id = sys.argv[1]
sizes = [int(size) for size in sys.argv[2:]]

Gtk.init()
listed = [info.get_id() for info in Gio.AppInfo.get_all() if info.should_show()]
try:
    info = Gio.DesktopAppInfo.new(desktop_id)
except TypeError:  # no such entry: the binding turns the NULL it gets into an error
    info = None
result = {"listed": desktop_id in listed, "found": info is not None}
if info is not None:
    icon = info.get_icon()
    names = list(icon.get_names()) if isinstance(icon, Gio.ThemedIcon) else []
    theme = Gtk.IconTheme.get_for_display(Gdk.Display.get_default())
    files = {}
    for size in sizes:
        paintable = theme.lookup_icon(names[0], None, size, 1, Gtk.TextDirection.NONE, 0) if names else None
        file = paintable.get_file() if paintable is not None else None
        files[str(size)] = file.get_path() if file is not None else None
    result.update(
        name=info.get_name(),
        executable=info.get_executable(),
        startupWmClass=info.get_startup_wm_class(),
        iconName=names[0] if names else None,  # GIO adds a -symbolic fallback after it
        themeHasIcon=bool(names) and theme.has_icon(names[0]),
        mimeTypes=list(info.get_supported_types() or []),
        iconFiles=files,
    )
print(json.dumps(result))
