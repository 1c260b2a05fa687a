#pragma once

#include <QScrollArea>

class QLabel;

namespace Tenuro::Panels {

// The bulleted conflict lines of the calculation panel. A few lines show whole; more scroll
// within MAX_LINES lines, so the source and target stay in view and a relayout of the side column
// never measures a list of thousands of lines again.
class ConflictList final : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int MAX_LINES = 8;

    explicit ConflictList(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    QLabel *label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    QLabel *m_label;
    int m_lineCount = 0;
};

} // namespace Tenuro::Panels
