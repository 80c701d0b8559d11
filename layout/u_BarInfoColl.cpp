/*
 * Lays out the bars of one page line as a chain: a bar is placed from the right edge of the one
 * before it, and the line is then stretched or squeezed to its final width. The bars keep
 * positions and widths in layout units; the zoomed screen rectangles are derived from these when a
 * single bar is placed or the line is justified. Justifying starts from the X and TotalWidth that
 * placing left, so placing comes first. Bars with Fold 2 or more take no room of their own and
 * copy their place from a preceding bar with Fold 1.
 */
#include "layout/u_BarInfoColl.h"

#include <cstdlib>

#include "Zor_Lib/Zor_tool.h"
#include "layout/layout_math.h"
#include "platform/plat_Canvas.h"

using namespace layoutmath;

namespace {

constexpr plat::TColor BarFrameColour = 0xFF0000; // blue ($00BBGGRR)

// The screen rectangle of a placed bar at the zoom.
void setScreenRect(TBarInfoObject& b, std::int32_t left, std::int32_t top, std::int32_t bottom, double zoom)
{
    // Position and width are truncated separately, so Right can fall one short of the truncated
    // edge: with left 10, zoom 0.5, X 101 and TotalWidth 201, Left is 60 and Right 160, while the
    // edge 302 alone would give 161.
    b.Left = add(left, truncReal(b.X * zoom));
    b.Top = top;
    b.Right = add(b.Left, truncReal(b.TotalWidth * zoom));
    b.Bottom = bottom;
}

// Right edge of a bar from its terms (TotalWidth may not be current yet).
std::int32_t rightEdge(const TBarInfoObject& b)
{
    return add(add(add(add(add(b.X, b.NotesWidth), b.StartRoom), b.LeadRoom), b.EndRoom), b.ExtraWidth);
}

} // namespace

TBarInfoColl::TBarInfoColl(bool linear) : Linear(linear) {}

TBarInfoObject* TBarInfoColl::AddBar(std::int32_t printedNr, std::int32_t barNumber, std::int32_t nextBarNumber,
                                     std::int32_t prevBarNumber, bool showMeter, std::uint16_t meter, bool showKey,
                                     bool endChange, std::int32_t startTick, std::int32_t startRoom,
                                     std::int32_t endRoom, bool givenRooms, std::int32_t grouping,
                                     std::int32_t endChangeRoom)
{
    // Set-up runs while the bar is still outside the list, so an error raised there leaves the
    // list as it was.
    auto b = std::make_unique<TBarInfoObject>(printedNr, barNumber);
    b->SetupBar(startRoom, endRoom, endChangeRoom, grouping, givenRooms, Linear, prevBarNumber, nextBarNumber, meter,
                startTick, showMeter, endChange, showKey, false);
    return Add(std::move(b));
}

void TBarInfoColl::PlaceBars(std::int32_t x)
{
    // A bar starts one unit right of the edge handed to it, so neighbours keep a gap of one; a bar
    // with Fold 2 or more hands x on unchanged.
    for (const auto& b : *this)
        x = b->PlaceAt(x, Linear);
}

void TBarInfoColl::PlaceBar(int i, std::int32_t left, std::int32_t top, std::int32_t bottom, double zoom,
                            std::int32_t& right, std::int32_t& moved)
{
    right = moved = 0;
    if (i < 1 || i > Count())
        return;
    std::int32_t x0 = 0;
    TBarInfoObject* P = nullptr;
    if (i >= 2) {
        P = Items(i - 2);
        // EndRoom must shrink before the edge is read below, since bar i starts from that edge.
        if (P->EndChange) {
            P->EndRoom = sub(P->EndRoom, P->EndChangeRoom);
            P->updateTotalWidth();
        }
        x0 = rightEdge(*P);
    }
    TBarInfoObject& B = *Items(i - 1);
    // Summed from the terms because measuring may have changed the rooms without refreshing
    // TotalWidth; moved is counted from this edge.
    const std::int32_t oldRight = rightEdge(B);
    right = B.PlaceAt(x0, Linear);
    // Placing raises NotesWidth to at least 50 except in a folded bar, so zero here means folded.
    // Such a bar sits on the edge of the bar before it and reports no movement.
    if (B.NotesWidth == 0 && P) {
        B.X = x0;
        B.SavedStartRoom = 0;
    } else {
        moved = sub(add(B.X, B.TotalWidth), oldRight);
    }
    setScreenRect(B, left, top, bottom, zoom);
}

