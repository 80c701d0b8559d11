// The main window's start window: showing it in place of the song window,
// its commands (message 1035), the start button; and the tempo window at
// the tempo button.
#include "shell/F_Orv.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QLabel>
#include <QToolButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "midi_setup/D_Tempo.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "model/u_TaktArt.h"
#include "shell/D_Auswahl.h"
#include "shell/D_SaveRestore.h"
#include "shell/D_StartSettings.h"
#include "shell/D_ScanForFiles.h"
#include "shell/u_StartVar.h"
#include "song/u_LayoutTemplate.h"
#include "song/u_TapeO.h"

namespace {

// Puts the start window in the client area in place of the song window and turns its numbered
// commands into actions of the main window. ShowStartWindow stores the song's view, frees its
// window and resets menus and transport; picking a song then leads to ShowSong, which frees the
// start window again. The tempo window is separate: it is made when the button is pressed and
// reused until it is closed. The view items built here keep their choices in the main settings,
// and the first start sets up an instrument library before its dialog is shown.
constexpr int OrvStartTemplateFolder = 1058;
constexpr int OrvStartMetronome = 7037;
// Results of FileKindOfName that command 3 handles: 20 is opened as a song, 21 becomes the layout
// of a new song.
constexpr int OrvStartTemplateKind = 20, OrvStartLayoutKind = 21;
constexpr int OrvStartShowMargins = 1309;
// The score editor's palette panel above and tool panel on the left.
constexpr int OrvStartScoreTopTools = 1319, OrvStartScoreLeftTools = 1318;

} // namespace

TAuswahlForm* TOrv::StartWindow() const { return m_startForm.data(); }

TTempoDlg* TOrv::TempoWindow() const { return m_tempoDlg.data(); }

// m_startForm is not reset here, so it has to be a pointer that turns null by itself when its
// window is deleted; ShowStartWindow tests it to see whether a window is up.
void TOrv::freeStartWindow()
{
    m_startWindow = false;
    if (m_startForm) {
        m_startForm->hide();
        delete m_startForm.data();
    }
}

void TOrv::ShowStartWindow()
{
    (void)StopPlayBack();
    // Playback has stopped by now even if the start window is already up; the rest is done once
    // per window, so repeated calls do no harm.
    if (m_startForm)
        return;
    TTapeSongList& songs = Songs();
    // The list position and the view state come from the control and must be taken before
    // CloseSongWindow deletes it. That call does not store the view itself.
    if (m_songForm) {
        songs.Current = songs.IndexOf(m_songForm->Control().Song());
        if (m_songForm->Control().Playing())
            (void)StopPlayBack();
        m_songForm->Control().SaveViewState(true);
        CloseSongWindow(true);
    }
    auto* start = new TAuswahlForm(m_client, this);
    start->Ask = [this](const std::string& caption, const std::string& text, int kind) {
        return Ask(caption, text, kind);
    };
    // False means the search was cancelled; the recent files and the dialog's settings are then
    // left as they were.
    start->RunDiskSearch = [this] {
        TScanForFilesDlg d(this);
        if (runDialog(d) != plat::mrOk)
            return false;
        d.AddSelectedToRecentFiles();
        d.SaveSettings();
        UpdateRecentMenu();
        return true;
    };
    // The last file is passed with a flag that is true only if the menu item File1 exists and is
    // visible.
    if (FileHistory && FileHistory->Count() > 0) {
        const QAction* first = Action("File1");
        start->SetLastFile(first && first->isVisible(), FileHistory->GetFirstFileName());
    }
    m_startForm = start;
    m_startWindow = true;
    m_startFlag = false;
    start->setGeometry(m_client->rect());
    start->show();
    for (QAction* a : m_windowMenu->actions())
        a->setChecked(false);
    // The first entry stands for the start window and is ticked after all the others have been
    // cleared.
    if (!m_windowMenu->actions().isEmpty())
        m_windowMenu->actions().front()->setChecked(true);
    SetTransportState(0);
    EnableEditMenus(false);
    setTitle(GetLangText(1000, "Korvane"));
    // Without a song window the close button quits the program, so its hint takes that menu item's
    // caption, less the & that marks the shortcut letter.
    if (QToolButton* b = Button("CloseBttn"))
        b->setToolTip(QString::fromStdString(ItemCaption("Programmverlassen")).remove(QLatin1Char('&')));
}

