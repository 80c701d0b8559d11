#pragma once
// TSongControl: the logic of the song window (TSongForm) without the
// interface toolkit. It binds one song, opens its view kind with the pane
// that shows it, pushes the undo records of every edit and replays them,
// and prepares and controls playback and recording through the engine link.
// TSongForm (editing/F_Song) is the window around it; tests drive it with
// stand-in panes and a stand-in main window.
//
// Sources:
//   u_SongControl.cpp       binding a song, view kinds, sizing, queries
//   u_SongControl_undo.cpp  pushing, captions, replay and its refreshes
//   u_SongControl_play.cpp  the play record, playback, recording, reports
//   u_SongControl_bars.cpp  the target of the bar commands, the bars dialog
//   u_SongControl_panes.cpp the edit services the panes and their dialogs
//                           call (tempo, track instrument, note, controller
//                           and SysEx edits, controller values at the play
//                           position, part splits)
//
// Edits during playback: the engine plays its own copy of the song (the
// play list). Every record pushed while the song plays makes the engine
// take a fresh copy at the player's position (while recording, on its next
// pass without a jump), so an edit is heard at once and the engine never
// reads what the user-interface thread changes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/u_SongPanes.h"
#include "editing/u_UndoReplay.h"

class TTapeSong;
class TUndoBasisObject;
class TUndoContainer;
class TInstrLib;
class TMetronome;
class TMIDISync;
class TPart;
class TMidiCounterColl;
class TNoteMsg;
class TCtrlMsg;
class TSysexCounter;
struct TResolvedInstr;
template <class T>
class TZorList;
class TTapeClip;
class TMidiCmdInterpreter;
class TPartClip;
class TBandClip;
class TScoreData;
class TPrintTrackList;
namespace scoredraw {
class TScorePages;
}

// What the program hands the song window: its instrument library, its
// metronome and its time-code object (owned by the main window).
struct TSongEnvironment {
    TInstrLib* Library = nullptr;
    const TMetronome* Metronome = nullptr;
    const TMIDISync* Sync = nullptr;
    // The program's bar clipboards (none: the bar commands that need one do
    // nothing): song bars and score bars of several staves, score bars of
    // one staff, part bars, band bars.
    TTapeClip* SongBarClip = nullptr;
    TTapeClip* ScoreBarClip = nullptr;
    TPartClip* PartClip = nullptr;
    TBandClip* BandClip = nullptr;
    // The remote-command table (entries 4 and 5 play, 6 record).
    const TMidiCmdInterpreter* RemoteCommands = nullptr;
};

// The fields of the song's view settings that the song window and its panes
// share: view kind (field 1), lower pane open and kind (3, 4), the score's
// page-view flag (25, among the score editor's tool state) and the part
// editor's track and part (15, 17).
struct TSongViewRecord {
    static std::uint8_t& ViewKind(TTapeSong& song);
    static bool& LowerPaneOpen(TTapeSong& song);
    static std::uint8_t& LowerPaneKind(TTapeSong& song);
    static bool& PageView(TTapeSong& song);
    static std::int32_t& CurrentTrack(TTapeSong& song);
    static TPart* CurrentPart(TTapeSong& song);
    static void SetCurrentPart(TTapeSong& song, TPart* part);
    // The sequencer side's: event list open (field 2), the global pane's
    // view kind (8), the embedded score's vertical position (7) and the
    // part editor's option byte (20).
    static bool& EventListOpen(TTapeSong& song);
    static std::int32_t& GlobalViewKind(TTapeSong& song);
    static std::int32_t& ScorePanePosition(TTapeSong& song);
    static std::uint8_t& EditorOption(TTapeSong& song);
    // The arrangement pane's: its stored flag (6), the first shown track
    // (9), and whether the part tool (10, 11) and the track tool (12, 13)
    // were open, with their left and top on the screen.
    static bool& SequencerStored(TTapeSong& song);
    static std::int32_t& FirstShownTrack(TTapeSong& song);
    static bool& PartToolOpen(TTapeSong& song);
    static std::array<std::int32_t, 2>& PartToolPlace(TTapeSong& song);
    static bool& TrackToolOpen(TTapeSong& song);
    static std::array<std::int32_t, 2>& TrackToolPlace(TTapeSong& song);
    // The band pane's: whether the band tool was open (37) and its left and
    // top on the screen (38).
    static bool& BandToolOpen(TTapeSong& song);
    static std::array<std::int32_t, 2>& BandToolPlace(TTapeSong& song);
};

