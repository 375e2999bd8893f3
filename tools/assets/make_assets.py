#!/usr/bin/env python3
"""Draws the app's pictures and sound effects into assets/ (python3 standard library only).

Pictures are white and grey art: the scenes tint them with each widget's colour, so one
button picture serves every button colour. Frame-like pictures stretch by nine slices; their
borders go to assets/pictures/slices.txt. The output is deterministic.

usage: make_assets.py [--out DIR] [--check]
  --out DIR   write into DIR (default: the repository's assets/)
  --check     write nothing; exit 1 when a file in DIR differs from what this script draws
"""

import argparse
import io
import math
import os
import struct
import sys
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


# ---------------------------------------------------------------- pictures


class Canvas:
    """RGBA floats in 0..1, painted with anti-aliased shapes composited "over"."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)

    def paint(self, shade, coverage=None, box=None):
        """shade(x, y) -> (grey or (r, g, b), alpha); coverage(x, y) -> 0..1 (default 1).

        `box` (left, top, right, bottom) bounds the pixels the shape can touch."""
        x0, y0, x1, y1 = (0, 0, self.w, self.h) if box is None else (
            max(0, int(box[0]) - 1), max(0, int(box[1]) - 1),
            min(self.w, int(box[2]) + 2), min(self.h, int(box[3]) + 2))
        px = self.px
        for y in range(y0, y1):
            cy = y + 0.5
            for x in range(x0, x1):
                cx = x + 0.5
                cov = 1.0 if coverage is None else coverage(cx, cy)
                if cov <= 0:
                    continue
                colour, alpha = shade(cx, cy)
                a = alpha * cov
                if a <= 0:
                    continue
                rgb = (colour, colour, colour) if isinstance(colour, float) else colour
                i = (y * self.w + x) * 4
                under = px[i + 3] * (1 - a)
                out_a = a + under
                px[i] = (rgb[0] * a + px[i] * under) / out_a
                px[i + 1] = (rgb[1] * a + px[i + 1] * under) / out_a
                px[i + 2] = (rgb[2] * a + px[i + 2] * under) / out_a
                px[i + 3] = out_a

    def png(self):
        stride = self.w * 4
        levels = [min(255, max(0, int(v * 255 + 0.5))) for v in self.px]
        rows = b"".join(b"\x00" + bytes(levels[y * stride:(y + 1) * stride])  # no filter
                        for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def rounded_rect_distance(x, y, left, top, right, bottom, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hw, hh = (right - left) / 2, (bottom - top) / 2
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def inside_rounded(left, top, right, bottom, r):
    return lambda x, y: clamp(0.5 - rounded_rect_distance(x, y, left, top, right, bottom, r))


def inside_circle(cx, cy, radius):
    return lambda x, y: clamp(0.5 - (math.hypot(x - cx, y - cy) - radius))


def flat(grey, alpha=1.0):
    return lambda x, y: (grey, alpha)


def vertical(top_grey, bottom_grey, height, alpha=1.0):
    return lambda x, y: (top_grey + (bottom_grey - top_grey) * clamp(y / height), alpha)


class Rng:
    """A small linear congruential generator, so the art is the same on every machine."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF


def background(pattern, w=180, h=320):
    """A full-screen background: light at the top, darker below, with a faint pattern."""
    c = Canvas(w, h)
    c.paint(lambda x, y: (0.62 + 0.38 * (1 - y / h) ** 1.6, 1.0))
    if pattern in ("rays", "rays+balls"):
        # A glow from above the top centre.
        def glow(x, y):
            d = math.hypot(x - w / 2, y + h * 0.1) / (h * 0.75)
            angle = math.atan2(y + h * 0.1, x - w / 2)
            ray = 0.5 + 0.5 * math.cos(angle * 18)
            return (1.0, clamp(1 - d) * (0.10 + 0.12 * ray))
        c.paint(glow)
    if pattern in ("balls", "rays+balls"):
        rng = Rng(7 if pattern == "balls" else 11)
        for _ in range(14):
            bx, by, r = rng.next() * w, rng.next() * h, 6 + rng.next() * 14
            around = (bx - r, by - r, bx + r, by + r)
            c.paint(flat(1.0, 0.07), inside_circle(bx, by, r), around)
            c.paint(flat(1.0, 0.10), lambda x, y, bx=bx, by=by, r=r:
                    clamp(0.5 - abs(math.hypot(x - bx, y - by) - r * 0.62) + 0.6), around)
    if pattern == "grid":
        step = 27
        def grid(x, y):
            gx = abs(((x + y * 0.0) % step) - step / 2) / (step / 2)
            gy = abs((y % step) - step / 2) / (step / 2)
            line = max(clamp((gx - 0.9) * 10), clamp((gy - 0.9) * 10))
            return (1.0, 0.06 * line)
        c.paint(grid)
    return c


