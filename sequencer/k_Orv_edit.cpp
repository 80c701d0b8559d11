// The note grid base: marks, and the move, copy and length edits of the
// marked notes, computed on copies and handed to the owner.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "editing/u_do_NoteAction.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_Instrument.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "sonarch/u_ActivityList.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"

#include "sequencer/k_Orv.h"

#include <algorithm>
#include <limits>

#include "platform/plat_Canvas.h"
#include "Zor_Lib/u_global_gui.h"

using zor::checkedAdd;
using zor::checkedSub;

// Turns marks and mouse gestures into edits of one part's notes, without changing the part's own
// note list here. The marks live in the song, so a move, resize or delete first resolves them to
// messages through MarkedNotes, then gathers note records to add or remove and passes them to
// m_owner. A move also rebuilds the marks by tick and key afterwards. Ticks are relative to the
// part, and StartTick is added for drawing and bar lookups. Drag feedback is drawn inverted, so a
// second drawing at the same place erases the first: erase at the stored point, store the new one,
// draw again.
std::vector<TNoteFind> TFirstGridWindow::NotesStartingIn(const TMidiCounterColl& list, int key, std::int32_t from,
                                                         std::int32_t to)
{
    std::vector<TNoteFind> found;
    if (from > to)
        return found;
    TMsgFind on = list.FindNextMsgOfKind(144, key, from);
    while (on && on.Tick <= to) {
        TNoteFind n = list.FindNoteAt(on.Tick, key);
        if (n)
            found.push_back(n);
        // Stepping one tick past the note just found guarantees progress, and yields at most one
        // note per tick for a key.
        on = list.FindNextMsgOfKind(144, key, checkedAdd(on.Tick, 1));
    }
    return found;
}

TNoteMsg TFirstGridWindow::NoteOf(const TNoteFind& n)
{
    return TNoteMsg(n.On.Msg->Data1, n.On.Msg->Data2, n.Off.Msg->Data2, n.On.Tick, checkedSub(n.Off.Tick, n.On.Tick),
                    n.On.Msg->Flags, n.On.Msg->Attributes.get(), -1);
}

// Builds a record with the key, velocities, flags and attributes of a marked note but with other
// bounds; the resize uses it for the new length.
TNoteMsg TFirstGridWindow::NoteOf(const TMarkedNote& n, std::int32_t start, std::int32_t end)
{
    return TNoteMsg(n.On->Data1, n.On->Data2, n.Off->Data2, start, checkedSub(end, start), n.On->Flags,
                    n.On->Attributes.get(), -1);
}

TNoteMsg TFirstGridWindow::NoteOf(const TMarkedNote& n)
{
    return NoteOf(n, n.Tick, n.OffTick);
}

// Creates the list with its first note, so a null list means nothing was gathered. Callers test
// for null before they count.
void TFirstGridWindow::AppendNote(std::unique_ptr<TNoteMsgList>& list, TNoteMsg note)
{
    if (!list)
        list = std::make_unique<TNoteMsgList>();
    list->Add(std::make_unique<TNoteMsg>(std::move(note)));
}

std::int32_t TFirstGridWindow::PartLength() const
{
    return m_part ? checkedSub(m_part->EndTick, m_part->StartTick) : 0;
}

// Resolves the marks of this track to on and off messages in the part's current list, in mark
// order. The message pointers point into that list, so the result is for use within one operation
// and is fetched anew each time.
std::vector<TFirstGridWindow::TMarkedNote> TFirstGridWindow::MarkedNotes() const
{
    std::vector<TMarkedNote> notes;
    if (!m_song || !m_part)
        return notes;
    const TMarkedList& marks = m_song->MarkedList;
    for (int i = 0; i < marks.Count(); ++i) {
        const auto* m = dynamic_cast<const TMarkedMidiObj*>(marks.Items(i));
        if (!m || m->Kind != mk::MidiNote || m->TrackNo != m_trackNumber)
            continue;
        // A mark whose note is no longer found in the part is passed over and does not fail the
        // whole operation.
        const TNoteFind n = m_part->NoteList.FindNoteOnAndOff(m->Data1, m->Data2, m->Tick);
        if (n)
            notes.push_back({n.On.Tick, n.Off.Tick, n.On.Msg, n.Off.Msg});
    }
    return notes;
}

