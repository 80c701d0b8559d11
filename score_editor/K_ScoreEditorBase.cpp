// Creation, work modes, mark scopes, the options of the next note and the
// note-type table of the note value palette.

#include "score_editor/K_ScoreEditorBase.h"

#include <QFont>
#include <QLineEdit>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_NotenMap.h"
#include "platform/plat_Bitmap.h"
#include "render/u_NoteGlyphs.h"

bool noteTypeValues(int type, std::int32_t& length, std::int32_t& snapTicks)
{
    const TTickerResolution& r = TickerRes;
    // Dotted, triplet and plain in threes from the half note down; the whole
    // note has no triplet.
    switch (type) {
    case 1: length = r.DottedWhole; snapTicks = r.Eighth; break;
    case 2: length = r.Whole; snapTicks = r.Eighth; break;
    case 3: length = r.DottedHalf; snapTicks = r.Eighth; break;
    case 4: length = r.HalfTriplet; snapTicks = r.QuarterTriplet; break;
    case 5: length = r.Half; snapTicks = r.Eighth; break;
    case 6: length = r.DottedQuarter; snapTicks = r.Eighth; break;
    case 7: length = r.QuarterTriplet; snapTicks = r.EighthTriplet; break;
    case 8: length = r.Quarter; snapTicks = r.Eighth; break;
    case 9: length = r.DottedEighth; snapTicks = r.Sixteenth; break;
    case 10: length = r.EighthTriplet; snapTicks = r.EighthTriplet; break;
    case 11: length = r.Eighth; snapTicks = r.Sixteenth; break;
    case 12: length = r.Dotted16th; snapTicks = r.ThirtySecond; break;
    case 13: length = r.Triplet16th; snapTicks = r.Triplet16th; break;
    case 14: length = r.Sixteenth; snapTicks = r.Sixteenth; break;
    case 15: length = r.ThirtySecond; snapTicks = r.ThirtySecond; break;
    case 16:
    case 17: return false;
    default: length = r.Quarter; snapTicks = r.Eighth; break;
    }
    return true;
}

TScoreEditorBase::TScoreEditorBase(QWidget* parent)
    : TScoreBase()
    , TScoreControl(static_cast<TScoreBase&>(*this), parent)
{
    setObjectName("ScoreEditorBase");
    FBackBitmap = std::make_unique<plat::Bitmap>(std::max(width(), 1), std::max(height(), 1));
    FBitmapCanvas = std::make_unique<TBitmap_Canvas>(*FBackBitmap);
    FInsertLength = TickerRes.Quarter;
    FSnapTicks = TickerRes.Eighth;
    FSpareFreeText = std::make_unique<TFreeTextObject>(std::string());
    ClearHitRecord(FHit);
    SetDimMode(0, false);

    // The in-place edit for chords, lyrics and texts: borderless, hidden
    // until a text is edited.
    FInPlaceEdit = new QLineEdit(this);
    FInPlaceEdit->setFrame(false);
    FInPlaceEdit->setFont(QFont(QStringLiteral("Arial"), 12));
    FInPlaceEdit->hide();

    // The accordion tablature's head characters are program-wide settings
    // read when an editing view opens, so a changed setting shows in the
    // next view.
    LoadAccordionHeadChars();
}

TScoreEditorBase::~TScoreEditorBase()
{
    // The edit outlives this part of the view: its events must not reach it.
    delete FEditHook;
    FEditHook = nullptr;
    // A preview never outlives the view: the song stays as it was.
    try {
        RemoveAllPreviews();
        DropPlacedObject();
    } catch (const zor::ZorError&) {
    }
    FStepNotes.clear();
    FSelectedBars.Clear();
    // The laid-out notes may be gone before the marks: forget them first.
    FMarkedList.DetachNotes();
    FMarkedList.UnmarkAll();
    FDropMarks.DetachNotes();
    FDropMarks.UnmarkAll();
    FTextEditOpen = false;
    FDragNotes.clear();
    FBitmapCanvas.reset();
    FBackBitmap.reset();
}

void TScoreEditorBase::BindEditSong(TTapeSong& song, TScoreData& layout, std::uint8_t viewKind,
                                    std::int32_t scoreNumber)
{
    m_editSong = &song;
    BindSong(song, layout, viewKind, scoreNumber);
    ClearCurrentPlace();
}

