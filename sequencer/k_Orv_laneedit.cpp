// The controller lane's gestures: freehand drawing, erasing a range, the
// rubber band, value and time drags of the selected events' handles, and
// the edit lists of those drags. The lane never changes the song: every
// finished gesture goes to its host.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "song/u_Undo.h"
#include "Zor_Lib/zor_checked.h"
#include "sequencer/k_Orv.h"

#include <algorithm>

#include "platform/plat_Canvas.h"
#include "Zor_Lib/u_global_gui.h"

using zor::checkedAdd;
using zor::checkedRoundInt;
using zor::checkedSub;

namespace {
// Program cursors by number.
constexpr int CursorMultiSelect = 11, CursorDeleteGom = 9;
// Edit kinds of a channel-message edit.
constexpr std::uint8_t EditInsert = 1, EditDelete = 2, EditChange = 3;

// Takes a status with its channel bits already masked off. Notes are not in the set, so
// BuildTimeMoveEdits, which filters with it, leaves marked notes where they are.
bool channelLaneStatus(int status)
{
    return status == grafic::KeyPressure || status == grafic::Controller || status == grafic::ChannelPressure ||
           status == grafic::PitchBend;
}
} // namespace

// Called after marks were dropped by a plain press and after a rubber band added some. In the
// tempo lane the lane host is not told, even when no tempo host is set.
void TCtrlRoll::selectionChanged()
{
    if (tempoLane()) {
        if (m_tempoHost)
            m_tempoHost->ClearEventSelection();
    } else if (m_host) {
        m_host->SelectionCleared();
    }
}

void TCtrlRoll::SetDrawTool() { SetDragMode(dragmode::Press); }

void TCtrlRoll::SetEraseTool() { SetDragMode(dragmode::AltPress); }

// ---------------------------------------------------------------- press and release

void TCtrlRoll::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    TFirstGridWindow::MouseDown(b, m, x, y);
    // A stroke starts from an empty curve, with the press position as its left or right end.
    // drawStroke and eraseStroke both extend from m_previousX, so it must be set before the first
    // move arrives.
    m_curve.clear();
    m_previousX = x;
    if (!m_song || b != Qt::LeftButton)
        return;
    // The order of the tests decides which gesture wins: Shift beats the eraser, the eraser beats
    // the handles, and a value handle beats a time handle at the same spot. Freehand drawing is
    // what remains. The Shift branch returns before the marks are dropped, so a rubber band adds
    // to the selection.
    if (m & Qt::ShiftModifier) {
        SetDragMode(dragmode::RubberBand);
        setCursor(ProgramCursor(CursorMultiSelect));
        return;
    }
    if (m_dragMode == dragmode::AltPress) {
        setCursor(ProgramCursor(CursorDeleteGom));
        SetDragMode(dragmode::AltDrag);
        return;
    }
    if (const int i = HitValueHandle(x, y); i >= 0) {
        // Index into the marked list, not an event. UpdateValueDrag and UpdateTimeDrag look the
        // entry up again on each move, and MouseUp sets it back to -1.
        m_grabbed = i;
        setCursor(Qt::SizeVerCursor);
        SetDragMode(dragmode::Value);
        return;
    }
    if (const int i = HitTimeHandle(x, y); i >= 0) {
        m_grabbed = i;
        setCursor(Qt::SizeHorCursor);
        SetDragMode(dragmode::ValueAlt);
        return;
    }
    if (m_part)
        DrawMarks(false);
    else
        m_song->MarkedList.UnmarkAll();
    unsetCursor();
    SetDragMode(dragmode::PressDrag);
    Invalidate();
    selectionChanged();
}

