#!/usr/bin/env python3
"""The collection book's pictures and models. Flat SVG shapes only (the SVG loader draws them
as they are):

    TreasureBox_UI/Ice/<key>, <key>1, <key>2     a planet collected / in play / still ahead
    TreasureBox_UI/Alien/<key>                   the people of a planet
    TreasureBox_UI/Airship/<key>, <key>1, <key>2 an airship destroyed / sighted / never met
    TreasureBox_UI/DebrisBox/<id>1, <id>2        a constellation's emblem, complete / not yet
    TreasureBox_UI/UIPrefab/<id>.xml             a constellation's star map (one star a fragment)
    UI/Book/*.svg                                the book's panels, tabs and marks
    Prefab/AirShipGalax/<key>.xml                an airship's model alone, from its battle template
    Prefab/AlienGalxy/<look>.xml                 a figure of a planet's people for the viewer

    python3 tools/gen_book_art.py            write them
    python3 tools/gen_book_art.py --check    exit 1 when a shipped file differs
"""
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_common import f, write_or_check  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
LOOKS = 72  # planet looks the game generates (combat/planet_looks.h)


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            + body + "</svg>\n")


def rows(table):
    return [r.attrib for r in ET.parse(os.path.join(ASSETS, "Xml", table)).getroot()]


def mix(a, b, t):
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def rand(seed):
    s = seed * 2654435761 % 4294967296

    def nxt():
        nonlocal s
        s = (s * 1103515245 + 12345) % 2147483648
        return s / 2147483648
    return nxt


# ---- planets: eight surface kinds, each a base, a band and a spot colour
PLANET_KINDS = [
    ("#c98a52", "#8f5530", "#f0c28a"),  # rocky
    ("#2f7fd8", "#1d4f9a", "#7fe0a0"),  # oceanic
    ("#5a1e12", "#ff6a1a", "#ffd23f"),  # lava
    ("#bfe6ff", "#7fb6e0", "#ffffff"),  # icy
    ("#e0a86a", "#b86a3a", "#fff0c8"),  # gas
    ("#e6c36a", "#b88a3a", "#fff2b0"),  # desert
    ("#3fa04a", "#1f6a2a", "#a6e07a"),  # jungle
    ("#8ae04a", "#4a8a1a", "#e8ff7a"),  # toxic
]


