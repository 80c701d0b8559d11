// The bar ruler: painting bars and meters, the play position and the range.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "model/u_Counter.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"

#include "sequencer/k_Orv.h"

#include <algorithm>
#include <string>

#include "platform/plat_Canvas.h"
#include "Zor_Lib/u_global_gui.h"

TBarRoll::TBarRoll(QWidget* owner)
    : TFirstPlayWindow(owner, 0)
{
    setObjectName(QStringLiteral("BarRoll"));
    // One pixel per sixteenth until AttachSong brings a positive scale.
    m_ticksPerPixel = TickerRes.Sixteenth;
}

// Thins out the bar marks as bars get narrower. At 20 pixels per bar, bars 1, 5 and 9 get numbers,
// 3 and 7 long ticks, and 2, 4 and 6 short ones. The tests run from coarse to fine, because a
// numbered bar would pass the tick tests as well.
TBarRoll::TBarMark TBarRoll::BarMarkOf(int barWidth, std::int32_t bar)
{
    // Counting from 0 gives bar 1 a number at each width. The 64-bit type keeps the subtraction
    // from overflowing.
    const std::int64_t n = static_cast<std::int64_t>(bar) - 1;
    // Every k-th bar gets a number, every l-th a long and every s-th a
    // short tick (0: none).
    int k = 1, l = 0, s = 0;
    if (barWidth >= 64) {
        k = 1;
    } else if (barWidth >= 32) {
        k = 2, l = 1;
    } else if (barWidth >= 16) {
        k = 4, l = 2, s = 1;
    } else if (barWidth >= 8) {
        k = 8, l = 4, s = 2;
    } else if (barWidth >= 4) {
        k = 16, l = 8, s = 4;
    } else if (barWidth >= 2) {
        k = 32, l = 16, s = 8;
    } else {
        k = 64, l = 32, s = 16;
    }
    if (n % k == 0)
        return TBarMark::Number;
    if (l != 0 && n % l == 0)
        return TBarMark::LongTick;
    if (s != 0 && n % s == 0)
        return TBarMark::ShortTick;
    return TBarMark::None;
}

void TBarRoll::AttachSong(TTapeSong* song, TPart* part, double ticksPerPixel)
{
    m_song = song;
    // A scale of zero or less leaves the present one in force.
    if (ticksPerPixel > 0.0)
        m_ticksPerPixel = ticksPerPixel;
    m_beatSnap = false;
    if (!song)
        return;
    if (!part) {
        m_startBar = 1;
        m_startTick = 0;
        Invalidate();
        return;
    }
    const std::int32_t first = part->StartTaktNr;
    // Beat snapping is off when the whole part lies within the bars shown: with bars 1 to 20 in
    // view, a part of 4 bars from bar 5 gives 9 < 20. m_lastBar comes from the latest Paint, so
    // the answer refers to what was last drawn.
    m_beatSnap = !(first >= m_startBar && first + part->TaktNum < m_lastBar);
    Invalidate();
}

// Inverts the visible piece of the range, so a second call with the same ticks and the same scroll
// position takes it away again.
void TBarRoll::DrawRange(std::int32_t from, std::int32_t to)
{
    const int x1 = std::max(TickToX(from), 0);
    const int x2 = std::min(width(), TickToX(to));
    if (x2 <= x1)
        return;
    invertDrag(x1, x2);
}

// Inverts the pixels between two positions, given in either order. Drawing the same pair twice
// restores the picture, which the drag code depends on. Copy mode is set again at the end, or
// later painting would invert too.
void TBarRoll::invertDrag(int x1, int x2)
{
    plat::Canvas& c = GetCanvas();
    c.SetROP2(plat::R2_NOT);
    c.Pen.Mode = plat::pmNot;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clBlack;
    c.Rectangle(std::min(x1, x2), 0, std::max(x1, x2), height());
    c.Pen.Mode = plat::pmCopy;
    c.SetROP2(plat::R2_COPYPEN);
}