void TCtrlRoll::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    // Both values are copied before the base handler runs, so the test below does not depend on
    // what that handler does to the members.
    const QPoint press = m_pressPoint;
    const bool doubleClick = m_doubleClick;
    TFirstGridWindow::MouseUp(b, m, x, y);
    try {
        if (m_part && m_song && m_host && !doubleClick && b == Qt::LeftButton && m_trackNumber >= 1 &&
            m_trackNumber <= 64) {
            // Window x to song tick. With a start tick of 1000 and 2 ticks per pixel, a press at x
            // 50 gives 1100. The checked calls throw on overflow, which the handler below turns
            // into no switch.
            const std::int32_t t1 = checkedAdd(m_startTick, checkedRoundInt(press.x() * m_ticksPerPixel));
            const std::int32_t t2 = checkedAdd(m_startTick, checkedRoundInt(x * m_ticksPerPixel));
            const std::int32_t start = m_part->StartTick, end = m_part->EndTick;
            // Press and release must both lie outside the part on the same side. For a part from
            // 1920 to 3840, pressing at 4000 and releasing at 3900 switches, while releasing at
            // 3000 does not, so a stroke that reaches into the part stays a stroke.
            if ((t1 >= end && t2 > end) || (t1 < start && t2 < start)) {
                TTrackHeader& track = m_song->Track(m_trackNumber);
                for (int i = 0; i < track.Parts.Count(); ++i) {
                    TPart* p = track.Parts.Items(i);
                    // The pressed tick picks the part, with the start included and the end
                    // excluded, so of two adjoining parts the later one owns the shared tick. The
                    // search ends at the first match, and if none matches the shown part stays.
                    if (p != m_part && p->StartTick <= t1 && t1 < p->EndTick) {
                        m_host->ShowTrackPart(m_trackNumber, p);
                        break;
                    }
                }
            }
        }
    } catch (const zor::ZorError&) {
        // a release beyond the tick range switches nothing
    }
    // These belong to one gesture. A preview time of -1 lets the first velocity preview of the
    // next drag sound without waiting for the interval.
    m_grabbed = -1;
    m_dragAmount = 0.0;
    m_lastPreview = -1;
}

void TCtrlRoll::DoubleClick(int /*x*/, int /*y*/) { SetDragMode(m_lastDragMode); }

void TCtrlRoll::PressMove(int /*x*/, int /*y*/) { unsetCursor(); }

// Besides choosing the cursor this drives the two handle drags, since the Value and ValueAlt cases
// recompute m_dragAmount from the pointer on each call. The hit tests run in the same order as in
// MouseDown, so the cursor announces the drag a press would start.
void TCtrlRoll::MouseHover(int x, int y)
{
    switch (m_dragMode) {
    case dragmode::Idle:
    case dragmode::Press:
        if (HitValueHandle(x, y) >= 0)
            setCursor(Qt::SizeVerCursor);
        else if (HitTimeHandle(x, y) >= 0)
            setCursor(Qt::SizeHorCursor);
        else
            unsetCursor();
        break;
    case dragmode::AltDrag: setCursor(ProgramCursor(CursorDeleteGom)); break;
    case dragmode::Value:
        setCursor(Qt::SizeVerCursor);
        UpdateValueDrag(y);
        break;
    case dragmode::ValueAlt:
        setCursor(Qt::SizeHorCursor);
        UpdateTimeDrag(x);
        break;
    default: unsetCursor(); break;
    }
}

void TCtrlRoll::DragLeftWindow(int x, int y)
{
    if (m_dragMode == dragmode::PressDrag)
        drawStroke(x, y);
    else if (m_dragMode == dragmode::AltDrag)
        eraseStroke(x);
    else
        return;
    // Overwrites the clamped position that drawStroke stored with the raw one. That does no harm,
    // because drawStroke clamps its starting point again on the next call.
    m_previousX = x;
}

// ---------------------------------------------------------------- freehand drawing

void TCtrlRoll::PressDragMove(int x, int y) { drawStroke(x, y); }

