// Drawing a link on the canvas: from the selected card's handle, or from anywhere on a card with
// Alt held, to another card. The canvas changes nothing itself; it asks for the link dialog with
// both ends chosen.

#include "schemecanvas.h"

#include "linkdragitem.h"
#include "nodecard.h"
#include "nodelayeritem.h"

namespace Tenuro::Canvas {

bool SchemeCanvas::startLinkDrag(QPointF pos, NodeCard *card, Qt::KeyboardModifiers modifiers)
{
    const QPointF p = pt(pos);
    Model::NodeChoice from;
    if (m_linkItem->handleContains(p))
        from = m_linkItem->handleNode();
    else if (card && (modifiers & Qt::AltModifier))
        from = card->nodeId();
    if (!from || !m_scheme.contains(*from))
        return false;
    pickNode(*from);
    m_linkItem->start(*from, p);
    setPointerShape(Qt::CrossCursor);
    return true;
}

void SchemeCanvas::moveLinkDrag(QPointF pos)
{
    const QPointF p = pt(pos);
    const NodeCard *card = m_nodeLayer->nodeAt(p);
    m_linkItem->moveTo(p, card ? Model::NodeChoice(card->nodeId()) : std::nullopt);
}

void SchemeCanvas::endLinkDrag(QPointF pos)
{
    const Model::NodeId from = *m_linkItem->from();
    const NodeCard *card = m_nodeLayer->nodeAt(pt(pos));
    m_linkItem->stop();
    setPointerShape(Qt::OpenHandCursor);
    // Over empty canvas, or back on the card it started from: nothing was drawn.
    if (!card || card->nodeId() == from || !m_scheme.contains(from))
        return;
    emit linkDrawn(from, card->nodeId());
}

} // namespace Tenuro::Canvas
