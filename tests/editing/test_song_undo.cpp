// Pushing undo records through the song window, the Undo and Redo captions,
// and the replay: dispatch by kind, item order both ways, redraw flags and
// the refresh steps they ask of the panes, refusal while playing, and the
// style maker's pattern song.
#include <gtest/gtest.h>

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "editing/u_UndoReplay.h"
#include "song/u_Undo.h"
#include "song_test_support.h"

namespace {
namespace test_song_undo {

using namespace songtest;

namespace {

// The item kinds of these tests. SetUp registers an applier for the three of them and TearDown
// takes it away again; a test that uses some other kind has to register and remove its applier
// itself.
constexpr std::uint8_t KindA = 4, KindB = 5, KindNoUndo = 6;

// Applier of the test kinds: logs song, code and direction; answers the
// flags kept in the item's first value.
std::vector<std::string> applied;
// Stands in for the real appliers. The reference cast throws on an item that is not a
// TUndoNotenObject, so the two logging kinds may only carry that type. The letter in the log comes
// from Code, not from the kind: code 2 undone on the fixture's song is logged as "song:C undo".
std::uint32_t testApplier(TUndoApplyArgs& a)
{
    auto& item = dynamic_cast<TUndoNotenObject&>(a.Item);
    applied.push_back(a.Song.SongName + ":" + std::string(1, char('A' + item.Code)) + (a.Undo ? " undo" : " redo"));
    EXPECT_FALSE(a.Playing);
    return static_cast<std::uint32_t>(item.Value1);
}

// Builds a compound record from pairs of kind and flags. Codes count up from 0 in list order, so
// three items are logged as A, B and C whatever their kinds are. The flags travel in Value1, from
// where testApplier hands them back as its redraw answer.
std::unique_ptr<TUndoBasisObject> record(std::initializer_list<std::pair<std::uint8_t, std::uint32_t>> items,
                                         int text = 13213)
{
    auto r = std::make_unique<TUndoBasisObject>(text, 0, ukind::Compound);
    std::uint8_t code = 0;
    for (auto [kind, flags] : items) {
        auto item = std::make_unique<TUndoNotenObject>(text, code++, kind);
        item->Value1 = static_cast<std::int32_t>(flags);
        r->Saved.Add(std::move(item));
    }
    return r;
}

// Reads the codes in the order the record holds its items at this moment, which shows whether a
// replay turned the stored list round.
std::vector<std::uint8_t> codes(const TUndoBasisObject& r)
{
    std::vector<std::uint8_t> out;
    for (int i = 0; i < r.Saved.Count(); ++i)
        out.push_back(dynamic_cast<TUndoBasisObject*>(r.Saved[i])->Code);
    return out;
}

class SongUndo : public ::testing::Test {
protected:
    // The applier registry and the two menu texts are global, so they are set for each test and
    // emptied in TearDown. The view kind is written before SetSong because binding reads it to
    // choose the pane.
    void SetUp() override
    {
        UndoMenuText = "Undo";
        RedoMenuText = "Redo";
        applied.clear();
        for (std::uint8_t k : {KindA, KindB})
            RegisterUndoApplier(k, testApplier);
        RegisterUndoApplier(KindNoUndo, [](TUndoApplyArgs&) { return redraw::Nothing; });
        song.SongName = "song";
        TSongViewRecord::ViewKind(song) = songview::Sequencer;
        control.Resize(800, 600);
        control.SetSong("song.tsn", "", false, &song);
        // Drops what binding the song has logged, so a test sees only the entries of its own
        // actions.
        log.clear();
    }
    void TearDown() override
    {
        for (std::uint8_t k : {KindA, KindB, KindNoUndo})
            RegisterUndoApplier(k, {});
        // A test's query captures locals of that test by reference, so it must not stay installed
        // once the test has returned.
        SetUndoBarRangeQuery({});
        UndoMenuText.clear();
        RedoMenuText.clear();
    }
    // The log without the entries that accompany a push or a replay but are no refresh: BeginEdit,
    // ClearMarks and whatever starts with "tape styleundo". The remaining entries keep their
    // order, so comparing the result also checks the sequence of the steps.
    const std::vector<std::string> refreshes() const
    {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l != "tape BeginEdit" && l != "score ClearMarks" && l.rfind("tape styleundo", 0) != 0)
                out.push_back(l);
        return out;
    }

