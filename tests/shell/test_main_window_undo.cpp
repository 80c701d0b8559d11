// Undo and Redo of the real main window: records of the global and part
// actions pushed through the song window are replayed by the Undo and Redo
// menu items and buttons (the appliers are those the window registers at
// its creation), and the song's stored forms come back exactly.
#include "tests/shell/main_window_fixture.h"

#include "tests/editing/part_global_test_util.h"

#include <cstdint>
#include <vector>

#include <QAction>
#include <QToolButton>

#include "Zor_Lib/u_global.h"
#include "editing/F_Song.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_GlobalAction.h"
#include "shell/u_StartVar.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {
namespace test_main_window_undo {

namespace {

class MainWindowUndo : public MainWindowTest {
protected:
    TTapeSong& shownSong()
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->NewBttnClick(); // a new song from the start window's place
        EXPECT_NE(orv->ShownSong(), nullptr);
        return *orv->ShownSong();
    }
    int tempoSends(int bpm) const
    {
        return static_cast<int>(std::count(link.Calls.begin(), link.Calls.end(), "80 " + std::to_string(bpm)));
    }
};

TEST_F(MainWindowUndo, UndoAndRedoReplayPushedRecords)
{
    TTapeSong& song = shownSong();
    partglobal::fillEditSong(song);
    TSongControl& c = orv->SongWindow()->Control();
    const partglobal::TSongForms before = partglobal::songForms(song);

    c.AddUndoRecord(&song, GlobalAction_TransposeSong(song, 5, true));
    c.AddUndoRecord(&song, GlobalAction_EditTempo(song, 4, 8 * 96, 66, 12 * 96, 90));
    const partglobal::TSongForms after = partglobal::songForms(song);
    ASSERT_FALSE(after == before);
    EXPECT_TRUE(orv->ItemEnabled("UndoMenu"));
    const std::string moved = GetLangText(13202, ".E.");
    EXPECT_NE(orv->Action("UndoMenu")->text().toStdString().find(moved), std::string::npos);

    // the tempo move goes in one step, then the transposition
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(song.GetTempoAt(8 * 96), 90);
    EXPECT_EQ(song.GetTempoAt(12 * 96), 90);
    QTest::mouseClick(orv->Button("UndoBttn"), Qt::LeftButton);
    EXPECT_TRUE(partglobal::songForms(song) == before);
    EXPECT_FALSE(orv->ItemEnabled("UndoMenu"));
    EXPECT_TRUE(orv->ItemEnabled("RedoMenu"));

    QTest::mouseClick(orv->Button("RedoBttn"), Qt::LeftButton);
    orv->Action("RedoMenu")->trigger();
    EXPECT_TRUE(partglobal::songForms(song) == after);
    EXPECT_FALSE(orv->ItemEnabled("RedoMenu"));
}

// A tempo change undone and redone through the window tells the player the
// tempo both times.
TEST_F(MainWindowUndo, TempoChangeReachesThePlayerOnUndoAndRedo)
{
    TTapeSong& song = shownSong();
    partglobal::fillEditSong(song);
    TSongControl& c = orv->SongWindow()->Control();
    c.AddUndoRecord(&song, GlobalAction_ChangeTempoAt(song, 0, 133));
    EXPECT_EQ(tempoSends(133), 1);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(song.GetTempoAt(0), 120);
    EXPECT_EQ(tempoSends(120), 1);
    orv->Action("RedoMenu")->trigger();
    EXPECT_EQ(song.GetTempoAt(0), 133);
    EXPECT_EQ(tempoSends(133), 2);
}

// A tempo the main window applies changes the song's tempo at the player's
// position as one undoable step and shows it; a tempo only shown changes
// nothing in the song.
TEST_F(MainWindowUndo, AnAppliedTempoIsAnUndoableChangeAtThePlayerPosition)
{
    TTapeSong& song = shownSong();
    partglobal::fillEditSong(song);
    const partglobal::TSongForms before = partglobal::songForms(song);
    link.Pos = 10 * 96; // under the second tempo (90 from tick 768)
    orv->SetTempo(75, false);
    EXPECT_EQ(orv->ShownTempo(), 75);
    EXPECT_TRUE(partglobal::songForms(song) == before);
    EXPECT_FALSE(orv->ItemEnabled("UndoMenu"));

    orv->SetTempo(104, true);
    EXPECT_EQ(orv->ShownTempo(), 104);
    EXPECT_EQ(song.GetTempoAt(10 * 96), 104);
    EXPECT_EQ(song.GetTempoAt(0), 120);
    EXPECT_EQ(tempoSends(104), 1);
    EXPECT_TRUE(orv->ItemEnabled("UndoMenu"));
    orv->Action("UndoMenu")->trigger();
    EXPECT_TRUE(partglobal::songForms(song) == before);
    EXPECT_EQ(song.GetTempoAt(10 * 96), 90);
}

// The program's start-up (the start variables, then the main window's
// creation) registers the appliers of the song-wide data, the parts, the
// events, the score layouts and the note shifts, so the replay of a record
// finds each of them; and it installs the bar range of a record, which
// answers 0 (no bar) for an empty record where the bare replay answers 1.
TEST_F(MainWindowUndo, StartUpRegistersTheEditAppliers)
{
    orv->FormClose();
    orv.reset();
    std::vector<TUndoApplier> saved(LastUndoKind + 1);
    for (std::uint8_t k = 1; k <= LastUndoKind; ++k) {
        if (const TUndoApplier* a = FindUndoApplier(k))
            saved[k] = *a;
        RegisterUndoApplier(k, {});
    }
    SetUndoBarRangeQuery({});
    const TTapeSong song("range.tsn");
    const TUndoBasisObject empty(13234, 0, ukind::Compound);
    EXPECT_EQ(ScoreAction_GetUndoBarRange(song, empty).Result, 1);
    InitStartVars();
    makeWindow();
    for (std::uint8_t k : {1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 15})
        EXPECT_NE(FindUndoApplier(k), nullptr) << "kind " << int(k);
    EXPECT_EQ(ScoreAction_GetUndoBarRange(song, empty).Result, 0);
    for (std::uint8_t k = 1; k <= LastUndoKind; ++k)
        if (!FindUndoApplier(k) && saved[k])
            RegisterUndoApplier(k, saved[k]);
}

} // namespace

} // namespace test_main_window_undo
} // namespace
