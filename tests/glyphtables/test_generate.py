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
