#pragma once
// TScoreForm: the notation pane. It puts the score editor window into its
// host (the song window, or the sequencer side for the score under it),
// hands the window's undo records to the song window, which pushes them,
// and forwards the song window's calls to the window. In the song window
// the window shows the page view and its left tool window switches to the
// line view and back; under the sequencer it shows the line view.
//
// The pane owns the extract commands (F_Score_extracts.cpp): split a layout
// into one extract per staff, copy a layout, make a new extract from a
// "Layout.ini" section, apply a stored style, accordion tablature for a
// track; and it finds or makes the part a recording made in the notation
// view goes into. The extract commands are not recorded for undo: they mark
// the song changed.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include <QWidget>

#include "editing/u_SongPanes.h"
#include "score_editor/K_ScoreEditorBase.h"

class TALScrollBar;
class TPrintSectionData;
class TScoreData;
struct TStaffDefaults;
namespace plat {
class Form;
}
class TScoreEditor;
class TScoreEditorForm;
class TSongControl;

class TScoreForm : public QWidget, public TScorePane, private TScoreEditorOwner {
public:
    TScoreForm(QWidget* parent, TSongControl& control, int viewKind);
    ~TScoreForm() override;

    // The score options dialog on a new extract: shown modally on the
    // layout, its staff defaults on the arrangement page; on OK it has
    // written its result into the layout and answers true and the name.
    using TNewExtractDialog = std::function<bool(TTapeSong& song, TScoreData& layout,
                                                 const TStaffDefaults& defaults, std::string& name)>;
    // Replaceable (tests); without one the score options dialog edits the
    // new extract.
    static void SetNewExtractDialog(TNewExtractDialog dialog);
    // Called with each dialog of the pane before it is shown modally.
    std::function<void(plat::Form&)> OnDialog;

    [[nodiscard]] TScoreEditorForm& EditorWindow() const { return *m_window; }
    // The page view of the window (the window shows it unless switched to
    // the line view; never under the sequencer).
    [[nodiscard]] TScoreEditor& Editor() const;
    [[nodiscard]] TALScrollBar& HorzScrollbar() const;
    [[nodiscard]] TALScrollBar& VertScrollbar() const;

    // ---- TPaneWindow
    void SetBounds(int left, int top, int width, int height) override;
    void ShowPane() override { show(); }
    [[nodiscard]] bool IsPaneVisible() const override { return isVisible(); }

