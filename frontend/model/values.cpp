#include "values.h"

#include <QCollator>

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <unordered_map>

namespace Tenuro::Model {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A decimal number as text: optional sign, digits with an optional point, optional exponent.
double parseDecimal(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    QByteArray bytes = trimmed.toLatin1();
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char *start = p;
    int mantissaDigits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        ++p;
        ++mantissaDigits;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') {
            ++p;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return NaN;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char *expStart = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        if (p == expStart)
            return NaN;
    }
    if (p != end || trimmed.size() != bytes.size())
        return NaN;
    double value = 0;
    const auto res = std::from_chars(start, end, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    else if (res.ec != std::errc())
        return NaN;
    return negative ? -value : value;
}

struct Decimal
{
    std::string digits; // significant digits, no leading zeros
    int exponent = 0;   // value = d.ddd × 10^exponent
};

Decimal shortestDecimal(double magnitude)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const size_t ePos = sci.find('e');
    Decimal d;
    for (size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.')
            d.digits += sci[i];
    d.exponent = std::stoi(sci.substr(ePos + 1));
    return d;
}

// Keeps `keep` leading digits, rounding half away from zero on the decimal digits themselves.
Decimal roundDigits(Decimal d, int keep)
{
    if (keep < 0) {
        // Everything is below the last kept place: rounds to 0 or to one unit of it.
        const bool up = keep == -1 && d.digits[0] >= '5';
        d.digits.assign(1, up ? '1' : '0');
        d.exponent += up ? 1 : 0;
        return d;
    }
    if (size_t(keep) >= d.digits.size()) {
        d.digits.append(size_t(keep) - d.digits.size(), '0');
        return d;
    }
    const bool up = keep < int(d.digits.size()) && d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
        } else {
            ++d.digits[size_t(i)];
        }
    }
    return d;
}

// Plain decimal text of digits × 10^exponent with `decimals` places after the point.
std::string plainText(const Decimal &d, int decimals)
{
    std::string out;
    const int intDigits = d.exponent + 1;
    if (intDigits <= 0) {
        out.assign(1, '0');
    } else {
        for (int i = 0; i < intDigits; ++i)
            out += size_t(i) < d.digits.size() ? d.digits[size_t(i)] : '0';
    }
    if (decimals > 0) {
        out += '.';
        for (int k = 0; k < decimals; ++k) {
            const int index = intDigits + k;
            out += (index >= 0 && size_t(index) < d.digits.size()) ? d.digits[size_t(index)] : '0';
        }
    }
    return out;
}

std::string stripTrailingZeros(std::string text)
{
    if (text.find('.') == std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

double numberForm(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return parseDecimal(toQString(value.get_ref<const std::string &>()));
    case Json::value_t::null:
    case Json::value_t::discarded:
        return 0;
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    default:
        return NaN;
    }
}

bool truth(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return false;
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        const double v = value.get<double>();
        return v != 0 && !std::isnan(v);
    }
    case Json::value_t::string:
        return !value.get_ref<const std::string &>().empty();
    default:
        return true;
    }
}

QString fmt(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    const Decimal d = shortestDecimal(magnitude);
    std::string text;
    if (magnitude >= 100) {
        text = stripTrailingZeros(plainText(roundDigits(d, d.exponent + 1 + 2), 2));
    } else if (magnitude < 0.000001) {
        const Decimal r = roundDigits(d, 4);
        text = r.digits.substr(0, 1) + '.' + r.digits.substr(1) + 'e' + (r.exponent < 0 ? '-' : '+')
               + std::to_string(std::abs(r.exponent));
    } else {
        const Decimal r = roundDigits(d, 4);
        // Four significant digits: as many decimals as the last kept digit needs.
        const int decimals = std::max(0, 3 - r.exponent);
        text = stripTrailingZeros(plainText(r, decimals));
    }
    if (negative && text != "0")
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString missingNodeName(NodeId id)
{
    return QLatin1Char('#') + QString::number(id);
}

namespace {
QCollator russianCollator()
{
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setNumericMode(false);
    return collator;
}
} // namespace

bool russianNameLess(const QString &a, const QString &b)
{
    thread_local const QCollator collator = russianCollator();
    return collator.compare(a, b) < 0;
}

namespace {
// Sort keys cost a collation each; names rarely change between two refreshes of the lists, so
// their keys are kept (up to a bound, then started afresh).
QCollatorSortKey nameKey(const QString &name)
{
    thread_local const QCollator collator = russianCollator();
    thread_local std::unordered_map<QString, QCollatorSortKey> keys;
    const auto found = keys.find(name);
    if (found != keys.end())
        return found->second;
    if (keys.size() >= 200000)
        keys.clear();
    return keys.emplace(name, collator.sortKey(name)).first->second;
}

std::vector<std::pair<QCollatorSortKey, size_t>> sortedKeys(const std::vector<const Node *> &nodes)
{
    std::vector<std::pair<QCollatorSortKey, size_t>> keyed;
    keyed.reserve(nodes.size());
    for (size_t k = 0; k < nodes.size(); ++k)
        keyed.emplace_back(nameKey(nodes[k]->name), k);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    return keyed;
}
} // namespace

std::vector<const Node *> sortedByName(std::vector<const Node *> nodes)
{
    // One sort key per name, compared by bytes: far cheaper than a collation per comparison.
    const auto keyed = sortedKeys(nodes);
    std::vector<const Node *> sorted;
    sorted.reserve(nodes.size());
    for (const auto &k : keyed)
        sorted.push_back(nodes[k.second]);
    return sorted;
}

std::vector<int> nameRanks(const std::vector<const Node *> &nodes)
{
    const auto keyed = sortedKeys(nodes);
    std::vector<int> rank(nodes.size(), 0);
    int current = 0;
    for (size_t k = 0; k < keyed.size(); ++k) {
        if (k > 0 && keyed[k - 1].first.compare(keyed[k].first) != 0)
            current = int(k);
        rank[keyed[k].second] = current;
    }
    return rank;
}

} // namespace Tenuro::Model
