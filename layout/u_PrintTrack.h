#pragma once
// Print tracks: the staffs of a score layout, one per shown song track, in
// staff order from top to bottom. A print track holds what is specific to its
// staff in this layout: the song track (and an optional second one), the
// staff kind, two sets of vertical distances (page views and line view),
// what is drawn with it, its names, its tablature tuning, its note map or
// accordion layout, and the symbols and free texts of the staff.
//
// Sources: u_PrintTrack.cpp (track, list, clipboard holder),
// u_PrintTrack_stream.cpp (binary record 258, old record, "<PrintTrackObject>"
// text block).
//
// Readers parse into a fresh track and raise the project error on damaged
// input; a list is moved into place only when every track was read.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "accordion/zor_Harmonica.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotenMap.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TrackHeader.h"

class TReader;
class TWriter;
class TTonartListe;

// Staff kinds this unit relies on.
inline constexpr std::uint8_t StaffTwoStaves = 1, StaffDrumMap = 8, StaffAccordion = 12;
// Symbol codes of the staff-kind (clef) symbols and the octave shifts.
inline constexpr std::uint8_t SymbolClefFirst = 157, SymbolClefLast = 159, SymbolOctaveDown = 186,
                              SymbolOctaveUp = 187;

// Staff kinds whose height includes the distance between two staves.
[[nodiscard]] bool IsTwoStaffKind(int kind);
// Staff kinds with a string tuning (tablatures).
[[nodiscard]] bool IsTablatureKind(int kind);

class TPrintTrackObject {
public:
    // The text defaults of every field (no map, no layout, empty lists).
    TPrintTrackObject();
    ~TPrintTrackObject();
    TPrintTrackObject(const TPrintTrackObject&) = delete;
    TPrintTrackObject& operator=(const TPrintTrackObject&) = delete;
    TPrintTrackObject(TPrintTrackObject&&) noexcept;
    TPrintTrackObject& operator=(TPrintTrackObject&&) noexcept;

    // A new staff without a track header: track 1, the default tuning, the
    // given distances as the page set and in force, the line set derived.
    // Kind 8 takes a copy of the program's first note map.
    [[nodiscard]] static std::unique_ptr<TPrintTrackObject> Create(std::int32_t dTop, std::int32_t dBottom,
                                                                   std::int32_t dSplit, std::int32_t dText,
                                                                   std::int32_t dChord, std::uint8_t staffKind);
    // A new staff of a song track: number, lyric, chord and grid switches,
    // tuning and voices from the header, its name as both titles; a header
    // with voices set is laid out with its voices (height of one or two
    // staves as the kind has). A null header is the plain form above.
    [[nodiscard]] static std::unique_ptr<TPrintTrackObject> Create(const TTrackHeader* header, std::int32_t dTop,
                                                                   std::int32_t dBottom, std::int32_t dSplit,
                                                                   std::int32_t dText, std::int32_t dChord,
                                                                   std::uint8_t staffKind);
    // Deep copy; AbsTrans 0 and ShowTrack true in the copy.
    [[nodiscard]] static std::unique_ptr<TPrintTrackObject> CreateCopy(const TPrintTrackObject& source);

    // The text defaults before a block is read (the Dist fields stay).
    void SetTextDefaults();
    void SetAccordionLayout(const THarmonicaLayout& layout, const THarmonicaLayout* ref);
    void SetNoteMapFromKeys(const TMapKeyTable& keys, std::int32_t lines, bool noSign);

    [[nodiscard]] std::int32_t MapKeyToLine(std::int32_t key) const;
    [[nodiscard]] std::int32_t MapLineToKey(std::int32_t line) const;
    [[nodiscard]] std::int32_t MapKeyToHead(std::int32_t key) const;
    [[nodiscard]] bool UsesAlternateScore() const;
    [[nodiscard]] bool HasLindforMap() const;
    // The staff kind in force at the tick (the last staff-kind symbol of the
    // staff at or before it, or exactly at it with exact); with octaves, value
    // becomes -7 or +7 under an octave shift, else the found symbol's tick.
    // A staff-kind symbol (codes 157-159) holds the kind in Val2 and its staff
    // in Data (1 the lower), as the score editor places it; an octave shift
    // (186 down, 187 up) reaches LengthT ticks from its own.
    [[nodiscard]] std::uint8_t FindSectionSymbol(bool octaves, bool lowerStaff, bool& lower, std::int32_t& value,
                                                 std::uint8_t def, std::int32_t tick, bool exact) const;

