// The piano roll: the key grid's mouse behaviour and the multi grid's
// painting.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "sonarch/u_ActivityList.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"

#include "sequencer/k_Orv.h"

#include <algorithm>

#include "platform/plat_Canvas.h"
#include "Zor_Lib/u_global_gui.h"

// ---------------------------------------------------------------- TKeyGrid

TKeyGrid::TKeyGrid(QWidget* owner, int rowHeight)
    : TFirstGridWindow(owner, rowHeight)
{
    setObjectName(QStringLiteral("KeyGrid"));
    // Passed to the owner with each edit, so that it knows which kind of editor the change comes
    // from.
    m_editorKind = PianoRollKind;
}

// Rows run downwards from key 127. With top row 30 and row height 10, y = 25 falls in row 2 and
// gives key 95, whose top RowTopOfKey puts at 20. The result is not clamped and can be negative
// below the last key, so callers test the range.
int TKeyGrid::KeyOfY(int y) const
{
    return 127 - ((m_rowHeight > 0 ? y / m_rowHeight : 0) + m_topRow);
}

int TKeyGrid::RowTopOfKey(int key) const
{
    return (127 - key - m_topRow) * m_rowHeight;
}

// Returns 0 when no note lies there, 1 when the note was newly marked, 2 when it was marked
// already and 3 when keepOthers made it lose its mark. The tick counts from the song's start and
// is made relative to the part for the search.
int TKeyGrid::SelectNoteAt(std::int32_t tick, int key, bool keepOthers)
{
    if (!m_part || !m_song || key < 0 || key > 127)
        return 0;
    const std::int32_t rel = zor::checkedSub(tick, m_part->StartTick);
    const TNoteFind n = m_part->NoteList.FindNoteAround(rel, key);
    if (!n)
        return 0;
    TMarkedList& marks = m_song->MarkedList;
    TMarkedMidiObj* existing = FindMarkedMidiEvent(marks, n.On.Tick, n.On.Msg, n.Off.Msg);
    if (!existing) {
        // Other marks are dropped only when an unmarked note is hit. A press on a marked note
        // leaves the whole selection intact, so that it can be dragged together.
        if (!keepOthers)
            marks.UnmarkAll();
        MarkEvent(n.On.Tick, n.Off.Msg, n.On.Msg);
        Invalidate();
        return 1;
    }
    if (keepOthers) {
        marks.UnmarkAt(marks.IndexOf(existing));
        Invalidate();
        return 3;
    }
    return 2;
}

bool TKeyGrid::inEndZone(std::int32_t rel, int key) const
{
    if (!m_part || !m_song)
        return false;
    const TNoteFind n = m_part->NoteList.FindNoteAround(rel, key);
    if (!n)
        return false;
    // The zone is the note's last 6 pixels, 18 ticks at 3 ticks per pixel; a shorter note lies in
    // it entirely. Only marked notes have one.
    const std::int32_t zone = zor::checkedRoundInt(6 * m_ticksPerPixel);
    return rel >= zor::checkedSub(n.Off.Tick, zone) &&
           IsMidiEventMarkedAt(m_song->MarkedList, zor::checkedAdd(m_part->StartTick, n.On.Tick), key, 0, 0);
}

