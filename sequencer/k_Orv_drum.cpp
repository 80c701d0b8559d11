// The drum grid of the part editor.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "editing/u_do_NoteAction.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "sonarch/u_ActivityList.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"

#include "sequencer/k_Orv.h"

#include <algorithm>
#include <limits>

#include "platform/plat_Canvas.h"
#include "Zor_Lib/u_global_gui.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {
// One below the 32-bit maximum, so a tick range may end here and adding one to it still does not
// overflow.
constexpr std::int32_t LastTick = std::numeric_limits<std::int32_t>::max() - 1;
// Colours of the drum grid ($BBGGRR values).
constexpr plat::TColor DrumOutside = 0xD8DEE0, DrumOutsideOdd = 0xB2B7BA, DrumOddRow = 0xE2E8E9,
                       DrumHighlight = 0xC2C7CA, DrumOtherHit = 0xC0C0C0, DrumHitOnGrid = 0x000001,
                       DrumHitOffGrid = 0x00FF00, DrumCellLine = 0x000007;
// Even rows of a restored cell by colour scheme (0 teal, 1 silver, 2 green,
// 3 gray, 4 blue); odd rows take the plain grid's tint.
constexpr plat::TColor DrumSchemeRow[5] = {0xF4F4EC, 0xF2F2F2, 0xECF4EC, 0xEEEEEE, 0xF6EEEA};
} // namespace

// ---------------------------------------------------------------- TDrumGrid

TDrumGrid::TDrumGrid(QWidget* owner, int rowHeight) : TFirstGridWindow(owner, rowHeight)
{
    setObjectName(QStringLiteral("DrumGrid"));
    m_editorKind = DrumGridKind;
    m_ticksPerPixel = 3.0;
    m_startBar = 1;
    // With this flag set, MouseDown starts a resize near the end of a marked hit and MouseHover
    // shows the matching cursor.
    m_lengthMode = MainSettingBool(1267, false);
    SetGridResolution(3);
    SetColor(plat::clWhite);
}

// The position in the vector is the row and the value is the key sounding there. If a key occurs
// twice, RowOfKey finds only its first row.
void TDrumGrid::SetRowKeys(std::vector<int> keys)
{
    m_rowKeys = std::move(keys);
    Invalidate();
}

// Returns -1 for a key without a row; the drawing methods test for that and draw nothing.
int TDrumGrid::RowOfKey(int key) const
{
    const auto it = std::find(m_rowKeys.begin(), m_rowKeys.end(), key);
    return it == m_rowKeys.end() ? -1 : static_cast<int>(it - m_rowKeys.begin());
}

// A row outside the table comes back unchanged as the key. With keys {36, 38}, row 1 gives 38 but
// row 5 gives 5, so the mouse handlers check the row against the table size before they trust the
// result.
int TDrumGrid::KeyOfRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rowKeys.size()) ? m_rowKeys[static_cast<std::size_t>(row)] : row;
}

// An index outside 2 to 6 selects plain eighths. The step chosen here is the divisor for hit
// testing, setting and drawing, which is why those methods refuse a step of zero or less.
void TDrumGrid::SetGridResolution(int index)
{
    const TTickerResolution& r = TickerRes;
    switch (index) {
    case 2: m_gridResolution = r.EighthTriplet; break;
    case 3: m_gridResolution = r.Sixteenth; break;
    case 4: m_gridResolution = r.Triplet16th; break;
    case 5: m_gridResolution = r.ThirtySecond; break;
    case 6: m_gridResolution = r.Triplet32nd; break;
    default: m_gridResolution = r.Eighth; break;
    }
    // The length unit stays a sixty-fourth whichever step is chosen.
    m_lengthResolution = r.SixtyFourth;
    SetDisplayGrid(m_gridResolution);
}

// The row counts from the start of the key table, not from the top of the window: paintRows adds
// m_topRow before comparing.
void TDrumGrid::SetSelectedRow(int row)
{
    m_highlightedRow = row;
    Invalidate();
}

// Goes from pixel to song tick to a tick counted from the part start. With a window starting at
// 960, 3 ticks per pixel and a part starting at 480, x = 10 gives 960 + 30 - 480 = 510. It reads
// m_part unchecked, so callers must have tested it; the result is negative left of the part.
std::int32_t TDrumGrid::relTickOfX(int x) const
{
    return checkedSub(checkedAdd(m_startTick, zor::checkedRoundInt(x * m_ticksPerPixel)), m_part->StartTick);
}

