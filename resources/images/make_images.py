#!/usr/bin/env python3
"""Draws the program's pictures: the main icon, the window bitmaps, the button glyphs and the
image-list strips. Standard library only; run it from any folder, it writes next to itself.
The driver notice's picture, which is not keyed, is stored as a baseline JPEG.

Bitmaps are 24-bit with a magenta (#FF00FF) background where the picture is to be transparent:
the image control and the image list key on the bottom-left pixel. Shapes are drawn at four
times the size and scaled down; inside a picture colours blend, while the outer edge stays hard
so that no pink fringe is left around a keyed picture.
"""
import math
import os
import struct

KEY = (255, 0, 255)
SS = 4  # subsamples per pixel in each direction

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------------------------------------
# A canvas in picture coordinates, stored at SS times the size. None = transparent.

class Canvas:
    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.px = [fill] * (self.W * self.H)

    def _paint(self, bbox, inside, colour):
        x0, y0, x1, y1 = bbox
        X0 = max(0, int(math.floor(x0 * SS)))
        Y0 = max(0, int(math.floor(y0 * SS)))
        X1 = min(self.W, int(math.ceil(x1 * SS)) + 1)
        Y1 = min(self.H, int(math.ceil(y1 * SS)) + 1)
        for Y in range(Y0, Y1):
            y = (Y + 0.5) / SS
            row = Y * self.W
            for X in range(X0, X1):
                x = (X + 0.5) / SS
                if inside(x, y):
                    self.px[row + X] = colour(x, y) if callable(colour) else colour

    def rect(self, x0, y0, x1, y1, colour):
        self._paint((x0, y0, x1, y1), lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def round_rect(self, x0, y0, x1, y1, r, colour):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self._paint((x0, y0, x1, y1), inside, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self._paint((cx - rx, cy - ry, cx + rx, cy + ry),
                    lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour)

    def circle(self, cx, cy, r, colour):
        self.ellipse(cx, cy, r, r, colour)

    def ring(self, cx, cy, r_out, r_in, colour, a0=0.0, a1=360.0, ry_scale=1.0):
        """An annulus (optionally an arc from a0 to a1 degrees, counter-clockwise, y up)."""
        def inside(x, y):
            dx, dy = x - cx, (y - cy) / ry_scale
            d = dx * dx + dy * dy
            if not (r_in * r_in <= d <= r_out * r_out):
                return False
            a = math.degrees(math.atan2(-dy, dx)) % 360.0
            lo, hi = a0 % 360.0, a1 % 360.0
            if a1 - a0 >= 360.0:
                return True
            return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
        self._paint((cx - r_out, cy - r_out * ry_scale, cx + r_out, cy + r_out * ry_scale),
                    inside, colour)

    def polygon(self, pts, colour):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        def inside(x, y):
            c = False
            n = len(pts)
            for i in range(n):
                xa, ya = pts[i]
                xb, yb = pts[(i + 1) % n]
                if (ya > y) != (yb > y):
                    xi = xa + (y - ya) * (xb - xa) / (yb - ya)
                    if x < xi:
                        c = not c
            return c
        self._paint((min(xs), min(ys), max(xs), max(ys)), inside, colour)

    def line(self, xa, ya, xb, yb, width, colour):
        """A thick line with round ends."""
        r = width / 2.0
        dx, dy = xb - xa, yb - ya
        ll = dx * dx + dy * dy or 1e-9

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / ll))
            px, py = xa + t * dx - x, ya + t * dy - y
            return px * px + py * py <= r * r
        self._paint((min(xa, xb) - r, min(ya, yb) - r, max(xa, xb) + r, max(ya, yb) + r),
                    inside, colour)

    def text(self, x, y, s, colour, scale=1):
        """Writes s in the small built-in font, top left corner at (x, y)."""
        for ch in s:
            glyph = FONT.get(ch)
            if glyph is None:
                raise KeyError("no glyph for %r" % ch)
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == "#":
                        self.rect(x + gx * scale, y + gy * scale,
                                  x + (gx + 1) * scale, y + (gy + 1) * scale, colour)
            x += (len(glyph[0]) + 1) * scale
        return x

    # -- scaling down ----------------------------------------------------------------------

    def pixels(self, blend=True):
        """Rows of (r, g, b, coverage 0..1), or None where the picture is transparent.

        blend: the colour of a pixel is the average of its covered subsamples; otherwise the
        most frequent one (keeps the number of colours small for a palette)."""
        out = []
        n = SS * SS
        for y in range(self.h):
            row = []
            for x in range(self.w):
                samples = []
                for sy in range(SS):
                    base = (y * SS + sy) * self.W + x * SS
                    samples.extend(p for p in self.px[base:base + SS] if p is not None)
                if not samples:
                    row.append(None)
                    continue
                cov = len(samples) / n
                if blend:
                    c = tuple(int(round(sum(s[i] for s in samples) / len(samples)))
                              for i in range(3))
                else:
                    counts = {}
                    for s in samples:
                        counts[s] = counts.get(s, 0) + 1
                    c = max(counts, key=counts.get)
                row.append(c + (cov,))
            out.append(row)
        return out

    def keyed(self):
        """Rows of RGB with the key colour where less than half a pixel is covered."""
        return [[KEY if p is None or p[3] < 0.5 else p[:3] for p in row]
                for row in self.pixels()]


