// The line view's pointer and edits: a press in the ruler moves the play
// position, below it selects, starts a drag, inserts or places text by the
// work mode; the release finishes the gesture by its drag code. Notes from
// the mouse and from the step buffer, bar marks continued and the marked
// objects deleted, each as one record handed up.

#include "score_editor/K_LineEditor.h"

#include "Zor_Lib/u_global_gui.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_NoteAction.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "score_editor/u_ScoreFindTool.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace lineedit {

// A press that selects an object of kind 20 to 29 starts this hold time. A release before it runs
// out kills the timer, so a quick click never reaches onWindowTimer.
constexpr int DragTimerMs = 300;

// A drag starts once the pointer leaves this square (pixels) around the
// press: symbols and notes 7, the others 15.
int dragSquare(std::uint8_t code) { return code == 25 || code == 26 ? 7 : 15; }

// The left button bit is set without a test: doubleClickAt and MouseDown get here on a left press,
// and MouseMove only while m_pressed holds, which a left press alone sets.
int shiftState(Qt::KeyboardModifiers m)
{
    int s = TScoreEditorBase::LeftButton;
    if (m & Qt::ShiftModifier)
        s |= TScoreEditorBase::ShiftKey;
    if (m & Qt::ControlModifier)
        s |= TScoreEditorBase::CtrlKey;
    return s;
}

} // namespace lineedit

// ------------------------------------------------------------------ slots

void TLineEditor::InsertNote(TPlayMIDIMsgInfos& note, std::int32_t length, TPart* part, TTrackHeader* track)
{
    // A note placed with the mouse has no played strength, so it gets the fixed MouseVelocity of
    // 100.
    InsertNoteAt(note, length, part, track, MouseVelocity);
}

void TLineEditor::ContinueBarMarks(TGraficCollection& list, std::int32_t tick)
{
    HandUpUndo(BuildContinueBarMarks(list, tick), true);
    Invalidate();
}

// The bar range is ignored: the line holds just the bars that fit the view, so it is rebuilt as a
// whole. The window hears of it afterwards, when the new line already stands. The page view's
// version returns true where this one returns false.
bool TLineEditor::RelayoutFrom(std::int32_t /*firstBar*/, std::int32_t /*lastBar*/)
{
    Rebuild();
    if (m_window)
        m_window->LinePartsChanged();
    return false;
}

void TLineEditor::RedrawCurrentLine() { Invalidate(); }

void TLineEditor::NotifyBarSelection(bool clear) { ReportBarSelection(clear); }

void TLineEditor::DeleteMarked()
{
    DeleteMarkedAndMarkNext();
    Invalidate();
}

// The marks are dropped both on entering and on leaving the mode. The staff bounds show only in
// the global margin mode; with on false the flag goes off whatever mode was passed.
void TLineEditor::SetMarginMode(std::uint8_t mode, bool on)
{
    if (on) {
        SetWorkMode(swm_MarginMode);
        FScreenMarginMode = mode;
    } else {
        SetWorkMode(swm_NoWorkMode);
        FScreenMarginMode = smm_None;
    }
    ClearMarks(false);
    m_showStaffBounds = on && mode == smm_GlobalMargin;
    Invalidate();
}

void TLineEditor::DrawMarks()
{
    // The scroll offsets are negated because this goes the opposite way to ClientToLine: a line
    // position times the zoom, less the scroll, is the client pixel.
    if (FMarkedList.HasMarks())
        DrawMarkFrames(-FScrollPixX, -FScrollPixY);
}

// ------------------------------------------------------------------ step notes

