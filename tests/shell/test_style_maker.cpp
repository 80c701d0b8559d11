// The style maker through the main window: the band pane's Stylemaker button
// opens it on the current style (the song at 480 ticks a quarter, the
// dialog at 96 until it closes); patterns are kept, inserted and deleted; a
// note rule is one record on the pattern song that Undo takes back exactly;
// Play loops the bar on the engine (a capture backend behind the program's
// engine link) with the chord chosen; a style from a group's fifth entry
// saves into the user style folder whatever its name says; a bar copied from
// a 3/4 style does not go into a 4/4 one.
#include "band_pane_fixture.h"

#include <algorithm>
#include <filesystem>

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QGroupBox>
#include <QTimer>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_Tempo.h"
#include "model/u_ChordSymbol.h"
#include "accompaniment/D_StyleInstruments.h"
#include "accompaniment/D_StyleMaker.h"
#include "accompaniment/F_Band.h"
#include "editing/u_SongControl.h"
#include "model/u_Part.h"
#include "sequencer/F_Event.h"
#include "sequencer/F_MultiGrid.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "sequencer/k_Orv.h"
#include "song/u_SonarchLink.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "sonarch/snr_Capture.h"
#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"
#include "styles/u_styles.h"
#include "tests/accompaniment/accompaniment_fixture.h"
#include "tests/editing/edit_fixture_song.h"

namespace {
namespace test_style_maker {

namespace fs = std::filesystem;
using namespace accfix;

// A style of the meter: drums (one pattern) and a bass whose pattern plays
// E over C on beat 1, diatonic.
std::unique_ptr<TStyleObject> twoInstrumentStyle(const std::string& name, std::uint8_t meterKind)
{
    auto style = emptyStyle(meterKind);
    style->Name = name;
    style->Instruments.Add(instrument("Drums", stylekind::Drums, true, 9));
    patternNote(addPattern(*style->Instruments[0], 0, 0), 0, 24, 36);
    style->Instruments.Add(instrument("Bass", stylekind::Bass, true, 1));
    TPattern& bass = addPattern(*style->Instruments[1], 0, 0);
    patternNote(bass, 0, 90, 64);
    patternNote(bass, 96, 180, 60);
    return style;
}

// Where a typed key goes in the dialog: its focus widget.
QWidget* focusOf(QWidget& dialog)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && dialog.isAncestorOf(focus) ? focus : &dialog;
}

// The bass pattern in the editor with all its notes marked (a double click
// on a note); the key grid, or none when it is not there.
TKeyGrid* markBassNotes(TStyleMakerDlg& d)
{
    d.InstrumentList->Select(1);
    auto* grid = d.Editor->GridForm() ? dynamic_cast<TKeyGrid*>(d.Editor->GridForm()->VisibleGrid()) : nullptr;
    if (!grid)
        return nullptr;
    for (int row = 0; row < grid->height(); ++row)
        if (grid->KeyOfY(row) == 64) {
            QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(3, row + 2));
            return grid;
        }
    return nullptr;
}

class StyleMakerWindow : public StubScoreWindowTest {
protected:
    std::shared_ptr<snr::TVirtualClock> clock = std::make_shared<snr::TVirtualClock>();
    std::shared_ptr<snr::TCaptureBackend> capture = std::make_shared<snr::TCaptureBackend>(*clock, 1, 0);
    std::unique_ptr<snr::TSonarchEngine> engine;
    std::unique_ptr<TSonarchLink> engineLink;
    std::vector<std::string> styles; // the paths of the style list's group

    void SetUp() override
    {
        StubScoreWindowTest::SetUp();
        engine = std::make_unique<snr::TSonarchEngine>(clock);
        engine->addBackend(capture);
        TPortSet outs;
        outs.set(0);
        engine->openPorts(outs, TPortSet{}, -1);
        engineLink = std::make_unique<TSonarchLink>(*engine);
        SetEngineLink(engineLink.get());
        // A group of five styles; the fifth names itself outside the folder.
        fs::create_directories(UserDataFolder);
        std::vector<std::string> lines = {"[Eigene]"};
        for (int i = 1; i <= 5; ++i) {
            auto style = twoInstrumentStyle(i == 5 ? "../../Escape" : "Style" + std::to_string(i), i == 2 ? 3 : 4);
            styles.push_back(home.file("s" + std::to_string(i) + ".sty"));
            SaveStyleFile(styles.back(), *style);
            lines.push_back("S" + std::to_string(i) + "=" + styles.back());
        }
        lines.push_back("");
        SaveTextLines(UserDataFolder + StyleListFileName, lines);
    }
    void TearDown() override
    {
        SetEngineLink(&link);
        StubScoreWindowTest::TearDown();
        engineLink.reset();
        engine.reset();
    }

