#include "model/json.h"

#include <QTest>

#include <random>

using namespace Tenuro::Model;

namespace {

bool theyAccept(const QByteArray &text)
{
    return Json::accept(text.constData(), text.constData() + text.size());
}

// nlohmann refuses a number beyond the range of a double; our reader reads it as an infinity,
// which the writers turn into null.
bool overflowsForThem(const QByteArray &text)
{
    try {
        [[maybe_unused]] const Json value
            = Json::parse(text.constData(), text.constData() + text.size());
    } catch (const Json::out_of_range &e) {
        return e.id == 406;
    } catch (const Json::exception &) {
    }
    return false;
}

bool holdsInfinity(const Json &value)
{
    if (value.is_number_float())
        return std::isinf(value.get<double>());
    for (const Json &element : value) {
        if ((element.is_structured() || element.is_number_float()) && holdsInfinity(element))
            return true;
    }
    return false;
}

Json theirValue(const QByteArray &text)
{
    return Json::parse(text.constData(), text.constData() + text.size());
}

// Random documents of every kind of value, with texts that need escapes and multi-byte UTF-8.
class DocumentMaker
{
public:
    explicit DocumentMaker(unsigned seed)
        : m_random(seed)
    {}

    Json value(int depth)
    {
        switch (pick(depth > 0 ? 8 : 6)) {
        case 0:
            return nullptr;
        case 1:
            return pick(2) == 0;
        case 2:
            return std::int64_t(m_random()) - std::int64_t(m_random() >> 1) * (pick(2) ? 1 : 3);
        case 3: {
            // Doubles over the whole range, from tiny to huge, finite only.
            std::uniform_real_distribution<double> mantissa(-10, 10);
            std::uniform_int_distribution<int> exponent(-320, 300);
            const double d = mantissa(m_random) * std::pow(10.0, exponent(m_random));
            return std::isfinite(d) ? d : 0.5;
        }
        case 4:
        case 5:
            return text();
        case 6: {
            Json list = Json::array();
            for (int i = pick(5); i > 0; --i)
                list.push_back(value(depth - 1));
            return list;
        }
        default: {
            Json object = Json::object();
            for (int i = pick(5); i > 0; --i)
                object[text()] = value(depth - 1);
            return object;
        }
        }
    }

    std::string text()
    {
        static const char32_t alphabet[]
            = {U'a',    U'Z',    U'0', U' ', U'"', U'\\', U'/',      U'\n', U'\t',        U'\x01',
               U'\x1f', U'\x7f', U'<', U'&', U'Ж', U'é',  U'\u2028', U'€',  U'\U0001F600'};
        std::string out;
        for (int i = pick(8); i > 0; --i) {
            const char32_t c = alphabet[pick(int(std::size(alphabet)))];
            const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
            out.append(utf8.constData(), size_t(utf8.size()));
        }
        return out;
    }

    // Breaks the text at an ASCII byte, so that it stays valid UTF-8 (our reader keeps the bytes
    // of a string as they are, nlohmann refuses invalid UTF-8: a difference by design).
    QByteArray mutate(QByteArray text)
    {
        static const char pieces[] = "{}[],:\" \\0123456789.eE+-tfnul";
        for (int tries = 0; tries < 20; ++tries) {
            const int at = pick(int(text.size()) + 1);
            if (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80)
                continue;
            const char piece = pieces[pick(int(sizeof(pieces)) - 1)];
            switch (pick(3)) {
            case 0:
                if (at < text.size())
                    text.remove(at, 1);
                break;
            case 1:
                text.insert(at, piece);
                break;
            default:
                if (at < text.size())
                    text[at] = piece;
                break;
            }
            return text;
        }
        return text;
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

private:
    std::mt19937 m_random;
};

} // namespace

// Our reader against nlohmann's own parser: the same texts accepted, the same values read. A
// fault that our reader shares with our writer would pass every round trip but not this.
class tst_ReaderCompare : public QObject
{
    Q_OBJECT

private slots:
    void trickyInputs_data();
    void trickyInputs();
    void differencesByDesign();
    void randomDocuments();
    void brokenDocuments();
};

void tst_ReaderCompare::trickyInputs_data()
{
    QTest::addColumn<QByteArray>("text");
    const auto row = [](const char *name, const QByteArray &text) { QTest::newRow(name) << text; };
    row("escapes", R"(["a\"\\\/\b\f\n\r\t"])");
    row("unicode escapes", R"(["\u0416\u00e9\u0000x"])");
    row("surrogate pair", R"(["\ud83d\ude00"])");
    row("lone high surrogate", R"(["\ud83d"])");
    row("lone low surrogate", R"(["\ude00"])");
    row("high surrogate then text", R"(["\ud83dabc"])");
    row("bad escape", R"(["\x"])");
    row("short unicode escape", R"(["\u12"])");
    row("upper-case hex", R"(["\u00C9"])");
    row("duplicate key", R"({"a":1,"b":2,"a":3})");
    row("empty key", R"({"":0})");
    row("numbers", "[0,-0,12,-7.5,1e2,2E-3,1E+2,0.5e-0]");
    row("tiny numbers", "[1e-400,4.9e-324,-1e-400]");
    row("beyond 64 bits", "[12345678901234567890,-9223372036854775809,18446744073709551616]");
    row("64-bit edges", "[9223372036854775807,-9223372036854775808,18446744073709551615]");
    row("leading zero", "[01]");
    row("minus alone", "[-]");
    row("plus sign", "[+1]");
    row("bare fraction", "[1.]");
    row("fraction without integer", "[.5]");
    row("exponent without digits", "[1e]");
    row("hex number", "[0x10]");
    row("Infinity", "[Infinity]");
    row("NaN", "[NaN]");
    row("trailing comma in list", "[1,]");
    row("trailing comma in object", R"({"a":1,})");
    row("missing colon", R"({"a" 1})");
    row("key not a string", "{1:1}");
    row("single quotes", "{'a':1}");
    row("raw control character", "[\"a\x01\"]");
    row("raw tab in string", "[\"a\tb\"]");
    row("raw DEL in string", "[\"a\x7f\"]");
    row("bad literal", "[tru]");
    row("literal with tail", "[truex]");
    row("capital literal", "[True]");
    row("empty text", "");
    row("only spaces", " \n\t\r ");
    row("second value", "1 2");
    row("value then garbage", "{}x");
    row("whitespace around", " \t\r\n{ \"a\" : [ ] } \n");
    row("vertical tab as space", "\v[]");
    row("non-breaking space as space", "\xc2\xa0[]");
    row("byte-order mark", "\xEF\xBB\xBF{\"a\":1}");
    row("byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF{}");
    row("comment", "[1 /* c */]");
    row("unclosed list", "[1,2");
    row("unclosed string", "[\"abc");
    row("unclosed object", R"({"a":)");
    row("top-level scalars", "\"text\"");
    row("null", "null");
    row("nested 500 levels", QByteArray(500, '[') + QByteArray(500, ']'));
    row("Cyrillic and emoji", "{\"Ключ\":\"значение 😀\"}");
}

