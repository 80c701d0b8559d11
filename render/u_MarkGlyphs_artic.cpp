// Articulations above or below the notes of a column, tremolo bars across
// a stem and the tremolo sign on it.
#include "render/u_MarkGlyphs.h"

#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "render/u_BeamGlyphs.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_NoteFont.h"

using beamglyphs::R;
using beamglyphs::T;
using layoutmath::i32;

namespace {

constexpr int kFirstTremoloCode = 18;
constexpr int kLastTremoloCode = 21;

// The shortest value of the group is a sixteenth or shorter.
bool isShortGroup(int code) { return code >= 19 && code <= 24; }
// ... an eighth (plain or dotted).
bool isEighthGroup(int code) { return code == 10 || code == 13; }

// The two narrow glyphs ("G" and "K") stand closer to the heads.
bool isNarrowGlyph(int code) { return code == 3 || code == 7; }

// Tall glyphs stand 10 units further from the staff where they hang below
// a head or a stem.
int tallExtra(int code, double zs)
{
    const bool tall = (code >= 8 && code <= 13) || code == 16 || code == 17;
    return tall ? T(10, zs) : 0;
}

// The baseline of a head on step s: y + round((R - 10 s) zs).
std::int64_t headBaseline(int y, int staffKind, std::int32_t step, double zs)
{
    return std::int64_t(y) + R(StaffReference(staffKind) - 10.0 * step, zs);
}

// The height of a glyph 1-17 and its x, from the side it goes on.
struct GlyphPlace {
    std::int64_t X = 0;
    std::int64_t Y = 0;
};

GlyphPlace placeGlyph(int y, const TBeamGroupRecord& r, int pos, bool stemUp, bool stemSide, int code,
                      int staffKind, std::int64_t xa, double zs)
{
    const int e = tallExtra(code, zs);
    const bool narrow = isNarrowGlyph(code);
    const int middle = MiddleLineStep(staffKind);
    const int firstLowerLedger = middle - 6;
    const int firstUpperLedger = middle + 6;
    GlyphPlace p{xa, 0};
    if (stemUp && !stemSide) {
        const std::int32_t s = r.lowStep(pos);
        const std::int64_t hy = headBaseline(y, staffKind, s, zs);
        if (r.lowDisplaced(pos))
            p.X += R(26, zs);
        if (s > firstLowerLedger + 2) {
            // A head inside the staff: the glyph hangs under the staff.
            if (narrow)
                p.Y = hy + (s % 2 != 0 ? T(19, zs) : T(29, zs));
            else
                p.Y = std::int64_t(y) + e + T(108, zs);
        } else {
            p.Y = hy + e + (narrow ? T(20, zs) : T(26, zs));
        }
    } else if (stemUp) {
        const std::int32_t end = r.stemEnd(pos);
        p.Y = end < std::int64_t(y) + T(8, zs) ? std::int64_t(end) - T(10, zs)
                                                     : std::int64_t(y) - T(10, zs);
    } else if (!stemSide) {
        const std::int32_t s = r.highStep(pos);
        const std::int64_t hy = headBaseline(y, staffKind, s, zs);
        if (r.highDisplaced(pos))
            p.X -= R(26, zs);
        if (s < firstUpperLedger - 3) {
            // A head inside the staff: the glyph stands over the staff.
            if (narrow)
                p.Y = hy - (s % 2 != 0 ? T(22, zs) : T(32, zs));
            else
                p.Y = std::int64_t(y) - T(10, zs);
        } else {
            p.Y = hy - (narrow ? T(22, zs) : T(28, zs));
        }
    } else {
        const std::int32_t end = r.stemEnd(pos);
        p.Y = end > std::int64_t(y) + T(80, zs) ? std::int64_t(end) + e + T(30, zs)
                                                      : std::int64_t(y) + e + T(108, zs);
    }
    return p;
}

// The tremolo sign "W" on the stem.
void drawTremoloSign(TZor_Canvas& c, const TBeamGroupRecord& r, int pos, bool stemUp, std::int64_t xa, double z,
                     double zs)
{
    const int m = isShortGroup(r.ShortestCode) ? (stemUp ? 18 : 14) : 0;
    const std::int64_t end = r.stemEnd(pos);
    const int value = r.valueCode(pos);
    std::int64_t gx = 0;
    std::int64_t gy = 0;
    if (stemUp) {
        if (value < 9) {
            gx = xa + T(9.0181818, z);
            gy = end + T(m + 38, zs);
        } else {
            gx = xa + T(10.333333, z);
            gy = end + T(m + 44, zs);
        }
    } else {
        gx = xa - T(17.103448, z);
        gy = end - (value <= 8 ? T(m + 10, zs) : T(m + 20, zs));
    }
    c.TextOut(i32(gx), i32(gy), "W");
}

// One to four slanted bars across the stem, each a filled quadrilateral.
void drawTremoloBars(TZor_Canvas& c, const TBeamGroupRecord& r, int pos, bool stemUp, int code, std::int64_t xa,
                     plat::TColor colour, double z, double zs)
{
    const std::int64_t end = r.stemEnd(pos);
    const int shortest = r.ShortestCode;
    std::int64_t bx = 0;
    std::int64_t b = 0;
    int d = 0;
    if (stemUp) {
        bx = xa + T(12.4, z);
        const int m = isEighthGroup(shortest) ? 2 : isShortGroup(shortest) ? 14 : 0;
        b = end + T(code <= 19 ? m + 24 : code == 20 ? m + 18 : m + 16, zs);
        d = T(12, zs);
    } else {
        bx = xa - T(15.5, z);
        const int m = isEighthGroup(shortest) ? 6 : isShortGroup(shortest) ? 18 : 0;
        b = code <= 19 ? end - T(m + 16, zs) : end - T(10, zs);
        d = -T(12, zs);
    }
    const int width = T(24.8, z);
    c.SetBrush(plat::TBrushStyle::bsSolid, colour);
    for (int bar = 0; bar < code - kFirstTremoloCode + 1; ++bar) {
        const std::int64_t by = b + std::int64_t(bar) * d;
        c.Polygon({{i32(bx), i32(by)},
                   {i32(bx + width), i32(by - T(9, zs))},
                   {i32(bx + width), i32(by - T(3, zs))},
                   {i32(bx), i32(by + T(6, zs))}});
    }
}

} // namespace

