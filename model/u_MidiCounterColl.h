#pragma once
// TMidiCounterColl: the tick-sorted MIDI event list (a part's notes and
// controllers, the song's global controllers with the tempo, recordings,
// clipboards, undo copies). Entries are TMidiCounter, ascending by tick, no
// two with one tick; searches are binary.
//
// Sources:
//   u_MidiCounterColl.cpp         search, insertion and deletion, ranges,
//                                 statistics, tempo
//   u_MidiCounterColl_stream.cpp  binary and tagged text forms, recorded buffers
//   u_MidiCounterColl_notes.cpp   note queries and note edits
//   u_MidiCounterColl_repair.cpp  note repair, scaling, attribute upkeep
//
// Operations that need note lengths take the song's ticks per quarter note;
// where it is the last argument it defaults to the current resolution.
// Searches answer 1 (an entry at exactly the tick), 2 (the first later
// entry, also the insertion point) or -1 (every entry is earlier, tick
// TickSentinel); none raises on a missing item. Tick arithmetic is checked.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "model/u_Counter.h"

class TReader;
class TWriter;

// Result of a tick search.
struct TTickFind {
    int Result = -1;
    int Index = 2147483647;
    TMidiCounter* Entry = nullptr;
};

// A message found in a list: its entry index, message index, tick and the
// message itself (the pointer holds while the message stays in the list; the
// indexes only until the list changes).
struct TMsgFind {
    int Result = -1;
    std::int32_t Tick = TickSentinel;
    int Entry = -1;
    int Index = -1;
    TMidiMsg* Msg = nullptr;
    explicit operator bool() const { return Result == 1; }
};

// A note found in a list: note-on and note-off.
struct TNoteFind {
    int Result = -1;
    TMsgFind On;
    TMsgFind Off;
    explicit operator bool() const { return Result == 1; }
};

// A controller definition as far as the event list needs it.
struct TControllerRef {
    int Controller = 0;
};

struct TPatchMsgs {
    TMsgFind Program; // last program change
    TMsgFind Bank0;   // last bank select MSB kept
    TMsgFind Bank32;  // last bank select LSB kept
};

class TMidiCounterColl : public TZorList<TMidiCounter> {
public:
    TMidiCounterColl() = default;
    TMidiCounterColl(TMidiCounterColl&&) noexcept = default;
    TMidiCounterColl& operator=(TMidiCounterColl&&) noexcept = default;
    // CreateCopy: deep, entry by entry.
    explicit TMidiCounterColl(const TMidiCounterColl& other);
    void AssignCopy(const TMidiCounterColl& other);

    // ---------------------------------------------------------- forms
    // Recorded 8-byte events (status, data 1, data 2, spare, tick LE). The
    // filter (bits for the status bytes 128-255) keeps only records whose
    // status is 128 or more and whose bit is set. A negative count or one
    // beyond the buffer raises ZorError.
    void AddFromRecording(const std::uint8_t* block, std::size_t blockSize, int count,
                          const std::bitset<128>* filter);
    // The same records, each at the tick equal to its index.
    void AddFromStepBuffer(const std::uint8_t* block, std::size_t blockSize, int count);
    [[nodiscard]] static TMidiCounterColl CreateFromRecording(const std::uint8_t* block, std::size_t blockSize,
                                                              int count, const std::bitset<128>* filter);
    [[nodiscard]] static TMidiCounterColl CreateFromStepBuffer(const std::uint8_t* block, std::size_t blockSize,
                                                               int count);

    void WriteToWriter(TWriter& w) const;
    // Replaces the content by the stored list; on an error the list is left
    // unchanged and the error raised.
    void ReadFromReader(TReader& r);
    [[nodiscard]] static TMidiCounterColl CreateFromReader(TReader& r);
    // Every message one blank deeper than ind.
    void WriteToText(TTextLines& lines, const std::string& ind) const;
    // Reads the lines after index up to the one containing endMarker (left
    // in index). A missing end marker raises EReadError, list unchanged.
    void ReadFromText(const TTextLines& lines, int& index, const std::string& endMarker);

