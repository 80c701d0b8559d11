// The grid form's commands: quantise, the track buttons, the drum list, the
// edits of the rolls, step recording and the remote commands.

#include "sequencer/F_MultiGrid.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_Instrument.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "sequencer/F_Editor.h"
#include "sequencer/u_TapeControl.h"
#include "song/u_TapeO.h"

namespace {
// The fixed velocity is used when a drum row is clicked. The preview after a note edit takes its
// velocity from the note itself and shares just the length of 200.
constexpr int PreviewVelocity = 100, PreviewMs = 200;
// Remote-command classes of the grid form.
constexpr int StepBack = 0, StepForward = 2, KeyPressed = 7, KeyReleased = 8;
} // namespace

// ---------------------------------------------------------------- quantise

void TMultiGridForm::QuantiseButtonClick()
{
    if (!m_part)
        return;
    // The flag is all that separates this from the swing button, which passes false. The grid that
    // is on view does the work, so the hidden one stays untouched.
    if (DrumView())
        m_drumGrid->Quantise(true);
    else
        m_keyGrid->QuantiseMarkedNotes(true);
    // Notes may have moved by now, so the controller editor is synced after the grid call and with
    // this form's zoom, which keeps both on one time scale.
    m_container->SyncCtrlEditor(Zoom());
}

void TMultiGridForm::SwingQuantiseButtonClick()
{
    if (!m_part)
        return;
    if (DrumView())
        m_drumGrid->Quantise(false);
    else
        m_keyGrid->QuantiseMarkedNotes(false);
    m_container->SyncCtrlEditor(Zoom());
}

// Stores the choice and hands it to the key grid; the drum grid is not told, so the switch has no
// direct effect there.
void TMultiGridForm::AutoQuantiseButtonClick()
{
    SetMainSettingBool(gridsetting::AutoQuantise, AutoQuantiseButton->Down());
    m_keyGrid->SetAutoQuantise(AutoQuantiseButton->Down());
}

// One button serves two settings. Which one it reads and writes depends on the view, so drums and
// keys keep separate length modes.
void TMultiGridForm::LengthBttnClick()
{
    if (DrumView()) {
        SetMainSettingBool(gridsetting::DrumLengthMode, LengthBttn->Down());
        m_drumGrid->SetLengthMode(LengthBttn->Down());
    } else {
        SetMainSettingBool(gridsetting::KeyLengthMode, LengthBttn->Down());
        m_keyGrid->SetLengthMode(LengthBttn->Down());
    }
}

// The selector counts from 0 and the stored grid from 1, so entry 2 is saved as 3. The drum view
// leaves setting and grid alone.
void TMultiGridForm::QuantiseAnfangBttnClick()
{
    if (DrumView())
        return;
    SetMainSettingInt(gridsetting::StartGrid, QuantiseAnfangBttn->GetSelected() + 1);
    // SetGrid takes both halves at once, so the length half is read back from the settings. It
    // falls back to 3 and is limited to 1 to 8; a stored 12 would arrive as 8.
    m_keyGrid->SetGrid(QuantiseAnfangBttn->GetSelected() + 1,
                       std::clamp(MainSettingInt(gridsetting::LengthGrid, 3), 1, 8));
}

void TMultiGridForm::QuantiseLengthBttnClick()
{
    if (DrumView())
        return;
    SetMainSettingInt(gridsetting::LengthGrid, QuantiseLengthBttn->GetSelected() + 1);
    // The mirror case: the start half comes from the settings with the same default and limits,
    // and the length half comes from the button.
    m_keyGrid->SetGrid(std::clamp(MainSettingInt(gridsetting::StartGrid, 3), 1, 8),
                       QuantiseLengthBttn->GetSelected() + 1);
}

