#include "dialoglayer.h"

#include "confirmlayer.h"
#include "formdialog.h"

namespace Tenuro::Panels {

DialogLayer::DialogLayer(QWidget *host)
    : QObject(host)
    , m_form(new FormDialog(host))
    , m_confirm(new ConfirmLayer(host))
{
    for (OverlayLayer *layer : {static_cast<OverlayLayer *>(m_form),
                                static_cast<OverlayLayer *>(m_confirm)}) {
        connect(layer, &OverlayLayer::shown, this, &DialogLayer::layersChanged);
        connect(layer, &OverlayLayer::hidden, this, &DialogLayer::layersChanged);
    }
    // The confirmation layer stays above the form dialog, whichever was shown last.
    connect(m_form, &OverlayLayer::shown, m_confirm, [this] {
        if (m_confirm->isVisible())
            m_confirm->raise();
    });
}

void DialogLayer::openModal(const QString &title, const QString &subtitle,
                            const QList<FormField> &fields, const QString &okText,
                            std::function<void(const FormAnswer &)> done)
{
    m_form->open(title, subtitle, fields, okText, std::move(done));
}

void DialogLayer::closeModal(const FormAnswer &answer)
{
    m_form->close(answer);
}

void DialogLayer::confirmDialog(const QString &title, const QString &text,
                                std::function<void(bool)> done)
{
    m_confirm->ask(title, text, std::move(done));
}

void DialogLayer::informDialog(const QString &title, const QString &text, std::function<void()> done)
{
    m_confirm->inform(title, text, std::move(done));
}

bool DialogLayer::isFormShown() const
{
    return m_form->isVisible();
}

bool DialogLayer::isConfirmShown() const
{
    return m_confirm->isVisible();
}

} // namespace Tenuro::Panels
