/*
 * Joins three parties that know each other only through interfaces: the song window calls the form
 * as a TTapePane, the logic calls it back to make panes and choose instruments, and the part
 * editor calls it as its host. Nearly all of these calls are passed straight to m_control, without
 * a check for null, so they may come only between the end of the constructor and the start of the
 * destructor. The form keeps no song data of its own; loop, selection and active pane are asked of
 * the logic each time. What is written out in the source file needs window work, a conversion of
 * arguments or the song window.
 */
#pragma once
// TTapeForm: the sequencer side of the song window, a borderless child that
// fills the song window while the song is shown in the sequencer view. Its
// logic is TTapeControl (Control()), which owns the hosted panes; the form
// makes their windows as its children, keeps the two splitter bars and runs
// the instrument dialog of the track commands.

#include <memory>

#include <QWidget>

#include "sequencer/F_Editor.h"
#include "sequencer/u_TapeControl.h"

// Declared only, as the class keeps just a reference to it; the header with the full type is not
// needed here.
class TPaneWidgetFactory;

// The private bases are services for the logic and the part editor. Code outside cannot convert
// the form to them; the form hands itself over as these types from its own methods. A method added
// to TTapePane without a default has to be implemented here too, or the form can no longer be
// created.
class TTapeForm : public QWidget,
                  public TTapePane,
                  private THostedPaneFactory,
                  private TInstrumentChooser,
                  private TEditorTapeHost {
public:
    // parent: the song window; scorePanes makes the line score of the lower
    // pane. Both outlive the form.
    TTapeForm(QWidget* parent, TSongControl& songWindow, TPaneWidgetFactory& scorePanes);
    // Ends the logic explicitly, while the form is still a complete TTapeForm that the panes can
    // use as their parent.
    ~TTapeForm() override;

    // The reference is valid as long as the form lives; the logic is made once in the constructor
    // and never replaced.
    [[nodiscard]] TTapeControl& Control() { return *m_control; }
    // The two bars are handed out as plain widgets that still belong to the form, so callers must
    // not delete them.
    [[nodiscard]] QWidget* SplitterPanel() const { return m_splitter; }
    [[nodiscard]] QWidget* SplitterPanelEventList() const { return m_eventSplitter; }

    // ---- TTapePane: placement by the song window
    void SetBounds(int left, int top, int width, int height) override;
    void ShowPane() override;
    // Qt's own notion of visible: false also while a parent window is hidden, even if ShowPane was
    // called.
    [[nodiscard]] bool IsPaneVisible() const override { return isVisible(); }

    // ---- TTapePane: the rest is the logic's
    [[nodiscard]] int GetActivePane() const override { return m_control->GetActivePane(); }
    [[nodiscard]] std::int32_t LoopStart() const override { return m_control->LoopStart(); }
    [[nodiscard]] std::int32_t LoopEnd() const override { return m_control->LoopEnd(); }
    [[nodiscard]] int LoopMode() const override { return m_control->LoopMode(); }
    // Start, end and mode go over in one call, so the logic never sees a new start together with
    // an old end.
    void SetLoop(std::int32_t s, std::int32_t e, int m) override { m_control->SetLoop(s, e, m); }
    // The range comes back through the two references; the method is const because only the
    // caller's variables are written.
    void GetSelectedRange(std::int32_t& s, std::int32_t& e) const override { m_control->GetSelectedRange(s, e); }
    void GetScoreBarSelection(std::int32_t& f, std::int32_t& l, int& k, int& st) const override
    {
        m_control->GetScoreBarSelection(f, l, k, st);
    }
    void SetSong(TTapeSong* song) override { m_control->SetSong(song); }
    void StoreViewState() override { m_control->StoreViewState(); }
    void StoreToolWindows() override { m_control->StoreToolWindows(); }
    void Translate() override { m_control->Translate(); }
    void ApplyGridOptions() override { m_control->ApplyGridOptions(); }
    void ShowSequencerTools(bool show) override { m_control->ShowSequencerTools(show); }
    void RefreshTrackList() override { m_control->RefreshTrackList(); }
    void ActivateSequencer() override { m_control->ActivateSequencer(); }
    void SetStyleUndoButtons(bool u, bool r) override { m_control->SetStyleUndoButtons(u, r); }
    void BeginEdit() override { m_control->BeginEdit(); }
    void RepaintRulers() override { m_control->RepaintRulers(); }
    void UpdateSongRange() override { m_control->UpdateSongRange(); }
    void RebuildEventList() override { m_control->RebuildEventList(); }
    void RefreshGlobalViews() override { m_control->RefreshGlobalViews(); }
    void RefreshTracks() override { m_control->RefreshTracks(); }
    void RefreshAll() override { m_control->RefreshAll(); }
    void RefreshAfterNoteUndo() override { m_control->RefreshAfterNoteUndo(); }
    void RefreshAfterCtrlUndo() override { m_control->RefreshAfterCtrlUndo(); }
    void RefreshGlobalPane() override { m_control->RefreshGlobalPane(); }
    void RefreshBandEditor() override { m_control->RefreshBandEditor(); }
    void ScoreChanged() override { m_control->ScoreChanged(); }
    void RefreshPartsAndEvents() override { m_control->RefreshPartsAndEvents(); }
    // Part pointers are passed on without being kept here, so the form itself never holds one that
    // has become stale.
    void EditorPartChanged(TPart* part, int kind) override { m_control->EditorPartChanged(part, kind); }
    void SelectPart(int track, TPart* part) override { m_control->SelectPart(track, part); }
    void UpdateEventButtons() override { m_control->UpdateEventButtons(); }
    void MarkPartRange(int track, std::int32_t from, std::int32_t to, int flag) override
    {
        m_control->MarkPartRange(track, from, to, flag);
    }
    void SetActivePane(int code) override { m_control->SetActivePane(code); }
    // The record, the track and the part are passed as references, so the logic can fill them in
    // for the caller; the result is to be tested before the part is used.
    bool FindRecordPart(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range, int& track,
                        TPart*& part) override
    {
        return m_control->FindRecordPart(record, song, range, track, part);
    }
    // A plain pointer without ownership: the score belongs to the logic, which received it from
    // CreateLineScorePane.
    [[nodiscard]] TScorePane* EmbeddedScore() const override { return m_control->EmbeddedScore(); }
    void RefreshAfterPartEdit(int source, int flag) override { m_control->RefreshAfterPartEdit(source, flag); }
    void RedrawTrack(int track) override { m_control->RedrawTrack(track); }
    void SelectTrack(int track) override { m_control->SelectTrack(track); }
    void UnselectParts() override { m_control->UnselectParts(); }
    void GetBandSelection(std::int32_t& f, std::int32_t& c) const override { m_control->GetBandSelection(f, c); }
    void RefreshAfterBarEdit() override { m_control->RefreshAfterBarEdit(); }
    // The key is passed by reference all the way, so a change the logic makes to it, such as
    // clearing a key it has used, reaches the caller.
    void KeyDownToActivePane(std::uint16_t& key, int shift) override { m_control->KeyDownToActivePane(key, shift); }
    void KeyUpToScore(std::uint16_t& key, int shift) override { m_control->KeyUpToScore(key, shift); }
    [[nodiscard]] bool BandIsTextEditing() const override { return m_control->BandIsTextEditing(); }
    [[nodiscard]] bool ScoreIsTextEditing() const override { return m_control->ScoreIsTextEditing(); }
    [[nodiscard]] bool EventListIsEditing() const override { return m_control->EventListIsEditing(); }
    [[nodiscard]] bool PaneTextHasFocus() const override { return m_control->PaneTextHasFocus(); }
    void CommitBandText() override { m_control->CommitBandText(); }
    void ScoreCommitText() override { m_control->ScoreCommitText(); }
    void ExecuteToolCommand(int slot, int shift) override { m_control->ExecuteToolCommand(slot, shift); }
    void StepPlayPosition(std::int32_t ticks) override { m_control->StepPlayPosition(ticks); }
    void ScoreSelectNoteValue(int code) override { m_control->ScoreSelectNoteValue(code); }
    // The scale is in ticks per pixel, so a larger value shows more of the song in the same width.
    void SetZoom(double ticksPerPixel) override { m_control->SetZoom(ticksPerPixel); }
    void ScoreSelectDefaultNoteValue() override { m_control->ScoreSelectDefaultNoteValue(); }
    void HandleMidiCommand(std::uint32_t m, bool step) override { m_control->HandleMidiCommand(m, step); }
    // The point on the screen.
    void DoMouseWheel(int delta, int x, int y, int shift) override;
    // The note edits of the part editor and of the score under the
    // sequencer.
    void MakePartUndo(int code, int track, std::unique_ptr<TNoteMsgList> added, std::unique_ptr<TNoteMsgList> removed,
                      TPart* part) override;
    // Takes over the notes in each case, even if nothing is done: with no song or an empty list
    // they are freed on return.
    void MakeNoteUndo(int operation, int code, int flag, std::unique_ptr<TNoteMsgList> notes, TPart* part,
                      int track) override;

    void StopStepInput() override { m_control->StopStepInput(); }
    void ShowPlayPosition(std::int32_t tick, bool set) override { m_control->ShowPlayPosition(tick, set); }
    void EnableMasterDelta() override { m_control->EnableMasterDelta(); }
    void DisableMasterDelta() override { m_control->DisableMasterDelta(); }
    void UpdateActivityMeters() override { m_control->UpdateActivityMeters(); }
    void ClearActivityMeters() override { m_control->ClearActivityMeters(); }
    void ShowPendingActivities() override { m_control->ShowPendingActivities(); }
    void ShowTrackActivity(int track) override { m_control->ShowTrackActivity(track); }
    void RedrawTrackVolume(int track) override { m_control->RedrawTrackVolume(track); }
    void RedrawMixerController(int t, int c) override { m_control->RedrawMixerController(t, c); }

protected:
    // Brings sizes set by Qt itself to the logic; SetBounds does the same for a form that is still
    // hidden. Both may run for one change, so the logic has to accept the same size twice.
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // THostedPaneFactory
    std::unique_ptr<TArrangePane> CreateArrangePane(TTapeControl& tape) override;
    // Like the other Create methods it returns a pane whose window is a child of this form but
    // whose owner is the caller.
    std::unique_ptr<TEventPane> CreateEventPane() override;
    std::unique_ptr<TGlobalPane> CreateGlobalPane() override;
    std::unique_ptr<TEditorPane> CreateEditorPane() override;
    std::unique_ptr<TBandPane> CreateBandPane() override;
    std::unique_ptr<TScorePane> CreateLineScorePane() override;
    // The one way the logic moves, shows or hides a bar; eventList chooses between the two.
    void PlaceSplitter(bool eventList, int left, int top, int width, int height, bool visible) override;
    // TInstrumentChooser
    TResult Choose(const TTrackHeader& track, TResolvedInstr& choice) override;
    // TEditorTapeHost: the part editor's calls (F_Tape.cpp, the end)
    [[nodiscard]] std::int32_t EditorPlayPosition() const override { return m_control->GetPlayPosition(); }
    [[nodiscard]] const TInstrLib* EditorLibrary() const override { return m_control->Library(); }
    // Comes from the song window's environment and not from the logic, unlike the library above.
    [[nodiscard]] const TMidiCmdInterpreter* EditorRemoteCommands() const override;
    void ActivateEditorPane() override;
    // Goes to the logic's variant for the editor, as do the range and part calls below, and not to
    // the general methods of the same purpose in the public section.
    void SetPlayMarkerNoEditor(std::int32_t tick) override { m_control->SetPlayMarkerNoEditor(tick); }
    void SetRangeFromEditor(std::int32_t from, std::int32_t to) override { m_control->SetRangeFromEditor(from, to); }
    // Not the same as SelectPart above: this one ends in SelectPartInSequencer.
    void SelectTrackPart(int track, TPart* part) override { m_control->SelectPartInSequencer(track, part); }
    void UnselectTrackPart(int track, TPart* part) override { m_control->UnselectPartInSequencer(track, part); }
    void EditorTrackCommand(int command, int track) override;
    void SetEditorStepInput(bool on) override { m_control->SetStepInput(on); }
    // The same start of playback that a double click on the upper part of the sequencer's ruler
    // gives.
    void PlayFromEditor() override { m_control->PlayFromPane(); }
    void ClearEventSelection() override { m_control->ClearEventSelection(); }
    void SelectMarkedEvents() override { m_control->SelectMarkedEvents(); }
    // The only edit here that carries controller events instead of notes; it goes to the song
    // window and needs a song, else the list is freed.
    void ReplacePartNotes(int operation, int code, std::unique_ptr<TCtrlMsgList> events, int flag, TPart* part,
                          int track) override;

    // References cannot be set anew, so a form stays with one song window for its whole life.
    TSongControl& m_songWindow;
    TPaneWidgetFactory& m_scorePanes;
    // Children of the form, deleted by Qt with it. They are still there when the logic ends, which
    // may therefore use them until then.
    QWidget* m_splitter = nullptr;
    QWidget* m_eventSplitter = nullptr;
    // Owns the panes, which are Qt children of the form as well. They must go before the QWidget
    // base does: a deleted child leaves its parent's list, whereas the base would otherwise delete
    // it first and the owner a second time.
    std::unique_ptr<TTapeControl> m_control;
};
