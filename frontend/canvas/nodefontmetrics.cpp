#include "nodefontmetrics.h"

#include <QFile>

#include <algorithm>

// Resources of a static library are registered explicitly; outside any namespace by necessity.
static void initNodeFontResources()
{
    Q_INIT_RESOURCE(nodefonts);
}

namespace Tenuro::Canvas {

namespace {

// Memoised texts are mostly names and note rows; a scheme re-laid out many times must not make
// the caches grow without bound.
constexpr qsizetype CACHE_LIMIT = 20000;

struct FontFace
{
    const char *file;
    double pixelSize;
};

constexpr std::array<FontFace, TEXT_FONT_COUNT> FACES = {{
    {"OpenSans-Bold.ttf", 15},
    {"OpenSans-Semibold.ttf", 11},
    {"OpenSans-Regular.ttf", 12},
    {"OpenSans-Bold.ttf", 11},
    {"OpenSans-Semibold.ttf", 10},
}};

QByteArray readFace(const char *file)
{
    QFile f(QStringLiteral(":/fonts/node/") + QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

NodeFontMetrics::NodeFontMetrics()
    : m_labelMetrics(*this)
{
    initNodeFontResources();
    QHash<QByteArray, QByteArray> data;
    for (int i = 0; i < TEXT_FONT_COUNT; ++i) {
        const QByteArray file(FACES[i].file);
        if (!data.contains(file))
            data.insert(file, readFace(FACES[i].file));
        // Unhinted outlines: advances do not depend on the device resolution, so the canvas at
        // any zoom and the export at any scale break rows identically.
        m_fonts[i] = QRawFont(data.value(file), FACES[i].pixelSize, QFont::PreferNoHinting);
    }
}

const NodeFontMetrics &NodeFontMetrics::shared()
{
    static const NodeFontMetrics instance;
    return instance;
}

bool NodeFontMetrics::isValid() const
{
    return std::all_of(m_fonts.begin(), m_fonts.end(),
                       [](const QRawFont &f) { return f.isValid(); });
}

double NodeFontMetrics::width(Model::NodeFont font, const QString &text) const
{
    return width(textFont(font), text);
}

double NodeFontMetrics::width(TextFont font, const QString &text) const
{
    QHash<QString, double> &cache = m_widths[int(font)];
    const auto it = cache.constFind(text);
    if (it != cache.constEnd())
        return *it;
    const QRawFont &raw = m_fonts[int(font)];
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(
        glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
    double w = 0;
    for (const QPointF &a : advances)
        w += a.x();
    if (cache.size() >= CACHE_LIMIT)
        cache.clear();
    cache.insert(text, w);
    return w;
}

double NodeFontMetrics::advance(TextFont font, const QString &text, double letterSpacing) const
{
    if (letterSpacing == 0)
        return width(font, text);
    return width(font, text)
           + letterSpacing * double(glyphRun(font, text, letterSpacing).glyphIndexes().size());
}

QGlyphRun NodeFontMetrics::glyphRun(TextFont font, const QString &text, double letterSpacing) const
{
    QHash<RunKey, QGlyphRun> &cache = m_runs[int(font)];
    const RunKey key{text, letterSpacing};
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QRawFont &raw = m_fonts[int(font)];
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(
        glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double x = 0;
    for (const QPointF &a : advances) {
        positions.append(QPointF(x, 0));
        x += a.x() + letterSpacing;
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    if (cache.size() >= CACHE_LIMIT)
        cache.clear();
    cache.insert(key, run);
    return run;
}

double NodeFontMetrics::LabelMetrics::width(Model::NodeFont font, const QString &text) const
{
    return m_fonts.width(font == Model::NodeFont::Name ? TextFont::LabelMain : TextFont::LabelSub,
                         text);
}

} // namespace Tenuro::Canvas
