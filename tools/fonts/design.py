"""The design decisions of the two fonts: what each language draws with, and the glyphs and
spacing that a plain composite of Noto glyphs does not get right."""

from dataclasses import dataclass

import outlines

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
    e_sign: str
    # Noto draws the I sign in six (Gujarati) or twelve (Hindi) lengths, the tables have two: the
    # short one is the length most syllables of one consonant take in the dictionaries' words
    # (VA's), the long one the length most clusters that begin with a half form take (STHA's).
    short_i_base: str
    long_i_base: str
    long_i_first: int   # first code of the long I signs
    vowel_letters: dict  # vowel letters the glyph map draws as a body and an upper sign

    def names(self):
        return {"familyName": self.family, "styleName": "Regular",
                "uniqueFontIdentifier": self.file_name + ";1.000",
                "fullName": self.file_name, "psName": self.file_name,
                "version": "Version 1.000", "copyright": COPYRIGHT,
                "licenseDescription": OFL_NOTE,
                "licenseInfoURL": "https://openfontlicense.org"}


LANGUAGES = [
    Language(inventory="gujarati", file_name="GJ-Zemla-Regular-offset", family="GJ Zemla",
             noto="NotoSansGujarati-Regular.ttf", ref="\u0A97", ra="\u0AB0", virama="\u0ACD",
             aa="\u0ABE", u_sign="\u0AC1", e_sign="\u0AC7", short_i_base="\u0AB5",
             long_i_base="\u0AB8\u0ACD\u0AA5", long_i_first=0xCE, vowel_letters={}),
    Language(inventory="hindi", file_name="DV-Zemla-Regular1-Offset2", family="DV Zemla",
             noto="NotoSansDevanagari-Regular.ttf", ref="\u0917", ra="\u0930", virama="\u094D",
             aa="\u093E", u_sign="\u0941", e_sign="\u0947", short_i_base="\u0935",
             long_i_base="\u0938\u094D\u0925", long_i_first=0xCE,
             vowel_letters={"\u090F\u0947": "\u0910", "\u090F\u0945": "\u090D",
                            "\u090F\u0946": "\u090E"}),
]


def postbase(b):
    """The post-base YA: Noto draws it only inside ligatures (TTA+YA, DA+YA), so it is the part
    of the TTA+YA ligature right of where TTA alone ends, moved to the origin."""
    tta = "\u0A9F" if b.lang.inventory == "gujarati" else "\u091F"
    run, total = b.noto.shape(tta + b.lang.virama + ("\u0AAF" if tta == "\u0A9F" else "\u092F"))
    cut = b.noto.shape(tta)[1]
    name = "syn.postbase"
    b.synthetic[name] = outlines.clipped(b.noto.tt, run[0].name, cut)
    return [(name, 0, 0)], total - cut


def subjoined_ra(b):
    """HarfBuzz never leaves the RA sign alone on a consonant (it joins it into ligatures), so
    the sign is Noto's own RA-sign glyph, hung from the pen like the other signs below."""
    name = "vattugujr" if b.lang.inventory == "gujarati" else "vattudeva"
    return [(name, 0, 0)], 0


def nukta(b):
    """Noto precomposes every letter with the nukta; its own nukta glyph hangs from the pen."""
    return [("nuktadeva", 0, 0)], 0


def apply(b, twins):
    """Advances of the kerned bases and their twins, and the kerning pairs."""
    set_twin_advances(b, twins)
    kern_marks(b, twins)
    kern_letters(b)
    kern_half_forms(b)


def set_twin_advances(b, twins):
    for twin, bases in sorted(twins.items()):
        # All bases of a twin share its advance: it is learnt from the plain letter of the
        # group where there is one (the most frequent member), else from the group's mean.
        plain = [g for g in bases if len(b.inv.rows[g][2]) == 1]
        learn = plain if plain and mark_anchor(b, plain[0]) is not None else bases
        gaps = [b.specs[g].advance - a for g in learn if (a := mark_anchor(b, g)) is not None]
        rest = max(0, round(sum(gaps) / len(gaps))) if gaps else 0
        b.specs[twin].advance = rest
        for g in bases:
            b.specs[g].advance -= rest


def kern_half_forms(b):
    stroke = 0xC9
    halves = [(c, r[2]) for c, r in sorted(b.inv.rows.items()) if r[1] == "half"]
    followers = [(c, r[2]) for c, r in sorted(b.inv.rows.items())
                 if r[1] in ("half", "base", "base-lowu") and r[2]]
    for code, text in halves:
        # Noto's half forms are drawn to stand before a consonant; before the stroke that
        # completes them they are too wide, so that pair is kerned to the full letter's width.
        full_text = text.removesuffix(b.lang.virama)
        full_advance = b.noto.shape(full_text)[1]
        k = full_advance - b.specs[code].advance - b.specs[stroke].advance
        if k:
            b.kern[(code, stroke)] = k
        # Before a consonant, the spacing Noto's own kerning gives the pair.
        joined = full_text + b.lang.virama
        half_name = b.specs[code].components[0][0] if b.specs[code].components else None
        for follower, ftext in followers:
            run, joined_width = b.noto.shape(joined + ftext)
            alone, alone_width = b.noto.shape(ftext)
            if len(run) == 1 + len(alone) and run[0].name == half_name:
                k = run[1].x - b.specs[code].advance
            else:
                # Noto draws the pair as one ligature that the glyph map cannot hold: keep its
                # width, so that the rest of the word stands where it should, unless that would
                # push the two glyphs into each other (a stacked ligature, an RA conjunct).
                k = joined_width - b.specs[code].advance - alone_width
                if k < -SQUEEZE * alone_width:
                    continue
            if k:
                b.kern[(code, follower)] = k


