// Hit tests on a system: bar and staff under a point (with hysteresis
// between staffs), bar edges, the distance marks of the staffs and notes.

#include <algorithm>

#include "layout/layout_math.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_PageLine.h"
#include "Zor_Lib/zor_SVG.h"
#include "glyphmill/u_GraficLibrary.h"
#include "layout/u_PrintSection.h"
#include "model/u_GraficCollection.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/Zor_Midi.h"
#include "model/u_ChordSymbol.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_Tonart.h"
#include "model/u_NotationTables.h"
#include "layout/u_NoteFont.h"

using namespace layoutmath;

namespace {

// The bar of an object test and the point at the zoom; no bar when the
// index lies outside the system.
struct THitBar {
    // Bar stays null for a bad index, and Holds reads through it, so test Bar before calling
    // Holds.
    TBarInfoObject* Bar = nullptr;
    std::int32_t X = 0, Y = 0;
    // First tick after the bar, kept in 64 bits so that the sum of start and length cannot
    // overflow.
    std::int64_t End = 0;
    // Half open: a bar starting at 1920 with length 1920 holds ticks 1920 to 3839, and 3840
    // already belongs to the next bar. An object on a bar line is therefore found in one bar, not
    // in both.
    [[nodiscard]] bool Holds(std::int64_t tick) const { return Bar->StartTick <= tick && tick < End; }
};

// The box visits pass 0 for both coordinates, since they need just the bar and its tick range; the
// point to test sits in their visitor.
THitBar hitBar(const TBarInfoColl* bars, int bar, std::int32_t x, std::int32_t y, double zoom)
{
    THitBar h;
    if (!bars || bar < 0 || bar >= bars->Count())
        return h;
    h.Bar = (*bars)[bar];
    h.X = truncReal(zoom * x);
    h.Y = truncReal(zoom * y);
    h.End = static_cast<std::int64_t>(h.Bar->StartTick) + h.Bar->BarLength;
    return h;
}

} // namespace

// The two directions have different thresholds, which gives the hysteresis. At zoom 0.5, moving
// down to a staff with Top 400 and FirstDist 200 needs y above 500. Moving up to one with Top 100
// and FirstDist 200 needs y below 100 + 140 = 240, or below 320 when a SecondDist of 160 is
// counted. Equal tops are treated as moving up.
bool LeavesStaff(const TPageLineTrackObject& current, const TPageLineTrackObject& found, std::int32_t y, double zoom,
                 bool withSecond)
{
    const std::int32_t d = found.Top;
    if (current.Top < d)
        return y > add(d, truncReal(zoom * found.FirstDist));
    std::int32_t reach = add(found.FirstDist, 80);
    if (withSecond)
        reach = add(reach, found.SecondDist);
    return y < add(d, roundReal(zoom * reach));
}

// Works in three steps: is y within the system's reach, which bar holds x, which staff holds y. A
// bar can come back without a staff, for example in a gap between two staffs; code is then 0, so
// callers must check the staff as well as the result.
TBarInfoObject* TPageLineObject::FindAt(std::int32_t x, std::int32_t y, bool lastSystem, bool firstSystem, int mode,
                                        double zoom, int& code, TPageLineTrackObject*& staff) const
{
    code = 0;
    staff = nullptr;
    bool inside = Top <= y && y <= Bottom;
    // Outside mode 1 the first system also reaches up to 130 units above its top, and the last one
    // below reaches 200 units under its bottom, both scaled by the zoom. A system that is neither
    // ends exactly at Top and Bottom.
    if (firstSystem && (mode == 1 || (y > sub(Top, roundReal(zoom * 130)) && y <= Bottom)))
        inside = true;
    if (lastSystem && (mode == 1 || (y >= Top && y < add(Bottom, roundReal(zoom * 200)))))
        inside = true;
    if (!inside || !Bars || Bars->Count() == 0)
        return nullptr;
    TBarInfoObject* bar = nullptr;
    // Both edges count as inside, so where two bars share an edge the earlier bar wins.
    for (const auto& b : *Bars)
        if (b->Left <= x && x <= b->Right) {
            bar = b.get();
            break;
        }
    // Mode 1 also accepts an x beside the system: left of the first bar gives the first bar, right
    // of the last one gives the last.
    if (!bar && mode == 1) {
        if (x <= Bars->First()->Right)
            bar = Bars->First();
        else if (x >= Bars->Last()->Left)
            bar = Bars->Last();
    }
    if (!bar)
        return nullptr;
    for (const auto& s : Staffs)
        if (s->Top <= y && y <= s->Bottom) {
            staff = s.get();
            break;
        }
    if (!staff && Staffs.Count() > 0) {
        if ((mode == 1 || firstSystem) && y < Staffs.First()->Top)
            staff = Staffs.First();
        else if (mode == 1 && y <= Staffs.First()->Bottom)
            staff = Staffs.First();
        else if (lastSystem && y > Staffs.Last()->Bottom)
            staff = Staffs.Last();
    }
    if (!staff)
        return bar;
    code = 2;
    // The start zone covers the room before the notes less 40 units, but at least 16. StartRoom 30
    // and LeadRoom 90 give 80 units, which is 40 pixels at zoom 0.5; StartRoom 20 and LeadRoom 10
    // would give -10 and are raised to 16. The start is tested before the end, so it wins in a bar
    // too narrow for both zones.
    const std::int32_t lead = std::max(sub(add(bar->StartRoom, bar->LeadRoom), 40), 16);
    if (x < add(bar->Left, truncReal(zoom * lead)))
        code = 1;
    else if (x > sub(bar->Right, truncReal(zoom * std::max(bar->EndRoom, 20))))
        code = 3;
    return bar;
}

