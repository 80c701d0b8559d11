// The piano roll's commands on the marked notes and its step recording.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"

#include "sequencer/k_Orv.h"

#include <algorithm>

#include "platform/plat_Canvas.h"

TKeyGrid::~TKeyGrid() = default;

void TKeyGrid::MoveMarkedByRows(int n)
{
    // Plays a mouse drag: from a press at y 20 the target lies n whole rows away, so rows of 10
    // pixels and n = 2 give y 40. A positive n moves down the window.
    m_pressPoint = QPoint(20, 20);
    try {
        MoveMarkedNotes(20, n * m_rowHeight + 20, false, true);
    } catch (const zor::ZorError&) {
    }
}

void TKeyGrid::MoveMarkedByStep(int direction)
{
    // A length resolution of 0 gives no distance to move, and the negated comparison also turns
    // away a NaN scale before it becomes a divisor.
    if (m_lengthResolution == 0 || !(m_ticksPerPixel > 0.0))
        return;
    m_pressPoint = QPoint(100, 100);
    try {
        // One step in pixels: 24 ticks at 2 ticks per pixel are 12, so the drag from 100 ends at
        // 112 or 88. A direction of 0 counts as left.
        const int d = zor::checkedRoundInt(m_lengthResolution / m_ticksPerPixel);
        MoveMarkedNotes(direction > 0 ? 100 + d : 100 - d, 100, false, true);
    } catch (const zor::ZorError&) {
    }
}

void TKeyGrid::SelectOnlyNoteAt(std::int32_t tick, int key)
{
    if (!m_song)
        return;
    m_song->MarkedList.UnmarkAll();
    try {
        SelectNoteAt(tick, key, false);
    } catch (const zor::ZorError&) {
    }
    // Repainted even if selecting failed, since the old marks are already gone by then.
    Invalidate();
}

int TKeyGrid::GetFirstMarkedKey() const
{
    if (!m_song || !m_song->MarkedList.HasMarks())
        return -1;
    // The cast gives null for a marked object of another type, which is answered with -1 like an
    // empty list.
    const auto* m = dynamic_cast<const TMarkedMidiObj*>(m_song->MarkedList.Items(0));
    return m ? m->Data1 : -1;
}

int TKeyGrid::PendingStepNotes() const
{
    return m_stepNotes ? m_stepNotes->Count() : 0;
}

// Inverts the note's rectangle, so a second call with the same values takes it away again. Start
// counts from the part's start, and Second holds the length in ticks.
void TKeyGrid::DrawStepNote(const TNoteMsg& note)
{
    if (!m_part || !(m_ticksPerPixel > 0.0))
        return;
    const std::int32_t start = zor::checkedAdd(m_part->StartTick, note.Start);
    const int x1 = TickToX(start);
    const int x2 = zor::checkedAdd(x1, zor::checkedRoundInt(note.Second / m_ticksPerPixel));
    invertNoteRect(x1, x2, note.Key);
}

// A press adds a pending note of length 0, UpdateStepNotes stretches it with the play position,
// and the release turns it into an edit. The release does not read tick: the length is the one
// UpdateStepNotes stored last.
void TKeyGrid::StepNoteEvent(bool pressed, std::int32_t tick, int key)
{
    if (!m_part || !m_song || key < 0 || key > 127)
        return;
    try {
        if (pressed) {
            // A key that is already pending is ignored, so repeated press events do not stack a
            // second note.
            if (m_stepNotes)
                for (int i = 0; i < m_stepNotes->Count(); ++i)
                    if ((*m_stepNotes)[i]->Key == key)
                        return;
            // Velocity stays at 1 or more because a MIDI note-on with velocity 0 means note-off.
            AppendNote(m_stepNotes, TNoteMsg(static_cast<std::uint8_t>(key),
                                             static_cast<std::uint8_t>(std::clamp(m_newVelocity, 1, 127)), 0,
                                             zor::checkedSub(tick, m_part->StartTick), 0, 0, nullptr, -1));
            // drawn at once, so that every later update inverts it away first
            DrawStepNote(*m_stepNotes->Last());
            return;
        }
        if (!m_stepNotes)
            return;
        bool handed = false;
        const std::int32_t length = PartLength();
        // Runs backwards, so that deleting entry i does not shift the entries still to be visited.
        for (int i = m_stepNotes->Count() - 1; i >= 0; --i) {
            // A copy, because the list's own note is freed below while its values are still
            // needed.
            const TNoteMsg n = *(*m_stepNotes)[i];
            if (n.Key != key)
                continue;
            DrawStepNote(n);
            m_stepNotes->DeleteAndFree(i);
            // A length of 0 matches neither branch, nor does a positive length whose start lies
            // outside the part; such a pending note just disappears.
            if (n.Second > 0 && n.Start >= 0 && n.Start < length) {
                std::int32_t s = n.Start;
                // The end is set 6 ticks early: start 96 and length 48 give 138 instead of 144.
                std::int32_t e = zor::checkedSub(zor::checkedAdd(n.Start, n.Second), 6);
                std::unique_ptr<TNoteMsgList> added, removed;
                PlaceNote(s, e, {}, m_part->NoteList, nullptr, added, removed, m_autoQuantise, 0, n.Velocity, key,
                          zor::checkedSub(length, 1));
                if (added && added->Count() > 0 && m_owner) {
                    if (removed && removed->Count() > 0)
                        m_owner->ReplaceNotes(m_editorKind, m_trackNumber, std::move(added), std::move(removed), m_part);
                    else
                        m_owner->NoteEdit(1, m_editorKind, m_instrument, std::move(added), m_part,
                                          m_trackNumber);
                    handed = true;
                }
            } else if (n.Second < 0) {
                // A negative length means the play position went back before the note's start, and
                // the stretch passed over is erased instead. m_pressKey is lent to that call and
                // put back after it.
                const int pressKey = m_pressKey;
                m_pressKey = key;
                EraseKeyRange(n.Start, zor::checkedAdd(n.Start, n.Second));
                m_pressKey = pressKey;
                handed = true;
            }
        }
        if (handed) {
            m_song->MarkedList.UnmarkAll();
            Invalidate();
        }
    } catch (const zor::ZorError&) {
        // a note beyond the tick range is not entered
    }
}

