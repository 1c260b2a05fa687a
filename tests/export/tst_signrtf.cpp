#include <canvas/nodefontmetrics.h>
#include <export/exportfiles.h>
#include <export/rasterrender.h>
#include <export/signrtf.h>
#include <model/scheme.h>

#include <QtTest>

using namespace Tenuro;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A PNG header of the given size and total length (no real image behind it).
QByteArray pngHeader(quint32 w, quint32 h, int length = 33)
{
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    for (const quint32 v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png += char((v >> shift) & 0xff);
    }
    png.resize(std::max(length, int(png.size())), '\0');
    return png;
}

} // namespace

class tst_SignRtf : public QObject
{
    Q_OBJECT

private slots:
    void escaping_data();
    void escaping();
    void stripsControlCharacters();
    void pictureSize_data();
    void pictureSize();
    void hexLines();
    void documentValues_data();
    void documentValues();
    void fileName_data();
    void fileName();
    void defaultDate();
    void pictureScale();
    void goldenDocument();
};

void tst_SignRtf::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("Cyrillic") << s("Дата") << QByteArray("\\u1044?\\u1072?\\u1090?\\u1072?");
    QTest::newRow("quotes and dash") << s("«—»") << QByteArray("\\u171?\\u8212?\\u187?");
    QTest::newRow("braces and backslashes")
        << s("A{b}\\c\\\\") << QByteArray("A\\{b\\}\\\\c\\\\\\\\");
    QTest::newRow("outside the BMP") << s("😀") << QByteArray("\\u-10179?\\u-8704?");
    QTest::newRow("signed above 32767")
        << s("\uffff\u8000\u7fff") << QByteArray("\\u-1?\\u-32768?\\u32767?");
    QTest::newRow("ASCII unchanged") << s("Tenuro 1.0; x=y\t") << QByteArray("Tenuro 1.0; x=y\t");
}

void tst_SignRtf::escaping()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, rtf);
    QCOMPARE(Export::rtfUnicode(text), rtf);
}

void tst_SignRtf::stripsControlCharacters()
{
    QString text = s("a\tb\nc\rd");
    for (char16_t c = 0; c < 0x20; ++c)
        text += QChar(c);
    QCOMPARE(Export::stripCtrl(text), s("a\tb\nc\rd\t\n\r"));
}

void tst_SignRtf::pictureSize_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSize>("goal");
    QTest::newRow("wide: scaled to 11000")
        << pngHeader(2517, 1637) << QSize(2517, 1637) << QSize(11000, 7154);
    QTest::newRow("small: not enlarged")
        << pngHeader(600, 400) << QSize(600, 400) << QSize(9000, 6000);
    QTest::newRow("tall: height not limited")
        << pngHeader(700, 1400) << QSize(700, 1400) << QSize(10500, 21000);
    QTest::newRow("too short") << pngHeader(600, 400).left(23) << QSize(1, 1) << QSize(15, 15);
    QByteArray notPng = pngHeader(600, 400);
    notPng[0] = 'x';
    QTest::newRow("not a PNG") << notPng << QSize(1, 1) << QSize(15, 15);
}

void tst_SignRtf::pictureSize()
{
    QFETCH(QByteArray, png);
    QFETCH(QSize, pixels);
    QFETCH(QSize, goal);
    QCOMPARE(Export::pngDims(png), pixels);
    QCOMPARE(Export::rtfGoalSize(pixels), goal);
    if (pixels == QSize(2517, 1637)) {
        QVERIFY(Export::buildSignRtf(s("К"), s("Д"), s("1"), png)
                    .contains("\\picw2517\\pich1637\\picwgoal11000\\pichgoal7154\n"));
    }
}

void tst_SignRtf::hexLines()
{
    QCOMPARE(Export::pngToRtfHex(QByteArray::fromHex("00ff10ab")), QByteArray("00ff10ab"));
    // 64 bytes to a line of 128 digits; a length that is a multiple of 64 ends with CR LF,
    // followed in the document by the line feed of its own line.
    const QByteArray png = pngHeader(1, 1, 128);
    const QByteArray hex = Export::pngToRtfHex(png);
    const QList<QByteArray> rows = hex.split('\n');
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].size(), 129);
    QVERIFY(rows[0].endsWith('\r'));
    QCOMPARE(rows[2], QByteArray());
    QCOMPARE(QByteArray::fromHex(QByteArray(hex).replace("\r\n", "")), png);
    QVERIFY(Export::buildSignRtf(s("К"), s("Д"), s("1"), png).contains(hex + "\n}\\par\n"));
}