// How the notes of a take are quantised (settings 7053-7059 at the merge).
struct TRecordQuantise {
    int Mode = 0;                 // 0 eighths, 1 sixteenths, 2 eighth triplets, 3 and above quarters
    bool Triplets = false;        // mode 0: eighth triplets where a beat holds them
    bool QuantiseLengths = false;
    bool LengthToEighths = true;  // else to quarters
    bool Staccato = false;
    bool CutOverlaps = true;
};

// What a take left untaken, for the message after the merge.
struct TTakeReport {
    std::size_t Lost = 0;           // events the engine had no room for
    std::vector<int> ChannelsNotTaken; // 0-based MIDI channels without a track
};

// Song window view kinds.
namespace songview {
inline constexpr std::uint8_t NoPane = 1, Sequencer = 2, Score = 3, Other = 4;
}
// Notation pane view kinds.
inline constexpr int ScorePageView = 4, ScoreLineView = 6;
// Loop mode of a loop over the bars selected in the score.
inline constexpr int ScoreSelectionLoop = 99;
// Recording states.
inline constexpr std::uint8_t RecordingNone = 0, RecordingOn = 2;

// What a bar command works on, read from the active pane (GetBarCommandContext).
struct TBarCommandContext {
    // 3 sequencer, 5 event list, 6 global pane, 8 part editor, 14 band, 15
    // score inside the tape pane, 4 notation pane; 0 without either pane.
    int PaneCode = 0;
    TPart* Part = nullptr; // the song's current part (sequencer and part editor)
    int Target = barstarget::None;
    // First tick of the range and tick of the first bar after it; -1 each
    // when the pane selects no range.
    std::int32_t StartTick = -1, EndTick = -1;
    // Notation selections: 0 no bar selection, 1 bars of one staff, n > 1
    // bars of a whole system of n staves.
    int SelectionKind = 0;
    // Sequencer: the current track (1 to 64); score: the staff index where
    // the selection began.
    int Track = -1;
};

// The bar commands.
enum class TBarCommand { InsertEmpty, Delete, Copy, Cut, Paste };
// The bars-dialog code of a command on a target (song, part, one staff or
// several staves); 0 for any other target.
[[nodiscard]] int BarsDialogCode(int target, TBarCommand command);

// The staff and bars a song tool works on. PrintTracks is null when there
// is no layout, no selected bar or no such staff.
struct TToolStaff {
    int LayoutIndex = -1;
    TScoreData* Score = nullptr;
    const TPrintTrackList* PrintTracks = nullptr;
    std::int32_t FirstBar = -1, LastBar = -1;
    int Staff = -1;
};

class TSongControl {
public:
    // The factory and the host outlive the control.
    TSongControl(TPaneFactory& factory, TSongHost& host, TSongEnvironment env);
    ~TSongControl();
    TSongControl(const TSongControl&) = delete;
    TSongControl& operator=(const TSongControl&) = delete;

    // ---- binding and views (u_SongControl.cpp)
    void SetSong(const std::string& fileName, const std::string& folder, bool band, TTapeSong* song);
    void InitSong();
    void SetViewKind(int kind, bool force);
    void Activate();
    // The window's client size changed.
    void Resize(int width, int height);
    void ArrangePanes();
    void SaveViewState(bool stop);
    void SavePaneSettings();
    void StopInputAndPlay();
    void SetStepInput(bool on);
    void Translate();
    void ReloadDisplayOptions();
    // The program's instrument library was replaced (or freed: nullptr);
    // the window and its song's play record refer to the new one.
    void SetLibrary(TInstrLib* library);
    [[nodiscard]] TInstrLib* Library() const { return m_env.Library; }
    void SetMacroPicker(TMacroPicker* picker) { m_picker = picker; }
    // The dialogs of a take (none installed: no settings dialog, a take of
    // several channels goes into one track).
    void SetRecordDialogs(TRecordDialogs* dialogs) { m_recordDialogs = dialogs; }
    [[nodiscard]] TMacroPicker* MacroPicker() const { return m_picker; }

