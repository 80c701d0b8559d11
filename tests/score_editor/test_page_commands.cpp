// The page view's commands from its window: the section start playback
// rewinds to (parts of the first staff's track, or its marker texts), the
// voice of the next notes with the ghost drawn again, the bar frame on a
// page, the marks found again after the pages were laid out anew, print
// fields merged over a range, and the paper texture read at creation.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "tests/render/score_view_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include <QImage>
#include <QTest>

#include "Zor_Lib/Zor_Config.h"
#include "layout/u_MarkedList.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintFields.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_StrCounterColl.h"
#include "platform/plat_Bitmap.h"
#include "render/u_MarkGlyphs.h"
#include "score_editor/K_ScoreEditor.h"

namespace {
namespace test_page_commands {

// Two parts on the first staff's track: bars 1-3 and 6-8, in quarters.
struct PageCommands : ::testing::Test {
    void SetUp() override
    {
        for (const auto& [first, bars] : {std::pair{1, 3}, std::pair{6, 3}}) {
            TPart& p = song.part(2, first, bars);
            for (int b = first; b < first + bars; ++b)
                song.quarters(p, b, 4, 67);
        }
        // A chord on the first beat of bar 2.
        viewtest::Song::note(*song.s.Track(2).Parts[0], song.bar(2), song.bar(2) + 90, 71);
        song.layout().Fields.SetSingleRange(0, 8);
    }
    void open()
    {
        // Zoomed by the corner marks, not by a zoom table.
        view = std::make_unique<TScoreEditor>(nullptr, 4960, 7016);
        view->SetSong(&song.s, 0, nullptr);
        view->resize(700, 900);
        view->ApplyLayout(1);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->ZoomToFit(0, true);
    }
    // The pages painted anew.
    [[nodiscard]] QImage painted() const
    {
        view->Invalidate();
        view->repaint();
        return view->backingImage().convertToFormat(QImage::Format_RGB32);
    }
    [[nodiscard]] QImage image() const { return view->backingImage().convertToFormat(QImage::Format_RGB32); }
    [[nodiscard]] TScoreData& layout() { return song.layout(); }
    [[nodiscard]] TPageLineObject& system() { return *layout().Pages[0]->Lines[0]; }
    // The view's current system, staff and bar at the middle of the first
    // staff in a bar of the first system.
    bool locate(int barIndex)
    {
        TPageLineObject& s = system();
        const TBarInfoObject& b = *(*s.Bars)[barIndex];
        const TPageLineTrackObject& st = *s.Staffs[0];
        return view->LocateAt(s.Left + (b.Left + b.Right) / 2, (st.Top + st.Bottom) / 2, 0, false, 3, nullptr);
    }

