#pragma once
// Records, sets and message numbers that pass between the program and the
// MIDI engine. Everything here is plain data with fixed widths; nothing
// refers to the song classes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace snr {

// Window messages the engine posts to the program.
inline constexpr std::uint32_t kNotifyMessage = 99;   // notifications, code in the low word of wParam
inline constexpr std::uint32_t kInputMessage = 1111;  // one incoming short message packed in lParam

// Notification codes of message 99.
enum TNotifyCode : std::uint16_t {
    ncSongEnd = 101,         // playback reached the end tick
    ncRecordEnd = 102,       // playback reached the end of the record range
    ncSyncEnd = 307,         // followed time code ended
    ncRecordingReady = 110,  // recorded data can be fetched (ordinals 49, 50, 52)
    ncActivity = 111,        // input activity; lParam the record track or 0
    ncTempoChanged = 130,    // the tempo changed; ordinal 81 gives it
    ncControllerPlayed = 131,// wParam high word track 1-64; lParam bits 16-23 controller, 0-7 value
    ncStop = 134,            // the program should stop
    ncPosition = 135,        // the position jumped; ordinal 83 gives it
};

// Tick value that means "no tick" or "end of the song".
inline constexpr std::int32_t kNoTick = 1658880000;
// Last tick that can be recorded.
inline constexpr std::int32_t kLastRecordTick = 1658879999;

// How posted messages reach the program: (message, wParam, lParam). The
// program installs it (ordinals 3 and 64) and turns each call into a posted
// window message; it is called from the engine's own threads.
using TPostFn = std::function<void(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam)>;

// 256-bit port set: bit n (bit n mod 8 of byte n div 8) set for port n.
struct TPortSet {
    std::array<std::uint8_t, 32> Bytes{};

    void set(int port, bool on = true);
    [[nodiscard]] bool has(int port) const;
    [[nodiscard]] bool empty() const;
};
static_assert(sizeof(TPortSet) == 32);

// Status set: bit s - 128 set for status byte s (128-255).
struct TStatusSet {
    std::array<std::uint8_t, 16> Bytes{};

    // Every channel message (128-239), no system message: the set a new
    // input device gets and the one the program hands over at start-up.
    [[nodiscard]] static TStatusSet channelMessages();
    void set(std::uint8_t status, bool on = true);
    [[nodiscard]] bool has(std::uint8_t status) const;
    bool operator==(const TStatusSet&) const = default;
};
static_assert(sizeof(TStatusSet) == 16);

// A bank select and program change (ordinal 120), resolved from the sound
// record and the device's flag bits; the channel goes beside it.
struct TSoundSelect {
    int Port = 0;
    std::uint16_t DeviceFlags = 3; // bit 0 send program change, bit 1 send bank select
    int BankMsb = -1;              // -1: none
    int BankLsb = -1;
    int Program = -1;              // -1: none
    bool operator==(const TSoundSelect&) const = default;
};

// The messages that select a sound on a channel, in sending order: bank
// select MSB (controller 0) and, when given, LSB (controller 32) where the
// device sends banks, then the program change where it sends programs.
// Returns how many of out are filled (0 to 3).
struct TChannelMsg {
    std::uint8_t Status = 0;
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
};
[[nodiscard]] int soundSelectMessages(const TSoundSelect& sound, std::uint8_t channel,
                                      std::array<TChannelMsg, 3>& out);

// Packed short message: status in bits 0-7, data 1 in bits 8-15, data 2 in
// bits 16-23 (ordinal 21, lParam of message 1111).
[[nodiscard]] constexpr std::uint32_t packShort(std::uint8_t status, std::uint8_t d1, std::uint8_t d2)
{
    return std::uint32_t(status) | (std::uint32_t(d1) << 8) | (std::uint32_t(d2) << 16);
}

// Length in bytes of a short message with this status (1 to 3); 0 for SysEx
// start and for data bytes.
[[nodiscard]] int shortMessageLength(std::uint8_t status);

// Recorded event (ordinals 49, 50): 8 bytes, tick counted from the record
// start (negative during the count-in).
struct TRecordedEvent {
    std::uint8_t Status = 0;
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
    std::uint8_t Spare = 0;
    std::int32_t Tick = 0;

    bool operator==(const TRecordedEvent&) const = default;
};
static_assert(sizeof(TRecordedEvent) == 8);

// The memory block form of recorded events: 8 bytes each, the tick
// little-endian in bytes 4-7.
[[nodiscard]] std::vector<std::uint8_t> packRecordedEvents(const std::vector<TRecordedEvent>& events);

// A recorded SysEx message (ordinal 52), F0 ... F7 whole.
struct TRecordedSysex {
    std::int32_t Tick = 0;
    std::vector<std::uint8_t> Bytes;

    bool operator==(const TRecordedSysex&) const = default;
};

// The room for recorded events of one kind: blocks of kRecordBlockEvents,
// kRecordBlocks of them, all allocated by the program before a recording
// starts, so the thread that records never allocates. What does not fit is
// counted as lost, and the take reports itself full.
inline constexpr std::size_t kRecordBlockEvents = 65536;
inline constexpr std::size_t kRecordBlocks = 16;
inline constexpr std::size_t kMaxRecordedEvents = kRecordBlockEvents * kRecordBlocks;
// Room for recorded SysEx messages (their bytes are allocated as they come).
inline constexpr std::size_t kMaxRecordedSysex = 65536;

class TRecordStore {
public:
    // Allocates every block (on the program's thread) and empties the store.
    void prepare();
    // Empties the store and frees the blocks.
    void release();
    // Keeps the event when there is room, else counts it lost; never
    // allocates.
    void push(const TRecordedEvent& e)
    {
        const std::size_t block = m_count / kRecordBlockEvents;
        if (block >= m_blocks.size()) {
            ++m_lost;
            return;
        }
        m_blocks[block][m_count % kRecordBlockEvents] = e;
        ++m_count;
    }
    [[nodiscard]] std::size_t size() const { return m_count; }
    [[nodiscard]] std::size_t lost() const { return m_lost; }
    [[nodiscard]] std::vector<TRecordedEvent> events() const;

private:
    std::vector<std::unique_ptr<TRecordedEvent[]>> m_blocks;
    std::size_t m_count = 0;
    std::size_t m_lost = 0;
};

} // namespace snr
