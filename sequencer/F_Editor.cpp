/*
 * Holds the note grid and, below a draggable splitter, the controller pane, and passes calls
 * between them and the window around them. That window is either a tape host or a style host: the
 * constructor drops the tape host when a style host is given, so at most one is set. Calls from
 * the host run down to whichever panes exist, and calls from the panes run up to the host and
 * across to the other pane. Current part, track, zoom and pane flags are kept in the song, so
 * panes can be destroyed and built again from it. LoadSong is the central path: it creates the
 * panes, lays them out, loads the grid and then fits the controller pane to the grid's content
 * width.
 */
#include "sequencer/F_Editor.h"

#include <algorithm>

#include <QMouseEvent>
#include <QResizeEvent>

#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/u_SongControl.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "sequencer/F_GraficCtrl.h"
#include "sequencer/F_HostedPanes.h"
#include "sequencer/F_MultiGrid.h"
#include "sequencer/k_Orv.h"
#include "song/u_TapeO.h"

namespace {

// The drum grid's finest cell: the style maker's grid has no thirty-second
// triplets, and neither has a stored cell 6 of either store.
constexpr int FinestDrumCell = 6, DrumCellKept = 5;
// The controller minimum is applied in LayoutChildren and while dragging, the grid minimum only
// while dragging.
constexpr int SplitterHeight = 4, LeastGridHeight = 50, LeastCtrlHeight = 110;

// Only a stored 6 is rewritten, to 5. A missing setting reads as 3 and nothing is written.
void lowerDrumCell(int id)
{
    if (MainSettingInt(id, 3) == FinestDrumCell)
        SetMainSettingInt(id, DrumCellKept);
}

// The splitter: mouse moves go to the container in the bar's coordinates.
class TEditorSplitter : public QWidget {
public:
    // The bar starts hidden and is shown once a controller pane is created or laid out.
    explicit TEditorSplitter(TEditorForm* owner) : QWidget(owner), m_owner(owner)
    {
        SetupLeastPaneWindow(*this, "SplitterPanel");
        setCursor(Qt::SplitVCursor);
        hide();
    }

protected:
    void mouseMoveEvent(QMouseEvent* e) override
    {
        m_owner->SplitterPanelMouseMove(e->buttons(), e->modifiers(), e->position().toPoint().y());
    }

private:
    TEditorForm* m_owner;
};

} // namespace

// ---------------------------------------------------------------- view settings

bool& TEditorViewState::CtrlEditorOpen(TTapeSong& song) { return song.ViewSettings.F14; }
// These accessors return references, so callers assign through them straight into the song's view
// settings.
double& TEditorViewState::GridZoom(TTapeSong& song) { return song.ViewSettings.F18; }
std::uint8_t& TEditorViewState::CtrlViewCode(TTapeSong& song) { return song.ViewSettings.F20; }
bool& TEditorViewState::SingleKey(TTapeSong& song) { return song.ViewSettings.F19; }
bool& TEditorViewState::StylePart(TTapeSong& song) { return song.ViewSettings.F21; }

// ---------------------------------------------------------------- creation

TEditorForm::TEditorForm(QWidget* parent, TEditorTapeHost* tape, TEditorStyleHost* style)
    : QWidget(parent), m_tape(style ? nullptr : tape), m_style(style)
{
    SetupLeastPaneWindow(*this, "EditorForm");
    SplitterPanel = new TEditorSplitter(this);
    // FormCreate
    m_ctrlHeight = std::max(MainSettingInt(ctrlsetting::Height, LeastCtrlHeight), 1);
    lowerDrumCell(gridsetting::DrumResolution);
}

TEditorForm::~TEditorForm()
{
    // FormDestroy: the children go before the splitter they sit beside.
    m_ctrl.reset();
    m_grid.reset();
}