void TBarRoll::SetRange(std::int32_t from, std::int32_t to)
{
    try {
        // The old range is inverted away while its ticks are still stored. A negative start means
        // no range, for the old one as for the new one.
        if (m_rangeStart >= 0)
            DrawRange(m_rangeStart, m_rangeEnd);
        m_rangeStart = from;
        m_rangeEnd = to;
        if (from >= 0)
            DrawRange(from, to);
    } catch (const zor::ZorError&) {
    }
}

void TBarRoll::clearRange()
{
    m_rangeStart = m_rangeEnd = -1;
    if (m_owner)
        m_owner->SetRangeFromRuler(-1, -1);
    Invalidate();
}

// Gives the bar the view should start at to keep the tick visible, or 0 when no scrolling is
// needed. Nothing happens until the tick comes within a whole note of the right edge; a tick
// outside the window brings its own bar to the front.
std::int32_t TBarRoll::BarToFollow(std::int32_t tick, bool jump) const
{
    if (!m_song || !m_song->TaktArtList)
        return 0;
    try {
        const TTaktArtListe& meters = *m_song->TaktArtList;
        std::int32_t bar = 0, snapped = 0;
        if (tick < m_startTick) {
            meters.SnapTick(tick, false, bar, snapped);
            return bar;
        }
        const std::int32_t edge = GetEndTick();
        if (tick <= zor::checkedSub(edge, static_cast<std::int32_t>(TickerRes.Whole)))
            return 0;
        if (tick > edge) {
            meters.SnapTick(tick, false, bar, snapped);
            return bar;
        }
        const std::int32_t edgeBar = meters.BarOfTick(edge);
        // Moves on by three bars if the stretch from the tick to the start of the third bar after
        // the edge bar is shorter than the window. In a window of 3200 ticks, tick 7000 with that
        // bar at 10000 passes, as 3000 is less. Otherwise the view moves by one bar.
        if (jump && zor::checkedSub(meters.BarToTick(zor::checkedAdd(edgeBar, 3)), tick) <
                        zor::checkedRoundInt(width() * m_ticksPerPixel))
            return zor::checkedAdd(m_startBar, 3);
        return zor::checkedAdd(m_startBar, 1);
    } catch (const zor::ZorError&) {
        return 0;
    }
}

std::int32_t TBarRoll::BarToStepTo(std::int32_t tick, std::int32_t step) const
{
    std::int32_t r = m_startBar;
    try {
        if (tick < m_startTick) {
            if (m_startBar > 1)
                r = std::max(zor::checkedSub(m_startBar, step), 1);
        } else if (m_song && m_song->TaktArtList) {
            const std::int32_t edge = GetEndTick();
            if (tick > zor::checkedSub(edge, static_cast<std::int32_t>(TickerRes.Whole))) {
                if (tick <= edge) {
                    // A step that would carry the view to the edge bar or past it shrinks to one
                    // bar. Starting at bar 5 with bar 9 at the edge, a step of 3 leads to bar 8,
                    // but a step of 6 only to bar 6.
                    const std::int32_t bars = zor::checkedSub(m_song->TaktArtList->BarOfTick(edge), m_startBar);
                    if (step < bars)
                        r = zor::checkedAdd(m_startBar, step);
                    else if (bars > 1)
                        r = zor::checkedAdd(m_startBar, 1);
                } else {
                    r = zor::checkedAdd(m_startBar, step);
                }
            }
        }
    } catch (const zor::ZorError&) {
        return 0;
    }
    // 0 tells the caller that the view stays where it is, the same answer as after a range error.
    return r == m_startBar ? 0 : r;
}

