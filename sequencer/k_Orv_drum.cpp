// The least drum grid of the part editor.

#include "sequencer/k_Orv.h"

#include <algorithm>
#include <limits>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_MarkedList.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "platform/plat_Canvas.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;

namespace {
constexpr std::int32_t LastTick = std::numeric_limits<std::int32_t>::max() - 1;
} // namespace

// ---------------------------------------------------------------- TDrumGrid

TDrumGrid::TDrumGrid(QWidget* owner, int rowHeight) : TFirstGridWindow(owner, rowHeight)
{
    setObjectName(QStringLiteral("DrumGrid"));
    m_editorKind = DrumGridKind;
    m_ticksPerPixel = 3.0;
    SetResolution(3);
    SetColor(plat::clWhite);
}

void TDrumGrid::SetRowKeys(std::vector<int> keys)
{
    m_rowKeys = std::move(keys);
    Invalidate();
}

int TDrumGrid::RowOfKey(int key) const
{
    const auto it = std::find(m_rowKeys.begin(), m_rowKeys.end(), key);
    return it == m_rowKeys.end() ? -1 : static_cast<int>(it - m_rowKeys.begin());
}

void TDrumGrid::SetResolution(int cell)
{
    const TTickerResolution& r = TickerRes;
    switch (std::clamp(cell, 1, 6)) {
    case 1: m_step = r.Eighth; break;
    case 2: m_step = r.EighthTriplet; break;
    case 3: m_step = r.Sixteenth; break;
    case 4: m_step = r.Triplet16th; break;
    case 5: m_step = r.ThirtySecond; break;
    default: m_step = r.Triplet32nd; break;
    }
    SetDisplayGrid(m_step);
}

void TDrumGrid::SetSelectedRow(int row)
{
    m_selectedRow = row;
    Invalidate();
}

void TDrumGrid::MarkSoundHits(int key)
{
    if (!m_part || key < 0 || key > 127)
        return;
    MarkNotesInRange(0, LastTick, key, key);
    Invalidate();
}

void TDrumGrid::UnmarkAll()
{
    if (m_song)
        m_song->MarkedList.UnmarkAll();
    Invalidate();
}

void TDrumGrid::MoveSoundHits(int fromRow, int toRow, bool copy)
{
    const int rows = static_cast<int>(m_rowKeys.size());
    if (!m_part || !m_owner || fromRow == toRow || fromRow < 0 || toRow < 0 || fromRow >= rows || toRow >= rows)
        return;
    const int from = m_rowKeys[static_cast<std::size_t>(fromRow)];
    const int to = m_rowKeys[static_cast<std::size_t>(toRow)];
    auto added = std::make_unique<TNoteMsgList>();
    auto removed = std::make_unique<TNoteMsgList>();
    for (const TNoteFind& n : NotesStartingIn(m_part->NoteList, from, 0, LastTick)) {
        TNoteMsg note = NoteOf(n);
        if (!copy)
            removed->Add(std::make_unique<TNoteMsg>(note));
        note.Key = static_cast<std::uint8_t>(to);
        added->Add(std::make_unique<TNoteMsg>(std::move(note)));
    }
    if (added->Count() == 0)
        return;
    if (m_song)
        m_song->MarkedList.UnmarkAll();
    m_owner->ReplaceNotes(DrumGridKind, m_trackNumber, std::move(added), std::move(removed), m_part);
    Invalidate();
}

void TDrumGrid::ScrollToRow(std::int32_t row)
{
    if (m_owner)
        m_owner->ScrollToRow(row);
}

void TDrumGrid::Paint()
{
    plat::Canvas& c = GetCanvas();
    const int w = width(), h = height();
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = gridcolor::OutsideBackground;
    c.FillRect(plat::TRect{0, 0, w, h});
    if (!m_song || !m_part || m_rowHeight <= 0 || !(m_ticksPerPixel > 0.0))
        return;
    try {
        const int x1 = std::max(TickToX(m_part->StartTick), 0), x2 = std::min(TickToX(m_part->EndTick), w);
        c.Brush.Color = gridcolor::PartBackground;
        if (x2 > x1)
            c.FillRect(plat::TRect{x1, 0, x2, h});
        const int rows = static_cast<int>(m_rowKeys.size());
        for (int r = m_topRow; r < rows && (r - m_topRow) * m_rowHeight < h; ++r) {
            const int top = (r - m_topRow) * m_rowHeight;
            if (r == m_selectedRow) {
                c.Brush.Color = gridcolor::BlackKeyRow;
                c.FillRect(plat::TRect{x1, top, x2, top + m_rowHeight});
            }
            c.Pen.Color = gridcolor::RowLine;
            c.MoveTo(0, top + m_rowHeight - 1);
            c.LineTo(w, top + m_rowHeight - 1);
        }
        const std::int32_t end = GetEndTick();
        for (const auto& e : m_part->NoteList) {
            const std::int32_t on = checkedAdd(m_part->StartTick, e->Tick);
            if (on > end)
                break;
            for (const TMidiMsg& m : e->Messages) {
                if (GetMsgKind(m) != 144)
                    continue;
                const int row = RowOfKey(m.Data1);
                if (row < m_topRow)
                    continue;
                const int top = (row - m_topRow) * m_rowHeight;
                const int x = TickToX(on);
                c.Brush.Color = gridcolor::Note;
                c.FillRect(plat::TRect{x, top + 2, x + std::max(TickToX(on + m_step) - x, 3), top + m_rowHeight - 2});
            }
        }
        DrawMarks(true);
    } catch (const std::exception&) {
        // A part past the tick range stays undrawn.
    }
    ShowPlayCursor(m_playTick);
}
