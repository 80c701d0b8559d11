// Free texts placed with the mouse: the free text tool's placeholder symbol
// becomes a text of the staff after its properties dialog, and the free
// track text and macro tools place a text event that the release commits.
// Each commit is one undo record; a dialog cancelled leaves nothing behind.

#include "score_editor/K_ScoreEditorBase.h"

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_ScoreAction.h"
#include "glyphmill/u_GraficLibrary.h"
#include "layout/u_BarInfo.h"
#include "layout/u_MarkedList.h"
#include "layout/u_NoteFont.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintTrack.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "platform/plat_Form.h"
#include "score_editor/D_GlobaleSymbole.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace editorfreetext {

// Record numbers given to the undo objects: a text from the free track text or macro tool, a free
// text confirmed in its dialog, and a changed marked text.
constexpr int FreeTrackTextRecord = 13247, FreeTextRecord = 13249, TrackTextRecord = 13303;

} // namespace editorfreetext

// Stores the text at the tick that SnapXToTick finds, and keeps the distance between pointer and
// that tick's column in xDelta, so the text stands near the pointer and not on the column. False
// means that nothing was placed and FHit has no target.
bool TScoreEditorBase::PlaceFreeTextAt(std::int32_t x, std::int32_t y, double /*scale*/)
{
    // Cleared before the checks, so that a failed placing can't leave the previous target to be
    // committed by the release.
    FHit.Target = nullptr;
    const bool macro = FScreenSubInsertMode == sum_MacroGrafic;
    if (!FCurPart || !FCurBar || !FCurLine || !FCurStaff || !FCurStaff->PrintTrack)
        return false;
    if (macro ? FMacro == nullptr : FFreeTextPreset == nullptr)
        return false;
    const std::int32_t px = zor::checkedTruncInt((x - FCurLine->Left) / FLineScale);
    const std::int32_t py = zor::checkedTruncInt((y - FCurStaff->Top) / FLineScale);
    std::int32_t tick = 0;
    const std::int32_t columnX = FCurBar->SnapXToTick(px, tick);
    if (columnX < 0 || tick < 0)
        return false;
    const std::string text = macro ? FMacro->ToCompactText() : FFreeTextPreset->Text;
    // At a line scale of 0.5, units(4), units(2) and units(6) are 8, 4 and 12. A pointer at px
    // 300, py 100 with column 290 and FirstDist 40 gives yDelta 68, posX 296 and xDelta 18.
    const std::int32_t yDelta = checkedAdd(checkedSub(py, FCurStaff->FirstDist), units(4));
    const std::int32_t posX = checkedSub(px, units(2));
    const std::int32_t xDelta = checkedAdd(checkedSub(posX, columnX), units(6));
    TStrCounterColl& list = FCurStaff->PrintTrack->FreeTrackTextList;
    TStrCounter* e = list.AddTextEx(tick, text, macro ? FMacro : nullptr, 0, yDelta, xDelta, 0);
    // Marked stands for "being placed" until the release commits it.
    e->Marked = true;
    fillPlacedHit(e, &list, list.IndexOf(e), tick, yDelta, xDelta, columnX, posX, py);
    FHit.Text = text;
    return true;
}

// Inserts the text through the score action, points FHit at the result and hands up one record.
// Both callers have checked FCurStaff and its print track and have taken the placed object out
// before; otherwise the text would stand there twice.
void TScoreEditorBase::handUpTrackText(const TStrCounter& text, int printTrack, int recordText)
{
    TTapeSong* song = EditSong();
    auto group = ScoreAction_ChangeLyricEntry(*song, scoreentry::TextsInserted, ScoreNumber, 0, text, printTrack);
    if (!group)
        return;
    TStrCounterColl& list = FCurStaff->PrintTrack->FreeTrackTextList;
    // The entry is looked up by tick, text and offset, as the action made its own. If it isn't
    // found the target is null and FinishOrDropText marks nothing.
    const int at = ScoreAction_FindText(list, text.Tick, text.Text, text.xDelta, 0, -1);
    FHit.Target = at >= 0 ? list[at] : nullptr;
    FHit.NoteList = &list;
    FHit.ItemIndex = at;
    auto record = std::make_unique<TUndoBasisObject>(recordText, 0, ukind::Compound);
    record->Song = song;
    record->Saved.Add(std::move(group));
    song->Modified = true;
    // The hand-up lays out again; the hit keeps pointing at the new text.
    const TSymbolMsgInfos hit = FHit;
    HandUpUndo(std::move(record), true);
    FHit = hit;
}

