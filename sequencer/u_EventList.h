#pragma once
// The logic of the event list (TEventForm, sequencer/F_Event) without the
// interface toolkit: the rows (TEditObj) of the selected parts and the
// song's global events in their display order, the filters, following the
// play position, the rows of the song's marked list and back, the proposed
// insert tick, the position check of the row editors and the change
// records that the list hands to its host.
//
// Sources:
//   u_EventList.cpp        row building, finding rows, play position, marks
//   u_EventList_edit.cpp   insert tick, position check, change records,
//                          deleting rows as one undo record
//
// Order of the rows. Each list of events is added by one of two rules:
// forward insertion (the new row goes before every row of its tick, so a
// list's events of one tick come in the reverse of their stored order) or
// backward insertion (after every row of its tick, in stored order). The
// first selected part's note list is appended in stored order. Building
// stages each list in stored order as a run of groups (the rows of one
// tick) and merges the runs group by group of one tick (forward runs from
// the last added to the first, each group reversed, then backward runs from
// the first to the last) instead of inserting row by row.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TTapeSong;
class TPart;
class TMidiMsg;
class TStrCounter;
class TMetaStrCounter;
class TSysexCounter;
class TTonartObj;
class TTaktArtListe;
class TUndoBasisObject;
class TCtrlMsg;
class TNoteMsg;
class TInstrLib;
template <class T>
class TZorList;

// Row kinds.
namespace evkind {
inline constexpr std::uint8_t Note = 0, Chord = 1, Lyric = 2, Midi = 4, Sysex = 5, Key = 6, UnpairedOff = 7, Meta = 8,
                              UnpairedOn = 9, GlobalSysex = 10;
}

// The event a row stands for (never owned): a TMidiMsg (kinds 0, 4, 7, 9),
// a text event TStrCounter (1, 2), a SysEx event TSysexCounter (5, 10), a
// key-signature entry TTonartObj (6) or a meta event TMetaStrCounter (8).
// The kind tells the type, so the reference is a plain pointer.
class TEventRef {
public:
    TEventRef() = default;
    TEventRef(TMidiMsg* p) : m_p(p) {}        // NOLINT: rows are made from the events
    TEventRef(TStrCounter* p) : m_p(p) {}     // NOLINT
    TEventRef(TMetaStrCounter* p) : m_p(p) {} // NOLINT
    TEventRef(TSysexCounter* p) : m_p(p) {}   // NOLINT
    TEventRef(TTonartObj* p) : m_p(p) {}      // NOLINT
    [[nodiscard]] void* Get() const { return m_p; }
    friend bool operator==(TEventRef a, TEventRef b) { return a.m_p == b.m_p; }

private:
    void* m_p = nullptr;
};

// One row: kind, absolute tick, the event in the song, the track (1-64, -1
// for a global event) and the part holding it (none for a global event).
// Rows are kept small: a long list holds one per event of every selected
// part.
struct TEditObj {
    TEditObj() = default;
    TEditObj(std::uint8_t kind, std::int32_t tick, TEventRef event, int track, TPart* part)
        : Kind(kind), Track(static_cast<std::int16_t>(track)), Tick(tick), Event(event), Part(part)
    {
    }
    [[nodiscard]] TMidiMsg* Msg() const
    {
        return Kind == 0 || Kind == 4 || Kind == 7 || Kind == 9 ? static_cast<TMidiMsg*>(Event.Get()) : nullptr;
    }
    [[nodiscard]] TStrCounter* Text() const
    {
        return Kind == 1 || Kind == 2 ? static_cast<TStrCounter*>(Event.Get()) : nullptr;
    }
    [[nodiscard]] TMetaStrCounter* Meta() const
    {
        return Kind == 8 ? static_cast<TMetaStrCounter*>(Event.Get()) : nullptr;
    }
    [[nodiscard]] TSysexCounter* Sysex() const
    {
        return Kind == 5 || Kind == 10 ? static_cast<TSysexCounter*>(Event.Get()) : nullptr;
    }
    [[nodiscard]] TTonartObj* KeyEntry() const { return Kind == 6 ? static_cast<TTonartObj*>(Event.Get()) : nullptr; }
    // The tick within the part (the absolute tick for a global row).
    [[nodiscard]] std::int32_t PartTick() const;
    // A kind-4 row of a tempo entry.
    [[nodiscard]] bool IsTempo() const;
    friend bool operator==(const TEditObj& a, const TEditObj& b)
    {
        return a.Kind == b.Kind && a.Tick == b.Tick && a.Event == b.Event && a.Track == b.Track && a.Part == b.Part;
    }

