#pragma once

#include <QPlainTextEdit>

namespace Tenuro::Panels {

// The bulleted conflict lines of the calculation panel, as read-only text that can be selected
// and copied. A few lines show whole; more scroll within MAX_LINES lines, so the source and
// target stay in view. Only the lines on screen are laid out and painted, so a scheme with
// thousands of conflicts refreshes as fast as one with a few.
class ConflictList final : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int MAX_LINES = 8;

    explicit ConflictList(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    QString text() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    QString m_text;
    int m_lineCount = 0;
};

} // namespace Tenuro::Panels
