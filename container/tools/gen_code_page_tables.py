#!/usr/bin/env python3
"""Writes container/code_page_tables.cpp: the code-page table (every row,
sorted by page) and the 256 UTF-16 units of each single-byte page.

Sources, in this order of preference, one named per page below:
  icu        ICU's converter of that name, read through the tiny C++ program
             dump_icu_page.cpp (compiled here with g++ and pkg-config icu-uc).
             ICU's windows-N converters are Windows' own tables, including
             what Windows gives for the bytes a page leaves unassigned
             (1252: 0x81 is U+0081).
  windows    The published Windows mapping table, as Python's codecs module
             ships it (its cpNNN modules are generated from the Windows
             tables). Used for the DOS and EBCDIC pages whose ICU tables are
             IBM's and differ from Windows': in the DOS pages IBM swaps 0x1A,
             0x1C and 0x7F (and 437 reads 0xE6 as U+03BC); in 875 and 1026 a
             few bytes differ.
  published  Another published mapping table from Python's codecs module
             (the Mac pages that ICU lacks).
  iso646     A national variant of ISO 646 (ITU-T T.50): US-ASCII with the
             national characters at their positions; 0x80-0xFF unassigned.
  alias      A page that maps exactly like another (visual-order Hebrew
             stores the same characters as logical-order Hebrew).
  refused    No converter in ICU 72 and no published table in Python's codecs
             (Mac Hebrew and Thai; IBM EBCDIC Greek, Korean Extended, Cyrillic
             Russian and Turkish; Ext Alpha Lowercase), a Latin-1 EBCDIC page
             whose published descriptions disagree (20924: "1047 plus euro" or
             Latin-9), or no byte table at all (20269, ISO 6937, whose accents
             are prefixes that combine with the next byte). Conversions with
             the page fail with an error.
Bytes a source leaves unassigned become U+FFFD, which converts back to "?".

Needs no network: run it by hand after changing a source, and commit the
output.  Usage: python3 container/tools/gen_code_page_tables.py
"""
import codecs
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, "..", "code_page_tables.cpp")

ISO646 = {
    # ISO 646 IRV of 1983 (IA5): currency sign and overline.
    20105: {0x24: 0x00A4, 0x7E: 0x203E},
    # German, DIN 66003.
    20106: {0x40: 0x00A7, 0x5B: 0x00C4, 0x5C: 0x00D6, 0x5D: 0x00DC,
            0x7B: 0x00E4, 0x7C: 0x00F6, 0x7D: 0x00FC, 0x7E: 0x00DF},
    # Swedish, SEN 850200 B (ISO-IR 10).
    20107: {0x24: 0x00A4, 0x5B: 0x00C4, 0x5C: 0x00D6, 0x5D: 0x00C5,
            0x7B: 0x00E4, 0x7C: 0x00F6, 0x7D: 0x00E5, 0x7E: 0x203E},
    # Norwegian, NS 4551-1 (ISO-IR 60).
    20108: {0x5B: 0x00C6, 0x5C: 0x00D8, 0x5D: 0x00C5,
            0x7B: 0x00E6, 0x7C: 0x00F8, 0x7D: 0x00E5, 0x7E: 0x203E},
}

TABLE_PAGES = {
    437: ("windows", "cp437"),
    500: ("windows", "cp500"),
    708: ("icu", "ASMO-708"),
    850: ("windows", "cp850"),
    855: ("windows", "cp855"),
    858: ("windows", "cp858"),
    860: ("windows", "cp860"),
    861: ("windows", "cp861"),
    863: ("windows", "cp863"),
    864: ("windows", "cp864"),
    865: ("windows", "cp865"),
    866: ("windows", "cp866"),
    869: ("windows", "cp869"),
    870: ("icu", "ibm-870"),
    874: ("icu", "windows-874"),
    875: ("windows", "cp875"),
    1026: ("windows", "cp1026"),
    1047: ("icu", "ibm-1047"),
    **{p: ("icu", "ibm-%d" % p) for p in range(1140, 1150)},
    **{p: ("icu", "windows-%d" % p) for p in range(1250, 1259)},
    10000: ("icu", "macintosh"),
    10004: ("published", "mac_arabic"),
    10005: ("refused", "Mac Hebrew"),
    10006: ("icu", "x-mac-greek"),
    10007: ("icu", "x-mac-cyrillic"),
    10010: ("published", "mac_romanian"),
    10017: ("icu", "x-MacUkraine"),
    10021: ("refused", "Mac Thai"),
    10029: ("icu", "x-mac-centraleurroman"),
    10079: ("published", "mac_iceland"),
    10081: ("icu", "x-mac-turkish"),
    10082: ("published", "mac_croatian"),
    **{p: ("iso646", p) for p in ISO646},
    20127: ("icu", "US-ASCII"),
    20269: ("refused", "ISO 6937"),
    20273: ("icu", "ibm-273"),
    20277: ("icu", "ibm-277"),
    20278: ("icu", "ibm-278"),
    20280: ("icu", "ibm-280"),
    20284: ("icu", "ibm-284"),
    20285: ("icu", "ibm-285"),
    20290: ("icu", "ibm-290"),
    20297: ("icu", "ibm-297"),
    20420: ("icu", "ibm-420"),
    20423: ("refused", "IBM EBCDIC Greek"),
    20424: ("icu", "ibm-424"),
    20833: ("refused", "IBM EBCDIC Korean Extended"),
    20838: ("icu", "ibm-838"),
    20866: ("icu", "KOI8-R"),
    20871: ("icu", "ibm-871"),
    20880: ("refused", "IBM EBCDIC Cyrillic Russian"),
    20905: ("refused", "IBM EBCDIC Turkish"),
    20924: ("refused", "IBM Latin-1 with euro"),
    21025: ("icu", "ibm-1025"),
    21027: ("refused", "Ext Alpha Lowercase"),
    21866: ("icu", "KOI8-U"),
    **{28590 + n: ("icu", "ISO-8859-%d" % n) for n in range(1, 10)},
    28605: ("icu", "ISO-8859-15"),
    38598: ("alias", 28598),
}