    // ---- queries and forwarders; neutral answers without the pane
    [[nodiscard]] const std::string& GetSongName() const { return m_fileName; }
    [[nodiscard]] const std::string& Caption() const { return m_fileName; }
    void SaveSong() {}
    void FocusMainPanel();
    void ShowSequencerTools(bool show);
    // The notation pane's palette panel above and tool panel on the left.
    void ShowScoreTopTools(bool on);
    void ShowScoreLeftTools(bool on);
    void ZoomIn();
    void ZoomOut();
    void ZoomPreset1();
    void ZoomPreset2();
    // Pages of the current score layout. Without a notation pane the song's
    // layout of the selected register (SelectArrangement) is laid out by the
    // page driver at the printer's resolution: GetPageCount lays it out
    // afresh, PrintPage draws from that layout (laying out when none is
    // held), so a print loop asks for the count first.
    [[nodiscard]] int GetPageCount();
    [[nodiscard]] bool IsPortrait() const;
    void PrintPage(TZor_Canvas& canvas, int page);
    // The register whose layout is shown: without a notation pane the one
    // printed (kept while the song stays bound; a register that is gone
    // prints the main score); with the notation pane the pane shows
    // it. Whether the register was selected.
    bool SelectArrangement(int index);
    [[nodiscard]] int PrintedArrangement() const { return m_printLayout; }
    // Frees the pages laid out for printing (after a print job).
    void ReleasePrintPages();
    [[nodiscard]] bool IsPrinting() const;
    [[nodiscard]] std::string GetLayoutName() const;
    [[nodiscard]] int GetLayoutIndex() const;
    // The notation pane's extract split and stored-style commands; the
    // layout list is rebuilt after each.
    void SplitScoreVoices();
    void ApplyStoredLayout();
    void SelectScoreLayout(int index);
    void NewScoreLayout(int index);
    // The score commands: the notation pane opens the score options on
    // the arrangement (0), key (1), notes (3), staff (2), page (5) or
    // titles (4) page; nothing without the pane.
    void ScoreSettings();
    void ScoreClefTranspose();
    void ScoreNoteDisplay();
    void ScoreTrackSettings();
    void ScorePageSettings();
    void ScoreTitleTexts();
    [[nodiscard]] int CopyScoreLayout(const std::string& name);
    void UpdateLayoutList();
    void RefreshTrackList();
    void OpenArrangeMenu(int x, int y);
    [[nodiscard]] bool IsBandView() const;
    [[nodiscard]] bool IsBandEditorActive() const;
    [[nodiscard]] bool HasScoreView() const { return m_score != nullptr; }
    [[nodiscard]] bool IsScorePageMode() const;
    [[nodiscard]] bool CanPrint() const;
    // ---- command states of the main window's Edit and Tools items
    // (u_SongControl_menus.cpp)
    // The captions the bar and harmoniser items return to, and those they
    // take for part bars; again after a language change.
    void LoadTexts();
    // The bar selection of the notation pane or of the sequencer side's
    // embedded score: whether it stands on song bars (several staves of the
    // song's own layout); hasSelection when a first bar is selected.
    [[nodiscard]] bool GetBarSelection(bool& hasSelection, bool& severalTracks) const;
    // The Edit items by the active pane (3 sequencer, 5 event list, 6
    // global pane, 8 part editor, 14 band, 15 embedded score, 4 notation
    // pane).
    void UpdateMenusForPane(int paneCode);
    // Bar mode 0 none, 1 song bars, 2 part bars, 3 score bars.
    void UpdateBarMenus(int mode);
    // After a selection change in a pane: paste and the tool items.
    void UpdateToolMenus();
    void UpdateBarStyleMenu();
    // Export as PDF and as Wyb file only from the page view.
    void UpdateExportMenus(int viewKind);
    void PartSelectionChanged();
    // The harmoniser item names the current part ("Harmoniser... 3/Bass");
    // the generator items follow the selected parts.
    void UpdateToolMenuCaptions();
    // The print button follows CanPrint; the items that insert or delete a
    // range in a part are enabled or not.
    void UpdatePrintButton();
    void EnableRangeMenus(bool enabled);
    // The harmoniser and the accompaniment generator (fromPart: on the
    // current part of the sequencer side): the tool dialog asks, the
    // installed accompaniment actions apply, one record is pushed.
    void Harmonise();
    void AccompanimentGenerator(bool fromPart);
    // The valve and slide fingerings (embedded: the score under the
    // sequencer, on its own selection) and the accordion tool (kind 1 button
    // labelling, 0 accompaniment) on the staff selected in the shown score,
    // each one record (nothing while playing).
    void ValveGenerator(bool embedded);
    void HarmonicaTool(int kind);
    // The accordion tool's push/pull generator on the notation pane's staff:
    // the staff takes the chosen layout and its track the layout's treble
    // sound, as one record.
    void HarmonicaPushPullGenerator();
    // The CASM editor on a copy of the song's channel tables; OK keeps the
    // copy.
    void EditStyleChannels();
    // The style player on the song; a recording it hands back becomes
    // tracks 17 to 32 (TakeStylePlayerLines).
    void StylePlayer();
    // The band chords transposed by the semitones (the band option of the
    // global transposition), as one record.
    void TransposeBandChords(std::int32_t semitones);
    // The song analyser: every run that started is one record holding the
    // chord symbols and the opening key as they were.
    void AnalyseSong();
    // The key at the start of the song, as one record.
    void ChangeKey();
    // The key at the player's bar: a key change inserted, or the later one
    // in force removed when its own key is chosen again; one record.
    void InsertKey();
    // The key change in force at the player's bar goes, as one record.
    void DeleteKey();
    // The song and/or the band chords transposed, one record each.
    void GlobalTranspose();
    // New ticks per quarter: every stored time moves, so the undo lists are
    // emptied.
    void ChangeResolution();
    // Grips added to the chord symbols (guitar or ukulele by setting), one
    // record with the chord symbols as they were.
    void SetGuitarChords();
    // The range of every track's single part, from the sequencer side; one
    // record.
    void Stretch();
    // The MIDI analyser's report; OK refreshes the sequencer side.
    void MidiAnalyser();
    // A controller function over the sequencer range (the fade-out), one
    // record; a function that changed nothing says so.
    void GlobalFadeOut();
    // A range was chosen in the sequencer side: the fade-out command applies.
    void EnableFadeOut();
    // The fade-out command is offered with the sequencer side and a range.
    void UpdateFadeOutMenu();
    // The notation pane shows a layout: the voice split commands unless the
    // kind is 1 (a layout of one staff), the delete commands when it may be
    // deleted.
    void UpdateLayoutMenus(int kind, bool deletable);
    // Asks, then deletes the notation pane's current extract (never the main
    // layout) as one record: the pane shows the previous layout first.
    void DeleteScoreExtract();
    // The notation pane's selection in its register layout, or (when
    // embedded is set) that of the score in the sequencer side while it is
    // the active pane.
    [[nodiscard]] TToolStaff SelectedToolStaff(bool embedded) const;
    // The selected staff shows the chord track (second MIDI channel) by the
    // note names of the program's chord map, as one record.
    void PrepareLindforChords();
    // Track conditions (mute, solo, boost) changed: while the song plays the
    // engine plays on with the song as it now is, so the change is heard.
    void TrackConditionsChanged();

