// TScoreData: pages, systems, stored system layouts and the song's tracks.

#include <algorithm>
#include <limits>

#include "Zor_Lib/zor_checked.h"
#include "layout/u_ScoreData.h"
#include "model/u_TrackHeader.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {
// Height of a standard system when the view has not set one.
constexpr std::int32_t FallbackSystemHeight = 20;
} // namespace

// Hands paper size, margins, arrangement and the empty-first-page flag to the page list as one
// set. AddPage, afterRead and ReadFromText call it last or nearly last, so that the list works
// with the values just changed. PrintSection must be set by then.
void TScoreData::ApplyPageGeometry()
{
    Pages.SetGeometry(PWith, PHeight, TM, BM, LM, RM, Layout, PrintSection->FirstEmpty);
}

TPageObject* TScoreData::GetPage(int i) const { return i >= 0 && i < Pages.Count() ? Pages[i] : nullptr; }

// Gives -1 in index and returns false both when there is no current page and when the current page
// is not in the list.
bool TScoreData::GetCurrentPageIndex(int& index) const
{
    index = CurrentPage ? Pages.IndexOf(CurrentPage) : -1;
    return index >= 0;
}

// With FirstEmpty set, page 0 stays empty and page 1 is the first one with music, so both count as
// first and take the first-page header height.
bool TScoreData::isFirstPage(int i) const { return i == 0 || (i == 1 && PrintSection->FirstEmpty); }

TPageObject* TScoreData::AddPage(std::int32_t firstBar, std::int32_t lastBar, std::int32_t startTick,
                                 std::int32_t endTick)
{
    const TPrintSectionData& s = *PrintSection;
    // Evaluated before the page is added, while Pages.Count() is still the index the new page will
    // get. This is the rule of isFirstPage: with one page present and FirstEmpty set, the new page
    // 1 still gets the first header.
    const bool first = Pages.Count() == 0 || (Pages.Count() == 1 && s.FirstEmpty);
    // Top margin plus header height is where the content starts: TM 354 and FirstHH 400 give 754.
    // GetPageContentTop must use the same sum.
    const std::int32_t top = checkedAdd(first ? s.FirstHH : s.NextHH, TM);
    TPageObject* page = Pages.Add(std::make_unique<TPageObject>(firstBar, lastBar, LM, top, startTick, endTick));
    ApplyPageGeometry();
    Pages.RenumberPages();
    return page;
}

// Returns the y below margin and header for the current page. Without a current page the answer is
// that of a first page; a current page that is not in the list gives the fixed value 40.
std::int32_t TScoreData::GetPageContentTop() const
{
    if (!CurrentPage)
        return checkedAdd(TM, PrintSection->FirstHH);
    const int i = Pages.IndexOf(CurrentPage);
    if (i < 0)
        return 40;
    return checkedAdd(TM, isFirstPage(i) ? PrintSection->FirstHH : PrintSection->NextHH);
}

namespace {

// The height left on page i and the systems that fit.
std::int32_t heightLeft(TScoreData& l, bool first, std::int32_t h)
{
    // Score type 1 puts a single system on the page and returns the height unreduced, with no
    // margins, header or footer taken off.
    if (l.ScoreType == 1) {
        l.SystemsPerPage = 1;
        return h;
    }
    const TPrintSectionData& s = *l.PrintSection;
    const std::int32_t head = first ? s.FirstHH : s.NextHH;
    // Both margins, the header and FoodHigh come off the given height. A height of 7016 with TM
    // 354, BM 236, header 400 and FoodHigh 100 leaves 5926.
    const std::int32_t r = checkedSub(h, checkedAdd(checkedAdd(checkedAdd(l.TM, l.BM), head), s.FoodHigh));
    // A height of 0 (after creation, copying and loading) divides as the
    // fallback on every page, not only on a first one.
    if (l.SystemHeight == 0)
        l.SystemHeight = FallbackSystemHeight;
    // Both branches drop the fraction, so a system that fits in part is not counted: 5926 over a
    // system height of 20 gives 296. SystemHeight cannot be 0 here because of the fallback above.
    l.SystemsPerPage = first ? r / l.SystemHeight
                             : zor::checkedCast<std::int32_t>(zor::checkedTrunc(static_cast<double>(r) / l.SystemHeight));
    return r;
}

} // namespace