// Marks one note unless it is already marked. The off message comes before the on message in the
// parameters, and the tick is relative to the part.
void TFirstGridWindow::MarkEvent(std::int32_t tick, TMidiMsg* offMessage, TMidiMsg* onMessage)
{
    if (!m_song || !m_part || !onMessage)
        return;
    TMarkedList& marks = m_song->MarkedList;
    if (FindMarkedMidiEvent(marks, tick, onMessage, offMessage))
        return;
    // The entry carries both positions, the tick inside the part and the tick in the song.
    auto entry = std::make_unique<TMarkedMidiObj>(tick, offMessage, onMessage, checkedAdd(m_part->StartTick, tick));
    entry->TrackNo = m_trackNumber;
    if (m_trackNumber >= 1 && m_trackNumber <= 64)
        entry->PartIndex = m_song->Track(m_trackNumber).Parts.IndexOf(m_part);
    entry->ListIndex = marks.Count();
    marks.Add(std::move(entry));
}

// The key bounds are cut to 0..127 and both tick bounds are inclusive. The result tells whether
// notes were found, including ones that had been marked before.
bool TFirstGridWindow::MarkNotesInRange(std::int32_t from, std::int32_t to, int high, int low)
{
    if (!m_part)
        return false;
    bool any = false;
    for (int key = std::max(low, 0); key <= std::min(high, 127); ++key)
        for (const TNoteFind& n : NotesStartingIn(m_part->NoteList, key, from, to)) {
            MarkEvent(n.On.Tick, n.Off.Msg, n.On.Msg);
            any = true;
        }
    return any;
}

void TFirstGridWindow::MarkAllNotes()
{
    if (!m_part)
        return;
    // One below the largest tick, because NotesStartingIn adds 1 to each tick it finds and that
    // sum must still fit in 32 bits.
    MarkNotesInRange(0, std::numeric_limits<std::int32_t>::max() - 1, 127, 0);
    Invalidate();
}

// Grows the marks towards a tick, over all keys. With marked notes starting at 100 and 300, tick
// 500 marks the starts in 300..500, tick 50 those in 50..100, and tick 200 fills 100..300.
void TFirstGridWindow::ExtendMarks(std::int32_t tick)
{
    const std::vector<TMarkedNote> notes = MarkedNotes();
    if (notes.empty())
        return;
    std::int32_t first = notes.front().Tick;
    std::int32_t last = first;
    for (const TMarkedNote& n : notes) {
        first = std::min(first, n.Tick);
        last = std::max(last, n.Tick);
    }
    if (tick > last)
        MarkNotesInRange(last, tick, 127, 0);
    else if (tick < first)
        MarkNotesInRange(tick, first, 127, 0);
    else
        MarkNotesInRange(first, last, 127, 0);
    Invalidate();
}

// Draws the marked notes as marked or plain. With show false the marks are dropped too, but only
// after the drawing, which needs them to find the notes.
void TFirstGridWindow::DrawMarks(bool show)
{
    if (!m_song || !m_part || !m_song->MarkedList.HasMarks())
        return;
    GetCanvas().SetROP2(plat::R2_COPYPEN);
    for (const TMarkedNote& n : MarkedNotes())
        DrawNote(show, checkedAdd(m_part->StartTick, n.Tick), n.On->Data1, checkedAdd(m_part->StartTick, n.OffTick));
    if (!show)
        m_song->MarkedList.UnmarkAll();
}

// Marks notes again by start and key, since a replacement may have left the earlier message
// pointers stale. Each position must match a note start exactly, otherwise it gets no mark.
void TFirstGridWindow::RemarkNotes(const std::vector<TSaveObj>& notes)
{
    if (!m_part)
        return;
    for (const TSaveObj& s : notes) {
        // The search begins two ticks early, so the next line has to reject a neighbouring note
        // that starts just before the wanted one.
        const TNoteFind n = m_part->NoteList.FindNextNote(checkedSub(s.Tick, 2), s.Key);
        if (n && n.On.Tick == s.Tick)
            MarkEvent(s.Tick, n.Off.Msg, n.On.Msg);
    }
}

// Draws the frames of the marked notes at a drag offset. The offset is press point minus pointer,
// so a positive dx means a drag to the left, and the shift is subtracted from the ticks.
void TFirstGridWindow::DrawDragFrames(int dx, int dy)
{
    const std::vector<TMarkedNote> notes = MarkedNotes();
    // MarkedNotes is empty without a part, so m_part can be used below this test.
    if (notes.empty())
        return;
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsClear;
    c.Pen.Width = 2;
    c.Pen.Mode = plat::pmNot;
    const std::int32_t shift = zor::checkedRoundInt(dx * m_ticksPerPixel);
    // Division truncates toward zero: with rows of 10 pixels a dy of -19 counts as -1 row. A row
    // height of zero gives no row shift instead of a division by zero.
    const int rows = m_rowHeight > 0 ? dy / m_rowHeight : 0;
    for (const TMarkedNote& n : notes)
        DrawNoteFrame(checkedSub(checkedAdd(m_part->StartTick, n.Tick), shift),
                      checkedSub(checkedAdd(m_part->StartTick, n.OffTick), shift), rows, n.On->Data1);
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
}

