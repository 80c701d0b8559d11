#pragma once
// Band bar actions and their undo: every change of a band song the user can
// take back (pasting band bars, changing a chord slot, inserting or deleting
// bars, setting or clearing a start or end mark, transposing all band
// chords) changes the song's band song at once and returns the record the
// caller pushes on the song's undo container.
//
// A record is an outer TUndoBasisObject (item kind 0) holding one inner
// record of item kind 13, whose Saved list holds TUndoBandObject items; the
// item's Code is its band kind:
//   2 chord slot changed (bar index, slot 1-4, the other text and switches)
//   3 start mark set, 4 start mark cleared (bar index, mark bit in Value2)
//   5 end mark set,   6 end mark cleared   (bar index, mark bit in Value2)
//   7 bar inserted (bar index, the bar copy or none: an empty bar)
//   8 bar deleted  (bar index, the bar copy)
//   9 chords transposed (semitones in Value2)
// The inner record of a generated accompaniment also holds one
// TAccompanimentState, the exchanged state of everything the generation
// changed. Bar indexes are 0-based list positions.
//
// UndoBandActions is the applier of item kind 13 (RegisterBandUndoApplier
// registers it): undo runs the items last to first, each applying its
// inverse; redo runs them first to last, each applying its action again.
// Invalid bar indexes and slots in items are passed over.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "song/u_Undo.h"

class TBandClip;
class TPart;
class TStrCounterColl;
class TTaktArtListe;
class TTapeSong;
class TTrackHeader;

// Caption texts of the band actions.
namespace bandtext {
inline constexpr int Paste = 13360, ChordChanged = 13361, Insert = 13362, Delete = 13363, MarkSet = 13364,
                     MarkCleared = 13365, Transposed = 13366, ChordItem = 13222;
}
// Band kinds of TUndoBandObject items (their Code).
namespace bandkind {
inline constexpr std::uint8_t Chord = 2, StartMarkSet = 3, StartMarkCleared = 4, EndMarkSet = 5, EndMarkCleared = 6,
                              BarInserted = 7, BarDeleted = 8, Transposed = 9;
}

// The saved state of what a generation changes; replaying the record
// exchanges it with the song's, so one object serves undo and redo. Each
// part is optional: Save* copies it from the song.
class TAccompanimentState : public TUndoItem {
public:
    TAccompanimentState();
    ~TAccompanimentState() override;
    // Whole track headers with their parts (numbers 1 to 64).
    void SaveTrack(const TTapeSong& song, int track);
    // The note and controller lists of one part of a track.
    void SavePartEvents(int track, const TPart& part);
    void SaveChordList(const TTapeSong& song);
    void SaveBandStructure(const TTapeSong& song);
    void SaveMeterMap(const TTapeSong& song);
    // The meter map as it was before the caller changed it (a copy is kept).
    void SaveMeterMap(const TTaktArtListe& before);
    // Beat style, loop start, loop end and loop mode.
    void SaveSongValues(const TTapeSong& song);
    void SavePartLetters(const TTapeSong& song);
    // Exchanges every saved part with the song's.
    void Exchange(TTapeSong& song);
    [[nodiscard]] bool Empty() const;

private:
    struct TSavedTrack {
        int Number = 0;
        std::unique_ptr<TTrackHeader> Header;
    };
    struct TSavedEvents {
        int Track = 0;
        std::int32_t PartStart = 0;
        std::unique_ptr<TPart> Part;
    };
    std::vector<TSavedTrack> m_tracks;
    std::vector<TSavedEvents> m_events;
    std::unique_ptr<TStrCounterColl> m_chords;
    bool m_hasStructure = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_structure;
    std::unique_ptr<TTaktArtListe> m_meter;
    bool m_hasValues = false;
    std::uint8_t m_beatStyle = 0;
    std::int32_t m_loopStart = 0, m_loopEnd = 0, m_loopMode = 0;
    bool m_hasLetters = false;
    std::vector<std::uint8_t> m_letters;
};

// A new outer record with its inner band record (both with the caption);
// inner receives the inner record.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> NewBandRecord(int caption, int innerCaption,
                                                              TUndoBasisObject*& inner);

// Inserts the clip's bars before band bar first (1-based), times times (at
// most 49). Null, nothing changed, without a band song, an empty clip, a
// count below 1 or first outside 1 .. bar count + 1.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> PasteBandBars(TTapeSong& song, std::int32_t first,
                                                              std::int32_t times, const TBandClip& clip);
// Sets slot (1-4) of the bar (0-based) to the new text and switches; the
// item keeps the old ones. Null for an invalid bar or slot.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> SetBandChordWithUndo(TTapeSong& song, std::int32_t barIndex,
                                                                     int slot, const std::string& newText,
                                                                     std::uint16_t newSwitches,
                                                                     const std::string& oldText,
                                                                     std::uint16_t oldSwitches);
// Mode 1 inserts count empty bars before bar first (1-based, 1 to bar
// count + 1); mode 2 deletes bars first to first + count - 1 (all inside
// the band song). Null, nothing changed, for any other mode or range.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> InsertDeleteBandBars(TTapeSong& song, int mode,
                                                                     std::int32_t first, std::int32_t count);
// Mode 1 sets, mode 2 clears a start mark (bits 0 intro, 1 repeat begin,
// 2 part start, 3 first ending, 4 coda) of the bar (0-based); any other mode
// gives an empty record.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> SetBandMarkerWithUndo(TTapeSong& song, int mode,
                                                                      std::int32_t barIndex, int bit);
// The same for an end mark (bits 0 fine, 1 repeat end, 2 al coda).
[[nodiscard]] std::unique_ptr<TUndoBasisObject> SetBandFlagWithUndo(TTapeSong& song, int mode,
                                                                    std::int32_t barIndex, int bit);
[[nodiscard]] std::unique_ptr<TUndoBasisObject> TransposeBandChordsWithUndo(TTapeSong& song,
                                                                            std::int32_t semitones);
// Transposes every band chord slot that parses as a chord, spelled for the
// key at the song's first bar (German H with setting 1727, default on).
void TransposeBandChords(TTapeSong& song, std::int32_t semitones);

// Replays the inner record of item kind 13 for undo or redo: redraw flags
// 16384 (the band pane) when it replayed an item (with the song-wide flags
// when it exchanged a generation's state), 1 when it held none.
std::uint32_t UndoBandActions(TTapeSong& song, TUndoBasisObject& record, bool undo);
// Registers UndoBandActions as the applier of item kind 13.
void RegisterBandUndoApplier();