void TEditorForm::SetStyleMode()
{
    // Remembered as well as passed on, because prepareChildren may create the grid later and has
    // to put it into the same mode. The style zoom settings take effect at the next LoadSong.
    m_styleMode = true;
    lowerDrumCell(gridsetting::StyleDrumResolution);
    if (m_grid)
        m_grid->SetStyleMode();
}

// The tape host is asked first, then the style host; without either the position is 0.
std::int32_t TEditorForm::PlayPosition() const
{
    if (m_tape)
        return m_tape->EditorPlayPosition();
    return m_style ? m_style->EditorPlayPosition() : 0;
}

const TInstrLib* TEditorForm::Library() const
{
    if (m_tape)
        return m_tape->EditorLibrary();
    return m_style ? m_style->EditorLibrary() : nullptr;
}

// Only the tape host supplies remote commands, so callers get null in style mode.
const TMidiCmdInterpreter* TEditorForm::RemoteCommands() const
{
    return m_tape ? m_tape->EditorRemoteCommands() : nullptr;
}

// ---------------------------------------------------------------- loading

void TEditorForm::prepareChildren(int kind)
{
    // Without a song there are no flags to go by, and existing panes are left as they are.
    if (!m_song)
        return;
    // Makes the controller pane exist exactly when the song's flag says it is open.
    const bool open = TEditorViewState::CtrlEditorOpen(*m_song);
    if (!open && m_ctrl)
        m_ctrl.reset();
    else if (open && !m_ctrl)
        CreateCtrlEditor();
    // A kind below 2 removes the grid. LoadSong passes 2, so an existing grid is kept and loaded
    // again.
    if (kind < 2) {
        m_grid.reset();
    } else if (!m_grid) {
        m_grid = std::make_unique<TMultiGridForm>(this);
        if (m_styleMode)
            m_grid->SetStyleMode();
        m_grid->show();
    }
}

void TEditorForm::CreateCtrlEditor()
{
    m_ctrl = std::make_unique<TGraficCtrlForm>(this);
    const std::int32_t position = m_song ? PlayPosition() : 0;
    m_ctrl->show();
    // On a first load prepareChildren gets here before the grid exists. The pane then stays empty
    // and LoadSong loads it after the grid, when zoom and content width are known.
    if (m_grid && m_song) {
        m_ctrl->SetViewFlags(TEditorViewState::CtrlViewCode(*m_song), TEditorViewState::SingleKey(*m_song));
        m_ctrl->Load(m_song, TSongViewRecord::CurrentTrack(*m_song), position, TEditorViewState::GridZoom(*m_song),
                     TSongViewRecord::CurrentPart(*m_song));
    }
    SplitterPanel->show();
    SplitterPanel->raise();
}

