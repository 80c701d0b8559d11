// The grip choice dialog: the grips of a root and family from the library
// the settings name, in file order, the chosen grip's code and name, the
// missing library, and the event dialog's grip button in the running
// program, which opens it and takes the chosen grip.
#include "main_window_fixture.h"

#include <QListWidget>

#include "Zor_Lib/Zor_Config.h"
#include "accordion/D_ChordWahl.h"
#include "midi_setup/D_EventNotendaten.h"
#include "model/u_TaktArt.h"
#include "model/zor_GuitarLib.h"
#include "tests/model/grip_test_util.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_grip_choice {

class GripChoice : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Two A minor seventh grips (root 9, family 10) and a C major one.
        writeLibrary(UserDataFolder + "GitLib.glb", 5,
                     {{"Am7", 9, 10, 35, 1, marks({2, 1, 231, 3, 1, 229})},
                      {"C", 0, 0, 35, 1, marks({3, 4, 229})},
                      {"Am7/5", 9, 10, 35, 0x25, marks({4, 2, 230})}});
        writeLibrary(UserDataFolder + "Ukulele.glb", 5, {{"Am7u", 9, 10, 37, 1, marks({2, 1, 229})}});
    }
    static std::string codeOf(const GripSpec& g)
    {
        TGitiObject grip(g.code, g.root, g.type);
        grip.Position = g.position;
        grip.Frets = g.frets;
        return GripCodeText(grip);
    }
};

TEST_F(GripChoice, ACellListsItsGripsInFileOrderAndGivesTheChosenOne)
{
    TGitiDlg d;
    EXPECT_TRUE(d.LibraryLoaded());
    EXPECT_EQ(d.GripCount(), 1); // C major is shown first
    EXPECT_EQ(d.GetGripName(), "C");
    d.SelectCell(9, 10);
    ASSERT_EQ(d.GripCount(), 2);
    EXPECT_EQ(d.GetGripName(), "Am7");
    d.AkkordBox->setCurrentRow(1);
    EXPECT_EQ(d.GetGripName(), "Am7/5");
    EXPECT_EQ(d.GetChordCode(), codeOf({"Am7/5", 9, 10, 35, 0x25, marks({4, 2, 230})}));
    // A cell without grips lists none and gives no grip.
    d.SelectCell(2, 11);
    EXPECT_EQ(d.GripCount(), 0);
    EXPECT_EQ(d.GetChordCode(), "");
    EXPECT_EQ(d.FamilienBox->count(), GripFamilies);
    EXPECT_EQ(d.TonartBox->item(11)->text().toStdString(), "B/H");
}

TEST_F(GripChoice, TheLibraryChoiceSwitchesToTheUkuleleAndIsStored)
{
    TGitiDlg d;
    ASSERT_EQ(d.ActLibComboBox->Items.size(), 2u);
    d.ActLibComboBox->SetItemIndex(1);
    d.ActLibComboBoxChange();
    EXPECT_EQ(MainSettingInt(1451, 0), 1);
    d.SelectCell(9, 10);
    ASSERT_EQ(d.GripCount(), 1);
    EXPECT_EQ(d.GetGripName(), "Am7u");
}

TEST_F(GripChoice, AMissingLibraryIsNamedInTheCaptionAndGivesNoGrip)
{
    MainSettings->SetString(1443, UserDataFolder + "Fehlt.glb");
    TGitiDlg d;
    EXPECT_FALSE(d.LibraryLoaded());
    EXPECT_NE(d.windowTitle().toStdString().find(GetLangTextE(7504)), std::string::npos);
    EXPECT_EQ(d.GripCount(), 0);
    EXPECT_EQ(d.GetChordCode(), "");
    EXPECT_EQ(d.GetGripName(), "");
}

TEST_F(GripChoice, TheEventDialogsGripButtonTakesTheChosenGrip)
{
    TTaktArtListe meter;
    TEventDlg event;
    event.EditChord(meter, 0, "Am7", 0, 4 * 480);
    ASSERT_TRUE(event.GripChangeBtn->isEnabled());
    modal_steps::WhenModal<TGitiDlg>([](TGitiDlg& d) {
        d.SelectCell(9, 10);
        d.AkkordBox->setCurrentRow(1);
        d.OKBtn->Click();
    });
    event.GripChangeBtn->Click();
    EXPECT_EQ(event.GripName(), codeOf({"Am7/5", 9, 10, 35, 0x25, marks({4, 2, 230})}));
    // Cancel keeps the grip.
    modal_steps::WhenModal<TGitiDlg>([](TGitiDlg& d) { d.CancelBtn->Click(); });
    event.GripChangeBtn->Click();
    EXPECT_EQ(event.GripName(), codeOf({"Am7/5", 9, 10, 35, 0x25, marks({4, 2, 230})}));
}

} // namespace test_grip_choice
} // namespace
