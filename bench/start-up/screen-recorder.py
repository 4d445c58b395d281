#!/usr/bin/python3
"""Records what an X screen shows while a program starts, without touching the program.

    screen-recorder.py FRAMES_FILE [INTERVAL_MS [SCALE]]

Prints "ready <screen width> <screen height> <scale>" once it listens, then one line per event,
each with the wall-clock time in milliseconds since the epoch:
    map <ms> <window id>    a top-level window was mapped (MapNotify on the root window)
    frame <ms> <index>      a picture of the screen was appended to FRAMES_FILE
Pictures are the whole screen, every SCALEth pixel of every SCALEth row (4 by default), 3 bytes
(r, g, b) per pixel, taken every INTERVAL_MS (100 by default). Subsampling keeps exact colours, so a
marker of a known colour can be looked for. Runs until its standard input closes or it is
terminated. Uses libX11 and the shared-memory extension (libXext) through ctypes: nothing beyond
Debian's python3 is needed. A shared-memory picture costs about a millisecond on Xvfb, where a
plain XGetImage of the whole screen takes 50-150 ms and would disturb the start being measured.
"""
import ctypes
import os
import select
import sys
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.c_void_p),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
        ("obdata", ctypes.c_void_p),
        # struct funcs: create_image, destroy_image, get_pixel, put_pixel, sub_image, add_pixel
        ("funcs", ctypes.c_void_p * 6),
    ]


class XShmSegmentInfo(ctypes.Structure):
    _fields_ = [
        ("shmseg", ctypes.c_ulong),
        ("shmid", ctypes.c_int),
        ("shmaddr", ctypes.c_void_p),
        ("read_only", ctypes.c_int),
    ]


class XMapEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("event", ctypes.c_ulong),
        ("window", ctypes.c_ulong),
        ("override_redirect", ctypes.c_int),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]


DESTROY_IMAGE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))


class SharedImage:
    """A screen-sized picture in a shared-memory segment the X server writes into."""

    def __init__(self, xext, image, info):
        self.xext = xext
        self.image = image
        self.info = info


def shared_image(x, display, width, height):
    """The shared-memory picture, or None when the server or the libraries lack the extension."""
    try:
        xext = ctypes.cdll.LoadLibrary("libXext.so.6")
        libc = ctypes.CDLL(None, use_errno=True)
    except OSError:
        return None
    x.XDefaultVisual.restype = ctypes.c_void_p
    x.XDefaultVisual.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xext.XShmQueryExtension.argtypes = [ctypes.c_void_p]
    xext.XShmCreateImage.restype = ctypes.POINTER(XImage)
    xext.XShmCreateImage.argtypes = [
        ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_void_p,
        ctypes.POINTER(XShmSegmentInfo), ctypes.c_uint, ctypes.c_uint,
    ]
    xext.XShmAttach.argtypes = [ctypes.c_void_p, ctypes.POINTER(XShmSegmentInfo)]
    xext.XShmGetImage.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XImage), ctypes.c_int, ctypes.c_int,
        ctypes.c_ulong,
    ]
    libc.shmget.argtypes = [ctypes.c_int, ctypes.c_size_t, ctypes.c_int]
    libc.shmat.restype = ctypes.c_void_p
    libc.shmat.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    libc.shmctl.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_void_p]
    if not xext.XShmQueryExtension(display):
        return None
    screen = x.XDefaultScreen(display)
    info = XShmSegmentInfo()
    image = xext.XShmCreateImage(
        display, x.XDefaultVisual(display, screen), x.XDefaultDepth(display, screen), Z_PIXMAP,
        None, ctypes.byref(info), width, height,
    )
    if not image:
        return None
    info.shmid = libc.shmget(0, image.contents.bytes_per_line * height, 0o1600)  # IPC_CREAT|0600
    if info.shmid < 0:
        return None
    info.shmaddr = libc.shmat(info.shmid, None, 0)
    image.contents.data = info.shmaddr
    info.read_only = 0
    attached = xext.XShmAttach(display, ctypes.byref(info))
    x.XSync(display, 0)
    libc.shmctl(info.shmid, 0, None)  # IPC_RMID: the segment goes when both sides detach
    return SharedImage(xext, image, info) if attached else None


def main() -> int:
    if len(sys.argv) not in (2, 3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    frames_path = sys.argv[1]
    interval = (int(sys.argv[2]) if len(sys.argv) >= 3 else 100) / 1000
    scale = int(sys.argv[3]) if len(sys.argv) == 4 else 4

    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int,
    ]

    display = x.XOpenDisplay(None)
    if not display:
        print("screen-recorder: cannot open the display", file=sys.stderr)
        return 1
    root = x.XDefaultRootWindow(display)
    screen = x.XDefaultScreen(display)
    width, height = x.XDisplayWidth(display, screen), x.XDisplayHeight(display, screen)
    x.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    x.XFlush(display)
    connection = x.XConnectionNumber(display)

    def now_ms() -> str:
        return f"{time.time() * 1000:.1f}"

    def say(line: str) -> None:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()

    def drain_events() -> None:
        event = XEvent()
        while x.XPending(display):
            x.XNextEvent(display, ctypes.byref(event))
            if event.type == MAP_NOTIFY and not event.xmap.override_redirect:
                say(f"map {now_ms()} {event.xmap.window:#x}")

    shared = shared_image(x, display, width, height)

    def grab(out) -> None:
        if shared is not None:
            if not shared.xext.XShmGetImage(display, root, shared.image, 0, 0, ALL_PLANES):
                return
            stride = shared.image.contents.bytes_per_line
            data = ctypes.string_at(shared.image.contents.data, stride * height)
        else:
            image = x.XGetImage(display, root, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
            if not image:
                return
            try:
                stride = image.contents.bytes_per_line
                data = ctypes.string_at(image.contents.data, stride * height)
            finally:
                DESTROY_IMAGE(image.contents.funcs[1])(image)
        row_pixels = (width + scale - 1) // scale
        picture = bytearray(row_pixels * 3 * ((height + scale - 1) // scale))
        at = 0
        step = 4 * scale
        for y in range(0, height, scale):
            row = data[y * stride : y * stride + width * 4]
            # 32-bit little-endian pixels: blue, green, red, unused.
            picture[at : at + row_pixels * 3 : 3] = row[2::step]
            picture[at + 1 : at + row_pixels * 3 : 3] = row[1::step]
            picture[at + 2 : at + row_pixels * 3 : 3] = row[0::step]
            at += row_pixels * 3
        out.write(picture)
        out.flush()

    say(f"ready {width} {height} {scale}")
    index = 0
    next_frame = time.monotonic()
    with open(frames_path, "wb") as out:
        while True:
            drain_events()
            wait = max(0.0, next_frame - time.monotonic())
            readable, _, _ = select.select([connection, sys.stdin], [], [], wait)
            if sys.stdin in readable and not os.read(sys.stdin.fileno(), 4096):
                return 0
            if time.monotonic() >= next_frame:
                taken = now_ms()
                grab(out)
                say(f"frame {taken} {index}")
                index += 1
                next_frame += interval
                if next_frame < time.monotonic():
                    next_frame = time.monotonic() + interval


if __name__ == "__main__":
    sys.exit(main())
