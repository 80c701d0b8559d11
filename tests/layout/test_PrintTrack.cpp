// Print tracks: creation, maps and layouts, staff-kind symbols, stacking,
// tick edits, and the stored forms (current record, old records, text block).

#include <gtest/gtest.h>

#include <random>

#include "layout/u_PrintTrack.h"
#include "tests/layout/records_test_util.h"
#include "tests/model/model_test_util.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_PrintTrack {

namespace {

// Ticks are gathered in list order and not sorted, so the comparisons in the tick tests also pin
// down the order of the entries.
std::vector<int> ticksOf(const TGraficCollection& g)
{
    std::vector<int> v;
    for (const auto& e : g)
        v.push_back(e->Tick);
    return v;
}

std::vector<int> ticksOf(const TStrCounterColl& g)
{
    std::vector<int> v;
    for (const auto& e : g)
        v.push_back(e->Tick);
    return v;
}

// Reads one record of the current form and checks that the reader stops exactly at its end, so a
// field read too wide or too narrow shows even when the values look right. An integer size of 2
// goes together with header version 2; any other size is read as version 5.
std::unique_ptr<TPrintTrackObject> readTrack(const std::vector<std::uint8_t>& bytes, int intSize = 4)
{
    TestReader t(bytes);
    t.reader.IntSize = static_cast<std::uint16_t>(intSize);
    t.reader.LoadedHeaderVersion = intSize == 2 ? 2 : 5;
    auto p = TPrintTrackObject::CreateFromReader(t.reader);
    EXPECT_TRUE(t.reader.AtEnd());
    return p;
}

} // namespace

// Without a header the height follows from the staff kind and the first three distances: 90 + 140
// = 230 for one staff, 90 + 140 + 145 = 375 for kinds that have a second one. Of the kinds listed,
// only kind 1 starts with a voice.
TEST(PrintTrack, CreatePerStaffKindWithoutHeader)
{
    struct Case {
        std::uint8_t kind;
        std::int32_t height;
        std::uint8_t voices;
    } cases[] = {{0, 230, 0}, {1, 375, 1}, {2, 230, 0}, {9, 375, 0}, {10, 375, 0}, {11, 230, 0}, {15, 375, 0}};
    for (const auto& c : cases) {
        auto p = TPrintTrackObject::Create(90, 140, 145, 132, 79, c.kind);
        EXPECT_EQ(p->TrackH, c.height) << int(c.kind);
        EXPECT_EQ(p->Voices, c.voices) << int(c.kind);
        EXPECT_EQ(p->KeyType, c.kind);
    }
    // The five distances all differ, so a value that lands in the wrong field is noticed. The LE
    // values are derived from them: LEyNext is 140 x 1.4 = 196, while the text and chord distances
    // are taken over unscaled.
    auto p = TPrintTrackObject::Create(85, 140, 160, 100, 25, 0);
    EXPECT_EQ(p->TrackNr, 1);
    EXPECT_EQ(p->TabArray, DefaultTabArray);
    EXPECT_EQ(p->TabIdx, -1);
    EXPECT_TRUE(p->TrackTitle.empty());
    EXPECT_TRUE(p->Strophen && p->GlobSymb && p->Volten && p->AllArr);
    EXPECT_FALSE(p->Lyrics || p->Chords || p->GitCH || p->FromMeta);
    EXPECT_EQ(p->DistTop, 85);
    EXPECT_EQ(p->ySec, 160);
    EXPECT_EQ(p->LEyFirst, 119); // 85 x 1.4
    EXPECT_EQ(p->LEyNext, 196);
    EXPECT_EQ(p->LEySec, 176);   // 160 x 1.1
    EXPECT_EQ(p->LEyText, 100);
    EXPECT_EQ(p->LeyChord, 25);
    EXPECT_EQ(p->yDruckBDelta, 0);
    EXPECT_EQ(p->HarmChordBassDelta, 80);
    EXPECT_EQ(p->SplitKey, 54);
}