void TKeyGrid::UpdateStepNotes(std::int32_t playTick)
{
    if (!m_part || !m_stepNotes)
        return;
    try {
        const std::int32_t length = PartLength();
        for (int i = 0; i < m_stepNotes->Count(); ++i) {
            TNoteMsg& n = *(*m_stepNotes)[i];
            // Inverts the old shape away, which has to happen before Second changes.
            DrawStepNote(n);
            // Part start 384, note start 48 and play tick 480 give a length of 480 - 384 - 48 =
            // 48.
            n.Second = zor::checkedSub(zor::checkedSub(playTick, m_part->StartTick), n.Start);
            // the note ends at the part's end at the latest
            if (zor::checkedAdd(n.Start, n.Second) > length)
                n.Second = zor::checkedSub(length, n.Start);
            DrawStepNote(n);
        }
    } catch (const zor::ZorError&) {
    }
}

void TKeyGrid::ClearStepNotes()
{
    if (!m_stepNotes)
        return;
    for (int i = 0; i < m_stepNotes->Count(); ++i) {
        const TNoteMsg& n = *(*m_stepNotes)[i];
        // Caught per note, so that one that cannot be drawn does not keep the others from being
        // released in the key roll, or the list from being emptied.
        try {
            DrawStepNote(n);
        } catch (const zor::ZorError&) {
        }
        if (m_owner)
            m_owner->ShowKeyInKeyRoll(n.Key, false);
    }
    m_stepNotes->ClearAndFree();
}

void TFirstGridWindow::HandleKey(int keyCode)
{
    if (keyCode == 46 && m_song && m_song->MarkedList.HasMarks())
        DeleteMarkedNotes();
}

void TKeyGrid::QuantiseMarkedNotes(bool normal)
{
    if (!m_song || !m_part || !m_song->MarkedList.HasMarks())
        return;
    // Saved outside the try, so that the catch can put the resolutions back too; swing replaces
    // them while the loop runs.
    const std::int32_t grid = m_gridResolution;
    const std::int32_t lengthGrid = m_lengthResolution;
    try {
        const std::int32_t length = PartLength();
        std::unique_ptr<TNoteMsgList> added, removed;
        std::vector<TSaveObj> remarks;
        std::vector<TMarkedNote> notes = MarkedNotes();
        if (!normal) {
            // swing works on eighth triplets, the notes from last to first
            m_gridResolution = TickerRes.EighthTriplet;
            if (m_lengthResolution != 0)
                m_lengthResolution = TickerRes.EighthTriplet;
            std::reverse(notes.begin(), notes.end());
        }
        for (const TMarkedNote& n : notes) {
            const int key = n.On->Data1;
            std::int32_t s = n.Tick, e = n.OffTick;
            if (normal)
                QuantiseNote(key, n.Tick, true, e, s, n.OffTick, m_part->NoteList);
            else
                SwingQuantiseNote(key, n.Tick, n.OffTick, s, e, m_part->NoteList);
            // Results outside the part are dropped as well: with a part length of 768, an end of
            // 768 is already too far.
            if (e >= length || s < 0 || (s == n.Tick && e == n.OffTick)) {
                // a note that stays where it is stays marked
                remarks.push_back({n.Tick, key});
                continue;
            }
            AppendNote(removed, NoteOf(n));
            AppendNote(added, NoteOf(n, s, e));
            remarks.push_back({s, key});
        }
        m_gridResolution = grid;
        m_lengthResolution = lengthGrid;
        HandReplacement(std::move(added), std::move(removed), remarks);
    } catch (const zor::ZorError&) {
        // notes beyond the tick range stay as they are
        m_gridResolution = grid;
        m_lengthResolution = lengthGrid;
    }
}
