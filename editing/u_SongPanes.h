#pragma once
// What the song window asks of the panes it hosts and of the main window
// that hosts it. The song window's logic (TSongControl) talks only to these
// interfaces, so it stays free of the interface toolkit: the sequencer pane
// and the notation pane implement TTapePane and TScorePane, the window that
// owns the song window implements TSongHost, and the song window creates its
// panes through a TPaneFactory.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_MidiMsg.h"
#include "song/u_Undo.h"

class TTapeSong;
class TPart;
class TZor_Canvas;
class TUndoBasisObject;
class TMidiCounterColl;

class TBandClip;
class TGitiStyle;
class TGripTable;
class TStyleObject;
class TTapeClip;
struct TTrackCtrlRequests;
class TCASM_CtabList;
class TVentilMap;
struct TVentilChoice;
struct TVentilToolScore;
struct THarmonicaToolScore;
struct THarmonicaToolSong;

// The range of a recorded take the part finders serve: the start tick of
// the first recorded bar, the end tick (exclusive), the first bar and the
// bar after the last (meter-map numbers, from 1).
struct TRecordRange {
    std::int32_t StartTick = 0, EndTick = 0, FirstBar = 1, EndBar = 2;
};

// Active pane codes of the sequencer side.
namespace panecode {
inline constexpr int Sequencer = 3, EventList = 5, Global = 6, PartEditor = 8, Band = 14, EmbeddedScore = 15;
}

// The lower pane kinds of the sequencer side.
inline constexpr std::uint8_t LowerPaneLineScore = 3, LowerPaneBand = 5;

// The modifier keys held with a key or wheel event.
namespace keyshift {
inline constexpr int Shift = 1, Alt = 2, Ctrl = 4;
}

// Placement of a pane inside the song window.
class TPaneWindow {
public:
    virtual ~TPaneWindow() = default;
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    virtual void ShowPane() = 0;
    [[nodiscard]] virtual bool IsPaneVisible() const = 0;
};

class TScorePane;

// The sequencer side (track list, part roll, event list, part editor, band,
// global pane, embedded score).
class TTapePane : public TPaneWindow {
public:
    [[nodiscard]] virtual int GetActivePane() const = 0;
    // The sequencer's loop: start and end (exclusive) ticks, mode.
    [[nodiscard]] virtual std::int32_t LoopStart() const = 0;
    [[nodiscard]] virtual std::int32_t LoopEnd() const = 0;
    [[nodiscard]] virtual int LoopMode() const = 0;
    virtual void SetLoop(std::int32_t start, std::int32_t end, int mode) = 0;
    // The tick range selected in the sequencer: start and end, -1 each when
    // nothing is selected.
    virtual void GetSelectedRange(std::int32_t& start, std::int32_t& end) const = 0;
    // The embedded score's bar selection, as TScorePane::GetSelectedBarRange
    // gives it; first -1, kind 0 and staff -1 without the embedded score.
    virtual void GetScoreBarSelection(std::int32_t& firstBar, std::int32_t& lastBar, int& kind, int& staff) const = 0;

    virtual void SetSong(TTapeSong* song) = 0;
    virtual void StoreViewState() = 0;
    virtual void StoreToolWindows() = 0;
    virtual void Translate() = 0;
    virtual void ApplyGridOptions() = 0;
    virtual void ShowSequencerTools(bool show) = 0;
    virtual void RefreshTrackList() = 0;
    virtual void ActivateSequencer() = 0;
    virtual void SetStyleUndoButtons(bool undoEnabled, bool redoEnabled) = 0;

    // Editing and refreshes.
    virtual void BeginEdit() = 0;
    virtual void RepaintRulers() = 0;
    virtual void UpdateSongRange() = 0;
    virtual void RebuildEventList() = 0;
    virtual void RefreshGlobalViews() = 0;
    virtual void RefreshTracks() = 0;
    virtual void RefreshAll() = 0;
    virtual void RefreshAfterNoteUndo() = 0;
    virtual void RefreshAfterCtrlUndo() = 0;
    virtual void RefreshGlobalPane() = 0;
    virtual void RefreshBandEditor() = 0;
    virtual void ScoreChanged() = 0;
    virtual void RefreshPartsAndEvents() = 0;
    // Change kind 2: the part goes away.
    virtual void EditorPartChanged(TPart* part, int kind) = 0;
    virtual void SelectPart(int track, TPart* part) = 0;
    virtual void UpdateEventButtons() = 0;
    // The part a take goes into, found or made on the track (-1: the
    // current track; the track found is answered); items go into the record.
    virtual bool FindRecordPart(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range, int& track,
                                TPart*& part) = 0;

