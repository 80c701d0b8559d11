#include "render/u_RhythmAnalysis.h"

#include "render/u_BarNotes.h"

void ResetBarMarks(TBarStructObject& marks)
{
    for (int b = 0; b < 9; ++b)
        marks.BeatMarks[b] = bmk::bit(0);
    for (std::uint32_t& g : marks.GroupMarks)
        g = bmk::bit(0);
    marks.BarMarks = bmk::bit(0);
}

std::int32_t AnalysisPosition(const TRhythmBar&, std::int32_t, std::int32_t) { return 0; }

void ClassifyTick(const TRhythmBar&, const TMidiCounter&, std::int32_t) {}

void AnalyseBar(const TRhythmBar&, std::int32_t) {}
