#!/usr/bin/env python3
"""Builds the converter's glyph tables from their readable sources.

For each font, three files in this folder hold the table's content:
  <font>-inventory.tsv  every glyph code, its type and role, what it depicts
  <font>-glyphmap.tsv   the glyph map: Unicode sequences and the glyph codes they become
  <font>-sections.txt   the diacritic, property, substitution, combination and kerning sections
and generate.py writes src/converter/font/<Font>FontData.inc, the table's bytes as a
comma-separated list for an array initializer. script-codes.tsv holds the codes that the tables
and the composer share (language ids, blocks, placeholder, om, danda, completion stroke,
joiners); generate.py checks them against each inventory and writes
src/converter/font/ScriptCodes.h, which the converter includes instead of repeating them.

  generate.py            write the two .inc files
  generate.py --check    fail unless the committed .inc files are what the sources give
  generate.py --summary  print section offsets, counts and the codes that nothing produces
"""

import argparse
import pathlib
import sys
import unicodedata
from dataclasses import dataclass, field

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
OUT_DIR = ROOT / "src" / "converter" / "font"

# Glyph types allowed for each role (see README.md).
ROLE_TYPES = {
    "space": {10}, "placeholder": {10}, "symbol": {10}, "vowel": {10}, "base": {10},
    "base-lowu": {26}, "half": {11}, "postbase": {12}, "twin": {10}, "nukta": {1},
    "virama-sign": {2}, "subjoined-ra": {3}, "left-sign": {4}, "right-sign": {5}, "sign": {6},
    "nasal": {8}, "reph": {23}, "spare": None,
}

# Offsets within a script's block (the same in both scripts).
HALANT = 0x4D
NUKTA = 0x3C
MARK_KINDS = range(1, 10)


@dataclass
class Font:
    name: str           # source file prefix
    output: str         # generated file name
    block: int          # Unicode block base of the script
    fixed_codes: set    # codes the composer writes without a table entry
    codes: dict = field(default_factory=dict)      # the shared codes of script-codes.tsv
    glyphs: dict = field(default_factory=dict)     # code -> (type, role, twin, contains)
    depicts: dict = field(default_factory=dict)    # code -> the code points it stands for
    glyph_map: list = field(default_factory=list)  # (line, lhs offsets, rhs codes)
    diacritic: list = field(default_factory=list)  # (marks, merged)
    property: list = field(default_factory=list)   # (glyph, value)
    substitution: list = field(default_factory=list)  # (glyph, mask, [(base type, variant)])
    combination: list = field(default_factory=list)   # (glyph, [kinds])
    kerning: list = field(default_factory=list)       # (glyph, twin)


class SourceError(Exception):
    pass


def fail(where, message):
    raise SourceError(f"{where}: {message}")


def code(text, where):
    try:
        value = int(text, 16)
    except ValueError:
        fail(where, f"'{text}' is not a hexadecimal code")
    if not 0 <= value <= 0xFFFF:
        fail(where, f"code {text} does not fit 16 bits")
    return value


def codepoints(text, where):
    return [code(part, where) for part in text.split()] if text != "-" else []


def rows(path):
    """Yields (where, columns) for every line that is not blank or a comment."""
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        if line.strip() and not line.startswith("#"):
            yield f"{path.name}:{number}", line.split("\t")


def read_inventory(font, src):
    last = -1
    for where, cols in rows(src / f"{font.name}-inventory.tsv"):
        if len(cols) != 8:
            fail(where, f"expected 8 columns, found {len(cols)}")
        c, type_text, role, cps, text, twin, contains, _note = cols
        g = code(c, where)
        if g <= last:
            fail(where, "codes must be strictly ascending")
        last = g
        gtype = int(type_text)
        if role not in ROLE_TYPES:
            fail(where, f"unknown role '{role}'")
        if ROLE_TYPES[role] is not None and gtype not in ROLE_TYPES[role]:
            fail(where, f"role {role} cannot have glyph type {gtype}")
        if not 0 <= gtype <= 255:
            fail(where, "a glyph type is one byte")
        if text != "-" and "".join(map(chr, codepoints(cps, where))) != text:
            fail(where, "text does not match its code points")
        kinds = [int(k) for k in contains.split(",")] if contains != "-" else []
        font.glyphs[g] = (gtype, role, None if twin == "-" else code(twin, where), kinds)
        if text != "-":
            font.depicts[g] = codepoints(cps, where)


