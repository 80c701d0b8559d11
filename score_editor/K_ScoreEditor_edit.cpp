// The page view's edits handed up as records: a note inserted with the
// mouse or a MIDI keyboard, bar marks continued, the marked objects
// deleted, page objects deleted, moved, copied and restacked, line and
// page breaks inserted and removed.

#include "score_editor/K_ScoreEditor.h"

#include <algorithm>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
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
// insertBreak passes these codes to InsertSymbol and RemoveBreakAtBar compares them with Char, so
// both sides must keep using the same values.
constexpr std::uint8_t LineBreak = 160, PageBreak = 242;

// Gathers the page objects in mark order. The Kind test comes before the static_cast because only
// marks of that kind may be cast so; marks without an object are skipped. The pointers are
// borrowed, so they hold only as long as the objects themselves live.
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
    // Without a song the group stays null, so a missing song and a change that had no effect leave
    // by the same return.
    auto group = song ? ScoreAction_ChangeSymbol(*song, entryKind, view.RegisterIndex(), nullptr, symbol) : nullptr;
    if (!group)
        return false;
    auto record = std::make_unique<TUndoBasisObject>(BreakRecord, 0, ukind::Compound);
    record->Song = song;
    record->Saved.Add(std::move(group));
    // With no owner the record is destroyed on return, yet the layout below is still built anew.
    if (view.Owner())
        view.Owner()->ExecuteUndoable(std::move(record));
    view.ApplyLayoutAndPaint(true);
    return true;
}

} // namespace pageedit

using namespace pageedit;

void TScoreEditor::InsertNote(TPlayMIDIMsgInfos& note, std::int32_t length, TPart* part, TTrackHeader* track)
{
    // A velocity of 0 is replaced by 90, while any other value goes through as it is, so 64 stays
    // 64.
    InsertNoteAt(note, length, part, track, note.Velocity ? note.Velocity : 90);
}

void TScoreEditor::ContinueBarMarks(TGraficCollection& list, std::int32_t tick)
{
    // HandUpUndo accepts a null or empty record and simply returns. It repaints only after a
    // successful relayout, so the Invalidate that follows covers the other cases.
    HandUpUndo(BuildContinueBarMarks(list, tick), true);
    Invalidate();
}

void TScoreEditor::DeleteMarked()
{
    DeleteMarkedAndMarkNext();
    Invalidate();
}

// When removing, the offsets and the page given here are not read; the objects are taken from
// FPressPage.
void TScoreEditor::DeleteOrMovePageObjects() { DeleteOrMovePageObjects(true, 0, 0, FPageNumber - 1); }

// FPressPage must be the page, counted from 0, that holds the marked objects. Note the order of
// the offsets, dy before dx, which differs from CopyPageObjects and ResizePageObjects.
void TScoreEditor::DeleteOrMovePageObjects(bool remove, std::int32_t dy, std::int32_t dx, int releasePage)
{
    TTapeSong* song = EditSong();
    const std::vector<TFreeDrawMainObject*> objects = markedPageObjects(FMarkedList);
    if (!song || !m_layout || objects.empty())
        return;
    std::unique_ptr<TUndoBasisObject> record;
    if (remove) {
        record = ScoreAction_DeletePageObjects(*song, FRegisterIndex, FPressPage, objects);
        // The marks go only when a record came back; if nothing was deleted they stay on their
        // objects.
        if (record)
            FMarkedList.UnmarkAll();
    } else {
        std::vector<TPageObjectRef> refs;
        for (TFreeDrawMainObject* o : objects)
            refs.push_back({FPressPage, o});
        // The target page is given as a distance: pressed on page 1 and released on page 3 gives
        // 2, and a move within one page gives 0. The last argument is the index of the last page.
        record = ScoreAction_MovePageObjects(*song, FRegisterIndex, checkedSub(releasePage, FPressPage), dy, dx, false,
                                             refs, PageCount() - 1);
    }
    // The song has to be set before the handover, because HandUpUndo takes ownership and the
    // pointer is null afterwards.
    if (record)
        record->Song = song;
    HandUpUndo(std::move(record), true);
    // The frame is brought up to date last, since HandUpUndo may have laid bars out again and
    // relinked the marks.
    FMarkedList.UpdateSelectionFrame();
    Invalidate();
}

