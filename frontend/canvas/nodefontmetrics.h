#pragma once

#include "textfont.h"

#include <model/nodelayout.h>

#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <array>

namespace Tenuro::Canvas {

// The one measuring service of node and label texts, backed by the node font bundled in the
// program's resources (not a system font), so that rows break alike on every machine, on the
// canvas and in the exports. Measuring and drawing share the same glyphs and advances: a row is
// drawn as the glyph run whose width was measured.
//
// Loading needs a QGuiApplication. Not thread-safe: it memoises widths and glyph runs, and all
// drawing happens on the interface thread.
class NodeFontMetrics final : public Model::NodeTextMetrics
{
public:
    NodeFontMetrics();

    // The process-wide service; the fonts are read-only resources, so one instance serves the
    // canvas and every export.
    static const NodeFontMetrics &shared();

    bool isValid() const;

    double width(Model::NodeFont font, const QString &text) const override;
    double width(TextFont font, const QString &text) const;

    // The text as glyphs on baseline y = 0 starting at x = 0; letterSpacing is added after every
    // glyph. The returned run's bounding width is `advance(...)`.
    QGlyphRun glyphRun(TextFont font, const QString &text, double letterSpacing = 0) const;
    double advance(TextFont font, const QString &text, double letterSpacing) const;

    const QRawFont &rawFont(TextFont font) const { return m_fonts[int(font)]; }

    // The label fonts seen through the node-font seam, so label rows wrap with the same
    // word-wrap rule as node names: Name is the main label font, Sub the secondary one.
    const Model::NodeTextMetrics &labelMetrics() const { return m_labelMetrics; }

private:
    class LabelMetrics final : public Model::NodeTextMetrics
    {
    public:
        explicit LabelMetrics(const NodeFontMetrics &fonts)
            : m_fonts(fonts)
        {}
        double width(Model::NodeFont font, const QString &text) const override;

    private:
        const NodeFontMetrics &m_fonts;
    };

    struct RunKey
    {
        QString text;
        double letterSpacing;
        bool operator==(const RunKey &other) const = default;
    };
    friend size_t qHash(const RunKey &key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.text, key.letterSpacing);
    }

    std::array<QRawFont, TEXT_FONT_COUNT> m_fonts;
    mutable std::array<QHash<QString, double>, TEXT_FONT_COUNT> m_widths;
    mutable std::array<QHash<RunKey, QGlyphRun>, TEXT_FONT_COUNT> m_runs;
    LabelMetrics m_labelMetrics;
};

} // namespace Tenuro::Canvas
