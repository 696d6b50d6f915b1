#!/usr/bin/env python3
"""Writes the buff, overlord, overlord-project, galaxy-map, event and event-action tables.

    python3 tools/gen_progression_tables.py           # writes the six files into assets/Xml
    python3 tools/gen_progression_tables.py --report  # also prints the overlord price ladder
    python3 tools/gen_progression_tables.py --check   # fails when the shipped files differ

Standard library only, no randomness: the same script always writes the same bytes. Prices follow
the planet economy of gen_tables.py (imported), so re-balancing the planets moves these prices
with them. Edit the curves here, never the XML.

Units: "Number" and "Chance" of the buff table are in 1/10000 (500 = +5 %, 2500 = 25 %).

Buff table ("Xml/Buff表")
------------------------
Type (stored only): 1 overlord project, 2 constellation, 3 timed buff, 4 income multiplier.
Number_type (stored only): 1 a fractional increase, 2 a multiplier.
Function_type: 3 for the probability rows (the galaxy map takes their Chance), else 1.

    overlord project p, step n (0-based):      ID = 100 * p + n
        Function = PROJECT_KINDS[(p - 101) % 20]
        Number   = first(p) * (1 + 0.25 n)
        first(p) = base(kind) * (1 + 0.2 * tier),   tier = (p - 101) // 20,
                   raised by whole percents until it shows (below)
    constellation c (1001 .. 1006):            ID = c + 100  (1101 .. 1106)
        Number rows:  Number = 100 * fragments   (+1 % per planet of the constellation)
        Chance rows:  Chance = 50 * fragments    (0.5 % per planet)
    timed buffs (the buff pop-up's three):     3001 QuickFilling  SKILL_CD_TIME     +100 %
                                               3002 SuperPower    MISSILE_DAMAGEANDRANGE +50 %
                                               3003 FastAttack    MISSILE_FREQUENCY +100 %
                                               Duration 600 s each
    income multipliers (chests of kind 4 and 5): Number is the multiplier itself
                                               5001 x2 600 s, 5002 x2 1800 s,
                                               5003 x3 600 s, 5004 x3 1800 s
                                               Function GOLD_INCOME (no source ever holds them)

base(kind) in 1/10000: 300 for damage, range, rate and income kinds; 200 for density and spawn
rates; 1000 for the group size (an int of 3 .. 10 ships: smaller steps would round away).

A project's first level must show on the planet its overlord level is meant for, m(L) below.
The game rounds several of these values to whole numbers after the buff (halves to even): gold
per person (10 on the first planet), the tap missile's attack (10) and range (30), the people on
a planet, the ships of a group. There +3 % of 10 gold is 10.3, which rounds back to 10: a first
purchase that changes nothing. first(p) is therefore raised by whole percents until the value it
multiplies on planet m(L), computed as the game does (single precision), moves by at least one:
Warhead Forge and Gold Refinery (level 1) start at +6 % (attack and gold 10 -> 11), Trigger
Training +5 % (gold 12 -> 13), Turret Works +4 % (15 -> 16). The float values (rates, spawn
rates, airship damage, cooldown speed) and airship gold (80 and more) show at any size.

Overlord level table ("Xml/霸主表")
---------------------------------
25 levels. Level L opens projects 99 + 2L and 100 + 2L (101 .. 150). Level L is meant for
about planet m(L) = round(59 * (L - 1) / 24); its price is a fifth of the gold of that planet
(HP * Profit, from gen_tables.py), three significant digits. Level 1 is granted, price 0.
Checked: the planets up to m(L) pay for every level up to L and the first step of each project
opened so far (the first steps of level 1 cost 372 gold: a few seconds into planet 1001).

Overlord project table ("Xml/霸主选项表")
--------------------------------------
Project p, opened at level L, has 10 + (p - 101) // 10 levels (10 .. 14).
    Gold(p, n) = three_digits(price(L or 2) * 0.1 * 1.45^n)      price of going from n to n+1
    Content    = the buff IDs 100p + n, in step order

Galaxy-map table ("Xml/图鉴表")
-----------------------------
Constellations 1001 .. 1006 in document order, fragments 9, 11, 19, 5, 10, 6 (sum 60: one per
planet; the first five follow the collection screens' ordinal ranges). A constellation's buff
applies from the fall that reaches it, before its first fragment: 1001's from the first planet
destroyed, 1002's (+11 % attack, 16 -> 18) from the ninth, 1004's (+5 % gold, 288 -> 302) from
the 39th; checked to show like the overlord's. Buffs:
    1001 MANUAL_MISSILE_DOUBLE (chance)   1002 MISSILE_DAMAGE     1003 OTHER_MISSILE_DOUBLE (chance)
    1004 GOLD_INCOME                      1005 MANUAL_MISSILE_DAMAGE (chance)   1006 MISSILE_FREQUENCY

Event trigger table ("Xml/事件触发表")
-----------------------------------
Events 1001 .. 1060 (one per planet row, named there), then 1061 (kind NULL) and 1062 (kind
REWARD), which no planet names: both kinds never complete and are there so every kind is read.
    kind  = planet kinds (1, 2) on the first four planets (no ships there yet),
            then EVENT_CYCLE[(n - 4) % 10] covering kinds 1 .. 10
    Number: kind 1: 50 - 10 * (n % 3) percent left or less; kind 2: 90 percent left or more
            count kinds: 1 + n // 20
    Time:   0 for the planet kinds; 240 + 4 n seconds for the count kinds
    Action = 2001 + n (1061, 1062 point at 2001)

Event action table ("Xml/事件行为表")
-----------------------------------
Actions 2001 .. 2060 (offer of event 1001 + n), then 2061 .. 2070 offered by GET_EVENT.
    button_type = n % 7            (covers 0 .. 6)
    Action_type = n % 10           (covers 0 .. 9)
    button_number: ADD_GOLD a twentieth and CONSUME_GOLD a fiftieth of the planet's gold,
                   ADD_DIAMOND 10 + n // 2, CONSUME_DIAMOND 5 + n // 4, others 0
    Action_number: UP_MISSILE_LEVEL missile key 1001 + n % K(n) (a kind owned by then);
                   UP_SKILL_LEVEL skill type 1 + n % 7; SHOW_ESCAPE_CAPSULE and
                   SHOW_RESCUE_MODULE an airship row 2001 + n % 8; ADD_BUFF 3001 + n % 3;
                   GET_EVENT 2061 + n % 10; others 0
    Time: 0 (never expires) for even n, 600 + 10 n seconds for odd n
The follow-up offers 2061 .. 2070 pay (ADD_GOLD / ADD_DIAMOND alternating) and start a timed
buff or level a missile; they never chain further.
"""