void TBarRoll::Paint()
{
    plat::Canvas& c = GetCanvas();
    // Records what this pass draws, so it starts empty each time; paintSongMarks adds to the same
    // record.
    m_painted = {};
    const int w = width();
    const int h = height();
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    if (!m_song || !m_song->TaktArtList || !(m_ticksPerPixel > 0.0)) {
        c.Brush.Color = plat::clWhite;
        c.FillRect(plat::TRect{0, 0, w, h});
        return;
    }
    const double t = m_ticksPerPixel;
    if (TickerRes.Quarter <= t)
        m_labelMode = 0;
    else if (TickerRes.Eighth <= t)
        m_labelMode = 1;
    else if (TickerRes.Sixteenth <= t)
        m_labelMode = 2;
    else if (TickerRes.ThirtySecond <= t)
        m_labelMode = 3;
    else if (TickerRes.DottedQuarter / 10.0 <= t)
        m_labelMode = 4;
    else if (TickerRes.Triplet64th <= t)
        m_labelMode = 5;
    else
        m_labelMode = 6;
    c.Brush.Color = ParentBrushColor();
    c.FillRect(plat::TRect{0, 0, w, h});
    c.Font.Name = "MS Sans Serif";
    c.Font.SetSize(8);
    c.Pen.Color = plat::clBlack;
    c.Brush.Style = plat::TBrushStyle::bsClear;
    try {
        const TTaktArtListe& meters = *m_song->TaktArtList;
        std::uint16_t style = 0;
        std::int32_t barTick = 0;
        std::int32_t bar = m_startBar;
        if (!meters.GetBarStart(bar, style, barTick))
            return;
        // Positions are measured from the first visible bar, which therefore stands at x 0.
        const std::int32_t origin = barTick;
        std::uint16_t previousStyle = 0;
        auto line = [&](int x, int y1, int y2) {
            c.MoveTo(x, y1);
            c.LineTo(x, y2 + 1);
        };
        for (;;) {
            const int x = zor::checkedRoundInt(static_cast<double>(zor::checkedSub(barTick, origin)) / t);
            if (x > w)
                break;
            // Ends up as the last bar whose start is within the window. AttachSong reads it to
            // judge whether a part is in view.
            m_lastBar = bar;
            const int num = MeterNumerator(style);
            const int den = MeterDenominator(style);
            // A meter with a zero part ends the drawing, as the denominator divides the bar length
            // just below.
            if (num == 0 || den == 0)
                break;
            // The product is formed in 64 bits before the division, so 3/4 gives exactly three
            // quarters of a whole note. A length that does not fit 32 bits throws and ends the
            // bars.
            const std::int32_t length = zor::checkedCast<std::int32_t>(
                static_cast<std::int64_t>(TickerRes.Whole) * num / den);
            const int bw = zor::checkedRoundInt(length / t);
            // The first bar drawn shows its meter as well.
            if (m_hostKind == InSequencer && (bar == m_startBar || style != previousStyle)) {
                const std::string label = std::to_string(num) + "/" + std::to_string(den);
                if (m_labelMode != 0)
                    c.TextOut(x + 3, 15, label);
                line(x, 21, h - 1);
                c.MoveTo(x - 2, h - 1);
                c.LineTo(x + 4, h - 1);
                m_painted.Meters.push_back(label + " at " + std::to_string(bar));
            }
            previousStyle = style;
            switch (BarMarkOf(bw, bar)) {
            case TBarMark::Number: {
                const std::string text = std::to_string(bar);
                c.TextOut(x - c.TextWidth(text) / 2, 4, text);
                m_painted.Numbers.push_back(bar);
                break;
            }
            case TBarMark::LongTick:
                line(x, 8, 11);
                m_painted.LongTicks.push_back(bar);
                break;
            case TBarMark::ShortTick:
                line(x, 10, 11);
                m_painted.ShortTicks.push_back(bar);
                break;
            case TBarMark::None: break;
            }
            // Beats need bars at least 64 pixels wide. They are counted in eighths from the bar
            // line, which has its own mark: 4/4 gives units 1 to 7 with a long tick on the even
            // ones, the quarters. In 6/8 units 1 to 5 are drawn and the third is long.
            if (bw >= 64 && m_hostKind != InSequencer) {
                const double e = TickerRes.Eighth / t;
                auto beat = [&](int u, bool longTick) {
                    const int bx = x + zor::checkedRoundInt(u * e);
                    line(bx, longTick ? 8 : 10, 11);
                    ++m_painted.BeatTicks;
                };
                if (den == 2 || den == 4) {
                    const int last = den == 2 ? 4 * num - 1 : 2 * num - 1;
                    for (int u = 1; u <= last; ++u)
                        beat(u, u % 2 == 0);
                } else {
                    const bool threes = num % 3 == 0;
                    for (int u = 1; u <= num - 1; ++u)
                        beat(u, threes ? u % 3 == 0 : u % 2 == 0);
                }
            }
            meters.NextBar(bar, style, barTick);
        }
    } catch (const zor::ZorError&) {
        // bars beyond the tick range are not drawn
    }
    if (m_hostKind == InSequencer)
        paintSongMarks();
    // Range, running drag and play position go on top of the finished picture. The background was
    // just repainted, so a single inversion makes the range visible.
    if (m_rangeStart >= 0)
        DrawRange(m_rangeStart, m_rangeEnd);
    // a running range drag stays shown, so that its next move inverts it back
    if (m_buttonHeld && m_dragMode == dragmode::PressDrag && m_dragX >= 0)
        invertDrag(m_pressPoint.x(), m_dragX);
    ShowPlayCursor(m_playTick);
}