    // A song tool changed the song-wide data: the panes refresh as after the
    // replay of a record that answered the redraw flags.
    void RefreshAfterSongTool(std::uint32_t flags);
    // A song tool's record: the song changed, the record pushed, the panes
    // refreshed by the flags.
    void PushToolRecord(std::unique_ptr<TUndoBasisObject> record, std::uint32_t flags);

    // ---- undo (u_SongControl_undo.cpp)
    // Takes the record onto the song's container (nothing without a song or
    // record). A record pushed while the window's song plays makes the
    // engine play on with the song as it now is.
    void AddUndoRecord(TTapeSong* song, std::unique_ptr<TUndoBasisObject> record);
    bool GetUndoCaption(std::string& text) const;
    bool GetRedoCaption(std::string& text) const;
    void UpdateUndoMenu();
    TUndoBasisObject* PopUndo();
    TUndoBasisObject* PopRedo();
    void UndoRedo(bool undo);
    void UndoRedoCommand(bool undo) { UndoRedo(undo); }
    // While set, undo and redo work on that song's records (the style
    // maker's pattern song), and its records change that song.
    void SetUndoSong(TTapeSong* song);
    [[nodiscard]] TTapeSong* UndoSong() const { return m_undoSong; }
    std::uint32_t ApplyPositionMarker(TUndoBasisObject& item);

