// Valve fingering texts: a trumpet track laid out by the notation view into
// the pages of its score layout (as the page view leaves it before the
// song tools run), then the fingerings of the program's built-in valve
// tables written as verse texts of the parts or as lyrics of the song;
// notes, chords (their top note on the first line), a note held over a bar
// line, a chord of seven notes; undo
// and redo compared with the song's stored forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "editing/u_do_EventUndo.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_NotenMap.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "part_global_test_util.h"
#include "render/u_ScoreBase.h"

namespace {
namespace test_valve_texts {

using namespace partglobal;

namespace {

using TRecord = std::unique_ptr<TUndoBasisObject>;

TRecord newRecord() { return std::make_unique<TUndoBasisObject>(13323, 0, ukind::Compound); }

// Trumpet fingerings of the written keys (table 0).
const char* trumpet(int key)
{
    static const char* from54[] = {"123", "13", "23", "12", "1", "2", "0", "123", "13", "23", "12", "1", "2",
                                   "0",   "23", "12", "1",  "2", "0", "12", "1", "2",  "0",  "1",  "2",  "0"};
    return from54[key - 54];
}

// A 4/4 song at the resolution; track 2 a trumpet with one part over bars
// 1-4: bar 1 C, D, the chord E-G (two beats); F held from beat 4 over the
// bar line; bar 2 high C; bar 3 a chord of seven notes; bar 4 a G outside
// the bars the tests write.
class ValveTexts : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        registerAppliers();
        RegisterEventUndoAppliers();
        TickerRes.SetResolution(GetParam());
        InitNoteDurations();
        setSpacingPreset(1);
        if (GetParam() != 96)
            song.SetResolution(GetParam());
        q = song.ppQTickerRes;
        bar = 4 * q;
        song.Track(2).Setup("Trompete", 2, 0, 0, 100, 0, nullptr, true);
        TPart* p = addPart(song, 2, 0, 4, "A");
        addNote(*p, 0, q - 1, 60);
        addNote(*p, q, 2 * q - 1, 62);
        addNote(*p, 2 * q, 3 * q - 1, 64);
        addNote(*p, 2 * q, 3 * q - 1, 67);
        addNote(*p, 3 * q, bar + q - 1, 65); // over the bar line
        addNote(*p, bar + 2 * q, bar + 3 * q - 1, 72);
        for (int k : {60, 62, 64, 65, 67, 69, 71})
            addNote(*p, 2 * bar, 2 * bar + 2 * q - 1, k);
        addNote(*p, 3 * bar, 3 * bar + q - 1, 67);
        song.BuildScoreLayout(false);
        tables = edittest::BuiltInValveTables();
        before = songForms(song);
    }
    void TearDown() override
    {
        song.GetScoreData(0)->Pages.ClearAndFree();
        resetSpacingState();
        TickerRes.SetResolution(96);
        InitNoteDurations();
        MainSettings.reset();
    }

    // What the page view leaves in the layout: one page holding the systems
    // of every printed bar, laid out by the notation view.
    void layOut()
    {
        TScoreData& layout = *song.GetScoreData(0);
        layout.Fields.SetSingleRange(0, 4);
        view.BindSong(song, layout, svk::Page, 0);
        view.PrepareLayout();
        if (view.UsableWidth == 0)
            view.UsableWidth = 4000;
        TScoreBase::TLayoutCall call(view);
        TPageObject* page = layout.AddPage(1, view.PrintedBarCount, 0, 4 * bar - 1);
        for (std::int32_t first = 1; first <= view.PrintedBarCount;) {
            auto system = std::make_unique<TPageLineObject>(first, 0, std::make_unique<TBarInfoColl>(false),
                                                            layout.PrintTracks(), nullptr, 0, 0, 600, 1.0);
            view.FillPageLine(canvas, first, view.PrintedBarCount, *system, nullptr, 0, true, false);
            ASSERT_GT(system->BarCount(), 0);
            first += system->BarCount();
            page->Lines.Add(std::move(system));
        }
        before = songForms(song);
    }