# ---------------------------------------------------------------------------------------------
# A 5 x 7 font for the few words the driver-note sketch writes.

FONT_SRC = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "i": [".#.", "...", "##.", ".#.", ".#.", ".#.", "###"],
    "l": ["##.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "n": [".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
    "y": [".....", ".....", "#...#", "#...#", ".####", "....#", ".###."],
    "!": ["#", "#", "#", "#", "#", ".", "#"],
    " ": ["..", "..", "..", "..", "..", "..", ".."],
}
FONT = FONT_SRC


def text_width(s, scale=1):
    return sum((len(FONT[c][0]) + 1) * scale for c in s) - scale


# ---------------------------------------------------------------------------------------------
# Colours.

GOLD = (236, 182, 38)
GOLD_DARK = (160, 112, 10)
GOLD_LIGHT = (255, 226, 120)
COPPER = (206, 112, 58)
COPPER_DARK = (128, 60, 24)
COPPER_LIGHT = (240, 170, 120)
STEEL = (150, 156, 166)
STEEL_DARK = (86, 92, 104)
BLUE = (38, 104, 200)
BLUE_DARK = (20, 58, 130)
BLUE_LIGHT = (120, 178, 240)
SKY = (150, 200, 245)
GREEN = (70, 160, 70)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GRAY = (128, 128, 128)
SILVER = (192, 192, 192)
FACE = (212, 208, 200)
TEAL = (0, 128, 128)
RED = (210, 30, 30)
YELLOW = (250, 210, 40)


def vertical(top, bottom, y0, y1):
    """A colour function: a vertical gradient from top (at y0) to bottom (at y1)."""
    def f(x, y):
        t = max(0.0, min(1.0, (y - y0) / float(y1 - y0)))
        return tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3))
    return f


# ---------------------------------------------------------------------------------------------
# The pictures. Each draws into a canvas at an offset, so strips are made by placing them.

def padlock(c, ox, oy, s, closed, body, dark, light):
    """A padlock in an s x s cell at (ox, oy)."""
    k = s / 16.0
    sw = 2.0 * k  # shackle thickness
    cx = ox + 8 * k
    rad = 4.0 * k
    top = oy + 1.2 * k + rad
    if closed:
        c.ring(cx, top, rad + sw / 2, rad - sw / 2, STEEL_DARK, 0, 180)
        c.rect(cx - rad - sw / 2, top, cx - rad + sw / 2, oy + 9 * k, STEEL_DARK)
        c.rect(cx + rad - sw / 2, top, cx + rad + sw / 2, oy + 9 * k, STEEL_DARK)
        c.ring(cx, top, rad + sw / 2 - 0.6 * k, rad - sw / 2 + 0.6 * k, STEEL, 20, 160)
    else:
        # The shackle swung up and to the right: its left leg free of the body.
        sx = cx + 3.0 * k
        st = top + 0.1 * k
        c.ring(sx, st, rad + sw / 2, rad - sw / 2, STEEL_DARK, 0, 180)
        c.rect(sx - rad - sw / 2, st, sx - rad + sw / 2, st + 0.6 * k, STEEL_DARK)
        c.rect(sx + rad - sw / 2, st, sx + rad + sw / 2, oy + 9 * k, STEEL_DARK)
        c.ring(sx, st, rad + sw / 2 - 0.6 * k, rad - sw / 2 + 0.6 * k, STEEL, 20, 160)
    bx0, by0, bx1, by1 = ox + 2 * k, oy + 7 * k, ox + 14 * k, oy + 15.5 * k
    c.round_rect(bx0, by0, bx1, by1, 1.5 * k, dark)
    c.round_rect(bx0 + k, by0 + k, bx1 - k, by1 - k, 1.0 * k,
                 vertical(light, body, by0 + k, by1 - k))
    c.circle(cx, by0 + 3.3 * k, 1.3 * k, dark)
    c.rect(cx - 0.55 * k, by0 + 3.3 * k, cx + 0.55 * k, by0 + 6.2 * k, dark)


