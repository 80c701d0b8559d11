#pragma once
// Rhythm analysis of one bar of one voice layer: before the notes are entered
// into the bar's note list, every event tick of the layer is classified and
// the decisions are written as marks into the bar structure: whether a beat
// is written in plain eighths (11), eighth triplets (10), sixteenth triplets
// inside single eighths (2 with 3, 4, 5), or short values (9); whether a
// beat group is written in quarter triplets (13); whether the whole bar is
// written in half-note triplets (14). With swing on, triplet figures of a
// swing feel are written as plain eighths. Marks 15 say "decided".
//
// The unit takes explicit inputs (TRhythmBar) so that the notation view and
// the tests drive it the same way; it reads the song, never changes it.
//
// Grid: beats and groups come from the bar layout (TBarInfoObject::BeatAt,
// GroupAt, GroupStart). A meter without a beat or group grid answers an index
// past the grid; such an index reads no marks and writes none, so a bar of
// any meter the meter map holds can be analysed.
//
// Tick arithmetic is checked (zor::ZorError). User-interface thread only.

#include <cstdint>

class TBarInfoObject;
class TBarStructObject;
class TMidiCounter;
class TMidiCounterColl;
class TNotenMap;

// What the analysis of one bar and voice layer reads and writes. Everything
// is borrowed.
struct TRhythmBar {
    const TBarInfoObject* BarInfo = nullptr; // the bar's grid (required)
    TBarStructObject* BarStruct = nullptr;   // the marks written (required)
    std::uint8_t MeterNum = 4;
    std::uint8_t MeterDen = 4;
    bool Swing = false;
    // The part's event list; its ticks are relative to PartStart.
    const TMidiCounterColl* Events = nullptr;
    std::int32_t PartStart = 0; // song tick of the part's start
    std::int32_t BarStart = 0;  // song ticks
    std::int32_t BarEnd = 0;    // song tick after the bar's last tick
    // The voice layer: a message belongs to it when VoiceMatches(its voice
    // for ScoreNr, LayerCode, OneStaff) holds.
    std::int32_t ScoreNr = 0;
    int LayerCode = 0;
    bool OneStaff = true;
    // Drum-map staffs: note lengths are compared with triplet lengths, and
    // with a note map only keys in the map are classified.
    bool DrumMap = false;
    const TNotenMap* NoteMap = nullptr;
};

// The marks every bar and layer starts with: all twelve beat sets, the
// five group sets and the bar set become {0}.
void ResetBarMarks(TBarStructObject& marks);

// Position in the bar of an event tick (relative to the part): kept when it
// is a multiple of a sixteenth triplet, else rounded to the nearest multiple
// of the smallest notated value (minValue ticks; 0 or less keeps it).
[[nodiscard]] std::int32_t AnalysisPosition(const TRhythmBar& bar, std::int32_t eventTick, std::int32_t minValue);

// Classifies the messages of one event tick at position m of the bar. An
// event at the bar start is not classified.
void ClassifyTick(const TRhythmBar& bar, const TMidiCounter& entry, std::int32_t m);

// The whole analysis of a bar: every event tick from the bar start up to
// the bar end classified at its AnalysisPosition, then the compound-meter
// rule (numerators 3, 5, 6, 7, 9 and 12: a bar whose first group holds mark
// 13 is written in triplets throughout, in x/8 as short values).
void AnalyseBar(const TRhythmBar& bar, std::int32_t minValue);
