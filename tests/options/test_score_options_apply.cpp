// The score options' comparison: what a change of the working copies
// reports, that nothing moves without a change, and that the split of a
// staff is handed to the caller instead of being made in the song.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "accordion/zor_Harmonica.h"
#include "layout/u_ScoreData.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "options/u_ScoreOptionsApply.h"
#include "song/u_TapeO.h"

namespace {
namespace test_score_options_apply {

TMapKeyTable DrumKeys()
{
    TMapKeyTable t{};
    for (int k = 0; k < 128; ++k)
        t[static_cast<std::size_t>(2 * k)] = NoMapLine;
    t[2 * 36] = 2; // bass drum
    t[2 * 38] = 6; // snare
    t[2 * 42] = 9; // closed hi-hat
    t[2 * 42 + 1] = 3;
    return t;
}

// A piano staff, a drum-map staff and an accordion staff.
std::unique_ptr<TScoreData> ScoreWithThreeStaffs()
{
    auto score = std::make_unique<TScoreData>(5, TPrintInfos());
    TPrintTrackList& tracks = score->PrintTracks();
    auto piano = TPrintTrackObject::Create(90, 140, 145, 132, 79, 0);
    piano->TrackNr = 2;
    piano->TrackTitle = "Piano";
    tracks.Add(std::move(piano));
    auto drums = TPrintTrackObject::Create(90, 140, 145, 132, 79, StaffDrumMap);
    drums->TrackNr = 10;
    drums->SetNoteMapFromKeys(DrumKeys(), 1, false);
    tracks.Add(std::move(drums));
    auto accordion = TPrintTrackObject::Create(90, 140, 145, 132, 79, StaffAccordion);
    accordion->TrackNr = 3;
    accordion->SetAccordionLayout(THarmonicaLayout("Club"), nullptr);
    tracks.Add(std::move(accordion));
    score->PrintSection->Ti1 = "Waltz";
    return score;
}

struct ApplyCase {
    const char* Name;
    std::function<void(TScoreOptionsData&)> Edit;
    int Expected;
};

TEST(ScoreOptionsApply, ReportsTheLastDifferenceInTheComparisonOrder)
{
    const ApplyCase cases[] = {
        {"no change, drum-map and accordion staffs compared by value", [](TScoreOptionsData&) {}, 0},
        {"title", [](TScoreOptionsData& w) { w.PrintSection->Ti1 = "Polka"; }, 1},
        {"bars per line and title",
         [](TScoreOptionsData& w) {
             w.PrintSection->BarsPLine = 5;
             w.PrintSection->Ti1 = "Polka";
         },
         1},
        {"bars per line", [](TScoreOptionsData& w) { w.PrintSection->BarsPLine = 5; }, 4},
        {"staff distance", [](TScoreOptionsData& w) { w.PrintSection->PrintTracks->Items(0)->DistTop += 10; }, 3},
        {"drum map entry",
         [](TScoreOptionsData& w) { w.PrintSection->PrintTracks->Items(1)->NoteMap->Maps.Items(0)->MapKey = 4; }, 4},
        {"accordion layout", [](TScoreOptionsData& w) { w.PrintSection->PrintTracks->Items(2)->Layout->Name = "B"; },
         4},
        {"key", [](TScoreOptionsData& w) { w.KeyCode = 2; }, 4},
        {"page margin", [](TScoreOptionsData& w) { w.PageValues.LM = 300; }, 4},
        {"inserted staff", [](TScoreOptionsData& w) { w.InsertedStaffs = {1}; }, 4},
    };
    for (const ApplyCase& tc : cases) {
        SCOPED_TRACE(tc.Name);
        auto score = ScoreWithThreeStaffs();
        const TPrintSectionData* section = score->PrintSection.get();
        TScoreOptionsData work;
        work.LoadFromScore(*score, 0, 0);
        tc.Edit(work);
        std::vector<TVoiceAssignment> voices;
        EXPECT_EQ(work.ApplyToScore(0, *score, voices), tc.Expected);
        EXPECT_TRUE(voices.empty());
        if (tc.Expected == 0) {
            EXPECT_EQ(score->PrintSection.get(), section); // the score's objects untouched
            EXPECT_NE(work.PrintSection, nullptr);
        } else {
            EXPECT_NE(score->PrintSection.get(), section); // the copy is the score's now
            EXPECT_EQ(work.PrintSection, nullptr);
        }
    }
}

TEST(ScoreOptionsApply, APickupOfNoNotesIsStoredOff)
{
    auto score = ScoreWithThreeStaffs();
    TScoreOptionsData work;
    work.LoadFromScore(*score, 0, 0);
    work.PrintSection->Auft = true;
    work.PrintSection->Auftn = 0;
    std::vector<TVoiceAssignment> voices;
    EXPECT_EQ(work.ApplyToScore(0, *score, voices), 0);
    EXPECT_FALSE(work.PrintSection->Auft);
    EXPECT_FALSE(score->PrintSection->Auft);
}

// Splitting the piano staff lists the voice of the lower notes for the
// caller's undo record; the comparison itself leaves the song alone.
TEST(ScoreOptionsApply, ASplitIsReportedNotMade)
{
    auto score = ScoreWithThreeStaffs();
    TScoreOptionsData work;
    work.LoadFromScore(*score, 0, 1);
    TPrintTrackObject& piano = *work.PrintSection->PrintTracks->Items(0);
    piano.KeyType = StaffTwoStaves;
    piano.SplitKey = 60;
    std::vector<TVoiceAssignment> voices;
    EXPECT_EQ(work.ApplyToScore(0, *score, voices), 4);
    ASSERT_EQ(voices.size(), 1U);
    EXPECT_EQ(voices[0], (TVoiceAssignment{2, 60, 1, ScoreOptionsLowerVoice}));
    EXPECT_EQ(score->PrintTracks().Items(0)->KeyType, StaffTwoStaves);
}

// The track table holds the tracks in use from 2 on, in order; an entry
// counts as changed when its track differs from it or it is new.
TEST(ScoreOptionsApply, TheTrackTableListsTheTracksInUseAndMarksTheChangedOnes)
{
    TTapeSong song("Tabelle.tsn");
    song.Track(1).Setup("Leit", 2, 0, 0, 100, 0, nullptr, true);
    song.Track(2).Setup("Melodie", 2, 0, 0, 100, 0, nullptr, true);
    song.Track(5).Setup("Bass", 2, 1, 0, 90, 0, nullptr, true);
    // The melody starts in bar 2, its pan a quarter later: the first change
    // of the track counts, not the value in force at the song start.
    int index = 0;
    const std::int32_t bar2 = song.TaktArtList->BarToTick(2);
    song.Track(2).AddPart("A", bar2, song.TaktArtList->BarToTick(3) - 1, 2, 1, 0, index)->CtrlList.AddMsg(
        song.ppQTickerRes, 176, 10, 30);
    TScoreTrackTable table;
    table.Fill(song, nullptr);
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Entries[0].TrackNr, 2);
    EXPECT_EQ(table.Entries[0].Pan, 30);
    EXPECT_EQ(table.Entries[0].Reverb, 255);
    EXPECT_EQ(table.Entries[1].TrackNr, 5);
    EXPECT_EQ(table.Entries[1].Name, "Bass");
    EXPECT_EQ(table.Entries[1].Pan, 255);
    EXPECT_EQ(table.IndexOfTrack(5), 1);
    EXPECT_EQ(table.IndexOfTrack(3), -1);
    EXPECT_FALSE(table.MarkChanged(song, nullptr));

    const struct {
        const char* Name;
        std::function<void(TScoreTrackTable&)> Edit;
    } cases[] = {
        {"condition", [](TScoreTrackTable& t) { t.Entries[1].Condition |= ntc::Hide; }},
        {"channel", [](TScoreTrackTable& t) { t.Entries[1].MidiChannel = 9; }},
        {"instrument", [](TScoreTrackTable& t) { t.Entries[1].Instrument = "Tuba"; }},
        {"new", [](TScoreTrackTable& t) { t.Entries[1].New = true; }},
    };
    for (const auto& c : cases) {
        TScoreTrackTable t = table;
        c.Edit(t);
        EXPECT_TRUE(t.MarkChanged(song, nullptr)) << c.Name;
        EXPECT_FALSE(t.Entries[0].Changed) << c.Name;
        EXPECT_TRUE(t.Entries[1].Changed) << c.Name;
    }
}

} // namespace test_score_options_apply
} // namespace
