#pragma once
// The band arranger: turns the song's band song into an accompaniment with
// a style. It unfolds the structure marked on the band bars (intro, parts
// A to I, repeats with a first ending, al Coda, Coda, Fine) into a linear
// song: it rebuilds the song's chord list and band structure list bar by
// bar, creates one named part per section on the track of every style
// instrument (instrument i on track i + 2; instruments past index 62 get
// no track) and fills them through the single-part generator.
//
// Arrangements: 0 "A" (one pass, first-pass patterns), 1 "B" (one pass,
// repeat-pass patterns), 2 "A-B" (first pass, then a last pass), 3 "A-B-A"
// (first, repeat and last pass; the repeat pass becomes the loop range).
// Section codes of the parts: 1 intro, 6 first pass, 8 repeat pass, 23
// ending (also the Coda), 24 ending of a repeat pass.
//
// A bar of the arrangement is the style meter's count of sixteenths long
// (2/4 8, 3/4 12, 4/4 16, 5/4 20, 3/8 6, 6/8 12, 7/8 14), so parts meet the
// meter map's bar lines when the song has the style's meter.

#include <cstdint>
#include <memory>

#include "Zor_Lib/Zor_tool.h"

class TBandBar;
class TGenInfo;
class TInstrLib;
class TPart;
class TStyleObject;
class TTaktArtListe;
class TTapeSong;
class TUndoBasisObject;

// Structure errors of BuildBandSong (0 none); the band pane shows caption
// 12150 with message text 12430 + E.
namespace banderror {
inline constexpr int None = 0, NoFine = 1, TooManyParts = 2, SecondAlCodaBeforeCoda = 3, SecondCoda = 4,
                     InsideRepeat = 5, OutsideRepeat = 6, RepeatInRepeat = 7, FineInRepeat = 8,
                     FineBeforePart = 10, SecondAlCodaAfterCoda = 11, PartAfterCoda = 12,
                     FineOnFirstEnding = 13, SecondFirstEnding = 14, AlCodaWithoutCoda = 15,
                     CodaBeforePart = 17, AlCodaAfterFirstEnding = 18;
inline constexpr int MessageBase = 12430;
}

// The caption of the record of a generated accompaniment.
inline constexpr int TextBandGenerated = 15500;

// Builds the whole accompaniment of the song's band song with the style and
// answers the structure error E. With E = 0 record receives one record that
// restores everything the run changed (the style tracks, chord list, band
// structure list, beat style, loop range and part letters, and the meter
// map: meterBefore, when given, is the map as it was before the caller
// changed it for the style, so that one undo takes that change back too).
// With any other E the song and its band song stay as they were and record
// stays null. library, when given, resolves the instruments of the style.
int BuildBandSong(TTapeSong& song, const TStyleObject& style, int arrangement,
                  std::unique_ptr<TUndoBasisObject>& record, const TInstrLib* library = nullptr,
                  const TTaktArtListe* meterBefore = nullptr);

// Fills the part with a drum instrument (kind 1) for the song bars fromBar
// to toBar - 1 (0-based), clipped to the part. Section type: 0 intro,
// 1 first, 2 repeat, 3 ending of a repeat pass, 4 ending. With
// useBandSwitches a bar whose band bar switches the instrument off in slot
// 1 is left empty.
void GenerateDrumPart(TTapeSong& song, TPart& part, std::int32_t fromBar, bool useBandSwitches,
                      const TStyleObject& style, int instrumentIndex, int sectionType, std::int32_t toBar);
// The same for any other instrument, with its generator state.
void GenerateStylePart(TTapeSong& song, TPart& part, std::int32_t fromBar, bool useBandSwitches, TGenInfo& genInfo,
                       const TStyleObject& style, int instrumentIndex, int sectionType, std::int32_t toBar);
// The generator state of an instrument by its kind and pitch offset.
[[nodiscard]] std::unique_ptr<TGenInfo> CreateGenInfo(const TStyleObject& style, int instrumentKind,
                                                      int instrumentIndex);
// One band bar per bar of the part holding the chords of the song's chord
// list (with useBandSwitches also the switches of the band bars the band
// structure list names).
[[nodiscard]] std::unique_ptr<TZorList<TBandBar>> BandBarsFromChords(const TTapeSong& song, const TPart& part,
                                                                     bool useBandSwitches);
// The section type of a section code (1 -> 0, 8 -> 2, 23 -> 4, 24 -> 3,
// others 1).
[[nodiscard]] int SectionTypeOfCode(int sectionCode);
// Sixteenths per bar of a style meter kind.
[[nodiscard]] int BandBarUnits(int meterKind);
