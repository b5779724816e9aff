"""What a person does and sees on the display: the windows shown and their
titles and places, read from the X server and the window manager's
properties, and the cursor the screen shows (XFixes); mouse clicks and keys
sent through the X server (xdotool's XTest input); the close box's request
as a WM_DELETE_WINDOW message; and the window manager's ping, whose answer
tells that a program has handled every event sent to it before."""

import itertools
import subprocess

from Xlib import X, Xatom, display, protocol

from virtual_desktop import wait_for


class XSession:
    def __init__(self, display_name, environment):
        """`environment`: that of the tools started here (xdotool)."""
        self.display_name = display_name
        self._environment = environment
        self._x = display.Display(display_name)
        self._x.xfixes_query_version()
        self._root = self._x.screen().root
        self._atoms = {}
        self._pings = itertools.count(1)

    def close(self):
        try:
            self._x.close()
        except Exception:  # the server may be gone already; nothing is left to release
            pass

    def _atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self._x.intern_atom(name)
        return self._atoms[name]

    def _property(self, window, name, kind=X.AnyPropertyType):
        try:
            reply = window.get_full_property(self._atom(name), kind)
        except Exception:  # the window went away meanwhile
            return None
        return reply.value if reply is not None else None

    def window_process(self, window_id):
        """The process id that the window's program gave it (_NET_WM_PID),
        or None: the process that runs it, which under wine is not the one
        started (a 32-bit program gets a process of its own)."""
        window = self._x.create_resource_object("window", window_id)
        value = self._property(window, "_NET_WM_PID", Xatom.CARDINAL)
        return int(value[0]) if value else None

    # What is shown.

    def windows(self):
        """The managed top-level windows that are mapped, in the order the
        window manager took them, as (window id, title)."""
        ids = self._property(self._root, "_NET_CLIENT_LIST", Xatom.WINDOW)
        shown = []
        for window_id in ids if ids is not None else []:
            window = self._x.create_resource_object("window", window_id)
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
            except Exception:
                continue
            shown.append((window_id, self.title(window_id)))
        return shown

    def popups(self):
        """The ids of the shown windows that the window manager leaves
        alone: menus and drop-down lists (override-redirect)."""
        shown = set()
        for window in self._root.query_tree().children:
            try:
                attributes = window.get_attributes()
            except Exception:  # the window went away meanwhile
                continue
            if attributes.override_redirect and attributes.map_state == X.IsViewable:
                shown.add(window.id)
        return shown

    def titles(self):
        return [title for _, title in self.windows()]

    def title(self, window_id):
        window = self._x.create_resource_object("window", window_id)
        name = self._property(window, "_NET_WM_NAME", self._atom("UTF8_STRING"))
        if name is None:
            name = self._property(window, "WM_NAME")
        if isinstance(name, bytes):
            name = name.decode("utf-8", "replace")
        return name or ""

    def active_window(self):
        value = self._property(self._root, "_NET_ACTIVE_WINDOW", Xatom.WINDOW)
        return value[0] if value else None

    def has_input_focus(self, window_id):
        """Whether the keys typed now go to this window: the X input focus
        is on it or on one of its subwindows. The program sets it once it has
        taken the focus the window manager offered; the manager's
        _NET_ACTIVE_WINDOW tells of the offer, earlier."""
        # A window object, or the number of None or PointerRoot.
        window = self._x.get_input_focus().focus
        while not isinstance(window, int) and window.id != self._root.id:
            if window.id == window_id:
                return True
            try:
                window = window.query_tree().parent
            except Exception:  # the window went away meanwhile
                return False
        return False

    def client_origin(self, window_id):
        """Root coordinates of the window's client area's top left corner."""
        window = self._x.create_resource_object("window", window_id)
        origin = window.translate_coords(self._root, 0, 0)
        return -origin.x, -origin.y

    def frame_geometry(self, window_id):
        """(x, y, width, height) of the window with the frame the window
        manager draws around it."""
        window = self._x.create_resource_object("window", window_id)
        x, y = self.client_origin(window_id)
        size = window.get_geometry()
        left, right, top, bottom = self._property(window, "_NET_FRAME_EXTENTS",
                                                  Xatom.CARDINAL) or (0, 0, 0, 0)
        return x - left, y - top, size.width + left + right, size.height + top + bottom

    def title_bar(self, window_id):
        """Root coordinates of the middle of the title bar the window
        manager draws above the window."""
        x, y, width, _ = self.frame_geometry(window_id)
        return x + width // 2, (y + self.client_origin(window_id)[1]) // 2

    def shown_cursor(self):
        """The cursor the screen shows now at the pointer, as its picture
        and hot spot: the cursor of the window under the pointer."""
        image = self._x.xfixes_get_cursor_image(self._root)
        return image.width, image.height, image.xhot, image.yhot, tuple(image.cursor_image)

    def screen_size(self):
        screen = self._x.screen()
        return screen.width_in_pixels, screen.height_in_pixels

    # What is done.

    def move_pointer(self, x, y):
        self._xdotool("mousemove", str(x), str(y))

    def click(self, x, y, count=1):
        """Clicks the left button `count` times at root coordinates, as a
        double click when `count` is 2."""
        self._xdotool("mousemove", str(x), str(y),
                      "click", "--repeat", str(count), "--delay", "60", "1")

    def type_text(self, text):
        self._xdotool("type", "--delay", "40", "--", text)

    def keys(self, *names):
        self._xdotool("key", "--delay", "40", *names)

    def request_close(self, window_id):
        """What a title bar's close box sends: WM_DELETE_WINDOW."""
        window = self._x.create_resource_object("window", window_id)
        message = protocol.event.ClientMessage(
            window=window, client_type=self._atom("WM_PROTOCOLS"),
            data=(32, [self._atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self._x.sync()

    def ping(self, window_id, timeout):
        """Sends the window manager's _NET_WM_PING to the window and waits
        for its program's answer (to the root window): the program has then
        handled every event that reached it before. Returns whether it
        answered within `timeout` seconds."""
        window = self._x.create_resource_object("window", window_id)
        serial = next(self._pings)
        ping_atom = self._atom("_NET_WM_PING")
        # The answer goes to those who listen to the root's own structure
        # (Qt) or to its children's (wine).
        self._root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        try:
            window.send_event(protocol.event.ClientMessage(
                window=window, client_type=self._atom("WM_PROTOCOLS"),
                data=(32, [ping_atom, serial, window_id, 0, 0])), event_mask=X.NoEventMask)
            self._x.sync()

            def answered():
                while self._x.pending_events():
                    event = self._x.next_event()
                    if (event.type == X.ClientMessage and event.window.id == self._root.id
                            and list(event.data[1][:2]) == [ping_atom, serial]):
                        return True
                return False
            return wait_for(answered, timeout)
        finally:
            self._root.change_attributes(event_mask=X.NoEventMask)
            self._x.sync()

    def _xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], check=True, timeout=30, env=self._environment)
