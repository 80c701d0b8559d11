/*
 * Builds one printed system from print tracks and bars, lays out its staffs, finds bars by tick,
 * number or x, and draws the editor marks. The constructor makes one staff per visible print track
 * and takes over the bars. LayoutStaffs then stacks the staffs, adding the line's own distance
 * changes to those of the print tracks, and MoveTo turns the stacked offsets into coordinates, so
 * it relies on LayoutStaffs having run. Print tracks are shared state: staffs only point to them,
 * and some methods write to them. The free functions at the end search a list of systems by asking
 * each in turn.
 */
#include "layout/u_PageLine.h"

#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "layout/u_HelpLines.h"

using namespace layoutmath;

namespace {

std::int32_t zoomed(double zoom, std::int32_t v) { return truncReal(zoom * v); }

// The second distance counts only for two-staff kinds. With first 200, second 150 and next 250, a
// single staff is 450 high and a two-staff kind 600.
std::int32_t staffHeight(int kind, std::int32_t first, std::int32_t second, std::int32_t next)
{
    std::int32_t h = add(first, next);
    return IsTwoStaffKind(kind) ? add(h, second) : h;
}

} // namespace

// ---------------------------------------------------------------- staff

TPageLineTrackObject::TPageLineTrackObject(bool shown, TPrintTrackObject* printTrack, std::int32_t top,
                                           std::int32_t staffLineY, std::int32_t secondStaffY, std::int32_t bottom,
                                           std::int32_t tick)
    : Shown(shown), Top(top), StaffLineY(staffLineY), SecondStaffY(secondStaffY), Bottom(bottom),
      PrintTrack(printTrack)
{
    // A staff without a print track keeps its default distances; the layout and drawing methods
    // skip it.
    if (!printTrack)
        return;
    // The call needs variables for these two results, but only the returned clef code is kept.
    bool lower = false;
    std::int32_t value = 0;
    ClefCode = printTrack->FindSectionSymbol(false, printTrack->KeyType == 1, lower, value, printTrack->KeyType,
                                             tick, false);
    TrackNumber = printTrack->TrackNr;
    FirstDist = printTrack->yFirst;
    SecondDist = printTrack->ySec;
    NextDist = printTrack->yNext;
    TextDist = printTrack->yText;
    ChordDist = sub(printTrack->yFirst, printTrack->yChord);
    Height = staffHeight(printTrack->KeyType, FirstDist, SecondDist, NextDist);
}

// Changes the print track itself, so whatever else uses that track sees the new kind. The height
// is computed from the track's own distances, without the line's changes, and this staff's own
// Height stays as it was until LayoutStaffs runs again.
void TPageLineTrackObject::SetStaffKind(std::uint8_t kind, std::uint8_t voices)
{
    if (!PrintTrack)
        return;
    PrintTrack->KeyType = kind;
    PrintTrack->Voices = voices;
    PrintTrack->TrackH = staffHeight(kind, PrintTrack->yFirst, PrintTrack->ySec, PrintTrack->yNext);
}

// Layer numbers start at 1. The index is widened to 64 bits before 1 is subtracted, so even the
// smallest int cannot overflow ahead of the range check.
TVoiceLayer& TPageLineTrackObject::Layer(int layer)
{
    zor::checkIndex(static_cast<std::int64_t>(layer) - 1, Layers.size());
    return Layers[static_cast<std::size_t>(layer - 1)];
}

const TVoiceLayer& TPageLineTrackObject::Layer(int layer) const
{
    zor::checkIndex(static_cast<std::int64_t>(layer) - 1, Layers.size());
    return Layers[static_cast<std::size_t>(layer - 1)];
}

// ---------------------------------------------------------------- system

