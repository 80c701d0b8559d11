// The band arranger: the song structure of the band bars unfolded into
// sections, parts, structure entries, chords and the loop range; every
// structure error leaves the song as it was; one record takes a generation
// back exactly, the meter map the caller changed for the style included.
#include <gtest/gtest.h>

#include "Zor_Lib/zor_Random.h"
#include "accompaniment/u_BandGenerator.h"
#include "accompaniment/u_do_BandAction.h"
#include "accompaniment_fixture.h"
#include "editing/u_UndoReplay.h"
#include "song/u_Undo.h"
#include "tests/editing/edit_fixture_song.h"

namespace {
namespace test_band_generator {

using namespace accfix;
using edittest::SongBytes;

// Gives hand-marked band songs to BuildBandSong and checks the parts, chords, structure entries
// and loop range it writes. A fixture method fills the band song, the tests set marks on single
// bars, and build runs the generator and keeps its undo record; 0 means success, any other result
// names a structure error. Tests of errors and undo compare the song's bytes together with both
// text dumps. Positions are counted in bars of 4/4: four quarters of 96 ticks give 384.
constexpr std::int32_t Bar = 384;

// Drums and bass with a pattern for every area and rhythm they ask.
std::unique_ptr<TStyleObject> bandStyle(std::uint8_t meterKind = 4, bool active = true)
{
    auto style = emptyStyle(meterKind);
    // Add hands back the stored instrument, which the style owns, so the reference is good only as
    // long as the style lives.
    TStyleInstr& drums = *style->Instruments.Add(instrument("Drums", stylekind::Drums, active, 9));
    TStyleInstr& bass = *style->Instruments.Add(instrument("Bass", stylekind::Bass, active, 1));
    // Three areas with twelve rhythms each; the key 36 + rhythm differs for each rhythm.
    for (int area : {0, 1, 2})
        for (int rhythm = 0; rhythm <= 11; ++rhythm)
            patternNote(addPattern(drums, area, rhythm), 0, 6, 36 + rhythm);
    // 48 areas with six patterns each, all with the same note of 90 ticks.
    for (int area = 0; area < 48; ++area)
        for (int c = 0; c <= 5; ++c)
            patternNote(addPattern(bass, area, c), 0, 90, 36);
    return style;
}

class Arranger : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed makes the random choices the same in each run.
        zor::RandomSeed(3);
        // Has to come before a band record is replayed, as the undo test does.
        RegisterBandUndoApplier();
    }
    // A band song of n bars with a chord on every bar.
    void band(int n)
    {
        // Replaces the whole band song, so references to bars of the former one are no longer
        // valid.
        song.BandSong = bandSong(n);
        for (int i = 1; i <= n; ++i)
            song.BandSong->GetBar(i)->Slot(1).Name = i % 2 ? "C" : "G7";
    }
    TBandBar& bar(int n) { return *song.BandSong->GetBar(n); }
    int build(int arrangement, const TStyleObject& style, const TTaktArtListe* before = nullptr)
    {
        // Drops the record of an earlier build, so that a record found afterwards belongs to this
        // one.
        record.reset();
        return BuildBandSong(song, style, arrangement, record, nullptr, before);
    }

    TTapeSong song{"Arranger"};
    std::unique_ptr<TUndoBasisObject> record;
};

TEST_F(Arranger, IntroAndAFirstOnEveryActiveTrack)
{
    // Bar 1 is the intro and bars 2 to 5 form part A, hence one part of one bar and one of four.
    band(5);
    bar(1).Marks = bandmark::Intro;
    bar(2).Marks = bandmark::PartStart;
    bar(5).EndMarks = bandendmark::Fine;
    ASSERT_EQ(build(0, *bandStyle()), 0);
    // The two active instruments of the style take the tracks 2 and 3.
    for (int track : {2, 3})
        EXPECT_EQ(partNames(song, track), (std::vector<std::string>{"Intro 1 1", "A First 23 4"})) << track;
    EXPECT_EQ(song.Track(2).Parts[1]->StartTick, Bar);
    // The end tick is the last one inside the part: 5 * 384 - 1 = 1919.
    EXPECT_EQ(song.Track(2).Parts[1]->EndTick, 5 * Bar - 1);
    EXPECT_EQ(bar(2).PartLetter, 1);
    EXPECT_FALSE(song.Track(3).Parts[1]->NoteList.Empty());
    // -1 means that this arrangement sets no loop.
    EXPECT_EQ(song.PlayParams.LoopStart, -1);
    ASSERT_NE(record, nullptr);
}