// Clears the lines of the page being left, then makes page i current and works out SystemsPerPage
// through heightLeft. An index out of range selects page 0, or no page in an empty list, and
// returns the height untouched without recalculating SystemsPerPage.
std::int32_t TScoreData::SetCurrentPage(int i, std::int32_t height)
{
    if (CurrentPage)
        CurrentPage->ClearLines();
    CurrentPage = nullptr;
    if (i < 0 || i >= Pages.Count()) {
        CurrentPage = Pages.Count() > 0 ? Pages[0] : nullptr;
        return height;
    }
    CurrentPage = Pages[i];
    return heightLeft(*this, isFirstPage(i), height);
}

// Differs from SetCurrentPage in which lines go: here the page being entered is emptied and the
// one being left keeps its lines. An index out of range clears nothing.
std::int32_t TScoreData::ResetCurrentPage(int i, std::int32_t height)
{
    if (i < 0 || i >= Pages.Count()) {
        CurrentPage = Pages.Count() > 0 ? Pages[0] : nullptr;
        return height;
    }
    CurrentPage = Pages[i];
    CurrentPage->ClearLines();
    return heightLeft(*this, isFirstPage(i), height);
}

// Both ends of a page's tick range are inclusive, so a tick shared by two pages belongs to the
// earlier one: if page 0 ends and page 1 starts at 960, tick 960 gives 0. Returns -1 when no page
// covers the tick.
int TScoreData::FindPageOfTick(std::int32_t tick) const
{
    for (int i = 0; i < Pages.Count(); ++i)
        if (Pages[i]->StartTick <= tick && tick <= Pages[i]->EndTick)
            return i;
    return -1;
}

// Searches in two steps, first the system whose range holds the tick, then the bar within it. The
// staff that the second step reports is dropped.
TBarInfoObject* TScoreData::FindBarOfTick(std::int32_t tick) const
{
    TPageObject* page = nullptr;
    TPageLineObject* system = nullptr;
    if (!Pages.FindLineOfTick(tick, page, system))
        return nullptr;
    TPageLineTrackObject* staff = nullptr;
    return system->FindBarOfTick(tick, staff);
}

// Returns a code for what lies under the point, tested in order of priority: 5 a free drawing, 1
// the top margin, then the page's own area codes, 2 the header, 0 nothing. staffIndex stays -1
// unless HitTestArea sets it.
int TScoreData::HitTestPage(std::int32_t x, std::int32_t y, int& staffIndex) const
{
    staffIndex = -1;
    const int i = CurrentPage ? Pages.IndexOf(CurrentPage) : -1;
    if (i < 0)
        return 0;
    // Tested before the margin, so a drawing placed in the top margin can still be hit.
    if (CurrentPage->FreeDraws.FindAt(x, y))
        return 5;
    if (y <= TM)
        return 1;
    const int area = CurrentPage->HitTestArea(x, y, staffIndex);
    if (area != 0)
        return area;
    // The header comes last, so an area of the page that reaches up into the header band wins over
    // it. With TM 354 and a header of 400, a y from 355 to 754 gives 2 if nothing else was hit.
    const std::int32_t head = isFirstPage(i) ? PrintSection->FirstHH : PrintSection->NextHH;
    return y <= checkedAdd(TM, head) ? 2 : 0;
}

// Turns a page and a system on it into one running index over the whole score, the index used for
// LineInfos. If the first two pages hold 4 and 5 systems, system 2 of the third page is 11. A page
// outside the list or a negative j gives -1; j is not compared with the page's line count.
int TScoreData::SystemIndex(const TPageObject* page, int j) const
{
    const int p = Pages.IndexOf(page);
    if (p < 0 || j < 0)
        return -1;
    int k = j;
    for (int i = 0; i < p; ++i)
        k = checkedAdd(k, Pages[i]->Lines.Count());
    return k;
}

TLineInfoObject* TScoreData::GetLineInfo(const TPageObject* page, int j)
{
    const int k = SystemIndex(page, j);
    if (k < 0)
        return nullptr;
    // Index k needs k + 1 entries. Missing ones are created here, whereas FindLineInfo leaves the
    // list alone and returns null.
    AddLineInfos(checkedAdd(k, 1));
    return LineInfos[k];
}

TLineInfoObject* TScoreData::FindLineInfo(const TPageObject* page, int j) const
{
    const int k = SystemIndex(page, j);
    return k >= 0 && k < LineInfos.Count() ? LineInfos[k] : nullptr;
}

// Fills the list up to count and leaves existing entries as they are. A new entry gets one staff
// per print track in track order, which lets SyncWithTracks remove a staff by the track's index.
void TScoreData::AddLineInfos(int count)
{
    const TPrintTrackList& tracks = PrintTracks();
    while (LineInfos.Count() < count) {
        auto info = std::make_unique<TLineInfoObject>();
        for (const auto& t : tracks) {
            auto staff = std::make_unique<TSingleLineInfoObject>(t->TrackNr);
            staff->UpdateHeight(t->TrackH);
            info->Staffs.Add(std::move(staff));
        }
        LineInfos.Add(std::move(info));
    }
}

