#!/usr/bin/env python3
"""Writes the airship table and the chest table of the game.

    python3 tools/gen_airship_tables.py           # writes assets/Xml/飞船表.xml and assets/Xml/宝箱表.xml
    python3 tools/gen_airship_tables.py --check   # fails when the shipped files differ from the script

Standard library only, no randomness. Edit the curves here, never the XML.

Airship table ("Xml/飞船表")
---------------------------
Row IDs are the ones the planet table names (see tools/gen_tables.py); Key = ID, one model per
row, 34 models in all, each with a name in the text table ("Airship", "name_" + key).

    2001 .. 2008  Size 0 small:   HP = 20 * 1.5^i          single ships, group members and the
                                                           escape capsules of planet events
    2009 .. 2016  Size 1 middle:  HP = 100 * 1.5^i
    2017 .. 2024  Size 2 large:   HP = 400 * 1.5^i
    3001 .. 3006  Size 3 warship: HP = 1200 * 1.8^j        drop a chest on every kill
    4001 .. 4004  transport ships, Size 1 (4001, 4002) or 2 (4003, 4004): HP = 300 * 1.6^j,
                  bring PeopleNumber people when they land; may drop a chest

Profit = 4 gold per hit point (6 for warships), 3 significant digits: a ship pays a little
better than the planet for the same missiles, so shooting it is worth the aim.

Chest table ("Xml/宝箱表")
-------------------------
    1001 .. 1003  kind 1 gold              Number = gold range
    2001 .. 2003  kind 2 diamonds          Number = diamond range
    3001 .. 3003  kind 3 missile fragments Number = fragments drawn; Reward = level-1 missile
                                           rows (Key * 100 + 1) of the first 7 / 14 / 21 kinds
    4001, 4002    kind 4 double income     Reward = the buff row 5001 / 5002 (one bare ID)
    5001, 5002    kind 5 triple income     Reward = the buff row 5003 / 5004
    6001          kind 6 illustrated chest (what it holds is set when granted)
    7001 .. 7012  kind 7 missile upgrade   the planet chests of Planet_over (five planets each);
                                           Reward = level-1 rows of the kinds that band owns
    9001          kind 3 the tutorial's fragment box
    9002          the tutorial reward box: Reward pairs are [reward kind, amount]
"""

import argparse

from gen_common import write_or_check
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
XML_DIR = os.path.join(HERE, "..", "assets", "Xml")
AIRSHIP_FILE = "飞船表.xml"
CHEST_FILE = "宝箱表.xml"
HEADER = '<?xml version="1.0" encoding="utf-8"?>\n'


def three_digits(x):
    x = float(x)
    if x < 1000:
        return int(round(x))
    digits = len(str(int(x))) - 3
    return int(round(x / 10 ** digits)) * 10 ** digits


def airship_rows():
    rows = []
    for cls, base in enumerate((20, 100, 400)):
        for i in range(8):
            sid = 2001 + cls * 8 + i
            hp = three_digits(base * 1.5 ** i)
            rows.append(dict(ID=sid, Key=str(sid), Type=1, HP=hp, Profit=three_digits(hp * 4),
                             ChestID="", PeopleNumber=0, Size=cls))
    for j in range(6):
        sid = 3001 + j
        hp = three_digits(1200 * 1.8 ** j)
        # a warship always drops something; the better boxes get likelier on later warships
        chests = [(1001 + min(2, j // 2), 40), (2001 + min(2, j // 2), 25), (3001 + min(2, j // 2), 25),
                  (4001 + (j % 2), 10)]
        rows.append(dict(ID=sid, Key=str(sid), Type=3, HP=hp, Profit=three_digits(hp * 6),
                         ChestID=";".join(f"{c}|{w}" for c, w in chests), PeopleNumber=0, Size=3))
    for j in range(4):
        sid = 4001 + j
        hp = three_digits(300 * 1.6 ** j)
        chests = [(1001 + min(2, j), 70), (3001, 30)]
        rows.append(dict(ID=sid, Key=str(sid), Type=4, HP=hp, Profit=three_digits(hp * 4),
                         ChestID=";".join(f"{c}|{w}" for c, w in chests),
                         PeopleNumber=three_digits(40 * 2.2 ** j), Size=1 if j < 2 else 2))
    return rows


def level1(kinds):
    return [(1001 + k) * 100 + 1 for k in kinds]


def chest_rows():
    rows = []

    def add(cid, kind, time, number, reward):
        rows.append(dict(ID=cid, Key=str(cid), Type=kind, Time=time, Number=number, Reward=reward))

    for i, (lo, hi) in enumerate(((2000, 5000), (20000, 50000), (200000, 500000))):
        add(1001 + i, 1, 0, f"{lo}|{hi}", "")
    for i, (lo, hi) in enumerate(((10, 30), (30, 80), (80, 200))):
        add(2001 + i, 2, 0, f"{lo}|{hi}", "")
    for i, (count, kinds, wait) in enumerate(((5, 7, 1800), (12, 14, 3600), (25, 21, 7200))):
        ids = level1(range(kinds))
        add(3001 + i, 3, wait, f"{count}|{count * 2}", ";".join(f"{m}|{kinds - n}" for n, m in enumerate(ids)))
    add(4001, 4, 0, "0|0", "5001")
    add(4002, 4, 0, "0|0", "5002")
    add(5001, 5, 0, "0|0", "5003")
    add(5002, 5, 0, "0|0", "5004")
    add(6001, 6, 0, "1|1", "")
    for b in range(12):
        owned = 1 + round(20 * (5 * b) / 59)  # kinds the arsenal holds on that band's first planet
        kinds = list(range(max(0, owned - 4), min(21, owned + 1)))
        ids = level1(kinds)
        reward = ";".join(f"{m}|{10 + 5 * n}" for n, m in enumerate(ids)) if len(ids) > 1 else str(ids[0])
        add(7001 + b, 7, 600, "1|1", reward)
    add(9001, 3, 0, "10|10", "100201|50;100301|50")
    add(9002, 1, 0, "0|0", "1|5000;2|50;4|1002")
    return rows


def table_xml(rows, fields, comment):
    out = [HEADER, f"<!-- Generated by tools/gen_airship_tables.py ({comment}); edit the script, not this file. -->\n",
           "<root>\n"]
    for r in rows:
        attrs = " ".join(f'{f}="{r[f]}"' for f in fields)
        out.append(f"  <item {attrs}/>\n")
    out.append("</root>\n")
    return "".join(out)


def outputs():
    return {
        AIRSHIP_FILE: table_xml(airship_rows(), ["ID", "Key", "Type", "HP", "Profit", "ChestID", "PeopleNumber", "Size"],
                                "airship table"),
        CHEST_FILE: table_xml(chest_rows(), ["ID", "Key", "Type", "Time", "Number", "Reward"], "chest table"),
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    return write_or_check(outputs(), XML_DIR, args.check, "gen_airship_tables.py")


if __name__ == "__main__":
    sys.exit(main())
