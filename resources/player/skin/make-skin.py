#!/usr/bin/env python3
"""Draws the player strip's skin pictures (PNG, our own artwork) into this folder.

The pictures are blue-grey so that the colour themes, which replace the hue and keep the
brightness, recolour all of them alike. Buttons hold their frames one below the other: disabled,
normal, highlighted, pressed; two-state buttons the same four again for their second state. The
rating picture holds eleven frames, 0 to 10 half stars."""
import math
import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
SS = 3  # supersampling of the shapes' edges


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def blend(self, x, y, rgb, a):
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        p = self.px[y * self.w + x]
        sa = a * (rgb[3] / 255.0 if len(rgb) > 3 else 1.0)
        da = p[3] / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        for i in range(3):
            p[i] = int(round((rgb[i] * sa + p[i] * da * (1 - sa)) / oa))
        p[3] = int(round(oa * 255))

    def shape(self, inside, rgb, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    c = rgb(x, y) if callable(rgb) else rgb
                    self.blend(x, y, c, hits / (SS * SS))

    def rect(self, x0, y0, x1, y1, rgb):
        self.shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, rgb, (x0, y0, x1, y1))

    def round_rect(self, x0, y0, x1, y1, r, rgb):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.shape(inside, rgb, (x0, y0, x1, y1))

    def circle(self, cx, cy, r, rgb):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, rgb, (cx - r, cy - r, cx + r + 1, cy + r + 1))

    def polygon(self, pts, rgb):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.shape(inside, rgb, (min(xs), min(ys), max(xs) + 1, max(ys) + 1))

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                p = other.px[y * other.w + x]
                self.blend(ox + x, oy + y, p, p[3] / 255.0 if p[3] else 0)

    def save(self, name):
        raw = b"".join(b"\0" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        (HERE / (name + ".png")).write_bytes(png)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (255,)


TOP, BOTTOM = (200, 212, 232), (120, 140, 178)
EDGE = (70, 88, 128)
GLYPH = (30, 42, 90)
LIGHT = (240, 245, 252)


def panel_background(w, h, left_edge=False, right_edge=False):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, lambda x, y: mix(TOP, BOTTOM, y / (h - 1)))
    c.rect(0, 0, w, 1, LIGHT)
    c.rect(0, h - 1, w, h, EDGE)
    if left_edge:
        c.rect(0, 0, 1, h, EDGE)
    if right_edge:
        c.rect(w - 1, 0, w, h, EDGE)
    return c


def button_frames(w, h, glyphs, two_state=False):
    """glyphs(canvas, ox, oy, state, colour) draws the glyph of one frame."""
    states = [0, 1, 2, 3] * (2 if two_state else 1)
    c = Canvas(w, h * len(states))
    for i, state in enumerate(states):
        oy = i * h
        second = i >= 4
        face_top = {0: (190, 196, 206), 1: (236, 241, 250), 2: (250, 252, 255), 3: (150, 170, 205)}[state]
        face_bottom = {0: (160, 166, 176), 1: (150, 168, 204), 2: (176, 194, 228), 3: (200, 214, 238)}[state]
        r = min(w, h) / 2 - 0.5
        c.circle(w / 2 - 0.5, oy + h / 2 - 0.5, r, EDGE)
        c.circle(w / 2 - 0.5, oy + h / 2 - 0.5, r - 1.2,
                 lambda x, y, oy=oy, t=face_top, b=face_bottom: mix(t, b, (y - oy) / h))
        colour = (140, 146, 156) if state == 0 else GLYPH
        glyphs(c, 0, oy, second, colour)
    return c


def small_frames(w, h, glyph, two_state=True):
    states = [0, 1, 2, 3] * (2 if two_state else 1)
    c = Canvas(w, h * len(states))
    for i, state in enumerate(states):
        oy = i * h
        on = i >= 4
        back = {0: (180, 186, 196), 1: (214, 222, 238), 2: (236, 242, 252), 3: (160, 178, 210)}[state]
        c.round_rect(0, oy, w, oy + h, 3, EDGE)
        c.round_rect(1, oy + 1, w - 1, oy + h - 1, 2.5, back)
        colour = (150, 156, 166) if state == 0 else (GLYPH if on or not two_state else (112, 124, 150))
        glyph(c, 0, oy, on, colour)
    return c