// Carries out a command of the start window. lParam counts only for code 5, where it is the index
// of an open song.
void TOrv::StartWindowCommand(int code, std::intptr_t lParam)
{
    switch (code) {
    case 0:
        NewBttnClick();
        break;
    case 1:
        LadenMenuClick();
        break;
    case 2:
        if (m_startForm) {
            // The path is held in a string of its own, so it stays valid if opening the file frees
            // the start window.
            const std::string path = m_startForm->LastFilePath();
            if (!path.empty())
                OpenFile(path, false, false);
        }
        break;
    case 3: {
        const std::string folder = MainSettingString(OrvStartTemplateFolder, UserDataFolder + "Layout");
        // The tools are hidden while the file is chosen. m_songForm is tested again before they
        // are shown, because opening a file can put another window in its place.
        if (m_songForm)
            m_songForm->Control().ShowSequencerTools(false);
        std::string path;
        // When set, AskTemplateFile supplies the path instead of the Qt file dialog. An empty path
        // ends the command without opening anything.
        if (AskTemplateFile) {
            path = AskTemplateFile(folder);
        } else {
            path = QFileDialog::getOpenFileName(this, QString::fromStdString(GetLangTextE(12900) + " - Layout"),
                                                QString::fromStdString(folder),
                                                QStringLiteral("Orv-Song Template (*.TSNV *.tsnv);;"
                                                               "Orv-Song Layout (*.LOT *.lot)"))
                       .toStdString();
        }
        if (!path.empty() && FileIsPresent(path)) {
            const int kind = FileKindOfName(path);
            const std::size_t slash = path.find_last_of('/');
            // The folder keeps its closing slash, so its length is also where the file name
            // starts. For "/a/Song.lot" dir is "/a/" with 3 characters, the dot is at 7, and the
            // layout name is the 4 characters "Song".
            const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
            // The folder is remembered for the next time even if the file turns out to be of
            // neither kind.
            if (MainSettings)
                MainSettings->SetString(OrvStartTemplateFolder, dir);
            if (kind == OrvStartTemplateKind) {
                OpenSong(path.substr(dir.size()), dir, false, false);
            } else if (kind == OrvStartLayoutKind) {
                const std::size_t dot = path.find_last_of('.');
                // A dot before the name belongs to a folder, as in "/a.b/Song"; the name is then
                // taken whole.
                const std::string name = path.substr(dir.size(), dot == std::string::npos || dot < dir.size()
                                                                      ? std::string::npos
                                                                      : dot - dir.size());
                TLayout templ(dir, name, m_library.get());
                NewSong(&templ, false);
            }
        }
        if (m_songForm)
            m_songForm->Control().ShowSequencerTools(true);
        break;
    }
    case 5:
        // The range is tested on the wide value before the casts, so a large lParam cannot be cut
        // down to a valid index.
        if (lParam >= 0 && lParam < Songs().Count())
            ShowSong(Songs().Items(static_cast<int>(lParam)), static_cast<int>(lParam), false);
        break;
    default:
        break; // code 4 and unknown codes
    }
}

// With several songs open the window menu offers the choice. With one, the button switches between
// that song and the start window; with none, it leaves an open start window alone.
void TOrv::StartBttnClick()
{
    if (Songs().Count() > 1) {
        QToolButton* b = Button("StartBttn");
        const QPoint corner = b->mapToGlobal(QPoint(b->width(), b->height()));
        // The menu's right edge lines up with the button's: with the corner at x 500 and a menu
        // 180 wide, it opens at x 320.
        m_windowMenu->popup(QPoint(corner.x() - m_windowMenu->sizeHint().width(), corner.y()));
        return;
    }
    if (m_startForm) {
        if (Songs().Count() > 0)
            ChangeToSong(0);
    } else {
        ShowStartWindow();
    }
}

// ---------------------------------------------------------------- tempo window

