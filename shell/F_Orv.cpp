/*
 * Builds the program's main window and carries its commands to the song window held in m_songForm.
 * The constructor makes the widgets and hooks; FormCreate then loads settings, language,
 * instrument library and MIDI, and sets the start flag. The next activation or resize uses up that
 * flag, first offering recovery, then opening the command line's file or the start window. Menu
 * actions and buttons live in two maps keyed by name, through which other code enables, checks and
 * renames them. Engine messages and timers arrive as Qt events, and closing runs in two stages:
 * FormCloseQuery asks and may refuse, FormClose tears down.
 */
#include "shell/F_Orv.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "accompaniment/F_Band.h"
#include "shell/u_StartVar.h"
#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_HintWindow.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/u_global.h"
#include "accordion/D_ChordWahl.h"
#include "accordion/D_NotenMapWahl.h"
#include "accordion/zor_Harmonica.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_SongControl.h"
#include "editing/u_do_PartTrackAction.h"
#include "song/u_LayoutTemplate.h"
#include "layout/u_HelpLines.h"
#include "layout/u_ScoreLayouts.h"
#include "model/u_MetaLib.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_TaktArt.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "sequencer/F_Tape.h"
#include "song/u_TapeO.h"
#include "layout/u_LineWidths.h"
#include "midi_setup/D_EventNotendaten.h"
#include "midi_setup/D_HarmonikaMap.h"
#include "midi_setup/D_MIDIOutChange.h"
#include "midi_setup/D_MetaEvent.h"
#include "midi_setup/D_Tempo.h"
#include "sonarch/snr_Engine.h"

namespace {

constexpr int SettingMainPlacement = 1001;
// The start window's commands to this window.
constexpr unsigned StartCommandMessageId = 1035;
constexpr int SettingLibrary = 7000;
constexpr int SettingGuitarLib = 1443;
constexpr int SettingBackupInterval = 1360;
constexpr int SettingBackupFolder = 1361;
constexpr int SettingMacroLibrary = 1446;
// Handed over as the default when the library path is read from the settings, so getting it back
// means that no path was stored yet and FormCreate takes the first start branch.
constexpr const char* FirstStart = "....";
// Lines of the meta template file that were skipped.
constexpr int TextMetaLinesSkipped = 15200;

// The buttons of the button bar, with their hint texts and caption texts.
struct TButtonText {
    // Must be a name buildItems gives to addButton: ApplyLanguage and applyButtonCaptions use the
    // button found under it without a null check.
    const char* Name;
    // Text number of the tool tip; 0 makes ApplyLanguage leave the tool tip alone, as for
    // CloseBttn.
    int Hint;
    bool Dots; // the hint ends in "..."
    int Caption;
};
constexpr TButtonText ButtonTexts[] = {
    {"NewBttn", 1053, true, 1072},       {"LoadBttn", 1054, true, 1070},   {"SaveBttn", 1055, false, 1071},
    {"ShowTapeBttn", 1056, false, 1081}, {"ShowScoreButton", 1057, false, 1082},
    {"ShowPrintBttn", 1058, true, 1083}, {"UndoBttn", 1059, false, 1086}, {"RedoBttn", 1060, false, 1085},
    {"RecordBttn", 1061, false, 1073},   {"StopBttn", 1062, false, 1074}, {"PlayBttn", 1063, false, 1075},
    {"BackToStartBttn", 1064, false, 1094}, {"TempoBttn", 1065, true, 1079}, {"ZoomOutBttn", 1066, false, 1078},
    {"ZoomInBttn", 1067, false, 1077},   {"LibraryBttn", 1069, true, 1080}, {"StartBttn", 1088, true, 1089},
    {"CloseBttn", 0, false, 1084},
};

} // namespace

// Keeps a stored normal window when its top left corner is not before the monitor's and its size
// is no larger than the monitor's; the first monitor that passes decides. With a monitor of 1920
// by 1080 at 0,0, a stored 1250 by 760 at 100,50 comes back unchanged, while one 2000 wide fails
// the width test and gives the default bounds. Stored maximised bounds skip the search, and an
// empty monitor list ends in the same default.
TWindowBounds PlaceMainWindow(const TWindowBounds& stored, const std::vector<TMonitorRect>& monitors)
{
    if (!stored.Maximised)
        for (const TMonitorRect& m : monitors)
            if (stored.Left >= m.Left && stored.Top >= m.Top && m.Width >= stored.Width &&
                m.Height >= stored.Height && stored.Left < m.Width)
                return {stored.Left, stored.Top, stored.Width, stored.Height, false};
    return TWindowBounds{};
}