    // What the song window's edit services ask after an edit: the score
    // shown inside the sequencer side (nullptr when none is open); a
    // refresh of the part views after a part's events changed, leaving out
    // the view that made the edit (its source code); one track row and its
    // mixer strip redrawn; a track made the only selected one; the parts of
    // the part roll unselected while no editor pane is open.
    [[nodiscard]] virtual TScorePane* EmbeddedScore() const = 0;
    virtual void RefreshAfterPartEdit(int source, int flag) = 0;
    virtual void RedrawTrack(int track) = 0;
    virtual void SelectTrack(int track) = 0;
    virtual void UnselectParts() = 0;

    // What the score under the sequencer hands to the sequencer side: a
    // tick range of a track marked in the part roll, the active pane code
    // (panecode), and its note edits as the part editor hands them: the
    // notes inserted (operation 1), deleted (2) or changed (3) in the part,
    // and the part's old notes replaced by new ones, each one record; code
    // names the view that made the edit.
    virtual void MarkPartRange(int track, std::int32_t from, std::int32_t to, int flag)
    {
        (void)track, (void)from, (void)to, (void)flag;
    }
    virtual void SetActivePane(int code) { (void)code; }
    virtual void MakeNoteUndo(int operation, int code, int flag, std::unique_ptr<TNoteMsgList> notes, TPart* part,
                              int track)
    {
        (void)operation, (void)code, (void)flag, (void)notes, (void)part, (void)track;
    }
    virtual void MakePartUndo(int code, int track, std::unique_ptr<TNoteMsgList> added,
                              std::unique_ptr<TNoteMsgList> removed, TPart* part)
    {
        (void)code, (void)track, (void)added, (void)removed, (void)part;
    }

    // Bar commands: the band editor's selection (first bar, count; first -1
    // without one) and the refresh after bars were inserted, deleted or moved.
    virtual void GetBandSelection(std::int32_t& first, std::int32_t& count) const { first = -1, count = 0; }
    virtual void RefreshAfterBarEdit() {}

    // Keys, step input and remote commands; key codes are virtual-key codes,
    // shift a set of keyshift flags.
    virtual void KeyDownToActivePane(std::uint16_t& key, int shift) { (void)key, (void)shift; }
    virtual void KeyUpToScore(std::uint16_t& key, int shift) { (void)key, (void)shift; }
    [[nodiscard]] virtual bool BandIsTextEditing() const { return false; }
    [[nodiscard]] virtual bool ScoreIsTextEditing() const { return false; }
    [[nodiscard]] virtual bool EventListIsEditing() const { return false; }
    // A text window of a pane has the keyboard focus: the keys that edit
    // its text are its own, not the bar commands of the edit menu.
    [[nodiscard]] virtual bool PaneTextHasFocus() const { return false; }
    virtual void CommitBandText() {}
    virtual void ScoreCommitText() {}
    virtual void ExecuteToolCommand(int slot, int shift) { (void)slot, (void)shift; }
    virtual void StepPlayPosition(std::int32_t ticks) { (void)ticks; }
    virtual void ScoreSelectNoteValue(int code) { (void)code; }
    // After a change of the ticks per quarter: the sequencer's zoom in
    // ticks per pixel, and eighth notes as the embedded score's insert value.
    virtual void SetZoom(double ticksPerPixel) { (void)ticksPerPixel; }
    virtual void ScoreSelectDefaultNoteValue() {}
    virtual void HandleMidiCommand(std::uint32_t message, bool stepInput) { (void)message, (void)stepInput; }
    virtual void DoMouseWheel(int delta, int x, int y, int shift) { (void)delta, (void)x, (void)y, (void)shift; }
    virtual void StopStepInput() {}

    // Playback.
    virtual void ShowPlayPosition(std::int32_t tick, bool alsoSetPosition) = 0;
    virtual void EnableMasterDelta() = 0;
    virtual void DisableMasterDelta() = 0;
    virtual void UpdateActivityMeters() = 0;
    virtual void ClearActivityMeters() = 0;
    virtual void ShowPendingActivities() = 0;
    virtual void ShowTrackActivity(int track) = 0;
    virtual void RedrawTrackVolume(int track) = 0;
    virtual void RedrawMixerController(int track, int controller) = 0;
};

