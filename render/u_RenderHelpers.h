#pragma once
// Small services of the notation rendering that the song model and the
// accordion mapping use: a text test of the lyric memo and the conversion
// between keys and diatonic staff steps.
// Qt-free.

#include <cstdint>
#include <string_view>

// True when the text is not empty and contains the part (an empty part is
// never contained).
[[nodiscard]] bool TextContains(std::string_view text, std::string_view part);

// A diatonic staff step: 7 per octave, step 0 the C of key 12 (middle C,
// key 60, is step 28); black keys are spelled as sharps.
struct TDiatonicStep {
    std::int32_t Step = 0;
    bool Sharp = false;
};

// The step of a key on a staff kind: kinds 3, 5 and 9 add an octave to the
// key, 4 take one away, 13 add two, 14 take two away, the others nothing
// (kind 0 shifts nothing). Keys 0-11 give the steps of keys 12-23. A shifted
// key outside 0-255 raises the project error.
[[nodiscard]] TDiatonicStep KeyToDiatonicStep(std::int32_t key, std::int32_t staffKind);
// The white key of a step; a negative step or a key above 255 raises the
// project error.
[[nodiscard]] std::int32_t DiatonicStepToKey(std::int32_t step);