// The result may lie beyond the last key, so callers test it. Division truncates towards zero, so
// a pointer less than one row above the window still yields the top row.
int TDrumGrid::rowOfY(int y) const { return (m_rowHeight > 0 ? y / m_rowHeight : 0) + m_topRow; }

// Looks up the hit covering the grid step that contains rel, a tick counted from the part start.
// An empty result tests false, which callers use directly in their conditions.
TNoteFind TDrumGrid::HitAt(std::int32_t rel, int key) const
{
    if (!m_part || m_gridResolution <= 0 || rel < 0 || key < 0 || key > 127)
        return {};
    // Both ends of the step are ticks: a hit is found alike at every zoom.
    const std::int32_t d = (rel / m_gridResolution) * m_gridResolution;
    // With a step of 120, rel 250 gives the step from 240 to 360.
    const std::int32_t f = checkedAdd(d, m_gridResolution);
    const std::vector<TNoteFind> notes = NotesStartingIn(m_part->NoteList, key, 0, rel);
    if (notes.empty())
        return {};
    const TNoteFind& n = notes.back();
    // A hit that began in an earlier step still counts if it rings past the step's start. For the
    // step at 240, a hit from 100 to 260 is found, while one ending exactly at 240 is not.
    return n.On.Tick < f && n.Off.Tick > d ? n : TNoteFind{};
}

void TDrumGrid::SelectDrum(int key)
{
    if (!m_part || key < 0 || key > 127)
        return;
    // Equal lower and upper keys limit the marking to one drum, and the tick range takes in the
    // whole note list.
    MarkNotesInRange(0, LastTick, key, key);
    DrawMarks(true);
    if (m_owner)
        m_owner->UpdateInfo();
}

void TDrumGrid::SelectHitsInRange(std::int32_t from, std::int32_t to, int key)
{
    if (key >= 0 && key <= 127)
        MarkNotesInRange(from, to, key, key);
}

void TDrumGrid::ClearSelection()
{
    // Without marks nothing changes, so no repaint is requested.
    if (m_song && m_song->MarkedList.HasMarks()) {
        m_song->MarkedList.UnmarkAll();
        Invalidate();
    }
}

// Takes a song tick, whereas HitAt wants one counted from the part start. The old marks go first,
// so a step without a hit leaves nothing marked.
void TDrumGrid::SelectHitAt(std::int32_t tick, int key)
{
    if (!m_part || !m_song)
        return;
    m_song->MarkedList.UnmarkAll();
    if (const TNoteFind n = HitAt(checkedSub(tick, m_part->StartTick), key))
        MarkEvent(n.On.Tick, n.Off.Msg, n.On.Msg);
    Invalidate();
}

// Rounds rel down to its step, lets the note list adjust the position, has PlaceNote collect the
// notes to add and remove, and passes both to the owner. Returns true only if the owner was given
// something.
bool TDrumGrid::setHit(std::int32_t rel, int key)
{
    if (!m_part || !m_song || m_gridResolution <= 0 || key < 0 || key > 127 || rel < 0)
        return false;
    const std::int32_t n64 = TickerRes.SixtyFourth;
    std::int32_t start = (rel / m_gridResolution) * m_gridResolution;
    // A new hit starts out one sixty-fourth long whatever the grid step is. SnapToGrid may then
    // change the start, so the later calls use the adjusted values.
    std::int32_t end = checkedAdd(start, n64);
    m_part->NoteList.SnapToGrid(start, end, key, 0, m_gridResolution, n64, false, true,
                                static_cast<int>(TickerRes.Quarter));
    std::unique_ptr<TNoteMsgList> added, removed;
    // A MIDI note-on with velocity 0 means note-off, hence the lower bound of 1.
    const auto velocity = static_cast<std::uint8_t>(std::clamp(m_newVelocity, 1, 127));
    PlaceNote(start, end, {}, m_part->NoteList, nullptr, added, removed, false, 0, velocity, key, PartLength());
    bool handed = false;
    if (added && added->Count() > 0 && m_owner) {
        handed = true;
        // When existing notes must give way, additions and removals go to the owner in one call;
        // otherwise a plain insertion is enough.
        if (removed && removed->Count() > 0)
            m_owner->ReplaceNotes(m_editorKind, m_trackNumber, std::move(added), std::move(removed), m_part);
        else
            m_owner->NoteEdit(1, m_editorKind, m_instrument, std::move(added), m_part, m_trackNumber);
    }
    // the new hit, once the owner has applied it
    SelectHitAt(checkedAdd(checkedAdd(m_part->StartTick, start), 1), key);
    return handed;
}