import argparse

from gen_common import write_or_check
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_tables as planets  # noqa: E402

XML_DIR = os.path.join(HERE, "..", "assets", "Xml")
BUFF_FILE = "Buff表.xml"
OVERLORD_FILE = "霸主表.xml"
PROJECT_FILE = "霸主选项表.xml"
GALAXY_FILE = "图鉴表.xml"
EVENT_FILE = "事件触发表.xml"
ACTION_FILE = "事件行为表.xml"

# Buff_Type values
PLANET_POPULATION_DENSITY = 1
PLANET_POPULATION_INCOME = 2
SPACECRAFT_FREQUENCY = 3
SPACECRAFTGROUP_FREQUENCY = 4
SPACECRAFTGROUP_NUMBER = 5
SPACECRAFT_INCOME = 6
WARSHIPS_FREQUENCY = 7
WARSHIPS_INCOME = 8
TRANSPORTING_FREQUENCY = 11
MISSILE_DAMAGE = 12
MISSILE_RANGE = 13
MISSILE_FREQUENCY = 14
DAMAGE_TO_SPACECRAFT = 15
DAMAGE_TOWARSHIPS = 16
MISSILE_INCOME = 18
SKILL_CD_TIME = 19
SKILL_INCOME = 20
AUTO_MISSILE_INCOME = 21
MANUAL_MISSILE_INCOME = 22
GOLD_INCOME = 23
MANUAL_MISSILE_DOUBLE = 24
OTHER_MISSILE_DOUBLE = 25
MANUAL_MISSILE_DAMAGE = 27
MISSILE_DAMAGEANDRANGE = 28

# Every kind an overlord project can raise, in the order the projects open.
PROJECT_KINDS = [
    MISSILE_DAMAGE, PLANET_POPULATION_INCOME, MISSILE_RANGE, MANUAL_MISSILE_INCOME,
    MISSILE_FREQUENCY, AUTO_MISSILE_INCOME, SPACECRAFT_FREQUENCY, SPACECRAFT_INCOME,
    PLANET_POPULATION_DENSITY, DAMAGE_TO_SPACECRAFT, SKILL_CD_TIME, SKILL_INCOME,
    SPACECRAFTGROUP_FREQUENCY, SPACECRAFTGROUP_NUMBER, WARSHIPS_FREQUENCY, WARSHIPS_INCOME,
    DAMAGE_TOWARSHIPS, TRANSPORTING_FREQUENCY, MISSILE_INCOME, GOLD_INCOME,
]
BASE = {kind: 300 for kind in PROJECT_KINDS}
BASE.update({PLANET_POPULATION_DENSITY: 200, SPACECRAFT_FREQUENCY: 200, SPACECRAFTGROUP_FREQUENCY: 200,
             WARSHIPS_FREQUENCY: 200, TRANSPORTING_FREQUENCY: 200, SPACECRAFTGROUP_NUMBER: 1000})

