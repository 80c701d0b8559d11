// The system, staff, bar and part under the pointer, and the part made for
// a bar of a track that has none there.

#include "score_editor/K_ScoreEditorBase.h"

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_PartTrackAction.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintFields.h"
#include "layout/u_ScoreData.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace editorlocate {

// Hit mode of the system search: 1 takes every y on the first and last
// system, 3 only the systems' own height and their margins.
constexpr int WideMode = 1, PlainMode = 3;

} // namespace editorlocate

std::int32_t StackedStaffHeight(const TPageLineObject& system, double lineScale)
{
    std::int64_t staffs = 0;
    for (const auto& staff : system.Staffs)
        staffs += staff->Shown ? staff->Height : 0;
    return zor::checkedTruncInt(static_cast<double>(staffs) * lineScale);
}

void TScoreEditorBase::FindStaffAt(std::int32_t x, std::int32_t y, bool createPart, int filter, int& code,
                                   TPageLineTrackObject*& staff, TBarInfoObject*& bar, TPageLineObject*& line)
{
    const int mode = filter == editorlocate::WideMode ? editorlocate::WideMode : editorlocate::PlainMode;
    code = 0;
    TPageLineTrackObject* foundStaff = nullptr;
    TBarInfoObject* foundBar = nullptr;
    TPageLineObject* foundLine = nullptr;
    if (const TPageObject* page = CurrentPage()) {
        foundBar = page->FindAt(x, y, mode, FLineScale, code, foundStaff, foundLine);
    } else if (line) {
        foundBar = line->FindAt(x, y, true, true, mode, FLineScale, code, foundStaff);
        foundLine = line;
    }
    if (!foundBar || !foundStaff || !foundLine) {
        // Off every staff.
        staff = nullptr;
        bar = nullptr;
        line = nullptr;
        return;
    }
    if (!createPart || !staff || !bar || !line) {
        staff = foundStaff;
        bar = foundBar;
        line = foundLine;
        return;
    }
    // Placing a note: the current staff is kept until the pointer is
    // nearer to the neighbouring one.
    if (const TPageObject* page = CurrentPage())
        page->FindStaffAt(x, y, mode == editorlocate::WideMode, FLineScale, code, staff, bar, line);
    else
        line->FindStaffAt(x, y, mode == editorlocate::WideMode, FLineScale, code, staff, bar, line);
}

bool TScoreEditorBase::LocateAt(std::int32_t x, std::int32_t y, int /*hitKind*/, bool createPart, int filter,
                                TPageLineObject* line)
{
    TPageLineObject* l = line;
    TPageLineTrackObject* staff = nullptr;
    TBarInfoObject* bar = nullptr;
    if (FCurLine && FCurStaff) {
        l = FCurLine;
        staff = FCurStaff;
        bar = FCurBar;
    }
    int code = 0;
    FindStaffAt(x, y, createPart, filter, code, staff, bar, l);
    if (!l || !staff || !bar || !l->Bars) {
        ClearCurrentPlace();
        return false;
    }
    FCurLine = l;
    FCurStaff = staff;
    FCurBar = bar;
    // The notes and the part of another bar must not outlive the move.
    FCurBarNotes = nullptr;
    FCurPart = nullptr;
    const int index = l->Bars->IndexOf(bar);
    const auto& notes = staff->Layer(1).Notes;
    if (index < 0 || index >= notes.Count())
        return false;
    FCurBarNotes = notes.Items(index);
    TTapeSong* song = EditSong();
    const int track = staff->TrackNumber;
    if (!song || track < 1 || track > SongTrackCount)
        return true;
    FCurPart = song->Track(track).FindPartByBar(bar->BarNumber);
    // Without an owner the record could not be kept: no part is made then.
    if (!FCurPart && createPart && Owner() && GetScoreData()) {
        const TFieldCollection& fields = GetScoreData()->Fields;
        std::unique_ptr<TUndoBasisObject> record;
        FCurPart = PartTrackAction_GetOrCreatePart(record, *song, track, zor::checkedAdd(fields.GetEndBar(), 1),
                                                   zor::checkedAdd(fields.GetStartBar(), 1), bar->BarNumber);
        if (record) {
            Owner()->ExecuteUndoable(std::move(record));
            Owner()->RefreshPartDisplay();
        }
    }
    return true;
}

void TScoreEditorBase::ClearCurrentPlace()
{
    FCurLine = nullptr;
    FCurStaff = nullptr;
    FCurBar = nullptr;
    FCurBarNotes = nullptr;
    FCurPart = nullptr;
}

std::int32_t TScoreEditorBase::GetCurrentTrackNumber() const { return FCurStaff ? FCurStaff->TrackNumber : -1; }