// Extends the curve from the last position to x, giving each pixel column in between the height of
// the current y. The curve stays sorted by X with one point per column, so going back over a
// stretch replaces its values.
void TCtrlRoll::drawStroke(int x, int y)
{
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones.
    if (!m_song || (!m_part && !tempoLane()) || !(m_ticksPerPixel > 0.0))
        return;
    int from = m_previousX, to = x;
    if (m_part) {
        const int left = absoluteX(m_part->StartTick), right = absoluteX(m_part->EndTick);
        // Pulls a position outside the part to the x of the nearer part edge, judged by tick and
        // not by pixel. A stroke that runs past the end therefore fills the columns up to the edge
        // and no further.
        auto clampX = [&](int v) {
            const std::int32_t tick = XToUnsnappedTick(v);
            return tick < m_part->StartTick ? left : tick > m_part->EndTick ? right : v;
        };
        from = clampX(from), to = clampX(to);
    } else {
        // the tempo lane draws no tempo before the song's start
        from = std::clamp(from, 0, width()), to = std::clamp(to, 0, width());
    }
    y = std::clamp(y, m_topLimit, m_bottomLimit);
    // Points store their height above the zero line, not a window y: with the zero line at 100, a
    // pointer at 30 gives 70. Below the line the result is negative.
    const int q = m_zeroLine - y;
    // Stored before the early return, so that the next move continues from the clamped column even
    // when this one added nothing.
    m_previousX = to;
    if (from == to)
        return;
    RepaintRange(from, to);
    const int step = from < to ? 1 : -1;
    // The end test sits at the bottom of the loop so that the last column is included in both
    // directions: from 10 to 7 it visits 10, 9, 8 and 7. The lower_bound position is also the
    // insertion point that keeps the curve sorted.
    for (int col = from;; col += step) {
        auto at = std::lower_bound(m_curve.begin(), m_curve.end(), col,
                                   [](const grafic::TLanePoint& p, int v) { return p.X < v; });
        if (at != m_curve.end() && at->X == col)
            at->Y = q;
        else
            m_curve.insert(at, grafic::TLanePoint{col, q});
        if (col == to)
            break;
    }
    plat::Canvas& c = GetCanvas();
    c.Pen.Mode = plat::pmCopy;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clBlue;
    c.FillRect(plat::TRect{std::min(from, to), std::min(y, m_zeroLine), std::max(from, to), std::max(y, m_zeroLine)});
}

// Turns the finished stroke over to the host together with the scale it was drawn in, then drops
// it. The mode goes back to Press first, so the next press can draw again.
void TCtrlRoll::PressDragEnd(int /*x*/, int /*y*/)
{
    unsetCursor();
    SetDragMode(dragmode::Press);
    if (!m_song)
        return;
    // A double, so the divisions below keep their fraction. Each factor is the number of pixels
    // per value step: a lane 142 pixels high gives (142 - 15) / 127, exactly 1. UpdateValueDrag
    // uses the same margins and spans and must be changed along with these.
    const double h = height();
    const std::int32_t first = m_startTick;
    if (tempoLane()) {
        if (!m_curve.empty() && m_tempoHost)
            m_tempoHost->ApplyTempoCurve(m_curve, first, (h - 15) / 240, m_ticksPerPixel);
    } else if (m_part && m_curve.size() >= 2 && m_host) {
        switch (m_laneKind) {
        case grafic::Velocity:
            m_host->DrawnLineToVelocities(m_curve, first, m_keyFilter, (h - 15) / 127, m_ticksPerPixel);
            break;
        case grafic::KeyPressure:
        case grafic::ChannelPressure:
            m_host->DrawnLineToEvents(m_curve, first, (h - 15) / 127, m_ticksPerPixel);
            break;
        case grafic::PitchBend: m_host->DrawnLineToEvents(m_curve, first, (h - 10) / 16384, m_ticksPerPixel); break;
        default: {
            double factor = (h - 15) / 127;
            switch (m_scaleKind) {
            case 5: factor = (h - 10) / 127; break;
            case 9: factor = (h - 10) / 48; break;
            case 10: factor = (h - 15) / 24; break;
            case 11: factor = (h - 15) / 240; break;
            default: break;
            }
            m_host->DrawnCurveToControllers(m_curve, first, factor, m_ticksPerPixel, m_scaleKind);
            break;
        }
        }
    }
    m_curve.clear();
    Invalidate();
}

// ---------------------------------------------------------------- erasing

void TCtrlRoll::AltPressMove(int x, int /*y*/) { eraseStroke(x); }

void TCtrlRoll::AltDragMove(int x, int /*y*/) { eraseStroke(x); }

// Erasing needs a range but no heights, so the curve holds just two points, its left and right
// end. The range grows and never shrinks during a stroke: from 100 to 120 and back to 90 it ends
// as 90 to 120.
void TCtrlRoll::eraseStroke(int x)
{
    setCursor(ProgramCursor(CursorDeleteGom));
    if (x == m_previousX)
        return;
    RepaintRange(m_previousX, x);
    if (m_curve.size() < 2) {
        m_curve = {{std::min(m_previousX, x), 0}, {std::max(m_previousX, x), 0}};
    } else {
        m_curve.front().X = std::min(m_curve.front().X, x);
        m_curve.back().X = std::max(m_curve.back().X, x);
    }
    m_previousX = x;
}

