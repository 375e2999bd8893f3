#!/usr/bin/python3
"""Builds the game's two 8-bit Indic fonts from Noto Sans Gujarati / Devanagari and Noto Sans.

Every glyph code c of a glyph inventory (tools/glyphtables/<font>-inventory.tsv) is drawn at
U+0100 + c (the Gujarati RA at U+2122) as a TrueType composite of the Noto glyphs that HarfBuzz
gives for the Unicode sequence the inventory says the code depicts, with the advance and the
mark position that the converter's drawing rules need (tools/glyphtables/README.md). ASCII comes
from Noto Sans so that English text in these fonts still reads.

  generate.py           write assets/fonts/<name>.ttf
  generate.py --check   fail unless the committed fonts are what the sources give
"""

import argparse
import copy
import importlib.util
import io
import pathlib
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib import newTable
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))

import design  # noqa: E402
from shaping import NOTO_DIR, Shaper  # noqa: E402


def _load_glyphtables():
    """The glyph tables' generator, for its reading of the inventories."""
    path = ROOT / "tools" / "glyphtables" / "generate.py"
    spec = importlib.util.spec_from_file_location("glyphtables_generate", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


glyphtables = _load_glyphtables()

OUT_DIR = ROOT / "assets" / "fonts"
LATIN_FONT = "NotoSans-Regular.ttf"
# The sources the committed fonts were built from (assets/fonts/PROVENANCE.md): another version
# of Noto gives other outlines, so --check names it instead of only failing.
SOURCE_VERSIONS = {
    "NotoSansGujarati-Regular.ttf": "Version 2.001",
    "NotoSansDevanagari-Regular.ttf": "Version 2.001",
    LATIN_FONT: "Version 2.004",
}
FIXED_TIME = 0x7C259DC0  # 2026-01-01, in seconds since 1904: the fonts carry no build time
ZWJ = "\u200D"


class Spec:
    """One glyph of the output font: components (source name, dx, dy) and an advance."""

    def __init__(self, components=(), advance=0):
        self.components = list(components)
        self.advance = advance


class Inventory:
    def __init__(self, name):
        self.rows = {}  # code -> (type, role, text, twin)
        path = glyphtables.HERE / f"{name}-inventory.tsv"
        for where, cols in glyphtables.rows(path):
            code, gtype, role, _cps, text, twin, _contains, _note = cols
            self.rows[int(code, 16)] = (int(gtype), role, "" if text == "-" else text,
                                        None if twin == "-" else int(twin, 16))


def codepoint_of(code):
    return code if code > 0xFF else 0x100 + code


class Builder:
    def __init__(self, lang):
        self.lang = lang
        self.noto = Shaper(NOTO_DIR / lang.noto)
        self.latin = Shaper(NOTO_DIR / LATIN_FONT)
        self.inv = Inventory(lang.inventory)
        self.specs = {}
        self.kern = {}
        self.synthetic = {}  # glyphs drawn here rather than copied from Noto
        self.ref_end = self.noto.shape(lang.ref)[1]

    # --- reading HarfBuzz runs -------------------------------------------------------------
    def full(self, text):
        run, advance = self.noto.shape(text)
        return [(p.name, p.x, p.y) for p in run], advance

    def half(self, text):
        """Noto's half form of text (with or without its final virama) and its advance."""
        v = self.lang.virama
        stem = text if text.endswith(v) else text + v
        run, _ = self.noto.shape(stem + ZWJ)
        inked = [p for p in run if p.name not in ("space", "uni200D", "zerowidthjoiner")]
        if len(inked) == 1:
            return [(inked[0].name, 0, 0)], self.noto.tt["hmtx"][inked[0].name][0]
        # No half form in Noto: the full letter, cut to the width a half form needs.
        comps, advance = self.full(text.removesuffix(v))
        return comps, advance - self.stroke_advance()

    def after_base(self, text):
        """Glyphs that text adds after the reference base, relative to the end of that base."""
        lang = self.lang
        reph = lang.ra + lang.virama
        syllable = reph + lang.ref + text[2:] if text.startswith(reph) else lang.ref + text
        run, total = self.noto.shape(syllable)
        base = next(i for i, p in enumerate(run) if p.advance > 0)
        end = run[base].x + run[base].advance
        comps = [(p.name, p.x - end, p.y) for i, p in enumerate(run) if i != base]
        return comps, total - end

    def left_sign(self, text, base_text):
        """An I sign (merged with reph or anusvara): its glyph and marks, from its own origin."""
        lang = self.lang
        reph = lang.ra + lang.virama
        has_reph = text.startswith(reph)
        rest = text[2:] if has_reph else text
        syllable = (reph if has_reph else "") + base_text + rest
        run, _ = self.noto.shape(syllable)
        sign = run[0]
        comps = [(sign.name, 0, sign.y)]
        comps += [(p.name, p.x, p.y) for p in run[1:] if p.advance == 0]
        return comps, sign.advance

    def stroke_advance(self):
        return self.after_base(self.lang.aa)[1]

    # --- the glyph list --------------------------------------------------------------------
    def build_specs(self):
        lang = self.lang
        twins = {}
        for code, (_gtype, role, text, twin) in sorted(self.inv.rows.items()):
            if role == "space":
                self.specs[code] = Spec([], self.latin.shape(" ")[1])
            elif role in ("spare", "twin"):
                self.specs[code] = Spec([], 0)
            elif role == "placeholder":
                self.specs[code] = Spec(*self.full("\u25CC"))
            elif role in ("base", "base-lowu", "vowel", "symbol"):
                self.specs[code] = Spec(*self.full(text))
                if twin is not None:
                    twins.setdefault(twin, []).append(code)
            elif role == "half":
                self.specs[code] = Spec(*self.half(text))
            elif role == "left-sign":
                long = code >= lang.long_i_first
                base_text = lang.long_i_base if long else lang.short_i_base
                self.specs[code] = Spec(*self.left_sign(text, base_text))
            elif role == "postbase":
                self.specs[code] = Spec(*design.postbase(self))
            elif role == "subjoined-ra":
                self.specs[code] = Spec(*design.subjoined_ra(self))
            elif role == "nukta":
                self.specs[code] = Spec(*design.nukta(self))
            elif role in ("virama-sign", "sign", "nasal", "reph", "right-sign"):
                self.specs[code] = Spec(*self.after_base(text))
            else:
                raise SystemExit(f"generate.py: no drawing rule for role {role}")
        design.apply(self, twins)

    def build_latin(self):
        cmap = self.latin.tt.getBestCmap()
        latin = {}
        for cp in range(0x20, 0x7F):
            name = cmap[cp]
            latin[cp] = Spec([(name, 0, 0)], self.latin.tt["hmtx"][name][0])
        return latin

    # --- writing the font ------------------------------------------------------------------
    def font_bytes(self):
        self.build_specs()
        latin = self.build_latin()
        order = [".notdef"]
        glyphs = {".notdef": empty_glyph()}
        metrics = {".notdef": 500}
        cmap = {}
        sources = {}  # output name of a copied source glyph -> (shaper, source name)

        def use(shaper, prefix, comps):
            out = []
            for name, dx, dy in comps:
                if name in self.synthetic:
                    out.append((name, dx, dy))
                    continue
                copied = prefix + name
                sources.setdefault(copied, (shaper, name, prefix))
                out.append((copied, dx, dy))
            return out

        for cp, spec in sorted(latin.items()):
            name = f"uni{cp:04X}"
            order.append(name)
            cmap[cp] = name
            glyphs[name] = composite(use(self.latin, "latn.", spec.components))
            metrics[name] = spec.advance
        for code, spec in sorted(self.specs.items()):
            cp = codepoint_of(code)
            name = f"uni{cp:04X}"
            order.append(name)
            cmap[cp] = name
            glyphs[name] = composite(use(self.noto, "src.", spec.components))
            metrics[name] = spec.advance
        for name, glyph in sorted(self.synthetic.items()):
            glyphs[name] = glyph
            order.append(name)
            metrics[name] = 0
        pending = sorted(sources)
        while pending:
            copied = pending.pop(0)
            if copied in glyphs:
                continue
            shaper, name, prefix = sources[copied]
            glyph = copy.deepcopy(shaper.tt["glyf"][name])
            glyph.expand(shaper.tt["glyf"])
            glyph.program = ttProgram.Program()
            glyph.program.fromBytecode(b"")
            if glyph.isComposite():
                for comp in glyph.components:
                    comp.flags &= ~0x100  # the copied glyphs carry no instructions
                    inner = prefix + comp.glyphName
                    comp.glyphName = inner
                    if inner not in glyphs and inner not in sources:
                        sources[inner] = (shaper, comp.glyphName[len(prefix):], prefix)
                        pending.append(inner)
            glyphs[copied] = glyph
            order.append(copied)
            metrics[copied] = 0

        fb = FontBuilder(1000, isTTF=True)
        fb.setupGlyphOrder(order)
        fb.setupCharacterMap(cmap)
        fb.setupGlyf(glyphs)
        glyf = fb.font["glyf"]
        hmtx = {}
        for name in order:
            g = glyf[name]
            g.recalcBounds(glyf)
            hmtx[name] = (metrics[name], getattr(g, "xMin", 0) if g.numberOfContours else 0)
        fb.setupHorizontalMetrics(hmtx)
        ascent, descent = 1069, 408
        fb.setupHorizontalHeader(ascent=ascent, descent=-descent)
        fb.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
                    usWinAscent=ascent, usWinDescent=descent, achVendID="NONE",
                    fsType=0, usWeightClass=400)
        fb.setupNameTable(self.lang.names())
        fb.setupPost()
        if self.kern:
            table = newTable("kern")
            table.version = 0
            sub = KernTable_format_0()
            sub.version, sub.format, sub.coverage = 0, 0, 1
            sub.kernTable = {(f"uni{codepoint_of(a):04X}", f"uni{codepoint_of(b):04X}"): v
                             for (a, b), v in sorted(self.kern.items())}
            table.kernTables = [sub]
            fb.font["kern"] = table
        head = fb.font["head"]
        head.created = head.modified = FIXED_TIME
        head.fontRevision = 1.0
        fb.font.recalcTimestamp = False
        out = io.BytesIO()
        fb.font.save(out)
        return out.getvalue()