TEST_F(Arranger, RepeatsAreLaidOutTwiceWithoutTheirFirstEnding)
{
    for (bool firstEnding : {false, true}) {
        band(5);
        // Added with |= because bar 1 already carries the part start, which has to stay.
        bar(1).Marks |= bandmark::RepeatBegin;
        bar(4).EndMarks = bandendmark::RepeatEnd;
        if (firstEnding)
            bar(4).Marks = bandmark::FirstEnding;
        bar(5).EndMarks = bandendmark::Fine;
        ASSERT_EQ(build(0, *bandStyle()), 0);
        // With a first ending the second pass leaves out bar 4 and goes from 3 to 5: eight bars
        // played instead of nine.
        const std::vector<int> expected =
            firstEnding ? std::vector<int>{1, 2, 3, 4, 1, 2, 3, 5} : std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 5};
        EXPECT_EQ(structureValues(song), expected);
        // The last entry starts after the bars before it: tick 7 * 384 = 2688 with the first
        // ending, 8 * 384 = 3072 without.
        EXPECT_EQ(song.BandStructure.Last()->Tick, (firstEnding ? 7 : 8) * Bar);
        // Every bar has a chord, so there is one chord for each bar played. The second round
        // builds into the same song, so the exact count also shows that the old chords are
        // replaced.
        EXPECT_EQ(song.ChordList.Count(), static_cast<int>(expected.size()));
    }
}