def gold_padlock(c, ox, oy, s=16):
    padlock(c, ox, oy, s, True, GOLD, GOLD_DARK, GOLD_LIGHT)


def copper_padlock(c, ox, oy, s=16):
    padlock(c, ox, oy, s, False, COPPER, COPPER_DARK, COPPER_LIGHT)


def question_mark(c, ox, oy, s, fg, bg=None, ring_col=None):
    """A question mark in an s x s cell; on a round badge when bg is given."""
    k = s / 16.0
    cx, cy = ox + 8 * k, oy + 8 * k
    if bg is not None:
        c.circle(cx, cy, 7.6 * k, ring_col or bg)
        c.circle(cx, cy, 6.6 * k, vertical(BLUE_LIGHT, bg, oy + 2 * k, oy + 14 * k))
    w = 1.9 * k
    c.ring(cx, oy + 6.0 * k, 2.9 * k + w / 2, 2.9 * k - w / 2, fg, -60, 200)
    c.line(cx + 1.6 * k, oy + 8.3 * k, cx, oy + 9.6 * k, w, fg)
    c.line(cx, oy + 9.6 * k, cx, oy + 10.4 * k, w, fg)
    c.circle(cx, oy + 12.9 * k, 1.15 * k, fg)


def globe(c, ox, oy, s):
    k = s / 16.0
    cx, cy, r = ox + 8 * k, oy + 8 * k, 7.5 * k
    c.circle(cx, cy, r, BLUE_DARK)
    c.circle(cx, cy, r - 0.9 * k, lambda x, y: blend_radial(x, y, cx - 2 * k, cy - 2 * k, r))
    line = (200, 230, 255)
    lw = max(0.7 * k, 0.45)
    c.ring(cx, cy, 3.4 * k + lw / 2, 3.4 * k - lw / 2, line, 0, 360, ry_scale=r / (3.4 * k) * 0.86)
    c.rect(cx - lw / 2, cy - r + 1.0 * k, cx + lw / 2, cy + r - 1.0 * k, line)
    c.rect(cx - r + 1.0 * k, cy - lw / 2, cx + r - 1.0 * k, cy + lw / 2, line)
    for dy in (-3.7, 3.7):
        half = math.sqrt(max(0.0, (r - 1.0 * k) ** 2 - (dy * k) ** 2))
        c.rect(cx - half, cy + dy * k - lw / 2, cx + half, cy + dy * k + lw / 2, line)


def blend_radial(x, y, hx, hy, r):
    t = min(1.0, math.hypot(x - hx, y - hy) / (1.6 * r))
    return tuple(int(round(BLUE_LIGHT[i] + (BLUE[i] - BLUE_LIGHT[i]) * t)) for i in range(3))


def picture_icon(c, ox, oy, s=16):
    """A framed picture: sky, sun and hills, all inside the frame."""
    k = s / 16.0
    x0, y0, x1, y1 = ox + 0.5 * k, oy + 2 * k, ox + 15.5 * k, oy + 14 * k
    sky = vertical(BLUE_LIGHT, SKY, y0, y1)
    def in_ellipse(cx, cy, rx, ry):
        return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
    hill1 = in_ellipse(ox + 5 * k, oy + 13.5 * k, 6.5 * k, 5 * k)
    hill2 = in_ellipse(ox + 12 * k, oy + 14 * k, 5 * k, 3 * k)
    sun = lambda x, y: (x - ox - 11.5 * k) ** 2 + (y - oy - 6 * k) ** 2 <= (1.6 * k) ** 2

    def inside(x, y):
        if x < x0 + k or x >= x1 - k or y < y0 + k or y >= y1 - k:
            return BLUE_DARK  # the frame
        if hill2(x, y):
            return (60, 130, 210)
        if hill1(x, y):
            return BLUE
        if sun(x, y):
            return YELLOW
        return sky(x, y)
    c.rect(x0, y0, x1, y1, inside)


