#!/usr/bin/env python3
"""Writes the reward pop-ups (assets/UI/Reward/RewardPopups.xml), the lucky-wheel screen
(assets/UI/Wheel/LuckyWheel.xml) and their art (the wheel, its pointer, the collection
pictures). The wheel's sectors sit where the spin brings them under the pointer: sector i at
(7 - i) * 45 degrees counter-clockwise of the top, so 7, 0, 1, ... 6 going clockwise.
--check compares the shipped files instead of writing them."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from gen_common import generate  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
REWARD = ROOT / "assets/UI/Reward"
WHEEL = ROOT / "assets/UI/Wheel"

TEXT = 'font_size="{fs}" align="1" valign="1" color="{c}" outline="{o}" outline_width="2"'
GOLD = "1 0.87 0.35 1"
WHITE = "1 1 1 1"
PALE = "0.88 0.93 1 1"


def rect(size, pos="0 0", extra=""):
    return f'<c type="RectTransform" size="{size}" pos="{pos}"{extra}/>'


def text_node(name, size, pos, fs, color=WHITE, outline="0.2 0.1 0 0.9", wrap=True):
    w = "" if wrap else ' wrap="false"'
    return (f'<node name="{name}">{rect(size, pos)}'
            f'<c type="Text" {TEXT.format(fs=fs, c=color, o=outline)}{w}/></node>')


def image_node(name, size, pos, sprite, extra="", children=""):
    return (f'<node name="{name}">{rect(size, pos)}'
            f'<c type="Image" sprite="{sprite}" raycast_target="false"{extra}/>{children}</node>')


def button(name, size, pos, sprite="UI/Hud/button", label=True, icon=None, fs=36, active=True, children=""):
    act = "" if active else ' active="false"'
    inner = ""
    if label:
        # beside an icon the caption keeps clear of it
        text_size, at = ("-96 -8", "34 4") if icon else ("-24 -8", "0 4")
        inner += (f'<node name="Text"><c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="{text_size}" pos="{at}"/>'
                  f'<c type="Text" {TEXT.format(fs=fs, c=WHITE, o="0.3 0.1 0 0.9")} wrap="false"/></node>')
    if icon:
        inner += (f'<node name="Icon"><c type="RectTransform" anchor_min="0 0.5" anchor_max="0 0.5" size="52 52" pos="40 4"/>'
                  f'<c type="Image" sprite="{icon}" raycast_target="false"/></node>')
    return (f'<node name="{name}"{act}>{rect(size, pos)}'
            f'<c type="Image" sprite="{sprite}" slice="30 24 30 24" slice_scale="1"/><c type="Button"/>'
            f'<c type="ButtonBounce" controller="UI/Hud/Anim/Button"/>{inner}{children}</node>')


def close_x(pos="262 352"):
    return (f'<node name="Close">{rect("76 76", pos)}<c type="Image" sprite="UI/Hud/close"/>'
            f'<c type="Button"/><c type="ButtonBounce" controller="UI/Hud/Anim/Button"/></node>')


COMPONENTS = []


def panel(name, fields, body, height=780):
    # the panel's component sits on the always-active root, so its routines run from the
    # moment it is shown
    fields = dict(fields, Plane=f"./{name}")
    fields = " ".join(f'{k}="{v.replace("./", f"./{name}/", 1) if v.startswith("./") and k != "Plane" else v}"' for k, v in fields.items())
    COMPONENTS.append(f'<c type="BoxPlaneList" {fields}/>')
    return (f'<node name="{name}" active="false">'
            f'<c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="0 0"/>'
            f'<c type="UiWindow"/><c type="UiGroup"/>'
            f'<node name="Panel">{rect(f"600 {height}", "0 20")}'
            f'<c type="Image" sprite="UI/Hud/panel_frame" slice="24 24 24 24" slice_scale="1"/>'
            f'<node name="Rays">{rect("520 520", "0 110")}<c type="Image" sprite="UI/Hud/rays" color="1 1 1 0.55" raycast_target="false"/>'
            f'<c type="Animator" controller="UI/Hud/Anim/Spin"/></node>'
            f'{body}</node></node>')


def amount(name, icon, color=GOLD, pos="0 -90"):
    return (f'<node name="Amount">{rect("440 90", pos)}'
            f'<node name="Icon"><c type="RectTransform" anchor_min="0 0.5" anchor_max="0 0.5" size="72 72" pos="40 0"/>'
            f'<c type="Image" sprite="{icon}" raycast_target="false"/></node>'
            f'<node name="{name}"><c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="-90 0" pos="45 0"/>'
            f'<c type="Text" {TEXT.format(fs=60, c=color, o="0.2 0.1 0 0.9")} wrap="false"/></node></node>')


def title():
    return text_node("Title", "540 70", "0 320", 46, "1 0.85 0.3 1", "0.35 0.15 0 0.9", wrap=False)


def explain(pos="0 -10", size="520 90"):
    return text_node("Explain", size, pos, 28, PALE, "0 0 0.1 0.8")


def big(sprite, pos="0 120", size="300 300", name="Big"):
    return image_node(name, size, pos, sprite)


def popups():
    P = "./"
    out = []
    out.append(panel("CoinPlane", {
        "panel": "Coin", "CoinNumber": "./Panel/Amount/CoinNumber", "Coin_Sure_Button": "./Panel/Sure",
        "Coin_Double_Button": "./Panel/Double", "Coin_SureAD_Button": "./Panel/SureAD", "Coin_Baseimage": "./Panel/Big",
        "Coin_Baseimage_1": "UI/Hud/Chest/chest_1", "Coin_Baseimage_2": "UI/Reward/gold_pile", "CloseButton": "./Panel/Close"},
        title() + big("UI/Hud/Chest/chest_1") + amount("CoinNumber", "UI/Hud/coin") + explain("0 -175", "520 70")
        + button("Sure", "250 100", "-140 -300") + button("Double", "250 100", "140 -300", "UI/Main/btn_purple", icon="UI/Reward/video")
        + button("SureAD", "320 100", "0 -300", active=False) + close_x()))
    out.append(panel("DiamondPlane", {
        "panel": "Diamond", "DiamondNumber": "./Panel/Amount/DiamondNumber", "DiamondDiscarded": "./Panel/Discard",
        "DiamondOpenAD": "./Panel/OpenAD", "DiamondSure": "./Panel/Sure", "CloseButton": "./Panel/Close"},
        title() + big("UI/Hud/Chest/chest_2") + amount("DiamondNumber", "UI/Hud/diamond", "0.6 0.93 1 1") + explain("0 -175", "520 70")
        + button("Discard", "250 100", "-140 -300", "UI/Main/btn_grey") + button("OpenAD", "250 100", "140 -300", "UI/Main/btn_purple", icon="UI/Reward/video")
        + button("Sure", "320 100", "0 -300", active=False) + close_x()))
    out.append(panel("DaodanCar", {
        "panel": "Car", "CarNumber": "./Panel/Amount/CarNumber", "Explain": "./Panel/Explain",
        "CarRemainingTime": "./Panel/Time/Value", "CarUseDiamond": "./Panel/UseDiamond", "CarFree": "./Panel/Free",
        "Car_UpDiamond": "./Panel/UseDiamond/Price", "TypeImageSmall": "./Panel/Amount/Icon", "TypeImageBig": "./Panel/Big",
        "MissileImage": "UI/Main/btn_grey", "MissileInitImage": "UI/Main/btn_green", "CloseButton": "./Panel/Close"},
        title() + big("UI/Hud/Chest/chest_3") + text_node("Contains", "520 50", "0 -50", 28, PALE, "0 0 0.1 0.8")
        + amount("CarNumber", "UI/Main/fragment", WHITE, "0 -110")
        + f'<node name="Time">{rect("400 60", "0 -190")}' + image_node("Clock", "48 48", "-150 0", "UI/Reward/clock")
        + text_node("Value", "300 60", "30 0", 40, "1 0.93 0.7 1", wrap=False) + "</node>"
        + explain("0 -245", "520 50")
        + button("UseDiamond", "360 100", "0 -320", "UI/Main/btn_green", icon="UI/Hud/diamond",
                 children='<node name="Spacer"><c type="RectTransform" size="1 1"/></node>'
                          f'<node name="Price"><c type="RectTransform" anchor_min="1 0.5" anchor_max="1 0.5" size="90 60" pos="-60 4"/>'
                          f'<c type="Text" {TEXT.format(fs=38, c=WHITE, o="0.2 0.05 0 0.9")} wrap="false"/></node>')
        + button("Free", "360 100", "0 -320", active=False) + close_x(), height=800))
    for name, kind, field, chest in (("DobulePlane_H", "Dobule", "DobuleRemainingTime", 4), ("TriplePlane_H", "Triple", "TripleRemainingTime", 5)):
        out.append(panel(name, {"panel": kind, field: "./Panel/Time/Value", "SureButton": "./Panel/Sure", "CloseButton": "./Panel/Close"},
            title() + big(f"UI/Hud/Chest/chest_{chest}") + explain("0 -80", "520 100")
            + f'<node name="Time">{rect("400 70", "0 -180")}' + image_node("Clock", "56 56", "-150 0", "UI/Reward/clock")
            + text_node("Value", "300 70", "30 0", 50, "1 0.93 0.7 1", wrap=False) + "</node>"
            + button("Sure", "320 100", "0 -300") + close_x()))
    out.append(panel("StarPicturePlane", {
        "panel": "Star", "Star_Image": "./Panel/Big", "Star_Name": "./Panel/Name", "SureButton": "./Panel/Sure",
        "CloseButton": "./Panel/Close"},
        title() + big("UI/Hud/star") + text_node("Name", "520 70", "0 -100", 48, GOLD, "0.3 0.12 0 0.9", wrap=False)
        + button("Sure", "320 100", "0 -300") + close_x()))
    out.append(panel("PicturePlane", {
        "panel": "Atlas", "AtlasImage": "./Panel/Big", "Atlas_Type_Name": "./Panel/Title", "Atlas_Name": "./Panel/Name",
        "NewAtlas": "./Panel/New", "SureButton": "./Panel/Sure", "CloseButton": "./Panel/Close"},
        title() + big("UI/Reward/planet") + text_node("Name", "520 70", "0 -90", 48, GOLD, "0.3 0.12 0 0.9", wrap=False)
        + text_node("New", "520 60", "0 -170", 30, PALE, "0 0 0.1 0.8") + button("Sure", "320 100", "0 -300") + close_x()))

    def bars(prefix, y):
        s = ""
        for i, k in enumerate("ARF"):
            s += (f'<node name="{prefix}{k}">{rect("300 22", f"60 {y - i * 56}")}'
                  f'<c type="Image" sprite="UI/Hud/bar_fill" fill_method="horizontal" fill_amount="0" raycast_target="false"/></node>')
        return s
    track = "".join(f'<node name="Track{k}">{rect("306 28", f"60 {-20 - i * 56}")}<c type="Image" sprite="UI/Hud/panel" color="0.12 0.12 0.22 0.95" slice="12 12 12 12" slice_scale="0.9" raycast_target="false"/></node>' for i, k in enumerate("ARF"))
    labels = "".join(text_node(n, "160 40", f"-200 {-20 - i * 56}", 26, PALE, "0 0 0.1 0.8", wrap=False) for i, n in enumerate(("Atk", "Range", "Fre")))
    out.append(panel("DongFengDaodan", {
        "panel": "Missile", "Missile_SureButton": "./Panel/Sure", "Missile_UpAd_Button": "./Panel/Up",
        "MissileNowLevel_A": "./Panel/NowA", "MissileNowLevel_R": "./Panel/NowR", "MissileNowLevel_F": "./Panel/NowF",
        "MissileLastLevel_A": "./Panel/NextA", "MissileLastLevel_R": "./Panel/NextR", "MissileLastLevel_F": "./Panel/NextF",
        "Missile_Tip": "./Panel/Up/Text", "MissileLevel": "./Panel/Level", "MissileName": "./Panel/Name",
        "Missile_Missile": "./Panel/Describe", "MissileAtk": "./Panel/Atk", "MissileRange": "./Panel/Range", "MissileFre": "./Panel/Fre",
        "Missile_ImageSmall": "./Panel/Big", "MissileUpCost": "./Panel/Up/Cost/Value", "MissileRemainingTime": "./Panel/Time/Value",
        "MissileImage": "UI/Main/btn_grey", "MissileInitImage": "UI/Main/btn_green", "CloseButton": "./Panel/Close"},
        title() + big("UI/Hud/Chest/chest_7", "0 190", "220 220") + text_node("Name", "400 56", "0 50", 40, GOLD, "0.3 0.12 0 0.9", wrap=False)
        + text_node("Level", "120 50", "220 50", 34, WHITE, wrap=False) + track
        + bars("Next", -20).replace('fill_amount="0"', 'fill_amount="0" color="0.5 1 0.5 1"') + bars("Now", -20) + labels
        + text_node("Describe", "520 50", "0 -190", 28, PALE, "0 0 0.1 0.8")
        + f'<node name="Time">{rect("400 50", "0 -240")}' + image_node("Clock", "44 44", "-150 0", "UI/Reward/clock")
        + text_node("Value", "300 50", "30 0", 36, "1 0.93 0.7 1", wrap=False) + "</node>"
        + button("Up", "380 100", "0 -320", "UI/Main/btn_green", fs=34,
                 children=f'<node name="Spacer"><c type="RectTransform" size="1 1"/></node><node name="Cost">{rect("150 60", "110 4")}'
                 + image_node("Icon", "44 44", "-40 0", "UI/Hud/diamond")
                 + f'<node name="Value">{rect("100 60", "30 0")}<c type="Text" {TEXT.format(fs=34, c=WHITE, o="0.2 0.05 0 0.9")} wrap="false"/></node></node>')
        + button("Sure", "320 100", "0 -320", active=False) + close_x(), height=820))
    out.append(panel("OfflinePlane", {
        "panel": "Offline", "PlyaerName": "./Panel/Title", "describe": "./Panel/Explain", "Comfire": "./Panel/Sure/Text",
        "Offline_revenue": "./Panel/Amount/Value", "Offline_Sure": "./Panel/Sure", "Offline_Double": "./Panel/Double"},
        title() + big("UI/Reward/gold_pile") + explain("0 -60", "520 100") + amount("Value", "UI/Hud/coin", pos="0 -160")
        + button("Sure", "250 100", "-140 -300") + button("Double", "250 100", "140 -300", "UI/Main/btn_purple", icon="UI/Reward/video")))
    body = "\n  ".join(COMPONENTS + out)
    COMPONENTS.clear()
    return ('<?xml version="1.0" encoding="utf-8"?>\n<!-- Generated by tools/gen_reward_ui.py: the reward pop-ups, one BoxPlaneList each, '
            'windows on the HUD\'s stack. -->\n<template>\n<node name="RewardPopups">\n'
            '<c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="0 0"/>\n  ' + body + '\n</node>\n</template>\n')


def wheel_screen():
    boosts = ""
    for i in range(3):
        x = -220 + i * 220
        boosts += (f'<node name="Boost{i + 1}">{rect("206 250", f"{x} -420")}'
                   f'<c type="Image" sprite="UI/Hud/panel" color="0.1 0.1 0.3 0.9" slice="22 22 22 22" slice_scale="0.8" raycast_target="false"/>'
                   + image_node("Icon", "90 90", "0 70", f"UI/Wheel/boost_{i + 1}")
                   + text_node("Name", "196 40", "0 8", 26, GOLD, "0.3 0.12 0 0.9", wrap=False)
                   + text_node("Describe", "190 62", "0 -40", 19, PALE, "0 0 0.1 0.8")
                   + button("Go", "160 56", "0 -100", "UI/Main/btn_purple", label=False, icon="UI/Reward/video").replace('size="52 52" pos="40 4"', 'size="44 44" pos="80 4"')
                   + "</node>")
    sectors = ""
    for i in range(8):
        a = math.radians((7 - i) * 45)
        r = 170
        x, y = -r * math.sin(a), r * math.cos(a)
        sprite = "UI/Hud/diamond" if i == 7 else f"UI/Hud/Chest/chest_{4 if i % 2 == 0 else 5}"
        sectors += (f'<node name="Sector{i}" rot="0 0 {(7 - i) * 45}"><c type="RectTransform" size="96 96" pos="{x:.1f} {y:.1f}"/>'
                    f'<c type="Image" sprite="{sprite}" raycast_target="false"/></node>')
    ctl = {
        "TurnPlane": "./TurnPlane", "TrunButton": "./TurnPlane/Panel/Spin", "CloseTurnButton": "./TurnPlane/Panel/Close",
        "SkillButton_1": "./TurnPlane/Panel/Boost1/Go", "SkillButton_2": "./TurnPlane/Panel/Boost2/Go", "SkillButton_3": "./TurnPlane/Panel/Boost3/Go",
        "HelpPlane": "./HelpPlane", "HelpButton_O": "./TurnPlane/Panel/Help", "HelpButton_C": "./HelpPlane/Panel/Sure",
        "Help_Car_01": "./HelpPlane/Panel/Row1/Value", "Help_Car_02": "./HelpPlane/Panel/Row2/Value", "Help_Car_03": "./HelpPlane/Panel/Row3/Value",
        "tx_jackpot_1": "./TurnPlane/Panel/Jackpot/Label", "tx_luckywheel": "./TurnPlane/Panel/Title", "tx_freespin": "./TurnPlane/Panel/Spin/Text",
        "tx_boosts": "./TurnPlane/Panel/Boosts", "tx_boosts_name1": "./TurnPlane/Panel/Boost1/Name", "tx_boosts_name2": "./TurnPlane/Panel/Boost2/Name",
        "tx_boosts_name3": "./TurnPlane/Panel/Boost3/Name", "tx_boosts_describe1": "./TurnPlane/Panel/Boost1/Describe",
        "tx_boosts_describe2": "./TurnPlane/Panel/Boost2/Describe", "tx_boosts_describe3": "./TurnPlane/Panel/Boost3/Describe",
        "tx_help_title": "./HelpPlane/Panel/Title", "tx_help_row": "./HelpPlane/Panel/Explain", "tx_jackpot_2": "./TurnPlane/Tips/Label"}
    turn = {
        "node": "./TurnPlane/Panel/Wheel/Disc", "TrunButton": "./TurnPlane/Panel/Spin", "WhiteMask": "./TurnPlane/WhiteMask", "AllNumberText": "./TurnPlane/Panel/Jackpot/Value",
        "Reward_Tips": "./TurnPlane/Tips", "publicReward": "./TurnPlane/Tips/Chest", "Diamonds_tipstext": "./TurnPlane/Tips/Label", "Diamonds_tipimage": "./TurnPlane/Tips/Diamond",
        "Diamonds_number": "./TurnPlane/Tips/Number", "Reward_Tips_Image": "./TurnPlane/Tips", "Reward_Tips_Image_1": "UI/Hud/panel_frame",
        "Reward_Tips_Image_2": "UI/Hud/panel_frame"}
    f = lambda d: " ".join(f'{k}="{v}"' for k, v in d.items())
    help_rows = "".join(
        f'<node name="Row{i + 1}">{rect("460 70", f"0 {60 - i * 80}")}'
        + image_node("Box", "64 64", "-180 0", "UI/Hud/Chest/chest_3")
        + image_node("Diamond", "44 44", "60 0", "UI/Hud/diamond")
        + text_node("Value", "160 60", "160 0", 38, "0.6 0.93 1 1", wrap=False) + "</node>" for i in range(3))
    return f'''<?xml version="1.0" encoding="utf-8"?>
<!-- Generated by tools/gen_reward_ui.py: the lucky-wheel screen, a window on the HUD's stack. -->
<template>
<node name="LuckyWheel">
<c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="0 0"/>
<c type="LuckyTurn" {f(turn)}/>
<c type="LunckTrunUIControl" {f(ctl)}/>
<node name="TurnPlane" active="false">
<c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="0 0"/>
<c type="UiWindow"/><c type="UiGroup"/>
<node name="Panel">{rect("680 1160", "0 0")}
<c type="Image" sprite="UI/Hud/panel_frame" slice="24 24 24 24" slice_scale="1"/>
{text_node("Title", "560 80", "0 520", 54, "1 0.85 0.3 1", "0.35 0.15 0 0.9", wrap=False)}
<node name="Jackpot">{rect("420 70", "0 440")}<c type="Image" sprite="UI/Hud/panel" color="0.04 0.07 0.18 0.85" slice="22 22 22 22" slice_scale="0.8" raycast_target="false"/>
{text_node("Label", "200 60", "-100 0", 32, PALE, "0 0 0.1 0.8", wrap=False)}
{image_node("Icon", "50 50", "40 0", "UI/Hud/diamond")}
{text_node("Value", "120 60", "120 0", 44, "0.6 0.93 1 1", "0 0.1 0.2 0.9", wrap=False)}</node>
<node name="Wheel">{rect("480 480", "0 140")}
<node name="Disc">{rect("480 480")}<c type="Image" sprite="UI/Wheel/wheel" raycast_target="false"/>{sectors}</node>
{image_node("Pointer", "70 90", "0 250", "UI/Wheel/pointer")}
{image_node("Hub", "110 110", "0 0", "UI/Wheel/hub")}</node>
{button("Spin", "340 104", "0 -170", "UI/Main/btn_purple", icon="UI/Reward/video", fs=40)}
{text_node("Boosts", "560 56", "0 -260", 40, GOLD, "0.3 0.12 0 0.9", wrap=False)}
{boosts}
{image_node("HelpIcon", "1 1", "0 0", "UI/Hud/panel", ' color="0 0 0 0"')}
<node name="Help">{rect("72 72", "-292 524")}<c type="Image" sprite="UI/Wheel/help"/><c type="Button"/><c type="ButtonBounce" controller="UI/Hud/Anim/Button"/></node>
{close_x("292 524")}
</node>
<node name="WhiteMask" active="false"><c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="0 0"/><c type="Image" color="1 1 1 0"/></node>
<node name="Tips" active="false">{rect("440 240", "0 140")}<c type="Image" sprite="UI/Hud/panel_frame" slice="24 24 24 24" slice_scale="1" raycast_target="false"/>
{image_node("Chest", "150 150", "0 0", "UI/Hud/Chest/chest_4")}
{text_node("Label", "400 50", "0 80", 34, "1 0.85 0.3 1", "0.35 0.15 0 0.9", wrap=False)}
{image_node("Diamond", "90 90", "-60 -20", "UI/Hud/diamond")}
{text_node("Number", "160 90", "60 -20", 64, "0.6 0.93 1 1", "0 0.1 0.2 0.9", wrap=False)}</node>
</node>
<node name="HelpPlane" active="false"><c type="RectTransform" anchor_min="0 0" anchor_max="1 1" size="0 0"/><c type="UiWindow"/><c type="UiGroup"/>
<node name="Panel">{rect("560 560", "0 40")}<c type="Image" sprite="UI/Hud/panel_frame" slice="24 24 24 24" slice_scale="1"/>
{text_node("Title", "500 64", "0 220", 44, "1 0.85 0.3 1", "0.35 0.15 0 0.9", wrap=False)}
{text_node("Explain", "500 60", "0 150", 28, PALE, "0 0 0.1 0.8")}
{help_rows}
{button("Sure", "280 96", "0 -200", label=False, icon=None)}</node></node>
</node>
</template>
'''


def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>\n'


def wheel_svg():
    c, r = 256, 250
    body = f'<circle cx="{c}" cy="{c}" r="{r}" fill="#2a1b5e"/>'
    colours = {7: "#1fb6d9"}
    for i in range(8):
        # sector i centred (7 - i) * 45 degrees counter-clockwise of the top
        mid = -(7 - i) * 45
        a0, a1 = math.radians(mid - 22.5 - 90), math.radians(mid + 22.5 - 90)
        x0, y0 = c + (r - 14) * math.cos(a0), c + (r - 14) * math.sin(a0)
        x1, y1 = c + (r - 14) * math.cos(a1), c + (r - 14) * math.sin(a1)
        fill = colours.get(i, "#f2a93b" if i % 2 == 0 else "#8e3df0")
        body += f'<path d="M{c},{c} L{x0:.1f},{y0:.1f} A{r - 14},{r - 14} 0 0,1 {x1:.1f},{y1:.1f} Z" fill="{fill}" stroke="#1a0f3c" stroke-width="5"/>'
    for k in range(16):
        a = math.radians(k * 22.5)
        body += f'<circle cx="{c + (r - 6) * math.cos(a):.1f}" cy="{c + (r - 6) * math.sin(a):.1f}" r="6" fill="#ffe08a"/>'
    body += f'<circle cx="{c}" cy="{c}" r="{r}" fill="none" stroke="#ffd35a" stroke-width="8"/>'
    return svg(512, 512, body)


ART = {
    WHEEL / "wheel.svg": wheel_svg,
    WHEEL / "pointer.svg": lambda: svg(70, 90, '<path d="M5,5 L65,5 L35,85 Z" fill="#ff5a6a" stroke="#5a0a18" stroke-width="5" stroke-linejoin="round"/><circle cx="35" cy="22" r="9" fill="#ffd0d6"/>'),
    WHEEL / "hub.svg": lambda: svg(110, 110, '<circle cx="55" cy="55" r="50" fill="#ffd35a" stroke="#7a4a00" stroke-width="6"/><circle cx="55" cy="55" r="26" fill="#ff9e2c"/><circle cx="46" cy="44" r="8" fill="#fff3c4"/>'),
    WHEEL / "help.svg": lambda: svg(72, 72, '<circle cx="36" cy="36" r="32" fill="#3b7bf0" stroke="#0d2a66" stroke-width="5"/><path d="M26,28 Q26,16 36,16 Q47,16 47,27 Q47,34 38,38 L38,45" fill="none" stroke="#fff" stroke-width="7" stroke-linecap="round"/><circle cx="38" cy="56" r="4.5" fill="#fff"/>'),
    WHEEL / "boost_1.svg": lambda: svg(90, 90, '<path d="M10,55 L45,20 L80,55 L62,55 L62,72 L28,72 L28,55 Z" fill="#c84b4b" stroke="#3a0c0c" stroke-width="4"/><circle cx="45" cy="48" r="8" fill="#ffe08a"/>'),
    WHEEL / "boost_2.svg": lambda: svg(90, 90, ''.join(f'<path d="M{x},{y + 16} L{x + 14},{y} L{x + 28},{y + 16} Z" fill="#5ad0ff" stroke="#0a3050" stroke-width="3"/>' for x, y in ((31, 14), (8, 50), (54, 50)))),
    WHEEL / "boost_3.svg": lambda: svg(90, 90, '<rect x="12" y="34" width="66" height="30" rx="10" fill="#7ce07c" stroke="#0f3a12" stroke-width="4"/><rect x="28" y="22" width="34" height="16" rx="6" fill="#b8f5b8" stroke="#0f3a12" stroke-width="3"/><circle cx="26" cy="68" r="6" fill="#ffd35a"/><circle cx="64" cy="68" r="6" fill="#ffd35a"/>'),
    REWARD / "video.svg": lambda: svg(52, 52, '<rect x="3" y="9" width="46" height="34" rx="8" fill="#ffffff" stroke="#3a1070" stroke-width="3"/><path d="M21,17 L35,26 L21,35 Z" fill="#8e3df0"/>'),
    REWARD / "clock.svg": lambda: svg(56, 56, '<circle cx="28" cy="28" r="24" fill="#fff3d0" stroke="#6a4a10" stroke-width="4"/><path d="M28,14 L28,29 L38,35" fill="none" stroke="#6a4a10" stroke-width="4" stroke-linecap="round"/>'),
    REWARD / "gold_pile.svg": lambda: svg(300, 300, ''.join(f'<ellipse cx="{x}" cy="{y}" rx="46" ry="20" fill="#ffc93a" stroke="#8a5a00" stroke-width="5"/>' for x, y in ((90, 240), (150, 250), (210, 240), (120, 212), (180, 212), (150, 184), (150, 156))) + '<circle cx="150" cy="100" r="52" fill="#ffd95a" stroke="#8a5a00" stroke-width="6"/><text x="150" y="120" font-size="60" text-anchor="middle" font-family="sans-serif" font-weight="bold" fill="#8a5a00">x2</text>'),
    REWARD / "planet.svg": lambda: svg(300, 300, '<circle cx="150" cy="150" r="110" fill="#3f8fd8"/><path d="M60,120 Q110,90 150,130 T250,140 L250,170 Q190,200 150,170 T50,170 Z" fill="#6fcf6f" opacity="0.9"/><circle cx="115" cy="110" r="30" fill="#ffffff" opacity="0.25"/><ellipse cx="150" cy="160" rx="145" ry="32" fill="none" stroke="#ffd35a" stroke-width="9" transform="rotate(-18 150 150)"/>'),
    REWARD / "airship.svg": lambda: svg(300, 300, '<ellipse cx="150" cy="150" rx="120" ry="52" fill="#c7cbe0" stroke="#3a3f60" stroke-width="7"/><ellipse cx="150" cy="132" rx="48" ry="24" fill="#5ad0ff" stroke="#1a3a60" stroke-width="5"/><path d="M40,150 L10,120 L10,180 Z" fill="#ff7a3a"/><circle cx="100" cy="168" r="8" fill="#ffd35a"/><circle cx="150" cy="176" r="8" fill="#ffd35a"/><circle cx="200" cy="168" r="8" fill="#ffd35a"/>'),
}


def outputs():
    files = {REWARD / "RewardPopups.xml": popups(), WHEEL / "LuckyWheel.xml": wheel_screen()}
    for path, make in ART.items():
        files[path] = make()
    return files


def main():
    files = {str(path.relative_to(ROOT)): content for path, content in outputs().items()}
    return generate(files, str(ROOT), "gen_reward_ui.py")


if __name__ == "__main__":
    sys.exit(main())