void TScoreEditor::ResizePageObjects(int code, std::int32_t dx, std::int32_t dy)
{
    TTapeSong* song = EditSong();
    const std::vector<TFreeDrawMainObject*> objects = markedPageObjects(FMarkedList);
    if (!song || !m_layout || objects.empty() || (dx == 0 && dy == 0))
        return;
    TResizeScale scale;
    FMarkedList.ComputeResizeScale(dx, dy, code, scale);
    // Two factors of exactly 1.0 would leave every size as it was, so no undo record is made for
    // them.
    if (scale.FactorX == 1.0 && scale.FactorY == 1.0)
        return;
    auto record = ScoreAction_ResizePageObjects(*song, OutputCanvas(), FRegisterIndex, scale.FactorX, scale.FactorY,
                                                scale.OriginX, scale.OriginY, objects, FPressPage);
    if (record)
        record->Song = song;
    HandUpUndo(std::move(record), true);
    FMarkedList.UpdateSelectionFrame();
    Invalidate();
}

// True means that page objects were marked and a layout exists, so the caller learns that the move
// was meant for them; it does not tell whether a record was made.
bool TScoreEditor::MoveMarkedPageObjects(std::int32_t dy, std::int32_t dx)
{
    const std::vector<TFreeDrawMainObject*> objects = markedPageObjects(FMarkedList);
    if (objects.empty() || !m_layout)
        return false;
    // The marks lie on one page: the one holding the first of them.
    for (int i = 0; i < m_layout->Pages.Count(); ++i) {
        const TFreeDrawList& list = m_layout->Pages[i]->FreeDraws;
        // Objects are compared by address, so another object with the same contents does not
        // match.
        if (std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == objects.front(); }) !=
            list.end()) {
            // The page found serves as both press and release page. The page distance is then i -
            // i = 0, and the objects shift by dy and dx within their page.
            FPressPage = i;
            DeleteOrMovePageObjects(false, dy, dx, i);
            break;
        }
    }
    return true;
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
    // The offsets arrive as dx, dy but the action takes dy first, so they are swapped here.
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
    // FPageNumber counts from 1 and the action wants an index from 0. Any direction above 0
    // becomes 1; 0 and negative values become -1.
    auto record = ScoreAction_ChangePageObjects(*song, FRegisterIndex, FPageNumber - 1, direction > 0 ? 1 : -1,
                                                objects);
    if (record)
        record->Song = song;
    HandUpUndo(std::move(record), true);
    Invalidate();
}

namespace {

// A dragged rectangle made positive (a negative extent moves the corner);
// an extent of 0 becomes 4.
void normalisePageRect(std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height)
{
    // The same steps run for both axes through pointers to the caller's values. For example x =
    // 100 with width = -30 becomes x = 70 with width = 30, covering the same stretch.
    for (auto [at, extent] : {std::pair{&x, &width}, std::pair{&y, &height}}) {
        if (*extent < 0) {
            *at = zor::checkedAdd(*at, *extent);
            *extent = zor::checkedSub(std::int32_t{0}, *extent);
        }
        if (*extent == 0)
            *extent = 4;
    }
}

} // namespace

// Takes ownership of the object; if the page does not exist or no record is made, the page and the
// marks stay as they were.
void TScoreEditor::addPageObject(int page, std::unique_ptr<TFreeDrawMainObject> object)
{
    TTapeSong* song = EditSong();
    if (!song || !m_layout || !m_layout->GetPage(page))
        return;
    // The address is kept before the move empties the unique_ptr, because the new object is marked
    // by it further down.
    TFreeDrawMainObject* placed = object.get();
    auto record = ScoreAction_AddPageObject(*song, FRegisterIndex, page, std::move(object));
    if (!record)
        return;
    record->Song = song;
    HandUpUndo(std::move(record), true);
    // Old marks are cleared after the handover, which may relink them, so that the new object ends
    // up as the only mark.
    FMarkedList.UnmarkAll();
    FMarkedList.ToggleFreeObject(-1, false, placed);
    FScreenSubSelectMode = ssm_Global;
    Invalidate();
}

void TScoreEditor::InsertPicture(int page, std::int32_t x, bool piano, const std::string& file, std::int32_t y)
{
    if (!m_layout || !FileIsPresent(file))
        return;
    auto picture = std::make_unique<TFreeDrawPictureObject>(x, y, m_layout->PWith, m_layout->PHeight, file);
    // The kind set here matters later too: EditMarkedPageObject chooses the scale setting by it.
    if (piano) {
        picture->SetScale(MainSettingInt(1441, 100));
        picture->Kind = fdk::PianoChord;
    }
    addPageObject(page, std::move(picture));
}

void TScoreEditor::InsertGuitarGrip(int page, std::int32_t x, const std::string& chordText, std::int32_t y)
{
    if (chordText.empty())
        return;
    auto grip = std::make_unique<TFreeDrawGuitarObject>(x, y, 200, 200, chordText);
    grip->GripSize = MainSettingInt(TGlobalSymbol2::GripSizeSetting, TGlobalSymbol2::GripSizeDefault);
    // GripSize must be set first, as UpdateSize works on the object's current values;
    // EditMarkedPageObject keeps the same order.
    grip->UpdateSize();
    addPageObject(page, std::move(grip));
}

