// The map choice dialog: the maps of one kind, the layouts of the library
// (loaded on first use), the chosen index, the line count and the layout
// copy, and previews that leave the library as it was.
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "accordion/D_NotenMapWahl.h"
#include "accordion/zor_Harmonica.h"
#include "model/u_NotenMap.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_map_choice {

// Gives each test the globals the dialog works from: settings, a data folder of its own and four
// note maps. The tests call Prepare to fill the list and then read the choice back. The harmonica
// library is deliberately not set up, because one test checks that Prepare loads it.
class MapChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        savedFolder = UserDataFolder;
        // The closing slash is needed because file names are appended to this string directly, as
        // in the next line.
        UserDataFolder = folder.path().string() + "/";
        LoadMidiMapFile(UserDataFolder + "MidiMap.ini");
        TNotenMapList& maps = *ProgramNoteMaps();
        // Whatever the load put into the list is dropped, so positions and counts depend on the
        // four maps below alone.
        maps.ClearAndFree();
        // Pitched and drum maps interleaved: drums at positions 1 and 3.
        const std::tuple<const char*, bool, int> list[] = {
            {"Flöte", false, 5}, {"Schlagzeug", true, 1}, {"Gitarre", false, 6}, {"Percussion", true, 3}};
        for (auto [name, drum, lines] : list) {
            auto m = std::make_unique<TNotenMap>();
            m->MapName = name;
            m->DrumSound = drum;
            m->nLines = lines;
            maps.Add(std::move(m));
        }
    }
    // These are globals that outlive the fixture. A library left loaded would make the null check
    // in the layouts test fail, and the old folder has to be back before the temporary one goes
    // with the fixture's members.
    void TearDown() override
    {
        HarmonicaLibrary.reset();
        FreeProgramNoteMaps();
        UserDataFolder = savedFolder;
        MainSettings.reset();
    }
    std::vector<std::string> listed(const TNotenMapWahlDlg& d)
    {
        std::vector<std::string> out;
        for (int i = 0; i < d.ListBox->count(); ++i)
            out.push_back(d.ListBox->item(i)->text().toStdString());
        return out;
    }
    TempFolder folder;
    std::string savedFolder;
};

TEST_F(MapChoice, MapsOfOneKindCountedAmongThemselves)
{
    TNotenMapWahlDlg d;
    // The index counts within the kind: 1 is the second drum map, Percussion with 3 lines, and not
    // position 1 of the whole list, which is Schlagzeug with 1 line.
    d.Prepare(1, true, false);
    EXPECT_EQ(listed(d), (std::vector<std::string>{"Schlagzeug", "Percussion"}));
    EXPECT_EQ(d.SelectedIndex(), 1);
    EXPECT_EQ(d.SelectedMapLines(), 3);
    d.Prepare(7, true, true);
    EXPECT_EQ(listed(d), (std::vector<std::string>{"Flöte", "Gitarre"}));
    EXPECT_EQ(d.SelectedIndex(), 0); // beyond the list: the first entry
    EXPECT_EQ(d.SelectedMapLines(), 5);
    d.ListBox->setCurrentRow(1);
    EXPECT_EQ(d.SelectedMapLines(), 6);
    EXPECT_EQ(d.CreateSelectedLayout(), nullptr);
}

TEST_F(MapChoice, LayoutsLoadTheFileFirstAndPreviewOnACopy)
{
    THarmonicaLibrary lib;
    for (const char* name : {"Club", "Steirische", "Dreireiher"}) {
        auto l = std::make_unique<THarmonicaLayout>(name);
        l->Druck[1][3] = 67;
        l->Zug[1][3] = 69;
        lib.Add(std::move(l));
    }
    lib.SaveToFile(HarmonicaMapPath());
    // Without this check a library left over from elsewhere could pass for one that Prepare has
    // read from the file.
    ASSERT_EQ(HarmonicaLibrary, nullptr);
    TNotenMapWahlDlg d;
    d.Prepare(9, false);
    ASSERT_NE(HarmonicaLibrary, nullptr);
    EXPECT_EQ(listed(d), (std::vector<std::string>{"Club", "Steirische", "Dreireiher"}));
    EXPECT_TRUE(d.PaintBox->isVisible() || !d.isVisible());
    EXPECT_EQ(d.SelectedIndex(), 0);
    // Counts a geometry edit gave the layout are not the ones its keys give.
    HarmonicaLibrary->Items(1)->ReiheTasten[1] = 9;
    HarmonicaLibrary->Items(1)->ReiheVersatz[1] = -2;
    const auto counts = HarmonicaLibrary->Items(1)->ReiheTasten;
    const auto offsets = HarmonicaLibrary->Items(1)->ReiheVersatz;
    d.ListBox->setCurrentRow(1);
    // Rendering into a pixmap runs the paint code at once although the dialog is never shown, so a
    // preview that changed the library would show in the next two checks.
    d.PaintBox->grab();
    EXPECT_EQ(HarmonicaLibrary->Items(1)->ReiheTasten, counts);
    EXPECT_EQ(HarmonicaLibrary->Items(1)->ReiheVersatz, offsets);
    // With layouts listed the count does not come from the maps: row 1 would give 6 among the
    // pitched ones and 3 among the drums.
    EXPECT_EQ(d.SelectedMapLines(), 5);
    auto copy = d.CreateSelectedLayout();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name, "Steirische");
    EXPECT_NE(copy.get(), HarmonicaLibrary->Items(1));
}

TEST_F(MapChoice, TheSelectedRowOnItsOwnColour)
{
    TNotenMapWahlDlg d;
    d.Prepare(1, true, false);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // The viewport is grabbed, not the whole list, because visualItemRect gives viewport
    // coordinates and a frame would shift the sampled pixels.
    const QImage shown = d.ListBox->viewport()->grab().toImage();
    const QRect selected = d.ListBox->visualItemRect(d.ListBox->item(1));
    const QRect other = d.ListBox->visualItemRect(d.ListBox->item(0));
    // Left of the text, which starts 10 pixels in.
    EXPECT_EQ(shown.pixelColor(selected.left() + 3, selected.center().y()), QColor(0xD0, 0xCC, 0xC3));
    EXPECT_EQ(shown.pixelColor(other.left() + 3, other.center().y()), QColor(Qt::white));
}

TEST_F(MapChoice, WithoutListsTheDefaults)
{
    // Undoes the fixture's maps. TearDown calls it a second time, so it has to cope with a list
    // that is already gone.
    FreeProgramNoteMaps();
    TNotenMapWahlDlg d;
    d.Prepare(0, true, true);
    EXPECT_EQ(d.ListBox->count(), 0);
    EXPECT_EQ(d.SelectedIndex(), 0);
    EXPECT_EQ(d.SelectedMapLines(), 5);
    EXPECT_EQ(d.CreateSelectedLayout(), nullptr);
}

} // namespace test_map_choice
} // namespace
