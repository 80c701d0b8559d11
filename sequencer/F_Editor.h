#pragma once
// TEditorForm: the part editor pane. The tape pane opens it as its lower
// pane of the part editor kind; the style maker embeds one to edit a
// pattern part. It owns the grid form (TMultiGridForm, sequencer/
// F_MultiGrid) on top, the controller editor (TGraficCtrlForm, sequencer/
// F_GraficCtrl) below and the splitter between them, and it is the hub
// between its host and its children: every operation of the host reaches
// the children through it, and every edit or notification of a child goes
// up through it. Its host is one of two small interfaces: TEditorTapeHost
// (the tape pane) or TEditorStyleHost (the style maker); calls only one of
// them understands are made only to that one.
//
// Part of the state lives in the song's view settings, so each open song
// remembers its editor: controller editor open (field 14), edited track and
// part (15, 17), grid zoom (18), controller view code (20) and single-key
// flag (19), style part flag (21).

#include <array>
#include <cstdint>
#include <memory>

#include <QWidget>

#include "model/u_MidiMsg.h"
#include "sequencer/u_TapeControl.h"

class TTapeSong;
class TPart;
class TInstrLib;
class TMultiGridForm;
class TGraficCtrlForm;
class TMidiCmdInterpreter;
using TCtrlMsgList = TZorList<TCtrlMsg>;

// What the part editor asks of the tape pane.
class TEditorTapeHost {
public:
    virtual ~TEditorTapeHost() = default;
    [[nodiscard]] virtual std::int32_t EditorPlayPosition() const = 0;
    [[nodiscard]] virtual const TInstrLib* EditorLibrary() const = 0;
    [[nodiscard]] virtual const TMidiCmdInterpreter* EditorRemoteCommands() const = 0;
    virtual void ActivateEditorPane() = 0;
    virtual void SetPlayMarkerNoEditor(std::int32_t tick) = 0;
    virtual void SetRangeFromEditor(std::int32_t from, std::int32_t to) = 0;
    virtual void SelectTrackPart(int track, TPart* part) = 0;
    virtual void UnselectTrackPart(int track, TPart* part) = 0;
    // The song position goes to the play position first.
    virtual void EditorTrackCommand(int command, int track) = 0;
    virtual void SetEditorStepInput(bool on) = 0;
    virtual void PlayFromEditor() = 0;
    virtual void ClearEventSelection() = 0;
    virtual void SelectMarkedEvents() = 0;
    // The edit hand-ups; each one undo record on the song.
    virtual void MakePartUndo(int code, int track, std::unique_ptr<TNoteMsgList> added,
                              std::unique_ptr<TNoteMsgList> removed, TPart* part) = 0;
    virtual void MakeNoteUndo(int operation, int code, int flag, std::unique_ptr<TNoteMsgList> notes, TPart* part,
                              int track) = 0;
    virtual void ReplacePartNotes(int operation, int code, std::unique_ptr<TCtrlMsgList> events, int flag,
                                  TPart* part, int track) = 0;
};

// What the part editor asks of the style maker.
class TEditorStyleHost {
public:
    virtual ~TEditorStyleHost() = default;
    [[nodiscard]] virtual std::int32_t EditorPlayPosition() const = 0;
    [[nodiscard]] virtual const TInstrLib* EditorLibrary() const = 0;
    virtual void MakePartUndo(int code, int track, std::unique_ptr<TNoteMsgList> added,
                              std::unique_ptr<TNoteMsgList> removed, TPart* part) = 0;
    virtual void ChangeControllerEvents(int operation, int code, int flag, std::unique_ptr<TNoteMsgList> notes,
                                        TPart* part, int track) = 0;
    virtual void ReplacePartNotes(int operation, int code, std::unique_ptr<TCtrlMsgList> events, int flag,
                                  TPart* part, int track) = 0;
    virtual void ClearCurrentEvent() = 0;
    virtual void SelectSingleEvent() = 0;
    // x, y in the container's coordinates.
    virtual void ShowGridMenu(int x, int y) = 0;
};

class TStyleObject;

// The song's view settings of the part editor.
struct TEditorViewState {
    static bool& CtrlEditorOpen(TTapeSong& song);
    static double& GridZoom(TTapeSong& song);
    static std::uint8_t& CtrlViewCode(TTapeSong& song);
    static bool& SingleKey(TTapeSong& song);
    static bool& StylePart(TTapeSong& song);
};

class TEditorForm : public QWidget, public TEditorPane {
public:
    // Exactly one host; both outlive the form.
    TEditorForm(QWidget* parent, TEditorTapeHost* tape, TEditorStyleHost* style = nullptr);
    ~TEditorForm() override;

    QWidget* SplitterPanel;