// Tells whether the pointer is at the grab zone around the end of a marked hit of this key, from
// four pixels before to one pixel after. At 3 ticks per pixel, an end at 500 is caught from 488 to
// 503.
bool TDrumGrid::atMarkedEnd(std::int32_t rel, int key) const
{
    if (!m_part || !m_song)
        return false;
    const std::int32_t before = zor::checkedRoundInt(4 * m_ticksPerPixel);
    const std::int32_t after = zor::checkedRoundInt(m_ticksPerPixel);
    for (const TMarkedNote& n : MarkedNotes())
        if (n.On->Data1 == key && rel >= checkedSub(n.OffTick, before) && rel <= checkedAdd(n.OffTick, after))
            return true;
    return false;
}

// Sorts a left press into cases: outside the part it may switch parts, on a marked hit it prepares
// deleting, dragging or resizing, and elsewhere it marks, starts a rubber band or sets a hit. The
// drag mode set here decides how the gesture continues.
void TDrumGrid::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    TFirstGridWindow::MouseDown(b, m, x, y);
    // The state of the last gesture is cleared before any early return. PressEnd does nothing
    // while m_pressedHitKey is -1, so a press that ends early cannot delete marked notes through
    // an old value.
    m_pressKey = -1;
    m_pressedTick = -1;
    m_pressedHitKey = -1;
    m_resizeX = -1;
    m_framesShown = false;
    if (m_owner)
        m_owner->ZorFarbverlaufClick();
    setFocus();
    if (b != Qt::LeftButton || !m_part || !m_song || m_rowKeys.empty())
        return;
    try {
        const std::int32_t tick = checkedAdd(m_startTick, zor::checkedRoundInt(x * m_ticksPerPixel));
        // Ticks here are song ticks, and the part's end tick itself still counts as inside.
        if (tick < m_part->StartTick || tick > m_part->EndTick) {
            int index = -1;
            // Only track numbers 1 to 64 are looked up; any other number leaves no part to switch
            // to.
            TPart* other = m_trackNumber >= 1 && m_trackNumber <= 64
                               ? m_song->Track(m_trackNumber).FindPartAt(tick, index)
                               : nullptr;
            if (other && other != m_part && m_owner)
                m_owner->SwitchPart(other, m_trackNumber, tick);
            return;
        }
        const std::int32_t rel = checkedSub(tick, m_part->StartTick);
        const int row = rowOfY(y);
        if (row < 0 || row >= static_cast<int>(m_rowKeys.size()))
            return;
        const int key = KeyOfRow(row);
        m_pressKey = key;
        const bool ctrl = (m & Qt::ControlModifier) != 0;
        TMarkedList& marks = m_song->MarkedList;
        // Stays -1 unless the press lands on a hit whose mark is changed below; the placement
        // further down uses it to choose its tick.
        std::int32_t hitTick = -1;
        if (const TNoteFind n = HitAt(rel, key)) {
            // FindMarkedMidiEvent takes the note-on message before the note-off, while MarkEvent
            // takes them the other way round.
            TMarkedMidiObj* mark = FindMarkedMidiEvent(marks, n.On.Tick, n.On.Msg, n.Off.Msg);
            if (!mark) {
                // Ctrl keeps the existing marks and adds this hit to them; a plain press replaces
                // them.
                if (!ctrl)
                    marks.UnmarkAll();
                MarkEvent(n.On.Tick, n.Off.Msg, n.On.Msg);
                Invalidate();
                hitTick = n.On.Tick;
            } else if (ctrl) {
                marks.UnmarkAt(marks.IndexOf(mark));
                Invalidate();
                hitTick = n.On.Tick;
            } else {
                // a marked hit pressed: deleted by a quick release, moved
                // or copied when held
                if (m_doubleClick) {
                    DrawMarks(false);
                    MarkAllNotes();
                    return;
                }
                // Remembers the pressed cell as step and key. PressDragMove compares the pointer's
                // cell with it, and PressEnd needs the key to act at all.
                m_pressedTick = (rel / m_gridResolution) * m_gridResolution;
                m_pressedHitKey = key;
                if (m_lengthMode && atMarkedEnd(rel, key)) {
                    SetDragMode(dragmode::Resize);
                    setCursor(Qt::SizeHorCursor);
                } else {
                    SetDragMode(dragmode::Press);
                    StartHoldTimer(HoldIntervalMs);
                }
                // 144 is the MIDI note-on status. The hit is heard at its own velocity, while the
                // placing path below uses the velocity for new hits.
                SendKey(144, key, n.On.Msg->Data2);
                if (m_owner)
                    m_owner->UpdateInfo();
                return;
            }
        }
        // This comes after the hit was handled, so a hit under the pointer has already changed its
        // mark when the rubber band starts.
        if (m & Qt::ShiftModifier) {
            SetDragMode(dragmode::RubberBand);
            setCursor(ProgramCursor(11)); // "MULTISELECT"
            return;
        }
        // For a hit just marked, its own start tick is used instead of the pointer's. The two can
        // fall in different steps when a long hit is pressed near its end.
        if (!ctrl)
            setHit(hitTick >= 0 ? hitTick : rel, key);
        else if (m_doubleClick)
            ExtendMarks(rel);
        SetDragMode(dragmode::Press);
        SendKey(144, key, m_newVelocity);
        if (m_owner)
            m_owner->UpdateInfo();
    } catch (const zor::ZorError&) {
        m_pressKey = -1;
    }
}