def planet_body(key, r=90, cx=100, cy=100):
    """Bands and spots kept inside the disc by hand: the SVG loader knows no clip paths."""
    base, band, spot = PLANET_KINDS[(key - 1001) % len(PLANET_KINDS)]
    rnd = rand(key)
    out = [f'<circle cx="{cx}" cy="{cy + 4}" r="{r}" fill="#000000" fill-opacity="0.35"/>',
           f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{base}"/>']
    for i in range(3):
        y = cy - r + (i + 0.5) * 2 * r / 3 + (rnd() - 0.5) * 20
        half = math.sqrt(max(r * r - (y - cy) ** 2, 0.0)) * 0.97
        out.append(f'<ellipse cx="{cx}" cy="{f(y)}" rx="{f(half)}" ry="{f(min(8 + rnd() * 10, half * 0.4))}" fill="{band}" fill-opacity="0.7"/>')
    for i in range(5):
        a, size = rnd() * 6.283, 5 + rnd() * 14
        d = rnd() * (r * 0.85 - size)
        out.append(f'<circle cx="{f(cx + math.cos(a) * d)}" cy="{f(cy + math.sin(a) * d)}" r="{f(size)}" fill="{spot}" fill-opacity="0.75"/>')
    # the night side: a crescent on the lower right
    out.append(f'<path d="M{cx} {cy - r} A{r} {r} 0 0 1 {cx} {cy + r} A{f(r * 0.55)} {r} 0 0 0 {cx} {cy - r} Z" '
               f'fill="#060818" fill-opacity="0.4" transform="rotate(-35 {cx} {cy})"/>')
    out.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#9fd4ff" stroke-opacity="0.55" stroke-width="4"/>')
    out.append(f'<ellipse cx="{cx - r * 0.35}" cy="{cy - r * 0.4}" rx="{r * 0.3}" ry="{r * 0.16}" fill="#ffffff" fill-opacity="0.22"/>')
    return "".join(out)


def planet(key, variant):
    body = planet_body(key)
    if variant == "2":  # still ahead: a silhouette with a question
        return svg(200, 200, f'<circle cx="100" cy="104" r="90" fill="#000000" fill-opacity="0.35"/>'
                             f'<circle cx="100" cy="100" r="90" fill="#1b2240" stroke="#3a4a80" stroke-width="4"/>'
                             f'<text x="100" y="128" font-family="DejaVu Sans" font-weight="bold" font-size="84" '
                             f'text-anchor="middle" fill="#3a4a80">?</text>')
    if variant == "1":  # in play: a target ring around it
        ring = ('<circle cx="100" cy="100" r="96" fill="none" stroke="#ff5a6a" stroke-width="4" stroke-dasharray="14 10"/>')
        return svg(200, 200, body + ring)
    return svg(200, 200, body)


def alien(key):
    hue = ["#7ee04a", "#6fd3ff", "#ff9a3c", "#ff6ad0", "#ffd23f", "#a08aff"][(key - 1001) % 6]
    dark = mix(hue, "#000000", 0.55)
    return svg(64, 64, f'<ellipse cx="32" cy="58" rx="16" ry="4" fill="#000000" fill-opacity="0.3"/>'
                       f'<path d="M16 58 Q16 40 32 40 Q48 40 48 58 Z" fill="{hue}" stroke="{dark}" stroke-width="3"/>'
                       f'<ellipse cx="32" cy="24" rx="17" ry="15" fill="{hue}" stroke="{dark}" stroke-width="3"/>'
                       f'<ellipse cx="25" cy="24" rx="5" ry="7" fill="#101322"/><ellipse cx="39" cy="24" rx="5" ry="7" fill="#101322"/>'
                       f'<circle cx="26" cy="21" r="2" fill="#ffffff"/><circle cx="40" cy="21" r="2" fill="#ffffff"/>'
                       f'<path d="M24 10 L20 2 M40 10 L44 2" stroke="{dark}" stroke-width="3" stroke-linecap="round"/>'
                       f'<circle cx="20" cy="2" r="3" fill="{hue}"/><circle cx="44" cy="2" r="3" fill="{hue}"/>')


# ---- airships: a side view in the colours of the ship's battle model
def ship_colours(key):
    path = os.path.join(ASSETS, "Prefab", "AirShip", f"{key}.xml")
    text = open(path, encoding="utf-8").read()
    def col(name, default):
        m = re.search(name + r"=([\d.]+),([\d.]+),([\d.]+)", text)
        if not m:
            return default
        return "#" + "".join(f"{min(255, round(float(c) * 255)):02x}" for c in m.groups())
    return col("body", "#8899bb"), col("accent", "#222633"), col("glow", "#6fd3ff")


def airship(key, kind, variant):
    body, accent, glow = ship_colours(key)
    rnd = rand(key)
    big = {1: 1.0, 3: 1.25, 4: 1.15}.get(kind, 1.0)
    L, H = 150 * big, 34 * big + rnd() * 10
    x0, y0 = 100 - L / 2, 100
    hull = (f'M{f(x0)} {f(y0)} L{f(x0 + L * 0.25)} {f(y0 - H / 2)} L{f(x0 + L * 0.8)} {f(y0 - H / 2.4)} '
            f'L{f(x0 + L)} {f(y0)} L{f(x0 + L * 0.8)} {f(y0 + H / 2.4)} L{f(x0 + L * 0.25)} {f(y0 + H / 2)} Z')
    wing = (f'M{f(x0 + L * 0.35)} {f(y0 - H / 2.2)} L{f(x0 + L * (0.2 + rnd() * 0.15))} {f(y0 - H * 1.5)} '
            f'L{f(x0 + L * 0.6)} {f(y0 - H / 2.4)} Z M{f(x0 + L * 0.35)} {f(y0 + H / 2.2)} '
            f'L{f(x0 + L * (0.2 + rnd() * 0.15))} {f(y0 + H * 1.5)} L{f(x0 + L * 0.6)} {f(y0 + H / 2.4)} Z')
    if variant == "2":
        return svg(200, 200, f'<path d="{wing}" fill="#1b2240" stroke="#3a4a80" stroke-width="3"/>'
                             f'<path d="{hull}" fill="#1b2240" stroke="#3a4a80" stroke-width="4" stroke-linejoin="round"/>'
                             f'<text x="100" y="118" font-family="DejaVu Sans" font-weight="bold" font-size="50" '
                             f'text-anchor="middle" fill="#3a4a80">?</text>')
    shade = 0.55 if variant == "1" else 0.0
    b, a = mix(body, "#1b2240", shade), mix(accent, "#1b2240", shade)
    out = (f'<path d="{wing}" transform="translate(0 5)" fill="#000000" fill-opacity="0.3"/>'
           f'<path d="{wing}" fill="{a}" stroke="#0b0e1c" stroke-width="3" stroke-linejoin="round"/>'
           f'<path d="{hull}" fill="{b}" stroke="#0b0e1c" stroke-width="4" stroke-linejoin="round"/>'
           f'<ellipse cx="{f(x0 + L * 0.7)}" cy="{f(y0 - H * 0.12)}" rx="{f(L * 0.09)}" ry="{f(H * 0.18)}" fill="#9fe6ff" stroke="#0b0e1c" stroke-width="2"/>'
           f'<path d="M{f(x0 + L * 0.2)} {f(y0)} L{f(x0 + L * 0.85)} {f(y0)}" stroke="{a}" stroke-width="4"/>')
    out += f'<ellipse cx="{f(x0 - 6)}" cy="{y0}" rx="10" ry="{f(H * 0.22)}" fill="{glow}" fill-opacity="{0.4 if variant else 0.9}"/>'
    return svg(200, 200, out)


# ---- constellations: emblems and star maps
STAR = "M0 -10 L2.9 -4 L9.5 -3.1 L4.7 1.5 L5.9 8.1 L0 5 L-5.9 8.1 L-4.7 1.5 L-9.5 -3.1 L-2.9 -4 Z"


def emblem(cid, complete):
    hue = ["#ff7a5a", "#ffb03a", "#7ae0ff", "#5ad0a0", "#ffd23f", "#c89aff"][(cid - 1001) % 6]
    fill = hue if complete else "#2a3366"
    edge = mix(hue, "#000000", 0.5) if complete else "#4a5a9a"
    star = f'<path d="{STAR}" transform="translate(64 62) scale(4.2)" fill="{fill}" stroke="{edge}" stroke-width="0.8" stroke-linejoin="round"/>'
    return svg(128, 128, f'<circle cx="64" cy="66" r="58" fill="#000000" fill-opacity="0.3"/>'
                         f'<circle cx="64" cy="64" r="58" fill="#121a3e" stroke="{edge}" stroke-width="5"/>' + star +
                         f'<circle cx="64" cy="64" r="50" fill="none" stroke="{fill}" stroke-opacity="0.5" stroke-width="2" stroke-dasharray="4 6"/>')


def star_points(cid, count):
    """Stars across a 220x160 box, left to right with a wandering height, centred on 0."""
    rnd = rand(cid * 31)
    pts, y = [], (rnd() - 0.5) * 60
    for i in range(count):
        x = -96 + 192 * i / max(count - 1, 1) + (rnd() - 0.5) * 10
        pts.append((x, y))
        y = max(-62.0, min(62.0, y + (rnd() - 0.5) * 90))
    return pts


def star_map(cid, count):
    pts = star_points(cid, count)
    nodes, refs = [], []
    for i, (x, y) in enumerate(pts):
        nodes.append(f'    <node name="Star{i + 1}"><c type="RectTransform" size="26 26" pos="{f(x)} {f(y)}"/>'
                     f'<c type="Image" sprite="TreasureBox_UI/UIPrefab/star_off" raycast_target="false"/>'
                     f'<node name="{i + 1}"/></node>')
        refs.append(f"./Star{i + 1}")
        if i + 1 < len(pts):
            nx, ny = pts[i + 1]
            length = math.hypot(nx - x, ny - y)
            ang = math.degrees(math.atan2(ny - y, nx - x))
            nodes.append(f'    <node name="Link{i + 1}" active="false" rot="0 0 {f(ang)}">'
                         f'<c type="RectTransform" size="{f(max(length - 24, 2))} 4" pos="{f((x + nx) / 2)} {f((y + ny) / 2)}"/>'
                         f'<c type="Image" sprite="TreasureBox_UI/UIPrefab/link" raycast_target="false"/></node>')
            refs.append(f"./Link{i + 1}")
    # links are drawn under the stars: siblings later draw on top, so links come first in the tree
    links = [n for n in nodes if 'name="Link' in n]
    stars = [n for n in nodes if 'name="Star' in n]
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<!-- Generated by tools/gen_book_art.py; edit the script, not this file. -->\n'
            f'<!-- The star map of constellation {cid}: {count} stars, one a fragment, lit in order with the links between. -->\n'
            '<template>\n'
            f'  <node name="StarMap{cid}"><c type="RectTransform" size="220 160"/>\n'
            f'    <c type="Constellation" star="TreasureBox_UI/UIPrefab/star_on" ConstellationList="{"; ".join(refs)}"/>\n'
            + "\n".join(links + stars) + '\n  </node>\n</template>\n')


