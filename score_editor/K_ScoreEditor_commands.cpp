// Commands the window gives the page view: the voice of the next notes, the
// section start playback rewinds to, the bar frame on a page, the marks
// found again after the pages changed, and panning the plane.

#include "score_editor/K_ScoreEditor.h"

#include <algorithm>

#include "Zor_Lib/zor_checked.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

namespace pagecommands {

// The standard hand cursor.
inline constexpr int HandCursor = -21;

} // namespace pagecommands

using pagecommands::HandCursor;

void TScoreEditor::SelectVoice(int voice)
{
    const bool shown = FCursorX != -1;
    if (shown)
        DrawInsertCursor(FCursorX, FCursorY);
    FVoice = voice == 2 ? 1 : 0;
    if (shown)
        DrawInsertCursor(FCursorX, FCursorY);
}

std::int32_t TScoreEditor::FindSectionStartAtTick(std::int32_t tick) const
{
    if (!m_song || !m_layout || m_layout->PrintTracks().Count() == 0)
        return 0;
    const TPrintTrackObject& first = *m_layout->PrintTracks()[0];
    if (first.FromMeta)
        return m_song->MetaEvents.FindMarkerBefore(tick);
    const int track = m_layout->GetPrintTrackNumber(0);
    if (!IsSongTrack(track))
        return 0;
    int index = -1;
    const TPart* part = m_song->Track(track).FindPartAt(tick, index);
    return part ? part->StartTick : 0;
}

void TScoreEditor::ShowBarFrameOnPage(int page)
{
    int x = 0, y = 0;
    if (GetPageScreenOrigin(page, x, y))
        ShowBarFrame(x, y);
}

void TScoreEditor::RepaintMarks()
{
    if (!m_layout)
        return;
    RelinkMarks(1, FLineScale);
    Invalidate();
    RefreshMarkedSymbols();
}

void TScoreEditor::BeginPanning(int x, int y)
{
    FPanning = true;
    FPanX = x;
    FPanY = y;
    SetViewCursor(HandCursor);
}

void TScoreEditor::PanTo(int x, int y)
{
    if (!FPanning || FPreviewMode)
        return;
    const std::int64_t dx = static_cast<std::int64_t>(FPanX) - x;
    const std::int64_t dy = static_cast<std::int64_t>(FPanY) - y;
    FPanX = x;
    FPanY = y;
    if (dx == 0 && dy == 0)
        return;
    // The plane follows the pointer within the scroll ranges.
    std::int64_t h = horz() + dx, v = vert() + dy;
    h = std::max<std::int64_t>(h, 0);
    v = std::max<std::int64_t>(v, 0);
    if (m_window) {
        h = std::min<std::int64_t>(h, std::max(m_window->HorzMax(), 0));
        v = std::min<std::int64_t>(v, std::max(m_window->VertMax(), 0));
    }
    scrollTo(zor::checkedCast<int>(h), zor::checkedCast<int>(v));
    HideBarFrame(false);
    Invalidate();
}