void TEditorForm::LoadSong(TTapeSong* song, std::int32_t playPosition, bool stylePart, std::int32_t from,
                           std::int32_t to)
{
    m_song = song;
    prepareChildren(2);
    // The grid form counts its rows by its height: placed before it loads.
    LayoutChildren();
    // These values also serve a null song: no track, no part and a fixed zoom, with which the
    // panes are loaded empty.
    int track = -1;
    TPart* part = nullptr;
    double zoom = 9.0;
    if (song) {
        part = TSongViewRecord::CurrentPart(*song);
        // Part and track are read back after this call and stored in the song. Without a part the
        // track is forced to -1, so the two never disagree.
        song->CollectSelectedParts(part, track);
        TSongViewRecord::SetCurrentPart(*song, part);
        TSongViewRecord::CurrentTrack(*song) = part ? track : -1;
        track = part ? track : -1;
        // The test for track < 1 comes first, so Track() is not called with -1; no track counts as
        // a key grid.
        const bool keyGrid = track < 1 || song->Track(track).Type == 2;
        const double q = song->ppQTickerRes;
        // The setting is in pixels and zoom in ticks per pixel, so a larger setting gives a
        // smaller zoom. With a resolution of 480, the default 24 gives 20 ticks per pixel, and a
        // stored 300 is clamped to 200 and gives 2.4. The lower clamp also keeps the divisor above
        // zero.
        double ppqPixels = 0;
        if (m_styleMode)
            ppqPixels = std::clamp(MainSettingReal(keyGrid ? gridsetting::StyleKeyZoom : gridsetting::StyleDrumZoom, 48),
                                   32.0, 81.0);
        else
            ppqPixels = std::clamp(MainSettingReal(keyGrid ? gridsetting::KeyZoom : gridsetting::DrumZoom, 24), 5.0,
                                   200.0);
        zoom = q / ppqPixels;
        TEditorViewState::GridZoom(*song) = zoom;
    }
    if (m_grid) {
        m_grid->LoadSong(song, track, false, playPosition, zoom, part);
        // SetCtrlZoom and SyncCtrlEditor write the same field. Storing the zoom again after the
        // grid's load keeps the value worked out here, whatever was written meanwhile.
        if (song)
            TEditorViewState::GridZoom(*song) = zoom;
        m_grid->SetRulerRange(from, to);
    }
    // A style part has no step recording; the background panel gets 218 on a track of type 2 and
    // 120 on others.
    if (stylePart && track > 0 && m_grid) {
        m_grid->StepRecordingButton->hide();
        m_grid->ShowBackgroundPanel(song->Track(track).Type == 2 ? 218 : 120);
    }
    // Runs after the grid's load, because the pane takes its width from the grid's content. The
    // view flags are set before the pane loads.
    if (m_ctrl && m_grid) {
        m_ctrl->resize(m_grid->GetContentWidth(), m_ctrl->height());
        if (song)
            m_ctrl->SetViewFlags(TEditorViewState::CtrlViewCode(*song), TEditorViewState::SingleKey(*song));
        m_ctrl->Load(song, track, 0, zoom, part);
        m_ctrl->RefreshVelocityScroller();
    }
    // A second layout is needed because loading can change the content width, which sets the width
    // of the controller pane and the splitter.
    LayoutChildren();
}

void TEditorForm::LoadStylePart(TTapeSong* song, const TStyleObject& style, std::int32_t playPosition, TPart* part,
                                int n)
{
    // The open flag has to be set before LoadSong, since prepareChildren creates the controller
    // pane from it.
    if (song) {
        TSongViewRecord::SetCurrentPart(*song, part);
        TSongViewRecord::CurrentTrack(*song) = n;
        TEditorViewState::CtrlEditorOpen(*song) = true;
        TEditorViewState::SingleKey(*song) = false;
        TEditorViewState::StylePart(*song) = true;
        SetMainSettingInt(ctrlsetting::ViewCode, TEditorViewState::CtrlViewCode(*song));
    }
    m_rangeFrom = m_rangeTo = -1;
    LoadSong(song, playPosition, true, -1, -1);
    // Tracks count from 1 and the pattern combos get a number from 0, so track 3 is passed as 2.
    if (m_grid)
        m_grid->FillPatternCombos(style, n - 1);
}

std::array<int, 4> TEditorForm::GetGridState() const
{
    // Without a grid all four choices are -1.
    return m_grid ? m_grid->GetPatternChoice() : std::array<int, 4>{-1, -1, -1, -1};
}

void TEditorForm::Load(TTapeSong* song, std::int32_t tick, std::int32_t from, std::int32_t to)
{
    m_rangeFrom = from, m_rangeTo = to;
    LoadSong(song, tick, false, from, to);
}

void TEditorForm::SetSong(TTapeSong* song) { LoadSong(song, song ? PlayPosition() : 0, false, -1, -1); }

int TEditorForm::trackOfPart(const TPart* part) const
{
    if (!m_song || !part)
        return -1;
    // Tracks run from 1 to 64. The first one that holds the part is returned, -1 if none does.
    for (int t = 1; t <= 64; ++t)
        if (partInTrack(part, t))
            return t;
    return -1;
}

