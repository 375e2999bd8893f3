#!/usr/bin/python3
"""How close the game draws Gujarati and Hindi words to the standard rendering.

For each word: the Unicode text shaped by HarfBuzz with Noto, and the converter's glyph codes
drawn with the game's font (advances and kern pairs, no shaping), both unhinted at 64 px per em
on one baseline; a pixel is ink where its coverage is at least 50%. The two images are shifted
so that the left edges of their ink meet, and the word scores the intersection over union of
the two inks. Prints the distribution per language and the worst syllables, and can write an
overlay sheet of the worst words (reference red, ours blue, both dark).

  measure.py --converter build/debug/tools/convert/housie-convert
  measure.py --converter ... --floor tools/fidelity/floor.txt     # fail below the floor
  measure.py --converter ... --sheet worst.png --words my-words.txt --lang gu
  measure.py --validate     # the measure itself: a font against itself, a scrambled mapping
"""

import argparse
import pathlib
import random
import re
import statistics
import subprocess
import sys

import freetype
import numpy as np
from fontTools.ttLib import TTFont

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(ROOT / "tools" / "fonts"))

from shaping import NOTO_DIR, Shaper  # noqa: E402

PX_PER_EM = 64
HEIGHT = 4 * PX_PER_EM
BASELINE = 2 * PX_PER_EM + PX_PER_EM // 2
SUBPIXEL = 4  # pen positions are kept to a quarter pixel
LANGS = {
    "gu": ("NotoSansGujarati-Regular.ttf", "GJ-Zemla-Regular-offset.ttf", 0x0A80),
    "hi": ("NotoSansDevanagari-Regular.ttf", "DV-Zemla-Regular1-Offset2.ttf", 0x0900),
}
DATA = ROOT / "tests" / "data" / "fidelity"


