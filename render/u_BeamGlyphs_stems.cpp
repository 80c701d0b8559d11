// Stems and flags of notes outside a beam: five-line staffs from one
// position of the beam group record, tablature rhythm stems below or above
// the strings.
#include "render/u_BeamGlyphs.h"

#include "Zor_Lib/zor_SVG.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_LineWidths.h"

using namespace beamglyphs;

namespace {

// Flag families of the note value codes.
enum class FlagKind { None, Eighth, Sixteenth, ThirtySecond };

FlagKind flagOf(int valueCode)
{
    switch (valueCode) {
    case 10:
    case 13:
    case 18: return FlagKind::Eighth;
    case 16:
    case 19:
    case 21: return FlagKind::Sixteenth;
    case 20:
    case 22: return FlagKind::ThirtySecond;
    default: return FlagKind::None;
    }
}

const char* flagGlyph(FlagKind f, bool up)
{
    switch (f) {
    case FlagKind::Eighth: return up ? "d" : "i";
    case FlagKind::Sixteenth: return up ? "e" : "j";
    case FlagKind::ThirtySecond: return up ? "g" : "k";
    default: return nullptr;
    }
}

// How far the flag's own stem end lies above the glyph origin: "d" 58, "e"
// and "g" 66 (stem up); "i" 16, "j" and "k" 20 (stem down). A flag drawn at
// the drawn stem end plus this distance meets the stem.
int flagStemDistance(FlagKind f, bool up)
{
    if (up)
        return f == FlagKind::Eighth ? 58 : 66;
    return f == FlagKind::Eighth ? 16 : 20;
}

} // namespace

void DrawStemAndFlag(TZor_Canvas& c, const TBeamGroupRecord& r, int pos, bool small, plat::TColor colour, double z,
                     double zs)
{
    prepareMusicFont(c, small, colour);
    const bool up = IsStemUp(r.dir(pos));
    const int x = r.x(pos), start = r.stemStart(pos), end = r.stemEnd(pos);
    const int stemX = add(x, up ? R(26.3, zs) : R(0.7, zs));
    c.DrawLineWidth(stemX, start, stemX, add(end, R(2, zs)), colour, widthR(StemWidth, z));
    const FlagKind f = flagOf(r.valueCode(pos));
    if (f == FlagKind::None)
        return;
    if (up)
        c.TextOut(add(x, R(25.5, zs)), add(end, R(f == FlagKind::Eighth ? 60 : 68, zs)), flagGlyph(f, true));
    else
        c.TextOut(sub(x, R(0.3, zs)), add(end, R(f == FlagKind::Eighth ? 18 : 22, zs)), flagGlyph(f, false));
}

void DrawTabStem(TZor_Canvas& c, int x, int y, int placement, int noteString, int stringCount, int valueCode,
                 bool single, double z, plat::TColor colour)
{
    prepareMusicFont(c, false, colour);
    const int xs = add(x, R(8, z));
    const int width = widthT(StemWidth, z);
    const int v = single ? 0 : (valueCode == 19 ? T(15, z) : (valueCode == 22 ? T(30, z) : 0));
    const bool below = placement == 1 || placement == 9 || placement == 10 || placement == 11;
    const int start = below ? add(y, T(25.0 * noteString + 15, z)) : add(y, T(25.0 * noteString - 15, z));
    const int end = below ? add(y, T(25.0 * stringCount + 12, z)) : sub(y, T(40, z));

    // Whole values carry no stem, half values two.
    if (valueCode == 0 || valueCode == 1)
        return;
    if (valueCode == 2 || valueCode == 3 || valueCode == 4 || valueCode == 7) {
        c.DrawLineWidth(xs, start, xs, end, colour, width);
        c.DrawLineWidth(add(xs, R(8, z)), start, add(xs, R(8, z)), end, colour, width);
        return;
    }
    const int stemEnd = below ? add(end, v) : sub(end, v);
    c.DrawLineWidth(xs, start, xs, stemEnd, colour, width);
    const FlagKind f = flagOf(valueCode);
    if (!single || f == FlagKind::None)
        return;
    // The flag meets the stem end as on five-line staffs: an up flag hangs
    // below the end of a stem above the strings, a down flag stands above the
    // end of a stem below them.
    const int flagX = below && f == FlagKind::Eighth ? sub(xs, R(1, z)) : xs;
    c.TextOut(flagX, add(stemEnd, R(flagStemDistance(f, !below), z)), flagGlyph(f, !below));
}
