#include "treepanel.h"

#include "cardlist.h"
#include "ownershiptreemodel.h"
#include "treerowdelegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace Tenuro::Panels {

TreePanel::TreePanel(QWidget *parent)
    : QWidget(parent)
    , m_model(new OwnershipTreeModel(this))
    , m_delegate(new TreeRowDelegate(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_expand = new QPushButton(QStringLiteral("Развернуть всё"), this);
    m_expand->setObjectName(QStringLiteral("treeExpandAllButton"));
    m_collapse = new QPushButton(QStringLiteral("Свернуть корни"), this);
    m_collapse->setObjectName(QStringLiteral("treeCollapseRootsButton"));
    for (QPushButton *b : {m_expand, m_collapse}) {
        b->setMinimumHeight(34);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    m_empty = makeEmptyNote(this);
    m_empty->setText(QStringLiteral("Дерево появится после добавления узлов и связей владения."));
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("ownershipTree"));
    m_view->setAccessibleName(QStringLiteral("Дерево владения"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    m_view->setExpandsOnDoubleClick(false);
    m_view->setIndentation(16);
    m_view->setMouseTracking(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QTreeView { background: transparent; border: none; }"));
    column->addWidget(m_empty);
    column->addWidget(m_view);
    m_view->hide();

    connect(m_expand, &QPushButton::clicked, this, &TreePanel::treeExpandAll);
    connect(m_collapse, &QPushButton::clicked, this, &TreePanel::treeCollapseAll);
    connect(m_view, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        emit nodePicked(index.data(OwnershipTreeModel::NodeIdRole).toLongLong());
    });
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.data(OwnershipTreeModel::IsRootRole).toBool())
            emit nodeEditRequested(index.data(OwnershipTreeModel::NodeIdRole).toLongLong());
    });
    connect(m_view, &QTreeView::expanded, this, &TreePanel::fitHeight);
    connect(m_view, &QTreeView::collapsed, this, &TreePanel::fitHeight);
}

void TreePanel::renderTree(const Model::Scheme &scheme)
{
    m_model->rebuild(scheme);
    const bool empty = m_model->rowCount() == 0;
    m_empty->setVisible(empty);
    m_view->setVisible(!empty);
    if (!empty)
        m_view->expandAll();
    fitHeight();
}

void TreePanel::treeExpandAll()
{
    m_view->expandAll();
}

void TreePanel::treeCollapseAll()
{
    // Only the root sections close; rows below keep their state and show again with their root.
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_view->collapse(m_model->index(r, 0));
}

void TreePanel::setAppTheme(const Themes::AppTheme &theme)
{
    m_delegate->setAppTheme(theme);
    m_view->viewport()->update();
}

void TreePanel::fitHeight()
{
    // Rows below a root always show with it, so the visible rows are counted per section; the
    // count stops at the height limit.
    const int rowH = QFontMetrics(m_view->font()).height() + 12;
    const int limit
        = std::max(4 * rowH, std::min(MAX_H, int(window()->height() * MAX_WINDOW_SHARE)));
    int rows = 0;
    for (int r = 0; r < m_model->rowCount() && rows * rowH < limit; ++r)
        rows += m_view->isExpanded(m_model->index(r, 0)) ? m_model->sectionRows(r) : 1;
    m_view->setFixedHeight(std::max(rowH, std::min(limit, rows * rowH + 4)));
    // The panel's own size follows, so the side column gives the tree its room.
    setMinimumHeight(layout()->minimumSize().height());
}

} // namespace Tenuro::Panels