// Erases the old frames before drawing the new ones, then records the point, because
// eraseDragFrames has to repeat the drawing with exactly the same offset.
void TFirstGridWindow::showDragFrames(int x, int y)
{
    eraseDragFrames();
    DrawDragFrames(m_pressPoint.x() - x, m_pressPoint.y() - y);
    m_framePoint = QPoint(x, y);
    m_framesShown = true;
}

// Inverts the frames once more at their recorded point. The flag keeps a second call from drawing
// them back.
void TFirstGridWindow::eraseDragFrames()
{
    if (!m_framesShown)
        return;
    m_framesShown = false;
    DrawDragFrames(m_pressPoint.x() - m_framePoint.x(), m_pressPoint.y() - m_framePoint.y());
}

// Inverts an outline for every marked note with its end shifted by dx pixels. The start stays put,
// since a resize changes only the length.
void TFirstGridWindow::drawResizeOutlines(int dx)
{
    if (!m_part)
        return;
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clBlack;
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = ResizePenWidth();
    c.Pen.Mode = plat::pmNot;
    c.SetROP2(plat::R2_NOT);
    for (const TMarkedNote& n : MarkedNotes()) {
        const int x1 = TickToX(checkedAdd(m_part->StartTick, n.Tick));
        const int x2 = checkedAdd(TickToX(checkedAdd(m_part->StartTick, n.OffTick)), dx);
        DrawResizeOutline(n, x1, x2);
    }
    // The pen mode, raster mode and width are put back so that later drawing on the same canvas
    // does not invert.
    c.SetROP2(plat::R2_COPYPEN);
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
}

// A negative m_resizeX means no outline is on screen, so nothing is inverted. Otherwise the
// outlines toggle: the call removes them if shown and draws them if not.
void TFirstGridWindow::redrawResizeOutlines()
{
    if (m_resizeX >= 0)
        drawResizeOutlines(m_resizeX - m_pressPoint.x());
}

// The first redraw uses the old m_resizeX and erases, the second uses the new one and draws.
// Storing x earlier would leave the old outlines behind.
void TFirstGridWindow::ResizeMove(int x, int /*y*/)
{
    setCursor(Qt::SizeHorCursor);
    redrawResizeOutlines();
    m_resizeX = x;
    redrawResizeOutlines();
}

void TFirstGridWindow::ResizeEnd(int x, int /*y*/)
{
    // The outlines go before the notes change, because they are computed from the current marked
    // notes and could not be matched afterwards.
    redrawResizeOutlines();
    m_resizeX = -1;
    const std::int32_t delta = zor::checkedRoundInt((x - m_pressPoint.x()) * m_ticksPerPixel);
    if (delta != 0)
        ResizeMarkedNotes(delta);
    Invalidate();
    unsetCursor();
}

// Clips the part to the visible width and reports whether anything remains. In a view 800 wide, a
// part at -50..120 gives 0..120, while one at 900..1000 gives 900 and 800 and is refused.
bool TFirstGridWindow::partRangeInView(const TPart& part, int& x1, int& x2) const
{
    x1 = std::max(TickToX(part.StartTick), 0);
    x2 = std::min(TickToX(part.EndTick), width());
    return x2 > x1;
}

// Calls f for the track's other parts that are in view, with their clipped pixel range. Track
// numbers outside 1..64 are refused before the track is looked up.
void TFirstGridWindow::forOtherPartsOfTrack(const std::function<void(const TPart&, int, int)>& f) const
{
    if (!m_song || m_trackNumber < 1 || m_trackNumber > 64)
        return;
    const TTrackHeader& track = m_song->Track(m_trackNumber);
    for (int i = 0; i < track.Parts.Count(); ++i) {
        const TPart* other = track.Parts.Items(i);
        int x1 = 0, x2 = 0;
        if (other != m_part && partRangeInView(*other, x1, x2))
            f(*other, x1, x2);
    }
}

void TFirstGridWindow::forSelectedPartsOfOtherTracks(const std::function<void(const TPart&)>& f) const
{
    if (!m_song)
        return;
    for (int i = 0; i < m_song->SelectedParts.Count(); ++i) {
        const TSelListObject* sel = m_song->SelectedParts[i];
        // Index is used as the track number here. Its range is tested before Track is called, and
        // the order of these conditions keeps it so.
        if (!sel->Object || sel->Object == m_part || sel->Index == m_trackNumber || sel->Index < 1 ||
            sel->Index > 64 || m_song->Track(sel->Index).Type != 2)
            continue;
        f(*sel->Object);
    }
}

