#pragma once
// What the song window asks of the panes it hosts and of the main window
// that hosts it. The song window's logic (TSongControl) talks only to these
// interfaces, so it stays free of the interface toolkit: the sequencer pane
// and the notation pane implement TTapePane and TScorePane, the window that
// owns the song window implements TSongHost, and the song window creates its
// panes through a TPaneFactory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TTapeSong;
class TPart;
class TZor_Canvas;
class TUndoBasisObject;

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

// The insert/delete bars dialog as the song window prepares it for one
// operation code (TDeleteInsertBarsDlg). Ticks are song ticks; -1 as start
// or end means "take the play tick".
class TBarsDialog {
public:
    virtual ~TBarsDialog() = default;
    virtual void Setup(TTapeSong* song, std::int32_t playTick, int code, int track, TPart* part,
                       std::int32_t endTick, std::int32_t startTick) = 0;
};

class TPaneFactory {
public:
    virtual ~TPaneFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<TTapePane> CreateTapePane() = 0;
    // viewKind 4 page view, 6 line view.
    [[nodiscard]] virtual std::unique_ptr<TScorePane> CreateScorePane(int viewKind) = 0;
};

// The graphic macro picker while it is open: it takes the letter commands.
class TMacroPicker {
public:
    virtual ~TMacroPicker() = default;
    virtual void HandleShortcut(char key, bool ctrl) = 0;
    virtual void ClosePicker() = 0;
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

    // Message dialogs: 1 Yes or OK, 7 No, 2 closed.
    [[nodiscard]] virtual int AskYesNo(const std::string& caption, const std::string& text) = 0;
    virtual void ShowInformation(const std::string& caption, const std::string& text) = 0;
    // While set, the Record button ignores presses.
    virtual void SetMessageShown(bool shown) = 0;
};