TEST_F(Arranger, ArrangementThreeRepeatsTheBodyAndLoopsTheRepeatPass)
{
    band(4);
    // Splits the four bars into part A with bars 1 and 2 and part B with bars 3 and 4.
    bar(3).Marks = bandmark::PartStart;
    bar(4).EndMarks = bandendmark::Fine;
    ASSERT_EQ(build(3, *bandStyle()), 0);
    // Three passes of A and B with two bars each give the 12 bars.
    EXPECT_EQ(partNames(song, 2), (std::vector<std::string>{"A First 6 2", "B First 6 2", "A Repeat 8 2",
                                                            "B Repeat 8 2", "A Last 6 2", "B Last 23 2"}));
    EXPECT_EQ(song.Track(2).Parts.Last()->EndTick, 12 * Bar - 1);
    // The loop covers the middle pass, bars 5 to 8. Both limits lie one tick before a bar line:
    // 1535 and 3071.
    EXPECT_EQ(song.PlayParams.LoopStart, 4 * Bar - 1);
    EXPECT_EQ(song.PlayParams.LoopEnd, 8 * Bar - 1);
    EXPECT_EQ(structureValues(song), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST_F(Arranger, AStyleWithoutActiveInstrumentsStillGivesChordsStructureAndLoop)
{
    band(4);
    bar(3).Marks = bandmark::PartStart;
    bar(4).EndMarks = bandendmark::Fine;
    ASSERT_EQ(build(3, *bandStyle(4, false)), 0);
    EXPECT_TRUE(song.Track(2).Parts.Empty());
    EXPECT_EQ(structureValues(song).size(), 12u);
    // Three passes of four bars, the same number as with active instruments; only the parts on the
    // tracks are missing.
    EXPECT_EQ(song.ChordList.Count(), 12);
    EXPECT_EQ(song.PlayParams.LoopEnd, 8 * Bar - 1);
    EXPECT_EQ(song.Track(2).Condition, ntc::None);
}

TEST_F(Arranger, StructureErrorsLeaveTheSongAsItWas)
{
    using M = std::vector<std::tuple<int, std::uint8_t, std::uint8_t>>; // bar, marks, end marks
    const std::uint8_t RB = bandmark::RepeatBegin, FE = bandmark::FirstEnding, PS = bandmark::PartStart,
                       CO = bandmark::Coda, IN = bandmark::Intro;
    const std::uint8_t FI = bandendmark::Fine, RE = bandendmark::RepeatEnd, AC = bandendmark::AlCoda;
    struct Row {
        int E;
        int Bars;
        M Marks;
    };
    // Each row holds the expected error, the number of bars and the marks to set. Row 2 has ten
    // part starts besides the one on bar 1, so eleven parts. Row 5 also lacks a Fine mark, which
    // alone gives error 1 in the first row, yet it has to report 5.
    const std::vector<Row> rows = {
        {1, 2, {}},
        {2, 11, {{2, PS, 0}, {3, PS, 0}, {4, PS, 0}, {5, PS, 0}, {6, PS, 0}, {7, PS, 0}, {8, PS, 0}, {9, PS, 0},
                 {10, PS, 0}, {11, PS, FI}}},
        {3, 4, {{2, 0, AC}, {3, 0, AC}, {4, 0, FI}}},
        {4, 4, {{2, CO, 0}, {3, CO, 0}, {4, 0, FI}}},
        {5, 3, {{1, PS | RB, 0}, {2, PS, 0}}},
        {6, 3, {{2, 0, RE}}},
        {7, 3, {{1, PS | RB, 0}, {2, RB, 0}}},
        {8, 3, {{1, PS | RB, 0}, {2, 0, FI}}},
        {10, 2, {{1, IN, FI}}},
        {11, 5, {{2, 0, AC}, {3, CO, 0}, {4, 0, AC}, {5, 0, FI}}},
        {12, 4, {{2, CO, 0}, {3, PS, 0}}},
        {13, 4, {{1, PS | RB, 0}, {2, FE, 0}, {3, 0, RE | FI}}},
        {14, 4, {{1, PS | RB, 0}, {2, FE, 0}, {3, FE, 0}}},
        {15, 3, {{2, 0, AC}, {3, 0, FI}}},
        {17, 3, {{1, IN | CO, 0}}},
        {18, 4, {{1, PS | RB, 0}, {2, FE, 0}, {3, 0, AC}}},
    };
    for (const Row& r : rows) {
        TTapeSong s("Errors");
        s.BandSong = bandSong(r.Bars);
        for (int i = 1; i <= r.Bars; ++i)
            s.BandSong->GetBar(i)->Slot(1).Name = "C";
        for (auto [n, marks, ends] : r.Marks) {
            // Overwrites the marks, so a row that gives bar 1 a repeat has to name the part start
            // again.
            s.BandSong->GetBar(n)->Marks = marks;
            s.BandSong->GetBar(n)->EndMarks = ends;
        }
        // The song gets a chord, a structure entry and a part first. In an empty song, a generator
        // that cleared these before it found the error would go unnoticed.
        s.ChordList.AddText(0, 0, 0, "Dm");
        s.BandStructure.InsertValueAt(0, 7);
        int index = 0;
        s.Track(2).AddPart("Old", 0, Bar - 1, 1, 1, 0, index);
        const auto bytes = SongBytes(s);
        const std::string bandBefore = bandDump(s), arrangeBefore = arrangementDump(s);
        std::unique_ptr<TUndoBasisObject> rec;
        EXPECT_EQ(BuildBandSong(s, *bandStyle(), 0, rec), r.E) << r.E;
        // A failed build gives no record, so a caller has nothing to put on the undo list.
        EXPECT_EQ(rec, nullptr);
        EXPECT_EQ(SongBytes(s), bytes) << r.E;
        EXPECT_EQ(bandDump(s), bandBefore) << r.E;
        EXPECT_EQ(arrangementDump(s), arrangeBefore) << r.E;
    }
    EXPECT_EQ(banderror::MessageBase + banderror::SecondCoda, 12434);
    // Fine on bar 1 of a band song without intro: bar 1 is part A.
    band(2);
    // The counterpart of row 10: there bar 1 is an intro and the Fine on it is an error, here it
    // ends a part of one bar.
    bar(1).EndMarks = bandendmark::Fine;
    EXPECT_EQ(build(0, *bandStyle()), 0);
}

TEST_F(Arranger, DrumPartOfTheFirstSectionUsesBarCodesFiveSixSixFour)
{
    auto style = emptyStyle();
    TStyleInstr& d = *style->Instruments.Add(instrument("Drums", stylekind::Drums));
    // The keys 35, 37 and 40 tell in the result which pattern a bar was made from.
    patternNote(addPattern(d, 1, 7), 0, 6, 35);  // code 5
    patternNote(addPattern(d, 1, 6), 0, 6, 37);  // code 4
    // Four rhythms share key 40, so the result is the same whichever of them is picked.
    for (int r = 1; r <= 4; ++r)
        patternNote(addPattern(d, 1, r), 0, 6, 40); // code 6
    int index = 0;
    TPart& p = *song.Track(2).AddPart("P", 0, 4 * Bar - 1, 1, 4, 0, index);
    GenerateDrumPart(song, p, 0, false, *style, 0, 1, 4);
    // One note at each bar start: 35 in the first bar, 40 in the two middle ones and 37 in the
    // last.
    EXPECT_EQ(noteOns(p.NoteList),
              (std::vector<std::pair<std::int32_t, int>>{{0, 35}, {Bar, 40}, {2 * Bar, 40}, {3 * Bar, 37}}));
}

TEST_F(Arranger, OneUndoTakesTheGenerationBackWithTheMeterMap)
{
    band(4);
    bar(3).Marks = bandmark::PartStart;
    bar(4).EndMarks = bandendmark::Fine;
    // Old chords and an old part with a note, so that undo has something to bring back.
    song.ChordList.AddText(0, 0, 0, "Em");
    int index = 0;
    TPart& old = *song.Track(2).AddPart("Old", 0, Bar - 1, 1, 1, 0, index);
    old.NoteList.InsertNoteEvent(0, 90, 144, 60, 100, 0, 0, 0, false, nullptr, nullptr, 96);
    // Taken before the meter changes, so the undo below has to restore the 4/4 map as well.
    const auto bytes = SongBytes(song);
    const std::string bandBefore = bandDump(song), arrangeBefore = arrangementDump(song);
    // The band pane changes the meter for a 3/4 style and hands the old map.
    const std::unique_ptr<TTaktArtListe> before = TTaktArtListe::CreateCopy(*song.TaktArtList);
    // Changes the song's own list in place, which is why the copy has to be made first.
    song.TaktArtList->Init(0, 3, 4);
    ASSERT_EQ(build(3, *bandStyle(3), before.get()), 0);
    ASSERT_NE(record, nullptr);
    // A bar of 3/4 has 3 * 96 = 288 ticks, so the first part of two bars ends at tick 575.
    EXPECT_EQ(song.Track(2).Parts.First()->EndTick, 2 * 288 - 1);
    // Kept for the redo, which has to give back this very result and not a newly drawn one.
    const auto generated = SongBytes(song);
    const std::string bandAfter = bandDump(song), arrangeAfter = arrangementDump(song);
    (void)ReplayUndoRecord(song, song, *record, true);
    EXPECT_EQ(SongBytes(song), bytes);
    EXPECT_EQ(bandDump(song), bandBefore);
    EXPECT_EQ(arrangementDump(song), arrangeBefore);
    (void)ReplayUndoRecord(song, song, *record, false);
    EXPECT_EQ(SongBytes(song), generated);
    EXPECT_EQ(bandDump(song), bandAfter);
    EXPECT_EQ(arrangementDump(song), arrangeAfter);
}

} // namespace test_band_generator
} // namespace
