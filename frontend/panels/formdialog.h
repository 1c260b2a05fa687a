#pragma once

#include "formfield.h"
#include "overlaylayer.h"

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace Tenuro::Panels {

// The form dialog: a title, a sub-text, labelled fields and "Отмена" / OK. It shows one request
// at a time; open() while shown replaces the request and the earlier caller never hears back.
class FormDialog final : public OverlayLayer
{
    Q_OBJECT

public:
    using Done = std::function<void(const FormAnswer &answer)>;

    static constexpr int CARD_WIDTH = 560;
    static constexpr qreal DIM = 0.55;

    explicit FormDialog(QWidget *host);

    void open(const QString &title, const QString &subtitle, const QList<FormField> &fields,
              const QString &okText, Done done);
    // Hides the dialog and hands `answer` to the waiting caller, if any.
    void close(const FormAnswer &answer);

    // The answer the OK button would give now.
    QMap<QString, QString> currentAnswer() const;

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The control of a field, named after it.
    QWidget *control(const QString &name) const;

private:
    QWidget *makeControl(const FormField &field, QWidget *parent);

    QLabel *m_title;
    QLabel *m_subtitle;
    QScrollArea *m_scroll;
    QWidget *m_fieldsBox = nullptr;
    QPushButton *m_cancel;
    QPushButton *m_ok;
    QList<FormField> m_fields;
    Done m_done;
};

} // namespace Tenuro::Panels