    // The song (480 ticks a quarter) in the sequencer view with the band
    // pane open on the first style of the list.
    TBandForm* openBand() { return openBandPane(*orv, songFile("Lied.tsn", false, 480)); }
    // Opens the style maker by its button and runs the steps while it is
    // shown; the dialog is closed afterwards, a save question answered No.
    void runStyleMaker(TBandForm& band, const std::function<void(TStyleMakerDlg&)>& steps)
    {
        bool ran = false;
        band.OnStyleMaker = [&](TStyleMakerDlg& dlg) {
            dlg.Ask = [](int, int, int) { return static_cast<int>(plat::mrNo); };
            dlg.Report = [this](const std::string& text) { reports.push_back(text); };
            QTimer::singleShot(0, &dlg, [&, d = &dlg] {
                steps(*d);
                ran = true;
                QTest::mouseClick(d->OkBtn, Qt::LeftButton);
            });
        };
        QTest::mouseClick(band.StylemakerBttn, Qt::LeftButton);
        EXPECT_TRUE(ran);
    }
    std::vector<std::string> reports;
};

// The button shows the style (96 ticks a quarter while open, the song's
// after); a 3/4 style's bar is 288 ticks, a 3/8 one's 144; an instrument
// keeps its last pattern; the tempo panel dragged far left stops at 30.
TEST_F(StyleMakerWindow, TheButtonOpensTheStyleAndTheLastPatternStays)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const std::vector<std::uint8_t> before = edittest::SongBytes(song);
    runStyleMaker(*band, [&](TStyleMakerDlg& d) {
        EXPECT_EQ(d.Caption(), "Style: Style1");
        EXPECT_EQ(TickerRes.Quarter, 96);
        EXPECT_EQ(orv->SongWindow()->Control().UndoSong(), &d.Song());
        EXPECT_EQ(d.BarTicks(), 384);
        EXPECT_EQ(d.PatternList->count(), 1);
        EXPECT_FALSE(d.ChordRhythmList->isVisibleTo(&d)); // drums
        QTest::mouseClick(d.DeletePatternBttn, Qt::LeftButton);
        EXPECT_EQ(d.PatternList->count(), 1); // the last pattern stays
        QTest::mouseClick(d.CopyPatternBttn, Qt::LeftButton);
        ASSERT_EQ(d.PatternList->count(), 2);
        EXPECT_EQ(d.PatternList->currentRow(), 1);
        EXPECT_TRUE(d.SaveStyleBtn->isEnabled());
        // An empty pattern after the copy; the arrow key in the list shows
        // the copy, and Delete takes the pattern shown, not another.
        QTest::mouseClick(d.InsertPatternBttn, Qt::LeftButton);
        ASSERT_EQ(d.PatternList->count(), 3);
        EXPECT_EQ(d.CurrentPart()->NoteList.Count(), 0);
        d.activateWindow();
        d.PatternList->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(focusOf(d), Qt::Key_Up);
        EXPECT_EQ(d.PatternList->currentRow(), 1);
        EXPECT_GT(d.CurrentPart()->NoteList.Count(), 0);
        QTest::mouseClick(d.DeletePatternBttn, Qt::LeftButton);
        ASSERT_EQ(d.PatternList->count(), 2);
        EXPECT_EQ(d.Style()->Instruments[0]->Patterns[1]->Notes.Count(), 0); // the empty one stays
        QTest::mouseClick(d.DeletePatternBttn, Qt::LeftButton);
        EXPECT_EQ(d.PatternList->count(), 1);

        // The generation area refills the application list and gives the
        // pattern its kind and name.
        const auto click = [](QListWidget* list, int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->item(row)).center());
        };
        struct Area {
            int instrument, area, items;
        };
        for (const Area a : {Area{0, 0, 7}, Area{0, 1, 12}, Area{0, 2, 10}, Area{1, 1, 10}, Area{1, 2, 8}}) {
            d.InstrumentList->Select(a.instrument);
            click(d.GenerierBereichList, a.area);
            EXPECT_EQ(d.AnwendungsList->count(), a.items) << a.instrument << " " << a.area;
            click(d.AnwendungsList, 1);
            const TPattern& p = *d.CurrentPattern();
            EXPECT_EQ(p.Area, a.instrument == 0 ? a.area : 1 + 20 * a.area) << a.area;
            EXPECT_EQ(d.PatternList->item(0)->text().toStdString(), p.Name);
        }

        // Edit: the style instruments dialog with the generator options; OK
        // re-applies the instruments to the tracks.
        d.OnInstrumentsDialog = [](TStyleInstrumentDlg& dlg) {
            QTimer::singleShot(0, &dlg, [&dlg] {
                EXPECT_TRUE(dlg.StylegeneratorOptions->isVisibleTo(&dlg));
                dlg.SelectRow(1);
                dlg.VolScroller->setValue(77);
                dlg.VolumeReleased();
                QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
            });
        };
        QTest::mouseClick(d.InstrEditBttn, Qt::LeftButton);
        EXPECT_EQ(d.Song().Track(2).Volume, 77);
        EXPECT_TRUE(d.Style()->Modified);
        EXPECT_TRUE(d.SaveStyleBtn->isEnabled());

        // Closing a modified style asks; Cancel keeps the dialog open.
        d.Ask = [](int caption, int text, int) {
            EXPECT_EQ(caption, 12152);
            EXPECT_EQ(text, 12250);
            return static_cast<int>(plat::mrCancel);
        };
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        d.Ask = [](int, int, int) { return static_cast<int>(plat::mrNo); };

        // Dragging 400 pixels left from 120.
        QWidget* panel = d.TempoPanel;
        QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, QPoint(450, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(50, 5), panel->mapToGlobal(QPointF(50, 5)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &move);
        EXPECT_EQ(d.TempoPanel->text(), QStringLiteral("30"));
        QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
        EXPECT_EQ(d.Song().GetTempoAt(0), 30);

        // The tempo window without its metronome box; OK applies its tempo.
        bool metronomeShown = true;
        d.OnTempoDialog = [&](plat::Form& f) {
            auto& tempo = dynamic_cast<TTempoDlg&>(f);
            metronomeShown = tempo.MetronomCheck->isVisibleTo(&tempo);
            QTimer::singleShot(0, &f, [&tempo] {
                tempo.SetTempo(150);
                tempo.SetModalResult(plat::mrOk);
            });
        };
        QTest::mouseClick(d.TempoBttn, Qt::LeftButton);
        EXPECT_FALSE(metronomeShown);
        EXPECT_EQ(d.TempoShown(), 150);
        EXPECT_EQ(d.Song().GetTempoAt(0), 150);
    });
    EXPECT_EQ(TickerRes.Quarter, 480);
    EXPECT_EQ(orv->SongWindow()->Control().UndoSong(), nullptr);
    EXPECT_TRUE(edittest::SongBytes(song) == before);

    struct Case {
        int meterKind;
        std::int32_t ticks;
    };
    for (const Case c : {Case{4, 384}, Case{3, 288}, Case{21, 144}, Case{24, 288}, Case{5, 480}}) {
        TStyleObject s("M", static_cast<std::uint8_t>(c.meterKind), 1);
        EXPECT_EQ(StyleBarTicks(s), c.ticks) << c.meterKind;
    }
    // Every chord the two chord boxes and the step box can name is one the
    // player can read.
    EXPECT_EQ(TransposeChordName(ChordTypeName(4), 10), "Bbm7");
    EXPECT_EQ(TransposeChordName(ChordTypeName(0), 11), "H");
    EXPECT_EQ(TransposeChordName(ChordTypeName(5), 0), "Csus");
    for (int type = 0; type <= 12; ++type)
        for (int delta = 0; delta <= 11; ++delta) {
            RChordRec rec;
            std::string text = TransposeChordName(ChordTypeName(type), delta);
            EXPECT_TRUE(ParseChordSymbol(rec, text, true)) << type << " " << delta;
        }
}

