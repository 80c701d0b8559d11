// Symbols that reach from their own tick to a second one: hairpins, trill
// lines and waves, straight, hooked and arrowed lines, guitar slides,
// vibrato and bends, with the small line routines they share.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "layout/u_LineWidths.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_NoteFont.h"
#include "render/u_ScoreBase.h"

using namespace layoutmath;
using beamglyphs::drawnValue;
using beamglyphs::R;
using beamglyphs::T;

namespace {

// Codes of the spanning symbols.
constexpr int StraightLine = 156, Crescendo = 161, Decrescendo = 162, OctaveUpLine = 186, OctaveDownLine = 187,
              TrillLine = 188, ArrowLine = 189, PlainLine = 190, HookStart = 191, HookEnd = 192, Wave = 193,
              ClosedWave = 194, Slide = 195, VibratoA = 196, VibratoB = 197, SlideText = 198;

} // namespace

// Ticks inside the current system pass through, both ends included, and ticks outside come back as
// the nearer end. With a system from 960 to 3840, tick 500 gives 960 and tick 5000 gives 3840.
// Without a current system the tick is returned unchanged, so a caller that needs a system must
// check for it first.
std::int32_t TScoreBase::ClampTickToSystem(std::int32_t tick) const
{
    if (!CurrentSystem)
        return tick;
    if (tick < CurrentSystem->StartTick)
        return CurrentSystem->StartTick;
    if (tick > CurrentSystem->EndTick)
        return CurrentSystem->EndTick;
    return tick;
}

// Sets font and background only. The text alignment is left to the caller, and m_layout with its
// PrintSection must exist.
void TScoreBase::SetFingeringFont(const TLineDrawState& st) const
{
    const TPrintSectionData& section = *m_layout->PrintSection;
    // The size at screen resolution: SetFont scales it to the target once.
    st.Canvas->SetFont(section.FSet.FontName, roundReal(section.FSet.High * st.GlyphScale),
                       st.Colour, section.FSet.Style);
    st.Canvas->SetBkMode(plat::TRANSPARENT);
}

// Fills a triangle whose tip is exactly at (x, y). The length follows the view's scale and the
// half height the glyph scale, so on a small staff the head gets flatter but not shorter. With w
// 20 and h 7, a tip at (100, 50) pointing right has its back corners at (80, 57) and (80, 43). The
// outline uses whatever pen the caller has set.
void TScoreBase::DrawLineArrowHead(const TLineDrawState& st, std::int32_t x, std::int32_t y, bool pointingRight) const
{
    TZor_Canvas& c = *st.Canvas;
    c.SetBrush(plat::TBrushStyle::bsSolid, st.Colour);
    const std::int32_t w = T(20, Scale);
    const std::int32_t h = T(7, st.GlyphScale);
    const std::int32_t back = pointingRight ? sub(x, w) : add(x, w);
    c.Polygon({{x, y}, {back, add(y, h)}, {back, sub(y, h)}, {x, y}});
    // The filled brush must not stay selected, as the caller works with a clear one.
    c.SetBrushStyle(plat::TBrushStyle::bsClear);
}