def refresh_arrows(c, ox, oy, s=16):
    """Two curved arrows chasing each other round a circle."""
    k = s / 16.0
    cx, cy = ox + 8 * k, oy + 8 * k
    w = 2.4 * k
    r = 4.6 * k
    col = (30, 120, 60)
    c.ring(cx, cy, r + w / 2, r - w / 2, col, 35, 165)
    c.ring(cx, cy, r + w / 2, r - w / 2, col, 215, 345)
    # arrow heads at the ends (20 deg and 200 deg), pointing clockwise
    for ang in (35, 215):
        a = math.radians(ang)
        px, py = cx + r * math.cos(a), cy - r * math.sin(a)
        # tangent pointing clockwise (decreasing angle): (sin a, cos a) in screen coords
        tx, ty = math.sin(a), math.cos(a)
        nx, ny = math.cos(a), -math.sin(a)
        h = 4.2 * k
        c.polygon([(px + nx * h * 0.8, py + ny * h * 0.8),
                   (px - nx * h * 0.8, py - ny * h * 0.8),
                   (px + tx * h, py + ty * h)], col)


def monitor(c, ox, oy, s=33):
    """A computer monitor on its stand, with a person on the screen ("You")."""
    k = s / 33.0
    c.round_rect(ox + 2 * k, oy + 2 * k, ox + 31 * k, oy + 24 * k, 2 * k, (70, 74, 84))
    c.rect(ox + 4 * k, oy + 4 * k, ox + 29 * k, oy + 22 * k,
           vertical(BLUE_LIGHT, BLUE, oy + 4 * k, oy + 22 * k))
    # the person
    c.circle(ox + 16.5 * k, oy + 9.5 * k, 3.2 * k, (250, 214, 170))
    c.ellipse(ox + 16.5 * k, oy + 22 * k, 7 * k, 7.5 * k, (240, 160, 40))
    c.rect(ox + 2 * k, oy + 22 * k, ox + 31 * k, oy + 30 * k, None)  # keep the body on screen
    c.round_rect(ox + 2 * k, oy + 18 * k, ox + 31 * k, oy + 24 * k, 2 * k, (70, 74, 84))
    c.rect(ox + 4 * k, oy + 18 * k, ox + 29 * k, oy + 22 * k,
           lambda x, y: (240, 160, 40) if ((x - ox - 16.5 * k) / (7 * k)) ** 2 +
           ((y - oy - 22 * k) / (7.5 * k)) ** 2 <= 1 else vertical(BLUE_LIGHT, BLUE, oy + 4 * k,
                                                                oy + 22 * k)(x, y))
    # stand
    c.polygon([(ox + 13 * k, oy + 24 * k), (ox + 20 * k, oy + 24 * k),
               (ox + 21 * k, oy + 28.5 * k), (ox + 12 * k, oy + 28.5 * k)], (110, 114, 124))
    c.round_rect(ox + 8 * k, oy + 28 * k, ox + 25 * k, oy + 31 * k, 1.2 * k, (70, 74, 84))


def server(c, ox, oy, s=32):
    """A server tower: a steel case with two drive bays and lights."""
    k = s / 32.0
    c.round_rect(ox + 7 * k, oy + 1 * k, ox + 25 * k, oy + 31 * k, 2 * k, STEEL_DARK)
    c.round_rect(ox + 8.2 * k, oy + 2.2 * k, ox + 23.8 * k, oy + 29.8 * k, 1.2 * k,
                 lambda x, y: (176, 182, 192) if x < ox + 16 * k else (158, 164, 176))
    for top in (4.5, 10.5):
        c.rect(ox + 10 * k, oy + top * k, ox + 22 * k, oy + (top + 4) * k, STEEL_DARK)
        c.rect(ox + 11 * k, oy + (top + 1.5) * k, ox + 18 * k, oy + (top + 2.5) * k,
               (210, 214, 222))
        c.circle(ox + 20 * k, oy + (top + 2) * k, 0.9 * k, (80, 220, 80))
    for y in range(18, 27, 2):
        c.rect(ox + 10 * k, oy + y * k, ox + 22 * k, oy + (y + 0.9) * k, (120, 126, 138))
    c.circle(ox + 16 * k, oy + 28 * k, 0.9 * k, (40, 170, 255))


