#pragma once
// The song analyser: reads the notes of a song and writes chord symbols into
// its chord list, one or two per bar (the whole bar, its first and second
// half compared), and finds the song's key from the notes of its first 16
// bars. Qt-free; progress goes out through a callback (0 to 100).
//
// The analyser sees the song through TAnalyserSong, the model-level pieces
// it reads and writes, so that it stays below the song's own floor: the
// caller fills it from the song it analyses.
//
// Pitch classes are 0 (C) to 11 (B); a pitch-class set is a 12-bit mask.
// Root 12 stands for "no chord"; a bass value of 12 or more for "no bass".

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TTrackHeader;
class TTaktArtListe;
class TTonartListe;
class TStrCounterColl;
class TMidiCounterColl;

struct TAnalyserSong {
    // Tracks 1 to 64 at indexes 0 to 63; nullptr for a missing track.
    std::array<const TTrackHeader*, 64> Tracks{};
    const TTaktArtListe* Meter = nullptr;
    TTonartListe* Keys = nullptr;
    TStrCounterColl* Chords = nullptr;
    // The end tick of the song's last part.
    std::int32_t LastPartEnd = 0;
};

namespace songanalyser {

inline constexpr std::uint8_t NoRoot = 12;
inline constexpr std::uint8_t NoKey = 127;

// A window's chord: root (12 none), type (row of the chord type table) and
// bass value (a pitch class below 12, else none).
struct TWindowChord {
    std::uint8_t Root = NoRoot;
    std::uint8_t Type = 0;
    std::uint8_t Bass = NoKey;
    [[nodiscard]] bool Found() const { return Root < NoRoot; }
};

using THistogram = std::array<std::int32_t, 12>;

// The n + 1 strongest pitch classes (ties: the lower class) as a mask.
[[nodiscard]] std::uint16_t TopPitchClassMask(const THistogram& histogram, int n);
// The chord of the n + 1 strongest pitch classes: roots tried from C down
// (C, B, B flat ...), within a root the types in table order.
[[nodiscard]] TWindowChord MatchChordMask(const THistogram& histogram, int n);
// The chord chosen for a window from its 3-, 4- and 5-class chords and its
// bass value (the result carries that bass value).
[[nodiscard]] TWindowChord ChooseWindowChord(const THistogram& histogram, std::uint8_t bass);
// The lowest bass key of the notes in the window [start, end) (ticks of
// the note list), 127 for none.
[[nodiscard]] std::uint8_t FindBassKey(const TMidiCounterColl& notes, std::int32_t start, std::int32_t end);
// "Am7/G " and the like: root name, the suffix of the naming depth, the
// bass after "/" (depths 1 and 2), one closing blank.
[[nodiscard]] std::string ChordSymbolFromNotes(const TWindowChord& chord, int depth, bool flats);
// The key-map code of the scale the histogram's strongest classes form and
// whether roots are spelled with flats; -1 when no scale matches.
[[nodiscard]] int KeyOfHistogram(const THistogram& histogram, bool& flats);

} // namespace songanalyser

// Replaces the song's chord list by the chords found and, with setKey, sets
// the key of the first key-map entry. depth: 0, 1 or 2 (suffixes and slash
// basses). A song without parts is left unchanged. Records no undo.
void AnalyseSong(const TAnalyserSong& song, const std::function<void(int)>& progress, int depth, bool setKey);