def panel(w, h, radius, border=0, border_grey=0.82, top_square=False):
    """A rounded panel: white inside, a slightly darker rim."""
    c = Canvas(w, h)
    top = -radius if top_square else 0
    if border:
        c.paint(flat(border_grey), inside_rounded(0, top, w, h, radius))
    c.paint(vertical(1.0, 0.96, h), inside_rounded(border, top + border, w - border, h - border,
                                                   max(1, radius - border)))
    return c


def outline(w, h, radius, width):
    """The border of a rounded rectangle only: a frame drawn round a widget."""
    c = Canvas(w, h)
    c.paint(flat(1.0), lambda x, y: clamp(0.5 - rounded_rect_distance(x, y, 0, 0, w, h, radius)) *
            clamp(0.5 + rounded_rect_distance(x, y, width, width, w - width, h - width,
                                              radius - width)))
    return c


def button(w, h, radius, lip=10):
    """A raised button: a darker lip below a face that shades downwards, a light top edge."""
    c = Canvas(w, h)
    c.paint(flat(0.6), inside_rounded(0, 0, w, h, radius))
    c.paint(vertical(0.98, 0.84, h - lip), inside_rounded(0, 0, w, h - lip, radius))
    c.paint(flat(1.0, 0.55), lambda x, y: inside_rounded(3, 3, w - 3, h - lip, radius - 3)(x, y) *
            clamp(1 - (y - 3) / 6))
    return c


def ticket_cell(w, h, radius, border, emblem=False):
    """A ticket cell: white for an answer; dark with a lighter star for a blank, so the two
    stand well apart (over 3:1) whatever their tint."""
    c = Canvas(w, h)
    c.paint(flat(0.74 if not emblem else 0.5), inside_rounded(0, 0, w, h, radius))
    fill = 0.3 if emblem else 1.0
    c.paint(vertical(fill, fill - 0.05, h), inside_rounded(border, border, w - border, h - border,
                                                         radius - border))
    if emblem:
        r = min(w, h) * 0.3
        star = star_distance(w / 2, h / 2, r, min(w, h) * 0.13)
        c.paint(flat(0.62), lambda x, y: clamp(0.5 - star(x, y)),
                (w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r))
    return c


def stroke_distance(x1, y1, x2, y2):
    """Distance to the segment from (x1, y1) to (x2, y2)."""
    dx, dy = x2 - x1, y2 - y1

    def distance(x, y):
        t = clamp(((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy))
        return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy))
    return distance


def stamp(size):
    """The mark on a marked cell: a disc with a dark tick, so a mark is seen by its shape."""
    c = Canvas(size, size)
    mid = size / 2
    c.paint(flat(1.0), inside_circle(mid, mid, size * 0.48))
    half = size * 0.07
    strokes = [stroke_distance(size * 0.27, size * 0.52, size * 0.43, size * 0.68),
               stroke_distance(size * 0.43, size * 0.68, size * 0.74, size * 0.33)]
    c.paint(flat(0.1), lambda x, y: clamp(half + 0.5 - min(d(x, y) for d in strokes)))
    return c


def star_distance(cx, cy, outer, inner, points=5):
    """Approximate signed distance to a star (by the polygon's edges)."""
    corners = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        r = outer if i % 2 == 0 else inner
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon_distance(corners)


def polygon_distance(corners):
    """Signed distance to a polygon given by its corners (negative inside)."""
    def distance(x, y):
        best = float("inf")
        inside = False
        n = len(corners)
        for i in range(n):
            (x1, y1), (x2, y2) = corners[i], corners[(i + 1) % n]
            dx, dy = x2 - x1, y2 - y1
            t = clamp(((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy))
            best = min(best, math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)))
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * dx / dy:
                inside = not inside
        return -best if inside else best

    return distance


def spinner(size):
    """Twelve dots round a ring, fading: a loading indicator."""
    c = Canvas(size, size)
    for i in range(12):
        a = -math.pi / 2 + i * math.pi / 6
        r = size * 0.38
        cx, cy = size / 2 + r * math.cos(a), size / 2 + r * math.sin(a)
        d = size * 0.075
        c.paint(flat(1.0, 0.15 + 0.85 * i / 11), inside_circle(cx, cy, d),
                (cx - d, cy - d, cx + d, cy + d))
    return c


def segment_distance(x, y, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    t = clamp(((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy))
    return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy))


