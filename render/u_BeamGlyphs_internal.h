#pragma once
// Shared by the sources of u_BeamGlyphs only: the integer steps of the glyph
// formulas (trunc and round of page units times a zoom, checked sums) and
// the set-up of the music face for flags.

#include <cstdint>

#include "layout/layout_math.h"

class TZor_Canvas;

namespace beamglyphs {

using layoutmath::add;
using layoutmath::sub;

// trunc(units x zoom) and round(units x zoom), halves to the even neighbour.
[[nodiscard]] inline std::int32_t T(double units, double zoom) { return layoutmath::truncReal(units * zoom); }
[[nodiscard]] inline std::int32_t R(double units, double zoom) { return layoutmath::roundReal(units * zoom); }

// A pen width of units x zoom, truncated or rounded, and at least one.
[[nodiscard]] inline std::int32_t widthT(double units, double zoom)
{
    const std::int32_t w = T(units, zoom);
    return w < 1 ? 1 : w;
}
[[nodiscard]] inline std::int32_t widthR(double units, double zoom)
{
    const std::int32_t w = R(units, zoom);
    return w < 1 ? 1 : w;
}

// The music face "Orv6" at the view zoom, 0.7 of its size when small, solid
// brush, transparent background, left-on-baseline alignment, font colour.
void prepareMusicFont(TZor_Canvas& c, bool small, std::uint32_t colour);

} // namespace beamglyphs