// Chromatic on the marked notes of the bass pattern: one record on the
// pattern song, none on the song; Undo gives the pattern song back byte for
// byte.
TEST_F(StyleMakerWindow, ANoteRuleIsOneRecordThatUndoTakesBackExactly)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const int songRecords = song.Undo->UndoCount();
    runStyleMaker(*band, [&](TStyleMakerDlg& d) {
        d.InstrumentList->Select(1);
        ASSERT_EQ(d.CurrentInstrumentIndex(), 1);
        EXPECT_TRUE(d.chromaticCheck->isEnabled());
        EXPECT_FALSE(d.chordCheck->isEnabled()); // a bass plays single notes
        TPart* part = d.CurrentPart();
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(part->NoteList.Count(), 4);
        const std::vector<std::uint8_t> bytes = edittest::SongBytes(d.Song());
        ASSERT_NE(markBassNotes(d), nullptr);
        QTest::mouseClick(d.chromaticCheck, Qt::LeftButton);
        EXPECT_EQ(d.Song().Undo->UndoCount(), 1);
        EXPECT_EQ(song.Undo->UndoCount(), songRecords);
        int chromatic = 0;
        for (int i = 0; i < part->NoteList.Count(); ++i)
            for (const auto& m : part->NoteList[i]->Messages)
                chromatic += m.Status == 144 && m.Data2 > 0 && m.FlagBit(13, true);
        EXPECT_EQ(chromatic, 2);
        EXPECT_TRUE(d.UndoBttn->isEnabled());
        const std::vector<std::uint8_t> edited = edittest::SongBytes(d.Song());
        QTest::keyClick(focusOf(d), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(edittest::SongBytes(d.Song()) == bytes);
        EXPECT_TRUE(d.RedoBttn->isEnabled());
        QTest::mouseClick(d.RedoBttn, Qt::LeftButton);
        EXPECT_TRUE(edittest::SongBytes(d.Song()) == edited);

        // Delete in the event list with the marked notes chosen there: one
        // more record on the pattern song, none on the song.
        d.EventList->SelectMarkedEvents();
        ASSERT_GT(d.EventList->EventListBox->SelCount(), 0);
        d.EventList->EventListBox->setFocus();
        QTest::keyClick(focusOf(d), Qt::Key_Delete);
        EXPECT_EQ(d.Song().Undo->UndoCount(), 2);
        EXPECT_EQ(song.Undo->UndoCount(), songRecords);
        EXPECT_LT(part->NoteList.Count(), 4);
        QTest::mouseClick(d.UndoBttn, Qt::LeftButton);
        EXPECT_TRUE(edittest::SongBytes(d.Song()) == edited);
    });
    EXPECT_EQ(song.Undo->UndoCount(), songRecords);
}

