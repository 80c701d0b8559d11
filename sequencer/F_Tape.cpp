#include "sequencer/F_Tape.h"

#include <QCursor>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include "Zor_Lib/u_global.h"
#include "editing/F_Song.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Form.h"
#include "sequencer/F_Event.h"
#include "sequencer/F_HostedPanes.h"
#include "sequencer/F_Sequenzer.h"

namespace {

// A splitter bar of the tape pane: mouse moves with the left button held go
// to the logic in the bar's own coordinates.
class TTapeSplitterBar : public QWidget {
public:
    TTapeSplitterBar(QWidget* parent, const char* name, bool vertical, std::function<void(int, int, int)> moved)
        : QWidget(parent), m_moved(std::move(moved))
    {
        SetupLeastPaneWindow(*this, name);
        setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
        hide();
    }

protected:
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const bool leftAlone = e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier;
        const QPoint p = e->position().toPoint();
        m_moved(leftAlone ? TTapeControl::LeftButton : 0, p.x(), p.y());
    }

private:
    std::function<void(int, int, int)> m_moved;
};

} // namespace

TTapeForm::TTapeForm(QWidget* parent, TSongControl& songWindow, TPaneWidgetFactory& scorePanes)
    : QWidget(parent), m_songWindow(songWindow), m_scorePanes(scorePanes)
{
    SetupLeastPaneWindow(*this, "TapeForm");
    m_splitter = new TTapeSplitterBar(this, "SplitterPanel", false,
                                      [this](int s, int x, int y) { m_control->SplitterPanelMouseMove(s, x, y); });
    m_eventSplitter = new TTapeSplitterBar(this, "SplitterPanelEventList", true, [this](int s, int x, int y) {
        m_control->SplitterPanelEventListMouseMove(s, x, y);
    });
    m_control = std::make_unique<TTapeControl>(songWindow, static_cast<THostedPaneFactory&>(*this), logicalDpiX());
    m_control->SetInstrumentChooser(this);
    m_control->Resize(width(), height());
}

TTapeForm::~TTapeForm()
{
    // The panes are children of this form: they go with the logic first.
    m_control.reset();
}

void TTapeForm::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    // A hidden window gets its resize event only when shown: the panes are
    // laid out for the new size at once.
    m_control->Resize(width, height);
}

void TTapeForm::ShowPane() { show(); }

void TTapeForm::DoMouseWheel(int delta, int x, int y, int shift)
{
    // The screen point into the tape pane's.
    const QPoint p = mapFromGlobal(QPoint(x, y));
    m_control->DoMouseWheel(delta, p.x(), p.y(), shift);
}

void TTapeForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_control->Resize(width(), height());
}

void TTapeForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    m_songWindow.FocusMainPanel();
}

std::unique_ptr<TArrangePane> TTapeForm::CreateArrangePane(TTapeControl& tape)
{
    return std::make_unique<TSequenzerForm>(this, tape);
}

std::unique_ptr<TEventPane> TTapeForm::CreateEventPane()
{
    auto p = std::make_unique<TEventForm>(this, MakeTapeEventHost(*m_control));
    m_eventSplitter->raise();
    return p;
}

std::unique_ptr<TGlobalPane> TTapeForm::CreateGlobalPane()
{
    auto p = std::make_unique<TGlobalCtrlForm>(this);
    m_splitter->raise();
    m_eventSplitter->raise();
    return p;
}

std::unique_ptr<TEditorPane> TTapeForm::CreateEditorPane()
{
    auto p = std::make_unique<TEditorForm>(this);
    m_splitter->raise();
    return p;
}

std::unique_ptr<TBandPane> TTapeForm::CreateBandPane()
{
    auto p = std::make_unique<TBandForm>(this);
    m_splitter->raise();
    return p;
}

std::unique_ptr<TScorePane> TTapeForm::CreateLineScorePane()
{
    auto p = m_scorePanes.CreateScorePane(this, LowerPaneLineScore);
    if (!p)
        p = std::make_unique<TLineScorePlaceholder>(this);
    m_splitter->raise();
    return p;
}

void TTapeForm::PlaceSplitter(bool eventList, int left, int top, int width, int height, bool visible)
{
    QWidget* bar = eventList ? m_eventSplitter : m_splitter;
    if (!bar)
        return;
    bar->setGeometry(left, top, width, height);
    bar->setVisible(visible);
}

TInstrumentChooser::TResult TTapeForm::Choose(const TTrackHeader& track, TResolvedInstr& choice)
{
    TResult r;
    TPrgChgWahlDlg dlg(this);
    dlg.SetLibrary(m_songWindow.Library());
    const TInstrDef none;
    dlg.SetTrack(track.Name, track.Instrument ? *track.Instrument : none, track.Number, track.Channel);
    dlg.move(QCursor::pos());
    const bool ok = dlg.ShowModal() == plat::mrOk;
    r.ThruChanged = dlg.ThruChanged();
    if (!ok)
        return r;
    r.Ok = true;
    const TPrgChgSelection s = dlg.GetSelection();
    choice.Device = s.Device;
    choice.Family = s.Family;
    choice.Entry = s.Instrument;
    r.Chosen = s.Device && (s.Instrument || s.Family);
    return r;
}