std::int32_t TLineEditor::StepInsertNotes(std::span<const std::array<std::uint8_t, 4>> buffer, int staffIndex,
                                          TPart*& part, std::int32_t endTick, std::int32_t startTick)
{
    // Cleared first and set only after the record is handed up, so every early return leaves the
    // caller with nullptr. That includes the case where a part holds the tick but the buffer
    // yields no note.
    part = nullptr;
    SelectStaff(staffIndex);
    if (!m_song || !FStepTrack || !FCurStaff)
        return -1;
    // From here on the track number is returned even if nothing is inserted; -1 is kept for a
    // missing song, track or staff.
    const std::int32_t track = FCurStaff->TrackNumber;
    TPart* target = nullptr;
    // The end tick is exclusive: a part from 0 to 1920 takes a start at 1919 but not at 1920. The
    // loop runs to the end, so of overlapping parts the last one in the list is used.
    for (const auto& p : FStepTrack->Parts)
        if (p->StartTick <= startTick && startTick < p->EndTick)
            target = p.get();
    if (!target || endTick <= startTick)
        return track;
    // Notes are stored relative to their part. With a part that starts at 3840, a step from 4320
    // to 4800 gives start 480 and length 480. Every note of the buffer shares both values, so the
    // step sounds as a chord.
    const std::int32_t start = zor::checkedSub(startTick, target->StartTick);
    const std::int32_t length = zor::checkedSub(endTick, startTick);
    auto notes = std::make_unique<TNoteMsgList>();
    // Entries past StepEntries (40) are ignored. An entry skipped below for its pitch still counts
    // towards the 40.
    const std::size_t count = std::min<std::size_t>(buffer.size(), StepEntries);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& e = buffer[i];
        // MIDI pitches end at 127; a higher value makes the entry an empty slot.
        if (e[0] > 127)
            continue;
        std::unique_ptr<TAttributeList> attributes;
        // Only a change of bellows or a row other than the first is noted.
        if (e[2] == 0 || e[3] != 0) {
            auto a = std::make_unique<TNotenAttribut>(GetCurrentStaff());
            if (e[2] == 0)
                a->ChgPress = 1;
            if (e[3] != 0)
                a->SetTab(e[3]);
            attributes = std::make_unique<TAttributeList>();
            attributes->Add(std::move(a));
        }
        notes->Add(std::make_unique<TNoteMsg>(e[0], e[1], 0, start, length, 0, attributes.get()));
    }
    if (notes->Count() == 0)
        return track;
    // The whole chord goes up as one record, so a single undo takes back all notes of the step.
    HandUpUndo(BuildNoteListUndo(*m_song, 1, 0, notes, target, track), true);
    part = target;
    Invalidate();
    return track;
}

// Only the first staff of the layout is looked at. The result 0 has two meanings: a part that
// starts at tick 0, or no part, track or layout found.
std::int32_t TLineEditor::GetPartStartAtTick(std::int32_t tick) const
{
    if (!m_song || !m_layout || m_layout->PrintTracks().Count() == 0)
        return 0;
    const TPrintTrackObject& first = *m_layout->PrintTracks()[0];
    // Track numbers count from 1, and the number is checked before it is used to fetch the track
    // from the song.
    if (first.TrackNr < 1 || first.TrackNr > SongTrackCount)
        return 0;
    for (const auto& p : m_song->Track(first.TrackNr).Parts)
        if (p->StartTick <= tick && tick < p->EndTick)
            return p->StartTick;
    return 0;
}

// ------------------------------------------------------------------ pointer

void TLineEditor::ClientToLine(int x, int y, std::int32_t& lx, std::int32_t& ly) const
{
    // At zoom 0.5 with a scroll offset of 50 pixels, client x 100 becomes (100 + 50) / 0.5 = 300
    // units. A result outside the integer range raises ZorError, which the pointer handlers catch.
    const double z = zoom();
    lx = zor::checkedTruncInt((x + FScrollPixX) / z);
    ly = zor::checkedTruncInt((y + FScrollPixY) / z);
}