def read_glyph_map(font, src):
    for where, cols in rows(src / f"{font.name}-glyphmap.tsv"):
        if len(cols) != 5:
            fail(where, f"expected 5 columns, found {len(cols)}")
        index, cps, glyphs, text, _note = cols
        if int(index) != len(font.glyph_map):
            fail(where, f"index {index} out of sequence (expected {len(font.glyph_map)})")
        seq = codepoints(cps, where)
        if "".join(map(chr, seq)) != text:
            fail(where, "text does not match its code points")
        if not 1 <= len(seq) <= 255:
            fail(where, "a sequence has 1 to 255 characters")
        for cp in seq:
            if cp & 0xFF80 != font.block:
                fail(where, f"U+{cp:04X} lies outside the script's block")
        rhs = codepoints(glyphs, where)
        if not 1 <= len(rhs) <= 255:
            fail(where, "an entry has 1 to 255 glyph codes")
        for g in rhs:
            if g not in font.glyphs:
                fail(where, f"glyph 0x{g:02X} is not in the inventory")
            if font.glyphs[g][1] == "spare":
                fail(where, f"glyph 0x{g:02X} is a spare")
        font.glyph_map.append((where, [cp & 0x7F for cp in seq], rhs))


def read_sections(font, src):
    def known(g, where):
        if g not in font.glyphs:
            fail(where, f"glyph 0x{g:02X} is not in the inventory")
        return g

    for where, cols in rows(src / f"{font.name}-sections.txt"):
        words = cols[0].split() if len(cols) == 1 else fail(where, "tabs are not expected here")
        kind, args = words[0], words[1:]
        if kind == "diacritic":
            if len(args) < 3 or args[-2] != ">":
                fail(where, "expected: diacritic MARK... > MERGED")
            marks = [known(code(a, where), where) for a in args[:-2]]
            font.diacritic.append((marks, known(code(args[-1], where), where)))
        elif kind == "property":
            font.property.append((known(code(args[0], where), where), int(args[1])))
        elif kind == "substitution":
            pairs = []
            for pair in args[2:]:
                base, variant = pair.split(":")
                pairs.append((code(base, where), known(code(variant, where), where)))
            font.substitution.append((known(code(args[0], where), where), code(args[1], where),
                                      pairs))
        elif kind == "combination":
            kinds = [int(k) for k in args[1:]]
            if not kinds or any(k not in MARK_KINDS for k in kinds):
                fail(where, "mark kinds are 1 to 9")
            font.combination.append((known(code(args[0], where), where), kinds))
        elif kind == "kerning":
            font.kerning.append((known(code(args[0], where), where),
                                 known(code(args[1], where), where)))
        else:
            fail(where, f"unknown section '{kind}'")


def comparable(seq):
    """A sequence decomposed, without the virama that ends a half form."""
    text = unicodedata.normalize("NFD", "".join(map(chr, seq)))
    return text[:-1] if text and ord(text[-1]) & 0x7F == HALANT else text