void DrawArticulation(TZor_Canvas& c, int y, const TBeamGroupRecord& r, int position, bool stemSide, int code,
                      int staffKind, plat::TColor colour, double z, bool small)
{
    if (position < 1 || position > TBeamGroupRecord::MaxPositions || code <= 0)
        return;
    const double zs = small ? 0.7 * z : z;
    beamglyphs::applyFace(c, NotenFontSetting, small);
    c.SetFontColor(colour);
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
    // The pen outlines the tremolo bars; in the bars' colour.
    c.SetPen(0, plat::TPenStyle::psSolid, colour);

    const bool stemUp = IsStemUp(r.dir(position));
    const std::int64_t xa = std::int64_t(r.x(position)) + R(2, z);
    if (code > kLastTremoloCode) {
        drawTremoloSign(c, r, position, stemUp, xa, z, zs);
        return;
    }
    if (code >= kFirstTremoloCode) {
        drawTremoloBars(c, r, position, stemUp, code, xa, colour, z, zs);
        return;
    }
    // The head side of stem-up notes and the stem side of stem-down notes
    // lie below them.
    c.SetGlyphSide(stemUp != stemSide);
    const GlyphPlace p = placeGlyph(y, r, position, stemUp, stemSide, code, staffKind, xa, zs);
    c.TextOut(i32(p.X), i32(p.Y), std::string(1, static_cast<char>(68 + code)));
}
