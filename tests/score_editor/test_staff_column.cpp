// The staff column beside the line view: boxes per staff, the handles of
// the line-view spacing and their drags (one record each that undoes
// exactly), staff selection and solo by click, and its zoom.

#include "tests/score_editor/editor_fixture.h"

#include <QTest>

#include <cmath>

#include "Zor_Lib/Zor_Config.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "platform/plat_RecordingCanvas.h"
#include "score_editor/K_LineEditor.h"
#include "score_editor/k_TrackWin.h"
#include "tests/editing/part_global_test_util.h"

namespace {
namespace test_staff_column {

using namespace editortest;

// Stands in for the window around the column and keeps what each call hands over. The undo records
// are owned here until a test moves one out.
class TColumnOwner : public TScoreTrackRollOwner {
public:
    void StaffColumnClicked() override { ++Clicks; }
    void StaffColumnSelected(int track, int staffIndex) override { Selected.emplace_back(track, staffIndex); }
    void StaffColumnChanged(std::unique_ptr<TUndoBasisObject> record) override
    {
        Records.push_back(std::move(record));
    }
    int Clicks = 0;
    std::vector<std::pair<int, int>> Selected;
    std::vector<std::unique_ptr<TUndoBasisObject>> Records;
};

// The column works with pointers to the song and the owner, so it is declared last: members are
// destroyed in reverse order, and it goes before the two it points to.
struct StaffColumn : ::testing::Test {
    StaffColumn() { fillEditorSong(song); }
    void SetUp() override
    {
        RegisterScoreUndoAppliers();
        partglobal::registerAppliers();
        TScoreData& layout = song.layout();
        layout.PrintSection->RestoreTrackHeights(false);
        column = std::make_unique<TScoreTrackRoll>(nullptr);
        column->SetOwner(&owner);
        column->resize(40, 700);
        column->show();
        // The tests send real mouse events and read pixels, so the window has to be on screen
        // before the song is set.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(column.get()));
        column->SetSong(&song.s, &layout, 0, 0);
        ASSERT_TRUE(column->HasContent());
        ASSERT_GE(layout.PrintTracks().Count(), 2);
    }
    [[nodiscard]] TPrintTrackObject& track(int i) { return *song.layout().PrintTracks()[i]; }
    [[nodiscard]] QImage image() const { return column->backingImage().convertToFormat(QImage::Format_RGB32); }
    // Forces a full repaint and then reads the image. Calling image() alone shows the pixels as
    // they stand, which is how the drag line test sees what a drag has drawn or taken back.
    [[nodiscard]] QImage painted() const
    {
        column->repaint();
        return image();
    }
    // Gives the pixel row of a layout height, counted from the top of the first staff. Both
    // products are cut to whole pixels before the subtraction: at zoom 0.3, with units 100 and Top
    // 5, this gives 30 - 1 = 29, while cutting 95 * 0.3 once would give 28.
    [[nodiscard]] int rowOf(std::int32_t units)
    {
        return static_cast<int>(units * column->Zoom()) - static_cast<int>(track(0).Top * column->Zoom());
    }