// The notation side: page view (kind 4) or line view (kind 6).
class TScorePane : public TPaneWindow {
public:
    [[nodiscard]] virtual int ViewKind() const = 0;
    [[nodiscard]] virtual bool CanFocus() const = 0;
    virtual void FocusPane() = 0;
    virtual void SetSong(TTapeSong* song, bool pageView) = 0;
    virtual void StoreViewState() = 0;
    virtual void StoreAndReleaseView() = 0;
    virtual void ClearHiddenTracks() = 0;
    virtual void Translate() = 0;
    virtual void ReloadTablatureHeads() = 0;

    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void ZoomInStep() = 0;
    virtual void ZoomOutStep() = 0;

    // The current score layout.
    [[nodiscard]] virtual int GetPageCount() const = 0;
    [[nodiscard]] virtual bool IsPortrait() const = 0;
    [[nodiscard]] virtual bool IsPrinting() const = 0;
    virtual void PrintPage(TZor_Canvas& canvas, int page) = 0;
    [[nodiscard]] virtual std::string GetLayoutName() const = 0;
    [[nodiscard]] virtual int GetCurrentLayoutIndex() const = 0;
    // Opens a new layout from a "Layout.ini" section; whether one was made.
    virtual bool NewLayout(int index) = 0;
    // Shows the layout of the register; false when the pane shows none.
    virtual bool SelectLayout(int index) { (void)index; return false; }
    // One extract per chosen staff of the current layout, and a stored
    // "Layout.ini" style applied to the current layout.
    virtual void SplitIntoExtracts() {}
    virtual void ChangeLayoutStyle() {}
    [[nodiscard]] virtual int CopyLayout(const std::string& name) = 0;
    [[nodiscard]] virtual std::int32_t GetLayoutStartTick() const = 0;
    [[nodiscard]] virtual std::int32_t GetLayoutEndTick() const = 0;
    [[nodiscard]] virtual std::int32_t GetPartStartAtTick(std::int32_t tick) const = 0;
    // First and last selected bar (from 0; first -1 without a selection),
    // selection kind and staff (-1 when none is known).
    virtual void GetSelectedBarRange(std::int32_t& firstBar, std::int32_t& lastBar, int& kind, int& staff) const = 0;
    // The song track shown by a staff of the current layout, -1 when none.
    [[nodiscard]] virtual int GetStaffTrack(int staff) const = 0;

    // Editing, refreshes and playback.
    virtual void ClearMarks() = 0;
    // The part a take recorded from the staff goes into (track -1: the
    // staff's track), and the staff kind; false when none can be made.
    virtual bool GetPartForRange(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range, int staff,
                                 int& track, TPart*& part, int& staffKind) = 0;
    // Every staff of the track shows it as tablature of the accordion layout.
    virtual void SetAccordionTablature(int track, int layoutIndex) = 0;
    virtual void RefreshWithFlags(std::uint32_t flags) = 0;
    // After an edit: the page view re-reads its guide and margin settings
    // and repaints, the line view is rebuilt.
    virtual void RefreshViews() = 0;
    virtual void RedrawViews() = 0;
    virtual void RepaintViews() = 0;
    virtual void RefreshAfterUndo() = 0;
    virtual void ShowUndoPosition(std::int32_t firstBar, std::int32_t lastBar) = 0;
    virtual void SetPlayMarker(std::int32_t tick) = 0;
    virtual void ShowTick(std::int32_t tick, bool playing, bool alsoSetPosition) = 0;

    // Bar commands: the index of the layout the pane's editor edits (-1
    // without an editor), the printed bar of the play position, and the
    // count bars shown at the end of the current layout after an insert
    // (recorded in the record).
    [[nodiscard]] virtual int GetCurrentStaff() const { return -1; }
    [[nodiscard]] virtual std::int32_t GetPrintedBarOfPlayPosition() const { return 1; }
    virtual void ShowAppendedBars(TUndoBasisObject& record, std::int32_t count) { (void)record, (void)count; }

