#pragma once
// Internal to the note drawing sources of TScoreBase (u_ScoreBase_notes,
// u_ScoreBase_beams, u_ScoreBase_slurs): the staff measures and small
// rules they share.

#include <cstdint>

class TPageLineTrackObject;
class TPrintTrackObject;

namespace notedraw {

// Small (cue) staffs draw at 0.7 of the zoom.
[[nodiscard]] bool IsSmallStaff(const TPageLineTrackObject& staff);
[[nodiscard]] double StaffZoom(const TPageLineTrackObject& staff, double zoom);
// Staff height in page units: 80; a drum staff of n lines 20 n - 20; a
// tablature of s strings 25 s - 25.
[[nodiscard]] int StaffHeightUnits(const TPageLineTrackObject& staff, int staffKind);
// The track's note map asks for short stems (60 units instead of 70).
[[nodiscard]] bool ShortStems(const TPageLineTrackObject& staff);
[[nodiscard]] int TabStringCount(const TPrintTrackObject& track);
[[nodiscard]] int DrumLines(const TPageLineTrackObject& staff);
// The side of a tablature rhythm stem: 2 (down) for a single voice, 1 (up)
// for the first layer of the staff half and that layer + 2, else 2.
[[nodiscard]] int TabStemSide(int layerCode, int firstLayerCode);
// -7 or +7 steps under an octave symbol of the staff at the tick, else 0.
[[nodiscard]] int OctaveShiftAt(const TPageLineTrackObject& staff, int firstLayerCode, std::int32_t tick);
// The shift of a chord moved by its note attribute's xDelta: values above 3
// move it left by (10 v - 30) x zoom, the others right by 10 v x zoom.
[[nodiscard]] int ChordXShift(std::int32_t xDelta, double zoom);

} // namespace notedraw
