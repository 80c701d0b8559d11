#pragma once
// Chord function analysis: for each chord symbol of a chord list, a chord
// class telling which degree of the key in force the chord stands on (or
// which alteration colours it). No key is given: a current and a candidate
// key are carried from chord to chord and inferred mostly from the step
// between two neighbouring chords.
//
// Classes: 1 tonic, 3 second degree, 4 and 10 third, 5 fourth, 6, 11 and 13
// fifth, 7 sixth, 8 and 9 seventh degree, 0, 12, 14 and 15 no offset; 99 is
// the caller's mark of a text that does not parse. Keys are roots 0-11 or
// 99 (unknown).
//
// Callers classify a list in order: for each parsed chord they store its
// class and root, give the previous entry the class the previous record
// holds now (the pair rule may change it), and make the current record the
// previous one.

#include <cstdint>
#include <string_view>

#include "model/u_ChordSymbol.h"

inline constexpr std::int32_t UnknownKey = 99;
inline constexpr std::uint8_t UnparsedChordClass = 99;

// Parses text (before "@") into current and classifies it; false when it
// is no chord (keys and previous unchanged). A previous record marked
// invalid stands for "no chord yet".
bool ClassifyChordSymbol(std::string_view text, std::int32_t& currentKey, std::int32_t& candidateKey, bool german,
                         RChordRec& previous, RChordRec& current);
// The provisional class in a key (99: unknown). A major seventh without a
// sharp eleventh is 5 on the fourth degree of a known key, else 1.
[[nodiscard]] std::uint8_t ChordClassInKey(const RChordRec& chord, std::int32_t key);
// True (class set) when the chord is a plain diatonic degree of the key.
bool FitChordToKey(RChordRec& chord, std::int32_t key);
// The key root the two chords point to, or 99; may set either class.
std::int32_t KeyFromChordPair(RChordRec& previous, RChordRec& current);
// Unknown key: the root less the class's degree, 0..11; a known key: 0.
[[nodiscard]] std::int32_t KeyFromChordClass(std::int32_t key, const RChordRec& chord);
// The class from the alterations (flat ninth 10, sharp ninth 13, flat
// thirteenth 10, sharp fifth 12, flat fifth 14, sharp eleventh 11; later
// rules win).
void ApplyAlterationClass(RChordRec& chord);
// Degree offset of a class in semitones.
[[nodiscard]] std::int32_t ChordClassOffset(int chordClass);
