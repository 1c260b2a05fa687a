#include "exportcommands.h"

#include "editorsession.h"
#include "keyvaluestore.h"
#include "mainwindow.h"
#include "ownerthreshold.h"

#include "analysis/collect.h"
#include "export/exportfiles.h"
#include "export/pdfreport.h"
#include "export/rasterrender.h"
#include "export/signrtf.h"
#include "model/values.h"
#include "panels/dialoglayer.h"
#include "panels/formfield.h"

#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>

namespace Tenuro::Shell {

Q_LOGGING_CATEGORY(lcExport, "tenuro.export")

namespace {

std::optional<Model::NodeId> choiceId(const QString &text)
{
    bool ok = false;
    const qlonglong id = text.toLongLong(&ok);
    return ok ? std::optional<Model::NodeId>(id) : std::nullopt;
}

// Runs work on a worker thread and then done(result) on the interface thread, unless the
// commands are gone by then.
template<typename Work, typename Done>
void runOffThread(QObject *context, Work work, Done done)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)] {
        auto result = std::make_shared<decltype(work())>(work());
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard,
            [guard, result, done] {
                if (guard)
                    done(*result);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

Export::RenderOptions signOptions(const Model::Scheme &scheme)
{
    Export::RenderOptions options = Export::exportRenderOptions();
    if (const std::optional<QRectF> region = Export::exportBounds(scheme, options.pad))
        options.scale = Export::signRasterScale(region->width(), options.scale);
    return options;
}

QString reducedRasterNotice(int width, int height)
{
    return QStringLiteral("Схема слишком велика: изображение уменьшено до %1 × %2 пикселей.")
        .arg(width)
        .arg(height);
}

ExportCommands::ExportCommands(MainWindow &window, KeyValueStore &store)
    : QObject(&window)
    , m_window(window)
    , m_store(store)
{}

void ExportCommands::savePNG()
{
    const std::optional<Export::RenderResult> raster
        = Export::renderGraphCanvas(m_window.session().scheme(), Export::exportRenderOptions());
    if (!raster) {
        fail(QStringLiteral("Схема пуста."));
        return;
    }
    if (raster->image.isNull()) {
        fail(QStringLiteral("Не удалось построить изображение схемы."));
        return;
    }
    if (raster->reduced)
        m_window.showNotice(reducedRasterNotice(raster->image.width(), raster->image.height()));
    const QImage image = raster->image;
    runOffThread(
        this, [image] { return Export::encodePng(image); },
        [this](const QByteArray &png) {
            // No picture, no file and no message.
            if (png.isEmpty()) {
                qCCritical(lcExport) << "PNG encoding produced no image";
                finish();
                return;
            }
            offer(png, QStringLiteral("tenuro-graph.png"), QStringLiteral("image/png"),
                  QStringLiteral("Не удалось сохранить файл: "));
        });
}

void ExportCommands::savePDF()
{
    if (m_window.session().scheme().nodes().empty()) {
        fail(QStringLiteral("Сначала создайте схему."));
        return;
    }
    m_window.showNotice(QStringLiteral("Готовлю PDF..."));
    // The notice is painted before the interface thread is busy with the document.
    QMetaObject::invokeMethod(this, &ExportCommands::buildPdf, Qt::QueuedConnection);
}

void ExportCommands::buildPdf()
{
    EditorSession &session = m_window.session();
    const Model::Scheme &scheme = session.scheme();
    Analysis::CalculationRequest request;
    request.source = choiceId(session.source());
    request.target = choiceId(session.target());
    request.onlyPersons = session.onlyPersons();
    request.threshold = readOwnerThreshold(m_store);
    const std::optional<Export::PdfReport> report
        = Export::buildOwnershipReportPdf(scheme, Analysis::collect(scheme, request));
    if (!report) {
        fail(QStringLiteral("Сначала создайте схему."));
        return;
    }
    if (!report->error.isEmpty()) {
        qCCritical(lcExport).noquote() << "PDF export failed:" << report->error;
        fail(QStringLiteral("Ошибка при создании PDF: ") + report->error);
        return;
    }
    if (report->reduced) {
        m_window.showNotice(
            QStringLiteral("Готовлю PDF...\n")
            + reducedRasterNotice(report->schemePixels.width(), report->schemePixels.height()));
    }
    offer(report->bytes, QStringLiteral("tenuro-report.pdf"), QStringLiteral("application/pdf"),
          QStringLiteral("Ошибка при создании PDF: "));
}

void ExportCommands::saveWordSign()
{
    EditorSession &session = m_window.session();
    const Model::Scheme &scheme = session.scheme();
    if (scheme.nodes().empty()) {
        fail(QStringLiteral("Сначала создайте схему."));
        return;
    }
    const auto remembered
        = [this](const QString &key) { return m_store.read(key).value_or(QString()); };
    QString company = remembered(Export::SIGN_CO_KEY);
    if (company.isEmpty()) {
        const std::optional<Model::NodeId> target = choiceId(session.target());
        const Model::Node *node = target ? scheme.node(*target) : nullptr;
        if (node && !Model::isPerson(*node))
            company = node->name;
    }
    QString date = remembered(Export::SIGN_DATE_KEY);
    if (date.isEmpty())
        date = Export::defaultSignDate();

    const auto field = [](const char *name, const QString &label, const QString &value,
                          const QString &placeholder) {
        Panels::FormField f;
        f.name = QString::fromLatin1(name);
        f.label = label;
        f.value = value;
        f.placeholder = placeholder;
        return f;
    };
    const QList<Panels::FormField> fields{
        field("signCompany", QStringLiteral("Компания (в заголовке)"), company,
              QStringLiteral("ООО Целевая компания")),
        field("signDirector", QStringLiteral("ФИО генерального директора"),
              remembered(Export::SIGN_DIR_KEY), QStringLiteral("Фамилия Имя Отчество")),
        field("signDate", QStringLiteral("Дата"), date, QStringLiteral("30.03.2026")),
    };
    QPointer<ExportCommands> self(this);
    m_window.dialogs().openModal(
        QStringLiteral("Структура на подпись"),
        QStringLiteral("Сохраняется один файл RTF (открывается в Microsoft Word). Альбомная "
                       "ориентация: компания, схема, ФИО директора и дата."),
        fields, QStringLiteral("Сохранить"), [self](const Panels::FormAnswer &answer) {
            if (!self || !answer)
                return;
            self->buildSignDocument(answer->value(QStringLiteral("signCompany")),
                                    answer->value(QStringLiteral("signDirector")),
                                    answer->value(QStringLiteral("signDate")));
        });
}

void ExportCommands::buildSignDocument(const QString &company, const QString &director,
                                       const QString &date)
{
    const Export::SignValues values = Export::signDocumentValues(company, director, date);
    // Remembered before the document is built, so they stay even when building fails.
    m_store.write(Export::SIGN_CO_KEY, values.company);
    m_store.write(Export::SIGN_DIR_KEY, Export::stripCtrl(director));
    m_store.write(Export::SIGN_DATE_KEY, Export::stripCtrl(date));

    m_window.showNotice(QStringLiteral("Готовлю документ..."));
    QPointer<ExportCommands> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, values] {
            if (!self)
                return;
            const std::optional<Export::RenderResult> raster = Export::renderGraphCanvas(
                self->m_window.session().scheme(), signOptions(self->m_window.session().scheme()));
            if (!raster || raster->image.isNull()) {
                self->fail(QStringLiteral("Не удалось построить изображение схемы."));
                return;
            }
            if (raster->reduced) {
                self->m_window.showNotice(
                    QStringLiteral("Готовлю документ...\n")
                    + reducedRasterNotice(raster->image.width(), raster->image.height()));
            }
            const QImage image = raster->image;
            runOffThread(
                self,
                [image, values] {
                    const QByteArray png = Export::encodePng(image);
                    if (png.isEmpty())
                        return QByteArray();
                    return Export::buildSignRtf(values.company, values.director, values.date, png);
                },
                [self, values](const QByteArray &rtf) {
                    if (rtf.isEmpty()) {
                        const QString error = QStringLiteral("не удалось закодировать PNG");
                        qCCritical(lcExport).noquote() << "signature document failed:" << error;
                        self->fail(QStringLiteral("Ошибка при создании документа: ") + error);
                        return;
                    }
                    self->offer(rtf, Export::signFileName(values.company),
                                QStringLiteral("application/rtf"),
                                QStringLiteral("Ошибка при создании документа: "));
                });
        },
        Qt::QueuedConnection);
}

