#pragma once

#include <cstdint>
#include <string>

namespace Tenuro::Model {

// The token scanners shared by the document reader and the normal-form re-encoder, so that both
// accept exactly the same strings and numbers.

inline bool isJsonSpace(char c)
{
    // One comparison for the common case of a byte above the space.
    return static_cast<unsigned char>(c) <= ' '
           && (c == ' ' || c == '\n' || c == '\r' || c == '\t');
}

struct JsonScanFault
{
    const char *at = nullptr; // where the fault is reported
    const char *what = nullptr;
};

// Decodes the string whose opening quote is at `p` and appends its bytes to `out`. Returns the
// position after the closing quote, or nullptr with `fault` filled in.
const char *scanJsonString(const char *p, const char *end, std::string &out, JsonScanFault &fault);

struct JsonNumber
{
    bool whole = false; // no fraction or exponent, and fits 64 bits
    std::int64_t integer = 0;
    double real = 0; // when not whole; beyond the range of a double: ±infinity or ±0
};

// Reads the number starting at `p` (a minus sign or a digit). Returns the position after it, or
// nullptr with `fault` filled in.
const char *scanJsonNumber(const char *p, const char *end, JsonNumber &out, JsonScanFault &fault);

} // namespace Tenuro::Model
