// The page view's edits handed up as records: a note inserted with the
// mouse or a MIDI keyboard, bar marks continued, the marked objects
// deleted, page objects deleted, moved, copied and restacked, line and
// page breaks inserted and removed.

#include "score_editor/K_ScoreEditor.h"

#include <algorithm>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_BarInfo.h"
#include "score_editor/D_GlobalSymbole2.h"
#include "score_editor/D_GlobaleSymbole.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_Page.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace pageedit {

constexpr int BreakRecord = 13303;
constexpr std::uint8_t LineBreak = 160, PageBreak = 242;

std::vector<TFreeDrawMainObject*> markedPageObjects(const TMarkedList& marks)
{
    std::vector<TFreeDrawMainObject*> out;
    for (const auto& e : marks)
        if (e->Kind == mk::FreeObject)
            if (auto* f = static_cast<TMarkedFreeGlobalObj*>(e.get()); f->FreeObject)
                out.push_back(f->FreeObject);
    return out;
}

// A break inserted into or deleted from the score-wide symbols as one
// record handed up; the layout anew. False when nothing changed.
bool changeBreak(TScoreEditor& view, std::uint8_t entryKind, TGraficCharCounter& symbol)
{
    TTapeSong* song = view.EditSong();
    auto group = song ? ScoreAction_ChangeSymbol(*song, entryKind, view.RegisterIndex(), nullptr, symbol) : nullptr;
    if (!group)
        return false;
    auto record = std::make_unique<TUndoBasisObject>(BreakRecord, 0, ukind::Compound);
    record->Song = song;
    record->Saved.Add(std::move(group));
    if (view.Owner())
        view.Owner()->ExecuteUndoable(std::move(record));
    view.ApplyLayoutAndPaint(true);
    return true;
}

} // namespace pageedit

using namespace pageedit;

void TScoreEditor::InsertNote(TPlayMIDIMsgInfos& note, std::int32_t length, TPart* part, TTrackHeader* track)
{
    InsertNoteAt(note, length, part, track, note.Velocity ? note.Velocity : 90);
}

void TScoreEditor::ContinueBarMarks(TGraficCollection& list, std::int32_t tick)
{
    HandUpUndo(BuildContinueBarMarks(list, tick), true);
    Invalidate();
}

void TScoreEditor::DeleteMarked()
{
    DeleteMarkedAndMarkNext();
    Invalidate();
}

void TScoreEditor::DeleteOrMovePageObjects() { DeleteOrMovePageObjects(true, 0, 0, FPageNumber - 1); }

void TScoreEditor::DeleteOrMovePageObjects(bool remove, std::int32_t dy, std::int32_t dx, int releasePage)
{
    TTapeSong* song = EditSong();
    const std::vector<TFreeDrawMainObject*> objects = markedPageObjects(FMarkedList);
    if (!song || !m_layout || objects.empty())
        return;
    std::unique_ptr<TUndoBasisObject> record;
    if (remove) {
        record = ScoreAction_DeletePageObjects(*song, FRegisterIndex, FPressPage, objects);
        if (record)
            FMarkedList.UnmarkAll();
    } else {
        std::vector<TPageObjectRef> refs;
        for (TFreeDrawMainObject* o : objects)
            refs.push_back({FPressPage, o});
        record = ScoreAction_MovePageObjects(*song, FRegisterIndex, checkedSub(releasePage, FPressPage), dy, dx, false,
                                             refs, PageCount() - 1);
    }
    if (record)
        record->Song = song;
    HandUpUndo(std::move(record), true);
    FMarkedList.UpdateSelectionFrame();
    Invalidate();
}

void TScoreEditor::CopyPageObjects(int releasePage, std::int32_t dx, std::int32_t dy)
{
    TTapeSong* song = EditSong();
    const std::vector<TFreeDrawMainObject*> objects = markedPageObjects(FMarkedList);
    if (!song || objects.empty())
        return;
    std::vector<TPageObjectRef> refs;
    for (TFreeDrawMainObject* o : objects)
        refs.push_back({FPressPage, o});
    auto record =
        ScoreAction_InsertPageObjectCopies(*song, FRegisterIndex, checkedSub(releasePage, FPressPage), dy, dx, refs);
    if (record)
        record->Song = song;
    HandUpUndo(std::move(record), true);
    Invalidate();
}

void TScoreEditor::RestackMarkedPageObjects(int direction)
{
    TTapeSong* song = EditSong();
    const std::vector<TFreeDrawMainObject*> objects = markedPageObjects(FMarkedList);
    if (!song || objects.empty())
        return;
    auto record = ScoreAction_ChangePageObjects(*song, FRegisterIndex, FPageNumber - 1, direction > 0 ? 1 : -1,
                                                objects);
    if (record)
        record->Song = song;
    HandUpUndo(std::move(record), true);
    Invalidate();
}