void TFirstGridWindow::MoveDragMove(int x, int y)
{
    setCursor(ProgramCursor(1)); // "MOVE"
    DragFramesTo(x, y);
}

void TFirstGridWindow::CopyDragMove(int x, int y)
{
    setCursor(ProgramCursor(2)); // "COPY"
    DragFramesTo(x, y);
}

// Inverts the feedback of the running gesture at its last stored position, so one call removes it
// and the next restores it. With no button held nothing is drawn.
void TFirstGridWindow::drawGestureFeedback()
{
    if (!m_buttonHeld)
        return;
    switch (m_dragMode) {
    case dragmode::RubberBand: InvertRubberBand(m_rubberCorner.x(), m_rubberCorner.y()); break;
    case dragmode::Press:
    case dragmode::PressDrag: DrawPressFeedback(); break;
    case dragmode::MoveDrag:
    case dragmode::CopyDrag:
        // Without frames on screen, m_framePoint does not describe anything drawn, so inverting
        // there would leave stray frames.
        if (m_framesShown)
            DrawDragFrames(m_pressPoint.x() - m_framePoint.x(), m_pressPoint.y() - m_framePoint.y());
        break;
    case dragmode::Resize: redrawResizeOutlines(); break;
    default: break;
    }
}

void TFirstGridWindow::RubberBandMove(int x, int y)
{
    setCursor(ProgramCursor(11)); // "MULTISELECT"
    // The first call removes the band at the stored corner and the second draws it at the new one;
    // the corner is stored last.
    InvertRubberBand(m_rubberCorner.x(), m_rubberCorner.y());
    InvertRubberBand(x, y);
    m_rubberCorner = QPoint(x, y);
}

// Snaps a note to the start and length grids, both measured from the bar that holds its start.
// Note the parameter order: newEnd comes before newStart. Without a song, part or meter list the
// note comes back unchanged.
void TFirstGridWindow::QuantiseNote(int key, std::int32_t start, bool existing, std::int32_t& newEnd,
                                    std::int32_t& newStart, std::int32_t end, const TMidiCounterColl& list) const
{
    newStart = start;
    newEnd = end;
    if (!m_song || !m_part || !m_song->TaktArtList)
        return;
    const std::int32_t ps = m_part->StartTick;
    const std::int32_t length = PartLength();
    std::int32_t bar = 0;
    std::int32_t b = 0;
    m_song->TaktArtList->TickToBar(checkedAdd(ps, start), bar, b);
    const std::int32_t g = m_gridResolution;
    const std::int32_t l = m_lengthResolution;
    // A start not on the bar line goes to the nearest grid point of the bar.
    if (g != 0 && checkedAdd(ps, start) != b) {
        // The offset from the bar is rounded to whole grid steps. With part and bar both at 960,
        // start 110 and a grid of 48, 110 / 48 rounds to 2 and the new start is 96.
        const std::int64_t steps = zor::checkedMulDivRound(checkedSub(checkedAdd(ps, start), b), 1, g);
        newStart = zor::checkedCast<std::int32_t>(b + steps * g - ps);
    }
    // A start rounded to the part end or beyond goes back one grid step before the end, or an
    // eighth when there is no start grid.
    if (checkedAdd(ps, newStart) >= m_part->EndTick)
        newStart = checkedSub(length, g != 0 ? g : static_cast<std::int32_t>(TickerRes.Eighth));
    const std::int32_t t128 = TickerRes.HundredTwentyEighth;
    if (l != 0) {
        const std::int64_t steps = zor::checkedMulDivRound(checkedSub(checkedAdd(ps, end), b), 1, l);
        // The end stops 6 ticks short of its grid line, leaving a gap before a note on that line.
        // With part and bar at the same tick and a length grid of 48, an end of 200 rounds to 192
        // and becomes 186.
        newEnd = zor::checkedCast<std::int32_t>(b + steps * l - ps - 6);
        if (newStart >= newEnd)
            newEnd = checkedAdd(newStart, l - 6);
    } else {
        // Without a length grid the note keeps its length. If it then reaches the part end it is
        // cut to a 128th before it, but stays at least one tick long.
        newEnd = checkedAdd(newStart, checkedSub(end, start));
        if (checkedAdd(ps, newEnd) >= m_part->EndTick) {
            newEnd = checkedSub(length, t128);
            if (newEnd < newStart)
                newEnd = checkedAdd(newStart, 1);
        }
    }
    // Only a note already in the list is checked against its neighbours. If there is no room for
    // it, both original bounds come back.
    if (!existing)
        return;
    if (!keepClearOfNeighbours(list, key, start, end, newStart, newEnd)) {
        newStart = start;
        newEnd = end;
    }
}

