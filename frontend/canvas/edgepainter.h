#pragma once

#include "edgegeometry.h"
#include "edgelabel.h"
#include "nodefontmetrics.h"
#include "paintstyle.h"

#include <model/edge.h>

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>

#include <optional>

class QPainter;

namespace Tenuro::Canvas {

enum class EdgeLookKind {
    Plain,
    Ownership,
    OwnershipEio,
    EioOnly,
    MutualForward,
    MutualReverse,
    MutualEioForward,
    MutualEioReverse,
};

struct EdgeLook
{
    QColor line;
    double width = 2.2;
    QList<qreal> dashes; // on, off in scheme units; empty for a solid line
    QColor arrow;
    double k = 5; // arrowhead size in line widths
};

EdgeLookKind edgeLookKind(const Model::Edge &edge, bool hasMutualPartner);
// The look on the canvas, or with style.lookWidths off the single width of the raster.
EdgeLook edgeLook(EdgeLookKind kind, const PaintStyle &style);
EdgeLook edgeLook(EdgeLookKind kind, const PaintStyle &style, bool selected, bool highlighted);

// The filled arrowhead at the polyline's last point along its last segment of non-zero length.
QPolygonF arrowHead(const Polyline &points, const EdgeLook &look, const PaintStyle &style);

struct EdgeLabelDrawing
{
    EdgeLabelLayout layout;
    QColor textColor;
    QList<QGlyphRun> runs;
    QList<QPointF> origins; // baseline starts, scheme units
};

EdgeLabelDrawing prepareEdgeLabelDrawing(const NodeFontMetrics &fonts, const Model::Edge &edge,
                                         const EdgeLabelLayout &layout);
QColor edgeLabelTextColor(const Model::Edge &edge);

// The line in its dash pattern and the arrowhead; with `glow` the highlight glow beneath. With
// `area` (scheme units) only the parts of the line near that area are stroked.
void paintEdgeLine(QPainter &painter, const Polyline &points, const EdgeLook &look,
                   const PaintStyle &style, bool glow, const QRectF *area = nullptr);
// The part of the scheme the painter can reach: its device viewport under the inverse transform.
QRectF paintedArea(const QPainter &painter);
// The box and its rows (the width handles are painted by paintLabelHandle).
void paintEdgeLabel(QPainter &painter, const EdgeLabelDrawing &label, const PaintStyle &style);
void paintLabelHandle(QPainter &painter, QPointF centre, bool hovered);

} // namespace Tenuro::Canvas
