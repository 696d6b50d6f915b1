#!/usr/bin/env python3
"""Draws the planet-event offer icons: one small planet per picture number.

    python3 tools/gen_event_icons.py      writes assets/TreasureBox_UI/EventIcon/1001.svg .. 1060.svg,
                                          the event button's looks (assets/UI/Event) and the buff
                                          button's icon and ring (assets/UI/Buff)

An offer draws its number from 1001 to 1060 when it is made, so each of the sixty looks
different: the hue walks the colour wheel, every third planet wears a ring, and the bands and
craters move with the number. Flat fills only (SDL2_image's SVG loader drops gradients).
"""

import colorsys
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "TreasureBox_UI" / "EventIcon"


def hexcol(h, s, v):
    r, g, b = colorsys.hsv_to_rgb(h % 1.0, max(0.0, min(1.0, s)), max(0.0, min(1.0, v)))
    return "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))


def icon(n):
    i = n - 1001
    hue = (i * 0.6180339887) % 1.0
    base, dark, light = hexcol(hue, 0.62, 0.86), hexcol(hue, 0.75, 0.45), hexcol(hue, 0.3, 1.0)
    ringed = i % 3 == 0
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">',
        # tile: the game's rounded panel with a light top edge and a drop shadow
        '<rect x="3" y="7" width="90" height="86" rx="20" fill="#000000" fill-opacity="0.35"/>',
        '<rect x="3" y="3" width="90" height="86" rx="20" fill="#1b1f4a" stroke="#8ea0ff" stroke-width="3"/>',
        '<rect x="9" y="8" width="78" height="28" rx="13" fill="#3b3f8a" fill-opacity="0.45"/>',
    ]
    for k in range(5):  # stars
        x, y = 14 + (i * 37 + k * 17) % 68, 12 + (i * 23 + k * 29) % 66
        parts.append(f'<circle cx="{x}" cy="{y}" r="1.3" fill="#ffffff" fill-opacity="0.7"/>')
    if ringed:
        parts.append(f'<ellipse cx="48" cy="48" rx="40" ry="11" fill="none" stroke="{light}" stroke-width="4" '
                     'stroke-opacity="0.55" transform="rotate(-18 48 48)"/>')
    parts.append(f'<circle cx="48" cy="48" r="27" fill="{base}" stroke="#10122a" stroke-width="3"/>')
    for k in range(3):  # bands
        y = 36 + k * 10 + (i % 4)
        parts.append(f'<path d="M23 {y} Q48 {y + 5 - (i % 3) * 3} 73 {y}" fill="none" stroke="{dark}" '
                     'stroke-width="4" stroke-opacity="0.55" stroke-linecap="round"/>')
    for k in range(2):  # craters
        cx, cy = 36 + (i * 11 + k * 19) % 26, 38 + (i * 7 + k * 13) % 22
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="{3 + k}" fill="{dark}" fill-opacity="0.6"/>')
    parts.append(f'<path d="M30 36 Q36 26 48 24" fill="none" stroke="{light}" stroke-width="4" '
                 'stroke-opacity="0.8" stroke-linecap="round"/>')  # highlight
    parts.append('<circle cx="48" cy="48" r="27" fill="none" stroke="#10122a" stroke-width="3"/>')
    if ringed:  # front half of the ring over the planet
        parts.append(f'<path d="M9 58 A40 11 -18 0 0 87 36" fill="none" stroke="{light}" stroke-width="4" '
                     'stroke-opacity="0.9" transform="rotate(0 48 48)"/>')
    parts.append("</svg>\n")
    return "".join(parts)


def round_button(fill, edge, glyph):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="112" height="112" viewBox="0 0 112 112">'
            '<circle cx="56" cy="61" r="48" fill="#000000" fill-opacity="0.35"/>'
            f'<circle cx="56" cy="56" r="48" fill="{edge}"/>'
            f'<circle cx="56" cy="52" r="44" fill="{fill}"/>'
            '<ellipse cx="56" cy="30" rx="30" ry="14" fill="#ffffff" fill-opacity="0.25"/>'
            f'{glyph}</svg>\n')


# an exclamation on a flag: "something happened on this planet"
EVENT_GLYPH = ('<path d="M40 28 L40 86" stroke="#1a1030" stroke-width="7" stroke-linecap="round"/>'
               '<path d="M43 30 L80 40 L43 54 Z" fill="#fff6d8" stroke="#1a1030" stroke-width="4" stroke-linejoin="round"/>')
# a lightning bolt
BOLT = '<path d="M62 18 L36 62 L54 62 L46 94 L76 48 L58 48 Z" fill="{c}" stroke="#1a1030" stroke-width="4" stroke-linejoin="round"/>'


def ring(color, opacity):
    dash = "".join(f'<path d="M56 6 A50 50 0 0 1 {56 + 50 * __import__("math").sin(a):.1f} {56 - 50 * __import__("math").cos(a):.1f}" '
                   f'fill="none" stroke="{color}" stroke-width="6" stroke-opacity="{opacity}" stroke-linecap="round" '
                   f'transform="rotate({k * 90} 56 56)"/>' for k, a in enumerate([1.0] * 4))
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="112" height="112" viewBox="0 0 112 112">{dash}</svg>\n'


def main():
    ui = ROOT / "assets" / "UI"
    (ui / "Event").mkdir(parents=True, exist_ok=True)
    (ui / "Buff").mkdir(parents=True, exist_ok=True)
    (ui / "Event" / "btn_gray.svg").write_text(round_button("#5a6080", "#33384f", EVENT_GLYPH), encoding="utf-8")
    (ui / "Event" / "btn_yellow.svg").write_text(round_button("#f2b632", "#a8661a", EVENT_GLYPH), encoding="utf-8")
    (ui / "Buff" / "icon.svg").write_text(round_button("#3b4a9a", "#232c66", BOLT.format(c="#9fb0e8")), encoding="utf-8")
    (ui / "Buff" / "icon_on.svg").write_text(round_button("#7a3bd0", "#45207a", BOLT.format(c="#ffe066")), encoding="utf-8")
    (ui / "Buff" / "ring.svg").write_text(ring("#8ea0ff", 0.35), encoding="utf-8")
    (ui / "Buff" / "ring_on.svg").write_text(ring("#ffe066", 0.95), encoding="utf-8")
    OUT.mkdir(parents=True, exist_ok=True)
    for n in range(1001, 1061):
        (OUT / f"{n}.svg").write_text(icon(n), encoding="utf-8")
    print(f"gen_event_icons: wrote 60 icons under {OUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