def star(cx, cy, r):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def main():
    panel_background(182, 50, left_edge=True).save("IDI_PL_LEFT")
    panel_background(40, 50).save("IDI_PL_MAIN")
    right = panel_background(115, 50, right_edge=True)
    # The grip of the compact window's right edge (the band that resizes it).
    for y in (18, 23, 28, 33):
        right.rect(110, y, 112, y + 2, EDGE)
    right.save("IDI_PL_RIGHT")

    time = Canvas(84, 16)
    time.round_rect(0, 0, 84, 16, 4, EDGE)
    time.round_rect(1, 1, 83, 15, 3.5, lambda x, y: mix((226, 234, 248), (196, 208, 232), y / 15))
    time.save("IDI_TIMEBACK")

    def prev_glyph(c, ox, oy, _on, col):
        c.rect(ox + 8, oy + 9, ox + 10.5, oy + 19, col)
        c.polygon([(ox + 19, oy + 9), (ox + 19, oy + 19), (ox + 10.5, oy + 14)], col)

    def next_glyph(c, ox, oy, _on, col):
        c.polygon([(ox + 9, oy + 9), (ox + 9, oy + 19), (ox + 17.5, oy + 14)], col)
        c.rect(ox + 17.5, oy + 9, ox + 20, oy + 19, col)

    def stop_glyph(c, ox, oy, _on, col):
        c.rect(ox + 9.5, oy + 9.5, ox + 18.5, oy + 18.5, col)

    def play_glyph(c, ox, oy, second, col):
        if second:  # nothing plays: the play glyph
            c.polygon([(ox + 14, oy + 10), (ox + 14, oy + 27), (ox + 27, oy + 18.5)], col)
        else:  # playing: the pause glyph
            c.rect(ox + 12.5, oy + 11, ox + 16.5, oy + 26, col)
            c.rect(ox + 20.5, oy + 11, ox + 24.5, oy + 26, col)

    button_frames(28, 28, prev_glyph).save("IDI_PREV_BUTTON")
    button_frames(37, 37, play_glyph, two_state=True).save("IDI_PLAY_BUTTON")
    button_frames(28, 28, stop_glyph).save("IDI_STOP_BUTTON")
    button_frames(28, 28, next_glyph).save("IDI_NEXT_BUTTON")

    def bar(w, h, filled):
        c = Canvas(w, h)
        c.round_rect(0, 0, w, h, h / 2, EDGE)
        inner = ((70, 110, 190), (40, 70, 140)) if filled else ((236, 240, 248), (204, 212, 228))
        c.round_rect(1, 1, w - 1, h - 1, h / 2 - 1, lambda x, y: mix(inner[0], inner[1], y / h))
        return c

    def thumb(d, state):
        c = Canvas(d, d)
        face = {"NRM": ((250, 252, 255), (160, 176, 208)), "HOOVER": ((255, 255, 255), (190, 206, 236)),
                "PRESSED": ((150, 170, 205), (220, 228, 244))}[state]
        c.circle(d / 2 - 0.5, d / 2 - 0.5, d / 2 - 0.5, EDGE)
        c.circle(d / 2 - 0.5, d / 2 - 0.5, d / 2 - 1.6, lambda x, y: mix(face[0], face[1], y / d))
        return c

    for prefix, w, d in (("POS", 200, 12), ("VOL", 70, 10)):
        track = Canvas(w, d)
        track.paste(bar(w, 6, False), 0, (d - 6) // 2)
        track.save("IDI_%sBAR_BG" % prefix)
        overlay = Canvas(w, d)
        overlay.paste(bar(w, 6, True), 0, (d - 6) // 2)
        overlay.save("IDI_%sBAR_OVERLAY" % prefix)
        for state in ("NRM", "HOOVER", "PRESSED"):
            thumb(d, state).save("IDI_%sBARBTN_%s" % (prefix, state))

    def mute_glyph(c, ox, oy, on, col):
        c.rect(ox + 4, oy + 5, ox + 7, oy + 9, col)
        c.polygon([(ox + 7, oy + 5), (ox + 11, oy + 2.5), (ox + 11, oy + 11.5), (ox + 7, oy + 9)], col)
        if on:
            c.rect(ox + 12.5, oy + 4, ox + 13.5, oy + 10, col)
        else:
            c.polygon([(ox + 12, oy + 4), (ox + 13, oy + 4), (ox + 15, oy + 10), (ox + 14, oy + 10)], col)

    def letters(text):
        font = {"F": ["111", "100", "110", "100", "100"], "M": ["10001", "11011", "10101", "10001", "10001"],
                "E": ["111", "100", "110", "100", "111"], "Q": ["010", "101", "101", "101", "011"],
                "X": ["101", "101", "010", "101", "101"]}

        def draw(c, ox, oy, _on, col, w=None):
            total = sum(len(font[ch][0]) + 1 for ch in text) - 1
            x = ox + ((w or 18) - total) // 2
            for ch in text:
                rows = font[ch]
                for ry, row in enumerate(rows):
                    for rx, bit in enumerate(row):
                        if bit == "1":
                            c.rect(x + rx, oy + 4 + ry, x + rx + 1, oy + 5 + ry, col)
                x += len(rows[0]) + 1
        return draw

    small_frames(18, 14, mute_glyph).save("IDI_MUTE")
    small_frames(18, 14, letters("FM")).save("IDI_LASTFM")
    small_frames(18, 14, letters("EQ")).save("IDI_EQUALIZER")
    small_frames(18, 14, letters("XF")).save("IDI_CROSSFADE")

    def list_glyph(c, ox, oy, _on, col):
        for row in (3.5, 6.5, 9.5):
            c.rect(ox + 5, oy + row, ox + 13, oy + row + 1.2, col)

    small_frames(18, 14, list_glyph, two_state=False).save("IDI_SUBTRACKS")

    active = Canvas(18, 14)
    active.round_rect(0, 0, 18, 14, 3, EDGE)
    active.round_rect(1, 1, 17, 13, 2.5, (90, 130, 210))
    letters("XF")(active, 0, 0, True, LIGHT)
    active.save("IDI_CROSSFADEACTIVE")

    rating = Canvas(60, 12 * 11)
    for frame in range(11):
        for k in range(5):
            cx, cy = 6 + k * 12, frame * 12 + 6.3
            pts = star(cx, cy, 5.6)
            rating.polygon(pts, EDGE)
            inner = star(cx, cy, 4.4)
            halves = frame - 2 * k
            rating.polygon(inner, (232, 236, 244))
            if halves >= 2:
                rating.polygon(inner, (250, 196, 60))
            elif halves == 1:
                rating.shape(lambda x, y, i=inner, c=cx: x < c and point_in(i, x, y), (250, 196, 60),
                             (cx - 6, cy - 6, cx + 6, cy + 6))
    rating.save("IDI_PL_RATING")

    none = Canvas(40, 40)
    none.round_rect(0, 0, 40, 40, 3, EDGE)
    none.round_rect(1, 1, 39, 39, 2.5, lambda x, y: mix((222, 230, 244), (170, 186, 218), y / 40))
    none.circle(20, 20, 13, (120, 138, 176))
    none.circle(20, 20, 12, (196, 206, 228))
    none.circle(20, 20, 4, (120, 138, 176))
    none.circle(20, 20, 1.5, (236, 240, 248))
    none.save("IDI_IP_NO_IMAGE")


def point_in(pts, x, y):
    c = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            c = not c
        j = i
    return c


if __name__ == "__main__":
    main()
