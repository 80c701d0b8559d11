// The tablature tunings dialog: from the main window's library item on the
// user sets; on a staff's tuning, where an edited string leaves no set
// chosen; Cancel takes back the sets stored before it.
#include "tests/shell/main_window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_Rename.h"
#include "options/D_Tabulator.h"
#include "platform/plat_PainterCanvas.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_tab_dialog {

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TabDialog : public MainWindowTest {
protected:
    void TearDown() override
    {
        TabPresets() = TTabTable{};
        MainWindowTest::TearDown();
    }
    // The library item; act runs on the dialog, which then closes with
    // OK or Cancel unless act closed it.
    void runLibrary(const std::function<void(TTabDlg&)>& act, bool ok)
    {
        bool opened = false;
        modal_steps::WhenModal<TTabDlg>([&](TTabDlg& d) {
            opened = true;
            act(d);
            if (d.isVisible())
                (ok ? d.OKBtn : d.CancelBtn)->Click();
        });
        orv->Action("GuitarTABLib")->trigger();
        EXPECT_TRUE(opened);
    }
    // A new user set through "new TABSet..." and the name dialog.
    static void storeNewSet(TTabDlg& d, const std::string& name)
    {
        modal_steps::WhenModal<TRenameDlg>([name](TRenameDlg& r) {
            r.SetName(name);
            r.SetModalResult(plat::mrOk);
        });
        d.StoreAsNewUserSet();
    }
};

// Without a file the library writes the built-in sets; with no user set the
// list holds the single row "empty", and the name field shows.
TEST_F(TabDialog, TheLibraryWithoutUserSetsListsEmpty)
{
    const std::string path = TabTuningsPath();
    ASSERT_FALSE(FileIsPresent(path));
    runLibrary([](TTabDlg& d) {
        EXPECT_TRUE(d.UserSetMode);
        EXPECT_EQ(d.GuitarTypeCombo->Items, (std::vector<std::string>{"empty"}));
        EXPECT_TRUE(d.TABSetNameEdit->isVisible());
        EXPECT_EQ(d.windowTitle().toStdString(), GetLangTextE(8530));
    }, false);
    EXPECT_EQ(bytesOf(path), bytesOf(std::string(TESSIL_TEST_DATA_DIR) + "/options/GuitarTAB.ini"));
}

// A set stored in the user-set mode stays only with OK: Cancel reads the
// table from the file again; OK writes it.
TEST_F(TabDialog, CancelTakesBackTheSetsStoredBeforeIt)
{
    runLibrary([](TTabDlg& d) {
        storeNewSet(d, "Mandoline");
        EXPECT_EQ(TabPresets()[FirstUserTabSet].Name, "Mandoline");
        EXPECT_EQ(d.GuitarTypeCombo->Items, (std::vector<std::string>{"Mandoline"}));
    }, false);
    EXPECT_EQ(TabPresets()[FirstUserTabSet].Name, "empty");
    EXPECT_EQ(TabPresets()[FirstUserTabSet].Tab[0], 0);

    runLibrary([](TTabDlg& d) { storeNewSet(d, "Mandoline"); }, true);
    std::vector<std::string> lines;
    ASSERT_TRUE(LoadTextLines(TabTuningsPath(), lines));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[Mandoline]"), lines.end());
    runLibrary([](TTabDlg& d) { EXPECT_EQ(d.GuitarTypeCombo->Items, (std::vector<std::string>{"Mandoline"})); },
               false);
}

