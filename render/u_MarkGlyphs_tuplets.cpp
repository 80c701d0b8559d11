// Tuplet brackets and their number: fitted to the notes of a group, or at
// a fixed distance from the group's beam.
#include "render/u_MarkGlyphs.h"

#include <algorithm>

#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "render/u_BeamGlyphs.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_LineWidths.h"

using beamglyphs::R;
using beamglyphs::T;
using layoutmath::i32;

namespace {

constexpr int kDrumStaff = 8;

bool takesPart(const TBeamGroupRecord& r, int column)
{
    return r.kind(column) == bgk::Note || r.kind(column) == bgk::RestInBeam;
}

// The tuplet face (italic, 28 units, centred on the baseline) and the
// bracket's line width.
int setUpTuplet(TZor_Canvas& c, double z, const std::string& fontName, plat::TColor colour)
{
    c.SetFont(fontName, R(28, z), colour, plat::fsItalic);
    c.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
    c.SetBkMode(plat::TRANSPARENT);
    return std::max(1, R(StemWidth, z));
}

void line(TZor_Canvas& c, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, plat::TColor colour,
          int width)
{
    c.DrawLineWidth(i32(x1), i32(y1), i32(x2), i32(y2), colour, width);
}

} // namespace

int MinOf3(int a, int b, int c) { return std::min({a, b, c}); }
int MaxOf3(int a, int b, int c) { return std::max({a, b, c}); }

int TupletBracketStart(const TBeamGroupRecord& r, int column, bool up, double z)
{
    const std::int64_t x = r.x(column);
    if (takesPart(r, column) && up && IsStemUp(r.dir(column)))
        return i32(x + R(27, z));
    return i32(x);
}

int TupletBracketEnd(const TBeamGroupRecord& r, int column, bool up, double z)
{
    const std::int64_t x = r.x(column);
    if (takesPart(r, column) && !up && !IsStemUp(r.dir(column)))
        return i32(x);
    return i32(x + R(27, z));
}

void TupletBracketExtreme(int& extreme, int h, bool up)
{
    if (up ? h < extreme : h > extreme)
        extreme = h;
}

