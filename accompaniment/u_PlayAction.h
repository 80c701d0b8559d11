#pragma once
// The play actions: each knows the tick of its next event and renders the
// records due then. The action list keeps them ordered by that tick, the
// head due next. Track actions play the song's tracks (pattern notes of the
// style's instruments mapped to the chosen chords), the marker action
// writes a position record every 100 ms, the structure action walks the
// loop structure (TPlayStruct) and jumps back or ends the play.
//
// User-interface thread only: the player's threads never touch actions.

#include <array>
#include <cstdint>
#include <memory>

#include "Zor_Lib/Zor_tool.h"
#include "accompaniment/u_PlayBaseUtils.h"

class TPart;
class TTapeSong;
class TTrackHeader;

class TActionObject {
public:
    virtual ~TActionObject() = default;
    // Positions at the first event at or after tick; true when there is one.
    virtual bool SeekFrom(std::int32_t tick) = 0;
    // Advances to the first event after tick.
    virtual bool NextAfter(std::int32_t tick) = 0;
    // Writes the records due at NextTick; false when the song has ended.
    virtual bool RenderDue(TPlayBytes& buffer, int& pos, std::uint8_t port) = 0;
    virtual void Finish() {}
    void SetTime(std::int32_t tick) { NextTick = tick; }

    std::int32_t NextTick = PlayNoTick;

protected:
    // Adds the play time up to NextTick (every RenderDue does first).
    static void AdvancePlayTime(std::int32_t nextTick);
};

class TActionMidiTrack final : public TActionObject {
public:
    void Init(TTrackHeader* track, std::uint8_t kind);
    bool SeekFrom(std::int32_t tick) override;
    bool NextAfter(std::int32_t tick) override { return SeekFrom(tick + 1); }
    bool RenderDue(TPlayBytes& buffer, int& pos, std::uint8_t port) override;

    TTrackHeader* Track = nullptr;
    std::int32_t PartIndex = -1, NoteIndex = -1, CtrlIndex = -1, SysexIndex = -1;
    std::uint8_t Kind = 0;

private:
    void writeNote(TPlayBytes& buffer, int& pos, std::uint8_t port, const TPart& part, std::int32_t relTick,
                   std::uint8_t status, std::uint8_t key, std::uint8_t velocity, std::uint16_t flags);
};

class TActionMarker final : public TActionObject {
public:
    bool SeekFrom(std::int32_t tick) override;
    bool NextAfter(std::int32_t tick) override;
    bool RenderDue(TPlayBytes& buffer, int& pos, std::uint8_t port) override;
};

class TActionPlayStruct final : public TActionObject {
public:
    bool SeekFrom(std::int32_t tick) override;
    bool NextAfter(std::int32_t tick) override;
    bool RenderDue(TPlayBytes& buffer, int& pos, std::uint8_t port) override;
    bool SetIndex(int index);
    int Index = 0;
};

// The actions by NextTick; the list does not own them (the program's
// actions live in TPlayActions).
class TActionList {
public:
    void InsertSorted(TActionObject* action);
    void Requeue(TActionObject* action);
    // Moves the action to the end of the list (no further events).
    void Retire(TActionObject* action);
    void Clear();
    [[nodiscard]] bool Empty() const { return m_items.empty(); }
    [[nodiscard]] int Count() const { return static_cast<int>(m_items.size()); }
    [[nodiscard]] TActionObject* Head() const { return m_items.empty() ? nullptr : m_items.front(); }
    [[nodiscard]] TActionObject* Items(int i) const { return zor::checkedAt(m_items, i); }

private:
    std::vector<TActionObject*> m_items;
};

// The program's actions: the list, one marker action, one structure action
// and 64 track actions.
struct TPlayActions {
    TActionList List;
    TActionMarker Marker;
    TActionPlayStruct Structure;
    std::array<TActionMidiTrack, 64> Tracks;
};
TPlayActions& PlayActions();

void ActionList_InsertSorted(TActionObject* action);
void ActionList_Requeue(TActionObject* action);
void ActionList_Clear();
void ActionList_Relocate(std::int32_t tick, int markerIndex);
// Fills the list for play from startTick: the marker action, the 64 track
// actions bound to the song's tracks (kinds[t] for tracks 1 to 5, else 0)
// and the structure action when the structure has a marker.
void ActionList_Fill(TTapeSong& song, const std::array<std::uint8_t, 5>& kinds, std::int32_t startTick);
