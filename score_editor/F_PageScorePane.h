#pragma once
// TPageScorePane: the notation pane of the song window as far as it goes
// today: the page view (for view kinds 4 and 6 alike, and under the
// sequencer for kind 3) with its two scroll bars and the page tabs. It computes the zoom table and the scroll ranges
// from the view's size and page size, hands the view's edits to the song
// window as undo records and answers the song window's page calls (page
// count, page drawing, play position).

#include <memory>
#include <string>

#include <QWidget>

#include "editing/u_SongPanes.h"
#include "score_editor/K_ScoreEditor.h"

class TALScrollBar;
class TQx_TextBttn;
class TQx_ZorTabControl;
class TSongControl;

class TPageScorePane : public QWidget,
                       public TScorePane,
                       private TScoreEditorWindow,
                       private TScoreEditorOwner {
public:
    TPageScorePane(QWidget* parent, TSongControl& control, int viewKind);
    ~TPageScorePane() override;

    [[nodiscard]] TScoreEditor& Editor() const { return *m_editor; }
    [[nodiscard]] TALScrollBar& HorzScrollbar() const { return *m_horz; }
    [[nodiscard]] TALScrollBar& VertScrollbar() const { return *m_vert; }
    [[nodiscard]] TQx_ZorTabControl& PageControl() const { return *m_tabs; }
    // The corner between the scroll bars: opens and closes the graphic macro
    // picker over the view's
    // right edge.
    [[nodiscard]] TQx_TextBttn& GraficLibraryBttn() const { return *m_graficBttn; }
    void GraficLibraryBttnClick();

    // ---- TPaneWindow
    void SetBounds(int left, int top, int width, int height) override;
    void ShowPane() override { show(); }
    [[nodiscard]] bool IsPaneVisible() const override { return isVisible(); }

    // ---- TScorePane
    [[nodiscard]] int ViewKind() const override { return m_viewKind; }
    [[nodiscard]] bool CanFocus() const override { return isVisible(); }
    void FocusPane() override;
    void SetSong(TTapeSong* song, bool pageView) override;
    void StoreViewState() override;
    void StoreAndReleaseView() override;
    void ClearHiddenTracks() override {}
    void Translate() override {}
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
    // The page view has no palette and no step mode: a note value becomes
    // the view's insert value at once. It has no line either, so
    // ScrollToTrack and SetLinePosition keep their empty forms.
    void SelectNoteValue(int code) override;
    [[nodiscard]] std::int32_t GetVertPosition() const override { return VertPosition(); }
    [[nodiscard]] std::int32_t GetSelectedBarAt(int n) const override;
    // The view's in-place text (the song window commits it with Enter).
    [[nodiscard]] bool IsTextEditing() const override { return m_editor->IsTextEditing(); }
    void CommitTextEdit() override { m_editor->CommitTextEdit(); }

    // The page export of the window's export commands: the page chosen
    // (page 1 of a single page without asking; with several pages in the
    // page choice, the page of the active tab preselected), then with
    // toFile an SVG file asked for (its folder kept in setting 1066) and the
    // page written there and put on the clipboard, else put on the
    // clipboard alone. No page chosen: a message, nothing exported
    // (F_PageScorePane_export.cpp).
    void ExportPage(bool toFile);
    // The page number (from 1) chosen for an export; 0 when none was.
    [[nodiscard]] int ChooseExportPage();

    // The zoom table of the view (entries 0 to 10).
    void ComputeZoomTable(int& zoomIndex) override;
    void UpdatePageScrollBars(bool restore) override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // ---- TScoreEditorWindow
    [[nodiscard]] int HorzPosition() const override;
    [[nodiscard]] int VertPosition() const override;
    [[nodiscard]] int HorzMax() const override;
    [[nodiscard]] int VertMax() const override;
    void SetHorzPosition(int position) override;
    void SetVertPosition(int position) override;
    void FillPageTabs(int pageCount, int tab) override;
    void applyZoomToScrollBars(int index);
    // ---- TScoreEditorOwner
    void ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record) override;
    void RefreshPartDisplay() override {}
    // The song window's menus follow the view's bar selection.
    void BarSelectionChanged(bool barsSelected) override;
    void RebuildViews() override;

    void layoutChildren();
    void relayout();

    TSongControl& m_control;
    int m_viewKind;
    TTapeSong* m_song = nullptr;
    TScoreEditor* m_editor = nullptr;      // children of the pane
    TALScrollBar* m_horz = nullptr;
    TALScrollBar* m_vert = nullptr;
    TQx_ZorTabControl* m_tabs = nullptr;
    TQx_TextBttn* m_graficBttn = nullptr;
    bool m_skipScroll = false;
};
