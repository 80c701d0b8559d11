#pragma once
// Note-length arithmetic for the current resolution (TTickerResolution), the
// remote-command pattern table (TMidiCmdInterpreter), status, 7/14-bit,
// byte-order and SysEx hex-text helpers, and the constant name tables of the
// style files.
//
// A packed MIDI message is a 32-bit value: status in bits 0-7, data 1 in bits
// 8-15, data 2 in bits 16-23.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Tick lengths of every note value for one resolution in pulses per quarter
// note. Dotted x = x + x div 2, triplet x = (2x) div 3, from the computed x.
// Every field must hold its value in 16 bits, so PPQ lies in 1..10922; other
// resolutions raise zor::ZorError and leave the object as it was.
class TTickerResolution {
public:
    explicit TTickerResolution(std::uint16_t ppq = 96);
    void SetResolution(std::uint16_t ppq);
    void Recalculate();
    // Milliseconds one tick lasts at the tempo (beats per minute).
    [[nodiscard]] double MsPerTick(double bpm) const { return MsPerTickAtOneBpm / bpm; }
    // Ticks per millisecond at the tempo.
    [[nodiscard]] double TicksForMs(double bpm) const { return bpm / MsPerTickAtOneBpm; }

    static constexpr int MaxPpq = 10922;

    std::uint16_t DottedWhole = 0, Whole = 0, WholeTriplet = 0;
    std::uint16_t DottedHalf = 0, Half = 0, HalfTriplet = 0;
    std::uint16_t DottedQuarter = 0, Quarter = 0, QuarterTriplet = 0;
    std::uint16_t DottedEighth = 0, Eighth = 0, EighthTriplet = 0;
    std::uint16_t Dotted16th = 0, Sixteenth = 0, Triplet16th = 0;
    std::uint16_t Dotted32nd = 0, ThirtySecond = 0, Triplet32nd = 0;
    std::uint16_t Dotted64th = 0, SixtyFourth = 0, Triplet64th = 0;
    std::uint16_t Dotted128th = 0, HundredTwentyEighth = 0, Triplet128th = 0;
    std::uint16_t WholeDiv5 = 0, WholeDiv7 = 0, WholeDiv9 = 0, WholeDiv10 = 0, WholeDiv11 = 0;
    std::uint16_t ConstSix = 6;
    std::uint16_t PpqCopy = 0, WholeCopy = 0, PpqDiv24 = 0, PpqDiv24x6 = 0, PpqDiv32 = 0, SixteenthCopy = 0;
    std::uint16_t Ppq = 0;
    double MsPerTickAtOneBpm = 0.0;
    std::int32_t QuarterTimes40 = 0;
    std::uint16_t PpqDiv6 = 0;
};

// The program's one resolution (96 PPQ at start); set when a song becomes
// current. User-interface thread only.
extern TTickerResolution TickerRes;

// Remote-command patterns: per entry a command byte (0 = any), data 1 and
// data 2 (255 = any), one spare byte.
class TMidiCmdInterpreter {
public:
    explicit TMidiCmdInterpreter(std::uint8_t count);
    // Refuses an index at or beyond Count. A note-on with data 2 = 0 is stored
    // as a note-off.
    bool SetEntry(int index, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    // Index of the first matching entry; 255 when none matches.
    [[nodiscard]] std::uint8_t FindEntry(std::uint32_t packed) const;

    std::uint8_t Count = 0;
    std::vector<std::array<std::uint8_t, 4>> Entries;
};

// Status and value helpers.
[[nodiscard]] constexpr std::uint8_t CommandOfStatus(std::uint8_t s) { return s >= 240 ? s : s & 0xF0; }
[[nodiscard]] constexpr std::uint8_t StatusHighNibble(std::uint8_t s) { return s & 0xF0; }
[[nodiscard]] constexpr std::uint8_t ChannelOfStatus(std::uint8_t s) { return s & 0x0F; }
[[nodiscard]] constexpr int Low7Bits(int v) { return v & 127; }
[[nodiscard]] constexpr int High7Of14(int v) { return (v >> 7) & 127; }
[[nodiscard]] constexpr int Combine14Bit(int msb, int lsb) { return (msb & 127) * 128 + (lsb & 127); }
[[nodiscard]] constexpr int Combine14Bit2(int msb, int lsb) { return Combine14Bit(msb, lsb); }
// The paired controller of a range: 0-31 give 32, 32-63 give 0, 64-94 give
// 64; 95 and above are returned unchanged.
[[nodiscard]] constexpr int ControllerPairOf(int c) { return c >= 95 ? c : c < 32 ? 32 : c < 64 ? 0 : 64; }
[[nodiscard]] constexpr std::uint32_t SwapInt32(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
void WriteBigEndian32(std::uint32_t v, std::uint8_t* dst);
// A MIDI file's variable-length quantity: 7 bits a byte, the high bit set on
// every byte but the last; 1 to 4 bytes (values above 28 bits lose their top
// bits).
void AppendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value);

// Hexadecimal text. Reads at most maxDigits hex digits from p (blanks are
// skipped and not counted; a zero character ends the text). On a character
// that is neither, stores its offset from p in value and returns nullptr;
// otherwise returns the position after the last character taken.
const char* ParseHexNumber(const char* p, int maxDigits, std::uint32_t& value);
const char* ReadHexByte(const char* p, std::uint8_t& byte);
// Blank-separated hex pairs into a complete SysEx message (F0 first, F7 last;
// stops after an F7). Conversion stops at a character that is no hex digit
// or blank; the message is still terminated. Returns the byte count.
std::uint16_t SysExTextToBytes(const std::string& text, std::vector<std::uint8_t>& dst);
// "F0 " then each byte after the first up to the first F7 (two upper-case
// digits and a blank each), then "F7". Stops at the end of the bytes when
// they hold no F7.
[[nodiscard]] std::string SysExBytesToText(const std::vector<std::uint8_t>& bytes);

// Name tables of the style files.
extern const std::array<std::string_view, 16> StyleSectionNames;
extern const std::array<std::string_view, 34> StyleChordTypeNames;
extern const std::array<std::string_view, 12> StyleNoteNames;
extern const std::array<std::string_view, 6> StyleNttNames;
extern const std::array<std::string_view, 11> StyleNttNamesExt;
extern const std::array<std::string_view, 3> StyleNttGuitarNames;
extern const std::array<std::string_view, 6> StyleRetriggerNames;
