// Tick lengths of every note value at 96 and 480 PPQ, the resolution limit,
// the remote-command patterns and the status, 14-bit and SysEx hex helpers.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"

namespace {
namespace test_Zor_Midi {

// Pins the exact numbers and texts the MIDI helpers must return, from hand-worked tables. Tick
// lengths come from an object that recalculates them from its resolution, remote commands from a
// small pattern table searched by packed message, and the rest from free functions that convert
// bytes, hex text and quantities. The tests build their own objects, except that one also reads
// the global TickerRes, which must still be at 96 when it runs.
TEST(TickerResolution, EveryNoteValueAt96And480)
{
    struct Row {
        const char* name;
        // A pointer to member lets one loop read the same field from both objects, so a new note
        // value needs only one more row.
        std::uint16_t TTickerResolution::*field;
        int at96, at480;
    };
    using T = TTickerResolution;
    // Lengths that do not divide evenly are cut, not rounded: WholeDiv5 at 96 is 384 / 5 = 76.8,
    // stored as 76, and Dotted128th at 480 is 22.5, stored as 22. ConstSix stays 6 at either
    // resolution.
    const Row rows[] = {
        {"DottedWhole", &T::DottedWhole, 576, 2880},     {"Whole", &T::Whole, 384, 1920},
        {"WholeTriplet", &T::WholeTriplet, 256, 1280},   {"DottedHalf", &T::DottedHalf, 288, 1440},
        {"Half", &T::Half, 192, 960},                    {"HalfTriplet", &T::HalfTriplet, 128, 640},
        {"DottedQuarter", &T::DottedQuarter, 144, 720},  {"Quarter", &T::Quarter, 96, 480},
        {"QuarterTriplet", &T::QuarterTriplet, 64, 320}, {"DottedEighth", &T::DottedEighth, 72, 360},
        {"Eighth", &T::Eighth, 48, 240},                 {"EighthTriplet", &T::EighthTriplet, 32, 160},
        {"Dotted16th", &T::Dotted16th, 36, 180},         {"Sixteenth", &T::Sixteenth, 24, 120},
        {"Triplet16th", &T::Triplet16th, 16, 80},        {"Dotted32nd", &T::Dotted32nd, 18, 90},
        {"ThirtySecond", &T::ThirtySecond, 12, 60},      {"Triplet32nd", &T::Triplet32nd, 8, 40},
        {"Dotted64th", &T::Dotted64th, 9, 45},           {"SixtyFourth", &T::SixtyFourth, 6, 30},
        {"Triplet64th", &T::Triplet64th, 4, 20},         {"Dotted128th", &T::Dotted128th, 4, 22},
        {"HundredTwentyEighth", &T::HundredTwentyEighth, 3, 15}, {"Triplet128th", &T::Triplet128th, 2, 10},
        {"WholeDiv5", &T::WholeDiv5, 76, 384},           {"WholeDiv7", &T::WholeDiv7, 54, 274},
        {"WholeDiv9", &T::WholeDiv9, 42, 213},           {"WholeDiv10", &T::WholeDiv10, 38, 192},
        {"WholeDiv11", &T::WholeDiv11, 34, 174},         {"ConstSix", &T::ConstSix, 6, 6},
        {"PpqCopy", &T::PpqCopy, 96, 480},               {"WholeCopy", &T::WholeCopy, 384, 1920},
        {"PpqDiv24", &T::PpqDiv24, 4, 20},               {"PpqDiv24x6", &T::PpqDiv24x6, 24, 120},
        {"PpqDiv32", &T::PpqDiv32, 3, 15},               {"SixteenthCopy", &T::SixteenthCopy, 24, 120},
        {"Ppq", &T::Ppq, 96, 480},                       {"PpqDiv6", &T::PpqDiv6, 16, 80},
    };
    TTickerResolution t(96);
    // Starts at 96 and is switched afterwards, so the 480 column also catches a field that
    // SetResolution forgets to recalculate.
    TTickerResolution u(96);
    u.SetResolution(480);
    for (const Row& r : rows) {
        EXPECT_EQ(t.*r.field, r.at96) << r.name;
        EXPECT_EQ(u.*r.field, r.at480) << r.name;
    }
    // A quarter at one beat per minute lasts 60000 ms, so 96 ticks give 625 ms each and 480 ticks
    // give 125. Dividing by the tempo gives the real length: 125 / 120 = 1.0416667.
    EXPECT_DOUBLE_EQ(t.MsPerTickAtOneBpm, 625.0);
    EXPECT_EQ(t.QuarterTimes40, 3840);
    EXPECT_DOUBLE_EQ(u.MsPerTickAtOneBpm, 125.0);
    EXPECT_NEAR(u.MsPerTick(120), 1.0416667, 1e-6);
    EXPECT_NEAR(t.MsPerTick(120), 5.2083333, 1e-6);
    EXPECT_DOUBLE_EQ(t.TicksForMs(120), 120.0 / 625.0);
    EXPECT_EQ(TickerRes.Quarter, 96) << "the global starts at 96";
}

TEST(TickerResolution, ResolutionBeyondTheLimitRaisesAndChangesNothing)
{
    TTickerResolution t(96);
    // The dotted whole is six quarters and must fit 16 bits: 6 x 10922 = 65532 fits, 6 x 10923 =
    // 65538 does not.
    EXPECT_NO_THROW(t.SetResolution(10922));
    EXPECT_EQ(t.DottedWhole, 65532);
    for (std::uint16_t bad : {std::uint16_t{0}, std::uint16_t{10923}, std::uint16_t{65535}}) {
        // Going back to 96 before each bad value gives the checks after the throw a known state to
        // compare with.
        t.SetResolution(96);
        EXPECT_THROW(t.SetResolution(bad), zor::ZorError) << bad;
        EXPECT_EQ(t.Quarter, 96);
        EXPECT_EQ(t.Ppq, 96);
    }
}

TEST(MidiCmdInterpreter, PatternsWithWildcards)
{
    TMidiCmdInterpreter m(3);
    // The channel in the status is ignored, so an entry made for channel 5 also answers to 0x9A. A
    // data byte of 255 is the wildcard.
    EXPECT_TRUE(m.SetEntry(0, 144 + 5, 60, 255));
    EXPECT_TRUE(m.SetEntry(1, 128, 255, 255));
    // Three entries make 0 to 2 the valid indexes; others are refused with false.
    EXPECT_FALSE(m.SetEntry(3, 176, 1, 1));
    EXPECT_FALSE(m.SetEntry(-1, 176, 1, 1));
    // The status sits in the lowest byte and the data bytes above it: 0x9A, 60, 100 becomes
    // 0x643C9A.
    auto pack = [](int s, int d1, int d2) { return static_cast<std::uint32_t>(s | d1 << 8 | d2 << 16); };
    EXPECT_EQ(m.FindEntry(pack(0x9A, 60, 100)), 0) << "any channel, any velocity";
    // The message is turned into a note-off before the search; otherwise entry 0 would win, since
    // its velocity is a wildcard.
    EXPECT_EQ(m.FindEntry(pack(0x90, 60, 0)), 1) << "velocity 0 is a note-off";
    // 255 means not found. The empty entry 2 does not catch this message because its data bytes
    // are not 0.
    EXPECT_EQ(m.FindEntry(pack(0x90, 61, 100)), 255);
    EXPECT_EQ(m.FindEntry(pack(0xB0, 0, 0)), 2) << "an empty entry matches any command with data 0";

    TMidiCmdInterpreter n(1);
    // Storing applies the same rule as searching: a note-on with velocity 0 is kept as status 128.
    n.SetEntry(0, 144, 60, 0);
    EXPECT_EQ(n.Entries[0][0], 128);
}

TEST(MidiHelpers, StatusAndValues)
{
    EXPECT_EQ(CommandOfStatus(0x9C), 0x90);
    // From 0xF0 up the low nibble belongs to the message and is no channel, so the status stays
    // whole.
    EXPECT_EQ(CommandOfStatus(0xF8), 0xF8);
    EXPECT_EQ(StatusHighNibble(0xF8), 0xF0);
    EXPECT_EQ(ChannelOfStatus(0x9C), 12);
    EXPECT_EQ(Low7Bits(0x3FFF), 127);
    EXPECT_EQ(High7Of14(8192), 64);
    EXPECT_EQ(Combine14Bit(64, 0), 8192);
    // Each half is masked to 7 bits first: 127 x 128 + 127 = 16383.
    EXPECT_EQ(Combine14Bit2(0xFF, 0xFF), 16383);
    // The result is the start of the partner's block, not the partner itself: 7 gives 32 and not
    // 39, and 39 gives 0 and not 7.
    EXPECT_EQ(ControllerPairOf(7), 32);
    EXPECT_EQ(ControllerPairOf(39), 0);
    EXPECT_EQ(ControllerPairOf(64), 64);
    EXPECT_EQ(ControllerPairOf(94), 64);
    EXPECT_EQ(ControllerPairOf(100), 100);
    EXPECT_EQ(SwapInt32(0x11223344u), 0x44332211u);
    std::uint8_t b[4];
    WriteBigEndian32(0x4D546864u, b);
    EXPECT_EQ(b[0], 'M');
    EXPECT_EQ(b[3], 'd');
}

TEST(MidiHelpers, HexNumbers)
{
    std::uint32_t v = 0;
    const char* text = "1 A2f";
    // The 4 counts hex digits, not characters, so the returned end lies five characters on.
    const char* end = ParseHexNumber(text, 4, v);
    EXPECT_EQ(v, 0x1A2Fu) << "the blank is skipped and not counted";
    EXPECT_EQ(end, text + 5);
    // On failure the value parameter carries the error offset, so callers must test the pointer
    // before they use it as a number.
    EXPECT_EQ(ParseHexNumber("4x", 2, v), nullptr);
    EXPECT_EQ(v, 1u) << "offset of the bad character";
    std::uint8_t byte = 0;
    EXPECT_NE(ReadHexByte("7F", byte), nullptr);
    EXPECT_EQ(byte, 0x7F);
}

TEST(MidiHelpers, SysExText)
{
    struct Case {
        const char* text;
        std::vector<std::uint8_t> bytes;
    };
    // F0 and F7 are added where the text lacks them. Reading ends at an F7 or at the first bad
    // digit, and the bytes before it are kept: "43 zz 10" leaves only 43 in the frame.
    const Case cases[] = {
        {"43 10 4C", {0xF0, 0x43, 0x10, 0x4C, 0xF7}},
        {"F0 43 F7 00", {0xF0, 0x43, 0xF7}},
        {"f0 7e 7f 09 01 f7", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
        {"43 10 ", {0xF0, 0x43, 0x10, 0xF7}},
        {"43 zz 10", {0xF0, 0x43, 0xF7}},
        {"", {0xF0, 0xF7}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        EXPECT_EQ(SysExTextToBytes(c.text, out), c.bytes.size()) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
    EXPECT_EQ(SysExBytesToText({0xF0, 0x43, 0x10, 0xF7}), "F0 43 10 F7");
    // The first byte is written as F0 whatever it holds, and bytes after F7 are dropped.
    EXPECT_EQ(SysExBytesToText({0x00, 0x0A, 0xF7, 0x55}), "F0 0A F7");
    EXPECT_EQ(SysExBytesToText({0xF0, 0x01}), "F0 01 F7") << "unterminated bytes stop at their end";
}

TEST(MidiHelpers, NameTables)
{
    // Fixed indexes are checked because a name added or lost earlier in a table would shift those
    // behind it.
    EXPECT_EQ(StyleSectionNames[13], "Fill In BA");
    EXPECT_EQ(StyleSectionNames[15], "");
    EXPECT_EQ(StyleChordTypeNames[33], "1+2+5");
    EXPECT_EQ(StyleNttNamesExt[10], "Dor_min5");
    EXPECT_EQ(StyleRetriggerNames[5], "NoteGen");
}

TEST(ZorMidi, VariableLengthQuantities)
{
    // Seven bits go into each byte, highest group first, with the top bit set on all but the last:
    // 200 = 1 x 128 + 72 gives 81 48. Four bytes hold 28 bits, hence the loss in the last row.
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> cases = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {200, {0x81, 0x48}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0x1FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}, // the top bits are lost
    };
    for (const auto& [value, bytes] : cases) {
        // The filler byte shows that the call appends. If it cleared the vector, the erase below
        // would remove a byte of the quantity and the comparison would fail.
        std::vector<std::uint8_t> out{0xAA};
        AppendVarLen(out, value);
        out.erase(out.begin());
        EXPECT_EQ(out, bytes) << value;
    }
}

} // namespace test_Zor_Midi
} // namespace
