#pragma once
// TPart: a stretch of one track with a name, a tick and bar range, a type and
// its own event lists (notes, controllers, symbols, SysEx, meta texts and
// lyrics), whose ticks are relative to the part's start tick. TPartClip is
// the clipboard form of a stretch of one part.
//
// Sources: u_Part.cpp (copies, queries, scans, collecting helpers, clips),
// u_Part_stream.cpp (binary record 251 in its new and old forms, the
// "<PartData>" block).
//
// The merged event scan (StartEventScan/NextEventScan) keeps its state in a
// caller's record, so two scans of one part do not disturb each other. Tick
// arithmetic is checked: a result outside 32 bits raises the project error.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/u_GraficCollection.h"
#include "model/u_InstrDef.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_StrCounterColl.h"

class TReader;
class TWriter;

// Part types.
namespace ptype {
inline constexpr std::uint8_t Normal = 0, Hide = 1, Empty = 2, NoPart = 3, SMF = 4, Main = 5, Child = 6;
}
inline constexpr std::uint32_t DefaultPartColor = 12632256; // silver, $C0C0C0

// "NormalPart," ... "MainPart,", "ChildPart" (no comma); other codes "".
[[nodiscard]] std::string PartTypeName(int type);
// The first name the text contains, tested from "ChildPart" down to
// "HidePart"; 0 when none.
[[nodiscard]] int ParsePartType(const std::string& text);

// State of a merged scan over the note, controller, SysEx and meta lists:
// per list the index and the absolute tick of its next entry (TickSentinel
// when none), and the least of the four.
struct TPartScanState {
    std::array<int, 4> Index{};
    std::array<std::int32_t, 4> Next{TickSentinel, TickSentinel, TickSentinel, TickSentinel};
    std::int32_t Current = TickSentinel;
};

class TPartClip;

class TPart {
public:
    // Create: empty lists, the defaults.
    TPart(std::string name, std::int32_t start, std::int32_t end, std::uint8_t type, std::uint8_t beatStyle,
          std::int32_t bars, std::int32_t startBar);
    ~TPart();
    TPart(const TPart&) = delete;
    TPart& operator=(const TPart&) = delete;

    // A complete deep copy: every stored field (loop end and loop flag
    // included) and every list, symbols with their attributes. The selected
    // mark, the generator code and the old text list are not copied.
    [[nodiscard]] static std::unique_ptr<TPart> CreateCopy(const TPart& source);

    void SetPlayIndex(std::int32_t value) { GridValue = value; }
    // Start tick + the greatest last relative tick of the note, controller,
    // symbol and SysEx lists.
    [[nodiscard]] std::int32_t LastEventTick() const;
    // Whether the part can take multiplier x length more ticks from the
    // (absolute) offset: false when it ends before offset + multiplier x
    // length - 1; with eventsToo false also when an event of any list at or
    // after the offset, moved by multiplier x length, would pass its last
    // tick.
    [[nodiscard]] bool FitsLength(std::int32_t offset, std::int32_t length, bool eventsToo,
                                  std::int32_t multiplier) const;

    // Merged scan (absolute ticks).
    bool StartEventScan(std::int32_t tick, TPartScanState& state) const;
    bool NextEventScan(TPartScanState& state) const;

    // Collecting helpers (relative ticks): nullptr and 0 when nothing found.
    int GetNotesAt(std::int32_t tick, std::unique_ptr<TNoteMsgList>& result) const;
    int GetNotesInRange(std::int32_t from, std::int32_t to, std::unique_ptr<TNoteMsgList>& result) const;
    int GetControllersInRange(std::int32_t from, std::int32_t to,
                              std::unique_ptr<TZorList<TCtrlMsg>>& result) const;
    // The events themselves (not owned by the result), from <= tick < to.
    int GetSysexInRange(std::int32_t from, std::int32_t to, std::unique_ptr<std::vector<TSysexCounter*>>& result) const;
    int GetSymbolsInRange(std::int32_t from, std::int32_t to,
                          std::unique_ptr<std::vector<TGraficCharCounter*>>& result) const;
    // Kind 0 takes every line code.
    int GetLyricsInRange(std::int32_t from, std::int32_t to, int kind,
                         std::unique_ptr<std::vector<TStrCounter*>>& result) const;

