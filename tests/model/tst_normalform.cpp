// The text re-encoder must write exactly what parsing and writing the document would, and refuse
// exactly what the reader refuses.
#include "model/json.h"
#include "model/jsonwriter.h"
#include "model/normalform.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Tenuro::Model;

class tst_NormalForm : public QObject
{
    Q_OBJECT

private slots:
    void sameAsDocumentPath_data();
    void sameAsDocumentPath();
    void randomDocuments();
};

namespace {

QByteArray nested(int levels)
{
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

// What the document path makes of the text: the normal form, or nothing when refused.
std::optional<std::string> throughDocument(const QByteArray &text)
{
    const JsonParseResult parsed = parseJson(text);
    if (!parsed.ok)
        return std::nullopt;
    return writeNormalFormJson(parsed.value);
}

std::optional<std::string> throughText(const QByteArray &text)
{
    std::string out;
    if (!rewriteInNormalForm(std::string_view(text.constData(), size_t(text.size())), out))
        return std::nullopt;
    return out;
}

void compareBothPaths(const QByteArray &text)
{
    const std::optional<std::string> expected = throughDocument(text);
    const std::optional<std::string> actual = throughText(text);
    QCOMPARE(actual.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(QByteArray::fromStdString(*actual), QByteArray::fromStdString(*expected));
}

} // namespace

void tst_NormalForm::sameAsDocumentPath_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("members sorted at every level")
        << QByteArray(R"({"z":{"b":[{"d":1,"c":2}],"a":{}},"y":[],"x":null})");
    QTest::newRow("already sorted") << QByteArray(R"({"a":1,"b":{"c":true,"d":false}})");
    QTest::newRow("duplicate keys keep the last value")
        << QByteArray(R"({"b":1,"a":2,"b":3,"a":{"x":1},"a":4})");
    QTest::newRow("escaped keys sort by their decoded bytes")
        << QByteArray(R"({"\u0062":1,"a":2,"a\n":3,"\u0061":5,"я":6,"\u00ff":7})");
    QTest::newRow("white space everywhere")
        << QByteArray(" \r\n\t{ \"b\" : [ 1 , { } , [ ] ] , \"a\" :\"x\" } \n");
    QTest::newRow("string escapes")
        << QByteArray(R"(["<>&\u2028\u2029\ud83d\ude00\/\b\f\n\r\t\u0001\u001F\"\\","\u003C"])");
    QTest::newRow("raw separators and invalid UTF-8") << QByteArray("[\"a\xe2\x80\xa8"
                                                                    "b\xe2\x80\xa9"
                                                                    "c\xff"
                                                                    "d\xc0\xaf"
                                                                    "e\xed\xa0\x80"
                                                                    "f\"]");
    QTest::newRow("numbers") << QByteArray(
        "[0,-0,-0.0,1e-7,1e21,1e20,0.1,100,1E2,2.50,-1.5e-300,1e400,-1e400,1e-400,-1e-400,"
        "9007199254740992,9007199254740993,-9007199254740993,9223372036854775807,"
        "9223372036854775808,-9223372036854775809,123456789012345678901234567890,0.000001]");
    QTest::newRow("numbers near the written form")
        << QByteArray("[0.000001,-0.000001,0.0000015,0.00000015,2.50,1.0,-0.5,280.5,-0,"
                      "123456789012345,1234567890123456,-123456789012345,123456789012.5,"
                      "0.123456789012345,0.1234567890123456,12345678901234.5,99.995,1.5e3,"
                      "0.30000000000000004]");
    QTest::newRow("literals and scalars") << QByteArray("[true,false,null,\"\",{}]");
    QTest::newRow("top-level number") << QByteArray("42");
    QTest::newRow("top-level string") << QByteArray("\"<\"");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf{\"b\":1,\"a\":2}");
    QTest::newRow("deepest accepted nesting") << nested(MAX_JSON_DEPTH);
    QTest::newRow("refused: one level too deep") << nested(MAX_JSON_DEPTH + 1);
    QTest::newRow("refused: empty") << QByteArray();
    QTest::newRow("refused: cut short") << QByteArray(R"({"a":[1,2)");
    QTest::newRow("refused: trailing comma in object") << QByteArray(R"({"a":1,})");
    QTest::newRow("refused: trailing comma in list") << QByteArray("[1,]");
    QTest::newRow("refused: missing colon") << QByteArray(R"({"a" 1})");
    QTest::newRow("refused: unquoted key") << QByteArray("{a:1}");
    QTest::newRow("refused: bad escape") << QByteArray(R"(["\x"])");
    QTest::newRow("refused: lone surrogate") << QByteArray(R"(["\ud800"])");
    QTest::newRow("refused: bad escape in key") << QByteArray(R"({"\q":1})");
    QTest::newRow("refused: raw line break in string") << QByteArray("[\"a\nb\"]");
    QTest::newRow("refused: leading zero") << QByteArray("[01]");
    QTest::newRow("refused: bare minus") << QByteArray("[-]");
    QTest::newRow("refused: text after the value") << QByteArray("[1] x");
    QTest::newRow("refused: misspelt literal") << QByteArray("[tru]");
}

void tst_NormalForm::sameAsDocumentPath()
{
    QFETCH(QByteArray, text);
    compareBothPaths(text);
}

// Random documents with repeated and escaped keys, nested lists and every kind of value, in
// random member order and spacing.
void tst_NormalForm::randomDocuments()
{
    QRandomGenerator random(1612);
    const char *keys[] = {"a", "b", "id", "name", "x", "y", "\\u0061", "\\n", "Я", "<"};
    const char *scalars[]
        = {"1",       "-2.5", "1e-9", "true", "null", "\"<&>\"", "\"\\ud83d\\ude00\"",
           "\"ООО\"", "0.1",  "\"\""};
    std::function<void(QByteArray &, int)> value = [&](QByteArray &out, int depth) {
        const int pick = int(random.bounded(depth > 4 ? 2 : 4));
        const auto space = [&] {
            if (random.bounded(4) == 0)
                out += " \n\t"[random.bounded(3)];
        };
        if (pick < 2) {
            out += scalars[random.bounded(int(std::size(scalars)))];
            return;
        }
        const bool isObject = pick == 2;
        out += isObject ? '{' : '[';
        const int count = int(random.bounded(5));
        for (int i = 0; i < count; ++i) {
            if (i)
                out += ',';
            space();
            if (isObject) {
                out += '"';
                out += keys[random.bounded(int(std::size(keys)))];
                out += "\":";
                space();
            }
            value(out, depth + 1);
            space();
        }
        out += isObject ? '}' : ']';
    };
    for (int round = 0; round < 500; ++round) {
        QByteArray text;
        value(text, 0);
        compareBothPaths(text);
        if (QTest::currentTestFailed()) {
            qWarning("document: %s", text.constData());
            return;
        }
    }
}

QTEST_GUILESS_MAIN(tst_NormalForm)
#include "tst_normalform.moc"