// Works on FCurBar, so LocateAt has to run for the same point first; otherwise the tick is taken
// from whatever bar was located before. Without a current bar the result is -1, which
// setPlayPosition ignores.
std::int32_t TLineEditor::snappedTickAt(std::int32_t lx) const
{
    if (!FCurBar || !m_line)
        return -1;
    // A snap of 0 or less is raised to 1 so that the grid step stays positive. The line's left
    // edge is taken off below because the bar counts its x from there.
    const std::int32_t grid = m_snap == NoteSnap ? NoteSnap : std::max(m_snap, 1);
    return FCurBar->XToTick(zor::checkedSub(lx, m_line->Left), grid);
}

void TLineEditor::setPlayPosition(std::int32_t tick)
{
    if (tick < 0)
        return;
    // The cursor is drawn inverted, so the old one must be drawn again at its old tick before
    // m_playTick is overwritten. A negative m_playCursorX means that none is on the screen.
    if (m_playCursorX >= 0)
        DrawPlayCursor(m_playTick);
    m_playTick = tick;
    DrawPlayCursor(tick);
    if (m_window)
        m_window->LinePlayPosition(tick);
}

// SelectAtPoint wants the point relative to the line's top left corner. FCurLine comes from the
// last LocateAt; without one nothing is selected.
TSubSelectMode TLineEditor::selectAt(std::int32_t lx, std::int32_t ly, int shift, std::uint8_t requested)
{
    if (!FCurLine)
        return ssm_None;
    return SelectAtPoint(zor::checkedSub(lx, FCurLine->Left), zor::checkedSub(ly, FCurLine->Top), shift, requested, 0,
                         0, FLineScale);
}

void TLineEditor::mouseDoubleClickEvent(QMouseEvent* e)
{
    // MouseDown has no parameter for a double click, so the flag tells it. It is set only around
    // the base handler and is false again for the next ordinary press.
    m_doubleClick = true;
    TScoreEditorBase::mouseDoubleClickEvent(e);
    m_doubleClick = false;
}