void TCtrlRoll::AltDragEnd(int /*x*/, int /*y*/)
{
    // Returning to AltPress keeps the eraser in hand for the next press.
    SetDragMode(dragmode::AltPress);
    if (m_song && m_curve.size() >= 2) {
        if (tempoLane()) {
            // The velocity lane is left out, so an eraser stroke there removes no notes. The curve
            // is still cleared below.
            if (m_tempoHost)
                m_tempoHost->DeleteTempoRange(m_curve, m_startTick, m_ticksPerPixel);
        } else if (m_part && m_laneKind != grafic::Velocity && m_host) {
            m_host->EraseRange(m_curve, m_startTick, m_ticksPerPixel);
        }
    }
    m_curve.clear();
    Invalidate();
}

// ---------------------------------------------------------------- rubber band

void TCtrlRoll::RubberBandEnd(int x, int y)
{
    (void)y;
    InvertRubberBand(m_rubberCorner.x(), m_rubberCorner.y());
    if (!m_song)
        return;
    // The band selects by time alone, with y playing no part. Its ends are swapped when it was
    // pulled from right to left, because MarkRange expects the smaller tick first.
    std::int32_t t1 = checkedAdd(m_startTick, checkedRoundInt(m_pressPoint.x() * m_ticksPerPixel));
    std::int32_t t2 = checkedAdd(m_startTick, checkedRoundInt(x * m_ticksPerPixel));
    if (t1 > t2)
        std::swap(t1, t2);
    if (tempoLane()) {
        MarkRange(t1, t2, m_song->GlobalCtrlColl);
    } else if (m_part) {
        // Lists of a part count ticks from the part's start, while the global list used for tempos
        // counts from the song's start. For a part at 3840, song tick 4000 becomes 160.
        t1 = checkedSub(t1, m_part->StartTick), t2 = checkedSub(t2, m_part->StartTick);
        if (m_laneKind == grafic::Velocity)
            MarkRange(t1, t2, m_part->NoteList);
        else
            MarkRange(t1, t2, m_part->CtrlList);
    } else {
        return;
    }
    Invalidate();
    selectionChanged();
}

// Marks the lane's messages from tick from to tick to, both included. The list must be sorted by
// tick, as the loop stops at the first entry past the end. Messages already marked are skipped, so
// overlapping bands create no duplicates.
void TCtrlRoll::MarkRange(std::int32_t from, std::int32_t to, const TMidiCounterColl& list)
{
    if (!m_song)
        return;
    TMarkedList& marks = m_song->MarkedList;
    const bool hasTrack = m_part && m_trackNumber >= 1 && m_trackNumber <= 64;
    const int partIndex = hasTrack ? m_song->Track(m_trackNumber).Parts.IndexOf(m_part) : -1;
    for (const auto& e : list) {
        if (e->Tick < from)
            continue;
        if (e->Tick > to)
            break;
        for (TMidiMsg& m : e->Messages) {
            const int status = m.Status & 0xF0;
            std::unique_ptr<TMarkedMidiObj> entry;
            if (m.Status == Tempo) {
                if (FindMarkedMidiEvent(marks, e->Tick, &m, nullptr))
                    continue;
                // A tempo belongs to no part, so its own tick serves as the absolute tick too, and
                // the track number is 0.
                entry = std::make_unique<TMarkedMidiObj>(e->Tick, nullptr, &m, e->Tick);
                entry->Kind = mk::Tempo;
                entry->TrackNo = 0;
            } else {
                if (tempoLane() || !hasTrack)
                    continue;
                // For controllers the lane kind is the controller number, compared with the first
                // data byte; for the other lanes it is the status itself. In lane 7, status 177
                // with first byte 7 masks to 176 and is accepted.
                if (!((status == 176 && m.Data1 == m_laneKind) || status == m_laneKind))
                    continue;
                // In MIDI a note-on with velocity 0 ends a note, so it has no velocity to mark.
                if (status == grafic::Velocity && m.Data2 == 0)
                    continue;
                TMidiMsg* off = nullptr;
                std::int32_t offTick = -1;
                std::uint8_t kind = mk::MidiNote;
                switch (status) {
                case 144:
                    // The note's end is looked for from the following tick on, so a note-off at
                    // the start tick, which may belong to an earlier note of the same pitch, is
                    // not taken. If none is found, off stays null and offTick stays -1.
                    if (const TMsgFind f = m_part->NoteList.FindNextMsgOfKind(128, m.Data1, checkedAdd(e->Tick, 1))) {
                        off = f.Msg;
                        offTick = f.Tick;
                    }
                    break;
                case 160:
                case 208: kind = mk::Aftertouch; break;
                case 176: kind = mk::Controller; break;
                case 192: kind = mk::ProgramChange; break;
                case 224: kind = mk::PitchBend; break;
                default: break;
                }
                if (FindMarkedMidiEvent(marks, e->Tick, &m, off))
                    continue;
                entry = std::make_unique<TMarkedMidiObj>(e->Tick, off, &m, checkedAdd(m_part->StartTick, e->Tick));
                entry->Kind = kind;
                entry->Values[0] = offTick;
                entry->TrackNo = m_trackNumber;
                entry->PartIndex = partIndex;
            }
            // Must be read before the entry is added, while the count still equals the index it
            // will get.
            entry->ListIndex = marks.Count();
            marks.Add(std::move(entry));
        }
    }
}

