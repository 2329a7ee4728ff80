#!/usr/bin/env python3
"""Generate the Lumivant Vision Software installer artwork.

All artwork is drawn procedurally from scratch (no external images):
  129.png       745x70   page banner     (light left, motif right)
  134.png       165x415  side strip      (dark gradient, aperture motif)
  138.png       500x70   dialog banner   (light left, motif right)
  lumivant.png  256x256  application icon (transparent background)

Pure Python 3 (no PIL / numpy needed): every picture is a function
colour(x, y) -> RGBA, sampled on an N x N sub-pixel grid for anti-aliasing
and written as PNG with zlib.  The small word "Lumivant" on the side strip is
added afterwards by make_art.sh with ImageMagick (font rendering).

Visual identity: deep navy -> blue -> teal, a six-blade camera iris (aperture)
with a hexagonal opening, fine horizontal scan-lines and a slanted light band.
"""
import math
import os
import struct
import sys
import zlib
from multiprocessing import Pool

OUT = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- palette
def hexc(s):
    s = s.lstrip('#')
    return tuple(int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4))

NAVY = hexc('#0A1F44')
DEEP = hexc('#0F3A70')
BLUE = hexc('#1A62A8')
TEAL = hexc('#139E9B')
AQUA = hexc('#5FD8CC')
ICE = hexc('#DDF5F2')
WHITE = (1.0, 1.0, 1.0)
PAPER = hexc('#FFFFFF')
TINT = hexc('#F1F6FA')


def mix(a, b, t):
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t,
            a[2] + (b[2] - a[2]) * t)