// Sets a hit in each new cell the pointer reaches while dragging. Positions outside the key table
// or the part are ignored, and the tick at the part's length already counts as outside.
void TDrumGrid::PressDragMove(int x, int y)
{
    if (!m_part || !m_song || m_gridResolution <= 0)
        return;
    const int row = rowOfY(y);
    if (row < 0 || row >= static_cast<int>(m_rowKeys.size()))
        return;
    const std::int32_t rel = relTickOfX(x);
    if (rel < 0 || rel >= PartLength())
        return;
    const std::int32_t step = (rel / m_gridResolution) * m_gridResolution;
    const int key = KeyOfRow(row);
    // Many mouse moves fall in one cell and must not set its hit again. With a step of 120, rel
    // 250 and 300 both give 240, so the second move ends here.
    if (step == m_pressedTick && key == m_pressedHitKey)
        return;
    setHit(step, key);
    m_pressedTick = step;
    m_pressedHitKey = key;
    SendKey(144, m_pressKey, m_newVelocity);
}

void TDrumGrid::PressEnd(int x, int y)
{
    if (!m_part || m_gridResolution <= 0 || m_pressedHitKey < 0)
        return;
    const std::int32_t rel = relTickOfX(x);
    // A negative tick stays unrounded: -50 / 120 * 120 would be 0 and pass for the first step of
    // the part.
    const std::int32_t step = rel >= 0 ? (rel / m_gridResolution) * m_gridResolution : rel;
    const int row = rowOfY(y);
    // A row outside the table gives -1, which cannot equal the pressed key because that is known
    // to be 0 or more by now.
    const int key = row >= 0 && row < static_cast<int>(m_rowKeys.size()) ? KeyOfRow(row) : -1;
    if (key == m_pressedHitKey || step == m_pressedTick)
        DeleteMarkedNotes();
}

void TDrumGrid::MouseHover(int x, int y)
{
    // Only marked hits offer an end to drag, so without marks there is nothing to test.
    if (!m_part || !m_song || !m_song->MarkedList.HasMarks())
        return;
    try {
        const int row = rowOfY(y);
        // The row is checked before KeyOfRow, which would otherwise hand a row number back as if
        // it were a key.
        if (m_lengthMode && row >= 0 && row < static_cast<int>(m_rowKeys.size()) &&
            atMarkedEnd(relTickOfX(x), KeyOfRow(row)))
            setCursor(Qt::SizeHorCursor);
        else
            unsetCursor();
    } catch (const zor::ZorError&) {
    }
}

void TDrumGrid::CallMouseRUp(int x, int y)
{
    if (m_owner)
        m_owner->ShowPopup(x, y);
}

void TDrumGrid::RubberBandEnd(int x, int y)
{
    // Inverting the band once more takes it off the screen, so this must happen before any early
    // return.
    InvertRubberBand(m_rubberCorner.x(), m_rubberCorner.y());
    if (!m_part || !m_song)
        return;
    const std::int32_t t1 = relTickOfX(m_pressPoint.x()), t2 = relTickOfX(x);
    const int r1 = rowOfY(m_pressPoint.y()), r2 = rowOfY(y);
    const int last = static_cast<int>(m_rowKeys.size()) - 1;
    // The drag may run in either direction, so the corners are ordered first and the rows cut to
    // the table. With an empty table last is -1 and the loop does not run.
    for (int r = std::max(std::min(r1, r2), 0); r <= std::min(std::max(r1, r2), last); ++r)
        SelectHitsInRange(std::min(t1, t2), std::max(t1, t2), KeyOfRow(r));
    if (m_song->MarkedList.HasMarks()) {
        DrawMarks(true);
        if (m_owner)
            m_owner->UpdateInfo();
    }
}