    // ---- playback and recording (u_SongControl_play.cpp)
    void FillPlayRecord();
    void PreparePlayRange(std::int32_t startTick, std::int32_t endTick);
    void PreparePlayback(std::int32_t tick);
    void StartPlayer();
    void StopPlayback();
    void Play();
    [[nodiscard]] bool CheckRecordStart();
    // Whether the engine accepted the recording.
    bool StartRecording(std::int32_t tick);
    void ClearRecordTrack();
    void SetMetronome(bool on);
    void LoadUpdateFlags();
    void PlayTimerTick(std::int32_t position);
    void SetPlayMarker(std::int32_t tick, bool alsoSetPosition = false);
    [[nodiscard]] std::int32_t GetRewindPosition();
    [[nodiscard]] std::int32_t GetCurrentPosition() const;
    void StoreCurrentPosition(std::int32_t value);
    void ShowTempoAtPosition();
    void UpdateTrackVolumes(std::int32_t tick);
    // The engine's controller report: wParam's high word the track, lParam
    // controller << 16 | value.
    void ApplyMixerUpdate(std::uint32_t wParam, std::int32_t lParam);
    void RedrawMixer();
    void RedrawMixerValues();
    void RedrawMixerTrack(int track);
    void CopyLoopToTape(bool withLoopMode);

    // ---- bar commands (u_SongControl_bars.cpp)
    // The target of a bar command as the active pane offers it; changes
    // nothing. Without a pane every value stays absent (target 0).
    [[nodiscard]] TBarCommandContext GetBarCommandContext() const;
    // Prepares a created bars dialog for a code with the play position as
    // its default position, for the commands that take no context (codes 3,
    // 9, 10). From the notation pane only a one-staff bar selection whose
    // track has a part at the play position prepares it; otherwise the
    // dialog is left as created.
    void SetupBarsDialog(TBarsDialog& dialog, int code) const;
    // ---- edit services of the panes (u_SongControl_panes.cpp)
    // Each runs its action on the song, pushes the record (none when the
    // action made nothing) and refreshes the panes. Source codes name the
    // view that made the edit, which is not reloaded: 4 notation, 5 event
    // list, 9 to 11 the part editor's views, 23 an edit that asks no refresh
    // of the sequencer side.
    static constexpr int SourceNotation = 4, SourceEventList = 5, SourceNoTapeRefresh = 23;
    // The tempo in force at the tick becomes the tempo (also sent to the
    // engine), one undoable step.
    void ChangeTempoAt(std::int32_t tick, std::int32_t tempo);
    // Appends a snapshot of the track's header to the caller's record.
    void RecordTrackHeaderUndo(TUndoBasisObject* record, int track);
    // The track takes the chosen sound: a drum family makes it a drum track
    // (notation 8, type 1), an instrument a melodic one (8 becomes 0, type 1
    // becomes 2, the family's colour); the channel moves to one the device
    // allows for it; bank select and program change at the start of the
    // first part follow. One record (13271).
    void SetTrackInstrument(int track, const TResolvedInstr& choice);
    // The removed notes leave the part and the added ones enter it, one
    // record on the song; nullptr (nothing pushed, both lists freed) without
    // a part or a removed list. The pushed record stays the song's; the
    // caller may append to it at once.
    TUndoBasisObject* ReplaceNoteLists(int source, TTapeSong& song, std::unique_ptr<TZorList<TNoteMsg>> added,
                                       std::unique_ptr<TZorList<TNoteMsg>> removed, TPart* part, int track);
    // Inserts (operation 1) or deletes (2) the notes in the part; the flag
    // goes to the sequencer side's refresh.
    TUndoBasisObject* ApplyNoteListChange(int operation, TTapeSong& song, int flag,
                                          std::unique_ptr<TZorList<TNoteMsg>> notes, TPart* part, int track,
                                          int source);
    // Controller requests (BuildCtrlEditUndo: view code, operation, by
    // controller) on the part; the requests are freed in any case.
    void ApplyNoteEdit(int viewCode, TTapeSong* song, std::unique_ptr<TZorList<TCtrlMsg>> requests,
                       bool byController, TPart* part, int track, int operation);
    // Inserts (1), deletes (2), exchanges (3) or replaces (4) a SysEx event
    // of the part (none: the song's own list, track -1) at the index.
    void ApplySysexEdit(int operation, int source, int index, std::unique_ptr<TSysexCounter> event, TPart* part,
                        int track);
    // The controller's value at the play position on the track, its undo
    // items appended to the caller's record: an earlier change of the
    // controller takes the value; without one the volume goes into the
    // header, any other controller into a new change a quarter note into the
    // part at the track's start (a part "Ctrl" over bar 1 is made when none
    // is there).
    void AddVolumeChange(TUndoBasisObject& record, int track, int value, int controller);
    // Splits the selected parts that span the tick.
    void SplitPartsAt(std::int32_t tick);
    // The dialogs of the bar commands and the band-bar commands (none
    // installed: those commands do nothing).
    void SetBarDialogs(TBarDialogs* dialogs) { m_barDialogs = dialogs; }
    void SetBandBarCommands(TBandBarCommands* band) { m_bandBars = band; }
    void SetSongToolDialogs(TSongToolDialogs* dialogs) { m_toolDialogs = dialogs; }
    [[nodiscard]] const TSongEnvironment& Environment() const { return m_env; }

