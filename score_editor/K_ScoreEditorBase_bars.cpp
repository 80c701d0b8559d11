// The bar selection list of a notation view. It needs no view: the band
// editor keeps one of its own.

#include "score_editor/K_ScoreEditorBase.h"

#include "layout/u_BarInfo.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"

// Keeps the selected bars of a view as entries that copy index, numbers and rectangle from the
// layout. Range queries read the first and last entry, so the list relies on the entries standing
// in bar order. A relayout is followed by bar number in UpdateRects, and ReportBarSelection erases
// the drawn fills before it empties the list and tells the owner.
TSelBarObj::TSelBarObj(std::int32_t barIndex, const plat::TRect& rect, const TBarInfoObject& bar)
    : BarIndex(barIndex)
    , Left(rect.Left)
    , Top(rect.Top)
    , Right(rect.Right)
    , Bottom(rect.Bottom)
    , BarNumber(bar.BarNumber)
    , PrintedBar(bar.PrintedNr)
{
}

void TSelectedBarList::Clear()
{
    FirstAnchor = SecondAnchor = -1;
    ClearAndFree();
}

void TSelectedBarList::GetRange(std::int32_t& first, std::int32_t& last, int& kind, int& anchor) const
{
    if (Empty()) {
        first = last = -1;
        kind = 0;
        anchor = -1;
        return;
    }
    first = First()->BarIndex;
    last = Last()->BarIndex;
    // Kind 1 when both anchors agree, 2 when they differ; the empty list has already returned 0.
    kind = FirstAnchor == SecondAnchor ? 1 : 2;
    anchor = FirstAnchor;
}

bool TSelectedBarList::HasGaps() const
{
    // Widened to 64 bits so that adding one can't overflow. Numbers 4, 5, 7 have a gap, as 5 + 1
    // is not 7.
    for (int i = 1; i < Count(); ++i)
        if (static_cast<std::int64_t>(Items(i - 1)->BarNumber) + 1 != Items(i)->BarNumber)
            return true;
    return false;
}

void TSelectedBarList::RemoveAfter(std::int32_t barIndex)
{
    // Backwards, because a deletion shifts the entries behind it.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->BarIndex > barIndex)
            DeleteAndFree(i);
}

void TSelectedBarList::UpdateRects(const TPageLineObject& system)
{
    for (const auto& e : *this) {
        TPageLineTrackObject* staff = nullptr;
        TBarInfoObject* bar = nullptr;
        if (system.FindBarByNumber(e->BarNumber, 0, staff, bar) && bar) {
            e->Left = bar->Left;
            e->Right = bar->Right;
        } else {
            // A bar this system lacks gets a one-unit strip left of zero.
            e->Left = -2;
            e->Right = -1;
        }
    }
}

void TSelectedBarList::SetSingle(std::unique_ptr<TSelBarObj> entry)
{
    Clear();
    Add(std::move(entry));
}

void TScoreEditorBase::SetPrintField(std::int32_t first, std::int32_t last)
{
    // A range that runs backwards would only drop the fields it crosses.
    if (first < 0 || last < first)
        return;
    if (TScoreData* layout = GetScoreData())
        layout->Fields.MergeRange(first, last);
}

void TScoreEditorBase::ReportBarSelection(bool clear)
{
    if (clear && FSelectedBars.Count() > 0) {
        // A second inversion erases the fills; it must run while the list still holds their
        // rectangles.
        DrawSelectedBars(true);
        FSelectedBars.Clear();
    }
    if (Owner())
        Owner()->BarSelectionChanged(FSelectedBars.Count() > 0);
}