void TDrumGrid::DrawResizeOutline(const TMarkedNote& n, int x1, int x2)
{
    const int row = RowOfKey(n.On->Data1);
    // The end is held at or right of the start, so dragging it past the beginning cannot turn the
    // shape inside out.
    if (row >= 0)
        drawShape(x1, std::max(x2, x1), (row - m_topRow) * m_rowHeight - 1);
}

// ---- edits

void TDrumGrid::MoveDrumHits(int fromRow, int toRow, bool copy)
{
    const int rows = static_cast<int>(m_rowKeys.size());
    if (!m_part || !m_song || fromRow == toRow || fromRow < 0 || toRow < 0 || fromRow >= rows || toRow >= rows)
        return;
    ClearSelection();
    const int from = KeyOfRow(fromRow), to = KeyOfRow(toRow);
    // Two different rows can carry the same key, so the keys are compared as well as the rows.
    if (from < 0 || from > 127 || to < 0 || to > 127 || from == to)
        return;
    std::unique_ptr<TNoteMsgList> added, removed;
    // The target hits are read once, before anything is collected, so hits moved in this run do
    // not block one another.
    const std::vector<TNoteFind> targets = NotesStartingIn(m_part->NoteList, to, 0, LastTick);
    for (const TNoteFind& n : NotesStartingIn(m_part->NoteList, from, 0, LastTick)) {
        // a hit of the target sound in the way keeps the source hit
        const bool blocked = std::any_of(targets.begin(), targets.end(), [&](const TNoteFind& t) {
            // Both comparisons include equality, so hits that merely touch collide: a target from
            // 0 to 100 blocks a source from 100 to 130.
            return t.On.Tick <= n.Off.Tick && t.Off.Tick >= n.On.Tick;
        });
        if (blocked)
            continue;
        TNoteMsg note = NoteOf(n);
        if (!copy) {
            // The removal must be recorded while the note still has its source key, which is
            // overwritten just below. MarkNote then paints the old cell empty.
            AppendNote(removed, note);
            MarkNote(checkedAdd(m_part->StartTick, n.On.Tick), checkedAdd(m_part->StartTick, n.Off.Tick), from);
        }
        note.Key = static_cast<std::uint8_t>(to);
        AppendNote(added, std::move(note));
        DrawNote(false, checkedAdd(m_part->StartTick, n.On.Tick), to, checkedAdd(m_part->StartTick, n.Off.Tick));
    }
    if (!added || added->Count() == 0 || !m_owner)
        return;
    // A copy removes nothing, so it goes out as an insertion; a move passes both lists in a single
    // replacement.
    if (copy)
        m_owner->NoteEdit(1, m_editorKind, m_instrument, std::move(added), m_part, m_trackNumber);
    else
        m_owner->ReplaceNotes(m_editorKind, m_trackNumber, std::move(added), std::move(removed), m_part);
    Invalidate();
}

