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
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"

#include "sequencer/k_Orv.h"

#include <algorithm>

#include "platform/plat_Canvas.h"

// ---------------------------------------------------------------- TKeyGrid

TKeyGrid::TKeyGrid(QWidget* owner, int rowHeight)
    : TFirstGridWindow(owner, rowHeight)
{
    setObjectName(QStringLiteral("KeyGrid"));
    m_editorKind = 9;
}

int TKeyGrid::KeyOfY(int y) const
{
    return 127 - ((m_rowHeight > 0 ? y / m_rowHeight : 0) + m_topRow);
}

int TKeyGrid::RowTopOfKey(int key) const
{
    return (127 - key - m_topRow) * m_rowHeight;
}

int TKeyGrid::tickX(std::int32_t tick) const
{
    if (!(m_ticksPerPixel > 0.0))
        return 0;
    return zor::checkedRoundInt(static_cast<double>(zor::checkedSub(tick, m_startTick)) / m_ticksPerPixel);
}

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

void TKeyGrid::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    TFirstGridWindow::MouseDown(b, m, x, y);
    m_pressKey = m_targetKey = -1;
    m_drawnX = -1;
    setFocus();
    if (!m_part || !m_song || b != Qt::LeftButton)
        return;
    try {
        const std::int32_t tick = zor::checkedAdd(m_startTick, zor::checkedRoundInt(x * m_ticksPerPixel));
        const int key = KeyOfY(y);
        m_pressKey = m_targetKey = key;
        const bool ctrl = (m & Qt::ControlModifier) != 0;
        const int found = SelectNoteAt(tick, key, ctrl);
        if (found == 1 || found == 2) {
            if (m_doubleClick) {
                m_song->MarkedList.UnmarkAll();
                MarkNotesInRange(0, PartLength(), 127, 0);
                Invalidate();
            } else {
                const std::int32_t rel = zor::checkedSub(tick, m_part->StartTick);
                const TNoteFind n = m_part->NoteList.FindNoteAround(rel, key);
                const std::int32_t zone = zor::checkedRoundInt(6 * m_ticksPerPixel);
                if (m_lengthMode && n && rel >= n.Off.Tick - zone &&
                    IsMidiEventMarkedAt(m_song->MarkedList, zor::checkedAdd(m_part->StartTick, n.On.Tick), key, 0, 0)) {
                    SetDragMode(dragmode::Resize);
                    setCursor(Qt::SizeHorCursor);
                } else {
                    SetDragMode(dragmode::Press);
                    if (found == 2)
                        StartHoldTimer(HoldIntervalMs);
                }
            }
            if (m_owner)
                m_owner->UpdateInfo();
        } else if (m & Qt::ShiftModifier) {
            SetDragMode(dragmode::RubberBand);
            setCursor(Qt::CrossCursor);
        } else {
            if (ctrl) {
                if (m_owner)
                    m_owner->UpdateInfo();
            } else if (m_song->MarkedList.HasMarks()) {
                m_song->MarkedList.UnmarkAll();
                Invalidate();
                if (m_owner)
                    m_owner->MarksCleared();
            }
            SetDragMode(dragmode::Press);
        }
        if (m_owner && key >= 0 && key <= 127)
            m_owner->ShowKeyInKeyRoll(key, true);
    } catch (const zor::ZorError&) {
        m_pressKey = m_targetKey = -1;
    }
}

void TKeyGrid::invertDrawnNote(int x1, int x2)
{
    plat::Canvas& c = GetCanvas();
    const int top = RowTopOfKey(m_pressKey);
    c.SetROP2(plat::R2_NOT);
    c.Pen.Mode = plat::pmNot;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clBlack;
    c.Rectangle(std::min(x1, x2), top, std::max(x1, x2) + 1, top + m_rowHeight - 1);
    c.Pen.Mode = plat::pmCopy;
    c.SetROP2(plat::R2_COPYPEN);
}

void TKeyGrid::PressMove(int x, int /*y*/)
{
    if (m_pressKey < 0 || m_pressKey > 127)
        return;
    if (m_drawnX >= 0)
        invertDrawnNote(m_pressPoint.x(), m_drawnX);
    m_drawnX = std::max(x, 0);
    invertDrawnNote(m_pressPoint.x(), m_drawnX);
}