class Raster:
    """Glyph bitmaps of one font by glyph index and quarter-pixel phase, ink already thresholded."""

    def __init__(self, path):
        self.face = freetype.Face(str(path))
        self.face.set_char_size(PX_PER_EM * 64)
        self.scale = PX_PER_EM / self.face.units_per_EM
        self._cache = {}

    def glyph(self, gid, phase):
        key = (gid, phase)
        hit = self._cache.get(key)
        if hit is None:
            delta = freetype.Vector(phase * 64 // SUBPIXEL, 0)
            self.face.set_transform(freetype.Matrix(0x10000, 0, 0, 0x10000), delta)
            self.face.load_glyph(gid, freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP |
                                 freetype.FT_LOAD_RENDER)
            slot = self.face.glyph
            bm = slot.bitmap
            ink = np.array(bm.buffer, dtype=np.uint8).reshape(bm.rows, bm.pitch)[:, :bm.width]
            hit = (ink >= 128, slot.bitmap_left, slot.bitmap_top)
            self._cache[key] = hit
        return hit

    def draw(self, placed):
        """placed: (glyph index, x, y) in font units from the start of the run."""
        items = []
        for gid, x, y in placed:
            q = round(x * self.scale * SUBPIXEL)
            ink, left, top = self.glyph(gid, q % SUBPIXEL)
            items.append((ink, q // SUBPIXEL + left, BASELINE - round(y * self.scale) - top))
        lo = min((px for _, px, _ in items), default=0)
        hi = max((px + ink.shape[1] for ink, px, _ in items), default=1)
        canvas = np.zeros((HEIGHT, max(1, hi - lo)), dtype=bool)
        for ink, px, py in items:
            h, w = ink.shape
            y0, y1 = max(0, py), min(HEIGHT, py + h)
            if y1 > y0 and w:
                canvas[y0:y1, px - lo:px - lo + w] |= ink[y0 - py:y1 - py]
        return canvas


class OurFont:
    """The game font as the renderer uses it: cmap, advances, kern pairs; no shaping."""

    def __init__(self, path):
        self.raster = Raster(path)
        tt = TTFont(str(path))
        self.cmap = tt.getBestCmap()
        order = tt.getGlyphOrder()
        self.gid = {name: i for i, name in enumerate(order)}
        self.advance = {name: tt["hmtx"][name][0] for name in order}
        self.kern = {}
        if "kern" in tt:
            for sub in tt["kern"].kernTables:
                self.kern.update(sub.kernTable)

    def place(self, text):
        placed, pen, prev = [], 0, None
        for ch in text:
            name = self.cmap.get(ord(ch), ".notdef")
            if prev is not None:
                pen += self.kern.get((prev, name), 0)
            placed.append((self.gid[name], pen, 0))
            pen += self.advance[name]
            prev = name
        return placed


class Reference:
    def __init__(self, path):
        self.shaper = Shaper(path)
        self.raster = Raster(path)

    def place(self, text):
        run, _ = self.shaper.shape(text)
        return [(p.gid, p.x, p.y) for p in run]


def iou(a, b):
    def trimmed(img):
        cols = np.flatnonzero(img.any(axis=0))
        return img[:, cols[0]:cols[-1] + 1] if cols.size else img[:, :0]
    a, b = trimmed(a), trimmed(b)
    width = max(a.shape[1], b.shape[1])
    if width == 0:
        return 1.0, a, b
    a = np.pad(a, ((0, 0), (0, width - a.shape[1])))
    b = np.pad(b, ((0, 0), (0, width - b.shape[1])))
    union = np.count_nonzero(a | b)
    return (np.count_nonzero(a & b) / union if union else 1.0), a, b


def convert(converter, lang, texts):
    """The converter's output for each text, one line each."""
    out = subprocess.run([str(converter), "--lang", lang, "-"], input="\n".join(texts) + "\n",
                         capture_output=True, text=True, check=True).stdout.split("\n")
    if len(out) < len(texts):
        raise SystemExit("measure.py: the converter gave fewer lines than it was given")
    return out[:len(texts)]


def syllables(word, block):
    """Orthographic syllables: consonants joined by viramas, with their signs."""
    virama = chr(block + 0x4D)
    cons = f"[{chr(block + 0x15)}-{chr(block + 0x39)}{chr(block + 0x58)}-{chr(block + 0x5F)}]"
    mark = f"[{chr(block + 0x00)}-{chr(block + 0x03)}{chr(block + 0x3A)}-{chr(block + 0x4C)}" \
           f"{chr(block + 0x4E)}-{chr(block + 0x4F)}{chr(block + 0x51)}-{chr(block + 0x57)}" \
           f"{chr(block + 0x62)}-{chr(block + 0x63)}]"
    nukta = chr(block + 0x3C)
    pattern = f"(?:{cons}{nukta}?{virama})*{cons}{nukta}?(?:{virama}|{mark}*)|."
    return re.findall(pattern, word)


def score_words(lang, words, converter, font_path, ref=None, ours=None, codes=None):
    ref = ref or Reference(NOTO_DIR / LANGS[lang][0])
    ours = ours or OurFont(font_path)
    codes = codes if codes is not None else convert(converter, lang, words)
    results = []
    for word, coded in zip(words, codes):
        s, a, b = iou(ref.raster.draw(ref.place(word)), ours.raster.draw(ours.place(coded)))
        results.append((s, word, coded, a, b))
    return results


def summary(lang, results):
    scores = [r[0] for r in results]
    n = len(scores)
    share9 = sum(s >= 0.9 for s in scores) / n
    share8 = sum(s >= 0.8 for s in scores) / n
    unknown = sum("?" in r[2] for r in results)
    print(f"{lang}: {n} words, median IoU {statistics.median(scores):.4f}, "
          f">= 0.9: {100 * share9:.1f}%, >= 0.8: {100 * share8:.1f}%, with '?': {unknown}")
    return share9


def worst_syllables(lang, words, converter, font_path, count):
    block = LANGS[lang][2]
    freq = {}
    for w in words:
        for s in syllables(w, block):
            freq[s] = freq.get(s, 0) + 1
    sylls = sorted(freq)
    results = score_words(lang, sylls, converter, font_path)
    ranked = sorted(results, key=lambda r: -(1 - r[0]) * freq[r[1]])
    print(f"  worst syllables (IoU, words using it):")
    for s, syl, coded, _, _ in ranked[:count]:
        codes = " ".join(f"{ord(c):04X}" for c in coded)
        print(f"    {syl}\t{s:.3f}\t{freq[syl]}\t{codes}")


def write_sheet(path, rows, columns=3):
    """The words in columns: reference ink red, ours blue, both dark; each with its score."""
    from PIL import Image, ImageDraw
    label_w, pad, row_h = 44, 6, HEIGHT // 2
    cell_w = max(a.shape[1] for _, _, _, a, _ in rows) + label_w + pad
    lines = (len(rows) + columns - 1) // columns
    img = Image.new("RGB", (columns * cell_w + pad, lines * (row_h + pad) + pad), "white")
    draw = ImageDraw.Draw(img)
    for i, (s, _word, _coded, a, b) in enumerate(rows):
        left, top = pad + (i // lines) * cell_w, pad + (i % lines) * (row_h + pad)
        a, b = a[HEIGHT // 4:HEIGHT // 4 * 3], b[HEIGHT // 4:HEIGHT // 4 * 3]
        rgb = np.full(a.shape + (3,), 255, dtype=np.uint8)
        rgb[a & ~b] = (215, 40, 40)
        rgb[b & ~a] = (40, 80, 215)
        rgb[a & b] = (40, 30, 50)
        img.paste(Image.fromarray(rgb), (left + label_w, top))
        draw.text((left, top + row_h // 2 - 6), f"{s:.3f}", fill="black")
    img.save(path)


def read_words(path):
    return [w for w in path.read_text(encoding="utf-8").split() if w]


def read_floor(path):
    floor = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.strip() and not line.startswith("#"):
            lang, value = line.split()
            floor[lang] = float(value)
    return floor


def validate(font_dir, converter):
    """The measure must give 1.0 for a font against itself and little for a scrambled mapping."""
    ok = True
    for lang, (noto, ours_file, _) in LANGS.items():
        words = read_words(DATA / f"{lang}-words.txt")[:200]
        ref = Reference(NOTO_DIR / noto)
        same = [iou(ref.raster.draw(ref.place(w)), ref.raster.draw(ref.place(w)))[0]
                for w in words]
        ours = OurFont(font_dir / ours_file)
        codes = sorted({c for c in ours.cmap if c >= 0x100})
        shuffled = codes[:]
        random.Random(7).shuffle(shuffled)
        swap = dict(zip(codes, shuffled))
        words_codes = convert(converter, lang, words)
        scrambled = ["".join(chr(swap.get(ord(c), ord(c))) for c in t) for t in words_codes]
        low = score_words(lang, words, None, None, ref=ref, ours=ours, codes=scrambled)
        low_median = statistics.median(r[0] for r in low)
        print(f"{lang}: itself min {min(same):.4f}; scrambled mapping median {low_median:.3f}")
        ok &= min(same) == 1.0 and low_median < 0.5
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--converter", type=pathlib.Path, help="the housie-convert program")
    parser.add_argument("--lang", action="append", choices=sorted(LANGS))
    parser.add_argument("--words", type=pathlib.Path, help="word list (default: the sample)")
    parser.add_argument("--fonts", type=pathlib.Path, default=ROOT / "assets" / "fonts")
    parser.add_argument("--floor", type=pathlib.Path, help="fail below these shares >= 0.9")
    parser.add_argument("--sheet", type=pathlib.Path, help="overlay of the worst words (PNG)")
    parser.add_argument("--sheet-words", type=int, default=15, help="worst words per language")
    parser.add_argument("--worst", type=int, default=12, help="worst syllables to list")
    parser.add_argument("--validate", action="store_true")
    args = parser.parse_args()
    if not args.converter:
        parser.error("--converter is required")
    if args.validate:
        return 0 if validate(args.fonts, args.converter) else 1
    floor = read_floor(args.floor) if args.floor else {}
    failed = False
    sheet_rows = []
    for lang in args.lang or sorted(LANGS):
        path = args.words or DATA / f"{lang}-words.txt"
        words = read_words(path)
        if not words:
            raise SystemExit(f"measure.py: {path} holds no words")
        font = args.fonts / LANGS[lang][1]
        results = score_words(lang, words, args.converter, font)
        share = summary(lang, results)
        if args.worst:
            worst_syllables(lang, words, args.converter, font, args.worst)
        if lang in floor and share < floor[lang]:
            print(f"  below the floor: {100 * share:.2f}% of words >= 0.9, the floor is "
                  f"{100 * floor[lang]:.2f}%")
            failed = True
        sheet_rows += sorted(results, key=lambda r: r[0])[:args.sheet_words]
    if args.sheet:
        write_sheet(args.sheet, sheet_rows)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