    // ---------------------------------------------------------- search
    [[nodiscard]] TTickFind FindTick(std::int32_t tick) const;
    [[nodiscard]] TMidiList* GetTickMsgList(std::int32_t tick) const;
    [[nodiscard]] std::int32_t FirstTick() const;
    [[nodiscard]] std::int32_t LastTick() const;
    // First entry at or after the tick with messages: 1 with index and tick.
    int NextNonEmptyTick(std::int32_t tick, int& index, std::int32_t& foundTick) const;
    // Arguments of -1 match anything; status compared exactly.
    [[nodiscard]] TMsgFind FindNextMsg(int status, int data1, int data2, std::int32_t from) const;
    [[nodiscard]] TMsgFind FindPrevMsg(int status, int data1, int data2, std::int32_t from) const;
    // Kind 0 = any kind, data1 -1 = any.
    [[nodiscard]] TMsgFind FindNextMsgOfKind(int kind, int data1, std::int32_t from) const;
    // Status 0 = any, data1 -1 = any; backward, the entry of from included.
    [[nodiscard]] TMsgFind FindPrevMsgOfStatus(int status, int data1, std::int32_t from) const;
    // Entry and message index of a message at the tick equal in the bytes.
    [[nodiscard]] TMsgFind FindMsgPosition(std::int32_t tick, const TMidiMsg& msg) const;
    [[nodiscard]] TMsgFind FindPrevController(const TControllerRef& def, std::int32_t from) const;

    // ---------------------------------------------------------- insertion and deletion
    // Adds a message at its tick (attributes copied); a message equal in
    // status and data bytes already at the tick keeps its place.
    TMidiMsg* AddMsg(std::int32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                     std::uint16_t flags = 0, const TAttributeList* attributes = nullptr);
    // Merges an entry (see the operation's rule); takes ownership.
    void AddCounter(std::unique_ptr<TMidiCounter> entry);
    void DeleteTickEntry(std::int32_t tick);
    // Every matching message at the tick except SysEx markers (status 240);
    // the entry goes when it becomes empty.
    void DeleteMsgsAtTick(std::int32_t tick, int status, int data1, int data2);
    // The same match, then every empty entry of the list goes.
    void DeleteMatchingAtTick(std::int32_t tick, int status, int data1, int data2);
    void DeleteEmptyTicks();
    void MergeEqualTicks();
    // Append deep copies of the other list's entries (callers append only
    // later ticks).
    void AddCopies(const TMidiCounterColl& other);
    void AppendCopies(const TMidiCounterColl& other) { AddCopies(other); }

    // ---------------------------------------------------------- ranges and time
    void CopyNotesInRange(std::int32_t from, std::int32_t to, TMidiCounterColl& target) const;
    void CopyKeyNotesInRange(std::int32_t from, std::int32_t to, const std::array<bool, 256>& keys,
                             TMidiCounterColl& target) const;
    void ShiftTicksFrom(std::int32_t tick, std::int32_t delta);
    void ShiftTicksBack(std::int32_t tick, std::int32_t delta);
    void InsertRepeated(std::int32_t start, std::int32_t stride, const TMidiCounterColl& source, int count);
    virtual void ScaleTicks(double factor);

    // ---------------------------------------------------------- statistics
    [[nodiscard]] int CountNoteChannels() const;
    [[nodiscard]] int CountChannels() const;
    [[nodiscard]] bool IsDrumTrack() const;
    void ClearNoteChannels();

    // ---------------------------------------------------------- tempo
    // The next tempo message at or after from: result, tick and tempo.
    int NextTempo(std::int32_t from, std::int32_t& tick, int& tempo) const;
    // Milliseconds from tick 0 to the tick, starting at the given tempo;
    // exact integer arithmetic, each stretch rounded half to even.
    [[nodiscard]] std::int64_t TimeAtTick(int tempo, std::int32_t tick,
                                          int ticksPerQuarter = TickerRes.Quarter) const;

