#!/usr/bin/env python3
"""Writes the planet table and the missile table of the game.

    python3 tools/gen_tables.py            # writes assets/Xml/星球表.xml and assets/Xml/导弹表.xml
    python3 tools/gen_tables.py --report   # also prints the planet pacing
    python3 tools/gen_tables.py --check    # fails when the shipped files differ from the script

Standard library only and no randomness: the same script always writes the same bytes. Edit the
curves here, never the XML.

How many people a hit kills
---------------------------
A blast of range R on a planet of density P kills, on average,

    kill(R, P) = 40 * R * P / ((R + 90) * (P + 180))

people (the planet's damage formula; the fraction is rounded up with a probability equal to
itself, at least 1 person). It saturates at 40: bigger missiles and denser planets help, but
late planets fall to more launchers firing faster, not to one huge shot.

Missile table ("Xml/导弹表")
--------------------------
21 kinds, Key "1001" .. "1021" (k = 0 .. 20), levels 1 .. 30 (the tutorial lends level 20 of
every kind). Row ID = Key * 100 + Level (100101 .. 102130), unique while levels stay below 100;
chests and rewards name missile rows by this ID.

    AOE(k, L)       = round(30 * 1.12^k * 1.06^(L-1))          blast range, 30 .. 1570
    Frequency(k, L) = round(0.4 * (1 + 0.03k) * (1 + 0.04(L-1)), 2)   auto shots per second
    ATK(k, L)       = round(10 * 1.2^k * 1.12^(L-1))           damage to airships
    Diamonds(k, 1)  = round(30 * 1.18^k)                       unlock price (0 for "1001")
    Diamonds(k, L)  = round(5 * (1 + k/2) * 1.13^(L-2))         price of reaching level L >= 2
    Piece(k, 1)     = 10 + 2k                                   fragments to unlock (0 for "1001")
    Piece(k, L)     = round((5 + k) * 1.1^(L-1))                fragments for level L >= 2

Default = 1 only on Key "1001" level 1, the starting missile (also the manual launcher's kind).

Planet table ("Xml/星球表")
--------------------------
60 planets, ID 1001 .. 1060 (n = 0 .. 59); NextID = ID + 1, so the last row's NextID 1061 names
no row and marks the end of the game. Key = the ID as text: the art and name key of the planet
(the planet looks should use the same ids).

    PeopleNumber(n) = round(100 * 1.045^n)                     density 100 .. 1340
    Profit(n)       = round(10 * 1.09^n)                       gold per person killed

HP is "people the expected arsenal kills in the target time", rounded to 3 significant digits:

    target time T(n) = 60 + 10n seconds                        1 minute .. about 11 minutes
    expected arsenal:  planet 1001: taps only, missile "1001" level 1;
                       planet n >= 1: kinds 1 .. K(n) at level L(n) each, with
                       K(n) = 1 + round(20n / 59), L(n) = 1 + round(29n / 59)
    taps:  4 per second, one missile of kind "1001" at level L(n) each
    auto:  the Frequency of every owned kind; missiles in flight are capped (21 at once, about
           1.6 s of flight, taps included), so auto shots count for at most 9 per second
    HP(n) = T(n) * (4 * kill(AOE_tap, P) + sum of auto shots * kill(AOE_kind, P))

Planet 1001 therefore falls after about a minute of tapping (4 taps/s * 60 s * kill(30, 100)
= 4 * 60 * 3.57 ~ 860 people). A player who does not level missiles falls far behind: --report
prints the time each planet takes with only the starting missile.

Airships named by the planet rows (the airship table must hold these rows)
-----------------------------------------------------------------------
    2001 .. 2024  single airships and airship-group members
                  2001 .. 2008 Size 0 (small), 2009 .. 2016 Size 1 (middle), 2017 .. 2024 Size 2
                  (large); groups fill their slots by these size classes
    3001 .. 3006  warships (Size 3, boss)
    4001 .. 4004  transport ships
Each class unlocks one more ship every 8 planets (warships every 10, transport ships every 15);
newer ships get larger weights.

    AirShip_CD        single airships per second, 0.10 .. 0.20
    AirShipGroup_CD   groups per second: 0 on planets 1001 and 1002, then 1/40 .. 1/20
    AirShipGroup_Number  "min|bound" (bound excluded), "3|6" rising to "5|10"
    WarShip_CD        0 on planets 1001 .. 1004, then 1/150 .. 1/90; every tenth planet 1/60
    TransportShip_CD  0 on planets 1001 and 1002, then 1/90 .. 1/45

Chests and events named by the planet rows
------------------------------------------
    Planet_over  7001 + n // 5: chests 7001 .. 7012, each serving five planets in a row
                 (1001-1005 get 7001, ..., 1056-1060 get 7012). The planet grants it only when
                 the chest table gives it kind 7 (missile upgrade).
    Event_ID     every planet runs its own event 1001 + n; odd n also run 1001 + (37n mod 60)
                 when that is another event. Event ids 1001 .. 1060.
"""

