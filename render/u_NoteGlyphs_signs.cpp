// Clefs, the brace of a two-staff system, key signatures and the numbers
// and signs of time signatures.
#include "render/u_NoteGlyphs.h"

#include <cmath>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_NoteFont.h"
#include "render/u_BeamGlyphs_internal.h"

using beamglyphs::R;
using beamglyphs::T;

namespace {

// The brace outline in its own units: the top point, eight cubic Bezier
// segments (two control points and an end point each) down to the tip and
// back. 323 units wide, 2157 high.
constexpr int kBracePoints[25][2] = {
    {0, 0},         {114, -138},    {158, -191},   {175, -366},   {192, -541},   {96, -911},    {61, -1113},
    {20, -1355},    {26, -1583},    {71, -1766},   {120, -1973},  {217, -2113},  {323, -2157},  {184, -2054},
    {139, -1801},   {165, -1540},   {184, -1356},  {228, -1174},  {259, -991},   {297, -768},   {304, -535},
    {251, -350},    {207, -196},    {152, -139},   {0, 0},
};
// These are the largest x and the largest negative y in the table. They turn outline units into
// device units, so they must change together with the table.
constexpr double kBraceWidth = 323, kBraceHeight = 2157;

// Scales the outline to the brace height, sets its right edge beside x and fills it. The same
// table serves both halves, flipped vertically for one of them.
void drawBraceHalf(TZor_Canvas& c, int x, int y, int braceHalf, int braceHeight, bool braceShift, int staffHeight,
                   double z, plat::TColor colour, bool small)
{
    // Both values are divisors below. Written as !(z > 0), the test also rejects a zoom that is
    // not a number.
    if (braceHeight <= 0 || !(z > 0))
        return;
    if (braceShift)
        x -= small ? T(26, z) : T(18, z);
    const double sy = kBraceHeight / braceHeight / z;
    // Outline units per device unit, cut to a whole number: at zoom 1 a height below 180 gives 323
    // / 20 = 16.15, so 16, and a brace about 20 wide. A taller one gives 13 and about 25.
    double sx = std::trunc(kBraceWidth / (braceHeight < 180 ? 20 : 24) / z);
    // At a zoom above 16.15 the lower brace height already truncates to 0, which would divide by
    // zero below.
    if (sx == 0)
        sx = 0.1;
    // The rounded width cancels out for the outermost point, which therefore always lands R(3, z)
    // left of x.
    const int w = layoutmath::roundReal(kBraceWidth / sx) + R(3, z);
    std::vector<plat::TPoint> points;
    // One start point plus eight segments of three points each.
    points.reserve(25);
    for (const auto& pt : kBracePoints) {
        const int px = x + layoutmath::roundReal(pt[0] / sx) - w;
        const int oy = layoutmath::roundReal(pt[1] / sy);
        // Outline heights are zero or negative. For half 1 the outline starts T(braceHeight, z)
        // below y and its tip comes back up to about y. The other half subtracts them, so the tip
        // points down, to about staffHeight below y after zooming.
        const int py = braceHalf == 1 ? y + oy + T(braceHeight, z)
                                      : y - (oy + R(braceHeight - staffHeight, z));
        points.push_back({px, py});
    }
    // Pen and brush share the colour, so the edge does not stand out from the filling.
    c.SetPen(R(1, z), plat::TPenStyle::psSolid, colour);
    c.SetBrush(plat::TBrushStyle::bsSolid, colour);
    c.FillPathPolygon(points, static_cast<int>(points.size()));
}

// Offset of a digit drawn alone: the narrow "1" and "5" stand a little
// right of the wide digits' origin.
int digitOffset(int digit) { return digit == 1 ? 5 : digit == 5 ? 3 : 0; }

} // namespace

// Clef and brace are independent: with showClef false the brace can still be drawn, and an unknown
// clef kind does not suppress it.
void DrawClef(TZor_Canvas& c, int x, int y, bool showClef, int clefKind, bool brace, int braceHalf, int braceHeight,
              bool braceShift, int staffHeight, double z, plat::TColor colour, bool small)
{
    c.SetBrush(plat::TBrushStyle::bsSolid, colour);
    beamglyphs::prepareFace(c, MusicFontSetting, small, colour);
    if (showClef) {
        const int xc = x + R(14, z), yc = y + T(120, z);
        // The offsets passed in are already zoomed, so they must not be scaled again.
        auto at = [&](int dx, int dy, const char* glyph) { c.TextOut(xc + dx, yc + dy, glyph); };
        // The tablature clefs grow with the staff: the large one stands
        // on the staff's lower part, the small one is centred on it.
        auto tablature = [&]() {
            // Before zooming, a staff height of 110 gives an offset of -10 and one of 50 gives
            // -80.
            if (staffHeight >= 70)
                at(R(10, z), T((staffHeight - 130) / 2, z), ";");
            else
                at(R(10, z), -T((staffHeight + 110) / 2, z), ":");
        };
        switch (clefKind) {
        case 0: at(0, -R(59, z), "="); break;
        case 2: at(0, -R(50, z), "<"); break;
        // Kinds 3, 4, 13 and 14 repeat the glyph and place of kind 0 and add a second sign below
        // or above it; kind 5 does the same with kind 2. A change to a base offset must be made in
        // each of them.
        case 3:
            at(0, -R(59, z), "=");
            at(R(18, z), R(11, z), ">");
            break;
        case 4:
            at(0, -R(59, z), "=");
            at(R(26, z), -R(154, z), ">");
            break;
        case 5:
            at(0, -R(50, z), "<");
            at(R(18, z), -R(29, z), ">");
            break;
        case 6: at(0, -R(41, z), "?"); break;
        case 7: at(0, -R(60, z), "?"); break;
        case 8: at(R(10, z), -R(38, z), "@"); break;
        case 9: case 10: case 11: case 15: tablature(); break;
        case 13:
            at(0, -R(59, z), "=");
            at(R(12, z), R(11, z), "|");
            break;
        case 14:
            at(0, -R(59, z), "=");
            at(R(20, z), -R(154, z), "|");
            break;
        default: break;   // 1 and 12 have no clef of their own
        }
    }
    if (brace)
        drawBraceHalf(c, x, y, braceHalf, braceHeight, braceShift, staffHeight, z, colour, small);
}