// ---------------------------------------------------------------- handle drags

void TCtrlRoll::UpdateValueDrag(int y)
{
    const TMarkedMidiObj* entry = selected(m_grabbed);
    if (!entry || !liveMessage(*entry)) {
        m_dragAmount = 0.0;
        return;
    }
    const double h = height();
    double unit = (h - 15) / 127;
    double above = h - y;
    switch (m_scaleKind) {
    case 4:
    case 5: unit = (h - 10) / 127; break;
    // This scale has values on both sides of zero, so the height can be negative: at height 200
    // with the zero line at 100, y 150 gives -50.
    case 6: unit = (h - 10) / 16384, above = h - y - m_zeroLine; break;
    case 9: unit = (h - 10) / 48; break;
    case 10: unit = (h - 15) / 24; break;
    case 11: unit = (h - 15) / 240; break;
    default: break;
    }
    const int b = checkedRoundInt(above / unit);
    const int c = entryValue(*entry);
    m_dragAmount = c == 0 ? b : static_cast<double>(b) / c;
    if (m_laneKind == grafic::Velocity)
        previewVelocity(*entry);
    Invalidate();
}

// Plays the grabbed note at its scaled velocity, at most once per PreviewIntervalMs, since pointer
// moves come far faster than notes can usefully sound.
void TCtrlRoll::previewVelocity(const TMarkedMidiObj& entry)
{
    const std::int64_t now = m_clock();
    if (m_lastPreview >= 0 && now - m_lastPreview <= PreviewIntervalMs)
        return;
    m_lastPreview = now;
    const TMidiMsg* on = liveMessage(entry);
    if (!on || m_soundPort < 0 || !m_lib || m_trackNumber < 1 || m_trackNumber > 64)
        return;
    // The lower limit is 1 because a note-on with velocity 0 would be a note-off.
    const int velocity = std::clamp(checkedRoundInt(on->Data2 * m_dragAmount), 1, 127);
    m_song->Track(m_trackNumber)
        .SendNote(*m_lib, m_soundPort, on->Data1, static_cast<std::uint8_t>(velocity), 64, 100);
}

void TCtrlRoll::UpdateTimeDrag(int x)
{
    const TMarkedMidiObj* entry = selected(m_grabbed);
    const TMarkedMidiObj* first = selected(0);
    const TMarkedMidiObj* last = m_song ? selected(m_song->MarkedList.Count() - 1) : nullptr;
    if (!entry || !first || !last || !(m_ticksPerPixel > 0.0)) {
        m_dragAmount = 0.0;
        return;
    }
    // Counts pixels to the left, so a positive amount means earlier. A press at 200 dragged to 180
    // gives 20, which at 2 ticks per pixel moves an event from tick 100 to 60.
    m_dragAmount = m_pressPoint.x() - x;
    const std::int32_t shift = checkedRoundInt(m_dragAmount * m_ticksPerPixel);
    const std::int32_t lastTick = tempoLane() || !m_part ? last->Tick : checkedAdd(m_part->StartTick, last->Tick);
    const std::int32_t end = tempoLane() || !m_part ? SongEndTick : m_part->EndTick;
    // Stops the drag so that the first marked entry lands about at tick 0 or the last one about 5
    // ticks before the end. With the end at 1000, the last entry at 900 and 1 tick per pixel, the
    // amount becomes -95. The other entries are not looked at here; the edit lists clamp each one.
    // The 64-bit sums cannot overflow.
    if (static_cast<std::int64_t>(first->Tick) - shift < 0)
        m_dragAmount = checkedRoundInt(first->Tick / m_ticksPerPixel);
    else if (static_cast<std::int64_t>(lastTick) - shift > end)
        m_dragAmount = checkedRoundInt((static_cast<double>(lastTick) - end + 5) / m_ticksPerPixel);
    Invalidate();
}

