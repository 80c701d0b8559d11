/*
 * Supplies the windows that the tape logic works with. The logic asks for a pane through the
 * Create methods, gets ownership of it, and places the splitter bars through PlaceSplitter; mouse
 * moves on the bars travel back to the logic, which decides on the new layout. Sizes are handed on
 * both from SetBounds and from the resize event. The methods at the end carry the part editor's
 * edits to the logic or to the song window, which then own the note and event lists passed to
 * them.
 */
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
#include "sequencer/F_GlobalCtrl.h"
#include "sequencer/F_HostedPanes.h"
#include "sequencer/F_Sequenzer.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_SongControl.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// A splitter bar of the tape pane: mouse moves with the left button held go
// to the logic in the bar's own coordinates.
class TTapeSplitterBar : public QWidget {
public:
    // A bar starts hidden and appears only through PlaceSplitter. The vertical one is dragged
    // sideways, hence the cursor with the horizontal arrows.
    TTapeSplitterBar(QWidget* parent, const char* name, bool vertical, std::function<void(int, int, int)> moved)
        : QWidget(parent), m_moved(std::move(moved))
    {
        SetupLeastPaneWindow(*this, name);
        setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
        hide();
    }

protected:
    // Moves with another button or with a modifier key are passed on too, but with 0 in place of
    // LeftButton, so the logic can tell them from a drag.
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
    // The callbacks use m_control, which does not exist yet. That works because they run only on a
    // mouse move, and the bars are hidden until the logic places them.
    m_splitter = new TTapeSplitterBar(this, "SplitterPanel", false,
                                      [this](int s, int x, int y) { m_control->SplitterPanelMouseMove(s, x, y); });
    m_eventSplitter = new TTapeSplitterBar(this, "SplitterPanelEventList", true, [this](int s, int x, int y) {
        m_control->SplitterPanelEventListMouseMove(s, x, y);
    });
    // The factory base is private, so the conversion is possible only inside this class. The bars
    // are made before the logic, since the Create methods raise them.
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
    // Whenever the form is shown, the focus goes to the song window's main panel.
    m_songWindow.FocusMainPanel();
}

std::unique_ptr<TArrangePane> TTapeForm::CreateArrangePane(TTapeControl& tape)
{
    return std::make_unique<TSequenzerForm>(this, tape);
}

std::unique_ptr<TEventPane> TTapeForm::CreateEventPane()
{
    auto p = std::make_unique<TEventForm>(this, MakeTapeEventHost(*m_control));
    // Qt puts a new child on top of its siblings, so a pane made later would cover the bar and
    // take its mouse moves. The other Create methods raise the bars for the same reason.
    m_eventSplitter->raise();
    return p;
}

std::unique_ptr<TGlobalPane> TTapeForm::CreateGlobalPane()
{
    auto p = std::make_unique<TGlobalCtrlForm>(this, *m_control);
    m_splitter->raise();
    m_eventSplitter->raise();
    return p;
}

std::unique_ptr<TEditorPane> TTapeForm::CreateEditorPane()
{
    auto p = std::make_unique<TEditorForm>(this, static_cast<TEditorTapeHost*>(this));
    m_splitter->raise();
    return p;
}

std::unique_ptr<TBandPane> TTapeForm::CreateBandPane()
{
    std::unique_ptr<TBandPane> p;
    // The maker may be empty; then the simple band form stands in, so that the logic gets a pane
    // either way.
    if (BandPaneMaker())
        p = BandPaneMaker()(this, *m_control);
    else
        p = std::make_unique<TLeastBandForm>(this);
    m_splitter->raise();
    return p;
}

std::unique_ptr<TScorePane> TTapeForm::CreateLineScorePane()
{
    auto p = m_scorePanes.CreateScorePane(this, LowerPaneLineScore);
    // The factory may return null; the placeholder keeps the logic from having to deal with a
    // missing score.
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

// Cancel leaves choice untouched. After OK it is filled even if the selection is incomplete: a
// device without an instrument or a family gives Ok = true but Chosen = false, so callers need to
// look at both.
TInstrumentChooser::TResult TTapeForm::Choose(const TTrackHeader& track, TResolvedInstr& choice)
{
    TResult r;
    TPrgChgWahlDlg dlg(this);
    dlg.SetLibrary(m_songWindow.Library());
    // Stands for the instrument of a track that has none, since SetTrack is given an object and
    // not a pointer.
    const TInstrDef none;
    dlg.SetTrack(track.Name, track.Instrument ? *track.Instrument : none, track.Number, track.Channel);
    dlg.move(QCursor::pos());
    const bool ok = dlg.ShowModal() == plat::mrOk;
    // Read before the test of ok, so that a change of the thru setting is reported even if the
    // dialog was cancelled.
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

// ---------------------------------------------------------------- the part editor's calls

const TMidiCmdInterpreter* TTapeForm::EditorRemoteCommands() const { return m_songWindow.Environment().RemoteCommands; }

void TTapeForm::ActivateEditorPane() { m_control->SetActivePane(panecode::PartEditor); }

void TTapeForm::EditorTrackCommand(int command, int track)
{
    // The song position is first brought to the play position, so the command starts from there.
    m_control->SetSongPosition(m_control->GetPlayPosition());
    m_control->TrackHeaderCommand(command, track, true);
}

void TTapeForm::MakePartUndo(int code, int track, std::unique_ptr<TNoteMsgList> added,
                             std::unique_ptr<TNoteMsgList> removed, TPart* part)
{
    // With no song the two lists are simply freed when the call ends.
    if (TTapeSong* song = m_control->Song())
        m_control->ReplacePartNotes(code, *song, std::move(added), std::move(removed), part, track);
}

void TTapeForm::MakeNoteUndo(int operation, int code, int flag, std::unique_ptr<TNoteMsgList> notes, TPart* part,
                             int track)
{
    TTapeSong* song = m_control->Song();
    if (!song || !notes || notes->Count() == 0)
        return;
    // Operations 1 and 2 are left whole to the song window, which takes over the list. The others
    // are built into an undo record here and run by the logic.
    if (operation == 1 || operation == 2) {
        m_songWindow.ApplyNoteListChange(operation, *song, flag, std::move(notes), part, track, code);
        return;
    }
    std::unique_ptr<TUndoBasisObject> record = BuildNoteListUndo(*song, operation, code, notes, part, track);
    // The panes are refreshed only if something was recorded and carried out.
    if (record && record->Saved.Count() > 0) {
        m_control->ExecuteUndoable(std::move(record));
        m_control->RefreshAfterPartEdit(code, flag);
    }
}

void TTapeForm::ReplacePartNotes(int operation, int code, std::unique_ptr<TCtrlMsgList> events, int flag,
                                 TPart* part, int track)
{
    // The order of the arguments differs between the two calls: operation goes last here, and a
    // flag other than 0 becomes true.
    if (TTapeSong* song = m_control->Song())
        m_songWindow.ApplyNoteEdit(code, song, std::move(events), flag != 0, part, track, operation);
}