void TBarInfoColl::AlignFoldedBars()
{
    // head survives ordinary bars, so a folded bar follows the nearest Fold 1 bar before it;
    // folded bars ahead of any such bar stay where they are.
    const TBarInfoObject* head = nullptr;
    for (const auto& b : *this) {
        if (b->Fold == 1)
            head = b.get();
        else if (b->Fold > 1 && head) {
            b->X = head->X;
            b->NotesWidth = head->NotesWidth;
            b->StartRoom = head->StartRoom;
        }
    }
}

// Shares the gap between the placed line and lineWidth among the bars by their ticks. With
// lineWidth 1000, the last edge at 900 and 400 ticks in all, factor is 0.25 units per tick, and a
// bar whose column lengths sum to 200 is stretched by 50. Rounding rests end up in the last
// unfolded bar.
void TBarInfoColl::JustifyLine(std::int32_t lineWidth, std::int32_t left, double zoom, std::int32_t bottom,
                               std::int32_t top)
{
    if (Empty())
        return;
    // Ticks the unfolded bars span; the first printed bar counts from its
    // first note (a pickup bar).
    std::int64_t s = 0;
    TBarInfoObject* L = nullptr;
    for (const auto& b : *this) {
        if (b->Fold >= 2)
            continue;
        // A bar of 400 ticks whose first column stands 300 ticks after its start counts as 100.
        if (b->PrintedNr == 1 && !b->Columns.Empty())
            s += sub(b->BarLength, sub(b->Columns.First()->Tick, b->StartTick));
        else
            s += b->BarLength;
        L = b.get();
    }
    if (!L)
        return;
    const std::int32_t R = add(L->X, L->TotalWidth);
    const std::int32_t g = std::abs(sub(lineWidth, R));
    // With no ticks to share by, factor 0 leaves the whole gap to the target width of the last
    // bar.
    const double factor = s == 0 ? 0.0 : static_cast<double>(g) / static_cast<double>(s);
    const bool stretch = lineWidth > R;

    std::int32_t x = 0, shift = 0;
    const TBarInfoObject* head = nullptr;
    for (const auto& item : *this) {
        TBarInfoObject& B = *item;
        if (B.Fold < 2) {
            if (B.Fold == 0)
                head = nullptr;
            if (&B == L) {
                // x is the right edge reached so far, so this width ends the bar at lineWidth; a
                // compressed bar whose columns and rooms are at their least stays wider.
                const std::int32_t target = sub(lineWidth, x);
                x = stretch ? B.Stretch(x, target, factor) : B.Compress(x, target, factor);
            } else {
                // A target of 0 means none: the factor alone sets the width.
                x = stretch ? B.Stretch(x, 0, factor) : B.Compress(x, 0, factor);
                // The bar line after a bar with a shift moves right; the
                // next bar gives the same width back.
                if (shift != 0)
                    x = B.DistributeWidth(sub(0, shift));
                if (B.BarLineShift != 0)
                    x = B.DistributeWidth(B.BarLineShift);
                shift = B.BarLineShift;
            }
        } else if (head) {
            // x is not advanced, so folded bars use up nothing of the line. TotalWidth is not
            // copied: placing set it to 0, which gives a rectangle of no width.
            B.X = head->X;
            B.NotesWidth = head->NotesWidth;
            B.StartRoom = head->StartRoom;
        }
        setScreenRect(B, left, top, bottom, zoom);
        if (B.Fold == 1)
            head = &B;
    }
}

// Gives re-measured bars their former widths. The old width is read first because PlaceAt
// overwrites TotalWidth, and X is put back because PlaceAt moves it one unit. A bar once 500 wide
// that now measures 460, with column lengths summing to 160, is stretched with factor 0.25; w as
// target takes up the rounding rest.
void TBarInfoColl::KeepBarWidths()
{
    for (const auto& item : *this) {
        TBarInfoObject& B = *item;
        const std::int32_t w = B.TotalWidth;
        const std::int32_t x = B.X;
        B.PlaceAt(B.X, false);
        B.X = x;
        if (B.Fold >= 2)
            continue;
        std::int32_t s = 0;
        for (const auto& c : B.Columns)
            s = add(s, c->Length);
        // Without column lengths no factor can be formed, so such a bar keeps its newly measured
        // width.
        if (w != B.TotalWidth && s != 0) {
            const double factor = std::abs(static_cast<double>(w) - B.TotalWidth) / s;
            if (w < B.TotalWidth)
                B.Compress(B.X, w, factor);
            else
                B.Stretch(B.X, w, factor);
        }
    }
}

