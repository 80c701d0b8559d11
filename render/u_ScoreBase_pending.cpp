// Call points of drawings that this build does not have yet: the bar
// symbols, part symbols, slash beats, band beat marks, lyric lines, verses
// and chord names of a bar draw nothing; the staff header and the courtesy
// time signature draw nothing.

#include "render/u_ScoreBase.h"

void TScoreBase::DrawPartSymbols(TZor_Canvas&, std::uint8_t) {}
void TScoreBase::DrawBarSymbols(TZor_Canvas&, const TGraficCollection&, bool, bool) {}
void TScoreBase::DrawSlashBeats(TZor_Canvas&, const TGraficCollection&) {}
void TScoreBase::DrawBandBeatMarks(TZor_Canvas&) {}
void TScoreBase::DrawTextLine(TZor_Canvas&, const TStrCounterColl&, int, int, bool) {}
void TScoreBase::DrawVerses(TZor_Canvas&, int) {}

void TScoreBase::DrawLineHeader(TZor_Canvas&, int, TPageLineTrackObject&, const TBarInfoObject&, int, bool, bool,
                                bool)
{
}

void TScoreBase::DrawClefKeyMeter(TZor_Canvas&, int, bool, std::uint16_t, std::int32_t, bool, TPageLineTrackObject&,
                                  int, int)
{
}