TPageLineObject::TPageLineObject(std::int32_t firstBar, std::int32_t tick, std::unique_ptr<TBarInfoColl> bars,
                                 TPrintTrackList& printTracks, const TLineInfoObject* lineInfo, std::int32_t left,
                                 std::int32_t top, std::int32_t height, double zoom)
    : TPrintBaseObject(left, -1, top, add(top, height)), FirstBar(firstBar), Bars(std::move(bars))
{
    // Staffs hold plain pointers to the print tracks, so the track list must outlive the system.
    for (int i = 0; i < printTracks.Count(); ++i) {
        bool visible = true;
        std::int32_t f = 0, s = 0, n = 0, h = 0;
        // An old or edited file may store fewer staff entries than there are
        // print tracks: a missing entry is a visible staff without changes.
        if (lineInfo && i < lineInfo->Staffs.Count()) {
            const TSingleLineInfoObject& e = *lineInfo->Staffs[i];
            visible = e.Visible;
            f = e.yFirst;
            s = e.ySec;
            n = e.yNext;
            h = e.Height();
        }
        // A hidden track gets no staff at all, so a position in Staffs can be lower than the print
        // track's index. PrintTrackIndex, set below, keeps the link to the stored entries.
        if (!visible)
            continue;
        // These edges use only the stored entry's values; without an entry all three equal top.
        const std::int32_t lineY = add(top, zoomed(zoom, add(f, h)));
        const std::int32_t secondY = add(lineY, zoomed(zoom, add(h, s)));
        const std::int32_t bottom = add(top, zoomed(zoom, add(add(add(f, h), s), n)));
        Staffs.Add(std::make_unique<TPageLineTrackObject>(true, printTracks[i], top, lineY, secondY, bottom, tick))
            ->PrintTrackIndex = i;
    }
    // Bar X counts from the system's left edge. The right edge scales the sum of X and width
    // rather than adding two truncated values: at zoom 0.5, X 101 and width 101 end at left + 101,
    // not left + 100, so a bar starting at X 202 joins without a gap.
    if (Bars)
        for (const auto& b : *Bars) {
            b->Left = add(left, zoomed(zoom, b->X));
            b->Right = add(left, zoomed(zoom, add(b->X, b->TotalWidth)));
            b->Top = top;
            b->Bottom = add(top, height);
        }
}

// Needs the Offset and Height that LayoutStaffs computes. The bars get the given height, while the
// system's Bottom follows from the staffs and extra.
void TPageLineObject::MoveTo(std::int32_t top, std::int32_t height, double zoom, std::int32_t extra)
{
    Top = top;
    if (Bars)
        for (const auto& b : *Bars) {
            b->Top = top;
            b->Bottom = add(top, height);
        }
    // Adds up the heights after scaling, so the system's Bottom agrees with the truncated staffs:
    // two staffs of height 101 at zoom 0.5 give 50 each, 100 together.
    std::int32_t sum = 0;
    for (const auto& s : Staffs) {
        s->Top = add(top, zoomed(zoom, s->Offset));
        s->Bottom = add(s->Top, zoomed(zoom, s->Height));
        sum = add(sum, sub(s->Bottom, s->Top));
    }
    Bottom = add(add(top, extra), sum);
}

// Stacks the staffs from 0 downwards in unscaled units and also writes each offset to the print
// track's Top. It leaves the staffs' own Top and Bottom alone; MoveTo derives those. A staff
// without a print track takes no room.
void TPageLineObject::LayoutStaffs(const TLineInfoObject* lineInfo, std::int32_t bottomDistance, bool useStaffBottom)
{
    if (Staffs.Count() == 0)
        return;
    std::int32_t r = 0;
    for (const auto& s : Staffs) {
        TPrintTrackObject* p = s->PrintTrack;
        if (!p)
            continue;
        s->Offset = r;
        p->Top = r;
        TStaffDistances d;
        // Stored entries belong to print tracks by the print track's index,
        // also after a hidden staff.
        if (lineInfo)
            lineInfo->GetStaffDistances(s->PrintTrackIndex, d);
        s->FirstDist = add(p->yFirst, d.First);
        s->SecondDist = add(p->ySec, d.Second);
        s->NextDist = add(p->yNext, d.Next);
        s->TextDist = add(p->yText, d.Text);
        s->ChordDist = add(p->yChord, d.Chord);
        s->Height = staffHeight(p->KeyType, s->FirstDist, s->SecondDist, s->NextDist);
        r = add(r, s->Height);
    }
    if (!lineInfo) {
        Height = add(bottomDistance, r);
        Bottom = add(Staffs[Staffs.Count() - 1]->Bottom, bottomDistance);
    }
    // With useStaffBottom the last staff's present Bottom counts, as left by the constructor or
    // MoveTo; otherwise it is the stacked height, without the system's Top.
    Bottom = useStaffBottom ? add(bottomDistance, Staffs[Staffs.Count() - 1]->Bottom) : add(bottomDistance, r);
}