    // ---- TScorePane
    [[nodiscard]] int ViewKind() const override;
    [[nodiscard]] bool CanFocus() const override { return isVisible(); }
    void FocusPane() override;
    void SetSong(TTapeSong* song, bool pageView) override;
    void StoreViewState() override;
    void StoreAndReleaseView() override;
    void ClearHiddenTracks() override;
    void Translate() override;
    void ReloadTablatureHeads() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ZoomInStep() override;
    void ZoomOutStep() override;
    [[nodiscard]] int GetPageCount() const override;
    [[nodiscard]] bool IsPortrait() const override;
    [[nodiscard]] bool IsPrinting() const override { return false; }
    void PrintPage(TZor_Canvas& canvas, int page) override;
    [[nodiscard]] std::string GetLayoutName() const override;
    [[nodiscard]] int GetCurrentLayoutIndex() const override;
    bool NewLayout(int index) override;
    [[nodiscard]] int CopyLayout(const std::string& name) override;
    [[nodiscard]] std::int32_t GetLayoutStartTick() const override;
    [[nodiscard]] std::int32_t GetLayoutEndTick() const override;
    [[nodiscard]] std::int32_t GetPartStartAtTick(std::int32_t tick) const override;
    void GetSelectedBarRange(std::int32_t& firstBar, std::int32_t& lastBar, int& kind, int& staff) const override;
    [[nodiscard]] int GetStaffTrack(int staff) const override;
    void ClearMarks() override;
    bool GetPartForRange(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range, int staff, int& track,
                         TPart*& part, int& staffKind) override;
    void SetAccordionTablature(int track, int layoutIndex) override;
    void RefreshWithFlags(std::uint32_t flags) override;
    void RefreshViews() override;
    void RedrawViews() override;
    void RepaintViews() override;
    void RefreshAfterUndo() override;
    void ShowUndoPosition(std::int32_t firstBar, std::int32_t lastBar) override;
    void SetPlayMarker(std::int32_t tick) override;
    void ShowTick(std::int32_t tick, bool playing, bool alsoSetPosition) override;
    [[nodiscard]] int GetCurrentStaff() const override;
    [[nodiscard]] std::int32_t GetPrintedBarOfPlayPosition() const override;
    void MouseWheel(int delta, int x, int y, int shift) override;
    void SelectNoteValue(int code) override;
    void SelectDefaultNoteValue() override;
    [[nodiscard]] std::int32_t GetVertPosition() const override;
    [[nodiscard]] std::int32_t GetSelectedBarAt(int n) const override;
    [[nodiscard]] bool IsTextEditing() const override;
    void CommitTextEdit() override;
    void ScrollToTrack(int track, int line) override;
    void SetLinePosition(std::int32_t position) override;
    bool SelectLayout(int index) override;
    // A library macro becomes the object to insert (not under the
    // sequencer).
    void SelectMacro(int group, int macro) override;
    // The palette panel and the left tool panel shown or hidden, the window
    // laid out again and the choice stored (settings 1319 and 1318).
    void ShowToolPanel(bool visible) override;
    void ShowLeftPanel(bool visible) override;
    [[nodiscard]] int GetActivePage() const;
    // ---- the host's commands, as the song window (or, under the
    // sequencer, the tape pane) has them
    [[nodiscard]] bool IsPlaying() const;
    void SetStepInput(bool on);
    void Undo();
    // The main window's insert-beats and delete-beats commands.
    void EnableBeatCommands(bool enabled);
    // The open PC-keyboard window sounds the track of the staff edited.
    void SetKeyboardTrack(int track);
    // The main window's stored start position in the line view, else 0.
    [[nodiscard]] std::int32_t GetStartPosition() const;
    // Bars of a whole system selected on a staff while no layout index is
    // current.
    [[nodiscard]] bool HasSystemBarSelection() const;
    // Under the sequencer: the tape pane's play marker moves to the tick.
    void PositionChanged(std::int32_t tick);
    void RefreshPartsAndEvents();
    void OpenArrangeMenu(int x, int y);
    void RecordTrackHeaderUndo(TUndoBasisObject* record, int track);
    void AddVolumeChange(TUndoBasisObject& record, int track, int volume, int controller) override;
    [[nodiscard]] bool UnderSequencer() const override { return m_viewKind == LowerPaneLineScore; }
    // The song window's bar commands and tool dialogs (not under the
    // sequencer).
    void CopyBars();
    void CutBars();
    void PasteBars();
    void DeleteBars();
    void InsertEmptyBars();
    void AccompanimentGenerator();
    void Harmonise();
    void ValveGenerator();
    // Kind 1 accordion button labelling, 0 accordion accompaniment.
    void HarmonicaTool(int kind);
    // The song window's layout items: voice split unless the kind is 1 (a
    // layout of one staff), layout delete when deletable.
    void UpdateLayoutCommands(int kind, bool deletable);
    // ---- the note edits a view hands up as lists, pushed as one record by
    // the song window (under the sequencer through the tape pane): notes
    // inserted (operation 1) or deleted (2) in the part (under the sequencer
    // also changed, 3), and the part's old notes replaced by new ones.
    void MakeNoteUndo(int operation, int flag, std::unique_ptr<TNoteMsgList> notes, TPart* part, int track);
    void MakePartUndo(int track, std::unique_ptr<TNoteMsgList> added, std::unique_ptr<TNoteMsgList> removed,
                      TPart* part);
    // Under the sequencer: a tick range of the track marked in the part
    // roll, and the tape pane's active pane (panecode).
    void MarkPartRange(int track, std::int32_t from, std::int32_t to, int flag);
    void SetActivePane(int code);
    // The shown layout's staves fitted to the song's tracks (the song's own
    // staves of the line view take new tracks) and the line view's snap
    // applied again.
    void SyncTracksFromSong();
    bool BuildKeyboardNotes(const std::vector<std::uint8_t>& keys, std::int32_t position, std::int32_t length,
                            std::unique_ptr<TNoteMsgList>& notes, std::unique_ptr<TNoteMsgList>& replaced,
                            int& track, TPart*& part) override;
    void SplitIntoExtracts() override;
    void ChangeLayoutStyle() override;