bool TEditorForm::partInTrack(const TPart* part, int track) const
{
    if (!m_song || !part || track < 1 || track > 64)
        return false;
    const TTrackHeader& h = m_song->Track(track);
    // Only addresses are compared; the part itself is not read.
    for (int i = 0; i < h.Parts.Count(); ++i)
        if (h.Parts.Items(i) == part)
            return true;
    return false;
}

void TEditorForm::SelectPart(TPart* part, int track)
{
    if (!m_song)
        return;
    // LoadSong works out the track again from the part, so with a null part the track ends as -1
    // whatever was passed.
    TSongViewRecord::SetCurrentPart(*m_song, part);
    TSongViewRecord::CurrentTrack(*m_song) = track;
    TEditorViewState::StylePart(*m_song) = false;
    LoadSong(m_song, PlayPosition(), false, -1, -1);
}

void TEditorForm::PartRemoved(TPart* part, int track)
{
    if (!m_song)
        return;
    // The current part is cleared before the reload, so LoadSong does not start from the removed
    // part. A null part forces the reload even when no part is current.
    if (TSongViewRecord::CurrentPart(*m_song) || !part) {
        TSongViewRecord::SetCurrentPart(*m_song, nullptr);
        TSongViewRecord::CurrentTrack(*m_song) = track;
        LoadSong(m_song, PlayPosition(), false, -1, -1);
    }
}

void TEditorForm::PartChanged(TPart* part, std::int32_t tick, int kind)
{
    (void)tick;
    // Kind 2 is a removal. It uses the song's current track, as a removed part may no longer be
    // found by trackOfPart; other kinds select the part.
    if (kind == 2)
        PartRemoved(part, m_song ? TSongViewRecord::CurrentTrack(*m_song) : -1);
    else
        SelectPart(part, trackOfPart(part));
}

void TEditorForm::Translate()
{
    if (m_grid)
        m_grid->Translate();
    if (m_ctrl)
        m_ctrl->Translate();
}

// ---------------------------------------------------------------- host operations

void TEditorForm::SetPlayPosition(std::int32_t tick, bool follow)
{
    // Moves the cursors of both panes without telling the host, so the host can call it for its
    // own position changes. MovePlayMarker is the way that also informs the host.
    if (m_ctrl)
        m_ctrl->MovePlayCursor(tick);
    if (m_grid)
        m_grid->MovePlayCursor(tick, follow);
}

void TEditorForm::SetRange(std::int32_t from, std::int32_t to)
{
    m_rangeFrom = from, m_rangeTo = to;
    if (m_grid)
        m_grid->SetRulerRange(from, to);
    if (m_ctrl)
        m_ctrl->SetRange(from, to);
}

void TEditorForm::UpdatePlayCursor(bool keep)
{
    if (!m_grid)
        return;
    m_grid->Reload(PlayPosition(), keep);
    // When the grid has no part after its reload, the controller pane is loaded empty too, so it
    // does not go on showing the old part's events.
    if (keep && !m_grid->GetPart() && m_ctrl)
        m_ctrl->Load(m_song, -1, 0, TickerRes.Sixteenth, nullptr);
    if (m_ctrl) {
        m_ctrl->resize(m_grid->GetContentWidth(), m_ctrl->height());
        m_ctrl->ReloadKeepPart();
        SplitterPanel->resize(m_grid->GetContentWidth(), SplitterHeight);
    }
}

void TEditorForm::UnmarkGrid()
{
    // The grid redraws before UnmarkAll, while the song's marks are still set.
    if (m_grid)
        m_grid->RedrawMarks(false);
    if (m_song)
        m_song->MarkedList.UnmarkAll();
}

void TEditorForm::RedrawAll()
{
    if (m_grid)
        m_grid->RedrawMarks(true);
    if (m_ctrl)
        m_ctrl->RefreshVelocityScroller();
}

