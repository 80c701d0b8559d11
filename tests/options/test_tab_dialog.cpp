// The tablature tunings dialog: from the main window's library item on the
// user sets; on a staff's tuning, where an edited string leaves no set
// chosen; Cancel takes back the sets stored before it.
#include "tests/shell/main_window_fixture.h"

#include <QLineEdit>
#include <QMenu>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_Rename.h"
#include "options/D_Tabulator.h"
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

} // namespace test_tab_dialog
} // namespace
