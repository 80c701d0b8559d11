#pragma once
// Shared by the sources of u_BarNotes only: checked tick steps, the
// note-value durations and the tick lengths of the current resolution, and
// the section switches read with no section counting as off.

#include <cstdint>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/layout_math.h"
#include "layout/u_PrintSection.h"
#include "layout/u_Spacing.h"

namespace barnotes {

using layoutmath::add;
using layoutmath::mul;
using layoutmath::sub;

// Length of a note-value code from the duration table (a code outside the
// table raises).
[[nodiscard]] inline std::int32_t dur(int code) { return spacingState().duration(code); }

[[nodiscard]] inline const TTickerResolution& res() { return TickerRes; }

// Round(offset / grid) * grid with halves to the even multiple; a grid of 0
// or less leaves the offset.
[[nodiscard]] inline std::int32_t roundOffset(std::int32_t offset, std::int32_t grid)
{
    if (grid <= 0)
        return offset;
    return mul(layoutmath::roundDiv(offset, grid), grid);
}

// Floor division for the offsets of ticks before the bar.
[[nodiscard]] inline std::int32_t floorMod(std::int32_t a, std::int32_t b)
{
    const std::int32_t m = a % b;
    return m < 0 ? m + b : m;
}

// A missing section leaves every switch off.
[[nodiscard]] inline const TPrintSectionData& sectionOrDefault(const TPrintSectionData* s)
{
    static const TPrintSectionData none;
    return s ? *s : none;
}

} // namespace barnotes