bool TScoreEditor::EditMarkedPageObject()
{
    TTapeSong* song = EditSong();
    const std::vector<TFreeDrawMainObject*> objects = markedPageObjects(FMarkedList);
    if (!song || objects.empty() || static_cast<int>(objects.size()) != FMarkedList.Count())
        return false;
    TFreeDrawMainObject* object = objects.front();
    auto* grip = object->Kind == fdk::Guitar ? dynamic_cast<TFreeDrawGuitarObject*>(object) : nullptr;
    auto* picture = object->Kind == fdk::Picture || object->Kind == fdk::PianoChord
                        ? dynamic_cast<TFreeDrawPictureObject*>(object)
                        : nullptr;
    if (object->Kind == fdk::Text || object->Kind == fdk::PaintBox) {
        // A free text or a box: its properties dialog on the object; the
        // copy taken first is the undo's other version.
        std::unique_ptr<TFreeDrawMainObject> before = object->CreateCopy();
        TGlobalSymbDlg dialog(this);
        dialog.LoadFromTextObject(*object);
        if (dialog.ShowModal() != plat::mrOk)
            return true;
        dialog.StoreToTextObject(*object);
        if (auto* text = dynamic_cast<TFreeDrawTextObject*>(object))
            text->WrapText(m_measure, false, 1.0);
        auto record = ScoreAction_ReplacePageObject(*song, FRegisterIndex, FPageNumber - 1, object, std::move(before));
        if (record)
            record->Song = song;
        HandUpUndo(std::move(record), true);
        FMarkedList.UpdateSelectionFrame();
        Invalidate();
        return true;
    }
    if (!grip && !picture)
        return false;
    std::unique_ptr<TFreeDrawMainObject> before = object->CreateCopy();
    TGlobalSymbol2 dialog(this);
    const int setting = grip                                  ? TGlobalSymbol2::GripSizeSetting
                        : object->Kind == fdk::PianoChord ? TGlobalSymbol2::PianoScaleSetting
                                                              : TGlobalSymbol2::PictureScaleSetting;
    const int last = MainSettingInt(setting, grip ? 20 : 100);
    if (grip)
        dialog.SetupGrip(*grip, last);
    else
        dialog.SetupPicture(*picture, last);
    if (dialog.ShowModal() != plat::mrOk)
        return true;
    if (grip) {
        dialog.ReadGrip(*grip);
        grip->UpdateSize();
    } else {
        dialog.ReadPicture(*picture, setting);
        picture->SetScale(picture->ScalePercent);
    }
    auto record = ScoreAction_ReplacePageObject(*song, FRegisterIndex, FPageNumber - 1, object, std::move(before));
    if (record)
        record->Song = song;
    HandUpUndo(std::move(record), true);
    FMarkedList.UpdateSelectionFrame();
    Invalidate();
    return true;
}

void TScoreEditor::ApplyLayoutAndPaint(bool paint)
{
    ApplyLayout(0);
    RelinkMarks(1, FLineScale);
    if (paint)
        Invalidate();
}

void TScoreEditor::insertBreak(std::uint8_t code)
{
    TTapeSong* song = EditSong();
    if (!song || !m_layout || !FCurBar)
        return;
    TGraficCollection made;
    TGraficCharCounter* symbol = made.InsertSymbol(FCurBar->StartTick, 0, 0, code, 0, 10, 0, 43, nullptr);
    if (changeBreak(*this, scoreentry::SymbolsInserted, *symbol))
        ClearHitRecord(FHit);
}

void TScoreEditor::InsertLineBreak() { insertBreak(LineBreak); }

void TScoreEditor::InsertPageBreak() { insertBreak(PageBreak); }

void TScoreEditor::RemoveBreakAtBar()
{
    TTapeSong* song = EditSong();
    if (!song || !m_layout || !FCurBar)
        return;
    const std::int32_t from = FCurBar->StartTick;
    const std::int64_t to = std::int64_t{from} + FCurBar->BarLength;
    const TGraficCharCounter* found = nullptr;
    for (const auto& s : m_layout->GlobalGrafics)
        if ((s->Char == LineBreak || s->Char == PageBreak) && s->Tick >= from && s->Tick < to) {
            found = s.get();
            break;
        }
    if (!found)
        return;
    const std::unique_ptr<TGraficCharCounter> copy = TGraficCharCounter::CreateCopy(*found);
    (void)changeBreak(*this, scoreentry::SymbolsDeleted, *copy);
}
