// The system, staff, bar and part under the pointer: a grand staff, a bar
// beyond the staff's laid-out bars, a point off every staff, and the part
// made for a bar of a track that has none there, handed up as one record
// that undoes exactly.

#include "tests/score_editor/editor_fixture.h"

#include "model/u_Part.h"
#include "tests/editing/part_global_test_util.h"

namespace {
namespace test_editor_base_locate {

using namespace editortest;

using Locate = EditorFixture;

TEST_F(Locate, ABarOfTheGrandStaff)
{
    ASSERT_GE(system().Staffs.Count(), 2);
    EXPECT_EQ(staff(0, 0).StaffKind(), GrandStaff);
    for (int b = 0; b < system().BarCount(); ++b) {
        SCOPED_TRACE(b);
        ASSERT_TRUE(locate(0, 0, b));
        EXPECT_EQ(view->FCurLine, &system());
        EXPECT_EQ(view->FCurStaff, &staff(0, 0));
        EXPECT_EQ(view->FCurBar, &bar(0, b));
        EXPECT_EQ(view->FCurBarNotes, staff(0, 0).Layer(1).Notes.Items(b));
        EXPECT_EQ(view->FCurPart, song.s.Track(1).Parts[0]);
        EXPECT_EQ(view->GetCurrentTrackNumber(), 1);
    }
    // The lower staff of the grand staff belongs to the same staff.
    const TPageLineTrackObject& grand = staff(0, 0);
    const std::int32_t lower = grand.Top + static_cast<std::int32_t>(view->FLineScale * (grand.FirstDist + 80 + grand.SecondDist + 40));
    ASSERT_LT(lower, grand.Bottom);
    const TBarInfoObject& b1 = bar(0, 1);
    ASSERT_TRUE(view->LocateAt((b1.Left + b1.Right) / 2, lower, 0, false, 3, nullptr));
    EXPECT_EQ(view->FCurStaff, &grand);
    // The staff of track 3 under it.
    ASSERT_TRUE(locate(0, 1, 1));
    EXPECT_EQ(view->GetCurrentTrackNumber(), 3);
    EXPECT_EQ(view->FCurPart, nullptr);
    EXPECT_TRUE(host.Records.empty());
}

TEST_F(Locate, ABarBeyondTheStaffsLaidOutBarsIsNotFound)
{
    TPageLineTrackObject& s = staff(0, 0);
    const int count = system().BarCount();
    // The staff keeps fewer bars than its system.
    s.Layer(1).Notes.DeleteAndFree(count - 1);
    // Coming from a bar that has its notes and part: neither is kept.
    ASSERT_TRUE(locate(0, 0, 0));
    ASSERT_NE(view->FCurBarNotes, nullptr);
    ASSERT_NE(view->FCurPart, nullptr);
    ASSERT_FALSE(locate(0, 0, count - 1));
    EXPECT_EQ(view->FCurBarNotes, nullptr);
    EXPECT_EQ(view->FCurPart, nullptr);
    ASSERT_TRUE(locate(0, 0, count - 2));
    EXPECT_EQ(view->FCurBarNotes, s.Layer(1).Notes.Items(count - 2));
}

TEST_F(Locate, APointOffEveryStaffClearsTheCurrentOnes)
{
    ASSERT_TRUE(locate(0, 0, 0));
    const TPageLineObject& last = *view->CurrentPage()->Lines.Last();
    const struct {
        const char* what;
        std::int32_t x, y;
    } points[] = {
        {"far below the last system", last.Left + 100, last.Bottom + 2000},
        {"left of every bar", 0, (staff(0, 0).Top + staff(0, 0).Bottom) / 2},
        {"right of every bar", view->PageWidth, (staff(0, 0).Top + staff(0, 0).Bottom) / 2},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(locate(0, 0, 0));
        EXPECT_FALSE(view->LocateAt(p.x, p.y, 0, false, 3, nullptr));
        EXPECT_EQ(view->FCurLine, nullptr);
        EXPECT_EQ(view->FCurStaff, nullptr);
        EXPECT_EQ(view->FCurBar, nullptr);
        EXPECT_EQ(view->GetCurrentTrackNumber(), -1);
        // And with the part search as well.
        ASSERT_TRUE(locate(0, 0, 0));
        EXPECT_FALSE(view->LocateAt(p.x, p.y, 0, true, 3, nullptr));
        EXPECT_EQ(view->FCurStaff, nullptr);
    }
    EXPECT_TRUE(host.Records.empty());
}

TEST_F(Locate, MakingAPartHandsUpOneRecordThatUndoesExactly)
{
    partglobal::registerAppliers();
    const partglobal::TSongForms before = partglobal::songForms(song.s);
    ASSERT_EQ(song.s.Track(3).Parts.Count(), 1);
    ASSERT_TRUE(locate(0, 1, 1, true));
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(host.PartRefreshes, 1);
    ASSERT_EQ(song.s.Track(3).Parts.Count(), 2);
    TPart* made = song.s.Track(3).Parts[0];
    EXPECT_EQ(view->FCurPart, made);
    // From the first printed bar up to the bar before the late part.
    EXPECT_EQ(made->StartTaktNr, 0);
    EXPECT_EQ(made->TaktNum, 6);
    // Inside the new part nothing more is made.
    ASSERT_TRUE(locate(0, 1, 0, true));
    EXPECT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(view->FCurPart, made);
    partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
}

TEST_F(Locate, NoPartIsMadeWithoutAnOwnerToKeepTheRecord)
{
    view->SetOwner(nullptr);
    const partglobal::TSongForms before = partglobal::songForms(song.s);
    ASSERT_TRUE(locate(0, 1, 1, true));
    EXPECT_EQ(view->FCurPart, nullptr);
    EXPECT_TRUE(partglobal::songForms(song.s) == before);
}

TEST_F(Locate, TheStaffIsKeptUntilThePointerIsNearerTheNext)
{
    // Placing a note: just below the grand staff, the point still belongs
    // to it when it came from there.
    ASSERT_TRUE(locate(0, 0, 1, true));
    const TPageLineTrackObject& grand = staff(0, 0);
    const TBarInfoObject& b = bar(0, 1);
    ASSERT_TRUE(view->LocateAt((b.Left + b.Right) / 2, grand.Bottom + 1, 0, true, 3, nullptr));
    EXPECT_EQ(view->FCurStaff, &grand);
    // Far into the next staff it switches.
    const TPageLineTrackObject& next = staff(0, 1);
    ASSERT_TRUE(view->LocateAt((b.Left + b.Right) / 2, (next.Top + next.Bottom) / 2 + 10, 0, false, 3, nullptr));
    EXPECT_EQ(view->FCurStaff, &next);
}

} // namespace test_editor_base_locate
} // namespace