    // ---- bar commands (u_SongControl_barcmds.cpp, u_SongControl_ranges.cpp)
    // Each takes its target from the active pane, asks the bars dialog for
    // range and options, changes the song through the part, time and score
    // actions and pushes at most one record; a refused or cancelled command
    // pushes nothing and leaves the song as it was. Copy and cut fill a bar
    // clipboard stamped with the song's resolution; a paste from a clipboard
    // of another resolution is refused (12247).
    void CopyBars();
    void CutBars();
    void PasteBars();
    void DeleteBars();
    void InsertEmptyBars();
    // The time signature of a bar range (code 3); refused (12172) when a
    // part boundary would leave the bar grid.
    void ChangeBarStyle();
    // Insert or delete a time range: into the tracks 2-64 (sequencer) or the
    // selected staves, or into the current part.
    void InsertRange();
    void DeleteRange();
    void ExtendPart();
    void DeleteRangeFromPart();
    void InsertRangeIntoTracks();
    void DeleteRangeFromTracks();
    // The tape pane's clip paste; the record is pushed even when empty.
    void PasteClipIntoPart(TTapeSong& song, int track, int mode, bool extend, const TPartClip& clip, int n,
                           std::int32_t bar, TPart& part);
    // Whether a transposition is song-wide and whether it takes the band.
    void AskTransposeScope(bool& global, bool& band);
    // False while the graphic macro picker owns the Ctrl and Shift letters.
    [[nodiscard]] bool AcceptsKey(std::uint16_t key, int shift) const;

    // ---- keys, step input and remote commands (u_SongControl_keys.cpp)
    // Key codes are virtual-key codes; a key set to 0 was taken.
    void KeyDown(std::uint16_t& key, int shift);
    void FormKeyUp(std::uint16_t& key, int shift);
    void SendScoreCommand(int command);
    // Slot: a hot-key slot (14-23 note values, 26 dot, 27 triplet, 0 play,
    // 46 undo).
    void PrepareStepFunktions(int slot, bool fromKeyboard);
    [[nodiscard]] int PendingNoteCode(int slot) const;
    void ClearPendingNotes();
    // Message 1111: a packed short message.
    void HandleMidiInput(std::uint32_t message);
    void MouseWheel(int delta, int x, int y, int shift);
    void ShowKeyboard(int layoutIndex);
    void CloseKeyboard(bool closedByUser);
    void SetKeyboardLayout(int index);
    void PlayTrackNote(int track, int key);
    void EnterKeyboardNotes(std::int32_t length);
    void ToggleGraficLibrary(int x, int y);
    void InsertMacro(int group, int macro);
    void SetToolWindowFactory(TToolWindowFactory* factory) { m_toolWindows = factory; }
    [[nodiscard]] TKeyboardWindow* Keyboard() const { return m_keyboard.get(); }
    [[nodiscard]] bool KeyConsumed() const { return m_keyConsumed; }
    [[nodiscard]] bool DotPending() const { return m_dotPending; }
    [[nodiscard]] bool TripletPending() const { return m_tripletPending; }