void TLineEditor::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    // Any button starts a new gesture from an empty state, so nothing left from an earlier press
    // can be finished by the coming release.
    m_pressed = false;
    m_insertBegun = false;
    FMouseDown = false;
    FDragStarted = false;
    std::int32_t track = -1;
    if (m_ready && m_line && b == Qt::LeftButton) {
        std::int32_t lx = 0, ly = 0;
        ClientToLine(x, y, lx, ly);
        // The press is kept twice: in line units for selection and drag distances, and below in
        // pixels for the drag square, which thereby keeps its size on the screen at each zoom.
        FDownX = FRubberX = lx;
        FDownY = FRubberY = ly;
        FDragStartX = x;
        FDragStartY = y;
        FPressPageIndex = -1;
        try {
            // Neither a press in the ruler nor a double click sets m_pressed or takes the capture,
            // so the release that follows ends early in MouseUp and no drag can start from them.
            if (y <= RulerHeight) {
                // The tick under the pointer on the first staff becomes the
                // play position.
                if (LocateAt(lx, zor::checkedAdd<std::int32_t>(ly, 20), 0, false, 0, m_line.get()))
                    setPlayPosition(snappedTickAt(lx));
            } else if (m_doubleClick) {
                if (FScreenWorkMode == swm_SelectMode && LocateAt(lx, ly, 0, false, 0, m_line.get()))
                    doubleClickAt(lx, ly, m);
            } else {
                // With the capture, moves and the release still arrive when the pointer leaves the
                // view during a drag.
                SetCapture();
                m_pressed = true;
                const bool located = LocateAt(lx, ly, 0, false, 0, m_line.get());
                track = located ? GetCurrentTrackNumber() : -1;
                switch (FScreenWorkMode) {
                case swm_SelectMode: {
                    SetViewCursor(0);
                    // The hot spots are tried before the selection: a press on one begins its drag
                    // and leaves the marks as they are, where selectAt could have replaced them.
                    if (BeginHotSpotDrag(lx, ly, located, zoom()))
                        break;
                    if (located) {
                        const TSubSelectMode kind = selectAt(lx, ly, lineedit::shiftState(m), 0);
                        if (kind >= 20 && kind <= 29) {
                            setWindowTimer(DragTimerId, lineedit::DragTimerMs);
                            m_dragTimer = true;
                        }
                        // Selecting a bar also moves the play position to the snapped tick, but a
                        // Shift click leaves it where it is.
                        if ((FScreenSubSelectMode == ssm_Bars || FScreenSubSelectMode == ssm_SystemBars) &&
                            !(m & Qt::ShiftModifier))
                            setPlayPosition(snappedTickAt(lx));
                    } else {
                        DropSelection();
                    }
                    Invalidate();
                    break;
                }
                case swm_DeleteMode: SetViewCursor(CursorLine); break;
                case swm_InsertMode:
                    ClearMarks(false);
                    // Outside a bar neither flag is set, and MouseUp finishes an insert only when
                    // both are. A press beside the staves thus drops the marks and does nothing
                    // more.
                    if (located && FCurBar) {
                        BeginInsert(lx, ly, (m & Qt::ShiftModifier) != 0, FLineScale);
                        FMouseDown = true;
                        m_insertBegun = true;
                    }
                    break;
                case swm_AttributMode: SetViewCursor(0); break;
                case swm_TextMode:
                    // A text still being typed is committed before the next
                    // syllable is placed; the line is laid out again with it.
                    if (IsTextEditing())
                        CommitTextEdit();
                    if (located && FCurBar) {
                        BeginTextInsert(lx, ly, true, false, FLineScale);
                        FMouseDown = true;
                    }
                    Rebuild();
                    // The rebuilt line has new bars: the point is located on it.
                    (void)LocateAt(lx, ly, 0, false, 0, m_line.get());
                    break;
                case swm_StepMode:
                    if (located && FCurBar) {
                        setPlayPosition(snappedTickAt(lx));
                        if (m_window)
                            m_window->LineStepTrack(track);
                    }
                    break;
                default: break;
                }
            }
        } catch (const zor::ZorError&) {
            // A position outside the checked range: the press does nothing.
        }
    }
    // Reported for every press, even with another button or after a caught error. The track stays
    // -1 unless a single left press below the ruler has hit a staff.
    if (m_window)
        m_window->LineViewClicked(track);
}

void TLineEditor::MouseMove(Qt::KeyboardModifiers m, int x, int y)
{
    if (!m_ready || !m_line)
        return;
    try {
        std::int32_t lx = 0, ly = 0;
        ClientToLine(x, y, lx, ly);
        int mark = x;
        bool located = false;
        if (y <= RulerHeight) {
            setCursor(Qt::CrossCursor);
        } else {
            located = LocateAt(lx, ly, 0, FScreenWorkMode == swm_InsertMode && FMouseDown, 0, m_line.get());
            if (located) {
                // The mark jumps to the snapped tick while the pointer is over a staff. If that
                // tick has no place on the line, TickToPixel gives a negative x and the mark stays
                // at the pointer.
                const int snapped = TickToPixel(snappedTickAt(lx));
                if (snapped >= 0)
                    mark = snapped;
            }
        }
        // The red mark in the ruler follows the pointer.
        if (m_mouseMarkX >= 0)
            drawMouseMark(m_mouseMarkX);
        // The old mark was inverted away just above, while m_mouseMarkX still held its place.
        // Outside the view the field becomes -1, so the next move has nothing to erase.
        m_mouseMarkX = mark >= 0 && mark <= width() ? mark : -1;
        if (m_mouseMarkX >= 0)
            drawMouseMark(m_mouseMarkX);
        if (y > RulerHeight && !m_pressed)
            MoveInsertGhost(x, y);
        if (y <= RulerHeight || !m_pressed)
            return;
        switch (FScreenWorkMode) {
        case swm_SelectMode:
            BeginFrameSelection(lineedit::shiftState(m), lx, ly);
            break;
        case swm_FrameMode: TrackFrameSelection(lx, ly); break;
        case swm_InsertMode:
            if (FMouseDown) {
                FollowInsertDrag(lx, ly, located, (m & Qt::ShiftModifier) != 0);
                Invalidate();
            }
            break;
        case swm_TextMode:
            if (FMouseDown && located)
                MoveTextInsert(lx, ly, false, FLineScale);
            break;
        case swm_MoveMode: {
            FollowCtrlKey(m);
            // A pitch drag (square 7) from x 100 begins at 108 or 92, the other drags at 116 or
            // 84, so a shaky click moves nothing. Once FDragStarted is set the square no longer
            // counts, and the pointer may come back to its start.
            const int square = lineedit::dragSquare(FSubMoveMode);
            if (!FDragStarted && std::abs(x - FDragStartX) <= square && std::abs(y - FDragStartY) <= square)
                break;
            TrackMoveDrag(lx, ly, located, (m & Qt::ControlModifier) != 0, (m & Qt::ShiftModifier) != 0);
            break;
        }
        default: break;
        }
    } catch (const zor::ZorError&) {
        // A position outside the checked range is not followed.
    }
}