    // Record 258 in the stream's integer width.
    void WriteToStream(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TPrintTrackObject> CreateFromReader(TReader& r);
    // The record of old score layouts, by the stream's object versions of
    // print tracks (entry 14) and of the string form (entry 18).
    [[nodiscard]] static std::unique_ptr<TPrintTrackObject> CreateFromOldReader(TReader& r);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;
    // The lines after index up to "</PrintTrackObject>" (index left there).
    void ReadFromText(const std::vector<std::string>& lines, int& index);

    std::uint8_t TrackNr = 1;
    std::uint8_t SecTrackNr = 0;
    std::uint8_t KeyType = 0;
    std::uint8_t Voices = 0;
    std::int32_t SplitKey = 54;
    std::int32_t Transpose = 0;
    bool Lyrics = false;
    bool Chords = false;
    bool Strophen = false;
    bool GlobSymb = false;
    bool FromMeta = false;
    bool Volten = false;
    bool GitCH = false;
    bool AllArr = true;
    std::uint8_t ShowNoteSymb = 0;
    std::int32_t DistTop = 0, DistBottom = 0, DistSplit = 0, DistText = 0, DistChord = 0;
    bool FromLast = false;
    bool ToNext = false;
    std::string TrackTitle;
    TTabArray TabArray = DefaultTabArray;
    std::int32_t TabIdx = -1;
    std::int32_t AbsTrans = 0;
    std::string ShortTitle;
    std::int32_t MapIndex = 0;
    std::int32_t nMapLine = 5;
    bool WithHarmFont = false;
    bool NoSign = false;
    std::uint8_t MapTyp = 0;
    std::unique_ptr<TNotenMap> NoteMap;
    bool Lindfor = false;
    bool SmallNote = false;
    bool SingleNote = false;
    bool RFromLast = false;
    bool RToNext = false;
    bool Enharm = false;
    TGraficCollection TrackGraficList;
    TStrCounterColl FreeTrackTextList;
    std::int32_t yDruckBDelta = 0;
    std::int32_t HarmChordBassDelta = 80;
    std::int32_t LEyFirst = 126, LEyNext = 196, LEySec = 160, LEyText = 132, LeyChord = 79;
    std::int32_t yFirst = 90, yNext = 140, ySec = 145, yText = 132, yChord = 79;
    std::int32_t Top = 0;
    std::int32_t TrackH = 230;
    bool ShowTrack = true;
    std::unique_ptr<THarmonicaLayout> Layout;
    const THarmonicaLayout* LayoutRef = nullptr; // library entry, not owned

    // What every reader does after the fields: tuning preset, height, line
    // set and the accordion offsets.
    void finishRead(bool layoutOffsets);
    // The line-view set from the page set (x 1.4, x 1.4, x 1.1, as they are).
    void deriveLineSet();
    // yDruckBDelta and HarmChordBassDelta from the program settings.
    void offsetsFromSettings();
};

// The key a staff of the print track shows at a song bar: the key map's key
// transposed with the track (C major without a map).
[[nodiscard]] std::int32_t StaffKeyAtBar(const TTonartListe* keyMap, std::int32_t bar,
                                         const TPrintTrackObject& track);
// Whether chord names over that staff are spelled with sharps: the view,
// its text measuring and the hit test all decide by this.
[[nodiscard]] bool ChordNamesSharpAtBar(const TTonartListe* keyMap, std::int32_t bar,
                                        const TPrintTrackObject& track);

class TPrintTrackList : public TZorList<TPrintTrackObject> {
public:
    TPrintTrackList() = default;
    // Deep copies of the source's tracks.
    explicit TPrintTrackList(const TPrintTrackList& source);

    [[nodiscard]] static std::unique_ptr<TPrintTrackList> CreateFromReader(TReader& r);
    [[nodiscard]] static std::unique_ptr<TPrintTrackList> CreateFromOldReader(TReader& r);
    void WriteToStream(TWriter& w) const;
    // "<PrintTrackObject>" blocks after index up to the line holding the end
    // tag (index left there); on an error the list stays as it was.
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;

    // Top and TrackH of each track from the running y (hidden tracks 0 high).
    void StackTracks(std::int32_t top);
    [[nodiscard]] TPrintTrackObject* Find(std::int32_t trackNumber) const;
    [[nodiscard]] bool HasTrack(std::int32_t trackNumber) const { return Find(trackNumber) != nullptr; }
    [[nodiscard]] bool Contains(std::int32_t trackNumber) const { return Find(trackNumber) != nullptr; }
    [[nodiscard]] TPrintTrackObject* GetAt(int i) const { return (i < 0 || i >= Count()) ? nullptr : Items(i); }
    [[nodiscard]] bool HasStaffTrack() const;
    [[nodiscard]] bool HasNonAccordionTrack() const;
    [[nodiscard]] bool AnyLindforTrack() const;
    void ScaleTicks(double factor);
    void ShiftTicks(std::int32_t fromTick, std::int32_t delta);
    // The first track's page-wide symbols (codes 110, 111, 240) move into the
    // global list; the same codes go from the other tracks.
    void MoveGlobalSymbols(TGraficCollection& globalList);
};

// The symbols and free texts of one staff on the clipboard.
class TPrintTrackClip {
public:
    TGraficCollection Symbols;
    TStrCounterColl Texts;
};