    // ---- the hosts' operations
    void SetStyleMode();
    [[nodiscard]] bool StyleMode() const { return m_styleMode; }
    void LoadSong(TTapeSong* song, std::int32_t playPosition, bool stylePart, std::int32_t from, std::int32_t to);
    // The style maker's pattern part of instrument n (1 to 5): shown with the
    // controller editor open on its stored view, the other instruments'
    // patterns offered as backgrounds.
    void LoadStylePart(TTapeSong* song, const TStyleObject& style, std::int32_t playPosition, TPart* part, int n);
    // The item indexes of the four background-pattern choices.
    [[nodiscard]] std::array<int, 4> GetGridState() const;
    void SelectPart(TPart* part, int track);
    void PartRemoved(TPart* part, int track);
    void SetPlayPosition(std::int32_t tick, bool follow);
    void SetRange(std::int32_t from, std::int32_t to) override;
    void UpdatePlayCursor(bool keep);
    void UnmarkGrid();
    void RedrawAll();
    void RedrawEventAt(std::int32_t tick, int key);
    void RefreshViews(int kind) override;
    void RepaintRuler() override;
    void SyncCtrlViewFlags();
    void HandleKeyDown(int key);
    void ExecuteGridCommand(int code);
    void StepPlayPosition(std::int32_t delta, bool shiftHeld);
    void StopStepRecording();
    void UpdateCursor(std::uint32_t message, std::int32_t playPosition, bool remoteMode);
    void SetActive();
    void SetInactive();
    [[nodiscard]] bool HasGridForm() const { return m_grid != nullptr; }
    void SyncTrackButtons();
    void ApplyGridOption();
    // The wheel at a screen point.
    void DoMouseWheel(int delta, QPoint screenPoint, Qt::KeyboardModifiers shift);

    // ---- the children's calls
    void Activate() override;
    void MovePlayMarker(std::int32_t tick);
    void RangeFromRuler(std::int32_t from, std::int32_t to);
    void SelectTrackPart(int track, TPart* part);
    void UnselectPart(int track, TPart* part);
    void ShowTrackPart(int track, TPart* part);
    void TrackCommand(int command, int track);
    void SetStepInput(bool on);
    void PlayFromEditor();
    void SelectionCleared();
    void SelectionMarked();
    void ScrollCtrlToBar(std::int32_t bar);
    void SetCtrlZoom(double zoom);
    void SetCtrlZoomAndWidth(double zoom);
    void SyncCtrlEditor(double zoom);
    void OpenCtrlEditor();
    void CloseCtrlEditor();
    void SetCtrlDrumKey(int key);
    [[nodiscard]] int GetSelectedDrumKey() const;
    [[nodiscard]] int GetMarkedKey() const;
    [[nodiscard]] int GetMarkedNote(std::int32_t& start, std::int32_t& length) const;
    void CollectMarkedNotes(TNoteMsgList& list) const;
    void CollectPartNotes(TNoteMsgList& list) const;
    void SetInsertVelocity(int velocity);
    void ShowGridMenu(int x, int y);
    [[nodiscard]] std::int32_t PlayPosition() const;
    [[nodiscard]] const TInstrLib* Library() const;
    [[nodiscard]] const TMidiCmdInterpreter* RemoteCommands() const;
    // The edit hand-ups.
    void HandPartUndo(int code, int track, std::unique_ptr<TNoteMsgList> added, std::unique_ptr<TNoteMsgList> removed,
                      TPart* part);
    void HandNoteEdit(int operation, int code, int flag, std::unique_ptr<TNoteMsgList> notes, TPart* part, int track);
    void HandPartNotes(int operation, int code, std::unique_ptr<TCtrlMsgList> events, int flag, TPart* part,
                       int track);

    [[nodiscard]] TMultiGridForm* GridForm() const { return m_grid.get(); }
    [[nodiscard]] TGraficCtrlForm* CtrlEditor() const { return m_ctrl.get(); }
    [[nodiscard]] TTapeSong* Song() const { return m_song; }
    [[nodiscard]] int CtrlHeight() const { return m_ctrlHeight; }
    void LayoutChildren();
    // Mouse moves over the splitter: y in the splitter's coordinates; only
    // the left button alone acts.
    void SplitterPanelMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, int y);

    // ---- TEditorPane (the tape pane's calls)
    void SetSong(TTapeSong* song) override;
    void Load(TTapeSong* song, std::int32_t tick, std::int32_t from, std::int32_t to) override;
    void SyncViewFlags() override { SyncCtrlViewFlags(); }
    void StoreViewFlags() override { SyncCtrlViewFlags(); }
    void ShowTick(std::int32_t tick, bool playing) override { SetPlayPosition(tick, playing); }
    void SetPlayPosition(std::int32_t tick) override { SetPlayPosition(tick, true); }
    void KeyDown(std::uint16_t& key, int shift) override;
    void GridCommand(int command, int argument) override;
    void RedrawGrid() override { UnmarkGrid(); }
    void PartChanged(TPart* part, std::int32_t tick, int kind) override;
    void UpdateTrackButtons() override { SyncTrackButtons(); }
    [[nodiscard]] bool ShowsGrid() const override { return HasGridForm(); }
    void StopStepInput() override { StopStepRecording(); }
    void StepPosition(std::int32_t ticks) override;
    void MoveCursorByCommand(std::uint32_t message) override;
    void ApplyGridOptions() override { ApplyGridOption(); }
    void Redraw() override { RedrawAll(); }
    void RedrawEvent(std::int32_t tick) override { RedrawEventAt(tick, -1); }
    void Translate() override;
    void Deactivate() override { SetInactive(); }
    void MouseWheel(int delta, int x, int y, int shift) override;

protected:
    void ApplyBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void ApplyShow() override { show(); }
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void prepareChildren(int kind);
    void CreateCtrlEditor();
    [[nodiscard]] int trackOfPart(const TPart* part) const;
    [[nodiscard]] bool partInTrack(const TPart* part, int track) const;

    TEditorTapeHost* m_tape;
    TEditorStyleHost* m_style;
    TTapeSong* m_song = nullptr;
    std::unique_ptr<TMultiGridForm> m_grid;
    std::unique_ptr<TGraficCtrlForm> m_ctrl;
    int m_ctrlHeight = 110;
    bool m_styleMode = false;
    std::int32_t m_rangeFrom = -1, m_rangeTo = -1;
};