def ramp(stops, t):
    """stops: list of (pos, colour) sorted by pos."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0))
    return stops[-1][1]


def smooth(e0, e1, x):
    if e0 == e1:
        return 1.0 if x >= e1 else 0.0
    t = (x - e0) / (e1 - e0)
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    return t * t * (3 - 2 * t)


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


class Px:
    """Premultiplied RGBA accumulator for one sample."""
    __slots__ = ('r', 'g', 'b', 'a')

    def __init__(self, c=(0, 0, 0), a=0.0):
        self.r, self.g, self.b = c[0] * a, c[1] * a, c[2] * a
        self.a = a

    def over(self, c, a):
        if a <= 0:
            return
        if a > 1:
            a = 1.0
        k = 1.0 - a
        self.r = c[0] * a + self.r * k
        self.g = c[1] * a + self.g * k
        self.b = c[2] * a + self.b * k
        self.a = a + self.a * k


# ---------------------------------------------------------------- iris
class Iris:
    """Six-blade camera aperture centred at (cx, cy).

    R      outer radius of the blade disc
    r      circum-radius of the hexagonal opening
    rot    rotation (radians)
    gap    width of the slits between blades (pixels)
    """

    def __init__(self, cx, cy, R, r, rot=math.radians(-90), gap=2.0):
        self.cx, self.cy, self.R, self.r, self.rot = cx, cy, R, r, rot
        self.gap = gap
        self.V = []
        self.D = []
        for k in range(6):
            a = rot + k * math.pi / 3
            self.V.append((r * math.cos(a), r * math.sin(a)))
        for k in range(6):
            x0, y0 = self.V[k]
            x1, y1 = self.V[(k + 1) % 6]
            L = math.hypot(x1 - x0, y1 - y0)
            self.D.append(((x1 - x0) / L, (y1 - y0) / L))
        self.inr = r * math.cos(math.pi / 6)
        self.normals = [(math.cos(rot + (k + 0.5) * math.pi / 3),
                         math.sin(rot + (k + 0.5) * math.pi / 3)) for k in range(6)]

    def classify(self, x, y):
        """Return (kind, blade, rho, hexdist):
        kind: 0 outside disc, 1 opening, 2 blade, 3 slit."""
        px, py = x - self.cx, y - self.cy
        rho = math.hypot(px, py)
        if rho > self.R:
            return 0, -1, rho, 0.0
        hexd = max(px * nx + py * ny for nx, ny in self.normals) - self.inr
        if hexd <= 0:
            return 1, -1, rho, hexd
        # slit distance to the six rays that continue the hexagon edges
        hg = self.gap * 0.5
        for k in range(6):
            vx, vy = self.V[(k + 1) % 6]
            dx, dy = self.D[k]
            qx, qy = px - vx, py - vy
            t = qx * dx + qy * dy
            if t >= 0 and abs(qx * dy - qy * dx) < hg:
                return 3, -1, rho, hexd
        # blade index from the angular position of the rays at radius rho
        rr = max(rho, self.r)
        t = -self.r * 0.5 + math.sqrt(self.r * self.r * 0.25 - self.r * self.r + rr * rr)
        v0x, v0y = self.V[1]
        d0x, d0y = self.D[0]
        phi0 = math.atan2(v0y + t * d0y, v0x + t * d0x)
        a = math.atan2(py, px)
        b = int(((a - phi0) % (2 * math.pi)) / (math.pi / 3)) % 6
        return 2, b, rho, hexd

    def blade_angle(self, b):
        # mid direction of blade b (blade b contains hexagon edge b+1)
        return self.rot + (b + 1.5) * math.pi / 3


# ---------------------------------------------------------------- helpers
def lens_core(p, x, y, cx, cy, r, ring_col, ring_a, glint_a, ring_w=None):
    """Glass look inside the iris opening: a thin lens ring and a crescent glint."""
    rho = math.hypot(x - cx, y - cy)
    rw = ring_w if ring_w is not None else max(0.6, r * 0.09)
    if abs(rho - r * 0.48) < rw:
        p.over(ring_col, ring_a)
    # crescent glint (upper left)
    ro = r * 0.72
    if rho < ro and math.hypot(x - cx - r * 0.09, y - cy - r * 0.09) > ro:
        if (x - cx) + (y - cy) < 0:
            p.over(WHITE, glint_a)
    if rho < r * 0.14:
        p.over(ring_col, ring_a * 0.8)


def scanline_alpha(y, period, strength):
    # thin 1px line every `period` px
    return strength if (int(math.floor(y)) % period) == 0 else 0.0


def bracket(x, y, cx, cy, half, length, thick):
    """Viewfinder corner brackets of a square (centre cx,cy, half size)."""
    dx, dy = abs(x - cx), abs(y - cy)
    # horizontal arm
    if half - thick <= dy <= half and half - length <= dx <= half:
        return True
    if half - thick <= dx <= half and half - length <= dy <= half:
        return True
    return False


def dot_grid(x, y, step, rad):
    gx = (x % step) - step / 2
    gy = (y % step) - step / 2
    return gx * gx + gy * gy <= rad * rad


# ---------------------------------------------------------------- banners
def make_banner(W, H, light_w):
    """Banner: calm light left part (0..light_w), motif fading in on the right."""
    edge_mid = light_w + (W - light_w) * 0.38     # slanted panel edge (mid height)
    slope = 0.42                                  # edge leans like '/'
    icx = W - 52.0
    icy = H / 2.0
    iris = Iris(icx, icy, 24.0, 9.5, rot=math.radians(-90), gap=1.6)
    light_dir = math.radians(-135)

    def panel_edge(y):
        return edge_mid + (H / 2.0 - y) * slope

    def colour(x, y):
        p = Px(PAPER, 1.0)
        # very gentle tint toward the right of the light area
        p.over(TINT, smooth(light_w * 0.55, W, x) * 0.9)

        pe = panel_edge(y)
        # fine dot grid fading in ahead of the panel
        fade = smooth(light_w - 40, pe - 6, x)
        if fade > 0 and dot_grid(x, y, 5.0, 0.85):
            p.over(BLUE, 0.16 * fade * (1 - smooth(pe - 6, pe, x)))
        # two translucent slanted light bands leading into the panel
        for off, wdt, al in ((-34.0, 4.0, 0.22), (-22.0, 9.0, 0.38)):
            d = x - (pe + off)
            if 0 <= d <= wdt:
                p.over(mix(TEAL, BLUE, d / wdt), al)
        # the dark panel
        if x >= pe:
            t = (x - pe) / (W - pe + 1e-6)
            c = ramp([(0.0, TEAL), (0.35, BLUE), (1.0, DEEP)], t)
            c = mix(c, NAVY, 0.25 * abs(y - H / 2) / (H / 2))
            p.over(c, 1.0)
            # scan lines
            if int(math.floor(y)) % 3 == 0:
                p.over(WHITE, 0.05)
            # soft highlight along the slanted edge
            p.over(AQUA, 0.35 * (1 - smooth(0, 3.0, x - pe)))
            # concentric lens rings behind the iris
            rho = math.hypot(x - icx, y - icy)
            for rr, al in ((31.0, 0.22), (38.5, 0.12), (46.0, 0.07)):
                if abs(rho - rr) < 0.55:
                    p.over(ICE, al)
            # horizontal scan beam through the iris centre
            if abs(y - icy) < 0.6 and x < icx:
                p.over(AQUA, 0.55 * smooth(pe + 10, icx - 30, x))
            # iris
            kind, b, rho2, hexd = iris.classify(x, y)
            if kind == 2:
                sh = 0.5 + 0.5 * math.cos(iris.blade_angle(b) - light_dir)
                c = mix(mix(ICE, WHITE, sh), AQUA, 0.25 * rho2 / iris.R * (1 - sh))
                p.over(c, 0.96)
            elif kind == 1:
                c = mix(NAVY, DEEP, 0.3 + 0.7 * clamp01(rho2 / iris.r))
                p.over(c, 1.0)
                lens_core(p, x, y, icx, icy, iris.r, AQUA, 0.9, 0.55)
            # viewfinder brackets
            if bracket(x, y, icx, icy, 31.5, 6.0, 1.3):
                p.over(AQUA, 0.75)
        # bottom accent rule (2 px) across the whole width
        if y >= H - 2:
            a = 0.30 + 0.70 * smooth(light_w * 0.3, pe, x)
            p.over(mix(TEAL, BLUE, x / W), a)
        return p

    return colour


# ---------------------------------------------------------------- side strip
def make_strip(W, H):
    iris = Iris(W * 0.60, 150.0, 92.0, 34.0, rot=math.radians(-75), gap=2.2)
    light_dir = math.radians(-135)
    beam_y = 292.0

    def colour(x, y):
        t = y / H
        c = ramp([(0.0, NAVY), (0.45, DEEP), (0.85, hexc('#0F4F7E')),
                  (1.0, hexc('#0D5F75'))], t)
        # slight diagonal brightening
        c = mix(c, BLUE, 0.22 * smooth(0.0, 1.0, 1 - abs((x / W) - 0.75 + (y / H) * 0.2)))
        p = Px(c, 1.0)
        # scan lines
        if int(math.floor(y)) % 4 == 0:
            p.over(WHITE, 0.035)
        # lens rings
        rho = math.hypot(x - iris.cx, y - iris.cy)
        for rr, al in ((iris.R + 1.6, 0.30), (iris.R + 13, 0.13), (iris.R + 27, 0.07),
                       (iris.R + 44, 0.04)):
            if abs(rho - rr) < 0.6:
                p.over(AQUA, al)
        # iris blades: translucent white
        kind, b, rho2, hexd = iris.classify(x, y)
        if kind == 2:
            sh = 0.5 + 0.5 * math.cos(iris.blade_angle(b) - light_dir)
            a = 0.07 + 0.13 * sh
            a *= 0.75 + 0.25 * (1 - rho2 / iris.R)
            p.over(mix(AQUA, WHITE, sh), a)
        elif kind == 1:
            p.over(NAVY, 0.55)
            if abs(hexd) < 0.7:
                p.over(AQUA, 0.5)
            lens_core(p, x, y, iris.cx, iris.cy, iris.r, AQUA, 0.5, 0.12, ring_w=0.8)
        # slanted light bands (same angle as the banner edge)
        s = x + (y - 340) * 0.42
        for off, wdt, al in ((-10.0, 30.0, 0.05), (34.0, 8.0, 0.07)):
            if off <= s - 60 <= off + wdt:
                p.over(AQUA, al)
        # scan beam with glow
        dy = abs(y - beam_y)
        hf = smooth(0, 40, x) * (1 - smooth(W - 40, W, x) * 0.0)
        if dy < 10:
            p.over(AQUA, 0.10 * (1 - dy / 10) ** 2 * hf)
        if dy < 0.6:
            p.over(ICE, 0.75 * hf)
        # dot grid near the bottom, fading upward
        g = smooth(310, 380, y)
        if g > 0 and dot_grid(x, y, 7.0, 0.9):
            p.over(AQUA, 0.16 * g)
        # right-edge hairline separating strip from page
        if x >= W - 1:
            p.over(NAVY, 0.35)
        return p

    return colour


# ---------------------------------------------------------------- icon
def make_icon(S):
    c = S / 2.0
    Rb = 0.405 * S      # bezel radius
    iris = Iris(c, c, 0.335 * S, 0.135 * S, rot=math.radians(-90), gap=0.028 * S)
    light_dir = math.radians(-130)
    brk_half = 0.47 * S
    brk_len = 0.17 * S
    brk_th = 0.045 * S

    blade_cols = [hexc('#4FD3C6'), hexc('#24B0B0'), hexc('#1A86B4'),
                  hexc('#1766A8'), hexc('#1A7FB6'), hexc('#2BB7B6')]

    def colour(x, y):
        p = Px((0, 0, 0), 0.0)
        rho = math.hypot(x - c, y - c)
        # viewfinder corner brackets
        dx, dy = abs(x - c), abs(y - c)
        inb = False
        if brk_half - brk_th <= dy <= brk_half and brk_half - brk_len <= dx <= brk_half:
            inb = True
        if brk_half - brk_th <= dx <= brk_half and brk_half - brk_len <= dy <= brk_half:
            inb = True
        if inb:
            p.over(mix(TEAL, BLUE, (x + y) / (2 * S)), 1.0)
        # bezel
        if rho <= Rb:
            t = ((x - c) + (y - c)) / (2 * Rb) * 0.5 + 0.5
            p.over(mix(hexc('#1B4F8F'), NAVY, t), 1.0)
            # inner rim highlight
            if Rb - 0.02 * S <= rho <= Rb - 0.008 * S:
                p.over(AQUA, 0.45 * (0.5 + 0.5 * math.cos(math.atan2(y - c, x - c) - light_dir)))
        kind, b, rho2, hexd = iris.classify(x, y)
        if kind == 2:
            base = blade_cols[b]
            # radial shading: lighter towards the outside
            col = mix(base, WHITE, 0.10 * (rho2 / iris.R))
            col = mix(col, NAVY, 0.18 * (1 - rho2 / iris.R))
            p.over(col, 1.0)
        elif kind == 1:
            t = clamp01(rho2 / iris.r)
            p.over(mix(hexc('#061634'), hexc('#123E74'), 0.2 + 0.5 * t), 1.0)
            lens_core(p, x, y, c, c, iris.r, AQUA, 1.0, 0.6)
        return p

    return colour


# ---------------------------------------------------------------- render
def _render_rows(args):
    fname, W, H, ss, y0, y1 = args
    fn = FACTORIES[fname]()
    rows = []
    inv = 1.0 / (ss * ss)
    offs = [(i + 0.5) / ss for i in range(ss)]
    for y in range(y0, y1):
        row = bytearray()
        for x in range(W):
            r = g = b = a = 0.0
            for oy in offs:
                for ox in offs:
                    p = fn(x + ox, y + oy)
                    r += p.r; g += p.g; b += p.b; a += p.a
            r *= inv; g *= inv; b *= inv; a *= inv
            if a > 1e-6:
                r /= a; g /= a; b /= a
            # ordered dither (4x4 Bayer) of +-0.5 LSB against banding
            bay = BAYER[(y & 3) * 4 + (x & 3)]
            d = (bay + 0.5) / 16.0 - 0.5
            row += bytes((q8(r, d), q8(g, d), q8(b, d), q8(a, 0)))
        rows.append(bytes(row))
    return y0, rows


BAYER = [0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5]


def q8(v, d):
    v = int(math.floor(v * 255.0 + 0.5 + d))
    return 0 if v < 0 else 255 if v > 255 else v


def write_png(path, W, H, rows, alpha):
    raw = bytearray()
    for row in rows:
        raw.append(0)
        if alpha:
            raw += row
        else:
            raw += bytes(v for i, v in enumerate(row) if i % 4 != 3)
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    ihdr = struct.pack('>IIBBBBB', W, H, 8, 6 if alpha else 2, 0, 0, 0)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + \
        chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)


FACTORIES = {
    '129': lambda: make_banner(745, 70, 480),
    '138': lambda: make_banner(500, 70, 320),
    '134': lambda: make_strip(165, 415),
    'icon': lambda: make_icon(256),
}

JOBS = [
    # name, W, H, supersampling, alpha, output
    ('129', 745, 70, 4, False, '129.png'),
    ('138', 500, 70, 4, False, '138.png'),
    ('134', 165, 415, 4, False, '134_base.png'),
    ('icon', 256, 256, 5, True, 'lumivant.png'),
]


def main():
    want = set(sys.argv[1:])
    with Pool() as pool:
        for name, W, H, ss, alpha, out in JOBS:
            if want and name not in want:
                continue
            step = 8
            tasks = [(name, W, H, ss, y, min(H, y + step)) for y in range(0, H, step)]
            rows = [None] * H
            for y0, rs in pool.imap_unordered(_render_rows, tasks):
                for i, r in enumerate(rs):
                    rows[y0 + i] = r
            write_png(os.path.join(OUT, out), W, H, rows, alpha)
            print('wrote', out)


if __name__ == '__main__':
    main()