// Decides what the gesture starts as. A hit note is selected and becomes a press or a resize,
// Shift on any other spot opens a rubber band, and a remaining left press can grow into the pen or
// eraser stroke that MouseUp carries out. The press state is reset for every button, but only the
// left one goes further.
void TKeyGrid::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    TFirstGridWindow::MouseDown(b, m, x, y);
    m_pressKey = m_targetKey = -1;
    m_drawnX = -1;
    m_resizeX = -1;
    m_framesShown = false;
    if (m_owner)
        m_owner->ZorFarbverlaufClick();
    setFocus();
    if (!m_part || !m_song || b != Qt::LeftButton)
        return;
    try {
        const std::int32_t tick = XToUnsnappedTick(x);
        const std::int32_t rel = zor::checkedSub(tick, m_part->StartTick);
        const int key = KeyOfY(y);
        m_pressKey = m_targetKey = key;
        const bool ctrl = (m & Qt::ControlModifier) != 0;
        const int found = SelectNoteAt(tick, key, ctrl);
        if (found == 1 || found == 2) {
            if (m_doubleClick) {
                m_song->MarkedList.UnmarkAll();
                MarkAllNotes();
            } else {
                // SelectNoteAt has already marked the note, so even the first press on an unmarked
                // note's end can start a resize.
                if (m_lengthMode && inEndZone(rel, key)) {
                    SetDragMode(dragmode::Resize);
                    setCursor(Qt::SizeHorCursor);
                } else {
                    SetDragMode(dragmode::Press);
                    // Only a note that was marked before the press arms the timer. The first press
                    // just selects, and holding a later one leads to the move or copy drag in
                    // HoldTimerTick.
                    if (found == 2)
                        StartHoldTimer(HoldIntervalMs);
                }
                // An existing note sounds with its own velocity, an empty spot with m_newVelocity.
                // MouseUp sends the matching release for m_pressKey.
                if (const TNoteFind n = m_part->NoteList.FindNoteAround(rel, key))
                    SendKey(144, key, n.On.Msg->Data2);
            }
            if (m_owner)
                m_owner->UpdateInfo();
        } else if (m & Qt::ShiftModifier) {
            SetDragMode(dragmode::RubberBand);
            setCursor(ProgramCursor(11)); // "MULTISELECT"
        } else {
            // A note just unmarked by Ctrl (result 3) also arrives here. The Ctrl branch therefore
            // leaves the other marks alone and only refreshes the info, or extends the marks on a
            // double click.
            if (ctrl) {
                if (m_doubleClick)
                    ExtendMarks(rel);
                else if (m_owner)
                    m_owner->UpdateInfo();
            } else if (m_song->MarkedList.HasMarks()) {
                m_song->MarkedList.UnmarkAll();
                Invalidate();
                if (m_owner)
                    m_owner->MarksCleared();
            }
            SetDragMode(dragmode::Press);
            SendKey(144, key, m_newVelocity);
        }
        if (m_owner && key >= 0 && key <= 127)
            m_owner->ShowKeyInKeyRoll(key, true);
    } catch (const zor::ZorError&) {
        // With the press key at -1, MouseUp skips its editing branch and just ends the gesture.
        m_pressKey = m_targetKey = -1;
    }
}

// Shows the resize cursor exactly where a press would start a resize. That needs a marked note, so
// without marks there is nothing to test.
void TKeyGrid::MouseHover(int x, int y)
{
    if (!m_part || !m_song || !m_song->MarkedList.HasMarks())
        return;
    try {
        const std::int32_t rel = zor::checkedSub(XToUnsnappedTick(x), m_part->StartTick);
        if (m_lengthMode && inEndZone(rel, KeyOfY(y)))
            setCursor(Qt::SizeHorCursor);
        else
            unsetCursor();
    } catch (const zor::ZorError&) {
    }
}

// Inverts the pixels, so a second call with the same arguments restores them. Every user relies on
// this to erase the stroke. The two x values may come in either order, and the added 1 keeps the
// rectangle visible when they are equal.
void TKeyGrid::invertNoteRect(int x1, int x2, int key)
{
    plat::Canvas& c = GetCanvas();
    const int top = RowTopOfKey(key);
    c.SetROP2(plat::R2_NOT);
    c.Pen.Mode = plat::pmNot;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clBlack;
    c.Rectangle(std::min(x1, x2), top, std::max(x1, x2) + 1, top + m_rowHeight - 1);
    // Back to copy mode, or whatever is drawn next would be inverted too.
    c.Pen.Mode = plat::pmCopy;
    c.SetROP2(plat::R2_COPYPEN);
}

void TKeyGrid::PressMove(int x, int /*y*/)
{
    if (m_pressKey < 0 || m_pressKey > 127)
        return;
    if (m_drawnX >= 0)
        invertNoteRect(m_pressPoint.x(), m_drawnX, m_pressKey);
    // -1 means that no stroke is on screen. Clamping at 0 keeps a pointer left of the window from
    // producing that value, which would leave the stroke unerased.
    m_drawnX = std::max(x, 0);
    invertNoteRect(m_pressPoint.x(), m_drawnX, m_pressKey);
}

void TKeyGrid::PressDragMove(int x, int y)
{
    PressMove(x, y);
    // The cursor announces what MouseUp will do: a stroke to the right inserts a note, one to the
    // left erases.
    setCursor(ProgramCursor(x > m_pressPoint.x() ? 13 : 9)); // "INSERTPEN", "DELETEGOM"
}