OVERLORD_LEVELS = 25
FIRST_PROJECT = 101

GALAXY = [  # (ID, fragments, kind, is_chance)
    (1001, 9, MANUAL_MISSILE_DOUBLE, True),
    (1002, 11, MISSILE_DAMAGE, False),
    (1003, 19, OTHER_MISSILE_DOUBLE, True),
    (1004, 5, GOLD_INCOME, False),
    (1005, 10, MANUAL_MISSILE_DAMAGE, True),
    (1006, 6, MISSILE_FREQUENCY, False),
]

TIMED = [(3001, SKILL_CD_TIME, 10000), (3002, MISSILE_DAMAGEANDRANGE, 5000), (3003, MISSILE_FREQUENCY, 10000)]
TIMED_SECONDS = 600
INCOME_MULTIPLIERS = [(5001, 2, 600), (5002, 2, 1800), (5003, 3, 600), (5004, 3, 1800)]

EVENT_CYCLE = [1, 9, 2, 10, 5, 6, 3, 7, 4, 8]
EVENTS = planets.PLANETS
FOLLOW_UPS = 10


# ---- the economy these prices follow

def planet_gold(n):
    n = max(0, min(planets.PLANETS - 1, n))
    return planets.planet_hp(n) * planets.profit(n)


def level_planet(level):
    return round(59 * (level - 1) / (OVERLORD_LEVELS - 1))


def level_price(level):
    if level == 1:
        return 0
    return planets.three_digits(planet_gold(level_planet(level)) / 5)


# ---- overlord

def project_ids(level):
    return FIRST_PROJECT + 2 * (level - 1), FIRST_PROJECT + 2 * (level - 1) + 1


def project_level(p):
    for level in range(1, OVERLORD_LEVELS + 1):
        if p in project_ids(level):
            return level
    raise ValueError(p)


def project_steps(p):
    return 10 + (p - FIRST_PROJECT) // 10


def project_kind(p):
    return PROJECT_KINDS[(p - FIRST_PROJECT) % len(PROJECT_KINDS)]


# ---- what a buff does to a value the game rounds

INCOME_KINDS = {PLANET_POPULATION_INCOME, MANUAL_MISSILE_INCOME, AUTO_MISSILE_INCOME, MISSILE_INCOME,
                SKILL_INCOME, GOLD_INCOME}


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def buffed(value, number):
    """(1 + Number / 10000) * value in single precision, rounded halves to even, as the game does."""
    v = f32(f32(number) / 10000.0)
    return round(f32(f32(v + 1.0) * f32(value)))


def rounded_value(kind, n):
    """The whole number a buff of this kind multiplies on planet n; None where nothing rounds."""
    _, level = planets.arsenal(n)
    if kind == MISSILE_DAMAGE:
        return planets.atk(0, level)
    if kind == MISSILE_RANGE:
        return planets.aoe(0, level)
    if kind in INCOME_KINDS:
        return planets.profit(n)
    if kind == PLANET_POPULATION_DENSITY:
        return planets.people_number(n)
    if kind == SPACECRAFTGROUP_NUMBER:
        return planets.group_number(n)[1] - 1
    return None


def first_number(p):
    tier = (p - FIRST_PROJECT) // len(PROJECT_KINDS)
    number = round(BASE[project_kind(p)] * (1 + 0.2 * tier))
    value = rounded_value(project_kind(p), level_planet(project_level(p)))
    if value is not None:
        while buffed(value, number) <= value:
            number += 100
    return number


def project_buff_number(p, n):
    return round(first_number(p) * (1 + 0.25 * n))


def project_gold(p, n):
    base = level_price(max(2, project_level(p)))
    return planets.three_digits(base * 0.1 * 1.45 ** n)


def all_projects():
    return [p for level in range(1, OVERLORD_LEVELS + 1) for p in project_ids(level)]