    // The part's texts as (tick, verse, text), in list order.
    [[nodiscard]] std::vector<std::tuple<std::int32_t, int, std::string>> partTexts() const
    {
        std::vector<std::tuple<std::int32_t, int, std::string>> out;
        for (const auto& l : song.GetPart(2, 0)->LyricsList)
            out.emplace_back(l->Tick, l->Code, l->Text);
        return out;
    }
    [[nodiscard]] std::vector<std::pair<std::int32_t, std::string>> songLyrics() const
    {
        std::vector<std::pair<std::int32_t, std::string>> out;
        for (const auto& l : song.KaraokeList)
            out.emplace_back(l->Tick, l->Text);
        return out;
    }
    TPrintTrackObject& printTrack() { return *song.GetScoreData(0)->PrintTracks().Find(2); }

    TTapeSong song{"valves"};
    std::unique_ptr<TZorList<TVentilMap>> tables;
    TStateCanvas canvas{1, 96, nullptr};
    TScoreBase view;
    std::int32_t q = 96, bar = 384;
    TSongForms before;
};

INSTANTIATE_TEST_SUITE_P(Resolutions, ValveTexts, ::testing::Values(96, 480));

TEST_P(ValveTexts, FingeringsBecomeVerseTextsOfThePartPerPlaceInTheChord)
{
    layOut();
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->Count(), 5);
    TRecord r = newRecord();
    PartTrackAction_WriteValveTexts(*r, song, 2, 2, 1, 0, 1, 0, tables.get());
    using T = std::tuple<std::int32_t, int, std::string>;
    std::vector<T> expected{
        {0, 1, trumpet(60)},          {q, 1, trumpet(62)},         {2 * q, 1, trumpet(67)},
        {2 * q, 2, trumpet(64)},      {3 * q, 1, trumpet(65)},     {bar + 2 * q, 1, trumpet(72)},
    };
    std::vector<T> got = partTexts();
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    // The chord's top note takes the first line. The held F gets its text
    // where it is struck, none in bar 2; bars 3 and 4 lie outside the bars.
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(songLyrics().empty());
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(ValveTexts, AChordOfSevenNotesFillsTheVersesFromTheOffsetUpToTheSixth)
{
    layOut();
    TRecord r = newRecord();
    PartTrackAction_WriteValveTexts(*r, song, 2, 3, 3, 0, 2, 0, tables.get());
    std::vector<int> verses;
    for (const auto& [tick, verse, text] : partTexts()) {
        EXPECT_EQ(tick, 2 * bar);
        verses.push_back(verse);
    }
    std::sort(verses.begin(), verses.end());
    // Offset 2: the four top heads, from the top down, take verses 2 to 5.
    EXPECT_EQ(verses, (std::vector<int>{2, 3, 4, 5}));
    std::vector<std::string> byVerse(4);
    for (const auto& [tick, verse, text] : partTexts())
        byVerse[static_cast<std::size_t>(verse - 2)] = text;
    EXPECT_EQ(byVerse, (std::vector<std::string>{trumpet(71), trumpet(69), trumpet(67), trumpet(65)}));
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(ValveTexts, WithoutAnOffsetTheFingeringsAreLyricsOfTheSong)
{
    layOut();
    TRecord r = newRecord();
    PartTrackAction_WriteValveTexts(*r, song, 2, 2, 1, 0, 0, 0, tables.get());
    std::vector<std::pair<std::int32_t, std::string>> expected{
        {0, trumpet(60)}, {q, trumpet(62)}, {2 * q, trumpet(64)}, {2 * q, trumpet(67)},
        {3 * q, trumpet(65)}, {bar + 2 * q, trumpet(72)},
    };
    std::vector<std::pair<std::int32_t, std::string>> got = songLyrics();
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(partTexts().empty());
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(ValveTexts, TheStaffsTranspositionAndKindMoveTheKeyTheTableReads)
{
    // Staff kind 2 reads trumpet fingerings an octave up, and the staff's
    // transposition adds its semitones: C (60) + 12 - 2 reads Bb (70).
    printTrack().KeyType = 2;
    printTrack().Transpose = -2;
    layOut();
    TRecord r = newRecord();
    PartTrackAction_WriteValveTexts(*r, song, 2, 1, 1, 0, 1, 0, tables.get());
    std::string atZero;
    for (const auto& [tick, verse, text] : partTexts())
        if (tick == 0)
            atZero = text;
    EXPECT_EQ(atZero, trumpet(70));
    // Trombone table 1 on staff kind 2: two semitones up.
    TRecord r2 = newRecord();
    song.GetPart(2, 0)->LyricsList.ClearAndFree();
    printTrack().Transpose = 0;
    PartTrackAction_WriteValveTexts(*r2, song, 2, 1, 1, 1, 1, 0, tables.get());
    for (const auto& [tick, verse, text] : partTexts()) {
        if (tick == 0) {
            EXPECT_EQ(text, (*tables)[1]->GetFingering(62));
        }
    }
}

TEST_P(ValveTexts, TheHarmonicaTableSwitchesThePrintSettingsToShowTheTexts)
{
    layOut();
    TScoreData& layout = *song.GetScoreData(0);
    layout.PrintSection->FSet.FontName = "Fingersatz";
    printTrack().Strophen = false;
    printTrack().Lyrics = false;
    TRecord r = newRecord();
    PartTrackAction_WriteValveTexts(*r, song, 2, 1, 1, 4, 1, 0, tables.get());
    EXPECT_TRUE(printTrack().Strophen);
    EXPECT_FALSE(printTrack().Lyrics);
    TRecord r2 = newRecord();
    PartTrackAction_WriteValveTexts(*r2, song, 2, 1, 1, 4, 0, 0, tables.get());
    EXPECT_TRUE(printTrack().Lyrics);
    EXPECT_EQ(layout.PrintSection->K.FontName, "Fingersatz");
    // The harmonica's hole of middle C.
    bool found = false;
    for (const auto& [tick, text] : songLyrics())
        found = found || (tick == 0 && text == (*tables)[4]->GetFingering(60));
    EXPECT_TRUE(found);
}

TEST_P(ValveTexts, NothingWithoutTableLayoutOrPrintSettings)
{
    layOut();
    struct Case {
        const char* what;
        int track, table, layout;
        bool withTables;
    };
    const Case cases[] = {
        {"no table at the index", 2, 5, 0, true},
        {"no tables", 2, 0, 0, false},
        {"no score layout at the index", 2, 0, 7, true},
        {"no print settings of the track", 9, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRecord r = newRecord();
        PartTrackAction_WriteValveTexts(*r, song, c.track, 2, 1, c.table, 1, c.layout,
                                        c.withTables ? tables.get() : nullptr);
        EXPECT_TRUE(r->Saved.Empty());
        EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
    }
}

// An offset at or past the sixth verse leaves no room for any head of a
// chord, however large the offset.
TEST_P(ValveTexts, AnOffsetPastTheSixthVerseWritesNothing)
{
    layOut();
    for (const int offset : {6, 7, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(offset);
        TRecord r = newRecord();
        PartTrackAction_WriteValveTexts(*r, song, 2, 3, 1, 0, offset, 0, tables.get());
        EXPECT_TRUE(r->Saved.Empty());
        EXPECT_TRUE(partTexts().empty());
    }
}

TEST_P(ValveTexts, AnUnlaidLayoutGivesNoTexts)
{
    // The systems are the notation view's: before a layout pass there are
    // none, so nothing is written.
    TRecord r = newRecord();
    PartTrackAction_WriteValveTexts(*r, song, 2, 2, 1, 0, 1, 0, tables.get());
    EXPECT_TRUE(r->Saved.Empty());
    EXPECT_TRUE(partTexts().empty());
}

} // namespace

} // namespace test_valve_texts
} // namespace