def check_font(font):
    """Rules that keep the table consistent with how the composer reads it."""
    where = f"{font.name}-glyphmap.tsv"
    # The first acceptable entry wins, so no entry may hide a longer one that it begins.
    for i, (wi, lhs_i, _) in enumerate(font.glyph_map):
        for wj, lhs_j, _ in font.glyph_map[i + 1:]:
            if len(lhs_i) < len(lhs_j) and lhs_j[:len(lhs_i)] == lhs_i:
                fail(wi, f"begins the longer entry at {wj} and must come after it")
    for w, lhs, rhs in font.glyph_map:
        # The composer drops a half form that ends a syllable on a virama and falls back to the
        # full consonant with a visible virama; any other base there would swallow the virama.
        if lhs[-1] == HALANT and font.glyphs[rhs[-1]][0] & 15 >= 10 and \
                font.glyphs[rhs[-1]][0] & 15 != 11:
            fail(w, "an entry that ends in the virama must end in a half form or a mark")
        # An entry of one glyph writes that glyph for its sequence: the glyph must depict it
        # (a half form depicts its letter; a nukta letter may be precomposed on either side,
        # or drawn as its letter where the font has no nukta).
        if len(rhs) == 1 and rhs[0] in font.depicts:
            seq = comparable([font.block + cp for cp in lhs])
            if comparable(font.depicts[rhs[0]]) not in (seq, seq.replace(chr(font.block + NUKTA), "")):
                text = "".join(map(chr, font.depicts[rhs[0]]))
                fail(w, f"glyph 0x{rhs[0]:02X} depicts {text}, not this entry's sequence")

    where = f"{font.name}-sections.txt"
    for marks, _ in font.diacritic:
        for g in marks:
            if font.glyphs[g][0] & 15 not in MARK_KINDS:
                fail(where, f"diacritic glyph 0x{g:02X} is not a mark")
    twins = {g: t for g, t in font.kerning}
    if len(twins) != len(font.kerning):
        fail(where, "a glyph has two kerning entries")
    contains = {g: k for g, k in font.combination}
    for g, (_, role, twin, kinds) in font.glyphs.items():
        if twins.get(g) != twin:
            fail(f"{font.name}-inventory.tsv", f"twin of 0x{g:02X} disagrees with the kerning "
                 "section")
        if contains.get(g, []) != kinds:
            fail(f"{font.name}-inventory.tsv", f"contains of 0x{g:02X} disagrees with the "
                 "combination section")
        if role == "twin" and g not in twins.values():
            fail(f"{font.name}-inventory.tsv", f"twin 0x{g:02X} belongs to no base")
    for t in twins.values():
        if font.glyphs[t][1] != "twin":
            fail(where, f"kerned twin 0x{t:02X} does not have the role twin")
    for name, items in (("diacritic", font.diacritic), ("property", font.property),
                        ("substitution", font.substitution),
                        ("combination", font.combination), ("kerning", font.kerning)):
        if len(items) > 255:
            fail(where, f"the {name} section has more than 255 entries")
    produced = produced_codes(font)
    for g, (_, role, _, _) in font.glyphs.items():
        if role == "spare" and g in produced:
            fail(f"{font.name}-inventory.tsv", f"0x{g:02X} is produced but marked spare")


def produced_codes(font):
    produced = set(font.fixed_codes)
    for _, _, rhs in font.glyph_map:
        produced.update(rhs)
    produced.update(merged for _, merged in font.diacritic)
    produced.update(t for _, t in font.kerning)
    for _, _, pairs in font.substitution:
        produced.update(v for _, v in pairs)
    return produced


class Table:
    def __init__(self):
        self.data = bytearray()
        self.offsets = {}

    def mark(self, section):
        self.offsets[section] = len(self.data)

    def byte(self, value):
        if not 0 <= value <= 255:
            raise SourceError(f"{value} does not fit one byte")
        self.data.append(value)

    def escaped(self, value):
        # 0xFF introduces a big-endian 16-bit value, so 0xFF itself takes the long form too.
        if value < 0xFF:
            self.data.append(value)
        else:
            self.data += bytes((0xFF, value >> 8, value & 0xFF))