void TKeyGrid::PressEnd(int /*x*/, int /*y*/)
{
    if (m_drawnX >= 0)
        invertNoteRect(m_pressPoint.x(), m_drawnX, m_pressKey);
    m_drawnX = -1;
}

// Ends the gesture. Press and release beyond the same end of the part switch to the part found
// there, and a finished stroke inserts or erases notes. All else, such as moves, resizes and
// rubber bands, is left to the base class at the end.
void TKeyGrid::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    try {
        if (m_pressKey >= 0 && m_pressKey <= 127 && m_part && m_song) {
            if (m_owner)
                m_owner->ShowKeyInKeyRoll(m_pressKey, false);
            SendKey(128, m_pressKey, 0);
            const std::int32_t p = XToUnsnappedTick(m_pressPoint.x());
            std::int32_t q = XToUnsnappedTick(x);
            const std::int32_t S = m_part->StartTick;
            const std::int32_t E = m_part->EndTick;
            // Both points must lie on the same side. For a part from 1920 to 3840, press 4000 and
            // release 4100 switch parts, while release 3000 does not.
            if ((p >= E && q > E) || (p < S && q < S)) {
                // The gesture lies beyond the part: the track's part there
                // becomes the edited one.
                int index = -1;
                TPart* other = m_trackNumber >= 1 && m_trackNumber <= 64
                                   ? m_song->Track(m_trackNumber).FindPartAt(p, index)
                                   : nullptr;
                // the gesture's feedback is inverted back first
                drawGestureFeedback();
                // These are reset only after the feedback was inverted, because the drawing
                // depends on them to hit the same pixels again.
                m_framesShown = false;
                m_drawnX = -1;
                m_dragMode = dragmode::Idle;
                if (other && m_owner)
                    m_owner->SwitchPart(other, m_trackNumber, p);
            } else if (m_dragMode == dragmode::PressDrag && b == Qt::LeftButton) {
                const std::int32_t length = PartLength();
                const std::int32_t rp = zor::checkedSub(p, S);
                q = zor::checkedSub(q, S);
                // A stroke past the part's end is cut back to a 128th before it, so the new note
                // still ends inside the part.
                if (q > length)
                    q = zor::checkedSub(length, static_cast<std::int32_t>(TickerRes.HundredTwentyEighth));
                if (m_drawnX >= 0)
                    invertNoteRect(m_pressPoint.x(), m_drawnX, m_pressKey);
                m_drawnX = -1;
                if (q < rp) {
                    // Old marks go before the erasing, since EraseKeyRange may mark what is left
                    // of a note and that mark has to survive.
                    if (m_song->MarkedList.HasMarks()) {
                        m_song->MarkedList.UnmarkAll();
                        if (m_owner)
                            m_owner->MarksCleared();
                    }
                    EraseKeyRange(rp, q);
                    Invalidate();
                } else if (q > rp) {
                    std::int32_t s = rp, e = q;
                    std::unique_ptr<TNoteMsgList> added, removed;
                    // Only works out the change: notes to add and notes that must give way.
                    // Nothing is edited until the owner receives the lists. The velocity is at
                    // least 1 because a MIDI note-on with velocity 0 counts as a note-off.
                    PlaceNote(s, e, {}, m_part->NoteList, nullptr, added, removed, m_autoQuantise, 0,
                              static_cast<std::uint8_t>(std::clamp(m_newVelocity, 1, 127)), m_pressKey,
                              zor::checkedSub(length, 1));
                    if (added && added->Count() > 0) {
                        if (m_owner) {
                            // If notes have to give way, both lists go over in one call; otherwise
                            // it is a plain insertion. The lists are moved, so they must not be
                            // read afterwards.
                            if (removed && removed->Count() > 0)
                                m_owner->ReplaceNotes(m_editorKind, m_trackNumber, std::move(added),
                                                      std::move(removed), m_part);
                            else
                                m_owner->NoteEdit(1, m_editorKind, m_instrument, std::move(added), m_part,
                                                  m_trackNumber);
                        }
                        // the new note, once the owner has applied it
                        SelectNoteAt(zor::checkedAdd(zor::checkedAdd(S, rp), 1), m_pressKey, false);
                    } else if (m_autoQuantise) {
                        // No note came out of the stroke, so with automatic quantising on it acts
                        // on the marked notes instead.
                        QuantiseMarkedNotes(true);
                    }
                    if (m_song->MarkedList.HasMarks() && m_owner)
                        m_owner->UpdateInfo();
                    Invalidate();
                }
                // the machine's release finds nothing left to do
                m_dragMode = dragmode::Idle;
                m_doubleClick = false;
                TFirstPlayWindow::MouseUp(b, m, x, y);
                // Set after the base release, which ran in Idle mode, so that the last gesture is
                // still recorded as a stroke.
                m_lastDragMode = dragmode::PressDrag;
                m_pressKey = -1;
                return;
            }
        }
    } catch (const zor::ZorError&) {
        // a gesture beyond the tick range ends without an edit
    }
    m_pressKey = -1;
    TFirstPlayWindow::MouseUp(b, m, x, y);
}

