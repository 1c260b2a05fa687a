#pragma once

#include "json.h"

#include <string>
#include <string_view>

namespace Tenuro::Model {

// A strict JSON reader (RFC 8259) that builds the ordered document directly. Strings keep their
// bytes as they are (invalid UTF-8 is left for the writers and the UI's decoder to replace), a
// duplicate key keeps its first place and takes the last value, and numbers without fraction or
// exponent that fit 64 bits stay whole. Nesting deeper than MAX_JSON_DEPTH is refused.
class JsonReader
{
public:
    explicit JsonReader(std::string_view text);

    // False on the first fault; error() then describes it in Russian with line and column.
    bool read(Json &out);
    // Reads the first value and ignores whatever follows it.
    bool readFirst(Json &out);
    const QString &error() const { return m_error; }
    // True when only white space is left (skipped); for streams of values one after another.
    bool atEnd();
    // Bytes consumed so far.
    size_t position() const { return size_t(m_p - m_begin); }

private:
    bool value(Json &out);
    bool nested(bool (JsonReader::*read)(Json &), Json &out);
    bool object(Json &out);
    bool array(Json &out);
    bool string(std::string &out);
    bool number(Json &out);
    bool literal(std::string_view word, Json value, Json &out);
    void skipSpace();
    bool fail(const char *what);

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    int m_depth = 0;
    QString m_error;
};

} // namespace Tenuro::Model