    // ---------------------------------------------------------- note queries
    [[nodiscard]] TNoteFind FindNoteOnAndOff(int key, int velocity, std::int32_t tick) const;
    [[nodiscard]] TNoteFind FindNoteAt(std::int32_t tick, int key) const;
    [[nodiscard]] TNoteFind FindNextNote(std::int32_t tick, int key) const;
    [[nodiscard]] TNoteFind FindNoteAround(std::int32_t tick, int key) const;
    [[nodiscard]] int CountNoteOns(std::int32_t from, std::int32_t to, int key) const;
    // Tick of the entry holding that very message and of its note-off.
    int FindMsgTick(const TMidiMsg* msg, std::int32_t& tick, std::int32_t& offTick) const;
    [[nodiscard]] bool NoteOnAt(std::int32_t tick, std::int32_t limit) const;
    // Note with Start and the length in Second: no message of its key from
    // Start to Start + Second, both ends included, and the key not sounding
    // at Start.
    [[nodiscard]] bool NoteFits(const TNoteMsg& note) const;
    void GetSoundingNotes(std::int32_t tick, TNoteMsgList& target) const;
    // Step-entry snapping to the notes of a voice; see the source.
    bool FindNoteForVoice(std::int32_t tick, std::int32_t offset, std::int32_t part, int voice, int ticksPerQuarter,
                          std::int32_t& snapped, const TMidiMsg*& note, std::int32_t& noteStart,
                          std::int32_t& noteLength) const;

    // ---------------------------------------------------------- note edits
    struct TPlacedNote {
        TMsgFind On;
        TMsgFind Off;
    };
    TPlacedNote InsertNoteEvent(std::int32_t onTick, std::int32_t offTick, std::uint8_t status, int key,
                                std::uint8_t velocity, std::uint8_t release, std::uint16_t onFlags,
                                std::uint16_t offFlags, bool replace, const TAttributeList* onAttributes,
                                const TAttributeList* offAttributes, int ticksPerQuarter = TickerRes.Quarter);
    // Plans a note without changing the list: notes to remove and notes to
    // add, both with the length in Second. Notes of the key ending at the
    // start or starting at the end are left as they are.
    void PutNote(std::int32_t start, std::int32_t end, int key, std::uint8_t velocity, std::uint8_t release,
                 const TAttributeList* attributes, int ticksPerQuarter, std::unique_ptr<TNoteMsgList>& removed,
                 std::unique_ptr<TNoteMsgList>& added) const;
    void SnapToGrid(std::int32_t& start, std::int32_t& end, int key, std::int32_t origin, std::int32_t startGrid,
                    std::int32_t lengthGrid, bool halfUp, bool shortNote,
                    int ticksPerQuarter = TickerRes.Quarter) const;
    struct TStepNote {
        bool Placed = false;
        TMidiCounter* OnEntry = nullptr;
        int OnIndex = -1;
        TMidiCounter* OffEntry = nullptr;
        int OffIndex = -1;
    };
    // Step entry: nothing is placed while the key sounds at the tick; a
    // later note of the key cuts the new note where it starts.
    TStepNote PutNoteWithVoice(std::int32_t tick, int key, std::int32_t length, std::uint8_t velocity, int voice,
                               int chgPress, int tab);
    void DeleteNoteAt(std::int32_t tick, int key);
    // Swaps the note-on's velocity, flags and attributes with the record's.
    bool ExchangeNoteData(TNoteMsg& note);
    // Replaces the matching bow of the note at the saved tick and key by the
    // saved copy; the saved entry receives the replaced one.
    bool SetNoteBow(TUndoBogenAttribut& saved);
    bool MoveNoteOff(int entryIndex, std::int32_t tick, std::uint8_t status, int key);

    // ---------------------------------------------------------- repair and upkeep
    // Repairs the notes of one channel. Within a tick a key's note-offs count
    // before its note-ons; a note struck and released within one tick ends
    // in the next entry when that lies within a gap, else a gap later.
    void CleanupChannelNotes(int channel, std::int32_t startTick, std::int32_t endTick,
                             int ticksPerQuarter = TickerRes.Quarter);
    // Rebuilds recorded notes from their note-offs. A note-on that already
    // ends in a note starts no second one: a key struck and released within
    // one tick becomes a note of one tick, a note-off without a note-on of its
    // own starts where the key's last note ended (or at 0).
    void RebuildNotePairs();
    void ScaleNoteTicks(double factor, int& dropped);
    void ConvertLegacyFlags();
    // A message of status 128 after the tick whose flag word has bit 12 set.
    [[nodiscard]] TMsgFind FindFlaggedNoteOff(std::int32_t afterTick) const;
    void UpdateBow2Ends(int ticksPerQuarter = TickerRes.Quarter);
    void DeleteShortNotes(bool flag, int ticksPerQuarter = TickerRes.Quarter);
    void TransposeBowEnds(int semitones);
    void SetVoicesBySplitKey(std::int32_t part, int splitKey);
    void CopyAttributesToPart(std::int32_t fromPart, std::int32_t toPart);
    void DeletePartAttributes(std::int32_t part);
    void RenumberPartAttributes(std::int32_t from, std::int32_t to);
    void ShiftPartNumbers(std::int32_t delta);