void TScoreEditorBase::resizeEvent(QResizeEvent* e)
{
    TScoreControl::resizeEvent(e);
    FBackBitmap->SetSize(std::max(width(), 1), std::max(height(), 1));
    // Figures drawn on the old image are gone with it.
    FBarFrame.Left = -1;
    FCursorX = -1;
}

void TScoreEditorBase::HideInPlaceEdit() { CloseInPlaceEdit(true); }

void TScoreEditorBase::focusOutEvent(QFocusEvent* e)
{
    // A note, symbol or text being placed goes with the focus.
    if (FInsertNote.InPart || FInsertNote.Sounding) {
        RemoveInsertNote();
        RedrawCurrentLine();
    }
    DropPlacedObject();
    TScoreControl::focusOutEvent(e);
}

// ------------------------------------------------------------------ modes

void TScoreEditorBase::SetWorkMode(std::uint8_t mode)
{
    RemoveAllPreviews();
    DropPlacedObject();
    if (FCursorX != -1) {
        DrawInsertCursor(FCursorX, FCursorY);
        FCursorX = -1;
    }
    FScreenWorkMode = mode;
    if (mode == swm_InsertMode) {
        ClearMarks(true);
    } else if (mode == swm_StepMode) {
        FPlayCursor.Left = -1;
        FScreenSubSelectMode = ssm_Bars;
        repaintView();
        ShowMessageDlgById(this, MessageCaption, StepModeText, 0);
    }
    if (FTextEditOpen) {
        FTextEditOpen = false;
        HideInPlaceEdit();
    }
}

void TScoreEditorBase::ClearMarks(bool repaint)
{
    if (!FMarkedList.HasMarks())
        return;
    DrawMarks();
    HideInPlaceEdit();
    FMarkedList.UnmarkAll();
    if (repaint)
        repaintView();
}

void TScoreEditorBase::SetMarkScope(std::uint8_t scope)
{
    NotifyBarSelection(true);
    HideInPlaceEdit();
    if (scope == 0) {
        FMarkedList.UnmarkType(mk::FreeObject);
        if ((FScreenWorkMode == swm_InsertMode && FScreenSubInsertMode != sum_Noten) ||
            (FScreenWorkMode == swm_SelectMode && FScreenSubSelectMode != ssm_Noten))
            SetDimMode(0, true);
    } else if (scope == 2) {
        FMarkedList.UnmarkOtherTypes(mk::FreeObject);
        SetDimMode(2, true);
    }
    FMarkScope = scope;
}

void TScoreEditorBase::SetInsertNoteValue(int type, bool keepMode)
{
    const std::int32_t x = FCursorX, y = FCursorY;
    const bool shown = x != -1;
    if (!keepMode) {
        if (FMarkScope != 0 || FScreenWorkMode != swm_InsertMode) {
            SetMarkScope(0);
            SetWorkMode(swm_InsertMode);
        } else if (shown) {
            DrawInsertCursor(x, y);
            FCursorX = -1;
        }
        FScreenSubInsertMode = sum_Noten;
        FNoteToolKind = 0;
    }
    FInsertNoteType = type;
    std::int32_t length = FInsertLength, snap = FSnapTicks;
    if (noteTypeValues(type, length, snap)) {
        FInsertLength = length;
        // The line view keeps its own grid.
        if (ViewKind == svk::Page)
            FSnapTicks = snap;
    }
    FCursorX = x;
    FCursorY = y;
    if (!keepMode && shown)
        DrawInsertCursor(FCursorX, FCursorY);
}

void TScoreEditorBase::SetBellowsPush(int button)
{
    if (!HasMarkedType(mk::Note) && !HasMarkedType(mk::Karaoke)) {
        SetMarkScope(0);
        SetWorkMode(swm_InsertMode);
        FScreenSubInsertMode = sum_Noten;
    }
    FBellowsPush = button == 1;
    FInsertNote.Push = FBellowsPush;
}

void TScoreEditorBase::SetAccordionAlt(int button)
{
    if (!HasMarkedType(mk::Note)) {
        SetMarkScope(0);
        SetWorkMode(swm_InsertMode);
        FScreenSubInsertMode = sum_Noten;
    }
    FAccordionAlt = button != 1;
}