void TMultiGridForm::KeyGridZoomBttnClick()
{
    if (DrumView())
        return;
    // The clamp protects the table lookup below, which has five entries. Selection 2 gives cell 3
    // and code 5; a selection of -1 would give 0 and be raised to 1, so code 3 is used.
    const int cell = std::clamp(KeyGridZoomBttn->GetSelected() + 1, 1, 5);
    SetMainSettingInt(settingId(gridsetting::KeyResolution, gridsetting::StyleKeyResolution), cell);
    static const int codes[] = {3, 4, 5, 6, 7};
    m_keyGrid->SetDisplayGrid(TFirstGridWindow::QuantiseTicks(codes[cell - 1]));
}

void TMultiGridForm::DrumGridZoomBttnClick()
{
    if (!DrumView())
        return;
    int cell = std::clamp(DrumGridZoomBttn->GetSelected() + 1, 1, 6);
    // Style mode stops at resolution 5. Choosing the sixth entry there stores and applies 5, so
    // setting and grid agree.
    if (m_styleMode && cell == 6)
        cell = 5;
    SetMainSettingInt(settingId(gridsetting::DrumResolution, gridsetting::StyleDrumResolution), cell);
    m_drumGrid->SetGridResolution(cell);
    LayoutControls(true);
    // The scale is read from the drum grid after it has its new resolution and layout, and is then
    // passed on so that the controller editor lines up with the hits.
    m_container->SetCtrlZoomAndWidth(m_drumGrid->TicksPerPixel());
}

// Codes are folded by 128, so 139 acts like 11. A negative code keeps its sign or becomes 0, and
// so matches no case.
void TMultiGridForm::ExecuteCommand(int code)
{
    code %= 128;
    // Quantise is handled before the view test because it works for both grids and checks for a
    // part by itself. The moves below belong to the key grid and need an open part.
    if (code == 11) {
        QuantiseButtonClick();
        return;
    }
    if (DrumView() || !m_part)
        return;
    switch (code) {
    case 28: m_keyGrid->MoveMarkedByRows(-1); break;
    case 29: m_keyGrid->MoveMarkedByRows(1); break;
    case 30: m_keyGrid->MoveMarkedByStep(1); break;
    case 31: m_keyGrid->MoveMarkedByStep(-1); break;
    default: break;
    }
}

void TMultiGridForm::PassKey(int key) { VisibleGrid()->HandleKey(key); }

// ---------------------------------------------------------------- track buttons

void TMultiGridForm::trackCommand(int command) { m_container->TrackCommand(command, m_track); }

// The button's own state is read as the wanted state: down asks for solo, up takes it back.
// Without a song or a part nothing is sent.
void TMultiGridForm::SoloBttnClick()
{
    if (!m_song || !m_part)
        return;
    trackCommand(SoloBttn->Down() ? trackcmd::Solo : trackcmd::Unsolo);
}

void TMultiGridForm::MuteBttnClick()
{
    if (!m_song || !m_part)
        return;
    if (MuteBttn->Down()) {
        trackCommand(trackcmd::MuteBySolo);
        // The Condition is read after the command has run. If it is still 0, the command left no
        // mark on the track, so the button is let up again to show the real state.
        if (m_track >= 1 && m_song->Track(m_track).Condition == 0)
            MuteBttn->SetDown(false);
    } else {
        trackCommand(trackcmd::ToggleSoloFlag);
    }
}

void TMultiGridForm::BoostBttnClick()
{
    if (!m_song || !m_part)
        return;
    if (BoostBttn->Down()) {
        // Boost is requested just for a track whose Condition is 0. A track carrying the SoloHide
        // bit, for instance, sends no command.
        if (m_track >= 1 && m_song->Track(m_track).Condition == 0)
            trackCommand(trackcmd::SetBoost);
    } else {
        trackCommand(trackcmd::ClearBoost);
    }
}