def overlord_rows():
    rows = []
    for level in range(1, OVERLORD_LEVELS + 1):
        a, b = project_ids(level)
        rows.append({"ID": str(level), "Level": str(level), "Gold": str(level_price(level)),
                     "Project_1": str(a), "Project_2": str(b)})
    return rows


def project_rows():
    rows = []
    for p in all_projects():
        steps = range(project_steps(p))
        rows.append({"ID": str(p),
                     "Content": "|".join(str(100 * p + n) for n in steps),
                     "Gold": "|".join(str(project_gold(p, n)) for n in steps)})
    return rows


# ---- buffs

def buff_row(ID, kind_type, function, duration=0, chance=0, number=0, number_type=1, function_type=1):
    return {"ID": str(ID), "Type": str(kind_type), "Function_type": str(function_type),
            "Function": str(function), "Duration": str(duration), "Chance": str(chance),
            "Number_type": str(number_type), "Number": str(number)}


def buff_rows():
    rows = []
    for p in all_projects():
        for n in range(project_steps(p)):
            rows.append(buff_row(100 * p + n, 1, project_kind(p), number=project_buff_number(p, n)))
    for ID, fragments, kind, is_chance in GALAXY:
        if is_chance:
            rows.append(buff_row(ID + 100, 2, kind, chance=50 * fragments, function_type=3))
        else:
            rows.append(buff_row(ID + 100, 2, kind, number=100 * fragments))
    for ID, kind, number in TIMED:
        rows.append(buff_row(ID, 3, kind, duration=TIMED_SECONDS, number=number))
    for ID, multiple, seconds in INCOME_MULTIPLIERS:
        rows.append(buff_row(ID, 4, GOLD_INCOME, duration=seconds, number=10000 * multiple, number_type=2))
    return rows


def galaxy_rows():
    return [{"ID": str(ID), "Number": str(fragments), "Content": str(ID + 100)}
            for ID, fragments, _, _ in GALAXY]


# ---- events

def event_kind(n):
    if n < 4:
        return 1 + n % 2
    return EVENT_CYCLE[(n - 4) % len(EVENT_CYCLE)]


def event_rows():
    rows = []
    for n in range(EVENTS):
        kind = event_kind(n)
        if kind == 1:
            number, seconds = 50 - 10 * (n % 3), 0
        elif kind == 2:
            number, seconds = 90, 0
        else:
            number, seconds = 1 + n // 20, 240 + 4 * n
        rows.append({"ID": str(1001 + n), "Type": str(kind), "Number": str(number),
                     "Time": str(seconds), "Action": str(2001 + n)})
    for ID, kind in ((1001 + EVENTS, 0), (1002 + EVENTS, 11)):
        rows.append({"ID": str(ID), "Type": str(kind), "Number": "1", "Time": "0", "Action": "2001"})
    return rows


def button_number(button, n):
    gold = planet_gold(n)
    return {1: planets.three_digits(gold / 20), 2: 10 + n // 2,
            3: planets.three_digits(gold / 50), 4: 5 + n // 4}.get(button, 0)


def action_number(action, n):
    kinds, _ = planets.arsenal(n)
    if action == 1:
        return 1001 + n % max(1, kinds)
    if action == 2:
        return 1 + n % 7
    if action in (6, 7):
        return 2001 + n % 8
    if action == 8:
        return 3001 + n % 3
    if action == 9:
        return 2001 + EVENTS + n % FOLLOW_UPS
    return 0


def action_rows():
    rows = []
    for n in range(EVENTS):
        button, action = n % 7, n % 10
        rows.append({"ID": str(2001 + n), "button_type": str(button),
                     "button_number": str(button_number(button, n)), "Action_type": str(action),
                     "Action_number": str(action_number(action, n)),
                     "Time": "0" if n % 2 == 0 else str(600 + 10 * n)})
    for j in range(FOLLOW_UPS):
        n = 6 * j  # the planet these follow-ups are priced for
        button = 1 if j % 2 == 0 else 2
        action = 8 if j % 2 == 0 else 1
        rows.append({"ID": str(2001 + EVENTS + j), "button_type": str(button),
                     "button_number": str(button_number(button, n)), "Action_type": str(action),
                     "Action_number": str(3001 + j % 3 if action == 8 else action_number(1, n)),
                     "Time": "600"})
    return rows


# ---- output

def xml_text(rows, what):
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Generated by tools/gen_progression_tables.py (%s); edit the script, not this file. -->" % what,
           "<root>"]
    for r in rows:
        out.append("  <item %s/>" % " ".join('%s="%s"' % (k, v) for k, v in r.items()))
    out.append("</root>")
    return "\n".join(out) + "\n"