    // What the sequencer side asks of the score under it. The line view
    // scrolls to a track's staff, its staff column marking the track and
    // line (-1: the current line), and shows the bar index as its first bar
    // (its horizontal position); a view without a line (the page view)
    // ignores both. The vertical scroll position (0 without a view), and
    // the bar index (from 0) of the n-th entry of the bar selection (from
    // 0; -1 past the last).
    virtual void ScrollToTrack(int track, int line) { (void)track, (void)line; }
    virtual void SetLinePosition(std::int32_t position) { (void)position; }
    [[nodiscard]] virtual std::int32_t GetVertPosition() const { return 0; }
    [[nodiscard]] virtual std::int32_t GetSelectedBarAt(int n) const { (void)n; return -1; }

    // Keys, step input and remote commands; key codes are virtual-key codes,
    // shift a set of keyshift flags. A key set to 0 was taken.
    virtual void KeyDown(std::uint16_t& key, int shift) { (void)key, (void)shift; }
    virtual void KeyUp(std::uint16_t& key, int shift) { (void)key, (void)shift; }
    // While graphic symbols are inserted: the key left to handle and the
    // hot-key slot it stands for.
    virtual std::uint16_t HandleDigitKey(std::uint16_t key, int& slot) { (void)slot; return key; }
    [[nodiscard]] virtual bool IsTextEditing() const { return false; }
    virtual void CommitTextEdit() {}
    virtual void ExecuteToolCommand(int slot, int shift) { (void)slot, (void)shift; }
    virtual void StepPlayPosition(std::int32_t ticks, int code, bool fromKeyboard)
    {
        (void)ticks, (void)code, (void)fromKeyboard;
    }
    virtual void SelectNoteValue(int code) { (void)code; }
    // Quarter notes as the insert value (after a change of the ticks per
    // quarter).
    virtual void SelectDefaultNoteValue() {}
    virtual void HandleMidiCommand(std::uint32_t message, bool stepInput) { (void)message, (void)stepInput; }
    virtual void MouseWheel(int delta, int x, int y, int shift) { (void)delta, (void)x, (void)y, (void)shift; }
    virtual void ResetPendingList() {}
    virtual void ClearPendingList() {}
    virtual void SelectMacro(int group, int macro) { (void)group, (void)macro; }
    // The score options of the current layout on a page (0-5), from the
    // score commands; both entry points behave alike.
    virtual void OpenScoreOptions(int page) { (void)page; }
    virtual void OpenScoreOptionsAt(int page) { (void)page; }
    // The editor's palette panel above and its tool panel on the left
    // shown or hidden (the choice is kept for the next editor).
    virtual void ShowToolPanel(bool visible) { (void)visible; }
    virtual void ShowLeftPanel(bool visible) { (void)visible; }
    // Step entry from the on-screen keyboard: the held keys as notes from
    // the position, each lasting the length (the step less a 128th note),
    // into a new event list for the
    // part of the current staff. Answers false when no part takes them;
    // else the list, the part and its track, and the notes they
    // replace (none when none).
    virtual bool BuildKeyboardNotes(const std::vector<std::uint8_t>& keys, std::int32_t position,
                                    std::int32_t length, std::unique_ptr<TNoteMsgList>& notes,
                                    std::unique_ptr<TNoteMsgList>& replaced, int& track, TPart*& part)
    {
        (void)keys, (void)position, (void)length, (void)notes, (void)replaced, (void)track, (void)part;
        return false;
    }
};

// Targets of the bar commands, taken from the active pane.
namespace barstarget {
inline constexpr int None = 0, SongBars = 1, PartBars = 7, StaffBars = 14, StavesBars = 21, BandBars = 26;
}

// Operation codes of the insert/delete bars dialog, shared by the bar
// commands and the dialog. Per target the commands use: insert empty = the
// target itself; song bars 2 delete, 4 copy, 5 cut, 6 paste; part bars 8,
// 11, 12, 13; score bars of one staff 15, 18, 19, 20; of several staves 22,
// 23, 24, 25. The others are used without a target.
namespace barscode {
inline constexpr int InsertSongBars = 1, DeleteSongBars = 2, ChangeMeter = 3, CopySongBars = 4, CutSongBars = 5,
                     PasteSongBars = 6, InsertPartBars = 7, DeletePartBars = 8, InsertPartRange = 9,
                     DeletePartRange = 10, CopyPartBars = 11, CutPartBars = 12, PastePartBars = 13,
                     InsertStaffBars = 14, DeleteStaffBars = 15, InsertTrackRange = 16, DeleteTrackRange = 17,
                     CopyStaffBars = 18, CutStaffBars = 19, PasteStaffBars = 20, InsertStavesBars = 21,
                     DeleteStavesBars = 22, CopyStavesBars = 23, CutStavesBars = 24, PasteStavesBars = 25;
}