// Sets the three buttons from the song, not from earlier clicks. SoloTrack is one number for the
// whole song, while boost and mute are separate bits in the track's Condition. Tracks outside 1 to
// 64 are ignored.
void TMultiGridForm::SyncTrackButtons()
{
    if (!m_song || m_track < 1 || m_track > 64)
        return;
    const TTrackHeader& h = m_song->Track(m_track);
    BoostBttn->SetDown((h.Condition & ntc::BoostTrack) != 0);
    SoloBttn->SetDown(m_song->SoloTrack == m_track);
    MuteBttn->SetDown((h.Condition & ntc::SoloHide) != 0);
}

void TMultiGridForm::ApplyGridOption()
{
    const int option = MainSettingInt(gridsetting::DisplayOption, 0);
    // Both grids get the option, the hidden one too, so a change of view needs no further update.
    // The casts give the list a single element type, which the range loop needs.
    for (TFirstGridWindow* g : {static_cast<TFirstGridWindow*>(m_keyGrid), static_cast<TFirstGridWindow*>(m_drumGrid)})
        g->SetGridOption(option), g->Invalidate();
}

void TMultiGridForm::OpenCtrlBtnClick() { m_container->OpenCtrlEditor(); }

void TMultiGridForm::CloseCtrlBtnClick() { m_container->CloseCtrlEditor(); }

void TMultiGridForm::StepRecordingButtonClick() { m_container->SetStepInput(StepRecordingButton->Down()); }

// ---------------------------------------------------------------- tabs

void TMultiGridForm::TrackControlTabChanged()
{
    // Tabs count from 1 and m_tabs from 0: tab 1 opens m_tabs[0]. A number below 1 or beyond the
    // list leaves the form as it is.
    const int n = TrackControl->ActivTab;
    if (!m_song || n < 1 || n > static_cast<int>(m_tabs.size()))
        return;
    // The scrollbar still stands where the old tab left it, so its row is handed over before
    // m_part and m_track change.
    rememberRow(VertScrollbar->Position());
    m_part = m_tabs[static_cast<std::size_t>(n - 1)].first;
    m_track = m_tabs[static_cast<std::size_t>(n - 1)].second;
    SetupTrackView();
    // Zoom() is asked after SetupTrackView, so the ruler, and later the controller editor, get the
    // scale of the new tab. The play cursor is placed once the ruler has its song.
    m_barRoll->AttachSong(m_song, m_part, Zoom());
    m_barRoll->MovePlayCursor(m_container->PlayPosition());
    LayoutControls(false);
    m_container->SyncCtrlEditor(Zoom());
}

void TMultiGridForm::TrackControlDblClick()
{
    rememberRow(VertScrollbar->Position());
    if (m_part)
        m_container->UnselectPart(m_track, m_part);
}

// A part that already has a tab is brought up here; for another one the container is asked to
// select it. A match needs both the part and its track.
void TMultiGridForm::ShowTrackPart(int track, TPart* part)
{
    if (!m_song || !part)
        return;
    for (const auto& [p, t] : m_tabs)
        if (p == part && t == track) {
            // Zoom and play position are taken from the present view, so the reload keeps them.
            // The return ends the walk over m_tabs as soon as LoadSong has run.
            double zoom = Zoom();
            LoadSong(m_song, track, false, m_container->PlayPosition(), zoom, part);
            m_container->SyncCtrlEditor(zoom);
            return;
        }
    m_container->SelectTrackPart(track, part);
}

// ---------------------------------------------------------------- drum list

int TMultiGridForm::GetSelectedDrumKey() const
{
    // The answer is -1 whenever no drum can be named: key view, hidden grid, no song, a track
    // without a sound family or a row outside RowKeys. List rows and RowKeys share the same index.
    if (!DrumView() || !m_drumGrid->isVisible() || !m_song)
        return -1;
    const int row = DrumRoll->currentRow();
    const TTrackSound sound = ResolveTrackSound(m_container->Library(), *m_song, m_track);
    if (!sound.Family || row < 0 || row >= static_cast<int>(m_drumGrid->RowKeys().size()))
        return -1;
    return m_drumGrid->RowKeys()[static_cast<std::size_t>(row)];
}

