// The target of the bar commands by the active pane, the ticks of a score
// bar selection, the table of dialog codes, and how the song window prepares
// the bars dialog for the commands without a target.
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Midi.h"
#include "song/u_TapeO.h"
#include "song_test_support.h"

namespace {
namespace test_bar_context {

using namespace songtest;

namespace {

// The bars dialog as the song window sees it: logs each Setup.
struct TStubBarsDialog : TBarsDialog {
    // The fields stand in the parameter order of Setup, with End before Start, because Setup fills
    // a Call by position. Swapping two of them would compile and silently exchange range end and
    // start in the checks.
    struct Call {
        TTapeSong* Song;
        std::int32_t Play;
        int Code, Track;
        TPart* Part;
        std::int32_t End, Start;
    };
    std::vector<Call> Calls;
    void Setup(TTapeSong* s, std::int32_t play, int code, int track, TPart* part, std::int32_t end,
               std::int32_t start) override
    {
        Calls.push_back({s, play, code, track, part, end, start});
    }
};

// Shared setup: a song with one part "A" on track 3, an engine link standing at tick 500, and a
// song control with stub panes. A test calls bind first, then sets the stub's fields, then asks
// the control.
class BarContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::int32_t index = 0;
        // At 96 ticks a quarter a 4/4 bar is 384 ticks, so the part covers ticks 0 to 1535. Tick 4
        // * 384 = 1536 is the first one behind it, which the notation test uses as a play position
        // without a part.
        part = song.Track(3).AddPart("A", 0, 4 * 384 - 1, 2, 4, 0, index);
        link.Pos = 500;
    }
    // The resolution lives outside the fixture, so it is put back to 96 after each test; the tick
    // numbers in these tests hold for that value.
    void TearDown() override { TickerRes.SetResolution(96); }
    // The view kind is written into the song before SetSong, which takes the song over. Until then
    // the factory has handed out no pane, so tape() and score() need bind with a fitting kind
    // first.
    void bind(std::uint8_t kind)
    {
        TSongViewRecord::ViewKind(song) = kind;
        control.SetSong("song.tsn", "/music/", false, &song);
    }
    TStubTape& tape() { return *factory.LastTape; }
    TStubScore& score() { return *factory.LastScore; }