    // ---- taking a recording (u_SongControl_record.cpp, u_SongControl_quantise.cpp)
    // Takes the engine's recording (ordinals 49, 50, 52) into the song as
    // one undoable edit; the caller releases it (51) afterwards. What was
    // not taken (events beyond the engine's room, channels past track 64) is
    // reported to the user and answered.
    TTakeReport TakeRecording();
    // The style player's recorded lines ("tick-status-data1-data2"): one
    // track "Instr " + channel per channel that has lines, on the first
    // unused tracks from 17 on (a used track is never written over), as one
    // undoable edit. Lines that are no such four numbers are left out.
    void TakeStylePlayerLines(const std::vector<std::string>& lines);
    // The part finder's rule where no pane serves it: the current part
    // (when the part editor shows it) lengthened to the take, else a new
    // part "Rec" on the first track from the given one (1-64; -1 from 1)
    // that is unused or free over the range.
    static bool FindRecordPartOnTrack(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range,
                                      int& track, TPart*& part);
    // Its first step: the current part of the track when the part editor
    // shows it and it starts at or before the take; lengthened to the take's
    // last bar (one item in the record) unless the next part is in the way.
    static bool TakeCurrentRecordPart(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range,
                                      int track, TPart*& part);
    // A new part "Rec" over the take's bars in the track (items in the
    // record; the track is set up when it was unused); nullptr when none.
    static TPart* InsertRecordPart(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range, int track);
    // The nearest multiple of the step (halves to even); a result outside
    // 32 bits raises the project error.
    [[nodiscard]] static std::int32_t RoundToMultiple(std::int64_t value, std::int32_t step);
    // Rebuilds recorded notes (ticks counted from the song tick origin)
    // on the grid; a note-on without note-off and every other message go.
    static void QuantiseRecordedNotes(const TTapeSong& song, std::int32_t origin, TMidiCounterColl& notes,
                                      const TRecordQuantise& options);
    // The same with the walk's working list held to about `window` entries
    // (0: one list throughout, the plain walk). Every window gives the same
    // notes; the first form uses QuantiseWindow.
    static constexpr int QuantiseWindow = 32;
    static void QuantiseRecordedNotes(const TTapeSong& song, std::int32_t origin, TMidiCounterColl& notes,
                                      const TRecordQuantise& options, int window);