void DrawTupletBracket(TZor_Canvas& c, int yTop, int yBottom, const TBeamGroupRecord& r, int firstColumn,
                       int lastColumn, bool flip, int staffKind, double z, const std::string& fontName,
                       plat::TColor colour)
{
    const int width = setUpTuplet(c, z, fontName, colour);

    // The group's direction: that of its first note (or covered rest).
    bool up = false;
    for (int col = firstColumn; col <= lastColumn; ++col)
        if (takesPart(r, col)) {
            up = IsStemUp(r.dir(col));
            break;
        }
    if (flip)
        up = !up;

    // The two ends and the extreme height the bracket must clear; without
    // a note the staff's top or bottom.
    const int clear = up ? i32(std::int64_t(yTop) - R(20, z)) : i32(std::int64_t(yBottom) + R(20, z));
    int s = clear;
    int t = clear;
    int m = clear;
    for (int col = firstColumn; col <= lastColumn; ++col) {
        if (!takesPart(r, col))
            continue;
        const bool stemUp = IsStemUp(r.dir(col));
        std::int64_t h = 0;
        if (up)
            h = stemUp ? std::int64_t(r.stemEnd(col)) - R(20, z) : std::int64_t(r.stemStart(col)) - R(30, z);
        else
            h = stemUp ? std::int64_t(r.stemStart(col)) + R(30, z) : std::int64_t(r.stemEnd(col)) + R(20, z);
        if (col == firstColumn)
            s = i32(h);
        else if (col == lastColumn)
            t = i32(h);
        else if (r.kind(col) == bgk::Note)
            TupletBracketExtreme(m, i32(h), up);
    }

    const std::int64_t xl = TupletBracketStart(r, firstColumn, up, z);
    const std::int64_t xr = TupletBracketEnd(r, lastColumn, up, z);
    const int k = R(10, z);
    std::int64_t e = up ? MinOf3(s, m, t) : MaxOf3(s, m, t);
    const std::int64_t g = (xr - xl) / 2 - R(20, z);

    const int columns = lastColumn - firstColumn + 1;
    const bool endOutside = up ? std::min(s, t) < m : std::max(s, t) > m;
    const bool slanted = s != t && r.RestInBeam == 0 && (columns < 3 || endOutside) && staffKind != kDrumStaff;
    if (!slanted) {
        if (up) {
            line(c, xl, e, xl, e + k, colour, width);
            line(c, xr, e, xr, e + k, colour, width);
        } else {
            e += R(3, z);
            line(c, xl, e, xl, e - k, colour, width);
            line(c, xr, e, xr, e - k, colour, width);
        }
        line(c, xl, e, xl + g, e, colour, width);
        line(c, xr - g, e, xr, e, colour, width);
    } else {
        // The ends no more than a hook apart.
        std::int64_t sl = s;
        std::int64_t tl = t;
        if (up) {
            if (sl > tl + k)
                sl = tl + k;
            else if (tl > sl + k)
                tl = sl + k;
        } else {
            if (sl < tl - k)
                sl = tl - k;
            else if (tl < sl - k)
                tl = sl - k;
            sl += k;
            tl += k;
        }
        // The hooks turn toward the notes: down under an up bracket, up over
        // a down bracket, whose tips then stand at the heights to clear.
        const int hook = up ? k : -k;
        line(c, xl, sl, xl, sl + hook, colour, width);
        line(c, xr, tl, xr, tl + hook, colour, width);
        e = sl + layoutmath::roundReal(static_cast<double>(tl - sl) / 2);
        const std::int64_t span = xr > xl ? xr - xl : 1;
        const std::int64_t rise =
            layoutmath::roundReal(static_cast<double>(tl - sl) / static_cast<double>(span) * static_cast<double>(g));
        line(c, xl, sl, xl + g, sl + rise, colour, width);
        line(c, xr - g, tl - rise, xr, tl, colour, width);
    }
    c.TextOut(i32(xl + (xr - xl) / 2 + R(3, z)), i32(e + R(12, z)), "3");
}

void DrawTupletAtBeam(TZor_Canvas& c, int yLine, const TBeamGroupRecord& r, int firstColumn, int lastColumn,
                      int direction, int beamCount, double z, bool withBracket, const std::string& fontName,
                      plat::TColor colour)
{
    const int width = setUpTuplet(c, z, fontName, colour);
    const bool up = IsStemUp(direction);
    std::int64_t v = 0;
    std::int64_t hookEnd = 0;
    std::int64_t numberY = 0;
    std::int64_t xl = 0;
    std::int64_t xr = 0;
    if (up) {
        v = std::int64_t(yLine) - T(49, z);
        hookEnd = v + T(10, z);
        numberY = v + T(1, z);
        xl = std::int64_t(r.x(firstColumn)) + T(19, z);
        xr = std::int64_t(r.x(lastColumn)) + T(22, z);
    } else {
        v = std::int64_t(yLine) + T(25.0 * beamCount + 29, z);
        hookEnd = v + T(12, z);
        numberY = v + T(21, z);
        xl = std::int64_t(r.x(firstColumn)) + T(9, z);
        xr = std::int64_t(r.x(lastColumn)) + T(9, z);
    }
    if (withBracket) {
        if (up)
            numberY += R(3, z);
        // The hooks span v to the hook end and point toward the beam: the
        // line of an up bracket runs at v over them, that of a down bracket
        // at the hook end under them.
        const std::int64_t lineY = up ? v : hookEnd;
        const std::int64_t tipY = up ? hookEnd : v;
        line(c, xl, lineY, xl, tipY, colour, width);
        line(c, xr, tipY, xr, lineY, colour, width);
        const std::int64_t g = (xr - xl) / 2 - R(20, z);
        line(c, xl, lineY, xl + g, lineY, colour, width);
        line(c, xr - g, lineY, xr, lineY, colour, width);
    }
    c.SetBrushStyle(plat::TBrushStyle::bsSolid);
    c.TextOut(i32(xl + (xr - xl) / 2), i32(numberY), "3");
}
