/*
 * Keeps the pages of a laid-out score and answers where a bar, a tick or a mouse point lies on
 * them. The list holds the common page size and margins and pushes them into its pages, each of
 * which holds its systems and free drawings. Queries go from list to page to system, and usually
 * the first match in list order wins. SetGeometry has to run before drawing or hit tests on loaded
 * pages, since reading a page restores just its drawings and its empty flag. Whatever adds or
 * removes pages must be followed by RenumberPages, because the drawing lists store their page's
 * index.
 */
#include "layout/u_Page.h"

#include <algorithm>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_Strings.h"
#include "layout/layout_math.h"
#include "layout/u_HelpLines.h"

using namespace layoutmath;

namespace {

constexpr plat::TColor PaperColour = 16252159; // red 255, green 252, blue 247

bool inside(std::int32_t v, std::int32_t low, std::int32_t high) { return low <= v && v <= high; }

} // namespace

// ---------------------------------------------------------------- page

TPageObject::TPageObject(std::int32_t firstBar, std::int32_t lastBar, std::int32_t left, std::int32_t top,
                         std::int32_t startTick, std::int32_t endTick)
    : TPrintBaseObject(left, left, top, top), FirstBar(firstBar), LastBar(lastBar), StartTick(startTick),
      EndTick(endTick)
{
}

// Duplicates the drawings and the geometry. The systems in Lines are not carried over, so bar and
// point lookups on the copy find nothing until it is laid out.
std::unique_ptr<TPageObject> TPageObject::CreateCopy(const TPageObject& source)
{
    auto p = std::make_unique<TPageObject>(source.FirstBar, source.LastBar, source.Left, source.Top,
                                           source.StartTick, source.EndTick);
    auto drawings = TFreeDrawList::CreateCopy(source.FreeDraws);
    p->FreeDraws = std::move(*drawings);
    // Set after the move, which replaces the whole list and could otherwise overwrite the index.
    p->FreeDraws.PageIndex = source.FreeDraws.PageIndex;
    p->PageWidth = source.PageWidth;
    p->PageHeight = source.PageHeight;
    p->TopMargin = source.TopMargin;
    p->RightMargin = source.RightMargin;
    // The margins are copied field by field and not through SetMargins: on a mirrored page they
    // are already swapped, and a second pass would swap them back.
    p->LeftMargin = source.LeftMargin;
    p->BottomMargin = source.BottomMargin;
    p->NotMirrored = source.NotMirrored;
    return p;
}

// Left and right are meant as for an unmirrored page. With left 200 and right 100 a mirrored page
// stores LeftMargin 100 and RightMargin 200.
void TPageObject::SetMargins(bool notMirrored, std::int32_t left, std::int32_t right, std::int32_t top,
                             std::int32_t bottom)
{
    NotMirrored = notMirrored;
    LeftMargin = notMirrored ? left : right;
    RightMargin = notMirrored ? right : left;
    TopMargin = top;
    BottomMargin = bottom;
}

// Empties the layers inside the systems but keeps the systems, so bar lookups go on working;
// ResetLayout removes the systems themselves.
void TPageObject::ClearLines()
{
    for (const auto& l : Lines)
        l->ClearLayers();
}

// An index outside the list gives null. GetLineOfBar relies on this when its search returns -1.
TPageLineObject* TPageObject::GetLine(int i) const { return i >= 0 && i < Lines.Count() ? Lines[i] : nullptr; }

void TPageObject::GetLineValues(int i, std::int32_t& firstBar, std::int32_t& barCount, std::int32_t& left,
                                std::int32_t& top) const
{
    const TPageLineObject* l = GetLine(i);
    if (!l) {
        // Without such a system just firstBar is written and the other outputs keep the caller's
        // values, so test firstBar for -1 before using them.
        firstBar = -1;
        return;
    }
    firstBar = l->FirstBar;
    barCount = l->BarCount();
    left = l->Left;
    top = l->Top;
}