// The note maps belong to the program, not to a track: LoadMidiMapFile fills the shared list and
// Create takes from it. The order of loading and creating therefore decides what a drum staff
// gets.
TEST(PrintTrack, DrumStaffTakesTheProgramsFirstMap)
{
    TempFolder dir;
    writeText(dir.file("MidiMap.ini"), "");
    LoadMidiMapFile(dir.file("MidiMap.ini"));
    // An empty map file leaves the list without maps. The staff must still be usable, so the
    // lookups answer without a map: NoMapLine for lines and keys, head 0 for heads.
    auto none = TPrintTrackObject::Create(90, 140, 145, 132, 79, StaffDrumMap);
    EXPECT_EQ(none->NoteMap, nullptr);
    EXPECT_EQ(none->MapTyp, 0);
    EXPECT_EQ(none->MapKeyToLine(36), NoMapLine);
    EXPECT_EQ(none->MapLineToKey(62), NoMapLine);
    EXPECT_EQ(none->MapKeyToHead(36), 0);

    LoadMidiMapFile(dir.file("MidiMap2.ini")); // written with the default drum map
    ASSERT_EQ(ProgramNoteMaps()->Count(), 1);
    // Changed in the shared list before Create runs, so that the nMapLine check below shows the
    // line count being taken from the map.
    ProgramNoteMaps()->Items(0)->nLines = 1;
    auto drum = TPrintTrackObject::Create(90, 140, 145, 132, 79, StaffDrumMap);
    ASSERT_NE(drum->NoteMap, nullptr);
    // The track holds a map object of its own. Renaming it further down therefore leaves the
    // program's list as it was.
    EXPECT_NE(drum->NoteMap.get(), ProgramNoteMaps()->Items(0));
    EXPECT_EQ(drum->MapTyp, MapKindDrum);
    EXPECT_EQ(drum->nMapLine, 1);
    EXPECT_EQ(drum->MapKeyToLine(36), 62);
    EXPECT_EQ(drum->MapKeyToHead(37), 4);
    EXPECT_EQ(drum->MapLineToKey(62), 35);
    EXPECT_FALSE(drum->HasLindforMap());
    // HasLindforMap goes by the map's name. Nothing but the name changes here, and the answer
    // turns from false to true.
    drum->NoteMap->MapName = "Lindfor buttons";
    EXPECT_TRUE(drum->HasLindforMap());
    auto other = TPrintTrackObject::Create(90, 140, 145, 132, 79, 0);
    EXPECT_EQ(other->NoteMap, nullptr);
    std::unique_ptr<TNotenMapList> empty;
    LoadMidiMapFile(dir.file("missing/x.ini"), empty);
}

// The first call meets a staff of kind 0 and turns it into an accordion staff, which brings the
// distances 175 and 132, five map lines and the layout's two offsets, 12 and 66. The second call
// meets a staff that already has that kind and must leave values set by hand in place.
TEST(PrintTrack, SetAccordionLayout)
{
    THarmonicaLayout layout("Club");
    layout.DruckBalkenDelta = 12;
    layout.SpaceBassChord = 66;
    auto p = TPrintTrackObject::Create(90, 140, 145, 100, 79, 0);
    p->nMapLine = 3;
    p->SetAccordionLayout(layout, &layout);
    EXPECT_EQ(p->KeyType, StaffAccordion);
    EXPECT_EQ(p->MapTyp, 2);
    EXPECT_TRUE(p->WithHarmFont);
    EXPECT_EQ(p->nMapLine, 5);
    EXPECT_EQ(p->DistBottom, 175);
    EXPECT_EQ(p->DistText, 132);
    EXPECT_EQ(p->yDruckBDelta, 12);
    EXPECT_EQ(p->HarmChordBassDelta, 66);
    ASSERT_NE(p->Layout, nullptr);
    // Two links to the layout are kept: Layout is an object the track holds for itself, LayoutRef
    // the bare pointer from the second argument. That pointer refers to a local of this test, so
    // the track must not free it.
    EXPECT_NE(p->Layout.get(), &layout);
    EXPECT_EQ(p->Layout->Name, "Club");
    EXPECT_EQ(p->LayoutRef, &layout);
    EXPECT_FALSE(p->UsesAlternateScore());
    // Already an accordion staff: the distances stay.
    p->DistBottom = 150;
    // The source changes in two places to show what a repeated call takes over. AlternateScore
    // arrives, so the layout itself is renewed, but yDruckBDelta stays at 12 instead of going to
    // 30. The null second argument clears LayoutRef.
    layout.DruckBalkenDelta = 30;
    layout.AlternateScore = true;
    p->SetAccordionLayout(layout, nullptr);
    EXPECT_EQ(p->DistBottom, 150);
    EXPECT_EQ(p->yDruckBDelta, 12);
    EXPECT_TRUE(p->UsesAlternateScore());
    EXPECT_EQ(p->LayoutRef, nullptr);
}