// Fits new bounds between the notes before and after on the same key. False means the earlier note
// ends at or after the new start, and then both bounds are left untouched; on true they may have
// been adjusted.
bool TFirstGridWindow::keepClearOfNeighbours(const TMidiCounterColl& list, int key, std::int32_t start,
                                             std::int32_t end, std::int32_t& newStart, std::int32_t& newEnd)
{
    const TMsgFind prevOff = list.FindPrevMsg(128, key, -1, start);
    if (prevOff && prevOff.Tick >= newStart)
        return false;
    const TMsgFind nextOn = list.FindNextMsgOfKind(144, key, checkedAdd(start, 1));
    if (nextOn) {
        // A start must not jump over the following note, so it falls back to the old one.
        if (newStart >= nextOn.Tick)
            newStart = start;
        // With more than a thirty-second of room the end is cut to 6 ticks before the next note,
        // so a next note at 480 gives 474. With less room the old end is kept.
        if (newEnd >= nextOn.Tick)
            newEnd = checkedSub(nextOn.Tick, newStart) <= TickerRes.ThirtySecond ? end : checkedSub(nextOn.Tick, 6);
    }
    return true;
}

// Records one note to add, quantised first if asked. A note that starts before the part, reaches
// its end or has no length is dropped without a report, so callers must not count on the list
// being created.
void TFirstGridWindow::AddNote(std::int32_t start, std::int32_t end, TNoteLook look, const TMidiCounterColl& list,
                               std::unique_ptr<TNoteMsgList>& added, bool quantise, std::uint8_t offVelocity,
                               std::uint8_t onVelocity, int key, std::int32_t partLength) const
{
    if (quantise) {
        std::int32_t s = start;
        std::int32_t e = end;
        QuantiseNote(key, start, false, e, s, end, list);
        start = s;
        end = e;
    }
    if (start < 0 || end >= partLength || end <= start)
        return;
    AppendNote(added, TNoteMsg(static_cast<std::uint8_t>(key), onVelocity, offVelocity, start, checkedSub(end, start),
                               look.Flags, look.Attributes, -1));
}

// Places a note and merges it with the notes it touches on its key. Placing 100..300 over notes at
// 50..150 and 250..400 gives 50..400; both old notes, and any starting between them, are listed as
// removed. The bounds are changed in place, so the caller sees the merged note.
void TFirstGridWindow::PlaceNote(std::int32_t& start, std::int32_t& end, TNoteLook look,
                                 const TMidiCounterColl& list, TMidiCounterColl* removeFrom,
                                 std::unique_ptr<TNoteMsgList>& added, std::unique_ptr<TNoteMsgList>& removed,
                                 bool quantise, std::uint8_t offVelocity, std::uint8_t onVelocity, int key,
                                 std::int32_t partLength) const
{
    std::vector<TNoteFind> replaced;
    const TNoteFind atStart = list.FindNoteAround(start, key);
    const TNoteFind atEnd = list.FindNoteAround(end, key);
    auto takeLook = [&](const TNoteFind& n) {
        look.Flags = n.On.Msg->Flags;
        look.Attributes = n.On.Msg->Attributes.get();
        onVelocity = n.On.Msg->Data2;
        offVelocity = n.Off.Msg->Data2;
    };
    // The note under the start decides the look and velocities; failing that, the one under the
    // end; failing that, the first note inside the range.
    if (atStart) {
        takeLook(atStart);
        start = atStart.On.Tick;
        if (atEnd) {
            if (atEnd.On.Tick == atStart.On.Tick) {
                // An end of -1 tells the caller that the existing note already covers the new one.
                // Start is then the start of that existing note.
                end = -1; // inside one note: nothing to add
                return;
            }
            end = atEnd.Off.Tick;
            replaced.push_back(atStart);
            replaced.push_back(atEnd);
            // The note under the end was entered above, and the tick test keeps it from being
            // listed for removal twice.
            for (const TNoteFind& n : NotesStartingIn(list, key, checkedAdd(start, 1), checkedSub(end, 1)))
                if (n.On.Tick != atEnd.On.Tick)
                    replaced.push_back(n);
        } else {
            replaced.push_back(atStart);
            for (const TNoteFind& n : NotesStartingIn(list, key, checkedAdd(start, 1), end))
                replaced.push_back(n);
        }
    } else if (atEnd) {
        takeLook(atEnd);
        end = atEnd.Off.Tick;
        replaced.push_back(atEnd);
        for (const TNoteFind& n : NotesStartingIn(list, key, start, checkedSub(end, 1)))
            if (n.On.Tick != atEnd.On.Tick)
                replaced.push_back(n);
    } else {
        const std::vector<TNoteFind> inside = NotesStartingIn(list, key, start, end);
        if (!inside.empty()) {
            look.Flags = inside.front().On.Msg->Flags;
            look.Attributes = inside.front().On.Msg->Attributes.get();
            onVelocity = inside.front().On.Msg->Data2;
        }
        replaced = inside;
    }
    // The attributes are copied before the replaced notes leave the list.
    std::unique_ptr<TNoteMsgList> lookHolder;
    if (look.Attributes) {
        AppendNote(lookHolder, TNoteMsg(0, 0, 0, 0, 0, look.Flags, look.Attributes, -1));
        look.Attributes = (*lookHolder)[0]->Attributes.get();
    }
    // All records are taken before any note leaves the working copy: a
    // deletion may move the messages the later finds point to.
    for (const TNoteFind& n : replaced)
        AppendNote(removed, NoteOf(n));
    // removeFrom may be the very list that was searched, as in MoveMarkedNotes, so this follows
    // all the finds.
    if (removeFrom)
        for (const TNoteFind& n : replaced)
            removeFrom->DeleteNoteAt(n.On.Tick, key);
    AddNote(start, end, look, list, added, quantise, offVelocity, onVelocity, key, partLength);
}