# ---- the book's own pieces
def panel(w, h, fill, edge, top=0.07, r=18):
    return svg(w, h, f'<rect x="2" y="5" width="{w - 4}" height="{h - 6}" rx="{r}" fill="#000000" fill-opacity="0.35"/>'
                     f'<rect x="2" y="2" width="{w - 4}" height="{h - 7}" rx="{r}" fill="{fill}" stroke="{edge}" stroke-width="3"/>'
                     f'<rect x="7" y="6" width="{w - 14}" height="{h // 4}" rx="{r // 2}" fill="#ffffff" fill-opacity="{top}"/>')


TAB_GLYPHS = {
    "galaxy": f'<path d="{STAR}" transform="translate(20 24) scale(1.1)" fill="{{c}}"/><path d="{STAR}" transform="translate(44 16) scale(0.8)" fill="{{c}}"/>'
              f'<path d="{STAR}" transform="translate(42 44) scale(1.3)" fill="{{c}}"/><path d="M20 24 L44 16 L42 44" stroke="{{c}}" stroke-width="2" fill="none"/>',
    "planets": '<circle cx="32" cy="32" r="16" fill="{c}"/><ellipse cx="32" cy="32" rx="27" ry="8" fill="none" stroke="{c}" stroke-width="4" transform="rotate(-20 32 32)"/>',
    "spacecragt": '<path d="M6 34 L26 24 L50 26 L58 32 L50 38 L26 40 Z" fill="{c}"/><path d="M26 24 L20 12 L34 24 M26 40 L20 52 L34 40" fill="{c}"/>',
}


