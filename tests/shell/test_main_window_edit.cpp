// The Edit menu's bar items and the keys of the real main window, offscreen:
// the items and their texts, a copy by Ctrl+Shift+Ins through the bars
// dialog, Shift+Ins with paste off reaching the sequencer pane, Ctrl+Tab
// kept back, the wheel and incoming MIDI (message 1111) handed to the song
// window, and a tempo applied from the main window as one undoable change.
#include "main_window_fixture.h"

#include <filesystem>
#include <fstream>

#include "tests/score_editor/keyboard_ini.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QWheelEvent>

#include "editing/D_InsDelBars.h"
#include "model/u_MacroLibrary.h"
#include "score_editor/D_FreeGrafic.h"
#include "Zor_Lib/zor_scl_2.h"
#include "shell/u_StartVar.h"
#include "sonarch/snr_Engine.h"
#include "song/u_Undo.h"

namespace {
namespace test_main_window_edit {

using songtest::Log;

// Fixture for key, menu and message tests on the real main window. SetUp hooks the pane factory
// and the dialog callback of orv. Stub panes then write what reaches them as text lines into
// paneLog, and a bars dialog answers itself. A test opens a song through one of the two helpers,
// sends input to orv and reads paneLog.
class MainWindowEdit : public MainWindowTest {
protected:
    // The window shown with a song of one note and its notation pane.
    void showScoreOfASong()
    {
        orv->show();
        // A failed ASSERT leaves only this helper, not the test that called it, so callers check
        // HasFatalFailure() before they use the song window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(songFile("Lied.tsn"), false, false);
        showScorePage();
        ASSERT_NE(orv->SongWindow()->Control().ScorePane(), nullptr);
    }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        InitStartVars();
        orv->MakeTapePane = [this] {
            auto p = std::make_unique<songtest::TStubTape>(paneLog);
            // Only a borrowed pointer is kept, as ownership goes to the caller with the return. It
            // must not be used once that pane is gone.
            tape = p.get();
            return p;
        };
        // The bars dialog: the count typed in, then OK.
        orv->OnDialog = [this](plat::Form& f) {
            // Other dialogs pass through untouched. The zero timer queues the input until the
            // dialog's event loop runs, and with d as its context it is dropped if the dialog is
            // destroyed first.
            if (auto* d = dynamic_cast<TDeleteInsertBarsDlg*>(&f)) {
                ++barsDialogs;
                QTimer::singleShot(0, d, [d, this] {
                    d->nTakteEdit->setText(QString::number(count));
                    d->TaktArtComboBoxChange();
                    d->OkBtn->Click();
                });
            }
        };
    }
    void TearDown() override
    {
        // The start variables are finalised last, so they are still there while the base class
        // tears down.
        MainWindowTest::TearDown();
        FinalizeStartVars();
    }
    // A song of two tracks shown in the sequencer.
    TTapeSong& openInSequencer()
    {
        orv->show();
        // EXPECT and not ASSERT here, because a fatal assertion needs a function returning void
        // and this one returns the song.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(songFile("Lied.tsn"), false, false);
        orv->ShowTapeBttnClick();
        EXPECT_NE(tape, nullptr);
        return *orv->ShownSong();
    }
    bool paneGot(const std::string& s) const
    {
        // Matches a whole log line, never a part: "tape midi 5" does not find "tape midi 5 step".
        return std::find(paneLog.begin(), paneLog.end(), s) != paneLog.end();
    }

