/*
 * Checks the two binary ways a harmonica layout is loaded: the reader/writer stream and the packed
 * 256-byte record. Stream tests write a layout with writeLayout, or forge the bytes with
 * streamWithSizes, read them back and compare with keptByStream, which models what the form loses.
 * Packed tests list tokens in reading order, let packed spread them over the record and then look
 * at table cells. Rows, keys and buttons of the tables count from 1. Stream counts that are
 * negative or ask for more than the data holds must raise EReadError, while surplus values in a
 * record are dropped.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "accordion/zor_Harmonica.h"
#include "tests/accordion/harmonica_test_util.h"

namespace {
namespace test_harmonica_stream {

namespace {

// Integer width and object version are chosen separately: stream version 2 stands for two-byte
// integers, 5 for four-byte ones. The inner block ends the writer's life before the bytes are
// taken out of the stream it writes to.
std::vector<std::uint8_t> writeLayout(const THarmonicaLayout& l, int intSize, int objectVersion)
{
    TMemoryStream s;
    {
        TWriter w(s);
        w.SetStreamVersion(intSize == 2 ? 2 : 5);
        w.CurrentObjectVersions[ovi::HarmonicaLayout] = static_cast<std::uint8_t>(objectVersion);
        l.WriteToWriter(w);
        w.FlushBuffer();
    }
    return s.TakeBytes();
}

// Width and version are set on the reader by hand and must match those passed to writeLayout. The
// AtEnd check catches a reader that stops early: every field might compare equal while bytes
// remain that would be misread as the next object.
std::unique_ptr<THarmonicaLayout> readLayout(std::vector<std::uint8_t> bytes, int intSize, int objectVersion)
{
    TMemoryStream s(std::move(bytes));
    TReader r(s);
    r.IntSize = static_cast<std::uint16_t>(intSize);
    r.LoadedObjectVersions[ovi::HarmonicaLayout] = static_cast<std::uint8_t>(objectVersion);
    auto l = THarmonicaLayout::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    return l;
}

// A layout using every field the stream form holds, bass rows 3-6 too.
std::unique_ptr<THarmonicaLayout> fullLayout()
{
    auto l = harmtest::unusualLayout();
    l->SpareFlag = true;
    l->SpareBytes = {0, 9, 8, 7, 6, 5};
    // The count says 4 although rows 5 and 6 hold data too: all six bass rows travel in the stream
    // whatever nBassRow says, and the round trip looks for values in row 6.
    l->nBassRow = 4;
    l->nBass = {0, 8, 7, 3, 2, 1, 20};
    // Row 6, button 20 is the last cell of the bass tables, so a loop bound that is one short
    // loses it.
    l->BassIsChord[6][20] = true;
    l->BassText[4][2] = "\xC3\xA9";
    l->BassDruck[3][4][3] = 101;
    l->BassZug[6][2][20] = 102;
    l->VelocityCodes[3] = 7; // taken as stored
    l->ReiheTasten[4] = -3;
    return l;
}

// What the stream form does not hold comes back zero or empty.
std::unique_ptr<THarmonicaLayout> keptByStream(const THarmonicaLayout& l, bool oneKey)
{
    auto k = std::make_unique<THarmonicaLayout>(l);
    for (auto& row : k->BassTextExt)
        for (auto& t : row)
            t.clear();
    k->Hollerand = false;
    k->SpaceBassChord = 0;
    k->DruckBalkenDelta = 0;
    // Object version 0 has one key per bass button, so keys 2 to 4 are emptied for push and pull.
    // The tables are indexed by row, key and button; fill clears one key for all buttons of a row.
    if (oneKey)
        for (auto* t : {&k->BassDruck, &k->BassZug})
            for (auto& row : *t)
                for (int n = 2; n <= 4; ++n)
                    row[static_cast<std::size_t>(n)].fill(0);
    // Done last, because the count has to see the tables after the clearing.
    k->CountButtons();
    return k;
}

// Tokens 0 to 126 go to the even bytes 0 to 252, tokens 127 to 254 to the odd bytes 1 to 255.
// Token 1 is thus byte 2, and token 127 is byte 1. Byte 254 is the one left over. Short lists are
// filled up with 236, and whatever follows token 254 is cut off.
std::array<std::uint8_t, 256> packed(const std::vector<int>& tokens)
{
    std::array<std::uint8_t, 256> rec{};
    for (int n = 0; n < 255; ++n) {
        const int t = n < static_cast<int>(tokens.size()) ? tokens[static_cast<std::size_t>(n)] : 236; // no effect
        rec[static_cast<std::size_t>(n <= 126 ? 2 * n : 2 * (n - 127) + 1)] = static_cast<std::uint8_t>(t);
    }
    rec[254] = 0x55; // carries no token
    return rec;
}

// Command tokens.
int nDiskantRowCmd(int n) { return 127 + n; }
// A line command opens the next row, and the offset moves its first button down. With offset 0,
// rows 1, 2, 3 and 5 start at buttons 8, 7, 7 and 6 in the tests below, so offset 1 in row 2
// starts at 7 - 1 = 6.
int lineCmd(int offset) { return 143 + offset; }
int nBassRowCmd(int n) { return 159 + n; }
constexpr int BassRow1 = 191, ChordRow1 = 192, BassRow2 = 207, ChordRow2 = 208, TaktOn = 223, PausenOff = 226,
              Channels12 = 233, BaseCmd = 235;

} // namespace

TEST(HarmonicaStream, RoundTripInBothWidthsAndVersions)
{
    struct Case {
        int intSize, version;
    } cases[] = {{4, 1}, {2, 1}, {4, 0}, {2, 0}};
    const auto src = fullLayout();
    for (const Case& c : cases) {
        const auto bytes = writeLayout(*src, c.intSize, c.version);
        const auto back = readLayout(bytes, c.intSize, c.version);
        // The expectation depends on the version alone: the integer width must not change what
        // comes back.
        auto expected = keptByStream(*src, c.version == 0);
        EXPECT_TRUE(back->Equals(*expected)) << c.intSize << "/" << c.version;
        EXPECT_TRUE(back->SpareFlag);
        EXPECT_EQ(back->VelocityCodes[3], 7);
        EXPECT_EQ(back->BassText[4][2], "\xC3\xA9");
        EXPECT_EQ(back->BassIsChord[6][20], true);
        EXPECT_EQ(back->BassDruck[3][4][3], c.version ? 101 : 0);
        EXPECT_EQ(back->BassZug[6][2][20], c.version ? 102 : 0);
        EXPECT_EQ(back->BassTextExt[1][2], "");
        EXPECT_FALSE(back->Hollerand);
        EXPECT_EQ(back->SpaceBassChord, 0);
    }
    // Version 1 holds four keys per button, version 0 one: 2 x 6 x 60 integers more.
    EXPECT_EQ(writeLayout(*src, 4, 1).size() - writeLayout(*src, 4, 0).size(), 2u * 6 * 60 * 4);
    // Each integer shrinks by two bytes, and the sum counts the integers: 160 is 2 tables x 5 rows
    // x 16 keys, 960 is 2 tables x 6 rows x 4 keys x 20 buttons. Together they are 1146 integers,
    // or 2292 bytes. Strings, flags and single bytes have the same size in both widths and cancel
    // out.
    EXPECT_EQ(writeLayout(*src, 4, 1).size() - writeLayout(*src, 2, 1).size(), 2u * (3 + 10 + 160 + 3 + 6 + 960 + 1 + 3));
}

TEST(HarmonicaStream, TwoByteStreamsRefuseValuesThatDoNotFit)
{
    // Rather than keeping the low 16 bits and reading back another value.
    auto l = fullLayout();
    // 70000 is 65536 + 4464, so cutting it to 16 bits would read back as 4464 without any error.
    l->DiskantVolume = 70000;
    EXPECT_THROW((void)writeLayout(*l, 2, 1), EWriteError);
    // The lowest value a signed 16-bit integer holds; the limit itself must still pass.
    l->DiskantVolume = -32768;
    EXPECT_EQ(readLayout(writeLayout(*l, 2, 1), 2, 1)->DiskantVolume, -32768);
}

TEST(HarmonicaStream, EveryTruncationIsAReadError)
{
    const auto bytes = writeLayout(*fullLayout(), 4, 1);
    // n stays below the full size, so at least one byte is missing in each case. Lengths up to 200
    // are tried one by one, longer ones in steps of 37.
    for (std::size_t n = 0; n < bytes.size(); n += (n < 200 ? 1 : 37)) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        TMemoryStream s(cut);
        TReader r(s);
        r.LoadedObjectVersions[ovi::HarmonicaLayout] = 1;
        EXPECT_THROW((void)THarmonicaLayout::CreateFromReader(r), EReadError) << n;
    }
}

namespace {

// A stream with the tables stored at sizes of the test's choice.
std::vector<std::uint8_t> streamWithSizes(int rows, int keys, int bassRows, int buttons, bool fillTables = true)
{
    TMemoryStream s;
    {
        TWriter w(s);
        w.WriteString("Big");
        w.WriteI32(9); // nDiskantRow
        w.WriteI32(rows);
        w.WriteI32(keys);
        if (fillTables) {
            for (int i = 0; i < 2 * rows; ++i)
                w.WriteI32(i);
            // A key is row * 10 + button, so a misplaced cell shows where it came from: row 5,
            // button 16 gives 66. Button 3 gets 200, which is no valid key and has to load as 0.
            for (int t = 0; t < 2; ++t)
                for (int r = 1; r <= rows; ++r)
                    for (int j = 1; j <= keys; ++j)
                        w.WriteI32(j == 3 ? 200 : r * 10 + j);
        }
        w.WriteI32(9); // nBassRow
        w.WriteI32(bassRows);
        w.WriteI32(buttons);
        if (fillTables) {
            for (int r = 1; r <= bassRows; ++r)
                w.WriteI32(30);
            // Flags and labels are numbered straight through the stored table. With 22 buttons per
            // row, row 2, button 2 has index 23, which is odd and therefore a chord.
            for (int i = 0; i < bassRows * buttons; ++i)
                w.WriteBoolean(i % 2 == 1);
            for (int i = 0; i < bassRows * buttons; ++i)
                w.WriteString("t" + std::to_string(i));
            // The value names key and button but not the row: key 4, button 20 gives 4 * 20 + 20 =
            // 100.
            for (int t = 0; t < 2; ++t)
                for (int r = 1; r <= bassRows; ++r)
                    for (int k = 1; k <= 4; ++k)
                        for (int b = 1; b <= buttons; ++b)
                            w.WriteI32(k * 20 + b);
            w.WriteI32(1);
            w.WriteBoolean(false);
            // Seventeen bytes counting up from 0: the third, 2, is loaded as Velocitybase, and the
            // last fourteen, 3 to 16, become the velocity codes.
            for (int i = 0; i < 3 + 14; ++i)
                w.WriteU8(static_cast<std::uint8_t>(i));
            w.WriteString("Sub");
            for (int i = 0; i < 10; ++i)
                w.WriteU8(1);
            for (int i = 0; i < 3; ++i)
                w.WriteI32(50 + i);
            for (int i = 0; i < 9; ++i)
                w.WriteString("n" + std::to_string(i));
        }
        w.FlushBuffer();
    }
    return s.TakeBytes();
}

} // namespace

// Cells without room must still be read from the stream. Skipping them would shift every later
// field, which the sub name, the volumes and the last instrument name would reveal.
TEST(HarmonicaStream, StoredTablesLargerThanOursKeepWhatFits)
{
    const auto l = readLayout(streamWithSizes(7, 18, 8, 22), 4, 1);
    EXPECT_EQ(l->nDiskantRow, 5);
    EXPECT_EQ(l->nBassRow, 6);
    EXPECT_EQ(l->nBass[6], 20);
    EXPECT_EQ(l->Druck[5][16], 66);
    EXPECT_EQ(l->Druck[2][3], 0); // key 200
    EXPECT_EQ(l->Zug[1][1], 11);
    EXPECT_EQ(l->BassText[1][2], "t1");
    EXPECT_EQ(l->BassText[2][1], "t22"); // row 2 starts after 22 stored buttons
    EXPECT_TRUE(l->BassIsChord[2][2]);
    EXPECT_EQ(l->BassDruck[6][4][20], 100);
    EXPECT_EQ(l->BassZug[1][2][1], 41);
    EXPECT_EQ(l->SubName, "Sub");
    EXPECT_EQ(l->Velocitybase, 2);
    EXPECT_EQ(l->VelocityCodes[13], 16);
    EXPECT_EQ(l->BassVolume, 52);
    EXPECT_EQ(l->InstrName[2], "n8");

    // Smaller stored tables leave the rest zero.
    const auto s = readLayout(streamWithSizes(2, 3, 1, 2), 4, 1);
    EXPECT_EQ(s->Druck[2][2], 22);
    EXPECT_EQ(s->Druck[3][1], 0);
    EXPECT_EQ(s->BassText[1][2], "t1");
    EXPECT_EQ(s->BassText[1][3], "");
    EXPECT_EQ(s->DeviceName[0], "n0");
}

// The product 65536 x 65536 is 2 to the power of 32, which wraps to 0 in 32 bits; a check made on
// such a product would let it through.
TEST(HarmonicaStream, NegativeOrAbsurdCountsAreReadErrors)
{
    struct Case {
        const char* what;
        int rows, keys, bassRows, buttons;
    } cases[] = {
        {"negative rows", -1, 16, 6, 20},       {"negative keys", 5, -16, 6, 20},
        {"rows past the data", 100000, 16, 6, 20}, {"keys past the data", 1, 1000000, 6, 20},
        {"huge product", 65536, 65536, 6, 20},  {"negative bass rows", 0, 0, -6, 20},
        {"negative buttons", 0, 0, 6, -20},     {"buttons past the data", 0, 0, 1, 2000000000},
    };
    for (const Case& c : cases) {
        // The tables themselves are left out: the counts alone must stop the reader.
        auto bytes = streamWithSizes(c.rows, c.keys, c.bassRows, c.buttons, false);
        // The padding gives the reader bytes to go on with after the counts, yet far too few for
        // the large ones: a single row of 1000000 four-byte keys needs 4000000 bytes.
        bytes.resize(bytes.size() + 4000, 0);
        TMemoryStream s(bytes);
        TReader r(s);
        r.LoadedObjectVersions[ovi::HarmonicaLayout] = 1;
        EXPECT_THROW((void)THarmonicaLayout::CreateFromReader(r), EReadError) << c.what;
    }
}

// ---------------------------------------------------------------- packed record

TEST(HarmonicaPacked, VersionOneGivesTheResetLayoutOnly)
{
    // The first token is the version. With 1, the line command and the keys 60 and 61 leave no
    // trace, and Velocitybase stays 0 where version 0 ends up with 100.
    const auto l = THarmonicaLayout::CreateFromPacked(packed({1, lineCmd(0), 60, 61}));
    EXPECT_EQ(l->Name, "SongLayout");
    EXPECT_EQ(l->nDiskantRow, 3);
    EXPECT_EQ(l->Druck[1][8], 0);
    EXPECT_EQ(l->Velocitybase, 0);
    EXPECT_EQ(l->VelocityCodes[0], 0);
    EXPECT_EQ(l->Basschannel, 0);
    EXPECT_FALSE(l->ShowSpezHeader);
    EXPECT_EQ(l->InstrName[1], "Harmonica");
    EXPECT_EQ(l->FamilyName[1], "Organ");
    EXPECT_EQ(l->nBass[1], 8);
    EXPECT_EQ(l->ReiheTasten[1], -16); // counted from the empty rows
}

// Three push rows are announced, so the fourth line command opens pull row 1. TaktOn between two
// lines uses up no row. In version 0 a button text is a single character with no terminator; a
// bass button then takes one push and one pull key, a chord button three of each.
TEST(HarmonicaPacked, DecodesLinesButtonsAndCommands)
{
    const auto l = THarmonicaLayout::CreateFromPacked(packed({
        0, nDiskantRowCmd(3), lineCmd(0), 60, 64, 67, // push row 1 from button 8
        lineCmd(1), 62,                                // push row 2 from button 6
        TaktOn, lineCmd(3), 70,                        // push row 3 from button 4
        lineCmd(0), 59,                                // pull row 1 from button 8
        BassRow1, 'g', 43, 38,                         // bass button: text, push, pull
        ChordRow2, 'Q', 48, 52, 55, 47, 50, 53,        // chord button: text, 3 push, 3 pull
        99,                                            // no effect after the last key
        PausenOff, Channels12,
    }));
    EXPECT_EQ(l->Name, "SongLayout");
    EXPECT_EQ(l->nDiskantRow, 3);
    EXPECT_EQ(l->Druck[1][7], 0);
    EXPECT_EQ(l->Druck[1][8], 60);
    EXPECT_EQ(l->Druck[1][10], 67);
    EXPECT_EQ(l->Druck[2][6], 62);
    EXPECT_EQ(l->Druck[3][4], 70);
    EXPECT_EQ(l->Zug[1][8], 59);
    EXPECT_TRUE(l->Taktstriche);
    EXPECT_FALSE(l->Pausen);
    EXPECT_TRUE(l->ShowSpezHeader);
    EXPECT_EQ(l->Basschannel, 1);
    EXPECT_EQ(l->Chordchannel, 2);
    EXPECT_FALSE(l->BassIsChord[1][1]);
    EXPECT_EQ(l->BassText[1][1], "g");
    EXPECT_EQ(l->BassDruck[1][1][1], 43);
    EXPECT_EQ(l->BassZug[1][1][1], 38);
    EXPECT_EQ(l->nBass[1], 1);
    EXPECT_TRUE(l->BassIsChord[2][1]);
    EXPECT_EQ(l->BassText[2][1], "Q");
    EXPECT_EQ(l->BassDruck[2][3][1], 55);
    EXPECT_EQ(l->BassZug[2][1][1], 47);
    EXPECT_EQ(l->BassZug[2][3][1], 53);
    EXPECT_EQ(l->nBass[2], 1);
    // No base command was given, so 100 applies. The first ten codes count down from the base, 100
    // to 91; the last four start again at base - 4, giving 96 to 93.
    EXPECT_EQ(l->Velocitybase, 100);
    EXPECT_EQ(l->VelocityCodes,
              (std::array<std::uint8_t, 14>{100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 96, 95, 94, 93}));
    EXPECT_EQ(l->ReiheTasten[1], 3);
}

TEST(HarmonicaPacked, VelocityBaseTextsAndTheSharedButtonCounter)
{
    // In version 2 a button text runs up to a zero, so 'A', 'b', 0 is one label and the keys 43
    // and 38 follow it.
    auto l = THarmonicaLayout::CreateFromPacked(packed({2, BaseCmd, 200, BassRow1, 'A', 'b', 0, 43, 38, BassRow1, 0, 44,
                                                         39, ChordRow2, 'x', 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(l->Velocitybase, 200);
    EXPECT_EQ(l->VelocityCodes[9], 191);
    EXPECT_EQ(l->BassText[1][1], "Ab");
    EXPECT_EQ(l->BassText[1][2], "G"); // an immediate zero keeps the default text
    EXPECT_EQ(l->BassDruck[1][1][2], 44);
    EXPECT_EQ(l->BassText[2][1], "x"); // row 2 starts its own count
    EXPECT_EQ(l->BassZug[2][3][1], 6);
    EXPECT_EQ(l->nBass[1], 2);
    // A row-1 button after a row-2 one goes on counting.
    l = THarmonicaLayout::CreateFromPacked(
        packed({2, BassRow1, 0, 1, 1, BassRow1, 0, 2, 2, BassRow2, 0, 3, 3, BassRow1, 'z', 0, 4, 4}));
    EXPECT_EQ(l->nBass[2], 1);
    EXPECT_EQ(l->nBass[1], 2);
    EXPECT_EQ(l->BassText[1][2], "z");
    EXPECT_EQ(l->BassDruck[1][1][2], 4);
}

TEST(HarmonicaPacked, ValuesWithoutRoomAreDroppedAndCountsClamped)
{
    EXPECT_EQ(THarmonicaLayout::CreateFromPacked(packed({0, nDiskantRowCmd(15)}))->nDiskantRow, 5);
    // Token 127 announces zero rows and comes out as 5 too, not as 0.
    EXPECT_EQ(THarmonicaLayout::CreateFromPacked(packed({0, 127}))->nDiskantRow, 5);
    EXPECT_EQ(THarmonicaLayout::CreateFromPacked(packed({0, nBassRowCmd(15)}))->nBassRow, 6);

    // Offset 15 in row 1 starts at button -7: eight values fall before button 1.
    std::vector<int> t = {0, nDiskantRowCmd(1), lineCmd(15)};
    // Value v falls on button v - 8: 9 is the first one kept, on button 1, and 20 lands on button
    // 12.
    for (int v = 1; v <= 20; ++v)
        t.push_back(v);
    // Past button 16.
    t.push_back(lineCmd(0));
    // The single push row is used up, so these go to pull row 1 from button 8: 109 reaches button
    // 16, and 110 to 120 are dropped.
    for (int v = 101; v <= 120; ++v)
        t.push_back(v);
    // Six more lines: pull rows 2 to 7, rows 6 and 7 have no room.
    for (int n = 0; n < 6; ++n) {
        t.push_back(lineCmd(0));
        t.push_back(30 + n);
    }
    auto l = THarmonicaLayout::CreateFromPacked(packed(t));
    EXPECT_EQ(l->Druck[1][1], 9);
    EXPECT_EQ(l->Druck[1][12], 20);
    EXPECT_EQ(l->Zug[1][8], 101);
    EXPECT_EQ(l->Zug[1][16], 109);
    EXPECT_EQ(l->Zug[5][6], 33);

    // 22 bass buttons: the last two have no room.
    std::vector<int> b = {0};
    for (int n = 1; n <= 22; ++n) {
        b.push_back(BassRow1);
        b.push_back('a' + n);
        b.push_back(n);
        b.push_back(n);
    }
    l = THarmonicaLayout::CreateFromPacked(packed(b));
    EXPECT_EQ(l->nBass[1], 20);
    EXPECT_EQ(l->BassDruck[1][1][20], 20);
    EXPECT_EQ(l->BassText[1][20], std::string(1, static_cast<char>('a' + 20)));

    // A version-2 text that runs to the end of the record.
    std::vector<int> longText = {2, ChordRow1};
    // Of the 255 tokens a record carries, the version and the command take two, which leaves 253
    // letters.
    for (int n = 0; n < 300; ++n)
        longText.push_back('m');
    l = THarmonicaLayout::CreateFromPacked(packed(longText));
    EXPECT_EQ(l->BassText[1][1], std::string(253, 'm'));
}

TEST(HarmonicaPacked, PushLinesBeyondFiveRowsDoNotSpillIntoThePullRows)
{
    // Seven push rows announced: lines 6 and 7 are push rows without room,
    // line 8 is the first pull row.
    for (const int rows : {7, 9}) {
        std::vector<int> t = {0, nDiskantRowCmd(rows)};
        for (int line = 1; line <= rows + 1; ++line) {
            t.push_back(lineCmd(0));
            t.push_back(40 + line);
        }
        const auto l = THarmonicaLayout::CreateFromPacked(packed(t));
        EXPECT_EQ(l->nDiskantRow, 5);
        EXPECT_EQ(l->Druck[5][6], 45) << rows;
        EXPECT_EQ(l->Zug[1][8], 40 + rows + 1) << rows;
        for (int r = 2; r <= 5; ++r)
            for (int j = 1; j <= 16; ++j)
                EXPECT_EQ(l->Zug[r][j], 0) << rows << " " << r << "/" << j;
    }
    // A count given as a value at the start works alike.
    const auto l = THarmonicaLayout::CreateFromPacked(packed({0, 6, lineCmd(0), 1, lineCmd(0), 2, lineCmd(0), 3,
                                                              lineCmd(0), 4, lineCmd(0), 5, lineCmd(0), 6,
                                                              lineCmd(0), 7}));
    // The 6 right after the version announces six push rows: the sixth line has no room, and the
    // seventh is pull row 1.
    EXPECT_EQ(l->nDiskantRow, 5);
    EXPECT_EQ(l->Druck[5][6], 5);
    EXPECT_EQ(l->Zug[1][8], 7);
}

TEST(HarmonicaPacked, RandomRecordsStayInsideTheTables)
{
    std::mt19937 rng(4711);
    for (int round = 0; round < 2000; ++round) {
        std::array<std::uint8_t, 256> rec{};
        for (auto& b : rec)
            b = static_cast<std::uint8_t>(rng());
        // Version 1 gives the reset layout without decoding anything, so just 0 and 2 are drawn.
        rec[0] = static_cast<std::uint8_t>(rng() % 2 ? 0 : 2);
        const auto l = THarmonicaLayout::CreateFromPacked(rec);
        ASSERT_LE(l->nDiskantRow, 5);
        ASSERT_LE(l->nBassRow, 6);
        for (int r = 1; r <= 6; ++r)
            ASSERT_LE(l->nBass[r], 20);
        TTextLines lines;
        // The section writer and the key search work on the decoded layout, so they too have to
        // cope with whatever the random bytes produced.
        l->WriteSection(lines);
        std::uint8_t row = 0, head = 0;
        bool push = true;
        for (int key = 1; key < 128; ++key)
            (void)AccordionKeyToNotation(l.get(), static_cast<std::uint8_t>(key), row, push, head);
    }
}

} // namespace test_harmonica_stream
} // namespace
