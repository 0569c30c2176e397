/*
 * Formats a printf-style row in one quick pass and falls back to the C library for what that pass
 * does not take. append_format() lets fast_format() build the row in a stack buffer; when it gives
 * up, the partial row is thrown away and slow_format() formats everything again from the start, so
 * out never holds half a row. A number whose rounding is in doubt is printed alone by
 * put_fixed_slow(), and the quick pass goes on after it.
 */
#include "report/row_format.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text/classic_numbers.h"

namespace knjiga {

namespace {

struct Conversion {
    bool left = false;  // "-"
    bool zero = false;  // "0"
    int width = 0;
    int precision = -1;  // none given
};

// Indexed by precision, so the last entry must stay at kMaxPrecision.
constexpr std::uint64_t kPow10[] = {1ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull,
                                    10000000000ull,
                                    100000000000ull,
                                    1000000000000ull,
                                    10000000000000ull,
                                    100000000000000ull,
                                    1000000000000000ull};
constexpr int kMaxPrecision = 15;
// Scaled values below 2^40 carry an error of at most 2^-13 in the last
// place, well inside the margin kept around a half.
constexpr double kMaxScaled = 1099511627776.0;
constexpr double kHalfMargin = 1e-3;
constexpr std::size_t kShort = 16;  // pieces copied byte by byte
constexpr int kMaxWidth = 4096;  // wider fields go to vsnprintf

// Digits of v, most significant first, at the end of buf (returns the start).
char* digits(char* end, std::uint64_t v) {
    do {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    return end;
}

// A row under construction in a fixed buffer; any piece that does not fit
// marks it full (the caller then leaves the row to vsnprintf).
struct Row {
    char* p;
    char* end;
    bool full = false;

    // Copies a piece whole or not at all; full stays set, and fast_format() checks it before it
    // accepts the row.
    void put(const char* s, std::size_t n) {
        if (static_cast<std::size_t>(end - p) < n) {
            full = true;
            return;
        }
        if (n <= kShort) {
            // Most pieces are a separator or a short field: no call.
            for (std::size_t i = 0; i < n; ++i) p[i] = s[i];
        } else {
            std::memcpy(p, s, n);
        }
        p += n;
    }
    void fill(char c, std::size_t n) {
        if (static_cast<std::size_t>(end - p) < n) {
            full = true;
            return;
        }
        std::memset(p, c, n);
        p += n;
    }
};

// The text [sign][body] laid into the width.
// Inlined: it runs for every conversion of every row.
inline __attribute__((always_inline)) void put_padded(Row& out, const Conversion& s, bool minus, const char* body,
                                                     std::size_t body_len, bool may_zero) {
    // Width 8 and -12.50 leave a pad of 2: "  -12.50" plain, "-0012.50" with "0", "-12.50  " with
    // "-", which wins when both are given.
    const std::size_t len = (minus ? 1 : 0) + body_len;
    const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
    const std::size_t pad = width > len ? width - len : 0;
    if (pad != 0 && !s.left && !(s.zero && may_zero)) out.fill(' ', pad);
    if (minus) out.put("-", 1);
    if (pad != 0 && !s.left && s.zero && may_zero) out.fill('0', pad);
    out.put(body, body_len);
    if (pad != 0 && s.left) out.fill(' ', pad);
}

void put_integer(Row& out, const Conversion& s, long long v) {
    char buf[24];
    char* const end = buf + sizeof buf;
    const bool neg = v < 0;
    // Negated as unsigned, since the lowest long long has no positive counterpart.
    const std::uint64_t mag = neg ? 0ull - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const char* start = digits(end, mag);
    put_padded(out, s, neg, start, static_cast<std::size_t>(end - start), true);
}

// The plain case of %.Nf; false when snprintf must decide the rounding.
bool put_fixed(Row& out, const Conversion& s, double v) {
    const int prec = s.precision < 0 ? 6 : s.precision;
    if (prec > kMaxPrecision || !std::isfinite(v)) return false;
    // 2.678 with precision 2 scales to 267.8 and rounds to 268, printed as 2.68.
    const double scaled = std::fabs(v) * static_cast<double>(kPow10[prec]);
    if (!(scaled < kMaxScaled)) return false;
    const double whole = std::floor(scaled);
    const double frac = scaled - whole;
    // 12.345 with two decimals scales to 1234.5, and the product no longer tells on which side of
    // the half the stored value lies; snprintf works from the exact value.
    if (std::fabs(frac - 0.5) <= kHalfMargin) return false;
    const std::uint64_t r = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
    char buf[40];
    char* const end = buf + sizeof buf;
    char* start;
    if (prec == 0) {
        start = digits(end, r);
    } else {
        const std::uint64_t unit = kPow10[prec];
        std::uint64_t f = r % unit;
        char* p = end;
        // Writes exactly prec digits, leading zeros kept: r = 503 with unit 100 has f = 3, written
        // as "03".
        for (int i = 0; i < prec; ++i, f /= 10) *--p = static_cast<char>('0' + f % 10);
        *--p = '.';
        start = digits(p, r / unit);
    }
    // signbit, not v < 0, so -0.001 with two decimals prints "-0.00" and minus zero keeps its
    // sign, as in C.
    put_padded(out, s, std::signbit(v), start, static_cast<std::size_t>(end - start), true);
    return true;
}

void put_fixed_slow(Row& out, const Conversion& s, double v) {
    char fmt[16];
    char* p = fmt;
    *p++ = '%';
    if (s.left) *p++ = '-';
    if (s.zero) *p++ = '0';
    std::memcpy(p, "*.*f", 5);
    // Must live until snprintf returns: it holds the C number format for this thread, and its
    // destructor puts the previous locale back.
    const ClassicNumbers point;
    const std::size_t room = static_cast<std::size_t>(out.end - out.p);
    const int n = std::snprintf(out.p, room, fmt, s.width, s.precision < 0 ? 6 : s.precision, v);
    // snprintf also needs a byte for its terminator, so a number that exactly fills the room
    // counts as not fitting.
    if (n < 0 || static_cast<std::size_t>(n) >= room) {
        out.full = true;
        return;
    }
    out.p += n;
}

int read_number(const char*& p) {
    int n = 0;
    while (*p >= '0' && *p <= '9') {
        // Further digits are skipped once n has six, so it cannot overflow and is still far above
        // kMaxWidth. No digits give 0, which makes "%.f" precision 0.
        if (n < 100000) n = n * 10 + (*p - '0');
        ++p;
    }
    return n;
}

// The fast walk; false when the format has a conversion it does not take
// or the row does not fit.
bool fast_format(Row& out, const char* format, va_list ap) {
    const char* p = format;
    for (;;) {
        if (out.full) return false;
        const char* q = p;
        while (q - p < static_cast<std::ptrdiff_t>(kShort) && *q != '\0' && *q != '%') ++q;
        // The short scan above spares the call for nearby conversions; strchrnul yields the
        // terminator when no further '%' follows.
        if (*q != '\0' && *q != '%') q = strchrnul(q, '%');
        out.put(p, static_cast<std::size_t>(q - p));
        if (*q == '\0') return !out.full;
        p = q + 1;
        Conversion s;
        // A "0" counts as a flag only before the width: "%08d" sets zero and width 8, "%10d" just
        // width 10.
        for (;; ++p) {
            if (*p == '-') s.left = true;
            else if (*p == '0') s.zero = true;
            else break;
        }
        s.width = read_number(p);
        if (*p == '.') {
            ++p;
            s.precision = read_number(p);
        }
        if (s.width > kMaxWidth || s.precision > kMaxWidth) return false;
        int longs = 0;
        while (*p == 'l') {
            ++longs;
            ++p;
        }
        if (longs > 2) return false;
        // At the end of the format p now lies past the terminator; the default case returns before
        // it is read.
        switch (*p++) {
            case '%':
                if (s.left || s.zero || s.width != 0 || s.precision >= 0 || longs != 0) return false;
                out.put("%", 1);
                break;
            case 'c': {
                if (s.zero || s.precision >= 0 || longs != 0) return false;
                const char c = static_cast<char>(static_cast<unsigned char>(va_arg(ap, int)));
                put_padded(out, s, false, &c, 1, false);
                break;
            }
            case 's': {
                if (s.zero || longs != 0) return false;
                const char* text = va_arg(ap, const char*);
                if (text == nullptr) return false;
                const std::size_t n = s.precision >= 0 ? strnlen(text, static_cast<std::size_t>(s.precision))
                                                       : std::strlen(text);
                put_padded(out, s, false, text, n, false);
                break;
            }
            case 'd':
            case 'i': {
                // A precision on an integer asks for a minimum number of digits, which
                // put_integer() does not do.
                if (s.precision >= 0) return false;
                const long long v = longs == 0 ? va_arg(ap, int) : longs == 1 ? va_arg(ap, long) : va_arg(ap, long long);
                put_integer(out, s, v);
                break;
            }
            case 'f': {
                if (longs > 1) return false;
                const double v = va_arg(ap, double);
                // put_fixed() writes nothing when it returns false, so the slow one starts at the
                // same place.
                if (!put_fixed(out, s, v)) put_fixed_slow(out, s, v);
                break;
            }
            default:
                return false;
        }
    }
}

int slow_format(std::string& out, const char* format, va_list ap) {
    const ClassicNumbers point;
    va_list again;
    // The first vsnprintf uses ap up; a second pass for a long row needs its own copy.
    va_copy(again, ap);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, format, ap);
    if (n < 0) {
        va_end(again);
        return -1;
    }
    const auto len = static_cast<std::size_t>(n);
    // A text of 511 bytes still fits beside the terminator; 512 need the second pass.
    if (len < sizeof small) {
        out.append(small, len);
    } else {
        const std::size_t at = out.size();
        out.resize(at + len + 1);
        std::vsnprintf(out.data() + at, len + 1, format, again);
        out.resize(at + len);
    }
    va_end(again);
    return n;
}

}  // namespace

int append_format(std::string& out, const char* format, va_list args) {
    char buf[1024];
    Row row{buf, buf + sizeof buf};
    va_list ap;
    // fast_format() reads from a copy, so args still stands at the first argument for
    // slow_format().
    va_copy(ap, args);
    const bool done = fast_format(row, format, ap);
    va_end(ap);
    if (!done) return slow_format(out, format, args);
    const auto n = static_cast<std::size_t>(row.p - buf);
    // Appended by length: the buffer has no terminator, and %c may have put a zero byte in the
    // row.
    out.append(buf, n);
    return static_cast<int>(n);
}

int append_formatf(std::string& out, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = append_format(out, format, ap);
    va_end(ap);
    return n;
}

}  // namespace knjiga