def shield(c, ox, oy, w, h, fill, edge):
    """A heraldic shield in a w x h box."""
    def outline(inset):
        x0, x1 = ox + inset, ox + w - inset
        y0, y1 = oy + inset, oy + h - inset
        mid = ox + w / 2.0
        pts = [(x0, y0 + 0.08 * h), (mid, y0), (x1, y0 + 0.08 * h), (x1, y0 + 0.45 * h)]
        # curved lower sides down to the point
        n = 12
        for i in range(1, n + 1):
            t = i / float(n)
            pts.append((x1 - (x1 - mid) * (t ** 1.6), y0 + 0.45 * h + (y1 - y0 - 0.45 * h) * t))
        for i in range(n - 1, -1, -1):
            t = i / float(n)
            pts.append((x0 + (mid - x0) * (t ** 1.6), y0 + 0.45 * h + (y1 - y0 - 0.45 * h) * t))
        return pts
    c.polygon(outline(0), edge)
    c.polygon(outline(max(1.0, w / 16.0)), fill)


def logo(c):
    """The product logo, 49 x 41: a blue shield with a gold padlock between teal wings."""
    for side in (-1, 1):
        for i, (reach, y) in enumerate([(21, 12), (18.5, 18), (15.5, 24)]):
            x0 = 24.5 + side * 9
            x1 = 24.5 + side * reach
            c.polygon([(x0, y), (x1, y + 1.5), (x1 - side * 1.5, y + 4), (x0, y + 5)],
                      TEAL if i != 1 else (0, 150, 150))
    shield(c, 10, 1, 29, 39, vertical(BLUE_LIGHT, BLUE, 2, 38), BLUE_DARK)
    gold_padlock(c, 14.5, 9, 20)


def internet(c):
    globe(c, 0, 0, 33)