    [[nodiscard]] bool CanInsertBars(std::int32_t offset, std::int32_t bars, bool skipEvents,
                                     std::int32_t barLength) const;
    [[nodiscard]] bool PitchRange(int& lowest, int& highest) const;
    // Every note of the key (note-on with its note-off) goes into target
    // and out of the part.
    void MoveKeyNotes(TNoteCounterColl& target, int key);
    // At each note tick the second-highest note-on (the only one when
    // alone) is copied into target, and taken out of the part as the voice
    // numbers ask; the only note of a tick is never taken out.
    void SplitSecondVoice(TNoteCounterColl& target, int voice, int voices);
    // The controllers of the part's range whose status the filter enables
    // and all its SysEx events, into the clip.
    void CopyFilteredEvents(TPartClip& target, const std::array<bool, 256>& ctrlStatus) const;
    // Absolute ticks from <= tick < to.
    void MarkControllerStatuses(std::array<bool, 256>& table, std::int32_t from, std::int32_t to) const;
    // Mode 1: marks the keys of the note messages and counts them; mode 2:
    // the most note-ons at one tick; other modes 0.
    int NotesAt(int mode, std::array<bool, 128>& table, std::int32_t to, std::int32_t from) const;
    // One copy of each list of source at relative tick at; then no note
    // reaches past the part's end less a 1/128 note.
    void InsertRepeated(std::int32_t at, std::int32_t stride, const TPart& source);
    // Absolute ticks, from <= tick < to.
    [[nodiscard]] bool IsRangeEmpty(std::int32_t from, std::int32_t to, bool withControllers) const;
    [[nodiscard]] bool NoteOffBetween(std::int32_t from, std::int32_t to) const;
    // Relative ticks. The filters are the status flag arrays of the copy
    // settings (notes, controllers); the three switches choose whether
    // notes, SysEx and lyrics are copied.
    struct TClipFilter {
        bool Notes = true, Sysex = true, Lyrics = true;
        std::array<bool, 256> NoteStatus{};
        std::array<bool, 256> CtrlStatus{};
        TClipFilter();
        // Settings 7130-7134 (switches on, every status enabled by default).
        [[nodiscard]] static TClipFilter FromSettings();
    };
    void CopyRangeToClip(std::int32_t from, std::int32_t length, bool filterNotes, TPartClip& clip,
                         const TClipFilter& filter = TClipFilter::FromSettings()) const;

    // start = Round(start*f), end = Round((end+1)*f)-1, loop end and every
    // list scaled alike (round half to even).
    void ScaleTicks(double factor);

    // Binary record 251: the new form (rows with the layout relations) when
    // the reader's part version is above 4, else the old form with its note
    // upgrades. The writer writes the new rows when the stream version
    // written is 4 or 5.
    [[nodiscard]] static std::unique_ptr<TPart> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    // Reads the lines after index up to "</PartData>" (index left there);
    // keys absent keep the values the part was created with.
    void ReadFromText(const TTextLines& lines, int& index);
    void WriteToText(TTextLines& lines, const std::string& prefix) const;

    std::string Name;
    std::int32_t StartTick = 0;
    std::int32_t EndTick = 0;
    std::int32_t TaktNum = 1;
    std::int32_t StartTaktNr = 0;
    std::int32_t LoopEnd = 0;
    std::uint8_t BeatStyle = 2;
    bool DoLoop = false;
    std::uint8_t Condition = ptype::Normal; // the part type
    TNoteCounterColl NoteList;
    TCtrlCounterColl CtrlList;
    TGraficCollection GraficList;
    TSysexCounterColl SysexList;
    std::unique_ptr<TStrCounterColl> OldTexts; // only from part versions 3 and 4
    TMetaStrCounterColl MetaList;
    TStrCounterColl LyricsList;
    bool Selected = false;
    std::int32_t Spare = -1;
    std::int32_t GridValue = -1;
    std::int32_t GeneratorCode = 0;
    std::int32_t MainTrackNr = -1;
    std::int32_t nChilds = -1;
    std::int32_t MainPartNr = -1;
    std::uint32_t PartColor = DefaultPartColor;
};

// The clipboard form of a stretch of one part; ticks relative to the start
// of the copied range.
class TPartClip {
public:
    // Stamped with the current ticks per quarter.
    TPartClip();
    void Clear();
    // Scales every list by new / stored and keeps the new resolution.
    void ChangeResolution(std::int32_t ticksPerQuarter);
    // The count of the first non-empty list of notes, controllers, symbols,
    // lyrics and meta texts; SysEx is not counted.
    [[nodiscard]] int EventCount() const;

    std::int32_t Length = 0;
    TNoteCounterColl NoteList;
    TCtrlCounterColl CtrlList;
    TSysexCounterColl SysexList;
    TGraficCollection GraficList;
    TStrCounterColl LyricsList;
    TMetaStrCounterColl MetaList;
    bool Filled = false;
    std::int32_t TicksPerQuarter = 96;
    // The settings of the source track (a paste into an unused track takes
    // them); no instrument: the default device's piano.
    std::string TrackName;
    std::unique_ptr<TInstrDef> Instrument;
    std::uint8_t Channel = 0, Volume = 100, Condition = 0, Type = 2;
};

// Full copies (attributes included) of a symbol list.
void CopySymbolList(const TGraficCollection& source, TGraficCollection& target);
