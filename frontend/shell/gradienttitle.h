#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainterPath>
#include <QTimer>

namespace Tenuro::Shell {

// The window title "Tenuro": letters filled with a moving light gradient (2.4 title widths wide,
// repeated, sliding left by 2.8 widths every 7 s) and a soft glow around them. The light moves
// only while the title can be seen in the active window, at a modest frame rate: an idle window
// should leave the processor idle.
class GradientTitle final : public QLabel
{
    Q_OBJECT

public:
    explicit GradientTitle(const QString &text, QWidget *parent = nullptr);

    // Eight frames a second: the light is broad and slow, and each frame costs the whole window
    // system a round trip.
    static constexpr int FRAME_MS = 125;

    // The gradient's offset in title widths (0 .. 2.8); moves by itself while shown.
    qreal phase() const { return m_phase; }
    void setPhase(qreal phase);
    bool isMoving() const { return m_frames.isActive(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF textBox() const;
    void buildGlow();
    void updateMotion();
    void nextFrame();

    QTimer m_frames;
    QElapsedTimer m_clock; // since the motion last resumed
    qreal m_resumedAt = 0; // the phase at that moment
    qreal m_phase = 0;
    QImage m_glow;
    QPainterPath m_letters;
};

} // namespace Tenuro::Shell