// The last symbol of the wanted staff at or before the tick decides. At tick 200 the upper staff
// has symbols at 0 and 192, so the result is 4 with value 192; the lower staff has only the one at
// 96, so the result is 2 with value 96. If none is found, the default 99 comes back.
TEST(PrintTrack, FindSectionSymbol)
{
    auto p = TPrintTrackObject::Create(90, 140, 145, 132, 79, 1);
    auto& g = p->TrackGraficList;
    // Clef symbols: kind in the second value, the staff (1 the lower) in the data.
    g.InsertSymbol(0, 0, 0, 157, 0, 0, 0, 0, nullptr);
    g.InsertSymbol(96, 0, 1, 158, 0, 0, 0, 2, nullptr);
    g.InsertSymbol(192, 0, 0, 159, 0, 0, 0, 4, nullptr);
    // For the two octave symbols the fifth argument acts as the length in ticks: code 186 covers
    // 300 to 400 and code 187 covers 500 to 510. That is why tick 350 gives -7, tick 450 gives 0
    // and tick 505 gives 7. In this mode the value holds the octave shift and no longer the
    // symbol's tick.
    g.InsertSymbol(300, 0, 0, 186, 100, 0, 0, 0, nullptr);
    g.InsertSymbol(500, 0, 0, 187, 10, 0, 0, 0, nullptr);
    struct Case {
        bool octaves, lowerStaff, exact;
        std::int32_t tick;
        std::uint8_t result;
        bool lower;
        std::int32_t value;
    } cases[] = {
        {false, false, false, -1, 99, false, 0},   // before every symbol: the default
        {false, false, false, 50, 0, false, 0},
        {false, false, false, 200, 4, false, 192},
        {false, true, false, 95, 99, false, 0},
        {false, true, false, 200, 2, true, 96},
        {false, false, true, 192, 4, false, 192},  // exact: only code 159 at the tick
        {false, false, true, 191, 99, false, 0},
        {false, true, true, 96, 99, false, 0},
        {true, false, false, 350, 4, false, -7},   // inside the octave-down span
        {true, false, false, 450, 4, false, 0},    // after it
        {true, false, false, 505, 4, false, 7},
    };
    for (const auto& c : cases) {
        // Both outputs start with values that would fail if left alone: no case expects 1234, and
        // only one expects true. This shows that they are written even when no symbol is found.
        bool lower = true;
        std::int32_t value = 1234;
        EXPECT_EQ(p->FindSectionSymbol(c.octaves, c.lowerStaff, lower, value, 99, c.tick, c.exact), c.result)
            << c.tick;
        EXPECT_EQ(lower, c.lower) << c.tick;
        EXPECT_EQ(value, c.value) << c.tick;
    }
}

// Stacking starts at 20 and adds up the heights: 20 + 375 = 395 for the second track. That one is
// hidden and gets height 0, so the third also starts at 395. The third, of kind 12, counts only
// its first two distances, 50 + 60 = 110.
TEST(PrintTrackList, StackFindAndKinds)
{
    TPrintTrackList l;
    l.Add(TPrintTrackObject::Create(90, 140, 145, 132, 79, 1));
    l.Add(TPrintTrackObject::Create(80, 100, 145, 132, 79, 0));
    l.Add(TPrintTrackObject::Create(50, 60, 70, 132, 79, 12));
    l.Items(1)->ShowTrack = false;
    l.Items(1)->TrackNr = 5;
    l.Items(2)->TrackNr = 7;
    l.StackTracks(20);
    EXPECT_EQ(l.Items(0)->Top, 20);
    EXPECT_EQ(l.Items(0)->TrackH, 375);
    EXPECT_EQ(l.Items(1)->Top, 395);
    EXPECT_EQ(l.Items(1)->TrackH, 0);
    EXPECT_EQ(l.Items(2)->Top, 395);
    EXPECT_EQ(l.Items(2)->TrackH, 110);
    // Find and HasTrack go by track number and also reach the hidden track, while GetAt goes by
    // position and gives null on either side of 0 to 2.
    EXPECT_EQ(l.Find(5), l.Items(1));
    EXPECT_EQ(l.Find(6), nullptr);
    EXPECT_TRUE(l.HasTrack(7));
    EXPECT_FALSE(l.Contains(64));
    EXPECT_EQ(l.GetAt(3), nullptr);
    EXPECT_EQ(l.GetAt(-1), nullptr);
    EXPECT_TRUE(l.HasStaffTrack());
    EXPECT_TRUE(l.HasNonAccordionTrack());
    EXPECT_FALSE(l.AnyLindforTrack());
    // The kinds are changed step by step to reach the answers of the list queries: 8, 11 and 12
    // together hold no staff track, and a list of nothing but kind 12 holds no track other than
    // accordion ones.
    l.Items(0)->KeyType = 8;
    l.Items(1)->KeyType = 11;
    EXPECT_FALSE(l.HasStaffTrack());
    l.Items(0)->KeyType = 12;
    l.Items(1)->KeyType = 12;
    EXPECT_FALSE(l.HasNonAccordionTrack());
    l.Items(2)->Lindfor = true;
    EXPECT_TRUE(l.AnyLindforTrack());
}