// Moves the marked hits to the grid step, or with toGrid false to eighth triplets. Old and new
// notes are collected in two lists and handed over together at the end, so the part's list stays
// unchanged during the loop.
void TDrumGrid::Quantise(bool toGrid)
{
    if (!m_part || !m_song || !m_song->MarkedList.HasMarks())
        return;
    std::vector<TMarkedNote> notes = MarkedNotes();
    if (notes.empty())
        return;
    std::vector<TMarkedNoteRef> refs;
    for (const TMarkedNote& n : notes)
        refs.push_back({n.Tick, n.On->Data1});
    // The part's notes without the marked ones, so that snapping a hit is not hindered by its own
    // old position or by other hits being moved.
    const std::unique_ptr<TMidiCounterColl> rest = SubtractNoteList(m_part->NoteList, refs);
    const std::int32_t n64 = TickerRes.SixtyFourth;
    // swing takes eighth triplets for this run
    const std::int32_t g = toGrid ? m_gridResolution : static_cast<std::int32_t>(TickerRes.EighthTriplet);
    if (g <= 0)
        return;
    if (!toGrid)
        std::reverse(notes.begin(), notes.end());
    const TMidiCounterColl& list = m_part->NoteList;
    std::unique_ptr<TNoteMsgList> added, removed;
    std::vector<TSaveObj> remarks;
    for (const TMarkedNote& n : notes) {
        const int key = n.On->Data1;
        const std::int32_t old = n.Tick;
        std::int32_t s = old, e = 0;
        if (toGrid) {
            std::int32_t unused = checkedAdd(old, n64);
            // Only the snapped start matters here; the end is worked out afresh below.
            rest->SnapToGrid(s, unused, key, 0, g, n64, false, true, static_cast<int>(TickerRes.Quarter));
            e = checkedAdd(s, n64);
            const TMsgFind next = list.FindNextMsgOfKind(144, key, checkedAdd(old, 1));
            // Keeps a short hit when the next one of the same key is close. With a sixty-fourth of
            // 30, s = 240 and the next hit at 260, the end 270 becomes 230, which is not after the
            // start, so 242 is used.
            if (next && next.Tick < e) {
                e = checkedSub(next.Tick, n64);
                if (e <= s)
                    e = checkedAdd(s, 2);
            }
        } else {
            // the nearest step, an exact half going to the later one
            const std::int64_t twice = 2 * static_cast<std::int64_t>(old) + g;
            // With g = 120, tick 179 gives 478 / 240 = 1 and so 120, while 180 gives 480 / 240 = 2
            // and so 240. The doubling is done in 64 bits because it could overflow 32.
            s = zor::checkedCast<std::int32_t>(twice / (2 * static_cast<std::int64_t>(g)) * g);
            e = checkedAdd(s, n64);
            const TMsgFind lastOff = list.FindPrevMsg(128, key, -1, old);
            // If the previous hit of this key ends after the new position, the hit keeps its old
            // start. With g = 160 and a sixty-fourth of 30, a hit at 230 rounds to 160 with end
            // 190; a note-off at 200 puts it back to 230, and the end becomes 232.
            if (lastOff && lastOff.Tick > s) {
                s = old;
                if (old >= e)
                    e = checkedAdd(old, 2);
            }
        }
        // Recorded before the test for unchanged notes, so a hit already in place is on this list
        // too.
        remarks.push_back({s, key});
        if (s == old && e == n.OffTick)
            continue;
        AppendNote(removed, NoteOf(n));
        AppendNote(added, NoteOf(n, s, e));
        // The old cell is emptied before the new shape is drawn; the other way round, a short move
        // would wipe part of the new hit.
        MarkNote(checkedAdd(m_part->StartTick, old), checkedAdd(m_part->StartTick, n.OffTick), key);
        DrawNote(true, checkedAdd(m_part->StartTick, s), key, checkedAdd(m_part->StartTick, e));
    }
    // Both lists are still null when no hit had to change.
    HandReplacement(std::move(added), std::move(removed), remarks);
}

// ---- drawing

void TDrumGrid::drawShape(int x1, int x2, int y)
{
    plat::Canvas& c = GetCanvas();
    const int rh = m_rowHeight;
    // A narrow hit becomes a triangle of fixed width so that it stays visible: from 100 to 103 its
    // tip still lies at 106. Wider hits are bars whose pointed end reaches x2.
    if (x2 - x1 < 7)
        c.Polygon({{x1, y}, {x1, y + rh}, {x1 + 6, y + rh / 2 + 1}, {x1 + 6, y + rh / 2}});
    else
        c.Polygon({{x1, y}, {x1, y + rh}, {x2 - 6, y + rh}, {x2, y + rh / 2 + 1}, {x2, y + rh / 2}, {x2 - 6, y}});
}

void TDrumGrid::DrawNote(bool marked, std::int32_t start, int key, std::int32_t end)
{
    const int row = RowOfKey(key);
    // Written as a negated comparison so that a NaN scale is refused as well as zero and negative
    // ones.
    if (row < 0 || !(m_ticksPerPixel > 0.0))
        return;
    plat::Canvas& c = GetCanvas();
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Pen.Color = plat::clBlack;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    const bool onGrid = m_gridResolution > 0 && checkedSub(start, m_startTick) % m_gridResolution == 0;
    c.Brush.Color = marked ? gridcolor::MarkedNote : onGrid ? DrumHitOnGrid : DrumHitOffGrid;
    drawShape(TickToX(start), TickToX(end), (row - m_topRow) * m_rowHeight - 1);
}

