// The page driver of printing, the PDF of extracts and the preview: any
// layout of a song (the main score or an extract, portrait or landscape)
// laid out on its own paper, and drawing that stops on the project's error
// without raising it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintFields.h"
#include "layout/u_ScoreData.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "render/u_ScorePages.h"
#include "song/u_TapeO.h"

namespace {
namespace test_score_page_driver {

namespace {

// A recording canvas of the printer's kind whose lines raise the project's
// error from the n-th one on (n < 0: never).
class TFailingCanvas : public TRecord_Canvas {
public:
    explicit TFailingCanvas(int failAt) : TRecord_Canvas(0, 600), m_failAt(failAt) {}
    void LineTo(int x, int y) override
    {
        if (m_failAt >= 0 && m_lines++ >= m_failAt)
            throw zor::ZorError("bad index");
        TRecord_Canvas::LineTo(x, y);
    }
    void DrawLine(int x1, int y1, int x2, int y2, plat::TColor colour) override
    {
        LineTo(x1, y1);
        TRecord_Canvas::DrawLine(x1, y1, x2, y2, colour);
    }

private:
    int m_failAt;
    int m_lines = 0;
};

class ScorePages : public ::testing::Test {
protected:
    void SetUp() override { scoredraw::ResetPageSettings(); }
    void TearDown() override { scoredraw::ResetPageSettings(); }

    // Two staffs of 64 bars: eighths over quarters, at 480 ticks a quarter.
    static void fill(TTapeSong& s)
    {
        for (int n : {2, 3}) {
            TTrackHeader& t = s.Track(n);
            t.Setup(n == 2 ? "Melodie" : "Bass", 2, static_cast<std::uint8_t>(n - 2), 0, 100, 0, nullptr, true);
            t.ShowInMainScore = true;
            t.KeyTyp = n == 3 ? 1 : 0;
            int index = 0;
            TPart& p = *t.AddPart("A", 0, s.TaktArtList->BarToTick(65) - 1, 2, 64, 0, index);
            for (int bar = 0; bar < 64; ++bar) {
                const std::int32_t at = s.TaktArtList->BarToTick(bar + 1);
                const int step = n == 2 ? 48 : 96;
                for (std::int32_t k = 0; k < 384; k += step)
                    p.NoteList.InsertNoteEvent(at + k, at + k + step - 6, 144, (n == 2 ? 67 : 43) + (bar + k) % 9,
                                               100, 0, 0, 0, false, nullptr, nullptr);
            }
        }
        s.SetResolution(480);
    }
};

TEST_F(ScorePages, AnExtractIsLaidOutOnItsOwnPaper)
{
    TTapeSong song("pages.tsn");
    fill(song);
    TScoreData* main = song.GetScoreData(0);
    ASSERT_NE(main, nullptr);
    auto landscape = TScoreData::CreateCopy(*main);
    landscape->Portrait = false;
    std::swap(landscape->PWith, landscape->PHeight);
    auto shorter = TScoreData::CreateCopy(*main);
    shorter->Fields.SetSingleRange(1, 16);

    scoredraw::TScorePages upright(song, *main, 0, 600, 1.0);
    scoredraw::TScorePages wide(song, *landscape, 1, 600, 1.0);
    scoredraw::TScorePages first(song, *shorter, 2, 600, 1.0);
    EXPECT_EQ(upright.PageWidth(), scoredraw::A4Width);
    EXPECT_EQ(upright.PageHeight(), scoredraw::A4Height);
    EXPECT_TRUE(upright.Portrait());
    EXPECT_EQ(wide.PageWidth(), scoredraw::A4Height);
    EXPECT_EQ(wide.PageHeight(), scoredraw::A4Width);
    EXPECT_FALSE(wide.Portrait());
    ASSERT_GE(upright.PageCount, 2);
    // The wider paper takes more bars a system and fewer systems a page.
    EXPECT_LT(wide.SystemCount(), upright.SystemCount());
    EXPECT_NE(wide.PageCount, upright.PageCount);
    for (const auto& [page, top] : wide.Places)
        EXPECT_LT(top, scoredraw::A4Width) << "a system below the landscape paper";
    // The extract of the first 16 bars prints those bars only.
    int bars = 0;
    for (int i = 0; i < first.SystemCount(); ++i)
        bars += first.System(i).BarCount();
    EXPECT_EQ(bars, 16);
    EXPECT_LT(first.PageCount, upright.PageCount);
    EXPECT_FALSE(upright.Failed());
}

TEST_F(ScorePages, DrawingStopsOnTheProjectsErrorWithoutRaisingIt)
{
    TTapeSong song("pages.tsn");
    fill(song);
    scoredraw::TScorePages pages(song, 600, 1.0);
    ASSERT_GT(pages.PageCount, 0);
    TFailingCanvas good(-1);
    EXPECT_TRUE(pages.DrawPage(good, 0));
    ASSERT_FALSE(good.Lines().empty());
    EXPECT_FALSE(pages.Failed());

    TFailingCanvas bad(5);
    bool drawn = true;
    EXPECT_NO_THROW(drawn = pages.DrawPage(bad, 0));
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(pages.Failed());
    EXPECT_LT(bad.Lines().size(), good.Lines().size());
    // The next page is drawn afresh.
    TFailingCanvas again(-1);
    EXPECT_TRUE(pages.DrawPage(again, 0));
    EXPECT_EQ(again.Lines(), good.Lines());
}

TEST_F(ScorePages, APageBeyondTheScoreDrawsNothing)
{
    TTapeSong song("pages.tsn");
    fill(song);
    scoredraw::TScorePages pages(song, 600, 1.0);
    ASSERT_GT(pages.PageCount, 0);
    TFailingCanvas c(0);
    EXPECT_TRUE(pages.DrawPage(c, pages.PageCount));
    EXPECT_TRUE(c.Lines().empty());
    EXPECT_FALSE(pages.Failed());
}

} // namespace

} // namespace test_score_page_driver
} // namespace