// Moves or copies the marked notes by the distance from the press point. Everything is worked out
// on a scratch list, and the part is changed only through HandReplacement at the end. A release
// exactly on the press point does nothing.
void TFirstGridWindow::MoveMarkedNotes(int x, int y, bool eraseFrames, bool move)
{
    if (!m_song || !m_part)
        return;
    if (eraseFrames)
        eraseDragFrames();
    if (QPoint(x, y) == m_pressPoint)
        return;
    const std::vector<TMarkedNote> notes = MarkedNotes();
    std::unique_ptr<TMidiCounterColl> work;
    if (move) {
        std::vector<TMarkedNoteRef> refs;
        for (const TMarkedNote& n : notes)
            refs.push_back({n.Tick, n.On->Data1});
        // For a move the marked notes are taken out first, so that they do not merge with their
        // own old positions. A copy keeps them, since they stay in the part.
        work = SubtractNoteList(m_part->NoteList, refs);
    } else {
        work = std::make_unique<TMidiCounterColl>(m_part->NoteList);
    }
    const std::int32_t d = zor::checkedRoundInt((x - m_pressPoint.x()) * m_ticksPerPixel);
    // Screen rows grow downward while keys grow upward, so k is subtracted from the key. With rows
    // of 10 pixels, 25 pixels down gives k = 2 and key 60 becomes 58.
    const int k = m_rowHeight > 0 ? (y - m_pressPoint.y()) / m_rowHeight : 0;
    const std::int32_t length = PartLength();
    std::unique_ptr<TNoteMsgList> added;
    std::unique_ptr<TNoteMsgList> removed;
    std::vector<TSaveObj> remarks;
    bool first = true;
    for (const TMarkedNote& n : notes) {
        const bool firstEntry = first;
        first = false;
        std::int32_t s = checkedAdd(n.Tick, d);
        int key = std::clamp(n.On->Data1 - k, 0, 127);
        std::int32_t e = checkedAdd(n.OffTick, d);
        if (m_editorKind == DrumGridKind) {
            // drum hits keep their length on the grid and move by drum rows
            if (m_gridResolution != 0)
                s = zor::checkedCast<std::int32_t>(zor::checkedMulDivRound(s, 1, m_gridResolution) * m_gridResolution);
            e = checkedAdd(s, checkedSub(n.OffTick, n.Tick));
            // A note skipped here or below has not yet been listed for removal, so a move leaves
            // it where it was.
            if (s < 0 || e >= length || !m_drumFamily || !m_drumFamily->FamEntries)
                continue;
            TInstrObj* drum = m_drumFamily->FindInstrumentByKey(n.On->Data1);
            const int row = drum ? m_drumFamily->FamEntries->IndexOf(drum) : -1;
            // The move counts positions in the drum list, not key numbers: the entry k rows
            // further on supplies the new key.
            const TInstrObj* target = row >= 0 ? m_drumFamily->GetItem(row + k) : nullptr;
            if (!target || target->EntryKey() < 0 || target->EntryKey() > 127)
                continue;
            key = target->EntryKey();
        } else {
            if (m_autoQuantise) {
                std::int32_t qs = s;
                // The end is recomputed from the start and the original length, and receives its
                // result before the start does; qs keeps s free to be the input.
                QuantiseNote(key, s, false, e, qs, checkedAdd(s, checkedSub(n.OffTick, n.Tick)), *work);
                s = qs;
            }
            if (s >= 0) {
                // A note running past the part is cut to one tick before its end, unless it would
                // start in the last 6 ticks. With length 1920, 1900..2000 becomes 1900..1919,
                // while a start at 1915 is skipped.
                if (e > length) {
                    if (s >= checkedSub(length, 6))
                        continue;
                    e = checkedSub(length, 1);
                }
            } else {
                // On the left, a note wholly before the part is skipped and one reaching into it
                // is cut: -30..50 becomes 0..50.
                if (e <= 0)
                    continue;
                s = 0;
            }
        }
        TNoteLook look{n.On->Flags, n.On->Attributes.get()};
        PlaceNote(s, e, look, *work, work.get(), added, removed, false, n.Off->Data2, n.On->Data2, key, length);
        if (move)
            AppendNote(removed, NoteOf(n));
        // The placed note joins the scratch list so that the next marked notes merge with it if
        // they land on it. After a merge into an existing note e is -1 and there is nothing to
        // enter.
        if (e > s) {
            work->AddMsg(s, 144, static_cast<std::uint8_t>(key), n.On->Data2, n.On->Flags);
            work->AddMsg(e, 128, static_cast<std::uint8_t>(key), n.Off->Data2);
        }
        // the first marked note sounds where it goes
        if (firstEntry)
            PreviewKey(key, 100);
        // PlaceNote may have changed s, so this position names the merged note and the mark lands
        // on the result.
        remarks.push_back({s, key});
    }
    work.reset();
    HandReplacement(std::move(added), std::move(removed), remarks);
    Invalidate();
}

