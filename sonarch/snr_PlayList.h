#pragma once
// The engine's own play list: an immutable, time-sorted copy of what a song
// plays, built by the program's binding from the play parameters and the 64
// track headers whenever playback is loaded (ordinals 42, 44) or relocated
// (82). The engine never reads a song object; edits during playback reach it
// as a new play list.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sonarch/snr_Types.h"

class TActivityList;

namespace snr {

// One event of a track. Notes are a note-on and a note-off event each. A
// SysEx event has status 0xF0 and names its bytes in TPlayList::Sysex
// (a whole message, F0 to F7; any other is not played).
struct TPlayEvent {
    std::int32_t Tick = 0;
    std::uint8_t Status = 0;
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
    std::int32_t SysexIndex = -1;
};

// Track conditions.
enum : std::uint8_t {
    tcPlay = 0,
    tcMuted = 1, // the track sends nothing
};

struct TPlayTrack {
    int Number = 1;         // 1 to 64, reported in the activity ring and code 131
    int Port = 0;           // output port
    int Channel = -1;       // 0-15 replaces the events' channel; -1 keeps it
    std::uint8_t Condition = tcPlay;
    std::vector<TPlayEvent> Events; // any order; sorted by prepare()
};

// A tempo change at a tick, in beats (quarter notes) per minute.
struct TTempoPoint {
    std::int32_t Tick = 0;
    double Bpm = 120.0;
};

// A meter in force from a bar start on.
struct TMeterPoint {
    std::int32_t Tick = 0;
    std::uint8_t Numerator = 4;
    std::uint8_t Denominator = 4; // 1, 2, 4, 8, 16, 32
};

// An item of a text list (karaoke or chord texts): the binding's own
// identifier, handed back by ordinals 84 and 85.
struct TTextPoint {
    std::int32_t Tick = 0;
    std::int64_t Item = 0;
};
inline constexpr std::int64_t kNoItem = -1;

// The metronome's click, resolved from the metronome object by the binding.
struct TMetronomeSound {
    int Port = 0;
    std::uint8_t Channel = 9;
    std::uint8_t Key = 37; // General MIDI side stick
    std::uint8_t FirstBeatVelocity = 127;
    std::uint8_t NextBeatVelocity = 64;
    std::uint8_t CountInBars = 2;
};

// An event of the merged, time-sorted sequence that the player walks.
struct TMergedEvent {
    std::int32_t Tick = 0;
    std::uint16_t TrackIndex = 0; // into TPlayList::Tracks
    std::uint8_t Status = 0;      // channel already replaced by the track's
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
    std::int32_t SysexIndex = -1;
};

struct TPlayList {
    std::int32_t StartTick = 0;
    std::int32_t EndTick = kNoTick;   // the song's end: playback ends here
    std::int32_t LoopStart = 0;
    std::int32_t LoopEnd = 0;
    int LoopMode = 0;                 // 0 none; any other value loops (99: selected score bars)
    std::int32_t RecordStart = kNoTick; // kNoTick when not recording
    std::int32_t RecordEnd = kNoTick;
    std::vector<TPlayTrack> Tracks;
    std::vector<TTempoPoint> Tempos;  // the tempo list
    std::vector<TMeterPoint> Meters;  // the meter map; empty means 4/4 from tick 0
    std::vector<TTextPoint> Texts1;   // karaoke texts (ordinal 84)
    std::vector<TTextPoint> Texts2;   // chord texts (ordinal 85)
    std::vector<std::vector<std::uint8_t>> Sysex;
    TMetronomeSound Metronome;
    // Controllers reported with code 131 (the mixer's controllers).
    std::array<bool, 128> ReportedControllers{};
    // The song's activity ring; not owned. The player writes it, the program
    // drains it. May be null.
    TActivityList* Activities = nullptr;

    TPlayList();

    // Sorts every list by tick, drops events that cannot be sent and builds
    // the merged sequence. The engine calls it when the list is handed over;
    // afterwards the list is not changed again.
    void prepare();

    [[nodiscard]] const std::vector<TMergedEvent>& merged() const { return m_merged; }

    // Index of the first merged event at or after the tick.
    [[nodiscard]] std::size_t firstEventAt(std::int64_t tick) const;
    // Index of the first tempo point after the tick.
    [[nodiscard]] std::size_t firstTempoAfter(std::int64_t tick) const;
    // The tempo in force at the tick, or 0 when no tempo point lies at or before it.
    [[nodiscard]] double tempoAt(std::int64_t tick) const;
    // The meter in force at the tick (the first meter also before it).
    [[nodiscard]] TMeterPoint meterAt(std::int64_t tick) const;
    // The first beat start at or after the tick, and whether it starts a
    // bar. Beats are the meter's denominator units counted from each meter
    // point; ticksPerQuarter > 0.
    [[nodiscard]] std::int64_t nextBeat(std::int64_t tick, int ticksPerQuarter, bool& barStart) const;
    // The item of a text list reached at the tick, or kNoItem.
    [[nodiscard]] static std::int64_t textAt(const std::vector<TTextPoint>& list, std::int64_t tick);
    // Nanoseconds from tick 0 to the tick under the tempo list (defaultBpm
    // before the first tempo point).
    [[nodiscard]] std::int64_t tickToNs(std::int64_t tick, int ticksPerQuarter, double defaultBpm) const;
    // The inverse of tickToNs.
    [[nodiscard]] double nsToTick(std::int64_t ns, int ticksPerQuarter, double defaultBpm) const;

private:
    friend class TSonarchEngine;
    std::vector<TMergedEvent> m_merged;
    TPlayList* m_retiredNext = nullptr; // the engine's chain of lists it no longer plays
};

// Length of a beat of the meter in ticks.
[[nodiscard]] std::int64_t beatTicks(const TMeterPoint& m, int ticksPerQuarter);
// Nanoseconds of a tick span at a tempo.
[[nodiscard]] double nsPerTick(double bpm, int ticksPerQuarter);

} // namespace snr
