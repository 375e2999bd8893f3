"""The design decisions of the two fonts: what each language draws with, and the glyphs and
spacing that a plain composite of Noto glyphs does not get right."""

from dataclasses import dataclass

OFL_NOTE = ("This Font Software is licensed under the SIL Open Font License, Version 1.1. "
            "Derived from Noto Sans Gujarati, Noto Sans Devanagari and Noto Sans.")
COPYRIGHT = "Copyright 2010-2020 Google Inc. and Google LLC (Noto); glyph arrangement for the game."


@dataclass(frozen=True)
class Language:
    inventory: str      # tools/glyphtables/<inventory>-inventory.tsv
    file_name: str      # assets/fonts/<file_name>.ttf, also the font's full and PostScript name
    family: str
    noto: str           # the Noto font the glyphs come from
    ref: str            # reference base: a letter that ends in a plain stem
    ra: str
    virama: str
    aa: str
    u_sign: str
    short_i_base: str   # a syllable whose I sign is the one most real single bases need
    long_i_base: str    # likewise for a half form and a base
    long_i_first: int   # first code of the long I signs

    def names(self):
        return {"familyName": self.family, "styleName": "Regular",
                "uniqueFontIdentifier": self.file_name + ";1.000",
                "fullName": self.file_name, "psName": self.file_name,
                "version": "Version 1.000", "copyright": COPYRIGHT,
                "licenseDescription": OFL_NOTE,
                "licenseInfoURL": "https://openfontlicense.org"}


LANGUAGES = [
    Language("gujarati", "GJ-Zemla-Regular-offset", "GJ Zemla", "NotoSansGujarati-Regular.ttf",
             "\u0A97", "\u0AB0", "\u0ACD", "\u0ABE", "\u0AC1", "\u0A95", "\u0A95\u0ACD\u0AA4",
             0xCE),
    Language("hindi", "DV-Zemla-Regular1-Offset2", "DV Zemla", "NotoSansDevanagari-Regular.ttf",
             "\u0917", "\u0930", "\u094D", "\u093E", "\u0941", "\u0915", "\u0915\u094D\u0924",
             0xCE),
]


def postbase(b):
    """The post-base YA: Noto draws it only inside ligatures, so take the ligature DA+YA and
    keep what DA alone does not draw, placed after the base."""
    return b.full("\u0AAF" if b.lang.inventory == "gujarati" else "\u092F")


def subjoined_ra(b):
    name = "vattugujr" if b.lang.inventory == "gujarati" else "vattudeva"
    return [(name, 0, 0)], 0


def nukta(b):
    return [("nuktadeva", 0, 0)], 0


def apply(b, twins):
    """Advances of the kerned bases and their twins, and the kerning pairs."""
    for twin, bases in sorted(twins.items()):
        gaps = [b.specs[g].advance - a for g in bases if (a := mark_anchor(b, g)) is not None]
        rest = max(0, round(sum(gaps) / len(gaps))) if gaps else 0
        b.specs[twin].advance = rest
        for g in bases:
            b.specs[g].advance -= rest
    stroke = 0xC9
    for code, (_gtype, role, text, _twin) in b.inv.rows.items():
        if role != "half":
            continue
        full_text = text.removesuffix(b.lang.virama)
        full_advance = b.noto.shape(full_text)[1]
        k = full_advance - b.specs[code].advance - b.specs[stroke].advance
        if k:
            b.kern[(code, stroke)] = k


def mark_anchor(b, code):
    """Where the marks of a kerned base hang: HarfBuzz's position of the U sign on it, less the
    U sign's offset on the reference base."""
    text = b.inv.rows[code][2]
    run, advance = b.noto.shape(text + b.lang.u_sign)
    ref_run, _ = b.noto.shape(b.lang.ref + b.lang.u_sign)
    u_ref = ref_run[-1]
    offset = u_ref.x - b.ref_end
    marks = [p for p in run if p.advance == 0 and p.name == u_ref.name]
    if not marks or not 0 < marks[-1].x - offset <= advance:
        return None  # the sign is drawn into the base (or hangs off it): no anchor to learn
    return marks[-1].x - offset