void tst_SignRtf::documentValues_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("used");
    QTest::newRow("trimmed") << QStringList{s("  ООО Ромашка "), s(" Иванов И. И."),
                                            s("01.02.2026 ")}
                             << QStringList{s("ООО Ромашка"), s("Иванов И. И."), s("01.02.2026")};
    QTest::newRow("empty fields") << QStringList{s(" "), s(""), s("\t")}
                                  << QStringList{s("Компания"), s("—"), s("—")};
    QTest::newRow("control characters") << QStringList{s("ООО\u0001 Х"), s("\u001fИ"), s("\u0007")}
                                        << QStringList{s("ООО Х"), s("И"), s("—")};
}

void tst_SignRtf::documentValues()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, used);
    const Export::SignValues v = Export::signDocumentValues(typed[0], typed[1], typed[2]);
    QCOMPARE((QStringList{v.company, v.director, v.date}), used);
}

void tst_SignRtf::fileName_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("name");
    QTest::newRow("slash and colon")
        << s("ООО «Рога/Копыта: Юг»") << s("struktura-vladeniya-ООО «Рога_Копыта_ Юг».rtf");
    QTest::newRow("every reserved character")
        << s("a/b\\c?d%e*f:g|h\"i<j>k") << s("struktura-vladeniya-a_b_c_d_e_f_g_h_i_j_k.rtf");
    QTest::newRow("first 48 characters")
        << QString(60, QChar(u'Ж'))
        << s("struktura-vladeniya-") + QString(48, QChar(u'Ж')) + s(".rtf");
}

void tst_SignRtf::fileName()
{
    QFETCH(QString, company);
    QFETCH(QString, name);
    QCOMPARE(Export::signFileName(company), name);
}

void tst_SignRtf::defaultDate()
{
    QCOMPARE(Export::defaultSignDate(QDate(2026, 3, 5)), s("05.03.2026"));
    QCOMPARE(Export::defaultSignDate(QDate(2026, 12, 31)), s("31.12.2026"));
}

void tst_SignRtf::pictureScale()
{
    // At most 2291 pixels wide (300 dpi over 11000 twips); never above the asked scale.
    QCOMPARE(Export::signRasterScale(1000, 2.2), 2.2);
    QCOMPARE(Export::signRasterScale(5000, 2.2), 2291.0 / 5000);
    QCOMPARE(Export::signRasterScale(0, 2.2), 2.2);
}

void tst_SignRtf::goldenDocument()
{
    Model::Scheme scheme;
    scheme.setTextMetrics(&Canvas::NodeFontMetrics::shared());
    scheme.addNode(Model::Json{{"id", 1}, {"name", "ООО Тест"}, {"x", 0}, {"y", 0}});
    const auto raster = Export::renderGraphCanvas(scheme, Export::exportRenderOptions());
    QVERIFY(raster);
    const QByteArray png = Export::encodePng(raster->image);
    QCOMPARE(Export::pngDims(png), raster->image.size());

    const Export::SignValues values
        = Export::signDocumentValues(s("ООО {Рога}\\Копыта 😀"), QString(), s("05.03.2026"));
    const QByteArray rtf = Export::buildSignRtf(values.company, values.director, values.date, png);
    // Every byte outside the generator group is ASCII.
    for (const char c : rtf)
        QVERIFY(quint8(c) < 128);

    // The picture data aside, byte for byte.
    const QByteArray hex = Export::pngToRtfHex(png);
    QVERIFY(rtf.contains(hex));
    QByteArray withoutPicture = rtf;
    withoutPicture.replace(hex, "{picture data}");
    QFile golden(QFINDTESTDATA("../data/export/sign_small.rtf"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(withoutPicture, golden.readAll());
}

QTEST_MAIN(tst_SignRtf)
#include "tst_signrtf.moc"
