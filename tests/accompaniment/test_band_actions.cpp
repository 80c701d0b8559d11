// The band bar actions and their undo: pasting, inserting and deleting band
// bars (ranges checked), chord changes, the coupled start marks and the
// transposition of the band chords; undo and redo give the band song back
// exactly, also through the song window's Undo and Redo (item kind 13).
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "accompaniment/u_AccompanimentActions.h"
#include "accompaniment/u_do_BandAction.h"
#include "accompaniment_fixture.h"
#include "editing/u_UndoReplay.h"
#include "song/u_Undo.h"
#include "tests/editing/song_test_support.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_band_actions {

using namespace accfix;

// Runs the band actions on a song of eight bars that all hold the chord C, and compares text dumps
// of the whole band song. An action changes the song at once and returns its undo record, or null
// when it refuses the request. roundTrip replays that record backwards and then forwards, so the
// song ends in the changed state and the next step of a test builds on it. The last test leaves
// the records to TSongControl and reaches them through its own undo and redo.
class BandActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("HOME", home.path().c_str(), 1);
        // HOME already points to the temp folder here, so what the globals and settings look up
        // under it isn't the user's own home.
        InitGlobals();
        OpenMainSettings();
        InstallAccompaniment();
        song.BandSong = bandSong(8);
        for (int i = 1; i <= 8; ++i)
            song.BandSong->GetBar(i)->Slot(1).Name = "C";
    }
    void TearDown() override { FinalizeGlobals(); }
    // The last argument of ReplayUndoRecord gives the direction: true goes back, false goes
    // forward again.
    void undo(TUndoBasisObject& r) { (void)ReplayUndoRecord(song, song, r, true); }
    void redo(TUndoBasisObject& r) { (void)ReplayUndoRecord(song, song, r, false); }
    // Each name is followed by a blank, the last one too, so the expected strings end in a blank.
    std::string names() const
    {
        std::string s;
        for (const auto& b : song.BandSong->Bars)
            s += b->Slot(1).Name + " ";
        return s;
    }
    // Applies the action, then checks that undo gives back the band song
    // before and redo the band song after it.
    void roundTrip(std::unique_ptr<TUndoBasisObject> record, const std::string& before)
    {
        // Guards the dereferencing below. A failed ASSERT leaves only this helper; the calling
        // test goes on.
        ASSERT_NE(record, nullptr);
        // Taken after the action, which the caller has already run. The dump in before must
        // therefore stem from a time ahead of that call.
        const std::string after = bandDump(song);
        undo(*record);
        EXPECT_EQ(bandDump(song), before);
        redo(*record);
        EXPECT_EQ(bandDump(song), after);
    }

    // Declared before the song and so destroyed after it.
    TempFolder home;
    TTapeSong song{"Band"};
};

TEST_F(BandActions, PastingATwoBarClipThreeTimesAtBarFive)
{
    TBandClip clip;
    auto x = std::make_unique<TBandBar>(1, 0);
    x->Slot(1).Name = "X";
    auto y = std::make_unique<TBandBar>(2, 0);
    y->Slot(1).Name = "Y";
    clip.AddCopy(*x);
    clip.AddCopy(*y);
    const std::string before = bandDump(song);
    // Bars 1 to 4 stay, the six pasted bars become 5 to 10, and the old bars 5 to 8 move to 11 to
    // 14.
    auto record = PasteBandBars(song, 5, 3, clip);
    EXPECT_EQ(names(), "C C C C X Y X Y X Y C C C C ");
    // The clip's bars carried the numbers 1 and 2, so pasting has to number the bars anew. Index 9
    // is the tenth bar.
    EXPECT_EQ(song.BandSong->Bars[9]->BarNumber, 10);
    roundTrip(std::move(record), before);
    // 75 repetitions are cut to 49.
    auto many = PasteBandBars(song, 1, 75, clip);
    // The redo in roundTrip left 14 bars; 49 repetitions of two bars add 98, which makes 112.
    EXPECT_EQ(song.BandSong->Bars.Count(), 14 + 98);
}

