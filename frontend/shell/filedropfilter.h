#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace Tenuro::Shell {

// Lets a window take a file dropped on it: accepts drags that carry a local file and tells the
// first such file on drop. Children that would take the drop themselves (a graphics view
// accepts every drag for its scene) are watched too.
class FileDropFilter final : public QObject
{
    Q_OBJECT

public:
    explicit FileDropFilter(QWidget *window);

    void watch(QWidget *widget);

signals:
    void fileDropped(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Tenuro::Shell
