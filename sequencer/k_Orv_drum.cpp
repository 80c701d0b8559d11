// The least drum grid, controller lane and value scale of the part editor.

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
constexpr plat::TColor LaneBar = gridcolor::rgb(60, 60, 140), LaneBack = gridcolor::rgb(255, 255, 255),
                       LaneLine = gridcolor::rgb(192, 192, 192);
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

// ---------------------------------------------------------------- TCtrlRoll

TCtrlRoll::TCtrlRoll(QWidget* owner) : TFirstGridWindow(owner, 14)
{
    setObjectName(QStringLiteral("CtrlRoll"));
    m_ticksPerPixel = 3.0;
    m_verticalAutoScroll = false;
    m_horizontalAutoScroll = false;
    SetColor(plat::clWhite);
}

void TCtrlRoll::SetLane(int code, int keyFilter, int scaleKind)
{
    m_lane = code, m_keyFilter = keyFilter, m_scaleKind = scaleKind;
    Fit();
}

void TCtrlRoll::SetKeyFilter(int key)
{
    m_keyFilter = key;
    Invalidate();
}

bool TCtrlRoll::centred() const { return (m_scaleKind >= 4 && m_scaleKind <= 6) || m_scaleKind == 9; }

void TCtrlRoll::Fit()
{
    m_zeroLine = centred() ? (height() - 10) / 2 + 5 : height() - 5;
    Invalidate();
}

double TCtrlRoll::ValueScale() const
{
    int units = 127, margin = 15;
    if (m_lane == 224)
        units = 16384, margin = 10;
    else if (m_lane >= 0 && m_lane <= 127) {
        switch (m_scaleKind) {
        case 5: margin = 10; break;
        case 9: units = 48, margin = 10; break;
        case 10: units = 24; break;
        case 11: units = 240; break;
        default: break;
        }
    }
    return std::max(height() - margin, 1) / static_cast<double>(units);
}

void TCtrlRoll::Paint()
{
    plat::Canvas& c = GetCanvas();
    const int w = width(), h = height();
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = LaneBack;
    c.FillRect(plat::TRect{0, 0, w, h});
    c.Pen.Color = LaneLine;
    c.MoveTo(0, m_zeroLine);
    c.LineTo(w, m_zeroLine);
    m_painted.clear();
    if (!m_song || !m_part || !(m_ticksPerPixel > 0.0))
        return;
    const double scale = ValueScale();
    c.Pen.Color = LaneBar;
    auto bar = [&](std::int32_t tick, int value, int drawn) {
        const int x = TickToX(checkedAdd(m_part->StartTick, tick));
        if (x < 0 || x > w)
            return;
        m_painted.push_back({x, value});
        c.MoveTo(x, m_zeroLine);
        c.LineTo(x, m_zeroLine - static_cast<int>(drawn * scale));
    };
    try {
        if (m_lane == 144) {
            for (const auto& e : m_part->NoteList)
                for (const TMidiMsg& m : e->Messages)
                    if (GetMsgKind(m) == 144 && (m_keyFilter < 0 || m.Data1 == m_keyFilter))
                        bar(e->Tick, m.Data2, m.Data2);
        } else {
            const int status = m_lane > 127 ? m_lane : 176;
            for (const auto& e : m_part->CtrlList)
                for (const TMidiMsg& m : e->Messages) {
                    if ((m.Status & 0xF0) != status || (status == 176 && m.Data1 != m_lane))
                        continue;
                    if (status == 224) {
                        const int v = (m.Data1 | m.Data2 << 7) - 8192;
                        bar(e->Tick, v, v);
                    } else {
                        const int v = status == 208 ? m.Data1 : m.Data2;
                        bar(e->Tick, v, centred() && status == 176 ? v - 64 : v);
                    }
                }
        }
    } catch (const std::exception&) {
        // A part past the tick range stays undrawn.
    }
    ShowPlayCursor(m_playTick);
}

// ---------------------------------------------------------------- TCtrlMetric

TCtrlMetric::TCtrlMetric(QWidget* owner) : plat::CustomControl(owner)
{
    setObjectName(QStringLiteral("CtrlMetric"));
}

void TCtrlMetric::SetKind(int kind)
{
    m_kind = kind;
    Invalidate();
}

void TCtrlMetric::Paint()
{
    plat::Canvas& c = GetCanvas();
    const int w = width(), h = height();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = gridcolor::rgb(0xE0, 0xDE, 0xD8);
    c.FillRect(plat::TRect{0, 0, w, h});
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Color = gridcolor::BarLine;
    const bool centred = (m_kind >= 4 && m_kind <= 6) || m_kind == 9;
    for (int y : {5, centred ? (h - 10) / 2 + 5 : h - 5, h - 5}) {
        c.MoveTo(w - 8, y);
        c.LineTo(w, y);
    }
}
