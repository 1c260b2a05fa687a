#include "normalform.h"

#include "json.h"
#include "jsonscan.h"
#include "jsonwriter.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace Tenuro::Model {

namespace {

// The length of the number token at p when the writers would print its value exactly as it
// stands, else 0. That is the case for a plain decimal of at most 15 significant digits without
// trailing zeros in its fraction and not below 1e-6 (two such decimals never read as the same
// double, so the token is the value's shortest form), and for whole numbers of at most 15
// digits other than -0.
size_t canonicalNumberLength(const char *p, const char *end)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char *start = p;
    if (*p == '-')
        ++p;
    const char *wholeStart = p;
    if (p == end || !digit(*p))
        return 0;
    if (*p == '0')
        ++p;
    else
        while (p < end && digit(*p))
            ++p;
    const bool zeroWhole = p - wholeStart == 1 && *wholeStart == '0';
    int significant = zeroWhole ? 0 : int(p - wholeStart);
    if (p < end && *p == '.') {
        ++p;
        const char *fractionStart = p;
        while (p < end && digit(*p))
            ++p;
        if (p == fractionStart || p[-1] == '0')
            return 0;
        const char *firstSignificant = fractionStart;
        if (zeroWhole) {
            while (*firstSignificant == '0')
                ++firstSignificant;
            if (firstSignificant - fractionStart > 5) // below 1e-6
                return 0;
        }
        significant += int(p - firstSignificant);
    } else if (zeroWhole && start != wholeStart) {
        return 0; // -0 is written as 0
    }
    if (p < end && (*p == 'e' || *p == 'E' || *p == '.' || digit(*p)))
        return 0;
    if (significant > 15)
        return 0;
    return size_t(p - start);
}

// The output: written through a pointer into `out` (std::string or QByteArray), which is grown
// ahead of each piece and cut to the written length at the end. The pieces are many and small,
// so this keeps the per-piece cost to a bounds check and a copy.
template<typename Bytes>
class OutputBuffer
{
public:
    explicit OutputBuffer(Bytes &out)
        : m_out(out)
        , m_used(out.size())
    {}
    ~OutputBuffer() { m_out.resize(position()); }

    size_t position() const { return m_used + size_t(m_w - m_start); }

    char *room(size_t n)
    {
        if (size_t(m_end - m_w) < n)
            grow(n);
        return m_w;
    }
    void advance(size_t n) { m_w += n; }
    void put(const char *data, size_t n)
    {
        std::memcpy(room(n), data, n);
        m_w += n;
    }
    void put(char c)
    {
        *room(1) = c;
        ++m_w;
    }
    void put(std::string_view text) { put(text.data(), text.size()); }
    void unput() { --m_w; }
    const char *at(size_t position) const { return m_out.data() + position; }
    void truncate(size_t position) { m_w = m_out.data() + position; }

private:
    void grow(size_t n)
    {
        const size_t used = position();
        m_out.resize(
            std::max({used + n + 4096, size_t(m_out.capacity()), size_t(m_out.size()) * 2}));
        m_used = 0;
        m_start = m_out.data();
        m_w = m_start + used;
        m_end = m_out.data() + m_out.size();
    }

    Bytes &m_out;
    size_t m_used;           // written before m_start
    char *m_start = nullptr; // m_w's origin
    char *m_w = nullptr;
    char *m_end = nullptr;
};

// The first eight bytes of a key as a big-endian number, zero-padded: comparing these orders
// keys by their bytes except where they are equal. `readable` says how many bytes from the
// key's start may be read.
std::uint64_t keyPrefix(std::string_view key, size_t readable)
{
    if (readable >= 8) {
        std::uint64_t word;
        std::memcpy(&word, key.data(), 8);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        return key.size() >= 8 ? word : word & ~(~std::uint64_t(0) >> (8 * key.size()));
    }
    std::uint64_t prefix = 0;
    const size_t n = std::min<size_t>(key.size(), 8);
    for (size_t i = 0; i < n; ++i)
        prefix |= std::uint64_t(static_cast<unsigned char>(key[i])) << (56 - 8 * i);
    return prefix;
}