namespace {
namespace test_editor_base_locate_480 {

using namespace editortest;

// The edit actions' fixture song at 480 ticks a quarter (parts A in bars 1
// to 4 and B in bars 5 to 8 on tracks 2 to 5, chords, a key struck again,
// a note held over a bar line, lyrics, meta texts), with track 6 holding a
// part in bars 7 and 8 only.
struct At480 : ::testing::Test {
    void SetUp() override
    {
        TickerRes.SetResolution(480);
        song.SetResolution(480);
        TTrackHeader& t = song.Track(6);
        t.Setup("Late", 2, 6, 0, 90, 0, nullptr, true);
        t.ShowInMainScore = true;
        TPart* late = partglobal::addPart(song, 6, 6, 2, "Late");
        partglobal::addNote(*late, 0, 480, 60);
        partglobal::fillEditSong(song, 480);
        TScoreData* layout = song.GetScoreData(0);
        ASSERT_NE(layout, nullptr);
        ASSERT_TRUE(layout->PrintTracks().HasTrack(6));
        layout->Fields.SetSingleRange(0, 8);
        view = std::make_unique<TTestEditorView>(song, ViewZoomValue);
        view->SetOwner(&host);
        view->resize(760, 1080);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        view.reset();
        TickerRes.SetResolution(96);
    }
    TTapeSong song{"at480.tsn"};
    TRecordingHost host;
    std::unique_ptr<TTestEditorView> view;
};

TEST_F(At480, EveryBarOfEveryStaffFindsItsPartAndAGapGetsOne)
{
    partglobal::registerAppliers();
    TPageObject& page = *view->CurrentPage();
    ASSERT_GT(page.Lines.Count(), 0);
    int staffOfLate = -1;
    for (const auto& sys : page.Lines)
        for (int s = 0; s < sys->Staffs.Count(); ++s)
            for (const auto& b : *sys->Bars) {
                const TPageLineTrackObject& staff = *sys->Staffs[s];
                ASSERT_TRUE(view->LocateAt((b->Left + b->Right) / 2, (staff.Top + staff.Bottom) / 2, 0, false, 3,
                                           nullptr));
                ASSERT_EQ(view->FCurStaff, &staff);
                const int track = staff.TrackNumber;
                if (track == 6) {
                    staffOfLate = s;
                    EXPECT_EQ(view->FCurPart != nullptr, b->BarNumber >= 7) << b->BarNumber;
                    continue;
                }
                ASSERT_NE(view->FCurPart, nullptr) << track << " bar " << b->BarNumber;
                EXPECT_EQ(view->FCurPart->Name, b->BarNumber <= 4 ? "A" : "B");
            }
    ASSERT_GE(staffOfLate, 0);
    const partglobal::TSongForms before = partglobal::songForms(song);
    const TPageLineObject& first = *page.Lines[0];
    const TBarInfoObject& b2 = *(*first.Bars)[1];
    const TPageLineTrackObject& staff = *first.Staffs[staffOfLate];
    ASSERT_TRUE(view->LocateAt((b2.Left + b2.Right) / 2, (staff.Top + staff.Bottom) / 2, 0, true, 3, nullptr));
    ASSERT_EQ(host.Records.size(), 1u);
    ASSERT_NE(view->FCurPart, nullptr);
    EXPECT_EQ(view->FCurPart->StartTick, 0);
    EXPECT_EQ(view->FCurPart->EndTick, 6 * 4 * 480 - 1);
    partglobal::expectExactUndoRedo(song, before, std::move(host.Records[0]));
}

} // namespace test_editor_base_locate_480
} // namespace