// Turns the key code into a number of flats or sharps and passes it on with a start height for the
// staff kind.
void DrawKeySignature(TZor_Canvas& c, int x, int y, int keyCode, int staffKind, double z, plat::TColor colour,
                      bool small)
{
    beamglyphs::prepareFace(c, MusicFontSetting, small, colour);
    const int xk = x + T(10, z);
    // Codes from 16 up stand for the same key cancelled: 22 becomes 6, one flat, and the sign
    // routine gets false as its last argument.
    const bool cancel = keyCode >= 16;
    const int m = cancel ? keyCode - 16 : keyCode;
    int flats = 0;
    switch (m) {
    case 6: flats = 1; break;
    case 12: flats = 2; break;
    case 4: flats = 3; break;
    case 10: flats = 4; break;
    case 2: flats = 5; break;
    case 8: flats = 6; break;
    case 15: flats = 7; break;
    default: break;
    }
    if (flats > 0) {
        // Unlisted staff kinds keep this start value. The sharps below have a table of their own,
        // so a new staff kind may need an entry in both.
        int d = 55;
        switch (staffKind) {
        case 2: case 5: case 10: d = 75; break;
        case 6: d = 65; break;
        case 7: d = 45; break;
        case 8: case 12: d = 60; break;
        case 1: case 11: d = 0; break;
        default: break;
        }
        DrawKeySignatureFlats2(c, xk, y + T(d, z), flats, z, !cancel);
        return;
    }
    int sharps = 0;
    switch (m) {
    case 9: sharps = 1; break;
    case 3: sharps = 2; break;
    case 11: sharps = 3; break;
    case 5: sharps = 4; break;
    case 13: case 14: sharps = 5; break;
    case 7: sharps = 6; break;
    case 1: sharps = 7; break;
    // Keys without signs end here, such as 0 and its cancelling form 16, and so do unknown codes;
    // nothing is drawn.
    default: return;
    }
    int d = 29;
    switch (staffKind) {
    case 2: case 5: case 10: d = 49; break;
    case 6: d = 39; break;
    // This offset goes with the separate sharp routine called for kind 7 below, so it cannot be
    // compared with the others.
    case 7: d = 88; break;
    case 8: case 12: d = 31; break;
    case 1: case 11: d = 0; break;
    default: break;
    }
    if (staffKind == 7)
        DrawKeySignatureTreble2(c, xk, y + T(d, z), sharps, z, !cancel);
    else
        DrawKeySignatureBass2(c, xk, y + T(d, z), sharps, z, !cancel);
}

void DrawMeterDigit(TZor_Canvas& c, int x, int y, int digitCode, double z, plat::TColor colour, bool small)
{
    beamglyphs::prepareFace(c, MusicFontSetting, small, colour);
    // Tested before the number range, so 65 and 66 always give letters and can never appear as
    // numbers.
    if (digitCode == 65 || digitCode == 66) {
        c.TextOut(x + T(12, z), y + T(45, z), digitCode == 65 ? "A" : "B");
        return;
    }
    // Zero, negative codes and codes above 99 draw nothing.
    if (digitCode < 1 || digitCode > 99)
        return;
    const int yd = y + T(105, z);
    // Takes one decimal digit, 0 to 9, since it is added to the character '0'; dx is already
    // zoomed.
    auto digit = [&](int dx, int d) { c.TextOut(x + dx, yd, std::string(1, static_cast<char>('0' + d))); };
    if (digitCode <= 9) {
        digit(T(digitOffset(digitCode), z), digitCode);
    } else if (digitCode <= 19) {
        // A narrow "1" before the units; 10 to 12 as they always stood.
        static constexpr int kUnitsAfterOne[10] = {24, 16, 18, 18, 18, 18, 18, 18, 18, 18};
        // For 12 the "1" goes to -T(10, z) and the "2" to T(18, z); the table is indexed by the
        // units digit.
        digit(-T(10, z), 1);
        digit(T(kUnitsAfterOne[digitCode - 10], z), digitCode - 10);
    } else {
        // Two wide digits, as far apart as "1" and "0" of 10.
        const int tens = digitCode / 10, units = digitCode % 10;
        // For 51 the offsets before zooming are 3 - 16 = -13 for the "5" and 5 + 20 = 25 for the
        // "1".
        digit(T(digitOffset(tens) - 16, z), tens);
        digit(T(digitOffset(units) + 20, z), units);
    }
}