// firstStaff is set even when no bar matches, and is null only if the system has no staffs.
TBarInfoObject* TPageLineObject::FindBarOfTick(std::int32_t tick, TPageLineTrackObject*& firstStaff) const
{
    firstStaff = Staffs.Count() > 0 ? Staffs[0] : nullptr;
    if (!Bars)
        return nullptr;
    // A bar includes its start tick but not its end: start 480 with length 1920 covers 480 to
    // 2399. The 64-bit sum keeps a late bar from overflowing.
    for (const auto& b : *Bars)
        if (b->StartTick <= tick && static_cast<std::int64_t>(tick) < static_cast<std::int64_t>(b->StartTick) + b->BarLength)
            return b.get();
    return nullptr;
}

// The first bar with the number wins. A staff index out of range falls back to the first staff;
// staff is left untouched if no bar matches or the system has no staffs.
bool TPageLineObject::FindBarByNumber(std::int32_t barNumber, int staffIndex, TPageLineTrackObject*& staff,
                                      TBarInfoObject*& bar) const
{
    bar = nullptr;
    if (!Bars)
        return false;
    for (const auto& b : *Bars)
        if (b->BarNumber == barNumber) {
            bar = b.get();
            if (Staffs.Count() > 0)
                staff = staffIndex >= 0 && staffIndex < Staffs.Count() ? Staffs[staffIndex] : Staffs[0];
            return true;
        }
    return false;
}

// Inside a bar the bar itself converts x. Beyond the last bar the result is that bar's end tick,
// and left of the first bar it is 0.
std::int32_t TPageLineObject::XToTick(std::int32_t x, std::int32_t grid) const
{
    if (!Bars || Bars->Count() == 0)
        return 0;
    for (const auto& b : *Bars)
        if (b->Left <= x && x < b->Right)
            return b->XToTick(x, grid);
    const TBarInfoObject& last = *(*Bars)[Bars->Count() - 1];
    return x > last.Right ? add(last.StartTick, last.BarLength) : 0;
}

// Takes the last bar's right edge, so it belongs after any step that moves or widens bars. Without
// bars Right keeps its value.
void TPageLineObject::UpdateRight()
{
    if (Bars && Bars->Count() > 0)
        Right = (*Bars)[Bars->Count() - 1]->Right;
}

void TPageLineObject::PlaceBar(int i, double zoom, std::int32_t& right, std::int32_t& moved)
{
    // Gives the caller defined results even when the system has no bars.
    right = 0;
    moved = 0;
    if (Bars)
        Bars->PlaceBar(i, Left, Top, Bottom, zoom, right, moved);
}

void TPageLineObject::AlignFoldedBars()
{
    if (Bars)
        Bars->AlignFoldedBars();
}

void TPageLineObject::JustifyBars(std::int32_t width, double zoom)
{
    // Bottom comes before Top in this call, unlike in PlaceBar.
    if (Bars)
        Bars->JustifyLine(width, Left, zoom, Bottom, Top);
}

void TPageLineObject::ClearLayers()
{
    for (const auto& s : Staffs)
        for (TVoiceLayer& l : s->Layers) {
            l.Structs.ClearAndFree();
            l.Notes.ClearAndFree();
        }
}

// Removes entry i from the layers only; Bars is not touched. Each list is checked separately
// because it may hold fewer entries.
void TPageLineObject::DeleteBarFromLayers(int i)
{
    for (const auto& s : Staffs)
        for (TVoiceLayer& l : s->Layers) {
            if (i >= 0 && i < l.Structs.Count())
                l.Structs.DeleteAndFree(i);
            if (i >= 0 && i < l.Notes.Count())
                l.Notes.DeleteAndFree(i);
        }
}

std::int32_t TPageLineObject::GetStaffTrackNumber(int i) const
{
    return i >= 0 && i < Staffs.Count() ? Staffs[i]->TrackNumber : 1;
}

