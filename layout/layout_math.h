#pragma once
// Checked integer steps of the bar layout, in the rounding each formula of
// the layout names: Round is to the nearest integer with halves to the even
// neighbour, Trunc cuts toward zero. Every result must fit 32 bits; anything
// else raises zor::ZorError. Internal to layout/ and render/.

#include <cstdint>

#include "Zor_Lib/zor_checked.h"

namespace layoutmath {

[[nodiscard]] inline std::int32_t i32(std::int64_t v) { return zor::checkedCast<std::int32_t>(v); }

[[nodiscard]] inline std::int32_t add(std::int32_t a, std::int32_t b) { return zor::checkedAdd(a, b); }
[[nodiscard]] inline std::int32_t sub(std::int32_t a, std::int32_t b) { return zor::checkedSub(a, b); }
[[nodiscard]] inline std::int32_t mul(std::int32_t a, std::int32_t b) { return zor::checkedMul(a, b); }

// Round(a * b / c) on the exact quotient; c = 0 raises.
[[nodiscard]] inline std::int32_t roundMulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    return i32(zor::checkedMulDivRound(a, b, c));
}
// Round(a / b) on the exact quotient; b = 0 raises.
[[nodiscard]] inline std::int32_t roundDiv(std::int64_t a, std::int64_t b) { return roundMulDiv(a, 1, b); }

[[nodiscard]] inline std::int32_t roundReal(double v) { return i32(zor::checkedRound(v)); }
[[nodiscard]] inline std::int32_t truncReal(double v) { return i32(zor::checkedTrunc(v)); }

// A score symbol's stored height, offsets, lengths and sizes are any 32-bit
// values a song holds. Layout and drawing hold each within this many layout
// units either way (more than twice a page's height), so that no zoom, no
// sum of positions and no repeated wave leaves the 32-bit range or grows
// without bound; a value that large lies off every page.
inline constexpr std::int32_t SymbolValueLimit = 1 << 14;
[[nodiscard]] inline std::int32_t drawnValue(std::int32_t v)
{
    return v < -SymbolValueLimit ? -SymbolValueLimit : v > SymbolValueLimit ? SymbolValueLimit : v;
}

} // namespace layoutmath