void TLineEditor::finishMoveDrag(std::int32_t lx, std::int32_t ly)
{
    // FSubMoveMode, set when the drag was prepared, picks the edit. The symbol, pitch and mark
    // branches also ask for FDragStarted, so a press released inside the drag square changes none
    // of them.
    const std::uint8_t code = FSubMoveMode;
    if (code >= ssm_GHotSpot_lt && code <= ssm_GHotSpot_bm) {
        // A resize hot spot: the symbol takes its new extent.
        if (FDragStarted)
            FinishSymbolDrag(lx - FDownX);
    } else if (code >= ssm_BowHotSpot0 && code <= ssm_Bow2HotSpot3) {
        CommitSlurPoint();
    } else if (code == PitchMove || code == PitchCopy) {
        if (FDragStarted)
            CommitNotePitch(code == PitchCopy);
        // 255 lies outside the MIDI range and so stands for no pitch; it is set even if the drag
        // never started.
        FInsertNote.Pitch = 255;
    } else if (code == MarksMove || code == MarksCopy) {
        // The drop needs the bar under the release point, so that point is located again; released
        // off the staves, the marks stay where they were.
        if (FDragStarted && LocateAt(lx, ly, 0, false, 0, m_line.get()))
            (void)DropMarkedObjects(lx, ly, code == MarksCopy);
    }
    // Page objects (17, 18) do not exist in the line view.
}

void TLineEditor::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers /*m*/, int x, int y)
{
    // Capture and timer are given back before any test, so no early return can leave them active.
    ReleaseCapture();
    if (m_dragTimer) {
        killWindowTimer(DragTimerId);
        m_dragTimer = false;
    }
    // Copied and cleared at once, so m_pressed is false on every way out, including the one
    // through the exception handler.
    const bool pressed = m_pressed;
    m_pressed = false;
    if (!m_ready || !m_line) {
        FMouseDown = false;
        return;
    }
    try {
        std::int32_t lx = 0, ly = 0;
        ClientToLine(x, y, lx, ly);
        // Handled before the test of pressed, because a right press never sets m_pressed. With the
        // song's own tracks shown there is no object menu.
        if (b == Qt::RightButton) {
            if (y <= RulerHeight) {
                if (m_window)
                    m_window->LineHeaderMenu(x, y);
            } else if (!m_ownStaves && LocateAt(lx, ly, 0, false, 0, m_line.get())) {
                if (m_window)
                    m_window->LineObjectMenu(x, y);
            }
            return;
        }
        if (b != Qt::LeftButton || !pressed) {
            FMouseDown = false;
            return;
        }
        switch (FScreenWorkMode) {
        case swm_SelectMode: {
            std::int32_t count = 0;
            int kind = 0;
            // The menu needs a screen point, hence the mapping from client pixels.
            if (m_window && HiddenBarsMarkerAt(0, lx, count, kind, ly)) {
                const QPoint at = mapToGlobal(QPoint(x, y));
                m_window->LineHiddenBarsMenu(at.x(), at.y(), count, kind);
            }
            break;
        }
        case swm_InsertMode:
            if (FMouseDown && m_insertBegun)
                FinishInsert(lx, ly, FLineScale);
            break;
        case swm_TextMode:
            if (FMouseDown) {
                CommitTextEntry();
                Invalidate();
                (void)NextToolSyllable();
                if (m_window)
                    m_window->LineTextCommitted();
            }
            break;
        case swm_MoveMode:
            // finishMoveDrag reads FDragStarted and FSubMoveMode, so the mode and flags go back to
            // select only after it.
            finishMoveDrag(lx, ly);
            FScreenWorkMode = swm_SelectMode;
            FDragStarted = false;
            FClickOnly = false;
            Invalidate();
            break;
        case swm_FrameMode:
            // The rubber band was a passing mode; the one in force before it returns once the
            // objects are marked.
            FinishFrameSelection();
            FScreenWorkMode = FPrevWorkMode;
            Invalidate();
            break;
        default: break;
        }
    } catch (const zor::ZorError&) {
        // The gesture ends without an edit.
    }
    FMouseDown = false;
    m_insertBegun = false;
}

