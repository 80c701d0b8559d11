#pragma once
// TTapeControl: the logic of the tape pane (TTapeForm, sequencer/F_Tape)
// without the interface toolkit. It owns the panes of the sequencer side
// (arrangement pane, event list, one lower pane), lays them out with two
// splitters, keeps the active pane and the selected range, routes keys and
// the wheel, fans the refresh after an edit out to every pane but the one
// that made it, carries out the track commands, finds the part a take goes
// into and builds the undo records of the panes' edits, which the song
// window (TSongControl) pushes. Tests drive it headless with stand-in panes.
//
// Sources:
//   u_TapeControl.cpp         panes, layout, splitters, activation, routing,
//                             play position, range, zoom, refreshes
//   u_TapeControl_tracks.cpp  track commands, the record part, edit builders

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/u_SongPanes.h"
#include "sonarch/u_ActivityList.h"

class TSongControl;
class TTapeSong;
class TPart;
class TUndoBasisObject;
class TTrackHeader;
class TStrCounter;
class TMetaStrCounter;
class TTonartObj;
struct TResolvedInstr;
class TPartClip;
class TSysexCounter;
class TNoteMsg;
class TCtrlMsg;
template <class T>
class TZorList;

// ---------------------------------------------------------------- hosted panes

// A pane the tape pane hosts. Until a pane has its own window it is a least
// stand-in: every operation the tape pane calls notes itself in Calls() and
// does nothing else, and the placement is kept for the layout and the wheel.
class THostedPane : public TPaneWindow {
public:
    struct TRect {
        int Left = 0, Top = 0, Width = 0, Height = 0;
        [[nodiscard]] bool Contains(int x, int y) const
        {
            return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
        }
    };
    void SetBounds(int left, int top, int width, int height) override;
    void ShowPane() override;
    [[nodiscard]] bool IsPaneVisible() const override { return m_visible; }
    [[nodiscard]] const TRect& Rect() const { return m_rect; }
    // The operations called so far, each as its name and its numbers.
    [[nodiscard]] const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // Whether an operation of that name was called since the last clear.
    [[nodiscard]] bool WasCalled(const std::string& name) const;

    virtual void SetSong(TTapeSong* song) { (void)song, Note("SetSong"); }
    virtual void Translate() { Note("Translate"); }
    virtual void Deactivate() { Note("Deactivate"); }
    virtual void SetPlayPosition(std::int32_t tick) { Note("SetPlayPosition", tick); }
    virtual void MouseWheel(int delta, int x, int y, int shift) { Note("MouseWheel", delta, x, y, shift); }

protected:
    // The window follows the placement.
    virtual void ApplyBounds(int left, int top, int width, int height) { (void)left, (void)top, (void)width, (void)height; }
    virtual void ApplyShow() {}
    void Note(const std::string& name, std::int64_t a = INT64_MIN, std::int64_t b = INT64_MIN,
              std::int64_t c = INT64_MIN, std::int64_t d = INT64_MIN);

private:
    TRect m_rect;
    bool m_visible = false;
    std::vector<std::string> m_calls;
};

class TTapeControl;
class TInstrLib;

// The arrangement pane (TSequenzerForm): bar ruler, track list and part
// roll. Its pane buttons act through the tape pane; the button state is
// kept here so a window shows it.
class TArrangePane : public THostedPane {
public:
    explicit TArrangePane(TTapeControl& tape) : m_tape(tape) {}