void TMultiGridForm::DrumRollClick(bool ctrlHeld)
{
    if (!DrumView() || !m_song)
        return;
    // The list can scroll by itself, so its first visible row is found by asking what lies just
    // inside its top corner. If the scrollbar disagrees, scrollbar, grid and remembered row are
    // brought to that row.
    const int top = DrumRoll->indexAt(QPoint(1, 1)).row();
    if (top >= 0 && top != VertScrollbar->Position()) {
        VertScrollbar->SetPosition(std::min(top, VertScrollbar->Max()));
        m_drumGrid->SetTopRow(top);
        rememberRow(top);
    }
    const int row = DrumRoll->currentRow();
    const TTrackSound sound = ResolveTrackSound(m_container->Library(), *m_song, m_track);
    if (sound.Family && row >= 0 && row < static_cast<int>(m_drumGrid->RowKeys().size())) {
        const int key = m_drumGrid->RowKeys()[static_cast<std::size_t>(row)];
        // A negative port means the track has nowhere to play. Then no preview is sent, the
        // controller editor keeps its drum, and the grid's selected row is cleared.
        if (sound.Port >= 0) {
            // A preview that ends by itself: no sound is left hanging.
            if (const TInstrLib* lib = m_container->Library())
                m_song->Track(m_track).SendNote(*lib, sound.Port, static_cast<std::uint8_t>(key), PreviewVelocity, 0,
                                                PreviewMs);
            m_container->SetCtrlDrumKey(key);
            m_drumGrid->SetSelectedRow(row);
        } else {
            m_drumGrid->SetSelectedRow(-1);
        }
        // With Ctrl held the marks stay, so the user can go through the drums without losing a
        // selection.
        if (!ctrlHeld)
            m_drumGrid->ClearSelection();
    }
    m_container->SelectionMarked();
}

void TMultiGridForm::DrumRollDblClick()
{
    const int row = DrumRoll->currentRow();
    if (!DrumView() || row < 0 || row >= static_cast<int>(m_drumGrid->RowKeys().size()))
        return;
    m_drumGrid->SelectDrum(m_drumGrid->RowKeys()[static_cast<std::size_t>(row)]);
    m_container->SelectionMarked();
}

// A key pressed while the mouse button is down turns the drag into a copy. The m_dragCopy test
// keeps a repeating key from setting the mode again and again.
void TMultiGridForm::DrumRollKeyDown()
{
    if (DrumRoll->GetIsMouseDown() && !m_dragCopy) {
        m_dragCopy = true;
        DrumRoll->SetCopy(true);
    }
}

void TMultiGridForm::DrumRollKeyUp()
{
    m_dragCopy = false;
    DrumRoll->SetCopy(false);
}

// Finishes a drag in the list. The start row was stored at the press, and the target is the list's
// current row. Dropping on the start row, or outside the rows, changes nothing.
void TMultiGridForm::DrumRollMouseUp()
{
    const int from = m_drumDragFrom, to = DrumRoll->currentRow();
    const bool dragged = m_drumDragged;
    // Cleared before the checks, so a drag that is given up here is not taken for a new one at the
    // next release.
    m_drumDragged = false;
    if (!DrumView() || !dragged || from < 0 || to < 0 || from == to)
        return;
    m_drumGrid->MoveDrumHits(from, to, m_dragCopy);
    m_dragCopy = false;
    DrumRoll->SetCopy(false);
    // The list is filled anew before the target row is chosen, since refilling comes with fresh
    // rows. RowKeys is then checked again because its size may differ after the move.
    fillDrumList();
    DrumRoll->setCurrentRow(to);
    if (to >= 0 && to < static_cast<int>(m_drumGrid->RowKeys().size()))
        m_drumGrid->SelectDrum(m_drumGrid->RowKeys()[static_cast<std::size_t>(to)]);
}