def strokes(size, lines, width):
    """Round-capped strokes through points given as fractions of the picture: a tick, a cross."""
    c = Canvas(size, size)
    half = width * size / 2
    for (x1, y1), (x2, y2) in lines:
        a = (x1 * size, y1 * size, x2 * size, y2 * size)
        c.paint(flat(1.0), lambda x, y, a=a: clamp(0.5 - (segment_distance(x, y, *a) - half)),
                (min(a[0], a[2]) - half, min(a[1], a[3]) - half,
                 max(a[0], a[2]) + half, max(a[1], a[3]) + half))
    return c


def speaker(size, on):
    """A loudspeaker with sound waves (on) or struck through with a cross (off)."""
    c = Canvas(size, size)
    u = size / 100
    body = polygon_distance([(14 * u, 38 * u), (30 * u, 38 * u), (52 * u, 18 * u), (52 * u, 82 * u),
                             (30 * u, 62 * u), (14 * u, 62 * u)])
    c.paint(flat(1.0), lambda x, y: clamp(0.5 - body(x, y)))
    half = 3.5 * u
    if on:
        for radius in (16 * u, 30 * u):
            def ring(x, y, radius=radius):
                a = math.atan2(y - 50 * u, x - 52 * u)
                if abs(a) > 0.8:
                    return 0.0
                return clamp(0.5 - (abs(math.hypot(x - 52 * u, y - 50 * u) - radius) - half))
            c.paint(flat(1.0), ring)
    else:
        for (x1, y1), (x2, y2) in (((64, 36), (88, 64)), ((88, 36), (64, 64))):
            a = (x1 * u, y1 * u, x2 * u, y2 * u)
            c.paint(flat(1.0), lambda x, y, a=a: clamp(0.5 - (segment_distance(x, y, *a) - half)))
    return c


def top_bar(w, h, shadow):
    c = Canvas(w, h)
    c.paint(vertical(1.0, 0.86, h - shadow), lambda x, y: 1.0 if y < h - shadow else 0.0)
    c.paint(lambda x, y: (0.0, 0.35 * (1 - (y - (h - shadow)) / shadow)),
            lambda x, y: 1.0 if y >= h - shadow else 0.0)
    return c


def checkbox(size, radius, border):
    c = Canvas(size, size)
    c.paint(flat(0.35), inside_rounded(0, 0, size, size, radius))
    c.paint(flat(1.0), inside_rounded(border, border, size - border, size - border, radius - border))
    return c


def logo(size):
    """The app's emblem in colour: a gold housie ball with a purple star."""
    c = Canvas(size, size)
    mid = size / 2
    c.paint(lambda x, y: ((0.43, 0.11, 0.6), 1.0), inside_circle(mid, mid, size * 0.48))
    c.paint(lambda x, y: ((1.0, 0.76 + 0.1 * (1 - y / size), 0.03 + 0.25 * (1 - y / size)), 1.0),
            inside_circle(mid, mid, size * 0.42))
    c.paint(lambda x, y: ((1.0, 1.0, 1.0), 1.0), inside_circle(mid, mid, size * 0.27))
    r = size * 0.22
    star = star_distance(mid, mid * 1.02, r, size * 0.09)
    c.paint(lambda x, y: ((0.17, 0.06, 0.33), 1.0), lambda x, y: clamp(0.5 - star(x, y)),
            (mid - r, mid - r, mid + r, mid + r))
    shine = size * 0.07
    c.paint(lambda x, y: ((1.0, 1.0, 1.0), 0.35), inside_circle(mid * 0.72, mid * 0.62, shine),
            (mid * 0.72 - shine, mid * 0.62 - shine, mid * 0.72 + shine, mid * 0.62 + shine))
    return c


def once(make):
    """The same drawing for every name that shares it."""
    cache = {}

    def get(*args, **kwargs):
        key = (make.__name__, args, tuple(sorted(kwargs.items())))
        if key not in cache:
            cache[key] = make(*args, **kwargs)
        return cache[key]
    return get