def book_pieces():
    out = {
        "UI/Book/panel.svg": panel(96, 96, "#141c44", "#6a7fd0"),
        "UI/Book/row_1.svg": panel(96, 96, "#1a2452", "#4a5ea0", 0.05),
        "UI/Book/row_2.svg": panel(96, 96, "#222d63", "#5a6fb0", 0.05),
        "UI/Book/tab_on.svg": panel(96, 96, "#3a58c8", "#9fc0ff", 0.15),
        "UI/Book/tab_off.svg": panel(96, 96, "#1b2250", "#3a4a80", 0.05),
        "UI/Book/sidebar_1.svg": svg(96, 40, '<rect x="0" y="0" width="96" height="40" rx="12" fill="#7ee0d0"/>'),
        "UI/Book/sidebar_2.svg": svg(96, 40, '<rect x="0" y="0" width="96" height="40" rx="12" fill="#ffd4dc"/>'),
        "UI/Book/gogo.svg": svg(64, 64, '<circle cx="32" cy="32" r="28" fill="#3fbf4a" stroke="#0f4a16" stroke-width="4"/>'
                                        '<path d="M18 33 L28 43 L47 22" stroke="#ffffff" stroke-width="7" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'),
        "UI/Book/lock.svg": svg(64, 64, '<rect x="14" y="28" width="36" height="28" rx="6" fill="#ffd23f" stroke="#6a4a00" stroke-width="3"/>'
                                        '<path d="M22 28 L22 20 Q22 10 32 10 Q42 10 42 20 L42 28" stroke="#6a4a00" stroke-width="5" fill="none"/>'
                                        '<circle cx="32" cy="41" r="4" fill="#6a4a00"/>'),
        "UI/Book/viewer_bg.svg": svg(64, 64, '<rect width="64" height="64" fill="#070a1c"/>'),
        "UI/Book/stage.svg": svg(96, 96, '<rect x="2" y="2" width="92" height="92" rx="20" fill="#0c1230" stroke="#2a3a7a" stroke-width="3"/>'
                                         '<ellipse cx="48" cy="80" rx="36" ry="8" fill="#1e2c66" fill-opacity="0.8"/>'),
        "TreasureBox_UI/UIPrefab/star_on.svg": svg(32, 32, f'<circle cx="16" cy="16" r="15" fill="#ffd23f" fill-opacity="0.25"/>'
                                                           f'<path d="{STAR}" transform="translate(16 16) scale(1.3)" fill="#fff2a0" stroke="#ffb000" stroke-width="0.8"/>'),
        "TreasureBox_UI/UIPrefab/star_off.svg": svg(32, 32, f'<path d="{STAR}" transform="translate(16 16) scale(1.1)" fill="#2a3366" stroke="#4a5a9a" stroke-width="0.8"/>'),
        "TreasureBox_UI/UIPrefab/link.svg": svg(16, 4, '<rect width="16" height="4" rx="2" fill="#ffe27a"/>'),
    }
    for name, g in TAB_GLYPHS.items():
        out[f"UI/Book/tab_{name}.svg"] = svg(64, 64, g.replace("{c}", "#ffffff"))
        out[f"UI/Book/tab_{name}_1.svg"] = svg(64, 64, g.replace("{c}", "#7a86b8"))
    return out