    // ---- state
    [[nodiscard]] TTapeSong* Song() const { return m_song; }
    [[nodiscard]] TTapePane* TapePane() const { return m_tape.get(); }
    [[nodiscard]] TScorePane* ScorePane() const { return m_score.get(); }
    [[nodiscard]] bool Playing() const { return m_playing; }
    [[nodiscard]] bool Stopped() const { return m_stopped; }
    void SetStopped(bool stopped) { m_stopped = stopped; }
    [[nodiscard]] std::uint8_t RecordingState() const { return m_recording; }
    [[nodiscard]] std::int32_t StopPosition() const { return m_stopPosition; }
    [[nodiscard]] std::int32_t RecordStartStaff() const { return m_recordStartStaff; }
    [[nodiscard]] bool StepInputOn() const { return m_stepInput; }
    [[nodiscard]] bool FirstResizePending() const { return m_firstResizePending; }
    [[nodiscard]] const std::string& TemplateName() const { return m_templateName; }
    [[nodiscard]] const std::string& Folder() const { return m_folder; }
    [[nodiscard]] int BottomMargin() const { return m_bottomMargin; }

private:
    void freePanes();
    // The accordion tool in mode 0, 1 or 2 on the selected staff.
    void runHarmonicaTool(int mode);
    void createTapePane();
    void createScorePane();
    void refreshPanes(const TReplayResult& r);
    // The panes after a note-list service: the scores by the record's bars,
    // the part views of the sequencer side unless the source asks none.
    void refreshAfterNoteList(int source, const TTapeSong& song, const TUndoBasisObject& record, int flag);
    // The container undo and redo work on and the song it belongs to.
    [[nodiscard]] TTapeSong* undoTarget() const;
    void reloadPlayList();
    // Bar commands (u_SongControl_barcmds.cpp, u_SongControl_ranges.cpp).
    struct TBarRun {
        TBarCommandContext Context;
        int Code = 0;
        TBarsRange Range;
        std::unique_ptr<TBarsDialog> Dialog;
    };
    [[nodiscard]] bool prepareBarCommand(TBarCommand command, TBarRun& run);
    // Runs an edit that fills the record; a project error on the way undoes
    // what the record holds and is told to the user.
    void runBarEdit(const std::function<void(std::unique_ptr<TUndoBasisObject>&)>& edit);
    void rollBack(std::unique_ptr<TUndoBasisObject>& record);
    // Pushes a record that holds items; an empty one is dropped.
    void pushBarRecord(std::unique_ptr<TUndoBasisObject> record);
    [[nodiscard]] int staffTrack(int staff) const;
    void copyPartBars(const TBarRun& run);
    void copyStavesBars(const TBarRun& run);
    void pastePartBars(const TBarRun& run, TUndoBasisObject& record);
    // The refusal's text number, 0 when the paste went ahead.
    [[nodiscard]] int pasteStaffBars(const TBarRun& run, TUndoBasisObject& record);
    // A created bars dialog prepared for a code without context; nullptr
    // when none is installed or the user did not confirm.
    [[nodiscard]] std::unique_ptr<TBarsDialog> runContextFreeDialog(int code);
    // The dialog of a range code (9, 10) and the part it works on; false when
    // there is none or no range was chosen.
    [[nodiscard]] bool partRangeDialog(int code, int& track, TPart*& part, std::int32_t& start, std::int32_t& length);
    void refreshAfterBars(bool paste, bool insertSongBars);
    void bandBarCommand(TBarCommand command);
    [[nodiscard]] TScoreData* barLayout() const;
    [[nodiscard]] std::vector<int> actedStaves(const TBarRun& run) const;
    void copyScoreStaves(const TBarRun& run, TScoreData* layout);
    void afterCopy(const TTapeClip* tape, const TPartClip* part);
    void rangeIntoTracks(bool insert);
    void closePicker();
    // The layout commands for the layout the notation pane now shows.
    void layoutShown();

    TPaneFactory& m_factory;
    TSongHost& m_host;
    // The captions of LoadTexts, by item name.
    struct TMenuTexts {
        std::string Paste, InsertEmpty, DeleteBars, InsertRange, DeleteRange;
        std::string PastePart, InsertEmptyPart, DeleteBarsPart, InsertRangePart, DeleteRangePart;
        std::string Harmoniser, ExtractQuestion, ExtractCaption;
    } m_menuTexts;
    bool m_menuTextsLoaded = false;
    TSongEnvironment m_env;
    std::unique_ptr<TTapePane> m_tape;
    std::unique_ptr<TScorePane> m_score;
    TMacroPicker* m_picker = nullptr;
    TRecordDialogs* m_recordDialogs = nullptr;
    TBarDialogs* m_barDialogs = nullptr;
    TBandBarCommands* m_bandBars = nullptr;
    TSongToolDialogs* m_toolDialogs = nullptr;
    TToolWindowFactory* m_toolWindows = nullptr;
    std::unique_ptr<TKeyboardWindow> m_keyboard;
    std::unique_ptr<TMacroPicker> m_ownPicker; // the picker ToggleGraficLibrary opened
    bool m_keyConsumed = false, m_dotPending = false, m_tripletPending = false;
    std::int32_t m_stopPosition = 0;
    int m_bottomMargin = 4;
    int m_width = 0, m_height = 0;
    bool m_playing = false, m_stopped = false;
    std::uint8_t m_recording = RecordingNone;
    bool m_stepInput = false;
    std::int32_t m_recordStartStaff = -1;
    // Without a notation pane: the register printed and its laid-out pages.
    int m_printLayout = 0;
    std::unique_ptr<scoredraw::TScorePages> m_pages;
    TTapeSong* m_song = nullptr;     // not owned
    TTapeSong* m_undoSong = nullptr; // not owned
    std::string m_folder, m_fileName, m_templateName;
    bool m_firstResizePending = true;
    bool m_positionFromPane = true;
};