// What the bars dialog answers for a bar code (GetRange). Fields a code
// leaves unset keep their values.
struct TBarsRange {
    std::int32_t StartTick = -1;
    std::int32_t Length = 0;
    std::uint8_t Numerator = 4, Denominator = 4;
    std::int32_t Count = 0;
    std::int32_t StartBar = 1;
};

// The insert/delete bars dialog as the song window prepares it for one
// operation code (TDeleteInsertBarsDlg). Ticks are song ticks; -1 as start
// or end means "take the play tick".
class TBarsDialog {
public:
    virtual ~TBarsDialog() = default;
    virtual void Setup(TTapeSong* song, std::int32_t playTick, int code, int track, TPart* part,
                       std::int32_t endTick, std::int32_t startTick) = 0;
    // Runs the dialog modally: 1 OK, anything else ends the command.
    [[nodiscard]] virtual int Run() { return 2; }
    // False for the range codes (9, 10, 16, 17), which answer GetTimeRange.
    virtual bool GetRange(TBarsRange& range) const { (void)range; return false; }
    // Start -1 when no unit was chosen.
    virtual void GetTimeRange(std::int32_t& start, std::int32_t& length) const { start = -1, length = 0; }
    virtual void SetBarNumber(std::int32_t bar) { (void)bar; }
    // Code 20: the lyric line the pasted texts go to (setting 7122) when the
    // dialog's lyrics box was enabled and checked; -1 otherwise.
    [[nodiscard]] virtual int LyricMode() const { return -1; }
    // The code Setup prepared the dialog for; 0 when it was left as created.
    [[nodiscard]] virtual int PreparedCode() const { return 0; }
};

// The dialogs of the bar commands, installed by the window that hosts the
// song window. scoreClip: the score-bar clipboard, whose text kinds decide
// whether the lyrics box of paste code 20 is offered.
class TBarDialogs {
public:
    virtual ~TBarDialogs() = default;
    [[nodiscard]] virtual std::unique_ptr<TBarsDialog> CreateBarsDialog(const TTapeClip* scoreClip) = 0;
};

// The harmoniser's choices: the track whose parts are harmonised, the song
// bars (0-based, inclusive), the number of harmony voices (1 to 3) and the
// variant (1 to 3).
struct THarmoniseChoice {
    int Track = 1;
    std::int32_t FirstBar = 0, LastBar = 0;
    int Voices = 1, Variant = 1;
};

// The accompaniment generator's choices: the part filled (on its track)
// over the song bars FromBar to ToBar - 1, and either one instrument of a
// band style with a section type (0 intro, 1 first, 2 repeat, 3 fine), or
// a guitar picking style played staccato or legato with a grip table.
struct TGeneratorChoice {
    int Track = 0;
    TPart* Part = nullptr;
    std::int32_t FromBar = 0, ToBar = 0;
    bool Guitar = false;
    const TStyleObject* Style = nullptr;
    int Instrument = 0;
    int SectionType = 0;
    const TGitiStyle* GuitarStyle = nullptr;
    bool Staccato = false;
    const TGripTable* Grips = nullptr;
};

// The accompaniment routines behind the song window's commands, installed
// once at start-up by the accompaniment side (SetAccompanimentActions).
// Each applies its edit and answers the record to push, nullptr when
// nothing changed.
class TAccompanimentActions {
public:
    virtual ~TAccompanimentActions() = default;
    [[nodiscard]] virtual std::unique_ptr<TUndoBasisObject> Harmonise(TTapeSong& song,
                                                                    const THarmoniseChoice& choice) = 0;
    // message: 0, or the text number of the notice to show (4022 a guitar
    // style without pattern, 4023 no chords in the range).
    [[nodiscard]] virtual std::unique_ptr<TUndoBasisObject> Generate(TTapeSong& song, const TGeneratorChoice& choice,
                                                                   int& message) = 0;
    [[nodiscard]] virtual std::unique_ptr<TUndoBasisObject> TransposeBandChords(TTapeSong& song,
                                                                              std::int32_t semitones) = 0;
    // mode 1 insert, 2 delete; first 1-based.
    [[nodiscard]] virtual std::unique_ptr<TUndoBasisObject> InsertDeleteBandBars(TTapeSong& song, int mode,
                                                                               std::int32_t first,
                                                                               std::int32_t count) = 0;
    [[nodiscard]] virtual std::unique_ptr<TUndoBasisObject> PasteBandBars(TTapeSong& song, std::int32_t first,
                                                                        std::int32_t times,
                                                                        const TBandClip& clip) = 0;
    // Whether the chord symbols of the ticks [from, to) are there and every
    // one of them reads as a chord.
    [[nodiscard]] virtual bool ChordsReadableInRange(const TTapeSong& /*song*/, std::int32_t /*from*/,
                                                     std::int32_t /*to*/)
    {
        return true;
    }
};
void SetAccompanimentActions(TAccompanimentActions* actions);
[[nodiscard]] TAccompanimentActions* AccompanimentActions();

