/*
 * Computes note lengths in ticks, matches MIDI messages against command patterns and converts
 * numbers and SysEx data between bytes and text. The resolution object fills all its fields in
 * Recalculate, which both the constructor and SetResolution go through. SysEx text is read in
 * layers: SysExTextToBytes takes pairs from nextPair, which relies on ReadHexByte and
 * ParseHexNumber and passes their failure upwards as a plain end.
 */
#include "Zor_Lib/Zor_Midi.h"

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"

TTickerResolution TickerRes(96);

namespace {

std::uint16_t u16(int v) { return zor::checkedCast<std::uint16_t>(v); }
std::uint16_t dotted(std::uint16_t x) { return u16(x + x / 2); }
// The product is computed as int, so doubling a large 16-bit length does not wrap. 96 gives 64,
// and a remainder is dropped.
std::uint16_t triplet(std::uint16_t x) { return u16(x * 2 / 3); }

} // namespace

TTickerResolution::TTickerResolution(std::uint16_t ppq) : Ppq(ppq) { Recalculate(); }

void TTickerResolution::SetResolution(std::uint16_t ppq)
{
    TTickerResolution next(ppq); // raises before anything changes
    *this = next;
}

void TTickerResolution::Recalculate()
{
    const int ppq = Ppq;
    // The dotted whole note is the largest 16-bit field, six quarters long: 10922 gives 65532,
    // while 10923 would give 65538 and no longer fit.
    if (ppq < 1 || ppq > MaxPpq)
        throw zor::ZorError("Resolution " + std::to_string(ppq) + " ticks per quarter is out of range");
    Whole = u16(4 * ppq);
    DottedWhole = dotted(Whole);
    WholeTriplet = triplet(Whole);
    Half = u16(2 * ppq);
    DottedHalf = dotted(Half);
    HalfTriplet = triplet(Half);
    Quarter = u16(ppq);
    DottedQuarter = dotted(Quarter);
    QuarterTriplet = triplet(Quarter);
    Eighth = u16(ppq / 2);
    DottedEighth = dotted(Eighth);
    EighthTriplet = triplet(Eighth);
    Sixteenth = u16(ppq / 4);
    Dotted16th = dotted(Sixteenth);
    Triplet16th = triplet(Sixteenth);
    ThirtySecond = u16(ppq / 8);
    Dotted32nd = dotted(ThirtySecond);
    Triplet32nd = triplet(ThirtySecond);
    SixtyFourth = u16(ppq / 16);
    Dotted64th = dotted(SixtyFourth);
    Triplet64th = triplet(SixtyFourth);
    // Short notes lose their fractions step by step: 96 gives 3 here, then 4 dotted and 2 as a
    // triplet. Below 32 ticks per quarter this length is 0.
    HundredTwentyEighth = u16(ppq / 32);
    Dotted128th = dotted(HundredTwentyEighth);
    Triplet128th = triplet(HundredTwentyEighth);
    WholeDiv5 = u16(4 * ppq / 5);
    WholeDiv7 = u16(4 * ppq / 7);
    WholeDiv9 = u16(4 * ppq / 9);
    WholeDiv10 = u16(4 * ppq / 10);
    WholeDiv11 = u16(4 * ppq / 11);
    ConstSix = 6;
    PpqCopy = u16(ppq);
    WholeCopy = u16(4 * ppq);
    PpqDiv24 = u16(ppq / 24);
    // The division comes first and drops its remainder: 100 gives 4 * 6 = 24, not 25.
    PpqDiv24x6 = u16(ppq / 24 * 6);
    PpqDiv32 = u16(ppq / 32);
    SixteenthCopy = Sixteenth;
    // At 96 this is 625 ms; MsPerTick divides it by the tempo, giving about 5.2 ms at 120.
    MsPerTickAtOneBpm = 60000.0 / ppq;
    QuarterTimes40 = Quarter * 40;
    PpqDiv6 = u16(ppq / 6);
}

// ---------------------------------------------------------------- interpreter

TMidiCmdInterpreter::TMidiCmdInterpreter(std::uint8_t count) : Count(count), Entries(count, {0, 0, 0, 0}) {}

bool TMidiCmdInterpreter::SetEntry(int index, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    if (index < 0 || index >= Count)
        return false;
    // The channel is dropped from statuses below 240, so a pattern set with 0x93 is stored as 0x90
    // and matches on every channel.
    std::uint8_t cmd = CommandOfStatus(status);
    if (cmd == 144 && data2 == 0)
        cmd = 128;
    Entries[static_cast<std::size_t>(index)] = {cmd, data1, data2, 0};
    return true;
}

std::uint8_t TMidiCmdInterpreter::FindEntry(std::uint32_t packed) const
{
    const auto status = static_cast<std::uint8_t>(packed & 0xFF);
    const auto d1 = static_cast<std::uint8_t>((packed >> 8) & 0xFF);
    const auto d2 = static_cast<std::uint8_t>((packed >> 16) & 0xFF);
    // The message is normalised just as SetEntry does it, or stored patterns would not match:
    // 0x003C91 is a note-on with data 2 = 0 and is looked up as 128.
    std::uint8_t cmd = CommandOfStatus(status);
    if (cmd == 144 && d2 == 0)
        cmd = 128;
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const auto& e = Entries[i];
        if ((e[0] == cmd || e[0] == 0) && (e[1] == d1 || e[1] == 255) && (e[2] == d2 || e[2] == 255))
            return static_cast<std::uint8_t>(i);
    }
    // Count is a byte, so the highest possible index is 254 and 255 cannot be mistaken for an
    // entry.
    return 255;
}

// ---------------------------------------------------------------- bytes and hex