void TScoreEditorBase::CommitFreeTrackText()
{
    TTapeSong* song = EditSong();
    auto* e = dynamic_cast<TStrCounter*>(FHit.Target);
    if (!song || !e || !FCurStaff || !FCurStaff->PrintTrack)
        return;
    // The placed event goes and the score action inserts its copy, so that
    // the record replays exactly what stands in the list.
    const std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(*e);
    // Marked means "being placed", which must not reach the committed text or its record.
    copy->Marked = false;
    // Read first, because RemovePlacedObject sets the staff to -1.
    const int printTrack = FHit.Staff;
    RemovePlacedObject();
    FHit.Staff = FHit.Track = printTrack;
    handUpTrackText(*copy, printTrack, editorfreetext::FreeTrackTextRecord);
}

// Replaces the placeholder symbol by a text at the same tick and offsets; the symbol's yPos
// becomes the text's yDelta.
void TScoreEditorBase::CommitFreeText(const std::string& text)
{
    TTapeSong* song = EditSong();
    auto* s = dynamic_cast<TGraficCharCounter*>(FHit.Target);
    if (!song || !s || !FCurStaff || !FCurStaff->PrintTrack)
        return;
    TStrCounter entry(s->Tick, text, 0, s->xDelta, 0);
    entry.yDelta = s->yPos;
    const int printTrack = FHit.Staff;
    RemovePlacedObject();
    FHit.Staff = FHit.Track = printTrack;
    FHit.Text = text;
    handUpTrackText(entry, printTrack, editorfreetext::FreeTextRecord);
}

// Ends a text placing: without keep the placed object is removed, otherwise the text that the
// commit left in FHit becomes the marked one. It runs after the commit, since that is what sets
// the target.
void TScoreEditorBase::FinishOrDropText(bool keep)
{
    if (!keep) {
        RemovePlacedObject();
        return;
    }
    if (!FHit.Target)
        return;
    FScreenSubSelectMode = FScreenSubInsertMode == sum_MacroGrafic ? ssm_MacroSymbol : ssm_TrackText;
    MarkHit(FHit, 0, FLineScale, true);
    // The hit is emptied once the mark is made, so that a later removal can't delete the committed
    // text through it.
    ClearHitRecord(FHit);
    FHit.Target = nullptr;
}

// Takes the first mark, and acts if that is a track text. The dialog works on strings; the text
// itself is changed by the score action, from an altered copy.
void TScoreEditorBase::EditMarkedTrackText()
{
    TTapeSong* song = EditSong();
    auto* mark = FMarkedList.HasMarks() ? dynamic_cast<TMarkedStringObj*>(FMarkedList[0]) : nullptr;
    auto* text = mark && mark->Kind == mk::TrackText ? dynamic_cast<TStrCounter*>(mark->Infos.Target) : nullptr;
    const auto* list = text ? static_cast<const TStrCounterColl*>(mark->Infos.NoteList) : nullptr;
    if (song && text && list) {
        TGlobalSymbDlg dialog(this);
        dialog.SetupForFont(LoadFreeTextFontDefaults(), false);
        dialog.ApplyFontSettingText(text->Text);
        if (dialog.ShowModal() == plat::mrOk) {
            dialog.SaveDefaults();
            FTextFont = LoadFreeTextFontDefaults();
            // A coded text keeps its code with the dialog's font; a plain
            // one stays plain.
            TFontSetting font;
            const std::string coded = dialog.GetFontSetting(font);
            const std::string next = DecodeTextCode(text->Text).Decoded ? coded : dialog.Text();
            // Looked up after the dialog has closed; an entry no longer in the list gives -1 and
            // is left alone, and an unchanged text makes no undo record.
            const int index = list->IndexOf(text);
            if (next != text->Text && index >= 0) {
                const std::unique_ptr<TStrCounter> change = TStrCounter::CreateCopy(*text);
                change->Text = next;
                if (auto item = ScoreAction_ChangeLyricEntry(*song, scoreentry::TextChanged, ScoreNumber, 0, *change,
                                                             mark->Infos.Staff, index)) {
                    auto record = std::make_unique<TUndoBasisObject>(editorfreetext::TrackTextRecord, 0,
                                                                     ukind::Compound);
                    record->Song = song;
                    record->Saved.Add(std::move(item));
                    song->Modified = true;
                    HandUpUndo(std::move(record), true);
                }
            }
        }
    }
    repaintView();
}