// Draws the wave as a row of short filled bars, one per step, and returns the right edge of the
// last bar. The row advances in whole steps, so that edge seldom equals endX. From 100 to 200 with
// step 20 and dash 15, n is 5, six bars start at 100 to 200, and the result is 215.
std::int32_t TScoreBase::DrawTrillWave(const TLineDrawState& st, std::int32_t startX, std::int32_t y,
                                       std::int32_t endX, bool leadIn, bool side, bool closingStroke) const
{
    TZor_Canvas& c = *st.Canvas;
    const std::int32_t step = T(20, Scale);
    // At the smallest zooms a step is 0 pixels: there is no chain to draw.
    if (step <= 0)
        return startX;
    SetPenWidthAtLeastOne(c, R(StaffLineWidth, Scale));
    c.SetPenColor(st.Colour);
    c.SetBrush(plat::TBrushStyle::bsSolid, st.Colour);
    const std::int32_t lead = leadIn ? T(24, Scale) : 0;
    // The division drops the remainder and keeps the sign, so a negative n means the end lies at
    // least one step left of the start.
    std::int32_t n = sub(sub(endX, startX), lead) / step;
    const std::int32_t dashY = side ? y : sub(y, lead);
    std::int32_t x = add(startX, lead);
    // A backward wave is still drawn from left to right: it begins at its left end and takes the
    // count as positive. From 100 back to 40 with step 20, the bars start at 40, 60, 80 and 100.
    if (n < 0) {
        x = add(endX, lead);
        n = -n;
    }
    const std::int32_t dash = T(15, Scale);
    std::int32_t result = x;
    // The bound is inclusive, so even a span shorter than one step shows one bar.
    for (std::int32_t i = 0; i <= n; ++i) {
        result = add(x, dash);
        c.Rectangle(x, dashY, result, add(dashY, st.DashHeight));
        x = add(x, step);
    }
    // The stroke stands just inside the right edge of the last bar. It starts above the bars when
    // side is set and below them otherwise, and ends just above their top edge.
    if (closingStroke) {
        const std::int32_t sx = sub(result, R(1, st.GlyphScale));
        const std::int32_t k = side ? -T(10, st.GlyphScale) : T(10, st.GlyphScale);
        c.SetPenWidth(R(3, Scale));
        c.MoveTo(sx, add(dashY, k));
        c.LineTo(sx, sub(dashY, R(1, st.GlyphScale)));
    }
    c.SetBrushStyle(plat::TBrushStyle::bsClear);
    return result;
}

// Fills the length with as many whole 'v' signs as fit and leaves the rest empty: 100 pixels at a
// sign width of 16 give 6 signs. A length shorter than one sign draws nothing. The angle is in
// degrees.
void TScoreBase::DrawVibratoChain(const TLineDrawState& st, std::int32_t x, std::int32_t y, std::int32_t length,
                                  int angle) const
{
    // At tiny zooms the width can round to 0, which must not reach the division below.
    const std::int32_t w = R(16, Scale);
    if (w <= 0)
        return;
    const std::int32_t n = length / w;
    if (n <= 0)
        return;
    st.Canvas->TextOutRotated(x, y, SymbolFontSetting.Name, std::string(static_cast<std::size_t>(n), 'v'),
                              SymbolFontSetting.Size, angle);
}

// Traces a closed path from the start to the end and back again through the same corner, which
// lies at the start's height.
void TScoreBase::DrawBendCurve(const TLineDrawState& st, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                               bool rising, std::int32_t y2) const
{
    // The corner stands before x2 by the height times the tangent of 15 degrees. Rising from 100
    // to 60 gives d = 11 and a corner at x2 - 11. Falling from 60 to 100 gives d = -11, which is
    // added, so the corner is again at x2 - 11. The flag rising must therefore match the order of
    // y1 and y2.
    const std::int32_t d = roundReal(TanDeg(15) * sub(y1, y2));
    const std::int32_t xc = rising ? sub(x2, d) : add(x2, d);
    const std::vector<plat::TPoint> points = {{x1, y1}, {xc, y1}, {xc, y1}, {x2, y2}, {xc, y1}, {xc, y1}, {x1, y1}};
    st.Canvas->FillPathPolygon(points, static_cast<int>(points.size()));
}