void TOrv::TempoBttnMouseDown()
{
    // Closing the window deletes it, so m_tempoDlg must turn null by itself for the next press to
    // build a new one. An open window is only moved and filled again.
    if (!m_tempoDlg) {
        auto* d = new TTempoDlg(this);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->Init();
        d->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        d->OnTempo = [this](int tempo) { SetTempo(tempo, true); };
        // The song window is looked up at each click, because the tempo window can outlast a
        // change of song.
        d->OnMetronome = [this](bool on) {
            if (m_songForm)
                m_songForm->Control().SetMetronome(on);
        };
        m_tempoDlg = d;
    }
    // 40 pixels left of and below the button's top left corner.
    const QToolButton* b = Button("TempoBttn");
    const QPoint at = b->mapToGlobal(QPoint(0, 0));
    m_tempoDlg->move(at.x() - 40, at.y() + 40);
    // 120 stays when no song is shown. Otherwise the tempo is the one at the play position, or at
    // tick 0 without an engine link.
    int tempo = 120;
    if (TTapeSong* song = ShownSong()) {
        const TEngineLink* link = EngineLink();
        tempo = static_cast<int>(song->GetTempoAt(link ? link->Position() : 0));
    }
    m_tempoDlg->SetTempo(tempo);
    m_tempoDlg->SetMetronome(MainSettingBool(OrvStartMetronome, false));
    m_tempoDlg->show();
}

void TOrv::SetMetronome(bool on)
{
    if (m_songForm)
        m_songForm->Control().SetMetronome(on);
}

// Without a song or its meter list neither bar nor time can be worked out, so both labels show
// zero.
void TOrv::UpdatePositionLabels(const TTapeSong* song, std::int32_t tick)
{
    if (!song || !song->TaktArtList) {
        m_barPosLabel->setText(QStringLiteral("00:00:000"));
        m_timePosLabel->setText(QString::fromStdString(MsToTimeText(0)));
        return;
    }
    m_barPosLabel->setText(QString::fromStdString(song->TaktArtList->FormatTick(tick)));
    m_timePosLabel->setText(
        QString::fromStdString(MsToTimeText(song->GlobalCtrlColl.TimeAtTick(song->MasterTempo, tick))));
}

// ---------------------------------------------------------------- menu items

void TOrv::buildStartItems()
{
    // Gives null for an item that is missing or has no menu; that menu's block is then skipped.
    auto menuOf = [this](const char* name) {
        QAction* a = Action(name);
        return a ? a->menu() : nullptr;
    };
    // The action is also the context of the connection, so the handler goes when the action is
    // deleted.
    auto on = [](QAction* a, auto fn) { QObject::connect(a, &QAction::triggered, a, fn); };
    if (QMenu* file = menuOf("DateiMenu")) {
        QAction* item = addAction(nullptr, "ShowStartDlg", "Start Dialog zeigen...");
        // The item is made without a menu so that it can be placed ahead of SaveMenu. Qt puts it
        // at the end if SaveMenu is missing.
        file->insertAction(Action("SaveMenu"), item);
        on(item, [this] { ShowStartDlgClick(); });
    }
    if (QMenu* view = menuOf("AnsichtMenu")) {
        view->addSeparator();
        const std::pair<const char*, const char*> checks[] = {
            {"ViewMainMenuShowMargin", "Ränder einblenden"}, {"ViewMenuMainBttn", "Hauptknöpfe"},
            {"ViewMenuToolTop", "Notationtool oben"},        {"ViewMenuToolLeft", "Notationstool links"}};
        for (const auto& [name, caption] : checks) {
            QAction* a = addAction(view, name, caption);
            a->setCheckable(true);
            a->setChecked(true);
        }
        // These three marks come from the settings, while ViewMenuMainBttn has none and starts
        // ticked. Setting a mark in code does not emit triggered, so no handler runs here.
        Action("ViewMainMenuShowMargin")->setChecked(MainSettingBool(OrvStartShowMargins, true));
        Action("ViewMenuToolTop")->setChecked(MainSettingBool(OrvStartScoreTopTools, true));
        Action("ViewMenuToolLeft")->setChecked(MainSettingBool(OrvStartScoreLeftTools, true));
        on(Action("ViewMainMenuShowMargin"), [this] { ViewMainMenuShowMarginClick(); });
        on(Action("ViewMenuMainBttn"), [this] { ViewMenuMainBttnClick(); });
        on(Action("ViewMenuToolTop"), [this] { ViewMenuToolTopClick(); });
        on(Action("ViewMenuToolLeft"), [this] { ViewMenuToolLeftClick(); });
        on(addAction(view, "Zoom1", "Zoom +"), [this] { Zoom1Click(); });
        on(addAction(view, "Zoom2", "Zoom -"), [this] { Zoom2Click(); });
    }
    if (QMenu* extras = menuOf("ExtrasMenu")) {
        QAction* save = addAction(extras, "SaveLibMenu", "Bibliotheken sichern...");
        QAction* restore = addAction(extras, "RestoreLibMenu", "Bibliotheken wiederherstellen...");
        // The two items start hidden but are fully connected, so making them visible is enough to
        // use them.
        save->setVisible(false);
        restore->setVisible(false);
        on(save, [this] { SaveLibMenuClick(); });
        on(restore, [this] { RestoreLibMenuClick(); });
    }
    if (QMenu* help = menuOf("HilfeMenu"))
        on(addAction(help, "ProgrammInfo", "Info..."), [this] { ProgrammInfoClick(); });
}

