#pragma once
// TScoreForm: the notation pane. It puts the score editor window into its
// host (the song window, or the sequencer side for the score under it),
// hands the window's undo records to the song window, which pushes them,
// and forwards the song window's calls to the window. The window shows the
// page view; its left tool window switches to the line view and back.

#include <memory>
#include <string>

#include <QWidget>

#include "editing/u_SongPanes.h"
#include "score_editor/K_ScoreEditorBase.h"

class TALScrollBar;
class TScoreEditor;
class TScoreEditorForm;
class TSongControl;

class TScoreForm : public QWidget, public TScorePane, private TScoreEditorOwner {
public:
    TScoreForm(QWidget* parent, TSongControl& control, int viewKind);
    ~TScoreForm() override;

    [[nodiscard]] TScoreEditorForm& EditorWindow() const { return *m_window; }
    // The page view of the window (the window shows it unless switched to
    // the line view).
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
    void ClearHiddenTracks() override {}
    void Translate() override;
    void ReloadTablatureHeads() override {}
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
    [[nodiscard]] std::int32_t GetVertPosition() const override;
    [[nodiscard]] std::int32_t GetSelectedBarAt(int n) const override;
    [[nodiscard]] bool IsTextEditing() const override;
    void CommitTextEdit() override;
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

    TSongControl& m_control;
    int m_viewKind;
    TTapeSong* m_song = nullptr;
    TScoreEditorForm* m_window = nullptr; // a child of the pane
};