// TotalWidth is left alone, so KeepBarWidths can still read the old width once the bars are
// measured again.
void TBarInfoColl::ResetSpacing()
{
    for (const auto& b : *this) {
        b->Columns.ClearAndFree();
        b->Texts.ClearAndFree();
        b->StartRoom = b->SavedStartRoom;
        b->EndRoom = b->EndChange ? b->SavedEndRoom : -9;
    }
}

std::int32_t TBarInfoColl::FirstBarNumber() const { return Empty() ? 1 : First()->BarNumber; }
std::int32_t TBarInfoColl::LastBarNumber() const { return Empty() ? 1 : Last()->BarNumber; }
std::int32_t TBarInfoColl::LastBarRight() const { return Empty() ? 0 : Last()->Right; }

int TBarInfoColl::GetBarPosition(std::int32_t bar) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->BarNumber == bar)
            return i == Count() - 1 ? 1 : i == 0 ? 0 : 2;
    return 3;
}

TBarInfoObject* TBarInfoColl::FindBarAtX(std::int32_t x) const
{
    if (Empty())
        return nullptr;
    if (x <= First()->X)
        return First();
    // Ranges are open on the left and reach one unit past the right edge, which closes the gap
    // left by placing. If a bar with X 1 and width 99 is followed by one at 101, position 101
    // still belongs to the first and 102 to the second.
    for (const auto& b : *this)
        if (b->X < x && x <= add(add(b->X, b->TotalWidth), 1))
            return b.get();
    return nullptr;
}

TBarInfoObject* TBarInfoColl::FindBarAtTick(std::int32_t tick) const
{
    // The end tick is excluded, so it falls to the bar starting there, and a bar with BarLength 0
    // holds no tick.
    for (const auto& b : *this)
        if (b->StartTick <= tick && tick < add(b->StartTick, b->BarLength))
            return b.get();
    return nullptr;
}

std::int32_t TBarInfoColl::TickToX(std::int32_t tick)
{
    if (TBarInfoObject* b = FindBarAtTick(tick))
        return b->TickToX(tick, false);
    // A tick past a bar of the line but in none (a bar not shown, or the
    // line's end itself) stands at the end of the latest bar before it, so
    // that a line drawn to it does not run back to the line's start.
    TBarInfoObject* before = nullptr;
    for (const auto& b : *this)
        if (b->StartTick <= tick && (!before || b->StartTick > before->StartTick))
            before = b.get();
    return before ? before->TickToX(add(before->StartTick, before->BarLength), false) : 0;
}

void TBarInfoColl::DrawBarFrames(plat::Canvas& canvas, std::int32_t dx, double zoom, std::int32_t dy,
                                 std::int32_t yOffset) const
{
    auto line = [&](const TBarInfoObject& b, std::int32_t edge) {
        const std::int32_t x = add(dx, truncReal(zoom * edge));
        DrawLine1(canvas, x, add(add(dy, yOffset), roundReal(zoom * b.Top)), x, add(yOffset, roundReal(zoom * b.Bottom)),
                  BarFrameColour);
    };
    for (const auto& b : *this)
        line(*b, b->Left);
    // Neighbours share one line, the left edge of the later bar, so only the last right edge is
    // still to be drawn.
    if (!Empty())
        line(*Last(), Last()->Right);
}

void TBarInfoColl::DrawBarFramesInLine(plat::Canvas& canvas, std::int32_t dx, double zoom, std::int32_t dy,
                                       std::int32_t yOffset) const
{
    auto line = [&](const TBarInfoObject& b, std::int32_t edge) {
        // Here dx and yOffset are subtracted, where DrawBarFrames adds them.
        const std::int32_t x = sub(truncReal(zoom * edge), dx);
        DrawLine1(canvas, x, sub(add(dy, roundReal(zoom * b.Top)), yOffset), x,
                  sub(roundReal(zoom * b.Bottom), yOffset), BarFrameColour);
    };
    for (const auto& b : *this)
        line(*b, b->Left);
    if (!Empty())
        line(*Last(), Last()->Right);
}
