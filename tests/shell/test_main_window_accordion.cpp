// The accordion layout library from the main window: the Extras item opens
// the editor on a copy; OK stores the layout chosen and writes the library
// file, changed in exactly the key edited; the geometry editor reached from
// the editor changes the layout only with OK.
#include "tests/shell/main_window_fixture.h"

#include <QAction>
#include <QLineEdit>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_scl.h"
#include "accordion/D_HarmonikaMapLayout.h"
#include "accordion/K_HarmonicaScreen.h"
#include "accordion/zor_Harmonica.h"
#include "midi_setup/D_HarmonikaMap.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_main_window_accordion {

// Runs the accordion layout editor from the main window's menu against a real library file in the
// test's own place. Each test starts with three layouts loaded from that file, arms the steps for
// the modal dialog, then triggers the menu item and checks both the library in memory and what is
// on disk.
class MainWindowAccordion : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        THarmonicaLibrary lib;
        for (const char* name : {"Club", "Steirische", "Dreireiher"}) {
            auto l = std::make_unique<THarmonicaLayout>(name);
            for (int j = 1; j <= 11; ++j) {
                // Button 2 of row 1 thus starts at 57 in Druck and 59 in Zug, the same in each of
                // the three layouts.
                l->Druck[1][j] = 55 + j;
                l->Zug[1][j] = 57 + j;
            }
            lib.Add(std::move(l));
        }
        lib.SaveToFile(HarmonicaMapPath());
        // Dropping the global first makes the tests work on a library read back from the file, not
        // on the object just built.
        HarmonicaLibrary.reset();
        orv->LoadHarmonicaLibrary();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // The library is global and outlives the window, so it is cleared here to keep it from
        // reaching the next test.
        HarmonicaLibrary.reset();
    }
    static std::vector<std::string> fileLines()
    {
        std::vector<std::string> lines;
        // An ASSERT cannot be used in a function that returns a value, so a failed read is
        // recorded and the caller goes on with the lines it got.
        EXPECT_TRUE(LoadTextLines(HarmonicaMapPath(), lines));
        return lines;
    }
};

TEST_F(MainWindowAccordion, OneKeyEditedAndTheFileDiffersInThatKeyAlone)
{
    ASSERT_NE(HarmonicaLibrary, nullptr);
    ASSERT_EQ(HarmonicaLibrary->Count(), 3);
    // The setting holds the index of the layout the editor opens with: 1 is "Steirische".
    MainSettings->SetInteger(1316, 1);
    const std::vector<std::string> before = fileLines();
    int value = -1;
    // The steps are armed before the trigger because the modal dialog holds up the code after it
    // until it closes.
    modal_steps::WhenModal<THarmonikaMapDlg>([&value](THarmonikaMapDlg& d) {
        EXPECT_EQ(d.MapName->text(), "Steirische");
        // Treble row 1, button 2 (centre x 388, top 48).
        QTest::mouseClick(d.Screen, Qt::LeftButton, {}, QPoint(388, 55));
        EXPECT_TRUE(d.DiskantTasteBox->isVisibleTo(&d));
        QTest::mouseClick(d.DiskantDruckScroll, Qt::LeftButton, {}, QPoint(140, 10));
        // The click's exact result is not fixed here, so the value is read back and compared with
        // the library later.
        value = d.DiskantDruckScroll->GetValue();
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
    });
    orv->Action("HarmonikaMap")->trigger();
    // 57 is the starting value (55 + 2), so an equal value would mean the click changed nothing.
    ASSERT_NE(value, 57);
    ASSERT_NE(HarmonicaLibrary, nullptr);
    EXPECT_EQ(HarmonicaLibrary->Items(1)->Druck[1][2], value);
    EXPECT_EQ(MainSettingInt(1316, 0), 1);
    const std::vector<std::string> after = fileLines();
    // Equal line counts also keep the index into the second list within range below.
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i] ? 1 : 0;
    EXPECT_EQ(changed, 1);
}

TEST_F(MainWindowAccordion, GeometryEditsReachTheLayoutOnlyWithOk)
{
    const auto counts = HarmonicaLibrary->Items(0)->ReiheTasten;
    // Cancel: the row count typed is lost; then a preset with OK renames.
    auto geometry = [](bool ok) {
        // This only arms the steps for the next geometry dialog, so it must be called before each
        // click on LayoutBtn. Both runs pick the same preset and differ only in the closing
        // button.
        modal_steps::WhenModal<THarmonikaMapLayoutDlg>([ok](THarmonikaMapLayoutDlg& g) {
            g.ComboBox->ItemClick(6);
            QTest::mouseClick(ok ? g.OkBtn : g.CancelBtn, Qt::LeftButton);
        });
    };
    modal_steps::WhenModal<THarmonikaMapDlg>([&geometry](THarmonikaMapDlg& d) {
        // A copy is needed, since a reference would follow any edit and the comparison would prove
        // nothing.
        const THarmonicaLayout kept = *d.Current();
        geometry(false);
        QTest::mouseClick(d.LayoutBtn, Qt::LeftButton);
        EXPECT_EQ(d.Current()->nBass, kept.nBass);
        EXPECT_EQ(d.Current()->nDiskantRow, kept.nDiskantRow);
        EXPECT_EQ(d.MapName->text(), "Club");
        geometry(true);
        QTest::mouseClick(d.LayoutBtn, Qt::LeftButton);
        EXPECT_EQ(d.Current()->nBass[1], 16);
        EXPECT_EQ(d.MapName->text(), "4 - 46/82 Schwyzerörgeli");
        EXPECT_EQ(d.HarmonicaBox->Items[0], "4 - 46/82 Schwyzerörgeli");
        // Cancelling the outer editor also drops the geometry already confirmed with OK, so the
        // library still holds "Club".
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    });
    orv->Action("HarmonikaMap")->trigger();
    EXPECT_EQ(HarmonicaLibrary->Items(0)->Name, "Club");
    EXPECT_EQ(HarmonicaLibrary->Items(0)->ReiheTasten, counts);
}

TEST_F(MainWindowAccordion, AFailedSaveIsReportedByName)
{
    // A folder where the file should be: the save cannot replace it.
    std::filesystem::remove(HarmonicaMapPath());
    // The file has to go first, as a folder cannot be created over it. The inner folder keeps the
    // outer one from being empty.
    std::filesystem::create_directories(std::filesystem::path(HarmonicaMapPath()) / "kept");
    modal_steps::WhenModal<THarmonikaMapDlg>([](THarmonikaMapDlg& d) {
        d.MapName->setText("Renamed");
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
    });
    orv->Action("HarmonikaMap")->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].Text.find(HarmonicaMapPath()), std::string::npos) << asked[0].Text;
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(HarmonicaMapPath()) / "kept"));
    EXPECT_EQ(HarmonicaLibrary->Count(), 3);
}

} // namespace test_main_window_accordion
} // namespace