    // Zoom in ticks per pixel and the first shown bar.
    [[nodiscard]] virtual double GetZoom() const { return m_zoom; }
    virtual void SetZoom(double ticksPerPixel) { m_zoom = ticksPerPixel, Note("SetZoom"); }
    [[nodiscard]] virtual int GetStartBar() const { return 1; }
    // Presses the lower pane's view button: 0 global, 1 and 2 part editor,
    // 3 and 4 line score, 5 band.
    virtual void SetViewButton(int kind);
    [[nodiscard]] int ViewButton() const { return m_viewButton; }
    [[nodiscard]] virtual bool CaptionActive() const { return m_captionActive; }
    virtual void Activate();
    void Deactivate() override { m_captionActive = false, Note("Deactivate"); }
    virtual void ClearPartMarks() { Note("ClearPartMarks"); }
    virtual void UnselectAllParts() { Note("UnselectAllParts"); }
    virtual void SelectPart(int track, TPart* part) { (void)part, Note("SelectPart", track); }
    virtual void UnselectPart(int track, TPart* part) { (void)part, Note("UnselectPart", track); }
    virtual void MarkPartRange(int track, std::int32_t from, std::int32_t to, int flag)
    {
        Note("MarkPartRange", track, from, to, flag);
    }
    virtual void SelectTrack(int track) { Note("SelectTrack", track); }
    virtual void RefreshTrack(int track) { Note("RefreshTrack", track); }
    virtual void RefreshTrackList() { Note("RefreshTrackList"); }
    virtual void RebuildTrackList() { Note("RebuildTrackList"); }
    virtual void ApplyBoost() { Note("ApplyBoost"); }
    virtual void UpdateSongRange() { Note("UpdateSongRange"); }
    virtual void UpdateRulerAndVolume() { Note("UpdateRulerAndVolume"); }
    virtual void RefreshPartRoll() { Note("RefreshPartRoll"); }
    virtual void ShowRangeOnRuler(std::int32_t from, std::int32_t to) { Note("ShowRangeOnRuler", from, to); }
    virtual void ShowLoopRange(int mode) { Note("ShowLoopRange", mode); }
    virtual void DecayActivityMeters() { Note("DecayActivityMeters"); }
    virtual void ClearActivityMeters() { Note("ClearActivityMeters"); }
    virtual void ShowTrackActivity(int level) { Note("ShowTrackActivity", level); }
    // A played note (an entry of the activity ring: track and velocity).
    virtual void ShowNoteActivity(const TActivity& note, int level) { Note("ShowNoteActivity", note.Track(), level); }
    virtual void RedrawTrackVolume(int track) { Note("RedrawTrackVolume", track); }
    virtual void ScrollByBar(int delta) { Note("ScrollByBar", delta); }
    virtual void ShowToolWindows(bool visible) { Note("ShowToolWindows", visible); }
    virtual void EnableMasterDelta() { Note("EnableMasterDelta"); }
    virtual void DisableMasterDelta() { Note("DisableMasterDelta"); }
    virtual void StoreViewState() { Note("StoreViewState"); }

    // The pane buttons: the lower pane kinds 0, 1, 3 and 5; open and close
    // the event list and the lower pane (one of each pair is shown); a click
    // on the caption.
    void ShowLowerClick(int kind);
    void OpenEventClick();
    void CloseEventClick();
    void OpenSplitClick();
    void CloseSplitClick();
    void CaptionClick();
    // The open-lower-pane button's handler, as a press of it.
    void OpenLowerPaneButton() { OpenSplitClick(); }
    [[nodiscard]] bool OpenEventShown() const { return m_openEventShown; }
    [[nodiscard]] bool OpenSplitShown() const { return m_openSplitShown; }
    // The buttons follow the song's view record (the open button is shown
    // while its pane is closed).
    void SyncButtons(bool eventOpen, bool lowerOpen);

protected:
    // The buttons changed: a window shows them.
    virtual void ButtonsChanged() {}
    TTapeControl& m_tape;

private:
    double m_zoom = 0;
    int m_viewButton = 0;
    bool m_captionActive = false;
    bool m_openEventShown = true, m_openSplitShown = true;
};

// The event list (TEventForm).
class TEventPane : public THostedPane {
public:
    virtual void LoadFilterSettings() { Note("LoadFilterSettings"); }
    virtual void StoreFilterSettings() { Note("StoreFilterSettings"); }
    // The part to list; none: nothing.
    virtual void ShowPart(int track, TPart* part) { Note("ShowPart", track, part ? 1 : 0); }
    virtual void RefreshList(bool keepSelection) { Note("RefreshList", keepSelection); }
    virtual void KeyDown(std::uint16_t& key, int shift) { Note("KeyDown", key, shift); }
    virtual void ClearSelection() { Note("ClearSelection"); }
    virtual void SelectMarkedEvents() { Note("SelectMarkedEvents"); }
    virtual void UpdateButtons() { Note("UpdateButtons"); }
    [[nodiscard]] virtual bool IsEditing() const { return false; }
};

