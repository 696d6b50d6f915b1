#!/usr/bin/env python3
"""The tutorial's pictures: the guide character Jack (portrait and head icon), the pointing
hand, the tap hand's two frames, the text bubble, the dialog panel and the blinking next button.
Flat SVG shapes only, so the SVG loader draws them as they are.

    python3 tools/gen_guide_art.py           writes under assets/UI/Guide
    python3 tools/gen_guide_art.py --check   fails when a shipped file differs
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "UI", "Guide")

SKIN, SKIN_D = "#f4c9a0", "#d89a6c"
SUIT, SUIT_D, SUIT_L = "#2f4fa8", "#1d2f6e", "#5a7ee0"
GOLD, GOLD_D = "#ffd23f", "#a86a00"
INK = "#141a33"


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            + body + "</svg>\n")


def jack(w=240, h=300):
    """Jack, the overlord's adjutant: a pilot's helmet with a visor, gold trims, a grin."""
    b = []
    # shoulders and suit
    b.append(f'<path d="M20 300 Q24 222 120 214 Q216 222 220 300 Z" fill="{SUIT}" stroke="{INK}" stroke-width="6"/>')
    b.append(f'<path d="M92 218 L120 262 L148 218" fill="{SUIT_L}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    b.append(f'<circle cx="58" cy="258" r="12" fill="{GOLD}" stroke="{GOLD_D}" stroke-width="4"/>')
    b.append(f'<rect x="150" y="248" width="44" height="12" rx="5" fill="{GOLD}" stroke="{GOLD_D}" stroke-width="3"/>')
    # neck and head
    b.append(f'<rect x="100" y="186" width="40" height="36" fill="{SKIN_D}" stroke="{INK}" stroke-width="5"/>')
    b.append(f'<ellipse cx="120" cy="136" rx="66" ry="72" fill="{SKIN}" stroke="{INK}" stroke-width="6"/>')
    # helmet
    b.append(f'<path d="M48 128 Q50 44 120 40 Q190 44 192 128 L176 124 Q170 70 120 68 Q70 70 64 124 Z" '
             f'fill="{SUIT_D}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    b.append(f'<path d="M70 78 Q120 50 170 78" fill="none" stroke="{GOLD}" stroke-width="7" stroke-linecap="round"/>')
    b.append(f'<circle cx="120" cy="58" r="11" fill="{GOLD}" stroke="{GOLD_D}" stroke-width="4"/>')
    # eyes, brows, grin
    for x in (96, 144):
        b.append(f'<ellipse cx="{x}" cy="138" rx="10" ry="13" fill="#ffffff" stroke="{INK}" stroke-width="4"/>')
        b.append(f'<circle cx="{x + 2}" cy="140" r="6" fill="{INK}"/>')
        b.append(f'<path d="M{x - 14} 116 Q{x} 106 {x + 14} 114" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>')
    b.append(f'<path d="M92 172 Q120 196 150 170 Q122 182 92 172 Z" fill="#ffffff" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    b.append(f'<ellipse cx="78" cy="164" rx="10" ry="6" fill="#ff8a8a" fill-opacity="0.5"/>')
    b.append(f'<ellipse cx="162" cy="164" rx="10" ry="6" fill="#ff8a8a" fill-opacity="0.5"/>')
    # headset
    b.append(f'<rect x="42" y="118" width="20" height="44" rx="8" fill="{SUIT_D}" stroke="{INK}" stroke-width="5"/>')
    b.append(f'<path d="M52 160 Q58 194 94 184" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>')
    b.append(f'<circle cx="96" cy="184" r="6" fill="{GOLD}" stroke="{INK}" stroke-width="3"/>')
    return svg(w, h, "".join(b))


def head():
    """Jack's round head icon for the corner badge."""
    body = (f'<circle cx="64" cy="64" r="60" fill="{SUIT}" stroke="{INK}" stroke-width="6"/>'
            f'<circle cx="64" cy="64" r="50" fill="{SUIT_L}"/>'
            f'<g transform="translate(10 12) scale(0.45)">{jack().split(">", 1)[1].rsplit("</svg>", 1)[0]}</g>')
    return svg(128, 128, body)


