// The main window's command map without a song window, the tempo window at
// the tempo button, the tempo panel and position labels, the view items and
// the library and settings file list.
#include "tests/shell/main_window_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "midi_setup/D_Tempo.h"
#include "Zor_Lib/Zor_tool.h"
#include "shell/D_SaveRestore.h"

namespace {
namespace test_main_window_commands {

class MainWindowCommands : public MainWindowTest {
protected:
    void showStart()
    {
        orv->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        ASSERT_NE(orv->StartWindow(), nullptr);
    }
    [[nodiscard]] QString tempoPanel() const { return orv->findChild<QLabel*>("TempoPanel")->text(); }
};

// Without a song window every command of the map does nothing: no song, no
// question, the start window stays.
TEST_F(MainWindowCommands, NothingActsWithoutASongWindow)
{
    showStart();
    using Handler = void (TOrv::*)();
    const Handler handlers[] = {
        &TOrv::UndoBttnClick,          &TOrv::RedoBttnClick,         &TOrv::CopyMenuClick,
        &TOrv::DeleteCopyMenuClick,    &TOrv::InsertMenuClick,       &TOrv::DeleteBarsMenuClick,
        &TOrv::InsertEmptyBarsMenuClick, &TOrv::ChangeBarStyleMenuClick, &TOrv::InsertBeatsMenuClick,
        &TOrv::DeleteBeatsMenuClick,   &TOrv::TonartInsertClick,     &TOrv::TonartDeleteClick,
        &TOrv::GlobalesTransposeClick, &TOrv::SonganalyserClick,     &TOrv::GuitarchordsClick,
        &TOrv::HarmoniserClick,        &TOrv::VentilZuggeneratorClick, &TOrv::MIDIAnalyserMenuClick,
        &TOrv::Change_ppQ_MenuClick,   &TOrv::StretchMenuClick,      &TOrv::CASMEditorClick,
        &TOrv::CASMPlayerClick,        &TOrv::SequenzerMenuClick,    &TOrv::NotationsblattMenuClick,
        &TOrv::Zoom1Click,             &TOrv::Zoom2Click,            &TOrv::ZoomInBttnClick,
        &TOrv::ZoomOutBttnClick,       &TOrv::ShowTapeBttnClick,     &TOrv::ShowScoreButtonClick,
        &TOrv::ViewMenuToolTopClick,   &TOrv::ViewMenuToolLeftClick, &TOrv::ExportMIDIMenuClick,
    };
    int i = 0;
    for (const Handler h : handlers) {
        (orv.get()->*h)();
        EXPECT_EQ(songCount(), 0) << i;
        EXPECT_EQ(orv->SongWindow(), nullptr) << i;
        EXPECT_NE(orv->StartWindow(), nullptr) << i;
        ++i;
    }
    EXPECT_TRUE(asked.empty());
    orv->SetMetronome(true);
    EXPECT_FALSE(MainSettingBool(7037, false));
}

// Opened without a song (its button is disabled then) the tempo window shows 120, 40 pixels left of and
// below the button; it keeps 30 to 240; the metronome box shows the
// setting; closed, the next press makes a new one.
TEST_F(MainWindowCommands, TheTempoWindowShows120WithoutASongAndKeepsItsRange)
{
    showStart();
    SetMainSettingBool(7037, true);
    QToolButton* button = orv->Button("TempoBttn");
    EXPECT_FALSE(button->isEnabled());
    orv->TempoBttnMouseDown();
    TTempoDlg* d = orv->TempoWindow();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->GetTempo(), 120);
    EXPECT_TRUE(d->Metronome());
    const QPoint at = button->mapToGlobal(QPoint(0, 0));
    // (The offscreen screen is 800 wide: the window keeps inside it.)
    EXPECT_EQ(d->y(), at.y() + 40);
    EXPECT_EQ(d->x(), std::min(at.x() - 40, d->screen()->geometry().right() + 1 - d->frameGeometry().width()));
    d->SetTempo(300);
    EXPECT_EQ(d->GetTempo(), 240);
    d->SetTempo(10);
    EXPECT_EQ(d->GetTempo(), 30);
    // The shown tempo moves the open window's slider.
    orv->SetTempo(90, false);
    EXPECT_EQ(d->GetTempo(), 90);
    d->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(orv->TempoWindow(), nullptr);
    orv->TempoBttnMouseDown();
    ASSERT_NE(orv->TempoWindow(), nullptr);
    EXPECT_EQ(orv->TempoWindow()->GetTempo(), 120);
}

// The slider's tempo with a song is one undoable change; the panel is
// rewritten only for another value.
TEST_F(MainWindowCommands, TheShownTempoIsRewrittenOnlyForAnotherValue)
{
    orv->OpenFile(songFile("Lied.tsn"), false, false);
    ASSERT_NE(orv->ShownSong(), nullptr);
    orv->SetTempo(130, false);
    EXPECT_EQ(tempoPanel(), QStringLiteral("130"));
    orv->findChild<QLabel*>("TempoPanel")->setText(QStringLiteral("x"));
    orv->SetTempo(130, false);
    EXPECT_EQ(tempoPanel(), QStringLiteral("x"));
    const int records = orv->ShownSong()->Undo->UndoCount();
    // With a song the button presses it open.
    ASSERT_TRUE(orv->Button("TempoBttn")->isEnabled());
    QTest::mousePress(orv->Button("TempoBttn"), Qt::LeftButton);
    QTest::mouseRelease(orv->Button("TempoBttn"), Qt::LeftButton);
    ASSERT_NE(orv->TempoWindow(), nullptr);
    EXPECT_EQ(orv->TempoWindow()->GetTempo(), 120);
    orv->TempoWindow()->SetTempo(100);
    orv->TempoWindow()->OnTempo(orv->TempoWindow()->GetTempo());
    EXPECT_EQ(tempoPanel(), QStringLiteral("100"));
    EXPECT_EQ(orv->ShownSong()->Undo->UndoCount(), records + 1);
    EXPECT_EQ(static_cast<int>(orv->ShownSong()->GetTempoAt(0)), 100);
}

// Bar, beat and tick and the time over the tempo map; zeros without a song.
TEST_F(MainWindowCommands, ThePositionLabelsShowBarAndTime)
{
    auto* bar = orv->findChild<QLabel*>("BarPosLabel");
    auto* time = orv->findChild<QLabel*>("TimePosLabel");
    orv->UpdatePositionLabels(nullptr, 500);
    EXPECT_EQ(bar->text(), QStringLiteral("00:00:000"));
    EXPECT_EQ(time->text().toStdString(), MsToTimeText(0));
    orv->OpenFile(songFile("Lied.tsn"), false, false);
    const TTapeSong& song = *orv->ShownSong();
    const std::int32_t tick = song.TaktArtList->BarToTick(3) + 96;
    orv->SetTimeDisplay(tick);
    EXPECT_EQ(bar->text().toStdString(), song.TaktArtList->FormatTick(tick));
    EXPECT_EQ(time->text().toStdString(), MsToTimeText(4500)); // 9 quarters at 120
}

// The file list names its 21 files and shows the clicked one's line; its
// buttons other than the two closing ones do nothing.
TEST_F(MainWindowCommands, TheFileListShowsItsFilesAndTheClickedDescription)
{
    ASSERT_NE(orv->Action("SaveLibMenu"), nullptr);
    EXPECT_FALSE(orv->Action("SaveLibMenu")->isVisible());
    int rows = 0;
    std::string shown, first;
    orv->OnDialog = [&](plat::Form& f) {
        auto* d = dynamic_cast<TSaveRestoreDlg*>(&f);
        if (!d)
            return;
        QTimer::singleShot(0, d, [d, &rows, &shown, &first] {
            rows = d->FileList->count();
            first = d->FileList->item(1)->text().toStdString();
            EXPECT_TRUE(d->FileMemo->toPlainText().isEmpty());
            d->FileList->setCurrentRow(7);
            shown = d->FileMemo->toPlainText().toStdString();
            d->SetAllBtn->click();
            d->HelpBtn->click();
            EXPECT_TRUE(d->isVisible());
            d->SaveBtn->click();
        });
    };
    orv->Action("SaveLibMenu")->trigger();
    EXPECT_EQ(rows, 21);
    EXPECT_EQ(first, "Orv7.cfd");
    EXPECT_EQ(shown, "Liste der zuletzt geöffneten Dateien");
    orv->Action("RestoreLibMenu")->trigger();
}

} // namespace test_main_window_commands
} // namespace