// The global track window (TGlobalCtrlForm): mixer, tempo lane, karaoke and
// chord texts.
class TGlobalPane : public THostedPane {
public:
    // 1 mixer, 2 tempo (the lane), 3 karaoke, 4 chords.
    [[nodiscard]] virtual int GetViewKind() const { return m_kind; }
    virtual void SetViewKind(int kind) { m_kind = kind, Note("SetViewKind", kind); }
    [[nodiscard]] bool HasLane() const { return GetViewKind() == 2; }
    virtual void SetStartBar(int bar) { Note("SetStartBar", bar); }
    virtual void SetRange(std::int32_t from, std::int32_t to) { Note("SetRange", from, to); }
    virtual void SetZoom(double ticksPerPixel) { m_zoom = ticksPerPixel, Note("SetZoom"); }
    [[nodiscard]] double Zoom() const { return m_zoom; }
    virtual void RefreshLane() { Note("RefreshLane"); }
    virtual void ReloadChordText() { Note("ReloadChordText"); }
    virtual void ReloadKaraokeText() { Note("ReloadKaraokeText"); }
    virtual void RedrawMixer() { Note("RedrawMixer"); }
    // One strip; soloChanged: every strip may have changed.
    virtual void RedrawStrip(int track, bool soloChanged) { Note("RedrawStrip", track, soloChanged); }
    virtual void RedrawController(int track, int controller) { Note("RedrawController", track, controller); }
    virtual void RedrawVolume(int track) { Note("RedrawVolume", track); }
    virtual void HighlightTrack(int track) { Note("HighlightTrack", track); }
    // The text window of the karaoke and chord views.
    [[nodiscard]] virtual bool TextVisible() const { return GetViewKind() == 3 || GetViewKind() == 4; }
    [[nodiscard]] virtual bool TextHasFocus() const { return false; }
    virtual void ScrollText(bool up) { Note("ScrollText", up); }
    virtual void ClearMarks() { Note("ClearMarks"); }
    virtual void DecayMeters() { Note("DecayMeters"); }
    virtual void ClearMeters() { Note("ClearMeters"); }
    virtual void RaiseMeter(int track, int level) { Note("RaiseMeter", track, level); }

private:
    int m_kind = 1;
    double m_zoom = 0;
};

// The part editor (TEditorForm): piano roll or drum grid with the
// controller editor.
class TEditorPane : public THostedPane {
public:
    virtual void Load(TTapeSong* song, std::int32_t tick, std::int32_t from, std::int32_t to)
    {
        (void)song, Note("Load", tick, from, to);
    }
    virtual void SyncViewFlags() { Note("SyncViewFlags"); }
    virtual void StoreViewFlags() { Note("StoreViewFlags"); }
    virtual void SetRange(std::int32_t from, std::int32_t to) { Note("SetRange", from, to); }
    virtual void ShowTick(std::int32_t tick, bool playing) { Note("ShowTick", tick, playing); }
    virtual void KeyDown(std::uint16_t& key, int shift) { Note("KeyDown", key, shift); }
    virtual void Activate() { Note("Activate"); }
    virtual void GridCommand(int command, int argument) { Note("GridCommand", command, argument); }
    virtual void RedrawGrid() { Note("RedrawGrid"); }
    // Kinds 1, 3, 7-10 reload the part, 2 removes it.
    virtual void PartChanged(TPart* part, std::int32_t tick, int kind) { (void)part, Note("PartChanged", tick, kind); }
    virtual void RefreshViews(int kind) { Note("RefreshViews", kind); }
    virtual void RepaintRuler() { Note("RepaintRuler"); }
    virtual void UpdateTrackButtons() { Note("UpdateTrackButtons"); }
    [[nodiscard]] virtual bool ShowsGrid() const { return true; }
    virtual void StopStepInput() { Note("StopStepInput"); }
    virtual void StepPosition(std::int32_t ticks) { Note("StepPosition", ticks); }
    virtual void MoveCursorByCommand(std::uint32_t message) { Note("MoveCursorByCommand", message); }
    virtual void ApplyGridOptions() { Note("ApplyGridOptions"); }
    virtual void Redraw() { Note("Redraw"); }
    virtual void RedrawEvent(std::int32_t tick) { Note("RedrawEvent", tick); }
};