TEST(PrintTrackList, ShiftScaleAndMoveGlobalSymbols)
{
    // Two tracks with the same content show that the edits reach every track of the list. Symbols
    // are sorted in by tick on insertion: codes 110 and 240 are added last but stand beside the
    // code 40 symbols at 96 and 192.
    TPrintTrackList l;
    for (int i = 0; i < 2; ++i) {
        auto p = TPrintTrackObject::Create(90, 140, 145, 132, 79, 0);
        for (int t : {0, 96, 192})
            p->TrackGraficList.InsertSymbol(t, 0, 0, 40, 0, 0, 0, 0, nullptr);
        p->TrackGraficList.InsertSymbol(96, 0, 0, 110, 0, 0, 0, 0, nullptr);
        p->TrackGraficList.InsertSymbol(192, 0, 0, 240, 0, 0, 0, 0, nullptr);
        for (int t : {10, 96, 150})
            p->FreeTrackTextList.AddText(t, 0, 0, "x");
        l.Add(std::move(p));
    }
    // The start tick is included: entries at 96 move to 144 and those at 192 to 240, while 0 and
    // the text at 10 stay.
    l.ShiftTicks(96, 48);
    EXPECT_EQ(ticksOf(l.Items(0)->TrackGraficList), (std::vector<int>{0, 144, 144, 240, 240}));
    EXPECT_EQ(ticksOf(l.Items(1)->FreeTrackTextList), (std::vector<int>{10, 144, 198}));
    // Starting at 100, the entries at 144 would land at 144 - 150 = -6. Texts stop at 0, but
    // symbols do keep the -6. The lists are not sorted again, so the texts now stand as 10, 0, 48.
    l.ShiftTicks(100, -150); // after the tick, texts clamped at 0
    EXPECT_EQ(ticksOf(l.Items(1)->FreeTrackTextList), (std::vector<int>{10, 0, 48}));
    EXPECT_EQ(ticksOf(l.Items(1)->TrackGraficList), (std::vector<int>{0, -6, -6, 90, 90}));
    l.ScaleTicks(2.0);
    EXPECT_EQ(ticksOf(l.Items(1)->FreeTrackTextList), (std::vector<int>{20, 0, 96}));

    TGraficCollection global;
    // Both tracks carry codes 110 and 240, so four such symbols exist, yet the global list ends
    // with one of each. The symbols are removed from every track, which leaves only code 40
    // behind.
    l.MoveGlobalSymbols(global);
    ASSERT_EQ(global.Count(), 2);
    EXPECT_EQ(global.Items(0)->Char, 110);
    EXPECT_EQ(global.Items(1)->Char, 240);
    for (int i = 0; i < 2; ++i)
        for (const auto& e : l.Items(i)->TrackGraficList)
            EXPECT_EQ(e->Char, 40);
    TPrintTrackList empty;
    // A list without tracks has nothing to hand over and must leave the target as it was.
    empty.MoveGlobalSymbols(global);
    EXPECT_EQ(global.Count(), 2);
}

// Records of the current form stand in documents of versions 4 and 5 only.
TEST(PrintTrack, BinaryRecordRoundTrips)
{
    for (int stream : {5}) {
        for (std::uint8_t kind : {std::uint8_t{8}, std::uint8_t{12}, std::uint8_t{10}}) {
            SCOPED_TRACE(std::to_string(stream) + " " + std::to_string(kind));
            auto p = richTrack(kind);
            // Writing, reading and writing again must give the same bytes. That alone would not
            // reveal a field the writer leaves out, because it would be missing both times; hence
            // the single fields and the text form are compared with the original as well.
            const auto bytes = trackBytes(*p, stream);
            auto back = readTrack(bytes, stream == 2 ? 2 : 4);
            EXPECT_EQ(trackBytes(*back, stream), bytes) << stream << " " << int(kind);
            EXPECT_EQ(back->yChord, p->yChord); // through yFirst - yChord
            EXPECT_EQ(back->TrackTitle, "Bass – links");
            EXPECT_EQ(back->TrackGraficList.Count(), 3);
            EXPECT_EQ(back->FreeTrackTextList.Count(), 2);
            EXPECT_EQ(back->LEyFirst, 126);
            EXPECT_EQ(back->TrackH, 230);
            std::vector<std::string> a, b;
            p->WriteToText(a, "");
            back->WriteToText(b, "");
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t k = 0; k < a.size(); ++k)
                EXPECT_EQ(a[k], b[k]);
        }
    }
    auto p = richTrack(10);
    EXPECT_EQ(readTrack(trackBytes(*p, 5))->TabIdx, NoTabPreset);
    // The split key is stored as its low byte.
    p->SplitKey = 300;
    // 300 is 256 + 44, so 44 is what comes back.
    EXPECT_EQ(readTrack(trackBytes(*p, 5))->SplitKey, 44);
    // The source is a temporary that is gone after this statement, so the copy must own everything
    // it refers to. Setting AbsTrans on it leaves the bytes of a further copy equal to those of a
    // fresh track.
    auto copy = TPrintTrackObject::CreateCopy(*richTrack(12));
    copy->AbsTrans = 5;
    EXPECT_EQ(trackBytes(*TPrintTrackObject::CreateCopy(*copy), 5), trackBytes(*richTrack(12), 5));
}

