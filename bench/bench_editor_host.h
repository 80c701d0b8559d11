#pragma once
// The window a benchmarked editing view hands its records to: it keeps the
// last one, so that the benchmark can undo it outside the timing.

#include <memory>

#include "score_editor/K_ScoreEditorBase.h"
#include "song/u_Undo.h"

namespace benchhost {

class TKeepingHost : public TScoreEditorOwner {
public:
    void ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record) override { Last = std::move(record); }
    void RefreshPartDisplay() override {}
    void BarSelectionChanged(bool) override {}
    void RebuildViews() override {}
    std::unique_ptr<TUndoBasisObject> Last;
};

} // namespace benchhost
