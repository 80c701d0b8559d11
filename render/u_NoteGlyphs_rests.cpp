// Rests on five-line staffs and on drum staffs of one to five lines.
#include "render/u_NoteGlyphs.h"

#include <algorithm>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "render/u_BeamGlyphs_internal.h"

using beamglyphs::R;
using beamglyphs::T;

namespace {

// Glyph of a rest code; codes outside the table draw the thirty-second
// rest at the unshifted column.
const char* restGlyph(int code)
{
    switch (code) {
    case 0: case 1: return "\\";
    case 3: case 4: case 7: return "]";
    case 5: case 6: case 8: case 11: return "^";
    case 10: case 13: case 18: return "_";
    case 16: case 19: case 21: return "`";
    default: return "a";
    }
}

// Codes 20 and 22 count as known here although restGlyph draws them through its default. An
// unknown code such as 2 or 9 keeps the caller's x in both draw routines.
bool isKnownRest(int code)
{
    switch (code) {
    case 0: case 1: case 3: case 4: case 5: case 6: case 7: case 8: case 10: case 11: case 13:
    case 16: case 18: case 19: case 20: case 21: case 22: return true;
    default: return false;
    }
}

// Layer 12 is left out on purpose of the two ranges, so it takes the R(52, z) offset of a whole
// rest, not R(32, z).
bool isSingleVoiceLayer(int layer) { return (layer >= 9 && layer <= 11) || (layer >= 13 && layer <= 15); }

// The rest's column: the bar middle for a whole-bar rest, a quarter of the
// way to the next event for whole rests, a twentieth for the others.
int restX(int x, int target, int code, double z, bool wholeBar)
{
    // Here target is added to x as it stands, so it acts as a distance from x and not as the
    // position of the next event.
    if (wholeBar)
        return beamglyphs::add(x, target);
    // The integer division drops the fraction: a gap of 50 moves a whole rest by 12 and any other
    // rest by 2, before the fixed R(3, z).
    const int gap = beamglyphs::sub(target, x);
    return x + (code == 0 || code == 1 ? gap / 4 : gap / 20) + R(3, z);
}

// The draw routines fill this in first and drawPlacedRest then reads it. Dot positions may be set
// for a rest without dots, since Dots alone decides what is drawn.
struct RestPlace {
    int X = 0, Y = 0;
    int Dots = 0;
    int DotX = 0, DotY = 0;   // first dot
    int Dot2X = 0;            // second dot (double-dotted quarter), on the same height
};

// A short ledger line through a whole or half rest moved off its place.
void ledgerThroughRest(TZor_Canvas& c, int code, const RestPlace& p, int xr, int displacement, double z,
                       plat::TColor colour)
{
    // Only zero or non-zero matters: the amount does not move the rest here.
    if (displacement == 0)
        return;
    // The line height depends on the rest: T(12, z) above the text position for whole rests,
    // exactly on it for half rests. Shorter rests get no line.
    int yl = 0;
    if (code == 0 || code == 1)
        yl = p.Y - T(12, z);
    else if (code == 3 || code == 4 || code == 7)
        yl = p.Y;
    else
        return;
    // The lower limit of 1 keeps the line from losing its width at a small zoom.
    c.DrawLineWidth(xr - T(7, z), yl, xr + T(32, z), yl, colour,
                   std::max(1, R(StaffLineWidth, z)));
}

void drawPlacedRest(TZor_Canvas& c, int code, const RestPlace& p)
{
    c.TextOut(p.X, p.Y, restGlyph(code));
    if (p.Dots >= 1)
        c.TextOut(p.DotX, p.DotY, "c");
    if (p.Dots >= 2)
        c.TextOut(p.Dot2X, p.DotY, "c");
}

} // namespace

