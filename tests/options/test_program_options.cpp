// The program options from the main window: the Extras items open their
// pages; the tree shows each page's frame and stores a page when it is
// left; Cancel leaves the program's settings, hot keys and note maps alone,
// OK exchanges their contents (the objects the windows hold stay); the
// general and the hot-key pages.
#include "tests/shell/main_window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_HelpLines.h"
#include "model/u_NotenMap.h"
#include "options/D_Optionen.h"
#include "options/F_OptionFrame.h"
#include "options/F_Option_General_Frame.h"
#include "options/F_Option_Karaoke_Frame.h"
#include "options/F_Option_KeySettings_Frame.h"
#include "platform/plat_Keys.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_program_options {

// Drives the options dialog in two ways: runItem triggers a real menu action and closes the dialog
// with OK or Cancel, while other tests build a TOptionenDialog on orv and look at its pages
// without running it. Inside the dialog, edits land in its own Settings and HotKeys; leaving a
// page with ShowPage stores that page there. After the close the tests read MainSettings and
// HotKeys, which the windows share, to see what came through. Values that matter are therefore
// checked first on d and then on the program's objects.
class ProgramOptions : public MainWindowTest {
protected:
    // EnsureHotKeys has to run before a test body, since several tests dereference the shared
    // HotKeys before any dialog is open.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        EnsureHotKeys();
    }
    // Runs the Extras item and acts on the dialog it opens; the dialog then
    // closes with the given result.
    void runItem(const char* item, const std::function<void(TOptionenDialog&)>& act, int result)
    {
        // Stays false when the item opens no dialog. Without this check the expectations inside
        // act would be skipped and the test would still pass.
        bool opened = false;
        // Armed before the trigger, because the handler has to run while trigger() is still on the
        // stack; it captures locals of this call by reference.
        modal_steps::WhenModal<TOptionenDialog>([&](TOptionenDialog& d) {
            opened = true;
            act(d);
            // act may have closed the dialog already, and then no second button click follows. A
            // result other than mrOk counts as Cancel.
            if (d.isVisible()) {
                if (result == plat::mrOk)
                    d.OkBtn->Click();
                else
                    d.CancelBtn->Click();
            }
        });
        orv->Action(item)->trigger();
        EXPECT_TRUE(opened) << item;
    }
    // Uses isVisibleTo and not isVisible: a dialog built directly in a test is never shown, so
    // isVisible would be false for all its frames. Direct children are enough, as the page frames
    // sit straight on MainPanel.
    static std::vector<TOptionFrame*> visibleFrames(TOptionenDialog& d)
    {
        std::vector<TOptionFrame*> shown;
        for (auto* f : d.MainPanel->findChildren<TOptionFrame*>(Qt::FindDirectChildrenOnly))
            if (f->isVisibleTo(d.MainPanel))
                shown.push_back(f);
        return shown;
    }
};

TEST_F(ProgramOptions, EachItemOpensItsPage)
{
    // Menu action and the page id it has to land on. The loop checks the id and the frame
    // separately, since a right CurrentPage does not prove that the frame was switched.
    const struct {
        const char* Item;
        int Page;
    } items[] = {{"Optionen", 2}, {"FreierText", 21}, {"GrafikRechteck", 30},
                 {"NoteSpacesMenu", 29}, {"NotenMap", 28}, {"HelpLineSubEditHelpLine", 31}};
    for (const auto& it : items)
        runItem(it.Item, [&](TOptionenDialog& d) {
            EXPECT_EQ(d.CurrentPage, it.Page) << it.Item;
            const auto shown = visibleFrames(d);
            // A failed ASSERT leaves just this lambda, so runItem still closes the dialog with
            // Cancel and the loop goes on.
            ASSERT_EQ(shown.size(), 1u) << it.Item;
            EXPECT_EQ(shown[0], d.FrameOfPage(it.Page)) << it.Item;
        }, plat::mrCancel);
}

