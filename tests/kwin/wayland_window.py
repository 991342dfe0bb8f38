#!/usr/bin/python3
# A Wayland-native program for the real-desktop tests: a GTK window with a text box, titled as
# the first argument says. It prints "shown" once the window is mapped.
#   GDK_BACKEND=wayland wayland_window.py TITLE
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def main():
    window = Gtk.Window(title=sys.argv[1])
    window.set_default_size(400, 200)
    entry = Gtk.Entry()
    entry.set_text("a Wayland program")
    window.add(entry)
    window.connect("destroy", Gtk.main_quit)

    def shown(*_):
        print("shown", flush=True)
        return False

    window.connect("map-event", lambda *_: GLib.idle_add(shown))
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