import argparse

from gen_common import write_or_check
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
XML_DIR = os.path.join(HERE, "..", "assets", "Xml")
PLANET_FILE = "星球表.xml"
MISSILE_FILE = "导弹表.xml"

KINDS = 21
LEVELS = 30
PLANETS = 60
TAPS_PER_SECOND = 4
AUTO_SHOT_CAP = 9.0


def kill(aoe, people):
    return 40.0 * aoe * people / ((aoe + 90.0) * (people + 180.0))


# ---- missiles

def missile_key(k):
    return str(1001 + k)


def aoe(k, level):
    return round(30 * 1.12 ** k * 1.06 ** (level - 1))


def frequency(k, level):
    return round(0.4 * (1 + 0.03 * k) * (1 + 0.04 * (level - 1)), 2)


def atk(k, level):
    return round(10 * 1.2 ** k * 1.12 ** (level - 1))


def diamonds(k, level):
    if level == 1:
        return 0 if k == 0 else round(30 * 1.18 ** k)
    return round(5 * (1 + k / 2) * 1.13 ** (level - 2))


def piece(k, level):
    if level == 1:
        return 0 if k == 0 else 10 + 2 * k
    return round((5 + k) * 1.1 ** (level - 1))


def missile_rows():
    rows = []
    for k in range(KINDS):
        for level in range(1, LEVELS + 1):
            rows.append({
                "ID": str((1001 + k) * 100 + level),
                "Key": missile_key(k),
                "Level": str(level),
                "ATK": str(atk(k, level)),
                "AOE": str(aoe(k, level)),
                "Frequency": fmt(frequency(k, level)),
                "Diamonds": str(diamonds(k, level)),
                "Piece": str(piece(k, level)),
                "Default": "1" if (k == 0 and level == 1) else "0",
            })
    return rows


# ---- planets

def people_number(n):
    return round(100 * 1.045 ** n)


def profit(n):
    return round(10 * 1.09 ** n)


def target_seconds(n):
    return 60 + 10 * n


def arsenal(n):
    """(kinds owned, their level) expected on arrival at planet n; 0 kinds: taps only."""
    if n == 0:
        return 0, 1
    return 1 + round(20 * n / 59), 1 + round(29 * n / 59)


def people_per_second(kinds, level, tap_level, people):
    taps = TAPS_PER_SECOND * kill(aoe(0, tap_level), people)
    shots = [frequency(k, level) for k in range(kinds)]
    total = sum(shots)
    scale = min(1.0, AUTO_SHOT_CAP / total) if total > 0 else 0.0
    auto = sum(s * scale * kill(aoe(k, level), people) for k, s in enumerate(shots))
    return taps + auto


def three_digits(x):
    if x < 1000:
        return int(round(x))
    e = 10 ** (int(math.floor(math.log10(x))) - 2)
    return int(round(x / e)) * e


def planet_hp(n):
    kinds, level = arsenal(n)
    return three_digits(target_seconds(n) * people_per_second(kinds, level, level, people_number(n)))


def ships(first, count, unlocked, base_weight):
    ids = [first + j for j in range(min(count, unlocked))]
    return [(i, base_weight * (j + 1)) for j, i in enumerate(ids)]


