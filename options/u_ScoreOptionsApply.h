#pragma once
// Qt-free core of the score options dialog: the working copies it edits and
// the comparison that puts them into the score after OK.
//
// The comparison never touches the song. Where a changed staff kind splits a
// track's notes between two staves, it lists the voice assignment; the
// score editor makes it inside the undo record it pushes for the change, so
// Undo gives the song back as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/u_LineInfo.h"
#include "layout/u_PrintSection.h"

class TScoreData;
class TInstrLib;
class TTapeSong;
class TTrackHeader;

// The nine page values a score layout and a layout preset keep.
struct TScorePageValues {
    std::int32_t PT = 2;
    std::int32_t PWith = 4960;
    std::int32_t PHeight = 7016;
    std::uint8_t Layout = 1;
    bool Portrait = true;
    std::int32_t TM = 354, BM = 236, LM = 236, RM = 236;

    [[nodiscard]] static TScorePageValues FromScore(const TScoreData& score);
    void WriteToScore(TScoreData& score) const;
    friend bool operator==(const TScorePageValues&, const TScorePageValues&) = default;
};

// Notes of song track TrackNr below SplitKey take Voice for score part ScorePartNo.
struct TVoiceAssignment {
    std::int32_t TrackNr = 0;
    std::int32_t SplitKey = 0;
    std::int32_t ScorePartNo = 0;
    std::int32_t Voice = 0;
    friend bool operator==(const TVoiceAssignment&, const TVoiceAssignment&) = default;
};

// The voice the notes of the lower staff take when a track is split.
inline constexpr std::int32_t ScoreOptionsLowerVoice = 2;

// Change codes: nothing changed, a redraw suffices, staff distances, relayout.
inline constexpr int ScoreChangeNone = 0, ScoreChangeRedraw = 1, ScoreChangeDistances = 3,
                     ScoreChangeLayout = 4;

// What the dialog edits: copies of the score's print section and stored
// system layouts, the song's first key and the page values.
class TScoreOptionsData {
public:
    // Copies of the score's section and system layouts, its page values and the key.
    void LoadFromScore(const TScoreData& score, std::uint8_t firstKey, std::int32_t scorePartNo);

    // Compares the copies with the score (the song's first key is firstKey):
    // the code of the last difference found, in the fixed order of the
    // comparison. A non-zero code moves the copies into the score (the
    // score's old objects are freed, the staff distances in force become the
    // first-page set); with 0 the score is untouched. voices receives the
    // voice assignments of staffs newly split into two.
    int ApplyToScore(std::uint8_t firstKey, TScoreData& score, std::vector<TVoiceAssignment>& voices);

    std::unique_ptr<TPrintSectionData> PrintSection;
    std::unique_ptr<TLineInfoList> LineInfos;
    std::uint8_t KeyCode = 0;
    TScorePageValues PageValues;
    std::int32_t ScorePartNo = 0;
    bool ChordOptionsChanged = false;
    // Print-track indexes of staffs the arrangement page inserted.
    std::vector<int> InsertedStaffs;
};

// Value comparisons of a staff's note map and accordion layout (both absent
// counts as equal).
[[nodiscard]] bool SameNoteMap(const TNotenMap* a, const TNotenMap* b);
[[nodiscard]] bool SameAccordionLayout(const THarmonicaLayout* a, const THarmonicaLayout* b);

// One song track as the score options dialog found it; the arrangement page
// edits the entries, and after OK the score editor writes the changed ones
// back into their tracks.
struct TScoreTrackEntry {
    std::string Name;
    std::int32_t TrackNr = 0;
    std::uint8_t MidiChannel = 0;
    std::uint8_t Volume = 0;
    // The first Pan, Reverb and Chorus change of the track; 255 for none.
    std::uint8_t Pan = 255, Reverb = 255, Chorus = 255;
    std::string Device, Family, Instrument;
    std::uint8_t Condition = 0;
    // Added for an unused song track: the track is shown in the main score.
    bool New = false;
    std::uint8_t KeyType = 0;
    std::uint8_t TrackType = 0;
    bool Changed = false;
};

// The mixer values of a track as the table keeps them.
void ReadTrackMixerValues(const TTrackHeader& track, const TInstrLib* lib, std::uint8_t& pan, std::uint8_t& reverb,
                          std::uint8_t& chorus);

// The track table: song tracks 2 to 64 in use, in order (at most 63).
class TScoreTrackTable {
public:
    void Fill(const TTapeSong& song, const TInstrLib* lib);
    // Marks every entry that differs from its track (or is new); whether any does.
    bool MarkChanged(const TTapeSong& song, const TInstrLib* lib);
    [[nodiscard]] int IndexOfTrack(std::int32_t trackNr) const;
    [[nodiscard]] int Count() const { return static_cast<int>(Entries.size()); }

    std::vector<TScoreTrackEntry> Entries;
};