int TPageObject::FindLineOfBar(std::int32_t bar, std::int32_t& position) const
{
    for (int i = 0; i < Lines.Count(); ++i) {
        const TPageLineObject& l = *Lines[i];
        // The range is half open and the end is summed in 64 bits. A system with FirstBar 8 and 4
        // bars holds bars 8 to 11, and bar 10 gives position 2.
        if (l.FirstBar <= bar && static_cast<std::int64_t>(bar) < static_cast<std::int64_t>(l.FirstBar) + l.BarCount()) {
            position = sub(bar, l.FirstBar);
            return i;
        }
    }
    position = -1;
    return -1;
}

TPageLineObject* TPageObject::GetLineOfBar(std::int32_t bar) const
{
    std::int32_t position = 0;
    return GetLine(FindLineOfBar(bar, position));
}

bool TPageObject::FindLineByBarNumber(std::int32_t barNumber, int staffIndex, TPageLineObject*& system,
                                      TPageLineTrackObject*& staff, TBarInfoObject*& bar) const
{
    // The leading :: picks the free function that searches a list of systems; without it the name
    // would resolve to this member.
    return ::FindLineByBarNumber(Lines, barNumber, staffIndex, system, staff, bar);
}

// Without wide, x is ignored and the system's height is extended by 20 units above and below, so a
// point beside a system still finds it. Where the bands of two systems overlap, the earlier one is
// returned.
TPageLineObject* TPageObject::FindLineAtPoint(bool wide, std::int32_t x, std::int32_t y) const
{
    for (const auto& l : Lines) {
        const std::int64_t top = l->Top, bottom = l->Bottom;
        if (wide) {
            if (l->Left - 50LL < x && x < l->Right + 50LL && top + 50 < y && y < bottom + 50)
                return l.get();
        } else if (top - 20 < y && y < bottom + 20) {
            return l.get();
        }
    }
    return nullptr;
}

TBarInfoObject* TPageObject::FindAt(std::int32_t x, std::int32_t y, int mode, double zoom, int& code,
                                    TPageLineTrackObject*& staff, TPageLineObject*& system) const
{
    code = 0;
    staff = nullptr;
    system = nullptr;
    for (int i = 0; i < Lines.Count(); ++i) {
        TPageLineObject* l = Lines[i];
        TBarInfoObject* bar = l->FindAt(x, y, i == Lines.Count() - 1, i == 0, mode, zoom, code, staff);
        // A hit needs both a bar and a staff; a bar alone lets the search go on to the next
        // system.
        if (bar && staff) {
            system = l;
            return bar;
        }
    }
    // The searches above may have written code and staff without a full hit, so both are cleared
    // again.
    code = 0;
    staff = nullptr;
    return nullptr;
}

// The last four parameters are both input and output: they bring the place found for the previous
// pointer position and change only when the pointer has really moved on. If nothing is found they
// stay as they were, so the caller keeps the old place while the pointer crosses empty ground.
void TPageObject::FindStaffAt(std::int32_t x, std::int32_t y, bool strict, double zoom, int& kind,
                              TPageLineTrackObject*& staff, TBarInfoObject*& bar, TPageLineObject*& system) const
{
    const int mode = strict ? 1 : 3;
    int code = 0;
    TPageLineTrackObject* foundStaff = nullptr;
    TPageLineObject* foundSystem = nullptr;
    TBarInfoObject* foundBar = FindAt(x, y, mode, zoom, code, foundStaff, foundSystem);
    if (!foundBar || !foundStaff || !foundSystem)
        return;
    bool switchStaff = foundStaff != staff;
    // With a complete previous place, a different staff under the pointer is not taken at once.
    // LeavesStaff decides whether the pointer has gone far enough, which stops the target from
    // jumping between neighbouring staves.
    if (staff && bar && system && foundStaff != staff) {
        switchStaff = LeavesStaff(*staff, *foundStaff, y, zoom, foundStaff->StaffKind() == 1);
        if (!switchStaff) {
            if (foundSystem != system) {
                // The old staff is to be kept but the pointer has hit another system, whose bar
                // would not fit that staff. The search is repeated at the same x on the height of
                // the old staff's first line, to get a bar, staff and system that belong together.
                const std::int32_t lineY = add(staff->Top, roundReal(zoom * staff->FirstDist));
                foundBar = FindAt(x, lineY, mode, zoom, code, foundStaff, foundSystem);
                if (!foundBar || !foundStaff || !foundSystem)
                    return;
            } else {
                foundStaff = staff;
            }
        }
    }
    // Writes the four outputs together or not at all; with the same bar and no change of staff,
    // kind keeps its old value as well.
    if (foundBar != bar || switchStaff) {
        kind = code;
        staff = foundStaff;
        bar = foundBar;
        system = foundSystem;
    }
}