// Looks up the point with FindAt and then decides whether the caller's staff may change. If
// nothing is found at the point, code, staff and bar all keep their values. If neither staff nor
// bar changes, code becomes 0 and the other two stay as they were.
void TPageLineObject::FindStaffAt(std::int32_t x, std::int32_t y, bool strict, double zoom, int& code,
                                  TPageLineTrackObject*& staff, TBarInfoObject*& bar,
                                  const TPageLineObject* current) const
{
    // Strict uses mode 1 without the first and last system flags: y must lie between Top and
    // Bottom, but x may lie beside the bars. Otherwise both flags are set, which widens the reach
    // in y, while x must fall into a bar.
    const int mode = strict ? 1 : 3;
    int foundCode = 0;
    TPageLineTrackObject* foundStaff = nullptr;
    TBarInfoObject* foundBar = FindAt(x, y, !strict, !strict, mode, zoom, foundCode, foundStaff);
    if (!foundBar || !foundStaff)
        return;
    code = 0;
    // Without a previous position, or while the point is still in the same staff, there is nothing
    // to hold on to and the found place is taken as it is.
    if (!current || !staff || !bar || foundStaff == staff) {
        code = foundCode;
        staff = foundStaff;
        bar = foundBar;
        return;
    }
    const bool switchStaff = LeavesStaff(*staff, *foundStaff, y, zoom, foundStaff->ClefCode == 1);
    if (!switchStaff) {
        // The staff is kept, but the bar must still follow x. The search is repeated at the height
        // of the kept staff's first line, so the bar and the code are those of that staff and not
        // of the one under the point.
        const std::int32_t lineY = add(staff->Top, roundReal(zoom * staff->FirstDist));
        foundBar = FindAt(x, lineY, !strict, !strict, mode, zoom, foundCode, foundStaff);
        if (!foundBar || !foundStaff)
            return;
    }
    if (foundBar != bar || switchStaff) {
        code = foundCode;
        staff = foundStaff;
        bar = foundBar;
    }
}

TBarInfoObject* TPageLineObject::FindBarEdgeAt(std::int32_t x, double zoom, int& code) const
{
    code = 0;
    if (!Bars)
        return nullptr;
    // Integer division: at zoom 1 this is 50 / 4 = 12, and with the strict comparisons below x may
    // be up to 11 pixels off the edge. At a zoom of 0.06 it becomes 0 and no edge can be met.
    const std::int32_t t = roundReal(zoom * 50) / 4;
    for (int i = 0; i < Bars->Count(); ++i) {
        TBarInfoObject* b = (*Bars)[i];
        // Only the first bar's left edge is tested. Every other left edge is reached through the
        // right edge of the bar before it, so a hit between two bars returns the left one of the
        // two.
        if (i == 0 && sub(b->Left, t) < x && x < add(b->Left, t)) {
            code = 14;
            return b;
        }
        if (sub(b->Right, t) < x && x < add(b->Right, t)) {
            // In a system with a single bar its right edge gives 16, because the test for the last
            // bar comes first.
            code = i == Bars->Count() - 1 ? 16 : 15;
            return b;
        }
    }
    return nullptr;
}

TPageLineTrackObject* TPageLineObject::FindStaffMarkAt(std::int32_t y, double zoom, int& code) const
{
    code = 0;
    // The catch range is larger above a mark than below it: at zoom 1 it is 8 and 5, so with the
    // strict comparisons y may run from 7 pixels above the mark to 4 below it.
    const std::int32_t above = roundReal(zoom * 50) / 6;
    const std::int32_t below = roundReal(zoom * 50) / 10;
    const auto near = [&](std::int32_t m) { return sub(m, above) < y && y < add(m, below); };
    for (const auto& s : Staffs) {
        const TPrintTrackObject* p = s->PrintTrack;
        if (!p)
            continue;
        const int kind = p->KeyType;
        // Each mark is computed from the staff's distances in page units and scaled by itself.
        // With FirstDist 300 and ChordDist 120 the chord mark lies 180 units below the base, which
        // is 90 pixels at zoom 0.5.
        const std::int32_t base = add(Top, truncReal(zoom * s->Offset));
        const std::int32_t first = add(base, truncReal(zoom * s->FirstDist));
        std::int32_t textAt = add(s->FirstDist, s->TextDist);
        if (kind == 1)
            textAt = add(textAt, s->SecondDist);
        const std::int32_t lastLine = IsTwoStaffKind(kind) ? add(first, truncReal(zoom * s->SecondDist)) : first;
        // The order of the tests decides when marks lie close together: the first line goes before
        // chords, texts, second staff and next distance. The chord and text marks take part only
        // if the print track shows something that stands there.
        if (near(first))
            code = 9;
        else if ((p->Chords || p->GlobSymb || p->Volten) && near(add(base, truncReal(zoom * sub(s->FirstDist, s->ChordDist)))))
            code = 12;
        else if ((p->Lyrics || p->Strophen || kind == 8) && near(add(base, truncReal(zoom * textAt))))
            code = 13;
        else if (IsTwoStaffKind(kind) && near(lastLine))
            code = 10;
        else if (near(add(lastLine, truncReal(zoom * s->NextDist))))
            code = 11;
        if (code != 0)
            return s.get();
    }
    // The system bottom is tried after all staffs, so a staff mark at the same height wins. Code 8
    // comes with a null result; callers must look at the code and not just at the pointer.
    if (Staffs.Count() >= 2 && near(Bottom))
        code = 8;
    return nullptr;
}

