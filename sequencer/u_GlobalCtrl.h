#pragma once
// The arithmetic of the global track window (sequencer/F_GlobalCtrl) and its
// tools, free of Qt: the drawn tempo curve turned into tempo entries, the
// tempo fade staircase, the chord transposition of the chord view, the
// tick of a line break typed in the karaoke view and the plain text the
// karaoke text tool writes.

#include <cstdint>
#include <string>
#include <vector>

#include "sequencer/u_GraficCtrl.h"
#include "sequencer/u_TapeControl.h"

class TStrCounterColl;

namespace globalctrl {

// View kinds of the window (settings id 1202 and the song's view settings).
inline constexpr int MixerView = 1, TempoView = 2, KaraokeView = 3, ChordView = 4, NoView = 5;
// A stored kind outside 1 to 4 shows the mixer, so the window always has a
// view its buttons act on.
[[nodiscard]] int ShownViewKind(int storedKind);

// Tempos a drawn curve may set: the lane's value range.
inline constexpr int MinDrawnTempo = 30, MaxDrawnTempo = 240;

using TTempoEntry = TTapeControl::TTempoEntry;

// One point of a drawing drag: x in the lane and the value coordinate in
// pixels above the lane's bottom, as the lane records it.
using TDrawnPoint = grafic::TLanePoint;

// The drawn points as tempo entries: tempo = value / pixels per bpm, tick =
// x times ticks per pixel plus the start tick, both rounded half to even,
// the tempo kept within 30 to 240. The first point is always kept; a later
// one only when its tempo differs from the last kept one and it lies at
// least 4 ticks after it.
[[nodiscard]] std::vector<TTempoEntry> ThinTempoCurve(const std::vector<TDrawnPoint>& points, std::int32_t startTick,
                                                      double pixelsPerBpm, double ticksPerPixel);
// The tick of a lane x (rounded) from the lane's start tick.
[[nodiscard]] std::int32_t LaneTick(int x, std::int32_t startTick, double ticksPerPixel);

// The fade from the start tempo towards the end tempo in steps of step bpm
// over from .. to: n + 1 entries, n = (start - end) / step; empty when the
// tempos are closer than one step or the range is shorter than n ticks.
[[nodiscard]] std::vector<TTempoEntry> TempoFade(std::int32_t from, std::int32_t to, int startTempo, int endTempo,
                                                 int step);

// Chord transposition 0 to 12 moved by delta with wrap-around.
[[nodiscard]] int StepTransposition(int value, int delta);
// "0" to "6", "6+" for 7, "7" to "11" for 8 to 12.
[[nodiscard]] std::string TranspositionLabel(int value);

// The tick of a line break typed before the syllable at tick: one
// thirty-second note earlier when the tick is at least that long.
[[nodiscard]] std::int32_t LineBreakTick(std::int32_t tick, std::int32_t ticksPerQuarter);

// Whether a lyric entry's text is a line break.
[[nodiscard]] bool IsLineBreak(const std::string& text);

// The karaoke text: the song's name, an empty line, then the lyric lines,
// with chords a chord line above each; lines are cut after the syllable or
// chord that passes 79 characters.
[[nodiscard]] std::vector<std::string> BuildKaraokeLines(const std::string& songName, const TStrCounterColl& lyrics,
                                                         const TStrCounterColl& chords, bool withChords);

} // namespace globalctrl