// Returns 5 on a free drawing, 4 left of a system's first bar, 3 below the last system and 0
// elsewhere. Drawings are tested first and so win over a system beneath them.
int TPageObject::HitTestArea(std::int32_t x, std::int32_t y, int& staffIndex) const
{
    staffIndex = -1;
    for (const auto& o : FreeDraws)
        if (o->X <= x && x <= static_cast<std::int64_t>(o->X) + o->Width && o->Y <= y &&
            y <= static_cast<std::int64_t>(o->Y) + o->Height)
            return 5;
    int result = 0;
    for (const auto& l : Lines) {
        // Standing inside the loop, this never asks an empty list for its last system; a page
        // without systems gives 0 here, not 3.
        if (Lines.Last()->Bottom < y)
            result = 3;
        if (l->Top <= y && y <= l->Bottom && l->BarCount() > 0 && x <= (*l->Bars)[0]->Left) {
            // The loop does not stop at a match, so the later of two overlapping staves is
            // reported. Between staves staffIndex stays -1 although the result is 4.
            for (int i = 0; i < l->Staffs.Count(); ++i)
                if (l->Staffs[i]->Top <= y && y <= l->Staffs[i]->Bottom)
                    staffIndex = i;
            return 4;
        }
    }
    return result;
}

// topMiddle is set to true for the top middle mark and never to false, so the caller has to clear
// it first. Of the corners, the two on the left edge count.
bool TPageObject::HitTestCornerMarks(std::int32_t x, std::int32_t y, bool& topMiddle) const
{
    if (inside(x, 0, 80) && (inside(y, 0, 80) || inside(y, sub(PageHeight, 80), PageHeight)))
        return true;
    // For a page 2100 wide the mark reaches from x 970 to 1130, both ends included.
    const std::int32_t mid = PageWidth / 2;
    if (inside(x, sub(mid, 80), add(mid, 80)) && inside(y, 0, 80)) {
        topMiddle = true;
        return true;
    }
    return false;
}

bool TPageObject::PointInContent(std::int32_t x, std::int32_t y, bool widen) const
{
    // The two corner marks are left out even if the margins are small enough for the content to
    // cover them.
    if (inside(x, 0, 80) && (inside(y, 0, 80) || inside(y, sub(PageHeight, 80), PageHeight)))
        return false;
    const std::int32_t w = widen ? 30 : 0;
    // The right and bottom edges are exclusive. With side margins of 100 on a page 2100 wide, x
    // runs from 100 to 1999, or from 70 to 2029 when widened.
    return sub(LeftMargin, w) <= x && x < add(sub(PageWidth, RightMargin), w) && sub(TopMargin, w) <= y &&
           y < add(sub(PageHeight, BottomMargin), w);
}

