#pragma once
// Checked arithmetic and checked indexes for ticks, bars and positions.
// An overflow or a bad index raises ZorError; nothing wraps silently.
// ZorError is caught only by the song window's command executor and at the
// entry of every file reader.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace zor {

class ZorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throwOverflow(const char* what);
[[noreturn]] void throwIndex(std::size_t index, std::size_t count);

template <std::integral T>
[[nodiscard]] constexpr T checkedAdd(T a, T b)
{
    T r{};
    if (__builtin_add_overflow(a, b, &r))
        throwOverflow("addition");
    return r;
}

template <std::integral T>
[[nodiscard]] constexpr T checkedSub(T a, T b)
{
    T r{};
    if (__builtin_sub_overflow(a, b, &r))
        throwOverflow("subtraction");
    return r;
}

template <std::integral T>
[[nodiscard]] constexpr T checkedMul(T a, T b)
{
    T r{};
    if (__builtin_mul_overflow(a, b, &r))
        throwOverflow("multiplication");
    return r;
}

// Converts between integer types, raising when the value does not fit.
template <std::integral To, std::integral From>
[[nodiscard]] constexpr To checkedCast(From v)
{
    To r{};
    if (__builtin_add_overflow(v, From{0}, &r))
        throwOverflow("conversion");
    return r;
}

// a * b / c on 128 bits, truncated toward zero (integer division), then
// checked against the 64-bit range. c == 0 raises.
[[nodiscard]] std::int64_t checkedMulDiv(std::int64_t a, std::int64_t b, std::int64_t c);

// a * b / c on 128 bits, rounded half to even on the exact quotient
// (the program's Round).
[[nodiscard]] std::int64_t checkedMulDivRound(std::int64_t a, std::int64_t b, std::int64_t c);

// Round half to even of a double, checked against the 64-bit range.
[[nodiscard]] std::int64_t checkedRound(double v);
// Truncation toward zero of a double, checked against the 64-bit range.
[[nodiscard]] std::int64_t checkedTrunc(double v);
// Round half to even to an int, raising when the result does not fit.
[[nodiscard]] inline int checkedRoundInt(double v) { return checkedCast<int>(checkedRound(v)); }
// Truncation toward zero to an int, raising when the result does not fit.
[[nodiscard]] inline int checkedTruncInt(double v) { return checkedCast<int>(checkedTrunc(v)); }

inline void checkIndex(std::size_t index, std::size_t count)
{
    if (index >= count)
        throwIndex(index, count);
}

// Signed index check, as used with the int indexes of the lists.
inline void checkIndex(std::int64_t index, std::size_t count)
{
    if (index < 0 || static_cast<std::uint64_t>(index) >= count)
        throwIndex(static_cast<std::size_t>(index), count);
}

template <class C, std::integral I>
[[nodiscard]] decltype(auto) checkedAt(C& c, I index)
{
    checkIndex(static_cast<std::int64_t>(index), std::size(c));
    return c[static_cast<std::size_t>(index)];
}

} // namespace zor