// Releasing a hot key runs the part editor's command: the arrows move the
// marked notes a row up or down as one record on the pattern song, which
// Undo takes back exactly; in the pattern list the arrows stay the list's.
TEST_F(StyleMakerWindow, AHotKeyReleaseMovesTheMarkedNotes)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const int songRecords = song.Undo->UndoCount();
    runStyleMaker(*band, [&](TStyleMakerDlg& d) {
        TKeyGrid* grid = markBassNotes(d);
        ASSERT_NE(grid, nullptr);
        TPart* part = d.CurrentPart();
        ASSERT_NE(part, nullptr);
        const auto keys = [&] {
            std::vector<int> k;
            for (int i = 0; i < part->NoteList.Count(); ++i)
                for (const auto& m : part->NoteList[i]->Messages)
                    if (m.Status == 144 && m.Data2 > 0)
                        k.push_back(m.Data1);
            std::sort(k.begin(), k.end());
            return k;
        };
        const std::vector<std::uint8_t> bytes = edittest::SongBytes(d.Song());
        ASSERT_EQ(keys(), (std::vector<int>{60, 64}));

        // Keys in the pattern list are the list's own.
        d.activateWindow();
        d.PatternList->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(focusOf(d), Qt::Key_Down);
        EXPECT_EQ(d.Song().Undo->UndoCount(), 0);

        const struct {
            Qt::Key key;
            std::vector<int> expected;
        } cases[] = {{Qt::Key_Up, {61, 65}}, {Qt::Key_Down, {60, 64}}, {Qt::Key_Down, {59, 63}}};
        int records = 0;
        for (const auto& c : cases) {
            grid->setFocus();
            QTest::keyClick(focusOf(d), c.key);
            EXPECT_EQ(keys(), c.expected);
            EXPECT_EQ(d.Song().Undo->UndoCount(), ++records);
        }
        EXPECT_EQ(song.Undo->UndoCount(), songRecords);
        for (int i = 0; i < records; ++i)
            QTest::mouseClick(d.UndoBttn, Qt::LeftButton);
        EXPECT_TRUE(edittest::SongBytes(d.Song()) == bytes);
    });
    EXPECT_EQ(song.Undo->UndoCount(), songRecords);
}

