// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"

#include "sequencer/k_Orv.h"

#include <algorithm>

#include <QGuiApplication>

#include "platform/plat_Canvas.h"
#include "Zor_Lib/u_global_gui.h"

// Keeps the state that the tick-based grid windows share: the shown part and its song, the scale
// in ticks per pixel, the snap steps, the top row and the output port for key sounds. SetPart
// binds that state and drops marks that no longer fit, and the other methods return early while
// the part, song or meter list they need is absent. Scrolling and bar changes go through the owner
// window, while SetStartBar and ZoomBy change the view itself. Tick arithmetic is checked, so
// several methods catch ZorError and give up the step instead of working with an overflowed tick.
TFirstGridWindow::TFirstGridWindow(QWidget* owner, int rowHeight)
    : TFirstPlayWindow(owner, rowHeight)
{
    m_scrollInterval = 400;
    setObjectName(QStringLiteral("GridGridWindow"));
    m_displayGrid = TickerRes.Sixteenth;
    m_gridResolution = TickerRes.Sixteenth;
    m_newVelocity = MainSettingInt(1255, 99);
}

// Codes 2 to 8 select a note value, so 5 gives a sixteenth. Any other code gives 0, and users of
// the result must cope with a zero step.
std::int32_t TFirstGridWindow::QuantiseTicks(int code)
{
    switch (code) {
    case 2: return TickerRes.Quarter;
    case 3: return TickerRes.Eighth;
    case 4: return TickerRes.EighthTriplet;
    case 5: return TickerRes.Sixteenth;
    case 6: return TickerRes.Triplet16th;
    case 7: return TickerRes.ThirtySecond;
    case 8: return TickerRes.Triplet32nd;
    default: return 0;
    }
}

// Leaves m_displayGrid alone, so the lines painted by PaintBeatLines keep their spacing when the
// snap steps change.
void TFirstGridWindow::SetGrid(int startCode, int lengthCode)
{
    m_gridResolution = QuantiseTicks(startCode);
    m_lengthResolution = QuantiseTicks(lengthCode);
}

void TFirstGridWindow::ZoomBy(double smallestPixelsPerQuarter, double largestPixelsPerQuarter, double step)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative limits,
    // before either one is used as a divisor.
    if (!(smallestPixelsPerQuarter > 0.0) || !(largestPixelsPerQuarter > 0.0))
        return;
    const double q = TickerRes.Quarter;
    // Ticks per pixel is the inverse of pixels per quarter, so the limits swap places: with 10 and
    // 100 pixels per quarter the scale stays between q/100 and q/10. A positive step zooms out.
    // The smallest limit must not exceed the largest, as std::clamp requires ordered bounds.
    m_ticksPerPixel = std::clamp(m_ticksPerPixel + step, q / largestPixelsPerQuarter, q / smallestPixelsPerQuarter);
    Invalidate();
}

void TFirstGridWindow::ToggleHighlightRow(std::int32_t row)
{
    // -1 stands for no highlight, so a second call with the same row switches it off.
    m_highlightedRow = m_highlightedRow == row ? -1 : row;
    Invalidate();
}

void TFirstGridWindow::ClearMarksAndPaint(bool keep)
{
    if (!keep && m_song && m_song->MarkedList.HasMarks())
        m_song->MarkedList.UnmarkAll();
    Invalidate();
}

