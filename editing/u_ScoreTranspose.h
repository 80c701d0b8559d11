#pragma once
// The transposition of a range of selected bars: the notes of the chosen
// tracks whose note-on lies in the range, the key map entries of the range
// and, when asked, the chord symbols of the range, all by the same number
// of semitones, as one undo record.

#include <cstdint>
#include <memory>
#include <vector>

class TTapeSong;
class TUndoBasisObject;

// Text of the record.
inline constexpr int ScoreTransposeText = 13316;

// The note-ons of the tracks (1-64) with ticks in [from, to) (absolute).
[[nodiscard]] int ScoreTransposeCountNotes(const TTapeSong& song, std::int32_t from, std::int32_t to,
                                           const std::vector<int>& tracks);

// One record (ScoreTransposeText): each part holding such notes is kept
// whole (taken out as it was and put in as changed, so undo gives it back
// exactly) and its notes of the range move by the semitones, a note whose
// key would leave 1..127 keeping its key; the key map item (13204) holds
// the range and the semitones and the entries it changed; with chords the
// chord item for the semitones. nullptr for 0 semitones or an empty range.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> ScoreTransposeRange(TTapeSong& song, std::int32_t from,
                                                                    std::int32_t to, const std::vector<int>& tracks,
                                                                    std::int32_t semitones, bool chords);
