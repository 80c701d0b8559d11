// Call points of drawings that this build does not have yet: the bar
// symbols, part symbols, slash beats, band beat marks, lyric lines, verses
// and chord names of a bar draw nothing; the staff header and the courtesy
// time signature draw nothing; the note drawing of a voice layer draws
// nothing but moves the walk past the item at the cursor, so the page-line
// drawing keeps its order and the tick walk its end.

#include "render/u_ScoreBase.h"

#include <algorithm>
#include <string>
#include <vector>

#include "layout/layout_math.h"
#include "layout/u_PageLine.h"
#include "render/u_BarNotes.h"

namespace {

// Moves the cursor past every item at the current tick; the tick becomes
// the tick after the longest of them.
void passColumn(TBarNoteObject& notes, std::int32_t& tick, std::vector<std::string>* log, const char* what)
{
    const TNoteItem* cur = notes.Current();
    if (!cur)
        return;
    const std::int32_t at = cur->Tick;
    if (log)
        log->push_back(std::string(what) + " " + std::to_string(at));
    std::int32_t end = at;
    while (notes.Current() && notes.Current()->Tick == at) {
        end = std::max(end, notes.Current()->EndTick);
        notes.Next();
    }
    tick = layoutmath::add(end, 1);
}

} // namespace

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

void TScoreBase::DrawRestFill(TZor_Canvas&, TBarNoteObject& notes, const TNotesWalkArgs&, std::int32_t& tick, int,
                              int, bool)
{
    passColumn(notes, tick, WalkLog, "rest");
}

void TScoreBase::DrawSingleNote(TZor_Canvas&, TBarNoteObject& notes, const TNotesWalkArgs&, std::int32_t& tick)
{
    passColumn(notes, tick, WalkLog, "note");
}

void TScoreBase::DrawBeamGroup(TZor_Canvas&, TBarNoteObject& notes, const TNotesWalkArgs&, std::int32_t& tick, bool)
{
    passColumn(notes, tick, WalkLog, "beam");
}

void TScoreBase::DrawTupletGroup(TZor_Canvas&, TBarNoteObject& notes, const TNotesWalkArgs&, std::int32_t& tick, int)
{
    passColumn(notes, tick, WalkLog, "tuplet");
}

void TScoreBase::DrawOpenBows(TZor_Canvas&, TPageLineTrackObject&, int, std::int32_t) {}