    // ---- layouts (the song's view settings: page-view flag, layout index)
    // The main layout; with the page-view flag the current register's when
    // the index is neither 0 nor past the registers.
    [[nodiscard]] TScoreData* GetCurrentLayout() const;
    [[nodiscard]] int FindRegisterIndex(const TScoreData* layout) const;
    void SetLayoutName(const std::string& name);
    [[nodiscard]] std::int32_t GetEighthLength() const;
    // The title, rule and notation options an extract takes from its
    // source.
    static void CopyLayoutOptions(const TScoreData& source, TScoreData& target);
    // The player on at the tick (nothing under the sequencer), then the
    // tempo and position shown.
    void RelocatePlayer(std::int32_t tick);
    // The song window's step entry into the line view: the buffer of held
    // notes into the part of the staff's track (see TLineEditor).
    std::int32_t StepInsertNotes(std::span<const std::array<std::uint8_t, 4>> buffer, int staffIndex, TPart*& part,
                                 std::int32_t endTick, std::int32_t startTick);
    // The song window's tool menus follow the view.
    void UpdateCommandStates();

    // ---- keys, hot-key commands, step input and remote commands handed to
    // the window's commands (F_Score_commands.cpp)
    void KeyDown(std::uint16_t& key, int shift) override;
    void KeyUp(std::uint16_t& key, int shift) override;
    std::uint16_t HandleDigitKey(std::uint16_t key, int& slot) override;
    void ExecuteToolCommand(int slot, int shift) override;
    void StepPlayPosition(std::int32_t ticks, int code, bool fromKeyboard) override;
    void HandleMidiCommand(std::uint32_t message, bool stepInput) override;
    void OpenScoreOptions(int page) override;
    void OpenScoreOptionsAt(int page) override;

    // The page export of the window's export commands: the page chosen
    // (page 1 of a single page without asking; with several pages in the
    // page choice, the page of the active tab preselected), then with
    // toFile an SVG file asked for (its folder kept in setting 1066) and the
    // page written there and put on the clipboard, else put on the
    // clipboard alone. No page chosen: a message, nothing exported
    // (F_Score_export.cpp).
    void ExportPage(bool toFile);
    // The page number (from 1) chosen for an export; 0 when none was.
    [[nodiscard]] int ChooseExportPage();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // ---- TScoreEditorOwner: what the window hands on
    void ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record) override;
    void RefreshPartDisplay() override {}
    // The song window's menus follow the view's bar selection.
    void BarSelectionChanged(bool barsSelected) override;
    void RebuildViews() override;
    [[nodiscard]] const TInstrLib* InstrumentLibrary() const override;

    [[nodiscard]] TScoreEditor* pageView() const;
    // The window's commands reach the song window through these hooks.
    void bindWindowCommands();
    [[nodiscard]] int runDialog(plat::Form& dialog);
    void markChanged();
    // The score options dialog on a new extract's layout: true with the
    // layout written and its name on OK.
    bool editNewExtract(TScoreData& layout, const TStaffDefaults& defaults, std::string& name);
    // A song window command, not run under the sequencer.
    void songWindowCommand(void (TSongControl::*command)());
    // A register of kind 5 with the name and layout; its index.
    int addRegister(const std::string& name, std::unique_ptr<TScoreData> layout);
    // The attributes kept for a part number copied to another, in the
    // song's texts and in the parts of the tracks.
    void copyPartAttributes(int fromPart, int toPart, const std::vector<int>& tracks);

    TSongControl& m_control;
    int m_viewKind;
    TTapeSong* m_song = nullptr;
    TScoreEditorForm* m_window = nullptr; // a child of the pane
    std::string m_arrangeName;             // the shown name of the layout "Arrange"
};