void TCtrlRoll::ValueDragEnd(int /*x*/, int /*y*/)
{
    // An amount of 0 means nothing was dragged, or that the grabbed entry was gone, and no edit is
    // handed over. The finished drag is told by m_lastDragMode, and the amount must stay untouched
    // until the lists are built from it.
    if (m_song && m_dragAmount != 0.0) {
        if (m_lastDragMode == dragmode::Value) {
            if (tempoLane()) {
                auto edits = std::make_unique<TZorList<TGlobalObj>>();
                BuildValueScaleEdits(*edits);
                if (m_tempoHost)
                    m_tempoHost->ChangeTempoValues(std::move(edits));
            } else if (m_host) {
                // The host gets both lists and their ownership. One of them stays empty:
                // velocities travel as whole notes, all other values as channel messages.
                auto notes = std::make_unique<TNoteMsgList>();
                auto events = std::make_unique<TZorList<TCtrlMsg>>();
                if (m_laneKind == grafic::Velocity)
                    BuildValueScaleEdits(*notes);
                else
                    BuildValueScaleEdits(*events);
                m_host->HandValueScale(std::move(notes), std::move(events));
            }
        } else if (m_lastDragMode == dragmode::ValueAlt) {
            if (tempoLane()) {
                auto edits = std::make_unique<TZorList<TGlobalObj>>();
                BuildTimeMoveEdits(*edits);
                if (m_tempoHost)
                    m_tempoHost->MoveTempoEntries(std::move(edits));
            } else if (m_host) {
                auto edits = std::make_unique<TZorList<TCtrlMsg>>();
                BuildTimeMoveEdits(*edits);
                m_host->HandValueShift(std::move(edits));
            }
        }
    }
    m_dragAmount = 0.0;
    Invalidate();
}

// ---------------------------------------------------------------- edit lists

void TCtrlRoll::BuildTimeMoveEdits(TZorList<TGlobalObj>& edits)
{
    if (!m_song || !tempoLane())
        return;
    for (int i = 0; i < m_song->MarkedList.Count(); ++i) {
        TMarkedMidiObj* entry = selected(i);
        if (!entry || entry->Kind != mk::Tempo)
            continue;
        const TMidiMsg* m = liveMessage(*entry);
        if (!m)
            continue;
        // Every moved tempo stays inside the song, not only the first of
        // the selection that the drag stops.
        const std::int32_t moved = checkedRoundInt(entry->Tick - m_dragAmount * m_ticksPerPixel);
        const std::int32_t to = std::clamp(moved, std::int32_t{0}, SongEndTick);
        // The edit names the old tick, the tempo value and the new tick. It has to be built before
        // the next line moves the marked entry, which then follows its event so that the selection
        // stays on it.
        edits.Add(std::make_unique<TGlobalObj>(entry->Tick, m->GetFlags(), to));
        entry->Tick = entry->AbsTick = to;
    }
}

void TCtrlRoll::BuildTimeMoveEdits(TZorList<TCtrlMsg>& edits)
{
    if (!m_song || !m_part || tempoLane())
        return;
    const std::int32_t length = PartLength();
    for (int i = 0; i < m_song->MarkedList.Count(); ++i) {
        TMarkedMidiObj* entry = selected(i);
        if (!entry || !channelLaneStatus(entry->Status & 0xF0))
            continue;
        const TMidiMsg* m = liveMessage(*entry);
        if (!m)
            continue;
        // A move is a delete at the old tick followed by an insert at the new one. The two 255s
        // fill the places where a change edit carries the old data bytes, and no MIDI data byte
        // can have that value.
        edits.Add(std::make_unique<TCtrlMsg>(m->Status, m->Data1, m->Data2, 255, 255, entry->Tick, EditDelete));
        const std::int32_t moved = checkedRoundInt(entry->Tick - m_dragAmount * m_ticksPerPixel);
        // Ticks here count from the part's start, so the limits are 0 and the part's length.
        // Events pushed against a limit end up on the same tick.
        const std::int32_t to = std::clamp(moved, std::int32_t{0}, length);
        edits.Add(std::make_unique<TCtrlMsg>(m->Status, m->Data1, m->Data2, 255, 255, to, EditInsert));
        entry->Tick = to;
        entry->AbsTick = checkedAdd(m_part->StartTick, to);
    }
}