void WriteBigEndian32(std::uint32_t v, std::uint8_t* dst)
{
    dst[0] = static_cast<std::uint8_t>(v >> 24);
    dst[1] = static_cast<std::uint8_t>(v >> 16);
    dst[2] = static_cast<std::uint8_t>(v >> 8);
    dst[3] = static_cast<std::uint8_t>(v);
}

void AppendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // With 28 bits left there are at most four groups of seven, which is what tmp holds.
    value &= 0x0FFFFFFF;
    std::uint8_t tmp[4];
    int n = 0;
    tmp[n++] = value & 0x7F;
    while ((value >>= 7) != 0)
        tmp[n++] = static_cast<std::uint8_t>((value & 0x7F) | 0x80);
    // The groups were collected lowest first and go out in reverse. 200 is collected as 48, 81
    // (hex) and written as 81 48.
    while (n > 0)
        out.push_back(tmp[--n]);
}

const char* ParseHexNumber(const char* p, int maxDigits, std::uint32_t& value)
{
    value = 0;
    const char* start = p;
    int digits = 0;
    // Running out of text is no error: the digits read so far form the value, so a lone "4" gives
    // 4.
    while (digits < maxDigits && *p != '\0') {
        const char c = *p;
        const int d = HexDigitValue(c);
        if (d >= 0) {
            value = (value << 4) | static_cast<std::uint32_t>(d);
            ++digits;
        } else if (c != ' ') {
            value = static_cast<std::uint32_t>(p - start);
            return nullptr;
        }
        ++p;
    }
    return p;
}

const char* ReadHexByte(const char* p, std::uint8_t& byte)
{
    std::uint32_t v = 0;
    const char* next = ParseHexNumber(p, 2, v);
    // After a failure this holds the low byte of the offset, not data, so callers must test the
    // returned pointer first.
    byte = static_cast<std::uint8_t>(v & 0xFF);
    return next;
}

namespace {
// The next byte pair of the text; false at the end of the text (only blanks
// left) or at a character that is no hex digit.
bool nextPair(const char*& p, std::uint8_t& byte)
{
    // Skipping blanks first makes trailing blanks count as the end; ReadHexByte alone would report
    // them as a zero byte.
    while (*p == ' ')
        ++p;
    if (*p == '\0')
        return false;
    const char* next = ReadHexByte(p, byte);
    if (!next)
        return false;
    p = next;
    return true;
}
} // namespace

std::uint16_t SysExTextToBytes(const std::string& text, std::vector<std::uint8_t>& dst)
{
    dst.clear();
    const char* p = text.c_str();
    std::uint8_t b = 0;
    if (nextPair(p, b)) {
        // A missing F0 is supplied: "43 10" becomes F0 43 10 F7. Text without any readable pair
        // becomes F0 F7.
        if (b != 0xF0)
            dst.push_back(0xF0);
        dst.push_back(b);
        // F7 is tested before reading on, so nothing after the terminator is taken.
        while (b != 0xF7 && nextPair(p, b))
            dst.push_back(b);
    } else {
        dst.push_back(0xF0);
    }
    // The last stored byte is tested and not b, which a failed read may have overwritten with an
    // offset.
    if (dst.back() != 0xF7)
        dst.push_back(0xF7);
    return zor::checkedCast<std::uint16_t>(dst.size());
}

std::string SysExBytesToText(const std::vector<std::uint8_t>& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string text = "F0 ";
    // The first byte is taken to be F0 without being looked at; empty input gives "F0 F7".
    for (std::size_t i = 1; i < bytes.size() && bytes[i] != 0xF7; ++i) {
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 15];
        text += ' ';
    }
    return text + "F7";
}

// ---------------------------------------------------------------- names

const std::array<std::string_view, 16> StyleSectionNames = {
    "Main A", "Intro A", "Fill In AA", "Ending A", "Main B", "Intro B", "Fill In BB", "Ending B",
    "Main C", "Intro C", "Fill In CC", "Ending C", "Main D", "Fill In BA", "Fill In DD", ""};
const std::array<std::string_view, 34> StyleChordTypeNames = {
    "Dur",      "Maj6",     "Maj7",      "M7#11",     "Madd9",     "M7(9)",     "M6(9)",    "aug",
    "moll",     "m6",       "m7",        "m7b5",      "m(9)",      "m7(9)",     "m7(11)",   "mM7",
    "mM7(9)",   "dim",      "dim7",      "Dur7",      "Dur7sus",   "Dur7b5",    "Dur7(9)",  "Dur7(#11)",
    "Dur7(13)", "Dur7(b9)", "Dur7(b13)", "Dur7(#9)",  "M7aug",     "7aug",      "1+8",      "1+5",
    "sus4",     "1+2+5"};
const std::array<std::string_view, 12> StyleNoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                         "F#", "G",  "G#", "A",  "A#", "B"};
const std::array<std::string_view, 6> StyleNttNames = {"Bypass", "Melody", "Chord", "Bass", "Mel_min", "Harm_min"};
// The positions differ from StyleNttNames (3 is "Mel-min" here, "Bass" there), so an index is
// valid for one table only.
const std::array<std::string_view, 11> StyleNttNamesExt = {"Bypass",   "Melody",    "Chord",   "Mel-min",
                                                           "Mel-min5", "Harm_min",  "Harm_min5", "Nat_min",
                                                           "Nat_min5", "Dorian",    "Dor_min5"};
const std::array<std::string_view, 3> StyleNttGuitarNames = {"All-Purpose", "Stroke", "Arpeggio"};
const std::array<std::string_view, 6> StyleRetriggerNames = {"Stop",      "PitchShift", "PShiftToRoot",
                                                             "Retrigger", "RetrToRoot", "NoteGen"};