    std::uint8_t Kind = 0;
    std::int16_t Track = -1;
    std::int32_t Tick = 0;
    TEventRef Event;
    TPart* Part = nullptr;
};

// The eight filter switches, stored under the settings ids 1880 to 1887 in
// this order.
struct TEventFilters {
    bool Notes = true, PrgChg = true, Texts = true, Chords = true, Ctrls = true, Pitch = true, Sysex = true,
         Global = true;
    static constexpr int FirstSettingsId = 1880;
    [[nodiscard]] bool& operator[](int i);
    [[nodiscard]] bool operator[](int i) const { return const_cast<TEventFilters&>(*this)[i]; }
    static constexpr int Count = 8;
    // All on except the five a style pattern has no use for.
    void NarrowToStyle() { PrgChg = Texts = Chords = Sysex = Global = false; }
};

// What a build found besides the rows: the selected parts and the first
// one's track, and the range the global events were limited to.
struct TEventRowsInfo {
    int PartCount = 0;
    int FirstTrack = -1;
    TPart* FirstPart = nullptr;
    std::int32_t First = 0, Last = 0;
};

using TEditRows = std::vector<TEditObj>;

// Room a build reuses (the lists staged before they are merged), so that a
// refresh of a long list takes no fresh memory.
struct TEventRowScratch {
    // The staged rows of one tick of one list.
    struct TGroup {
        std::int32_t Tick = 0;
        std::uint32_t Begin = 0, End = 0;
    };
    // One list's groups, the next one to merge and the list's priority.
    struct TRun {
        std::size_t Next = 0, End = 0;
        int Priority = 0;
        bool Forward = false;
    };
    std::vector<TEditObj> Stage;
    std::vector<TGroup> Groups;
    std::vector<TRun> Runs;
    // The merge's output (swapped with the caller's rows), its tick counts
    // and the group ends of a window.
    std::vector<TEditObj> Out;
    std::vector<std::uint32_t> Counts;
    std::vector<std::size_t> Ends;
};

// The rows of a song's selected parts and global events (song may be none:
// no rows).
TEventRowsInfo BuildEventRows(const TTapeSong* song, const TEventFilters& filters, TEditRows& rows,
                              TEventRowScratch* scratch = nullptr);

// The first row from `from` on whose tick is at or after the tick, whose
// kind equals the kind and, for kind 4, whose message has the command
// (status 255 any); rows.size() when none.
[[nodiscard]] int FindEventRow(const TEditRows& rows, std::int32_t tick, int from, int status, int kind);

// The row that follows the play position from the follow index (-1 none):
// the new index, or the current one (the follow index limited to the rows)
// when it stays; -1 without rows.
[[nodiscard]] int FollowRow(const TEditRows& rows, int followIndex, std::int32_t tick);

// The rows that stand for the song's marked MIDI entries (each found row's
// index stored in its entry's list index field), in the entries' order.
[[nodiscard]] std::vector<int> RowsOfMarks(TTapeSong& song, const TEditRows& rows);
// The selected rows of kinds 0 and 4 into the song's marked list (appended).
void MarkRows(TTapeSong& song, const TEditRows& rows, const std::vector<int>& selected);

// The tick proposed for a new event: the current row's (-1: none), else
// the only selected part's start, else the play position.
[[nodiscard]] std::int32_t DefaultInsertTick(const TEditRows& rows, int currentRow, const TPart* onlyPart,
                                             std::int32_t playPosition);
// A tick before the part becomes its start; at or after its end, the end
// less a 128th note.
void ClampTickToPart(std::int32_t& tick, const TPart& part);

// The check of a typed position: bar, beat (1 to the numerator) and tick
// within the beat (0 to the beat's length, that bound included) for the
// row; answers false when refused, else the tick in newTick.
[[nodiscard]] bool CheckRowPosition(const TTaktArtListe& meter, const TEditObj& row, std::int32_t bar,
                                    std::int32_t beat, std::int32_t tickInBeat, std::int32_t& newTick);
inline constexpr std::int32_t LastPositionBar = 5000;

// The bank-select messages in force at a program change of the part (tick
// within the part), each none when absent.
struct TBankMsgs {
    TMidiMsg* Msb = nullptr;
    std::int32_t MsbTick = 0;
    TMidiMsg* Lsb = nullptr;
    std::int32_t LsbTick = 0;
};
[[nodiscard]] TBankMsgs BankMsgsInForce(const TPart& part, std::int32_t tick);