void TEditorForm::RedrawEventAt(std::int32_t tick, int key)
{
    if (m_grid)
        m_grid->RedrawEvent(tick, key);
    if (m_ctrl)
        m_ctrl->RefreshVelocityScroller();
}

void TEditorForm::RefreshViews(int kind)
{
    // Kind 9 leaves out the grid and kind 11 the controller lanes; other kinds refresh both.
    if (m_grid && kind != 9)
        m_grid->RefreshGrid(true);
    if (m_ctrl && kind != 11)
        m_ctrl->RefreshLanes();
}

void TEditorForm::RepaintRuler()
{
    if (m_grid)
        m_grid->RepaintRuler();
}

void TEditorForm::SyncCtrlViewFlags()
{
    if (!m_ctrl || !m_song)
        return;
    // Copies the pane's view choice into the song, where it outlives the pane. The code is cut to
    // 8 bits, so it has to stay within 0 to 255.
    int code = 0;
    bool single = false;
    m_ctrl->GetViewFlags(code, single);
    TEditorViewState::CtrlViewCode(*m_song) = static_cast<std::uint8_t>(code);
    TEditorViewState::SingleKey(*m_song) = single;
}

void TEditorForm::HandleKeyDown(int key)
{
    if (m_grid)
        m_grid->PassKey(key);
}

void TEditorForm::KeyDown(std::uint16_t& key, int shift)
{
    (void)shift;
    HandleKeyDown(key);
}

void TEditorForm::ExecuteGridCommand(int code)
{
    if (m_grid)
        m_grid->ExecuteCommand(code);
}

void TEditorForm::GridCommand(int command, int argument)
{
    (void)argument;
    ExecuteGridCommand(command);
}

void TEditorForm::StepPlayPosition(std::int32_t delta, bool shiftHeld)
{
    std::int32_t tick = PlayPosition();
    // With shift the step goes back and stops at 0: from tick 100 a step of 240 gives 0, not -140.
    // Forward there is no limit here.
    tick = shiftHeld ? std::max(tick - delta, 0) : tick + delta;
    MovePlayMarker(tick);
    if (m_grid)
        m_grid->StepCursorTo(tick);
}

// The sign becomes the direction: -240 is a step of 240 with shift held.
void TEditorForm::StepPosition(std::int32_t ticks) { StepPlayPosition(std::abs(ticks), ticks < 0); }

void TEditorForm::StopStepRecording()
{
    if (m_grid)
        m_grid->StopStepRecording();
}

void TEditorForm::UpdateCursor(std::uint32_t message, std::int32_t playPosition, bool remoteMode)
{
    if (m_grid)
        m_grid->HandleMidiCommand(message, playPosition, remoteMode);
}

void TEditorForm::MoveCursorByCommand(std::uint32_t message) { UpdateCursor(message, PlayPosition(), true); }

void TEditorForm::SetActive()
{
    if (m_grid)
        m_grid->SetActive(true);
}

void TEditorForm::SetInactive()
{
    if (m_grid)
        m_grid->SetActive(false);
}

void TEditorForm::SyncTrackButtons()
{
    if (m_grid)
        m_grid->SyncTrackButtons();
}

void TEditorForm::ApplyGridOption()
{
    if (m_grid)
        m_grid->ApplyGridOption();
}

void TEditorForm::DoMouseWheel(int delta, QPoint screenPoint, Qt::KeyboardModifiers shift)
{
    if (!m_grid)
        return;
    // Over a controller lane the point is moved up by half the height of the grid's scroll bar,
    // 150 pixels for a bar of 300, so that it can fall on the grid and the wheel scrolls that
    // instead. A point still outside the grid is ignored.
    if (m_ctrl && m_ctrl->WheelOverLane(screenPoint))
        screenPoint.ry() -= m_grid->VertScrollbar->height() / 2;
    const QPoint p = m_grid->mapFromGlobal(screenPoint);
    if (m_grid->rect().contains(p))
        m_grid->DoMouseWheel(delta, p.x(), p.y(), shift);
}