int TScoreData::SystemCount() const
{
    // Summed in 64 bits and capped at the largest int, so the total cannot wrap around.
    std::int64_t systems = 0;
    for (const auto& p : Pages)
        systems += p->Lines.Count();
    return static_cast<int>(std::min<std::int64_t>(systems, std::numeric_limits<int>::max()));
}

// Surplus entries go from the end, so the remaining systems keep their running index and with it
// their stored layout.
void TScoreData::TrimLineInfos()
{
    const int systems = SystemCount();
    while (LineInfos.Count() > systems)
        LineInfos.DeleteAndFree(LineInfos.Count() - 1);
}

void TScoreData::RelayoutAllStaffs()
{
    const bool several = PrintTracks().Count() >= 2;
    for (const auto& p : Pages)
        for (int j = 0; j < p->Lines.Count(); ++j) {
            const bool last = j == p->Lines.Count() - 1;
            // The gap to the next system applies only with two or more print tracks, and not below
            // the last system of a page. GetLineInfo creates a stored layout where none exists
            // yet.
            p->Lines[j]->LayoutStaffs(GetLineInfo(p.get(), j), several && !last ? PrintSection->yToNextSys : 0,
                                      true);
        }
}

// Finds the last bar of the system before the given one, relative to the current page. Null means
// there is no such system or it has no bars.
TBarInfoObject* TScoreData::GetPreviousLineEnd(const TPageLineObject* system) const
{
    const int p = CurrentPage ? Pages.IndexOf(CurrentPage) : -1;
    if (p < 0)
        return nullptr;
    const TPageLineList& lines = CurrentPage->Lines;
    const TPageLineObject* previous = nullptr;
    // A first system looks back to the last one of the page before. A system not found on the
    // current page is treated as following its last line.
    const int j = lines.IndexOf(system);
    if (j > 0)
        previous = lines[j - 1];
    else if (j == 0)
        previous = p > 0 && Pages[p - 1]->Lines.Count() > 0 ? Pages[p - 1]->Lines.Last() : nullptr;
    else
        previous = lines.Count() > 0 ? lines.Last() : nullptr;
    if (!previous || previous->BarCount() == 0)
        return nullptr;
    return previous->Bars->Last();
}

// Records in TiesOpen the ties still open at the end of this system. CarryOpenTies takes them from
// there for the next system, so this has to run on the earlier system first. Hidden staffs are
// left out.
bool TScoreData::FindOpenTiesAtLineEnd(TPageObject* page, TPageLineObject* system)
{
    (void)page;
    system->TiesOpenAtEnd = false;
    int count = 0;
    for (const auto& staff : system->Staffs) {
        if (!staff->Shown)
            continue;
        count += staff->CollectOpenTies(staff->TiesOpen, system->EndTick);
        if (staff->HasTieAtLineEnd())
            ++count;
    }
    system->TiesOpenAtEnd = count > 0;
    return system->TiesOpenAtEnd;
}

// Takes over the ties left open by the system before, which for the first system of a page is the
// last one of the previous page. The flag is reset first, so an early return leaves it false.
bool TScoreData::CarryOpenTies(TPageObject* page, TPageLineObject* system)
{
    system->TiesCarriedIn = false;
    const int p = Pages.IndexOf(page);
    const int j = p >= 0 ? page->Lines.IndexOf(system) : -1;
    if (j < 0)
        return false;
    const TPageLineObject* previous = nullptr;
    if (j > 0)
        previous = page->Lines[j - 1];
    else if (p > 0 && Pages[p - 1]->Lines.Count() > 0)
        previous = Pages[p - 1]->Lines.Last();
    if (!previous)
        return false;
    int count = 0;
    for (int i = 0; i < system->Staffs.Count(); ++i) {
        TPageLineTrackObject& staff = *system->Staffs[i];
        // Staffs are paired by position. If the previous system has fewer staffs, index i could
        // run past its end, so nothing is carried.
        if (!staff.Shown || previous->Staffs.Count() < system->Staffs.Count())
            continue;
        TPageLineTrackObject& before = *previous->Staffs[i];
        for (const auto& bow : before.TiesOpen) {
            staff.TiesCarried.Add(TRuntimeBogen::Create(*bow));
            ++count;
        }
        // The ties were copied above and are emptied here, so a second call does not add the same
        // ones again.
        before.TiesOpen.ClearAndFree();
        if (before.HasTieAtLineEnd())
            ++count;
    }
    system->TiesCarriedIn = count > 0;
    return system->TiesCarriedIn;
}

