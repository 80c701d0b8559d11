#pragma once
// The panes the tape pane hosts besides the arrangement pane, in their least
// form until each has its own window: an empty child of the tape pane in
// the form's colour, placed where the layout puts it, whose operations note
// themselves (sequencer/u_TapeControl). TLeastBandForm the band pane
// while no band pane maker is installed (SetBandPaneMaker; the
// global track window is TGlobalCtrlForm, sequencer/F_GlobalCtrl; the event
// list TEventForm, sequencer/F_Event; the part editor TEditorForm,
// sequencer/F_Editor).
// TLineScorePlaceholder holds the place of the
// notation pane in host kind 3 while the notation side offers none.

#include <functional>
#include <memory>

#include <QWidget>

#include "sequencer/u_TapeControl.h"

// Names the window and gives it the form's colour.
void SetupLeastPaneWindow(QWidget& window, const char* name);

// A least pane: the window follows the placement the tape pane gives.
template <class Pane>
class TLeastPaneForm : public QWidget, public Pane {
public:
    TLeastPaneForm(QWidget* parent, const char* name) : QWidget(parent) { SetupLeastPaneWindow(*this, name); }

protected:
    void ApplyBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void ApplyShow() override { show(); }
};

class TLeastBandForm : public TLeastPaneForm<TBandPane> {
public:
    explicit TLeastBandForm(QWidget* parent) : TLeastPaneForm(parent, "BandForm") {}
};

// The band pane lives above the tape pane's folder: the program installs
// its maker at start-up (the parent is the tape pane's window).
using TBandPaneMaker = std::function<std::unique_ptr<TBandPane>(QWidget* parent, TTapeControl& tape)>;
void SetBandPaneMaker(TBandPaneMaker maker);
[[nodiscard]] const TBandPaneMaker& BandPaneMaker();

// An empty lower pane where the line score goes, answering as a score
// without staves.
class TLineScorePlaceholder : public QWidget, public TScorePane {
public:
    explicit TLineScorePlaceholder(QWidget* parent) : QWidget(parent) { SetupLeastPaneWindow(*this, "LineScoreForm"); }

    void SetBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void ShowPane() override { show(); }
    [[nodiscard]] bool IsPaneVisible() const override { return isVisible(); }
    [[nodiscard]] int ViewKind() const override { return LowerPaneLineScore; }
    [[nodiscard]] bool CanFocus() const override { return false; }
    void FocusPane() override {}
    void SetSong(TTapeSong*, bool) override {}
    void StoreViewState() override {}
    void StoreAndReleaseView() override {}
    void ClearHiddenTracks() override {}
    void Translate() override {}
    void ReloadTablatureHeads() override {}
    void ZoomIn() override {}
    void ZoomOut() override {}
    void ZoomInStep() override {}
    void ZoomOutStep() override {}
    [[nodiscard]] int GetPageCount() const override { return 0; }
    [[nodiscard]] bool IsPortrait() const override { return true; }
    [[nodiscard]] bool IsPrinting() const override { return false; }
    void PrintPage(TZor_Canvas&, int) override {}
    [[nodiscard]] std::string GetLayoutName() const override { return {}; }
    [[nodiscard]] int GetCurrentLayoutIndex() const override { return -1; }
    bool NewLayout(int) override { return false; }
    [[nodiscard]] int CopyLayout(const std::string&) override { return -1; }
    [[nodiscard]] std::int32_t GetLayoutStartTick() const override { return 0; }
    [[nodiscard]] std::int32_t GetLayoutEndTick() const override { return 0; }
    [[nodiscard]] std::int32_t GetPartStartAtTick(std::int32_t tick) const override { return tick; }
    void GetSelectedBarRange(std::int32_t& firstBar, std::int32_t& lastBar, int& kind, int& staff) const override
    {
        firstBar = -1, lastBar = 0, kind = 0, staff = -1;
    }
    [[nodiscard]] int GetStaffTrack(int) const override { return -1; }
    void ClearMarks() override {}
    bool GetPartForRange(TUndoBasisObject&, TTapeSong&, const TRecordRange&, int, int&, TPart*&, int&) override
    {
        return false;
    }
    void SetAccordionTablature(int, int) override {}
    void RefreshWithFlags(std::uint32_t) override {}
    void RefreshViews() override {}
    void RedrawViews() override {}
    void RepaintViews() override {}
    void RefreshAfterUndo() override {}
    void ShowUndoPosition(std::int32_t, std::int32_t) override {}
    void SetPlayMarker(std::int32_t) override {}
    void ShowTick(std::int32_t, bool, bool) override {}
};