// The dialogs of the song tools, installed by the window that hosts the
// song window: each shows its dialog modally and answers 1 (OK) with the
// choice filled. fromPart: the generator works on the current part of the
// sequencer side.
class TSongToolDialogs {
public:
    virtual ~TSongToolDialogs() = default;
    [[nodiscard]] virtual int AskHarmonise(TTapeSong& song, THarmoniseChoice& choice) = 0;
    [[nodiscard]] virtual int AskGenerator(TTapeSong& song, bool fromPart, TGeneratorChoice& choice) = 0;
    // The fingering tables of the data folder; nullptr when there are none.
    [[nodiscard]] virtual const TZorList<TVentilMap>* ValveTables() { return nullptr; }
    // The fingering dialog on the score's staves with the table names, the
    // staff, its bars (from 0) and its name: 1 OK with the choice and bars.
    [[nodiscard]] virtual int AskValveFingering(const TVentilToolScore& /*score*/,
                                                const std::vector<std::string>& /*tables*/, int /*staff*/,
                                                const std::string& /*staffName*/, TVentilChoice& /*choice*/,
                                                std::int32_t& /*firstBar*/, std::int32_t& /*lastBar*/)
    {
        return 0;
    }
    // The accordion tool's dialog in the mode (0 accompaniment, 1 button
    // labels, 2 push/pull): the song view (nullptr for mode 1) with the
    // staff's song track, the printed range, the staff, its bars (from 0)
    // and name, the layout preselected. 1 OK with the layout chosen (-1
    // none) and the bars.
    [[nodiscard]] virtual int AskHarmonicaTool(int /*mode*/, const THarmonicaToolSong* /*song*/, int /*track*/,
                                               const THarmonicaToolScore& /*printed*/, int /*staff*/,
                                               const std::string& /*staffName*/, int /*preselected*/,
                                               int& /*chosen*/, std::int32_t& /*firstBar*/,
                                               std::int32_t& /*lastBar*/)
    {
        return 0;
    }
    // The CASM editor on a copy of the song's channel tables (nullptr
    // without tables): 1 OK, the copy edited.
    [[nodiscard]] virtual int EditStyleChannels(TCASM_CtabList* /*tables*/) { return 0; }
    // The style player on the song: 1 when it closed with Record down, the
    // recorded event lines handed back.
    [[nodiscard]] virtual int RunStylePlayer(TTapeSong& /*song*/, std::vector<std::string>& /*lines*/) { return 0; }
    // The song analyser on the song; onStart runs just before the analysis
    // replaces the chord symbols and the opening key. 1 OK.
    [[nodiscard]] virtual int RunAnalyser(TTapeSong& /*song*/, const std::function<void()>& /*onStart*/)
    {
        return 0;
    }
    // The key at the start of the song, from the opening key: 1 OK with the
    // chosen key.
    [[nodiscard]] virtual int AskOpeningKey(TTapeSong& /*song*/, std::uint8_t /*key*/, std::uint8_t& /*chosen*/)
    {
        return 0;
    }
    // A key change at the bar from the key in force there: 1 OK with the
    // chosen key.
    [[nodiscard]] virtual int AskKeyChange(std::uint8_t /*key*/, std::int32_t /*bar*/, std::uint8_t& /*chosen*/)
    {
        return 0;
    }
    // Shows the change from one key to the other at the bar: 1 OK.
    [[nodiscard]] virtual int ConfirmKeyChange(std::uint8_t /*from*/, std::uint8_t /*to*/, std::int32_t /*bar*/)
    {
        return 0;
    }
    // The transposition from the key: 1 OK with the semitones and whether
    // the chord symbols go along.
    [[nodiscard]] virtual int AskTranspose(std::uint8_t /*key*/, std::int32_t& /*semitones*/, bool& /*chords*/)
    {
        return 0;
    }
    // The resolution dialog sets the song's ticks per quarter: true when it
    // changed them.
    [[nodiscard]] virtual bool AskResolution(TTapeSong& /*song*/) { return false; }
    // The grip choice of the guitar chords: 1 OK.
    [[nodiscard]] virtual int AskGuitarChords() { return 0; }
    // The stretch range, shown from the two positions: 1 OK with the bars.
    [[nodiscard]] virtual int AskStretch(const std::string& /*from*/, const std::string& /*to*/,
                                         std::int32_t& /*fromBar*/, std::int32_t& /*toBar*/)
    {
        return 0;
    }
    // The MIDI analyser's report of the song: 1 OK.
    [[nodiscard]] virtual int ShowMidiAnalyser(TTapeSong& /*song*/) { return 0; }
    // The controller function over the sequencer range [from, to]: 1 OK
    // with the requests per track it builds.
    [[nodiscard]] virtual int AskFadeOut(TTapeSong& /*song*/, std::int32_t /*from*/, std::int32_t /*to*/,
                                         std::vector<std::unique_ptr<TTrackCtrlRequests>>& /*lists*/)
    {
        return 0;
    }
};