void TKeyGrid::PressDragMove(int x, int y)
{
    PressMove(x, y);
    setCursor(x > m_pressPoint.x() ? Qt::CrossCursor : Qt::ForbiddenCursor);
}

void TKeyGrid::PressEnd(int /*x*/, int /*y*/)
{
    if (m_drawnX >= 0)
        invertDrawnNote(m_pressPoint.x(), m_drawnX);
    m_drawnX = -1;
}

void TKeyGrid::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    try {
        if (m_pressKey >= 0 && m_pressKey <= 127 && m_part && m_song) {
            if (m_owner)
                m_owner->ShowKeyInKeyRoll(m_pressKey, false);
            const std::int32_t p = zor::checkedAdd(m_startTick, zor::checkedRoundInt(m_pressPoint.x() * m_ticksPerPixel));
            std::int32_t q = zor::checkedAdd(m_startTick, zor::checkedRoundInt(x * m_ticksPerPixel));
            const std::int32_t S = m_part->StartTick;
            const std::int32_t E = m_part->EndTick;
            if ((p >= E && q > E) || (p < S && q < S)) {
                // The gesture lies beyond the part: the track's part there
                // becomes the edited one.
                int index = -1;
                TPart* other = m_trackNumber >= 1 && m_trackNumber <= 64
                                   ? m_song->Track(m_trackNumber).FindPartAt(p, index)
                                   : nullptr;
                if (other && m_owner)
                    m_owner->SwitchPart(other, m_trackNumber, p);
                m_drawnX = -1;
                m_dragMode = dragmode::Idle;
            } else if (m_dragMode == dragmode::PressDrag && b == Qt::LeftButton) {
                const std::int32_t length = PartLength();
                const std::int32_t rp = zor::checkedSub(p, S);
                q = zor::checkedSub(q, S);
                if (q > length)
                    q = length - TickerRes.HundredTwentyEighth;
                if (m_drawnX >= 0)
                    invertDrawnNote(m_pressPoint.x(), m_drawnX);
                m_drawnX = -1;
                if (q < rp) {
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
                    PlaceNote(s, e, {}, m_part->NoteList, nullptr, added, removed, m_autoQuantise, 0,
                              static_cast<std::uint8_t>(std::clamp(m_newVelocity, 1, 127)), m_pressKey, length - 1);
                    if (added && added->Count() > 0 && m_owner) {
                        if (removed && removed->Count() > 0)
                            m_owner->ReplaceNotes(m_editorKind, m_trackNumber, std::move(added), std::move(removed),
                                                  m_part);
                        else
                            m_owner->NoteEdit(1, m_editorKind, std::move(added), m_part, m_trackNumber);
                    }
                    if (m_song->MarkedList.HasMarks() && m_owner)
                        m_owner->UpdateInfo();
                    Invalidate();
                }
                // the machine's release finds nothing left to do
                m_dragMode = dragmode::Idle;
                m_doubleClick = false;
                TFirstPlayWindow::MouseUp(b, m, x, y);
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

void TKeyGrid::EraseKeyRange(std::int32_t p, std::int32_t q)
{
    if (!m_part || q >= p || m_pressKey < 0 || m_pressKey > 127)
        return;
    const int key = m_pressKey;
    const TMidiCounterColl& list = m_part->NoteList;
    const TNoteFind n1 = list.FindNoteAround(p, key);
    const TNoteFind n2 = list.FindNoteAround(q, key);
    std::unique_ptr<TNoteMsgList> added, removed;
    auto removeStartingBetween = [&](std::int32_t from, std::int32_t to) {
        for (const TNoteFind& n : NotesStartingIn(list, key, from, to))
            if (!(n1 && n.On.Tick == n1.On.Tick) && !(n2 && n.On.Tick == n2.On.Tick))
                AppendNote(removed, NoteOf(n));
    };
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
            if (added && added->Count() > 0)
                m_owner->ReplaceNotes(m_editorKind, m_trackNumber, std::move(added), std::move(removed), m_part);
            else
                m_owner->NoteEdit(2, m_editorKind, std::move(removed), m_part, m_trackNumber);
        }
        return;
    }
    removeStartingBetween(q, p);
    if (removed && removed->Count() > 0 && m_owner)
        m_owner->NoteEdit(2, m_editorKind, std::move(removed), m_part, m_trackNumber);
}

void TKeyGrid::RubberBandEnd(int x, int y)
{
    InvertRubberBand(m_rubberCorner.x(), m_rubberCorner.y());
    if (!m_part)
        return;
    const std::int32_t t1 = XToTick(std::min(x, m_pressPoint.x())) - m_part->StartTick;
    const std::int32_t t2 = XToTick(std::max(x, m_pressPoint.x())) - m_part->StartTick;
    MarkNotesInRange(t1, t2, std::max(KeyOfY(y), KeyOfY(m_pressPoint.y())), std::min(KeyOfY(y), KeyOfY(m_pressPoint.y())));
    Invalidate();
    if (m_owner)
        m_owner->UpdateInfo();
}

void TKeyGrid::ResizeEnd(int x, int /*y*/)
{
    const std::int32_t delta = zor::checkedRoundInt((x - m_pressPoint.x()) * m_ticksPerPixel);
    if (delta != 0)
        ResizeMarkedNotes(delta);
    Invalidate();
    unsetCursor();
}

void TKeyGrid::dragFramesTo(int x, int y)
{
    if (m_lastPoint != m_pressPoint)
        DrawDragFrames(m_pressPoint.x() - m_lastPoint.x(), m_pressPoint.y() - m_lastPoint.y());
    DrawDragFrames(m_pressPoint.x() - x, m_pressPoint.y() - y);
    if (m_rowHeight > 0 && m_pressKey >= 0)
        m_targetKey = std::clamp(m_pressKey + (m_pressPoint.y() - y) / m_rowHeight, 0, 127);
}

void TKeyGrid::MoveDragMove(int x, int y)
{
    setCursor(Qt::SizeAllCursor);
    dragFramesTo(x, y);
}

void TKeyGrid::CopyDragMove(int x, int y)
{
    setCursor(Qt::DragCopyCursor);
    dragFramesTo(x, y);
}

void TKeyGrid::DrawNoteFrame(std::int32_t start, std::int32_t end, int rowOffset, int key)
{
    const int top = RowTopOfKey(key + rowOffset) - 1;
    GetCanvas().Rectangle(tickX(start), top, tickX(end), top + m_rowHeight);
}

void TKeyGrid::DrawNote(bool marked, std::int32_t start, int key, std::int32_t end)
{
    plat::Canvas& c = GetCanvas();
    c.Pen.Mode = plat::pmCopy;
    const int x1 = tickX(start);
    const int x2 = tickX(end);
    if (x2 - x1 < 1)
        return;
    DrawBevelBox(c, x1, RowTopOfKey(key) - 1, x2 - 1 - x1, m_rowHeight, marked ? gridcolor::MarkedNote : gridcolor::Note, 4);
}

void TKeyGrid::ScrollToBar(std::int32_t bar)
{
    if (m_owner)
        m_owner->ScrollToBar(bar);
}

void TKeyGrid::ScrollToRow(std::int32_t row)
{
    if (m_owner)
        m_owner->ScrollToRow(row);
}

void TKeyGrid::DeleteMarkedNotes()
{
    if (!m_song || !m_part)
        return;
    m_song->Activities.Reset();
    std::unique_ptr<TNoteMsgList> notes;
    for (const TMarkedNote& n : MarkedNotes())
        AppendNote(notes, TNoteMsg(n.On->Data1, n.On->Data2, n.Off->Data2, n.Tick, n.OffTick - n.Tick, n.On->Flags,
                                   n.On->Attributes.get(), -1));
    m_song->MarkedList.UnmarkAll();
    if (notes && notes->Count() > 0 && m_owner)
        m_owner->NoteEdit(2, m_editorKind, std::move(notes), m_part, m_trackNumber);
    Invalidate();
}

// ---------------------------------------------------------------- TMultiGrid

TMultiGrid::TMultiGrid(QWidget* owner, int rowHeight)
    : TKeyGrid(owner, rowHeight)
{
    setObjectName(QStringLiteral("MultiGrid"));
    m_ticksPerPixel = 3.0;
    m_startBar = 1;
    m_topRow = 30;
    SetColor(plat::clWhite);
}

void TMultiGrid::CallMouseRUp(int x, int y)
{
    if (m_owner)
        m_owner->ShowPopup(x, y);
}

void TMultiGrid::paintPartNotes(const TPart& part, plat::TColor color)
{
    plat::Canvas& c = GetCanvas();
    const std::int32_t windowEnd = GetEndTick();
    for (const auto& e : part.NoteList) {
        const std::int32_t on = zor::checkedAdd(part.StartTick, e->Tick);
        if (on > windowEnd)
            break;
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) != 144 || m.Data1 > 127)
                continue;
            const TNoteFind n = part.NoteList.FindNoteOnAndOff(m.Data1, m.Data2, e->Tick);
            if (!n)
                continue;
            const int x1 = tickX(on);
            const int x2 = tickX(zor::checkedAdd(part.StartTick, n.Off.Tick) - 1);
            if (x2 < 0 || x2 - x1 < 1)
                continue;
            DrawBevelBox(c, x1, RowTopOfKey(m.Data1) - 1, x2 - x1, m_rowHeight, color, 4);
        }
    }
}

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
            auto partRange = [&](const TPart& p, int& x1, int& x2) {
                x1 = std::max(tickX(p.StartTick), 0);
                x2 = std::min(tickX(p.EndTick), w);
                return x2 > x1;
            };
            int x1 = 0, x2 = 0;
            if (partRange(*m_part, x1, x2)) {
                fillRows(x1, x2, gridcolor::PartBackground, gridcolor::BlackKeyRow, gridcolor::RowLine);
                // bar and beat lines
                if (m_song->TaktArtList) {
                    const std::int32_t q = TickerRes.Quarter;
                    for (std::int32_t bar = m_startBar;; ++bar) {
                        const std::int32_t bt = m_song->TaktArtList->BarToTick(bar);
                        if (tickX(bt) > w)
                            break;
                        if (bt < m_part->StartTick || bt >= m_part->EndTick)
                            continue;
                        const std::int32_t barLen = zor::checkedSub(m_song->TaktArtList->BarToTick(bar + 1), bt);
                        const std::int32_t beat = m_song->TaktArtList->BeatLength(bar);
                        if (beat <= 0)
                            break;
                        for (std::int32_t u = 0; u * beat < barLen; ++u) {
                            const int x = tickX(bt + u * beat);
                            if (m_ticksPerPixel <= q / 7.0 || u % 2 == 0) {
                                c.Pen.Color = gridcolor::BarLine;
                                c.MoveTo(x, 0);
                                c.LineTo(x, h);
                            }
                        }
                    }
                }
            }
            if (m_trackNumber >= 1 && m_trackNumber <= 64) {
                const TTrackHeader& track = m_song->Track(m_trackNumber);
                for (int i = 0; i < track.Parts.Count(); ++i) {
                    const TPart* other = track.Parts.Items(i);
                    if (other == m_part || !partRange(*other, x1, x2))
                        continue;
                    fillRows(x1, x2, gridcolor::BlackKeyRow, gridcolor::rgb(202, 199, 194), gridcolor::RowLine);
                    paintPartNotes(*other, gridcolor::OtherPartNote);
                }
            }
            paintPartNotes(*m_part, gridcolor::Note);
            for (const TMarkedNote& n : MarkedNotes())
                DrawNote(true, zor::checkedAdd(m_part->StartTick, n.Tick), n.On->Data1,
                         zor::checkedAdd(m_part->StartTick, n.OffTick));
        }
        ShowPlayCursor(m_playTick);
        if (m_buttonHeld && m_dragMode == dragmode::PressDrag && m_drawnX >= 0)
            invertDrawnNote(m_pressPoint.x(), m_drawnX);
        if (m_stepNotes)
            for (int i = 0; i < m_stepNotes->Count(); ++i)
                DrawStepNote(*(*m_stepNotes)[i]);
    } catch (const zor::ZorError&) {
        // a song beyond the tick range paints what it reached
    }
}