def pair_list(pairs):
    return ";".join("%d|%d" % p for p in pairs)


def group_number(n):
    """Ships in a group on planet n: drawn from [low, bound), the bound excluded."""
    return 3 + n // 20, 6 + n // 12


def planet_rows():
    rows = []
    for n in range(PLANETS):
        tier8 = n // 8
        small = ships(2001, 8, 2 + tier8, 10)
        middle = ships(2009, 8, 1 + tier8, 6)
        large = ships(2017, 8, tier8, 3) if n >= 10 else []
        group = ships(2001, 8, 2 + tier8, 10) + ships(2009, 8, 1 + tier8, 6) + ships(2017, 8, 1 + tier8, 3)
        warships = ships(3001, 6, 1 + n // 10, 10)
        transports = ships(4001, 4, 1 + n // 15, 10)

        group_cd = 0.0 if n < 2 else 1.0 / (40 - 20 * (n - 2) / 57)
        war_cd = 0.0 if n < 4 else 1.0 / (150 - 60 * (n - 4) / 55)
        if n % 10 == 9:
            war_cd = 1.0 / 60
        transport_cd = 0.0 if n < 2 else 1.0 / (90 - 45 * (n - 2) / 57)

        events = [1001 + n]
        other = 1001 + (37 * n) % 60
        if n % 2 == 1 and other != events[0]:
            events.append(other)

        rows.append({
            "ID": str(1001 + n),
            "Key": str(1001 + n),
            "HP": str(planet_hp(n)),
            "Profit": str(profit(n)),
            "PeopleNumber": str(people_number(n)),
            "AirShip_CD": fmt(round(0.10 + 0.10 * n / 59, 3)),
            "AirShip_Type": pair_list(small + middle + large),
            "AirShipGroup_CD": fmt(round(group_cd, 4)),
            "AirShipGroup_Type": pair_list(group),
            "AirShipGroup_Number": "%d|%d" % group_number(n),
            "WarShip_CD": fmt(round(war_cd, 4)),
            "WarShip_Type": pair_list(warships),
            "TransportShip_CD": fmt(round(transport_cd, 4)),
            "TransportShip_Type": pair_list(transports),
            "NextID": str(1002 + n),
            "Planet_over": str(7001 + n // 5),
            "Event_ID": "|".join(str(e) for e in events),
        })
    return rows


# ---- output

def fmt(x):
    s = ("%.4f" % x).rstrip("0").rstrip(".")
    return s if s else "0"


def xml_text(rows, source_note):
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Generated by tools/gen_tables.py (%s); edit the script, not this file. -->" % source_note,
           "<root>"]
    for r in rows:
        attrs = " ".join('%s="%s"' % (k, v) for k, v in r.items())
        out.append("  <item %s/>" % attrs)
    out.append("</root>")
    return "\n".join(out) + "\n"


def outputs():
    return {
        PLANET_FILE: xml_text(planet_rows(), "planet table"),
        MISSILE_FILE: xml_text(missile_rows(), "missile table"),
    }


def report():
    print("planet  HP         people/s  target  starting-missile-only")
    for n in range(PLANETS):
        p = people_number(n)
        hp = planet_hp(n)
        kinds, level = arsenal(n)
        pps = people_per_second(kinds, level, level, p)
        # The player who never upgrades: taps and one "1001" launcher at level 1.
        lazy = people_per_second(1 if n else 0, 1, 1, p)
        print("%d    %-10d %-9.1f %-7.0f %.0f s" % (1001 + n, hp, pps, hp / pps, hp / lazy))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=XML_DIR, help="folder for the XML files (default: assets/Xml)")
    ap.add_argument("--report", action="store_true", help="print the planet pacing")
    ap.add_argument("--check", action="store_true", help="compare with the files instead of writing")
    args = ap.parse_args()

    hps = [planet_hp(n) for n in range(PLANETS)]
    assert all(a < b for a, b in zip(hps, hps[1:])), "planet HP must grow"

    rc = write_or_check(outputs(), args.out, args.check, "gen_tables.py")
    if args.report:
        report()
    return rc


if __name__ == "__main__":
    sys.exit(main())