bool TPageObject::HitTestLineButtons(std::int32_t x, std::int32_t y, double zoom, double scale,
                                     TLineButtonHit& result) const
{
    result = TLineButtonHit();
    // Dividing by the scale keeps the buttons the same size on screen: at scale 0.5 a width of 25
    // covers 50 page units. The scale must not be 0.
    const auto size = [scale](int v) { return truncReal(v / scale); };
    const std::int32_t left = sub(PageWidth, RightMargin);
    for (int i = 0; i < Lines.Count(); ++i) {
        const TPageLineObject& l = *Lines[i];
        if (l.Staffs.Count() == 0)
            continue;
        const TPageLineTrackObject& s = *l.Staffs[0];
        // The buttons hang at the right margin, starting at the first line of the system's top
        // staff; systems without staves were skipped above because they have no such line.
        const std::int32_t top = add(l.Top, truncReal(zoom * add(s.Offset, s.FirstDist)));
        const std::int32_t dx = sub(x, left), dy = sub(y, top);
        int part = -1;
        // The three buttons are staggered: part 1 on top, part 3 below it after a gap of one
        // button height, and part 2 to the right at the height of that gap.
        if (dx >= 0 && dx < size(25) && dy >= 0 && dy < size(18))
            part = 1;
        else if (dx >= 0 && dx < size(25) && dy >= size(36) && dy < size(54))
            part = 3;
        else if (dx >= size(25) && dx < size(50) && dy >= size(18) && dy < size(36))
            part = 2;
        // The search goes on after a hit, so if the buttons of two systems overlap the lower index
        // loses.
        if (part > 0)
            result = TLineButtonHit{true, left, top, i, part};
    }
    return result.Hit;
}

void TPageObject::Draw(TZor_Canvas& c, bool hideMarks, bool showFrame, double zoom, std::int32_t y0,
                       std::int32_t x0) const
{
    // Offsets are summed in page units and rounded once, which keeps shared edges on the same
    // pixel. Note that y0 comes before x0 in the parameters.
    const auto z = [zoom](std::int32_t v) { return roundReal(zoom * v); };
    c.SetPen(1, plat::TPenStyle::psSolid, plat::clGray);
    c.SetBrush(plat::TBrushStyle::bsSolid, PaperColour);
    c.Rectangle(x0, y0, add(x0, z(PageWidth)), add(y0, z(PageHeight)));
    if (showFrame) {
        c.SetPen(1, plat::TPenStyle::psSolid, plat::clSilver);
        c.SetBrush(plat::TBrushStyle::bsClear, PaperColour);
        c.Rectangle(add(x0, z(LeftMargin)), add(y0, z(TopMargin)), add(x0, z(sub(PageWidth, RightMargin))),
                    add(y0, z(sub(PageHeight, BottomMargin))));
        // The two circles lie near the left edge, or near the right edge on a mirrored page. For a
        // height of 2970 their tops are at 985 and 1985, and each is 100 units across.
        const std::int32_t cx = NotMirrored ? 220 : sub(PageWidth, 220);
        for (const std::int32_t top : {sub(PageHeight / 2, 500), add(PageHeight / 2, 500)})
            c.Ellipse(add(x0, z(sub(cx, 50))), add(y0, z(top)), add(x0, z(add(cx, 50))), add(y0, z(add(top, 100))));
    }
    // These rectangles are the areas HitTestCornerMarks answers for, so a change of the 80 units
    // has to be made in both places.
    if (!hideMarks) {
        c.SetPen(1, plat::TPenStyle::psSolid, plat::clRed);
        c.SetBrush(plat::TBrushStyle::bsClear, PaperColour);
        c.Rectangle(x0, y0, add(x0, z(80)), add(y0, z(80)));
        c.Rectangle(x0, add(y0, z(sub(PageHeight, 80))), add(x0, z(80)), add(y0, z(PageHeight)));
        c.SetPen(1, plat::TPenStyle::psSolid, plat::clGreen);
        c.Rectangle(add(x0, z(sub(PageWidth / 2, 80))), y0, add(x0, z(add(PageWidth / 2, 80))), add(y0, z(80)));
    }
}