    // The order of the members matters: the factory keeps writing to the log and the control is
    // built on the factory and the host. Being declared last, the control is destroyed first,
    // while the others still exist.
    Log log;
    TStubFactory factory{log};
    TStubHost host;
    TTapeSong song{"song.tsn"};
    TSongControl control{factory, host, {}};
};

TEST_F(SongUndo, PushKeepsTheDepthAndAPushEmptiesRedo)
{
    for (int i = 0; i < 10; ++i)
        control.AddUndoRecord(&song, record({{KindA, 0x20}}, 13200 + i));
    // Ten records with texts 13200 to 13209 meet a depth of 9, so one has to go. Index 0 is the
    // newest, which puts 13209 at 0 and 13201 at 8.
    ASSERT_EQ(song.Undo->Depth(), 9);
    EXPECT_EQ(song.Undo->UndoCount(), 9);
    // The oldest (text 13200) went; the newest stands first.
    EXPECT_EQ(song.Undo->UndoAt(0)->Caption, UndoActionCaption(13209));
    EXPECT_EQ(song.Undo->UndoAt(8)->Caption, UndoActionCaption(13201));

    // Two undos fill the redo list, so that the push below has something to discard. Without them
    // the redo count of 0 would prove nothing.
    control.UndoRedo(true);
    control.UndoRedo(true);
    EXPECT_EQ(song.Undo->RedoCount(), 2);
    EXPECT_TRUE(host.Items["RedoMenu"].Enabled);
    control.AddUndoRecord(&song, record({{KindA, 0x20}}));
    EXPECT_EQ(song.Undo->RedoCount(), 0);
    EXPECT_FALSE(host.Items["RedoMenu"].Enabled);
    EXPECT_EQ(host.Items["RedoMenu"].Caption, "Redo");
}

TEST_F(SongUndo, CaptionsNameTheNewestRecordOrReadTheCommandAlone)
{
    EXPECT_FALSE(host.Items["UndoMenu"].Enabled);
    EXPECT_EQ(host.Items["UndoMenu"].Caption, "Undo");
    EXPECT_EQ(host.Items["UndoBttn"].Caption, "Undo");
    std::string text;
    // With no record to name, the answer is false and the text is empty, while the menu item still
    // shows the bare command.
    EXPECT_FALSE(control.GetUndoCaption(text));
    EXPECT_EQ(text, "");

    auto r = record({{KindA, 0x20}});
    // The caption is appended to the menu text as it is, so it brings its own separator: "Undo"
    // and " - Paste bars" give "Undo - Paste bars".
    r->Caption = " - Paste bars";
    control.AddUndoRecord(&song, std::move(r));
    EXPECT_TRUE(host.Items["UndoMenu"].Enabled);
    EXPECT_TRUE(host.Items["UndoBttn"].Enabled);
    EXPECT_EQ(host.Items["UndoMenu"].Caption, "Undo - Paste bars");
    EXPECT_EQ(host.Items["UndoBttn"].Caption, "Undo - Paste bars");
    // The push ends by informing the tape pane. Entries with this prefix are the ones refreshes()
    // leaves out.
    EXPECT_EQ(log.back(), "tape styleundo 10");

    control.UndoRedo(true);
    EXPECT_EQ(host.Items["UndoMenu"].Caption, "Undo");
    EXPECT_FALSE(host.Items["UndoMenu"].Enabled);
    EXPECT_EQ(host.Items["RedoMenu"].Caption, "Redo - Paste bars");
    EXPECT_TRUE(host.Items["RedoBttn"].Enabled);
}

TEST_F(SongUndo, ItemsReplayBackwardsOnUndoAndForwardsOnRedo)
{
    control.AddUndoRecord(&song, record({{KindA, 0x20}, {KindB, 0x20}, {KindA, 0x20}}));
    // The raw pointer stays good across both replays because the record itself moves between the
    // undo and the redo list; the identity checks below depend on that.
    const TUndoBasisObject* r = song.Undo->UndoAt(0);
    control.UndoRedo(true);
    EXPECT_EQ(applied, (std::vector<std::string>{"song:C undo", "song:B undo", "song:A undo"}));
    // After the undo the record holds its items as 2, 1, 0. The redo applies 0 first, which is now
    // the last stored item, and leaves the list as 0, 1, 2 again, ready for another undo.
    EXPECT_EQ(codes(*r), (std::vector<std::uint8_t>{2, 1, 0}));
    ASSERT_EQ(song.Undo->RedoAt(0), r);
    applied.clear();
    control.UndoRedo(false);
    EXPECT_EQ(applied, (std::vector<std::string>{"song:A redo", "song:B redo", "song:C redo"}));
    EXPECT_EQ(codes(*r), (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(song.Undo->UndoAt(0), r);
}

TEST_F(SongUndo, FlagsOfTheItemsAreJoinedAndBitZeroResultsIgnored)
{
    // Walked backwards: 0x100, then the no-op answer 1, then 0x20.
    control.AddUndoRecord(&song, record({{KindA, 0x20}, {KindNoUndo, 0}, {KindB, 0x100}}));
    // The answers are collected over the whole record before anything is refreshed, so each pane
    // step runs once per replay and not once per item. The answer 1 in the middle neither adds a
    // step nor stops the walk.
    control.UndoRedo(true);
    // 0x120: the event list is rebuilt, then everything is refreshed.
    EXPECT_EQ(refreshes(), (std::vector<std::string>{"tape RebuildEventList", "tape RefreshAll"}));
}

TEST_F(SongUndo, ARecordWhoseItemsChangeNothingRefreshesNothing)
{
    // Walked backwards, the kinds 200, 0 and 10 come first. They are passed over without ending
    // the replay, so the KindA item at the front is still reached and logged; its answer has bit
    // zero set and asks for no refresh.
    control.AddUndoRecord(&song, record({{KindA, 1}, {KindNoUndo, 0}, {10, 0}, {0, 0}, {200, 0}}));
    control.UndoRedo(true);
    EXPECT_EQ(applied.size(), 1u); // kinds 10, 0 and 200 have no applier
    EXPECT_TRUE(refreshes().empty());
    // An empty record moves between the lists and stays as it is.
    control.AddUndoRecord(&song, record({}));
    log.clear();
    control.UndoRedo(true);
    // The first record already stood in the redo list, but the second push emptied it. The count
    // of 1 is therefore the empty record alone.
    EXPECT_EQ(song.Undo->RedoCount(), 1);
    EXPECT_TRUE(refreshes().empty());
}

TEST_F(SongUndo, EachFlagBitCallsItsRefreshStepInOrder)
{
    // One item carries all twelve bits, so the sequence below is fixed by the replay and not by
    // the order of items. 0x20 and 0x100 are left out here; the test of joined flags covers them.
    control.AddUndoRecord(&song, record({{KindA, 0x8 | 0x2000 | 0x40 | 0x80 | 0x200 | 0x400 | 0x800 | 0x1000 |
                                                  0x4000 | 0x10 | 0x10000 | 0x80000}}));
    control.UndoRedo(true);
    // The lists are compared whole, so repeats count too: ScoreChanged is expected twice, not
    // merged into one call.
    EXPECT_EQ(refreshes(), (std::vector<std::string>{
                               "tape RepaintRulers", "tape UpdateSongRange", "tape RefreshGlobalViews",
                               "tape RefreshTracks", "tape RefreshAfterNoteUndo", "tape RefreshAfterCtrlUndo",
                               "tape RefreshGlobalPane", "tape RefreshBandEditor", "tape ScoreChanged",
                               "tape ScoreChanged"}));
    // The menu rebuild goes to the main window instead of a pane, so it appears in the host's
    // calls and not in the log.
    EXPECT_EQ(host.Calls.back(), "scoremenu");
}

TEST_F(SongUndo, TheScorePaneRefreshesByFlagsAndBarRange)
{
    control.SetViewKind(songview::Score, false);
    // The same flag can lead to different steps depending on the bar range: 0x10 repaints the
    // views with the range {0, 0, 0}, but with {2, 3, 7} only bars 3 to 7 are handed to the pane.
    // The logged flags are decimal: 0x30000 is 196608, and 0x100000 | 0x40000 is 1310720.
    struct Case {
        std::uint32_t flags;
        TUndoBarRange range;
        std::vector<std::string> expected;
    } cases[] = {
        {0x10, {0, 0, 0}, {"score RepaintViews"}},
        {0x100, {1, 0, 0}, {"score RefreshAfterUndo"}},
        {0x10, {2, 3, 7}, {"score undoposition 3 7"}},
        {0x30000, {0, 0, 0}, {"score refreshflags 196608", "score refreshflags 196608"}},
        {0x100000 | 0x40000, {0, 0, 0}, {"score refreshflags 1310720", "score RedrawViews"}},
        {0x20, {2, 1, 1}, {}},
    };
    for (const auto& c : cases) {
        int asked = 0;
        // The range has to be asked for while the record is still unapplied, and just once per
        // replay. The check on the applied list inside the query holds the replay to that order.
        SetUndoBarRangeQuery([&](const TTapeSong& s, const TUndoBasisObject& r) {
            ++asked;
            EXPECT_EQ(&s, &song);
            EXPECT_TRUE(applied.empty()) << "asked before any item is applied";
            EXPECT_EQ(r.Saved.Count(), 1);
            return c.range;
        });
        control.AddUndoRecord(&song, record({{KindA, c.flags}}));
        // Cleared after the push and before the replay. The entry the previous case left in the
        // applied list would otherwise make the check inside the query fail.
        log.clear();
        applied.clear();
        control.UndoRedo(true);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(refreshes(), c.expected) << c.flags;
    }
}

TEST_F(SongUndo, ALayoutIndexFromTheScoreKindsIsClickedAfterTheMenuIsRebuilt)
{
    control.SetViewKind(songview::Score, false);
    // The applier reports a layout through the arguments and asks for the menu in its return
    // value. The menu must be rebuilt before the click, since the index refers to an entry of the
    // new menu.
    RegisterUndoApplier(ukind::Layout, [](TUndoApplyArgs& a) {
        a.LayoutIndex = 3;
        return redraw::ScoreMenu;
    });
    control.AddUndoRecord(&song, record({{ukind::Layout, 0}}));
    host.Calls.clear();
    control.UndoRedo(true);
    // TearDown removes only the three test kinds, so this applier is taken out here, before the
    // expectation.
    RegisterUndoApplier(ukind::Layout, {});
    EXPECT_EQ(host.Calls, (Log{"scoremenu", "click 3"}));
}

TEST_F(SongUndo, ReplayIsRefusedWhilePlayingAndWithoutARecord)
{
    control.UndoRedo(true); // nothing to pop
    EXPECT_TRUE(applied.empty());
    control.AddUndoRecord(&song, record({{KindA, 0x20}}));
    control.PreparePlayback(0);
    // If playback had not started, the refusal below would not be tested at all, so the test stops
    // here in that case.
    ASSERT_TRUE(control.Playing());
    control.UndoRedo(true);
    EXPECT_TRUE(applied.empty());
    // A refused undo must leave the record in its list. The same record is then replayed once
    // playback has stopped.
    EXPECT_EQ(song.Undo->UndoCount(), 1);
    control.StopPlayback();
    control.UndoRedo(true);
    EXPECT_EQ(applied.size(), 1u);
}

// While a macro picker is set, UndoRedo passes on the key with ctrl set, Z for undo and Y for
// redo, and the lists are not touched.
TEST_F(SongUndo, TheMacroPickerTakesTheLetterInstead)
{
    struct Picker : TMacroPicker {
        std::string keys;
        void HandleShortcut(char key, bool ctrl) override { keys += std::string(ctrl ? "^" : "") + key; }
        void ClosePicker() override {}
    } picker;
    control.AddUndoRecord(&song, record({{KindA, 0x20}}));
    control.SetMacroPicker(&picker);
    control.UndoRedo(true);
    control.UndoRedo(false);
    EXPECT_EQ(picker.keys, "^Z^Y");
    EXPECT_TRUE(applied.empty());
    // The picker is a local and dies before the fixture's control does, so the control must let go
    // of it first.
    control.SetMacroPicker(nullptr);
}

TEST_F(SongUndo, LeavingTheScoreClosesTheMacroPickerAndUndoWorksAgain)
{
    struct Picker : TMacroPicker {
        int closed = 0;
        std::string keys;
        void HandleShortcut(char key, bool) override { keys += key; }
        void ClosePicker() override { ++closed; }
    } picker;
    // The fixture starts in the sequencer, so the score has to be shown first for there to be a
    // view to leave. The record is pushed only after the switch back, because a change of view
    // empties the undo lists.
    control.SetViewKind(songview::Score, false);
    control.SetMacroPicker(&picker);
    control.SetViewKind(songview::Sequencer, false);
    EXPECT_EQ(picker.closed, 1);
    EXPECT_EQ(control.MacroPicker(), nullptr);
    control.AddUndoRecord(&song, record({{KindA, 0x20}}));
    control.UndoRedo(true);
    EXPECT_EQ(picker.keys, "");
    EXPECT_EQ(applied, (std::vector<std::string>{"song:A undo"}));
}

TEST_F(SongUndo, PositionMarkersMoveTheScoreMarkerAndAskNoRefresh)
{
    auto r = std::make_unique<TUndoBasisObject>(13307, 0, ukind::Compound);
    auto marker = std::make_unique<TUndoTaktObject>(13307, 0, ukind::Bars);
    marker->BarNr = 1536; // the tick
    r->Saved.Add(std::move(marker));
    control.AddUndoRecord(&song, std::move(r));
    control.UndoRedo(true); // no score pane: nothing happens
    EXPECT_TRUE(refreshes().empty());
    control.SetViewKind(songview::Score, false); // clears the lists
    auto again = std::make_unique<TUndoBasisObject>(13307, 0, ukind::Compound);
    auto m2 = std::make_unique<TUndoTaktObject>(13307, 0, ukind::Bars);
    m2->BarNr = 768;
    again->Saved.Add(std::move(m2));
    // Extract moves the item out of a temporary record, which may then be destroyed. The item
    // answers 1 and adds no refresh, so the marker's move is the only entry left.
    again->Saved.Add(record({{KindA, 1}})->Saved.Extract(0));
    control.AddUndoRecord(&song, std::move(again));
    log.clear();
    control.UndoRedo(true);
    EXPECT_EQ(refreshes(), (std::vector<std::string>{"score marker 768"}));
}

TEST_F(SongUndo, ThePatternSongsRecordsChangeThePatternSong)
{
    TTapeSong pattern("pattern.tsn");
    pattern.SongName = "pattern";
    auto own = record({{KindA, 0x20}});
    own->Caption = " - Pattern edit";
    // Pushed straight into the pattern song's own list, past the window; the caption therefore
    // appears only when SetUndoSong makes the window read that list.
    pattern.Undo->Push(std::move(own));
    control.AddUndoRecord(&song, record({{KindB, 0x20}}));

    control.SetUndoSong(&pattern);
    EXPECT_EQ(host.Items["UndoMenu"].Caption, "Undo - Pattern edit");
    control.UndoRedo(true);
    EXPECT_EQ(applied, (std::vector<std::string>{"pattern:A undo"}));
    EXPECT_EQ(pattern.Undo->RedoCount(), 1);
    EXPECT_EQ(song.Undo->UndoCount(), 1);
    EXPECT_EQ(host.Items["RedoMenu"].Caption, "Redo - Pattern edit");

    // Null leads undo back to the bound song. It also makes the window drop its pointer to the
    // local pattern song before that goes out of scope.
    control.SetUndoSong(nullptr);
    applied.clear();
    control.UndoRedo(true);
    // The item is of KindB but logged as A, because it is the first item of its record.
    EXPECT_EQ(applied, (std::vector<std::string>{"song:A undo"}));
}

TEST_F(SongUndo, ARecordNamingItsOwnSongChangesThatSong)
{
    TTapeSong other("other.tsn");
    other.SongName = "other";
    auto r = record({{KindA, 0x20}});
    // The record lies in the bound song's list, yet the applier is handed the song the record
    // names. The list and the song that is changed need not belong together.
    r->Song = &other;
    control.AddUndoRecord(&song, std::move(r));
    control.UndoRedo(true);
    EXPECT_EQ(applied, (std::vector<std::string>{"other:A undo"}));
}

TEST_F(SongUndo, BadCallsChangeNothing)
{
    control.AddUndoRecord(nullptr, record({{KindA, 0x20}}));
    control.AddUndoRecord(&song, nullptr);
    EXPECT_EQ(song.Undo->UndoCount(), 0);
    TSongControl unbound(factory, host, {});
    unbound.UndoRedo(true);
    EXPECT_EQ(unbound.PopUndo(), nullptr);
    // The text starts filled to show that a failed query empties it and does not just leave it
    // alone.
    std::string text = "x";
    EXPECT_FALSE(unbound.GetRedoCaption(text));
    EXPECT_EQ(text, "");
}

} // namespace

} // namespace test_song_undo
} // namespace