SQUEEZE = 0.4  # at most this share of the following letter may go under the half form
MARK_ROLES = ("sign", "virama-sign", "subjoined-ra", "nukta")


def kern_marks(b, twins):
    """A kerned base keeps one mark anchor for all its marks, and its twin one advance for the
    whole group. Where HarfBuzz hangs a mark elsewhere on the plain letter of a group, the pair
    (base, mark) moves the mark there, on every base of the group, and the pair (mark, twin)
    takes the move back."""
    marks = [(c, r[2]) for c, r in sorted(b.inv.rows.items())
             if r[1] in MARK_ROLES and r[2] and b.specs[c].advance == 0 and b.specs[c].components]
    for twin, bases in sorted(twins.items()):
        plain = [g for g in bases if len(b.inv.rows[g][2]) == 1]
        for base in plain[:1]:
            text = b.inv.rows[base][2]
            for mark, mtext in marks:
                name, dx, _dy = b.specs[mark].components[0]
                # a vowel letter drawn as its body and a sign is matched against the letter
                run, _ = b.noto.shape(b.lang.vowel_letters.get(text + mtext, text + mtext))
                found = [p for p in run if p.name == name and p.advance == 0]
                if len(found) == 1:
                    origin = found[0].x
                elif len(run) == 1 and (origin := ligature_mark_origin(b, text, run[0].name,
                                                                      name)) is not None:
                    pass  # Noto draws the letter and the mark as one glyph (DA with U)
                else:
                    continue
                k = origin - (b.specs[base].advance + dx)
                if abs(k) >= 8:
                    # the whole group moves the mark alike, so that the twin's pair is right
                    for member in bases:
                        b.kern[(member, mark)] = k
                    b.kern[(mark, twin)] = -k


def ligature_mark_origin(b, base_text, ligature, mark):
    """Where the mark glyph's origin lies inside a ligature of base and mark: the part of the
    ligature above (or below) the base alone, centred on the same part of the mark glyph."""
    run, _ = b.noto.shape(base_text)
    if len(run) != 1:
        return None
    base_y = [y for _, y in outlines.points(b.noto.tt, run[0].name)]
    mark_pts = outlines.points(b.noto.tt, mark)
    lig_pts = outlines.points(b.noto.tt, ligature)
    if not base_y or not mark_pts or not lig_pts:
        return None
    below = sum(y for _, y in mark_pts) / len(mark_pts) < 0
    edge = min(base_y) - 20 if below else max(base_y) + 20
    part = [x for x, y in lig_pts if (y < edge if below else y > edge)]
    own = [x for x, y in mark_pts if (y < edge if below else y > edge)]
    if not part or not own:
        return None
    return round((min(part) + max(part)) / 2 - (min(own) + max(own)) / 2)


def kern_letters(b):
    """Noto kerns a few letters against the next syllable (after DA and JA in Gujarati): the
    pair is the letter's twin (or the letter) and the first glyph of the next syllable."""
    rows = b.inv.rows
    firsts = [(c, r[2]) for c, r in sorted(rows.items())
              if r[1] in ("half", "base", "base-lowu", "vowel") and r[2]]
    for code, (_gtype, role, text, twin) in sorted(rows.items()):
        if role not in ("base", "base-lowu") or len(text) != 1:
            continue
        _, width = b.noto.shape(text)
        alone_count = len(b.noto.shape(text)[0])
        for follower, ftext in firsts:
            run, _ = b.noto.shape(text + ftext)
            if len(run) != alone_count + len(b.noto.shape(ftext)[0]):
                continue
            k = run[alone_count].x - width
            if k:
                b.kern[(twin if twin is not None else code, follower)] = k


def mark_anchor(b, code):
    """Where the marks of a kerned base hang: HarfBuzz's position of the U sign on it (or of the
    E sign, where U joins the letter), less that sign's offset on the reference base."""
    text = b.inv.rows[code][2]
    for sign in (b.lang.u_sign, b.lang.e_sign):
        run, advance = b.noto.shape(text + sign)
        ref_run, _ = b.noto.shape(b.lang.ref + sign)
        mark = ref_run[-1]
        offset = mark.x - b.ref_end
        marks = [p for p in run if p.advance == 0 and p.name == mark.name]
        if marks and 0 < marks[-1].x - offset <= advance:
            return marks[-1].x - offset
    return None  # the signs are drawn into the base, or hang off it: nothing to learn