// The band pane (TBandForm, accompaniment/F_Band).
class TBandPane : public THostedPane {
public:
    virtual void Reload() { Note("Reload"); }
    virtual void StoreToolWindow() { Note("StoreToolWindow"); }
    virtual void ReapplyZoom() { Note("ReapplyZoom"); }
    virtual void RedrawEditor() { Note("RedrawEditor"); }
    virtual void EditorChanged() { Note("EditorChanged"); }
    virtual void GetSelection(std::int32_t& firstBar, std::int32_t& count) const { firstBar = -1, count = 2; }
    [[nodiscard]] virtual bool IsTextEditing() const { return false; }
    virtual void CommitText() { Note("CommitText"); }
    virtual void SetUndoButtons(bool undo, bool redo) { Note("SetUndoButtons", undo, redo); }
    // Whether a style is loaded, and the accompaniment of every instrument
    // group whose switch is down generated from it.
    [[nodiscard]] virtual bool StyleLoaded() const { return false; }
    virtual void GenerateAccompaniment() { Note("GenerateAccompaniment"); }
};

// Makes the hosted panes as children of the tape pane's window.
class THostedPaneFactory {
public:
    virtual ~THostedPaneFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<TArrangePane> CreateArrangePane(TTapeControl& tape) = 0;
    [[nodiscard]] virtual std::unique_ptr<TEventPane> CreateEventPane() = 0;
    [[nodiscard]] virtual std::unique_ptr<TGlobalPane> CreateGlobalPane() = 0;
    [[nodiscard]] virtual std::unique_ptr<TEditorPane> CreateEditorPane() = 0;
    [[nodiscard]] virtual std::unique_ptr<TBandPane> CreateBandPane() = 0;
    // The notation pane in host kind 3 (a line view); none while the
    // notation side offers none.
    [[nodiscard]] virtual std::unique_ptr<TScorePane> CreateLineScorePane() = 0;
    // Keeps the splitter bars where the layout puts them.
    virtual void PlaceSplitter(bool eventList, int left, int top, int width, int height, bool visible)
    {
        (void)eventList, (void)left, (void)top, (void)width, (void)height, (void)visible;
    }
};

// The instrument dialog of track command 9: filled with the track, run
// modally. OK answers the sound chosen (false without device or
// instrument); thruChanged tells whether the dialog changed the thru
// instrument to try sounds.
class TInstrumentChooser {
public:
    virtual ~TInstrumentChooser() = default;
    struct TResult {
        bool Ok = false;
        bool Chosen = false; // a device and an instrument were chosen
        bool ThruChanged = false;
    };
    [[nodiscard]] virtual TResult Choose(const TTrackHeader& track, TResolvedInstr& choice) = 0;
};

// Track commands.
namespace trackcmd {
inline constexpr int ToggleMute = 0, Nothing = 1, MuteBySolo = 2, ToggleSoloFlag = 3, Solo = 4, Unsolo = 5,
                     SetBoost = 6, ClearBoost = 7, Refresh = 8, ChooseInstrument = 9, VolumeChanged = 10,
                     LastController = 14;
}

// Settings of the tape pane.
namespace tapesetting {
inline constexpr int GlobalHeight = 1200, EditorHeight = 1205, ScoreHeight = 1652, BandHeight = 5010,
                     EventWidth = 5011, GlobalViewKind = 1202, RecordGrid = 1235, EditorOption = 1236,
                     BandMode = 5008, BandLoops = 5009;
}