    viewtest::Song song;
    std::unique_ptr<TScoreEditor> view;
};

TEST_F(PageCommands, PlaybackRewindsToThePartOrTheMarkerBeforeTheTick)
{
    open();
    ASSERT_EQ(layout().GetPrintTrackNumber(0), 2);
    const struct {
        std::int32_t tick;
        std::int32_t start;
    } parts[] = {
        {song.bar(2) + 10, song.bar(1)},
        {song.bar(7), song.bar(6)},
        {song.bar(6), song.bar(6)},
        {song.bar(4) + 5, 0},   // between the parts
    };
    for (const auto& c : parts)
        EXPECT_EQ(view->FindSectionStartAtTick(c.tick), c.start) << c.tick;
    // A staff whose sections are the marker texts.
    for (const auto& [bar, text] : {std::pair{3, "Refrain"}, std::pair{5, "Coda"}}) {
        auto marker = std::make_unique<TMetaStrCounter>(song.bar(bar));
        marker->Type = 6;
        marker->SetText(text);
        int at = -1;
        song.s.MetaEvents.InsertAt(std::move(marker), at);
    }
    layout().PrintTracks()[0]->FromMeta = true;
    EXPECT_EQ(view->FindSectionStartAtTick(song.bar(4)), song.bar(3));
    EXPECT_EQ(view->FindSectionStartAtTick(song.bar(7)), song.bar(5));
    EXPECT_EQ(view->FindSectionStartAtTick(song.bar(2)), 0);
}

TEST_F(PageCommands, SelectVoiceDrawsTheGhostAgainForTheLowerVoice)
{
    open();
    view->SetInsertNoteValue(12, false);
    const QImage blank = painted();
    view->SetCursorPosition(300, 400, true);
    const QImage upper = image();
    ASSERT_NE(upper, blank);
    view->SelectVoice(2);
    EXPECT_EQ(view->GetVoice(), 1);
    const QImage lower = image();
    EXPECT_NE(lower, blank);
    EXPECT_NE(lower, upper);
    view->SelectVoice(1);
    EXPECT_EQ(view->GetVoice(), 0);
    EXPECT_EQ(image(), upper);
    // Without a ghost on screen only the voice changes.
    view->DrawInsertCursor(view->FCursorX, view->FCursorY);
    view->FCursorX = -1;
    EXPECT_EQ(image(), blank);
    view->SelectVoice(2);
    EXPECT_EQ(image(), blank);
    EXPECT_EQ(view->GetVoice(), 1);
}

TEST_F(PageCommands, TheBarFrameStandsAtThePagesOrigin)
{
    open();
    const QImage blank = painted();
    ASSERT_TRUE(locate(1));
    view->ShowBarFrameOnPage(0);
    ASSERT_TRUE(view->BarFrameShown());
    const QImage framed = image();
    EXPECT_NE(framed, blank);
    // The frame's left edge lies at the bar's left on the page's screen
    // origin.
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(view->GetPageScreenOrigin(0, x0, y0));
    const TBarInfoObject& b = *(*system().Bars)[1];
    const int left = x0 + static_cast<int>((system().Left + b.Left) * view->ViewZoom());
    int changed = 0;
    for (int y = 0; y < framed.height(); ++y)
        for (int dx = -3; dx <= 3; ++dx)
            changed += framed.pixel(left + dx, y) != blank.pixel(left + dx, y) ? 1 : 0;
    EXPECT_GT(changed, 10);
    EXPECT_TRUE(view->HideBarFrame(false));
    EXPECT_EQ(image(), blank);
    // A page that does not exist draws nothing.
    view->ShowBarFrameOnPage(7);
    EXPECT_FALSE(view->BarFrameShown());
}

TEST_F(PageCommands, RepaintMarksFindsTheMarksInTheNewPages)
{
    open();
    ASSERT_TRUE(locate(0));
    ASSERT_TRUE(view->MarkStoredNote(2, 0, song.bar(1), 67, true));
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    // Laid out anew: the marked entry still points into the old pages.
    view->ApplyLayout(1);
    view->RepaintMarks();
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const auto& entry = static_cast<const TMarkedNotenObj&>(*view->FMarkedList[0]);
    ASSERT_NE(entry.Infos.Note, nullptr);
    EXPECT_EQ(entry.Infos.Note->Marked, 1);
    const QImage after = painted();
    const QRgb marked = qRgb(0, 0, 255);
    int blue = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            blue += after.pixel(x, y) == marked ? 1 : 0;
    EXPECT_GT(blue, 10);
}

// Marked notes hidden for a drag leave the page (a note alone with its
// stem, a note of a chord leaving the other one standing); the pages laid
// out anew show them again.
TEST_F(PageCommands, HiddenMarkedNotesLeaveThePage)
{
    open();
    const auto count = [](const QImage& image, bool marked) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += marked ? (c.blue() > c.red() + 80 && c.blue() > c.green() + 80 ? 1 : 0)
                            : (c.red() + c.green() + c.blue() < 3 * 100 ? 1 : 0);
            }
        return n;
    };
    const int dark = count(painted(), false);
    ASSERT_TRUE(locate(0));
    ASSERT_TRUE(view->MarkStoredNote(2, 0, song.bar(1), 67, true));
    ASSERT_TRUE(view->MarkStoredNote(2, 0, song.bar(2), 67, false));
    ASSERT_GT(count(painted(), true), 20);
    view->HideMarkedNotes();
    const QImage hidden = painted();
    EXPECT_EQ(count(hidden, true), 0);
    EXPECT_LT(count(hidden, false), dark);
    // The chord's other head stays: hiding it as well takes more away.
    ASSERT_TRUE(view->MarkStoredNote(2, 0, song.bar(2), 71, false));
    view->HideMarkedNotes();
    EXPECT_LT(count(painted(), false), count(hidden, false));
    EXPECT_EQ(view->FMarkedList.Count(), 3);
    view->ApplyLayout(1);
    view->RepaintMarks();
    ASSERT_EQ(view->FMarkedList.Count(), 3);
    for (const auto& e : view->FMarkedList) {
        const auto& n = static_cast<const TMarkedNotenObj&>(*e);
        ASSERT_NE(n.Infos.Note, nullptr);
        EXPECT_FALSE(n.Infos.Note->Hidden);
        EXPECT_TRUE(n.Infos.Note->Marked);
    }
    EXPECT_GT(count(painted(), true), 20);
}