# name -> (drawing, slices (left, top, right, bottom) or None)
def pictures():
    background_of = once(background)
    b = once(button)
    return {
        # full-screen backgrounds
        "splash_background": (background_of("rays+balls"), None),
        "menu_background": (background_of("balls"), None),
        "register_background": (background_of("balls"), None),
        "rules_background": (background_of("grid"), None),
        "update_background": (background_of("rays"), None),
        "game_background": (background_of("grid"), None),
        "game_over_background": (background_of("rays+balls"), None),
        "loading_background": (background_of("plain"), None),
        "panel_background": (background_of("grid"), None),
        "shade": (panel(8, 8, 0), None),
        # panels
        "header": (panel(100, 100, 40, 0, top_square=True), (44, 4, 44, 44)),
        "top_bar": (top_bar(32, 150, 12), (0, 4, 0, 16)),
        "question_panel": (panel(100, 100, 36, 4), (40, 40, 40, 40)),
        "countdown_panel": (panel(100, 100, 36, 0), (40, 40, 40, 40)),
        "dialog": (panel(100, 100, 40, 6, 0.86), (44, 44, 44, 44)),
        "loader": (panel(100, 100, 36, 4), (40, 40, 40, 40)),
        "status": (panel(100, 100, 36, 4, 0.88), (40, 40, 40, 40)),
        "rule_box": (panel(80, 80, 24, 4, 0.8), (28, 28, 28, 28)),
        "online_box": (panel(64, 64, 20, 3, 0.8), (24, 24, 24, 24)),
        "toast": (panel(100, 100, 40, 0), (44, 44, 44, 44)),
        "field": (panel(80, 80, 24, 3, 0.72), (28, 28, 28, 28)),
        "field_outline": (outline(96, 96, 32, 8), (36, 36, 36, 36)),
        "ticket_board": (panel(100, 100, 28, 6, 0.75), (32, 32, 32, 32)),
        "ticket_cell": (ticket_cell(64, 64, 18, 4), (22, 22, 22, 22)),
        "ticket_cell_empty": (ticket_cell(240, 170, 18, 4, emblem=True), None),
        "ticket_stamp": (stamp(96), None),
        "checkbox": (checkbox(80, 14, 6), None),
        # buttons
        "button": (b(120, 120, 44), (48, 48, 48, 48)),
        "button_enter": (b(120, 120, 44), (48, 48, 48, 48)),
        "button_go": (b(120, 120, 44), (48, 48, 48, 48)),
        "button_store": (b(120, 120, 44), (48, 48, 48, 48)),
        "button_link": (button(120, 120, 36, 8), (40, 40, 40, 40)),
        "button_menu": (b(120, 120, 44), (48, 48, 48, 48)),
        "button_claim": (b(120, 120, 44), (48, 48, 48, 48)),
        "button_yes": (b(120, 120, 44), (48, 48, 48, 48)),
        "button_no": (b(120, 120, 44), (48, 48, 48, 48)),
        "button_close": (button(128, 128, 60, 8), (62, 62, 62, 62)),
        # indicators and emblem
        "spinner": (spinner(120), None),
        "loading_spinner": (spinner(200), None),
        # the game's sound switch
        "sound_on": (speaker(96, True), None),
        "sound_off": (speaker(96, False), None),
        # a request's outcome on the loading screen, in the spinner's place
        "result_tick": (strokes(200, [((0.2, 0.52), (0.42, 0.74)), ((0.42, 0.74), (0.82, 0.28))],
                                0.12), None),
        "result_cross": (strokes(200, [((0.25, 0.25), (0.75, 0.75)), ((0.75, 0.25), (0.25, 0.75))],
                                 0.12), None),
        "logo": (logo(256), None),
    }


def slices_text(table):
    lines = ["# Nine-slice borders of the pictures that stretch like frames, in picture pixels.",
             "# Written by tools/assets/make_assets.py.",
             "# name left top right bottom"]
    for name in sorted(table):
        s = table[name][1]
        if s:
            lines.append("%s %d %d %d %d" % ((name,) + s))
    return ("\n".join(lines) + "\n").encode()


# ---------------------------------------------------------------- sounds

RATE = 22050


def wav(samples):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(clamp(s, -1, 1) * 32000)))
                               for s in samples))
    return out.getvalue()


def tone(freqs, seconds, decay, attack=0.005, gain=0.5):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-t * decay)
        out.append(gain * env * sum(a * math.sin(2 * math.pi * f * t) for f, a in freqs))
    return out


def mix(*tracks):
    """Tracks as (start seconds, samples), summed."""
    end = max(int(start * RATE) + len(s) for start, s in tracks)
    out = [0.0] * end
    for start, s in tracks:
        o = int(start * RATE)
        for i, v in enumerate(s):
            out[o + i] += v
    return out


def throw_sound():
    """A two-note chime."""
    high = tone([(880, 1.0), (1760, 0.3), (2640, 0.1)], 0.5, 7)
    low = tone([(660, 1.0), (1320, 0.3), (1980, 0.1)], 0.7, 5)
    return mix((0, high), (0.16, low))