TEST_F(BandActions, InsertAndDeleteRefuseRangesOutsideTheBandSong)
{
    TBandClip clip;
    clip.AddCopy(*song.BandSong->Bars[0]);
    const std::string before = bandDump(song);
    struct Row {
        int Mode;
        std::int32_t First, Count;
    };
    // Mode 1 inserts before First and mode 2 deletes from First on; 3 is no mode. With eight bars,
    // an insertion may go up to bar 9, which appends, so 10 is refused. Deleting two bars from bar
    // 8 would reach bar 9 and is refused as a whole, not shortened.
    for (const Row& r : {Row{1, -1, 1}, Row{1, 0, 1}, Row{1, 10, 1}, Row{1, 3, 0}, Row{2, -1, 1}, Row{2, 8, 2},
                         Row{2, 9, 1}, Row{2, 1, 0}, Row{3, 1, 1}}) {
        EXPECT_EQ(InsertDeleteBandBars(song, r.Mode, r.First, r.Count), nullptr) << r.Mode << " " << r.First;
        EXPECT_EQ(bandDump(song), before);
    }
    // Pasting has the same limits as inserting.
    for (std::int32_t first : {-1, 0, 10})
        EXPECT_EQ(PasteBandBars(song, first, 1, clip), nullptr) << first;
    EXPECT_EQ(PasteBandBars(song, 1, 0, clip), nullptr);
    EXPECT_EQ(bandDump(song), before);
    // The last bars and a bar after the last are accepted.
    roundTrip(InsertDeleteBandBars(song, 2, 7, 2), before);
    // Six bars are left after the deletion above, so bar 7 is the place just behind the last one.
    auto append = InsertDeleteBandBars(song, 1, 7, 1);
    ASSERT_NE(append, nullptr);
    EXPECT_EQ(song.BandSong->Bars.Count(), 7);
}

TEST_F(BandActions, InsertingBeforeBarOneGivesTheNewBarThePartStart)
{
    const std::string before = bandDump(song);
    auto record = InsertDeleteBandBars(song, 1, 1, 2);
    ASSERT_EQ(song.BandSong->Bars.Count(), 10);
    // Compared as a whole and not bit by bit: the new first bar has the part start and no other
    // mark.
    EXPECT_EQ(song.BandSong->Bars[0]->Marks, bandmark::PartStart);
    EXPECT_TRUE(song.BandSong->Bars[0]->Slot(1).Name.empty());
    // The bars pushed back by the insertion are renumbered too, without gaps.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(song.BandSong->Bars[i]->BarNumber, i + 1);
    roundTrip(std::move(record), before);
    roundTrip(InsertDeleteBandBars(song, 2, 3, 4), bandDump(song));
}

TEST_F(BandActions, IntroAndPartStartAreCoupled)
{
    // This reference is used across all the replays below, so undo and redo have to change the bar
    // in place and not put another object there.
    TBandBar& first = *song.BandSong->Bars[0];
    std::string before = bandDump(song);
    // Mode 1 sets a mark and mode 2 clears it. The bar counts from 0, and the last argument picks
    // the mark: 0 is the intro, 2 the part start. Setting the intro takes the part start away.
    auto intro = SetBandMarkerWithUndo(song, 1, 0, 0);
    EXPECT_EQ(first.Marks, bandmark::Intro);
    roundTrip(std::move(intro), before);
    // Part start on a bar with the intro clears it.
    before = bandDump(song);
    auto part = SetBandMarkerWithUndo(song, 1, 0, 2);
    EXPECT_EQ(first.Marks, bandmark::PartStart);
    roundTrip(std::move(part), before);
    // Clearing the part start of bar 1 brings the intro back; clearing the
    // intro sets the part start.
    before = bandDump(song);
    auto cleared = SetBandMarkerWithUndo(song, 2, 0, 2);
    EXPECT_EQ(first.Marks, bandmark::Intro);
    roundTrip(std::move(cleared), before);
    before = bandDump(song);
    auto introCleared = SetBandMarkerWithUndo(song, 2, 0, 0);
    EXPECT_EQ(first.Marks, bandmark::PartStart);
    roundTrip(std::move(introCleared), before);
    // End marks; any other mode records nothing.
    before = bandDump(song);
    // Index 3 is bar 4. End marks are kept in a field of their own, so this call leaves Marks
    // alone.
    auto fine = SetBandFlagWithUndo(song, 1, 3, 0);
    EXPECT_EQ(song.BandSong->Bars[3]->EndMarks, bandendmark::Fine);
    roundTrip(std::move(fine), before);
    auto none = SetBandMarkerWithUndo(song, 3, 0, 1);
    ASSERT_NE(none, nullptr);
    // An unknown mode still returns a record, with an empty one nested in it, so a null test
    // doesn't tell whether anything changed here.
    EXPECT_TRUE(none->Saved[0] && static_cast<TUndoBasisObject*>(none->Saved[0])->Saved.Empty());
}

TEST_F(BandActions, ChordChangeUndoThenRedoEndsWithTheNewChord)
{
    const std::string before = bandDump(song);
    // Bars count from 0 here but slots from 1, so this is the first slot of bar 3. "C" is the
    // chord it holds before the call.
    auto record = SetBandChordWithUndo(song, 2, 1, "Am7", 5, "C", 31);
    EXPECT_EQ(song.BandSong->Bars[2]->Slot(1).Name, "Am7");
    EXPECT_EQ(song.BandSong->Bars[2]->Slot(1).InstrumentSwitches, 5);
    roundTrip(std::move(record), before);
    EXPECT_EQ(song.BandSong->Bars[2]->Slot(1).Name, "Am7");
    // Index 8 would be a ninth bar, and slot 5 in the next line lies beyond the four slots of a
    // bar; both give null.
    EXPECT_EQ(SetBandChordWithUndo(song, 8, 1, "G", 31, "", 31), nullptr);
    EXPECT_EQ(SetBandChordWithUndo(song, 0, 5, "G", 31, "", 31), nullptr);
}

