"""HarfBuzz shaping of the Noto fonts, by glyph name, for the font generator and the fidelity
measure. HarfBuzz comes through GObject introspection (Debian: gir1.2-harfbuzz-0.0, python3-gi)."""

import pathlib
from dataclasses import dataclass

import gi

gi.require_version("HarfBuzz", "0.0")
from gi.repository import GLib  # noqa: E402
from gi.repository import HarfBuzz as hb  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

NOTO_DIR = pathlib.Path("/usr/share/fonts/truetype/noto")


@dataclass(frozen=True)
class Placed:
    name: str   # glyph name in the shaped font
    gid: int
    x: int      # origin of the glyph, font units, from the start of the run
    y: int
    advance: int
    cluster: int


class Shaper:
    def __init__(self, path):
        self.path = pathlib.Path(path)
        data = self.path.read_bytes()
        self._face = hb.face_create(hb.glib_blob_create(GLib.Bytes.new(data)), 0)
        self._font = hb.font_create(self._face)
        self.tt = TTFont(str(self.path), lazy=True)
        self.order = self.tt.getGlyphOrder()
        self._cache = {}

    def shape(self, text):
        """The glyphs of text as HarfBuzz places them, and the run's total advance."""
        hit = self._cache.get(text)
        if hit is not None:
            return hit
        buf = hb.buffer_create()
        hb.buffer_add_utf8(buf, text.encode("utf-8"), 0, -1)
        hb.buffer_guess_segment_properties(buf)
        hb.shape(self._font, buf, [])
        pen = 0
        run = []
        for info, pos in zip(hb.buffer_get_glyph_infos(buf), hb.buffer_get_glyph_positions(buf)):
            run.append(Placed(self.order[info.codepoint], info.codepoint, pen + pos.x_offset,
                              pos.y_offset, pos.x_advance, info.cluster))
            pen += pos.x_advance
        result = (run, pen)
        self._cache[text] = result
        return result
