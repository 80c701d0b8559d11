#pragma once
// Unit u_ScoreFindTool: what a rubber-band frame selects in one system.
// CollectLineObjects appends one entry for every object of the system that
// overlaps a rectangle given in page units: the notes of the staffs' voice
// layers (a note laid out in several tied pieces is one entry whose group
// list holds the other pieces), the symbols and lyrics of the parts, the
// print tracks' symbols and texts, the score-wide symbols, chord names and
// karaoke texts, each measured as the hit tests measure it. Only bars whose
// staff's track has a part there count. Every collected object is flagged
// as marked. Qt-free (tessil_core).

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/u_MarkedObj.h"

class TPageLineObject;
class TScoreData;
class TTapeSong;
class TZor_Canvas;

using TSymbolObjectList = std::vector<std::unique_ptr<TSymbolObject>>;

// left, top, right, bottom: page units on the system's page; staffScale:
// layout units to page units; systemIndex: the system's index on its page
// in the page view; scoreNumber: the layout whose moved text positions
// count. Returns the number of entries appended.
int CollectLineObjects(TZor_Canvas& canvas, const TTapeSong& song, const TScoreData& layout,
                       const TPageLineObject& system, bool pageView, int systemIndex, std::int32_t left,
                       std::int32_t top, std::int32_t right, std::int32_t bottom, double staffScale,
                       TSymbolObjectList& result, std::int32_t scoreNumber = 0);
