// Handing undo records up to the owner, laying out again what a record
// touched and finding the marked objects again afterwards.

#include "score_editor/K_ScoreEditorBase.h"

#include "Zor_Lib/zor_checked.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_SymbolAction.h"
#include "layout/u_PrintFields.h"
#include "layout/u_ScoreData.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

std::int32_t TScoreEditorBase::printedBarOf(std::int32_t songBar) const
{
    const TScoreData* layout = GetScoreData();
    if (!layout || songBar < 1)
        return -1;
    const std::int32_t index = layout->Fields.BarToPrintBar(zor::checkedSub(songBar, 1));
    if (index < 0)
        return -1;
    const std::int32_t printed = zor::checkedAdd(index, 1);
    // A bar the layout leaves out maps onto a printed bar of another.
    return songBarOfPrinted(printed) == songBar ? printed : -1;
}

bool TScoreEditorBase::undoPrintedRange(const TUndoBasisObject& record, std::int32_t& first,
                                        std::int32_t& last) const
{
    const TTapeSong* song = EditSong();
    if (!song || !GetScoreData())
        return false;
    const TUndoBarRange range = ScoreAction_GetUndoBarRange(*song, record);
    if (range.Result == 1) {
        first = 1;
        last = PrintedBarCount;
        return last > 0;
    }
    return range.Result == 2 && printedRangeOf(range.FirstBar, range.LastBar, first, last);
}

bool TScoreEditorBase::printedRangeOf(std::int32_t firstBar, std::int32_t lastBar, std::int32_t& first,
                                      std::int32_t& last) const
{
    if (!GetScoreData())
        return false;
    // The printed bars inside the range: an end the layout leaves out
    // moves inward to the nearest printed bar, so that a change reaching
    // into a left-out bar still lays out the printed bars it touched.
    first = last = -1;
    const std::int32_t printedCount = GetScoreData()->Fields.GetPrintedBarCount();
    for (std::int32_t p = 1; p <= printedCount; ++p) {
        const std::int32_t songBar = songBarOfPrinted(p);
        if (songBar < firstBar || songBar > lastBar)
            continue;
        if (first < 0)
            first = p;
        last = p;
    }
    return first >= 0;
}

void TScoreEditorBase::HandUpUndo(std::unique_ptr<TUndoBasisObject> record, bool handUp)
{
    if (!record || record->Saved.Empty())
        return;
    // The bars are asked of the record before the owner takes it over.
    std::int32_t first = 0, last = 0;
    const bool touched = undoPrintedRange(*record, first, last);
    if (handUp && Owner())
        Owner()->ExecuteUndoable(std::move(record));
    if (touched && RelayoutFrom(first, last)) {
        RelinkMarks(1, FLineScale);
        repaintView();
    }
}

void TScoreEditorBase::RelayoutForUndo(const TUndoBasisObject& record)
{
    std::int32_t first = 0, last = 0;
    if (undoPrintedRange(record, first, last) && RelayoutFrom(first, last))
        repaintView();
}

void TScoreEditorBase::RelayoutSongBars(std::int32_t firstBar, std::int32_t lastBar)
{
    std::int32_t first = 0, last = 0;
    if (printedRangeOf(firstBar, lastBar, first, last))
        RelayoutFrom(first, last);
    repaintView();
}

void TScoreEditorBase::RelayoutBarOfTick(std::int32_t tick)
{
    if (!MeterMap)
        return;
    const std::int32_t printed = printedBarOf(MeterMap->BarOfTick(tick));
    if (printed >= 0)
        RelayoutFrom(printed, printed);
}

void TScoreEditorBase::RelinkMarks(int mode, double scale)
{
    TTapeSong* song = EditSong();
    TScoreData* layout = GetScoreData();
    if (!song || !layout)
        return;
    RelinkMarkedObjects(*song, OutputCanvas(), *layout, scale, ViewKind == svk::Line ? FSingleLine : nullptr,
                        mode != 0, FMarkedList);
}

void TScoreEditorBase::DropAllMarks()
{
    FMarkedList.DetachNotes();
    HideInPlaceEdit();
}

void TScoreEditorBase::RefreshMarkedSymbols()
{
    if (!FMarkedList.HasMarks())
        return;
    DrawMarks();
    FMarkedList.UpdateSymbolBounds(FLineScale);
    DrawMarks();
}

void TScoreEditorBase::ResetSymbolFrames(double scale)
{
    for (const auto& e : FMarkedList)
        if (e->Kind == mk::TrackSymbol) {
            static_cast<TMarkedSymbolObj&>(*e).UpdateBounds(scale);
            e->FrameValid = true;
        }
}

bool TScoreEditorBase::HasMarkedType(std::uint8_t type) const { return FMarkedList.HasType(type); }