# ---- models for the viewers
def ship_model(key):
    text = open(os.path.join(ASSETS, "Prefab", "AirShip", f"{key}.xml"), encoding="utf-8").read()
    m = re.search(r'(\s*<node name="Model">.*?\n    </node>)', text, re.S)
    model = m.group(1).strip("\n") if m else '    <node name="Model"/>'
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<!-- Generated by tools/gen_book_art.py from Prefab/AirShip; edit the script, not this file. -->\n'
            f'<!-- Airship {key} for the collection viewer: its model only, nothing that flies or takes hits. -->\n'
            f'<template>\n  <node name="{key}" layer="20">\n' + re.sub(r"^    ", "    ", model, flags=re.M) + '\n  </node>\n</template>\n')


def alien_model(look):
    hues = [(0.5, 0.88, 0.29), (0.44, 0.83, 1.0), (1.0, 0.6, 0.24), (1.0, 0.42, 0.82), (1.0, 0.82, 0.25), (0.63, 0.54, 1.0)]
    c = hues[(look - 1001) % len(hues)]
    col = f"{f(c[0])} {f(c[1])} {f(c[2])} 1"
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<!-- Generated by tools/gen_book_art.py; edit the script, not this file. -->\n'
            f'<!-- A figure of the people of look {look}, standing beside the planet in the collection viewer. -->\n'
            f'<template>\n  <node name="AlienGalxy{look}" layer="20">\n'
            f'    <node name="Body" pos="0 -0.55 0" scale="0.42 0.5 0.42"><c type="MeshRenderer" mesh="sphere" color="{col}" rim="0.5"/></node>\n'
            f'    <node name="Head" pos="0 0.3 0" scale="0.42"><c type="MeshRenderer" mesh="sphere" color="{col}" rim="0.5"/>\n'
            '      <node name="EyeL" pos="-0.38 0.12 0.82" scale="0.26 0.34 0.2"><c type="MeshRenderer" mesh="sphere" color="0.06 0.07 0.13 1"/></node>\n'
            '      <node name="EyeR" pos="0.38 0.12 0.82" scale="0.26 0.34 0.2"><c type="MeshRenderer" mesh="sphere" color="0.06 0.07 0.13 1"/></node>\n'
            '    </node>\n  </node>\n</template>\n')


def files():
    out = book_pieces()
    # a planet met is listed by its look, and there are more looks than table rows
    planets = sorted({int(r["Key"]) for r in rows("星球表.xml")} | set(range(1001, 1001 + LOOKS)))
    for k in planets:
        for v in ("", "1", "2"):
            out[f"TreasureBox_UI/Ice/{k}{v}.svg"] = planet(k, v)
        out[f"TreasureBox_UI/Alien/{k}.svg"] = alien(k)
    seen = set()
    for r in reversed(rows("飞船表.xml")):
        k = int(r["Key"])
        if k in seen:
            continue
        seen.add(k)
        for v in ("", "1", "2"):
            out[f"TreasureBox_UI/Airship/{k}{v}.svg"] = airship(k, int(r["Type"]), v)
        out[f"Prefab/AirShipGalax/{k}.xml"] = ship_model(k)
    for r in rows("图鉴表.xml"):
        cid = int(r["ID"])
        out[f"TreasureBox_UI/DebrisBox/{cid}1.svg"] = emblem(cid, True)
        out[f"TreasureBox_UI/DebrisBox/{cid}2.svg"] = emblem(cid, False)
        out[f"TreasureBox_UI/UIPrefab/{cid}.xml"] = star_map(cid, int(r["Number"]))
    for look in range(1001, 1001 + LOOKS):
        out[f"Prefab/AlienGalxy/{look}.xml"] = alien_model(look)
    return out


def main():
    return write_or_check(files(), ASSETS, "--check" in sys.argv, "gen_book_art.py")


if __name__ == "__main__":
    sys.exit(main())
