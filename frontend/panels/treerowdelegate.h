#pragma once

#include <QStyledItemDelegate>

namespace Tenuro::Themes {
struct AppTheme;
}

namespace Tenuro::Panels {

// Paints a row of the ownership tree: a root header (arrow, name and kind chip) or an owned node,
// indented behind one rule per level (name on the left, the direct share in small bold accent
// type on the right). The row under the pointer is tinted; the current row of a focused tree is
// outlined.
class TreeRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TreeRowDelegate(QObject *parent = nullptr);

    void setAppTheme(const Themes::AppTheme &theme) { m_theme = &theme; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int INDENT = 16; // a 2-unit rule, then 14 units
    // Where a header shows the arrow that opens or closes its section.
    static QRect arrowRect(const QRect &row)
    {
        return {row.left() + 4, row.top(), 18, row.height()};
    }

private:
    const Themes::AppTheme *m_theme;
};

} // namespace Tenuro::Panels