TEST(PrintTrack, BinaryRecordEdgeShapes)
{
    // Map kind 5: no map follows; reading goes on with the switches.
    auto p = TPrintTrackObject::Create(90, 140, 145, 132, 79, 0);
    p->MapTyp = 5;
    // Create turns Volten on, so switching it off here gives the switches a pattern that differs
    // from the defaults. Reading them from the wrong place after the missing map would then show.
    p->Volten = false;
    p->Enharm = true;
    auto back = readTrack(trackBytes(*p, 5));
    EXPECT_EQ(back->MapTyp, 5);
    EXPECT_EQ(back->NoteMap, nullptr);
    EXPECT_TRUE(back->Enharm);
    EXPECT_FALSE(back->Volten);
    // A staff kind above 15 reads as 0; a string count above 8 as 8.
    auto bytes = trackBytes(*p, 5);
    bytes[4] = 40;
    back = readTrack(bytes);
    EXPECT_EQ(back->KeyType, 0);
    p->TabArray[0] = 12;
    back = readTrack(trackBytes(*p, 5));
    EXPECT_EQ(back->TabArray[0], 8);
    // The accordion offsets 50 and 70 when the layout read draws its bar
    // lines down to the accordion block (and so the push bar); the spare
    // flag has no say.
    auto acc = richTrack(12);
    acc->Layout->Taktstriche = true;
    back = readTrack(trackBytes(*acc, 5));
    EXPECT_EQ(back->yDruckBDelta, 50);
    EXPECT_EQ(back->HarmChordBassDelta, 70);
    // With the bar line flag off and only the spare flag set, the offsets are 0 and 80, the same
    // values a newly created track has.
    acc->Layout->Taktstriche = false;
    acc->Layout->SpareFlag = true;
    back = readTrack(trackBytes(*acc, 5));
    EXPECT_EQ(back->yDruckBDelta, 0);
    EXPECT_EQ(back->HarmChordBassDelta, 80);
}