TEST_F(ProgramOptions, EveryNodeShowsItsFrameAndAnIdWithoutOneShowsNothing)
{
    TOptionenDialog d(orv.get());
    std::vector<int> pages;
    // The iterator visits a parent before its children, so the ids come in the order in which the
    // tree reads from top to bottom.
    for (QTreeWidgetItemIterator it(d.TreeView); *it; ++it)
        pages.push_back((*it)->data(0, Qt::UserRole).toInt());
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 10, 11, 12, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 40}));
    EXPECT_EQ(d.TreeView->topLevelItem(0)->text(0).toStdString(), GetLangTextE(1451));
    for (int page : pages) {
        d.ShowPage(page);
        const auto shown = visibleFrames(d);
        ASSERT_EQ(shown.size(), 1u) << page;
        EXPECT_EQ(shown[0], d.FrameOfPage(page)) << page;
    }
    // The loop ended on page 40, so its frame is the one still counted here.
    d.ShowPage(3);
    EXPECT_EQ(visibleFrames(d).size(), 1u) << "an id without a node changes nothing";
    // Page 3 exists as no node: selecting it by the tree is impossible, so
    // the host is asked directly.
    d.CurrentPage = 3;
    // With CurrentPage set by hand there is no node lookup to refuse the id, and the host hides
    // the old frame without finding a new one.
    d.ShowCurrentPage();
    EXPECT_TRUE(visibleFrames(d).empty());
}

TEST_F(ProgramOptions, KaraokeChildThenRootKeepsItsTitle)
{
    // The root 10 shows the frame and title of its child 11. The tree itself labels the root with
    // text 1454 and the child with 1455, so 1455 after ShowPage(10) is the child's title.
    TOptionenDialog d(orv.get());
    d.ShowPage(11);
    EXPECT_EQ(d.OptionTitel->text().toStdString(), GetLangTextE(1455));
    d.ShowPage(10);
    EXPECT_EQ(d.OptionTitel->text().toStdString(), GetLangTextE(1455));
    EXPECT_TRUE(d.Option_Karaoke_Frame->isVisibleTo(d.MainPanel));
}

TEST_F(ProgramOptions, GeneralEditSurvivesASwitchAndCancelKeepsTheProgramsObjects)
{
    // The edit stores the opposite of the present value, so it is a real change whatever the
    // settings hold.
    const bool labels = MainSettingBool(1115, true);
    const std::uint16_t key0 = HotKeys->GetKey(0);
    TConfigFile* settingsBefore = MainSettings.get();
    THotKeys* keysBefore = HotKeys.get();
    runItem("Optionen", [&](TOptionenDialog& d) {
        TOption_General_Frame& g = *d.Option_General_Frame;
        g.BeschriftungCheckBox->SetChecked(!labels);
        g.UndoSpin->SetValue(20);
        // Calls the change handler directly, so the test does not depend on SetValue raising it.
        g.UndoSpinChange();
        d.ShowPage(40);
        d.Option_KeySettings_Frame->KeyListBox->setCurrentRow(0);
        // Clears the key of the selected slot; 0 means that no key is assigned.
        d.Option_KeySettings_Frame->NoFuncBttnClick();
        EXPECT_EQ(d.HotKeys->GetKey(0), 0);
        // Coming back loads the page anew from d.Settings, so the flipped check proves that
        // leaving it had stored it.
        d.ShowPage(2);
        EXPECT_EQ(g.BeschriftungCheckBox->Checked, !labels);
        EXPECT_EQ(d.Settings->GetBoolean(1115, true), !labels);
        EXPECT_EQ(d.Settings->GetInteger(1013, 9), 20);
    }, plat::mrCancel);
    // Compares addresses, not contents: other windows keep pointers to these objects and would
    // dangle if the dialog replaced them.
    EXPECT_EQ(MainSettings.get(), settingsBefore);
    EXPECT_EQ(HotKeys.get(), keysBefore);
    EXPECT_EQ(MainSettingBool(1115, true), labels);
    EXPECT_EQ(MainSettingInt(1013, 9), 9);
    EXPECT_EQ(HotKeys->GetKey(0), key0);
}

