#pragma once

#include <model/node.h>

#include <QWidget>

class QLabel;
class QPushButton;

namespace Tenuro::Model {
class Scheme;
class SchemeChangeSet;
} // namespace Tenuro::Model
namespace Tenuro::Themes {
struct AppTheme;
}

namespace Tenuro::Panels {

class OwnershipTreeModel;
class RowListView;
class TreeRowDelegate;

// Contents of "Дерево владения": the two buttons, then the tree (or its empty-state box).
class TreePanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MAX_H = 420;
    static constexpr qreal MAX_WINDOW_SHARE = 0.52;

    explicit TreePanel(QWidget *parent = nullptr);

    void renderTree(const Model::Scheme &scheme);
    // Follows one change report: only the rows it touches change.
    void updateTree(const Model::Scheme &scheme, const Model::SchemeChangeSet &changes);
    void treeExpandAll();
    void treeCollapseAll();
    void toggleSection(int section);
    void setAppTheme(const Themes::AppTheme &theme);

    OwnershipTreeModel *model() const { return m_model; }
    RowListView *view() const { return m_view; }
    QLabel *emptyNote() const { return m_empty; }
    QPushButton *expandButton() const { return m_expand; }
    QPushButton *collapseButton() const { return m_collapse; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void nodePicked(Model::NodeId id);
    void nodeEditRequested(Model::NodeId id);

private:
    void fitHeight();

    OwnershipTreeModel *m_model;
    TreeRowDelegate *m_delegate;
    QPushButton *m_expand;
    QPushButton *m_collapse;
    RowListView *m_view;
    QLabel *m_empty;
};

} // namespace Tenuro::Panels