void TPageObject::DrawHelpLines(TZor_Canvas& c, std::int32_t x0, int layoutIndex, double staffScale, double zoom,
                                std::int32_t width, std::int32_t y0) const
{
    for (const auto& l : Lines)
        l->DrawHelpLines(c, x0, layoutIndex, staffScale, zoom, width, y0);
    // The systems have drawn their own lines by now; a layout index without an entry in the
    // library skips just the lines of the page.
    if (layoutIndex < 0 || !HelpLineLibrary || layoutIndex >= HelpLineLibrary->Count())
        return;
    for (const auto& g : *(*HelpLineLibrary)[layoutIndex]) {
        if (g->type != 0)
            continue;
        const auto colour = static_cast<plat::TColor>(g->color);
        if (g->alignment == 1) {
            // Here y0 is a scroll offset that is subtracted, whereas Draw adds its y0. Alignment 1
            // is a vertical line over the page height, 0 a horizontal one over the page width.
            const std::int32_t x = add(x0, truncReal(zoom * g->pos));
            c.DrawLine(x, -y0, x, sub(truncReal(zoom * PageHeight), y0), colour);
        } else if (g->alignment == 0) {
            const std::int32_t y = sub(truncReal(zoom * g->pos), y0);
            c.DrawLine(x0, y, add(x0, truncReal(zoom * PageWidth)), y, colour);
        }
    }
}

// Reads in the order WriteToStream writes: tag, drawings, empty flag. The tag is consumed without
// a check, and size, bars and ticks start at 0.
std::unique_ptr<TPageObject> TPageObject::CreateFromReader(TReader& r)
{
    (void)r.ReadU16();
    auto p = std::make_unique<TPageObject>(0, 0, 0, 0, 0, 0);
    auto drawings = TFreeDrawList::CreateFromReader(r);
    p->FreeDraws = std::move(*drawings);
    // Object version 0 has no flag in the stream; reading one anyway would shift everything that
    // follows.
    p->Empty = r.LoadedObjectVersions[ovi::PageObject] > 0 ? r.ReadBoolean() : false;
    return p;
}

void TPageObject::WriteToStream(TWriter& w) const
{
    w.WriteU16(rtag::PageObject);
    FreeDraws.WriteToStream(w);
    w.WriteBoolean(Empty);
}

void TPageObject::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    const int n = static_cast<int>(lines.size());
    // On entry index stands on the opening tag, so it is advanced before the first read; on return
    // it stands on the end tag. Lines that match nothing are skipped.
    while (index + 1 < n) {
        ++index;
        const std::string& l = lines[static_cast<std::size_t>(index)];
        if (l.find(endTag) != std::string::npos)
            return;
        if (l.find(" Empty=") != std::string::npos)
            Empty = ReadBoolAfterKey(l, " Empty=");
        else if (l.find("<FreeDrawList>") != std::string::npos)
            FreeDraws.ReadFromText(lines, index, " </FreeDrawList>");
    }
    // Reached when the text ends before the end tag; drawings read up to then stay in the page.
    throw EReadError("page block without \"" + endTag + "\"");
}

void TPageObject::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    lines.push_back(indent + "<PageObject>");
    // Default values are left out: no Empty line means false. The leading blank matters, since the
    // reader searches for " Empty=" and " </FreeDrawList>" with it.
    if (Empty)
        lines.push_back(indent + " Empty=TRUE");
    if (FreeDraws.Count() > 0) {
        lines.push_back(indent + " <FreeDrawList>");
        FreeDraws.WriteToText(lines, indent + " ");
        lines.push_back(indent + " </FreeDrawList>");
    }
    lines.push_back(indent + "</PageObject>");
}

// ---------------------------------------------------------------- page list

std::unique_ptr<TPageList> TPageList::CreateCopy(const TPageList& source)
{
    auto list = std::make_unique<TPageList>();
    list->PageWidth = source.PageWidth;
    list->PageHeight = source.PageHeight;
    list->Layout = source.Layout;
    list->Mirrored = source.Mirrored;
    list->TopMargin = source.TopMargin;
    list->RightMargin = source.RightMargin;
    list->LeftMargin = source.LeftMargin;
    list->BottomMargin = source.BottomMargin;
    list->PagesShown = source.PagesShown;
    for (const auto& p : source)
        list->Add(TPageObject::CreateCopy(*p));
    list->RenumberPages();
    return list;
}

