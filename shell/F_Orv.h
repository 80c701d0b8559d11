#pragma once
// TOrv: the program's main window. It owns what lives for the whole run:
// the instrument library, the link to the MIDI engine, the open-song list's
// backup settings, the main timer and the play-wait timer, and the one song
// window (TSongForm) shown inside its client panel. It serves the song
// window as its host (TSongHost): transport state, tempo and position
// display, menu items and buttons by name.
//
// Sources by topic:
//   F_Orv.cpp            creation, placement, items by name, the host
//                        interface, activation, resize and closing
//   F_Orv_songs.cpp      showing and closing songs, the window menu, the
//                        open limit and the question to save
//   F_Orv_docs.cpp       opening documents by kind, new songs, saving and
//                        export, the library
//   F_Orv_transport.cpp  transport buttons and states, the engine's
//                        notifications (99) and input (1111), the main
//                        timer, backups and their recovery
//   F_Orv_edit.cpp       the bar items of the Edit menu and their dialogs,
//                        keys and the wheel handed to the song window, the
//                        song window's tool windows, the remote commands
//   F_Orv_midi.cpp       the engine set-up at start and the MIDI setup
//                        menu: the thru instrument, the metronome, the time
//                        code and the step keys with their dialogs, the
//                        input device and its filters, the update flags;
//                        the lamps of the open setup dialogs
//   F_Orv_score.cpp      the score-layout menu (ScoreMenu), printing,
//                        printer set-up, the PDF of extracts and the
//                        extract order
//   F_Orv_tools.cpp      the Tools menu's song tools: the analyser, the
//                        MIDI file report, resolution and stretch
//   F_Orv_libraries.cpp  the data libraries of the data folder, the
//                        favourites and guide-line menus, the style
//                        directory commands
//   F_Orv_menus.cpp      the button bar in its two sizes, the tempo
//                        panel's drag, help, web site, file associations
//   F_Orv_start.cpp      the start window and its commands (message 1035),
//                        the start button, the tempo window
//
// Timers are window timers by id (MainTimerId, PlayWaitTimerId); tests call
// the tick handlers directly. The questions the window asks go through
// Ask (the program's message box unless replaced), so tests answer them.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "editing/F_Song.h"
#include "platform/plat_Message.h"
#include "shell/D_ZorPrinter.h"

class QAction;
class TMidiCmdInterpreter;
class TMetronome;
class TMIDISync;
class TMidiInDlg;
class TMidiTimeCodeDlg;
class TStepDlg;
class TAuswahlForm;
class TTempoDlg;
class TThruInstr;
class TStyleDir;
class TEngineLink;
template <class T>
class TZorList;
class QLabel;
class QMenu;
class QMenuBar;
class QToolButton;
class TInstrLib;
class TLayout;
class TTapeSong;
class TTapeSongList;
namespace plat {
class Form;
}
namespace snr {
class TSonarchEngine;
}

// A monitor's area for the placement rule of the main window.
struct TMonitorRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};
struct TWindowBounds {
    int Left = 0, Top = 0, Width = 1250, Height = 760;
    bool Maximised = true;
};
// The stored bounds when a monitor holds them (left and top not outside it,
// the monitor at least as large, left less than its width), else the
// maximised default 1250 x 760 at 0, 0.
[[nodiscard]] TWindowBounds PlaceMainWindow(const TWindowBounds& stored, const std::vector<TMonitorRect>& monitors);

// Names of the recovery backups: "Temp00.tsn" to "Temp99.tsn" directly in
// the folder (any letter case), nothing in subfolders, no folders.
[[nodiscard]] std::vector<std::string> CollectBackupFiles(const std::string& folder);