TEST(PrintTrack, DamagedRecordsEndWithTheReadersError)
{
    for (std::uint8_t kind : {std::uint8_t{8}, std::uint8_t{12}}) {
        const auto good = trackBytes(*richTrack(kind), 5);
        // The record is cut at every third length, beginning with an empty stream. Each cut must
        // end in a ZorError; another exception type, or a track returned from half a record, fails
        // the check.
        for (std::size_t n = 0; n < good.size(); n += 3) {
            TestReader t(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
            EXPECT_THROW((void)TPrintTrackObject::CreateFromReader(t.reader), zor::ZorError) << n;
        }
        // The staff kind serves as the seed, so the damage is the same on every run and a failure
        // can be repeated. Up to two bytes are overwritten in each round, since both picks may hit
        // the same one.
        std::mt19937 rng(kind);
        for (int i = 0; i < 300; ++i) {
            auto m = good;
            for (int k = 0; k < 2; ++k)
                m[rng() % m.size()] = static_cast<std::uint8_t>(rng());
            TestReader r(m);
            // Changed bytes can still form a readable record, so both outcomes count as correct:
            // the reader's error, or a track whose staff kind and string count lie within their
            // limits. Any other exception leaves the test and fails it.
            try {
                auto p = TPrintTrackObject::CreateFromReader(r.reader);
                EXPECT_LE(p->KeyType, MaxStaffKind);
                EXPECT_LE(p->TabArray[0], MaxTabStrings);
            } catch (const zor::ZorError&) {
            }
        }
    }
    // A list count the stream cannot hold.
    TestReader t({0xFF, 0x7F, 0xFF, 0x7F, 8, 0, 1, 2, 3});
    EXPECT_THROW((void)TPrintTrackList::CreateFromReader(t.reader), zor::ZorError);
}

TEST(PrintTrack, OldRecordsByTheirObjectVersions)
{
    // The two numbers stand for the object versions of print tracks and of the string form. The
    // same pair builds the bytes and is set on the reader, because the shape of the record follows
    // from it; if the two sides differed, fields would be read from the wrong place.
    for (int ov14 = 0; ov14 <= 3; ++ov14)
        for (int ov18 = 0; ov18 <= 1; ++ov18) {
            // The staff kind goes with the version: 12 for version 3, which therefore brings an
            // accordion layout, and 8 for the others, where version 2 brings a note map.
            const auto bytes = oldTrackBytes(ov14, ov18, ov14 == 3 ? 12 : 8);
            TObjectVersions v = versionsWith(ovi::PrintTrack, static_cast<std::uint8_t>(ov14));
            v[ovi::StringForm] = static_cast<std::uint8_t>(ov18);
            TestReader t(bytes, v);
            t.reader.IntSize = 2;
            auto p = TPrintTrackObject::CreateFromOldReader(t.reader);
            EXPECT_TRUE(t.reader.AtEnd()) << ov14 << "/" << ov18;
            EXPECT_EQ(p->TrackNr, 3);
            EXPECT_FALSE(p->FromMeta);
            EXPECT_EQ(p->yText, 100 - 40) << "yNext below yText";
            EXPECT_EQ(p->TrackGraficList.Count(), 1);
            // Version 0 yields no title or string table of its own. The title becomes a single
            // space, not an empty string, and the strings take the default table.
            if (ov14 == 0) {
                EXPECT_EQ(p->TrackTitle, " ");
                EXPECT_EQ(p->TabArray, DefaultTabArray);
            } else {
                EXPECT_EQ(p->TrackTitle, "Old staff");
                EXPECT_EQ(p->TabArray[1], 62);
            }
            // Only version 1 yields a free text; with the other three the list stays empty.
            EXPECT_EQ(p->FreeTrackTextList.Count(), ov14 == 1 ? 1 : 0);
            if (ov14 == 1) {
                EXPECT_EQ(p->FreeTrackTextList.Items(0)->GetText(), "meta text");
            }
            if (ov14 >= 2) {
                EXPECT_EQ(p->ShortTitle, "Old");
                EXPECT_EQ(p->MapIndex, 0);
                EXPECT_EQ(p->nMapLine, 1);
            }
            if (ov14 == 2) {
                ASSERT_NE(p->NoteMap, nullptr);
                EXPECT_EQ(p->MapTyp, 1);
                EXPECT_EQ(p->NoteMap->MapName, "DrumMap");
                EXPECT_EQ(p->MapKeyToLine(38), 72);
                EXPECT_EQ(p->MapKeyToLine(39), NoMapLine);
                EXPECT_TRUE(p->NoSign); // kept for drum staffs
            }
            if (ov14 == 3) {
                ASSERT_NE(p->Layout, nullptr);
                EXPECT_EQ(p->MapTyp, 2);
                EXPECT_EQ(p->Layout->Name, "SongLayout");
            }
            if (ov14 < 2) {
                EXPECT_EQ(p->NoteMap, nullptr);
            }
        }
    // ov14 below 3 clears NoSign of other staff kinds.
    const auto bytes = oldTrackBytes(2, 1, 0);
    TObjectVersions v = versionsWith(ovi::PrintTrack, 2);
    v[ovi::StringForm] = 1;
    TestReader t(bytes, v);
    t.reader.IntSize = 2;
    // The counterpart to the check in the loop: the same version 2 keeps NoSign with kind 8 and
    // clears it with kind 0.
    EXPECT_FALSE(TPrintTrackObject::CreateFromOldReader(t.reader)->NoSign);
}

TEST(PrintTrack, TextBlock)
{
    for (std::uint8_t kind : {std::uint8_t{8}, std::uint8_t{12}, std::uint8_t{10}}) {
        auto p = richTrack(kind);
        std::vector<std::string> lines;
        p->WriteToText(lines, " ");
        EXPECT_EQ(lines.front(), " <PrintTrackObject>");
        EXPECT_EQ(lines[1], "  TrackNr=3");
        TPrintTrackObject back;
        int i = 0;
        back.ReadFromText(lines, i);
        // Reading leaves the index on the end tag, not behind it, so whoever reads on has to step
        // over that line.
        EXPECT_EQ(i, static_cast<int>(lines.size()) - 1);
        std::vector<std::string> again;
        back.WriteToText(again, " ");
        EXPECT_EQ(again, lines) << int(kind);
        // A value missing from the text form would be absent from both line lists and go unnoticed
        // there. The binary records of the original and of the track read from text bring it to
        // light.
        const auto x = trackBytes(back, 5), y = trackBytes(*p, 5);
        EXPECT_EQ(x.size(), y.size());
        // Stops at the shorter record, so that differing lengths cannot lead past the end, and
        // reports just the first offset that differs, as one shift would make all later bytes
        // differ too.
        for (std::size_t k = 0; k < std::min(x.size(), y.size()); ++k)
            if (x[k] != y[k]) {
                ADD_FAILURE() << "kind " << int(kind) << " differs at " << k;
                break;
            }
    }
    // A block holding only the track number: every other text default.
    TPrintTrackList l;
    int i = 0;
    const std::vector<std::string> only{"<PrintTrackList>", "<PrintTrackObject>", " TrackNr=3", "</PrintTrackObject>",
                                        "</PrintTrackList>"};
    l.ReadFromText(only, i, "</PrintTrackList>");
    ASSERT_EQ(l.Count(), 1);
    const TPrintTrackObject& t = *l.Items(0);
    EXPECT_EQ(t.TrackNr, 3);
    EXPECT_EQ(t.KeyType, 0);
    // The text defaults are not those of Create: Strophen, Volten and GlobSymb are on there but
    // off here when their keys are absent, and DistTop is 100 although yFirst is 90. Derived
    // values are still worked out, such as 140 x 1.4 = 196 and 90 + 140 = 230.
    EXPECT_FALSE(t.Strophen || t.Volten || t.GlobSymb);
    EXPECT_TRUE(t.AllArr && t.ShowTrack);
    EXPECT_EQ(t.yFirst, 90);
    EXPECT_EQ(t.LEyNext, 196);
    EXPECT_EQ(t.DistTop, 100);
    EXPECT_EQ(t.TrackH, 230);
    EXPECT_EQ(t.TabIdx, -1);
    EXPECT_EQ(t.NoteMap, nullptr);
    // Kinds outside 0-15, and the first key of the order decides a line
    // holding two keys.
    const std::vector<std::string> odd{"<PrintTrackList>", "<PrintTrackObject>", " KeyType=77",
                                       " TrackTitle=' Lyrics=TRUE'", " Lyrics=TRUE ShowTrack=FALSE",
                                       "</PrintTrackObject>", "</PrintTrackList>"};
    i = 0;
    l.ReadFromText(odd, i, "</PrintTrackList>");
    // Keys are also found inside quoted text, so the title line does not count as a title and the
    // title stays empty. Neither line turns Lyrics on, and ShowTrack keeps its default, true.
    EXPECT_EQ(l.Items(0)->KeyType, 0);
    EXPECT_TRUE(l.Items(0)->TrackTitle.empty());
    EXPECT_FALSE(l.Items(0)->Lyrics);
    EXPECT_TRUE(l.Items(0)->ShowTrack);
    // A note map entry off the key table inside a layout: the reader's error.
    const std::vector<std::string> badMap{"<PrintTrackList>", "<PrintTrackObject>", " TrackNr=4", " MapTyp=4",
                                          "<NoteMap>", " Type=4", " <MapList>", "  <Item>", "   Key=128",
                                          "  </Item>", " </MapList>", "</NoteMap>", "</PrintTrackObject>",
                                          "</PrintTrackList>"};
    i = 0;
    EXPECT_THROW(l.ReadFromText(badMap, i, "</PrintTrackList>"), zor::ZorError);
    ASSERT_EQ(l.Count(), 1);
    // A block without its end: the reader's error, the list as it was.
    const std::vector<std::string> cut{"<PrintTrackList>", "<PrintTrackObject>", " TrackNr=9"};
    i = 0;
    EXPECT_THROW(l.ReadFromText(cut, i, "</PrintTrackList>"), EReadError);
    ASSERT_EQ(l.Count(), 1);
    // Number 1 belongs to the block with the odd lines, which replaced the earlier track 3 and
    // named no number itself. Neither 4 nor 9 from the two failed reads has come in, so a list is
    // changed only when its whole block could be read.
    EXPECT_EQ(l.Items(0)->TrackNr, 1);
}

// In the binary record a map kind from 1 to 4 announces a map. If the text names such a kind but
// gives no map, reading sets it back to 0; otherwise the record would promise something that does
// not follow and could not be read back.
TEST(PrintTrack, TextBlockWithAMapKindButNoMapCanBeStored)
{
    for (const char* kind : {" MapTyp=1", " MapTyp=2", " MapTyp=3", " MapTyp=4"}) {
        const std::vector<std::string> lines{"<PrintTrackObject>", " TrackNr=2", " KeyType=8", kind,
                                             "</PrintTrackObject>"};
        TPrintTrackObject p;
        int i = 0;
        p.ReadFromText(lines, i);
        EXPECT_EQ(p.MapTyp, 0) << kind;
        auto back = readTrack(trackBytes(p, 5));
        EXPECT_EQ(back->TrackNr, 2) << kind;
        EXPECT_EQ(back->NoteMap, nullptr);
        EXPECT_EQ(back->Layout, nullptr);
    }
    // A kind that names no map at all stays, as in the binary record.
    const std::vector<std::string> five{"<PrintTrackObject>", " MapTyp=5", "</PrintTrackObject>"};
    TPrintTrackObject p;
    int i = 0;
    p.ReadFromText(five, i);
    EXPECT_EQ(p.MapTyp, 5);
    EXPECT_EQ(readTrack(trackBytes(p, 5))->MapTyp, 5);
}

TEST(PrintTrack, DrumStaffFromAMapFileWithEntriesOffTheKeyTableIsStoredReadably)
{
    TempFolder dir;
    writeText(dir.file("MidiMap.ini"), "[Kit]\r\ntype=ColorDrum\r\nnLines=5\r\n200=72,0,0,0,Too high,0\r\n"
                                       "36=62,0,0,0,Kick,0\r\n38=300,0,0,0,Off the lines,0\r\n"
                                       "40=72,-1,0,0,Bad head,0\r\n");
    LoadMidiMapFile(dir.file("MidiMap.ini"));
    ASSERT_EQ(ProgramNoteMaps()->Count(), 1);
    ASSERT_EQ(ProgramNoteMaps()->Items(0)->Maps.Count(), 4); // the file keeps them
    auto drum = TPrintTrackObject::Create(90, 140, 145, 132, 79, StaffDrumMap);
    ASSERT_NE(drum->NoteMap, nullptr);
    EXPECT_EQ(drum->MapKeyToLine(36), 62);
    // Both stored forms leave out what their readers would refuse.
    auto back = readTrack(trackBytes(*drum, 5));
    ASSERT_NE(back->NoteMap, nullptr);
    ASSERT_EQ(back->NoteMap->Maps.Count(), 1);
    EXPECT_EQ(back->NoteMap->Maps.Items(0)->Name, "Kick");
    EXPECT_EQ(back->MapKeyToLine(36), 62);
    // The entries are lost once, on the first write. After that the form is stable: the track read
    // back, with its single entry, gives the same bytes as the staff made from the full map.
    EXPECT_EQ(trackBytes(*back, 5), trackBytes(*drum, 5));
    std::vector<std::string> lines;
    drum->WriteToText(lines, "");
    TPrintTrackObject text;
    int i = 0;
    text.ReadFromText(lines, i);
    ASSERT_NE(text.NoteMap, nullptr);
    EXPECT_EQ(text.NoteMap->Maps.Count(), 1);
    EXPECT_EQ(text.MapKeyToLine(36), 62);
    LoadMidiMapFile(dir.file("missing/x.ini"));
}

TEST(PrintTrackObject, CreateFromTrackHeader)
{
    TTrackHeader h(12);
    h.Name = "Guitar";
    h.LyricsOn = false;
    h.ChordsOn = true;
    h.GitiChordsOn = true;
    // The first value is the number of strings, here 4, followed by one value for each string; the
    // rest of the table stays 0.
    h.TabArray = {4, 43, 38, 33, 28, 0, 0, 0, 0};
    h.TabIdx = 3;
    auto p = TPrintTrackObject::Create(&h, 85, 140, 160, 100, 25, 10);
    EXPECT_EQ(p->TrackNr, 12);
    EXPECT_EQ(p->TrackTitle, "Guitar");
    EXPECT_EQ(p->ShortTitle, "Guitar");
    EXPECT_FALSE(p->Lyrics);
    EXPECT_TRUE(p->Chords);
    EXPECT_TRUE(p->GitCH);
    EXPECT_EQ(p->TabArray, h.TabArray);
    EXPECT_EQ(p->TabIdx, 3);
    EXPECT_EQ(p->KeyType, 10);
    EXPECT_EQ(p->TrackH, 85 + 140 + 160); // a two-staff tablature
    EXPECT_EQ(p->Voices, 0);
    EXPECT_EQ(p->LEyFirst, 119);

    // A header with voices is laid out as one staff with its voices.
    h.Voices = 2;
    // The header's two voices become 1 on the track, and the second staff is dropped: 85 + 140 =
    // 225 in place of the 385 above, with the same kind 10.
    auto v = TPrintTrackObject::Create(&h, 85, 140, 160, 100, 25, 10);
    EXPECT_EQ(v->Voices, 1);
    EXPECT_EQ(v->TrackH, 85 + 140);
    // Kind 1 keeps its second staff even when the header has voices, so the height is 385 again.
    auto two = TPrintTrackObject::Create(&h, 85, 140, 160, 100, 25, 1);
    EXPECT_EQ(two->TrackH, 85 + 140 + 160);

    // A null header is allowed and gives the same start as the overload without one: number 1 and
    // no title.
    auto none = TPrintTrackObject::Create(nullptr, 85, 140, 160, 100, 25, 0);
    EXPECT_EQ(none->TrackNr, 1);
    EXPECT_TRUE(none->TrackTitle.empty());
}

} // namespace test_PrintTrack
} // namespace