// Clears the stretch from q up to p on the pressed key. Both are relative to the part, and p, the
// press point, is the right end. Take notes 0 to 960 and 1100 to 1500 with q = 480 and p = 1200:
// both are removed, and pieces 0 to 480 and 1200 to 1500 are added. Notes that start inside the
// stretch without reaching p disappear completely.
void TKeyGrid::EraseKeyRange(std::int32_t p, std::int32_t q)
{
    if (!m_part || q >= p || m_pressKey < 0 || m_pressKey > 127)
        return;
    const int key = m_pressKey;
    const TMidiCounterColl& list = m_part->NoteList;
    const TNoteFind n1 = list.FindNoteAround(p, key);
    const TNoteFind n2 = list.FindNoteAround(q, key);
    std::unique_ptr<TNoteMsgList> added, removed;
    // Skips the two notes at the ends, which are put on the removal list separately and would
    // otherwise stand there twice.
    auto removeStartingBetween = [&](std::int32_t from, std::int32_t to) {
        for (const TNoteFind& n : NotesStartingIn(list, key, from, to))
            if (!(n1 && n.On.Tick == n1.On.Tick) && !(n2 && n.On.Tick == n2.On.Tick))
                AppendNote(removed, NoteOf(n));
    };
    // A piece keeps the velocities, flags and attributes of its note. An empty piece is left out,
    // as when the stretch begins exactly at the note's start.
    auto addPiece = [&](const TNoteFind& n, std::int32_t from, std::int32_t to) {
        if (to > from)
            AppendNote(added, TNoteMsg(static_cast<std::uint8_t>(key), n.On.Msg->Data2, n.Off.Msg->Data2, from,
                                       to - from, n.On.Msg->Flags, n.On.Msg->Attributes.get(), -1));
    };
    if (n1 && n2 && n1.On.Tick == n2.On.Tick) {
        // One note covers the whole stretch: it is marked instead.
        MarkNotesInRange(n1.On.Tick, n1.On.Tick, key, key);
        if (m_owner)
            m_owner->UpdateInfo();
        return;
    }
    if (n1 || n2) {
        if (n1) {
            AppendNote(removed, NoteOf(n1));
            addPiece(n1, p, n1.Off.Tick);
        }
        if (n2) {
            AppendNote(removed, NoteOf(n2));
            addPiece(n2, n2.On.Tick, q);
        }
        removeStartingBetween(q, p);
        if (m_owner) {
            // Shortened notes need removal and insertion together, so they go over as a
            // replacement; without pieces a deletion is enough. The code after this reads only
            // ticks from n1 and n2, not their messages, which come from the list being edited.
            if (added && added->Count() > 0)
                m_owner->ReplaceNotes(m_editorKind, m_trackNumber, std::move(added), std::move(removed), m_part);
            else
                m_owner->NoteEdit(2, m_editorKind, m_instrument, std::move(removed), m_part, m_trackNumber);
        }
        // the head left of the stretch is the marked note afterwards, or
        // the tail right of it when no head is left
        if (n2 && q > n2.On.Tick)
            SelectNoteAt(zor::checkedAdd(zor::checkedAdd(m_part->StartTick, n2.On.Tick), 1), key, false);
        else if (n1 && !n2 && n1.Off.Tick > p)
            SelectNoteAt(zor::checkedAdd(zor::checkedAdd(m_part->StartTick, p), 1), key, false);
        return;
    }
    // No note lies under either end, so there is nothing to shorten and only whole notes can go.
    removeStartingBetween(q, p);
    if (removed && removed->Count() > 0 && m_owner)
        m_owner->NoteEdit(2, m_editorKind, m_instrument, std::move(removed), m_part, m_trackNumber);
}