void TDrumGrid::DrawNoteFrame(std::int32_t start, std::int32_t end, int rowOffset, int key)
{
    const int row = RowOfKey(key);
    if (row < 0)
        return;
    GetCanvas().Pen.Color = plat::clBlack;
    GetCanvas().Pen.Width = 1;
    // A positive rowOffset shifts the frame upwards. Pen mode and brush are left as the caller set
    // them.
    drawShape(TickToX(start), TickToX(end), (row - m_topRow - rowOffset) * m_rowHeight + 1);
}

// Sets no mark: it paints the empty background back over the first nine pixels of a hit's cell,
// including the row line and any beat lines there. MoveDrumHits and Quantise use it to take a hit
// off its old place.
void TDrumGrid::MarkNote(std::int32_t start, std::int32_t /*end*/, int key)
{
    const int row = RowOfKey(key);
    if (row < 0 || !m_song || !m_song->TaktArtList)
        return;
    plat::Canvas& c = GetCanvas();
    const int x = TickToX(start);
    const int top = (row - m_topRow) * m_rowHeight;
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = row % 2 != 0 ? DrumOddRow : DrumSchemeRow[std::clamp(m_gridOption, 0, 4)];
    c.FillRect(plat::TRect{x, top - 1, x + 9, top + m_rowHeight});
    c.Pen.Color = DrumCellLine;
    c.MoveTo(x, top - 1);
    c.LineTo(x + 9, top - 1);
    // the beat lines inside the restored stretch
    const TTaktArtListe& meters = *m_song->TaktArtList;
    std::uint16_t style = 0;
    std::int32_t bar = m_startBar, bt = 0;
    if (!meters.GetBarStart(bar, style, bt))
        return;
    // Walks bar by bar from the first bar of the view until a bar starts right of the restored
    // stretch; NextBar moves bt on, which ends the loop.
    while (TickToX(bt) <= x + 8) {
        const int num = MeterNumerator(style), den = MeterDenominator(style);
        if (num <= 0 || den <= 0)
            break;
        const std::int32_t beat = den == 4 ? TickerRes.Quarter : TickerRes.Eighth;
        for (int k = 0; k < num; ++k) {
            const int bx = TickToX(checkedAdd(bt, zor::checkedMul(k, beat)));
            if (bx >= x && bx <= x + 8) {
                c.MoveTo(bx, top - 1);
                c.LineTo(bx, top + m_rowHeight - 1);
            }
        }
        meters.NextBar(bar, style, bt);
    }
}

void TDrumGrid::paintRows(int x1, int x2, plat::TColor back, plat::TColor odd, bool separators)
{
    plat::Canvas& c = GetCanvas();
    const int h = height();
    const int n = m_rowHeight > 0 ? h / m_rowHeight : 0;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = back;
    c.FillRect(plat::TRect{x1, 0, x2, h});
    // The count runs one past the full rows so that a partly visible row at the bottom is painted
    // too.
    for (int i = 0; i <= n; ++i) {
        const int top = i * m_rowHeight;
        const bool highlighted = separators && i + m_topRow == m_highlightedRow;
        // Striping follows the absolute row, so a row keeps its tint while scrolling. The
        // highlight takes precedence over the stripe and appears only where separators are drawn.
        if (highlighted || (i + m_topRow) % 2 != 0) {
            c.Brush.Color = highlighted ? DrumHighlight : odd;
            c.FillRect(plat::TRect{x1, top, x2, top + m_rowHeight});
        }
        if (separators) {
            c.Pen.Color = gridcolor::RowLine;
            c.MoveTo(x1, top + m_rowHeight - 1);
            c.LineTo(x2, top + m_rowHeight - 1);
        }
    }
}

