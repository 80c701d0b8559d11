// Ties and slurs: the filled crescent of one bow, the end points of a bow
// from its layout values, and the short ties drawn with their notes.
#include "render/u_MarkGlyphs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "model/u_NotenAttribute.h"
#include "render/u_BeamGlyphs.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_NoteFont.h"

using beamglyphs::R;
using beamglyphs::T;
using layoutmath::i32;
using layoutmath::roundReal;

namespace {

constexpr plat::TColor kGuideColour = 0x0000FF;    // lines from the ends to their control points

// The base height of bow ends on a staff kind: the staff reference less
// 20, two steps above the head baselines the ends count from.
int bowBase(int staffKind) { return StaffReference(staffKind) - 20; }

// The stored shape offsets are any 32-bit values a song holds; a bow moved
// that far lies off every page, so its points are held within a device
// range that no canvas call overflows.
constexpr std::int64_t kDeviceLimit = std::int64_t(1) << 28;

std::int64_t offset(double zoom, std::int32_t v)
{
    return std::clamp<std::int64_t>(zor::checkedRound(zoom * v), -kDeviceLimit, kDeviceLimit);
}

plat::TPoint point(std::int64_t x, std::int64_t y)
{
    return {i32(std::clamp(x, -kDeviceLimit, kDeviceLimit)), i32(std::clamp(y, -kDeviceLimit, kDeviceLimit))};
}

} // namespace

// ------------------------------------------------ the curve

void DrawBowCurve(TZor_Canvas& c, const TBowShapeRecord& shape, int startX, TBowControlPoints& controlPoints,
                  bool edit, plat::TColor colour, double zoom, double offsetZoom, int endY, int endX, int startY)
{
    const double u = 100 * zoom;
    const double w = offsetZoom;
    std::int64_t x1 = startX;
    std::int64_t x2 = endX;
    const std::int64_t y1 = startY;
    const std::int64_t y2 = endY;
    std::int64_t l = (x2 - x1) / 2;
    std::int64_t t = (x2 - x1) / 3;

    // Long bows keep their control points nearer the ends.
    if (u < static_cast<double>(l))
        t = 3 * u < static_cast<double>(l) ? roundReal(2.0 * static_cast<double>(t) / 5)
                                           : t - roundReal((static_cast<double>(l) - u) / 3);
    // Very short bows reach a little past their notes and stay flat.
    int divisor = 4;
    if (static_cast<double>(l) < roundReal(u / 3)) {
        divisor = 7;
        x1 -= R(2, zoom);
        x2 += R(8, zoom);
        t += R(4, zoom);
    }
    const std::int64_t h = u < static_cast<double>(l) ? l / 3 : roundReal(u / divisor);
    const bool above = shape.Above != 0;
    const std::int64_t peak = above ? std::min(y1, y2) - h : std::max(y1, y2) + h;

    l = std::max<std::int64_t>(l, 1);
    t = std::max<std::int64_t>(t, 1);
    const double a1 = std::atan(static_cast<double>(y1 - peak) / static_cast<double>(l));
    const double a2 = std::atan(static_cast<double>(y2 - peak) / static_cast<double>(l));
    const double inset = roundReal(u / 6);
    const auto off = [w](std::int32_t v) { return offset(w, v); };
    // The ends sit a little off the heads: above the notes 2 units up,
    // below them 3 units down.
    const std::int64_t lift = above ? -roundReal(2 * w) : roundReal(3 * w);

    const plat::TPoint p0 =
        point(x1 + roundReal(inset * std::cos(a1)) + off(shape.BowP1X), y1 + off(shape.BowP1Y) + lift);
    const plat::TPoint p3 =
        point(x2 - roundReal(inset * std::cos(a2)) + off(shape.BowP2X), y2 + off(shape.BowP2Y) + lift);
    const double td = static_cast<double>(t);
    const plat::TPoint p1 =
        point(x1 + t + off(shape.AnkerP1X), y1 + off(shape.AnkerP1Y) - roundReal(std::tan(a1) * td));
    const plat::TPoint p2 =
        point(x2 - t + off(shape.AnkerP2X), y2 + off(shape.AnkerP2Y) - roundReal(std::tan(a2) * td));
    // The crescent's outer edge runs back through the control points moved
    // away from the notes.
    const std::int64_t thick = above ? -roundReal(4 * w) : roundReal(4 * w);
    const plat::TPoint p4 = point(p2.X, std::int64_t(p2.Y) + thick);
    const plat::TPoint p5 = point(p1.X, std::int64_t(p1.Y) + thick);

    c.SetBrush(plat::TBrushStyle::bsSolid, colour);
    c.SetPen(1, plat::TPenStyle::psSolid, colour);
    c.FillPathPolygon({p0, p1, p2, p3, p4, p5, p0}, 7);

    controlPoints = {p0, p1, p2, p3};
    if (!edit)
        return;
    c.SetBrushStyle(plat::TBrushStyle::bsClear);
    c.SetPen(1, plat::TPenStyle::psSolid, MarkedColour);
    for (const plat::TPoint& p : controlPoints)
        DrawControlPointMarker(c, p);
    c.DrawLine(p0.X, p0.Y, p1.X, p1.Y, kGuideColour);
    c.DrawLine(p2.X, p2.Y, p3.X, p3.Y, kGuideColour);
}

