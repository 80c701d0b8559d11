// The style reader: time base, section starts and the channel-table index of
// style files made by the program's own writer, one hand-made file, and
// every cut of a file.
#include <gtest/gtest.h>

#include <string>

#include "styles/u_StyReader.h"
#include "sty_test_style.h"

namespace {
namespace test_sty_reader {

using namespace stytest;

std::string idAt(const StyPlayerState& st, std::int32_t pos)
{
    // Reads four bytes without a bounds check, so pos + 4 must lie within Bytes.
    return std::string(st.Bytes.begin() + pos, st.Bytes.begin() + pos + 4);
}

TTrack twoSections()
{
    TTrack t;
    t.marker(0, "SETUP").ev(0, {0xC8, 5}).marker(0, "Main A").on(0, 8, 60).off(96, 8, 60).marker(0, "Main B");
    t.on(0, 8, 62).off(96, 8, 62).end();
    return t;
}

TEST(StyReader, MergedGroupIndexesBothSections)
{
    TCASM_CtabList tables;
    for (int section : {0, 4}) { // Main A, Main B: equal tables merge into one "CSEG"
        tables.Add(table(section, 8, 9));
        tables.Add(table(section, 9, 10));
    }
    StyPlayerState st;
    LoadStyleBytes(st, style(twoSections(), tables));
    // The index is the table's section number plus one: 0 becomes 1 and 4 becomes 5.
    EXPECT_EQ(st.TableCount[1], 2);
    EXPECT_EQ(st.TableCount[5], 2);
    EXPECT_EQ(st.TableStart[1], st.TableStart[5]);
    // A start of 0 means that a section has no tables.
    EXPECT_NE(st.TableStart[1], 0);
    EXPECT_EQ(idAt(st, st.TableStart[1]), "Ctab");
    // The tables of a group stand directly behind one another, so their positions differ by one
    // whole chunk.
    EXPECT_EQ(st.TablePositions[1][1] - st.TablePositions[1][0], StyCtabChunkBytes);
}

TEST(StyReader, TimeBaseFromTheTrack)
{
    struct TCase {
        int Division;
        // The second byte is the power of two of the denominator, so a bar is numerator * 4 *
        // Division >> power: for 6/8 at 96 that is 6 * 384 / 8 = 288. The lengths are passed
        // explicitly because a zero byte, as in the power 0 case, would end a plain literal.
        std::string Data; // time signature data
        std::int32_t Bar;
    };
    const TCase cases[] = {
        {96, std::string("\x03\x02\x18\x08", 4), 288},  // 3/4
        {96, std::string("\x06\x03\x18\x08", 4), 288},  // 6/8
        {480, std::string("\x04\x02\x18\x08", 4), 1920}, // 4/4 at 480
        {96, std::string("\x02\x01\x18\x08", 4), 384},  // 2/2
        {96, std::string("\x03\x00\x18\x08", 4), 1152}, // power 0: 3 whole notes
        {96, std::string("\x05\x04\x18\x08", 4), 120},  // 5/16
    };
    for (const TCase& c : cases) {
        TTrack t;
        t.meta(0, 88, c.Data).on(0, 8, 60).off(10, 8, 60).end();
        StyPlayerState st;
        LoadStyleBytes(st, smf(t, c.Division));
        EXPECT_EQ(st.Resolution, c.Division);
        EXPECT_EQ(st.BarLength, c.Bar) << c.Division << " " << int(c.Data[0]) << "/" << int(c.Data[1]);
    }
}

TEST(StyReader, TempoOutOfRangeGives120)
{
    // Tempo is 60,000,000 / microseconds. 200000 would be 300 bpm and 3100000 about 19.4, both
    // refused, while 2500000 gives 24 and is kept. Zero must not reach the division.
    const std::pair<std::uint32_t, double> cases[] = {
        {500000, 120.0}, {200000, 120.0}, {600000, 100.0}, {0, 120.0}, {3100000, 120.0}, {2500000, 24.0}};
    for (const auto& [us, bpm] : cases) {
        TTrack t;
        // The brace list keeps zero bytes, which the case of 0 needs: its data is three of them.
        t.meta(0, 81, std::string{char(us >> 16), char((us >> 8) & 0xFF), char(us & 0xFF)}).end();
        StyPlayerState st;
        // A value that no case expects, so a load that left the tempo alone would fail.
        st.Tempo = 77;
        LoadStyleBytes(st, smf(t));
        EXPECT_DOUBLE_EQ(st.Tempo, bpm) << us;
    }
}

TEST(StyReader, MarkersGiveSectionStarts)
{
    TTrack t;
    t.on(0, 8, 60).off(10, 8, 60);
    // 14 bytes of file header and 8 of track header come before the first event.
    const std::size_t first = 22;
    t.marker(0, "Verse");          // no section name: moves Main A
    const std::size_t afterVerse = 22 + t.b.size();
    t.on(0, 8, 60).off(10, 8, 60).marker(0, "Fill In BB");
    const std::size_t afterFill = 22 + t.b.size();
    t.on(0, 8, 60).off(10, 8, 60).marker(0, "SETUP");
    const std::size_t afterSetup = 22 + t.b.size();
    t.end();
    StyPlayerState st;
    LoadStyleBytes(st, smf(t));
    // A section starts just behind its marker event, at the delta time of the event that follows.
    EXPECT_EQ(st.SectionStart[1], static_cast<std::int32_t>(afterVerse));
    EXPECT_EQ(st.SectionStart[6], static_cast<std::int32_t>(afterFill));
    // The start of SETUP is kept at index 15, although SectionFromMarker gives 21 for the name.
    EXPECT_EQ(st.SectionStart[15], static_cast<std::int32_t>(afterSetup));
    EXPECT_EQ(st.SectionStart[5], static_cast<std::int32_t>(first)); // no marker: the first event
    // A later "Main A" moves it again.
    TTrack u = t;
    // The end of track takes four bytes with its delta time: 00 FF 2F 00.
    u.b.resize(u.b.size() - 4); // without the end of track
    u.marker(0, "Main A");
    const std::size_t afterMain = 22 + u.b.size();
    u.end();
    // The same state is loaded again, so the starts of the first file must give way to the new
    // ones.
    LoadStyleBytes(st, smf(u));
    EXPECT_EQ(st.SectionStart[1], static_cast<std::int32_t>(afterMain));
    EXPECT_EQ(SectionFromMarker("Main A"), 1);
    EXPECT_EQ(SectionFromMarker("Fill In BA"), 12);
    EXPECT_EQ(SectionFromMarker("Fill In BAx"), 12); // compared on ten characters
    EXPECT_EQ(SectionFromMarker("SETUP"), 21);
    EXPECT_EQ(SectionFromMarker("main a"), 1);
}

TEST(StyReader, WithoutCasmNoTables)
{
    StyPlayerState st;
    LoadStyleBytes(st, smf(twoSections()));
    for (int s = 0; s < 16; ++s) {
        EXPECT_EQ(st.TableCount[static_cast<std::size_t>(s)], 0);
        EXPECT_EQ(st.TableStart[static_cast<std::size_t>(s)], 0);
    }
    // The default routing: channels 8-14 to slots 0-6, slot 1 the bass.
    EXPECT_EQ(st.ChannelMap[9], 1);
    EXPECT_EQ(st.Slots[1].NTT, 3);
    EXPECT_EQ(st.ChannelMap[15], StyUnrouted);
}

TEST(StyReader, SectionsWithoutTablesFallBackToMainAThenBThenC)
{
    TCASM_CtabList tables;
    // Main C comes first in the file, yet Main A takes its tables from Main B: the search follows
    // the order A, B, C and not the file.
    tables.Add(table(8, 8, 9)); // Main C
    tables.Add(table(4, 8, 10)); // Main B
    tables.Add(table(4, 9, 11));
    StyPlayerState st;
    LoadStyleBytes(st, style(twoSections(), tables));
    EXPECT_EQ(st.TableCount[9], 1);
    EXPECT_EQ(st.TableCount[5], 2);
    EXPECT_EQ(st.TableCount[1], 2); // from Main B, the first with tables
    EXPECT_EQ(st.TableStart[1], st.TableStart[5]);
    // Index 0 has no table either and is filled from Main B in the same way.
    EXPECT_EQ(st.TableCount[0], 2);
}

TEST(StyReader, Ctb2GroupsAreSkippedAndLaterGroupsIndexed)
{
    TCASM_CtabList tables;
    tables.Add(table(0, 8, 9, 1)); // Main A: "Ctb2"
    tables.Add(table(0, 9, 10, 1));
    tables.Add(table(4, 8, 9, 0)); // Main B: "Ctab"
    tables.Add(table(4, 9, 12, 0));
    tables.Add(table(8, 10, 11, 0)); // Main C: "Ctab"
    StyPlayerState st;
    LoadStyleBytes(st, style(twoSections(), tables));
    EXPECT_EQ(st.TableCount[5], 2);
    EXPECT_EQ(st.TableCount[9], 1);
    ASSERT_EQ(st.TablePositions[5].size(), 2u);
    for (const std::int32_t p : st.TablePositions[5])
        EXPECT_EQ(idAt(st, p), "Ctab");
    // 8 skips the chunk's id and length, and byte 9 of the data is the output channel. 12 marks
    // this as the second table of Main B.
    EXPECT_EQ(st.Bytes[static_cast<std::size_t>(st.TablePositions[5][1] + 8 + 9)], 12);
    // Main A holds only "Ctb2" tables: it takes Main B's.
    EXPECT_EQ(st.TableCount[1], 2);
}

TEST(StyReader, LeadingSpaceInNamesIsNotRecognised)
{
    TTrack t = twoSections();
    ByteVec b = smf(t);
    ByteVec casm;
    // The name is compared as it stands, without trimming. As no main section then has tables,
    // there is nothing to fall back on and all sixteen counts stay 0.
    const std::string names = " Main A";
    ByteVec cseg{'S', 'd', 'e', 'c'};
    put32(cseg, static_cast<std::uint32_t>(names.size()));
    cseg.insert(cseg.end(), names.begin(), names.end());
    TMemoryStream s;
    table(0, 8, 9)->WriteChunk(s);
    cseg.insert(cseg.end(), s.Bytes().begin(), s.Bytes().end());
    casm = {'C', 'A', 'S', 'M'};
    // The CASM length also covers the 8 bytes of the CSEG id and length.
    put32(casm, static_cast<std::uint32_t>(cseg.size() + 8));
    casm.insert(casm.end(), {'C', 'S', 'E', 'G'});
    put32(casm, static_cast<std::uint32_t>(cseg.size()));
    casm.insert(casm.end(), cseg.begin(), cseg.end());
    b.insert(b.end(), casm.begin(), casm.end());
    StyPlayerState st;
    LoadStyleBytes(st, b);
    for (int s2 = 0; s2 < 16; ++s2)
        EXPECT_EQ(st.TableCount[static_cast<std::size_t>(s2)], 0);
}

// A hand-made file: running status, tempo, time signature, markers, SysEx,
// an "OTSc" chunk whose inner groups are read, and an unknown chunk that
// ends the index.
TEST(StyReader, HandMadeFile)
{
    // With running status, 30 3E 64 is a delta of 48, key 62 and velocity 100 under the earlier
    // 98. The SysEx length of 3 includes the closing F7; a miscount there would shift all that
    // follows.
    const ByteVec track = {
        0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0,        // tempo 600000: 100 bpm
        0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08,  // 3/4
        0x00, 0xFF, 0x06, 0x05, 'S', 'E', 'T', 'U', 'P', // marker
        0x00, 0xF0, 0x03, 0x43, 0x10, 0xF7,              // SysEx
        0x00, 0xFF, 0x06, 0x06, 'M', 'a', 'i', 'n', ' ', 'A',
        0x00, 0x98, 0x3C, 0x64, 0x30, 0x3E, 0x64,        // running status
        0x30, 0x3C, 0x00, 0x00, 0x3E, 0x00,
        0x00, 0xFF, 0x06, 0x06, 'M', 'a', 'i', 'n', ' ', 'B',
        0x00, 0x99, 0x24, 0x64, 0x60, 0x89, 0x24, 0x00,
        0x00, 0xFF, 0x2F, 0x00,
    };
    ByteVec b{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    put32(b, static_cast<std::uint32_t>(track.size()));
    b.insert(b.end(), track.begin(), track.end());
    auto group = [](const std::string& names, int dest) {
        ByteVec g{'C', 'S', 'E', 'G'};
        TMemoryStream s;
        // Every group's table carries section number 0, so the name in "Sdec" decides where it is
        // indexed. The output channel tells the groups apart.
        table(0, 8, dest)->WriteChunk(s);
        put32(g, static_cast<std::uint32_t>(8 + names.size() + s.Bytes().size()));
        g.insert(g.end(), {'S', 'd', 'e', 'c'});
        put32(g, static_cast<std::uint32_t>(names.size()));
        g.insert(g.end(), names.begin(), names.end());
        g.insert(g.end(), s.Bytes().begin(), s.Bytes().end());
        return g;
    };
    const ByteVec a = group("Main A", 9), bb = group("Main B", 10), c = group("Main C", 11);
    ByteVec otsc{'O', 'T', 'S', 'c'};
    put32(otsc, static_cast<std::uint32_t>(bb.size()));
    otsc.insert(otsc.end(), bb.begin(), bb.end());
    ByteVec unknown{'X', 'Y', 'Z', 'W', 0, 0, 0, 0};
    ByteVec casm{'C', 'A', 'S', 'M'};
    // The length spans Main C's group too, so it is the unknown chunk that stops the index and not
    // the end of CASM.
    put32(casm, static_cast<std::uint32_t>(a.size() + otsc.size() + unknown.size() + c.size()));
    casm.insert(casm.end(), a.begin(), a.end());
    casm.insert(casm.end(), otsc.begin(), otsc.end());
    casm.insert(casm.end(), unknown.begin(), unknown.end());
    casm.insert(casm.end(), c.begin(), c.end());
    b.insert(b.end(), casm.begin(), casm.end());

    StyPlayerState st;
    LoadStyleBytes(st, b);
    EXPECT_DOUBLE_EQ(st.Tempo, 100.0);
    EXPECT_EQ(st.BarLength, 288);
    // The tempo, time signature and marker events take 7, 8 and 9 bytes, so SETUP starts at 46.
    EXPECT_EQ(st.SectionStart[15], 22 + 7 + 8 + 9);
    // The explicit length keeps the leading zero, which is the delta time before the first note.
    EXPECT_EQ(idAt(st, st.SectionStart[1]), std::string("\x00\x98\x3C\x64", 4));
    EXPECT_FALSE(st.NoNoteYet);
    EXPECT_EQ(st.TableCount[1], 1);
    EXPECT_EQ(st.TableCount[5], 1); // inside "OTSc"
    EXPECT_EQ(st.Bytes[static_cast<std::size_t>(st.TablePositions[5][0] + 8 + 9)], 10);
    // Main C falls back to Main A's table with channel 9; its own would show 11.
    EXPECT_EQ(st.Bytes[static_cast<std::size_t>(st.TablePositions[9][0] + 8 + 9)], 9); // after the unknown chunk: none
}

TEST(StyReader, VariableLengthNumbersStopAtFourBytes)
{
    struct TCase {
        ByteVec In;
        std::uint32_t Value;
        int Bytes;
    };
    // Each byte adds seven bits: 81 00 is 1 * 128 + 0, and 81 80 80 80 is 1 * 128 * 128 * 128 =
    // 0x200000.
    const TCase cases[] = {
        {{0x00}, 0, 1},
        {{0x81, 0x00}, 128, 2},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, 4},
        {{0x81, 0x80, 0x80, 0x80, 0x00}, 0x00200000, 4},   // a fifth byte is not read
        {{0x81, 0x80}, 128, 2},                                // cut: stops at the end
        {{}, 0, 0},
    };
    for (const TCase& c : cases) {
        StyPlayerState st;
        st.Bytes = c.In;
        // Starts at 99 so that the empty input proves the value is set to 0 even when no byte is
        // read.
        std::uint32_t v = 99;
        EXPECT_EQ(ReadVarLen(st, v), c.Bytes);
        EXPECT_EQ(v, c.Value);
        EXPECT_EQ(st.Pos, static_cast<std::size_t>(c.Bytes));
    }
}

TEST(StyReader, EveryCutOfAFileScansSafely)
{
    TCASM_CtabList tables;
    tables.Add(table(0, 8, 9, 1));
    tables.Add(table(4, 8, 9, 0));
    tables.Add(table(4, 9, 10, 0));
    tables.Add(table(8, 10, 11, 0));
    TTrack t = twoSections();
    t.b.resize(t.b.size() - 4);
    // Adds a SysEx, a tempo and a time signature behind the notes, so that cuts also fall inside
    // length-prefixed events.
    t.ev(0, {0xF0, 0x05, 1, 2, 3, 4, 0xF7}).meta(0, 81, "\x07\xA1\x20").meta(0, 88, std::string("\x04\x02\x18\x08", 4));
    t.end();
    const ByteVec whole = style(t, tables);
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        // A new state for every cut, so positions from a longer or shorter prefix cannot hide a
        // fault.
        StyPlayerState st;
        LoadStyleBytes(st, ByteVec(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
        for (std::size_t s = 0; s < 16; ++s) {
            EXPECT_LE(st.SectionStart[s], static_cast<std::int32_t>(n));
            // The whole chunk must fit in the prefix, not just its id: a table cut in the middle
            // must not be indexed.
            for (const std::int32_t p : st.TablePositions[s])
                EXPECT_LE(p + StyCtabChunkBytes, static_cast<std::int32_t>(n)) << n;
        }
        EXPECT_LE(st.Pos, n);
    }
}

} // namespace test_sty_reader
} // namespace
