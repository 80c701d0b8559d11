// The drum map page from the main window's note map item: it edits the
// options dialog's copy of the map list; new maps and copies, the two-voice
// switch kept through the new-map button, new and deleted entries, the
// list text of a name with ";", and test notes on the drum or instrument
// channel of the default device; OK keeps the maps in their file.
#include "tests/shell/main_window_fixture.h"

#include <QLineEdit>
#include <QListWidget>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_NotenMap.h"
#include "options/D_Optionen.h"
#include "options/F_Option_DrumMap_Frame.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_drum_map_page {

class DrumMapPage : public MainWindowTest {
protected:
    // The note map item opens the page; act runs on it, then Cancel (or OK).
    void runPage(const std::function<void(TOptionenDialog&, TOption_DrumMap_Frame&)>& act, bool ok = false)
    {
        bool opened = false;
        modal_steps::WhenModal<TOptionenDialog>([&](TOptionenDialog& d) {
            opened = true;
            EXPECT_EQ(d.CurrentPage, 28);
            act(d, *d.Option_DrumMap_Frame);
            if (d.isVisible())
                (ok ? d.OkBtn : d.CancelBtn)->Click();
        });
        orv->Action("NotenMap")->trigger();
        EXPECT_TRUE(opened);
    }
    // The next question is answered (1 Yes, 7 No); how many came.
    int answerNext(int answer)
    {
        modal_steps::WhenModal<TZorMessageDlg>([this, answer](TZorMessageDlg& m) {
            ++questions;
            (answer == 1 ? m.OKBtn : m.NoBtn)->Click();
        });
        return questions;
    }
    int questions = 0;
};

TEST_F(DrumMapPage, AnEmptyListGetsNonameWithoutAQuestion)
{
    runPage([this](TOptionenDialog& d, TOption_DrumMap_Frame& f) {
        d.NoteMaps->ClearAndFree();
        f.ShowPage();
        EXPECT_EQ(f.MapListBox->count(), 0);
        f.NeuMapBttn->Click();
        EXPECT_EQ(questions, 0);
        ASSERT_EQ(d.NoteMaps->Count(), 1);
        const TNotenMap& m = *d.NoteMaps->Items(0);
        EXPECT_EQ(m.MapName, "Noname");
        EXPECT_EQ(m.nLines, 5);
        EXPECT_TRUE(m.NoSign && m.SteamHoriz && m.DrumSound);
        EXPECT_FALSE(m.NoteText || m.PolyOn || m.ShortNeck);
        EXPECT_EQ(f.CurrentMap, &m);
    });
}

