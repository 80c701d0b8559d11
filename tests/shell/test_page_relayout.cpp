// The page view's pages after edits in the running program: bars hidden
// from the bar menu keep the page tabs with the pages (the page shown
// stays while it exists, else the last page is shown); the layout flags of
// an undo lay the pages out again, bit by bit; an undone system distance
// gives the pages and the song back as they were.
#include "tests/shell/grand_staff_song.h"
#include "tests/shell/main_window_fixture.h"

#include <QAction>
#include <QApplication>

#include <vector>

#include "Zor_Lib/zor_scl_2.h"
#include "editing/u_UndoReplay.h"
#include "layout/u_BarInfo.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "shell/F_Orv.h"
#include "song/u_TapeO.h"
#include "tests/editing/edit_fixture_song.h"

namespace {
namespace test_page_relayout {

using edittest::SongBytes;

constexpr int SongBars = 160;

class PageRelayout : public shelltest::GrandStaffWindowTest {
protected:
    void open()
    {
        window = openInPageView("Seiten.tsn", SongBars);
        ASSERT_NE(window, nullptr);
        shown = orv->ShownSong();
        view = window->PageView();
        ASSERT_NE(view, nullptr);
        ASSERT_GE(view->PageCount(), 3);
        ASSERT_EQ(tabs(), view->PageCount());
    }
    [[nodiscard]] int tabs() const { return static_cast<int>(window->PageControl->Tabs.size()); }
    // The top of every system, page after page.
    [[nodiscard]] std::vector<std::int32_t> tops() const
    {
        std::vector<std::int32_t> r;
        const TScoreData& layout = *view->Layout();
        for (int p = 0; p < view->PageCount(); ++p)
            for (int s = 0; s < layout.Pages[p]->Lines.Count(); ++s)
                r.push_back(layout.Pages[p]->Lines[s]->Top);
        return r;
    }
    [[nodiscard]] const TBarInfoObject* laidOutBar(std::int32_t barNumber) const
    {
        const TScoreData& layout = *view->Layout();
        for (int p = 0; p < view->PageCount(); ++p)
            for (int s = 0; s < layout.Pages[p]->Lines.Count(); ++s) {
                const TPageLineObject& line = *layout.Pages[p]->Lines[s];
                for (int b = 0; b < line.BarCount(); ++b)
                    if ((*line.Bars)[b]->BarNumber == barNumber)
                        return (*line.Bars)[b];
            }
        return nullptr;
    }
    // Bars first .. last (song bars) selected on the upper staff.
    void selectBars(std::int32_t first, std::int32_t last)
    {
        view->FSelectedBars.Clear();
        for (const std::int32_t n : {first, last}) {
            const TBarInfoObject* bar = laidOutBar(n);
            ASSERT_NE(bar, nullptr) << n;
            view->FSelectedBars.Add(std::make_unique<TSelBarObj>(n - 1, plat::TRect{0, 0, 10, 10}, *bar));
        }
        view->FSelectedBars.FirstAnchor = view->FSelectedBars.SecondAnchor = 0;
    }
    void menuItem(const char* name)
    {
        auto* a = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr);
        // The bar menu enables it over selected bars.
        a->setEnabled(true);
        a->trigger();
        QApplication::processEvents();
    }

    TTapeSong* shown = nullptr;
    TScoreEditorForm* window = nullptr;
    TScoreEditor* view = nullptr;
};

// Most bars hidden while the last page or the first is shown: the tabs
// count the pages left; the last page gives way to the new last one, the
// first stays. The undo brings the pages, the tabs and the song back.
TEST_F(PageRelayout, HiddenBarsKeepThePageTabsWithThePages)
{
    open();
    const int pages = view->PageCount();
    const auto before = SongBytes(*shown);
    for (const int page : {pages - 1, 0}) {
        window->ShowPage(page);
        ASSERT_EQ(window->PageControl->ActivTab, page + 1);
        selectBars(2, SongBars - 20);
        menuItem("Takteausblenden");
        const int now = view->PageCount();
        ASSERT_LT(now, pages) << page;
        EXPECT_EQ(tabs(), now) << page;
        const int expected = std::min(page, now - 1);
        EXPECT_EQ(window->PageControl->ActivTab, expected + 1) << page;
        EXPECT_EQ(view->FPageNumber, expected + 1) << page;
        EXPECT_EQ(view->FSelectedBars.Count(), 0) << page;
        orv->UndoBttnClick();
        EXPECT_EQ(SongBytes(*shown), before) << page;
        EXPECT_EQ(view->PageCount(), pages) << page;
        EXPECT_EQ(tabs(), pages) << page;
    }
}

// The three layout bits of an undo's redraw flags each lay the pages out
// anew (a system distance changed meanwhile moves the systems); other bits
// leave the pages alone.
TEST_F(PageRelayout, TheLayoutBitsOfAnUndoLayThePagesOutAgain)
{
    open();
    TPrintSectionData& section = *view->Layout()->PrintSection;
    const struct {
        std::uint32_t Flags;
        bool Relaid;
    } cases[] = {{redraw::ScoreRefresh1, true},
                 {redraw::ScoreRefresh2, true},
                 {redraw::ScoreRefresh3, true},
                 {redraw::ScoreRefresh1 | redraw::ScoreRefresh3, true},
                 {redraw::ScoreMenu, false}};
    for (const auto& c : cases) {
        const auto old = tops();
        section.yToNextSys += 200;
        window->RefreshWithFlags(c.Flags);
        EXPECT_EQ(tops() != old, c.Relaid) << c.Flags;
        EXPECT_EQ(tabs(), view->PageCount()) << c.Flags;
        section.yToNextSys -= 200;
        view->ApplyLayoutAndPaint(true);
        ASSERT_EQ(tops(), old);
    }
}

// A wider system distance as one record: undone, the pages stand where they
// stood and the song is the one before, byte for byte.
TEST_F(PageRelayout, AnUndoneSystemDistanceGivesThePagesBack)
{
    open();
    const auto old = tops();
    const int pages = view->PageCount();
    const auto before = SongBytes(*shown);
    view->ApplyGlobalMargin(8, -400, 0, 0);
    view->RelayoutAfterMarginEdit(8);
    ASSERT_NE(tops(), old);
    EXPECT_EQ(tabs(), view->PageCount());
    orv->UndoBttnClick();
    EXPECT_EQ(SongBytes(*shown), before);
    EXPECT_EQ(tops(), old);
    EXPECT_EQ(view->PageCount(), pages);
    EXPECT_EQ(tabs(), pages);
}

} // namespace test_page_relayout
} // namespace
