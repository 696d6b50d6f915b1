#!/usr/bin/env python3
"""Writes the three chest skeletons (small, middle, max) and their pictures.

Outputs under assets/Skeleton/: ChestSmall.json, ChestMiddle.json, ChestMax.json (the format
is in docs/skeleton-format.md) and Chest/<size>_<part>.svg. Each chest has the slot "wupin"
(the prize that rises out of it) and the animations "dakai" (the opening) and "dianji" (a tap
on the open chest: the next card). --check reports files that differ instead of writing.
"""
import argparse
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_common import write_or_check  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# size name -> look: body width and height, wood, trim, gem, glow and inside colours
CHESTS = {
    "Small": dict(file="ChestSmall", w=220, h=130, wood=("#b06a35", "#6e3a17"), trim=("#d8dde3", "#7d8894"),
                  gem="#49c2ff", glow="#ffe9a8", inner="#2a160a"),
    "Middle": dict(file="ChestMiddle", w=250, h=148, wood=("#3f6fd1", "#1d3275"), trim=("#f2f5f8", "#8e9cb0"),
                   gem="#7dff6a", glow="#bfe8ff", inner="#0d1533"),
    "Max": dict(file="ChestMax", w=284, h=166, wood=("#8c3fd6", "#3e1470"), trim=("#ffe27a", "#b8791c"),
                gem="#ff4f8a", glow="#fff1b0", inner="#1b0a2e"),
}


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'{body}\n</svg>\n')