void TEditorForm::MouseWheel(int delta, int x, int y, int shift)
{
    // The point is in the tape pane's coordinates.
    const QPoint screen = parentWidget() ? parentWidget()->mapToGlobal(QPoint(x, y)) : mapToGlobal(QPoint(x, y));
    // Bit 1 is Shift, 2 is Alt and 4 is Control, so 5 means Shift with Control.
    Qt::KeyboardModifiers mods;
    if (shift & 1)
        mods |= Qt::ShiftModifier;
    if (shift & 2)
        mods |= Qt::AltModifier;
    if (shift & 4)
        mods |= Qt::ControlModifier;
    DoMouseWheel(delta, screen, mods);
}

// ---------------------------------------------------------------- children's calls

void TEditorForm::Activate()
{
    if (m_tape)
        m_tape->ActivateEditorPane();
}

void TEditorForm::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    Activate(); // FormClick
}

void TEditorForm::MovePlayMarker(std::int32_t tick)
{
    // The tape host only hears of the new position; the form then moves its own cursors, which
    // also happens when there is no tape host.
    if (m_tape)
        m_tape->SetPlayMarkerNoEditor(tick);
    SetPlayPosition(tick, true);
}

void TEditorForm::RangeFromRuler(std::int32_t from, std::int32_t to)
{
    // The range comes from the grid's own ruler, so only the host and the controller pane are
    // told, while SetRange informs the grid as well.
    if (m_tape)
        m_tape->SetRangeFromEditor(from, to);
    if (m_ctrl)
        m_ctrl->SetRange(from, to);
}

void TEditorForm::SelectTrackPart(int track, TPart* part)
{
    if (m_tape)
        m_tape->SelectTrackPart(track, part);
}

void TEditorForm::UnselectPart(int track, TPart* part)
{
    if (m_tape)
        m_tape->UnselectTrackPart(track, part);
}

void TEditorForm::ShowTrackPart(int track, TPart* part)
{
    if (m_grid)
        m_grid->ShowTrackPart(track, part);
}

void TEditorForm::TrackCommand(int command, int track)
{
    if (m_tape)
        m_tape->EditorTrackCommand(command, track);
}

void TEditorForm::SetStepInput(bool on)
{
    if (m_tape)
        m_tape->SetEditorStepInput(on);
}

void TEditorForm::PlayFromEditor()
{
    if (m_tape)
        m_tape->PlayFromEditor();
}

void TEditorForm::SelectionCleared()
{
    // The host drops its selection first, so both panes refresh from the new state.
    if (m_tape)
        m_tape->ClearEventSelection();
    else if (m_style)
        m_style->ClearCurrentEvent();
    if (m_ctrl)
        m_ctrl->RefreshVelocityScroller();
    if (m_grid)
        m_grid->RefreshGrid(true);
}

void TEditorForm::SelectionMarked()
{
    // As in SelectionCleared the host goes first, but here only the controller pane is refreshed.
    if (m_tape)
        m_tape->SelectMarkedEvents();
    else if (m_style)
        m_style->SelectSingleEvent();
    if (m_ctrl)
        m_ctrl->RefreshVelocityScroller();
}

void TEditorForm::ScrollCtrlToBar(std::int32_t bar)
{
    if (m_ctrl)
        m_ctrl->ScrollToBar(bar);
}

void TEditorForm::SetCtrlZoom(double zoom)
{
    // The zoom is stored even while the controller pane is closed, so a pane created later starts
    // with it.
    if (m_song)
        TEditorViewState::GridZoom(*m_song) = zoom;
    if (m_ctrl)
        m_ctrl->SetZoom(zoom);
}