def encode(font):
    t = Table()
    codes = sorted(font.glyphs)
    t.mark("glyphs")
    t.escaped(len(codes))
    for g in codes:
        t.escaped(g)
    for g in codes:
        t.byte(font.glyphs[g][0])
    t.mark("glyph map")
    t.escaped(len(font.glyph_map))
    for _, lhs, rhs in font.glyph_map:
        t.byte(len(lhs))
        for offset in lhs:
            t.byte(offset)
        t.byte(len(rhs))
        for g in rhs:
            t.escaped(g)
    t.mark("diacritic map")
    t.byte(len(font.diacritic))
    for marks, merged in font.diacritic:
        t.byte(len(marks))
        for g in marks:
            t.escaped(g)
        t.escaped(merged)
    t.mark("property")
    t.byte(len(font.property))
    for g, value in font.property:
        t.escaped(g)
        t.byte(value)
    t.mark("substitution")
    t.byte(len(font.substitution))
    for g, mask, pairs in font.substitution:
        t.escaped(g)
        t.byte(len(pairs))
        t.byte(mask)
        for base, variant in pairs:
            t.byte(base)
            t.escaped(variant)
    t.mark("combination")
    t.byte(len(font.combination))
    for g, kinds in font.combination:
        t.escaped(g)
        t.byte(len(kinds))
        for k in kinds:
            t.byte(k)
    t.mark("kerning")
    t.byte(len(font.kerning))
    for g, twin in font.kerning:
        t.escaped(g)
        t.escaped(twin)
    t.mark("end byte")
    t.byte(0)
    return t


def render(font, table):
    lines = [f"// Generated by tools/glyphtables/generate.py from {font.name}-inventory.tsv,",
             f"// {font.name}-glyphmap.tsv and {font.name}-sections.txt; edit those and regenerate."]
    data = table.data
    for start in range(0, len(data), 16):
        lines.append(", ".join(f"0x{b:02X}" for b in data[start:start + 16]) + ",")
    return "\n".join(lines) + "\n"


def summary(font, table):
    print(f"{font.name}: {len(table.data)} bytes")
    counts = {"glyphs": len(font.glyphs), "glyph map": len(font.glyph_map),
              "diacritic map": len(font.diacritic), "property": len(font.property),
              "substitution": len(font.substitution), "combination": len(font.combination),
              "kerning": len(font.kerning)}
    for section, offset in table.offsets.items():
        print(f"  {section:<14} offset {offset:>5}" +
              (f", {counts[section]} entries" if section in counts else ""))
    lhs = {}
    rhs = {}
    for _, l, r in font.glyph_map:
        lhs[len(l)] = lhs.get(len(l), 0) + 1
        rhs[len(r)] = rhs.get(len(r), 0) + 1
    print("  sequence lengths " + ", ".join(f"{k}: {v}" for k, v in sorted(lhs.items())))
    print("  glyph counts     " + ", ".join(f"{k}: {v}" for k, v in sorted(rhs.items())))
    unused = sorted(g for g in font.glyphs if g not in produced_codes(font))
    print("  not produced     " + " ".join(f"{g:02X}" for g in unused))


def build(font, src=HERE):
    read_inventory(font, src)
    read_glyph_map(font, src)
    read_sections(font, src)
    check_font(font)
    check_script_codes(font)
    return encode(font)


SCRIPT_CODE_FIELDS = ("language", "block", "placeholder", "om", "danda", "completion")
# The role each shared glyph must have in the inventory.
SCRIPT_CODE_ROLES = {"placeholder": "placeholder", "om": "symbol", "danda": "symbol",
                     "completion": "sign"}