// The band loop count: setting 5009 (default 1) when the band mode (5008)
// is 3, else 0.
[[nodiscard]] int GetBandLoopCount();

// The lower pane kinds.
namespace lowerpane {
inline constexpr std::uint8_t Global = 0, Editor = 1, LineScore = 3, Band = 5;
}

class TTapeControl : public TTapePane {
public:
    // The song window and the pane factory outlive the control; dpi is the
    // screen's, which decides the event list's stored default.
    TTapeControl(TSongControl& songWindow, THostedPaneFactory& panes, int dpi = 96);
    ~TTapeControl() override;
    TTapeControl(const TTapeControl&) = delete;
    TTapeControl& operator=(const TTapeControl&) = delete;

    // ---- placement (the tape pane inside the song window)
    void SetBounds(int left, int top, int width, int height) override;
    void ShowPane() override { m_visible = true; }
    [[nodiscard]] bool IsPaneVisible() const override { return m_visible; }
    // The client size changed.
    void Resize(int width, int height);
    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }

    // ---- panes and layout (u_TapeControl.cpp)
    void SetSong(TTapeSong* song) override;
    [[nodiscard]] TTapeSong* Song() const { return m_song; }
    // The song window the control belongs to (panes install their command
    // handlers there).
    [[nodiscard]] TSongControl& SongWindow() const { return m_window; }
    // The instrument library of the song window.
    [[nodiscard]] const TInstrLib* Library() const;
    [[nodiscard]] TInstrLib* EditableLibrary() const;
    void StoreViewState() override;
    void StoreToolWindows() override;
    void Translate() override;
    void ShowEventPane(bool layout, bool activate);
    void HideEventPane(bool layout);
    void ShowLowerPane(bool layout);
    void HideLowerPanes(bool layout);
    void OpenLowerPane(bool activate);
    void SelectLowerPane(int kind);
    void OpenPartInEditor(int track, TPart* part);
    void LayoutPanes();
    // Mouse moves over the splitters with the left button held (shift: the
    // buttons and keys held; exactly the left button acts), in the
    // splitter's own coordinates.
    static constexpr int LeftButton = 8;
    void SplitterPanelMouseMove(int shift, int x, int y);
    void SplitterPanelEventListMouseMove(int shift, int x, int y);

    [[nodiscard]] TArrangePane* Arrangement() const { return m_arrange.get(); }
    [[nodiscard]] TEventPane* EventList() const { return m_events.get(); }
    [[nodiscard]] TGlobalPane* GlobalPane() const { return m_global.get(); }
    [[nodiscard]] TEditorPane* PartEditor() const { return m_editor.get(); }
    [[nodiscard]] TBandPane* BandPane() const { return m_band.get(); }
    [[nodiscard]] TScorePane* EmbeddedScore() const override { return m_score.get(); }
    [[nodiscard]] int EventListWidth() const { return m_eventWidth; }
    [[nodiscard]] int GlobalHeight() const { return m_globalHeight; }
    [[nodiscard]] int EditorHeight() const { return m_editorHeight; }
    [[nodiscard]] int ScoreHeight() const { return m_scoreHeight; }
    [[nodiscard]] int BandHeight() const { return m_bandHeight; }
    // The splitters: left, top, width, height; shown.
    [[nodiscard]] const THostedPane::TRect& SplitterRect() const { return m_splitter; }
    [[nodiscard]] const THostedPane::TRect& EventSplitterRect() const { return m_eventSplitter; }
    [[nodiscard]] bool SplitterVisible() const { return m_splitterVisible; }
    [[nodiscard]] bool EventSplitterVisible() const { return m_eventSplitterVisible; }

    // ---- active pane and routing
    void SetActivePane(int code);
    [[nodiscard]] int GetActivePane() const override { return m_active; }
    void ActivateSequencer() override;
    void KeyDownToActivePane(std::uint16_t& key, int shift) override;
    void KeyUpToScore(std::uint16_t& key, int shift) override;
    void ExecuteToolCommand(int command, int argument) override;
    void ScoreSelectNoteValue(int code) override;
    void ScoreSelectDefaultNoteValue() override;
    // The point is already in the tape pane's coordinates.
    void DoMouseWheel(int delta, int x, int y, int shift) override;

    // ---- play position, range, zoom
    void SetSongPosition(std::int32_t tick);
    void SetPlayMarker(std::int32_t tick);
    void SetPlayMarkerNoEditor(std::int32_t tick);
    void ShowPlayPosition(std::int32_t tick, bool relocate) override;
    [[nodiscard]] std::int32_t GetPlayPosition() const;
    [[nodiscard]] bool IsPlaying() const;
    void PlayFromPane();
    void StepPlayPosition(std::int32_t ticks) override;
    void SetRange(std::int32_t from, std::int32_t to);
    void SetRangeFromEditor(std::int32_t from, std::int32_t to);
    void SendRangeStart();
    void SyncLoopRange(bool withLoopCount);
    void SetZoom(double ticksPerPixel) override;
    void SetGlobalZoom(double ticksPerPixel);
    void SetGlobalStartBar(int bar);
    [[nodiscard]] int GetStartBar() const;
    [[nodiscard]] std::int32_t LoopStart() const override { return m_rangeFrom; }
    [[nodiscard]] std::int32_t LoopEnd() const override { return m_rangeTo; }
    [[nodiscard]] int LoopMode() const override { return m_loopCount; }
    void SetLoop(std::int32_t start, std::int32_t end, int mode) override;
    void GetSelectedRange(std::int32_t& start, std::int32_t& end) const override;
    void GetScoreBarSelection(std::int32_t& firstBar, std::int32_t& lastBar, int& kind, int& staff) const override;
    // The kind of the embedded score's bar selection; -1 without it.
    [[nodiscard]] int GetScoreBarSelectionKind() const;
    // The bar index of the n-th entry of the embedded score's bar selection;
    // -1 without it or past the last entry.
    [[nodiscard]] std::int32_t GetScoreSelectedBarAt(int n) const;
    // The embedded score starts at the bar index (a bar clicked in the part
    // roll); the track goes with it, the line view shows bars only.
    void SetScoreLinePosition(int track, std::int32_t barIndex);

    // ---- tracks and mixer
    void SelectTrack(int track) override;
    void HighlightTrack(int track);
    void RedrawTrack(int track) override;
    void RedrawMixerStrips();
    void RedrawTrackVolume(int track) override;
    void RedrawMixerController(int track, int controller) override;
    void RefreshGlobalPane() override;
    void UpdateActivityMeters() override;
    void ClearActivityMeters() override;
    void ShowInputActivity(int level);
    void ShowPendingActivities() override;
    void ShowTrackActivity(int track) override;
    void EnableMasterDelta() override;
    void DisableMasterDelta() override;
    void ShowSequencerTools(bool show) override;

    // ---- parts, events, selection
    void SelectPart(int track, TPart* part) override;
    void ReselectPart();
    void SelectPartInSequencer(int track, TPart* part);
    void UnselectPartInSequencer(int track, TPart* part);
    void UnselectParts() override;
    void MarkPartRange(int track, std::int32_t from, std::int32_t to, int flag);
    void EditorPartChanged(TPart* part, int kind) override;
    void BeginEdit() override;
    void SelectionChanged();
    void ClearEventSelection();
    void SelectMarkedEvents();
    void UpdateEventButtons() override;
    [[nodiscard]] bool EventListIsEditing() const override;
    void RebuildEventList() override;
    [[nodiscard]] std::int32_t GetGridTicks();

    // ---- refreshes after edits (source: the pane that made the change)
    void RefreshAfterChordEdit(int source);
    void RefreshAfterLyricEdit(int source);
    void RefreshAfterMetaEdit(int source);
    void RefreshAfterKeyEdit(int source);
    void RefreshAfterTempoEdit(int source);
    void RefreshAfterPartEdit(int source, int flag) override;
    void RefreshAfterBarEdit() override;
    void RefreshPartsAndEvents() override;
    void RefreshAfterEdit();
    void RefreshAll() override;
    void RefreshGlobalViews() override;
    void RefreshTracks() override;
    void RefreshEverything();
    void RepaintRulers() override;
    void UpdateSongRange() override;
    void RefreshAfterNoteUndo() override;
    void RefreshAfterCtrlUndo() override;
    void RefreshBandEditor() override;
    void RefreshBand();
    void ScoreChanged() override;
    void RefreshTrackList() override;
    void ApplyGridOptions() override;

    // ---- score, band, step input
    [[nodiscard]] bool HasScorePane() const { return m_score != nullptr; }
    [[nodiscard]] bool ScoreIsTextEditing() const override;
    void ScoreCommitText() override;
    // The embedded score marks the current track's line and scrolls to it.
    void ScoreMarkTrackLine();
    void StopStepInput() override;
    void HandleMidiCommand(std::uint32_t message, bool stepInput) override;
    void GetBandSelection(std::int32_t& first, std::int32_t& count) const override;
    [[nodiscard]] bool BandIsTextEditing() const override;
    [[nodiscard]] bool PaneTextHasFocus() const override;
    void CommitBandText() override;
    void SetStyleUndoButtons(bool undoEnabled, bool redoEnabled) override;
    // The band pane's accompaniment generated (not while playing, only with a
    // style loaded); the song loops by the band loop count.
    void BandGenerated();

    // ---- track commands, record part, edit builders (u_TapeControl_tracks.cpp)
    // Track 1-64; -1 and other tracks, and commands above 14, do nothing.
    void TrackHeaderCommand(int command, int track, bool refresh);
    // The instrument dialog of command 9 (none installed: the command does
    // nothing).
    void SetInstrumentChooser(TInstrumentChooser* chooser) { m_chooser = chooser; }
    bool FindRecordPart(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range, int& track,
                        TPart*& part) override;
    void ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record);
    void AddUndoObject(TUndoBasisObject& record, int track);
    // Mode as the global actions take it (1 insert, 2 delete, 3 change,
    // 4 move); other: the entry the change leads to.
    void ChangeChordEvents(int mode, int source, bool refresh, const TStrCounter& entry, TStrCounter& other);
    void ChangeLyricEvents(int mode, int source, bool refresh, const TStrCounter& entry, TStrCounter& other);
    void ChangeMetaEvents(int mode, int source, bool refresh, const TMetaStrCounter& meta, int index,
                          const TMetaStrCounter& other);
    // A meta text of a part on the track: 1 insert, 2 delete, 3 change (the
    // part's event equal to meta takes other's data and type), 4 replace.
    void ChangeMetaEvents(int mode, int source, bool refresh, int track, TPart& part, const TMetaStrCounter& meta,
                          const TMetaStrCounter* other);
    void ChangeKey(int mode, int source, bool refresh, const TTonartObj& entry, std::uint8_t key, std::int32_t tick,
                   std::int32_t bar);
    void ChangeKeyEntry(int source, std::int32_t tick, std::int32_t bar, std::uint8_t key);
    void ChangeTempo(int mode, int source, bool refresh, std::int32_t tick, std::int32_t newTempo,
                     std::int32_t newTick, std::int32_t tempo);
    // One tempo entry of a list change: tick, second tick (the new tick of a
    // move), value, saved value.
    struct TTempoEntry {
        std::int32_t Tick = 0, SecondTick = 0, Value = 0, SavedValue = 0;
    };
    // 1 replace the range from the first to the last entry's tick, 2 delete
    // it, 3 exchange values, 4 move entries; one record pushed.
    void ChangeTempoList(int mode, const std::vector<TTempoEntry>& entries);
    // The change itself: applied to the song, its record answered (nullptr
    // for an empty list or another mode).
    [[nodiscard]] static std::unique_ptr<TUndoBasisObject> ApplyTempoList(TTapeSong& song, int mode,
                                                                         const std::vector<TTempoEntry>& entries);
    void UndoRedo(bool undo);
    void Undo();
    // The song window's edits of the panes, unchanged: a clip pasted into a
    // part, a SysEx change, a note list change, a track's start controller
    // value into a record, the selected parts split at a tick.
    void PasteClipIntoPart(TTapeSong& song, int track, int mode, bool extend, const TPartClip& clip, int n,
                           std::int32_t bar, TPart& part);
    void ChangeSysexEvent(int operation, int source, int index, std::unique_ptr<TSysexCounter> event, TPart* part,
                          int track);
    TUndoBasisObject* ReplacePartNotes(int source, TTapeSong& song, std::unique_ptr<TZorList<TNoteMsg>> added,
                                       std::unique_ptr<TZorList<TNoteMsg>> removed, TPart* part, int track);
    void AddVolumeChange(TUndoBasisObject& record, int track, int value, int controller);
    // Channel messages of a part by change records (the song window's
    // controller edit, one record); notes inserted (1) or deleted (2).
    void ReplacePartCtrls(int source, int operation, std::unique_ptr<TZorList<TCtrlMsg>> records, bool byController,
                          TPart& part, int track);
    void MakeNoteUndo(int source, int operation, std::unique_ptr<TZorList<TNoteMsg>> notes, TPart& part, int track);
    void SplitPartsAt(std::int32_t tick);
    // Step input and the on-screen keyboard through the song window; one
    // event redrawn in the part editor; undo and redo on another song's
    // records (the style maker's), none: the window's own.
    void SetStepInput(bool on);
    // The song window's harmoniser and accompaniment generator (fromPart:
    // on the current part).
    void Harmonise();
    void AccompanimentGenerator(bool fromPart);
    void ShowKeyboardLayout(int layoutIndex);
    void CloseKeyboardLayout();
    void RedrawEventInEditor(std::int32_t tick);
    void SetStyleMakerSong(TTapeSong* song);
    // The song window's menus: Paste and the tool items brought up to date;
    // the items that insert or delete a range in a part enabled or not.
    void UpdateEditMenu();
    void EnableBeatMenus(bool enabled);