TEST_F(ProgramOptions, OkExchangesTheContentsAndKeepsTheObjects)
{
    TConfigFile* settingsBefore = MainSettings.get();
    THotKeys* keysBefore = HotKeys.get();
    TNotenMapList* mapsBefore = ProgramNoteMaps();
    // The file may or may not exist beforehand, so the test compares against this state and does
    // not demand either one.
    const bool helpLinesExisted = std::filesystem::exists(HelpLineFileName());
    runItem("Optionen", [&](TOptionenDialog& d) {
        d.Option_General_Frame->AutoSaveComboBox->SetItemIndex(5);
        d.ShowPage(40);
        d.Option_KeySettings_Frame->KeyListBox->setCurrentRow(1);
        d.Option_KeySettings_Frame->NoFuncBttnClick();
    }, plat::mrOk);
    EXPECT_EQ(MainSettings.get(), settingsBefore);
    EXPECT_EQ(HotKeys.get(), keysBefore);
    EXPECT_EQ(ProgramNoteMaps(), mapsBefore);
    // The fallback 2 differs from the expected 5, so a setting that was never written fails here.
    EXPECT_EQ(MainSettingInt(1360, 2), 5);
    EXPECT_EQ(HotKeys->GetKey(1), 0);
    EXPECT_EQ(std::filesystem::exists(HelpLineFileName()), helpLinesExisted) << "the guide lines stay alone";
}

TEST_F(ProgramOptions, GeneralPageShowsAndStoresItsEdgeValues)
{
    // 5 matches none of the three analysis buttons' normal values as stored: the page shows it as
    // full analysis, and leaving the page writes 2. Both settings go in before the dialog is
    // built.
    MainSettings->SetInteger(1728, 5);
    MainSettings->SetInteger(1360, 2);
    TOptionenDialog d(orv.get());
    d.ShowPage(1);
    TOption_General_Frame& g = *d.Option_General_Frame;
    // Page 1 is a root without a page of its own and leads on to page 2.
    EXPECT_EQ(d.CurrentPage, 2);
    EXPECT_TRUE(g.AnalyseFullButton->Checked);
    EXPECT_FALSE(g.Analyse3Button->Checked || g.Analyse4Button->Checked);
    EXPECT_EQ(g.AutoSaveComboBox->Items.at(static_cast<std::size_t>(g.AutoSaveComboBox->ItemIndex)), "3");
    // rfind with position 0 tests for a prefix; npos means that the shown path does not begin with
    // the program folder.
    EXPECT_EQ(g.AutoSaveLocationPanel->text().toStdString().rfind(ProgramFolder, 0), std::string::npos)
        << "the backup folder is never the program folder";
    d.ShowPage(40);
    EXPECT_EQ(d.Settings->GetInteger(1728, 1), 2);
    // The language in use chosen again changes nothing.
    d.ShowPage(2);
    const std::string code = d.Settings->GetString(1007, "d");
    for (int i = 0; i < g.SprachenListBox->count(); ++i)
        if (LanguageCodeOfName(g.SprachenListBox->item(i)->text().toStdString()).substr(0, 1) == code)
            g.SprachenListBox->setCurrentRow(i);
    g.SetActiveSpracheButtonClick();
    EXPECT_FALSE(d.LanguageChanged());
}