// Collects column, height and dots in a RestPlace, then draws. Whole and half rests are measured
// from y, all others from y0.
void DrawRest(TZor_Canvas& c, int x, int y, int restCode, int target, plat::TColor colour, int layer, int layerBase,
              int displacement, double z, bool small, bool wholeBar)
{
    beamglyphs::prepareFace(c, MusicFontSetting, small, colour);
    const int xr = restX(x, target, restCode, z, wholeBar);
    const int y0 = y + T(80, z);
    RestPlace p;
    // Unknown codes lose the shift of restX. They also have no dots, so the dot columns based on
    // xr do not matter for them.
    p.X = isKnownRest(restCode) ? xr : x;
    p.DotX = xr + T(14, z);
    p.Dot2X = xr + T(32, z);
    // Codes 5, 6, 10, 16 and 20 keep this dot height; the dotted whole and half rests replace it
    // with one taken from their own p.Y.
    p.DotY = y0 - T(29, z);
    switch (restCode) {
    case 0:
        p.Y = y + (isSingleVoiceLayer(layer) ? R(32, z) : R(52, z));
        p.Dots = 1;
        p.DotY = p.Y - T(30, z);
        break;
    // With layerBase 0 only layer 9 gets R(32, z).
    case 1: p.Y = y + (layer == layerBase + 9 ? R(32, z) : R(52, z)); break;
    case 3:
        p.Y = y + R(41, z);
        p.Dots = 1;
        p.DotX = xr + T(20, z);
        p.DotY = p.Y + T(10, z);
        break;
    case 4: case 7: p.Y = y + R(41, z); break;
    case 5: case 6:
        p.Y = y0 - T(3, z);
        p.Dots = restCode == 5 ? 2 : 1;
        break;
    case 10:
        p.Y = y0 - T(13, z);
        p.Dots = 1;
        break;
    case 13: case 18: p.Y = y0 - T(13, z); break;
    case 16:
        p.Y = y0 - T(3, z);
        p.Dots = 1;
        p.DotX = xr + T(18, z);
        break;
    // Only the glyph moves left; its dot stays measured from xr.
    case 20:
        p.X = xr - T(4, z);
        p.Y = y0 - T(3, z);
        p.Dots = 1;
        break;
    // Serves the known codes 8, 11, 19, 21 and 22 as well as unknown ones, all without dots.
    default: p.Y = y0 - T(3, z); break;
    }
    drawPlacedRest(c, restCode, p);
    // Must follow the switch, because the line is placed by the final p.Y.
    ledgerThroughRest(c, restCode, p, xr, displacement, z, colour);
}

void DrawDrumRest(TZor_Canvas& c, int x, int y, int restCode, int target, plat::TColor colour, int layer,
                  int displacement, double z, int lineCount, bool small, bool wholeBar)
{
    beamglyphs::prepareFace(c, MusicFontSetting, small, colour);
    const int xr = restX(x, target, restCode, z, wholeBar);
    // Any other count, even one outside 1 to 5, is treated like a staff of three or more lines.
    const bool fewLines = lineCount == 1 || lineCount == 2;
    const int y0 = y + (fewLines ? T(52, z) : T(78, z));
    RestPlace p;
    p.X = isKnownRest(restCode) ? xr : x;
    p.Y = y0;
    p.DotX = xr + T(14, z);
    p.Dot2X = xr + T(32, z);
    switch (restCode) {
    case 0: case 1:
        p.Y = y + (isSingleVoiceLayer(layer) ? R(32, z) : R(52, z));
        // This overrides the layer's choice above, so the layer matters only when lineCount is
        // neither 2 nor 3.
        if (lineCount == 2)
            p.Y = y + R(12, z);
        else if (lineCount == 3)
            p.Y = y + R(52, z);
        p.Dots = restCode == 0 ? 1 : 0;
        p.DotY = p.Y;
        break;
    case 3: case 4: case 7:
        p.Y = y + (lineCount == 1 ? R(21, z) : R(41, z));
        p.Dots = restCode == 3 ? 1 : 0;
        p.DotY = p.Y;
        break;
    // The glyph stays at y0. The dot tests for exactly two lines, so a one-line staff uses 29 like
    // the larger ones.
    case 5: case 6:
        p.Dots = restCode == 5 ? 2 : 1;
        p.DotY = y0 - T(lineCount == 2 ? 20 : 29, z);
        break;
    case 10: case 13: case 18:
        p.Y = y0 - (fewLines ? T(4, z) : T(11, z));
        p.Dots = restCode == 10 ? 1 : 0;
        p.DotY = y0 - T(fewLines ? 24 : 27, z);
        break;
    case 16: case 19: case 21:
        // The glyph's shift does not carry over to the dot, whose height is taken from y0 below.
        p.Y = fewLines ? y0 + T(7, z) : y0;
        p.Dots = restCode == 16 ? 1 : 0;
        p.DotX = xr + T(16, z);
        p.DotY = y0 - T(fewLines ? 21 : 27, z);
        break;
    case 20: case 22:
        p.Y = fewLines ? y0 + T(6, z) : y0;
        p.Dots = restCode == 20 ? 1 : 0;
        p.DotX = xr + T(17, z);
        p.DotY = y0 - T(fewLines ? 21 : 27, z);
        break;
    // Codes 8 and 11 and unknown codes keep the height y0 and no dots.
    default: break;
    }
    drawPlacedRest(c, restCode, p);
    ledgerThroughRest(c, restCode, p, xr, displacement, z, colour);
}