CODEC_PAGES = [255, 511, 767, 1023, 1279, 1535, 1791, 2047]
ICU_PAGES = [932, 936, 949, 950, 1361, 10001, 10002, 10003, 10008,
             20000, 20001, 20002, 20003, 20004, 20005, 20261]


def from_icu(dump, name):
    out = subprocess.run([dump, name], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(out.stderr.strip())
    return [int(v) for v in out.stdout.split()]


def from_python(name):
    units = []
    for byte in range(256):
        try:
            text = bytes([byte]).decode(name)
            units.append(ord(text) if len(text) == 1 else -1)
        except UnicodeDecodeError:
            units.append(-1)
    return units


def from_iso646(page):
    units = list(range(128)) + [-1] * 128
    for byte, unit in ISO646[page].items():
        units[byte] = unit
    return units


def describe(kind, source):
    return {
        "icu": 'ICU "%s"' % source,
        "windows": 'Windows table (Python codec "%s")' % source,
        "published": 'published table (Python codec "%s")' % source,
        "iso646": "ISO 646 national variant",
        "alias": "maps as page %s" % source,
        "refused": "refused: %s" % source,
    }[kind]


def main():
    with tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "dump_icu_page")
        flags = subprocess.check_output(["pkg-config", "--cflags", "--libs", "icu-uc"],
                                        text=True).split()
        subprocess.check_call(["g++", "-O1", os.path.join(HERE, "dump_icu_page.cpp"),
                               "-o", dump] + flags)
        tables = {}
        for page, (kind, source) in sorted(TABLE_PAGES.items()):
            if kind == "icu":
                tables[page] = from_icu(dump, source)
            elif kind in ("windows", "published"):
                codecs.lookup(source)
                tables[page] = from_python(source)
            elif kind == "iso646":
                tables[page] = from_iso646(source)

    lines = [
        "// Generated by container/tools/gen_code_page_tables.py; do not edit.",
        "// The code-page table and the 256 UTF-16 units of each single-byte",
        "// page (U+FFFD: a byte the page leaves unassigned).",
        '#include "container/code_page_rows.h"',
        "",
        "namespace zefdb_utils {",
        "",
        "namespace {",
        "",
    ]
    for page, units in sorted(tables.items()):
        kind, source = TABLE_PAGES[page]
        lines.append("// %d: %s" % (page, describe(kind, source)))
        lines.append("constexpr WCHAR kPage%d[256] = {" % page)
        for row in range(0, 256, 8):
            values = ", ".join("0x%04X" % (u if u >= 0 else 0xFFFD) for u in units[row:row + 8])
            lines.append("    %s," % values)
        lines.append("};")
        lines.append("")
    lines.append("}  // namespace")
    lines.append("")

    rows = []
    for page, (kind, source) in TABLE_PAGES.items():
        if kind == "alias":
            rows.append((page, "CodePageKind::Table", "kPage%d" % source,
                         describe(kind, source)))
        elif kind == "refused":
            rows.append((page, "CodePageKind::Table", "nullptr", describe(kind, source)))
        else:
            rows.append((page, "CodePageKind::Table", "kPage%d" % page, None))
    for page in CODEC_PAGES:
        rows.append((page, "CodePageKind::Converter", "nullptr", "own codec"))
    for page in ICU_PAGES:
        rows.append((page, "CodePageKind::Converter", "nullptr", "ICU"))
    rows.sort()
    assert len(rows) == 111, len(rows)

    lines.append("const CodePageRow kCodePageRows[] = {")
    for page, kind, table, note in rows:
        entry = "    {%d, %s, %s}," % (page, kind, table)
        lines.append(entry + ("  // " + note if note else ""))
    lines.append("};")
    lines.append("")
    lines.append("const int kCodePageRowCount = sizeof kCodePageRows / sizeof kCodePageRows[0];")
    lines.append("")
    lines.append("}  // namespace zefdb_utils")
    with open(OUTPUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