// Makes the widgets and the replaceable hooks, but loads nothing; that is FormCreate's work. The
// menu bar and the main panel have to exist before buildItems, which puts the menus and buttons
// into them.
TOrv::TOrv(std::vector<std::string> args) : m_args(std::move(args)), m_timers(this)
{
    setObjectName(QStringLiteral("TOrv"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    layout->addWidget(m_menuBar);
    m_mainPanel = new QWidget(this);
    m_mainPanel->setObjectName(QStringLiteral("MainPanel"));
    m_mainPanel->setFixedHeight(54);
    layout->addWidget(m_mainPanel);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientPanel"));
    // The stretch of 1 gives this area the height left over by the menu bar, the fixed button bar
    // and the status line, so it shrinks when a notice appears.
    layout->addWidget(m_client, 1);
    // The status line: shown only while it has a notice.
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("StatusLabel"));
    m_statusLabel->setContentsMargins(4, 2, 4, 2);
    m_statusLabel->hide();
    layout->addWidget(m_statusLabel);
    buildItems();
    // The tape pane's band pane works on the program's current style.
    InstallBandPane(StyleObject);

    // A replaceable hook, so the placement can be worked out for other monitor layouts. FormCreate
    // also copes with it being empty and then passes an empty list.
    Monitors = [] {
        std::vector<TMonitorRect> v;
        for (QScreen* s : QGuiApplication::screens()) {
            const QRect r = s->geometry();
            v.push_back({r.left(), r.top(), r.width(), r.height()});
        }
        return v;
    };
    // The message boxes of this window go through this hook, so replacing it answers them without
    // showing a dialog. The kinds passed in this code are 0 for a notice, 3 for the library
    // question at closing, which tells OK, No and other answers apart, and 4 for yes or no.
    Ask = [this](const std::string& caption, const std::string& text, int kind) {
        if (m_askAtCursor) {
            const QPoint at = QCursor::pos();
            return ShowMessageDlgAt(this, caption, text, static_cast<std::uint8_t>(kind), at.x(), at.y());
        }
        return ShowMessageDlg(this, caption, text, static_cast<std::uint8_t>(kind));
    };
    // The grip button of the event dialog chooses through the grip dialog;
    // OK with no grip chosen clears the chord's grip.
    TEventDlg::ChooseGrip = [](QWidget* owner, const std::string&, std::string& grip) {
        // Returning false leaves the caller's grip string untouched, so a cancelled dialog changes
        // nothing; the string is written after OK alone.
        TGitiDlg dialog(owner);
        if (dialog.ShowModal() != plat::mrOk)
            return false;
        grip = dialog.GetChordCode();
        return true;
    };
    // Every key and wheel turn of this window is seen here first.
    if (qApp)
        qApp->installEventFilter(this);
}

// Undoes what reaches beyond this object: the global thru pointer, the application's event filter
// and the engine's two targets. FormClose clears the targets as well, but a window can be
// destroyed without having been closed.
TOrv::~TOrv()
{
    // The global is cleared only when it points to this window's own instrument, so one set by
    // other code stays. Otherwise it would dangle once m_thru is destroyed after this body.
    if (ThruInstrument == m_thru.get())
        ThruInstrument = nullptr;
    if (qApp)
        qApp->removeEventFilter(this);
    if (m_engine) {
        m_engine->setNotifyTarget(nullptr);
        m_engine->setInputTarget(nullptr);
    }
    // Deleted by hand while the members of this window still exist; they are destroyed after the
    // destructor's body, so the song window can still reach them while it goes.
    delete m_songForm;
    m_songForm = nullptr;
}

TTapeSongList& TOrv::Songs() const { return OpenSongs(); }

std::string TOrv::StatusText() const
{
    // isHidden tells whether the label itself was hidden, not whether it is on the screen, so a
    // notice is returned even while the main window is not shown.
    return m_statusLabel->isHidden() ? std::string() : m_statusLabel->text().toStdString();
}

// Null without a song window; callers that use the song have to test for it.
TTapeSong* TOrv::ShownSong() const { return m_songForm ? m_songForm->Control().Song() : nullptr; }

// ---------------------------------------------------------------- items

QAction* TOrv::addAction(QMenu* menu, const std::string& name, const std::string& caption)
{
    // The window is the parent, so the action lives as long as the window even when no menu takes
    // it.
    auto* a = new QAction(QString::fromStdString(caption), this);
    a->setObjectName(QString::fromStdString(name));
    if (menu)
        menu->addAction(a);
    // The name is the key for Action, SetItemEnabled and ApplyLanguage. Adding a second action
    // under the same name makes the map point to the newer one, and the older can no longer be
    // found by name.
    m_actions[name] = a;
    return a;
}

QToolButton* TOrv::addButton(const std::string& name, const std::string& caption, void (TOrv::*click)())
{
    // Made directly on the main panel, which gets no layout, so the button's place has to be set
    // by explicit geometry, as placeRightButtons does.
    auto* b = new QToolButton(m_mainPanel);
    b->setObjectName(QString::fromStdString(name));
    b->setText(QString::fromStdString(caption));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // With a null handler the caller connects the button itself, as buildItems does for TempoBttn.
    if (click)
        QObject::connect(b, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
    m_buttons[name] = b;
    return b;
}

// Fills m_actions and m_buttons under fixed names. The German captions are starting texts that
// ApplyLanguage replaces through those names, so renaming an item here also means changing its row
// in the text tables there. Items that need a song test m_songForm when they are clicked, since
// the song window comes and goes after this has run.
void TOrv::buildItems()
{
    // The menus the shell's own commands need; the other menus are filled
    // by the parts of the program that own their commands.
    m_fileMenu = m_menuBar->addMenu(QStringLiteral("Datei"));
    m_actions["DateiMenu"] = m_fileMenu->menuAction();
    // The action is also the receiver of its connection, so the connection ends together with the
    // action.
    auto on = [](QAction* a, auto fn) { QObject::connect(a, &QAction::triggered, a, fn); };
    on(addAction(m_fileMenu, "neuerSong", "neuer Song..."), [this] { NewBttnClick(); });
    on(addAction(m_fileMenu, "LadenMenu", "laden..."), [this] { LadenMenuClick(); });
    on(addAction(m_fileMenu, "Songschliessen", "Song schliessen"), [this] { SongschliessenClick(); });
    on(addAction(m_fileMenu, "SaveMenu", "speichern"), [this] { SaveMenuClick(); });
    on(addAction(m_fileMenu, "SaveAsMenu", "speichern als..."), [this] { SaveAsMenuClick(); });
    on(addAction(m_fileMenu, "SaveAsTemplateMenu", "speichern als Vorlage..."), [this] { SaveAsTemplateMenuClick(); });
    on(addAction(m_fileMenu, "MenuDrucken", "drucken..."), [this] { MenuDruckenClick(); });
    on(addAction(m_fileMenu, "DruckerEinstellung", "Drucker Einstellung..."), [this] { DruckerEinstellungClick(); });
    QMenu* exportMenu = m_fileMenu->addMenu(QStringLiteral("Export als..."));
    m_actions["Exportals"] = exportMenu->menuAction();
    on(addAction(exportMenu, "ExportMIDIMenu", "Export als MIDI-Datei..."), [this] { ExportMIDIMenuClick(); });
    addAction(exportMenu, "ExportAsYamahaSTY", "Export als Yamaha-STY...");
    addAction(exportMenu, "ExportalsOrvClick", "Export für Pulsavo...");
    addAction(exportMenu, "ExportPDF", "drucken als PDF-Datei...");
    addAction(exportMenu, "Export_Wyb_Player", "drucken als Wyb-Datei...");
    m_fileMenu->addSeparator();
    // Five places for recently opened files, made empty and hidden. Item numbers start at 1 and
    // history entries at 0, so File1 opens GetFileName(0). The count is tested at the click,
    // because the history may have changed since the menu was built.
    for (int i = 1; i <= 5; ++i) {
        QAction* a = addAction(m_fileMenu, "File" + std::to_string(i), "");
        a->setVisible(false);
        on(a, [this, i] {
            if (FileHistory && i <= FileHistory->Count())
                OpenFile(FileHistory->GetFileName(i - 1), false, false);
        });
    }
    m_actions["RecentSeparator"] = m_fileMenu->addSeparator();
    // Goes through close() and so through closeEvent; the questions of FormCloseQuery are asked
    // here just as for the window's own close button.
    on(addAction(m_fileMenu, "Programmverlassen", "Programm verlassen"), [this] { close(); });
    m_actions["FavoritenMenu"] = m_menuBar->addMenu(QStringLiteral("Favoriten"))->menuAction();
    QMenu* editMenu = m_menuBar->addMenu(QStringLiteral("Bearbeiten"));
    m_actions["BearbeitenMenu"] = editMenu->menuAction();
    // Captions and states come from the song window's undo captions.
    on(addAction(editMenu, "UndoMenu", "Rückgängig"), [this] { UndoBttnClick(); });
    on(addAction(editMenu, "RedoMenu", "Widerrufen"), [this] { RedoBttnClick(); });
    // Disabled from the start, as there is no song whose steps could be undone yet.
    m_actions["UndoMenu"]->setEnabled(false);
    m_actions["RedoMenu"]->setEnabled(false);
    buildBarItems(editMenu);
    buildKeyItems(editMenu);
    QMenu* toolsMenu = m_menuBar->addMenu(QStringLiteral("Tools"));
    m_actions["ToolsMenu"] = toolsMenu->menuAction();
    buildToolItems(toolsMenu);
    on(addAction(toolsMenu, "CASMEditor", "CASM Editor..."), [this] { CASMEditorClick(); });
    on(addAction(toolsMenu, "CASMPlayer", "STY StylePlayer..."), [this] { CASMPlayerClick(); });
    QMenu* notationMenu = m_menuBar->addMenu(QStringLiteral("Notation"));
    m_actions["NotationsMenu"] = notationMenu->menuAction();
    // The score options of the notation pane's layout, each on its page.
    const std::array<std::pair<const char*, void (TSongControl::*)()>, 6> scoreItems{{
        {"Einstellungen", &TSongControl::ScoreSettings},
        {"KeyTransponieren", &TSongControl::ScoreClefTranspose},
        {"Notendarstellung", &TSongControl::ScoreNoteDisplay},
        {"Spureinstellungen", &TSongControl::ScoreTrackSettings},
        {"Seiteneinstellungen", &TSongControl::ScorePageSettings},
        {"TitelTexte", &TSongControl::ScoreTitleTexts},
    }};
    // The member pointer is captured by value because the table is a local that is gone when the
    // item is clicked. Each action is named by its table entry, and the same text serves as its
    // caption until ApplyLanguage has run.
    for (const auto& [name, command] : scoreItems)
        on(addAction(notationMenu, name, name), [this, command] {
            if (m_songForm)
                (m_songForm->Control().*command)();
        });
    // One extract per staff of the shown layout, made by the notation pane.
    on(addAction(notationMenu, "StimmenSplitMenu", "Stimmenauszug erstellen..."), [this] {
        if (m_songForm)
            m_songForm->Control().SplitScoreVoices();
    });
    QMenu* viewMenu = m_menuBar->addMenu(QStringLiteral("Ansicht"));
    m_actions["AnsichtMenu"] = viewMenu->menuAction();
    on(addAction(viewMenu, "SequenzerMenu", "Sequenzer"), [this] { SequenzerMenuClick(); });
    on(addAction(viewMenu, "NotationsblattMenu", "Notations"), [this] { NotationsblattMenuClick(); });
    on(addAction(viewMenu, "HelpLineSubEditHelpLine", "Hilfslinien bearbeiten..."),
       [this] { HelpLineSubEditHelpLineClick(); });
    m_actions["SequenzerMenu"]->setCheckable(true);
    m_actions["NotationsblattMenu"]->setCheckable(true);
    QMenu* extrasMenu = m_menuBar->addMenu(QStringLiteral("Extras"));
    m_actions["ExtrasMenu"] = extrasMenu->menuAction();
    on(addAction(extrasMenu, "NotenMap", "Notenmaps..."), [this] { NotenMapClick(); });
    on(addAction(extrasMenu, "HarmonikaMap", "Harmonika-Bibliothek..."), [this] { HarmonikaMapClick(); });
    on(addAction(extrasMenu, "GuitarTABLib", "GuitarTAB-Bibliothek..."), [this] { GuitarTABLibClick(); });
    on(addAction(extrasMenu, "FreierText", "Freier Text..."), [this] { FreierTextClick(); });
    on(addAction(extrasMenu, "GrafikRechteck", "Grafik..."), [this] { GrafikRechteckClick(); });
    on(addAction(extrasMenu, "NoteSpacesMenu", "Notenabstände..."), [this] { NoteSpacesMenuClick(); });
    on(addAction(extrasMenu, "Optionen", "Optionen..."), [this] { OptionenClick(); });
    QMenu* midiSetupMenu = m_menuBar->addMenu(QStringLiteral("MIDI Setup"));
    m_actions["MIDISetupMenu"] = midiSetupMenu->menuAction();
    on(addAction(midiSetupMenu, "MIDIOut", "MIDIOut..."), [this] { MIDIOutClick(); });
    on(addAction(midiSetupMenu, "MetaEvents", "MetaEvents..."), [this] { MetaEventsClick(); });
    buildMidiSetupItems(midiSetupMenu);
    m_windowMenu = m_menuBar->addMenu(QStringLiteral("Fenster"));
    m_actions["FensterMenu"] = m_windowMenu->menuAction();
    on(addAction(m_windowMenu, "StartFenster", "Start Fenster"), [this] { ShowStartWindow(); });
    m_actions["StartFenster"]->setCheckable(true);
    m_actions["HilfeMenu"] = m_menuBar->addMenu(QStringLiteral("Hilfe"))->menuAction();

    addButton("NewBttn", "Neu", &TOrv::NewBttnClick);
    addButton("LoadBttn", "Laden", &TOrv::LadenMenuClick);
    addButton("SaveBttn", "Speichern", &TOrv::SaveMenuClick);
    addButton("ShowTapeBttn", "Sequenzer", &TOrv::ShowTapeBttnClick);
    addButton("ShowScoreButton", "Noten", &TOrv::ShowScoreButtonClick);
    addButton("ShowPrintBttn", "Drucken", &TOrv::MenuDruckenClick);
    addButton("UndoBttn", "Undo", &TOrv::UndoBttnClick);
    addButton("RedoBttn", "Redo", &TOrv::RedoBttnClick);
    addButton("RecordBttn", "Aufnahme", &TOrv::RecordBttnClick);
    addButton("StopBttn", "Stopp", &TOrv::StopBttnClick);
    addButton("PlayBttn", "Play", &TOrv::PlayBttnClick);
    addButton("BackToStartBttn", "Anfang", &TOrv::BackToStartBttnClick);
    addButton("TempoBttn", "Tempo", nullptr);
    // Connected to pressed instead of clicked, so it acts when the mouse button goes down and does
    // not wait for the release.
    QObject::connect(m_buttons["TempoBttn"], &QToolButton::pressed, this, [this] { TempoBttnMouseDown(); });
    addButton("ZoomOutBttn", "-", &TOrv::ZoomOutBttnClick);
    addButton("ZoomInBttn", "+", &TOrv::ZoomInBttnClick);
    addButton("LibraryBttn", "Bibliothek", &TOrv::LibraryBttnClick);
    addButton("StartBttn", "Start", &TOrv::StartBttnClick);
    addButton("CloseBttn", "Close", &TOrv::CloseBttnClick);
    // The text is a placeholder until SetTempo writes a tempo that differs from m_shownTempo.
    m_tempoPanel = new QLabel(QStringLiteral("120"), m_mainPanel);
    m_tempoPanel->setObjectName(QStringLiteral("TempoPanel"));
    m_barPosLabel = new QLabel(m_mainPanel);
    m_barPosLabel->setObjectName(QStringLiteral("BarPosLabel"));
    m_timePosLabel = new QLabel(m_mainPanel);
    m_timePosLabel->setObjectName(QStringLiteral("TimePosLabel"));

    buildScoreMenuItems();
    buildLibraryItems();
    buildToolbarExtras();
    buildStartItems();
}

// Takes size and top edge from NewBttn, so that button must have its geometry before this runs.
// resizeEvent calls it on each resize, which keeps the two buttons at the edge.
void TOrv::placeRightButtons()
{
    // Close and Start keep to the right edge of the button bar.
    // The bar spans the window's width.
    const QRect size = m_buttons["NewBttn"]->geometry();
    // One pixel stays free at the right edge and between the two buttons. In a window 1250 wide
    // with buttons 50 wide, Close starts at 1250 - 50 - 1 = 1199 and Start at 1199 - 50 - 1 =
    // 1148.
    const int closeX = width() - size.width() - 1;
    m_buttons["CloseBttn"]->setGeometry(closeX, size.top(), size.width(), size.height());
    m_buttons["StartBttn"]->setGeometry(closeX - size.width() - 1, size.top(), size.width(), size.height());
}

void TOrv::ShowTapeBttnClick()
{
    if (m_songForm)
        m_songForm->Control().SetViewKind(songview::Sequencer, false);
    // Zooming belongs to the notation view, so both zoom buttons are switched off here and on
    // again in ShowScoreButtonClick. They go off without a song window too.
    SetItemEnabled("ZoomOutBttn", false);
    SetItemEnabled("ZoomInBttn", false);
}

void TOrv::ShowScoreButtonClick()
{
    if (!m_songForm)
        return;
    m_songForm->Control().SetViewKind(songview::Score, false);
    SetItemEnabled("ZoomOutBttn", true);
    SetItemEnabled("ZoomInBttn", true);
    // The score menu depends on the song shown, so it is rebuilt once the notation view is up.
    BuildScoreMenu(ShownSong());
}

void TOrv::SequenzerMenuClick()
{
    if (m_songForm)
        m_songForm->Control().SetViewKind(songview::Sequencer, false);
}

void TOrv::NotationsblattMenuClick()
{
    if (m_songForm)
        m_songForm->Control().SetViewKind(songview::Score, false);
}

void TOrv::UndoBttnClick()
{
    // The flag picks the direction: true takes a step back, false in RedoBttnClick repeats one.
    if (m_songForm)
        m_songForm->Control().UndoRedo(true);
}

void TOrv::RedoBttnClick()
{
    if (m_songForm)
        m_songForm->Control().UndoRedo(false);
}

void TOrv::ZoomInBttnClick()
{
    if (m_songForm)
        m_songForm->Control().ZoomIn();
}

void TOrv::ZoomOutBttnClick()
{
    if (m_songForm)
        m_songForm->Control().ZoomOut();
}

QAction* TOrv::Action(const std::string& name) const
{
    // Looked up with find, because the index operator would put a null entry into the map for an
    // unknown name. Callers get null for such a name.
    auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

QToolButton* TOrv::Button(const std::string& name) const
{
    auto it = m_buttons.find(name);
    return it == m_buttons.end() ? nullptr : it->second;
}

// An action and a button may share a name. The questions ask the action first and use the button
// only when there is no such action, while the setters change both. An unknown name gives false
// here and is ignored by the setters.
bool TOrv::ItemEnabled(const std::string& name) const
{
    if (QAction* a = Action(name))
        return a->isEnabled();
    if (QToolButton* b = Button(name))
        return b->isEnabled();
    return false;
}

bool TOrv::ItemVisible(const std::string& name) const
{
    if (QAction* a = Action(name))
        return a->isVisible();
    // Asks for the button's own hidden flag: isVisible would be false for each button as long as
    // the main window is not shown.
    if (QToolButton* b = Button(name))
        return !b->isHidden();
    return false;
}

std::string TOrv::ItemCaption(const std::string& name) const
{
    if (QAction* a = Action(name))
        return a->text().toStdString();
    // A button's caption in this sense is its tool tip, matching SetItemCaption. The text on its
    // face belongs to applyButtonCaptions and can be empty.
    if (QToolButton* b = Button(name))
        return b->toolTip().toStdString();
    return {};
}

void TOrv::SetItemEnabled(const std::string& name, bool enabled)
{
    if (QAction* a = Action(name))
        a->setEnabled(enabled);
    if (QToolButton* b = Button(name))
        b->setEnabled(enabled);
}

void TOrv::SetItemVisible(const std::string& name, bool visible)
{
    if (QAction* a = Action(name))
        a->setVisible(visible);
    if (QToolButton* b = Button(name))
        b->setVisible(visible);
}

void TOrv::SetItemChecked(const std::string& name, bool checked)
{
    if (QAction* a = Action(name)) {
        // Qt lets only checkable items be checked, so this has to come before setChecked. An item
        // that was not checkable becomes so for good.
        a->setCheckable(true);
        a->setChecked(checked);
    }
    if (QToolButton* b = Button(name)) {
        b->setCheckable(true);
        b->setChecked(checked);
    }
}

bool TOrv::IsItemChecked(const std::string& name) const
{
    if (QAction* a = Action(name))
        return a->isChecked();
    if (QToolButton* b = Button(name))
        return b->isChecked();
    return false;
}

void TOrv::SetItemCaption(const std::string& name, const std::string& caption)
{
    if (QAction* a = Action(name))
        a->setText(QString::fromStdString(caption));
    // Sets the tool tip and not the face text, which applyButtonCaptions would overwrite at the
    // next change.
    if (QToolButton* b = Button(name))
        b->setToolTip(QString::fromStdString(caption));
}

// Writes the texts of the current language into the items found by name, and can run again after a
// change of language. The labels m_taktLabel and m_timeLabel are used without a null check, so the
// items must have been built before.
void TOrv::ApplyLanguage()
{
    struct TMenuText {
        const char* Name;
        int Number;
        const char* Default;
        const char* Suffix;
    };
    // One row per item: name, text number, the text handed over as default, and a suffix kept
    // outside the translated text. Rows are applied from top to bottom, so where a name appears
    // twice, as GuitarTABLib does, the later row decides the final text.
    const TMenuText menuTexts[] = {
        {"DateiMenu", 1002, "Datei", ""},          {"neuerSong", 1003, "neuer Song", "..."},
        {"Songschliessen", 1004, "Song schliessen", ""}, {"LadenMenu", 1005, "laden", "..."},
        {"SaveMenu", 1006, "speichern", ""},       {"SaveAsMenu", 1007, "speichern als", "..."},
        {"SaveAsTemplateMenu", 1093, "speichern als Vorlage", "..."}, {"MenuDrucken", 1015, "drucken", "..."},
        {"DruckerEinstellung", 1016, "Drucker Einstellung", "..."},
        {"neuerAuszugMenu", 1154, "neuer Auszug", "..."}, {"ArrangesplittenMenu", 1151, "Stimmenauszug erstellen", "..."},
        {"ArrangekopierenMenu", 1155, "Auszug/Partitur kopieren", "..."},
        {"ArrangelschenMenu", 1156, "Auszug/Partitur löschen", "..."},
        {"LayoutChangeMenu", 1159, "Auszug-Layout wechseln", "..."}, {"SortScoreLayout", 1157, "Auszugsliste", "..."},
        {"writePDF_PatchMenu", 1158, "PDFPatch", "..."},
        {"Exportals", 1009, "Export als", "..."},  {"ExportMIDIMenu", 1010, "Export als MIDI-Datei", "..."},
        {"Programmverlassen", 1017, "Programm verlassen", ""}, {"FavoritenMenu", 1018, "Favoriten", ""},
        {"BearbeitenMenu", 5500, ".E.", ""},       {"ToolsMenu", 1130, ".E.", ""},
        {"NotationsMenu", 1145, ".E.", ""},
        {"Einstellungen", 1153, "Stimmen/Einstellungen", "..."}, {"KeyTransponieren", 1146, "Schlüssel/Transponieren", "..."},
        {"Notendarstellung", 1147, "Notendarstellung", "..."}, {"Spureinstellungen", 1148, "Spureinstellungen", "..."},
        {"Seiteneinstellungen", 1149, "Seiteneinstellungen", "..."}, {"TitelTexte", 1150, "Titel/Texte", "..."},        {"AnsichtMenu", 1160, ".E.", ""},
        {"SequenzerMenu", 1161, "Sequenzer", ""},  {"NotationsblattMenu", 1162, "Notations", ""},
        {"ExtrasMenu", 1021, ".E.", ""},           {"MIDISetupMenu", 1168, ".E.", ""},
        {"HarmonikaMap", 1030, "Harmonika-Bibliothek", "..."}, {"NotenMap", 1029, "Notenmaps", "..."},
        {"GuitarTABLib", 1033, "GuitarTAB-Bibliothek", "..."},
        {"FreierText", 1031, "Freier Text", "..."}, {"GrafikRechteck", 1032, "Grafik", "..."},
        {"NoteSpacesMenu", 1034, "Notenabstände", "..."}, {"Optionen", 1035, "Optionen", "..."},
        {"HelpLineSubEditHelpLine", 1213, "Hilfslinien bearbeiten", "..."},
        {"MetaEvents", 1175, "MetaEvents", "..."},
        {"MIDIThru", 1169, "MIDIThru", ""},        {"MIDIThruInstument", 1182, "MIDIThruInstument", "..."},
        {"StepRecording", 1170, "StepRecording", "..."}, {"Metronom", 1171, "Metronom", "..."},
        {"SetupMTC", 1178, "Setup MTC", "..."},
        {"CASMEditor", 1140, "CASM Editor", "..."}, {"CASMPlayer", 1141, "STY StylePlayer", "..."},
        {"HilfeMenu", 1038, ".E.", ""},            {"StartFenster", 1087, ".E.", ""},
        {"UndoMenu", 1101, "Rückgängig", ""},      {"RedoMenu", 1102, "Widerrufen", ""},
        {"CopyMenu", 1104, "Takte kopieren", "..."}, {"DeleteCopyMenu", 1105, "Takte ausschneiden", "..."},
        {"InsertMenu", 1106, "Zwischenablage einfügen", "..."}, {"DeleteBarsMenu", 1107, "Takte löschen", "..."},
        {"InsertEmptyBarsMenu", 1108, "leer Takte einfügen", "..."},
        {"ChangeBarStyleMenu", 1109, "Takte umwandeln", "..."},
        {"InsertBeatsMenu", 1110, "Bereich in Part einfügen", "..."},
        {"DeleteBeatsMenu", 1111, "Bereich in Part löschen", "..."},
        {"Songanalyser", 1131, "Songanalyser", "..."},   {"Guitarchords", 1132, "Guitarchords", "..."},
        {"Harmoniser", 1133, "Harmoniser", "..."},
        {"TonartInsert", 1115, "Tonart einfügen", "..."}, {"TonartDelete", 1116, "Tonart löschen", "..."},
        {"GlobalesTranspose", 1117, "Globales Transponieren", "..."},   {"MIDIAnalyserMenu", 1142, "MIDI-Analyser", "..."},
        {"Change_ppQ_Menu", 1143, "ppQ ändern", "..."},  {"StretchMenu", 15700, "Stretch Song", "..."},
        {"ShowStartDlg", 1088, ".E.", "..."},      {"InsertSong", 1008, ".E.", "..."},
        {"ExportAsYamahaSTY", 1011, "Export als Yamaha-STY", "..."},
        {"ExportalsOrvClick", 1012, "Export für Pulsavo", "..."}, {"ExportPDF", 1013, "drucken als PDF-Datei", "..."},
        {"Export_Wyb_Player", 1014, "drucken als Wyb-Datei", "..."},
        {"zudenFavoritenhinzufgen", 1019, "zu den Favoriten hinzufügen", "..."},
        {"Favoritenverwalten", 1020, "Favoriten verwalten", "..."},
        {"Tonart", 1114, ".E.", "..."},            {"VentilZuggenerator", 1134, ".E.", "..."},
        {"HarmonikaBassgenarator", 1135, ".E.", "..."}, {"HarmonikaBegleitGenerator", 1136, ".E.", "..."},
        {"HarmonikaZugDruckGenerator", 1144, ".E.", "..."}, {"GlobalesFadeOut", 1137, ".E.", "..."},
        {"ScanforLindforChords", 1138, ".E.", "..."}, {"KeyTransponieren", 1146, ".E.", "..."},
        {"Notendarstellung", 1147, ".E.", "..."},  {"Spureinstellungen", 1148, ".E.", "..."},
        {"Seiteneinstellungen", 1149, ".E.", "..."}, {"TitelTexte", 1150, ".E.", "..."},
        {"StimmenSplitMenu", 1151, ".E.", "..."},  {"Einstellungen", 1153, ".E.", "..."},
        {"NeuePartiturMenu", 1154, ".E.", "..."},  {"Layoutkopieren", 1155, ".E.", "..."},
        {"LayoutDelete", 1156, ".E.", "..."},      {"ViewMainMenuShowMargin", 1210, ".E.", ""},
        {"ViewMainMenuShowHelpLine", 1211, ".E.", ""}, {"HelpLineSubNone", 1212, ".E.", ""},
        {"ViewMenuMainBttn", 1163, ".E.", ""},     {"ViewMenuToolTop", 1164, ".E.", ""},
        {"ViewMenuToolLeft", 1165, ".E.", ""},     {"Zoom1", 1166, ".E.", ""},
        {"Zoom2", 1167, ".E.", ""},                {"DateiVerknpfung", 1027, ".E.", "..."},
        {"StyleVerwaltung", 1028, ".E.", "..."},   {"GuitarTABLib", 1033, ".E.", "..."},
        {"HilfeInhaltMenu", 1039, ".E.", ""},      {"WebSiteMenu", 1001, ".E.", ""},
        {"ProgrammInfo", 1042, ".E.", ""},
        {"RecordingEinstellungen", 1176, ".E.", "..."},
        {"Volumenaktualisieren", 1172, ".E.", ""}, {"Ctrlaktualisieren", 1173, ".E.", ""},
        {"Tempoaktualisieren", 1174, ".E.", ""},   {"MTCReceive", 1179, ".E.", ""},
        {"MTCSend", 1180, ".E.", ""},              {"MTCStop", 1181, ".E.", ""},
        {"StartFensterMenu", 1087, ".E.", ""},
    };
    if (MainSettings)
        SetFontCharsetForLanguage(FontCharset, *MainSettings);
    // A row whose name has no action is passed over, so the table may name items that were not
    // built.
    for (const TMenuText& t : menuTexts)
        if (QAction* a = Action(t.Name))
            a->setText(QString::fromStdString(GetLangText(t.Number, t.Default) + t.Suffix));
    for (const TButtonText& t : ButtonTexts)
        if (t.Hint)
            Button(t.Name)->setToolTip(QString::fromStdString(GetLangTextE(t.Hint) + (t.Dots ? "..." : "")));
    // Play and back to start name their hot keys.
    if (HotKeys)
        for (const auto& [name, slot] : {std::pair<const char*, int>{"PlayBttn", 0}, {"BackToStartBttn", 33}}) {
            // The key is added to the tool tip written by the loop above. Without that fresh
            // start, each further call would append another hot key suffix to the old one.
            std::string caption, key;
            HotKeys->GetKeyText(slot, caption, key);
            QToolButton* b = Button(name);
            b->setToolTip(b->toolTip() + QString::fromStdString(" (Hotkey=" + key + ")"));
        }
    applyButtonCaptions();
    m_taktLabel->setText(QString::fromStdString(GetLangTextE(1090) + ":"));
    m_timeLabel->setText(QString::fromStdString(GetLangTextE(1091) + ":"));
    // Both labels take the size of their new text, since a translation can be longer or shorter
    // than the last one.
    m_taktLabel->adjustSize();
    m_timeLabel->adjustSize();
    // With a song window open the title is left as it is; only the empty program shows its plain
    // name here.
    if (!m_songForm)
        setTitle(GetLangText(1000, "Korvane"));
}

void TOrv::applyButtonCaptions()
{
    // With captions switched off the faces become empty strings, while the tool tips stay. Text
    // numbers 1084 and 1089, Close and Start, hand over default texts of their own.
    for (const TButtonText& t : ButtonTexts)
        Button(t.Name)->setText(m_buttonCaptions ? QString::fromStdString(GetLangText(
                                                       t.Caption, t.Caption == 1084 ? "Close" : t.Caption == 1089 ? ".Start." : ".E."))
                                                 : QString());
}

void TOrv::setTitle(const std::string& title)
{
    m_title = title;
    setWindowTitle(QString::fromStdString(title));
}

// ---------------------------------------------------------------- creation

void TOrv::loadLibrary(const std::string& path)
{
    // The form the file is in, so that the library is written back the same
    // way: text (5) or the binary header's version.
    m_libraryForm = 3;
    // Finds out the form first and loads afterwards: ReadDocumentFile tells whether the file has a
    // binary header and passes that header to the callback. FormCloseQuery later hands the form to
    // SaveInstrLib.
    bool binary = false;
    try {
        // Binary is written as version 3 or 4 only: any other header version
        // keeps the binary form under the nearer of the two.
        binary = ReadDocumentFile(path, [&](TReader&, const TFileHeader& header) {
            // A header of version 2 gives form 3, and one of version 7 gives form 4.
            m_libraryForm = header.Version >= 4 ? 4 : 3;
        });
    } catch (const zor::ZorError&) {
        binary = true; // a binary header cut short: the binary form stays
    }
    // A file that is not binary counts as text only if at least one byte can be read from it; an
    // empty or unreadable file keeps form 3.
    if (!binary && !ReadFileBytes(path, 1).empty())
        m_libraryForm = 5;
    const TLibLoad load = LoadInstrLib(UserDataFolder, path, m_library);
    // The form found above describes the named file, so it is dropped when the load did not
    // succeed.
    if (load.Result != TLibLoadResult::Loaded)
        m_libraryForm = 3;
    // Tested apart from the result, so a message is shown whenever the load gives one, whatever
    // its outcome.
    if (load.MessageText)
        Ask(GetLangTextE(load.CaptionText), GetLangTextE(load.MessageText), 0);
}

// Has to run once after the constructor; a second call returns at once. The order matters: the
// settings come first because the window bounds, the language, the toolbar and the library path
// are read with their help, and the start flag is raised only after the libraries and MIDI are set
// up. Until m_created is set, activation and resize events start nothing.
void TOrv::FormCreate()
{
    if (m_created)
        return;
    m_created = true;
    RegisterGlobalUndoAppliers(), RegisterPartUndoAppliers(); // the undo appliers of the song-wide data and parts
    // The score editor's preset menu works on the program's free text presets.
    TScoreEditorForm::FreeTextPresetsHook() = [] {
        // Evaluated at each call of the hook, so the menu gets the presets that exist at that
        // moment and not those from the start.
        return TScoreEditorForm::TFreeTextPresets{FreeTextPresets.get(), &FreeTextChanged};
    };
    // Settings that already exist are kept, so they can be provided before the window is created.
    if (!MainSettings)
        MainSettings = std::make_unique<TConfigFile>(SettingsFolder + "Orv7.cfd", 998);
    TConfigFile& cfg = *MainSettings;

    // Bounds: the stored ones where a monitor holds them, else maximised.
    TWindowBounds stored;
    // Without a stored entry the values given here apply: 1250 by 760 at the top left, maximised.
    if (TConfigWindow* w = cfg.GetWindow(SettingMainPlacement, 0, 0, 1250, 760, true))
        stored = {w->Left, w->Top, w->Width, w->Height, w->Maximised};
    const TWindowBounds b = PlaceMainWindow(stored, Monitors ? Monitors() : std::vector<TMonitorRect>{});
    setGeometry(b.Left, b.Top, b.Width, b.Height);
    // Maximised after setGeometry, so that the window has a normal geometry besides the maximised
    // one.
    if (b.Maximised)
        setWindowState(windowState() | Qt::WindowMaximized);

    UpdateRecentMenu();
    BuildWindowMenu();
    ApplyLanguage();
    ArrangeToolbarFromSettings();
    // The help pages are not installed with the program yet; a missing page
    // is reported when help is asked for, not at every start.
    (void)SetHelpFileForLanguage();

    // The instrument library: the one named by the settings; a missing file
    // gives the default library with the built-in General MIDI device, whose
    // output is the built-in synth.
    const std::string libPath = cfg.GetString(SettingLibrary, FirstStart);
    // Counts as no outputs when there is no engine link.
    const int outputs = EngineLink() ? static_cast<int>(EngineLink()->Ports().Outputs.size()) : 0;
    // Three ways follow. A stored path whose file exists is loaded. Without a stored path the
    // first start runs. A stored path whose file is gone leads to a new FirstLibrary.lbr: the
    // default one with no outputs, or one made for the number of outputs found.
    m_libraryForm = 3;
    if (libPath != FirstStart && FileIsPresent(libPath))
        loadLibrary(libPath);
    else if (libPath == FirstStart)
        runFirstStart(outputs);
    else if (outputs == 0)
        CreateDefaultInstrLib(UserDataFolder, "FirstLibrary.lbr", m_library);
    else
        CreateFirstInstrLib(UserDataFolder, "FirstLibrary.lbr", m_library, outputs);
    // The meta event templates of the data folder (none when the file is
    // missing or cannot be read).
    try {
        MetaLibrary = std::make_unique<TMetaLibrary>(UserDataFolder + MetaLibraryFileName);
    } catch (const zor::ZorError&) {
        // An empty library in place of null, so the BadLines test below can use the pointer
        // without asking.
        MetaLibrary = std::make_unique<TMetaLibrary>();
    }
    // Lines that are no template of numbers were skipped: said once.
    if (MetaLibrary->BadLines() > 0)
        Ask(GetLangText(12150, "Info"), GetLangTextE(TextMetaLinesSkipped) + "\n" + MetaLibrary->Path(), 0);
    InitMidi();
    LoadDataLibraries();
    LoadLineWidthSettings();

    (void)cfg.GetString(SettingGuitarLib, UserDataFolder + "GitLib.glb");
    // Raised only now because FormActivate and FormResize act on it: from here on the next such
    // event may offer recovery and open a file or the start window, which needs the libraries
    // loaded above.
    m_startFlag = true;
    // The controls' hints show in the program's hint window.
    SetHintWindowClassOf<TMyHintWindow>();
    m_switching = false;
    TTapeSongList& songs = Songs();
    songs.BackupInterval = cfg.GetInteger(SettingBackupInterval, 2);
    songs.BackupFolder = cfg.GetString(SettingBackupFolder, DefaultBackupFolder());
    // Takes off trailing slashes: "/backup//" becomes "/backup", while a lone "/" stays because of
    // the size test.
    while (songs.BackupFolder.size() > 1 && songs.BackupFolder.back() == '/')
        songs.BackupFolder.pop_back();
    songs.ReportError = [this](const std::string& text) { Ask(GetLangText(12150, "Info"), text, 0); };
    m_backupTime = 0;
    // Starts the main timer, whose ticks timerEvent passes to TimerTimer.
    setTimerInterval(IdleInterval);
    // A relative path, so the icon is looked for in the working directory; without the file the
    // window keeps the icon it has.
    if (std::filesystem::exists("Score.ICO"))
        setWindowIcon(QIcon(QStringLiteral("Score.ICO")));
    m_recordWarning = false;
    m_currentPosition = 0;
    (void)InitLayoutDefaults();
    SetTransportState(0);
}

// ---------------------------------------------------------------- activation and size

void TOrv::FormActivate()
{
    // Recovery comes first at start, before the start window or a file of
    // the command line; the window system may report the first resize
    // before the first activation, so the resize asks for it too.
    if (m_startFlag && m_created && !m_recoveryOffered) {
        // Set before the call, so that activation or resize events arriving while recovery is
        // running cannot start a second offer.
        m_recoveryOffered = true;
        // The result becomes the new start flag: false means that FormResize will open neither the
        // command line's file nor the start window.
        m_startFlag = OfferRecovery();
    }
}

void TOrv::FormResize()
{
    // The resize can bring a nested resizeEvent and so a second pass through this method. That one
    // meets the minimum size and does not resize again.
    if (width() < MinWidth || height() < MinHeight)
        resize(std::max(width(), MinWidth), std::max(height(), MinHeight));
    FormActivate();
    if (!m_startFlag || !m_created)
        return;
    // Lowered before anything is opened, because opening can resize the window and lead back here;
    // the start would otherwise run twice.
    m_startFlag = false;
    // A file of the command line opens in the start window's place; a song
    // already shown (reopened backups) stays.
    if (!m_args.empty())
        OpenFile(m_args.front(), false, false);
    // Also reached when the command line's file did not lead to a song window, so the user is not
    // left with an empty main window.
    if (!m_songForm)
        ShowStartWindow();
}

void TOrv::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeRightButtons();
    FormResize();
}

void TOrv::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Qt sends this event both when the window becomes active and when it loses that state; the
    // second test lets the first case through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// ---------------------------------------------------------------- closing

bool TOrv::FormCloseQuery()
{
    // While a song is playing, a close request stops it and is refused; the user has to close
    // again to leave.
    if (m_songForm && m_songForm->Control().Playing()) {
        StopBttnClick();
        return false;
    }
    bool canClose = true;
    // A changed library is asked about before the songs. OK writes it back, No gives up the
    // saving, and another answer keeps the window open.
    if (m_library && m_library->Modified) {
        const int r = Ask(GetLangText(12152, "Info"), GetLangTextE(12175), 3);
        if (r == plat::mrOk) {
            // Written back in the form it was read in.
            try {
                SaveInstrLib(m_library->LibName, m_libraryForm, *m_library);
            } catch (const std::exception& e) {
                Ask(GetLangText(12150, "Info"), e.what(), 0);
            }
        } else if (r == plat::mrNo) {
            // Clears the mark so that the test below lets the close go on. A cancelled question or
            // a save that threw leaves it set and so refuses the close; after OK the test relies
            // on the save having cleared it.
            m_library->Modified = false;
        }
        if (m_library->Modified)
            canClose = false;
    }
    if (m_songForm) {
        // Done before the questions, so that the view settings passed on below are taken after the
        // song window has saved its state.
        m_songForm->Control().SaveViewState(true);
        if (TTapeSong* s = ShownSong())
            SaveSongViewSettings(s->ViewSettings);
    }
    TTapeSongList& songs = Songs();
    // Every song is asked about, also after a refusal; no backup is deleted
    // here: closing is not certain until every answer is in.
    for (int i = songs.Count() - 1; i >= 0; --i) {
        TTapeSong& s = *songs.Items(i);
        if (!AskSaveSong(s))
            canClose = false;
    }
    return canClose;
}

// The order is what keeps this working. Playback, input and timers stop first, then the engine
// loses its targets and the ports close. The library is still needed for its name and its closing
// sysex, the song window goes before the songs it shows, and the songs go before the library. The
// window placement is stored last.
void TOrv::FormClose()
{
    // A second call returns here, since the songs and libraries below may be released only once.
    if (m_closing)
        return;
    m_closing = true;
    SaveFreeTextPresets();
    (void)StopPlayBack();
    StopSongInput();
    // From here no TimerTimer or PlayWaitTimerTimer can run against songs that are being deleted.
    m_timers.killAll();
    if (m_engine) {
        // Stops engine messages from being sent to a window that is going away.
        m_engine->setNotifyTarget(nullptr);
        m_engine->setInputTarget(nullptr);
    }
    if (EngineLink())
        EngineLink()->ClosePorts();
    if (MainSettings && m_library)
        MainSettings->SetString(SettingLibrary, m_library->LibName);
    // The ports were closed above, so they are opened again just for this group of messages, with
    // the ports the library uses, and closed right after. Libraries without such messages skip it.
    if (m_library && m_library->HasSysexWithFlag(1) && EngineLink()) {
        TPortSet a, b;
        m_library->GetUsedPorts(a, b);
        EngineLink()->OpenPorts(a, b, m_library->InputPort());
        m_library->SendSysexGroup(1);
        EngineLink()->ClosePorts();
    }
    // The backups go only now that the close is certain; a refused close
    // keeps every song's backup.
    TTapeSongList& songs = Songs();
    if (m_songForm) {
        delete m_songForm;
        m_songForm = nullptr;
    }
    // Runs from the last song down, so that removing one does not shift the places still to come.
    // The backup is deleted first because that call needs the song itself.
    for (int i = songs.Count() - 1; i >= 0; --i) {
        songs.DeleteTempFile(*songs.Items(i));
        songs.DeleteAndFree(i);
    }
    songs.Current = -1;
    m_library.reset();
    // The accordion library was loaded by this window; it goes with it.
    HarmonicaLibrary.reset();
    if (MainSettings) {
        // For a maximised window this is the geometry it would return to; the present one stands
        // in when Qt has no valid normal geometry.
        const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
        // Stored maximised unless the window is normal: a minimised window
        // comes back maximised, not at its last normal size.
        const Qt::WindowStates notNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
        MainSettings->SetWindow(SettingMainPlacement, g.left(), g.top(), g.width(), g.height(),
                                (windowState() & notNormal) != 0);
        (void)MainSettings->GetString(SettingMacroLibrary, "");
    }
}

void TOrv::closeEvent(QCloseEvent* e)
{
    // A refusal leaves everything in place, since FormClose runs only after FormCloseQuery has
    // agreed; ignore() tells Qt to keep the window open.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

void TOrv::OpenHandedOver(const std::string& path)
{
    // A minimised window must be restored first; raising and activating alone would not bring it
    // back on the screen.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // The handed over file takes the place of the usual start, so a later resize must not open the
    // command line's file or the start window on top of it.
    m_startFlag = false;
    OpenFile(path, false, false);
}

void TOrv::StopSongInput()
{
    if (m_songForm)
        m_songForm->Control().StopInputAndPlay();
}

// ---------------------------------------------------------------- messages and timers

bool TOrv::event(QEvent* e)
{
    // Routes the program's own message events by number: engine notifications, MIDI input and the
    // start window's commands. Such an event counts as handled even when its number matches none
    // of the three; other events go to the base class.
    if (e->type() == plat::MessageEvent::eventType()) {
        const plat::Message& m = static_cast<plat::MessageEvent*>(e)->msg;
        if (m.Msg == snr::kNotifyMessage)
            MidiNotification(static_cast<std::uint32_t>(m.WParam), static_cast<std::int32_t>(m.LParam));
        else if (m.Msg == snr::kInputMessage)
            MidiInput(static_cast<std::int32_t>(m.LParam));
        else if (m.Msg == StartCommandMessageId)
            StartWindowCommand(static_cast<int>(m.WParam), m.LParam);
        return true;
    }
    return QWidget::event(e);
}

void TOrv::timerEvent(QTimerEvent* e)
{
    // Translates Qt's timer into the window's own timer number. A timer that is neither of the two
    // goes on to the base class.
    const int id = m_timers.idOf(e);
    if (id == MainTimerId)
        TimerTimer();
    else if (id == PlayWaitTimerId)
        PlayWaitTimerTimer();
    else
        QWidget::timerEvent(e);
}

void TOrv::setTimerInterval(int ms) { m_timers.set(MainTimerId, ms); }

int TOrv::TimerInterval() const { return m_timers.interval(MainTimerId); }

void TOrv::startPlayWait() { m_timers.set(PlayWaitTimerId, PlayWaitInterval); }

bool TOrv::PlayWaitRunning() const { return m_timers.running(PlayWaitTimerId); }

// ---------------------------------------------------------------- host services

void TOrv::SetTempo(int bpm, bool apply)
{
    // Applied: the song's tempo at the player's position changes, one
    // undoable step.
    if (!apply) {
        // Without apply the song is not touched: a visible tempo dialog and the tempo panel merely
        // follow the value.
        if (TTempoDlg* d = TempoWindow(); d && d->isVisible())
            d->SetTempo(bpm);
    } else if (m_songForm) {
        // The position comes from the engine; without a link the change is made at tick 0.
        const TEngineLink* link = EngineLink();
        m_songForm->Control().ChangeTempoAt(link ? link->Position() : 0, bpm);
    }
    // Reached in both modes. An unchanged tempo leaves the panel alone, so repeated reports of the
    // same value cost no redraw.
    if (bpm == m_shownTempo)
        return;
    m_shownTempo = bpm;
    m_tempoPanel->setText(QString::number(bpm));
}

void TOrv::SetTimeDisplay(std::int32_t tick) { UpdatePositionLabels(ShownSong(), tick); }

void TOrv::FocusMainPanel() { m_mainPanel->setFocus(); }

int TOrv::AskYesNo(const std::string& caption, const std::string& text) { return Ask(caption, text, 4); }

int TOrv::AskYesNoAtCursor(const std::string& caption, const std::string& text)
{
    // The flag tells the default Ask to open its box at the mouse pointer without giving the hook
    // another parameter. It holds for this one question and is taken back right after.
    m_askAtCursor = true;
    const int answer = Ask(caption, text, 4);
    m_askAtCursor = false;
    return answer;
}

void TOrv::ShowInformation(const std::string& caption, const std::string& text) { (void)Ask(caption, text, 0); }

std::unique_ptr<TTapePane> TOrv::CreateTapePane(QWidget* parent)
{
    // A replacement hook comes before the built-in pane. Without one the parent has to be a song
    // window, because the pane works on that window's control; another parent gives null.
    if (MakeTapePane)
        return MakeTapePane();
    auto* songForm = dynamic_cast<TSongForm*>(parent);
    if (!songForm)
        return nullptr;
    // This window is itself the factory passed on, through its TPaneWidgetFactory base.
    return std::make_unique<TTapeForm>(songForm, songForm->Control(), static_cast<TPaneWidgetFactory&>(*this));
}

std::unique_ptr<TScorePane> TOrv::CreateScorePane(QWidget* parent, int viewKind)
{
    if (MakeScorePane)
        return MakeScorePane(viewKind);
    // The song window's own notation pane, or the score under the sequencer
    // (kind 3), whose parent is the sequencer side inside the song window.
    auto* songForm = dynamic_cast<TSongForm*>(parent);
    if (!songForm && parent && viewKind == LowerPaneLineScore)
        songForm = dynamic_cast<TSongForm*>(parent->parentWidget());
    // Null when no song window could be found, including for a null parent, as the casts then give
    // null too.
    if (!songForm)
        return nullptr;
    // The pane is placed in the widget it was asked for, while its control comes from the song
    // window found above. For the score under the sequencer these are two different widgets.
    return std::make_unique<TScoreForm>(parent, songForm->Control(), viewKind);
}

void TOrv::LoadHarmonicaLibrary() { EnsureHarmonicaLibrary(); }

void TOrv::SaveHarmonicaLibrary()
{
    // Nothing is loaded, so nothing is written and the file on disk stays as it is.
    if (!HarmonicaLibrary)
        return;
    const std::string path = HarmonicaMapPath();
    try {
        HarmonicaLibrary->SaveToFile(path);
    } catch (const std::exception&) {
        // A failed write is reported with the path and goes no further; the library in memory
        // stays in use.
        Ask(GetLangText(12150, "Info"), GetLangTextE(9327) + " " + path, 0);
    }
}

void TOrv::ShowMidiOutDialog()
{
    if (!m_library)
        return;
    TMIDIOutChangeDlg d(this);
    // The dialog gets the live library and not a copy, unlike the one in MetaEventsClick, so
    // cancelling does not take edits back.
    d.LoadLibrary(m_library.get(), true);
    d.Metronome = m_metronome.get();
    // A copy of the name as it was before the dialog, since the instrument itself may be renamed
    // while the dialog is open; it is compared afterwards.
    const std::string metronomeDevice = m_metronome && m_metronome->Instr ? m_metronome->Instr->DeviceName : "";
    if (OnMidiOutDialog)
        OnMidiOutDialog(d);
    const int result = d.ShowModal();
    // Edits take effect in the list at once, so a renamed metronome device
    // is kept even when the list is cancelled.
    if (m_metronome && m_metronome->Instr && m_metronome->Instr->DeviceName != metronomeDevice && MainSettings)
        m_metronome->SaveToConfig(*MainSettings);
    if (result != plat::mrOk)
        return;
    // After OK the songs in the list take over the library's instrument names first; then the
    // track list is refreshed so that it shows them.
    for (const auto& s : Songs())
        s->UpdateInstrumentNames(*m_library, -1);
    if (m_songForm)
        m_songForm->Control().RefreshTrackList();
}

void TOrv::MetaEventsClick()
{
    if (!MetaLibrary)
        return;
    // The dialog edits a copy. Cancelling simply drops it, and the program's templates stay as
    // they were.
    std::unique_ptr<TMetaLibrary> copy = MetaLibrary->CreateCopy();
    TMetaEventDlg d(this);
    d.SetLibrary(copy.get());
    if (OnMetaEventDialog)
        OnMetaEventDialog(d);
    if (d.ShowModal() != plat::mrOk)
        return;
    // Put to use before it is saved, so the edits hold for this run even if the file cannot be
    // written. The move hands over ownership without moving the object, so the pointer given to
    // the dialog stays good.
    MetaLibrary = std::move(copy);
    try {
        MetaLibrary->Save();
    } catch (const std::exception&) {
        Ask(GetLangText(12150, "Info"), GetLangTextE(12150) + " " + MetaLibrary->Path(), 0);
    }
}

void TOrv::HarmonikaMapClick()
{
    // Without accordion layouts there is nothing to choose from, so the dialog is not opened.
    if (!HarmonicaLibrary || HarmonicaLibrary->Empty())
        return;
    constexpr int SettingAccordionLayout = 1316;
    THarmonikaMapDlg d(this);
    d.Library = Library();
    // The stored index picks the layout shown first, 0 when none was stored; after OK the new
    // choice is written back under the same setting.
    d.Load(*HarmonicaLibrary, MainSettingInt(SettingAccordionLayout, 0));
    d.SetSong(ShownSong());
    d.SetEditable(true);
    if (d.ShowModal() != plat::mrOk)
        return;
    // Reached only after OK, so a cancelled dialog leaves the old library in place. The chosen
    // index is read before TakeLibrary hands the dialog's library over to the program, which then
    // saves it at once.
    HarmonicaLibrary.reset();
    SetMainSettingInt(SettingAccordionLayout, d.SelectedIndex());
    HarmonicaLibrary = d.TakeLibrary();
    SaveHarmonicaLibrary();
}
