#include "rasterrender.h"

#include <canvas/edgegeometry.h>
#include <canvas/edgelabel.h>
#include <canvas/edgepainter.h>
#include <canvas/nodefontmetrics.h>
#include <canvas/nodepainter.h>
#include <canvas/paintstyle.h>
#include <model/scheme.h>

#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tenuro::Export {

Q_LOGGING_CATEGORY(lcRaster, "tenuro.export")

using namespace Model;

namespace {

const QColor GRID_COLOR(15, 111, 255, 15); // rgba(15, 111, 255, .06)

// Routes and label boxes of every edge, computed once for the region and the drawing.
struct EdgeGeometry
{
    Canvas::Polyline points;
    bool mutual = false;
    std::optional<Canvas::EdgeLabelLayout> label;
};

std::vector<EdgeGeometry> edgeGeometry(const Scheme &scheme)
{
    const Canvas::NodeFontMetrics &fonts = Canvas::NodeFontMetrics::shared();
    const Canvas::EdgeRouter router(scheme);
    std::vector<EdgeGeometry> out;
    out.reserve(scheme.edges().size());
    for (const Edge &edge : scheme.edges()) {
        EdgeGeometry g;
        router.route(edge, g.points, g.mutual);
        g.label = Canvas::computeEdgeLabelLayout(fonts.labelMetrics(), edge, g.points);
        out.push_back(std::move(g));
    }
    return out;
}

class Box
{
public:
    void add(double x0, double y0, double x1, double y1)
    {
        if (m_empty) {
            m_x0 = x0, m_y0 = y0, m_x1 = x1, m_y1 = y1;
            m_empty = false;
            return;
        }
        m_x0 = std::min(m_x0, x0);
        m_y0 = std::min(m_y0, y0);
        m_x1 = std::max(m_x1, x1);
        m_y1 = std::max(m_y1, y1);
    }
    QRectF rect() const { return QRectF(m_x0, m_y0, m_x1 - m_x0, m_y1 - m_y0); }

private:
    bool m_empty = true;
    double m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
};

std::optional<QRectF> boundsOf(const Scheme &scheme, const std::vector<EdgeGeometry> &edges,
                               double pad)
{
    if (scheme.nodes().empty())
        return std::nullopt;
    // The canvas's bounding box: nodes, polylines and label boxes widened by 12 and 8.
    Box box;
    for (const Node &node : scheme.nodes())
        box.add(node.x, node.y, node.x + node.w, node.y + node.h);
    for (const EdgeGeometry &g : edges) {
        for (const QPointF &p : g.points)
            box.add(p.x(), p.y(), p.x(), p.y());
        if (g.label) {
            const Canvas::EdgeLabelLayout &l = *g.label;
            box.add(l.left - 12, l.top - 8, l.left + l.w + 12, l.top + l.h + 8);
        }
    }
    const QRectF b = box.rect();
    Box region;
    region.add(b.left() - pad, b.top() - pad, b.right() + pad, b.bottom() + pad);
    // Lines and labels keep a margin of their own, which the usual pads already give.
    const double linePad = 0.3 * pad;
    for (const EdgeGeometry &g : edges) {
        for (const QPointF &p : g.points)
            region.add(p.x() - linePad, p.y() - linePad, p.x() + linePad, p.y() + linePad);
        if (g.label) {
            const Canvas::EdgeLabelLayout &l = *g.label;
            region.add(l.left - 14, l.top - 10, l.left + l.w + 14, l.top + l.h + 10);
        }
    }
    return region.rect();
}

Canvas::PaintStyle makeRasterStyle()
{
    Canvas::PaintStyle style;
    style.frameWidth = 1.4;
    style.ellipsis = QStringLiteral("...");
    style.kindCapitals = false;
    style.shadows = false;
    style.states = false;
    style.handles = false;
    style.lookWidths = false;
    style.crispLines = false;
    style.labelFillAlpha = 0.99;
    style.labelStrokeAlpha = 0.95;
    style.labelStrokeWidth = 1;
    return style;
}

} // namespace

RenderOptions exportRenderOptions()
{
    return {QStringLiteral("#ffffff"), true, 2.2, 72};
}

const Canvas::PaintStyle &rasterPaintStyle()
{
    static const Canvas::PaintStyle style = makeRasterStyle();
    return style;
}