// The bass pattern's E over C, played with C minor chosen and harmonised,
// goes out as E flat bar after bar (ordinal 21 on the engine); Stop sends
// All Notes Off on the bass channel and the player ends.
TEST_F(StyleMakerWindow, ALoopedBarOnTheEngineFollowsTheChord)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    runStyleMaker(*band, [&](TStyleMakerDlg& d) {
        d.InstrumentList->Select(1);
        d.ActChordBox->setCurrentIndex(1); // minor
        if (!d.ChordHarmoniseBttn->isChecked())
            QTest::mouseClick(d.ChordHarmoniseBttn, Qt::LeftButton);
        EXPECT_TRUE(MainSettingBool(stylemakersetting::Harmonise, false));
        d.SetTempoDisplay(240, true);
        capture->clear();
        QTest::mouseClick(d.PlayBttn, Qt::LeftButton);
        EXPECT_TRUE(d.Playing());
        EXPECT_FALSE(d.PlayBttn->isEnabled());
        const auto ons = [&](int key) {
            int n = 0;
            for (const snr::TCapturedMessage& m : capture->messages())
                n += m.Bytes.size() == 3 && m.Bytes[0] == 0x91 && m.Bytes[1] == key && m.Bytes[2] > 0;
            return n;
        };
        // Two passes of the bar (one second each at 240).
        EXPECT_TRUE(QTest::qWaitFor([&] { return ons(63) >= 2; }, 5000));
        EXPECT_EQ(ons(64), 0);
        EXPECT_GE(ons(60), 1); // the root stays
        EXPECT_GT(d.LEDInstr[1]->Level(), 0);
        EXPECT_EQ(d.LEDInstr[0]->Level(), 0); // the drums are not chosen
        EXPECT_FALSE(d.BarPosLabel->text().isEmpty());
        QTest::mouseClick(d.StopBttn, Qt::LeftButton);
        bool allOff = false;
        for (const snr::TCapturedMessage& m : capture->messages())
            allOff = allOff || (m.Bytes == std::vector<std::uint8_t>{0xB1, 123, 0});
        EXPECT_TRUE(allOff);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.Playing(); }, 2000));
        EXPECT_TRUE(d.PlayBttn->isEnabled());
        // Closed while playing (by the Space key): the player stops with it.
        QTest::keyClick(focusOf(d), Qt::Key_Space);
        EXPECT_TRUE(d.Playing());
    });
    const std::size_t sent = capture->messages().size();
    QTest::qWait(300);
    EXPECT_EQ(capture->messages().size(), sent);
}