class TBegleitGeneratorDlg;
class TOrv : public QWidget,
             public TSongHost,
             public TRecordDialogs,
             public TBarDialogs,
             public TSongToolDialogs,
             public TToolWindowFactory,
             private TPaneWidgetFactory {
public:
    static constexpr int MainTimerId = 1, PlayWaitTimerId = 2;
    static constexpr int IdleInterval = 720, StartDelayInterval = 540, PlayInterval = 180, StoppedInterval = 360;
    static constexpr int PlayWaitInterval = 500;
    static constexpr int MinWidth = 900, MinHeight = 500;
    static constexpr int MaxOpenSongs = 5;

    // args: the command line's arguments after the program name.
    explicit TOrv(std::vector<std::string> args = {});
    ~TOrv() override;

    // ---- lifecycle (F_Orv.cpp)
    // The engine whose messages 99 and 1111 come to this window (not owned;
    // set before FormCreate). Without one nothing plays.
    void SetEngine(snr::TSonarchEngine* engine) { m_engine = engine; }
    void FormCreate();
    // Opens the library's ports and registers this window for the engine's
    // notifications and incoming MIDI.
    void InitMidi();
    void FormActivate();
    void FormResize();
    [[nodiscard]] bool FormCloseQuery();
    void FormClose();
    void StopSongInput();
    // A file handed over by a later instance: the window comes to the
    // front and opens it by its kind.
    void OpenHandedOver(const std::string& path);
    // The window's monitors (the screens unless replaced by a test).
    std::function<std::vector<TMonitorRect>()> Monitors;

    // The character set of the window's fonts, from the language
    // (ApplyLanguage).
    std::uint8_t FontCharset = 1;

    // ---- items by name
    [[nodiscard]] bool ItemEnabled(const std::string& name) const;
    [[nodiscard]] bool ItemVisible(const std::string& name) const;
    [[nodiscard]] std::string ItemCaption(const std::string& name) const;
    [[nodiscard]] QAction* Action(const std::string& name) const;
    [[nodiscard]] QToolButton* Button(const std::string& name) const;
    [[nodiscard]] QMenu* WindowMenu() const { return m_windowMenu; }
    // The view, undo and zoom buttons (and the Undo and Redo menu items).
    void ShowTapeBttnClick();
    void ShowScoreButtonClick();
    // The view menu: the sequencer view, the notation view.
    void SequenzerMenuClick();
    // Extras "Harmonika-Bibliothek...": the accordion layout library editor;
    // OK takes its copy as the library and writes it to its file.
    void HarmonikaMapClick();
    // Extras "Optionen..." and the items that open the program options on
    // one of its pages: free text fonts (21), graphic properties (30),
    // notation spacing (29), drum maps (28), guide lines (31). After OK the
    // new settings take effect (ApplyOptions).
    void OptionenClick();
    void FreierTextClick();
    void GrafikRechteckClick();
    void NoteSpacesMenuClick();
    void NotenMapClick();
    // The tablature tuning library: the tunings dialog on the user sets.
    void GuitarTABLibClick();
    void HelpLineSubEditHelpLineClick();
    void ShowOptionsPage(int page);
    void ApplyOptions(bool languageChanged);
    // The output device list on the library; on OK every open song takes
    // the instrument names again and the track list is redrawn.
    void ShowMidiOutDialog();
    void LibraryBttnClick() { ShowMidiOutDialog(); }
    void MIDIOutClick() { ShowMidiOutDialog(); }
    // The meta templates on a copy, taken and written on OK.
    void MetaEventsClick();
    // Tools: the CASM editor on a copy of the song's channel tables, and the
    // style player on the song written as a style file.
    void CASMEditorClick();
    void CASMPlayerClick();
    // Loads "HarmonicaMap.ini" of the data folder when the library is absent.
    void LoadHarmonicaLibrary();
    // Writes the library to "HarmonicaMap.ini"; a failure is reported with
    // the file's name and the old file stays.
    void SaveHarmonicaLibrary();
    void NotationsblattMenuClick();
    // ---- the MIDI setup menu (F_Orv_midi.cpp)
    // "MIDI In...": the input device's port and filters; OK puts the
    // edited copy in the library, reopens the ports, hands over the
    // filters and saves the library.
    void MIDIInClick();
    // Thru on or off as the item's new check mark says; stored.
    void MIDIThruClick();
    void MIDIThruInstumentClick();
    // The step keys; the posting of incoming messages is on while the
    // dialog is open and as it was afterwards.
    void StepRecordingClick();
    void SetupMTCClick();
    void MetronomClick();
    // The time-code mode: receive, send or off, one of the three checked;
    // the marks stay when running time code cannot be stopped.
    void MTCReceiveClick();
    void MTCSendClick();
    void MTCStopClick();
    // The recording settings as for a take of three channels.
    void RecordingEinstellungenClick();
    // Volume, controller and tempo updates during playback: the item's
    // mark, stored (7010, 7012, 7011) and given to the shown song.
    void VolumenaktualisierenClick();
    void CtrlaktualisierenClick();
    void TempoaktualisierenClick();
    [[nodiscard]] TThruInstr* ThruInstr() const { return m_thru.get(); }
    [[nodiscard]] TMetronome* Metronome() const { return m_metronome.get(); }
    [[nodiscard]] TMIDISync* Sync() const { return m_sync.get(); }
    void UndoBttnClick();
    void RedoBttnClick();
    void ZoomInBttnClick();
    void ZoomOutBttnClick();
    [[nodiscard]] QWidget* ClientPanel() const { return m_client; }
    void ApplyLanguage();

    // ---- data libraries of the data folder and their menus
    // (F_Orv_libraries.cpp). A file that cannot be read is reported by its
    // name and its library keeps its defaults; start-up goes on.
    void LoadDataLibraries();
    void LoadVentilMaps();
    void LoadFreeTextPresets();
    void SaveFreeTextPresets();
    // A missing "Styles.ini" is written from the built-in directory first.
    void LoadStyleList();
    void SaveStyleList();
    void LoadMidiMaps();
    void SaveMidiMaps();
    void LoadFavourites();
    void SaveFavourites();
    // The favourites menu: its two commands and a separator, then the
    // favourites from the last to the first.
    void BuildFavouritesMenu();
    void LoadGitiStyles();
    void LoadMacroLibrary();
    void LoadHelpLineLibrary();
    // The guide-line submenu: "none", the library's layouts, a separator
    // and the editing command; the layout of setting 1307 is checked.
    void BuildHelpLineMenu();
    // "none": no guide lines (setting 1307 -1), the pages repainted.
    void HelpLineSubNoneClick();
    // A layout item of the submenu chooses the layout at its place (the
    // first layout stands at place 1); the pages are repainted.
    void HelpLineSubUserLayoutClick(const QAction* item);
    // The check marks follow setting 1307; an index of no layout (one
    // deleted since) becomes -1, "none".
    void UpdateHelpLineChecks();
    // Opens the favourite whose name is the caption's (the first "&" of
    // each side ignored), to be looked at.
    void FavoritenMenuClick(const std::string& caption);
    // The style directory (mode 0), the favourites (1) and a new favourite
    // (2) in the style management dialog; OK takes the edited list and
    // saves it.
    void StyleVerwaltungClick();
    void FavoritenverwaltenClick();
    void zudenFavoritenhinzufgenClick();
    [[nodiscard]] QMenu* FavouritesMenu() const { return m_favouritesMenu; }
    [[nodiscard]] QMenu* HelpLineMenu() const { return m_helpLineMenu; }

    // ---- the button bar and the tempo panel (F_Orv_menus.cpp)
    // Buttons w wide and h high, with or without captions (setting 1115:
    // 58, 52 and captions, else 42, 42 without).
    void ArrangeToolbar(int w, int h, bool captions);
    void ArrangeToolbarFromSettings();
    [[nodiscard]] QLabel* TempoPanel() const { return m_tempoPanel; }
    // Dragging the tempo panel: half a tempo step a pixel, within 30..240;
    // the release applies it to the song.
    void TempoPanelMouseDown(int x, int y);
    void TempoPanelMouseMove(int x, int y, bool leftHeld);
    void TempoPanelMouseUp(int x, int y);
    // The language texts, then the song window's.
    void ApplyLanguageAll();
    void HilfeInhaltMenuClick();
    void WebSiteMenuClick();
    // The file associations of the desktop for the five kinds of file.
    void DateiVerknpfungClick();
    void PopupScoreMenu(int x, int y);

    // ---- songs (F_Orv_songs.cpp)
    void ShowSong(TTapeSong* song, int index, bool fromBand);
    void ChangeToSong(int index);
    void CloseSongWindow(bool songWindow);
    void CloseBttnClick();
    void SongschliessenClick();
    void BuildWindowMenu() override;
    [[nodiscard]] bool CheckOpenLimit();
    [[nodiscard]] bool AskSaveSong(TTapeSong& song);
    void EnableEditMenus(bool on);
    // ---- the start window (F_Orv_start.cpp)
    // Shows the start window in the client area in place of a song window.
    void ShowStartWindow();
    // Message 1035 of the start window: 0 new, 1 open, 2 its last file, 3
    // template or layout, 5 the open song of lParam; others ignored.
    void StartWindowCommand(int code, std::intptr_t lParam);
    void StartBttnClick();
    void ProgrammInfoClick() { ShowStartWindow(); }
    [[nodiscard]] TAuswahlForm* StartWindow() const;
    // The template or layout to start from (code 3): the chosen path, empty
    // when cancelled. The system's file dialog unless replaced.
    std::function<std::string(const std::string& folder)> AskTemplateFile;
    // The tempo window at the tempo button (made once, freed when closed).
    void TempoBttnMouseDown();
    [[nodiscard]] TTempoDlg* TempoWindow() const;
    // With a song window: the metronome on or off (stored by it).
    void SetMetronome(bool on);
    // The position labels: bar:beat:tick and mm:ss:mmm of the song at the
    // tick; "00:00:000" and the time 0 without a song.
    void UpdatePositionLabels(const TTapeSong* song, std::int32_t tick);
    // Menu items: the library and settings file list (its item hidden),
    // the start dialog, the view's check items, the zoom presets.
    void SaveLibMenuClick();
    void RestoreLibMenuClick() {}
    void ShowStartDlgClick() { StartBttnClick(); }
    void ViewMenuMainBttnClick();
    void ViewMenuToolTopClick();
    void ViewMenuToolLeftClick();
    void ViewMainMenuShowMarginClick();
    void Zoom1Click();
    void Zoom2Click();

    // ---- documents (F_Orv_docs.cpp)
    void OpenFile(const std::string& name, bool lookOnly, bool restoreName);
    void OpenSong(const std::string& name, const std::string& folder, bool lookOnly, bool restoreName);
    void ImportSmf(const std::string& name, const std::string& folder);
    void OpenMusicXml(const std::string& name, const std::string& folder);
    void OpenLibrary(const std::string& name, const std::string& folder);
    void OpenBandSong(const std::string& name, const std::string& folder, bool lookOnly);
    void NewSong(const TLayout* templ, bool fromBand);
    void NewBttnClick();
    void LadenMenuClick();
    void AddRecentFile(const std::string& name);
    void UpdateRecentMenu();
    // Writes the song by save kind (1 text, 2 binary, 3 MIDI file, 8 the
    // band song, 9 template) to the path; true when it was written.
    bool SaveSongAs(TTapeSong& song, int kind, const std::string& path);
    // The shown song's band data: a song window opened from a band song file
    // saves that file, any other writes the band song as ".bsn" (kind 8).
    void SaveBandSong();
    void SaveMenuClick();
    void SaveAsMenuClick();
    void SaveAsTemplateMenuClick();
    void ExportMIDIMenuClick();
    // Where a save asks for a name: (title, proposed path, filter) -> the
    // chosen path, empty when cancelled. The system file dialog unless
    // replaced.
    std::function<std::string(const std::string&, const std::string&, const std::string&)> AskSavePath;
    // Called with the open dialog just before it runs modally (a test
    // queues its steps there).
    std::function<void(QWidget& dialog)> OnOpenDialog;
    // The same for the new-song wizard.
    std::function<void(QWidget& dialog)> OnNewSongDialog;
    // Called with the output device list before it is shown (tests drive it).
    std::function<void(QWidget& dialog)> OnMidiOutDialog;
    std::function<void(QWidget& dialog)> OnMetaEventDialog;
    // The import dialog's question whether to open what a damaged file gave.
    std::function<bool(const std::string&, const std::string&)> AskOpenPartialImport;
    // Runs the import dialog: false lets it run modally; a test may press
    // its start button itself.
    std::function<void(QWidget& dialog)> OnImportDialog;

    // ---- transport, timers, backups (F_Orv_transport.cpp)
    void SetTransportState(int state) override;
    [[nodiscard]] int TransportState() const { return m_transportState; }
    void SetViewButtons(int kind, bool printable) override;
    bool StopPlayBack();
    void PlayBttnClick();
    void BackToStartBttnClick();
    void RecordBttnClick();
    void StopBttnClick();
    void PlayWaitTimerTimer();
    void MidiNotification(std::uint32_t wParam, std::int32_t lParam);
    void MidiInput(std::int32_t lParam);
    void TimerTimer();
    void WriteBackups();
    [[nodiscard]] bool OfferRecovery();
    void DeleteBackups();
    [[nodiscard]] int TimerInterval() const;
    [[nodiscard]] bool PlayWaitRunning() const;
    [[nodiscard]] std::int64_t BackupTime() const { return m_backupTime; }
    // Which recovery lines to reopen: the lines -> indexes of the chosen
    // ones, empty when declined. The recovery dialog unless replaced.
    std::function<std::vector<int>(const std::vector<std::string>&)> AskRecovery;

    // ---- score-layout menu and printing (F_Orv_score.cpp)
    // The popup of the song's registers and the extract commands.
    [[nodiscard]] QMenu* ScoreMenu() const { return m_scoreMenu; }
    void ScoreMenuClick(int index);
    void EnableExtractMenus(int kind, bool canDelete) override;
    void neuerAuszugMenuClick(int presetIndex);
    void ArrangesplittenMenuClick();
    void ArrangekopierenMenuClick();
    void ArrangelschenMenuClick();
    void LayoutChangeMenuClick();
    void SortScoreLayoutClick();
    void writePDF_PatchMenuClick();
    void MenuDruckenClick();
    void DruckerEinstellungClick();
    // The run's print job, offered again by the next print dialog.
    [[nodiscard]] const TPrintJob& PrintJob() const { return m_printJob; }
    [[nodiscard]] bool PrintingScore() const { return m_printing; }
    // Called with each of the window's modal dialogs (print, PDF, extract
    // order) just before it runs modally; a test queues its steps there.
    std::function<void(plat::Form&)> OnDialog;
    // Makes the notation pane (view kind 4 page view, 6 line view) in place
    // of the page view's pane (TScoreForm) when set (tests).
    std::function<std::unique_ptr<TScorePane>(int)> MakeScorePane;

    // ---- the Tools menu's song tools (F_Orv_tools.cpp)
    void SonganalyserClick();
    void HarmoniserClick();
    // The Edit menu's key items: a key change at the player's bar inserted
    // (or taken out again), deleted, and the song transposed.
    void TonartClick();
    void TonartInsertClick();
    void TonartDeleteClick();
    void GlobalesTransposeClick();
    // The harmoniser's choice: the first selected track (else the first
    // with parts) and the bars of its part at the play position, or of all
    // its parts; 1 on OK.
    [[nodiscard]] int AskHarmonise(TTapeSong& song, THarmoniseChoice& choice) override;
    // The accompaniment generator's dialog is not part of this window yet.
    [[nodiscard]] int AskGenerator(TTapeSong& song, bool fromPart, TGeneratorChoice& choice) override;
    // The key and transposition dialogs of the key commands, and the
    // resolution dialog, which sets the song's ticks per quarter itself.
    [[nodiscard]] int RunAnalyser(TTapeSong& song, const std::function<void()>& onStart) override;
    [[nodiscard]] int AskOpeningKey(TTapeSong& song, std::uint8_t key, std::uint8_t& chosen) override;
    [[nodiscard]] int AskKeyChange(std::uint8_t key, std::int32_t bar, std::uint8_t& chosen) override;
    [[nodiscard]] int ConfirmKeyChange(std::uint8_t from, std::uint8_t to, std::int32_t bar) override;
    [[nodiscard]] int AskTranspose(std::uint8_t key, std::int32_t& semitones, bool& chords) override;
    [[nodiscard]] bool AskResolution(TTapeSong& song) override;
    [[nodiscard]] int AskGuitarChords() override;
    [[nodiscard]] int AskStretch(const std::string& from, const std::string& to, std::int32_t& fromBar,
                                 std::int32_t& toBar) override;
    [[nodiscard]] int ShowMidiAnalyser(TTapeSong& song) override;
    [[nodiscard]] int AskFadeOut(TTapeSong& song, std::int32_t from, std::int32_t to,
                                 std::vector<std::unique_ptr<TTrackCtrlRequests>>& lists) override;
    // Called with the accompaniment generator dialog before it is shown
    // (tests drive it).
    std::function<void(TBegleitGeneratorDlg&)> OnGeneratorDialog;
    void GuitarchordsClick();
    void MIDIAnalyserMenuClick();
    void Change_ppQ_MenuClick();
    void StretchMenuClick();
    // The accordion tool in mode 0 (accompaniment), 1 (button labels) or 2
    // (push/pull generator) on the score's selected staff and bars.
    void HarmonicaToolClick(int mode);
    // Fingering texts under the notes of the notation pane's selected staff.
    void VentilZuggeneratorClick();
    // The dialogs of those two tools, of the CASM editor and of the style
    // player, for the song window.
    [[nodiscard]] const TZorList<TVentilMap>* ValveTables() override;
    [[nodiscard]] int AskValveFingering(const TVentilToolScore& score, const std::vector<std::string>& tables,
                                        int staff, const std::string& staffName, TVentilChoice& choice,
                                        std::int32_t& firstBar, std::int32_t& lastBar) override;
    [[nodiscard]] int AskHarmonicaTool(int mode, const THarmonicaToolSong* song, int track,
                                       const THarmonicaToolScore& printed, int staff, const std::string& staffName,
                                       int preselected, int& chosen, std::int32_t& firstBar,
                                       std::int32_t& lastBar) override;
    [[nodiscard]] int EditStyleChannels(TCASM_CtabList* tables) override;
    [[nodiscard]] int RunStylePlayer(TTapeSong& song, std::vector<std::string>& lines) override;
    // A volume fade of every playing track over the sequencer range.
    void GlobalesFadeOutClick();
    // Chord note names of the second MIDI channel's track as texts of the
    // score's selected staff, shown with the chord-name map.
    void ScanforLindforChordsClick();

    // ---- the Edit menu's bar items, keys and tool windows (F_Orv_edit.cpp)
    void CopyMenuClick();
    void DeleteCopyMenuClick();
    void InsertMenuClick();
    void DeleteBarsMenuClick();
    void InsertEmptyBarsMenuClick();
    void ChangeBarStyleMenuClick();
    void InsertBeatsMenuClick();
    void DeleteBeatsMenuClick();
    // Every key of this window goes to the song window (not Ctrl+Tab); a
    // key it takes goes no further.
    void FormKeyDown(std::uint16_t& key, int shift);
    void FormKeyUp(std::uint16_t& key, int shift);
    void FormMouseWheel(int shift, int delta, int x, int y);
    [[nodiscard]] std::unique_ptr<TBarsDialog> CreateBarsDialog(const TTapeClip* scoreClip) override;
    [[nodiscard]] std::unique_ptr<TKeyboardWindow> CreateKeyboard(std::function<void()> closedByUser) override;
    [[nodiscard]] std::unique_ptr<TMacroPicker> CreateMacroPicker(std::function<void()> closed) override;
    [[nodiscard]] const TMidiCmdInterpreter* RemoteCommands() const { return m_remote.get(); }
    // Makes the sequencer pane in place of the tape pane (TTapeForm) when
    // set (tests).
    std::function<std::unique_ptr<TTapePane>()> MakeTapePane;

    // ---- the host interface of the song window
    void SetTempo(int bpm, bool apply) override;
    void SetTimeDisplay(std::int32_t tick) override;
    void BuildScoreMenu(TTapeSong* song) override;
    void ClickScoreMenuItem(int index) override;
    void OpenArrangeMenu(int x, int y) override;
    void FocusMainPanel() override;
    void StopPlay() override { (void)StopPlayBack(); }
    void PressPlay() override { PlayBttnClick(); }
    [[nodiscard]] std::int32_t GetCurrentPosition() const override { return m_currentPosition; }
    void StoreCurrentPosition(std::int32_t value) override { m_currentPosition = value; }
    void SetItemEnabled(const std::string& name, bool enabled) override;
    void SetItemVisible(const std::string& name, bool visible) override;
    void SetItemChecked(const std::string& name, bool checked) override;
    [[nodiscard]] bool IsItemChecked(const std::string& name) const override;
    void SetItemCaption(const std::string& name, const std::string& caption) override;
    void FillNewExtractMenu(const std::vector<std::string>& sections) override;
    [[nodiscard]] int AskYesNo(const std::string& caption, const std::string& text) override;
    [[nodiscard]] int AskYesNoAtCursor(const std::string& caption, const std::string& text) override;
    void ShowInformation(const std::string& caption, const std::string& text) override;
    void SetMessageShown(bool shown) override { m_recordWarning = shown; }
    [[nodiscard]] bool IsItemEnabled(const std::string& name) const override { return ItemEnabled(name); }
    [[nodiscard]] int HotKeySlot(std::uint16_t key) const override;
    void PressRecord() override { RecordBttnClick(); }
    void BackToStart() override { BackToStartBttnClick(); }
    void Zoom(bool in) override { in ? ZoomInBttnClick() : ZoomOutBttnClick(); }

    // ---- the dialogs of a take (TRecordDialogs): the recording settings
    // (stored on OK) and the choice for a take of several channels
    [[nodiscard]] int ShowRecordSettings(int channels, bool multiChannel) override;
    [[nodiscard]] int ShowMultiChannel(int layoutIndex, int& mode, int& layout) override;

    // The program's questions and messages: (caption, text, kind of the
    // message box: 0 OK, 3 Yes/No/Cancel, 4 Yes/No) -> 1 Yes or OK, 7 No,
    // 3 Cancel, 2 closed.
    std::function<int(const std::string&, const std::string&, int)> Ask;

    // ---- state
    [[nodiscard]] TSongForm* SongWindow() const { return m_songForm; }
    [[nodiscard]] TTapeSong* ShownSong() const;
    [[nodiscard]] TInstrLib* Library() const { return m_library.get(); }
    [[nodiscard]] bool StartFlag() const { return m_startFlag; }
    [[nodiscard]] bool SwitchingFlag() const { return m_switching; }
    [[nodiscard]] int ShownTempo() const { return m_shownTempo; }
    [[nodiscard]] const std::string& Title() const { return m_title; }
    [[nodiscard]] TTapeSongList& Songs() const;
    // The status line's notice, empty while none is shown.
    [[nodiscard]] std::string StatusText() const;
    // The library's file form as read: 5 text, 3 or 4 binary.
    [[nodiscard]] int LibraryForm() const { return m_libraryForm; }

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::unique_ptr<TTapePane> CreateTapePane(QWidget* parent) override;
    std::unique_ptr<TScorePane> CreateScorePane(QWidget* parent, int viewKind) override;

    void buildItems();
    // The start window's, view and library-list items of the menus.
    void buildStartItems();
    // The first start: the first library (one device per output port), the
    // ports opened, the settings dialog, the chosen port's device named
    // "General Midi" and made the default, the library written.
    void runFirstStart(int outputs);
    void buildScoreMenuItems();
    void buildBarItems(QMenu* editMenu);
    void buildMidiSetupItems(QMenu* menu);
    // Sets the time-code marks: the item checked, the other two not.
    void checkTimeCodeItem(const char* name);
    // Receive (71) or send (70) time code: a running one is stopped first;
    // when it cannot be, the marks stay.
    void startTimeCode(const char* item, void (TEngineLink::*start)());
    void toggleUpdateFlag(const char* item, int setting, bool TTapeSong::*flag);
    // The thru instrument, metronome and time code from the settings, each
    // once; the remote-command table.
    void createMidiObjects();
    // Input activity for the lamps of the open setup dialogs; the idle
    // tick's decay.
    void flashSetupLamps();
    void decaySetupLamps();
    void buildToolItems(QMenu* toolsMenu);
    // The favourites menu's commands, the guide-line submenu and the style
    // directory item.
    void buildLibraryItems();
    // The separators and position captions of the button bar, the tempo
    // panel's drag; the bar in its large size.
    void buildToolbarExtras();
    // The buttons' captions from the language table, or none with small
    // buttons.
    void applyButtonCaptions();
    bool editStyleDirList(int mode, std::unique_ptr<TZorList<TStyleDir>>& list, std::string text);
    // Reports a data file that could not be read or written.
    void reportDataFile(const std::string& path, const std::exception& e);
    // The tempo panel's drag value for the mouse at x.
    [[nodiscard]] int tempoDragValue(int x) const;
    void buildKeyItems(QMenu* editMenu);
    // The remote-command table from the step-record keys (7080-7084).
    void fillRemoteCommands();
    // Hands the song window what it needs of this window.
    void connectSongWindow();
    // Runs one of the window's modal dialogs.
    int runDialog(plat::Form& dialog);
    // Prints the pages from..to (0-based) of the song window's layout.
    void printPages(int from, int to, const TPrintJob& job);
    void placeRightButtons();
    // Waits, with the busy cursor, until the engine's outputs sound.
    void waitForOutputs();
    void tellMissingSoundDevice();
    QAction* addAction(QMenu* menu, const std::string& name, const std::string& caption);
    QToolButton* addButton(const std::string& name, const std::string& caption, void (TOrv::*click)());
    void loadLibrary(const std::string& path);
    // Tells the song window and the open songs' play records which library
    // is current (nullptr while none is).
    void setLibrary(TInstrLib* library);
    // Renames a backup that could not be reopened so that recovery no longer
    // finds it; the file is kept.
    void putAside(const std::string& backup);
    void setTimerInterval(int ms);
    void startPlayWait();
    void setTitle(const std::string& title);
    void freeSongWindow(bool storeView);
    void closeSongInList(TTapeSong* song);
    [[nodiscard]] std::string saveTarget(TTapeSong& song, int kind);
    void saveShownSong();
    // The save kind of Save: 8 for a song opened from a band song file, 1
    // for a text song, else 2.
    [[nodiscard]] static int SongSaveKind(const TTapeSong& song);
    void addToList(std::unique_ptr<TTapeSong> song, bool withBackup, TTapeSong*& added, int& index);

    std::vector<std::string> m_args;
    QMenuBar* m_menuBar = nullptr;
    QWidget* m_mainPanel = nullptr;
    QWidget* m_client = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_scoreMenu = nullptr;
    QMenu* m_newExtractMenu = nullptr;
    int m_checkedRegister = -1; // the checked register item, -1 when none
    TPrintJob m_printJob;
    bool m_printing = false;
    // The next question of the default Ask stands at the mouse cursor.
    bool m_askAtCursor = false;
    QLabel* m_tempoPanel = nullptr;
    QLabel* m_taktLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    bool m_buttonCaptions = true;
    QMenu* m_favouritesMenu = nullptr;
    QMenu* m_helpLineMenu = nullptr;
    // The tempo panel's drag: where it began (x -1: none) and the number
    // shown then.
    int m_tempoDragX = -1, m_tempoDragY = -1, m_tempoDragValue = 120;
    QLabel* m_barPosLabel = nullptr;
    QLabel* m_timePosLabel = nullptr;
    QLabel* m_statusLabel = nullptr; // the status line, hidden without a notice
    bool m_soundChecked = false;
    std::map<std::string, QAction*> m_actions;
    std::map<std::string, QToolButton*> m_buttons;
    plat::WindowTimers m_timers;

    TSongForm* m_songForm = nullptr;
    bool m_startWindow = false;
    QPointer<TAuswahlForm> m_startForm;
    QPointer<TTempoDlg> m_tempoDlg;
    void freeStartWindow();
    bool m_startFlag = false;
    bool m_switching = false;
    bool m_recordWarning = false;
    bool m_created = false;
    bool m_recoveryOffered = false;
    bool m_recovering = false; // backups are being reopened
    bool m_lastSongUnreadable = false; // the last song file opened could not be read
    bool m_closing = false;
    std::int64_t m_backupTime = 0;
    std::int32_t m_currentPosition = 0;
    int m_shownTempo = -1;
    int m_transportState = 0;
    int m_libraryForm = 3;
    std::string m_title;
    std::unique_ptr<TInstrLib> m_library;
    snr::TSonarchEngine* m_engine = nullptr;
    // Songs opened to be looked at: closed when the next document opens.
    std::set<const TTapeSong*> m_lookOnly;
    std::unique_ptr<TMidiCmdInterpreter> m_remote;
    std::unique_ptr<TThruInstr> m_thru;
    std::unique_ptr<TMetronome> m_metronome;
    std::unique_ptr<TMIDISync> m_sync;
    // The setup dialogs while they are open (they get the lamp and the
    // incoming keys).
    QPointer<TMidiInDlg> m_midiInDlg;
    QPointer<TMidiTimeCodeDlg> m_timeCodeDlg;
    QPointer<TStepDlg> m_stepDlg;
    // The key event last handed to the song window and where it arrived.
    struct TKeySeen {
        const QEvent* Event = nullptr;
        int Type = 0;
        int Key = 0;
        std::uint64_t Time = 0;
        QPointer<QWidget> Receiver;
    } m_lastKey;
};