// Each member of an object is written in place as "\n<indent>"key": value," and remembered by
// its key and its span of the output. When the object closes, out-of-order or repeated members
// are put right by rewriting the spans in key order, keeping the last of equal keys as the
// reader does.
template<typename Bytes>
class NormalFormEncoder
{
public:
    NormalFormEncoder(std::string_view text, Bytes &out)
        : m_textBegin(text.data())
        , m_p(text.data())
        , m_end(text.data() + text.size())
        , m_out(out)
    {}

    bool run()
    {
        if (m_end - m_p >= 3 && static_cast<unsigned char>(m_p[0]) == 0xEF
            && static_cast<unsigned char>(m_p[1]) == 0xBB
            && static_cast<unsigned char>(m_p[2]) == 0xBF)
            m_p += 3;
        skipSpace();
        if (!value(0))
            return false;
        skipSpace();
        return m_p == m_end;
    }

private:
    struct Member
    {
        std::uint64_t prefix;
        // The decoded key: a span of the input, or of m_keys when it held escapes.
        size_t keyOffset;
        size_t keyLength;
        bool keyInInput;
        size_t begin; // span of the output
        size_t end;
    };

    void skipSpace()
    {
        while (m_p < m_end && isJsonSpace(*m_p))
            ++m_p;
    }

    void newline(int depth)
    {
        static const std::string lineStart = '\n' + std::string(2 * (MAX_JSON_DEPTH + 1), ' ');
        const size_t n = 1 + 2 * size_t(depth);
        if (n <= 16) {
            // A fixed-size copy is a couple of stores; only n bytes of it count.
            std::memcpy(m_out.room(16), lineStart.data(), 16);
            m_out.advance(n);
        } else {
            m_out.put(lineStart.data(), n);
        }
    }

    // The length of the string at m_p when its bytes need neither decoding nor escaping.
    std::optional<size_t> plainString() const
    {
        const std::string_view rest(m_p + 1, size_t(m_end - m_p - 1));
        const size_t plain = normalFormPlainLength(rest);
        if (plain < rest.size() && rest[plain] == '"')
            return plain;
        return std::nullopt;
    }

    // Decodes the string at m_p into `decoded` and writes it escaped.
    bool escapedString(std::string &decoded)
    {
        JsonScanFault fault;
        const size_t from = decoded.size();
        m_p = scanJsonString(m_p, m_end, decoded, fault);
        if (!m_p)
            return false;
        m_scratchText.clear();
        appendNormalFormJsonString(m_scratchText,
                                   std::string_view(decoded).substr(from, decoded.size() - from));
        m_out.put(m_scratchText);
        return true;
    }

    bool string()
    {
        if (const std::optional<size_t> plain = plainString()) {
            m_out.put(m_p, *plain + 2); // with its quotes
            m_p += *plain + 2;
            return true;
        }
        m_decoded.clear();
        return escapedString(m_decoded);
    }

    // Reads the key at m_p and writes it.
    bool key(Member &member)
    {
        if (const std::optional<size_t> plain = plainString()) {
            member.keyOffset = size_t(m_p + 1 - m_textBegin);
            member.keyLength = *plain;
            member.keyInInput = true;
            m_out.put(m_p, *plain + 2);
            m_p += *plain + 2;
        } else {
            member.keyOffset = m_keys.size();
            member.keyInInput = false;
            if (!escapedString(m_keys))
                return false;
            member.keyLength = m_keys.size() - member.keyOffset;
        }
        const char *keyStart = keyOf(member).data();
        const char *readableEnd = member.keyInInput ? m_end : m_keys.data() + m_keys.size();
        member.prefix = keyPrefix(keyOf(member), size_t(readableEnd - keyStart));
        return true;
    }

    std::string_view keyOf(const Member &member) const
    {
        const char *base = member.keyInInput ? m_textBegin : m_keys.data();
        return std::string_view(base + member.keyOffset, member.keyLength);
    }

    bool keyLess(const Member &a, const Member &b) const
    {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if (a.keyLength <= 8 && b.keyLength <= 8)
            return a.keyLength < b.keyLength;
        return keyOf(a) < keyOf(b);
    }

