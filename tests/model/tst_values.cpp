/*
 * Tests the model's value helpers. fmt formats shares and numberForm and truth read JSON values.
 * formatJsonNumber writes numbers, and appendCompactJsonString escapes text. sortedByName orders
 * nodes, and parseJson with writeCompactJson round-trips documents. Most cases are data-driven
 * rows of input and expected text. One case compares formatJsonNumber with std::to_chars on a
 * seeded random sample. Another checks that the UTF-16 and UTF-8 string writers produce the same
 * bytes.
 */
#include "model/json.h"
#include "model/jsonwriter.h"
#include "model/node.h"
#include "model/values.h"

#include <QRandomGenerator>
#include <QTest>

#include <charconv>
#include <cmath>
#include <limits>

using namespace Tenuro::Model;

class tst_Values : public QObject
{
    Q_OBJECT

private slots:
    void fmtShare_data();
    void fmtShare();
    void numberFormAndTruth_data();
    void numberFormAndTruth();
    void jsonNumbers_data();
    void jsonNumbers();
    void plainNumbersAreShortest();
    void utf16TextWritesLikeItsUtf8_data();
    void utf16TextWritesLikeItsUtf8();
    void russianOrderIsStable();
    void reader_data();
    void reader();
};

// The rows show the fmt rule: four significant digits, no more than the value needs below 100, and
// at most two decimals from 100 up. Trailing zeros are dropped, and values that are not finite
// become "0".
void tst_Values::fmtShare_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("whole") << 72.0 << "72";
    QTest::newRow("four significant") << 33.333333 << "33.33";
    QTest::newRow("small fraction") << 0.123456 << "0.1235";
    QTest::newRow("two decimals from 100") << 1234.5 << "1234.5";
    QTest::newRow("hundred") << 100.0 << "100";
    // The expected text comes from rounding the shortest decimal 99.995. That is a tie at the
    // fourth significant digit, so it goes up to 100.0 and is shown as 100.
    QTest::newRow("tie on shortest decimal") << 99.995 << "100";
    QTest::newRow("two thirds") << 200.0 / 3 << "66.67";
    QTest::newRow("binary near-tie") << 5.88 << "5.88";
    // In exponent form the four significant digits are kept with their zeros.
    QTest::newRow("exponent keeps zeros") << 1e-7 << "1.000e-7";
    QTest::newRow("not a number") << nan << "0";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0";
    // The digits 1.2345 tie at the fourth significant digit and round away from zero to 1.235,
    // which gives -0.0001235.
    QTest::newRow("negative tie away from zero") << -0.00012345 << "-0.0001235";
}

void tst_Values::fmtShare()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(fmt(value), text);
}

void tst_Values::numberFormAndTruth_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<double>("number"); // NaN written as -999 to compare
    QTest::addColumn<bool>("truth");
    // numberForm trims numeric text, reads true as 1, and gives NaN for a word. truth is false
    // only for zero, empty text, null and false, so blank text counts as true even though its
    // number is 0.
    QTest::newRow("number") << "12.5" << 12.5 << true;
    QTest::newRow("zero") << "0" << 0.0 << false;
    QTest::newRow("numeric text") << "\" 42 \"" << 42.0 << true;
    QTest::newRow("empty text") << "\"\"" << 0.0 << false;
    QTest::newRow("blank text") << "\"   \"" << 0.0 << true;
    QTest::newRow("word") << "\"abc\"" << -999.0 << true;
    QTest::newRow("null") << "null" << 0.0 << false;
    QTest::newRow("false") << "false" << 0.0 << false;
    QTest::newRow("true") << "true" << 1.0 << true;
}

void tst_Values::numberFormAndTruth()
{
    QFETCH(QString, json);
    QFETCH(double, number);
    QFETCH(bool, truth);
    const JsonParseResult parsed = parseJson(json.toUtf8());
    QVERIFY(parsed.ok);
    const double n = numberForm(parsed.value);
    // NaN never compares equal, so it is mapped to -999 before QCOMPARE.
    QCOMPARE(std::isnan(n) ? -999.0 : n, number);
    QCOMPARE(Tenuro::Model::truth(parsed.value), truth);
}