// The fifth style of the group saves under the user style folder by one
// safe component of its name; it reads back as saved. A failed save names
// the file and keeps the style modified.
TEST_F(StyleMakerWindow, AFifthEntryStyleSavesInsideTheUserFolder)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    runStyleMaker(*band, [&](TStyleMakerDlg& d) {
        QTest::mouseClick(d.LoadStyleBtn, Qt::LeftButton);
        QMenu* group = d.LoadStyleMenu->actions().at(0)->menu();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->actions().size(), 5);
        group->actions().at(4)->trigger();
        d.LoadStyleMenu->hide();
        ASSERT_EQ(d.Style()->Name, "../../Escape");
        EXPECT_EQ(d.Style()->SaveMode, 2);
        QTest::mouseClick(d.CopyPatternBttn, Qt::LeftButton);
        ASSERT_TRUE(d.Style()->Modified);

        // The target is a folder: the save fails and says which file.
        const std::string target = UserStylePath(UserStyleFolder, "../../Escape");
        EXPECT_EQ(fs::path(target).parent_path(), fs::path(UserStyleFolder));
        fs::create_directories(target);
        QTest::mouseClick(d.SaveStyleBtn, Qt::LeftButton);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(fs::path(target).filename().string()), std::string::npos) << reports[0];
        EXPECT_TRUE(d.Style()->Modified);
        EXPECT_TRUE(d.SaveStyleBtn->isEnabled());

        fs::remove_all(target);
        QTest::mouseClick(d.SaveStyleBtn, Qt::LeftButton);
        EXPECT_FALSE(d.Style()->Modified);
        EXPECT_FALSE(d.SaveStyleBtn->isEnabled());
        ASSERT_TRUE(FileIsPresent(target));
        EXPECT_FALSE(fs::exists(fs::path(UserStyleFolder) / "../../Escape"));
        std::unique_ptr<TStyleObject> back;
        ASSERT_TRUE(LoadStyleFile(target, back));
        EXPECT_EQ(back->Instruments[0]->Patterns.Count(), 2);
        const std::string again = home.file("again.sty");
        SaveStyleFile(again, *back);
        EXPECT_EQ(readBytes(again), readBytes(target));

        // A style without a file asks for one: saved with ".sty", named by
        // the file and listed in the user group of "Styles.ini".
        d.Style()->FileName.clear();
        d.Style()->SaveMode = 0;
        d.AskSaveName = [this](const std::string&, const std::string& name) {
            EXPECT_EQ(name, "______Escape"); // dots and separators out of the proposal
            return home.file("Neu");
        };
        QTest::mouseClick(d.CopyPatternBttn, Qt::LeftButton);
        QTest::mouseClick(d.SaveStyleBtn, Qt::LeftButton);
        EXPECT_TRUE(FileIsPresent(home.file("Neu.sty")));
        EXPECT_EQ(d.Style()->Name, "Neu");
        EXPECT_EQ(d.Caption(), "Style: Neu");
        std::vector<std::string> list;
        ASSERT_TRUE(LoadTextLines(UserDataFolder + StyleListFileName, list));
        EXPECT_NE(std::find(list.begin(), list.end(), "[User]"), list.end());
        EXPECT_NE(std::find(list.begin(), list.end(), "Neu=" + home.file("Neu.sty")), list.end());
    });
}

// Copy bar, then Insert bar from the grid's menu: into a style of the same
// meter as one record; from a 3/4 style into a 4/4 one not at all.
TEST_F(StyleMakerWindow, ABarGoesOnlyIntoAStyleOfItsLength)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    runStyleMaker(*band, [&](TStyleMakerDlg& d) {
        const auto load = [&](int row) {
            QTest::mouseClick(d.LoadStyleBtn, Qt::LeftButton);
            d.LoadStyleMenu->actions().at(0)->menu()->actions().at(row)->trigger();
            d.LoadStyleMenu->hide();
        };
        load(1); // the 3/4 style
        ASSERT_EQ(d.BarTicks(), 288);
        d.ShowGridMenu(10, 10);
        d.GridMenu->actions().at(0)->trigger();
        d.GridMenu->hide();
        load(0); // 4/4
        d.ShowGridMenu(10, 10);
        EXPECT_FALSE(d.GridMenu->actions().at(1)->isEnabled());
        d.GridMenu->hide();

        // The bar's notes go whatever the part clipboard's note switch says.
        SetMainSettingBool(7130, false);
        d.InstrumentList->Select(1);
        d.ShowGridMenu(10, 10);
        d.GridMenu->actions().at(0)->trigger(); // the bass bar
        d.GridMenu->hide();
        d.InstrumentList->Select(0);
        d.ShowGridMenu(10, 10);
        ASSERT_TRUE(d.GridMenu->actions().at(1)->isEnabled());
        const std::vector<std::uint8_t> bytes = edittest::SongBytes(d.Song());
        d.GridMenu->actions().at(1)->trigger();
        d.GridMenu->hide();
        EXPECT_EQ(d.Song().Undo->UndoCount(), 1);
        EXPECT_EQ(d.CurrentPattern()->Notes.Count(), 4); // the bass notes replace the drum's
        EXPECT_TRUE(d.Style()->Modified);
        QTest::mouseClick(d.UndoBttn, Qt::LeftButton);
        EXPECT_TRUE(edittest::SongBytes(d.Song()) == bytes);
    });
}

} // namespace test_style_maker
} // namespace
