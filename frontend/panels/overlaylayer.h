#pragma once

#include <QPixmap>
#include <QWidget>

class QFrame;

namespace Tenuro::Panels {

// A modal layer over the whole host widget: a dimmed, blurred picture of what lies behind and a
// card centred on it. A press on the backdrop beside the card emits backdropPressed().
class OverlayLayer : public QWidget
{
    Q_OBJECT

public:
    OverlayLayer(QWidget *host, qreal dimOpacity, int maxCardWidth);

    QFrame *card() const { return m_card; }
    bool isShown() const { return isVisible(); }

    // Shows the layer above its siblings; the backdrop picture is taken just before.
    void showLayer();
    void hideLayer();

signals:
    void backdropPressed();
    void shown();
    void hidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    void placeCard();

private:
    void takeBackdrop();

    QWidget *m_host;
    QFrame *m_card;
    QPixmap m_backdrop;
    qreal m_dim;
    int m_maxCardWidth;
};

} // namespace Tenuro::Panels
