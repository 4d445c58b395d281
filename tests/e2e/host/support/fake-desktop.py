#!/usr/bin/python3
"""The desktop services a test needs on its private session bus: a notification server
(org.freedesktop.Notifications) and a file manager (org.freedesktop.FileManager1).

Prints "ready" once it owns both names, then one JSON line per method call it answers:
    {"method": "Notify", "args": [app_name, replaces_id, app_icon, summary, body, actions,
                                   hints (strings and numbers only), expire_timeout], "id": N}
    {"method": "ShowItems", "args": [uris, startup_id]}
Reads JSON lines on its standard input, to play the user's part:
    {"invoke": N, "action": KEY}   the user clicked action KEY of notification N (ActionInvoked)
Ends when its standard input closes. Needs Debian's python3-gi.
"""
import json
import sys

from gi.repository import Gio, GLib

NOTIFICATIONS_XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
"""

FILE_MANAGER_XML = """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowItemProperties">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
  </interface>
</node>
"""

NOTIFICATIONS_PATH = "/org/freedesktop/Notifications"
NOTIFICATIONS_NAME = "org.freedesktop.Notifications"


def plain(value):
    """A JSON-friendly copy of an unpacked D-Bus value (bytes and images become their type)."""
    if isinstance(value, (str, int, float, bool)) or value is None:
        return value
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    return type(value).__name__


def say(record):
    sys.stdout.write(json.dumps(record, ensure_ascii=False) + "\n")
    sys.stdout.flush()


def main():
    loop = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    next_id = [1]

    def on_notifications_call(_conn, _sender, _path, _iface, method, params, invocation):
        args = params.unpack()
        if method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        elif method == "Notify":
            replaces = args[1]
            nid = replaces if replaces else next_id[0]
            if not replaces:
                next_id[0] += 1
            say({"method": method, "args": plain(list(args)), "id": nid})
            invocation.return_value(GLib.Variant("(u)", (nid,)))
        elif method == "CloseNotification":
            say({"method": method, "args": plain(list(args))})
            invocation.return_value(None)
        elif method == "GetServerInformation":
            invocation.return_value(
                GLib.Variant("(ssss)", ("fake-desktop", "shotmark tests", "1.0", "1.2"))
            )

    def on_file_manager_call(_conn, _sender, _path, _iface, method, params, invocation):
        say({"method": method, "args": plain(list(params.unpack()))})
        invocation.return_value(None)

    for xml, path, handler in (
        (NOTIFICATIONS_XML, NOTIFICATIONS_PATH, on_notifications_call),
        (FILE_MANAGER_XML, "/org/freedesktop/FileManager1", on_file_manager_call),
    ):
        interface = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]
        bus.register_object(path, interface, handler, None, None)

    wanted = {NOTIFICATIONS_NAME, "org.freedesktop.FileManager1"}
    owned = set()

    def on_acquired(_conn, name):
        owned.add(name)
        if owned == wanted:
            say("ready")

    def on_lost(_conn, name):
        sys.stderr.write(f"fake-desktop: could not own {name}\n")
        loop.quit()

    for name in wanted:
        Gio.bus_own_name_on_connection(
            bus, name, Gio.BusNameOwnerFlags.NONE, on_acquired, on_lost
        )

    def on_input(channel, condition):
        line = channel.readline() if condition & GLib.IOCondition.IN else ""
        if not line:
            loop.quit()
            return False
        command = json.loads(line)
        if "invoke" in command:
            bus.emit_signal(
                None,
                NOTIFICATIONS_PATH,
                NOTIFICATIONS_NAME,
                "ActionInvoked",
                GLib.Variant("(us)", (command["invoke"], command["action"])),
            )
            bus.flush_sync(None)
        return True

    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(
        channel, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_input
    )
    loop.run()


if __name__ == "__main__":
    main()