    bool number()
    {
        if (const size_t length = canonicalNumberLength(m_p, m_end)) {
            m_out.put(m_p, length);
            m_p += length;
            return true;
        }
        JsonNumber number;
        JsonScanFault fault;
        m_p = scanJsonNumber(m_p, m_end, number, fault);
        if (!m_p)
            return false;
        m_scratchText.clear();
        if (number.whole)
            appendJsonWholeNumber(m_scratchText, number.integer);
        else
            appendJsonNumber(m_scratchText, number.real);
        m_out.put(m_scratchText);
        return true;
    }

    bool literal(std::string_view word)
    {
        if (size_t(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        m_out.put(word);
        return true;
    }

    bool value(int depth)
    {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9'))
                return number();
            return false;
        }
    }

    bool array(int depth)
    {
        if (depth >= MAX_JSON_DEPTH)
            return false;
        ++m_p; // [
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            m_out.put("[]", 2);
            return true;
        }
        m_out.put('[');
        for (;;) {
            skipSpace();
            newline(depth + 1);
            if (!value(depth + 1))
                return false;
            skipSpace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                m_out.put(',');
                continue;
            }
            if (m_p < m_end && *m_p == ']') {
                ++m_p;
                break;
            }
            return false;
        }
        newline(depth);
        m_out.put(']');
        return true;
    }

    bool object(int depth)
    {
        if (depth >= MAX_JSON_DEPTH)
            return false;
        ++m_p; // {
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            m_out.put("{}", 2);
            return true;
        }
        m_out.put('{');
        const size_t first = m_members.size();
        const size_t keysMark = m_keys.size();
        for (;;) {
            skipSpace();
            if (m_p == m_end || *m_p != '"')
                return false;
            Member member;
            member.begin = m_out.position();
            newline(depth + 1);
            if (!key(member))
                return false;
            skipSpace();
            if (m_p == m_end || *m_p != ':')
                return false;
            ++m_p;
            skipSpace();
            m_out.put(": ", 2);
            if (!value(depth + 1))
                return false;
            m_out.put(',');
            member.end = m_out.position();
            m_members.push_back(member);
            skipSpace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (m_p < m_end && *m_p == '}') {
                ++m_p;
                break;
            }
            return false;
        }
        putMembersInOrder(first);
        m_members.resize(first);
        m_keys.resize(keysMark);
        m_out.unput(); // the last member's comma
        newline(depth);
        m_out.put('}');
        return true;
    }

    void putMembersInOrder(size_t first)
    {
        const size_t count = m_members.size() - first;
        bool ordered = true;
        for (size_t i = first + 1; i < m_members.size() && ordered; ++i)
            ordered = keyLess(m_members[i - 1], m_members[i]);
        if (ordered)
            return;

        // Insertion sort: stable, and objects are small.
        QVarLengthArray<const Member *, 16> order;
        for (size_t i = 0; i < count; ++i) {
            const Member *member = &m_members[first + i];
            qsizetype at = order.size();
            order.append(member);
            while (at > 0 && keyLess(*member, *order[at - 1])) {
                order[at] = order[at - 1];
                --at;
            }
            order[at] = member;
        }
        const size_t spanBegin = m_members[first].begin;
        const size_t spanEnd = m_out.position();
        m_scratchSpan.assign(m_out.at(spanBegin), spanEnd - spanBegin);
        m_out.truncate(spanBegin);
        for (qsizetype i = 0; i < order.size(); ++i) {
            const Member &member = *order[i];
            // Of equal keys only the last one read stays.
            if (i + 1 < order.size() && !keyLess(member, *order[i + 1]))
                continue;
            m_out.put(m_scratchSpan.data() + (member.begin - spanBegin), member.end - member.begin);
        }
    }

    const char *m_textBegin;
    const char *m_p;
    const char *m_end;
    OutputBuffer<Bytes> m_out;
    std::vector<Member> m_members; // the open objects' members, innermost last
    std::string m_keys;            // decoded keys that held escapes
    std::string m_decoded;
    std::string m_scratchText;
    std::string m_scratchSpan;
};

} // namespace

bool rewriteInNormalForm(std::string_view text, std::string &out)
{
    return NormalFormEncoder(text, out).run();
}

bool rewriteInNormalForm(std::string_view text, QByteArray &out)
{
    return NormalFormEncoder(text, out).run();
}

} // namespace Tenuro::Model