// Plain decimals are used from 1e-6 up to just below 1e21, and exponent form is used outside that
// range. Each form uses the shortest digits that read back.
void tst_Values::jsonNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("shortest round trip") << 0.1 << "0.1";
    QTest::newRow("small plain") << 1e-6 << "0.000001";
    QTest::newRow("below plain range") << 1e-7 << "1e-7";
    QTest::newRow("large plain") << 1e20 << "100000000000000000000";
    QTest::newRow("from 1e21 exponent") << 1e21 << "1e+21";
    QTest::newRow("negative") << -2.5 << "-2.5";
}

void tst_Values::jsonNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(formatJsonNumber(value)), text);
}

// Every plain-range value, whichever way it is formatted, reads back exactly in the fewest digits
// (the standard library's shortest fixed form), and decimals of up to 17 digits stay themselves.
void tst_Values::plainNumbersAreShortest()
{
    // The fixed seed makes every run draw the same values.
    QRandomGenerator random(1216);
    const auto check = [](double value) {
        // Outside the plain range the writer switches to exponent form, and there fixed to_chars
        // is no longer the reference.
        if (std::fabs(value) < 1e-6 || std::fabs(value) >= 1e21)
            return;
        char expected[64];
        // to_chars with fixed format and no precision gives the shortest fixed digits that
        // round-trip, which is the expected text.
        const char *end
            = std::to_chars(expected, expected + sizeof expected, value, std::chars_format::fixed)
                  .ptr;
        QCOMPARE(QByteArray::fromStdString(formatJsonNumber(value)),
                 QByteArray(expected, end - expected));
    };
    for (int i = 0; i < 20000; ++i) {
        // A decimal of 1 to 17 significant digits placed anywhere in the plain range.
        const int digits = 1 + int(random.bounded(17));
        // The mantissa lies in (0, 1). It is rounded to `digits` digits and scaled by
        // 10^(k-6-digits) with k from 0 to 20. For example, mantissa 0.4567 with digits 3 gives
        // 457, and k 10 gives 457 × 10^1 = 4570.
        const double mantissa = double(random.bounded(quint64(1), quint64(1e17))) / 1e17;
        const double rounded = std::round(mantissa * std::pow(10.0, digits));
        const double value = rounded * std::pow(10.0, int(random.bounded(21)) - 6 - digits);
        check(i % 2 ? value : -value);
        // The neighbouring doubles on either side are not short decimals, so they exercise outputs
        // of up to 17 digits.
        check(std::nextafter(value, 0.0));
        check(std::nextafter(value, 1e300));
        // A QCOMPARE failure inside the lambda returns only from the lambda, so the loop checks
        // the failure state itself and stops at the first mismatch.
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_Values::utf16TextWritesLikeItsUtf8_data()
{
    QTest::addColumn<QString>("text");
    // Quote, backslash, control characters and the characters <, /, & and > must be escaped the
    // same way by both writers.
    QTest::newRow("escapes") << QStringLiteral("a\"b\\c\n\t\u0001\u001f</&>");
    QTest::newRow("Cyrillic and boundaries")
        << QString::fromUtf16(u"ООО «Ёлка» \u007f\u0080\u07ff\u0800\uffff");
    QTest::newRow("surrogate pair") << QString::fromUtf16(u"x\U0001F600y");
    // Unpaired surrogates: the direct writer must give whatever the UTF-8 conversion gives for
    // them.
    QTest::newRow("lone surrogates")
        << (QString(QChar(0xD800)) + u'a' + QChar(0xDC00) + QChar(0xDBFF));
    QTest::newRow("empty") << QString();
}

// Writing UTF-16 text directly gives the bytes of writing its UTF-8 conversion.
void tst_Values::utf16TextWritesLikeItsUtf8()
{
    QFETCH(QString, text);
    std::string direct;
    // The QStringView and std::string_view overloads are compared on the same text.
    appendCompactJsonString(direct, QStringView(text));
    const QByteArray utf8 = text.toUtf8();
    std::string viaUtf8;
    appendCompactJsonString(viaUtf8, std::string_view(utf8.constData(), size_t(utf8.size())));
    QCOMPARE(QByteArray::fromStdString(direct), QByteArray::fromStdString(viaUtf8));
}

void tst_Values::russianOrderIsStable()
{
    // Expected order 2, 4, 3, 1: the two equal names keep their input order, and "ёж" sorts
    // between А and Я even though its code point lies above Я.
    std::vector<Node> nodes(4);
    const char16_t *names[] = {u"Яков", u"Алексей", u"ёж", u"Алексей"};
    for (int i = 0; i < 4; ++i) {
        nodes[i].id = i + 1;
        nodes[i].name = QString::fromUtf16(names[i]);
    }
    // The nodes vector is not resized after this, so the pointers stay valid for the sort.
    std::vector<const Node *> pointers;
    for (const Node &n : nodes)
        pointers.push_back(&n);
    const std::vector<const Node *> sorted = sortedByName(pointers);
    QList<NodeId> ids;
    for (const Node *n : sorted)
        ids << n->id;
    QCOMPARE(ids, (QList<NodeId>{2, 4, 3, 1}));
}

// Each row reads a text and writes it back compactly; an empty expectation means a refusal.
void tst_Values::reader_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("compact");
    // An escaped slash is written back unescaped, and the other escapes stay as they are.
    QTest::newRow("escapes") << QByteArray(R"(["a\"\\\/\b\f\n\r\t"])") << R"(["a\"\\/\b\f\n\r\t"])";
    QTest::newRow("unicode escape") << QByteArray(R"(["\u0416\u00e9"])") << "[\"Жé\"]";
    QTest::newRow("surrogate pair") << QByteArray(R"(["\ud83d\ude00"])") << "[\"😀\"]";
    QTest::newRow("lone surrogate") << QByteArray(R"(["\ud83d"])") << "";
    QTest::newRow("duplicate key: first place, last value")
        << QByteArray(R"({"a":1,"b":2,"a":3})") << R"({"a":3,"b":2})";
    // -0 is written as 0, 1e400 overflows to null, and the 20-digit integer keeps only 17
    // significant digits.
    QTest::newRow("numbers") << QByteArray("[0,-0,12,-7.5,1e2,2E-3,1e400,12345678901234567890]")
                             << "[0,0,12,-7.5,100,0.002,null,12345678901234567000]";
    QTest::newRow("whitespace") << QByteArray(" \t\r\n{ \"a\" : [ ] } \n") << R"({"a":[]})";
    // The rows from here on must be refused.
    QTest::newRow("leading zero") << QByteArray("[01]") << "";
    QTest::newRow("bare fraction") << QByteArray("[1.]") << "";
    QTest::newRow("trailing comma") << QByteArray("[1,]") << "";
    QTest::newRow("single quotes") << QByteArray("{'a':1}") << "";
    QTest::newRow("raw control character") << QByteArray("[\"a\x01\"]") << "";
    QTest::newRow("bad literal") << QByteArray("[tru]") << "";
    QTest::newRow("empty text") << QByteArray("") << "";
    QTest::newRow("second value") << QByteArray("1 2") << "";
}

void tst_Values::reader()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, compact);
    const JsonParseResult parsed = parseJson(text);
    if (compact.isEmpty()) {
        QVERIFY(!parsed.ok);
        QVERIFY2(parsed.error.contains(u"строка 1"), qPrintable(parsed.error));
        return;
    }
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    QCOMPARE(QString::fromStdString(writeCompactJson(parsed.value)), compact);
}

QTEST_GUILESS_MAIN(tst_Values)
#include "tst_values.moc"
