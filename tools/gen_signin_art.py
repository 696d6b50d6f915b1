#!/usr/bin/env python3
"""Pictures of the sign-in screen, the settings pop-up and the small pop-ups: flat SVG shapes
with a light top edge and a dark bottom edge (SDL2_image's loader drops gradients).

    python3 tools/gen_signin_art.py           # writes the files
    python3 tools/gen_signin_art.py --check   # fails when a shipped file differs
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from gen_common import generate  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"{body}</svg>\n")


def card(fill, edge, shine):
    return svg(96, 112,
               '<rect x="2" y="6" width="92" height="104" rx="16" fill="#000000" fill-opacity="0.35"/>'
               f'<rect x="2" y="2" width="92" height="104" rx="16" fill="{fill}" stroke="{edge}" stroke-width="3"/>'
               f'<rect x="8" y="6" width="80" height="20" rx="9" fill="{shine}" fill-opacity="0.25"/>\n')


FILES = {
    "UI/SignIn/card_wait.svg": card("#26305e", "#5a6fb0", "#ffffff"),
    "UI/SignIn/card_green.svg": card("#1f6b4a", "#7fe0a8", "#ffffff"),
    "UI/SignIn/card_pink.svg": card("#6b2146", "#f94575", "#ffd0e0"),
    "UI/SignIn/tick.svg": svg(64, 64,
                              '<circle cx="32" cy="34" r="28" fill="#000000" fill-opacity="0.3"/>'
                              '<circle cx="32" cy="31" r="28" fill="#35c46a" stroke="#e0ffe8" stroke-width="3"/>'
                              '<path d="M18 32 L28 42 L47 22" fill="none" stroke="#ffffff" stroke-width="7" '
                              'stroke-linecap="round" stroke-linejoin="round"/>\n'),
    "UI/SignIn/calendar.svg": svg(96, 96,
                                  '<rect x="8" y="18" width="80" height="72" rx="14" fill="#000000" fill-opacity="0.35"/>'
                                  '<rect x="8" y="14" width="80" height="72" rx="14" fill="#f4f0ff" stroke="#3a2a80" stroke-width="3"/>'
                                  '<rect x="8" y="14" width="80" height="22" rx="10" fill="#f94575"/>'
                                  '<rect x="24" y="6" width="8" height="18" rx="4" fill="#3a2a80"/>'
                                  '<rect x="64" y="6" width="8" height="18" rx="4" fill="#3a2a80"/>'
                                  '<text x="48" y="76" font-size="36" font-weight="bold" text-anchor="middle" '
                                  'font-family="sans-serif" fill="#3a2a80">7</text>\n'),
    "UI/Settings/gear.svg": svg(96, 96,
                                '<circle cx="48" cy="51" r="40" fill="#000000" fill-opacity="0.3"/>'
                                '<circle cx="48" cy="48" r="40" fill="#3b4a8f" stroke="#a8b8ff" stroke-width="3"/>'
                                + "".join(f'<rect x="43" y="14" width="10" height="16" rx="3" fill="#e8ecff" '
                                          f'transform="rotate({a} 48 48)"/>' for a in range(0, 360, 45))
                                + '<circle cx="48" cy="48" r="18" fill="#e8ecff"/><circle cx="48" cy="48" r="8" fill="#3b4a8f"/>\n'),
    "UI/Settings/track.svg": svg(64, 24, '<rect x="1" y="3" width="62" height="18" rx="9" fill="#0d1230" '
                                 'stroke="#5a6fb0" stroke-width="2"/>\n'),
    "UI/Settings/fill.svg": svg(64, 24, '<rect x="1" y="3" width="62" height="18" rx="9" fill="#3fc6ff"/>'
                                '<rect x="6" y="5" width="52" height="5" rx="2.5" fill="#ffffff" fill-opacity="0.35"/>\n'),
    "UI/Settings/handle.svg": svg(48, 48, '<circle cx="24" cy="26" r="20" fill="#000000" fill-opacity="0.35"/>'
                                  '<circle cx="24" cy="23" r="20" fill="#ffd24a" stroke="#7a4a00" stroke-width="3"/>'
                                  '<circle cx="24" cy="17" r="8" fill="#ffffff" fill-opacity="0.35"/>\n'),
    "UI/Settings/star.svg": svg(64, 64, '<path d="M32 4 L40 24 L61 24 L44 37 L50 58 L32 46 L14 58 L20 37 L3 24 L24 24 Z" '
                                'fill="#ffd24a" stroke="#7a4a00" stroke-width="3" stroke-linejoin="round"/>\n'),
    # the sign-in chests ("TreasureBox_UI/3_" + row) are the chest icons of gen_chest_icons.py
}


def main():
    return generate(FILES, str(ROOT), "gen_signin_art.py")


if __name__ == "__main__":
    sys.exit(main())