void TDrumGrid::paintBeatGrid()
{
    if (!m_song || !m_song->TaktArtList || !m_part || m_gridResolution <= 0)
        return;
    plat::Canvas& c = GetCanvas();
    const int w = width(), h = height();
    const TTaktArtListe& meters = *m_song->TaktArtList;
    const double ppq = TickerRes.Quarter;
    std::uint16_t style = 0;
    std::int32_t bar = m_startBar, bt = 0;
    if (!meters.GetBarStart(bar, style, bt))
        return;
    auto vline = [&](int x, plat::TColor color) {
        c.Pen.Color = color;
        c.MoveTo(x, 0);
        c.LineTo(x, h);
    };
    while (TickToX(bt) <= w && bt < m_part->EndTick) {
        const int num = MeterNumerator(style), den = MeterDenominator(style);
        if (num <= 0 || den <= 0)
            break;
        // Bars before the part are stepped over, not drawn, because the meter list is walked from
        // the first bar of the view.
        if (bt >= m_part->StartTick) {
            const std::int32_t beat = den == 4   ? TickerRes.Quarter
                                      : den == 8 ? TickerRes.Eighth
                                                 : static_cast<std::int32_t>(TickerRes.Half);
            const int beats = den == 2 ? 2 * num : num;
            const int sub = beat / m_gridResolution;
            for (int k = 0; k < beats; ++k) {
                const int x = TickToX(checkedAdd(bt, zor::checkedMul(k, beat)));
                // Once a quarter is narrower than seven pixels, only every second beat gets a
                // line; the first beat of a bar is always among them.
                if (ppq / 7 >= m_ticksPerPixel || k % 2 == 0)
                    vline(x, gridcolor::BarLine);
                // Lines inside a beat need a quarter wider than 16 pixels and at least two steps
                // per beat. A beat of 480 with a step of 120 has four steps and gets three inner
                // lines.
                if (ppq / 16 > m_ticksPerPixel && sub >= 2)
                    for (int j = 1; j < sub; ++j)
                        vline(x + zor::checkedRoundInt(m_gridResolution / m_ticksPerPixel * j), gridcolor::RowLine);
            }
        }
        meters.NextBar(bar, style, bt);
    }
}

// Draws a part's hits at their song position. With own set, the colour argument is ignored and
// each hit is coloured by whether it lies on the grid, which requires a non-zero grid step; Paint
// checks that beforehand.
void TDrumGrid::paintHits(const TPart& part, bool own, plat::TColor color)
{
    plat::Canvas& c = GetCanvas();
    const std::int32_t windowEnd = GetEndTick();
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Pen.Color = plat::clBlack;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    for (const auto& e : part.NoteList) {
        const std::int32_t on = checkedAdd(part.StartTick, e->Tick);
        // Stopping at the first event past the window relies on the note list being in tick order.
        if (on > windowEnd)
            break;
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) != 144 || m.Data1 > 127)
                continue;
            const int row = RowOfKey(m.Data1);
            // Besides rows scrolled off the top, this drops keys without a row, whose -1 lies
            // below a top row of 0 or more.
            if (row < m_topRow)
                continue;
            const TNoteFind n = part.NoteList.FindNoteOnAndOff(m.Data1, m.Data2, e->Tick);
            if (!n)
                continue;
            const int x1 = TickToX(on);
            const int x2 = TickToX(checkedAdd(part.StartTick, n.Off.Tick)) - 1;
            if (x2 < 0)
                continue;
            c.Brush.Color = !own ? color
                            : checkedSub(on, m_startTick) % m_gridResolution == 0 ? DrumHitOnGrid
                                                                                  : DrumHitOffGrid;
            drawShape(x1, x2, (row - m_topRow) * m_rowHeight - 1);
        }
    }
}

// Paints from back to front: the outside area, the part with its beat grid, the track's other
// parts, foreign hits, own hits, marks, and finally the play cursor and gesture feedback. Each
// layer may cover the ones before it, so the order matters.
void TDrumGrid::Paint()
{
    plat::Canvas& c = GetCanvas();
    const int w = width();
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    try {
        paintRows(0, w, DrumOutside, DrumOutsideOdd, false);
        // The scale, row height and grid step are divisors further down, so zero or negative
        // values skip the whole part.
        if (m_song && m_part && m_rowHeight > 0 && m_ticksPerPixel > 0.0 && m_gridResolution > 0) {
            int x1 = 0, x2 = 0;
            if (partRangeInView(*m_part, x1, x2)) {
                paintRows(x1, x2, gridcolor::PartBackground, DrumOddRow, true);
                paintBeatGrid();
            }
            forOtherPartsOfTrack([&](const TPart& other, int ox1, int ox2) {
                paintRows(ox1, ox2, DrumOddRow, DrumHighlight, true);
                c.Pen.Color = DrumOutsideOdd;
                for (int x : {ox1, ox2}) {
                    c.MoveTo(x, 0);
                    c.LineTo(x, height());
                }
                paintHits(other, false, DrumOtherHit);
            });
            if (m_showOtherTracks)
                forSelectedPartsOfOtherTracks([&](const TPart& part) { paintHits(part, false, DrumOtherHit); });
            paintHits(*m_part, true, DrumHitOnGrid);
            // Marks come after the plain hits, because paintHits draws marked hits in their
            // ordinary colours as well.
            DrawMarks(true);
        }
        ShowPlayCursor(m_playTick);
        drawGestureFeedback();
    } catch (const zor::ZorError&) {
        // a song beyond the tick range paints what it reached
    }
}