// Draws a bend that climbs from startX to its peak at endX, 40 units higher, with its amount
// written above the peak. Codes from 205 on add a release that falls back to the starting height.
// endX is the peak, not the end of the figure, when there is a release.
void TScoreBase::DrawBendFigure(const TLineDrawState& st, std::int32_t startX, std::int32_t y, std::int32_t endX,
                                int code, std::int32_t yOffset) const
{
    TZor_Canvas& c = *st.Canvas;
    const std::int32_t e = add(y, yOffset);
    const std::int32_t top = sub(e, R(40, Scale));
    SetPenWidthAtLeastOne(c, R(StaffLineWidth, Scale));
    c.SetPenColor(st.Colour);
    c.ApplyFontSetting(MusicFontSetting);
    c.SetFontColor(st.Colour);
    c.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(endX, top, "/");
    const bool release = code >= 205;
    // The release ends as far right of the peak as the start lies left of it: a start at 100 and a
    // peak at 150 give 200.
    const std::int32_t mirrored = sub(mul(2, endX), startX);
    if (release)
        c.TextOut(mirrored, e, ".");
    const std::int32_t amountY = sub(top, R(3, Scale));
    // Codes 205 to 209 carry the same amounts as 200 to 204, so 207 is written like 202.
    switch (release ? code - 5 : code) {
    case 200: c.TextOut(endX, amountY, "+"); break;
    case 201: c.TextOut(endX, amountY, ","); break;
    case 202: c.TextOut(endX, amountY, "-"); break;
    case 204: c.TextOut(endX, amountY, "-,"); break;
    // This amount is a word and needs a text font in place of the music font. The switch comes
    // after the music signs are out, since anything written later would use the new font.
    case 203: {
        const TSectionFont& tab = m_layout->PrintSection->TAB;
        c.SetFont(tab.FontName, T(tab.High, Scale), st.Colour, tab.Style);
        c.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
        c.TextOut(endX, amountY, "full");
        break;
    }
    default: break;
    }
    // Both curves stop one unit short of their target x and 3.75 units short of its height, which
    // leaves a gap before the sign there.
    DrawBendCurve(st, startX, e, sub(endX, R(1, Scale)), true, add(top, R(3.75, Scale)));
    if (release)
        DrawBendCurve(st, endX, top, sub(mirrored, R(1, Scale)), false, sub(e, R(3.75, Scale)));
}

// Finds where a slide's text goes, as an offset from the point (x1, y2), the start's x at the
// end's height. Note the parameter order: y2 comes before y1. A line running to the right gets its
// text above, one running to the left below, and the caller's text alignment relies on this.
void TScoreBase::PlaceSlideText(std::int32_t& dx, std::int32_t& dy, std::int32_t x1, std::int32_t y2,
                                std::int32_t x2, std::int32_t y1, std::int32_t distance)
{
    const double b = distance;
    const double f = std::abs(static_cast<double>(x1) - x2) / 2;
    const double g = std::abs(static_cast<double>(y2) - y1) / 2;
    const double halfDiagonal = std::sqrt(f * f + g * g);
    dx = distance;
    dy = distance;
    // Long slanted lines only: half the width and half the height must both exceed the distance.
    // As the distance is not negative, g is above 0 here and f / g is defined.
    if (b < f && b < g && b < halfDiagonal) {
        const double angle = std::atan(f / g);
        double ox = roundReal(b * std::sin(angle));
        double oy = roundReal(b * std::cos(angle));
        // Whole-number division: a distance of 7 gives 3. Only lines running to the right use this
        // extra lift. With x from 0 to 80, y from 60 to 0 and distance 10, f is 40, g is 30, ox is
        // 8 and oy is 6, so the offset becomes 48 and 19.
        const double half = distance / 2;
        if (x1 < x2) {
            if (y1 < y2) {
                oy = -(g + oy + half);
                ox = f - ox;
            } else {
                oy = g - oy - half;
                ox = f + ox;
            }
        } else if (y1 < y2) {
            oy = -(g - oy);
            ox = -(f + ox);
        } else {
            oy = g + oy;
            ox = -(f - ox);
        }
        dx = roundReal(ox);
        // The line is so short that half of it is within the distance, so both offsets keep the
        // plain distance set above.
        dy = roundReal(oy);
    } else if (b >= halfDiagonal) {
        return;
    } else {
        // A nearly flat or nearly upright line: the text is centred on its width. An offset dy of
        // 0 means the end's height and y1 - y2 the start's, chosen so that a line to the right
        // uses its higher end and a line to the left its lower one.
        dx = x1 < x2 ? roundReal(f) : roundReal(-f);
        dy = (x1 < x2 && y2 < y1) || (x1 >= x2 && y1 < y2) ? 0 : sub(y1, y2);
    }
}