void TOrv::SaveLibMenuClick()
{
    TSaveRestoreDlg d(this);
    (void)runDialog(d);
}

// A check mark of its own and nothing else.
void TOrv::ViewMenuMainBttnClick() {}

// The check marks toggle by themselves; the score editor's top and left
// tool panels follow them. The choice is stored also without a song window,
// so the next score editor opens as the check mark says.
void TOrv::ViewMenuToolTopClick()
{
    const bool on = IsItemChecked("ViewMenuToolTop");
    SetMainSettingBool(OrvStartScoreTopTools, on);
    if (m_songForm)
        m_songForm->Control().ShowScoreTopTools(on);
}

void TOrv::ViewMenuToolLeftClick()
{
    const bool on = IsItemChecked("ViewMenuToolLeft");
    SetMainSettingBool(OrvStartScoreLeftTools, on);
    if (m_songForm)
        m_songForm->Control().ShowScoreLeftTools(on);
}

void TOrv::ViewMainMenuShowMarginClick()
{
    // The setting is written ahead of the reload, so that options read back from the settings are
    // the new ones, and it is written without a song window too.
    SetMainSettingBool(OrvStartShowMargins, IsItemChecked("ViewMainMenuShowMargin"));
    if (m_songForm)
        m_songForm->Control().ReloadDisplayOptions();
}

void TOrv::Zoom1Click()
{
    if (m_songForm)
        m_songForm->Control().ZoomPreset1();
}

void TOrv::Zoom2Click()
{
    if (m_songForm)
        m_songForm->Control().ZoomPreset2();
}

// ---------------------------------------------------------------- first start

void TOrv::runFirstStart(int outputs)
{
    TStartSettingsDlg d(this);
    // Without outputs a default library is made; otherwise the number of outputs goes into its
    // making. Either way this comes before the dialog, whose chosen port is applied to the
    // library.
    if (outputs == 0)
        CreateDefaultInstrLib(UserDataFolder, "FirstLibrary.lbr", m_library);
    else
        CreateFirstInstrLib(UserDataFolder, "FirstLibrary.lbr", m_library, outputs);
    InitMidi(); // the keyboard sounds through the opened ports
    d.OnLanguageSwitched = [this] { ApplyLanguage(); };
    // The hook gets the dialog after it is set up and before it is shown, so it can still change
    // or watch it.
    if (FirstStartDialogHook())
        FirstStartDialogHook()(d);
    (void)d.ShowModal();
    // There may still be no library after the attempt above, and then there is nothing to set or
    // save.
    if (!m_library)
        return;
    // The default device changes only if the port was applied and a device of the library uses it.
    if (d.ApplyChosenPort(*m_library, d.PortChosen()))
        if (TOutDevice* device = m_library->FindDeviceByPort(d.ChosenPort()))
            m_library->SetDefaultOutDevice(device);
    // The form to save in follows the library's data version: 4 for version 2, 5 for the others.
    m_libraryForm = m_library->DataVersion == 2 ? 4 : 5;
    // A failed save is reported and goes no further, so the program starts with the library held
    // in memory.
    try {
        SaveInstrLib(m_library->LibName, m_libraryForm, *m_library);
    } catch (const std::exception& e) {
        Ask(GetLangText(12150, "Info"), e.what(), 0);
    }
}