def read_script_codes(src=HERE):
    """The scripts' shared codes and the joiners, from script-codes.tsv."""
    where = "script-codes.tsv"
    scripts, joiners = {}, {}
    for n, line in enumerate((src / where).read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = line.split("\t")
        if len(cells) == 2:
            joiners[cells[0]] = int(cells[1], 16)
        elif len(cells) == 1 + len(SCRIPT_CODE_FIELDS):
            values = {}
            for name, cell in zip(SCRIPT_CODE_FIELDS, cells[1:]):
                values[name] = None if cell == "-" else int(cell, 0 if name != "block" else 16)
            scripts[cells[0]] = values
        else:
            fail(f"{where}:{n}", "expected a script line or a joiner line")
    return scripts, joiners


def check_script_codes(font):
    for name, role in SCRIPT_CODE_ROLES.items():
        g = font.codes[name]
        if g is None:
            continue
        if g not in font.glyphs:
            fail("script-codes.tsv", f"{font.name} {name} 0x{g:02X} is not in the inventory")
        if role != "sign" and font.glyphs[g][1] != role:
            fail("script-codes.tsv", f"{font.name} {name} 0x{g:02X} is a "
                 f"{font.glyphs[g][1]}, not a {role}")


def render_script_codes(scripts, joiners):
    lines = ["#pragma once",
             "// Generated by tools/glyphtables/generate.py from script-codes.tsv; edit that and",
             "// regenerate. The codes that the glyph tables and the composer share.",
             "",
             "#include <cstdint>",
             "",
             "namespace housie::EightBitConverter::codes {",
             "",
             "struct ScriptCodes {",
             "    int language;              // TesvoConstants identifier",
             "    char16_t block;            // Unicode block base",
             "    std::uint8_t placeholder;  // base of a sign without a consonant",
             "    std::uint8_t om;           // written directly for the om sign",
             "    std::uint8_t danda;        // written directly for U+0964; 0: none",
             "    std::uint8_t completion;   // completes a half form into the full letter",
             "};",
             ""]
    for name, v in scripts.items():
        lines.append(f"inline constexpr ScriptCodes k{name.capitalize()}{{"
                     f"{v['language']}, 0x{v['block']:04X}, 0x{v['placeholder']:02X}, "
                     f"0x{v['om']:02X}, 0x{(v['danda'] or 0):02X}, 0x{v['completion']:02X}}};")
    lines += ["", "// The shared codes of a language's script; nullptr for a language without tables.",
              "inline constexpr const ScriptCodes* ForLanguage(int language) {"]
    for name in scripts:
        lines += [f"    if (language == k{name.capitalize()}.language) {{",
                  f"        return &k{name.capitalize()};",
                  "    }"]
    lines += ["    return nullptr;", "}", ""]
    for name, cp in joiners.items():
        lines.append(f"inline constexpr char16_t k{name.capitalize()} = 0x{cp:04X};")
    lines += ["", "}  // namespace housie::EightBitConverter::codes", ""]
    return "\n".join(lines)


def fonts(src=HERE):
    """Fresh, unread font records."""
    scripts, _ = read_script_codes(src)
    records = []
    for name, output in (("gujarati", "GujaratiFontData.inc"), ("hindi", "HindiFontData.inc")):
        codes = scripts[name]
        fixed = {codes[k] for k in ("placeholder", "om", "danda", "completion") if codes[k]}
        records.append(Font(name, output, codes["block"], fixed, codes))
    return records


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare the committed files with the sources instead of writing")
    parser.add_argument("--summary", action="store_true", help="print offsets and counts")
    parser.add_argument("--sources", type=pathlib.Path, default=HERE,
                        help="folder of the readable sources (default: this folder)")
    parser.add_argument("--out", type=pathlib.Path, default=OUT_DIR,
                        help="folder of the generated files (default: src/converter/font)")
    args = parser.parse_args()
    stale = []
    try:
        outputs = [(args.out / "ScriptCodes.h", render_script_codes(*read_script_codes(args.sources)))]
        for font in fonts(args.sources):
            table = build(font, args.sources)
            outputs.append((args.out / font.output, render(font, table)))
            if args.summary:
                summary(font, table)
        for path, text in outputs:
            if args.check:
                if not path.exists() or path.read_text(encoding="utf-8") != text:
                    stale.append(path)
            else:
                path.write_text(text, encoding="utf-8")
    except SourceError as error:
        print(f"generate.py: {error}", file=sys.stderr)
        return 1
    if stale:
        for path in stale:
            print(f"generate.py: {path} is not what the sources give; run "
                  "tools/glyphtables/generate.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
