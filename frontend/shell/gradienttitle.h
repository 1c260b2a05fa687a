#pragma once

#include <QImage>
#include <QLabel>

class QVariantAnimation;

namespace Tenuro::Shell {

// The window title "Tenuro": letters filled with a moving light gradient (2.4 title widths wide,
// repeated, sliding left by 2.8 widths every 7 s) and a soft glow around them.
class GradientTitle final : public QLabel
{
    Q_OBJECT

public:
    explicit GradientTitle(const QString &text, QWidget *parent = nullptr);

    // The gradient's offset in title widths (0 .. 2.8); moves by itself while shown.
    qreal phase() const { return m_phase; }
    void setPhase(qreal phase);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF textBox() const;
    void buildGlow();

    QVariantAnimation *m_motion;
    qreal m_phase = 0;
    QImage m_glow;
};

} // namespace Tenuro::Shell