// A ticked two-voice box is kept in its map when the new-map button is
// pressed, as when another map is chosen; the copy has it too, and the
// copy keeps the entries with "2" appended to the name.
TEST_F(DrumMapPage, TheNewMapButtonKeepsTheTickedSwitches)
{
    runPage([this](TOptionenDialog& d, TOption_DrumMap_Frame& f) {
        d.NoteMaps->ClearAndFree();
        d.NoteMaps->Add(TNotenMap::Create("Rock;Schlagzeug", "COLORDRUM", 5, 1, 1, 0, 0, 0, 0));
        f.ShowPage();
        EXPECT_EQ(f.MapListBox->item(0)->text().toStdString(), "Schlagzeug");
        f.NeuKeyBttn->Click();
        f.NeuKeyBttn->Click();
        TNotenMap* first = d.NoteMaps->Items(0);
        QTest::mouseClick(f.PolyCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
        ASSERT_TRUE(f.PolyCheckBox->Checked);
        answerNext(7);
        f.NeuMapBttn->Click();
        EXPECT_EQ(questions, 1);
        EXPECT_TRUE(first->PolyOn);
        ASSERT_EQ(d.NoteMaps->Count(), 2);
        EXPECT_EQ(d.NoteMaps->Items(1)->MapName, "Noname");

        f.MapListBoxClick(0);
        EXPECT_TRUE(f.PolyCheckBox->Checked);
        answerNext(1);
        f.NeuMapBttn->Click();
        ASSERT_EQ(d.NoteMaps->Count(), 3);
        const TNotenMap& copy = *d.NoteMaps->Items(2);
        EXPECT_EQ(copy.MapName, "Rock;Schlagzeug2");
        EXPECT_EQ(copy.Maps.Count(), 2);
        EXPECT_TRUE(copy.PolyOn);
        EXPECT_EQ(f.MapListBox->item(2)->text().toStdString(), "Schlagzeug2");
    });
}

// New entries: 36 on position 62, then each one key and one position
// higher, up to 127; deleting the last entry selects the new last.
TEST_F(DrumMapPage, NewAndDeletedEntries)
{
    runPage([this](TOptionenDialog& d, TOption_DrumMap_Frame& f) {
        d.NoteMaps->ClearAndFree();
        d.NoteMaps->Add(TNotenMap::Create("Kit", "COLORDRUM", 5, 1, 1, 0, 0, 0, 0));
        f.ShowPage();
        for (int i = 0; i < 3; ++i)
            f.NeuKeyBttn->Click();
        const TNotenMap& m = *d.NoteMaps->Items(0);
        ASSERT_EQ(m.Maps.Count(), 3);
        EXPECT_EQ(m.Maps.Items(0)->Key, 36);
        EXPECT_EQ(m.Maps.Items(0)->MapKey, 62);
        EXPECT_EQ(m.Maps.Items(0)->NColor, 0xFFFFFF);
        EXPECT_EQ(m.Maps.Items(2)->Key, 38);
        EXPECT_EQ(m.Maps.Items(2)->MapKey, 64);
        EXPECT_EQ(m.Maps.Items(2)->Name, "new");
        f.CurrentEntry->Key = 127;
        f.CurrentEntry->MapKey = 126;
        f.NeuKeyBttn->Click();
        EXPECT_EQ(f.CurrentEntry->Key, 127);
        EXPECT_EQ(f.CurrentEntry->MapKey, 127);

        answerNext(1);
        f.DelKeyBttn->Click();
        ASSERT_EQ(m.Maps.Count(), 3);
        EXPECT_EQ(f.CurrentEntry, m.Maps.Items(2));
        EXPECT_EQ(f.KeyListBox->currentRow(), 2);
    });
}

// Choosing an entry plays its key for 1000 ms on the default device's drum
// channel for a drum map, else on its first instrument channel.
TEST_F(DrumMapPage, TestNotesTakeTheDrumOrTheInstrumentChannel)
{
    runPage([this](TOptionenDialog& d, TOption_DrumMap_Frame& f) {
        ASSERT_NE(f.Library, nullptr);
        d.NoteMaps->ClearAndFree();
        d.NoteMaps->Add(TNotenMap::Create("Kit", "COLORDRUM", 5, 1, 1, 0, 0, 0, 0));
        d.NoteMaps->Add(TNotenMap::Create("Noten", "COLORNOTE", 5, 1, 1, 0, 0, 1, 0));
        f.ShowPage();
        f.NeuKeyBttn->Click();
        f.MapListBoxClick(1);
        f.NeuKeyBttn->Click();
        link.Previews.clear();
        f.MapListBoxClick(0);
        f.MapListBoxClick(1);
        ASSERT_EQ(link.Previews.size(), 2u);
        EXPECT_EQ(link.Previews[0], "9 36 64 64 1000");
        EXPECT_EQ(link.Previews[1], "0 36 64 64 1000");
    });
}

// OK keeps the edited maps in their file, so the next start has them;
// Cancel leaves the file as it was.
TEST_F(DrumMapPage, OkWritesTheMapsToTheirFileAndCancelDoesNot)
{
    const std::string path = UserDataFolder + MidiMapFileName;
    ASSERT_TRUE(FileIsPresent(path));
    for (const bool ok : {true, false}) {
        const std::vector<std::uint8_t> before = ReadFileBytes(path, 1 << 20);
        runPage(
            [ok](TOptionenDialog& d, TOption_DrumMap_Frame& f) {
                d.NoteMaps->ClearAndFree();
                d.NoteMaps->Add(TNotenMap::Create(ok ? "Kit" : "Other", "COLORDRUM", 5, 1, 1, 0, 0, 0, 0));
                f.ShowPage();
                f.NeuKeyBttn->Click();
                f.NeuKeyBttn->Click();
            },
            ok);
        EXPECT_EQ(ReadFileBytes(path, 1 << 20) == before, !ok) << ok;
        std::unique_ptr<TNotenMapList> read;
        LoadMidiMapFile(path, read);
        ASSERT_EQ(read->Count(), 1) << ok;
        EXPECT_EQ(read->Items(0)->MapName, "Kit") << ok;
        EXPECT_EQ(read->Items(0)->Maps.Count(), 2) << ok;
    }
}

} // namespace test_drum_map_page
} // namespace
