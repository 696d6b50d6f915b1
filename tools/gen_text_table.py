#!/usr/bin/env python3
"""Builds the text table from tools/text_table.tsv.

The TSV is the one list of the text tables and IDs the game asks for, with the text of each in
Chinese (Simplified), English, Japanese and Korean. This tool checks it and writes

    assets/Xml/文本表.xml      the table the game loads (element "Root", one element per table,
                               one row per ID with the attributes ID, Chinese, Japanese, Korean,
                               English)
    src/tables/text_ids.h      the table names, the UI IDs and the full (table, ID) list as C++
                               constants, for code and tests

Usage:
    python3 tools/gen_text_table.py           rewrite both files
    python3 tools/gen_text_table.py --check   exit 1 when either file is not what the TSV gives
"""

import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "tools" / "text_table.tsv"
XML_OUT = ROOT / "assets" / "Xml" / "文本表.xml"
HEADER_OUT = ROOT / "src" / "tables" / "text_ids.h"

# Column order of the TSV after table and ID.
LANGUAGES = ["Chinese", "English", "Japanese", "Korean"]
# Attribute order in the XML rows.
XML_LANGUAGES = ["Chinese", "Japanese", "Korean", "English"]

NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
TAG_RE = re.compile(r"^(color=#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?|/color|size=[0-9]+|/size|b|/b)$")

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "class", "compl", "concept", "const", "consteval", "constexpr", "constinit",
    "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete", "do", "double",
    "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr",
    "operator", "or", "or_eq", "private", "protected", "public", "register", "requires", "return",
    "short", "signed", "sizeof", "static", "struct", "switch", "template", "this", "throw", "true",
    "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "while", "xor", "xor_eq",
}


class TableError(Exception):
    pass


def check_text(text, where):
    """Rich-text tags are written [tag]; they must be known and balanced, and nothing else may
    look like a tag, since every [ and ] becomes an angle bracket on screen."""
    if not text.strip():
        raise TableError(f"{where}: empty text")
    if "<" in text or ">" in text:
        raise TableError(f"{where}: write rich-text tags with [ and ], not angle brackets")
    if "\r" in text:
        raise TableError(f"{where}: carriage return in text (use \\n for a line break)")
    open_tags = []
    rest = text
    while True:
        start = rest.find("[")
        stray_close = rest.find("]")
        if start < 0:
            if stray_close >= 0:
                raise TableError(f"{where}: ']' without '['")
            break
        if 0 <= stray_close < start:
            raise TableError(f"{where}: ']' without '['")
        end = rest.find("]", start)
        if end < 0:
            raise TableError(f"{where}: '[' without ']'")
        tag = rest[start + 1:end]
        if not TAG_RE.match(tag):
            raise TableError(f"{where}: unknown rich-text tag [{tag}]")
        name = tag.split("=")[0]
        if name.startswith("/"):
            if not open_tags or open_tags[-1] != name[1:]:
                raise TableError(f"{where}: [{tag}] does not close the last open tag")
            open_tags.pop()
        else:
            open_tags.append(name)
        rest = rest[end + 1:]
    if open_tags:
        raise TableError(f"{where}: tag [{open_tags[-1]}] is never closed")


def read_rows(path):
    rows = []
    seen = set()
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        where = f"{path.name}:{number}"
        if len(fields) != 2 + len(LANGUAGES):
            raise TableError(f"{where}: {len(fields)} columns, expected {2 + len(LANGUAGES)}")
        table, row_id = fields[0], fields[1]
        if not NAME_RE.match(table):
            raise TableError(f"{where}: table name {table!r} is not a plain name")
        if not row_id or row_id != row_id.strip() or any(c.isspace() for c in row_id):
            raise TableError(f"{where}: ID {row_id!r} is empty or holds white space")
        if (table, row_id) in seen:
            raise TableError(f"{where}: {table}/{row_id} is listed twice")
        seen.add((table, row_id))
        texts = dict(zip(LANGUAGES, fields[2:]))
        for lang, text in texts.items():
            check_text(text, f"{where} {table}/{row_id} {lang}")
        rows.append((table, row_id, texts))
    if not rows:
        raise TableError(f"{path}: no rows")
    return rows