def outputs():
    return {
        BUFF_FILE: xml_text(buff_rows(), "buff table"),
        OVERLORD_FILE: xml_text(overlord_rows(), "overlord level table"),
        PROJECT_FILE: xml_text(project_rows(), "overlord project table"),
        GALAXY_FILE: xml_text(galaxy_rows(), "galaxy-map table"),
        EVENT_FILE: xml_text(event_rows(), "event trigger table"),
        ACTION_FILE: xml_text(action_rows(), "event action table"),
    }


def self_check():
    buff_ids = [int(r["ID"]) for r in buff_rows()]
    assert len(buff_ids) == len(set(buff_ids)), "buff IDs must be unique"
    buffs = set(buff_ids)
    for r in project_rows():
        content, gold = r["Content"].split("|"), r["Gold"].split("|")
        assert len(content) == len(gold) >= 10, r["ID"]
        assert all(int(c) in buffs for c in content), r["ID"]
        assert all(int(a) <= int(b) for a, b in zip(gold, gold[1:])), r["ID"]
    prices = [level_price(level) for level in range(2, OVERLORD_LEVELS + 1)]
    assert all(a < b for a, b in zip(prices, prices[1:])), "overlord prices must grow"
    assert sum(f for _, f, _, _ in GALAXY) == planets.PLANETS, "fragments must cover the planets"
    assert all(ID + 100 in buffs for ID, _, _, _ in GALAXY)
    assert {int(r["Type"]) for r in event_rows()} == set(range(12)), "every event kind"
    acts = action_rows()
    action_ids = {int(r["ID"]) for r in acts}
    assert {int(r["button_type"]) for r in acts} == set(range(7)), "every button kind"
    assert {int(r["Action_type"]) for r in acts} == set(range(10)), "every action kind"
    assert all(int(r["Action"]) in action_ids for r in event_rows())
    for r in acts:
        if r["Action_type"] == "9":
            assert int(r["Action_number"]) in action_ids
        if r["Action_type"] == "8":
            assert int(r["Action_number"]) in (3001, 3002, 3003)
    # Every attribute but the gold prices is read as a 32-bit integer.
    for rows in (buff_rows(), galaxy_rows(), event_rows(), acts):
        for r in rows:
            assert all(-2 ** 31 <= int(v) < 2 ** 31 for v in r.values()), r
    applied = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28}
    assert applied <= {int(r["Function"]) for r in buff_rows()}, "a buff row for every applied kind"
    # Every project's first level shows on its planet; the planets pay for the overlord's pace.
    for p in all_projects():
        value = rounded_value(project_kind(p), level_planet(project_level(p)))
        assert value is None or buffed(value, project_buff_number(p, 0)) > value, p
    reached = 0  # the planet on which a constellation is reached: its buff applies from then on
    for ID, fragments, kind, is_chance in GALAXY:
        value = rounded_value(kind, reached)
        assert is_chance or value is None or buffed(value, 100 * fragments) > value, ID
        reached += fragments
    for level in range(1, OVERLORD_LEVELS + 1):
        earned = sum(planet_gold(n) for n in range(level_planet(level) + 1))
        spent = sum(level_price(k) + sum(project_gold(p, 0) for p in project_ids(k)) for k in range(1, level + 1))
        assert spent <= earned, "overlord level %d outpaces the planets" % level


def report():
    print("level  planet  price      projects: first step price, buff, what it shows")
    for level in range(1, OVERLORD_LEVELS + 1):
        n = level_planet(level)
        shown = []
        for p in project_ids(level):
            number = project_buff_number(p, 0)
            value = rounded_value(project_kind(p), n)
            effect = "%d -> %d" % (value, buffed(value, number)) if value is not None else "x%.4f" % (1 + number / 10000)
            shown.append("%d: %d, +%g %%, %s" % (p, project_gold(p, 0), number / 100, effect))
        print("%-6d %-7d %-10d %s" % (level, 1001 + n, level_price(level), "; ".join(shown)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=XML_DIR, help="folder for the XML files (default: assets/Xml)")
    ap.add_argument("--report", action="store_true", help="print the overlord price ladder")
    ap.add_argument("--check", action="store_true", help="compare with the files instead of writing")
    args = ap.parse_args()
    self_check()

    rc = write_or_check(outputs(), args.out, args.check, "gen_progression_tables.py")
    if args.report:
        report()
    return rc


if __name__ == "__main__":
    sys.exit(main())
