#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Every seed is made here from our own small spells and settings. The targets
read their numbers from the end of the input (FuzzedDataProvider), so a seed
is the front part (files, lines) followed by the numbers, last consumed
first.
"""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


class Seed:
    """Builds one input: front bytes, then integers taken from the end."""

    def __init__(self):
        self.front = b""
        self.pulled = b""  # the bytes the target pulls from the end, in order

    def text(self, data):
        self.front += data
        return self

    def string(self, data):
        """A ConsumeRandomLengthString: backslashes doubled, then an end."""
        self.front += data.replace(b"\\", b"\\\\") + b"\\e"
        return self

    def int(self, value, size):
        """A ConsumeIntegral of size bytes: its most significant byte first."""
        self.pulled += value.to_bytes(size, "big")
        return self

    def bytes(self):
        return self.front + self.pulled[::-1]


def write(target, name, data):
    d = os.path.join(ROOT, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def record(name, level, schools, reversible, text_file, position, length=None):
    n = len(name) if length is None else length
    raw = name.ljust(60, b"\0")[:60]
    return bytes([n]) + raw + bytes([level]) + struct.pack("<I", schools) + bytes(
        [reversible, text_file]) + struct.pack("<I", position)


def entry(header, attributes, body, reversible=False):
    lines = [header] + ([b"(reverse: the opposite)"] if reversible else []) + attributes + [b""]
    lines += body + [b"", b""]
    return b"".join(line + b"\r\n" for line in lines)


SPELLS = [
    (b"Lantern of Wending", 1, 1 << 4, False,
     [b"Range: touch", b"Duration: 1 hour"], [b"A small light follows the caster."]),
    (b"Ember Dart", 2, 1 << 5, True,
     [b"Range: 30 yards", b"Duration: instant", b"Saving Throw: None"],
     [b"A dart of fire strikes one foe.", b"", b"It cannot miss."]),
    (b"Quiet Ward", 3, (1 << 6) | (1 << 15), False,
     [b"Range: 0", b"Area of Effect: 10-foot radius"],
     [b"No sound leaves the ward.", b"~E+~Note~E-~: a tilde ~ stays as read."]),
]


def spell_text():
    text = b""
    records = []
    for name, level, schools, rev, attrs, body in SPELLS:
        records.append((name, level, schools, rev, len(text)))
        text += entry(b"** " + name.upper() + b" **", attrs, body, rev)
    return text, records


def index_seeds():
    text, recs = spell_text()
    idx = b"".join(record(n, lv, sc, 1 if rv else 0, lv, pos) for n, lv, sc, rv, pos in recs)
    cases = {
        "catalogue": (text, idx, 1, 1, 0),
        "by_name_descending": (text, idx, 2, 1, 0),
        "seventy_three_bytes": (text, idx[:73], 1 | 4, 1, 0),
        "empty_index": (text, b"", 1, 1, 0),
        "long_name_far_offset": (text, record(b"X" * 60, 200, 0xFFFFFFFF, 7, 18, 10 ** 6, 255)
                                 + record(b"Nowhere", 0, 0, 0, 19, 0), 1, 1, 0),
        "small_budget": (text, idx * 4, 1, 0x40, 0),
        "disk_full_mid_save": (text, idx * 3, 2 | 4, 1, (100 << 1) | 1),
        "text_without_cr": (text.replace(b"\r", b"").replace(b"\n", b" "), idx, 1, 1, 0),
        "text_with_nul_and_eof_mark": (text[:40] + b"\0\x1a" + text[40:], idx, 1, 1, 0),
    }
    for name, (t, i, sort, budget, fault) in cases.items():
        s = Seed().text(t + i).int(sort, 1).int(budget, 1).int(fault, 2).int(len(t), 2)
        write("index_file", name, s.bytes())


def spell_text_seeds():
    text, recs = spell_text()
    long_line = b"Range: " + b"far " * 2500 + b"\r\n"
    cases = {}
    for n, lv, sc, rv, pos in recs:
        cases["spell_%d" % lv] = (text, n, lv, sc, 1 if rv else 0, lv, pos)
    cases["past_the_end"] = (text, b"Far", 1, 0, 0, 1, len(text) + 100)
    cases["no_file"] = (text, b"Lost", 1, 0, 0, 0x93, 0)
    cases["line_of_10000"] = (b"HEADER\r\n" + long_line + b"\r\nbody\r\n\r\n\r\n", b"Long", 4, 1, 0, 4, 0)
    cases["reversible_byte_2"] = (text, b"Odd", 9, 1 << 9, 2, 9, 0)
    cases["lone_lf_and_cr"] = (b"H\nRange: 1\r\rbody\n\n\n", b"Mixed", 1, 1, 0, 1, 0)
    for name, (t, spell, lv, sc, rv, tf, pos) in cases.items():
        s = Seed().text(t).int(len(spell), 1)
        chars = spell.ljust(64, b"\0")
        for k in range(8):
            s.int(int.from_bytes(chars[8 * k:8 * k + 8], "little"), 8)
        # An even offset is folded into the text, an odd one taken as it is.
        raw = pos << 1 if pos < len(t) + 2 else pos | 1
        s.int(lv, 1).int(sc, 4).int(rv, 1).int(tf, 1).int(raw & 0xFFFFFFFF, 4)
        s.int(pos // 2, 4).int(0, 1).int(0, 2)
        write("spell_text", name, s.bytes())


def settings_seeds():
    cases = {
        "demo_like": (b"SPELLS", b"INDEX = idx\r\nSPELLS=C:\\SPELLS\r\nPRINTER=EPSON\r\n"
                      b"MAGICRATE=250%\r\nGOTHIC=NO\r\nLPT1=lp:office\r\n", 1),
        "odd_lines": (b"a", b"=x\r\n a = b = c \r\nno equals\r\n\tMAGICRATE\t=\t99999\r\n", 1),
        "lf_only": (b"printer", b"printer=standard\nmagicrate=$3E8\ngothic=No\n", 1),
        "noise": (b"GOTHIC", bytes(range(256)) * 2, 1),
        "small_budget": (b"INDEX", b"INDEX=A\r\n" * 20, 0x10),
        "long_values": (b"SPELLS", b"SPELLS=" + b"D" * 90 + b"\r\nINDEX=" + b"I" * 79 + b"\r\n", 1),
    }
    for name, (key, ini, budget) in cases.items():
        write("settings", name, Seed().string(key).text(ini).int(budget, 1).bytes())


def markup_seeds():
    lines = {
        "title": b"~E+~~C~** Ember Dart **~E-~~L~",
        "level": b"~E+~Level~E-~: 2",
        "underline_tab": b"~U+~x~U-~y~T~z",
        "lone_tilde": b"a~bcdefghijklmnop",
        "adjacent_tildes": b"ab~~cd",
        "epson_codes": b"~C~~L~~R~~E+~~E-~~U+~~U-~~I+~~I-~~DW+~~DW-~~DH+~~DH-~",
        "too_long": b"~C~" + b"w" * 300,
        "lower_case_code": b"~e+~quiet",
    }
    areas = [(19, 61, 1, 12, 0x1E, 0), (4, 77, 1, 3, 0x0E, 1), (1, 80, 1, 25, 0x07, 2),
             (70, 71, 1, 1, 0x1F, 0)]
    for i, (name, line) in enumerate(lines.items()):
        left, right, col, row, attr, driver = areas[i % len(areas)]
        s = Seed().text(line).int(left, 1).int(right, 1).int(col, 1).int(row, 1).int(attr, 1)
        write("markup", name, s.int(driver, 1).bytes())


def range_bytes(span):
    """How many bytes ConsumeIntegralInRange takes for a range this wide."""
    return (span.bit_length() + 7) // 8


def key_parser_seeds():
    def script(timeout, utf8, ops, mouse=False):
        s = Seed().int(timeout - 1, 2).int(1 if utf8 else 0, 1).int(1 if mouse else 0, 1).int(0, 1)
        for op in ops:
            if op[0] == "byte":
                s.int(0, 1).int(op[1], 1)
            elif op[0] == "run":
                s.int(3, 1).string(op[1])
            elif op[0] == "short":
                s.int(4, 1).int(op[1], range_bytes(timeout))
            elif op[0] == "long":
                s.int(6, 1).int(0, range_bytes(3 * timeout))
            elif op[0] == "take":
                s.int(7, 1).int(1, 1)
        return s.bytes()

    def typed(data):
        return [("byte", b) for b in data]

    cases = {
        "arrows": script(100, True, [("run", b"\x1b[A\x1b[B\x1bOC\x1b[1;5D"), ("take",)]),
        "lone_esc": script(100, True, typed(b"\x1b") + [("short", 40), ("long",)] + typed(b"q")),
        "esc_esc": script(50, True, typed(b"\x1b\x1b") + [("long",)]),
        "function_keys": script(100, True, [("run", b"\x1bOP\x1b[15~\x1b[21~\x1b[[A")]),
        "utf8": script(100, True, typed("é█ü".encode("utf-8"))),
        "latin1": script(100, False, typed(bytes([0xE9, 0xFC, 0x80]))),
        "alt_letter": script(100, True, typed(b"\x1bx\x1b\x7f")),
        "overlong": script(100, True, typed(b"\x1b[" + b"9" * 40) + [("long",)] + typed(b"ab")),
        "controls": script(100, True, typed(b"\x00\x03\x08\x09\x0a\x0d\x19\x7f")),
        "mouse_sgr": script(100, True, [("run", b"\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<65;300;40M"),
                                        ("take",)], mouse=True),
        "mouse_x10": script(100, True, typed(b"\x1b[M !!\x1b[M#\xff\x00") + [("long",)],
                            mouse=True),
        "mouse_off": script(100, True, [("run", b"a\x1b[<0;1;1Mb\x1b[M !!c")]),
    }
    for name, data in cases.items():
        write("key_parser", name, data)


def credits_seeds():
    cases = {
        "credits": b"grimwell\r\n\r\nspells by the lantern guild\r\nthank you\r\n",
        "long_line": b"x" * 41 + b"\r\n" + b"y" * 300 + b"\r\n",
        "eof_mark": b"first\r\n\x1asecond\r\n",
        "lf_only": b"one\ntwo\nthree",
    }
    keys = [0x50, 0x48, 0x51, 0x49]  # Down, Up, PgDn, PgUp as two-code keys
    for name, text in cases.items():
        s = Seed().text(text).int(1, 1).int(len(keys) + 1, 1)
        for scan in keys:
            s.int(0, 1).int(scan, 1)
        s.int(27, 1)  # Esc does not close the window
        write("credits", name, s.bytes())


def grep_seeds():
    text, _ = spell_text()
    body = text.replace(b"\r\n", b"\n")
    cases = {
        "two_keywords": (b"fire, ward", body),
        "spaces_and_commas": (b"  ,, dart  ,quiet ward ,", body),
        "no_match": (b"zzz", body),
        "case_and_upper_half": (b"\xe9t\xe9, Ember", b"\xe9t\xe9 ember DART\n"),
        "long_line": (b"needle", b"hay" * 100 + b"needle\n" + b"x" * 260 + b"needle"),
    }
    for name, (typed, lines) in cases.items():
        write("grep", name, Seed().string(typed).text(lines).bytes())


def import_seeds():
    """The test fixtures of each shape, and a few small documents."""
    fixtures = os.path.join(os.path.dirname(ROOT), "..", "tests", "tools", "fixtures")
    for name in ("paragraphs", "open5e_fixtures", "open5e_page", "open5e_v2_fixtures",
                 "open5e_v2_page", "open5e_v2_spell", "srd_translated"):
        with open(os.path.join(fixtures, name + ".json"), "rb") as f:
            write("import", name, f.read())
    write("import", "line_for_line", b'[{"name": "Ember Dart", "level": 2, '
          b'"schools": ["EVOCATION", "ELEMENTAL"], "reversible": true, "reverse": "Douse", '
          b'"attributes": ["Range: 30 yards", "Saving Throw: None"], '
          b'"desc": ["", "**Bold.** a \\\\ and \\\\* star\\nsecond line", "~C~centred"]}]')
    write("import", "bad_syntax", b'[{"name": "Fog", "level": 1,,}]')
    write("import", "api_page", b'{"count": 1, "results": [{"name": "Mote", "desc": "### H\\n'
          b'- item\\n\\n| a | b |\\n|---|---|\\n| 1 | 2 |", "level_int": 0, '
          b'"school": "Illusion", "components": "V, S"}]}')


if __name__ == "__main__":
    index_seeds()
    spell_text_seeds()
    settings_seeds()
    markup_seeds()
    key_parser_seeds()
    credits_seeds()
    grep_seeds()
    import_seeds()
