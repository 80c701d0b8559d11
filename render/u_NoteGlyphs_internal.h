#pragma once
// Internal to u_NoteGlyphs: the zoom arithmetic of the glyph routines and
// the music-font set-up they share.

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"
#include "platform/plat_Canvas.h"

class TZor_Canvas;

namespace noteglyphs {

// trunc(n z) and round(n z) (half to even) as device units; a value out of
// the int range raises the project error.
[[nodiscard]] inline int truncZ(double n, double z)
{
    return zor::checkedCast<int>(zor::checkedTrunc(n * z));
}
[[nodiscard]] inline int roundZ(double n, double z)
{
    return zor::checkedCast<int>(zor::checkedRound(n * z));
}

// Applies a music-font setting, at 0.7 of its size for small signs
// (round(Size x zoom factor x 0.7) points).
void applyMusicFont(TZor_Canvas& c, const TFontSetting& s, bool small);
// The set-up of every sign routine: the setting (small as above), brush
// style solid, font colour, transparent background, baseline-left text.
void beginGlyphs(TZor_Canvas& c, const TFontSetting& s, bool small, plat::TColor colour);

} // namespace noteglyphs