void TPageList::SetGeometry(std::int32_t width, std::int32_t height, std::int32_t top, std::int32_t bottom,
                            std::int32_t left, std::int32_t right, std::uint8_t layout, bool firstEmpty)
{
    PageWidth = width;
    PageHeight = height;
    TopMargin = top;
    BottomMargin = bottom;
    LeftMargin = left;
    RightMargin = right;
    Layout = layout;
    Mirrored = layout == 2;
    // Page 0 follows the switch both ways: a flag left set after the switch
    // is turned off would hide the page from every bar and tick lookup.
    if (Count() > 0)
        First()->Empty = firstEmpty;
    for (const auto& p : *this) {
        p->PageWidth = width;
        p->PageHeight = height;
        // The true is provisional: UpdateMargins below sets the real side for each page from
        // Layout and the margins stored above, so it has to come last.
        p->SetMargins(true, left, right, top, bottom);
    }
    PagesShown = true;
    UpdateMargins();
}

// Layout 0 mirrors the pages with odd index, layout 2 those with even index, and other layouts
// none. With left 200, right 100 and layout 0, page 1 gets a left margin of 100.
void TPageList::UpdateMargins()
{
    for (int i = 0; i < Count(); ++i) {
        bool notMirrored = true;
        if (Layout == 0)
            notMirrored = i % 2 == 0;
        else if (Layout == 2)
            notMirrored = i % 2 == 1;
        Items(i)->SetMargins(notMirrored, LeftMargin, RightMargin, TopMargin, BottomMargin);
    }
}

// Removes pages from the end up to the last one with drawings, page 0 included if nothing is
// drawn. Pages before that one stay even without drawings, so that the drawings keep their page
// numbers.
void TPageList::ResetLayout()
{
    int i = Count() - 1;
    while (i >= 0 && Items(i)->FreeDraws.Count() == 0) {
        DeleteAndFree(i);
        --i;
    }
    for (const auto& p : *this)
        p->Lines.ClearAndFree();
    RenumberPages();
}

void TPageList::TrimEmptyPages()
{
    // Runs backwards, so a deletion moves no page still to be tested, and stops at index 1 so that
    // the first page survives even when empty.
    for (int i = Count() - 1; i >= 1; --i) {
        if (Items(i)->Lines.Count() > 0 || Items(i)->FreeDraws.Count() > 0)
            break;
        DeleteAndFree(i);
    }
    RenumberPages();
}

void TPageList::RenumberPages()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->FreeDraws.PageIndex = i;
}

void TPageList::WrapFreeTexts(TZor_Canvas& c)
{
    for (const auto& p : *this)
        for (const auto& o : p->FreeDraws)
            if (o->Kind == fdk::Text)
                static_cast<TFreeDrawTextObject*>(o.get())->WrapText(c, false, 1.0);
}

bool TPageList::HoldsFreeObject(const TFreeDrawMainObject* object) const
{
    return std::any_of(begin(), end(), [object](const auto& p) { return p->FreeDraws.IndexOf(object) >= 0; });
}

// Expects pages in rising bar order. With pages of bars 1-10, 11-20 and 21-30 the range 8 to 15
// gives first 0 and last 1. On false one of the two may still hold an index, so test the result
// first.
bool TPageList::FindPageRange(std::int32_t firstBar, std::int32_t lastBar, int& first, int& last) const
{
    first = -1;
    last = -1;
    for (int i = 0; i < Count(); ++i) {
        const TPageObject& p = *Items(i);
        if (p.Empty)
            continue;
        if (first < 0 && p.LastBar >= firstBar)
            first = i;
        if (p.FirstBar <= lastBar)
            last = i;
    }
    return first >= 0 && last >= 0;
}

int TPageList::FindPageOfBar(std::int32_t bar) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FirstBar <= bar && bar <= Items(i)->LastBar)
            return i;
    return -1;
}

