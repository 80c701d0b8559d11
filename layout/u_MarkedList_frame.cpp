// TMarkedList: the selection frame round a single selected object, its hot
// spots and the scale factors of a hot-spot drag.

#include "layout/u_MarkedList.h"

#include <algorithm>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_GraficCharCounter.h"

namespace {

// Symbol codes whose frame offers hot spots, by what they stretch.
bool isFramedSymbolCode(int code) { return code == 155 || code == 161 || code == 162 || (code >= 180 && code <= 209); }


} // namespace

// Replaces the whole set rather than adding to it, so a caller names every hot spot it wants.
// Right and Bottom (bits 7 and 9) give 128 + 512 = 640.
void TMarkedList::setHotSpots(std::initializer_list<int> bits)
{
    HotSpotSet = 0;
    for (int b : bits)
        HotSpotSet = static_cast<std::uint16_t>(HotSpotSet | (1u << b));
}

void TMarkedList::UpdateSelectionFrame()
{
    // Hidden first, so an empty list, several entries or an entry whose GetBounds returns false
    // leave no frame. FrameRect then keeps its old values.
    FrameShown = false;
    setHotSpots({hss::None});
    plat::TRect r;
    // Every entry's bounds are (left, top, right, bottom), texts and symbols
    // included, so the frame of a single text lies on the text.
    if (Count() == 1 && First()->GetBounds(r)) {
        FrameRect = r;
        setHotSpots({hss::All});
        FrameShown = true;
    }
}

void TMarkedList::UpdateSingleSymbolFrame()
{
    // The early returns below leave HotSpotSet and FrameRect as they were; FrameShown alone tells
    // the hit test and the drawing that they no longer apply.
    FrameShown = false;
    if (Count() != 1)
        return;
    TMarkedObjBase* e = First();
    if (e->Kind != mk::PartSymbol && e->Kind != mk::TrackSymbol && e->Kind != mk::GlobalSymbol)
        return;
    const auto* s = static_cast<TMarkedSymbolObj*>(e);
    const auto* symbol = dynamic_cast<const TGraficCharCounter*>(s->Infos.Target);
    if (!symbol || !isFramedSymbolCode(symbol->Char))
        return;
    const TMarkRect& m = s->MarkRect;
    // MarkRect stores width and height while FrameRect stores edges: left 40 with width 60 gives
    // right 100.
    FrameRect = {m.Left, m.Top, zor::checkedAdd(m.Left, m.Width), zor::checkedAdd(m.Top, m.Height)};
    if (e->Group == -1) {
        FrameMarginX = 0;
        FrameMarginY = 0;
    } else {
        // The horizontal margin grows with the group: group 0 gives 4, group 2 gives 4 * 2 + 4 =
        // 12.
        FrameMarginX = zor::checkedAdd(zor::checkedMul(4, e->Group), 4);
        FrameMarginY = 4;
    }
    FrameShown = true;
    // The run-time extent of a line symbol is its drawn length; its length
    // field is the vertical reach of the symbols that have one.
    const bool forward = symbol->LayoutValue >= 0;
    const bool down = symbol->LengthT >= 0;
    const int code = symbol->Char;
    // The sign picks the side and zero counts as forward or down. Codes 195 to 209 offer one
    // horizontal and one vertical edge; 155, 161, 162 and 186 to 188 reach the last branch and
    // offer Right whatever their sign.
    if (code >= 180 && code <= 185)
        setHotSpots({forward ? hss::Bottom : hss::Top});
    else if (code >= 189 && code <= 194)
        setHotSpots({forward ? hss::Right : hss::Left});
    else if (code >= 195 && code <= 209)
        setHotSpots({forward ? hss::Right : hss::Left, down ? hss::Bottom : hss::Top});
    else
        setHotSpots({hss::Right});
}

// The entries are measured before the frame is rebuilt, because the frame copies MarkRect and
// would otherwise show the bounds of the previous zoom.
void TMarkedList::UpdateSymbolBounds(double zoom)
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Kind == mk::PartSymbol || Items(i)->Kind == mk::TrackSymbol)
            static_cast<TMarkedSymbolObj*>(Items(i))->UpdateBounds(zoom);
    UpdateSingleSymbolFrame();
}

