#include "treerowdelegate.h"

#include "ownershiptreemodel.h"

#include <themes/apppainting.h>
#include <themes/apptheme.h>

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace Tenuro::Panels {

TreeRowDelegate::TreeRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_theme(&Themes::appTheme(QString()))
{}

QSize TreeRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(100, QFontMetrics(option.font).height() + 12);
}

void TreeRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const Themes::AppTheme &t = *m_theme;
    const bool root = index.data(OwnershipTreeModel::IsRootRole).toBool();
    const QString name = index.data(Qt::DisplayRole).toString();
    QRect r = option.rect.adjusted(6, 0, -6, 0);
    // Deep chains stop indenting at half the width, so that their names stay readable.
    const int depth = std::min(index.data(OwnershipTreeModel::DepthRole).toInt(),
                               std::max(1, r.width() / 2 / INDENT));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Themes::Fixed::rgba(56, 189, 248, 0.12));
        painter->drawRoundedRect(QRectF(option.rect).adjusted(1, 1, -1, -1), 8, 8);
    }
    // The current row of a focused tree, so that the keyboard's place can be seen.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(t.accent, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option.rect).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
    }
    QFont font = option.font;
    int rightW = 0;
    if (root && index.data(OwnershipTreeModel::HasBranchRole).toBool()) {
        const QRectF a = arrowRect(option.rect);
        const QPointF c = a.center();
        QPolygonF arrow;
        if (index.data(OwnershipTreeModel::IsOpenRole).toBool())
            arrow << c + QPointF(-4, -2) << c + QPointF(4, -2) << c + QPointF(0, 3);
        else
            arrow << c + QPointF(-2, -4) << c + QPointF(-2, 4) << c + QPointF(3, 0);
        painter->setPen(Qt::NoPen);
        painter->setBrush(t.textMuted);
        painter->drawPolygon(arrow);
    }
    if (root) {
        r.setLeft(arrowRect(option.rect).right() + 4);
    } else {
        // One rule per level, the row's text behind the last.
        painter->setPen(Qt::NoPen);
        painter->setBrush(Themes::Fixed::rgba(56, 189, 248, 0.25));
        for (int level = 0; level < depth; ++level)
            painter->drawRect(
                QRectF(r.left() + 8 + level * INDENT, option.rect.top(), 2, option.rect.height()));
        r.setLeft(r.left() + 8 + depth * INDENT);
    }
    if (root) {
        QFont chipFont = font;
        chipFont.setPixelSize(11);
        chipFont.setBold(true);
        const QFontMetrics cfm(chipFont);
        const bool person = index.data(OwnershipTreeModel::IsPersonRole).toBool();
        const QString chip
            = (person ? QStringLiteral("Физлицо") : QStringLiteral("Компания")).toUpper();
        rightW = cfm.horizontalAdvance(chip) + 16;
        const QRectF box(r.right() - rightW, r.center().y() - (cfm.height() + 2) / 2.0, rightW,
                         cfm.height() + 2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Themes::linearGradient(person ? t.personChip : t.companyChip, box));
        painter->drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter->setFont(chipFont);
        painter->setPen(person ? t.personChipText : t.companyChipText);
        painter->drawText(box, Qt::AlignCenter, chip);
        font.setBold(true);
    } else {
        QFont shareFont = font;
        shareFont.setBold(true);
        shareFont.setPixelSize(std::max(10, (font.pixelSize() > 0 ? font.pixelSize() : 14) - 2));
        const QFontMetrics sfm(shareFont);
        const QString share = index.data(OwnershipTreeModel::ShareRole).toString();
        rightW = sfm.horizontalAdvance(share) + 4;
        painter->setFont(shareFont);
        painter->setPen(t.accent);
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, share);
    }
    const QFontMetrics fm(font);
    painter->setFont(font);
    painter->setPen(t.text);
    const int w = std::max(0, r.width() - rightW - 8);
    painter->drawText(QRect(r.left(), r.top(), w, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      fm.elidedText(name, Qt::ElideRight, w));
    painter->restore();
}

} // namespace Tenuro::Panels