// Inverts the band away first, even without a part, so that none of it stays on screen. Unlike a
// press, the time range uses XToTick rather than the unsnapped conversion.
void TKeyGrid::RubberBandEnd(int x, int y)
{
    InvertRubberBand(m_rubberCorner.x(), m_rubberCorner.y());
    if (!m_part)
        return;
    const std::int32_t t1 = zor::checkedSub(XToTick(std::min(x, m_pressPoint.x())), m_part->StartTick);
    const std::int32_t t2 = zor::checkedSub(XToTick(std::max(x, m_pressPoint.x())), m_part->StartTick);
    // The higher key is passed first. Keys fall as y grows, so the band's corners are sorted by
    // key and may have been dragged in any direction.
    MarkNotesInRange(t1, t2, std::max(KeyOfY(y), KeyOfY(m_pressPoint.y())), std::min(KeyOfY(y), KeyOfY(m_pressPoint.y())));
    Invalidate();
    if (m_owner)
        m_owner->UpdateInfo();
}

void TKeyGrid::DrawResizeOutline(const TMarkedNote& n, int x1, int x2)
{
    // One pixel above the row, as in drawNoteBox, so the outline lies on the note's box.
    const int top = RowTopOfKey(n.On->Data1) - 1;
    GetCanvas().Rectangle(std::min(x1, x2), top, std::max(x1, x2), top + m_rowHeight);
}

void TKeyGrid::DragFramesTo(int x, int y)
{
    showDragFrames(x, y);
    if (m_rowHeight > 0 && m_pressKey >= 0) {
        // The division drops fractions: with rows of 10 pixels, a press at y = 100 and the pointer
        // at 75 give two keys up, while less than a full row either way keeps the key.
        const int target = std::clamp(m_pressKey + (m_pressPoint.y() - y) / m_rowHeight, 0, 127);
        // Sounds only on a change of key, not on every mouse move, and releases the previous key
        // first.
        if (target != m_targetKey && m_soundPort >= 0) {
            SendKey(128, m_targetKey, 0);
            PreviewKey(target, m_newVelocity);
        }
        m_targetKey = target;
    }
}

void TKeyGrid::DrawPressFeedback()
{
    if (m_drawnX >= 0)
        invertNoteRect(m_pressPoint.x(), m_drawnX, m_pressKey);
}

void TKeyGrid::DrawNoteFrame(std::int32_t start, std::int32_t end, int rowOffset, int key)
{
    const int top = RowTopOfKey(key + rowOffset) - 1;
    GetCanvas().Rectangle(TickToX(start), top, TickToX(end), top + m_rowHeight);
}

void TKeyGrid::drawNoteBox(std::int32_t on, std::int32_t off, int key, plat::TColor color)
{
    // the box ends at the note's last tick
    const int x1 = TickToX(on);
    const int x2 = TickToX(zor::checkedSub(off, 1));
    // Leaves out boxes that end left of the window and notes whose two ends fall on the same pixel
    // at the current scale.
    if (x2 < 0 || x2 - x1 < 1)
        return;
    plat::Canvas& c = GetCanvas();
    c.Pen.Mode = plat::pmCopy;
    DrawBevelBox(c, x1, RowTopOfKey(key) - 1, x2 - x1, m_rowHeight, color, 4);
}

void TKeyGrid::DrawNote(bool marked, std::int32_t start, int key, std::int32_t end)
{
    drawNoteBox(start, end, key, marked ? gridcolor::MarkedNote : gridcolor::Note);
}

// ---------------------------------------------------------------- TMultiGrid

TMultiGrid::TMultiGrid(QWidget* owner, int rowHeight)
    : TKeyGrid(owner, rowHeight)
{
    setObjectName(QStringLiteral("MultiGrid"));
    m_ticksPerPixel = 3.0;
    m_startBar = 1;
    // Puts key 97 in the top row, as the rows count down from 127.
    m_topRow = 30;
    m_lengthMode = MainSettingBool(1266, true);
    SetColor(plat::clWhite);
}