// Receives the events of the drum list, the tabs and the zoom buttons before they do. Returning
// true keeps an event from its widget; the list's own events go on to it after this filter has
// noted them.
bool TMultiGridForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == DrumRoll->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            m_container->Activate();
            // The press fixes the row a drag starts from and clears the dragged flag, so the
            // release can tell a plain click from a drag.
            m_drumDragFrom = DrumRoll->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()).row();
            m_drumDragged = false;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            // The list settles a drag on its own release, after this filter;
            // the copy mode counts as it was at the release.
            QTimer::singleShot(0, this, [this, ctrl = (me->modifiers() & Qt::ControlModifier) != 0,
                                         copy = m_dragCopy] {
                // A key let go between the release and this delayed call would have reset the
                // flag, so the captured value is put back. Ctrl is captured too, as the event
                // object no longer exists by then.
                m_dragCopy = copy;
                if (m_drumDragged)
                    DrumRollMouseUp();
                else
                    DrumRollClick(ctrl);
            });
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            QTimer::singleShot(0, this, [this] { DrumRollDblClick(); });
        }
    } else if (watched == DrumRoll) {
        if (e->type() == QEvent::KeyPress)
            DrumRollKeyDown();
        else if (e->type() == QEvent::KeyRelease)
            DrumRollKeyUp();
    } else if (watched == TrackControl && e->type() == QEvent::MouseButtonDblClick) {
        TrackControlDblClick();
        return true;
    } else if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        // The press opens the zoom scroller and is consumed, so the button does not handle it as
        // well. Other mouse buttons pass through.
        if (watched == HorzZoomBttn && me->button() == Qt::LeftButton) {
            HorzZoomBttnMouseDown(me->position().toPoint().x(), me->position().toPoint().y());
            return true;
        }
        if (watched == VertZoomBtn && me->button() == Qt::LeftButton) {
            VertZoomBtnMouseDown(me->position().toPoint().x(), me->position().toPoint().y());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- marks and notes

void TMultiGridForm::RefreshGrid(bool keepMarks) { VisibleGrid()->ClearMarksAndPaint(keepMarks); }

void TMultiGridForm::RedrawMarks(bool show) { VisibleGrid()->DrawMarks(show); }

// In the drum view tick and key play no part and the selection is just cleared. In the key view a
// negative key stands for no note, which clears the marks.
void TMultiGridForm::RedrawEvent(std::int32_t tick, int key)
{
    if (DrumView()) {
        m_drumGrid->ClearSelection();
        return;
    }
    if (key >= 0)
        m_keyGrid->SelectOnlyNoteAt(tick, key);
    else
        m_keyGrid->ClearMarksAndPaint(false);
}

void TMultiGridForm::RepaintRuler() { m_barRoll->Invalidate(); }

void TMultiGridForm::SetActive(bool active) { ZorFarbverlauf->SetActive(active); }

int TMultiGridForm::GetMarkedKey() const { return DrumView() ? 0 : m_keyGrid->GetFirstMarkedKey(); }

int TMultiGridForm::GetMarkedNote(std::int32_t& start, std::int32_t& length) const
{
    return VisibleGrid()->GetSingleMarkedNote(start, length);
}

void TMultiGridForm::CollectMarkedNotes(TNoteMsgList& list) const
{
    if (!m_song || !m_part)
        return;
    // The marks cover the whole song, so entries of other kinds and other tracks are skipped. Each
    // remaining one is looked up in the part by key, velocity and tick; a mark without a matching
    // note adds nothing.
    const TMarkedList& marks = m_song->MarkedList;
    for (int i = 0; i < marks.Count(); ++i) {
        const auto* m = dynamic_cast<const TMarkedMidiObj*>(marks.Items(i));
        if (!m || m->TrackNo != m_track)
            continue;
        if (const TNoteFind n = m_part->NoteList.FindNoteOnAndOff(m->Data1, m->Data2, m->Tick))
            list.Add(std::make_unique<TNoteMsg>(TFirstGridWindow::NoteOf(n)));
    }
}

void TMultiGridForm::CollectPartNotes(TNoteMsgList& list) const
{
    if (!m_part)
        return;
    // Walks the note-on messages (144) and asks for the note that belongs to each. One for which
    // no note is found is left out. The list receives new objects, so the part is not changed.
    for (const auto& e : m_part->NoteList)
        for (const TMidiMsg& m : e->Messages)
            if (GetMsgKind(m) == 144)
                if (const TNoteFind n = m_part->NoteList.FindNoteAt(e->Tick, m.Data1))
                    list.Add(std::make_unique<TNoteMsg>(TFirstGridWindow::NoteOf(n)));
}

// Both grids get the velocity, so it still holds after a switch between keys and drums.
void TMultiGridForm::SetInsertVelocity(int velocity)
{
    m_keyGrid->SetNewVelocity(velocity);
    m_drumGrid->SetNewVelocity(velocity);
}

// ---------------------------------------------------------------- the rolls' calls

void TMultiGridForm::ReplaceNotes(std::uint8_t editorKind, std::int32_t track, std::unique_ptr<TNoteMsgList> added,
                                  std::unique_ptr<TNoteMsgList> removed, TPart* part)
{
    // Both lists are moved: the container owns them from here on, and the caller is left with
    // empty pointers.
    m_container->HandPartUndo(editorKind, track, std::move(added), std::move(removed), part);
}

void TMultiGridForm::NoteEdit(std::uint8_t operation, std::uint8_t editorKind, const TInstrObj* soundEntry,
                              std::unique_ptr<TNoteMsgList> notes, TPart* part, std::int32_t track)
{
    if (!notes || notes->Count() == 0)
        return;
    // Must be read before the next call, which moves the notes away. The last note of the list
    // decides what is selected and heard afterwards.
    const std::int32_t tick = notes->Last()->Start;
    m_container->HandNoteEdit(operation, editorKind, 0, std::move(notes), part, track);
    // Operations other than 2 end here, as do edits of a part that is not on view. What follows
    // selects and sounds the edited note.
    if (operation != 2 || !part || !m_song || track < 1 || track > 64 || part != m_part)
        return;
    // Looks backwards from the tick for a note-on and, if there is none, forwards, so an edit at
    // the very start of the part still finds its note.
    TMsgFind on = part->NoteList.FindPrevMsgOfStatus(144, -1, tick);
    if (!on)
        on = part->NoteList.FindNextMsgOfKind(144, -1, tick);
    if (!on || !soundEntry)
        return;
    // Message ticks count from the start of the part, while the grids expect song ticks. A note at
    // 96 in a part that starts at 1920 is selected at 2016.
    if (DrumView())
        m_drumGrid->SelectHitAt(zor::checkedAdd(part->StartTick, on.Tick), on.Msg->Data1);
    else
        m_keyGrid->SelectOnlyNoteAt(zor::checkedAdd(part->StartTick, on.Tick), on.Msg->Data1);
    m_container->SelectionMarked();
    const TTrackSound sound = ResolveTrackSound(m_container->Library(), *m_song, track);
    if (sound.Port >= 0 && m_container->Library())
        m_song->Track(track).SendNote(*m_container->Library(), sound.Port, on.Msg->Data1, on.Msg->Data2, 0,
                                      PreviewMs);
}

void TMultiGridForm::UpdateInfo() { m_container->SelectionMarked(); }

void TMultiGridForm::MarksCleared() { m_container->SelectionCleared(); }

void TMultiGridForm::ShowKeyInKeyRoll(int key, bool pressed) { m_keyRoll->ShowKey(pressed, key); }

void TMultiGridForm::SwitchPart(TPart* part, std::int32_t track, std::int32_t tick)
{
    (void)tick;
    ShowTrackPart(track, part);
}

// The x value comes relative to the key grid, so the grid's own offset is added before the
// container gets it; y goes through unchanged.
void TMultiGridForm::ShowPopup(int x, int y) { m_container->ShowGridMenu(x + m_keyGrid->x(), y); }

void TMultiGridForm::SetPlayMarkerFromRuler(std::int32_t tick)
{
    // Placing the marker by hand ends following, and this is done before the marker moves.
    m_following = false;
    m_container->MovePlayMarker(tick);
}

void TMultiGridForm::SetRangeFromRuler(std::int32_t from, std::int32_t to) { m_container->RangeFromRuler(from, to); }

void TMultiGridForm::RulerDoubleClick(std::int32_t tick, int x, int y)
{
    (void)tick, (void)x, (void)y;
    if (m_song && m_part)
        m_container->PlayFromEditor();
}

void TMultiGridForm::ZorFarbverlaufClick()
{
    ZorFarbverlauf->SetActive(true);
    m_container->Activate();
}

// ---------------------------------------------------------------- step recording

void TMultiGridForm::HandleMidiCommand(std::uint32_t message, std::int32_t playPosition, bool remoteMode)
{
    // The three bytes sit lowest first: 0x643C90 gives status 0x90, key 60 and velocity 100. The
    // 0x7F masks keep key and velocity within 0 to 127.
    const auto status = static_cast<std::uint8_t>(message & 0xFF);
    const auto key = static_cast<int>((message >> 8) & 0x7F);
    const auto velocity = static_cast<int>((message >> 16) & 0x7F);
    const TMidiCmdInterpreter* table = m_container->RemoteCommands();
    int cls = table ? table->FindEntry(message) : 255;
    if (cls == 255) {
        // Without a table entry (255) the message itself decides. A note-on with velocity 0 counts
        // as a release, as MIDI allows; 0x003C90 therefore lets key 60 go.
        const std::uint8_t kind = CommandOfStatus(status);
        cls = kind == 144 && velocity > 0 ? KeyPressed : (kind == 128 || kind == 144) ? KeyReleased : 255;
    }
    if (!remoteMode && cls != KeyPressed && cls != KeyReleased)
        cls = KeyPressed;
    std::int32_t position = playPosition;
    // At least 1, so a step still moves when the grid reports no length.
    const std::int32_t step = std::max<std::int32_t>(m_keyGrid->LengthResolution(), 1);
    switch (cls) {
    case StepBack:
        if (!remoteMode)
            return;
        // Stops at the start of the song: from 960 a step of 240 leads to 720, from 100 it leads
        // to 0.
        position = std::max(position - step, 0);
        break;
    case StepForward:
        if (!remoteMode)
            return;
        position += step;
        break;
    case KeyPressed:
        m_keyRoll->ShowKey(true, key);
        m_keyGrid->StepNoteEvent(true, playPosition, key);
        break;
    case KeyReleased:
        m_keyRoll->ShowKey(false, key);
        m_keyGrid->StepNoteEvent(false, playPosition, key);
        break;
    default:
        return;
    }
    // Key classes leave position equal to playPosition, so this is reached by the two step
    // commands. A step that would leave the part is dropped; both ends of the part still count as
    // inside.
    if (remoteMode && m_part && position >= m_part->StartTick && position <= m_part->EndTick &&
        position != playPosition) {
        m_container->MovePlayMarker(position);
        // Notes still held in step recording are updated to the new position, after the marker has
        // moved.
        m_keyGrid->UpdateStepNotes(position);
    }
}

void TMultiGridForm::StepCursorTo(std::int32_t tick) { m_keyGrid->UpdateStepNotes(tick); }

void TMultiGridForm::StopStepRecording() { m_keyGrid->ClearStepNotes(); }