def xml_attr(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def tables_in_order(rows):
    order = []
    by_table = {}
    for table, row_id, texts in rows:
        if table not in by_table:
            by_table[table] = []
            order.append(table)
        by_table[table].append((row_id, texts))
    return order, by_table


def build_xml(rows):
    order, by_table = tables_in_order(rows)
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Generated by tools/gen_text_table.py from tools/text_table.tsv: edit that file. -->",
           "<Root>"]
    for table in order:
        out.append(f"  <{table}>")
        for row_id, texts in by_table[table]:
            attrs = " ".join(f'{lang}="{xml_attr(texts[lang])}"' for lang in XML_LANGUAGES)
            out.append(f'    <Row ID="{xml_attr(row_id)}" {attrs}/>')
        out.append(f"  </{table}>")
    out.append("</Root>")
    return "\n".join(out) + "\n"


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def cpp_name(row_id):
    name = row_id if NAME_RE.match(row_id) else re.sub(r"[^A-Za-z0-9_]", "_", row_id)
    if name[0].isdigit():
        name = "_" + name
    return name + "_" if name in CPP_KEYWORDS else name


def build_header(rows):
    order, by_table = tables_in_order(rows)
    out = [
        "#pragma once",
        "// Generated by tools/gen_text_table.py from tools/text_table.tsv, the one list of the text",
        "// tables and IDs the game asks for. Add rows there and run the tool; do not edit this file.",
        "#include <cstddef>",
        "",
        "namespace text_ids {",
        "",
        "// Table names.",
    ]
    for table in order:
        out.append(f"inline constexpr const char* kTable{table} = {cpp_string(table)};")
    out += [
        "",
        "// Numbered IDs are a prefix and a number: \"name_\" + 1001, \"text_\" + 1001, \"day_\" + 3.",
        'inline constexpr const char* kNamePrefix = "name_";',
        'inline constexpr const char* kTextPrefix = "text_";',
        'inline constexpr const char* kDayPrefix = "day_";',
        "",
        "// IDs of the table \"UI\" (a C++ keyword gets a trailing underscore).",
        "namespace ui {",
    ]
    for row_id, _ in by_table.get("UI", []):
        out.append(f"inline constexpr const char* {cpp_name(row_id)} = {cpp_string(row_id)};")
    out += [
        "} // namespace ui",
        "",
        "struct Entry {",
        "    const char* table;",
        "    const char* id;",
        "};",
        "",
        "// Every (table, ID) of the text table, in table order.",
        "inline constexpr Entry kAll[] = {",
    ]
    for table in order:
        for row_id, _ in by_table[table]:
            out.append(f"    {{{cpp_string(table)}, {cpp_string(row_id)}}},")
    out += [
        "};",
        "inline constexpr size_t kCount = sizeof(kAll) / sizeof(kAll[0]);",
        "",
        "} // namespace text_ids",
    ]
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only compare, write nothing")
    args = parser.parse_args()
    try:
        rows = read_rows(SOURCE)
    except TableError as e:
        print(f"gen_text_table: {e}", file=sys.stderr)
        return 1
    outputs = {XML_OUT: build_xml(rows), HEADER_OUT: build_header(rows)}
    stale = [p for p, text in outputs.items() if not p.exists() or p.read_text(encoding="utf-8") != text]
    if args.check:
        for p in stale:
            print(f"gen_text_table: {p.relative_to(ROOT)} is out of date", file=sys.stderr)
        return 1 if stale else 0
    for p in stale:
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_text(outputs[p], encoding="utf-8")
    tables = len({t for t, _, _ in rows})
    print(f"gen_text_table: {len(rows)} rows in {tables} tables; wrote {len(stale)} file(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