// The change records of a changed program change (ticks within the part):
// nothing when the tick, the program and the bank stay. A moved program
// change takes its bank LSB along (2 ticks before it) whenever it had one.
// Answers the operation (3 change, 4 move, 0 nothing).
int ProgramChangeRecords(const TPart& part, std::int32_t oldTick, const TMidiMsg& program, const TBankMsgs& bank,
                         std::int32_t newTick, int newProgram, int bankValue, int rangeKind,
                         TZorList<TCtrlMsg>& records);
// Records of a new program change (mode 1) with its bank selects.
void NewProgramChangeRecords(std::int32_t tick, int program, int bankValue, int rangeKind,
                             TZorList<TCtrlMsg>& records);

// Deletes the selected rows from the song at once as one undo record
// (text 13216); none when nothing was deleted. Meta events of a part and
// unpaired note-offs go as a single delete takes them.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> DeleteEventRows(TTapeSong& song, const TEditRows& rows,
                                                                const std::vector<int>& selected);
// One undo record for the unpaired note message of the row, deleted from
// its part at once (none when it is gone).
[[nodiscard]] std::unique_ptr<TUndoBasisObject> DeleteUnpairedNote(TTapeSong& song, const TEditObj& row);

namespace eventlisttext {
inline constexpr int MultiDelete = 13216;
}

// What the event list asks of its host (the tape pane, or the style maker
// for its pattern): the host executes the changes as undoable edits and
// refreshes its panes. Change modes: 1 insert, 2 delete, 3 change in
// place, 4 move; the event list is the change's origin.
class TEventListHost {
public:
    virtual ~TEventListHost() = default;
    // The style maker accepts only note and channel-message changes.
    [[nodiscard]] virtual bool IsTapePane() const { return true; }
    virtual void ActivateEventList() = 0;
    virtual void BeginEdit() = 0;
    virtual void SelectionChanged() = 0;
    [[nodiscard]] virtual bool IsPlaying() const = 0;
    [[nodiscard]] virtual std::int32_t PlayPosition() const = 0;
    [[nodiscard]] virtual const TInstrLib* Library() const = 0;
    // The same library for the edits the event dialog makes in it (a SysEx
    // message saved to a device); none where it cannot be changed.
    [[nodiscard]] virtual TInstrLib* EditableLibrary() const { return nullptr; }
    virtual void ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record) = 0;
    virtual void RefreshAll() = 0;
    // Channel messages of a part by change records (ticks within the part).
    virtual void ReplacePartCtrls(int mode, std::unique_ptr<TZorList<TCtrlMsg>> records, bool controlChanges,
                                  TPart& part, int track) = 0;
    // Notes put into (added) and taken out of (removed) a part.
    virtual void MakePartUndo(std::unique_ptr<TZorList<TNoteMsg>> added, std::unique_ptr<TZorList<TNoteMsg>> removed,
                              TPart& part, int track) = 0;
    // Notes inserted (1) or deleted (2).
    virtual void MakeNoteUndo(int mode, std::unique_ptr<TZorList<TNoteMsg>> notes, TPart& part, int track) = 0;
    virtual void ChangeChordEvents(int mode, bool refresh, const TStrCounter& entry, TStrCounter& other) = 0;
    virtual void ChangeLyricEvents(int mode, bool refresh, const TStrCounter& entry, TStrCounter& other) = 0;
    // A part's meta event (part given) or one of the song's list (index).
    virtual void ChangeMetaEvents(int mode, bool refresh, int index, TPart* part, int track,
                                  const TMetaStrCounter& meta, const TMetaStrCounter& other) = 0;
    virtual void ChangeKey(int mode, bool refresh, const TTonartObj& entry, std::uint8_t key, std::int32_t tick,
                           std::int32_t bar) = 0;
    // The key of the key change at the tick and bar.
    virtual void ChangeKeyEntry(std::int32_t tick, std::int32_t bar, std::uint8_t key) = 0;
    virtual void ChangeTempo(int mode, bool refresh, std::int32_t tick, std::int32_t newTempo, std::int32_t newTick,
                             std::int32_t tempo) = 0;
    virtual void ChangeSysexEvent(int mode, int index, std::unique_ptr<TSysexCounter> event, TPart* part,
                                  int track) = 0;
    virtual void RedrawEventInEditor(std::int32_t tick) = 0;
};