def drivernote(c):
    """A sketch of the system's hardware-installation warning with its "Continue Anyway"
    button marked."""
    W, H = 198, 158
    c.rect(0, 0, W, H, (110, 110, 110))                       # frame
    c.rect(1, 1, W - 1, H - 1, FACE)
    c.rect(2, 2, W - 2, 16, vertical((10, 36, 106), (166, 202, 240), 2, 16))  # title bar
    c.text(6, 5, "Hardware Installation", WHITE)
    c.rect(W - 14, 4, W - 4, 14, FACE)                        # its close box
    c.line(W - 11.5, 6.5, W - 6.5, 11.5, 1.2, BLACK)
    c.line(W - 6.5, 6.5, W - 11.5, 11.5, 1.2, BLACK)
    # the warning sign
    c.polygon([(22, 26), (38, 54), (6, 54)], BLACK)
    c.polygon([(22, 29), (35.5, 52.5), (8.5, 52.5)], YELLOW)
    c.rect(21, 35, 23.2, 46, BLACK)
    c.rect(21, 48, 23.2, 50.2, BLACK)
    # lines of text as gray bars
    for i, (y, w) in enumerate([(28, 140), (36, 128), (44, 136), (58, 150), (66, 144),
                                (74, 120), (88, 146), (96, 110)]):
        c.rect(44 if y < 56 else 10, y, (44 if y < 56 else 10) + w * (0.86 if y < 56 else 1),
               y + 3, (96, 96, 96) if i != 0 else (40, 40, 40))
    # the two buttons
    def button(x0, y0, x1, y1, label):
        c.rect(x0, y0, x1, y1, (64, 64, 64))
        c.rect(x0, y0, x1 - 1, y1 - 1, WHITE)
        c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, (128, 128, 128))
        c.rect(x0 + 1, y0 + 1, x1 - 2, y1 - 2, FACE)
        tw = text_width(label)
        c.text((x0 + x1 - tw) // 2, (y0 + y1 - 7) // 2, label, BLACK)
    # the mark: a red frame round "Continue Anyway"
    c.round_rect(3, 116, 102, 145, 4, RED)
    c.round_rect(5.5, 118.5, 99.5, 142.5, 2, FACE)
    button(8, 121, 97, 140, "Continue Anyway")
    button(104, 121, 195, 140, "STOP Installation")


def main_icon(c):
    """The main icon, 32 x 32: a blue shield with a gold padlock."""
    shield(c, 2, 0.5, 28, 31, vertical(BLUE_LIGHT, BLUE, 1, 30), BLUE_DARK)
    gold_padlock(c, 7, 6.5, 18)


# ---------------------------------------------------------------------------------------------
# Writers.

def bmp24(rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


# ---------------------------------------------------------------------------------------------
# A baseline JPEG (8-bit YCbCr, no subsampling, the standard luminance Huffman tables for all
# three components) for pictures that need no transparency.

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41,
          34, 27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30,
          37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40,
          57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35,
          55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112,
          100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99,
            99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_VALUES = list(range(12))
AC_BITS = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
AC_VALUES = [
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52,
    0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6,
    0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3,
    0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8,
    0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA]
# Every run/size symbol exactly once, as many as the code lengths count.
assert sorted(AC_VALUES) == sorted([0x00, 0xF0] + [r << 4 | s for r in range(16)
                                                   for s in range(1, 11)])
assert sum(AC_BITS) == len(AC_VALUES) and sum(DC_BITS) == len(DC_VALUES)


def huffman_codes(bits, values):
    """Canonical codes: symbol -> (code, length)."""
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def scaled_quant(table, quality):
    scale = 5000 // quality if quality < 50 else 200 - 2 * quality
    return [min(255, max(1, (q * scale + 50) // 100)) for q in table]


COS = [[math.cos((2 * x + 1) * u * math.pi / 16) * (math.sqrt(0.5) if u == 0 else 1.0)
        for x in range(8)] for u in range(8)]


def fdct(block):
    """The 8 x 8 forward DCT of 64 level-shifted samples (row-major)."""
    rows = [[sum(block[y * 8 + x] * COS[u][x] for x in range(8)) / 2 for u in range(8)]
            for y in range(8)]
    return [sum(rows[y][u] * COS[v][y] for y in range(8)) / 2
            for v in range(8) for u in range(8)]


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, code, length):
        self.acc = (self.acc << length) | code
        self.n += length
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)  # byte stuffing
        self.acc &= (1 << self.n) - 1

    def flush(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)  # pad with one bits


def magnitude(v):
    size = abs(v).bit_length()
    return size, (v if v >= 0 else v + (1 << size) - 1)


def jpeg(rows, quality=90):
    h, w = len(rows), len(rows[0])
    planes = [[], [], []]
    for row in rows:
        for r, g, b in row:
            planes[0].append(0.299 * r + 0.587 * g + 0.114 * b)
            planes[1].append(128 - 0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2].append(128 + 0.5 * r - 0.418688 * g - 0.081312 * b)
    quants = [scaled_quant(LUMA_Q, quality), scaled_quant(CHROMA_Q, quality)]
    dc_codes = huffman_codes(DC_BITS, DC_VALUES)
    ac_codes = huffman_codes(AC_BITS, AC_VALUES)
    bw = BitWriter()
    previous_dc = [0, 0, 0]
    for by in range(0, h, 8):
        for bx in range(0, w, 8):
            for comp in range(3):
                plane = planes[comp]
                # Blocks past the edge repeat the last row and column.
                block = [plane[min(by + y, h - 1) * w + min(bx + x, w - 1)] - 128
                         for y in range(8) for x in range(8)]
                coef = fdct(block)
                q = quants[min(comp, 1)]
                zz = [int(round(coef[ZIGZAG[i]] / q[ZIGZAG[i]])) for i in range(64)]
                diff = zz[0] - previous_dc[comp]
                previous_dc[comp] = zz[0]
                size, bits = magnitude(diff)
                bw.put(*dc_codes[size])
                if size:
                    bw.put(bits, size)
                run = 0
                for v in zz[1:]:
                    if v == 0:
                        run += 1
                        continue
                    while run > 15:
                        bw.put(*ac_codes[0xF0])
                        run -= 16
                    size, bits = magnitude(v)
                    bw.put(*ac_codes[run << 4 | size])
                    bw.put(bits, size)
                    run = 0
                if run:
                    bw.put(*ac_codes[0x00])  # end of block
    bw.flush()

    def segment(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body

    out = b"\xFF\xD8"
    out += segment(0xE0, b"JFIF\0" + struct.pack(">BBBHHBB", 1, 1, 0, 1, 1, 0, 0))
    out += segment(0xDB, b"".join(bytes([i]) + bytes(q[ZIGZAG[k]] for k in range(64))
                                  for i, q in enumerate(quants)))
    out += segment(0xC0, struct.pack(">BHHB", 8, h, w, 3) +
                   bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    out += segment(0xC4, bytes([0x00] + DC_BITS + DC_VALUES) + bytes([0x10] + AC_BITS + AC_VALUES))
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))
    return out + bytes(bw.out) + b"\xFF\xD9"


def and_mask(opaque):
    """The icon's AND mask, bottom-up, 1 where transparent; rows padded to 32 bits."""
    h, w = len(opaque), len(opaque[0])
    stride = ((w + 31) // 32) * 4
    out = bytearray()
    for row in reversed(opaque):
        line = bytearray(stride)
        for x, o in enumerate(row):
            if not o:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def icon_image_32(px):
    h, w = len(px), len(px[0])
    xor = bytearray()
    opaque = []
    for row in reversed(px):
        for p in row:
            if p is None:
                xor += b"\0\0\0\0"
            else:
                r, g, b, cov = p
                xor += bytes((b, g, r, int(round(cov * 255))))
    for row in px:
        opaque.append([p is not None and p[3] >= 0.5 for p in row])
    mask = and_mask(opaque)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + bytes(xor) + mask


def icon_image_8(px):
    """The 256-colour image; colours are coarsened until they fit the palette."""
    for step in (1, 2, 4, 8, 16, 32):
        try:
            return _icon_image_8(px, step)
        except ValueError:
            continue
    raise ValueError("too many colours for the 8-bit icon")


def _icon_image_8(px, step):
    h, w = len(px), len(px[0])
    palette = [(0, 0, 0)]
    index = {}
    idx_rows = []
    opaque = []
    for row in px:
        irow, orow = [], []
        for p in row:
            if p is None or p[3] < 0.5:
                irow.append(0)
                orow.append(False)
                continue
            c = tuple(min(255, (v // step) * step + step // 2) for v in p[:3])
            if c not in index:
                if len(palette) >= 256:
                    raise ValueError("too many colours for the 8-bit icon")
                index[c] = len(palette)
                palette.append(c)
            irow.append(index[c])
            orow.append(True)
        idx_rows.append(irow)
        opaque.append(orow)
    palette += [(0, 0, 0)] * (256 - len(palette))
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    stride = (w + 3) & ~3
    xor = bytearray()
    for irow in reversed(idx_rows):
        xor += bytes(irow) + b"\0" * (stride - w)
    mask = and_mask(opaque)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    return info + pal + bytes(xor) + mask


def ico(images):
    """images: list of (width, height, colour count byte, bit count, data)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for w, h, colours, bits, data in images:
        out += struct.pack("<BBBBHHII", w & 0xFF, h & 0xFF, colours, 0, 1, bits, len(data),
                           offset + len(body))
        body += data
    return out + body


def save(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def keyed_bitmap(name, w, h, draw, fill=None):
    c = Canvas(w, h, fill)
    draw(c)
    save(name, bmp24(c.keyed()))


def main():
    keyed_bitmap("you.bmp", 33, 33, lambda c: monitor(c, 0, 0))
    keyed_bitmap("internet.bmp", 33, 33, internet)
    keyed_bitmap("logo.bmp", 49, 41, logo)
    keyed_bitmap("server.bmp", 32, 32, lambda c: server(c, 0, 0))
    keyed_bitmap("refresh.bmp", 16, 16, lambda c: refresh_arrows(c, 0, 0))
    keyed_bitmap("help.bmp", 16, 16, lambda c: question_mark(c, 0, 0, 16, BLUE_DARK))
    c = Canvas(198, 158)
    drivernote(c)
    save("drivernote.jpg", jpeg(c.keyed()))

    def menu_strip(c):
        gold_padlock(c, 0, 0)
        copper_padlock(c, 16, 0)
        question_mark(c, 32, 0, 16, WHITE, BLUE, BLUE_DARK)
        globe(c, 48, 0, 16)
        picture_icon(c, 64, 0)
    keyed_bitmap("il_menu.bmp", 80, 16, menu_strip)

    def tray_strip(c):
        gold_padlock(c, 0, 0)
        copper_padlock(c, 16, 0)
    # The tray pictures are not masked: they carry the classic face colour as background.
    keyed_bitmap("il_tray.bmp", 32, 16, tray_strip, fill=(212, 208, 200))

    c = Canvas(32, 32)
    main_icon(c)
    save("main.ico", ico([(32, 32, 0, 8, icon_image_8(c.pixels(blend=False))),
                          (32, 32, 0, 32, icon_image_32(c.pixels(blend=True)))]))


if __name__ == "__main__":
    main()