// On a staff's tuning the equal set is chosen; an edited string leaves no
// set chosen and enables Save, even when it equals a set again; OK hands
// back the strings, row -1 and the change.
TEST_F(TabDialog, AnEditedStringChoosesNoSet)
{
    TTabDlg d(orv.get());
    d.LoadTuning(5, DefaultTabArray);
    EXPECT_EQ(d.SelectedRow(), 0);
    EXPECT_FALSE(d.SaveBtn->isEnabled());
    EXPECT_EQ(d.o_names[0]->text().toStdString(), "e'");
    QLineEdit* first = d.Saiten[0]->Edit();
    first->selectAll();
    QTest::keyClicks(first, "65");
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(static_cast<int>(d.Saiten[0]->Value), 65);
    EXPECT_EQ(d.SelectedRow(), -1);
    EXPECT_TRUE(d.SaveBtn->isEnabled());
    EXPECT_EQ(d.o_names[0]->text().toStdString(), "f'");
    d.OKBtnClick();
    EXPECT_EQ(d.Tuning[1], 65);
    EXPECT_TRUE(d.Changed);
    EXPECT_EQ(d.SelectedRow(), -1);
}

// The last row of a full table is chosen like any other.
TEST_F(TabDialog, TheLastRowOfAFullTableCanBeChosen)
{
    std::vector<std::string> lines;
    for (int i = 0; i < TabPresetCount; ++i) {
        lines.push_back("[Set " + std::to_string(i) + "]");
        lines.push_back("nStrings=4");
        lines.push_back("String_1=" + std::to_string(40 + i));
    }
    SaveTextLines(TabTuningsPath(), lines);
    TTabDlg d(orv.get());
    ASSERT_EQ(d.GuitarTypeCombo->Items.size(), 21u);
    d.SelectRememberedSetA(20, true);
    EXPECT_EQ(d.SelectedRow(), 20);
    EXPECT_EQ(static_cast<int>(d.Saiten[0]->Value), 60);
    EXPECT_EQ(d.ShownSet[1], 60);
}

// The guitar neck beside the strings, drawn by the dialog: head, nut,
// fingerboard, frets, strings and a position mark; in the user-set mode it
// moves down beside the name field.
TEST_F(TabDialog, TheGuitarPictureShowsTheNeck)
{
    {
        TTabDlg plain(orv.get());
        EXPECT_EQ(plain.GuitarImage->y(), 8);
    }
    runLibrary([](TTabDlg& d) {
        using P = TGuitarNeckPicture;
        P* g = d.GuitarImage;
        ASSERT_TRUE(g->isVisible());
        EXPECT_EQ(g->y(), 40);
        const std::vector<const QWidget*> others{d.TABSetNameEdit, d.SaveBtn, d.OKBtn, d.o_names[0],
                                                 d.GuitarTypeCombo};
        for (const QWidget* w : others)
            EXPECT_FALSE(g->geometry().intersects(w->geometry()));
        const QImage img = g->grab().toImage();
        const int between = P::StringX(0) + 6, board = (P::FretY(1) + P::FretY(2)) / 2;
        // A colour at the point or one pixel beside it (line widths).
        const auto near = [&img](int x, int y, plat::TColor c) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (img.pixelColor(x + dx, y + dy) == plat::toQColor(c))
                        return true;
            return false;
        };
        const struct {
            int X, Y;
            plat::TColor Colour;
            bool Exact;
        } probes[] = {
            {(P::BoardLeft + P::BoardRight) / 2, 20, P::HeadColor, true},
            {between, (P::HeadBottom + P::NutBottom) / 2, P::NutColor, true},
            {between, board, P::BoardColor, true},
            {(P::BoardLeft + P::BoardRight) / 2, (P::FretY(2) + P::FretY(3)) / 2, P::MarkColor, true},
            {2, 200, plat::clFormColor, true},
            {between, P::FretY(1), P::FretColor, false},
            {P::StringX(4), board, P::StringColor, false},
        };
        for (const auto& p : probes)
            if (p.Exact)
                EXPECT_EQ(img.pixelColor(p.X, p.Y), plat::toQColor(p.Colour)) << p.X << "," << p.Y;
            else
                EXPECT_TRUE(near(p.X, p.Y, p.Colour)) << p.X << "," << p.Y;
    }, false);
}

} // namespace test_tab_dialog
} // namespace