void TMarkedList::DrawSelectionFrame(plat::Canvas& c) const
{
    if (FrameShown)
        DrawSelectionHandles(c, ScreenFrame.Left, ScreenFrame.Top, ScreenFrame.Width, ScreenFrame.Height, HotSpotSet);
}

TSubSelectMode TMarkedList::HitTestHotSpot(int x, int y, bool unmarkOthers, int size)
{
    const int h = size / 2;
    // Without a frame the only targets are the bow control points of marked notes. The first hit
    // in list order wins, and k from 0 to 3 means the first point set, 4 to 7 the second.
    if (!FrameShown) {
        int hitIndex = -1;
        TSubSelectMode hit = ssm_None;
        for (int i = 0; i < Count() && hitIndex < 0; ++i) {
            if (Items(i)->Kind != mk::Note)
                continue;
            const auto& in = static_cast<TMarkedNotenObj*>(Items(i))->Infos;
            // A note whose bows were never drawn has no control points.
            if (in.BowTick < 0)
                continue;
            for (int k = 0; k < 8 && hitIndex < 0; ++k) {
                const plat::TPoint p = k < 4 ? in.BowPoints[k] : in.Bow2Points[k - 4];
                if (PointInRect({p.X - h, p.Y - h, p.X + h, p.Y + h}, x, y)) {
                    hitIndex = i;
                    hit = static_cast<TSubSelectMode>(ssm_BowHotSpot0 + k);
                }
            }
        }
        // Running from the end keeps the indexes valid while entries are freed: with a hit at 2
        // among five entries, 4, 3, 1 and 0 go, and the hit shifts down only after its own index
        // has been passed.
        if (hitIndex >= 0 && unmarkOthers)
            for (int i = Count() - 1; i >= 0; --i)
                if (i != hitIndex)
                    UnmarkAt(i);
        return hit;
    }
    const int l = FrameRect.Left, t = FrameRect.Top, r = FrameRect.Right, b = FrameRect.Bottom;
    const int hh = (b - t) / 2, hw = (r - l) / 2;
    // The squares lie outside the frame, touching its edges. For a frame from 100, 100 to 300, 200
    // and size 20, the left one covers x 80 to 100 and y 140 to 160.
    const plat::TRect leftMid{l - size, t + hh - h, l, t + hh + h};
    const plat::TRect rightMid{r, t + hh - h, r + size, t + hh + h};
    const plat::TRect topMid{l + hw - h, t - size, l + hw + h, t};
    const plat::TRect bottomMid{l + hw - h, b, l + hw + h, b + size};
    if (HotSpotAllowed(hss::All) || HotSpotAllowed(hss::Corners)) {
        // The corners run clockwise from the top left, so the code ending in lb belongs to the
        // bottom right square and the one ending in rb to the bottom left. ComputeResizeScale
        // expects the same order.
        const struct {
            plat::TRect r;
            TSubSelectMode code;
        } corners[] = {{{l - size, t - size, l, t}, ssm_GHotSpot_lt},
                       {{r, t - size, r + size, t}, ssm_GHotSpot_rt},
                       {{r, b, r + size, b + size}, ssm_GHotSpot_lb},
                       {{l - size, b, l, b + size}, ssm_GHotSpot_rb}};
        for (const auto& c : corners)
            if (PointInRect(c.r, x, y))
                return c.code;
        if (HotSpotAllowed(hss::All)) {
            if (PointInRect(leftMid, x, y))
                return ssm_GHotSpot_lm;
            if (PointInRect(rightMid, x, y))
                return ssm_GHotSpot_rm;
            if (PointInRect(topMid, x, y))
                return ssm_GHotSpot_tm;
            if (PointInRect(bottomMid, x, y))
                return ssm_GHotSpot_bm;
        }
        return ssm_None;
    }
    // An edge square is offered through its own bit or through either of the two group bits that
    // include it.
    auto allowed = [&](int a, int b2, int c) { return HotSpotAllowed(a) || HotSpotAllowed(b2) || HotSpotAllowed(c); };
    // The tests do not stop at the first match: on a frame smaller than the squares, where they
    // overlap, the last match wins.
    TSubSelectMode hit = ssm_None;
    if (allowed(hss::EdgeMiddles, hss::LeftRight, hss::Left) && PointInRect(leftMid, x, y))
        hit = ssm_GHotSpot_lm;
    if (allowed(hss::EdgeMiddles, hss::LeftRight, hss::Right) && PointInRect(rightMid, x, y))
        hit = ssm_GHotSpot_rm;
    if (allowed(hss::EdgeMiddles, hss::TopBottom, hss::Top) && PointInRect(topMid, x, y))
        hit = ssm_GHotSpot_tm;
    if (allowed(hss::EdgeMiddles, hss::TopBottom, hss::Bottom) && PointInRect(bottomMid, x, y))
        hit = ssm_GHotSpot_bm;
    return hit;
}