    Log paneLog;
    songtest::TStubTape* tape = nullptr;
    int barsDialogs = 0;
    // Read when the queued dialog input runs, so a test sets it before it sends the key.
    int count = 1;
};

TEST_F(MainWindowEdit, TheEditMenuHoldsTheEightBarItemsWithTheirTexts)
{
    const std::pair<const char*, int> items[] = {
        {"CopyMenu", 1104},        {"DeleteCopyMenu", 1105},     {"InsertMenu", 1106},      {"DeleteBarsMenu", 1107},
        {"InsertEmptyBarsMenu", 1108}, {"ChangeBarStyleMenu", 1109}, {"InsertBeatsMenu", 1110}, {"DeleteBeatsMenu", 1111},
    };
    QMenu* edit = orv->Action("BearbeitenMenu")->menu();
    ASSERT_NE(edit, nullptr);
    for (const auto& [name, text] : items) {
        QAction* a = orv->Action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(edit->actions().contains(a)) << name;
        EXPECT_EQ(a->text().toStdString(), GetLangTextE(text) + "...") << name;
        // The comparison above would also hold if both sides gave the same placeholder, so the
        // text itself is checked as well.
        EXPECT_NE(GetLangTextE(text), ".E.") << name;
    }
    EXPECT_FALSE(orv->ItemEnabled("InsertMenu")) << "nothing to paste yet";
    // Without a song window every item does nothing.
    orv->Action("CopyMenu")->trigger();
    EXPECT_EQ(barsDialogs, 0);
}

TEST_F(MainWindowEdit, CtrlShiftInsCopiesBarsAndEnablesPaste)
{
    openInSequencer();
    tape->Active = panecode::Sequencer;
    count = 1;
    QTest::keyClick(orv.get(), Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(barsDialogs, 1);
    ASSERT_NE(TapeClipboard, nullptr);
    // One bar of this song is 384 ticks long, which is what a count of 1 copies.
    EXPECT_EQ(TapeClipboard->Length, 384);
    EXPECT_TRUE(TapeClipboard->HasContent());
    EXPECT_TRUE(orv->ItemEnabled("InsertMenu"));
    // The log line gives key code and modifiers: 45 is Insert, and 5 is Shift (1) plus Ctrl (4).
    EXPECT_FALSE(paneGot("tape keydown 45 5")) << "a key taken goes no further";
}

TEST_F(MainWindowEdit, ShiftInsWithPasteOffAndOtherKeysReachThePanes)
{
    openInSequencer();
    // The case depends on this: the key press below has to meet a disabled paste item.
    ASSERT_FALSE(orv->ItemEnabled("InsertMenu"));
    QTest::keyClick(orv.get(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(barsDialogs, 0);
    EXPECT_TRUE(paneGot("tape keydown 45 1"));
    paneLog.clear();
    QTest::keyClick(orv.get(), Qt::Key_Tab, Qt::ControlModifier);
    // Neither the press (9 is Tab, 4 is Ctrl) nor the release may arrive. The X key afterwards
    // shows that the pane still gets ordinary keys.
    EXPECT_FALSE(paneGot("tape keydown 9 4"));
    EXPECT_FALSE(paneGot("tape keyup 9"));
    QTest::keyClick(orv.get(), Qt::Key_X);
    EXPECT_TRUE(paneGot("tape keydown 88 0"));
    EXPECT_TRUE(paneGot("tape keyup 88"));
}

TEST_F(MainWindowEdit, TheWheelAndIncomingMidiGoToTheSongWindow)
{
    openInSequencer();
    const QPointF at(50, 200);
    // An angle delta of 120 is one notch of a usual wheel, and the pane logs the same number.
    QWheelEvent wheel(at, orv->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(orv.get(), &wheel);
    EXPECT_TRUE(paneGot("tape wheel 120"));
    // The MIDI bytes are packed from the lowest up: status 0x90, note 60, velocity 100. That is
    // 144 + 15360 + 6553600 = 6569104, the number expected in the log.
    const std::uint32_t note = 0x90 | (60u << 8) | (100u << 16);
    plat::postMessage(orv.get(), snr::kInputMessage, 0, static_cast<std::intptr_t>(note));
    // The message is only posted, so the events must be processed before the log is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(paneGot("tape midi " + std::to_string(note)));
    // In step input the play key of the remote commands plays.
    orv->SongWindow()->Control().SetStepInput(true);
    paneLog.clear();
    const std::uint32_t play = 0x90 | (95u << 8) | (100u << 16);
    plat::postMessage(orv.get(), snr::kInputMessage, 0, static_cast<std::intptr_t>(play));
    QCoreApplication::processEvents();
    EXPECT_FALSE(paneGot("tape midi " + std::to_string(play) + " step")) << "taken as the play command";
    // The counter-check: same status and velocity, but note 62 gets through with the "step"
    // suffix, so it was the note number 95 that held the other one back.
    const std::uint32_t other = 0x90 | (62u << 8) | (100u << 16);
    plat::postMessage(orv.get(), snr::kInputMessage, 0, static_cast<std::intptr_t>(other));
    QCoreApplication::processEvents();
    EXPECT_TRUE(paneGot("tape midi " + std::to_string(other) + " step"));
}

TEST_F(MainWindowEdit, ATempoAppliedByTheMainWindowIsOneUndoableChange)
{
    TTapeSong& song = openInSequencer();
    const int before = song.Undo->UndoCount();
    orv->SetTempo(90, true);
    EXPECT_EQ(song.GetTempoAt(0), 90);
    EXPECT_EQ(orv->ShownTempo(), 90);
    EXPECT_EQ(song.Undo->UndoCount(), before + 1);
    orv->UndoBttnClick();
    EXPECT_EQ(song.GetTempoAt(0), 120);
    // Shown only: the song stays.
    orv->SetTempo(100, false);
    // The undo above took the step back, so the count is at its starting value again and a tempo
    // that is only shown adds none.
    EXPECT_EQ(song.Undo->UndoCount(), before);
    EXPECT_EQ(song.GetTempoAt(0), 120);
}

// The notation pane's corner button opens the macro picker over the page
// view; its letters come from the main window, and a macro the editor saved
// shows after the picker's reload.
TEST_F(MainWindowEdit, TheNotationPaneOpensTheMacroPicker)
{
    const std::string library = UserDataFolder + MacroLibraryFileName;
    auto group = [](const std::string& name, std::vector<std::string> macros) {
        auto g = std::make_unique<TMacroGroup>(name);
        for (const auto& m : macros) {
            g->Add(std::make_unique<TMacroObject>(m));
        }
        return g;
    };
    {
        // The library is saved before LoadMacroLibrary runs, so the picker has two known groups:
        // "Dynamik" in row 0 and "Zeichen" in row 1.
        TGraficLibrary lib(library);
        lib.Add(group("Dynamik", {"pp", "ff"}));
        lib.Add(group("Zeichen", {"Coda"}));
        ASSERT_TRUE(lib.Save());
    }
    (void)LoadMacroLibrary(UserDataFolder);
    std::vector<std::string> started;
    // Both hooks are static and outlive the test, so the old ones are kept and put back at the
    // end. The replacement records the path and starts no program.
    const auto oldStart = TFreeGraficDLG::StartProgram;
    TFreeGraficDLG::StartProgram = [&](const std::string& path) { started.push_back(path); };
    const auto oldRunning = TFreeGraficDLG::ProgramRunning;
    TFreeGraficDLG::ProgramRunning = [](const std::string&) { return false; };

    orv->MakeScorePane = nullptr;
    showScoreOfASong();
    ASSERT_FALSE(HasFatalFailure());
    TSongControl& c = orv->SongWindow()->Control();
    auto* corner = orv->findChild<TQx_TextBttn*>(QStringLiteral("GraficLibraryBttn"));
    ASSERT_NE(corner, nullptr);
    ASSERT_TRUE(corner->isVisible());
    QTest::mouseClick(corner, Qt::LeftButton);
    ASSERT_NE(c.MacroPicker(), nullptr);
    TFreeGraficDLG* picker = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "TFreeGraficDLG" && w->isVisible())
            picker = static_cast<TFreeGraficDLG*>(w);
    ASSERT_NE(picker, nullptr);
    // The key goes to the main window, not to the picker. Shift+B selects row 1, whose first macro
    // is "Coda".
    QTest::keyClick(orv.get(), Qt::Key_B, Qt::ShiftModifier);
    EXPECT_EQ(picker->GroupListBox->currentRow(), 1);
    EXPECT_EQ(picker->MacroListBox->item(0)->text(), "Coda");

    QTest::mouseClick(picker->OpenEditorBttn, Qt::LeftButton);
    ASSERT_EQ(started.size(), 1U);
    EXPECT_EQ(started[0], TFreeGraficDLG::EditorProgramPath());
    {
        // Plays the part of the external editor: a second library object loads the same file, adds
        // a macro to group 1 and saves. The open picker learns of it only through its reload
        // button.
        TGraficLibrary lib;
        (void)lib.Load(library);
        lib.Items(1)->Add(std::make_unique<TMacroObject>("Segno"));
        ASSERT_TRUE(lib.Save());
    }
    QTest::mouseClick(picker->ReloadLibraryBttn, Qt::LeftButton);
    QTest::keyClick(orv.get(), Qt::Key_B, Qt::ShiftModifier);
    ASSERT_EQ(picker->MacroListBox->count(), 2);
    EXPECT_EQ(picker->MacroListBox->item(1)->text(), "Segno");

    // The same button works as a switch, so a second click closes the picker.
    QTest::mouseClick(corner, Qt::LeftButton);
    EXPECT_EQ(c.MacroPicker(), nullptr);
    TFreeGraficDLG::StartProgram = oldStart;
    TFreeGraficDLG::ProgramRunning = oldRunning;
    FreeMacroLibrary();
}

// The tool windows of the song window in the real program: the macro picker
// takes Ctrl and a letter (its release runs no hot key), the on-screen
// keyboard takes every key and latches its notes.
TEST_F(MainWindowEdit, ThePickerAndTheKeyboardTakeTheirKeysFromTheMainWindow)
{
    EnsureHotKeys();
    ASSERT_NE(HotKeys, nullptr);
    HotKeys->SetKey('B', 5);
    // Set before the song is shown, so that the score pane is the stub writing to paneLog.
    orv->MakeScorePane = [this](int kind) { return std::make_unique<songtest::TStubScore>(paneLog, kind); };
    showScoreOfASong();
    ASSERT_FALSE(HasFatalFailure());
    TSongControl& c = orv->SongWindow()->Control();
    // Shows first that B does run the hot key, otherwise its absence with the picker open would
    // prove nothing.
    QTest::keyClick(orv.get(), Qt::Key_B);
    EXPECT_TRUE(paneGot("score tool 5")) << "the hot key without the picker";
    paneLog.clear();
    c.ToggleGraficLibrary(100, 120);
    ASSERT_NE(c.MacroPicker(), nullptr);
    QTest::keyClick(orv.get(), Qt::Key_B, Qt::ControlModifier);
    // keyClick sends press and release. The release must not run the tool, and the press (66 is B,
    // 4 is Ctrl) must not reach the pane.
    EXPECT_FALSE(paneGot("score tool 5"));
    EXPECT_FALSE(paneGot("score keydown 66 4"));
    c.ToggleGraficLibrary(0, 0);
    EXPECT_EQ(c.MacroPicker(), nullptr);
    EXPECT_TRUE(paneGot("score tool 8"));

    {
        std::filesystem::create_directories(UserDataFolder);
        // The inner block closes the stream, so the whole file is on disk before the keyboard is
        // shown.
        std::ofstream ini(UserDataFolder + "Keyboard.ini");
        for (const std::string& line : keyboardini::Lines())
            ini << line << "\r\n";
    }
    c.ShowKeyboard(0);
    ASSERT_NE(c.Keyboard(), nullptr);
    paneLog.clear();
    QTest::keyClick(orv.get(), Qt::Key_A);
    QTest::keyClick(orv.get(), Qt::Key_D);
    // Both keys have been released by now, so notes 60 and 64 are still held only because the
    // keyboard latches them.
    EXPECT_EQ(c.Keyboard()->HeldKeys(), (std::vector<std::uint8_t>{60, 64}));
    EXPECT_TRUE(paneLog.empty()) << "the keyboard took the keys";
    c.Keyboard()->MoveTo(40, 50);
    c.CloseKeyboard(true);
    QCoreApplication::processEvents();
    TConfigWindow* w = MainSettings->GetWindow(1004, 0, 0, 840, 425, false);
    ASSERT_NE(w, nullptr);
    // 40 and 50 differ from the zeros passed to GetWindow, so they show that the keyboard's last
    // position was stored.
    EXPECT_EQ(w->Left, 40);
    EXPECT_EQ(w->Top, 50);
}

} // namespace test_main_window_edit
} // namespace