void TEditorForm::SetCtrlZoomAndWidth(double zoom)
{
    SetCtrlZoom(zoom);
    if (m_ctrl && m_grid) {
        m_ctrl->resize(m_grid->GetContentWidth(), m_ctrl->height());
        if (SplitterPanel->isVisible())
            SplitterPanel->resize(m_grid->GetContentWidth(), SplitterHeight);
    }
}

void TEditorForm::SyncCtrlEditor(double zoom)
{
    // The grid's part, track and zoom are written to the song before the pane loads, because the
    // song's record is what a later rebuild starts from.
    if (m_grid && m_song) {
        TSongViewRecord::SetCurrentPart(*m_song, m_grid->GetPart());
        TSongViewRecord::CurrentTrack(*m_song) = m_grid->Track();
        TEditorViewState::GridZoom(*m_song) = zoom;
    }
    const std::int32_t position = PlayPosition();
    if (m_ctrl && m_grid && m_song && TEditorViewState::CtrlEditorOpen(*m_song)) {
        m_ctrl->Load(m_song, m_grid->Track(), position, zoom, m_grid->GetPart());
        m_ctrl->setGeometry(m_ctrl->x(), m_ctrl->y(), m_grid->GetContentWidth(), m_ctrl->height());
        m_ctrl->show();
        SplitterPanel->setGeometry(0, SplitterPanel->y(), m_grid->GetContentWidth(), SplitterHeight);
        SplitterPanel->show();
    }
    SplitterPanel->raise();
}

void TEditorForm::OpenCtrlEditor()
{
    if (!m_song || TEditorViewState::CtrlEditorOpen(*m_song))
        return;
    // The flag is set first, since LayoutChildren gives the pane room only while it is true.
    TEditorViewState::CtrlEditorOpen(*m_song) = true;
    CreateCtrlEditor();
    // CreateCtrlEditor may already have loaded the pane from the song's record. This load takes
    // track, zoom and part from the grid, so the two panes agree even if the record differs.
    if (m_ctrl && m_grid) {
        m_ctrl->SetViewFlags(TEditorViewState::CtrlViewCode(*m_song), TEditorViewState::SingleKey(*m_song));
        m_ctrl->Load(m_song, m_grid->Track(), PlayPosition(), m_grid->Zoom(), m_grid->GetPart());
    }
    SplitterPanel->show();
    LayoutChildren();
}

void TEditorForm::CloseCtrlEditor()
{
    if (!m_song || !TEditorViewState::CtrlEditorOpen(*m_song))
        return;
    // The view flags have to be saved while the pane still exists; the next opening restores them.
    // The layout at the end then gives the grid the full height.
    SyncCtrlViewFlags();
    TEditorViewState::CtrlEditorOpen(*m_song) = false;
    m_ctrl.reset();
    SplitterPanel->hide();
    LayoutChildren();
}

void TEditorForm::SetCtrlDrumKey(int key)
{
    if (m_ctrl)
        m_ctrl->SetDrumKey(key);
}

int TEditorForm::GetSelectedDrumKey() const { return m_grid ? m_grid->GetSelectedDrumKey() : -1; }

int TEditorForm::GetMarkedKey() const { return m_grid ? m_grid->GetMarkedKey() : -1; }

int TEditorForm::GetMarkedNote(std::int32_t& start, std::int32_t& length) const
{
    // Without a grid the result is -1, and start and length keep the caller's values.
    return m_grid ? m_grid->GetMarkedNote(start, length) : -1;
}

void TEditorForm::CollectMarkedNotes(TNoteMsgList& list) const
{
    if (m_grid)
        m_grid->CollectMarkedNotes(list);
}

void TEditorForm::CollectPartNotes(TNoteMsgList& list) const
{
    if (m_grid)
        m_grid->CollectPartNotes(list);
}

void TEditorForm::SetInsertVelocity(int velocity)
{
    if (m_grid)
        m_grid->SetInsertVelocity(velocity);
}

void TEditorForm::ShowGridMenu(int x, int y)
{
    // Only a style host shows this menu; with a tape host the call does nothing.
    if (m_style)
        m_style->ShowGridMenu(x, y);
}