void TFirstGridWindow::SetPart(TTapeSong* song, std::int32_t track, std::int32_t rowCount, std::int32_t topRow,
                               double ticksPerPixel, TPart* part)
{
    m_part = part;
    m_song = song;
    if (ticksPerPixel > 0.0)
        m_ticksPerPixel = ticksPerPixel;
    // The former track's sound is forgotten before the early returns below, so that without a
    // usable track SendKey and PreviewKey find port -1 and stay silent.
    m_drumFamily = nullptr;
    m_instrument = nullptr;
    m_soundPort = -1;
    m_windowBarCount = 0;
    m_rowLimit = rowCount + 1;
    m_trackNumber = -1;
    if (!song)
        return;
    // Without a track or part the view goes back to bar 1 at tick 0, and all marks go, as there is
    // no note list to check them against.
    if (track < 0 || !part) {
        m_startBar = 1;
        m_startTick = 0;
        m_topRow = topRow;
        song->MarkedList.UnmarkAll();
        Invalidate();
        return;
    }
    m_trackNumber = track;
    if (song->TaktArtList) {
        std::uint16_t style = 0;
        // The lookup works on a copy, so m_startTick changes only when the bar was found. The
        // start bar itself is kept across parts, but its tick is looked up again in this song's
        // meters.
        std::int32_t tick = m_startTick;
        try {
            if (song->TaktArtList->GetBarStart(m_startBar, style, tick))
                m_startTick = tick;
        } catch (const zor::ZorError&) {
            // a start bar beyond the tick range keeps the start tick
        }
    }
    m_topRow = topRow;
    // The track's sound: previews and key sounds go to its output port.
    if (const TTrackSound sound = ResolveTrackSound(m_lib, *song, track); sound.Port >= 0) {
        m_drumFamily = sound.Family;
        m_instrument = sound.Entry;
        m_soundPort = sound.Port;
    }
    // Marks of notes this part no longer holds are dropped, last first.
    TMarkedList& marks = song->MarkedList;
    // Counting down keeps the remaining indexes valid, because removing entry i shifts only those
    // behind it.
    for (int i = marks.Count() - 1; i >= 0; --i) {
        const auto* m = dynamic_cast<const TMarkedMidiObj*>(marks.Items(i));
        if (!m || m->Kind != mk::MidiNote)
            continue;
        if (!part->NoteList.FindNoteOnAndOff(m->Data1, m->Data2, m->Tick))
            marks.UnmarkAt(i);
    }
    Invalidate();
}

void TFirstGridWindow::SetStartBar(std::int32_t bar)
{
    if (bar == m_startBar) {
        // Bar 1 pins the start tick to 0 even if the bar number did not change.
        if (bar == 1)
            m_startTick = 0;
        return;
    }
    if (!m_song || !m_song->TaktArtList)
        return;
    try {
        // The bar is converted before any member is set. If it lies beyond the tick range, the
        // exception leaves the old start bar in place.
        const std::int32_t t = m_song->TaktArtList->BarToTick(bar);
        m_startBar = bar;
        if (!(m_ticksPerPixel > 0.0))
            return;
        // The shift of the content in pixels, negative when going forward: from start tick 1920 to
        // 3840 at 8 ticks per pixel it is -240. The play cursor is moved by the same amount, so it
        // stays on its tick.
        const int d = zor::checkedRoundInt(static_cast<double>(zor::checkedSub(m_startTick, t)) / m_ticksPerPixel);
        if (d != 0) {
            m_startTick = t;
            if (m_playX >= 0 || m_playTick >= 0)
                m_playX = zor::checkedAdd(m_playX, d);
            Invalidate();
        }
    } catch (const zor::ZorError&) {
        // a bar beyond the tick range is not shown
    }
}