// The system is passed as a bare address that is compared and not dereferenced. Only systems on
// the current page can match; for others nothing happens.
void TScoreData::CopyFlagFromPreviousLine(const void* system)
{
    const int p = CurrentPage ? Pages.IndexOf(CurrentPage) : -1;
    if (p < 0)
        return;
    for (int j = 0; j < CurrentPage->Lines.Count(); ++j) {
        TPageLineObject* line = CurrentPage->Lines[j];
        if (line != system)
            continue;
        const TPageLineObject* previous = j > 0 ? CurrentPage->Lines[j - 1]
                                          : p > 0 && Pages[p - 1]->Lines.Count() > 0 ? Pages[p - 1]->Lines.Last()
                                                                                     : nullptr;
        if (!previous)
            return;
        // Staffs are paired by position up to the shorter list; further staffs keep their state.
        const int n = std::min(line->Staffs.Count(), previous->Staffs.Count());
        for (int i = 0; i < n; ++i)
            line->Staffs[i]->CarriedState = previous->Staffs[i]->CarriedState;
        return;
    }
}

// If no system covers the tick, the method returns before touching printTrack, so the caller has
// to initialise it. Once a system is found it is written, possibly with null.
TNoteItem* TScoreData::FindNoteAt(std::int32_t trackNumber, int staffIndex, const TMidiMsg& message,
                                  std::int32_t tick, std::int32_t sourceTick, TPrintTrackObject** printTrack) const
{
    TPageObject* page = nullptr;
    TPageLineObject* system = nullptr;
    if (!Pages.FindLineOfTick(tick, page, system))
        return nullptr;
    TPrintTrackObject* found = nullptr;
    TNoteItem* item = system->FindNoteOfMessage(trackNumber, staffIndex, message, tick, sourceTick, found);
    if (printTrack)
        *printTrack = found;
    return item;
}

// Brings the print tracks in line with the song's tracks in three steps: add newly shown tracks,
// remove those of type 1, then fit the printed bars to the parts. The result tells whether
// anything changed; with apply false nothing is done.
bool TScoreData::SyncWithTracks(std::vector<std::unique_ptr<TTrackHeader>>& headers, bool apply)
{
    if (!apply)
        return false;
    bool changed = false;
    TPrintTrackList& tracks = PrintTracks();
    const auto header = [&headers](std::int32_t number) -> TTrackHeader* {
        for (const auto& h : headers)
            if (h && h->Number == number)
                return h.get();
        return nullptr;
    };
    for (std::int32_t n = 2; n <= 64; ++n) {
        TTrackHeader* h = header(n);
        if (!h || !h->ShowInMainScore || FindPrintTrack(n) >= 0)
            continue;
        auto p = TPrintTrackObject::Create(h, h->yFirst, h->yNext, h->ySec, h->yText, h->yChord, h->KeyTyp);
        p->TrackTitle = h->Name;
        p->ShortTitle = h->Name;
        p->SecTrackNr = 0;
        p->Transpose = 0;
        p->AbsTrans = 0;
        // Only a track added to an empty list keeps the lyrics and chords settings from Create;
        // later ones start with both off.
        if (tracks.Count() > 0) {
            p->Lyrics = false;
            p->Chords = false;
        }
        tracks.Add(std::move(p));
        // The stored layouts gain and lose staffs together with the track list, so that staff
        // position and track index stay equal.
        LineInfos.AddStaff(n);
        changed = true;
    }
    // Runs backwards, since a deletion shifts the indexes behind it.
    for (int i = tracks.Count() - 1; i >= 0; --i) {
        TTrackHeader* h = header(tracks[i]->TrackNr);
        if (!h || h->Type != 1)
            continue;
        // Without clearing the flag, the loop above would add the track again on the next call if
        // its type had changed by then.
        h->ShowInMainScore = false;
        LineInfos.DeleteStaff(i);
        tracks.DeleteAndFree(i);
        changed = true;
    }
    std::int32_t e = 0;
    for (const auto& t : tracks)
        if (const TTrackHeader* h = header(t->TrackNr))
            e = std::max(e, LastPartEndBar(h->Parts));
    const std::int32_t n = Fields.GetPrintedBarCount();
    // Fits the printed bars to the furthest part end e. With 8 printed bars and e = 12 the range 8
    // to 12 is merged in; with the values swapped it is excluded. Without print tracks e stays 0.
    if (n < e) {
        Fields.MergeRange(n, e);
        changed = true;
    } else if (e < n) {
        Fields.ExcludeBars(e, n);
        changed = true;
    }
    return changed;
}