void tst_ReaderCompare::trickyInputs()
{
    QFETCH(QByteArray, text);
    const JsonParseResult ours = parseJson(text);
    QCOMPARE(ours.ok, theyAccept(text));
    if (ours.ok)
        QVERIFY2(ours.value == theirValue(text), ours.value.dump().c_str());
    else
        QVERIFY2(ours.error.contains(u"строка"), qPrintable(ours.error));
}

void tst_ReaderCompare::differencesByDesign()
{
    // Nesting is bounded before any recursion.
    const QByteArray deep
        = QByteArray(MAX_JSON_DEPTH + 1, '[') + QByteArray(MAX_JSON_DEPTH + 1, ']');
    QVERIFY(theyAccept(deep));
    QVERIFY(!parseJson(deep).ok);
    // A string's bytes are kept as they are; the writers replace what is not UTF-8.
    const QByteArray raw = "[\"a\xff\"]";
    QVERIFY(!theyAccept(raw));
    const JsonParseResult ours = parseJson(raw);
    QVERIFY(ours.ok);
    QVERIFY(ours.value[0].get<std::string>() == "a\xff");
    // Beyond the range of a double.
    for (const QByteArray &huge : {QByteArray("[1e400]"), QByteArray("[-1e400]")}) {
        QVERIFY(overflowsForThem(huge));
        const JsonParseResult read = parseJson(huge);
        QVERIFY(read.ok && holdsInfinity(read.value));
    }
    // nlohmann takes a NUL byte for the end of the input; JSON has no such rule.
    const QByteArray nul("[]\0", 3);
    QVERIFY(theyAccept(nul));
    QVERIFY(!parseJson(nul).ok);
}

void tst_ReaderCompare::randomDocuments()
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        DocumentMaker maker(seed);
        const Json document = maker.value(5);
        const int indent = maker.pick(3) - 1; // compact, one line per member, or indented
        const std::string dumped = document.dump(indent == 1 ? 2 : indent, ' ', seed % 2 == 0);
        const QByteArray text(dumped.data(), qsizetype(dumped.size()));
        const JsonParseResult ours = parseJson(text);
        QVERIFY2(ours.ok, qPrintable(QStringLiteral("seed %1: ").arg(seed) + ours.error));
        QVERIFY2(ours.value == document, qPrintable(QStringLiteral("seed %1").arg(seed)));
    }
}

void tst_ReaderCompare::brokenDocuments()
{
    int refused = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        DocumentMaker maker(seed);
        const std::string dumped = maker.value(4).dump();
        QByteArray text(dumped.data(), qsizetype(dumped.size()));
        for (int step = 0; step < 8; ++step) {
            text = maker.mutate(text);
            const JsonParseResult ours = parseJson(text);
            const bool theirs = theyAccept(text);
            if (ours.ok && !theirs && overflowsForThem(text) && holdsInfinity(ours.value))
                continue;
            QVERIFY2(ours.ok == theirs,
                     qPrintable(QStringLiteral("seed %1 step %2: ").arg(seed).arg(step)
                                + QString::fromUtf8(text)));
            if (ours.ok)
                QVERIFY2(ours.value == theirValue(text), text.constData());
            else
                ++refused;
        }
    }
    QVERIFY(refused > 500); // the mutations do break documents
}

QTEST_GUILESS_MAIN(tst_ReaderCompare)
#include "tst_readercompare.moc"