bool TPageList::FindLineOfTick(std::int32_t tick, TPageObject*& page, TPageLineObject*& system) const
{
    page = nullptr;
    system = nullptr;
    for (const auto& p : *this) {
        if (p->Empty || tick < p->StartTick || tick > p->EndTick)
            continue;
        // Both ends count, so a tick on the border of two systems goes to the earlier one.
        for (const auto& l : p->Lines)
            if (l->StartTick <= tick && tick <= l->EndTick) {
                page = p.get();
                system = l.get();
                return true;
            }
        // The first page whose range holds the tick settles the search; later pages are not tried
        // if none of its systems covers it.
        return false;
    }
    return false;
}

bool TPageList::FindLineByBarNumber(std::int32_t barNumber, int staffIndex, TPageLineObject*& system,
                                    TPageLineTrackObject*& staff, TBarInfoObject*& bar) const
{
    for (const auto& p : *this)
        if (p->FindLineByBarNumber(barNumber, staffIndex, system, staff, bar))
            return true;
    return false;
}

bool TPageList::ScreenToPage(std::int32_t& x, std::int32_t& y, int& page, double zoom) const
{
    // The gap is 4 screen pixels turned into page units. At zoom 0.5 it is 8, so pages 2100 wide
    // repeat every 2108 units and x = 4300 lands on page 2 at 4300 - 4216 - 8 = 76.
    const std::int32_t gap = roundReal(4 / zoom);
    const std::int32_t stride = add(PageWidth, gap);
    page = stride > 0 ? x / stride : -1;
    // A small negative x also divides to page 0, which is why x is compared with the gap as well.
    if (page < 0 || page >= Count() || x < gap) {
        page = -1;
        return false;
    }
    const std::int32_t px = sub(sub(x, mul(page, stride)), gap);
    const std::int32_t py = sub(y, gap);
    // A negative px means the gap before a page. No test for the right edge is needed, as px
    // cannot exceed PageWidth - 1. On failure x and y keep their values.
    if (px < 0 || py < 0 || py > PageHeight) {
        page = -1;
        return false;
    }
    x = px;
    y = py;
    return true;
}

bool TPageList::HitTestCornerMarks(int page, std::int32_t x, std::int32_t y, bool& topMiddle) const
{
    // An index outside the list gives false and leaves topMiddle untouched.
    return page >= 0 && page < Count() && Items(page)->HitTestCornerMarks(x, y, topMiddle);
}

bool TPageList::PointInContent(int page, std::int32_t x, std::int32_t y, bool widen) const
{
    return page >= 0 && page < Count() && Items(page)->PointInContent(x, y, widen);
}

double TPageList::FitZoom(std::int32_t width, std::int32_t height, double factor) const
{
    // The smaller ratio makes the whole page fit: an area of 1000 x 1000 for a page of 2000 x 4000
    // gives 0.25, or 0.225 with factor 0.9. The page size must be set before.
    return std::min(static_cast<double>(width) / PageWidth, static_cast<double>(height) / PageHeight) * factor;
}

std::unique_ptr<TPageList> TPageList::CreateFromReader(TReader& r)
{
    auto list = std::make_unique<TPageList>();
    list->ReadItems(r, 2);
    list->RenumberPages();
    return list;
}

void TPageList::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    // Pages are collected in a temporary list and taken over at the end tag, so a text that breaks
    // off leaves this list and the caller's index unchanged.
    TPageList read;
    int i = index;
    const int n = static_cast<int>(lines.size());
    while (i + 1 < n) {
        ++i;
        const std::string& l = lines[static_cast<std::size_t>(i)];
        if (l.find(endTag) != std::string::npos) {
            // The pages are appended behind those already present, so the indexes are renumbered
            // over the whole list.
            for (auto& p : read.Raw())
                Add(std::move(p));
            RenumberPages();
            index = i;
            return;
        }
        if (l.find("<PageObject>") != std::string::npos)
            read.Add(std::make_unique<TPageObject>(0, 0, 0, 0, 0, 0))->ReadFromText(lines, i, "</PageObject>");
    }
    throw EReadError("page list without \"" + endTag + "\"");
}

void TPageList::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    for (const auto& p : *this)
        p->WriteToText(lines, indent);
}