void TMarkedList::ComputeResizeScale(std::int32_t dx, std::int32_t dy, int hotSpot, TResizeScale& out) const
{
    if (hotSpot < ssm_GHotSpot_lt || hotSpot > ssm_GHotSpot_bm)
        return;
    // 64-bit edges keep the differences from overflowing for extreme coordinates.
    const std::int64_t l = FrameRect.Left, t = FrameRect.Top, r = FrameRect.Right, b = FrameRect.Bottom;
    const double w = static_cast<double>(r - l), h = static_cast<double>(b - t);
    // Hot spots on the right or bottom edge grow the frame when the mouse
    // moves right or down, which gives a negative movement here.
    const bool rightSide = hotSpot == 2 || hotSpot == 3 || hotSpot == 7 || hotSpot == 8;
    const bool bottomSide = hotSpot == 3 || hotSpot == 4 || hotSpot == 7 || hotSpot == 8;
    double fx = 1.0, fy = 1.0;
    if (w != 0) {
        // With a width of 200, pulling the right edge 50 to the right gives dx = -50 and (200 +
        // 50) / 200 = 1.25; pulling the left edge 50 to the left gives dx = 50 and the same
        // factor. Dragging past the opposite edge yields a negative factor, and only exactly zero
        // is replaced by 1.
        fx = rightSide ? (w - dx) / w : (w + dx) / w;
        if (fx == 0)
            fx = 1.0;
    }
    if (h != 0) {
        fy = bottomSide ? (h - dy) / h : (h + dy) / h;
        if (fy == 0)
            fy = 1.0;
    }
    // Corner drags keep the proportions by using the smaller factor for both axes: 1.25 and 1.1
    // become 1.1. A frame of zero height has fy = 1, so a corner can shrink it but not enlarge it.
    if (hotSpot <= 4)
        fx = fy = std::min(fx, fy);
    std::int64_t ox = 0, oy = 0;
    // The fixed point lies on the side opposite the dragged one. Codes 5 to 8 are the edge
    // middles, left, top, right and bottom, and each resets the factor of the axis it does not
    // move.
    switch (hotSpot) {
    case 1: ox = r; oy = b; break;
    case 2: ox = l; oy = b; break;
    case 3: ox = l; oy = t; break;
    case 4: ox = r; oy = t; break;
    case 5: ox = r; oy = t; fy = 1.0; break;
    case 6: ox = l; oy = b; fx = 1.0; break;
    case 7: ox = l; oy = t; fy = 1.0; break;
    default: ox = l; oy = t; fx = 1.0; break;
    }
    out.FactorX = fx;
    out.FactorY = fy;
    out.OriginX = static_cast<std::int32_t>(ox);
    out.OriginY = static_cast<std::int32_t>(oy);
}

void TMarkedList::DrawResizeFrames(plat::Canvas& c, int offsetX, int hotSpot, double zoom, int dy, int dx,
                                   int offsetY) const
{
    if (zoom == 0)
        return;
    // The defaults, factor 1 and origin 0, survive a code that is no frame hot spot, so the
    // entries are then drawn unscaled. Note that dy comes before dx in this method's parameters
    // but after it in ComputeResizeScale.
    TResizeScale s;
    ComputeResizeScale(zor::checkedRoundInt(dx / zoom), zor::checkedRoundInt(dy / zoom), hotSpot, s);
    for (int i = 0; i < Count(); ++i)
        Items(i)->DrawScaledFrame(c, offsetX, zoom, s.FactorX, s.FactorY, s.OriginX, s.OriginY, offsetY);
}