// The band-bar commands of the band editor (target 26). Operations of the
// band bars dialog: 27 insert, 28 delete, 29 copy, 30 paste. The band pane
// installs it for the dialog; the edits default to the installed
// accompaniment actions.
class TBandBarCommands {
public:
    virtual ~TBandBarCommands() = default;
    // Shows the band bars dialog for the operation and selection: 1 OK with
    // the count chosen.
    [[nodiscard]] virtual int ShowBandBarsDialog(int operation, std::int32_t firstBar, std::int32_t count,
                                                 std::int32_t& chosenCount) = 0;
    // mode 1 insert, 2 delete; nullptr when nothing changed.
    [[nodiscard]] virtual std::unique_ptr<TUndoBasisObject> InsertDeleteBandBars(TTapeSong& song, int mode,
                                                                               std::int32_t firstBar,
                                                                               std::int32_t count);
    [[nodiscard]] virtual std::unique_ptr<TUndoBasisObject> PasteBandBars(TTapeSong& song, std::int32_t firstBar,
                                                                        std::int32_t count, const TBandClip& clip);
};

class TPaneFactory {
public:
    virtual ~TPaneFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<TTapePane> CreateTapePane() = 0;
    // viewKind 4 page view, 6 line view.
    [[nodiscard]] virtual std::unique_ptr<TScorePane> CreateScorePane(int viewKind) = 0;
};

// A floating tool window of the song window: its place on the screen.
class TToolWindow {
public:
    virtual ~TToolWindow() = default;
    [[nodiscard]] virtual int Left() const { return 0; }
    [[nodiscard]] virtual int Top() const { return 0; }
    virtual void MoveTo(int left, int top) { (void)left, (void)top; }
    virtual void ShowWindow() {}
    // Whether a screen point lies inside the window (bottom edge excluded).
    [[nodiscard]] virtual bool ContainsScreenPoint(int x, int y) const { (void)x, (void)y; return false; }
};

// The graphic macro picker while it is open: it takes the letter commands.
class TMacroPicker : public TToolWindow {
public:
    // With Shift the group key - 65, else the macro key - 65 of the group.
    virtual void HandleShortcut(char key, bool ctrl) = 0;
    virtual void ClosePicker() = 0;
    // Scrolls its list.
    virtual void FormMouseWheel(int delta, int x, int y, int shift) { (void)delta, (void)x, (void)y, (void)shift; }
};

// The on-screen keyboard while it is open: it takes every key, and its held
// keys are what step entry enters.
class TKeyboardWindow : public TToolWindow {
public:
    virtual void KeyDown(std::uint16_t key, int shift) { (void)key, (void)shift; }
    virtual void KeyUp(std::uint16_t key, int shift) { (void)key, (void)shift; }
    virtual void SelectLayout(int index) { (void)index; }
    // The track whose instrument sounds the keys (-1: none).
    virtual void SetTrack(int track) { (void)track; }
    [[nodiscard]] virtual std::vector<std::uint8_t> HeldKeys() const { return {}; }
};