std::optional<QRectF> exportBounds(const Scheme &scheme, double pad)
{
    if (scheme.nodes().empty())
        return std::nullopt;
    return boundsOf(scheme, edgeGeometry(scheme), pad);
}

QSize rasterSize(double w, double h, double scale)
{
    return QSize(std::max(1, int(std::lround(w * scale))),
                 std::max(1, int(std::lround(h * scale))));
}

double fittedRasterScale(double w, double h, double scale)
{
    if (w <= 0 || h <= 0)
        return scale;
    double s = std::min({scale, MAX_RASTER_SIDE / w, MAX_RASTER_SIDE / h,
                         std::sqrt(double(MAX_RASTER_PIXELS) / (w * h))});
    // Rounding may still lift a side over the limit by a pixel.
    for (int i = 0; i < 8; ++i) {
        const QSize size = rasterSize(w, h, s);
        if (size.width() <= MAX_RASTER_SIDE && size.height() <= MAX_RASTER_SIDE
            && qint64(size.width()) * size.height() <= MAX_RASTER_PIXELS)
            break;
        s *= 0.9999;
    }
    return s;
}

QImage makeCanvas(double w, double h, double scale)
{
    const QSize size = rasterSize(w, h, scale > 0 ? scale : 2);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        qCCritical(lcRaster) << "cannot allocate a raster of" << size;
    return image;
}

void setRasterTransform(QPainter &painter, QPointF origin, double scale)
{
    painter.resetTransform();
    painter.scale(scale, scale);
    painter.translate(-origin);
}

void drawGrid(QPainter &painter, double w, double h, double step)
{
    if (step <= 0)
        return;
    painter.save();
    QPen pen(GRID_COLOR, 1);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    std::vector<QLineF> lines;
    lines.reserve(size_t(w / step + h / step) + 2);
    for (double x = 0; x <= w; x += step)
        lines.emplace_back(x + 0.5, 0, x + 0.5, h);
    for (double y = 0; y <= h; y += step)
        lines.emplace_back(0, y + 0.5, w, y + 0.5);
    painter.drawLines(lines.data(), int(lines.size()));
    painter.restore();
}

std::optional<RenderResult> renderGraphCanvas(const Scheme &scheme, const RenderOptions &options)
{
    if (scheme.nodes().empty())
        return std::nullopt;
    const double askedScale = options.scale > 0 ? options.scale : 2;
    const double pad = options.pad != 0 ? options.pad : 70;
    const QColor bg(options.bg.isEmpty() ? QStringLiteral("#ffffff") : options.bg);

    const std::vector<EdgeGeometry> edges = edgeGeometry(scheme);
    const QRectF region = *boundsOf(scheme, edges, pad);

    RenderResult result;
    result.region = region;
    result.scale = fittedRasterScale(region.width(), region.height(), askedScale);
    result.reduced = result.scale < askedScale;
    result.image = makeCanvas(region.width(), region.height(), result.scale);
    if (result.image.isNull())
        return result;
    result.image.fill(bg.isValid() ? bg : QColor(Qt::white));

    const Canvas::PaintStyle &style = rasterPaintStyle();
    const Canvas::NodeFontMetrics &fonts = Canvas::NodeFontMetrics::shared();
    QPainter painter(&result.image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    if (options.grid.value_or(true)) {
        setRasterTransform(painter, QPointF(0, 0), result.scale);
        drawGrid(painter, region.width(), region.height(), Canvas::GRID);
    }
    setRasterTransform(painter, region.topLeft(), result.scale);

    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge &edge = scheme.edges()[i];
        const Canvas::EdgeLook look
            = Canvas::edgeLook(Canvas::edgeLookKind(edge, edges[i].mutual), style);
        Canvas::paintEdgeLine(painter, edges[i].points, look, style, false);
    }
    for (const Node &node : scheme.nodes()) {
        const Canvas::NodeDrawing drawing = Canvas::prepareNodeDrawing(fonts, node, style);
        Canvas::paintNodeFrame(painter, drawing, style, Canvas::NodeState::Normal, nullptr);
        Canvas::paintNodeCard(painter, drawing, style, nullptr);
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i].label)
            continue;
        const Canvas::EdgeLabelDrawing label
            = Canvas::prepareEdgeLabelDrawing(fonts, scheme.edges()[i], *edges[i].label);
        Canvas::paintEdgeLabel(painter, label, style);
    }
    return result;
}

} // namespace Tenuro::Export
