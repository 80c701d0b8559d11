// Note and drum maps: key table, lookups, the stored forms inside layouts and
// the map file "MidiMap.ini" with its default.

#include <gtest/gtest.h>

#include <random>

#include "model/u_InstrLib.h"
#include "model/u_NotenMap.h"
#include "model/u_TrackHeader.h"
#include "tests/model/model_test_util.h"
#include "tests/support/temp_folder.h"
#include "Zor_Lib/zor_Strings.h"

namespace {
namespace test_NotenMap {

namespace {

// Makes one map entry: line goes into MapKey and head into Value. The colours keep their defaults,
// and nothing is checked here, so entries out of range can be built as well.
std::unique_ptr<TMapValue> entry(int key, int line, int head, const std::string& name = "", int voice = 0)
{
    auto e = std::make_unique<TMapValue>();
    e->Key = key;
    e->MapKey = line;
    e->Value = head;
    e->Name = name;
    e->Voice = static_cast<std::uint8_t>(voice);
    return e;
}

std::unique_ptr<TNotenMap> drumMap()
{
    auto m = TNotenMap::Create("Kit", "ColorDrum", 1, 1, 0, 1, 0, 0, 1);
    m->Maps.Add(entry(36, 62, 0, "Bass Drum"));
    m->Maps.Add(entry(38, 72, 4, "Snare, loose", 2));
    m->Maps.Add(entry(36, 64, 1, "Kick 2"));
    m->Maps.Items(1)->Color = 255;
    m->Maps.Items(1)->NColor = 0x1F00; // fits the 2-byte width of old streams
    // Adding entries does not update the key table. It has to be rebuilt once the list is
    // complete, or the lookups would answer from the old table.
    m->RebuildKeyTable();
    return m;
}

std::vector<std::uint8_t> mapBytes(const TNotenMap& m, int stream = 5)
{
    return writeBytes([&](TWriter& w) {
        // The version must be set before writing, as it decides the integer width: 2 bytes for
        // stream 2 and 4 bytes for stream 5.
        w.SetStreamVersion(static_cast<std::uint16_t>(stream));
        m.WriteToWriter(w);
    });
}

std::unique_ptr<TNotenMap> readMap(std::vector<std::uint8_t> bytes, int intSize = 4)
{
    TestReader t(std::move(bytes));
    // These bytes carry no stream header from which the reader could learn the width, so it is set
    // by hand and has to match the one used for writing. AtEnd then shows that the whole record
    // was used up.
    t.reader.IntSize = static_cast<std::uint16_t>(intSize);
    auto m = TNotenMap::CreateFromReader(t.reader);
    EXPECT_TRUE(t.reader.AtEnd());
    return m;
}

std::vector<std::string> fileLines(const std::string& path)
{
    TTextLines lines;
    EXPECT_TRUE(LoadTextLines(path, lines));
    return lines;
}

} // namespace

TEST(NotenMap, KeyTableTakesTheLaterEntryWhileFindKeyAnswersTheEarlier)
{
    auto m = drumMap();
    EXPECT_EQ(KeyTableLine(m->KeyTable, 36), 64);
    EXPECT_EQ(KeyTableHead(m->KeyTable, 36), 1);
    ASSERT_NE(m->FindKey(36), nullptr);
    EXPECT_EQ(m->FindKey(36)->Name, "Bass Drum");
    EXPECT_EQ(m->FindKey(37), nullptr);
    EXPECT_EQ(m->FindKey(-1), nullptr);
    EXPECT_EQ(m->FindKey(128), nullptr);
    // An unmapped key and a key beyond the table give the same answer, 254 for the line and 0 for
    // the head, so callers need no range check of their own.
    EXPECT_EQ(KeyTableLine(m->KeyTable, 37), NoMapLine);
    EXPECT_EQ(KeyTableLine(m->KeyTable, 128), NoMapLine);
    EXPECT_EQ(KeyTableHead(m->KeyTable, 200), 0);
    // The lowest key on a line; 254 for a line nobody uses.
    m->Maps.Add(entry(20, 72, 0));
    m->RebuildKeyTable();
    EXPECT_EQ(m->FindKeyOfLine(72), 20);
    EXPECT_EQ(m->FindKeyOfLine(64), 36);
    EXPECT_EQ(m->FindKeyOfLine(10), NoMapLine);
}

TEST(NotenMap, RebuildRaisesOnAnEntryOutOfRangeUnlessAskedToSkipIt)
{
    // One row for each limit: a key above 127, a key below 0, a line that does not fit into a byte
    // and a negative head.
    const int bad[][3] = {{128, 60, 0}, {-1, 60, 0}, {40, 256, 0}, {40, 60, -1}};
    for (const auto& b : bad) {
        auto m = drumMap();
        m->Maps.Add(entry(b[0], b[1], b[2]));
        const auto before = m->KeyTable;
        EXPECT_THROW(m->RebuildKeyTable(), zor::ZorError);
        // A failed rebuild leaves the old table untouched, so the map stays usable with its
        // earlier state.
        EXPECT_EQ(m->KeyTable, before);
        // With true the bad entry is left out of the table and the others are entered; the entry
        // itself is not the caller's to remove first.
        m->RebuildKeyTable(true);
        EXPECT_EQ(KeyTableLine(m->KeyTable, 38), 72);
    }
}

TEST(NotenMap, EntryFromTexts)
{
    auto e = TMapValue::Create("36", "62", "4", "Kick", 255, 7, 2);
    EXPECT_EQ(e->Key, 36);
    EXPECT_EQ(e->MapKey, 62);
    EXPECT_EQ(e->Value, 4);
    EXPECT_EQ(e->Voice, 2);
    // A text that is only partly a number raises an error instead of giving 3.
    EXPECT_THROW((void)TMapValue::Create("3x", "62", "4", "", 0, 0, 0), EConvertError);
    e->Clear();
    EXPECT_EQ(e->Key, 60);
    EXPECT_EQ(e->MapKey, 60);
    EXPECT_TRUE(e->Name.empty());
}

TEST(NotenMap, CreateFromKeyTableMakesTheDrumMapOfMappedKeys)
{
    TMapKeyTable t;
    for (int k = 0; k < 128; ++k) {
        // The table holds two bytes per key, the line at 2 * k and the head at 2 * k + 1. A key
        // without a line is marked by 254, not by 0.
        t[static_cast<std::size_t>(2 * k)] = NoMapLine;
        t[static_cast<std::size_t>(2 * k + 1)] = 0;
    }
    t[2 * 42] = 77;
    t[2 * 42 + 1] = 3;
    t[2 * 0] = 0; // key 0 on line 0
    auto m = TNotenMap::CreateFromKeyTable(t, 1);
    EXPECT_EQ(m->MapName, "DrumMap");
    EXPECT_EQ(m->Type, MapKindDrum);
    EXPECT_EQ(m->nLines, 1);
    EXPECT_TRUE(m->DrumSound);
    EXPECT_FALSE(m->NoSign);
    ASSERT_EQ(m->Maps.Count(), 2);
    EXPECT_EQ(m->Maps.Items(1)->Key, 42);
    EXPECT_EQ(m->Maps.Items(1)->Value, 3);
    // The table knows no names, so the entry is named after its line number.
    EXPECT_EQ(m->Maps.Items(1)->Name, "77");
    // Going from table to entries and back to a table loses nothing.
    EXPECT_EQ(m->KeyTable, t);
}

TEST(NotenMap, CreateReadsTheKindAndFlagsFromTheFileValues)
{
    struct Case {
        const char* type;
        std::uint8_t kind;
    } cases[] = {{"DRUM", 4}, {"ColorDrum", 4}, {"colornote", 3}, {"noType", 0}, {"DIATONIC", 0}};
    // Upper and lower case do not matter in the type name, and the colour forms are matched as
    // well. A name that is not recognised gives kind 0 instead of an error.
    for (const auto& c : cases)
        EXPECT_EQ(TNotenMap::Create("m", c.type, 5, 0, 0, 0, 0, 1, 0)->Type, c.kind) << c.type;
    auto m = TNotenMap::Create("m", "DRUM", 5, 1, 1, 1, 1, 1, 1);
    EXPECT_TRUE(m->NoSign && m->SteamHoriz && m->NoteText && m->PolyOn && m->ShortNeck);
    // This value is turned round on the way in, while the other flags are taken as they are.
    // Passing 0 in its place therefore gives a drum map, as the next check shows.
    EXPECT_FALSE(m->DrumSound); // the file's 1 means "not a drum map"
    EXPECT_TRUE(TNotenMap::Create("m", "DRUM", 5, 7, 0, 0, 0, 0, 0)->DrumSound);
}

TEST(NotenMapList, LookupsByIndexKindAndProduct)
{
    TNotenMapList l;
    // An index outside the list answers kind 1 here, whereas Get answers null for it.
    EXPECT_EQ(l.GetKind(0), 1);
    EXPECT_EQ(l.GetNthOfKind(0, true), nullptr);
    l.Add(TNotenMap::Create("Colours", "ColorNote", 5, 0, 0, 0, 0, 1, 0));
    l.Add(TNotenMap::Create("Drums", "DRUM", 5, 0, 0, 0, 0, 0, 0));
    l.Add(TNotenMap::Create("Lindfor chords", "ColorNote", 5, 0, 0, 0, 0, 1, 0));
    EXPECT_EQ(l.GetKind(1), 4);
    EXPECT_EQ(l.GetKind(3), 1);
    EXPECT_EQ(l.Get(-1), nullptr);
    // The number counts only the maps of the wanted sort, drum or not. In the order colour, drum,
    // colour the first drum map is item 1, and the second map that is no drum map is item 2.
    EXPECT_EQ(l.GetNthOfKind(0, true), l.Items(1));
    EXPECT_EQ(l.GetNthOfKind(1, false), l.Items(2));
    EXPECT_EQ(l.GetNthOfKind(1, true), nullptr);
    EXPECT_EQ(l.GetNthOfKind(-1, false), nullptr);
    EXPECT_EQ(l.FindOtherProductMap(), l.Items(2));
    l.DeleteAndFree(2);
    EXPECT_EQ(l.FindOtherProductMap(), nullptr);
    auto copy = TNotenMapList::CreateCopy(l);
    ASSERT_EQ(copy->Count(), 2);
    // The copy owns maps of its own; changing or deleting one list does not touch the other.
    EXPECT_NE(copy->Items(0), l.Items(0));
    EXPECT_EQ(copy->Items(1)->MapName, "Drums");
}

TEST(NotenMap, BinaryFormRoundTripsByteForByteInBothWidths)
{
    auto m = drumMap();
    for (int stream : {2, 5}) {
        const auto bytes = mapBytes(*m, stream);
        auto back = readMap(bytes, stream == 2 ? 2 : 4);
        // Writing the map read and comparing the bytes covers the stored fields together,
        // including the order of the two entries for key 36 on which the key table depends.
        EXPECT_EQ(mapBytes(*back, stream), bytes);
        EXPECT_EQ(back->KeyTable, m->KeyTable);
        EXPECT_EQ(back->Maps.Items(1)->Name, "Snare, loose");
        EXPECT_TRUE(back->ShortNeck);
    }
    // Old width: tag, name, kind, list header, then 2-byte integers.
    const auto old = mapBytes(*m, 2);
    // The tag is stored low byte first: 480 is E0 01.
    EXPECT_EQ(old[0] | (old[1] << 8), 480);
    auto copy = TNotenMap::CreateCopy(*m);
    EXPECT_EQ(mapBytes(*copy), mapBytes(*m));
}

TEST(NotenMap, DamagedStreamsEndWithTheReadersError)
{
    const auto good = mapBytes(*drumMap());
    // Cut anywhere: always the reader's error.
    for (std::size_t n = 0; n < good.size(); ++n) {
        TestReader t(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_THROW((void)TNotenMap::CreateFromReader(t.reader), zor::ZorError) << n;
    }
    // An entry's key outside 0-127 and its line outside 0-255, as another
    // writer could store them (ours leaves such entries out): the value is
    // patched where two maps differing in it differ.
    auto patched = [](auto set, std::int32_t value) {
        // The two maps differ only in the field that set changes, 1 in one and 2 in the other. The
        // first byte that differs is therefore the low byte of that field, and its place need not
        // be known beforehand.
        auto a = drumMap();
        auto b = drumMap();
        set(*a->Maps.Items(0), 1);
        set(*b->Maps.Items(0), 2);
        auto x = mapBytes(*a);
        const auto y = mapBytes(*b);
        for (std::size_t k = 0; k + 1 < x.size(); ++k)
            if (x[k] != y[k]) {
                // The value goes in as two bytes, low byte first: 300 becomes 2C 01. The higher
                // bytes of the field are already zero, because it held 1.
                x[k] = static_cast<std::uint8_t>(value & 0xFF);
                x[k + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
                break;
            }
        return x;
    };
    EXPECT_THROW(readMap(patched([](TMapValue& e, int v) { e.Key = v; }, 130)), EReadError);
    EXPECT_THROW(readMap(patched([](TMapValue& e, int v) { e.MapKey = v; }, 300)), EReadError);
    // Lines have a wider range than keys: 200 is accepted as a line although a key may only go up
    // to 127.
    EXPECT_NO_THROW(readMap(patched([](TMapValue& e, int v) { e.MapKey = v; }, 200)));
    // A huge entry count the stream cannot hold.
    auto counted = good;
    // The offset is 7: two bytes of tag, the length byte and three letters of "Kit", and the kind.
    // It changes if the name in drumMap does.
    const std::size_t listAt = 2 + 1 + 3 + 1; // tag, string "Kit", kind
    // This makes the count 65535 while the stream holds three entries, so reading has to end with
    // an error when the data runs out.
    counted[listAt] = 0xFF;
    counted[listAt + 1] = 0xFF;
    TestReader t(counted);
    EXPECT_THROW((void)TNotenMap::CreateFromReader(t.reader), zor::ZorError);
    // Fixed-seed mutations: either a map or the reader's error, nothing else.
    std::mt19937 rng(17);
    for (int i = 0; i < 400; ++i) {
        auto b = good;
        for (int k = 0; k < 3; ++k)
            b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        TestReader r(b);
        // Only ZorError and what derives from it is caught. Another exception leaves the loop and
        // fails the case.
        try {
            (void)TNotenMap::CreateFromReader(r.reader);
        } catch (const zor::ZorError&) {
        }
    }
}

TEST(NotenMap, TextFormRoundTripsAndOmitsDefaults)
{
    auto m = drumMap();
    // For a note map WriteToText writes the body alone; the caller puts the tags around it. The
    // reader in turn starts on the opening tag and stops on the closing one.
    std::vector<std::string> lines{"<NoteMap>"};
    m->WriteToText(lines, " ");
    lines.push_back("</NoteMap>");
    EXPECT_EQ(lines[1], "  MapName='Kit'");
    TNotenMap back;
    int i = 0;
    back.ReadFromText(lines, i, "</NoteMap>");
    EXPECT_EQ(i, static_cast<int>(lines.size()) - 1);
    std::vector<std::string> again{"<NoteMap>"};
    back.WriteToText(again, " ");
    again.push_back("</NoteMap>");
    EXPECT_EQ(again, lines);
    // The key table has no lines in the text. ReadFromText rebuilds it from the entries.
    EXPECT_EQ(back.KeyTable, m->KeyTable);
    EXPECT_EQ(mapBytes(back), mapBytes(*m));

    // No " Type=" line: kind 0; an entry at its defaults sits at key 60.
    const std::vector<std::string> plain{"<NoteMap>", " <MapList>", "  <Item>", "  </Item>", " </MapList>",
                                         "</NoteMap>"};
    i = 0;
    // The object still holds the drum map read before. Kind 0 and the entry at key 60 show that
    // reading first resets what the text does not mention.
    back.ReadFromText(plain, i, "</NoteMap>");
    EXPECT_EQ(back.Type, 0);
    EXPECT_EQ(KeyTableLine(back.KeyTable, 60), 60);
    // A key out of range in a layout is the reader's error.
    const std::vector<std::string> bad{"<NoteMap>", " <MapList>", "  <Item>", "   Key=200", "  </Item>",
                                       " </MapList>", "</NoteMap>"};
    i = 0;
    EXPECT_THROW(back.ReadFromText(bad, i, "</NoteMap>"), zor::ZorError);
}

TEST(NotenMap, EntryLinesHoldingMoreThanOneKeySetEveryKeyTheyHold)
{
    // Hand-edited entries: a line with one key is matched on it; a line
    // that holds a second key (here inside a value) sets each key it holds,
    // and a tag anywhere in a line still opens or ends an entry.
    const std::vector<std::string> lines{"<NoteMap>",
                                         " <MapList>",
                                         "  <Item>",
                                         "   Key=40",
                                         "   Name='Snare Voice=2'",
                                         "   NColor=3",
                                         "\tColor=9",
                                         "   Value=4 </Item>",
                                         "   Value=5",
                                         "  <Item> Key=42",
                                         "  </Item>",
                                         " </MapList>",
                                         "</NoteMap>"};
    // The blank in front belongs to the key. " NColor=" therefore does not count as Color, and the
    // line that starts with a tab does not set it either. "Value=5" stands between two entries and
    // reaches neither of them.
    TNotenMap m;
    int i = 0;
    m.ReadFromText(lines, i, "</NoteMap>");
    EXPECT_EQ(i, static_cast<int>(lines.size()) - 1);
    ASSERT_EQ(m.Maps.Count(), 2);
    const TMapValue& a = *m.Maps[0];
    EXPECT_EQ(a.Key, 40);
    EXPECT_EQ(a.Name, "Snare Voice=2");
    EXPECT_EQ(a.Voice, 2);
    EXPECT_EQ(a.NColor, 3);
    EXPECT_EQ(a.Color, 0) << "a key without its leading blank is no key";
    EXPECT_EQ(a.Value, 0) << "the line ending the entry is not read for keys";
    EXPECT_EQ(m.Maps[1]->Key, 60) << "the line opening an entry is not read for keys";
}

// ---------------------------------------------------------------- the map file

TEST(MidiMapFile, AMissingFileIsWrittenAsTheGeneralMidiDrumMap)
{
    TempFolder dir;
    const std::string path = dir.file(MidiMapFileName);
    std::unique_ptr<TNotenMapList> maps;
    // Loading has a side effect: when the file is absent, the default map is written to the path
    // and also returned in the list.
    LoadMidiMapFile(path, maps);
    ASSERT_TRUE(maps);
    ASSERT_EQ(maps->Count(), 1);
    const TNotenMap& gm = *maps->Items(0);
    EXPECT_EQ(gm.MapName, "GMDrumset");
    EXPECT_EQ(gm.Type, MapKindDrum);
    EXPECT_TRUE(gm.DrumSound);
    // The default map has an entry for each of the 128 keys, and those without a drum sound are
    // named by number, such as "Key 10".
    EXPECT_EQ(gm.Maps.Count(), 128);
    EXPECT_EQ(gm.FindKey(35)->Name, "acoustic Bass Drum");
    EXPECT_EQ(KeyTableLine(gm.KeyTable, 39), 65);
    EXPECT_EQ(KeyTableHead(gm.KeyTable, 39), 6);
    EXPECT_EQ(KeyTableLine(gm.KeyTable, 82), 67);
    EXPECT_EQ(gm.FindKey(10)->Name, "Key 10");
    EXPECT_EQ(KeyTableLine(gm.KeyTable, 127), 80);

    // The file is compared as raw bytes, since reading it as lines would hide the CR LF line ends.
    const auto raw = readBytes(path);
    const std::string text(raw.begin(), raw.end());
    // 29 characters are the first two lines with their line ends: 13 for the section and 16 for
    // the type.
    EXPECT_EQ(text.substr(0, 29), "[GMDrumset]\r\ntype=ColorDrum\r\n");
    EXPECT_NE(text.find("\r\n35=62,0,0,0,acoustic Bass Drum,0\r\n"), std::string::npos);
    // Saving the list read gives the file back unchanged.
    SaveMidiMapFile(path, maps.get());
    EXPECT_EQ(readBytes(path), raw);
}

TEST(MidiMapFile, ReadingRulesAndStateCarriedAcrossSections)
{
    TempFolder dir;
    const std::string path = dir.file(MidiMapFileName);
    // An entry line reads key=line,head,colour,second colour,name,voice. Settings hold until a
    // later section changes them, so the order of the sections is part of what is checked here.
    writeText(path, "[Colours]\r\n"
                    "type=ColorNote\r\n"
                    "nLines=4\r\n"
                    "Sign=7\r\n"
                    "DrumSound=1\r\n"
                    "60=60,0,255,16711680,C,2\r\n"
                    "62=61,1,0\r\n"
                    "\r\n"
                    "[Second]\r\n"
                    "DrumSound=0\r\n"
                    "64=62,0,1,2,E\r\n"
                    "[Old drums]\r\n"
                    "type=Drum1\r\n"
                    "36=62,3,ignored,more\r\n"
                    "x38\r\n"
                    "[Drum]\r\n"
                    "type=ColorDrum\r\n"
                    "Sign=0\r\n"
                    "36=62,0,0,0,Kick\r\n"
                    "36=70,2,0,0,Kick again\r\n"
                    "40=abc,2,0,0,Bad line\r\n"
                    "41=300,2,0,0,Off the table\r\n"
                    "7\r\n");
    std::unique_ptr<TNotenMapList> maps;
    LoadMidiMapFile(path, maps);
    ASSERT_EQ(maps->Count(), 4);
    const TNotenMap& a = *maps->Items(0);
    EXPECT_EQ(a.Type, MapKindColorNote);
    EXPECT_EQ(a.nLines, 4);
    EXPECT_TRUE(a.NoSign); // 7 counts as 1
    // DrumSound=1 in the file means false, and the 0 in the second section means true.
    EXPECT_FALSE(a.DrumSound);
    EXPECT_EQ(a.FindKey(60)->Color, 255);
    EXPECT_EQ(a.FindKey(60)->NColor, 16711680);
    EXPECT_EQ(a.FindKey(60)->Name, "C");
    EXPECT_EQ(a.FindKey(60)->Voice, 2);
    // The line "62=61,1,0" ends after three values, so what follows the head is taken as the name
    // and not as a colour.
    EXPECT_EQ(a.FindKey(62)->Name, "0"); // colours missing: the rest is the name
    // The second section takes type, line count and sign of the first.
    const TNotenMap& b = *maps->Items(1);
    EXPECT_EQ(b.Type, MapKindColorNote);
    EXPECT_EQ(b.nLines, 4);
    EXPECT_TRUE(b.NoSign);
    EXPECT_TRUE(b.DrumSound);
    // An unknown type is the plain kind: only keys, named after the section.
    const TNotenMap& c = *maps->Items(2);
    EXPECT_EQ(c.Type, MapKindPlain);
    ASSERT_EQ(c.Maps.Count(), 1); // "x38" is no entry line
    // For a plain map the text behind the head is ignored, so "ignored,more" does not become the
    // name.
    EXPECT_EQ(c.Maps.Items(0)->Name, "Old drums");
    EXPECT_EQ(c.Maps.Items(0)->NColor, MapWhite);
    // A digit line without "=" is kept as an error entry.
    const TNotenMap& d = *maps->Items(3);
    EXPECT_FALSE(d.NoSign);
    EXPECT_EQ(d.Maps.Items(d.Maps.Count() - 1)->Name, "-error-7");
    EXPECT_EQ(KeyTableLine(d.KeyTable, 36), 70);
    EXPECT_EQ(d.FindKey(36)->Name, "Kick");
    // A number that does not convert reads as 0; an entry off the table stays out.
    EXPECT_EQ(d.FindKey(40)->MapKey, 0);
    EXPECT_EQ(KeyTableLine(d.KeyTable, 40), 0);
    EXPECT_EQ(KeyTableLine(d.KeyTable, 41), NoMapLine);
}

TEST(MidiMapFile, SavedKindsAndSkippedSectionsComeBack)
{
    TempFolder dir;
    const std::string path = dir.file(MidiMapFileName);
    // "No type" has no type line of its own and takes over DIATONIC from the section before it, so
    // both are skipped. The next section sets its type again and is loaded.
    writeText(path, "[Plain]\r\n"
                    "60=1,2\r\n"
                    "\r\n"
                    "[Accordion rows]\r\n"
                    "type=DIATONIC\r\n"
                    "1=60,62\r\n"
                    "\r\n"
                    "[No type]\r\n"
                    "2=61,63\r\n"
                    "[Drums]\r\n"
                    "type=Drum\r\n"
                    "DrumSound=0\r\n"
                    "36=62,0,0,0,Kick,0\r\n");
    std::unique_ptr<TNotenMapList> maps;
    LoadMidiMapFile(path, maps);
    ASSERT_EQ(maps->Count(), 2);
    EXPECT_EQ(maps->Items(0)->Type, MapKindPlain);
    maps->Items(0)->Type = MapKindOldDrum;
    SaveMidiMapFile(path, maps.get());
    const auto lines = fileLines(path);
    // The empty string at the end stands for a blank line that the input does not have after
    // "2=61,63"; saving puts one behind the section.
    const std::vector<std::string> kept{"[Accordion rows]", "type=DIATONIC", "1=60,62", "", "[No type]", "2=61,63", ""};
    // The lines must be found as one unbroken run, in the same order, wherever the save has placed
    // them.
    auto at = std::search(lines.begin(), lines.end(), kept.begin(), kept.end());
    EXPECT_NE(at, lines.end()) << "the skipped sections are written back unchanged";

    std::unique_ptr<TNotenMapList> again;
    LoadMidiMapFile(path, again);
    ASSERT_EQ(again->Count(), 2);
    EXPECT_EQ(again->Items(0)->Type, MapKindDrum); // kind 1 comes back as 4
    // The name came from the section title at the first load. Saving wrote it into the entry line,
    // so it now comes from there.
    EXPECT_EQ(again->Items(0)->Maps.Items(0)->Name, "Plain");
    EXPECT_EQ(again->Items(1)->MapName, "Drums");
    // The skipped sections travel with the list in KeptSections. A list built without them would
    // drop these parts of the file on saving.
    ASSERT_EQ(again->KeptSections.size(), 2u);
    SaveMidiMapFile(path, again.get());
    // A second load and save changes nothing more; the kind was settled by the first one.
    EXPECT_EQ(fileLines(path), lines);

    // A plain map saved reads back as colour notes.
    again->Items(1)->Type = MapKindPlain;
    SaveMidiMapFile(path, again.get());
    LoadMidiMapFile(path, maps);
    // Not each kind survives the file: a plain map is stored in the colour note form and is read
    // back as kind 3.
    EXPECT_EQ(maps->Items(1)->Type, MapKindColorNote);
}

TEST(MidiMapFile, SavingNeedsAListAndAnExistingFile)
{
    TempFolder dir;
    const std::string path = dir.file(MidiMapFileName);
    TNotenMapList l;
    l.Add(TNotenMap::Create("m", "DRUM", 5, 0, 0, 0, 0, 0, 0));
    // Saving does not create a file. It only rewrites one that exists, so this call has no effect.
    SaveMidiMapFile(path, &l);
    EXPECT_FALSE(FileIsPresent(path));
    writeText(path, "old");
    SaveMidiMapFile(path, nullptr);
    // Without a list the file keeps its three bytes.
    EXPECT_EQ(readBytes(path).size(), 3u);
    // A file that cannot be created leaves the list empty.
    std::unique_ptr<TNotenMapList> maps;
    LoadMidiMapFile(dir.file("missing/folder/MidiMap.ini"), maps);
    // The caller gets an empty list and not a null pointer, even when neither reading nor writing
    // is possible.
    ASSERT_TRUE(maps);
    EXPECT_EQ(maps->Count(), 0);
    // The program's list.
    LoadMidiMapFile(path);
    ASSERT_NE(ProgramNoteMaps(), nullptr);
    EXPECT_EQ(ProgramNoteMaps()->Count(), 0);
}

// ---------------------------------------------------------------- tunings

TEST(TabPresets, FindCompareParseAndWrite)
{
    auto& presets = TabPresets();
    // TabPresets hands out a reference to shared data, so a copy is kept and put back after the
    // checks. Otherwise the presets set here would be seen by the cases that run later.
    const auto saved = presets;
    EXPECT_EQ(FindTabPreset(DefaultTabArray), NoTabPreset);
    // The first number is the count of strings and eight pitches follow it, so an array has nine
    // values whatever the count is.
    presets[0] = {"Bass (E-A-D-G)", {4, 43, 38, 33, 28, 23, 19, 13, 8}};
    presets[1] = {"Standard Guitar", DefaultTabArray};
    // Only the strings in use count.
    EXPECT_EQ(FindTabPreset({4, 43, 38, 33, 28, 0, 0, 0, 0}), 0);
    EXPECT_EQ(FindTabPreset(DefaultTabArray), 1);
    // With six strings the sixth pitch counts: 38 instead of 40 is enough for no match.
    EXPECT_EQ(FindTabPreset({6, 64, 59, 55, 50, 45, 38, 35, 31}), NoTabPreset);
    // SameTabArray compares the nine values one by one, so unused strings make a difference here,
    // unlike in FindTabPreset.
    EXPECT_FALSE(SameTabArray({4, 43, 38, 33, 28, 0, 0, 0, 0}, presets[0].Tab));
    EXPECT_TRUE(SameTabArray(DefaultTabArray, presets[1].Tab));
    presets = saved;

    TTabArray t{};
    // A line without the key sets the default tuning and does not leave the array as it was.
    ParseTabArray(" KeyTyp=10", " TabArray=", t);
    EXPECT_EQ(t, DefaultTabArray);
    ParseTabArray(" TabArray=4,43,38,33,28,23,19,13,8", " TabArray=", t);
    EXPECT_EQ(TabArrayText(t), "4,43,38,33,28,23,19,13,8");
    ParseTabArray(" TabArray=12,1,2", " TabArray=", t);
    // The count 12 is cut to 8. The two pitches given are taken and the rest come from the default
    // tuning, 55, 50 and so on, not from the bass tuning that was in the array before.
    EXPECT_EQ(TabArrayText(t), "8,1,2,55,50,45,40,35,31");
    EXPECT_EQ(TabArrayText(DefaultTabArray), "6,64,59,55,50,45,40,35,31");
    // A pitch that is too large raises the same error as one that is no number.
    EXPECT_THROW(ParseTabArray(" TabArray=6,300", " TabArray=", t), EConvertError);
    EXPECT_THROW(ParseTabArray(" TabArray=6,x", " TabArray=", t), EConvertError);
}

} // namespace test_NotenMap
} // namespace