    SettingsScope settings;
    viewtest::Song song;
    TColumnOwner owner;
    std::unique_ptr<TScoreTrackRoll> column;
};

TEST(StaffColumnZoom, AStoredIndexOutsideTheTableTakesTheDefault)
{
    for (const int stored : {-2, 7, 99}) {
        SCOPED_TRACE(stored);
        SettingsScope settings;
        // The setting has to be stored before the column is built, because no later call in this
        // test would make the column read it.
        SetMainSettingInt(TScoreTrackRoll::ZoomSetting, stored);
        TScoreTrackRoll column(nullptr);
        EXPECT_EQ(column.ZoomIndex(), TScoreTrackRoll::DefaultZoomIndex);
        EXPECT_DOUBLE_EQ(column.Zoom(), 0.3);
    }
}

TEST_F(StaffColumn, EachStaffKindShowsItsClefGlyphs)
{
    // The glyphs of the (lower or single) staff box; two-staff kinds show
    // those of the upper staff first.
    const struct {
        int kind;
        std::vector<std::string> glyphs;
    } cases[] = {
        {0, {"="}},   {1, {"=", "<"}},  {2, {"<"}},        {3, {"=>"}},      {4, {"=>"}},  {5, {"<>"}},
        {6, {"?"}},   {7, {"?"}},       {8, {"@"}},        {9, {"=>", ";"}}, {10, {"<", ";"}},
        {13, {"=|"}}, {14, {"=|"}},     {15, {"=", ";"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        track(0).KeyType = static_cast<std::uint8_t>(c.kind);
        plat::RecordingCanvas canvas;
        column->PaintOn(canvas);
        std::vector<std::string> glyphs;
        // Clef glyphs are the texts drawn in the font Orv6; the glyph string stands between the
        // first two quotes of the recorded line. Reading stops at the expected number because the
        // staves below draw clefs too, and those must not count for staff 0.
        for (const auto& line : canvas.Lines())
            if (line.rfind("TextOut", 0) == 0 && line.find("font \"Orv6\"") != std::string::npos) {
                const auto a = line.find('"'), b = line.find('"', a + 1);
                glyphs.push_back(line.substr(a + 1, b - a - 1));
                if (glyphs.size() == c.glyphs.size())
                    break;
            }
        EXPECT_EQ(glyphs, c.glyphs);
    }
}

TEST_F(StaffColumn, ASoloStaffIsDrawnRedAndTheSelectedHeaderDark)
{
    // The solo staff and the selected staff are different ones, so one painting has to show both
    // colours.
    song.s.SetSoloTrack(track(1).TrackNr);
    column->SelectStaff(track(0).TrackNr, 0);
    plat::RecordingCanvas canvas;
    column->PaintOn(canvas);
    bool red = false, dark = false, glyphAt6 = false;
    for (const auto& line : canvas.Lines()) {
        // Recorded colours have blue first and red last, so $0000FF is pure red. In the same way
        // $8B9598 is the pixel 0x98958B that the header click test reads.
        red = red || (line.rfind("FillRect", 0) == 0 && line.find("$0000FF") != std::string::npos);
        dark = dark || (line.rfind("FillRect", 0) == 0 && line.find("$8B9598") != std::string::npos);
        // The blank after the 6 keeps positions such as 60 from matching.
        glyphAt6 = glyphAt6 || (line.rfind("TextOut 6 ", 0) == 0 && line.find("Orv6") != std::string::npos);
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(dark);
    EXPECT_TRUE(glyphAt6);
}

TEST_F(StaffColumn, ZoomStopsAt14And02)
{
    // Nine steps are more than the table has, since index 7 already lies outside it. The surplus
    // steps must leave the zoom at its end value, 1.4 upward and 0.2 downward.
    for (int i = 0; i < 9; ++i)
        column->ZoomIn();
    EXPECT_DOUBLE_EQ(column->Zoom(), 1.4);
    for (int i = 0; i < 9; ++i)
        column->ZoomOut();
    EXPECT_DOUBLE_EQ(column->Zoom(), 0.2);
}

TEST_F(StaffColumn, TheTextHandleOfAGrandStaffLiesAtItsTextLine)
{
    // The row below is worked out for a two-staff kind, so the song's first staff must be one.
    ASSERT_EQ(track(0).KeyType, 1);
    column->SetZoomIndex(6);
    column->SetMarginMode(true);
    const TPrintTrackObject& t = track(0);
    const int row = rowOf(t.Top + t.LEyFirst + t.LEyText);
    EXPECT_EQ(column->HandleRow(0, TScoreTrackRoll::HandleText), row);
    int staff = -1;
    // HandleAt is the way back from HandleRow: from a row it finds the handle, and it gives the
    // staff through its second argument.
    EXPECT_EQ(column->HandleAt(row, staff), TScoreTrackRoll::HandleText);
    EXPECT_EQ(staff, 0);
}

TEST_F(StaffColumn, HandlesNeedShowTrackAndTheLineHandlesMarginMode)
{
    // First, Second and Next need only ShowTrack; Chord and Text need margin mode as well. With
    // ShowTrack off none of the tried handles is found, whatever the margin mode.
    const struct {
        int handle;
        bool margin, show, found;
    } cases[] = {
        {TScoreTrackRoll::HandleFirst, false, true, true},   {TScoreTrackRoll::HandleSecond, false, true, true},
        {TScoreTrackRoll::HandleNext, false, true, true},    {TScoreTrackRoll::HandleChord, false, true, false},
        {TScoreTrackRoll::HandleText, false, true, false},   {TScoreTrackRoll::HandleChord, true, true, true},
        {TScoreTrackRoll::HandleText, true, true, true},     {TScoreTrackRoll::HandleFirst, true, false, false},
        {TScoreTrackRoll::HandleNext, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handle << " margin " << c.margin << " show " << c.show);
        column->SetMarginMode(c.margin);
        track(0).ShowTrack = c.show;
        int staff = -1;
        const int found = column->HandleAt(column->HandleRow(0, c.handle), staff);
        // Both the handle and the staff must match. Another handle found at the same row counts as
        // not found.
        EXPECT_EQ(found == c.handle && staff == 0, c.found);
    }
    track(0).ShowTrack = true;
}

// DraggedValue adds the distance to the handle's field and then limits the sum. Handle 0 by 10
// gives 126 + 10 = 136, by -200 stops at 84 and by 400 at 400. The chord handle (3) counts the
// other way: 20 down gives 79 - 20 = 59, and its ends are 0 and 126, the value of LEyFirst here.
TEST_F(StaffColumn, DraggedValuesKeepTheirLimits)
{
    TPrintTrackObject t;
    t.KeyType = 0;
    t.LEyFirst = 126;
    t.LEySec = 160;
    t.LEyNext = 196;
    t.LeyChord = 79;
    // For the single staff the text line goes from 132 to at most 191, which is 5 less than
    // LEyNext, so a drag by 70 does not reach 202.
    t.LEyText = 132;
    const struct {
        int handle;
        std::int32_t d, value;
    } cases[] = {
        {0, 10, 136}, {0, -200, 84},  {0, 400, 400}, {1, -100, 80}, {1, 300, 400},  {2, 30, 226},
        {2, 500, 600}, {2, -150, 80}, {3, 20, 59},   {3, -100, 126}, {3, 100, 0},   {4, -100, 80},
        {4, 50, 182}, {4, 70, 191},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " by " << c.d);
        EXPECT_EQ(TScoreTrackRoll::DraggedValue(t, c.handle, c.d), c.value);
    }
    // A two-staff kind keeps the text line above the lower staff.
    t.KeyType = 9;
    // 132 + 40 would be 172, but the result is 155, which is 5 less than LEySec. The single staff
    // above allowed up to 191.
    EXPECT_EQ(TScoreTrackRoll::DraggedValue(t, 4, 40), 155);
}

TEST_F(StaffColumn, EachHandleDragIsOneRecordThatUndoesExactly)
{
    // The expected value takes the pixel distance dy directly as layout units, so this test relies
    // on one pixel being one unit at this zoom index. At another zoom dy would have to be divided
    // by Zoom() first, as the line view test does.
    column->SetZoomIndex(5);
    column->SetMarginMode(true);
    const struct {
        int handle, dy;
        // The member pointer lets one loop read the field that belongs to each handle.
        std::int32_t TPrintTrackObject::*field;
        std::uint8_t kind;
    } cases[] = {
        {TScoreTrackRoll::HandleFirst, 20, &TPrintTrackObject::LEyFirst, scorevalue::LEyFirst},
        {TScoreTrackRoll::HandleSecond, -30, &TPrintTrackObject::LEySec, scorevalue::LEySec},
        {TScoreTrackRoll::HandleNext, 25, &TPrintTrackObject::LEyNext, scorevalue::LEyNext},
        {TScoreTrackRoll::HandleChord, 10, &TPrintTrackObject::LeyChord, scorevalue::LeyChord},
        {TScoreTrackRoll::HandleText, -20, &TPrintTrackObject::LEyText, scorevalue::LEyText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        owner.Records.clear();
        // The text forms, the expected value and the handle's row are all taken before the press,
        // because the drag changes the song they are read from.
        const auto before = partglobal::songForms(song.s);
        const std::int32_t expected = TScoreTrackRoll::DraggedValue(track(0), c.handle, c.dy);
        const int y = column->HandleRow(0, c.handle);
        QTest::mousePress(column.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y));
        EXPECT_EQ(column->DragHandle(), c.handle);
        // The move is made in two steps. The single record afterwards shows that the steps leave
        // no records of their own, and the value shows that the distance counts from the press and
        // is not added up over the moves.
        QTest::mouseMove(column.get(), QPoint(20, y + c.dy / 2));
        QTest::mouseMove(column.get(), QPoint(20, y + c.dy));
        QTest::mouseRelease(column.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y + c.dy));
        ASSERT_EQ(owner.Records.size(), 1u);
        EXPECT_EQ(track(0).*c.field, expected);
        partglobal::expectExactUndoRedo(song.s, before, std::move(owner.Records[0]));
        // Back to the values before for the next case.
        partglobal::undo(song.s);
        song.layout().PrintSection->RestoreTrackHeights(false);
    }
}

TEST_F(StaffColumn, TheDragLineGivesThePixelsBack)
{
    const QImage clean = painted();
    const int y = column->HandleRow(1, TScoreTrackRoll::HandleFirst);
    QTest::mousePress(column.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y));
    ASSERT_EQ(column->DragHandle(), TScoreTrackRoll::HandleFirst);
    // The press alone already draws the line. image() is used and not painted(), since a full
    // repaint would hide whether the drag itself cleans up.
    EXPECT_NE(image(), clean);
    QTest::mouseMove(column.get(), QPoint(20, y + 5));
    QTest::mouseMove(column.get(), QPoint(20, y + 10));
    const QImage moved = image();
    // After the moves only row y + 10 may differ from the clean picture; the rows y and y + 5,
    // where the line stood before, must have their old pixels again.
    for (int r = 0; r < clean.height(); ++r)
        if (r != y + 10)
            for (int x = 0; x < clean.width(); ++x)
                ASSERT_EQ(moved.pixel(x, r), clean.pixel(x, r)) << x << "," << r;
}

TEST_F(StaffColumn, AHeaderClickSelectsAndAStaffClickSolosAndUnsolos)
{
    const TPrintTrackObject& second = track(1);
    const double z = column->Zoom();
    // Each height is cut to whole pixels by itself and then added. The first staff has two staves,
    // so its box is LEySec + LEyNext high below its header, and half of header1 more hits the
    // middle of the second header.
    const int header0 = static_cast<int>(track(0).LEyFirst * z);
    const int staff0 = static_cast<int>((track(0).LEySec + track(0).LEyNext) * z);
    const int header1 = static_cast<int>(second.LEyFirst * z);
    QTest::mouseClick(column.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, header0 + staff0 + header1 / 2));
    ASSERT_EQ(owner.Selected.size(), 1u);
    // The pair is the track number and the staff index; the two need not be equal.
    EXPECT_EQ(owner.Selected[0], std::make_pair(static_cast<int>(second.TrackNr), 1));
    EXPECT_EQ(column->GetSelectedStaff(), 1);
    EXPECT_GE(owner.Clicks, 1);
    // The selected header is filled dark.
    const QImage shown = painted();
    EXPECT_EQ(shown.pixel(20, header0 + staff0 + header1 / 2) & 0xFFFFFF, 0x98958Bu);
    // Inside the upper staff, away from every handle.
    const QPoint staffBox(20, header0 + 12);
    // Clicks apart in time, so that no two make a double click.
    QTest::mouseClick(column.get(), Qt::LeftButton, Qt::NoModifier, staffBox, 600);
    EXPECT_EQ(song.s.SoloTrack, track(0).TrackNr);
    QTest::mouseClick(column.get(), Qt::LeftButton, Qt::NoModifier, staffBox, 600);
    // The second click on the same staff takes the solo back, and -1 means that no track plays
    // alone.
    EXPECT_EQ(song.s.SoloTrack, -1);
}

// A window that lays the line view out again after each spacing drag.
class TLineHost : public TScoreTrackRollOwner {
public:
    explicit TLineHost(TLineEditor& view) : m_view(view) {}
    // The line is laid out again inside the call, so the new staff positions are there as soon as
    // the mouse release returns.
    void StaffColumnChanged(std::unique_ptr<TUndoBasisObject> record) override
    {
        Records.push_back(std::move(record));
        m_view.RefreshLine(true);
    }
    std::vector<std::unique_ptr<TUndoBasisObject>> Records;

private:
    TLineEditor& m_view;
};

TEST_F(StaffColumn, ADragLaysTheLineViewOutWithTheNewSpacing)
{
    TLineEditor view;
    view.resize(800, 500);
    view.SetSong(&song.s, 0, 0);
    ASSERT_NE(view.Line(), nullptr);
    ASSERT_GE(view.Line()->StaffCount(), 2);
    TLineHost host(view);
    column->SetOwner(&host);
    // Column and line view share one zoom index, as they would side by side.
    column->SetZoomIndex(view.ZoomIndex());
    const std::int32_t top = view.Line()->Staffs[1]->Top;
    const std::int32_t next = track(0).LEyNext;
    const int y = column->HandleRow(0, TScoreTrackRoll::HandleNext);
    QTest::mousePress(column.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y));
    QTest::mouseMove(column.get(), QPoint(20, y + 15));
    QTest::mouseRelease(column.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y + 15));
    ASSERT_EQ(host.Records.size(), 1u);
    const std::int32_t d = track(0).LEyNext - next;
    // The 15 pixels become layout units by division by the zoom, rounded to the nearest. LEyNext
    // is the distance to the staff below, so Staffs[1] moves by the same d.
    EXPECT_EQ(d, static_cast<std::int32_t>(std::lround(15 / column->Zoom())));
    EXPECT_EQ(view.Line()->Staffs[1]->Top, top + d);
    // The host is a local variable and the column outlives it, so the fixture's owner is put back
    // before the test ends.
    column->SetOwner(&owner);
    view.ReleaseViewData();
}

} // namespace test_staff_column
} // namespace
