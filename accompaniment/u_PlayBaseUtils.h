#pragma once
// What the pattern player sends, prepared ahead: play records written one
// after another into a play buffer, the loop structure of markers the play
// follows, and the play-time chord mapping of pattern notes.
//
// A play record (packed, little-endian): time in player milliseconds (4),
// tick (4), port (1), type (1); a MIDI record (type 1) then holds status,
// data 1, data 2 and the track number 1-64 (14 bytes in all); position (2),
// buffer switch (5) and end (6) records are 10 bytes. Types 3 and 4 are
// variable-length records the player skips (a byte at offset 10, a 32-bit
// length n at offset 11, 15 + n bytes); nothing writes them.
//
// Sources: u_PlayBaseUtils.cpp (records, the loop structure: the player's
// library) and u_PlayBaseUtils_map.cpp (the chord mapping: the core).

#include <atomic>
#include <cstdint>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_ChordSymbol.h"

// NextTick of an action with no further event.
inline constexpr std::int32_t PlayNoTick = 1658880000;

namespace playrec {
inline constexpr std::uint8_t Midi = 1, Position = 2, Skip3 = 3, Skip4 = 4, Switch = 5, End = 6;
inline constexpr int HeaderBytes = 10, MidiBytes = 14;
} // namespace playrec

// A byte buffer the records are written into; writers grow it as needed
// (the player's fixed buffers are filled from it by the renderer).
using TPlayBytes = std::vector<std::uint8_t>;

void WriteMidiRecord(TPlayBytes& buffer, int& pos, std::uint32_t time, std::uint8_t data2, std::uint8_t data1,
                     std::uint8_t status, std::uint8_t track, std::uint8_t port, std::int32_t tick);
void WritePositionRecord(TPlayBytes& buffer, int& pos, std::uint32_t time, std::int32_t tick);
void WriteSwitchRecord(TPlayBytes& buffer, int& pos, std::uint32_t time, std::int32_t tick);
// Also notes that the end has been written (TPlayShared::EndWritten).
void WriteEndRecord(TPlayBytes& buffer, int& pos, std::uint32_t time, std::int32_t tick);

// The fields of the record at p (the caller checked that its header fits).
struct TPlayRecord {
    std::uint32_t Time = 0;
    std::int32_t Tick = 0;
    std::uint8_t Port = 0, Type = 0, Status = 0, Data1 = 0, Data2 = 0, Track = 0;
};
[[nodiscard]] TPlayRecord ReadPlayHeader(const std::uint8_t* p);
// The length of a record from its header bytes; 0 for an unknown type
// (types 3 and 4 need 15 bytes to be readable).
[[nodiscard]] std::int64_t PlayRecordLength(const std::uint8_t* p);

class TPlayMarker {
public:
    std::int32_t Tick = 0;
    std::uint8_t Kind = 0; // 0 initial, 1 start, 2 end, 3 loop label, 4 loop jump
    double MsPerTick = 1.0;
    std::int32_t Count = 0;
    // A jump: the index of its label; a label: the marker index where the
    // walk resumes after a jump.
    std::int32_t Target = 0;
};

class TPlayStruct : public TZorList<TPlayMarker> {
public:
    // Start (kind 1) and end (kind 2) markers, a label at tick 0 and a jump
    // at endTick with 99 passes to it, before the end marker.
    void SetupLoop(std::int32_t startTick, std::int32_t endTick, double msPerTickStart, double msPerTickEnd);
    // Before the first marker at or after tick (after it when that one is a
    // start marker of the same tick); first when none qualifies.
    int InsertMarker(std::int32_t tick, std::uint8_t kind, double msPerTick, std::int32_t count, std::int32_t target);
    std::int32_t LoopEnd = 0;
};

// The player state the actions share (user-interface thread, except
// EndRendered which the player's timer reads).
struct TPlayShared {
    std::int32_t LastTick = 0;
    double PlayMs = 0.0;
    double MsPerTick = 1.0;
    bool StyleTranspose = false;
    bool Harmonise = false;
    RChordRec CurrentChord, NextChord;
    // An end record has been written by a renderer.
    bool EndWritten = false;
    // The end record has reached a play buffer.
    std::atomic<bool> EndRendered{false};
};

// The program's one structure (one initial marker at start) and state.
TPlayStruct& PlayStructure();
TPlayShared& PlayShared();

// The play-time mapping of a pattern key (flags: the note-on's flag word;
// kind: the style instrument kind). For a chord instrument (kind 4) whose
// note asks for a chord the further keys are set (0 = none).
void PlayMapNote(int& key, int& third, int& fifth, int kind, const RChordRec& nextChord,
                 const RChordRec& currentChord, std::uint16_t flags, int& addedNinth, int& upper);