// Works out both ends of the symbol, sets pen, font and brush to a common state, then draws by
// code. Widths go by the view's scale and heights by the glyph scale, so small staves shrink only
// vertically. Nothing is drawn without a current system and its bars.
void TScoreBase::DrawArticulationSymbol(TZor_Canvas& c, std::int32_t systemX, std::int32_t tickX,
                                        std::int32_t staffTop, std::int32_t tickOffset,
                                        const TGraficCharCounter& symbol, double glyphScale)
{
    if (!CurrentSystem || !CurrentSystem->Bars)
        return;
    const double s = Scale;
    const double gs = glyphScale;
    // The bar height of the waves is held at 1 pixel or more so that they stay visible at small
    // zooms.
    const TLineDrawState st{&c, symbol.Selected ? scol::Marked : Colours[scol::Note], gs,
                            std::max<std::int32_t>(T(5, gs), 1)};
    const std::int32_t y = add(staffTop, T(drawnValue(symbol.yPos), gs));
    const std::int32_t ownTick = add(tickOffset, symbol.Tick);
    // The length in ticks ends within the system; a sum past the 32-bit
    // range ends at its start or its end alike.
    const std::int64_t farTick = std::int64_t(ownTick) + symbol.Data;
    const std::int32_t endTick = ClampTickToSystem(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(farTick, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max())));
    TBarInfoColl& bars = *CurrentSystem->Bars;
    std::int32_t endX = add(systemX, T(bars.TickToX(endTick), s));
    const std::int32_t startX = add(tickX, T(drawnValue(symbol.xDelta), s));
    // Stores the drawn width back in the symbol in unscaled units: 100 to 250 at scale 1.5 gives
    // 100. It has to run again whenever endX is changed.
    auto recordExtent = [&] { symbol.LayoutValue = truncReal((static_cast<double>(endX) - startX) / s); };
    recordExtent();
    SetPenWidthAtLeastOne(c, R(StaffLineWidth, s));
    c.ApplyFontSetting(SymbolFontSetting);
    c.SetFontColor(st.Colour);
    c.SetPenColor(st.Colour);
    c.SetBrushStyle(plat::TBrushStyle::bsClear);
    // The signs of the symbol face stand on their baseline at the point.
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);

    auto line = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    const std::int32_t slideEndY = add(y, T(drawnValue(symbol.LengthT), gs));
    const int code = symbol.Char;
    switch (code) {
    case StraightLine: line(startX, y, endX, slideEndY); break;
    case Crescendo:
    case Decrescendo: {
        // A hairpin whose end falls before its own tick is not drawn backward: it ends at its
        // tick's x.
        if (endTick < ownTick) {
            endX = tickX;
            recordExtent();
        }
        const std::int32_t h = T(15, gs);
        if (code == Crescendo) {
            line(startX, y, endX, add(y, h));
            line(startX, y, endX, sub(y, h));
        } else {
            line(startX, add(y, h), endX, y);
            line(startX, sub(y, h), endX, y);
        }
        break;
    }
    case OctaveUpLine: // "8" above the notes, then its wave
    case OctaveDownLine: // "8" below them
        // Selecting a solid brush makes the background opaque again: the
        // mode comes after it.
        c.SetBrushStyle(plat::TBrushStyle::bsSolid);
        c.SetBkMode(plat::TRANSPARENT);
        c.TextOut(startX, y, code == OctaveUpLine ? ";" : "<");
        DrawTrillWave(st, add(startX, T(26, s)), y, sub(endX, T(26, s)), false, symbol.yPos >= 61, false);
        break;
    case TrillLine: {
        const std::int32_t w = R(19, s);
        // Counts the wave signs after leaving room for the letters: a span of 200 with w 19 gives
        // 180 / 19 = 9, less 2, so 7. Where not even one remains, or w rounds to 0, a short fixed
        // sign takes the place of the whole line.
        const std::int32_t n = w < 1 ? 0 : sub(sub(endX, startX), R(20, s)) / w - 2;
        if (n < 1) {
            c.TextOut(startX, y, "=v");
            break;
        }
        // The wave is written before the letters because it needs the symbol font, which the next
        // SetFont replaces.
        c.TextOut(add(startX, R(26, s)), y, std::string(static_cast<std::size_t>(n), 'v'));
        const TPrintSectionData& section = *m_layout->PrintSection;
        c.SetFont(section.MFonts, R(28, gs), st.Colour, plat::fsItalic);
        c.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
        c.TextOut(add(startX, R(4, s)), y, "tr.");
        break;
    }
    case ArrowLine:
        line(startX, y, endX, y);
        DrawLineArrowHead(st, endX, y, startX < endX);
        break;
    case PlainLine: line(startX, y, endX, y); break;
    // The hook hangs down from the line at its start, while the code below turns up at its end.
    case HookStart:
        c.MoveTo(startX, add(y, T(10, gs)));
        c.LineTo(startX, y);
        c.LineTo(endX, y);
        break;
    case HookEnd:
        c.MoveTo(startX, y);
        c.LineTo(endX, y);
        c.LineTo(endX, sub(y, T(10, gs)));
        break;
    case Wave: DrawTrillWave(st, startX, y, endX, false, false, false); break;
    case ClosedWave: {
        const std::int32_t waveEnd = DrawTrillWave(st, startX, y, endX, false, false, false);
        // Running forward, the stroke must meet the last bar, which may end past endX. Running
        // backward, the wave's far end is its left one, and that is endX.
        const std::int32_t x = startX < endX ? waveEnd : endX;
        c.SetPenWidth(R(3, s));
        c.MoveTo(x, add(y, T(7, gs)));
        c.LineTo(x, sub(y, T(10, gs)));
        break;
    }
    case Slide: line(startX, y, endX, slideEndY); break;
    case SlideText: {
        line(startX, y, endX, slideEndY);
        std::int32_t dx = 0, dy = 0;
        PlaceSlideText(dx, dy, startX, slideEndY, endX, y, T(10, gs));
        SetFingeringFont(st);
        c.SetTextAlign(startX < endX ? plat::TA_CENTER | plat::TA_BASELINE : plat::TA_CENTER | plat::TA_TOP);
        // The offsets lead from the start x at the end's height to the
        // middle of the line and off it by the distance.
        c.TextOut(add(startX, dx), add(slideEndY, dy), "SL");
        break;
    }
    case VibratoA:
    case VibratoB: {
        const std::int32_t ddx = sub(endX, startX);
        const std::int32_t ddy = sub(slideEndY, y);
        // The signs follow the line from start to end. Canvas y grows downward while the angle
        // counts upward, hence the negated ddy: a ddx of 100 with a ddy of -100 gives 45 degrees
        // and a length of 141.
        if (ddx == 0)
            DrawVibratoChain(st, startX, y, std::abs(ddy), 90);
        else if (ddy == 0)
            DrawVibratoChain(st, startX, y, std::abs(ddx), 0);
        else
            DrawVibratoChain(st, startX, y, roundReal(std::hypot(ddx, ddy)),
                             static_cast<int>(std::lround(std::atan2(-static_cast<double>(ddy), ddx) * 180 / std::numbers::pi)));
        break;
    }
    // For codes 205 to 209 the peak is put halfway, so that the mirrored release comes down at
    // endX. A code outside the known ranges draws nothing, though its extent has been recorded.
    default:
        if (code >= 200 && code <= 204)
            DrawBendFigure(st, startX, y, endX, code);
        else if (code >= 205 && code <= 209)
            DrawBendFigure(st, startX, y, add(startX, sub(endX, startX) / 2), code);
        break;
    }
}