void ExportCommands::offer(const QByteArray &bytes, const QString &name, const QString &mimeType,
                           const QString &errorPrefix)
{
    QPointer<ExportCommands> self(this);
    const PathAnswer answer = [self, bytes, errorPrefix](const std::optional<QString> &path) {
        if (!self)
            return;
        if (!path) {
            self->finish();
            return;
        }
        const QString target = *path;
        runOffThread(
            self, [target, bytes] { return Export::writeExportFile(target, bytes); },
            [self, target, errorPrefix](const QString &error) {
                if (!error.isEmpty()) {
                    qCCritical(lcExport).noquote() << "cannot write" << target << ":" << error;
                    self->fail(errorPrefix + error);
                    return;
                }
                self->finish(target);
            });
    };
    if (m_chooser)
        m_chooser(name, mimeType, answer);
    else
        chooseWithDialog(name, mimeType, answer);
}

void ExportCommands::chooseWithDialog(const QString &name, const QString &mimeType,
                                      const PathAnswer &answer)
{
    auto *dialog = new QFileDialog(&m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setMimeTypeFilters({mimeType, QStringLiteral("application/octet-stream")});
    dialog->selectFile(name);
    connect(dialog, &QFileDialog::finished, this, [dialog, answer](int result) {
        const QString path = dialog->selectedFiles().value(0);
        answer(result == QDialog::Accepted && !path.isEmpty() ? std::optional<QString>(path)
                                                              : std::nullopt);
    });
    dialog->open();
}

void ExportCommands::fail(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tenuro"), text,
                                QMessageBox::Ok, &m_window);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("exportMessageBox"));
    box->open();
    finish({}, text);
}

void ExportCommands::finish(const QString &path, const QString &error)
{
    m_window.hideNotice();
    emit finished(path, error);
}

} // namespace Tenuro::Shell