def empty_glyph():
    g = Glyph()
    g.numberOfContours = 0
    return g


def composite(comps):
    if not comps:
        return empty_glyph()
    g = Glyph()
    g.numberOfContours = -1
    g.components = []
    for name, dx, dy in comps:
        c = GlyphComponent()
        c.glyphName = name
        c.x, c.y = int(round(dx)), int(round(dy))
        c.flags = 0x4  # ROUND_XY_TO_GRID
        g.components.append(c)
    return g


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare the committed fonts with what the sources give")
    parser.add_argument("--out", type=pathlib.Path, default=OUT_DIR)
    parser.add_argument("--only", choices=[lang.inventory for lang in design.LANGUAGES])
    args = parser.parse_args()
    for file, wanted in SOURCE_VERSIONS.items():
        found = Shaper(NOTO_DIR / file).tt["name"].getDebugName(5) or ""
        if not found.startswith(wanted):
            print(f"generate.py: {file} is '{found}', the committed fonts come from '{wanted}'",
                  file=sys.stderr)
    stale = []
    for lang in design.LANGUAGES:
        if args.only and lang.inventory != args.only:
            continue
        data = Builder(lang).font_bytes()
        path = args.out / f"{lang.file_name}.ttf"
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    for path in stale:
        print(f"generate.py: {path} is not what the generator gives; run tools/fonts/generate.py "
              "(with the Noto fonts of assets/fonts/PROVENANCE.md)", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
