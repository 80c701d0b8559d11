// TSongControl: the target of the bar commands and the preparation of the
// bars dialog for the commands without a target.
#include "editing/u_SongControl.h"

#include "editing/u_SongControl_barsupport.h"

#include "Zor_Lib/zor_checked.h"
#include "model/u_EngineLink.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"

namespace {

// The ticks of a zero-based bar selection: the start of the first bar and
// the start of the bar after the last one. Without a selection (first bar
// below 0 or a last bar before it) both stay -1.
void selectionTicks(const TTapeSong* song, std::int32_t first, std::int32_t last, std::int32_t& start,
                    std::int32_t& end)
{
    if (!song || !song->TaktArtList || first < 0 || last < first)
        return;
    // Bars count from 0 in the selection but from 1 in BarToTick. A selection of 2 to 3 means bars
    // 3 and 4, so the start is bar 3 and the end is the start of bar 5.
    start = song->TaktArtList->BarToTick(zor::checkedAdd(first, 1));
    end = song->TaktArtList->BarToTick(zor::checkedAdd(last, 2));
}

} // namespace

int BarsDialogCode(int target, TBarCommand command)
{
    // Per target: insert empty, delete, copy, cut, paste.
    struct Row {
        int target, codes[5];
    };
    static constexpr Row rows[] = {
        {barstarget::SongBars, {1, 2, 4, 5, 6}},
        {barstarget::PartBars, {7, 8, 11, 12, 13}},
        {barstarget::StaffBars, {14, 15, 18, 19, 20}},
        {barstarget::StavesBars, {21, 22, 23, 24, 25}},
    };
    // The command's numeric value picks the column, so the order of TBarCommand must match the
    // order of the codes: column 3 of the part row gives 12. A target without a row, such as the
    // band bars, gives 0.
    for (const Row& r : rows)
        if (r.target == target)
            return r.codes[static_cast<int>(command)];
    return 0;
}

TBarCommandContext TSongControl::GetBarCommandContext() const
{
    TBarCommandContext c;
    // The tape pane comes first; the score pane is asked only when there is no tape.
    if (m_tape) {
        c.PaneCode = m_tape->GetActivePane();
        switch (c.PaneCode) {
        case panecode::Sequencer:
        case panecode::PartEditor:
            if (m_song) {
                c.Part = TSongViewRecord::CurrentPart(*m_song);
                c.Track = TSongViewRecord::CurrentTrack(*m_song);
            }
            m_tape->GetSelectedRange(c.StartTick, c.EndTick);
            // The sequencer always targets song bars, but the part editor needs a current part.
            // Without one no target is set.
            if (c.PaneCode == panecode::Sequencer)
                c.Target = barstarget::SongBars;
            else if (c.Part)
                c.Target = barstarget::PartBars;
            break;
        case panecode::Band: c.Target = barstarget::BandBars; break;
        case panecode::EmbeddedScore: {
            std::int32_t first = -1, last = -1;
            m_tape->GetScoreBarSelection(first, last, c.SelectionKind, c.Track);
            selectionTicks(m_song, first, last, c.StartTick, c.EndTick);
            // More than one staff makes it a staves command; a single staff or no staff selection
            // counts as staff bars.
            c.Target = c.SelectionKind > 1 ? barstarget::StavesBars : barstarget::StaffBars;
            break;
        }
        default: break;
        }
    } else if (m_score) {
        c.PaneCode = 4;
        std::int32_t first = -1, last = -1;
        m_score->GetSelectedBarRange(first, last, c.SelectionKind, c.Track);
        selectionTicks(m_song, first, last, c.StartTick, c.EndTick);
        // A current layout or a selected staff is enough for a target. With neither, the commands
        // have nothing to work on.
        if (m_score->GetCurrentLayoutIndex() != -1 || c.Track != -1)
            c.Target = c.SelectionKind > 1 ? barstarget::StavesBars : barstarget::StaffBars;
    }
    return c;
}

void TSongControl::SetupBarsDialog(TBarsDialog& dialog, int code) const
{
    if (!m_song)
        return;
    if (m_score) {
        std::int32_t first = -1, last = -1;
        int kind = 0, staff = -1;
        m_score->GetSelectedBarRange(first, last, kind, staff);
        // Only a single selected staff is prepared; with any other selection the dialog is left as
        // it was.
        if (kind != 1)
            return;
        const std::int32_t play = barsupport::barsPlayPosition();
        const int track = m_score->GetStaffTrack(staff);
        // The part under the play position is used, and that position also serves as start and
        // end, so the range begins empty. Without a part there, Setup is not called.
        if (TPart* part = m_song->FindPartAtTick(track, play))
            dialog.Setup(m_song, play, code, track, part, play, play);
        return;
    }
    if (m_tape) {
        std::int32_t start = -1, end = -1;
        m_tape->GetSelectedRange(start, end);
        // No track is given here, hence -1. As in prepareBarCommand, the end goes before the
        // start.
        dialog.Setup(m_song, barsupport::barsPlayPosition(), code, -1, TSongViewRecord::CurrentPart(*m_song), end, start);
    }
}
