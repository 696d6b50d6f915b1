#!/usr/bin/env python3
"""The main window's and upgrade screens' pictures: skill icons, the skill slot, the screen
buttons, the overlord project icons (one per project of the project table, its glyph from the
kind of its first buff) and the missile icons (one per missile key). Flat SVG shapes only, so
the SVG loader draws them as they are.

    python3 tools/gen_main_art.py        writes under assets/UI/Main and assets/TreasureBox_UI
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            + body + "</svg>\n")


# ---- glyphs drawn into a 64x64 box, centred at 32 32
GLYPHS = {
    "bomb": '<circle cx="30" cy="36" r="17" fill="{d}"/><circle cx="25" cy="31" r="6" fill="{l}" fill-opacity="0.6"/>'
            '<path d="M40 22 L46 14" stroke="{d}" stroke-width="5" stroke-linecap="round"/>'
            '<circle cx="49" cy="11" r="5" fill="#ffd23f"/>',
    "rain": ''.join(f'<path d="M{x} {y} L{x+8} {y+16}" stroke="{{d}}" stroke-width="5" stroke-linecap="round"/>'
                    f'<circle cx="{x+9}" cy="{y+18}" r="4" fill="#ffd23f"/>' for x, y in ((14, 10), (30, 6), (22, 28), (38, 26))),
    "nuke": '<circle cx="32" cy="32" r="22" fill="{d}"/><circle cx="32" cy="32" r="5" fill="#ffd23f"/>'
            + ''.join(f'<path d="M32 32 L{32+20*c:.1f} {32+20*s:.1f} A20 20 0 0 1 {32+20*c2:.1f} {32+20*s2:.1f} Z" fill="#ffd23f"/>'
                      for c, s, c2, s2 in ((1, 0, 0.5, 0.866), (-0.5, 0.866, -1, 0), (-0.5, -0.866, 0.5, -0.866))),
    "laser": '<circle cx="16" cy="48" r="10" fill="{d}"/><path d="M22 42 L54 10" stroke="#ff5a8a" stroke-width="8" stroke-linecap="round"/>'
             '<path d="M22 42 L54 10" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>',
    "snap": '<path d="M18 52 L18 30 Q18 24 24 24 L24 14 Q24 9 29 9 Q34 9 34 14 L34 24 L44 24 Q50 24 50 31 L48 46 Q46 54 38 54 Z" fill="{d}"/>'
            '<path d="M50 12 L56 6 M54 20 L62 18 M44 8 L46 2" stroke="#ffd23f" stroke-width="3.5" stroke-linecap="round"/>',
    "poles": '<circle cx="32" cy="32" r="14" fill="{d}"/><path d="M8 14 L56 50 M8 50 L56 14" stroke="#ff5a8a" stroke-width="5" stroke-linecap="round"/>'
             '<circle cx="8" cy="14" r="5" fill="#ffd23f"/><circle cx="56" cy="14" r="5" fill="#ffd23f"/>',
    "bolt": '<path d="M36 4 L14 36 L30 36 L24 60 L50 26 L34 26 Z" fill="#ffd23f" stroke="{d}" stroke-width="3" stroke-linejoin="round"/>',
    "crown": '<path d="M8 46 L12 18 L24 32 L32 12 L40 32 L52 18 L56 46 Z" fill="#ffd23f" stroke="#8a5200" stroke-width="3" stroke-linejoin="round"/>'
             '<rect x="8" y="46" width="48" height="8" rx="3" fill="#f2a900" stroke="#8a5200" stroke-width="3"/>'
             '<circle cx="32" cy="38" r="4" fill="#e8304a"/>',
    "sword": '<path d="M46 8 L56 8 L56 18 L26 48 L16 38 Z" fill="{l}" stroke="{d}" stroke-width="3" stroke-linejoin="round"/>'
             '<path d="M12 34 L30 52 M18 46 L8 56" stroke="{d}" stroke-width="6" stroke-linecap="round"/>',
    "coins": ''.join(f'<ellipse cx="32" cy="{y}" rx="18" ry="7" fill="#ffc83a" stroke="#8a5200" stroke-width="3"/>' for y in (48, 39, 30, 21)),
    "clock": '<circle cx="32" cy="33" r="22" fill="{l}" stroke="{d}" stroke-width="5"/>'
             '<path d="M32 19 L32 33 L42 40" stroke="{d}" stroke-width="5" stroke-linecap="round" fill="none"/>',
    "people": '<circle cx="32" cy="20" r="10" fill="{l}" stroke="{d}" stroke-width="3"/>'
              '<path d="M14 56 Q14 34 32 34 Q50 34 50 56 Z" fill="{l}" stroke="{d}" stroke-width="3"/>',
    "target": '<circle cx="32" cy="32" r="22" fill="none" stroke="{d}" stroke-width="5"/><circle cx="32" cy="32" r="12" fill="none" stroke="{d}" stroke-width="5"/>'
              '<circle cx="32" cy="32" r="4" fill="#e8304a"/>',
    "ship": '<path d="M6 34 L26 24 L50 26 L58 32 L50 38 L26 40 Z" fill="{l}" stroke="{d}" stroke-width="3" stroke-linejoin="round"/>'
            '<path d="M26 24 L20 12 L34 24 M26 40 L20 52 L34 40" fill="{d}"/>',
    "x2": '<text x="32" y="44" font-family="DejaVu Sans" font-weight="bold" font-size="30" text-anchor="middle" fill="{l}" stroke="{d}" stroke-width="2">x2</text>',
    "rocket": '<path d="M32 4 Q44 14 44 34 L44 46 L20 46 L20 34 Q20 14 32 4 Z" fill="{l}" stroke="{d}" stroke-width="3"/>'
              '<circle cx="32" cy="24" r="5" fill="#6fd3ff" stroke="{d}" stroke-width="2"/>'
              '<path d="M20 34 L10 50 L20 46 M44 34 L54 50 L44 46" fill="{d}"/><path d="M26 48 L32 60 L38 48 Z" fill="#ffb02e"/>',
    "up": '<path d="M32 8 L54 32 L42 32 L42 56 L22 56 L22 32 L10 32 Z" fill="#7ee04a" stroke="#1f6a12" stroke-width="3.5" stroke-linejoin="round"/>',
    "planet": '<circle cx="28" cy="34" r="18" fill="{l}" stroke="{d}" stroke-width="3"/>'
              '<ellipse cx="28" cy="34" rx="27" ry="8" fill="none" stroke="{d}" stroke-width="3" transform="rotate(-20 28 34)"/>'
              '<path d="M44 12 L58 12 L58 26 M58 12 L44 26" stroke="#ffffff" stroke-width="5" stroke-linecap="round" fill="none"/>',
    "lock": '<rect x="14" y="28" width="36" height="28" rx="6" fill="#c9c2ad" stroke="#5d5646" stroke-width="3"/>'
            '<path d="M22 28 L22 20 Q22 10 32 10 Q42 10 42 20 L42 28" fill="none" stroke="#5d5646" stroke-width="5"/>'
            '<circle cx="32" cy="41" r="4" fill="#5d5646"/>',
}

# hue per glyph: dark, light
HUES = {
    "bomb": ("#3a2b5e", "#9d8ce0"), "rain": ("#7a2d10", "#ff9a5a"), "nuke": ("#2f3d12", "#b9e05a"),
    "laser": ("#1a3d6e", "#7ab8ff"), "snap": ("#6e4a1a", "#ffd08a"), "poles": ("#4a1a6e", "#d08aff"),
    "bolt": ("#7a4d00", "#ffe07a"), "crown": ("#7a4d00", "#ffe07a"), "sword": ("#6e1a22", "#ffb0b8"),
    "coins": ("#7a4d00", "#ffe07a"), "clock": ("#124a6e", "#bfe6ff"), "people": ("#1a5e3a", "#9ae8b8"),
    "target": ("#6e1a1a", "#ffd0d0"), "ship": ("#20305e", "#a8c0ff"), "x2": ("#6e1a4a", "#ffb8e0"),
    "rocket": ("#3a3f58", "#e6ecff"), "up": ("#1f6a12", "#7ee04a"), "planet": ("#204a6e", "#7ac8ff"),
    "lock": ("#5d5646", "#c9c2ad"),
}


def glyph(name, scale=1.0, dx=0.0, dy=0.0, hue=None):
    d, l = hue or HUES[name]
    body = GLYPHS[name].replace("{d}", d).replace("{l}", l)
    return f'<g transform="translate({dx} {dy}) scale({scale})">{body}</g>'


def tile(name, frame, hue=None, grey=False):
    """An icon on a rounded tile (96x96): frame colours (edge, face, top)."""
    edge, face, top = frame
    body = (f'<rect x="3" y="7" width="90" height="86" rx="20" fill="#000000" fill-opacity="0.35"/>'
            f'<rect x="3" y="3" width="90" height="86" rx="20" fill="{face}" stroke="{edge}" stroke-width="4"/>'
            f'<rect x="9" y="8" width="78" height="30" rx="14" fill="{top}" fill-opacity="0.45"/>'
            + glyph(name, 1.1, 12.8, 9.8, hue))
    if grey:
        body += '<rect x="3" y="3" width="90" height="86" rx="20" fill="#1b1d2a" fill-opacity="0.55"/>' + glyph("lock", 0.5, 54, 52)
    return svg(96, 96, body)


SKILLS = {1: "bomb", 2: "rain", 3: "nuke", 4: "laser", 5: "snap", 6: "poles", 7: "bolt"}
SKILL_FRAME = ("#9fd4ff", "#24397a", "#5d8ae0")
LOCK_FRAME = ("#8d8a80", "#3b3c48", "#6c6e80")

# buff function -> glyph of a project icon
FUNCTION_GLYPH = {1: "people", 2: "coins", 3: "ship", 4: "ship", 5: "ship", 6: "coins", 7: "ship", 8: "coins",
                  9: "sword", 10: "clock", 11: "ship", 12: "sword", 13: "target", 14: "clock", 15: "sword",
                  16: "sword", 17: "sword", 18: "coins", 19: "clock", 20: "coins", 21: "coins", 22: "coins",
                  23: "coins", 24: "x2", 25: "x2", 26: "x2", 27: "sword", 28: "target"}

MISSILE_HUES = ["#e8304a", "#ff8a1f", "#ffd23f", "#7ee04a", "#35d0a0", "#3fb5ff", "#6a7dff", "#b06aff", "#ff6ad0"]


def items(path):
    with open(path, encoding="utf-8") as f:
        return [dict(re.findall(r'(\w+)="([^"]*)"', m)) for m in re.findall(r"<item ([^>]*)/>", f.read())]


def files():
    out = {}
    main = "UI/Main/"
    for t, g in SKILLS.items():
        out[main + f"skill_{t}.svg"] = tile(g, SKILL_FRAME)
        out[main + f"skill_{t}_lock.svg"] = tile(g, LOCK_FRAME, grey=True)
    # skill slot: recharging and ready
    out[main + "slot.svg"] = svg(112, 112, '<circle cx="56" cy="58" r="52" fill="#000000" fill-opacity="0.35"/>'
                                 '<circle cx="56" cy="55" r="50" fill="#101a3a" stroke="#4a5a8a" stroke-width="5"/>')
    out[main + "slot_ready.svg"] = svg(112, 112, '<circle cx="56" cy="58" r="52" fill="#000000" fill-opacity="0.35"/>'
                                       '<circle cx="56" cy="55" r="50" fill="#1d2f6e" stroke="#ffd23f" stroke-width="6"/>'
                                       '<circle cx="56" cy="55" r="43" fill="none" stroke="#fff3c4" stroke-width="2" stroke-opacity="0.7"/>')
    out[main + "ring.svg"] = svg(112, 112, '<circle cx="56" cy="55" r="47" fill="none" stroke="#6fd3ff" stroke-width="7"/>')
    out[main + "showtime_ring.svg"] = svg(112, 112, '<circle cx="56" cy="55" r="47" fill="none" stroke="#ffd23f" stroke-width="9"/>')
    # round screen buttons
    for name, g, face, edge in (("btn_upgrade", "up", "#2a4fa8", "#9fd4ff"), ("btn_next", "planet", "#1f8a3a", "#c8ffb0"),
                                ("btn_auto", "rocket", "#2a3c7a", "#9fd4ff")):
        out[main + name + ".svg"] = svg(112, 112, '<circle cx="56" cy="60" r="50" fill="#000000" fill-opacity="0.35"/>'
                                        f'<circle cx="56" cy="55" r="50" fill="{face}" stroke="{edge}" stroke-width="5"/>'
                                        '<ellipse cx="56" cy="30" rx="34" ry="16" fill="#ffffff" fill-opacity="0.18"/>'
                                        + glyph(g, 1.05, 22.4, 21.4))
    # the cell and tab faces, nine-sliced
    out[main + "cell.svg"] = svg(96, 96, '<rect x="2" y="5" width="92" height="89" rx="18" fill="#000000" fill-opacity="0.35"/>'
                                 '<rect x="2" y="2" width="92" height="88" rx="18" fill="#1a2452" stroke="#5a6fb0" stroke-width="3"/>'
                                 '<rect x="7" y="6" width="82" height="22" rx="10" fill="#ffffff" fill-opacity="0.07"/>')
    out[main + "cell_owned.svg"] = svg(96, 96, '<rect x="2" y="5" width="92" height="89" rx="18" fill="#000000" fill-opacity="0.35"/>'
                                       '<rect x="2" y="2" width="92" height="88" rx="18" fill="#1b3f86" stroke="#7ec0ff" stroke-width="3"/>'
                                       '<rect x="7" y="6" width="82" height="22" rx="10" fill="#ffffff" fill-opacity="0.1"/>')
    out[main + "cell_locked.svg"] = svg(96, 96, '<rect x="2" y="5" width="92" height="89" rx="18" fill="#000000" fill-opacity="0.35"/>'
                                        '<rect x="2" y="2" width="92" height="88" rx="18" fill="#3a3b48" stroke="#8d8a80" stroke-width="3"/>')
    for name, face, top, edge in (("btn_green", "#2f9a3a", "#6fe05a", "#e0ffd0"), ("btn_grey", "#6c6a62", "#9a978c", "#d8d4c8"),
                                  ("btn_purple", "#6a3ac0", "#a57aff", "#efe0ff"), ("tab", "#e9dcb8", "#fff6dc", "#8a6a30"),
                                  ("tab_on", "#e2700c", "#ffc85a", "#fff3c4")):
        out[main + name + ".svg"] = svg(96, 64, '<rect x="2" y="5" width="92" height="57" rx="22" fill="#000000" fill-opacity="0.4"/>'
                                        f'<rect x="2" y="1" width="92" height="56" rx="22" fill="{face}" stroke="{edge}" stroke-width="2.5"/>'
                                        f'<rect x="8" y="5" width="80" height="18" rx="9" fill="{top}"/>'
                                        '<rect x="14" y="7" width="68" height="7" rx="3.5" fill="#ffffff" fill-opacity="0.4"/>')
    out[main + "badge_up.svg"] = svg(64, 64, glyph("up"))
    out[main + "badge_unlock.svg"] = svg(64, 64, '<circle cx="32" cy="32" r="28" fill="#e8304a" stroke="#ffe0e0" stroke-width="4"/>'
                                         '<path d="M32 16 L32 38" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>'
                                         '<circle cx="32" cy="48" r="5" fill="#ffffff"/>')
    out[main + "fragment.svg"] = svg(64, 64, '<path d="M32 4 L56 22 L48 56 L16 56 L8 22 Z" fill="#b06aff" stroke="#f0e0ff" stroke-width="4" stroke-linejoin="round"/>'
                                     '<path d="M32 4 L32 56 M8 22 L48 56 M56 22 L16 56" stroke="#f0e0ff" stroke-opacity="0.5" stroke-width="2"/>')
    # overlord: the level-up icon and one per project
    icon = "TreasureBox_UI/UpOverloadIcon/"
    out[icon + "1000.svg"] = tile("crown", ("#ffe07a", "#7a3c9a", "#c07ae0"))
    buffs = {int(b["ID"]): int(b["Function"]) for b in items(os.path.join(ASSETS, "Xml", "Buff表.xml"))}
    for p in items(os.path.join(ASSETS, "Xml", "霸主选项表.xml")):
        first = int(p["Content"].split("|")[0])
        g = FUNCTION_GLYPH.get(buffs.get(first, 12), "sword")
        out[icon + p["ID"] + ".svg"] = tile(g, ("#9fd4ff", "#24397a", "#5d8ae0"))
    keys = sorted({int(m["Key"]) for m in items(os.path.join(ASSETS, "Xml", "导弹表.xml"))})
    for i, k in enumerate(keys):
        hue = MISSILE_HUES[i % len(MISSILE_HUES)]
        out[f"TreasureBox_UI/Missile/{k}.svg"] = tile("rocket", ("#c8d4ff", "#1d2a5a", "#3a4e94"), hue=("#1a1e2e", hue))
    return out


def main():
    check = "--check" in sys.argv
    stale = []
    for rel, text in files().items():
        path = os.path.join(ASSETS, rel)
        if check:
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if stale:
        print("out of date:", ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