void TMultiGrid::CallMouseRUp(int x, int y)
{
    if (m_owner)
        m_owner->ShowPopup(x, y);
}

// Ticks in the list are relative to the part, so its start is added before drawing. Stopping at
// the first event past the window relies on the list being ordered by tick.
void TMultiGrid::paintPartNotes(const TPart& part, plat::TColor color)
{
    const std::int32_t windowEnd = GetEndTick();
    for (const auto& e : part.NoteList) {
        const std::int32_t on = zor::checkedAdd(part.StartTick, e->Tick);
        if (on > windowEnd)
            break;
        for (const TMidiMsg& m : e->Messages) {
            // Only note-ons lead to a box; the end comes from the matching note-off, and a note
            // without one is not drawn.
            if (GetMsgKind(m) != 144 || m.Data1 > 127)
                continue;
            const TNoteFind n = part.NoteList.FindNoteOnAndOff(m.Data1, m.Data2, e->Tick);
            if (!n)
                continue;
            drawNoteBox(on, zor::checkedAdd(part.StartTick, n.Off.Tick), m.Data1, color);
        }
    }
}

// Paints from back to front: the area outside, the part's range with its beat lines, other parts,
// the part's own notes and then the marks. Each fill covers what is beneath it, so moving one
// changes what stays visible.
void TMultiGrid::Paint()
{
    plat::Canvas& c = GetCanvas();
    const int w = width();
    const int h = height();
    const int rows = m_rowHeight > 0 ? h / m_rowHeight : 0;
    auto fillRows = [&](int x1, int x2, plat::TColor back, plat::TColor black, plat::TColor line) {
        c.Brush.Style = plat::TBrushStyle::bsSolid;
        c.Brush.Color = back;
        c.FillRect(plat::TRect{x1, 0, x2, h});
        // Runs one row past the full ones, so that a partly visible row at the bottom is painted
        // as well.
        for (int r = 0; r <= rows; ++r) {
            const int key = 127 - (r + m_topRow);
            const int top = r * m_rowHeight;
            if (TKeyRoll::IsBlackKey(key)) {
                c.Brush.Color = black;
                c.FillRect(plat::TRect{x1, top, x2, top + m_rowHeight});
            }
            c.Pen.Color = line;
            c.MoveTo(x1, top + m_rowHeight - 1);
            c.LineTo(x2, top + m_rowHeight - 1);
        }
    };
    try {
        c.Pen.Mode = plat::pmCopy;
        c.Pen.Width = 1;
        fillRows(0, w, gridcolor::OutsideBackground, gridcolor::OutsideBlackKeyRow, gridcolor::OutsideBlackKeyRow);
        if (m_part && m_song) {
            int x1 = 0, x2 = 0;
            if (partRangeInView(*m_part, x1, x2)) {
                fillRows(x1, x2, gridcolor::PartBackground, gridcolor::BlackKeyRow, gridcolor::RowLine);
                PaintBeatLines();
            }
            forOtherPartsOfTrack([&](const TPart& other, int ox1, int ox2) {
                fillRows(ox1, ox2, gridcolor::BlackKeyRow, gridcolor::rgb(202, 199, 194), gridcolor::RowLine);
                paintPartNotes(other, gridcolor::OtherPartNote);
            });
            // the notes of selected parts of other tracks
            if (m_showOtherTracks)
                forSelectedPartsOfOtherTracks(
                    [&](const TPart& part) { paintPartNotes(part, gridcolor::OtherPartNote); });
            // Drawn after the other parts' notes, so the edited part's notes lie on top where they
            // overlap.
            paintPartNotes(*m_part, gridcolor::Note);
            DrawMarks(true);
        }
        ShowPlayCursor(m_playTick);
        // The feedback inverts the pixels beneath it, so it has to follow the notes and marks.
        // Erasing it later by a second inversion then brings back the finished picture.
        drawGestureFeedback();
        if (m_stepNotes)
            for (int i = 0; i < m_stepNotes->Count(); ++i)
                DrawStepNote(*(*m_stepNotes)[i]);
    } catch (const zor::ZorError&) {
        // a song beyond the tick range paints what it reached
    }
}