private:
    friend class TArrangePane;
    void createPanes();
    void closeGlobalPane();
    void closeEditorPane();
    void closeScorePane();
    void closeBandPane();
    void openGlobalPane();
    void openScorePane();
    void openEditorPane(bool activate, bool layout);
    void openBandPane(bool layout);
    void openEventPane(bool activate);
    void showSelectedPartInEventList();
    // The lower pane's stored height field and its least height.
    int* lowerHeight(int& least, int& settingId);
    // The embedded score's vertical position into the view settings.
    void storeScorePosition();
    void refreshTrackViews(int track, bool soloChanged);
    // The part editor loaded again at the player's position with the range.
    void reloadEditor();
    void pushRecord(std::unique_ptr<TUndoBasisObject> record);

    TSongControl& m_window;
    THostedPaneFactory& m_factory;
    TInstrumentChooser* m_chooser = nullptr;
    TTapeSong* m_song = nullptr;
    std::unique_ptr<TArrangePane> m_arrange;
    std::unique_ptr<TEventPane> m_events;
    std::unique_ptr<TBandPane> m_band;
    std::unique_ptr<TEditorPane> m_editor;
    std::unique_ptr<TGlobalPane> m_global;
    std::unique_ptr<TScorePane> m_score;
    int m_eventWidth = 262;
    int m_globalHeight = 389, m_editorHeight = 320, m_scoreHeight = 320, m_bandHeight = 320;
    int m_active = 0;
    std::int32_t m_rangeFrom = -1, m_rangeTo = -1;
    int m_loopCount = 0;
    int m_width = 0, m_height = 0;
    bool m_visible = false;
    THostedPane::TRect m_splitter, m_eventSplitter, m_lower;
    bool m_splitterVisible = false, m_eventSplitterVisible = false;
};