// Hands the lists to the owner and moves the marks to the new notes. With nothing to add it
// returns at once, so the removals are not carried out and the marks stay.
void TFirstGridWindow::HandReplacement(std::unique_ptr<TNoteMsgList> added, std::unique_ptr<TNoteMsgList> removed,
                                       const std::vector<TSaveObj>& remarks)
{
    if (!added || added->Count() == 0 || !m_owner || !m_song)
        return;
    // The replacement must come before RemarkNotes, which looks the new notes up in the part.
    m_owner->ReplaceNotes(m_editorKind, m_trackNumber, std::move(added), std::move(removed), m_part);
    m_song->MarkedList.UnmarkAll();
    RemarkNotes(remarks);
    Invalidate();
}

void TFirstGridWindow::MoveDragEnd(int x, int y)
{
    MoveMarkedNotes(x, y, true, true);
}

void TFirstGridWindow::CopyDragEnd(int x, int y)
{
    MoveMarkedNotes(x, y, true, false);
}

// Changes the ends of the marked notes by delta ticks and replaces each changed note with a new
// record. The starts do not move.
void TFirstGridWindow::ResizeMarkedNotes(std::int32_t delta)
{
    if (!m_song || !m_part)
        return;
    m_song->Activities.Reset();
    const std::int32_t t128 = TickerRes.HundredTwentyEighth;
    const std::int32_t last = checkedSub(PartLength(), t128);
    std::unique_ptr<TNoteMsgList> added;
    std::unique_ptr<TNoteMsgList> removed;
    for (const TMarkedNote& n : MarkedNotes()) {
        const int key = n.On->Data1;
        // A 128th is added to the dragged end. If that were 12 ticks, an off at 400 dragged by 50
        // would give 462; a next note at 460 would pull it back to 448.
        std::int32_t end = checkedAdd(checkedAdd(n.OffTick, delta), t128);
        // The note stops a 128th before the next note of its key.
        const TMsgFind next = m_part->NoteList.FindNextMsgOfKind(144, key, n.OffTick);
        if (next && end >= next.Tick)
            end = checkedSub(next.Tick, t128);
        // The end also stays at least a 128th before the end of the part.
        if (end > last)
            end = last;
        // A note that would shrink to nothing, or end before it starts, enters neither list and
        // keeps its old length.
        if (n.Tick >= end)
            continue;
        AppendNote(removed, NoteOf(n));
        AppendNote(added, NoteOf(n, n.Tick, end));
    }
    if (added && added->Count() > 0 && m_owner)
        m_owner->ReplaceNotes(m_editorKind, m_trackNumber, std::move(added), std::move(removed), m_part);
}