namespace {

// Symbols that stand over every staff of the system.
bool isSystemSymbol(int code)
{
    return code == 110 || code == 111 || code == 126 || code == 127 || code == 130 || code == 131 || code == 153 ||
           code == 240;
}

} // namespace

// Goes through the symbols in list order, skips those whose tick is outside the bar, moves the
// glyph's rectangle to its anchor and offers it to the visitor. info is written only after Wants
// has agreed, so refused symbols leave it untouched.
int TPageLineObject::VisitGlobalSymbolBoxes(double zoom, int bar, const TPageLineTrackObject& staff,
                                            const TPrintTrackObject& printTrack, const TGraficCollection& symbols,
                                            TObjectBoxVisitor& visitor, TSymbolMsgInfos& info) const
{
    const THitBar h = hitBar(Bars.get(), bar, 0, 0, zoom);
    if (!h.Bar || Staffs.Count() == 0)
        return 0;
    TBarInfoObject& b = *h.Bar;
    for (int i = 0; i < symbols.Count(); ++i) {
        const TGraficCharCounter& e = *symbols[i];
        if (!h.Holds(e.Tick))
            continue;
        const int code = e.Char;
        const std::int32_t tickX = b.TickToX(e.Tick, Bars->Linear);
        std::int32_t anchorX = 0;
        // Three kinds of anchor: the symbol's own tick with its shift, the bar's right edge, or
        // its left edge. The bar edges are screen values and are divided by the zoom to match the
        // others, so the zoom must not be 0. The two truncations can cost a pixel: 101 at zoom 0.3
        // becomes 336 units and then 100 pixels.
        if (code == 110 || code == 111 || code == 240)
            anchorX = add(tickX, drawnValue(e.GetXDelta()));
        else if (code == 127 || code == 130 || code == 131 || code == 153)
            anchorX = truncReal(sub(b.Right, Left) / zoom);
        else
            anchorX = truncReal(sub(b.Left, Left) / zoom);
        const TSymbolRect glyph = GetSymbolCharRect(e, zoom);
        plat::TRect r{glyph.Left, glyph.Top, glyph.Right, glyph.Bottom};
        std::int32_t dy = 0;
        // These codes hang on the chord line of their staff. At zoom 0.5, with FirstDist 300,
        // ChordDist 120 and a staff 200 pixels below the system top, dy is 90 + 200 = 290.
        if (code >= 132 && code <= 136)
            dy = add(truncReal(zoom * sub(staff.FirstDist, staff.ChordDist)), sub(staff.Top, Top));
        else
            dy = truncReal(zoom * add(staff.FirstDist, drawnValue(e.GetYPos())));
        std::int32_t dx = truncReal(zoom * anchorX);
        std::int32_t extra = 0;
        const bool tall = isSystemSymbol(code);
        // In the system's first bar this code moves right by the start room less 70 units: a
        // StartRoom of 270 shifts it by 200 units, or 100 pixels at zoom 0.5.
        if (tall && code == 126 && bar == 0) {
            dx = add(dx, truncReal(zoom * sub(b.StartRoom, 70)));
            anchorX = add(anchorX, sub(b.StartRoom, 70));
        }
        r.Left = add(r.Left, dx);
        r.Right = add(r.Right, dx);
        r.Top = add(r.Top, dy);
        r.Bottom = add(r.Bottom, dy);
        if (tall) {
            // With several staffs the box is stretched from the first staff down to the last. At
            // zoom 1, with Top 1000, first FirstDist 200, last Bottom 2000 and last NextDist 300,
            // extra is 2000 - 1200 - 300 + 80 = 580 and the box ends at 780 below the system top.
            // With one staff the glyph keeps its own height and extra stays 0.
            if (Staffs.Count() > 1) {
                const TPageLineTrackObject& first = *Staffs.First();
                const TPageLineTrackObject& last = *Staffs.Last();
                extra = add(sub(sub(last.Bottom, add(Top, truncReal(zoom * first.FirstDist))),
                                truncReal(zoom * last.NextDist)),
                            truncReal(zoom * 80));
                r.Bottom = add(truncReal(zoom * first.FirstDist), extra);
            }
        } else if (!printTrack.Volten) {
            r.Bottom = r.Top; // cannot be hit
        }
        if (!visitor.Wants(ssm_GlobalSymbol, r))
            continue;
        info.Tick = e.Tick;
        // info receives addresses of the list and of its entry, not copies, so it is usable only
        // as long as the collection keeps that entry.
        info.NoteList = &symbols;
        info.ItemIndex = i;
        info.ScreenX = Left;
        info.ScreenY = tall ? Top : staff.Top;
        info.Target = const_cast<TGraficCharCounter*>(&e);
        info.Text = SymbolCodeText(e.Char);
        info.OffsetX = e.GetXDelta();
        info.OffsetY = e.GetYPos();
        info.Info = e.GetYPos();
        info.Note = nullptr;
        info.TiedNotes.reset();
        info.Length = tickX;
        info.ExtraHeight = extra;
        if (visitor.Take(ssm_GlobalSymbol, info))
            return ssm_GlobalSymbol;
    }
    return 0;
}