void TBarRoll::paintSongMarks()
{
    plat::Canvas& c = GetCanvas();
    const int w = width();
    const int h = height();
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    // x of a tick at or after the start tick inside the window; -1 otherwise
    auto xOf = [&](std::int32_t tick) {
        if (tick < m_startTick)
            return -1;
        const int x = zor::checkedCast<int>(
            zor::checkedTrunc(static_cast<double>(zor::checkedSub(tick, m_startTick)) / m_ticksPerPixel));
        return x <= w ? x : -1;
    };
    auto mark = [&](int x, int y1, int y2, plat::TColor color) {
        c.Pen.Color = color;
        for (int dx = -1; dx <= 1; ++dx) {
            c.MoveTo(x + dx, y1);
            c.LineTo(x + dx, y2 + 1);
        }
    };
    try {
        // key changes after the song's first key
        for (int i = 1; i < m_song->TuneList.Count(); ++i) {
            const int x = xOf(m_song->TuneList[i]->Tick);
            if (x >= 0) {
                mark(x, 0, 3, plat::clBlue);
                m_painted.KeyMarks.push_back(x);
            }
        }
        for (const auto& e : m_song->GlobalCtrlColl) {
            const int x = xOf(e->Tick);
            if (x < 0)
                continue;
            // One red mark per tick is enough, so the search ends at the first tempo message.
            for (const TMidiMsg& m : e->Messages)
                if (m.Status == 16) {
                    mark(x, 0, 3, plat::clRed);
                    m_painted.TempoMarks.push_back(x);
                    break;
                }
        }
        // text markers with their foot
        c.Brush.Style = plat::TBrushStyle::bsClear;
        c.Font.Color = plat::clBlack;
        for (int i = 0; i < m_song->MetaEvents.Count(); ++i) {
            const TMetaStrCounter& meta = *m_song->MetaEvents[i];
            if (meta.Type != 6)
                continue;
            const std::string text = meta.GetPlainText();
            // Markers do not use xOf, because a text that starts left of the window may still
            // reach into it. At x -20 with a text 40 pixels wide, -20 + 3 + 40 is 23 and the text
            // is drawn.
            const double fx = static_cast<double>(zor::checkedSub(meta.Tick, m_startTick)) / m_ticksPerPixel;
            const int x = zor::checkedCast<int>(zor::checkedTrunc(fx));
            // skipped when wholly left of the window or starting beyond it
            if (x + 3 + c.TextWidth(text) < 0 || x > w)
                continue;
            c.TextOut(x + 3, 26, text);
            c.Pen.Color = plat::clBlack;
            c.MoveTo(x, 28);
            c.LineTo(x, h);
            c.MoveTo(x - 2, h - 1);
            c.LineTo(x + 4, h - 1);
            m_painted.Markers.push_back(text);
        }
        for (int i = 0; i < m_song->SysExColl.Count(); ++i) {
            const int x = xOf(m_song->SysExColl[i]->Tick);
            if (x >= 0) {
                // Placed lower than the key and tempo marks, so it stays visible when they share
                // its tick.
                mark(x, 3, 6, plat::clLime);
                m_painted.SysexMarks.push_back(x);
            }
        }
    } catch (const zor::ZorError&) {
        // marks beyond the tick range are not drawn
    }
}

