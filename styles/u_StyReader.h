#pragma once
// The Yamaha style reader: the style player's state (StyPlayerState) and the
// reading of a style file held in memory: the time base (resolution, bar
// length, tempo), the stream position at which each section starts (from the
// markers of the one track) and an index of the "Ctab" channel tables of each
// section. The byte readers here are the ones the player engine
// (u_StyEngine) reads with while playing.
//
// Every read is bounded by the bytes that remain: reading past the end gives
// no bytes (a byte read there is 0), a length is checked against what
// remains before anything is skipped, so a cut or broken file never reads
// outside its buffer. The state is not locked here: the engine guards it
// (TStyPlayer), the readers run under its lock or before playing starts.
//
// Section numbers: part + variation, part 0 intro, 1 main, 2 fill, 3
// ending; variation 0 (A), 4 (B), 8 (C); 12 the break ("Fill In BA"), 13
// "Main D", 14 "Fill In DD"; the setup section is slot 15.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TStyTimer;

inline constexpr int StySectionSlots = 16;
inline constexpr int StySetupSlot = 15;
inline constexpr int StySetupSection = 21;
inline constexpr std::uint8_t StyNoChord = 255;
inline constexpr std::uint8_t StyUnrouted = 255;
inline constexpr std::uint8_t StyFreeNote = 255;
inline constexpr int StyNoteEntries = 5;
inline constexpr int StySlotCount = 8;
// One "Ctab" chunk in the stream: 8-byte header and 27-byte body.
inline constexpr int StyCtabChunkBytes = 35;

// Chunk kinds told by StyChunkKind.
namespace stychunk {
inline constexpr int Other = 0, Casm = 1, Cseg = 2, Sdec = 3, Ctab = 4, Ctb2 = 5, Cntt = 6, Otsc = 7, Mdbc = 8;
}

// One output slot of the routing: slot s sends on channel s + 8.
struct TStySlot {
    std::uint8_t SourceChannel = 0;
    std::uint8_t TableChordType = 255; // 255: unassigned
    std::uint8_t NTR = 0, NTT = 0, HighestKey = 0, LowLimit = 0, HighLimit = 127, RTR = 0;
    std::array<std::uint8_t, StyNoteEntries> SourceNotes{255, 255, 255, 255, 255};
    std::array<std::uint8_t, StyNoteEntries> OutputNotes{};
    std::array<std::uint8_t, StyNoteEntries> ChordMemory{255, 255, 255, 255, 255};
    bool MemoryComplete = false;
    std::uint8_t Sounding = 0;
    // Empties the note entries and the chord memory.
    void EmptyNotes();
};

// Where the routed messages go: one short message (status, data 1, data 2).
class TStyOutput {
public:
    virtual ~TStyOutput() = default;
    virtual void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
};

struct StyPlayerState {
    // ---- the style stream (the whole file) and its read position
    std::vector<std::uint8_t> Bytes;
    std::size_t Pos = 0;
    bool HasStream = false;

    // ---- time base
    std::int32_t Resolution = 96;
    std::int32_t BarLength = 384;
    std::int32_t GlobalResolution = 96;
    double Tempo = 120.0;
    double MsPerTick = 10.0;
    double TicksPerMs = 0.1;

    // ---- sections and their channel tables
    std::array<std::int32_t, StySectionSlots> SectionStart{};
    std::array<std::int32_t, StySectionSlots> TableStart{};
    std::array<std::uint8_t, StySectionSlots> TableCount{};
    // The header positions of each section's "Ctab" chunks, in file order
    // ("Ctb2" chunks between them are skipped, so these need not lie 35
    // bytes apart).
    std::array<std::vector<std::int32_t>, StySectionSlots> TablePositions;

    // ---- routing (u_StyRouting)
    std::array<std::uint8_t, 16> ChannelMap{};
    std::array<TStySlot, StySlotCount> Slots;
    std::uint8_t ChordRoot = StyNoChord;
    std::uint8_t ChordType = 0;
    TStyOutput* Output = nullptr;
    bool Logging = false;
    std::vector<std::string> EventLog;

    // ---- playing (u_StyEngine)
    std::int32_t NextTick = 0, LastTick = 0, TickTotal = 0;
    std::int64_t ArmTime = 0;
    std::uint64_t TimerToken = 0;
    bool Run = false, Pause = false, Playing = false, DialogPlaying = false;
    std::int32_t NextPosition = 0;
    std::uint8_t PendingPart = 1, PendingVariation = 0, LoadedTables = 1, State = 0;
    std::int64_t SectionStartTime = 0;
    bool NoNoteYet = true;
    std::int32_t JumpOffset = 0;
    bool ShowJump = false;
    // Section lines waiting for the dialog's list box (show-jump on).
    std::vector<std::string> JumpLines;
    // The clock of the section start times and fast-forward; the timer
    // that drives playing.
    TStyTimer* Timer = nullptr;
};

// ---- byte readers (bounded by the stream's end)
[[nodiscard]] std::size_t StyRemaining(const StyPlayerState& st);
[[nodiscard]] bool StyAtEnd(const StyPlayerState& st);
void SetStyPosition(StyPlayerState& st, std::int64_t pos);
std::uint8_t ReadStyByte(StyPlayerState& st);
// A variable-length quantity of at most four bytes; stops at the stream's
// end. Returns the bytes read.
int ReadVarLen(StyPlayerState& st, std::uint32_t& value);
void SkipStyBytes(StyPlayerState& st, std::int64_t n);
// After a status byte F0-F7: the length and that many bytes; returns the
// bytes consumed (length bytes + data).
std::int64_t SkipStySysEx(StyPlayerState& st);
// With at least 8 bytes left: the 4-letter id and the 32-bit big-endian
// length (returned); else 0 and nothing is read.
std::uint32_t ReadStyChunkHeader(StyPlayerState& st, std::string& id);
// Reads a 4-letter id and tells its kind (stychunk).
int StyChunkKind(StyPlayerState& st);
// A 32-bit big-endian length; 0 when fewer than 4 bytes remain.
std::uint32_t ReadStyLength(StyPlayerState& st);

// The section number of a marker text, compared on its first ten
// characters; "SETUP" gives 21, any other text 1 (Main A).
[[nodiscard]] int SectionFromMarker(std::string_view text);
// The section number (0-14) of a section name index of the CASM tables.
[[nodiscard]] int SectionNumberOfNameIndex(int nameIndex);

// One meta event after FF and its type; returns the bytes of the whole
// event. Playing, a marker or the end of the track ends the section
// (StySectionEnd), and jumped tells so.
std::int64_t HandleStyMetaEvent(StyPlayerState& st, std::uint8_t type, bool playing, bool& jumped);

void ResetSectionPositions(StyPlayerState& st, std::int32_t pos);
void SetStyPlayerTempo(StyPlayerState& st, double bpm);
// Resolution, bar length, tempo and section starts from the track; the
// stream ends after the track chunk.
void ScanStyle(StyPlayerState& st);
// The table index of the "CASM" chunk from the current position, and the
// default routing before any table is loaded.
void ReadCasmSection(StyPlayerState& st);
// Loads a whole style file image: stream, scan, index.
void LoadStyleBytes(StyPlayerState& st, std::vector<std::uint8_t> bytes);