    // Fast slot moves for long lists: insert an entry at an index, or free
    // and remove the entry at an index (checked).
    TMidiCounter* insertEntry(int index, std::unique_ptr<TMidiCounter> entry);
    void eraseEntry(int index);

protected:
    // Index of the first entry at or after the tick (Count() when none).
    [[nodiscard]] int lowerIndex(std::int32_t tick) const;
    // Index of the last entry at or before the tick (-1 when none).
    [[nodiscard]] int upperIndexAtOrBefore(std::int32_t tick) const;
    [[nodiscard]] TMsgFind msgAt(int entry, int index) const;
    TMidiCounter* entryAtNewOrExisting(std::int32_t tick);

private:
    // Search aid: the tick of every SampleStep-th entry, taken after a run of
    // searches; never trusted without a check, so it needs no upkeep when
    // the list changes. Searching is therefore not safe from two threads at
    // once (the list lives on the user-interface thread).
    static constexpr std::size_t SampleStep = 8;
    mutable std::vector<std::int32_t> m_sample;
    mutable std::size_t m_plainSearches = 0;
};

class TNoteCounterColl : public TMidiCounterColl {
public:
    using TMidiCounterColl::TMidiCounterColl;
};

class TCtrlCounterColl : public TMidiCounterColl {
public:
    using TMidiCounterColl::TMidiCounterColl;
};

// The song's global controllers with the tempo messages (status 16).
class TGlobalCtrlColl : public TMidiCounterColl {
public:
    TGlobalCtrlColl() = default;
    explicit TGlobalCtrlColl(const TGlobalCtrlColl& other);

    // A tick that already holds a tempo message keeps its old one.
    void AddTempo(std::int32_t tick, int tempo);
    void DeleteTempoAt(std::int32_t tick);
    [[nodiscard]] int GetTempoAt(std::int32_t tick) const;
    bool SetTempoAt(std::int32_t tick, int tempo);
    void ScaleTicks(double factor) override;

    // The tempo where no tempo message precedes a tick.
    std::int32_t DefaultValue = -1;
};

// Copies of the messages with from <= tick < to whose status is enabled go
// into new entries at tick - from, appended to the target.
void CopyMsgsInRange(const TMidiCounterColl& list, std::int32_t from, std::int32_t to,
                     const std::array<bool, 256>& filter, TMidiCounterColl& target);
// At exactly the tick, a message of the status matching data 1 and data 2
// (-1 matches any).
[[nodiscard]] TMsgFind FindMsgAtTick(const TMidiCounterColl& list, std::int32_t tick, int status, int data1,
                                     int data2);
[[nodiscard]] TMsgFind FindMsgByFlags(const TMidiCounterColl& list, std::int32_t tick, int value);
struct TPatchPresence {
    bool Program = false;
    bool Controller = false;
    bool Controller121 = false;
};
[[nodiscard]] TPatchPresence HasPatchMessagesBefore(const TMidiCounterColl& list, std::int32_t tick,
                                                    int controller);
[[nodiscard]] TPatchMsgs FindPatchMsgsBefore(const TMidiCounterColl& list, std::int32_t tick);
// The MIDI song position of a tick as its low and high 7-bit halves.
void TickToSongPosition(std::int32_t tick, int ticksPerQuarter, std::uint8_t& low, std::uint8_t& high);
// Voice selection of the editors.
[[nodiscard]] bool VoiceMatches(int noteVoice, int selectedVoice, bool flag);