namespace {

// Right and bottom edges do not belong to the box. A box whose bottom equals its top therefore
// holds no point, which is what the flattened symbol boxes rely on.
bool inRect(const plat::TRect& r, std::int32_t x, std::int32_t y)
{
    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

void moveRect(plat::TRect& r, std::int32_t dx, std::int32_t dy)
{
    r.Left = add(r.Left, dx);
    r.Right = add(r.Right, dx);
    r.Top = add(r.Top, dy);
    r.Bottom = add(r.Bottom, dy);
}

// Takes the first box that holds the point.
class TBoxPointVisitor : public TObjectBoxVisitor {
public:
    // The point must already be scaled, because the boxes arrive at the zoom.
    TBoxPointVisitor(std::int32_t x, std::int32_t y) : m_x(x), m_y(y) {}
    bool Wants(int /*kind*/, const plat::TRect& box) override { return inRect(box, m_x, m_y); }
    // Ending the visit at once means that of overlapping objects the first in visiting order is
    // the hit.
    bool Take(int /*kind*/, TSymbolMsgInfos& /*info*/) override { return true; }

private:
    std::int32_t m_x, m_y;
};

// Fills what texts and symbols have in common. Note and TiedNotes are cleared so that an info last
// used for a note does not keep pointing to it. Info, Verse and WithGrips are not touched here;
// callers that need them set them afterwards.
void fillTextHit(TSymbolMsgInfos& info, TCounter* target, std::int32_t tick, const void* list, int index,
                 std::int32_t left, std::int32_t top, std::string text, std::int32_t dx, std::int32_t dy,
                 std::int32_t tickX)
{
    info.Tick = tick;
    info.NoteList = list;
    info.ItemIndex = index;
    info.ScreenX = left;
    info.ScreenY = top;
    info.Target = target;
    info.Text = std::move(text);
    info.OffsetX = dx;
    info.OffsetY = dy;
    info.Note = nullptr;
    info.TiedNotes.reset();
    info.Length = tickX;
    info.ExtraHeight = 0;
}

} // namespace

int TPageLineObject::HitTestGlobalSymbols(std::int32_t x, std::int32_t y, double zoom, int bar,
                                          const TPageLineTrackObject& staff, const TPrintTrackObject& printTrack,
                                          const TGraficCollection& symbols, TSymbolMsgInfos& info) const
{
    // The point comes in page units from the system's origin and is scaled the same way as the
    // boxes: x 200 at zoom 0.5 is compared as 100.
    TBoxPointVisitor v(truncReal(zoom * x), truncReal(zoom * y));
    return VisitGlobalSymbolBoxes(zoom, bar, staff, printTrack, symbols, v, info);
}

int TPageLineObject::HitTestTexts(std::int32_t x, std::int32_t y, double zoom, TZor_Canvas& canvas, int bar,
                                  const TPageLineTrackObject& staff, const TPart* part,
                                  const TPrintTrackObject& printTrack, const TPrintSectionData& section,
                                  TSymbolMsgInfos& info) const
{
    TBoxPointVisitor v(truncReal(zoom * x), truncReal(zoom * y));
    return VisitTextBoxes(zoom, canvas, bar, staff, part, printTrack, section, v, info);
}

// Visits four lists one after another and stops when the visitor takes something. Measuring lyrics
// changes the canvas font, and it is not put back here, so a caller that draws afterwards must set
// its own.
int TPageLineObject::VisitTextBoxes(double zoom, TZor_Canvas& canvas, int bar, const TPageLineTrackObject& staff,
                                    const TPart* part, const TPrintTrackObject& printTrack,
                                    const TPrintSectionData& section, TObjectBoxVisitor& visitor,
                                    TSymbolMsgInfos& info) const
{
    const THitBar h = hitBar(Bars.get(), bar, 0, 0, zoom);
    if (!h.Bar)
        return 0;
    TBarInfoObject& b = *h.Bar;
    const auto inBar = [&h](std::int64_t tick) { return h.Holds(tick); };
    const std::int32_t staffTop = sub(staff.Top, Top);
    // Without a part its symbols and lyrics are skipped, but the track's texts and symbols are
    // still visited.
    if (part) {
        // Part symbols, at the part's start plus their own tick.
        const std::int32_t shift =
            printTrack.AbsTrans != 0 ? truncReal(zoom * TransposeToStepOffset(printTrack.AbsTrans)) : 0;
        for (int i = 0; i < part->GraficList.Count(); ++i) {
            const TGraficCharCounter& e = *part->GraficList[i];
            // Entries of a part count from the part's start: with StartTick 7680 an entry at 480
            // stands at 8160. That sum is tested against the bar and also reported in info. Track
            // entries further down are compared without such a shift.
            const std::int32_t tick = add(part->StartTick, e.Tick);
            if (!inBar(tick))
                continue;
            const TSymbolRect g = GetSymbolCharRect(e, zoom);
            plat::TRect r{g.Left, g.Top, g.Right, g.Bottom};
            const std::int32_t tickX = b.TickToX(tick, Bars->Linear);
            std::int32_t dy = add(truncReal(zoom * add(staff.FirstDist, drawnValue(e.GetYPos()))), staffTop);
            // Only these codes follow the print track's transposition; the others keep their
            // height. The shift was already scaled when it was computed.
            if ((e.Char >= 195 && e.Char <= 197) || (e.Char >= 225 && e.Char <= 234))
                dy = add(dy, shift);
            moveRect(r, truncReal(zoom * add(tickX, drawnValue(e.GetXDelta()))), dy);
            if (visitor.Wants(ssm_PartSymbol, r)) {
                fillTextHit(info, const_cast<TGraficCharCounter*>(&e), tick, &part->GraficList, i, Left, staff.Top,
                            SymbolCodeText(e.Char), e.GetXDelta(), e.GetYPos(), tickX);
                // A symbol is found again by its tick, code and yPos.
                info.Info = e.GetYPos();
                if (visitor.Take(ssm_PartSymbol, info))
                    return ssm_PartSymbol;
            }
        }
        // Lyrics in the verse's font, below the verses above them.
        if (printTrack.Strophen) {
            const int ppi = canvas.GetFontPixelsPerInch() > 0 ? canvas.GetFontPixelsPerInch() : 96;
            for (int i = 0; i < part->LyricsList.Count(); ++i) {
                const TStrCounter& e = *part->LyricsList[i];
                const std::int32_t tick = add(part->StartTick, e.Tick);
                if (!inBar(tick))
                    continue;
                // Brings the suffix code into the range 1 to 5: 0 counts as verse 1 and 7 as verse
                // 5.
                const int verse = std::clamp(e.GetSuffixCode(), 1, 5);
                // The font has to be set before the text is measured, and for each entry anew,
                // since neighbouring entries can belong to different verses.
                canvas.SetFontName(section.GetLyricFontName(verse));
                canvas.SetFontStyle(section.GetLyricFontStyle(verse));
                // A canvas that reports no resolution counts as 96 per inch, which also keeps the
                // divisor from being 0. A height of 48 at zoom 0.5 gives size 24 at 96 per inch
                // and 12 at 192.
                canvas.SetFontSize(roundReal(section.GetLyricFontHeight(verse) * zoom * 96.0 / ppi));
                plat::TRect r = TextRectCentred(canvas, e.GetPlainText());
                const std::int32_t tickX = b.TickToX(tick, Bars->Linear);
                std::int32_t dy = add(add(staffTop, section.LyricBlockHeight(verse - 1, zoom)),
                                      roundReal(zoom * add(staff.FirstDist, staff.TextDist)));
                if (printTrack.KeyType == 1)
                    dy = add(dy, printTrack.ySec);
                moveRect(r, truncReal(zoom * add(tickX, e.xDelta)), dy);
                if (visitor.Wants(ssm_Lyric, r)) {
                    fillTextHit(info, const_cast<TStrCounter*>(&e), tick, &part->LyricsList, i, Left, staff.Top,
                                e.GetText(), e.xDelta, e.yDelta, tickX);
                    info.Verse = verse;
                    if (visitor.Take(ssm_Lyric, info))
                        return ssm_Lyric;
                }
            }
        }
    }
    // Track texts: a plain text's box, or the box of its graphic macro.
    for (int i = 0; i < printTrack.FreeTrackTextList.Count(); ++i) {
        const TStrCounter& e = *printTrack.FreeTrackTextList[i];
        if (!inBar(e.Tick))
            continue;
        plat::TRect box;
        if (e.Macro) {
            const std::int32_t w = roundReal(e.Macro->Width * zoom), h = roundReal(e.Macro->Height * zoom);
            // The last two values serve as width and height, because right and bottom are later
            // counted from the moved left and top. A macro of 200 by 100 at zoom 0.5 gives 0, -50,
            // 100, 50 and so ends up standing on its anchor, from 50 pixels above it down to it.
            box = plat::TRect{0, -h, w, h};
        } else {
            box = DrawSymbolText(canvas, e.GetText(), zoom);
        }
        const std::int32_t tickX = b.TickToX(e.Tick, Bars->Linear);
        plat::TRect r;
        r.Left = add(box.Left, truncReal(zoom * add(tickX, e.xDelta)));
        r.Top = add(box.Top, add(truncReal(zoom * add(staff.FirstDist, e.yDelta)), staffTop));
        r.Right = add(r.Left, box.Right);
        r.Bottom = add(r.Top, box.Bottom);
        const int kind = e.Macro ? ssm_MacroSymbol : ssm_TrackText;
        if (visitor.Wants(kind, r)) {
            fillTextHit(info, const_cast<TStrCounter*>(&e), e.Tick, &printTrack.FreeTrackTextList, i, Left,
                        staff.Top, e.GetText(), e.xDelta, e.yDelta, tickX);
            if (visitor.Take(kind, info))
                return kind;
        }
    }
    // Track symbols; 157 and 158 stand on the first line of their staff.
    for (int i = 0; i < printTrack.TrackGraficList.Count(); ++i) {
        const TGraficCharCounter& e = *printTrack.TrackGraficList[i];
        if (!inBar(e.Tick))
            continue;
        const TSymbolRect g = GetSymbolCharRect(e, zoom);
        plat::TRect r{g.Left, g.Top, g.Right, g.Bottom};
        std::int32_t anchorY = add(staff.FirstDist, drawnValue(e.GetYPos()));
        // The stored height of these two codes is ignored; Data picks the staff. With FirstDist
        // 200 and SecondDist 250 the anchor is 450 for Data 1 and 200 otherwise.
        if (e.Char == 157 || e.Char == 158)
            anchorY = e.Data == 1 ? add(staff.FirstDist, staff.SecondDist) : staff.FirstDist;
        const std::int32_t tickX = b.TickToX(e.Tick, Bars->Linear);
        moveRect(r, truncReal(zoom * add(tickX, drawnValue(e.GetXDelta()))), add(truncReal(zoom * anchorY), staffTop));
        // A rectangle with top and bottom reversed could hold no point, so the edges are put in
        // order before the visitor sees it.
        if (r.Top > r.Bottom)
            std::swap(r.Top, r.Bottom);
        if (visitor.Wants(ssm_TrackSymbol, r)) {
            fillTextHit(info, const_cast<TGraficCharCounter*>(&e), e.Tick, &printTrack.TrackGraficList, i, Left,
                        staff.Top, SymbolCodeText(e.Char), e.GetXDelta(), e.GetYPos(), tickX);
            info.Info = e.GetYPos();
            if (visitor.Take(ssm_TrackSymbol, info))
                return ssm_TrackSymbol;
        }
    }
    return 0;
}

int TPageLineObject::HitTestChordsAndKaraoke(std::int32_t x, std::int32_t y, double zoom, TZor_Canvas& canvas,
                                             const TPrintSectionData& section, int bar,
                                             const TPageLineTrackObject& staff, const TPrintTrackObject& printTrack,
                                             std::int32_t scoreNumber, const TTonartListe* keyMap,
                                             const TStrCounterColl* chordTexts,
                                             const TStrCounterColl* karaokeTexts, TSymbolMsgInfos& info) const
{
    TBoxPointVisitor v(truncReal(zoom * x), truncReal(zoom * y));
    const bool chords = printTrack.Chords && chordTexts;
    // A track that shows both kinds is tested for chord names alone; a miss there does not go on
    // to the karaoke texts. If no list remains, the visit returns 0.
    const TStrCounterColl* texts = chords ? chordTexts : printTrack.Lyrics ? karaokeTexts : nullptr;
    return VisitChordBoxes(zoom, canvas, section, bar, staff, printTrack, scoreNumber, keyMap, texts, chords, v,
                           info);
}

int TPageLineObject::VisitChordBoxes(double zoom, TZor_Canvas& canvas, const TPrintSectionData& section, int bar,
                                     const TPageLineTrackObject& staff, const TPrintTrackObject& printTrack,
                                     std::int32_t scoreNumber, const TTonartListe* keyMap,
                                     const TStrCounterColl* texts, bool chords, TObjectBoxVisitor& visitor,
                                     TSymbolMsgInfos& info) const
{
    const THitBar h = hitBar(Bars.get(), bar, 0, 0, zoom);
    if (!h.Bar || !texts)
        return 0;
    TBarInfoObject& b = *h.Bar;
    const int ppi = canvas.GetFontPixelsPerInch() > 0 ? canvas.GetFontPixelsPerInch() : 96;
    const auto fontSize = [&](std::int32_t high) { return roundReal(high * zoom * 96.0 / ppi); };
    // This choice sets the font and is also handed to ChordDisplayText, so the measured string and
    // the font it is measured in belong together.
    const bool chordFont = MainSettingBool(1726, true);
    const bool german = MainSettingBool(1727, true);
    // The names are spelled as the view shows them: transposed with the
    // print track, on the side of the staff's key at this bar.
    const std::int32_t songKey = keyMap ? KeyAtBar(*keyMap, 0) : 0;
    const bool sharpKey = ChordNamesSharpAtBar(keyMap, b.BarNumber, printTrack);
    // One font serves the whole visit, so it is set once before the loop, unlike the lyrics with
    // their font per verse.
    if (chords) {
        canvas.SetFontName(chordFont ? std::string("Orv5a Chords") : section.MFonts);
        canvas.SetFontStyle(chordFont ? 0 : section.MFontStyle);
        canvas.SetFontSize(fontSize(section.C.High));
    } else {
        canvas.SetFontName(printTrack.WithHarmFont ? section.Harm.FontName : section.MFonts);
        canvas.SetFontStyle(section.MFontStyle);
        canvas.SetFontSize(fontSize(section.L.High));
    }
    // Chord names stand on the nearest sixty-fourth.
    const std::int32_t grid = std::max(1, TickerRes.Quarter / 16);
    for (int i = 0; i < texts->Count(); ++i) {
        const TStrCounter& e = *(*texts)[i];
        // Rounding comes before the bar test, so a chord just ahead of a bar line counts for the
        // next bar. With a grid of 30, tick 1910 becomes 1920. The rounded tick is also the one
        // reported in info. The lower limit of 1 for the grid prevents a division by 0.
        const std::int32_t tick = chords ? roundDiv(e.Tick, grid) * grid : e.Tick;
        if (!h.Holds(tick))
            continue;
        const std::int32_t tickX = b.TickToX(tick, Bars->Linear);
        const std::int32_t anchorX = add(tickX, e.xDelta);
        std::int32_t anchorY = 0;
        plat::TRect r;
        // Where the text was dragged to for this score.
        std::int32_t dx = 0, dy = 0;
        const bool moved = ScaledTextDeltas(&e, scoreNumber, zoom, dx, dy);
        if (chords) {
            const std::string shown = ChordDisplayText(e.GetText(), e.Attributes.get(), scoreNumber, songKey,
                                                       printTrack.Transpose, chordFont, sharpKey, german);
            r = TextRectCentred(canvas, shown);
            // Width and height are read before the box is moved, while its right and bottom edges
            // still stand for them.
            const std::int32_t width = r.Right;
            const std::int32_t height = r.Bottom;
            // Widens the box to the left by 13 units and 18 percent of the text width: a width of
            // 50 at zoom 1 gives -13 - 9 = -22.
            r.Left = sub(-roundReal(zoom * 13), roundReal(0.18 * width));
            if (moved)
                moveRect(r, dx, dy);
            if (printTrack.GitCH && HasAtSign(e.GetText())) {
                // The grip diagram under the name belongs to it.
                std::int32_t w = sub(r.Right, r.Left), hgt = sub(r.Bottom, r.Top);
                // The helper works with left edge, width and height, so right and bottom are
                // rebuilt from its values; the top edge stays.
                AddGripRoom(r.Left, w, hgt, zoom);
                r.Right = add(r.Left, w);
                r.Bottom = add(r.Top, hgt);
            } else {
                // Without a diagram the box is moved up a little and made lower than the measured
                // text. A height of 40 starting at 0 gives a top of -4 and, counted from there, a
                // bottom of 24.
                r.Top = sub(r.Top, truncReal(0.1 * height));
                r.Bottom = add(r.Top, truncReal(0.7 * height));
            }
            anchorY = sub(staff.FirstDist, staff.ChordDist);
        } else {
            r = TextRectCentred(canvas, e.GetText());
            if (moved)
                moveRect(r, dx, dy);
            anchorY = add(add(staff.FirstDist, staff.TextDist), e.Pos);
            if (printTrack.KeyType == 1)
                anchorY = add(anchorY, staff.SecondDist);
        }
        // The anchors are page units and are scaled here, whereas the staff's distance from the
        // system top is already a screen value and is added as it is.
        moveRect(r, truncReal(zoom * anchorX), add(truncReal(zoom * anchorY), sub(staff.Top, Top)));
        const int kind = chords ? ssm_Chord : ssm_Karaoke;
        if (!visitor.Wants(kind, r))
            continue;
        fillTextHit(info, const_cast<TStrCounter*>(&e), tick, texts, i, Left, staff.Top, e.GetText(), e.xDelta,
                    e.yDelta, tickX);
        info.WithGrips = chords && printTrack.GitCH;
        if (visitor.Take(kind, info))
            return kind;
    }
    return 0;
}

namespace {

// Takes back the marks of a hit and drops its list of pieces. It reads the note from info, so it
// must run before info is filled with the next hit.
void unmark(TSymbolMsgInfos& info)
{
    if (info.Note)
        info.Note->Marked = 0;
    if (info.TiedNotes)
        for (TNoteItem* n : *info.TiedNotes)
            n->Marked = 0;
    info.TiedNotes.reset();
}

} // namespace

// Appends to tied without clearing it and leaves out the note itself; bar and i must be valid. For
// a note in three pieces A, B and C, starting at B with BeforeBar and TiedOn set, A is added first
// and ends the search backwards because it continues nothing, then C is added and its LastPiece
// flag ends the search forwards.
void CollectTiedPieces(const TVoiceLayer& l, int bar, int i, std::vector<TNoteItem*>& tied)
{
    TNoteItem* item = l.Notes.Items(bar)->Items(i);
    // Earlier pieces of the same key, back to the note's start.
    if (item->Flags & (nif::BeforeBar | nif::LastPiece)) {
        bool done = false;
        for (int b = bar, j = i - 1; b >= 0 && !done; --b) {
            const TBarNoteObject& prev = *l.Notes.Items(b);
            // In the starting bar the search begins just before the note, in earlier bars at their
            // last item. For i = 0 the first round has nothing to look at and goes straight to the
            // bar before.
            if (b != bar)
                j = prev.Count() - 1;
            for (; j >= 0; --j) {
                TNoteItem* n = prev.Items(j);
                if (n->Key != item->Key || n->isRest())
                    continue;
                // A piece of the same key that is not tied onward cannot lead to this note, so the
                // search stops without adding it.
                if (!(n->Flags & nif::TiedOn)) {
                    done = true;
                    break;
                }
                tied.push_back(n);
                if (!(n->Flags & (nif::Continuation | nif::BeforeBar))) {
                    done = true;
                    break;
                }
            }
        }
    }
    // Later pieces up to the last one; a rest ends the search.
    if (item->Flags & nif::TiedOn) {
        bool done = false;
        for (int b = bar, j = i + 1; b < l.Notes.Count() && !done; ++b) {
            const TBarNoteObject& next = *l.Notes.Items(b);
            if (b != bar)
                j = 0;
            for (; j < next.Count(); ++j) {
                TNoteItem* n = next.Items(j);
                if (n->isRest()) {
                    done = true;
                    break;
                }
                // Other keys, such as further chord notes, and items of the same key that continue
                // nothing are passed over without ending the search.
                if (n->Key != item->Key || !(n->Flags & (nif::Continuation | nif::LastPiece)))
                    continue;
                tied.push_back(n);
                if ((n->Flags & nif::LastPiece) || !(n->Flags & nif::TiedOn)) {
                    done = true;
                    break;
                }
            }
        }
    }
}

// Tests the note heads of the bar layer by layer. Within a layer the first head under the point
// counts, but all layers are gone through, so the last layer with a hit wins. Besides filling info
// it sets marks on the layout's own note items, although the method is const. Without a hit info
// stays as it was.
int TPageLineObject::HitTestNotes(std::int32_t x, std::int32_t y, double zoom, int bar,
                                  const TPageLineTrackObject& staff, const TMidiCounterColl* part,
                                  TSymbolMsgInfos& info) const
{
    if (!Bars || bar < 0 || bar >= Bars->Count())
        return 0;
    const std::int32_t px = truncReal(zoom * x), py = truncReal(zoom * y);
    const int layers = staff.StaffKind() == 1 ? 8 : 4;
    int result = 0;
    for (int layer = 1; layer <= layers; ++layer) {
        const TVoiceLayer& l = staff.Layer(layer);
        // Layers may hold fewer bars than the system, so each one is checked by itself.
        if (bar >= l.Notes.Count())
            continue;
        const TBarNoteObject& notes = *l.Notes.Items(bar);
        for (int i = 0; i < notes.Count(); ++i) {
            TNoteItem* item = notes.Items(i);
            if (item->isRest() || item->isBarSymbol())
                continue;
            plat::TRect r;
            std::int32_t headX = 0, headY = 0;
            // The rectangle takes the layer's code, as the drawing does.
            GetNoteRect(*(*Bars)[bar], *item, r, zoom, headY, headX, Top, staff, layer - 1);
            if (!(r.Left <= px && px < r.Right && r.Top <= py && py < r.Bottom))
                continue;
            // A later layer replaces an earlier hit: its marks go with it.
            if (result != 0)
                unmark(info);
            result = ssm_Noten;
            info.Tick = item->Tick;
            // Layers 5 to 8 count as voices 1 to 4 again: layer 6 gives (6 - 1) % 4 + 1 = 2.
            info.Voice = (layer - 1) % 4 + 1;
            info.NoteList = part;
            info.ItemIndex = i;
            info.ScreenX = Left;
            info.ScreenY = staff.Top;
            info.Target = nullptr;
            info.Note = item;
            info.NoteKey2 = item->Msg ? item->Msg->Data1 : item->Key;
            info.Track = staff.TrackNumber;
            info.Length = headX;
            info.OffsetX = headX;
            info.OffsetY = headY;
            info.ExtraHeight = 0;
            item->Marked = 1;
            auto tied = std::make_unique<std::vector<TNoteItem*>>();
            CollectTiedPieces(l, bar, i, *tied);
            for (TNoteItem* n : *tied) {
                n->Marked = 1;
                // A piece without a message of its own takes over that of the first collected
                // piece that has one; earlier pieces come first in that order. The message then
                // stays with the item after the call.
                if (!item->Msg && n->Msg)
                    item->Msg = n->Msg;
            }
            // info now owns the list, but its pointers still lead to items of the layer and end
            // with them.
            info.TiedNotes = std::move(tied);
            break;
        }
    }
    return result;
}
