#pragma once
// The score editor window of the benchmarks: 1200 x 900, showing the song
// in its page view (exposed, panels laid out).

#include <memory>

#include "bench/bench_offscreen.h"
#include "score_editor/F_ScoreEditor.h"

namespace benchpages {

inline std::unique_ptr<TScoreEditorForm> showPageViewWindow(TTapeSong& song, TScoreEditorOwner* pane)
{
    auto window = std::make_unique<TScoreEditorForm>(nullptr, pane);
    window->resize(1200, 900);
    window->SetViewMode(TScoreEditorForm::KindPage);
    window->show();
    waitExposed(*window);
    window->SetSong(&song, false);
    window->LayoutPanels();
    return window;
}

} // namespace benchpages