bool TFirstGridWindow::CtrlHeld() const
{
    // Asks for the present state of the keyboard. The hold timer fires without a key or mouse
    // event that could carry the modifiers.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

// Turns a held press into a move or copy drag. Any other mode means that the gesture has already
// become something else or has ended, so a late tick is ignored. Ctrl counts as it is now, not as
// it was at the press.
void TFirstGridWindow::HoldTimerTick()
{
    if (m_dragMode != dragmode::Press)
        return;
    if (CtrlHeld()) {
        m_dragMode = dragmode::CopyDrag;
        setCursor(ProgramCursor(2)); // "COPY"
    } else {
        m_dragMode = dragmode::MoveDrag;
        setCursor(ProgramCursor(1)); // "MOVE"
    }
}

void TFirstGridWindow::ScrollToBar(std::int32_t bar)
{
    if (m_owner)
        m_owner->ScrollToBar(bar);
}

void TFirstGridWindow::ScrollToRow(std::int32_t row)
{
    if (m_owner)
        m_owner->ScrollToRow(row);
}

// Takes the pointer position in window coordinates and scrolls one step when it lies outside. With
// horizontal scrolling enabled, a pointer left or right of the window never scrolls the rows, even
// when the horizontal limit is reached.
void TFirstGridWindow::ScrollTimerTick(int x, int y)
{
    if (!m_part || !m_song || !m_song->TaktArtList || !(m_ticksPerPixel > 0.0))
        return;
    try {
        // A step moves the press point with the content. The drag frames
        // and the rubber band hang on the press point: they are erased
        // where they are, the press point moves, and they are drawn again
        // at the moved point, so that they stay shown while the pointer
        // rests outside; the repaint after the scroll draws them from the
        // same state. A tick at a limit changes nothing.
        auto movePressPoint = [&](int dx, int dy) {
            const bool frames = m_framesShown;
            eraseDragFrames();
            const bool band = m_dragMode == dragmode::RubberBand;
            if (band)
                InvertRubberBand(m_rubberCorner.x(), m_rubberCorner.y());
            m_pressPoint += QPoint(dx, dy);
            if (frames)
                showDragFrames(m_framePoint.x(), m_framePoint.y());
            if (band)
                InvertRubberBand(m_rubberCorner.x(), m_rubberCorner.y());
            Invalidate();
        };
        const TTaktArtListe& meters = *m_song->TaktArtList;
        // StartTaktNr counts from 0 and the bars here from 1: a part with StartTaktNr 4 starts in
        // bar 5, and scrolling left stops there.
        const std::int32_t firstBar = zor::checkedAdd(m_part->StartTaktNr, 1);
        if (x < 0 && m_horizontalAutoScroll) {
            if (m_startBar <= firstBar)
                return;
            const std::int32_t previous = zor::checkedSub(m_startBar, 1);
            const std::int32_t p = meters.BarToTick(previous);
            // TickToX still measures from the old start bar, so this has to come before
            // ScrollToBar. If the previous bar starts at x = -240, the press point moves 240
            // pixels right together with the content.
            movePressPoint(-TickToX(p), 0); // the previous bar's start comes to x = 0
            ScrollToBar(previous);
            return;
        }
        if (x > width() && m_horizontalAutoScroll) {
            // Scrolls until the part's end is in view.
            if (GetEndTick() >= m_part->EndTick)
                return;
            const std::int32_t next = zor::checkedAdd(m_startBar, 1);
            const std::int32_t n = meters.BarToTick(next);
            movePressPoint(-TickToX(n), 0); // the next bar's start comes to x = 0
            ScrollToBar(next);
            return;
        }
        if (!m_verticalAutoScroll)
            return;
        if (y < 0 && m_topRow >= 1) {
            // Two rows per tick, or four when the pointer is more than 50 pixels above the window.
            // The minimum stops at row 0: from top row 1 the step is 1.
            const std::int32_t step = std::min(y < -50 ? 4 : 2, m_topRow);
            movePressPoint(0, zor::checkedMul(step, m_rowHeight));
            ScrollToRow(zor::checkedSub(m_topRow, step));
        } else if (y > height() && m_topRow < m_rowLimit) {
            const std::int32_t step = std::min(y > height() + 50 ? 4 : 2, m_rowLimit - m_topRow);
            movePressPoint(0, -zor::checkedMul(step, m_rowHeight));
            ScrollToRow(zor::checkedAdd(m_topRow, step));
        }
    } catch (const zor::ZorError&) {
        // no scrolling beyond the tick range
    }
}

// Keys outside 0 to 127 and tracks outside 1 to 64 are dropped, whereas the velocity is clamped.
// The key grid passes status 144 to start a key and 128 to release it.
void TFirstGridWindow::SendKey(int status, int key, int velocity)
{
    if (m_soundPort < 0 || !m_lib || !m_song || key < 0 || key > 127 || m_trackNumber < 1 || m_trackNumber > 64)
        return;
    m_song->Track(m_trackNumber)
        .SendEvent(*m_lib, m_soundPort, static_cast<std::uint8_t>(std::clamp(velocity, 0, 127)),
                   static_cast<std::uint8_t>(key), status);
}

void TFirstGridWindow::PreviewKey(int key, int velocity)
{
    if (m_soundPort < 0 || !m_lib || !m_song || key < 0 || key > 127 || m_trackNumber < 1 || m_trackNumber > 64)
        return;
    m_song->Track(m_trackNumber)
        .SendNote(*m_lib, m_soundPort, static_cast<std::uint8_t>(key),
                  static_cast<std::uint8_t>(std::clamp(velocity, 0, 127)), 0, 200);
}

// The tag holds a drum key for drum families and the plain row otherwise, also when the family has
// no entry at that row.
void TFirstGridWindow::StoreTrackRow(std::int32_t track, std::int32_t row)
{
    if (!m_part || !m_song || track < 1 || track > 64)
        return;
    std::int32_t value = row;
    // Drum rows are stored as the drum sound's key, which survives a
    // change of the drum set's order.
    if (m_drumFamily && m_drumFamily->FamType == famkind::Drums) {
        if (const TInstrObj* drum = m_drumFamily->GetItem(row))
            value = drum->EntryKey();
    }
    m_song->Track(track).SetTag(value);
}

void TFirstGridWindow::StorePartBar(std::int32_t value)
{
    if (m_part)
        m_part->SetPlayIndex(value);
}

// Returns the key of the only marked note, or -1 with both outputs untouched. If the part does not
// hold the note, the length stays at a quarter.
int TFirstGridWindow::GetSingleMarkedNote(std::int32_t& tick, std::int32_t& length) const
{
    if (!m_song || m_song->MarkedList.Count() != 1)
        return -1;
    const auto* m = dynamic_cast<const TMarkedMidiObj*>(m_song->MarkedList.Items(0));
    if (!m)
        return -1;
    tick = m->Tick;
    length = TickerRes.Quarter;
    if (m_part)
        if (const TNoteFind n = m_part->NoteList.FindNoteOnAndOff(m->Data1, m->Data2, m->Tick))
            length = zor::checkedSub(n.Off.Tick, n.On.Tick);
    return m->Data1;
}

// barCount goes in as the number of the end bar and comes out as the distance from startBar to the
// first bar that fits. Suppose bars 2 to 5 start at 1920, 3840, 5760 and 7680, with width 500 at
// 10 ticks per pixel and end bar 5. The reach is 2680, so firstBar becomes 3, and fit narrows the
// width to 384. A ZorError is passed on to the caller.
void TFirstGridWindow::CalcWindowsLength(int& width, std::int32_t startBar, std::int32_t& barCount,
                                         std::int32_t& firstBar, bool fit)
{
    if (!m_song || !m_song->TaktArtList || !(m_ticksPerPixel > 0.0)) {
        barCount = -1;
        firstBar = -1;
        width = 0;
        return;
    }
    // Whole bars back from the start of the end bar that fit the width.
    const TTaktArtListe& meters = *m_song->TaktArtList;
    const std::int32_t endTick = meters.BarToTick(barCount);
    const std::int32_t reach = zor::checkedSub(endTick, zor::checkedRoundInt(width * m_ticksPerPixel));
    std::int32_t bar = barCount;
    while (bar > 1 && meters.BarToTick(bar - 1) >= reach)
        --bar;
    firstBar = bar;
    if (fit)
        width = zor::checkedRoundInt(static_cast<double>(zor::checkedSub(endTick, meters.BarToTick(bar))) /
                                     m_ticksPerPixel);
    barCount = zor::checkedSub(bar, startBar);
    m_windowBarCount = barCount;
}

void TFirstGridWindow::PaintBeatLines()
{
    if (!m_song || !m_song->TaktArtList || !m_part || !(m_ticksPerPixel > 0.0))
        return;
    plat::Canvas& c = GetCanvas();
    const int w = width();
    const int h = height();
    const TTaktArtListe& meters = *m_song->TaktArtList;
    const double q = TickerRes.Quarter;
    auto vline = [&](int x, plat::TColor color) {
        c.Pen.Color = color;
        c.MoveTo(x, 0);
        c.LineTo(x, h);
    };
    std::uint16_t style = 0;
    std::int32_t bar = m_startBar;
    std::int32_t bt = 0;
    if (!meters.GetBarStart(bar, style, bt))
        return;
    for (;;) {
        if (TickToX(bt) > w || bt >= m_part->EndTick)
            break;
        const int num = MeterNumerator(style);
        const int den = MeterDenominator(style);
        if (num == 0 || den == 0)
            break;
        // Bars before the part draw nothing, but the walk goes on through them, since the window
        // may start ahead of the part.
        if (bt >= m_part->StartTick) {
            // an eighth beat for 8ths, quarters otherwise; twice as many for halves
            const std::int32_t beat = den == 8 ? TickerRes.Eighth : TickerRes.Quarter;
            // So 3/2 is drawn as six quarters and 6/8 as six eighths.
            const int beats = den == 2 ? 2 * num : num;
            for (int u = 0; u < beats; ++u) {
                const std::int32_t ut = zor::checkedAdd(bt, zor::checkedMul(u, beat));
                const int x = TickToX(ut);
                // When a quarter is narrower than 7 pixels only every second beat is drawn. Beat 0
                // is even, so the line at the start of the bar always remains.
                if (m_ticksPerPixel <= q / 7.0 || u % 2 == 0)
                    vline(x, gridcolor::BarLine);
                if (m_ticksPerPixel < q / 16.0 && m_displayGrid > 0) {
                    // Counts the lines strictly inside a beat: a quarter with a sixteenth grid
                    // gives 4 - 1 = 3. The pixel step is rounded once and then multiplied, so
                    // these lines can lie slightly off their exact ticks.
                    const int k = beat / m_displayGrid - 1;
                    const int step = zor::checkedRoundInt(m_displayGrid / m_ticksPerPixel);
                    for (int j = 1; j <= k; ++j)
                        vline(x + j * step, gridcolor::RowLine);
                }
            }
        }
        meters.NextBar(bar, style, bt);
    }
}