def hand(pressed=False):
    """A gloved pointing hand, finger up; the tap frames differ by a ring and a shorter finger."""
    dy = 10 if pressed else 0
    b = []
    if pressed:
        b.append(f'<circle cx="44" cy="22" r="18" fill="none" stroke="#ffffff" stroke-width="5" stroke-opacity="0.85"/>')
        b.append(f'<circle cx="44" cy="22" r="30" fill="none" stroke="#ffffff" stroke-width="3" stroke-opacity="0.45"/>')
    b.append(f'<path d="M34 {30 + dy} Q34 {16 + dy} 44 {16 + dy} Q54 {16 + dy} 54 {30 + dy} L54 70 L62 66 Q74 62 78 72 '
             f'L86 70 Q98 68 100 80 L102 80 Q112 80 112 94 L112 118 Q110 150 82 156 L58 156 Q38 152 30 128 L18 96 '
             f'Q14 82 26 80 Q34 80 36 90 L36 {30 + dy} Z" fill="#ffffff" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    b.append(f'<path d="M58 96 L58 124 M76 98 L76 124 M94 100 L94 124" stroke="#c9d3f0" stroke-width="5" stroke-linecap="round"/>')
    b.append(f'<rect x="44" y="150" width="58" height="26" rx="8" fill="{SUIT}" stroke="{INK}" stroke-width="6"/>')
    b.append(f'<rect x="44" y="150" width="58" height="8" rx="4" fill="{SUIT_L}"/>')
    return svg(128, 180, "".join(b))


def bubble():
    """The text bubble: a rounded panel with a light top edge; nine-sliced by the scene data."""
    body = (f'<rect x="4" y="8" width="112" height="80" rx="22" fill="#000000" fill-opacity="0.35"/>'
            f'<rect x="2" y="2" width="112" height="80" rx="22" fill="#fdf7e6" stroke="{GOLD_D}" stroke-width="4"/>'
            f'<rect x="14" y="8" width="88" height="6" rx="3" fill="#ffffff"/>')
    return svg(120, 92, body)


def panel():
    """The dialog's panel: deep blue, a light top edge, a darker bottom edge."""
    body = ('<rect x="0" y="6" width="160" height="154" rx="26" fill="#000000" fill-opacity="0.4"/>'
            f'<rect x="2" y="2" width="156" height="150" rx="26" fill="{SUIT_D}" stroke="#7d9cff" stroke-width="4"/>'
            '<rect x="6" y="118" width="148" height="30" rx="20" fill="#131e4a"/>'
            '<rect x="20" y="8" width="120" height="6" rx="3" fill="#9fb6ff" fill-opacity="0.8"/>')
    return svg(160, 160, body)


def next_button(lit):
    """The next/close button's two blink frames: green, the second one brighter."""
    top, edge = ("#7ff07a", "#3aa83a") if lit else ("#4fc94f", "#267a26")
    body = (f'<rect x="2" y="10" width="196" height="70" rx="24" fill="{edge}"/>'
            f'<rect x="2" y="2" width="196" height="70" rx="24" fill="{top}" stroke="{INK}" stroke-width="4"/>'
            '<rect x="22" y="10" width="156" height="8" rx="4" fill="#ffffff" fill-opacity="0.6"/>')
    return svg(200, 84, body)


def files():
    return {
        "jack.svg": jack(),
        "head.svg": head(),
        "hand.svg": hand(False),
        "tap_1.svg": hand(False),
        "tap_2.svg": hand(True),
        "bubble.svg": bubble(),
        "panel.svg": panel(),
        "next_1.svg": next_button(False),
        "next_2.svg": next_button(True),
    }


def main():
    check = "--check" in sys.argv[1:]
    os.makedirs(OUT, exist_ok=True)
    stale = []
    for name, text in files().items():
        path = os.path.join(OUT, name)
        if check:
            old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
            if old != text:
                stale.append(name)
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if stale:
        print("out of date: " + ", ".join(stale) + " (run tools/gen_guide_art.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