TEST_F(BandActions, TranspositionBySevenAndMinusFiveReachesG)
{
    // Up 7 and down 5 are an octave apart and lead to the same note, so they share one row.
    EXPECT_EQ(TranspositionRow(7), 8);
    EXPECT_EQ(TranspositionRow(-5), 8);
    // E raised by 7 semitones is the note that German calls H and English B, which makes the
    // setting visible.
    song.BandSong->Bars[1]->Slot(1).Name = "E";
    for (bool german : {true, false}) {
        SetMainSettingBool(1727, german);
        for (std::int32_t semitones : {7, -5}) {
            const std::string before = bandDump(song);
            auto record = TransposeBandChordsWithUndo(song, semitones);
            EXPECT_EQ(song.BandSong->Bars[0]->Slot(1).Name, "G");
            // The root text is written along with the chord name.
            EXPECT_EQ(song.BandSong->Bars[0]->Slot(1).RootText, "G");
            EXPECT_EQ(song.BandSong->Bars[1]->Slot(1).Name, german ? "H" : "B");
            roundTrip(std::move(record), before);
            undo(*TransposeBandChordsWithUndo(song, 0));
            // roundTrip leaves the chords transposed, so the two bars that are checked get their
            // old names back for the next pass. The other bars keep the moved chords, which does
            // no harm as before is dumped anew each time.
            song.BandSong->Bars[0]->Slot(1).Name = "C";
            song.BandSong->Bars[1]->Slot(1).Name = "E";
            // Emptied so that the check of RootText can't succeed on text left by the previous
            // pass.
            for (const auto& b : song.BandSong->Bars)
                b->Slot(1).RootText.clear();
        }
    }
}

// The band commands of the song window: the dialog answers, the installed
// actions edit, the window's Undo and Redo replay the kind-13 items.
class TBandDialogOnly : public TBandBarCommands {
public:
    // The number of bars the dialog reports, set by the test before each command.
    std::int32_t Chosen = 1;
    int ShowBandBarsDialog(int, std::int32_t, std::int32_t, std::int32_t& chosen) override
    {
        chosen = Chosen;
        return 1;
    }
};

TEST_F(BandActions, SongWindowUndoAndRedoReplayBandItems)
{
    songtest::Log log;
    songtest::TStubFactory factory{log};
    songtest::TStubHost host;
    TBandClip bandClip;
    TSongEnvironment env;
    // The environment only points to the clip, so the clip has to outlive the control.
    env.BandClip = &bandClip;
    TBandDialogOnly dialog;
    auto control = std::make_unique<TSongControl>(factory, host, env);
    control->SetBandBarCommands(&dialog);
    TSongViewRecord::ViewKind(song) = songview::Sequencer;
    control->SetSong("band.tsn", "/music/", false, &song);
    // Makes the band pane the active one, so that the commands below go to the band bars.
    factory.LastTape->Active = panecode::Band;
    const std::string before = bandDump(song);

    control->TransposeBandChords(7);
    EXPECT_EQ(song.BandSong->Bars[0]->Slot(1).Name, "G");
    const std::string transposed = bandDump(song);
    control->UndoRedo(true);
    EXPECT_EQ(bandDump(song), before);
    control->UndoRedo(false);
    EXPECT_EQ(bandDump(song), transposed);

    // A delete past the end is refused and pushes nothing.
    const int pushed = song.Undo->UndoCount();
    factory.LastTape->BandFirst = 7;
    factory.LastTape->BandCount = 1;
    // The dialog's answer replaces the selected count of 1: five bars from bar 7 would end at bar
    // 11 of 8.
    dialog.Chosen = 5;
    control->DeleteBars();
    EXPECT_EQ(song.Undo->UndoCount(), pushed);
    EXPECT_EQ(bandDump(song), transposed);
    dialog.Chosen = 2;
    control->DeleteBars();
    // Bars 7 and 8 are gone, which shows that BandFirst counts from 1, unlike the bar index of the
    // chord action.
    EXPECT_EQ(song.BandSong->Bars.Count(), 6);
    control->UndoRedo(true);
    EXPECT_EQ(bandDump(song), transposed);
    // Ends the control while the song, the dialog and the stubs it works with still exist.
    control.reset();
}

} // namespace test_band_actions
} // namespace
