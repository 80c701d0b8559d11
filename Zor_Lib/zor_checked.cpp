/*
 * Multiplies on 128 bits and narrows only the final quotient, so a product beyond 64 bits is
 * harmless as long as the result fits.
 */
#include "Zor_Lib/zor_checked.h"

#include <cmath>

namespace zor {

void throwOverflow(const char* what)
{
    throw ZorError(std::string("Integer overflow in ") + what);
}

void throwIndex(std::size_t index, std::size_t count)
{
    // A negative index arrives converted to size_t; the cast back to signed prints it as -1 rather
    // than as a huge number.
    throw ZorError("List index out of bounds (" + std::to_string(static_cast<std::int64_t>(index)) + ", count "
                   + std::to_string(count) + ")");
}

namespace {

std::int64_t narrow128(__int128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throwOverflow("multiply-divide");
    return static_cast<std::int64_t>(v);
}

} // namespace

std::int64_t checkedMulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    if (c == 0)
        throw ZorError("Division by zero");
    return narrow128(static_cast<__int128>(a) * b / c);
}

std::int64_t checkedMulDivRound(std::int64_t a, std::int64_t b, std::int64_t c)
{
    if (c == 0)
        throw ZorError("Division by zero");
    __int128 n = static_cast<__int128>(a) * b;
    __int128 d = c;
    // With a positive divisor the sign sits on n alone, which the final step away from zero relies
    // on.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    __int128 r = n % d; // same sign as n
    __int128 twice = (r < 0 ? -r : r) * 2;
    // 7 / 2 leaves q = 3 and an exact tie, so the odd q becomes 4; 5 / 2 ties at the even 2 and
    // stays.
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += (n < 0) ? -1 : 1;
    return narrow128(q);
}

std::int64_t checkedRound(double v)
{
    // The bound is 2^63, which a double holds exactly: the value itself is already too large,
    // while -2^63 still fits.
    if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
        throwOverflow("rounding");
    return static_cast<std::int64_t>(std::nearbyint(v)); // default mode: half to even
}

std::int64_t checkedTrunc(double v)
{
    if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
        throwOverflow("truncation");
    return static_cast<std::int64_t>(std::trunc(v));
}

} // namespace zor
