/*
 * Checks the key map of a piece: conversion between key codes and accidentals, transposing,
 * editing by bar, and the binary and text forms. A map is a list of entries holding bar, tick and
 * key code, each in force until the next one. A new map already holds an entry for bar 1 at tick 0
 * with code 0, and SetKeyAtBar keeps neighbouring entries different by dropping or merging equal
 * ones. Most tests edit a map, flatten it with keys() and compare the string; the stream tests
 * pass the bytes of writeMap() back through a TReader.
 */
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "model/u_Tonart.h"

namespace {
namespace test_tonart {

namespace {

// Turns an entry into "bar@tick:code ", so one comparison covers count, order and values. The
// blank after the last entry stays, which is why the expected strings end in a space.
std::string keys(const TTonartListe& map)
{
    std::string s;
    for (const auto& e : map)
        s += std::to_string(e->BarNr) + "@" + std::to_string(e->Tick) + ":" + std::to_string(e->Tonart) + " ";
    return s;
}

std::vector<std::uint8_t> writeMap(const TTonartListe& map, int streamVersion)
{
    TMemoryStream s;
    {
        // The inner block destroys the writer before the bytes are taken from the stream; reading
        // them while the writer still lives could miss what it has not yet handed over.
        TWriter w(s);
        w.SetStreamVersion(static_cast<std::uint16_t>(streamVersion));
        map.WriteToWriter(w);
    }
    return s.Bytes();
}

} // namespace

TEST(KeyMap, CodesAndAccidentals)
{
    // The index is the key code, the value its accidentals: sharps positive, flats negative.
    // Sixteen codes share fifteen values, since 13 and 14 both mean five sharps, so the way back
    // has to pick one and gives 13.
    const int acc[16] = {0, 7, -5, 2, -3, 4, -1, 6, -6, 1, -4, 3, -2, 5, 5, -7};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(KeySignatureAccidentals(c), acc[c]) << c;
    EXPECT_EQ(KeySignatureAccidentals(16), 0);
    EXPECT_EQ(KeySignatureAccidentals(-1), 0);
    for (int a = -7; a <= 7; ++a)
        EXPECT_EQ(KeySignatureAccidentals(KeyCodeOfAccidentals(a)), a) << a;
    EXPECT_EQ(KeyCodeOfAccidentals(5), 13);
    EXPECT_EQ(KeyCodeOfAccidentals(8), 0);
    EXPECT_EQ(KeyCodeOfAccidentals(-8), 0);
    // These are exactly the codes with a negative value in the table above. Code 0, without
    // accidentals, and codes outside the table count as sharp keys.
    for (int c : {2, 4, 6, 8, 10, 12, 15})
        EXPECT_FALSE(IsSharpKey(c)) << c;
    for (int c : {0, 1, 3, 5, 7, 9, 11, 13, 14, 16, 200})
        EXPECT_TRUE(IsSharpKey(c)) << c;
}

TEST(KeyMap, Transpose)
{
    // The flag second picks the other code where a pitch has two: 6 up 1 gives 7 or 8, 0 down 1
    // gives 13 or 14. Semitones count modulo 12, so 1000003 acts as 7 and takes 9 to 3. Code 200
    // is returned as it is for a shift of 0, but otherwise starts from code 0, so 3 up gives 4.
    struct Case {
        int code, semitones;
        bool second;
        int result;
    } cases[] = {
        {0, 2, false, 3},   {6, 1, false, 7},    {6, 1, true, 8},    {13, 12, false, 13},
        {0, -24, false, 0}, {0, -25, false, 13}, {0, -1, false, 13}, {0, -1, true, 14},
        {0, -100, false, 10}, // -100 is 8 up modulo 12: A flat
        {0, 1, false, 2},   {0, 1, true, 1},     {15, 1, false, 0},  {14, 0, false, 14},
        {200, 0, false, 200}, {200, 3, false, 4}, {9, 1000003, false, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransposeKey(c.code, c.semitones, c.second), c.result) << c.code << " " << c.semitones;
    EXPECT_THROW((void)TransposeKey(256, 1, false), zor::ZorError);

    TTonartListe map;
    map.SetKeyAtBar(5, 1536, 9);
    map.SetKeyAtBar(9, 3072, 6);
    // The end tick is exclusive, so the entry at 3072 keeps its 6, while the one at 1536 goes from
    // 9 to 11.
    map.TransposeRange(2, 1000, 3072); // only the entry of bar 5
    EXPECT_EQ(keys(map), "1@0:0 5@1536:11 9@3072:6 ");
}

TEST(KeyMap, SetKeyAtBarKeepsNeighboursDifferent)
{
    TTonartListe map;
    map.SetKeyAtBar(5, 1536, 0); // the key in force
    EXPECT_EQ(keys(map), "1@0:0 ");
    map.SetKeyAtBar(5, 1536, 9);
    map.SetKeyAtBar(9, 3072, 0);
    EXPECT_EQ(keys(map), "1@0:0 5@1536:9 9@3072:0 ");
    EXPECT_EQ(KeyAtBar(map, 4), 0);
    EXPECT_EQ(KeyAtBar(map, 5), 9);
    EXPECT_EQ(KeyAtBar(map, 100), 0);
    // FindAtBar gives the entry in force but passes over the first one: bar 4 has only the start
    // key and yields null, bar 7 yields the entry of bar 5. KeyAtBar does count the first entry.
    EXPECT_EQ(map.FindAtBar(4), nullptr);
    EXPECT_EQ(map.FindAtBar(7)->BarNr, 5);
    EXPECT_TRUE(map.HasEntryAtTick(3072));
    EXPECT_FALSE(map.HasEntryAtTick(0)); // the first entry does not count
    map.SetKeyAtBar(7, 2300, 3); // inserted between
    EXPECT_EQ(keys(map), "1@0:0 5@1536:9 7@2300:3 9@3072:0 ");
    map.SetKeyAtBar(5, 1, 0); // back to the start key: it goes, its tick is not taken
    EXPECT_EQ(keys(map), "1@0:0 7@2300:3 9@3072:0 ");
    map.SetKeyAtBar(1, 0, 3); // the first entry takes the code; its neighbour goes
    EXPECT_EQ(keys(map), "1@0:3 9@3072:0 ");
    EXPECT_EQ(map.GetFirstKey(), 3);

    TTonartListe empty;
    // Clearing takes away the first entry as well, and the lookups must then fall back to code 0
    // instead of reading an entry.
    empty.ClearAndFree();
    EXPECT_EQ(KeyAtBar(empty, 3), 0);
    EXPECT_EQ(empty.GetFirstKey(), 0);
}

TEST(KeyMap, ShiftCopyScale)
{
    TTonartListe map;
    map.SetKeyAtBar(5, 1536, 9);
    map.SetKeyAtBar(9, 3072, 6);
    // ShiftFrom includes the entry exactly at the given tick, so 1536 moves to 1920 and its bar
    // from 5 to 6. ShiftBack below leaves the entry at 1920 and moves only 3456 back to 3072.
    map.ShiftFrom(1536, 384, 1);
    EXPECT_EQ(keys(map), "1@0:0 6@1920:9 10@3456:6 ");
    map.ShiftBack(1920, 384, 1); // after the tick only
    EXPECT_EQ(keys(map), "1@0:0 6@1920:9 9@3072:6 ");
    map.ShiftFrom(0, 10, 10); // the first entry never moves
    EXPECT_EQ(map.First()->Tick, 0);

    TTonartListe clip;
    // Without this the clip would still hold its own entry for bar 1. CopyRange makes ticks
    // relative to the start, 1930 - 1000 = 930, but keeps bar number 16; the entry at the end tick
    // 3082 is left out.
    clip.ClearAndFree();
    map.CopyRange(1000, 3082, clip);
    EXPECT_EQ(keys(clip), "16@930:9 ");
    EXPECT_EQ(map.IndexOfTick(TTonartObj(0, 1930, 0)), 1);
    EXPECT_EQ(map.IndexOfTick(TTonartObj(0, 5, 0)), -1);

    map.ScaleTicks(0.5);
    EXPECT_EQ(keys(map), "1@0:0 16@965:9 19@1541:6 "); // 1930 / 2, 3082 / 2
    TTonartListe odd;
    odd.SetKeyAtBar(2, 5, 3);
    odd.ScaleTicks(0.5);
    EXPECT_EQ(odd.Items(1)->Tick, 2); // 2.5 rounds to even

    auto copy = TTonartListe::CreateCopy(map);
    // Changes the source after copying, which would show in the copy if the two shared entries.
    map.SetFirstKey(4);
    EXPECT_EQ(copy->GetFirstKey(), 0);
    EXPECT_EQ(keys(*copy), "1@0:0 16@965:9 19@1541:6 ");
}

TEST(KeyMap, BinaryFormsOfEachVersion)
{
    // Fifteen entries with codes 1 to 15, so each code except 0 passes through the stream.
    TTonartListe map;
    map.SetFirstKey(1);
    for (int c = 2; c < 16; ++c)
        map.Add(std::make_unique<TTonartObj>(c, c * 100, static_cast<std::uint8_t>(c)));

    // Current streams keep the codes.
    auto bytes = writeMap(map, 5);
    ASSERT_EQ(bytes.size(), 6u + 15u * 11u);
    EXPECT_EQ(bytes[6], 263 & 0xFF);
    EXPECT_EQ(bytes[7], 263 >> 8);
    {
        TMemoryStream in(bytes);
        TReader r(in);
        r.LoadedObjectVersions = DefaultCurrentObjectVersions();
        // With key version 0 the reader would convert the codes, and the comparison below would no
        // longer test a plain round trip.
        ASSERT_NE(r.LoadedObjectVersions[ovi::TonartObj], 0);
        auto back = TTonartListe::CreateFromReader(r);
        EXPECT_EQ(keys(*back), keys(map));
    }

    // Version 2: two-byte bars, codes from 2 on one lower, code 1 stays.
    bytes = writeMap(map, 2);
    ASSERT_EQ(bytes.size(), 6u + 15u * 9u);
    for (int i = 0; i < 15; ++i) {
        // After the 6 header bytes come 9 bytes an entry: a two-byte tag, a two-byte bar, then the
        // code at offset 4. Codes 1 and 2 are both stored as 1, so the reading test below compares
        // with the stored byte and not with the map.
        const int stored = bytes[6u + 9u * static_cast<unsigned>(i) + 4u];
        const int code = map.Items(i)->Tonart;
        EXPECT_EQ(stored, code >= 2 ? code - 1 : code) << code;
    }
    {
        // Read with key version 0: stored 1-12 become 2-13, 13 and up become 0.
        TMemoryStream in(bytes);
        TReader r(in);
        // Bars take two bytes in this stream; with the wrong width the reader would lose its place
        // at the first entry.
        r.IntSize = 2;
        r.LoadedObjectVersions = ObjectVersionsOfHeader2();
        r.LoadedObjectVersions[ovi::TonartObj] = 0;
        auto back = TTonartListe::CreateFromReader(r);
        ASSERT_EQ(back->Count(), 15);
        for (int i = 0; i < 15; ++i) {
            const int stored = bytes[6u + 9u * static_cast<unsigned>(i) + 4u];
            EXPECT_EQ(back->Items(i)->Tonart, stored >= 1 && stored <= 12 ? stored + 1 : 0) << stored;
            EXPECT_EQ(back->Items(i)->BarNr, map.Items(i)->BarNr);
            EXPECT_EQ(back->Items(i)->Tick, map.Items(i)->Tick);
        }
    }

    // Damaged streams raise.
    for (std::vector<std::uint8_t> bad : {std::vector<std::uint8_t>{9, 0, 9, 0, 8, 0, 7, 1, 0, 0},
                                          std::vector<std::uint8_t>{1, 0}}) {
        // The first stream holds 10 bytes, the header and 4 of the 11 an entry needs. The second
        // ends inside the header.
        TMemoryStream in(bad);
        TReader r(in);
        EXPECT_THROW((void)TTonartListe::CreateFromReader(r), zor::ZorError);
    }
}

TEST(KeyMap, TextForm)
{
    TTonartListe map;
    map.SetKeyAtBar(5, 1536, 9);
    std::vector<std::string> lines{"<TuneList>"};
    map.WriteToText(lines, " ");
    lines.emplace_back("</TuneList>");
    const std::vector<std::string> expected{"<TuneList>",  " <TonartObj>", "  Tick=0",    "  BarNr=1",
                                            "  Tonart=0",  " </TonartObj>", " <TonartObj>", "  Tick=1536",
                                            "  BarNr=5",   "  Tonart=9",   " </TonartObj>", "</TuneList>"};
    EXPECT_EQ(lines, expected);

    TTonartListe back;
    back.SetFirstKey(6); // not cleared: bar 1 of the text changes it
    int index = 0;
    back.ReadFromText(lines, index, "</TuneList>");
    EXPECT_EQ(index, 11);
    EXPECT_EQ(keys(back), keys(map));

    // A key missing from a block keeps the value of the block before.
    std::vector<std::string> partial{"<TuneList>", "<TonartObj>", " BarNr=3", " Tonart=4", " Tick=700", "</TonartObj>",
                                     "<TonartObj>", " BarNr=8", "</TonartObj>", "</TuneList>"};
    TTonartListe p;
    index = 0;
    p.ReadFromText(partial, index, "</TuneList>");
    EXPECT_EQ(keys(p), "1@0:0 3@700:4 "); // bar 8 with key 4 again merges away

    // A value that is no number, one above the 255 a byte can hold, and an empty one.
    for (const char* line : {" Tonart=x", " Tonart=300", " BarNr="}) {
        std::vector<std::string> bad{"<TuneList>", "<TonartObj>", line, "</TonartObj>", "</TuneList>"};
        TTonartListe m;
        index = 0;
        EXPECT_THROW(m.ReadFromText(bad, index, "</TuneList>"), zor::ZorError) << line;
    }
}

// A key map text cut short (no list end tag, or an entry without its own)
// raises the reader's error and changes neither the map nor the index.
TEST(KeyMap, TextWithoutEndTagChangesNothing)
{
    const std::vector<std::string> noListEnd{"<TuneList>", "<TonartObj>", " BarNr=3", " Tonart=4", " Tick=700",
                                             "</TonartObj>"};
    const std::vector<std::string> noEntryEnd{"<TuneList>", "<TonartObj>", " BarNr=3", " Tonart=4", " Tick=700"};
    for (const auto* lines : {&noListEnd, &noEntryEnd}) {
        TTonartListe map;
        map.SetKeyAtBar(5, 1536, 9);
        // The first text holds a complete entry for bar 3 before it breaks off. Entries must
        // therefore not reach the map until the list end tag is found.
        const std::string before = keys(map);
        int index = 0;
        EXPECT_THROW(map.ReadFromText(*lines, index, "</TuneList>"), EReadError);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(keys(map), before);
    }
}

} // namespace test_tonart
} // namespace