def typing_sound():
    """Quick key clicks, about a second of them."""
    rng = Rng(3)
    tracks = []
    t = 0.0
    while t < 1.1:
        click = []
        for i in range(int(RATE * 0.012)):
            click.append((rng.next() * 2 - 1) * 0.45 * math.exp(-i / (RATE * 0.002)))
        tracks.append((t, click))
        t += 0.07 + rng.next() * 0.06
    return mix(*tracks)


def mark_sound():
    """A short bright tick: a cell marked."""
    return tone([(1320, 1.0), (2640, 0.25), (3960, 0.08)], 0.18, 28, attack=0.002, gain=0.45)


def claim_granted_sound():
    """Four rising notes of a major chord: a claim granted."""
    notes = [523.25, 659.25, 783.99, 1046.5]
    return mix(*[(k * 0.11, tone([(f, 1.0), (2 * f, 0.3), (3 * f, 0.1)], 0.5 if k == 3 else 0.3,
                                 6 if k == 3 else 10, gain=0.35)) for k, f in enumerate(notes)])


def claim_refused_sound():
    """Two low falling notes with a reedy edge: a claim refused."""
    def reedy(f):
        return [(f, 1.0), (2 * f, 0.5), (3 * f, 0.35), (5 * f, 0.15)]
    return mix((0, tone(reedy(311.13), 0.2, 9, gain=0.3)), (0.17, tone(reedy(233.08), 0.35, 7, gain=0.3)))


def win_sound():
    """A short fanfare ending on a held chord: the player won a prize in this game."""
    lead = [(0.0, 392.0, 0.16), (0.16, 523.25, 0.16), (0.32, 659.25, 0.16), (0.48, 783.99, 0.9)]
    tracks = [(t, tone([(f, 1.0), (2 * f, 0.35), (3 * f, 0.12)], d, 3 if d > 0.5 else 9, gain=0.3))
              for t, f, d in lead]
    tracks.append((0.48, tone([(523.25, 0.5), (659.25, 0.4), (392.0, 0.4)], 1.1, 2.5, gain=0.2)))
    return mix(*tracks)


def chant(root, seconds, steps):
    """A soft drone on `root` with a slow rising or falling line of bell notes above it."""
    n = int(RATE * seconds)
    drone = []
    for i in range(n):
        t = i / RATE
        env = clamp(t / 0.6) * clamp((seconds - t) / 0.8)
        v = sum(a * math.sin(2 * math.pi * root * k * t) for k, a in ((1, 0.5), (2, 0.25), (3, 0.12),
                                                                      (4, 0.06)))
        drone.append(0.35 * env * v * (1 + 0.15 * math.sin(2 * math.pi * 0.7 * t)))
    tracks = [(0, drone)]
    for k, ratio in enumerate(steps):
        tracks.append((0.3 + k * (seconds - 1.2) / len(steps),
                       tone([(root * 4 * ratio, 1.0), (root * 8 * ratio, 0.2)], 1.0, 4, gain=0.18)))
    return mix(*tracks)


def sounds():
    return {
        "throw_sound": throw_sound(),
        "mark_sound": mark_sound(),
        "claim_granted": claim_granted_sound(),
        "claim_refused": claim_refused_sound(),
        "win_sound": win_sound(),
        "typing_sound": typing_sound(),
        "starting_mantra": chant(136.1, 4.0, [1.0, 9 / 8, 5 / 4, 3 / 2]),
        "ending_mantra": chant(136.1, 3.5, [3 / 2, 5 / 4, 9 / 8, 1.0]),
    }


# ---------------------------------------------------------------- output


def files():
    table = pictures()
    encoded = {}
    out = {}
    for name, (c, _) in table.items():
        if id(c) not in encoded:
            encoded[id(c)] = c.png()
        out[os.path.join("pictures", name + ".png")] = encoded[id(c)]
    out[os.path.join("pictures", "slices.txt")] = slices_text(table)
    for name, samples in sounds().items():
        out[os.path.join("audio", name + ".wav")] = wav(samples)
    return out


def png_pixels(data):
    """The decompressed image data of a PNG, for comparing art whatever zlib made of it."""
    pos, idat, header = 8, b"", b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    return header, zlib.decompress(idat)


def same(path, data):
    try:
        with open(path, "rb") as f:
            old = f.read()
    except OSError:
        return False
    if path.endswith(".png"):
        try:
            return png_pixels(old) == png_pixels(data)
        except (zlib.error, struct.error):
            return False
    return old == data


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=DEFAULT_OUT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    stale = []
    for relative, data in sorted(files().items()):
        path = os.path.join(args.out, relative)
        if args.check:
            if not same(path, data):
                stale.append(relative)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        print("assets differ from tools/assets/make_assets.py (run it to redraw them):")
        for relative in stale:
            print("  " + relative)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