// ------------------------------------------------ bows from their layout

void DrawBowFromLayout(TZor_Canvas& c, const TRuntimeBogen& bow, int staffKind, double z, double zs,
                       plat::TColor colour, bool edit, TBowControlPoints& controlPoints)
{
    const int m = bowBase(staffKind);
    const bool turned = bow.BowChg == 2 || bow.BowChg == 3;
    const bool startUp = IsStemUp(bow.Side);
    const bool endUp = IsStemUp(bow.RunValue1);
    // A bow lies on the heads' side; BowChg 2 and 3 turn it to the stems.
    const bool above = startUp ? turned : !turned;
    const auto r = [zs](std::int64_t n) { return std::int64_t(R(static_cast<double>(n), zs)); };

    const std::int64_t s = bow.StartValue;
    std::int64_t sx = bow.StartX;
    std::int64_t sy = bow.StartY;
    if (above && startUp) {
        if (bow.BowChg == 3) {
            sy += r(m - 10 * (s + 1));
            sx += r(15);
        } else {
            sy += r(m - 10 * (s + 6));
        }
    } else if (above) {
        sy += r(m - 10 * s);
    } else if (startUp) {
        sy += r(m + 20 - 10 * s);
    } else {
        sy += bow.BowChg == 3 ? r(m + 20 - 10 * (s - 1)) : r(m + 20 - 10 * (s - 6));
        sx -= r(7);
    }

    const std::int64_t t = bow.EndValue;
    std::int64_t ex = bow.EndX;
    std::int64_t ey = bow.EndY;
    if (above && endUp) {
        ex += R(24, z);
        if (bow.BowChg == 3) {
            ey += r(m - 10 * (t + 1));
            ex -= r(5);
        } else {
            ey += r(m - 10 * (t + 6));
        }
    } else if (above) {
        ey += r(m - 10 * t);
        ex += R(10, z);
    } else if (endUp) {
        ey += r(m + 20 - 10 * t);
        ex += r(10);
    } else {
        ey += bow.BowChg == 3 ? r(m + 20 - 10 * (t - 1)) : r(m + 20 - 10 * (t - 6));
        ex += r(12);
    }

    TBowShapeRecord shape;
    shape.BowP1X = bow.BowP1X;
    shape.BowP1Y = bow.BowP1Y;
    shape.BowP2X = bow.BowP2X;
    shape.BowP2Y = bow.BowP2Y;
    shape.AnkerP1X = bow.AnkerP1X;
    shape.AnkerP1Y = bow.AnkerP1Y;
    shape.AnkerP2X = bow.AnkerP2X;
    shape.AnkerP2Y = bow.AnkerP2Y;
    shape.Above = above ? 1 : 0;
    shape.Spare1 = bow.TickDelta;
    shape.Spare2 = bow.TickEnd;
    DrawBowCurve(c, shape, i32(sx), controlPoints, edit, colour, zs, z, i32(ey), i32(ex), i32(sy));
}

// ------------------------------------------------ short ties

void DrawShortTie(TZor_Canvas& c, const TShortTieRecord& record, int y, int endX, int step, int direction,
                  int staffKind, bool secondTie, double z, plat::TColor colour, bool edit, bool flip,
                  int headDisplacement, bool small)
{
    const double zt = small ? 0.7 * z : z;
    // Heights of the tie's ends: a unit per step from a base, a little
    // above or below the head. The tablature tie counts strings 25 units
    // apart downwards.
    int unit = 10;
    int aboveOffset = -2;
    int belowOffset = 19;
    int base = bowBase(staffKind);
    if (secondTie) {
        unit = -25;
        base = -40;
        aboveOffset = 8;
        belowOffset = 25;
    }
    const auto rt = [zt](std::int64_t n) { return std::int64_t(R(static_cast<double>(n), zt)); };

    std::int64_t sx = record.X;
    std::int64_t ex = endX;
    if (headDisplacement == 1 || headDisplacement == -1) {
        sx += R(26.0 * headDisplacement, z);
        ex += R(26.0 * headDisplacement, z);
    } else if (headDisplacement != 0) {
        sx += R(headDisplacement, z);
        ex += R(headDisplacement, z);
    }

    const std::int64_t s = step;
    bool above = record.Side == 1;
    std::int64_t sy = 0;
    std::int64_t ey = 0;
    if (above) {
        sy = y + rt(base + aboveOffset - unit * s);
        if (IsStemUp(direction)) {
            ey = y + rt(base + aboveOffset - unit * (s + 7));
            ex += T(36, z);
        } else {
            ey = sy;
            ex += R(12, z);
        }
    } else {
        sy = y + rt(base + belowOffset - unit * s);
        ey = IsStemUp(direction) ? sy : y + rt(base + belowOffset - unit * (s - 7));
        ex += R(12, z);
    }
    if (flip) {
        const std::int64_t move = above ? rt(belowOffset - aboveOffset) : rt(aboveOffset - belowOffset);
        sy += move;
        ey += move;
        above = !above;
    }

    TBowShapeRecord shape;
    shape.Above = above ? 1 : 0;
    TBowControlPoints unused{};
    DrawBowCurve(c, shape, i32(sx), unused, edit, colour, zt, z, i32(ey), i32(ex), i32(sy));
}
