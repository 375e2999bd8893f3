"""The generator's encoding and the rules it enforces on the glyph-table sources.

Each rule is tested by breaking one line of the real sources in a scratch copy."""

import pathlib
import shutil
import sys
import tempfile
import unittest

TOOL = pathlib.Path(__file__).resolve().parents[2] / "tools" / "glyphtables"
sys.path.insert(0, str(TOOL))
sys.dont_write_bytecode = True  # keep the source tree clean
import generate  # noqa: E402


def font(name):
    return next(f for f in generate.fonts() if f.name == name)


def tally(lengths):
    counts = {}
    for n in lengths:
        counts[n] = counts.get(n, 0) + 1
    return counts


class EscapedValues(unittest.TestCase):
    def test_one_byte_below_ff_three_bytes_from_ff(self):
        t = generate.Table()
        for value in (0x41, 0xFE, 0xFF, 0x2122):
            t.escaped(value)
        self.assertEqual(bytes(t.data), bytes.fromhex("41 FE FF00FF FF2122"))


class BrokenSources(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.dir)
        for path in TOOL.glob("*-*.*"):
            if path.suffix in (".tsv", ".txt"):
                shutil.copy(path, self.dir)

    def edit(self, file, old, new):
        path = self.dir / file
        text = path.read_text(encoding="utf-8")
        self.assertIn(old, text)
        path.write_text(text.replace(old, new, 1), encoding="utf-8")

    def build_error(self, name):
        with self.assertRaises(generate.SourceError) as caught:
            generate.build(font(name), self.dir)
        return str(caught.exception)

    def test_the_sources_build(self):
        for name in ("gujarati", "hindi"):
            generate.build(font(name), self.dir)

    def test_a_prefix_entry_before_the_longer_entry_is_refused(self):
        # Swap Gujarati KSSA (index 47) ahead of half KSSA (index 0), which it begins.
        path = self.dir / "gujarati-glyphmap.tsv"
        lines = path.read_text(encoding="utf-8").splitlines(keepends=True)
        first = next(i for i, line in enumerate(lines) if line.startswith("0\t"))
        kssa = next(i for i, line in enumerate(lines) if line.startswith("47\t"))
        a, b = lines[first].split("\t", 1), lines[kssa].split("\t", 1)
        lines[first], lines[kssa] = a[0] + "\t" + b[1], b[0] + "\t" + a[1]
        path.write_text("".join(lines), encoding="utf-8")
        self.assertIn("must come after it", self.build_error("gujarati"))

    def test_a_virama_entry_that_ends_in_a_complete_base_is_refused(self):
        # Half KA becomes the full KA: the virama would vanish at the end of a word.
        self.edit("hindi-glyphmap.tsv", "81\t0915 094D\t0x43", "81\t0915 094D\t0x45")
        self.assertIn("ends in the virama", self.build_error("hindi"))

    def test_glyph_codes_must_be_in_the_inventory(self):
        self.edit("hindi-glyphmap.tsv", "\t0x3C 0xC7\t", "\t0x3C 0xFF\t")
        self.assertIn("not in the inventory", self.build_error("hindi"))

    def test_sequences_must_lie_in_the_script_block(self):
        self.edit("gujarati-glyphmap.tsv", "143\t0AB0\t0x2122\tર", "143\t0930\t0x2122\tर")
        self.assertIn("outside the script's block", self.build_error("gujarati"))

    def test_role_and_type_must_agree(self):
        self.edit("gujarati-inventory.tsv", "0x4E\t11\thalf", "0x4E\t10\thalf")
        self.assertIn("role half cannot have glyph type 10", self.build_error("gujarati"))

    def test_inventory_twins_must_match_the_kerning_section(self):
        self.edit("hindi-sections.txt", "kerning 0x45 0xF2", "kerning 0x45 0xF3")
        self.assertIn("twin of 0x45", self.build_error("hindi"))

    def test_a_produced_glyph_cannot_be_a_spare(self):
        self.edit("gujarati-inventory.tsv", "0x2B\t10\tvowel", "0x2B\t10\tspare")
        self.assertIn("glyph 0x2B is a spare", self.build_error("gujarati"))


