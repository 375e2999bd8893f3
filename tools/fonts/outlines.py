"""Outline work the font generator cannot do with composites: cutting a Noto glyph."""

import booleanOperations
from fontTools.pens.basePen import BasePen
from fontTools.pens.cu2quPen import Cu2QuPointPen
from fontTools.pens.pointPen import SegmentToPointPen
from fontTools.pens.transformPen import TransformPointPen
from fontTools.pens.ttGlyphPen import TTGlyphPointPen


class _Contour:
    def __init__(self):
        self.points = []

    def __len__(self):
        return len(self.points)

    def drawPoints(self, pen):
        pen.beginPath()
        for pt, segment_type, smooth in self.points:
            pen.addPoint(pt, segmentType=segment_type, smooth=smooth)
        pen.endPath()


class _ContourCollector:
    """A point pen that keeps each contour it is given."""

    def __init__(self):
        self.contours = []

    def beginPath(self, identifier=None, **kwargs):
        self.contours.append(_Contour())

    def addPoint(self, pt, segmentType=None, smooth=False, name=None, identifier=None, **kwargs):
        self.contours[-1].points.append((pt, segmentType, smooth))

    def endPath(self):
        pass

    def addComponent(self, glyphName, transformation, identifier=None, **kwargs):
        raise ValueError("clipping expects a glyph without components")


class CubicPen(BasePen):
    """Noto's quadratic outline as cubic curves, which the clipper reads."""

    def __init__(self, out):
        super().__init__(None)
        self.out = out

    def _moveTo(self, pt):
        self.out.moveTo(pt)

    def _lineTo(self, pt):
        self.out.lineTo(pt)

    def _curveToOne(self, p1, p2, p3):
        self.out.curveTo(p1, p2, p3)

    def _closePath(self):
        self.out.closePath()


def clipped(tt, glyph_name, cut):
    """The outline of a Noto glyph right of x = cut, moved left by cut, as a TrueType glyph."""
    source = _ContourCollector()
    tt.getGlyphSet()[glyph_name].draw(CubicPen(SegmentToPointPen(source)))
    box = _Contour()
    box.points = [((cut, -2000), "line", False), ((cut, 3000), "line", False),
                  ((4000, 3000), "line", False), ((4000, -2000), "line", False)]
    out = TTGlyphPointPen(None)
    pen = TransformPointPen(Cu2QuPointPen(out, max_err=1.0), (1, 0, 0, 1, -cut, 0))
    booleanOperations.BooleanOperationManager.intersection(source.contours, [box], pen)
    return out.glyph()


def points(tt, name):
    """The outline points (on and off the curve) of a glyph, components resolved."""
    glyf = tt["glyf"]
    coords, _ends, _flags = glyf[name].getCoordinates(glyf)
    return list(coords)