void TLineEditor::onWindowTimer(int id)
{
    if (id != DragTimerId)
        return;
    // The window timer would repeat, so its first tick ends it.
    killWindowTimer(DragTimerId);
    m_dragTimer = false;
    // A press held on a marked object without moving: the pointer shows
    // that a release now moves (or with Ctrl copies) the marks.
    if (FScreenWorkMode == swm_MoveMode && FClickOnly)
        UpdateCursor();
}

void TLineEditor::doubleClickAt(std::int32_t lx, std::int32_t ly, Qt::KeyboardModifiers m)
{
    // The first click of the pair marked the object under the pointer.
    if (FMarkedList.Count() == 1) {
        if (const TMarkedStringObj* entry = SingleMarkedTextEntry()) {
            // Chord names, karaoke texts and lyrics are retyped in place.
            OpenInPlaceEdit(0, *entry, 0, 0);
            return;
        }
        if (FMarkedList[0]->Kind == mk::TrackText) {
            EditMarkedTrackText();
            return;
        }
    }
    if (FScreenSubSelectMode != ssm_Bars && FScreenSubSelectMode != ssm_SystemBars)
        return;
    // With one staff selected the double click takes the whole line, and with the whole line it
    // goes back to one staff. OneStaff is set before selectAt so that the new selection is made
    // with it.
    const std::uint8_t other = FScreenSubSelectMode == ssm_Bars ? ssm_SystemBars : ssm_Bars;
    FSelectedBars.OneStaff = other == ssm_Bars;
    selectAt(lx, ly, lineedit::shiftState(m) | DoubleClick, other);
    Invalidate();
}

void TLineEditor::FinishFrameSelection()
{
    if (FFraming)
        DrawRubberBand(FDownX, FDownY, FRubberX, FRubberY);
    FFraming = false;
    if (!m_song || !m_layout || !m_line)
        return;
    // The band may be drawn in any direction: pressed at (300, 200) and released at (120, 80), it
    // covers 120 to 300 across and 80 to 200 down.
    const std::int32_t left = std::min(FDownX, FRubberX), right = std::max(FDownX, FRubberX);
    const std::int32_t top = std::min(FDownY, FRubberY), bottom = std::max(FDownY, FRubberY);
    TSymbolObjectList found;
    CollectLineObjects(OutputCanvas(), *m_song, *m_layout, *m_line, false, 0, left, top, right, bottom, FLineScale,
                       found, ScoreNumber);
    // An empty band leaves the existing marks alone.
    if (found.empty())
        return;
    SetDimMode(0, false);
    FMarkedList.UnmarkType(mk::FreeObject);
    MarkCollectedObjects(found);
}