void TCtrlRoll::BuildValueScaleEdits(TZorList<TGlobalObj>& edits)
{
    if (!m_song || !tempoLane())
        return;
    for (int i = 0; i < m_song->MarkedList.Count(); ++i) {
        const TMarkedMidiObj* entry = selected(i);
        if (!entry || entry->Kind != mk::Tempo)
            continue;
        if (const TMidiMsg* m = liveMessage(*entry))
            edits.Add(std::make_unique<TGlobalObj>(entry->Tick, m->GetFlags(), scaledValue(*entry, m->GetFlags())));
    }
}

// Velocity edits replace whole notes. Each marked note-on is looked up by tick and pitch, the note
// found is copied, and the copy gets the new velocity, so the part's own note is not changed here.
void TCtrlRoll::BuildValueScaleEdits(TNoteMsgList& edits)
{
    if (!m_song || !m_part || m_laneKind != grafic::Velocity)
        return;
    for (int i = 0; i < m_song->MarkedList.Count(); ++i) {
        const TMarkedMidiObj* entry = selected(i);
        if (!entry || entry->Kind != mk::MidiNote)
            continue;
        const TMidiMsg* on = liveMessage(*entry);
        if (!on)
            continue;
        const TNoteFind n = m_part->NoteList.FindNoteAt(entry->Tick, on->Data1);
        if (!n)
            continue;
        TNoteMsg note = NoteOf(n);
        note.Velocity = static_cast<std::uint8_t>(scaledValue(*entry, on->Data2));
        edits.Add(std::make_unique<TNoteMsg>(std::move(note)));
    }
}

// Scales the data bytes directly. Values of 0 would stay 0 under any factor, so they take the drag
// amount as their new value instead.
void TCtrlRoll::BuildValueScaleEdits(TZorList<TCtrlMsg>& edits)
{
    if (!m_song || !m_part || tempoLane())
        return;
    for (int i = 0; i < m_song->MarkedList.Count(); ++i) {
        const TMarkedMidiObj* entry = selected(i);
        if (!entry)
            continue;
        const TMidiMsg* m = liveMessage(*entry);
        if (!m)
            continue;
        const int status = m->Status & 0xF0;
        std::uint8_t d1 = m->Data1, d2 = m->Data2;
        if (status == grafic::PitchBend) {
            // Pitch bend is a 14-bit number, low seven bits first, with 8192 as its centre.
            // Scaling works on the distance from the centre: bytes 0 and 96 give 4096, a factor of
            // 0.5 gives 2048, and 10240 is stored as bytes 0 and 80.
            const int bend = (m->Data1 & 127) + (m->Data2 & 127) * 128 - 8192;
            const int scaled = bend == 0 ? checkedRoundInt(m_dragAmount) : checkedRoundInt(bend * m_dragAmount);
            const int stored = std::clamp(scaled, -8192, 8191) + 8192;
            d1 = static_cast<std::uint8_t>(stored & 127);
            d2 = static_cast<std::uint8_t>(stored >> 7);
        } else if (status == grafic::KeyPressure || status == grafic::Controller ||
                   status == grafic::ChannelPressure) {
            // Channel pressure keeps its value in the first data byte, key pressure and
            // controllers in the second. The byte that holds the key or controller number passes
            // through unchanged.
            const bool first = status == grafic::ChannelPressure;
            const int v = first ? m->Data1 : m->Data2;
            const int scaled = v == 0 ? checkedRoundInt(m_dragAmount) : checkedRoundInt(v * m_dragAmount);
            (first ? d1 : d2) = static_cast<std::uint8_t>(std::clamp(scaled, 0, 127));
        } else {
            continue;
        }
        // A change edit carries the new bytes and then the old ones, so the event can be told
        // apart from others at the same tick.
        edits.Add(std::make_unique<TCtrlMsg>(m->Status, d1, d2, m->Data1, m->Data2, entry->Tick, EditChange));
    }
}
