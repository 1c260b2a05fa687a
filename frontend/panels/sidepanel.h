#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>

class QLabel;
class QVBoxLayout;

namespace Tenuro::Themes {
struct AppTheme;
}

namespace Tenuro::Panels {

// One panel of the side column: a heading, a sub-text and the body its contents go into.
class SidePanel final : public QFrame
{
    Q_OBJECT

public:
    SidePanel(const QString &heading, const QString &subtext, QWidget *parent = nullptr);

    QLabel *headingLabel() const { return m_heading; }
    QLabel *subtextLabel() const { return m_subtext; }
    // The panel's contents are added here, under the sub-text.
    QVBoxLayout *body() const { return m_body; }

    void setAppTheme(const Themes::AppTheme &theme);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_heading;
    QLabel *m_subtext;
    QVBoxLayout *m_body;
    QColor m_fill;
    QColor m_border;
    // The translucent rounded card, drawn once per size and theme: every repaint of a list or a
    // label inside the panel would otherwise fill and stroke the rounded outline again.
    QPixmap m_background;
};

} // namespace Tenuro::Panels