TEST_F(PageCommands, PrintFieldsOverlappingARangeBecomeOne)
{
    open();
    TFieldCollection& fields = layout().Fields;
    fields.SetSingleRange(0, 3);
    fields.MergeRange(6, 8);
    ASSERT_EQ(fields.Count(), 2);
    // A range running backwards changes nothing.
    view->SetPrintField(7, 2);
    EXPECT_EQ(fields.Count(), 2);
    view->SetPrintField(2, 7);
    ASSERT_EQ(fields.Count(), 1);
    EXPECT_EQ(fields.GetStartBar(), 0);
    EXPECT_EQ(fields.GetEndBar(), 8);
}

// In margin mode the page shows its handles: the global margins draw the
// margin lines in red, the header and footer lines in green and the system
// buttons at the right margin; the line margins draw the bar frames. Out of
// margin mode none of them shows.
TEST_F(PageCommands, MarginModeDrawsTheHandlesOfItsSubMode)
{
    open();
    // The whole page in the view.
    view->ZoomToFit(0, false);
    const QImage plain = painted();
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(view->GetPageScreenOrigin(0, x0, y0));
    const double z = view->ViewZoom();
    const auto at = [&](std::int32_t px, std::int32_t py) {
        return QPoint(x0 + static_cast<int>(px * z), y0 + static_cast<int>(py * z));
    };
    const TScoreData& l = layout();
    view->FScreenWorkMode = swm_MarginMode;
    view->FScreenMarginMode = smm_GlobalMargin;
    const QImage global = painted();
    // The top margin line beside the page's left edge, the left margin line
    // near the page's bottom: red.
    const QPoint topMargin = at(l.LM / 2, l.TM), leftMargin = at(l.LM, l.PHeight - l.BM / 2);
    EXPECT_EQ(global.pixelColor(topMargin), QColor(255, 0, 0));
    EXPECT_EQ(global.pixelColor(leftMargin), QColor(255, 0, 0));
    EXPECT_NE(plain.pixelColor(topMargin), QColor(255, 0, 0));
    // The footer line: green.
    const QPoint footer = at(l.LM / 2, l.PHeight - l.BM - l.PrintSection->FoodHigh);
    EXPECT_EQ(global.pixelColor(footer), QColor(0, 128, 0));
    // The first system's buttons right of the right margin.
    const TPageLineObject& s = system();
    const QPoint buttons = at(l.PWith - view->FRightMargin, s.Top) + QPoint(12, 40);
    int changed = 0;
    for (int dy = -40; dy < 60; ++dy)
        changed += global.pixel(buttons + QPoint(0, dy)) != plain.pixel(buttons + QPoint(0, dy)) ? 1 : 0;
    EXPECT_GT(changed, 10);

    view->FScreenMarginMode = smm_LineMargin;
    const QImage line = painted();
    EXPECT_NE(line, plain);
    EXPECT_NE(line.pixelColor(topMargin), QColor(255, 0, 0));

    view->FScreenWorkMode = swm_SelectMode;
    EXPECT_EQ(painted(), plain);
}

TEST(PageViewPaper, TheTextureOfTheSettingsIsReadAtCreation)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tessil_paper_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "Papier.bmp").string();
    plat::Bitmap texture(57, 40);
    ASSERT_TRUE(texture.SaveToFile(file));
    auto saved = std::move(MainSettings);
    MainSettings = std::make_unique<TConfigFile>("", 1);
    const struct {
        bool use;
        std::string name;
        bool loaded;
        int tile;
    } cases[] = {
        {true, file, true, 57},
        {false, file, false, 144},
        {true, (dir / "missing.bmp").string(), false, 144},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainSettings->SetBoolean(1310, c.use);
        MainSettings->SetString(1311, c.name);
        const TScoreEditor view(nullptr, 4960, 7016);
        EXPECT_EQ(view.PaperBitmap() != nullptr, c.loaded);
        EXPECT_EQ(view.FPaperTile, c.tile);
    }
    MainSettings = std::move(saved);
    std::filesystem::remove_all(dir);
}

} // namespace test_page_commands
} // namespace
