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
    ASSERT_FALSE(locate(0, 0, count - 1));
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