void TScoreEditor::InsertFreeText(int page, std::int32_t x, std::int32_t height, std::int32_t width, std::int32_t y)
{
    normalisePageRect(x, y, width, height);
    auto text = std::make_unique<TFreeDrawTextObject>(x, y, width, height, "");
    // The style is a set of bits built up from 0, so bold and underline together give fsBold |
    // fsUnderline.
    plat::TFontStyles style = 0;
    if (MainSettingBool(3082, false))
        style |= plat::fsBold;
    if (MainSettingBool(3083, false))
        style |= plat::fsItalic;
    if (MainSettingBool(3084, false))
        style |= plat::fsUnderline;
    text->SetFont(MainSettingString(3080, "Arial"), MainSettingInt(3081, 60), style, MainSettingInt(3087, 0));
    TGlobalSymbDlg dialog(this);
    dialog.LoadFromTextObject(*text);
    // On cancel the text is still owned here and is destroyed, so neither the page nor the undo
    // list sees it.
    if (dialog.ShowModal() != plat::mrOk)
        return;
    dialog.StoreToTextObject(*text);
    // Wrapping waits until the dialog's values are stored, since they can change what has to be
    // wrapped.
    text->WrapText(m_measure, false, 1.0);
    addPageObject(page, std::move(text));
}

void TScoreEditor::InsertBox(int page, std::int32_t x, std::int32_t height, std::int32_t width, std::int32_t y)
{
    normalisePageRect(x, y, width, height);
    auto box = std::make_unique<TFreeDrawPaintBoxObject>(x, y, width, height, "");
    // The box takes its colours from the settings and goes onto the page without a dialog. A click
    // without dragging gives a box of 4 by 4.
    box->SetColours(MainSettingInt(1425, 0), MainSettingInt(1426, 0), MainSettingInt(1428, 0),
                    MainSettingInt(1429, 0), MainSettingBool(1427, true));
    addPageObject(page, std::move(box));
}

// False tells the caller that nothing here was editable. A cancelled dialog still returns true,
// because the request was dealt with.
bool TScoreEditor::EditMarkedPageObject()
{
    TTapeSong* song = EditSong();
    const std::vector<TFreeDrawMainObject*> objects = markedPageObjects(FMarkedList);
    // The counts differ when other things are marked too: two page objects and a note give 2
    // against 3, and the edit is refused. With several page objects marked, the first one is
    // edited.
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
        // The object is changed in place, so its address and the mark on it stay valid while the
        // earlier copy goes into the record.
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
    // Both are null for any other kind, and also when the object's class does not fit its kind.
    if (!grip && !picture)
        return false;
    // The copy has to be taken before the dialog's values are read back, or the undo would hold
    // the new state.
    std::unique_ptr<TFreeDrawMainObject> before = object->CreateCopy();
    TGlobalSymbol2 dialog(this);
    const int setting = grip                                  ? TGlobalSymbol2::GripSizeSetting
                        : object->Kind == fdk::PianoChord ? TGlobalSymbol2::PianoScaleSetting
                                                              : TGlobalSymbol2::PictureScaleSetting;
    const int last = MainSettingInt(setting, grip ? TGlobalSymbol2::GripSizeDefault : 100);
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

// The layout must come first, as RelinkMarks looks the marked objects up in the current layout. A
// caller passing false has to repaint by itself.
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
    // The symbol is reached through a plain pointer from this local collection, which therefore
    // has to live until changeBreak has returned.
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
    // The sum is made in 64 bits so that it cannot overflow. The end is exclusive: a bar from 1920
    // with length 1920 covers ticks up to 3839, and a break at 3840 belongs to the next bar.
    const std::int64_t to = std::int64_t{from} + FCurBar->BarLength;
    const TGraficCharCounter* found = nullptr;
    // The search stops at the first break of either kind, so a bar holding two breaks needs two
    // calls.
    for (const auto& s : m_layout->GlobalGrafics)
        if ((s->Char == LineBreak || s->Char == PageBreak) && s->Tick >= from && s->Tick < to) {
            found = s.get();
            break;
        }
    if (!found)
        return;
    // changeBreak needs a symbol it may modify and builds the layout anew, while found is a
    // read-only pointer into that layout, so a separate copy is handed over.
    const std::unique_ptr<TGraficCharCounter> copy = TGraficCharCounter::CreateCopy(*found);
    (void)changeBreak(*this, scoreentry::SymbolsDeleted, *copy);
}