// Hidden staffs do not count, so a system with no shown staff yields true.
bool TPageLineObject::OnlyMapOrAccordionStaffs() const
{
    for (const auto& s : Staffs)
        if (s->Shown && s->StaffKind() != 8 && s->StaffKind() != 12)
            return false;
    return true;
}

// ---------------------------------------------------------------- marks

namespace {

// The page-editor marks of one staff, as distances from the system top;
// chords and texts say whether the green lines are drawn.
template <class Line>
void staffMarks(const TPageLineTrackObject& s, bool chords, bool texts, Line line)
{
    // Example for a two-staff kind with Offset 400, FirstDist 200, SecondDist 150 and NextDist
    // 250: red lines at 600, 750 and 1000, the last being the offset plus the staff's full height
    // of 600.
    const std::int32_t first = add(s.Offset, s.FirstDist);
    line(first, plat::clRed);
    if (chords)
        line(sub(first, s.ChordDist), plat::clGreen);
    if (texts) {
        std::int32_t d = s.Offset;
        if (s.StaffKind() == 1)
            d = add(d, s.SecondDist);
        line(add(add(d, s.FirstDist), s.TextDist), plat::clGreen);
    }
    std::int32_t offset = s.Offset;
    if (IsTwoStaffKind(s.StaffKind())) {
        line(add(first, s.SecondDist), plat::clRed);
        offset = add(offset, s.SecondDist);
    }
    line(add(add(offset, s.FirstDist), s.NextDist), plat::clRed);
}

} // namespace

void TPageLineObject::DrawStaffDistanceMarks(TZor_Canvas& c, std::int32_t x1, double lineScale, double zoom,
                                             std::int32_t x2, std::int32_t y0) const
{
    // The system's position scales with zoom, but distances within it with lineScale, so the two
    // are truncated separately and then added.
    const std::int32_t base = add(y0, zoomed(zoom, Top));
    for (const auto& s : Staffs) {
        const TPrintTrackObject* p = s->PrintTrack;
        if (!p)
            continue;
        // GlobSymb and kind 8 also turn on green lines here, which drawFrameMarks does not do.
        staffMarks(*s, p->Chords || p->GlobSymb || p->Volten, p->Lyrics || p->Strophen || p->KeyType == 8,
                   [&](std::int32_t d, plat::TColor colour) {
                       const std::int32_t y = add(base, truncReal(lineScale * d));
                       c.DrawLine(x1, y, x2, y, colour);
                   });
    }
    if (Staffs.Count() >= 2) {
        const std::int32_t y = add(y0, zoomed(zoom, Bottom));
        c.DrawLine(x1, y, x2, y, plat::clBlack);
    }
}

void TPageLineObject::DrawBarFrames(TZor_Canvas& c, std::int32_t x0, double lineScale, double zoom,
                                    std::int32_t y0) const
{
    // The frames start 50 units above the first staff line: with lineScale 0.5, FirstDist 200 and
    // zoom 0.5 the offset is 100 - 25 = 75. The staff check protects the access to Staffs[0].
    if (Bars && c.GetCanvas() && Staffs.Count() > 0)
        Bars->DrawBarFrames(*c.GetCanvas(), x0, zoom, y0,
                            sub(truncReal(lineScale * Staffs[0]->FirstDist), roundReal(zoom * 50)));
    drawFrameMarks(c, x0, lineScale, zoom, y0);
}

void TPageLineObject::DrawBarFramesInLine(TZor_Canvas& c, std::int32_t x0, double lineScale, double zoom,
                                          std::int32_t y0) const
{
    if (Bars && c.GetCanvas() && Staffs.Count() > 0)
        Bars->DrawBarFramesInLine(*c.GetCanvas(), x0, zoom, y0,
                                  sub(truncReal(lineScale * Staffs[0]->FirstDist), roundReal(zoom * 50)));
    // drawFrameMarks adds its origin, so the negated values make it subtract x0 and y0.
    drawFrameMarks(c, -x0, lineScale, zoom, -y0);
}

