// Call points of drawings that this build does not have yet: the bar
// symbols, part symbols, slash beats, band beat marks, lyric lines, verses
// and chord names of a bar draw nothing.

#include "render/u_ScoreBase.h"

void TScoreBase::DrawPartSymbols(TZor_Canvas&, std::uint8_t) {}
void TScoreBase::DrawBarSymbols(TZor_Canvas&, const TGraficCollection&, bool, bool) {}
void TScoreBase::DrawSlashBeats(TZor_Canvas&, const TGraficCollection&) {}
void TScoreBase::DrawBandBeatMarks(TZor_Canvas&) {}