// Quantises a note with a swing feel. The results are preset to the old bounds and overwritten
// only at the very end, so every early return leaves the note as it was. The out parameters stand
// start first, the reverse of QuantiseNote.
void TFirstGridWindow::SwingQuantiseNote(int key, std::int32_t start, std::int32_t end, std::int32_t& newStart,
                                         std::int32_t& newEnd, const TMidiCounterColl& list) const
{
    newStart = start;
    newEnd = end;
    if (!m_song || !m_part || !m_song->TaktArtList)
        return;
    const std::int32_t ps = m_part->StartTick;
    const std::int32_t L = checkedSub(end, start);
    std::int32_t bar = 0;
    std::int32_t b = 0;
    const TTaktArtListe& meters = *m_song->TaktArtList;
    meters.TickToBar(checkedAdd(ps, start), bar, b);
    std::uint16_t style = 0;
    std::int32_t barTick = b;
    meters.GetBarStart(bar, style, barTick);
    const std::int32_t r = checkedSub(checkedAdd(ps, start), b);
    const std::int32_t g = m_gridResolution;
    const std::int32_t l = m_lengthResolution;
    const std::int32_t eighth = TickerRes.Eighth;
    const std::int32_t sixteenth = TickerRes.Sixteenth;
    const std::int32_t eighthTriplet = TickerRes.EighthTriplet;
    // b + round(v / g) * g, relative to the part
    auto onGrid = [&](std::int64_t v, std::int32_t step) {
        return zor::checkedCast<std::int32_t>(b + zor::checkedMulDivRound(v, 1, step) * step - ps);
    };
    std::int32_t ns = start;
    if (g != 0) {
        if (MeterDenominator(style) == 4 && eighth > 0) {
            // Notes late in their eighth are pushed onto the swung off-beat.
            const std::int32_t i = r / eighth;
            // The fraction is compared in tenths to stay in integers. In the bar's first eighth
            // the limit is 4 tenths, later 9 tenths. If an eighth were 240, a sixteenth 120 and
            // the grid 120, an offset of 90 would go to 120, but 100 has 120 added first and goes
            // to 240.
            const std::int64_t f10 = static_cast<std::int64_t>(r % eighth) * 10; // frac(r / eighth) * 10 * eighth
            if (i == 0)
                ns = f10 < 4LL * eighth ? onGrid(r, g) : onGrid(static_cast<std::int64_t>(r) + sixteenth, g);
            else
                ns = f10 < 9LL * eighth ? onGrid(r, g)
                                        : onGrid(static_cast<std::int64_t>(r) + TickerRes.Triplet16th, g);
        } else if (r != 0) {
            ns = onGrid(r, g);
        }
    }
    std::int32_t ne = end;
    if (l != 0) {
        const bool onQuarter = (static_cast<std::int64_t>(ns) + ps - b) % TickerRes.Quarter == 0;
        // On a quarter, a short note is given a triplet eighth and one of up to an eighth a
        // triplet quarter, both less 6 ticks.
        if (onQuarter) {
            if (L < eighthTriplet)
                ne = checkedAdd(ns, eighthTriplet - 6);
            else if (static_cast<std::int64_t>(L) + eighth <= TickerRes.Quarter)
                ne = checkedAdd(ns, TickerRes.QuarterTriplet - 6);
            else
                ne = checkedSub(onGrid(static_cast<std::int64_t>(ns) + L + 6 + ps - b, l), 6);
        } else {
            // Off the quarter, the original end is rounded to the length grid, independent of
            // where the start went.
            ne = checkedSub(onGrid(static_cast<std::int64_t>(ps) + end - b, l), 6);
        }
        // If rounding put the end at or before the start, the note gets a triplet eighth less the
        // gap.
        if (ne <= ns)
            ne = checkedAdd(ns, eighthTriplet - 6);
    } else {
        ne = checkedAdd(ns, L);
        // The old end is kept if the shifted one would enter a later eighth while the start is
        // still in an eighth before the old end. If an eighth were 240, 100..470 moved to start at
        // 120 would end at 490, so it stays at 470.
        if (eighth > 0 && ne / eighth > end / eighth && ns / eighth < end / eighth)
            ne = end;
    }
    // The length is tested after the neighbours have been allowed for, because that step may
    // shorten the note. Anything under a sixteenth is given up and the old bounds stand.
    if (!keepClearOfNeighbours(list, key, start, end, ns, ne) || checkedSub(ne, ns) < sixteenth)
        return;
    newStart = ns;
    newEnd = ne;
}

// The records are built before the marks are cleared, as MarkedNotes finds nothing without them,
// and the owner is called after the marks are gone.
void TFirstGridWindow::DeleteMarkedNotes()
{
    if (!m_song || !m_part)
        return;
    m_song->Activities.Reset();
    std::unique_ptr<TNoteMsgList> notes;
    for (const TMarkedNote& n : MarkedNotes())
        AppendNote(notes, NoteOf(n));
    m_song->MarkedList.UnmarkAll();
    if (notes && notes->Count() > 0 && m_owner)
        m_owner->NoteEdit(2, m_editorKind, m_instrument, std::move(notes), m_part, m_trackNumber);
    Invalidate();
}