TEST_F(ProgramOptions, HotKeyCaptureAssignsOnlyFreeKeysAndCancelWaits)
{
    // Set to 0 at the end of the lambda. An ASSERT that leaves it early keeps -1.
    int result = -1;
    runItem("Optionen", [&](TOptionenDialog& d) {
        d.ShowPage(40);
        TOption_KeySettings_Frame& k = *d.Option_KeySettings_Frame;
        ASSERT_EQ(k.KeyListBox->count(), THotKeys::LastIndex() + 1);
        k.KeyListBox->setCurrentRow(3);
        const std::uint16_t inUse = d.HotKeys->GetKey(0);
        ASSERT_NE(inUse, 0);
        // The same button has two roles: the first click starts waiting for a key, the click after
        // a capture assigns the pending one.
        k.SaveHotKeyBttnClick();
        ASSERT_TRUE(k.WaitingForKey);
        EXPECT_FALSE(k.KeyListBox->isEnabled());
        // Shift alone changes nothing.
        QTest::keyClick(&d, Qt::Key_Shift);
        EXPECT_EQ(k.PendingKey, -1);
        // A key another slot holds: the in-use message, nothing pending.
        std::uint16_t code = inUse;
        k.CaptureKey(code);
        EXPECT_EQ(code, 32);
        EXPECT_EQ(k.PendingKey, -1);
        EXPECT_EQ(k.BeschreibungLabel->text().toStdString(), k.InUseText);
        // Cancel while waiting keeps the dialog open.
        d.CancelBtn->Click();
        // Cancel is held back while WaitingForKey is set. After the assignment below it is false
        // again, and runItem's own Cancel can close the dialog.
        EXPECT_EQ(d.ModalResult(), plat::mrNone);
        // A free key through the dialog's key handling, then assign.
        QTest::keyClick(&d, Qt::Key_J);
        EXPECT_EQ(k.PendingKey, 'J');
        EXPECT_TRUE(d.isVisible()) << "the captured key closes nothing";
        k.SaveHotKeyBttnClick();
        EXPECT_FALSE(k.WaitingForKey);
        EXPECT_EQ(d.HotKeys->GetKey(3), 'J');
        EXPECT_EQ(k.KeyListBox->item(3)->text().toStdString().substr(0, 2), "J;");
        // Restoring the defaults.
        k.StandardButtonClick();
        EXPECT_NE(d.HotKeys->GetKey(3), 'J');
        result = 0;
    }, plat::mrCancel);
    EXPECT_EQ(result, 0);
}

TEST_F(ProgramOptions, ALanguageSwitchRelabelsTheTreeAndTheMainWindowAndOutlivesCancel)
{
    bool switched = false;
    runItem("Optionen", [&](TOptionenDialog& d) {
        TOption_General_Frame& g = *d.Option_General_Frame;
        const std::string code = d.Settings->GetString(1007, "d");
        int other = -1;
        for (int i = 0; i < g.SprachenListBox->count(); ++i)
            if (LanguageCodeOfName(g.SprachenListBox->item(i)->text().toStdString()).substr(0, 1) != code)
                other = i;
        // Returns from the lambda alone; the skip has to be raised in the test body, after the
        // dialog has closed.
        if (other < 0)
            return;
        const std::string firstBefore = d.TreeView->topLevelItem(0)->text(0).toStdString();
        g.SprachenListBox->setCurrentRow(other);
        g.SetActiveSpracheButtonClick();
        switched = true;
        EXPECT_TRUE(d.LanguageChanged());
        EXPECT_NE(d.TreeView->topLevelItem(0)->text(0).toStdString(), firstBefore);
        std::size_t i = 0;
        // Text ids in tree order, one for each of the 18 nodes. The counter afterwards catches a
        // tree that has become shorter.
        const int texts[] = {1451, 1452, 1454, 1455, 1456, 1457, 1458, 1459, 1467,
                             1468, 1465, 1466, 1479, 1469, 1460, 1461, 1480, 1470};
        for (QTreeWidgetItemIterator it(d.TreeView); *it; ++it, ++i)
            EXPECT_EQ((*it)->text(0).toStdString(), GetLangTextE(texts[i])) << i;
        EXPECT_EQ(i, 18u);
        EXPECT_EQ(orv->Action("Optionen")->text().toStdString(), GetLangTextE(1035) + "...");
    }, plat::mrCancel);
    if (!switched)
        GTEST_SKIP() << "only one language installed";
    // Relies on the fixture starting in language "d", so another code means that the switch
    // reached the program's settings.
    EXPECT_NE(MainSettings->GetString(1007, "d"), "d") << "the language holds also after Cancel";
}

} // namespace test_program_options
} // namespace
