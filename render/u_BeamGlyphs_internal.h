#pragma once
// Shared by the sources of u_BeamGlyphs only. The zoom arithmetic (truncZ,
// roundZ) and the font set-up of the glyph routines are those of the sign
// routines (u_NoteGlyphs_internal.h); this adds checked sums and pen widths.

#include <algorithm>
#include <cstdint>

#include "layout/layout_math.h"
#include "render/u_NoteGlyphs_internal.h"

namespace beamglyphs {

using layoutmath::add;
using layoutmath::sub;
using noteglyphs::roundZ;
using noteglyphs::truncZ;

// A pen width of units x zoom, truncated or rounded, and at least one.
[[nodiscard]] inline int widthT(double units, double zoom) { return std::max(1, truncZ(units, zoom)); }
[[nodiscard]] inline int widthR(double units, double zoom) { return std::max(1, roundZ(units, zoom)); }

} // namespace beamglyphs