def grad(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def body_svg(c):
    w, h = c["w"], c["h"]
    band = w * 0.1
    parts = [f'<defs>{grad("wood", *c["wood"])}{grad("trim", *c["trim"])}</defs>',
             f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="14" fill="url(#wood)" stroke="#1a0d05" stroke-width="5"/>']
    for i in range(1, 4):
        y = h * i / 4
        parts.append(f'<line x1="10" y1="{y:.1f}" x2="{w - 10}" y2="{y:.1f}" stroke="#000" stroke-opacity="0.22" stroke-width="3"/>')
    for x in (w * 0.22 - band / 2, w * 0.78 - band / 2):
        parts.append(f'<rect x="{x:.1f}" y="3" width="{band:.1f}" height="{h - 6}" fill="url(#trim)" stroke="#1a0d05" stroke-width="3"/>')
        for y in (h * 0.2, h * 0.5, h * 0.8):
            parts.append(f'<circle cx="{x + band / 2:.1f}" cy="{y:.1f}" r="{band * 0.16:.1f}" fill="#fff" fill-opacity="0.7"/>')
    parts.append(f'<rect x="3" y="{h - 18}" width="{w - 6}" height="15" rx="6" fill="url(#trim)" stroke="#1a0d05" stroke-width="3"/>')
    parts.append(f'<rect x="12" y="8" width="{w - 24}" height="8" rx="4" fill="#fff" fill-opacity="0.18"/>')
    return svg(w, h, "\n".join(parts))


def lid_svg(c):
    w, h = c["w"] + 14, round(c["h"] * 0.5)
    band = c["w"] * 0.1
    parts = [f'<defs>{grad("wood", *c["wood"])}{grad("trim", *c["trim"])}</defs>',
             f'<path d="M4,{h - 4} L4,{h * 0.45:.1f} Q{w / 2},{-h * 0.35:.1f} {w - 4},{h * 0.45:.1f} L{w - 4},{h - 4} Z" '
             f'fill="url(#wood)" stroke="#1a0d05" stroke-width="5"/>']
    for x in (7 + c["w"] * 0.22 - band / 2, 7 + c["w"] * 0.78 - band / 2):
        parts.append(f'<rect x="{x:.1f}" y="{h * 0.12:.1f}" width="{band:.1f}" height="{h * 0.86:.1f}" fill="url(#trim)" stroke="#1a0d05" stroke-width="3"/>')
    parts.append(f'<rect x="4" y="{h - 16}" width="{w - 8}" height="13" rx="5" fill="url(#trim)" stroke="#1a0d05" stroke-width="3"/>')
    parts.append(f'<path d="M{w * 0.2:.1f},{h * 0.32:.1f} Q{w / 2},{h * 0.02:.1f} {w * 0.8:.1f},{h * 0.32:.1f}" '
                 'fill="none" stroke="#fff" stroke-opacity="0.3" stroke-width="5" stroke-linecap="round"/>')
    return svg(w, h, "\n".join(parts))


def lid_open_svg(c):
    # the lid thrown back: its inside seen from the front, narrower at the far edge
    w, h = c["w"] + 14, round(c["h"] * 0.62)
    inset = w * 0.12
    parts = [f'<defs>{grad("inner", c["inner"], c["wood"][1])}{grad("trim", *c["trim"])}</defs>',
             f'<path d="M{inset:.1f},4 L{w - inset:.1f},4 L{w - 4},{h - 4} L4,{h - 4} Z" fill="url(#inner)" stroke="#1a0d05" stroke-width="5"/>',
             f'<path d="M{inset:.1f},4 L{w - inset:.1f},4 L{w - inset - 4:.1f},16 L{inset + 4:.1f},16 Z" fill="url(#trim)"/>',
             f'<rect x="4" y="{h - 16}" width="{w - 8}" height="13" rx="5" fill="url(#trim)" stroke="#1a0d05" stroke-width="3"/>']
    return svg(w, h, "\n".join(parts))


def inside_svg(c):
    w, h = c["w"] - 20, round(c["h"] * 0.34)
    return svg(w, h, f'<defs><radialGradient id="g" cx="0.5" cy="0.6" r="0.6"><stop offset="0" stop-color="{c["glow"]}"/>'
                     f'<stop offset="0.55" stop-color="{c["wood"][0]}"/><stop offset="1" stop-color="{c["inner"]}"/></radialGradient></defs>\n'
                     f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2 - 3}" ry="{h / 2 - 3}" fill="url(#g)" stroke="#1a0d05" stroke-width="4"/>')


def lock_svg(c):
    return svg(46, 56, f'<defs>{grad("trim", *c["trim"])}</defs>\n'
                       '<path d="M4,14 Q4,4 14,4 L32,4 Q42,4 42,14 L42,40 L23,52 L4,40 Z" fill="url(#trim)" stroke="#1a0d05" stroke-width="4"/>\n'
                       f'<circle cx="23" cy="22" r="8" fill="{c["gem"]}" stroke="#1a0d05" stroke-width="3"/>\n'
                       '<circle cx="20" cy="19" r="2.5" fill="#fff" fill-opacity="0.8"/>')


def shadow_svg(c):
    w, h = round(c["w"] * 1.25), 34
    return svg(w, h, '<defs><radialGradient id="s"><stop offset="0" stop-color="#000" stop-opacity="0.55"/>'
                     '<stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient></defs>\n'
                     f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2}" ry="{h / 2}" fill="url(#s)"/>')


def rays_svg(c):
    s = round(c["w"] * 2.0)
    r = s / 2
    rays = []
    for i in range(12):
        a0, a1 = math.radians(i * 30 - 5), math.radians(i * 30 + 5)
        rays.append(f'M{r:.1f},{r:.1f} L{r + r * math.cos(a0):.1f},{r + r * math.sin(a0):.1f} '
                    f'L{r + r * math.cos(a1):.1f},{r + r * math.sin(a1):.1f} Z')
    return svg(s, s, f'<defs><radialGradient id="f"><stop offset="0" stop-color="{c["glow"]}" stop-opacity="0.95"/>'
                     f'<stop offset="0.35" stop-color="{c["glow"]}" stop-opacity="0.45"/>'
                     f'<stop offset="1" stop-color="{c["glow"]}" stop-opacity="0"/></radialGradient></defs>\n'
                     f'<path d="{" ".join(rays)}" fill="url(#f)"/>\n'
                     f'<circle cx="{r}" cy="{r}" r="{r * 0.35:.1f}" fill="url(#f)"/>')


def star_svg(c):
    return svg(48, 48, f'<defs><radialGradient id="g"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="{c["glow"]}" stop-opacity="0"/></radialGradient></defs>\n'
                       '<circle cx="24" cy="24" r="14" fill="url(#g)"/>\n'
                       '<path d="M24,0 L28,20 L48,24 L28,28 L24,48 L20,28 L0,24 L20,20 Z" fill="#fff"/>')


def prize_svg(c):
    # the default prize card; the chest screen puts the missile's own picture here
    w, h = 120, 150
    return svg(w, h, f'<defs>{grad("card", "#2b5fd9", "#0c1f5c")}{grad("trim", *c["trim"])}</defs>\n'
                     f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="14" fill="url(#card)" stroke="url(#trim)" stroke-width="6"/>\n'
                     '<path d="M60,24 Q74,40 74,70 L74,100 L86,116 L70,112 L66,124 L54,124 L50,112 L34,116 L46,100 L46,70 Q46,40 60,24 Z" '
                     'fill="#e9eef5" stroke="#1a2a4a" stroke-width="4"/>\n'
                     '<circle cx="60" cy="66" r="8" fill="#49c2ff" stroke="#1a2a4a" stroke-width="3"/>')


PICTURES = {"body": body_svg, "lid": lid_svg, "lid_open": lid_open_svg, "inside": inside_svg, "lock": lock_svg,
            "shadow": shadow_svg, "rays": rays_svg, "star": star_svg, "wupin": prize_svg}


def size_of(svg_text):
    m = re.search(r'width="([\d.]+)" height="([\d.]+)"', svg_text)
    return float(m.group(1)), float(m.group(2))


def sparks(t0):
    bones, slots = {}, {}
    for i, s in enumerate(("spark1", "spark2", "spark3")):
        a = round(t0 + i * 0.08, 3)
        slots[s] = {"color": [{"time": a, "color": "ffffff00"}, {"time": round(a + 0.12, 3), "color": "ffffffff"},
                              {"time": round(a + 0.4, 3), "color": "ffffff00"}]}
        bones[s] = {"scale": [{"time": a, "x": 0.2, "y": 0.2}, {"time": round(a + 0.14, 3), "x": 1.3, "y": 1.3},
                              {"time": round(a + 0.4, 3), "x": 0.4, "y": 0.4}],
                    "rotate": [{"time": a, "angle": 0}, {"time": round(a + 0.4, 3), "angle": 90}]}
    return bones, slots


def skeleton(name, c, pics):
    w, h = c["w"], c["h"]
    pre = f"Skeleton/Chest/{name}_"
    lid_h = size_of(pics["lid"])[1]
    open_h = size_of(pics["lid_open"])[1]
    bones = [
        {"name": "root"},
        {"name": "body", "parent": "root"},
        {"name": "lid", "parent": "body", "y": h - 10, "length": lid_h},
        {"name": "lock", "parent": "body", "y": round(h * 0.62, 1)},
        {"name": "glow", "parent": "root", "y": round(h * 1.1, 1)},
        {"name": "wupin", "parent": "root", "y": round(h * 0.55, 1)},
        {"name": "spark1", "parent": "root", "x": round(-w * 0.48, 1), "y": round(h * 1.25, 1)},
        {"name": "spark2", "parent": "root", "x": round(w * 0.52, 1), "y": round(h * 1.0, 1)},
        {"name": "spark3", "parent": "root", "x": round(w * 0.12, 1), "y": round(h * 1.75, 1)},
    ]
    # back to front: the prize sits between the chest's inside and its front
    slots = [
        {"name": "shadow", "bone": "root", "attachment": "shadow"},
        {"name": "glow", "bone": "glow", "attachment": "rays", "blend": "additive", "color": "ffffff00"},
        {"name": "inside", "bone": "lid"},
        {"name": "wupin", "bone": "wupin", "attachment": "wupin", "color": "ffffff00"},
        {"name": "body", "bone": "body", "attachment": "body"},
        {"name": "lid", "bone": "lid", "attachment": "lid"},
        {"name": "lock", "bone": "lock", "attachment": "lock"},
    ] + [{"name": s, "bone": s, "attachment": "star", "blend": "additive", "color": "ffffff00"}
         for s in ("spark1", "spark2", "spark3")]

    def region(part, **kw):
        pw, ph = size_of(pics[part])
        out = {"sprite": pre + part, "width": pw, "height": ph}
        out.update(kw)
        return out

    skin = {
        "shadow": {"shadow": region("shadow", y=4)},
        "glow": {"rays": region("rays")},
        "inside": {"inside": region("inside", y=-2)},
        "wupin": {"wupin": region("wupin")},
        "body": {"body": region("body", y=h / 2)},
        "lid": {"lid": region("lid", y=lid_h / 2 - 6), "lid_open": region("lid_open", y=open_h / 2 - 4)},
        "lock": {"lock": region("lock")},
    }
    for s in ("spark1", "spark2", "spark3"):
        skin[s] = {"star": region("star")}
    ease_out = [0.2, 0.8, 0.4, 1]
    ease_in_out = [0.42, 0, 0.58, 1]
    rise = h * 1.5  # how far the prize comes up: clear of the thrown-back lid

    open_bones = {
        "body": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": ease_in_out}, {"time": 0.22, "x": 1.08, "y": 0.86, "curve": ease_out},
                           {"time": 0.36, "x": 0.95, "y": 1.08, "curve": ease_in_out}, {"time": 0.55, "x": 1, "y": 1}]},
        "lid": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.06, "angle": 4}, {"time": 0.12, "angle": -4},
                           {"time": 0.18, "angle": 3}, {"time": 0.24, "angle": 0}],
                "translate": [{"time": 0.3, "x": 0, "y": 0, "curve": ease_out}, {"time": 0.5, "x": 0, "y": 6}]},
        "lock": {"translate": [{"time": 0.3, "x": 0, "y": 0, "curve": ease_out}, {"time": 0.5, "x": 0, "y": -6}],
                 "rotate": [{"time": 0.3, "angle": 0}, {"time": 0.5, "angle": -12}]},
        "glow": {"rotate": [{"time": 0, "angle": 0}, {"time": 1.4, "angle": -40}],
                 "scale": [{"time": 0.3, "x": 0.3, "y": 0.3, "curve": ease_out}, {"time": 0.8, "x": 1, "y": 1}]},
        "wupin": {"translate": [{"time": 0.32, "x": 0, "y": 0, "curve": ease_out}, {"time": 0.9, "x": 0, "y": rise}],
                  "scale": [{"time": 0.32, "x": 0.3, "y": 0.3, "curve": ease_out}, {"time": 0.9, "x": 1.05, "y": 1.05},
                            {"time": 1.1, "x": 1, "y": 1}]},
    }
    open_slots = {
        "lid": {"attachment": [{"time": 0, "name": "lid"}, {"time": 0.34, "name": "lid_open"}]},
        "inside": {"attachment": [{"time": 0, "name": ""}, {"time": 0.34, "name": "inside"}]},
        "glow": {"color": [{"time": 0.32, "color": "ffffff00"}, {"time": 0.7, "color": "ffffffff"}]},
        "wupin": {"color": [{"time": 0.32, "color": "ffffff00"}, {"time": 0.6, "color": "ffffffff"}]},
    }
    b, s = sparks(0.4)
    open_bones.update(b)
    open_slots.update(s)

    # the tap starts from the open chest and keeps it open
    tap_bones = {
        "body": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": ease_out}, {"time": 0.08, "x": 1.05, "y": 0.92, "curve": ease_out},
                           {"time": 0.22, "x": 1, "y": 1}]},
        "lid": {"translate": [{"time": 0, "x": 0, "y": 6}, {"time": 0.08, "x": 0, "y": 2, "curve": ease_out}, {"time": 0.22, "x": 0, "y": 6}]},
        "lock": {"translate": [{"time": 0, "x": 0, "y": -6}], "rotate": [{"time": 0, "angle": -12}]},
        "glow": {"rotate": [{"time": 0, "angle": -40}, {"time": 0.5, "angle": -55}],
                 "scale": [{"time": 0, "x": 1, "y": 1, "curve": ease_out}, {"time": 0.12, "x": 1.18, "y": 1.18}, {"time": 0.5, "x": 1, "y": 1}]},
        "wupin": {"translate": [{"time": 0, "x": 0, "y": round(rise * 0.7, 1), "curve": ease_out}, {"time": 0.3, "x": 0, "y": rise}],
                  "scale": [{"time": 0, "x": 0.6, "y": 0.6, "curve": ease_out}, {"time": 0.22, "x": 1.12, "y": 1.12},
                            {"time": 0.4, "x": 1, "y": 1}]},
    }
    tap_slots = {
        "lid": {"attachment": [{"time": 0, "name": "lid_open"}]},
        "inside": {"attachment": [{"time": 0, "name": "inside"}]},
        "glow": {"color": [{"time": 0, "color": "ffffffff"}]},
        "wupin": {"color": [{"time": 0, "color": "ffffff40"}, {"time": 0.15, "color": "ffffffff"}]},
    }
    b, s = sparks(0.05)
    tap_bones.update(b)
    tap_slots.update(s)

    # once the prize is out of the chest it comes up in front of the thrown-back lid
    names = [sl["name"] for sl in slots]
    front = [n for n in names if n != "wupin"]
    front.insert(front.index("lock") + 1, "wupin")

    data = {
        "skeleton": {"name": c["file"], "default_mix": 0},
        "bones": bones,
        "slots": slots,
        "skins": {"default": skin},
        "events": {"open": {}, "card": {}},
        "animations": {
            "dakai": {"bones": open_bones, "slots": open_slots, "draw_order": [{"time": 0.62, "order": front}],
                      "events": [{"time": 0.34, "name": "open"}]},
            "dianji": {"bones": tap_bones, "slots": tap_slots, "draw_order": [{"time": 0, "order": front}],
                       "events": [{"time": 0, "name": "card"}]},
        },
        "mix": [{"from": "dakai", "to": "dianji", "duration": 0.08}, {"from": "dianji", "to": "dianji", "duration": 0.06}],
    }
    return json.dumps(data, indent=1) + "\n"


def outputs():
    out = {}
    for name, c in CHESTS.items():
        pics = {part: fn(c) for part, fn in PICTURES.items()}
        for part, text in pics.items():
            out[f"Skeleton/Chest/{name}_{part}.svg"] = text
        out[f"Skeleton/{c['file']}.json"] = skeleton(name, c, pics)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="report stale files instead of writing")
    args = ap.parse_args()
    return write_or_check(outputs(), ROOT, args.check, "gen_chest_skeletons.py")


if __name__ == "__main__":
    sys.exit(main())