// Makes the song window's tool windows; their close boxes call back into the
// song window (closeKeyboard with true: closed by the user; closePicker).
class TToolWindowFactory {
public:
    virtual ~TToolWindowFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<TKeyboardWindow> CreateKeyboard(std::function<void()> closedByUser) = 0;
    [[nodiscard]] virtual std::unique_ptr<TMacroPicker> CreateMacroPicker(std::function<void()> closed) = 0;
};

// The dialogs of a take, installed by the window that hosts the song window.
// Results: 1 OK, 3 discard ("_löschen", Cancel), 2 closed without a choice
// (Escape, close box), which keeps the take.
class TRecordDialogs {
public:
    virtual ~TRecordDialogs() = default;
    // The recording settings (settings 7050-7063, stored on OK).
    [[nodiscard]] virtual int ShowRecordSettings(int channels, bool multiChannel) = 0;
    // How a take of several channels is taken: mode 1 split into tracks, 2
    // one track, 3 the accordion layout of the index.
    [[nodiscard]] virtual int ShowMultiChannel(int layoutIndex, int& mode, int& layout) = 0;
};

// Transport states of the main window.
namespace transport {
inline constexpr int Idle = 1, Playing = 2;
}

// What the song window asks of the main window that hosts it. Menu items
// and buttons go by their names.
class TSongHost {
public:
    virtual ~TSongHost() = default;
    virtual void SetTransportState(int state) = 0;
    virtual void SetViewButtons(int kind, bool printEnabled) = 0;
    // The tempo display; apply: also make it the playing tempo.
    virtual void SetTempo(int bpm, bool apply) = 0;
    virtual void SetTimeDisplay(std::int32_t tick) = 0;
    virtual void BuildScoreMenu(TTapeSong* song) = 0;
    virtual void ClickScoreMenuItem(int index) = 0;
    virtual void BuildWindowMenu() = 0;
    virtual void OpenArrangeMenu(int x, int y) = 0;
    virtual void FocusMainPanel() = 0;
    virtual void StopPlay() = 0;
    virtual void PressPlay() = 0;
    [[nodiscard]] virtual std::int32_t GetCurrentPosition() const = 0;
    virtual void StoreCurrentPosition(std::int32_t value) = 0;

    virtual void SetItemEnabled(const std::string& name, bool enabled) = 0;
    virtual void SetItemVisible(const std::string& name, bool visible) = 0;
    virtual void SetItemChecked(const std::string& name, bool checked) = 0;
    [[nodiscard]] virtual bool IsItemChecked(const std::string& name) const = 0;
    // Caption of a menu item, or hint of a button.
    virtual void SetItemCaption(const std::string& name, const std::string& caption) = 0;
    // The new-extract menu: one entry per section name of "Layout.ini", or,
    // without any, the item itself opens a new extract.
    virtual void FillNewExtractMenu(const std::vector<std::string>& sections) = 0;
    // The score menu's extract items for the layout the notation pane shows:
    // the voice extract unless the kind is 1, the delete item when
    // deletable.
    virtual void EnableExtractMenus(int kind, bool deletable) { (void)kind, (void)deletable; }

    // Message dialogs: 1 Yes or OK, 7 No, 2 closed.
    [[nodiscard]] virtual int AskYesNo(const std::string& caption, const std::string& text) = 0;
    // The same question shown at the mouse cursor.
    [[nodiscard]] virtual int AskYesNoAtCursor(const std::string& caption, const std::string& text)
    {
        return AskYesNo(caption, text);
    }
    virtual void ShowInformation(const std::string& caption, const std::string& text) = 0;
    // While set, the Record button ignores presses.
    virtual void SetMessageShown(bool shown) = 0;

    // Keys and step input: whether a menu item or button is enabled, the
    // hot-key slot of a key (48: none), and the transport commands the keys
    // run.
    [[nodiscard]] virtual bool IsItemEnabled(const std::string& name) const { (void)name; return false; }
    [[nodiscard]] virtual int HotKeySlot(std::uint16_t key) const { (void)key; return 48; }
    virtual void PressRecord() {}
    virtual void BackToStart() {}
    virtual void Zoom(bool in) { (void)in; }
};