void TPageLineObject::drawFrameMarks(TZor_Canvas& c, std::int32_t x0, double lineScale, double zoom,
                                     std::int32_t y0) const
{
    // The lines reach 50 units past both ends of the system, which needs a Right already set by
    // UpdateRight.
    const std::int32_t xa = sub(add(x0, roundReal(zoom * Left)), roundReal(zoom * 50));
    const std::int32_t xb = add(add(x0, roundReal(zoom * Right)), roundReal(zoom * 50));
    const std::int32_t base = add(y0, zoomed(zoom, Top));
    for (const auto& s : Staffs) {
        const TPrintTrackObject* p = s->PrintTrack;
        if (!p)
            continue;
        staffMarks(*s, p->Chords || p->Volten, p->Lyrics || p->Strophen, [&](std::int32_t d, plat::TColor colour) {
            const std::int32_t y = add(base, truncReal(lineScale * d));
            c.DrawLine(xa, y, xb, y, colour);
        });
    }
}

// x0 is added but y0 is subtracted. An index outside the library, or no library, draws nothing.
void TPageLineObject::DrawHelpLines(TZor_Canvas& c, std::int32_t x0, int layoutIndex, double lineScale, double zoom,
                                    std::int32_t width, std::int32_t y0) const
{
    if (Staffs.Count() == 0 || layoutIndex < 0 || !HelpLineLibrary || layoutIndex >= HelpLineLibrary->Count())
        return;
    const THelpLineLayout& layout = *(*HelpLineLibrary)[layoutIndex];
    const std::int32_t base = zoomed(zoom, Top);
    for (const auto& s : Staffs) {
        if (!s->PrintTrack)
            continue;
        const std::int32_t first = add(s->Offset, s->FirstDist);
        for (const auto& g : layout) {
            // Only type 1 lines are placed relative to a staff; others are passed over here.
            if (g->type != 1)
                continue;
            const auto colour = static_cast<plat::TColor>(g->color);
            // Alignment 1 is a vertical line, pos to the right of the system's left edge and
            // reaching 100 units above and below the first staff line. Alignment 0 is a horizontal
            // line, pos below that staff line.
            if (g->alignment == 1) {
                const std::int32_t x = add(add(x0, zoomed(zoom, Left)), truncReal(lineScale * g->pos));
                c.DrawLine(x, sub(add(base, truncReal(lineScale * sub(first, 100))), y0), x,
                           sub(add(base, truncReal(lineScale * add(first, 100))), y0), colour);
            } else if (g->alignment == 0) {
                const std::int32_t y = sub(add(base, truncReal(lineScale * add(first, g->pos))), y0);
                c.DrawLine(x0, y, add(add(x0, zoomed(zoom, Left)), width), y, colour);
            }
        }
    }
}

// ---------------------------------------------------------------- lists of systems

bool FindLineOfTick(const TPageLineList& systems, std::int32_t tick, TPageLineObject*& system,
                    TPageLineTrackObject*& firstStaff, TBarInfoObject*& bar)
{
    bar = nullptr;
    firstStaff = nullptr;
    // On failure the caller still gets the last system, or null for an empty list, so the return
    // value must decide whether a bar was found.
    system = systems.Count() > 0 ? systems[systems.Count() - 1] : nullptr;
    for (const auto& l : systems) {
        // EndTick is inclusive here while bars exclude their end. If one system ends at 3840 and
        // the next starts there, tick 3840 passes both range tests, but only the next system has a
        // bar for it, so the search must go on after a miss.
        if (l->StartTick <= tick && tick <= l->EndTick) {
            TPageLineTrackObject* staff = nullptr;
            bar = l->FindBarOfTick(tick, staff);
            firstStaff = staff;
            if (bar) {
                system = l.get();
                return true;
            }
        }
    }
    return false;
}

// When nothing matches, system and staff keep the caller's values. Each system searched resets bar
// to null, but an empty list leaves that unchanged too.
bool FindLineByBarNumber(const TPageLineList& systems, std::int32_t barNumber, int staffIndex,
                         TPageLineObject*& system, TPageLineTrackObject*& staff, TBarInfoObject*& bar)
{
    for (const auto& l : systems)
        if (l->FindBarByNumber(barNumber, staffIndex, staff, bar)) {
            system = l.get();
            return true;
        }
    return false;
}