void TEditorForm::HandPartUndo(int code, int track, std::unique_ptr<TNoteMsgList> added,
                               std::unique_ptr<TNoteMsgList> removed, TPart* part)
{
    // Ownership of both lists moves to the one host that is set. With no host they are destroyed
    // on return.
    if (m_tape)
        m_tape->MakePartUndo(code, track, std::move(added), std::move(removed), part);
    else if (m_style)
        m_style->MakePartUndo(code, track, std::move(added), std::move(removed), part);
}

void TEditorForm::HandNoteEdit(int operation, int code, int flag, std::unique_ptr<TNoteMsgList> notes, TPart* part,
                               int track)
{
    // The same edit has a different name in each host: MakeNoteUndo in the tape,
    // ChangeControllerEvents in the style maker. Arguments and their order are the same, and the
    // notes go over to the host.
    if (m_tape)
        m_tape->MakeNoteUndo(operation, code, flag, std::move(notes), part, track);
    else if (m_style)
        m_style->ChangeControllerEvents(operation, code, flag, std::move(notes), part, track);
}

void TEditorForm::HandPartNotes(int operation, int code, std::unique_ptr<TCtrlMsgList> events, int flag, TPart* part,
                                int track)
{
    if (m_tape)
        m_tape->ReplacePartNotes(operation, code, std::move(events), flag, part, track);
    else if (m_style)
        m_style->ReplacePartNotes(operation, code, std::move(events), flag, part, track);
}

// ---------------------------------------------------------------- layout

void TEditorForm::LayoutChildren()
{
    // Places the panes from top to bottom. With a height of 400 and a controller height of 150, h
    // is 250: the grid covers 1 to 250, the splitter 251 to 254 and the controller pane 256 to
    // 396.
    const int W = width(), H = height();
    const bool ctrl = m_ctrl && m_song && TEditorViewState::CtrlEditorOpen(*m_song);
    int h = H - 1;
    if (ctrl) {
        // The height is raised to the minimum and stored in the settings at each layout with the
        // pane open, so a dragged size is kept.
        m_ctrlHeight = std::max(m_ctrlHeight, LeastCtrlHeight);
        SetMainSettingInt(ctrlsetting::Height, m_ctrlHeight);
        h = H - m_ctrlHeight;
        // A form lower than the controller height would give a negative grid height; the grid then
        // keeps 1 pixel.
        if (h < 0)
            h = 1;
    }
    int cw = W;
    if (m_grid) {
        const QRect r(1, 1, W - 4, h);
        // An unchanged rectangle is not set again. The content width is read only afterwards, when
        // the grid has its final size.
        if (m_grid->geometry() != r)
            m_grid->setGeometry(r);
        m_grid->show();
        cw = m_grid->GetContentWidth();
    }
    if (ctrl) {
        m_ctrl->setGeometry(1, h + 6, cw, H - h - 9);
        m_ctrl->show();
        SplitterPanel->setGeometry(0, h + 1, cw, SplitterHeight);
        SplitterPanel->show();
    }
    SplitterPanel->raise();
}

void TEditorForm::SplitterPanelMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, int y)
{
    // Exactly the left button and no modifier key; other combinations do not drag.
    if (buttons != Qt::LeftButton || mods != Qt::NoModifier)
        return;
    // y is relative to the bar, so the bar's own position is added: a bar at 251 and y 20 give
    // 271.
    int split = SplitterPanel->y() + y;
    // The upper limit is applied last, so in a form too low for both minimums the controller
    // pane's 110 wins: with a height of 140 the split is 30, not 50.
    split = std::min(std::max(split, LeastGridHeight), height() - LeastCtrlHeight);
    m_ctrlHeight = height() - split;
    LayoutChildren();
}

void TEditorForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The controller height stays as it was, so the grid takes up the change in height.
    LayoutChildren();
}
