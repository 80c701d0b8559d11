#pragma once
// Shared by the sources of the glyph routine units (u_BeamGlyphs,
// u_NoteGlyphs, u_MarkGlyphs) and the view's drawing sources (staff line
// header, symbols and texts) only: the integer steps of the glyph formulas
// (trunc and round of page units times a zoom, checked sums) and the set-up
// of a music face.

#include <cstdint>

#include "layout/layout_math.h"

class TZor_Canvas;
struct TFontSetting;

namespace beamglyphs {

using layoutmath::add;
using layoutmath::sub;

// trunc(units x zoom) and round(units x zoom), halves to the even neighbour.
[[nodiscard]] inline std::int32_t T(double units, double zoom) { return layoutmath::truncReal(units * zoom); }
[[nodiscard]] inline std::int32_t R(double units, double zoom) { return layoutmath::roundReal(units * zoom); }

using layoutmath::drawnValue;
using layoutmath::SymbolValueLimit;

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

// A music face's setting applied, at 0.7 of its size when small
// (round(Size x zoom factor x 0.7) points).
void applyFace(TZor_Canvas& c, const TFontSetting& s, bool small);
// The face as above, solid brush, transparent background,
// left-on-baseline alignment, font colour.
void prepareFace(TZor_Canvas& c, const TFontSetting& s, bool small, std::uint32_t colour);
// prepareFace of the music face "Orv6".
void prepareMusicFont(TZor_Canvas& c, bool small, std::uint32_t colour);

} // namespace beamglyphs