void TBarRoll::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    m_firstMove = true;
    // -1 means that no drag area is inverted at the moment. followDrag, PressDragEnd and Paint
    // test it before they invert one.
    m_dragX = -1;
    if (b == Qt::LeftButton && !(m & (Qt::ShiftModifier | Qt::AltModifier)))
        SetSnap((m & Qt::ControlModifier) ? 0 : (m_beatSnap ? 2 : 1));
    TFirstPlayWindow::MouseDown(b, m, x, y);
    setFocus();
    if (b == Qt::LeftButton && !(m & Qt::ShiftModifier))
        SetDragMode(dragmode::Press);
}

void TBarRoll::followDrag(int x)
{
    try {
        // The old range goes and the press point snaps on the first move, not on the press, so a
        // click without a move keeps the old range and its exact position. Refresh brings the
        // picture up to date before anything is inverted on it.
        if (m_firstMove) {
            m_firstMove = false;
            if (m_rangeStart >= 0) {
                clearRange();
                Refresh();
            }
            m_pressPoint.setX(SnapX(m_pressPoint.x()));
        }
        const int sx = SnapX(x);
        if (m_dragMode == dragmode::PressDrag) {
            // The previous area is inverted back before the new one is drawn, using the same two
            // positions; m_dragX must therefore hold exactly what was drawn last.
            if (m_dragX >= 0)
                invertDrag(m_pressPoint.x(), m_dragX);
            invertDrag(m_pressPoint.x(), sx);
            m_dragX = sx;
        }
    } catch (const zor::ZorError&) {
    }
}

void TBarRoll::PressMove(int x, int /*y*/)
{
    // The cursor shows what the release will do: to the right of the press point a range is set,
    // to the left none is.
    setCursor(ProgramCursor(x > m_pressPoint.x() ? 13 : 9)); // "INSERTPEN", "DELETEGOM"
    followDrag(x);
}

void TBarRoll::PressDragMove(int x, int y)
{
    PressMove(x, y);
}

void TBarRoll::DragLeftWindow(int x, int /*y*/)
{
    if (m_dragMode == dragmode::PressDrag)
        followDrag(x);
}

// A press released without a drag places the play position, first in the ruler and then at the
// owner.
void TBarRoll::PressEnd(int /*x*/, int /*y*/)
{
    const std::int32_t tick = XToTick(m_pressPoint.x());
    MovePlayCursor(tick);
    if (m_owner)
        m_owner->SetPlayMarkerFromRuler(tick);
}

void TBarRoll::PressDragEnd(int x, int /*y*/)
{
    const std::int32_t from = XToUnsnappedTick(m_pressPoint.x());
    const std::int32_t to = XToUnsnappedTick(SnapX(x));
    // The drag area is taken off before SetRange draws the final one over the same pixels.
    // Resetting m_dragX keeps a later Paint from inverting it again.
    if (m_dragX >= 0)
        invertDrag(m_pressPoint.x(), m_dragX);
    m_dragX = -1;
    if (to > from) {
        SetRange(from, to);
        if (m_owner)
            m_owner->SetRangeFromRuler(from, to);
    } else if (m_rangeStart >= 0) {
        // Dragging left, or back to the start, removes a range that is still set and tells the
        // owner. Without one, a drag of no length just asks for a repaint.
        clearRange();
    } else if (from == to) {
        Invalidate();
    }
}

void TBarRoll::DoubleClick(int x, int y)
{
    if (m_owner)
        m_owner->RulerDoubleClick(XToTick(x), x, y);
}

void TBarRoll::CallMouseRUp(int x, int y)
{
    if (m_hostKind == InSequencer && m_owner)
        m_owner->ShowMarkerMenu(XToTick(x), x, y);
}

void TBarRoll::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    TFirstPlayWindow::MouseUp(b, m, x, y);
    if (m_owner)
        m_owner->ZorFarbverlaufClick();
}

void TBarRoll::Click(int /*x*/, int /*y*/)
{
    m_dragMode = dragmode::Idle;
}
