/*
 * Classifies characters, folds UTF-16 units to lower case and converts numbers to and from text,
 * using no heap and no locale. The two integer parsers share one scan that skips to the first
 * digit and saturates at the limit each passes in; each then applies the sign in its own way. The
 * double parser accepts only spaces and a sign before the number, gathers all digits into one
 * mantissa and scales it once at the end.
 */
#include "base/chars.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kx {
namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kMinRadix = 2;
constexpr int kMaxRadix = 36;
// Decimal exponents outside this range give 0 (they are past a double's range anyway).
constexpr int kMinExponent = -1021;
constexpr int kMaxExponent = 1024;
// Exponent digits and fraction digits are counted up to this, which is far past both bounds.
constexpr int kExponentCap = 100000;

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The scan shared by StrToInt and HexStrToInt: the magnitude saturates at limit.
uint64_t ParseMagnitude(const char*& text, bool hex, uint64_t limit, bool& negative) {
    // The sign is remembered from anywhere in the skipped text, so "ab-x12" read as decimal is
    // negative.
    negative = false;
    for (; *text && DigitValue(*text, hex) < 0; ++text)
        if (*text == '-') negative = true;
    const uint64_t base = hex ? 16 : 10;
    // Clamping after each digit keeps value within 32 bits or so, so the next multiplication
    // cannot overflow 64 bits however long the digit run is.
    uint64_t value = 0;
    for (int digit; (digit = DigitValue(*text, hex)) >= 0; ++text)
        value = std::min(limit, value * base + static_cast<uint64_t>(digit));
    return value;
}

// 10^exponent by repeated squaring, multiplied into value (or divided for a negative exponent).
double ScaleByPowerOfTen(double value, int exponent) {
    // For exponent 5, binary 101, value is multiplied by 10 and then by 10^4, while the squared
    // 10^2 is passed over.
    double power = 10;
    bool divide = exponent < 0;
    // NOLINTNEXTLINE(cert-flp30-c): the exponent's bits bound the loop
    for (unsigned e = static_cast<unsigned>(divide ? -exponent : exponent); e; e >>= 1, power *= power)
        if (e & 1) value = divide ? value / power : value * power;
    return value;
}

}  // namespace

// Only the low byte counts, so a sign-extended char is classed like its unsigned value.
bool IsAsciiLetter(int c) {
    const int b = c & 0xFF;
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

bool IsDigitChar(int c) {
    return c >= '0' && c <= '9';
}
bool IsAlnumChar(int c) {
    return IsAsciiLetter(c) || IsDigitChar(c);
}
bool IsHexDigitChar(int c) {
    // The range test must come before the cast, which would otherwise narrow 0x130 to '0' and
    // accept it.
    return c >= 0 && c <= 0x7F && DigitValue(static_cast<char>(c), true) >= 0;
}
bool IsSpaceChar(char16_t unit) {
    return (unit >= 9 && unit <= 13) || unit == 32;
}
bool IsSpaceChar8(int c) {
    return (c >= 9 && c <= 13) || c == 32;
}

char16_t WCharToLower(char16_t u) {
    if ((u >= u'A' && u <= u'Z') || (u >= 0x0410 && u <= 0x042F)) return u + 32;
    // The gap leaves out U+00D7, the multiplication sign, which has no lower case.
    if ((u >= 0x00C0 && u <= 0x00D6) || (u >= 0x00D8 && u <= 0x00DE)) return u + 32;
    if (u < 0x0100 || u > 0x1EF9) return u;
    const bool even = (u & 1) == 0;
    // In these ranges an even unit maps to the odd one after it, as U+1EA0 to U+1EA1; the last
    // range gets its upper bound from the test above.
    if (even && (u <= 0x017F || (u >= 0x01A0 && u <= 0x01A5) || u >= 0x1E00)) return u + 1;
    if (!even && u >= 0x01AF && u <= 0x01B6) return u + 1;
    return u;
}

char* StrLowerAscii(char* text) {
    for (char* p = text; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(WCharToLower(static_cast<char16_t>(*p)));
    return text;
}

int32_t StrToInt(const char* text) {
    if (!text) return 0;
    bool negative;
    // The limit is 2^31, one more than the largest int32, so that "-2147483648" is read exactly; a
    // positive number is then cut to 2147483647.
    constexpr uint64_t kLimit = uint64_t{std::numeric_limits<int32_t>::max()} + 1;
    const uint64_t magnitude = ParseMagnitude(text, false, kLimit, negative);
    if (negative) return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    return static_cast<int32_t>(std::min<uint64_t>(magnitude, kLimit - 1));
}

int32_t HexStrToInt(const char* text) {
    if (!text) return 0;
    bool negative;
    const uint32_t pattern =
        static_cast<uint32_t>(ParseMagnitude(text, true, std::numeric_limits<uint32_t>::max(), negative));
    // Unsigned negation wraps, so "-1" gives the pattern FFFFFFFF.
    return static_cast<int32_t>(negative ? 0u - pattern : pattern);
}

double StrToDouble(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (IsSpaceChar8(static_cast<unsigned char>(*p)))
        ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    double mantissa = 0;
    int exponent = 0;
    bool anyDigit = false;
    for (; IsDigitChar(*p); ++p, anyDigit = true)
        mantissa = mantissa * 10 + (*p - '0');
    if (*p == '.') {
        for (++p; IsDigitChar(*p); ++p, anyDigit = true) {
            mantissa = mantissa * 10 + (*p - '0');
            // Each fraction digit joins the mantissa and lowers the exponent by one: "12.5e1"
            // becomes 125 with exponent -1 + 1 = 0, hence 125.
            exponent = std::max(exponent - 1, -kExponentCap);
        }
    }
    // Text such as "." or "e5" ends here, while ".5" and "5." pass.
    if (!anyDigit) return 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        // Stays 0 when no digit follows the 'e', so "5e" reads as 5.
        int written = 0;
        for (; IsDigitChar(*p); ++p)
            written = std::min(written * 10 + (*p - '0'), kExponentCap);
        exponent += negativeExponent ? -written : written;
    }
    // The bounds apply to the combined exponent: "0.01e-1020" reaches -1022 and gives 0.
    if (exponent < kMinExponent || exponent > kMaxExponent) return 0;
    const double value = ScaleByPowerOfTen(mantissa, exponent);
    return negative ? -value : value;
}

char* IntToStr(int32_t value, char* buffer, int radix) {
    if (radix < kMinRadix || radix > kMaxRadix) radix = 10;
    const bool signedForm = radix == 10 && value < 0;
    // Negating as unsigned also covers the smallest int32, whose magnitude 2147483648 has no
    // positive int32.
    uint32_t magnitude = signedForm ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char reversed[kIntTextCapacity];
    size_t n = 0;
    // Digits come out lowest first and are reversed below; the body runs at least once so that 0
    // is written as "0".
    do {
        reversed[n++] = kDigits[magnitude % static_cast<uint32_t>(radix)];
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude);
    char* out = buffer;
    if (signedForm) *out++ = '-';
    while (n)
        *out++ = reversed[--n];
    *out = '\0';
    return buffer;
}

}  // namespace kx
