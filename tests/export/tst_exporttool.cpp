#include <QtTest>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

struct Run
{
    int code = -1;
    QString err;
};

Run runTool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(TENURO_EXPORT_PATH), args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

QString demoPath()
{
    return QStringLiteral(TENURO_TEST_DATA_DIR "/analysis/demo.json");
}

} // namespace

class tst_ExportTool : public QObject
{
    Q_OBJECT

private slots:
    void writesAllThreeDocuments();
    void refusals_data();
    void refusals();
};

void tst_ExportTool::writesAllThreeDocuments()
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("s.png"));
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    const QString rtf = dir.filePath(QStringLiteral("d.rtf"));
    const Run run
        = runTool({demoPath(), QStringLiteral("--png"), png, QStringLiteral("--pdf"), pdf,
                   QStringLiteral("--rtf"), rtf, QStringLiteral("--source"), QStringLiteral("4"),
                   QStringLiteral("--target"), QStringLiteral("6"), QStringLiteral("--company"),
                   s("ООО {Тест}"), QStringLiteral("--date"), QStringLiteral("05.03.2026")});
    QCOMPARE(run.code, 0);
    const QImage image(png);
    QVERIFY(!image.isNull());
    QFile report(pdf);
    QVERIFY(report.open(QIODevice::ReadOnly));
    QVERIFY(report.readAll().startsWith("%PDF-"));
    QFile doc(rtf);
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QByteArray text = doc.readAll();
    QVERIFY(text.startsWith("{\\rtf1\\ansi"));
    // The demo is wider than the document's picture needs: 300 dpi at 11000 twips.
    QVERIFY(image.width() > 2291);
    QVERIFY(text.contains("\\picw2291\\pich"));
    QVERIFY(text.contains("\\picwgoal11000\\pichgoal"));
    QVERIFY(text.contains("\\{\\u1058?\\u1077?\\u1089?\\u1090?\\}"));
    QVERIFY(text.contains("\\pard\\intbl\\qr\\fs24 05.03.2026\\cell\n"));
    QVERIFY(text.contains("\\pard\\intbl\\qr\\fs24 \\u8212?\\cell\n")); // no director given

    if (const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        !pdftotext.isEmpty()) {
        QProcess process;
        process.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(process.waitForFinished(30000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY(out.contains(s("Итоговая доля источника: 33.96%.")));
    }
}

void tst_ExportTool::refusals_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("broken file") << QByteArray("{\"nodes\": [") << true << 2
                                 << s("Ошибка при загрузке схемы: ");
    QTest::newRow("empty scheme") << QByteArray("{\"nextId\": 1, \"nodes\": [], \"edges\": []}")
                                  << true << 2 << s("Схема пуста.");
    QTest::newRow("write fails") << QByteArray(
        "{\"nextId\": 2, \"nodes\": [{\"id\": 1, \"name\": \"A\"}], \"edges\": []}")
                                 << false << 1 << s("Не удалось сохранить файл: ");
}

void tst_ExportTool::refusals()
{
    QFETCH(QByteArray, scheme);
    QFETCH(bool, writable);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("scheme.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(scheme);
    file.close();
    const QString out = writable ? dir.filePath(QStringLiteral("out.png"))
                                 : dir.filePath(QStringLiteral("no/such/dir/out.png"));
    const Run run = runTool({file.fileName(), QStringLiteral("--png"), out});
    QCOMPARE(run.code, code);
    // The tool's own message is its last line (Qt may warn before it).
    const QString last = run.err.trimmed().split(QLatin1Char('\n')).last();
    QVERIFY2(last.startsWith(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(tst_ExportTool)
#include "tst_exporttool.moc"