class CommittedTables(unittest.TestCase):
    """The layout that the loader and the composer's fixed cases rely on."""

    LAYOUT = {
        # size, offsets of the seven counts and of the end byte, glyph-map length counts
        "gujarati": (1496, [0, 381, 1241, 1294, 1311, 1354, 1418, 1495],
                     {1: 64, 2: 48, 3: 33, 4: 21}, {1: 153, 2: 10, 3: 3}),
        "hindi": (1843, [0, 381, 1567, 1628, 1645, 1688, 1767, 1842],
                  {1: 93, 2: 59, 3: 47, 4: 27, 5: 2}, {1: 201, 2: 23, 3: 4}),
    }
    PINNED = {
        "gujarati": {0: ("15 4D 37 4D", "4B"), 47: ("15 4D 37", "4B"), 57: ("06", "2B C9"),
                     96: ("4D 30", "C4"), 105: ("30 4D", "C7"), 115: ("13", "2B C9 E0"),
                     143: ("30", "2122"), 153: ("3F", "CA")},
        "hindi": {0: ("2B 3C 4D 30 42", "A3 DB"), 81: ("15 4D", "43"), 120: ("4D 30", "C5"),
                  121: ("30 4D", "C7"), 195: ("3C", "C3"), 211: ("08", "3C C7"),
                  223: ("29", "78 C3"),
                  **{177 + d: (f"{0x66 + d:02X}", f"{0x30 + d:02X}") for d in range(10)}},
    }

    def test_sizes_offsets_and_length_counts(self):
        for name, (size, offsets, lhs, rhs) in self.LAYOUT.items():
            with self.subTest(name):
                f = font(name)
                table = generate.build(f)
                self.assertEqual(len(table.data), size)
                self.assertEqual(list(table.offsets.values()), offsets)
                self.assertEqual(tally(len(e[1]) for e in f.glyph_map), lhs)
                self.assertEqual(tally(len(e[2]) for e in f.glyph_map), rhs)

    def test_gujarati_map_starts_with_half_kssa_and_ra_takes_the_long_form(self):
        table = generate.build(font("gujarati"))
        self.assertEqual(bytes(table.data[381:389]), bytes.fromhex("A6 04 15 4D 37 4D 01 4B"))
        self.assertEqual(table.data.count(bytes.fromhex("FF 21 22")), 2)

    def test_pinned_entries_keep_their_index(self):
        for name, pinned in self.PINNED.items():
            f = font(name)
            generate.build(f)
            for index, (lhs, rhs) in pinned.items():
                with self.subTest(name=name, index=index):
                    _, got_lhs, got_rhs = f.glyph_map[index]
                    self.assertEqual(got_lhs, [int(x, 16) for x in lhs.split()])
                    self.assertEqual(got_rhs, [int(x, 16) for x in rhs.split()])

    def test_gujarati_digits_have_no_entry(self):
        f = font("gujarati")
        generate.build(f)
        self.assertFalse([e for e in f.glyph_map if any(0x66 <= c <= 0x6F for c in e[1])])


class CheckMode(unittest.TestCase):
    def test_check_fails_on_stale_output_and_passes_after_writing(self):
        out = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, out)
        argv = sys.argv
        self.addCleanup(setattr, sys, "argv", argv)
        sys.argv = ["generate.py", "--check", "--out", str(out)]
        self.assertEqual(generate.main(), 1)
        sys.argv = ["generate.py", "--out", str(out)]
        self.assertEqual(generate.main(), 0)
        sys.argv = ["generate.py", "--check", "--out", str(out)]
        self.assertEqual(generate.main(), 0)
        self.assertEqual(len((out / "GujaratiFontData.inc").read_text().split("0x")) - 1, 1496)


if __name__ == "__main__":
    unittest.main()