    // Declaration order matters: the factory keeps a reference to the log, and the control is
    // built on factory and host. Being last, the control is destroyed first, while song, link and
    // stubs still exist.
    Log log;
    TStubFactory factory{log};
    TStubHost host;
    TOrdinalLink link;
    TLinkScope scope{&link};
    TTapeSong song{"song.tsn"};
    TPart* part = nullptr;
    TSongControl control{factory, host, {}};
};

TEST_F(BarContext, WithoutAPaneEveryValueStaysAbsent)
{
    bind(songview::NoPane);
    const TBarCommandContext c = control.GetBarCommandContext();
    EXPECT_EQ(c.PaneCode, 0);
    EXPECT_EQ(c.Target, barstarget::None);
    EXPECT_EQ(c.Part, nullptr);
    EXPECT_EQ(c.StartTick, -1);
    EXPECT_EQ(c.EndTick, -1);
    EXPECT_EQ(c.Track, -1);
    // Without a pane the dialog is not called with empty values, it is not called at all.
    TStubBarsDialog d;
    control.SetupBarsDialog(d, barscode::ChangeMeter);
    EXPECT_TRUE(d.Calls.empty());
}

TEST_F(BarContext, TargetsOfTheTapePanes)
{
    bind(songview::Sequencer);
    TSongViewRecord::CurrentTrack(song) = 3;
    tape().SelStart = 384;
    tape().SelEnd = 1152;
    // The track and the selection stay the same for every row; just the active pane and the
    // current part vary. The song pane has a target with or without a part, the part editor needs
    // one.
    struct Case {
        int pane;
        bool withPart;
        int target;
    } cases[] = {
        {panecode::Sequencer, true, barstarget::SongBars},  {panecode::Sequencer, false, barstarget::SongBars},
        {panecode::PartEditor, true, barstarget::PartBars}, {panecode::PartEditor, false, barstarget::None},
        {panecode::Band, true, barstarget::BandBars},       {panecode::EventList, true, barstarget::None},
        {panecode::Global, true, barstarget::None},
    };
    for (const Case& k : cases) {
        tape().Active = k.pane;
        TSongViewRecord::SetCurrentPart(song, k.withPart ? part : nullptr);
        const TBarCommandContext c = control.GetBarCommandContext();
        EXPECT_EQ(c.PaneCode, k.pane);
        EXPECT_EQ(c.Target, k.target) << k.pane << " " << k.withPart;
        // Having a target does not mean having a range: the band pane answers BandBars, yet gives
        // neither part, track nor start tick. A caller must test the ticks for -1 instead of
        // deducing them from the target.
        if (k.pane == panecode::Sequencer || k.pane == panecode::PartEditor) {
            EXPECT_EQ(c.Part, k.withPart ? part : nullptr);
            EXPECT_EQ(c.Track, 3);
            EXPECT_EQ(c.StartTick, 384);
            EXPECT_EQ(c.EndTick, 1152);
        } else {
            EXPECT_EQ(c.Part, nullptr) << k.pane;
            EXPECT_EQ(c.Track, -1) << k.pane;
            EXPECT_EQ(c.StartTick, -1) << k.pane;
        }
    }
}

TEST_F(BarContext, TheEmbeddedScoreGivesStaffOrStavesBarsWithTheirTicks)
{
    bind(songview::Sequencer);
    tape().Active = panecode::EmbeddedScore;
    // Bars 3 and 4 (zero-based 2 and 3) of 4/4 at 96 ticks a quarter.
    tape().ScoreFirst = 2;
    // The last bar belongs to the selection, so the end tick is the start of the bar after it:
    // bars 2 and 3 run from 2 * 384 = 768 to (3 + 1) * 384 = 1536.
    tape().ScoreLast = 3;
    tape().ScoreKind = 1;
    tape().ScoreStaff = 2;
    TBarCommandContext c = control.GetBarCommandContext();
    EXPECT_EQ(c.PaneCode, panecode::EmbeddedScore);
    EXPECT_EQ(c.Target, barstarget::StaffBars);
    EXPECT_EQ(c.StartTick, 768);
    EXPECT_EQ(c.EndTick, 1536);
    EXPECT_EQ(c.SelectionKind, 1);
    EXPECT_EQ(c.Track, 2);

    tape().ScoreKind = 3;
    c = control.GetBarCommandContext();
    EXPECT_EQ(c.Target, barstarget::StavesBars);
    EXPECT_EQ(c.SelectionKind, 3);

    // No bar selected: the target stands, the range stays open.
    tape().ScoreFirst = tape().ScoreLast = -1;
    // Kind 0 counts as staff bars here, like kind 1, and both ticks become -1 instead of the start
    // of some bar.
    tape().ScoreKind = 0;
    c = control.GetBarCommandContext();
    EXPECT_EQ(c.Target, barstarget::StaffBars);
    EXPECT_EQ(c.StartTick, -1);
    EXPECT_EQ(c.EndTick, -1);
}

TEST_F(BarContext, TheNotationPaneTakesItsSelectionAndLayout)
{
    bind(songview::Score);
    score().First = 2;
    score().Last = 3;
    score().SelKind = 1;
    score().Staff = 0;
    TBarCommandContext c = control.GetBarCommandContext();
    EXPECT_EQ(c.PaneCode, 4);
    EXPECT_EQ(c.Target, barstarget::StaffBars);
    EXPECT_EQ(c.StartTick, 768);
    EXPECT_EQ(c.EndTick, 1536);
    EXPECT_EQ(c.Track, 0);
    EXPECT_EQ(c.Part, nullptr);

    score().SelKind = 3;
    EXPECT_EQ(control.GetBarCommandContext().Target, barstarget::StavesBars);

    // The line view over the song's own staves without a staff: no target.
    score().LayoutIndex = -1;
    // The selection kind is still 3 from above, so the missing staff alone takes the target away;
    // with staff 1 the same kind gives StavesBars again.
    score().Staff = -1;
    EXPECT_EQ(control.GetBarCommandContext().Target, barstarget::None);
    score().Staff = 1;
    EXPECT_EQ(control.GetBarCommandContext().Target, barstarget::StavesBars);
}

TEST_F(BarContext, TicksOfASelectionFollowTheMeter)
{
    // 3/4 from bar 3 on: bars 3-4 span 768 .. 768 + 2 * 288.
    song.TaktArtList->SetMeter(768, MakeMeterStyle(3, 4));
    // A 3/4 bar is 3 * 96 = 288 ticks, so the end is 768 + 576 = 1344. A fixed bar length of 384
    // would give 1536, so the ticks have to come from the meter list.
    bind(songview::Score);
    score().First = 2;
    score().Last = 3;
    score().SelKind = 1;
    score().Staff = 0;
    const TBarCommandContext c = control.GetBarCommandContext();
    EXPECT_EQ(c.StartTick, 768);
    EXPECT_EQ(c.EndTick, 768 + 2 * 288);
}

TEST_F(BarContext, DialogCodesByTargetAndCommand)
{
    using C = TBarCommand;
    struct Row {
        // The codes follow the order of the commands array below. They are no fixed offset from
        // the target: Copy is 4 for target 1 (plus 3), 11 for 7 (plus 4) and 23 for 21 (plus 2).
        // Targets outside the four known ones, as 0 and 26, give 0 for each command.
        int target, codes[5];
    } rows[] = {{1, {1, 2, 4, 5, 6}}, {7, {7, 8, 11, 12, 13}}, {14, {14, 15, 18, 19, 20}},
                {21, {21, 22, 23, 24, 25}}, {0, {0, 0, 0, 0, 0}}, {26, {0, 0, 0, 0, 0}}};
    const C commands[] = {C::InsertEmpty, C::Delete, C::Copy, C::Cut, C::Paste};
    for (const Row& r : rows)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(BarsDialogCode(r.target, commands[i]), r.codes[i]) << r.target << " " << i;
    // The insert command uses the target itself as its code.
    for (int t : {1, 7, 14, 21})
        EXPECT_EQ(BarsDialogCode(t, C::InsertEmpty), t);
}

TEST_F(BarContext, TheTapePanePreparesTheDialogWithItsRangeAndCurrentPart)
{
    bind(songview::Sequencer);
    TSongViewRecord::SetCurrentPart(song, part);
    // The range 96 to 400 lies on no bar line and excludes the play position 500, so the checks
    // show that it is passed on unrounded and not mixed up with the play position.
    tape().SelStart = 96;
    tape().SelEnd = 400;
    link.Pos = 500;
    TStubBarsDialog d;
    control.SetupBarsDialog(d, barscode::InsertPartRange);
    ASSERT_EQ(d.Calls.size(), 1u);
    const auto& c = d.Calls[0];
    EXPECT_EQ(c.Song, &song);
    EXPECT_EQ(c.Play, 500);
    EXPECT_EQ(c.Code, barscode::InsertPartRange);
    EXPECT_EQ(c.Track, -1);
    EXPECT_EQ(c.Part, part);
    EXPECT_EQ(c.Start, 96);
    EXPECT_EQ(c.End, 400);
}

TEST_F(BarContext, TheNotationPanePreparesOnlyAOneStaffSelectionWithAPartAtThePlayPosition)
{
    bind(songview::Score);
    // The selection names a staff, and this list turns it into a track: staff 1 is track 3, which
    // holds the part, staff 0 is track 2, which holds none.
    score().StaffTracks = {2, 3};
    score().First = 0;
    score().Last = 1;
    score().Staff = 1;
    struct Case {
        int kind;
        std::int32_t play;
        bool prepared;
    } cases[] = {{1, 500, true}, {3, 500, false}, {0, 500, false}, {1, 4 * 384, false}};
    for (const Case& k : cases) {
        score().SelKind = k.kind;
        link.Pos = k.play;
        TStubBarsDialog d;
        control.SetupBarsDialog(d, barscode::ChangeMeter);
        // An assertion that ends the test, since Calls[0] is read below. The dialog is new in each
        // round, so the count covers this case alone.
        ASSERT_EQ(d.Calls.size(), k.prepared ? 1u : 0u) << k.kind << " " << k.play;
        if (!k.prepared)
            continue;
        const auto& c = d.Calls[0];
        EXPECT_EQ(c.Code, barscode::ChangeMeter);
        EXPECT_EQ(c.Track, 3);
        EXPECT_EQ(c.Part, part);
        EXPECT_EQ(c.Play, 500);
        // Start and end are both the play position, although bars 0 and 1 are selected: the
        // notation pane uses its selection to find the staff, not to give the dialog a range.
        EXPECT_EQ(c.Start, 500);
        EXPECT_EQ(c.End, 500);
    }
    // A staff whose track has no part: nothing.
    score().SelKind = 1;
    score().Staff = 0;
    link.Pos = 500;
    TStubBarsDialog d;
    control.SetupBarsDialog(d, barscode::DeletePartRange);
    EXPECT_TRUE(d.Calls.empty());
}

} // namespace

} // namespace test_bar_context
} // namespace
