#!/usr/bin/python3
"""The committed game fonts keep the drawing rules the converter's output relies on."""

import pathlib
import sys
import unittest

from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "fonts"))

import design  # noqa: E402

ZERO_WIDTH = {"virama-sign", "subjoined-ra", "nukta", "sign", "reph"}
SPACING = {"base", "base-lowu", "vowel", "symbol", "placeholder", "half", "postbase",
           "left-sign", "right-sign"}


def inventory(name):
    rows = {}
    path = ROOT / "tools" / "glyphtables" / f"{name}-inventory.tsv"
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.strip() and not line.startswith("#"):
            cols = line.split("\t")
            rows[int(cols[0], 16)] = cols[2]
    return rows


class GameFonts(unittest.TestCase):
    def test_every_code_is_drawn_with_the_advance_its_role_needs(self):
        for lang in design.LANGUAGES:
            font = TTFont(str(ROOT / "assets" / "fonts" / f"{lang.file_name}.ttf"))
            cmap = font.getBestCmap()
            glyf, hmtx = font["glyf"], font["hmtx"]
            for code, role in inventory(lang.inventory).items():
                with self.subTest(font=lang.file_name, code=hex(code), role=role):
                    cp = code if code > 0xFF else 0x100 + code
                    self.assertIn(cp, cmap)
                    name = cmap[cp]
                    advance = hmtx[name][0]
                    inked = glyf[name].numberOfContours != 0
                    if role in ZERO_WIDTH:
                        self.assertEqual(advance, 0)
                        self.assertTrue(inked)
                    elif role in SPACING:
                        self.assertGreater(advance, 0)
                        self.assertTrue(inked)
                    elif role in ("twin", "spare"):
                        self.assertFalse(inked)  # blank: a twin only carries width

    def test_no_shaping_tables_and_ascii_reads(self):
        for lang in design.LANGUAGES:
            font = TTFont(str(ROOT / "assets" / "fonts" / f"{lang.file_name}.ttf"))
            for tag in ("GSUB", "GPOS", "fpgm", "prep"):
                self.assertNotIn(tag, font, f"{lang.file_name} has {tag}")
            cmap = font.getBestCmap()
            for cp in range(0x20, 0x7F):
                self.assertIn(cp, cmap)
            self.assertLess(len(font["kern"].kernTables[0].kernTable), 10920)  # one subtable


if __name__ == "__main__":
    unittest.main()
