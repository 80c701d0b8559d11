/*
 * Embeds the score window in the song window as a pane and passes calls between the two. Calls
 * from the song window go to m_window or to its page or line view; requests from the views go to
 * m_control or, when the pane lies under the sequencer (LowerPaneLineScore), in several cases to
 * the tape pane or nowhere. The current layout is not held here but looked up through the
 * page-view flag and layout index that TScoreToolRecord keeps for the song. SetSong must therefore
 * come before the layout calls, which otherwise return defaults.
 */
#include "score_editor/F_Score.h"

#include "Zor_Lib/u_global.h"
#include "editing/u_SongControl.h"
#include "layout/u_PrintTrack.h"
#include "model/u_EngineLink.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"
#include "layout/u_Page.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_ScoreLayouts.h"
#include "model/u_TaktArt.h"
#include "options/D_ScoreOptions.h"
#include "score_editor/F_ScoreEditor.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {
// Texts 6000-6002: the shown name of the layout "Arrange" first.
constexpr int ScoreFormTextArrange = 6000;
constexpr plat::TColor ScoreFormColour = 0xD8DEE0;
constexpr int ScoreFormSettingToolPanel = 1319, ScoreFormSettingLeftPanel = 1318;
// The velocity of notes entered from the on-screen keyboard.
constexpr std::uint8_t KeyboardNoteVelocity = 105;
} // namespace

TScoreForm::TScoreForm(QWidget* parent, TSongControl& control, int viewKind)
    : QWidget(parent)
    , m_control(control)
    , m_viewKind(viewKind)
{
    setObjectName(QStringLiteral("TScoreForm"));
    // A plain child widget does not paint its palette's window colour unless autoFillBackground is
    // on, so both settings belong together.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::toQColor(ScoreFormColour));
    setPalette(pal);
    m_window = new TScoreEditorForm(this, this);
    m_window->OnGraficLibrary = [this](int x, int y) { m_control.ToggleGraficLibrary(x, y); };
    bindWindowCommands();
    // The keyboard is fetched after ShowKeyboard and may still be null. It is then set to the
    // track of the current staff, so that its notes go where the user is working.
    m_window->OnShowKeyboard = [this] {
        m_control.ShowKeyboard(0);
        if (TKeyboardWindow* keyboard = m_control.Keyboard())
            keyboard->SetTrack(GetStaffTrack(GetCurrentStaff()));
    };
    // Under the sequencer the window shows the line view; in the song
    // window it shows the view its kind names (the song's page-view flag),
    // and the left tool window's view switch reaches the other one.
    m_window->SetViewMode(viewKind == LowerPaneLineScore ? TScoreEditorForm::KindLowerLine
                          : viewKind == ScoreLineView    ? TScoreEditorForm::KindLine
                                                         : TScoreEditorForm::KindPage);
    // Kept as a member because GetLayoutName needs it on each call for that layout; Translate must
    // load it again after a language change.
    m_arrangeName = GetLangTextE(ScoreFormTextArrange);
    // The inner window is marked as shown while the pane stays hidden, so it appears together with
    // the pane.
    m_window->show();
    hide();
}

TScoreForm::~TScoreForm() = default;

TScoreEditor* TScoreForm::pageView() const { return m_window->PageView(); }

// The page view must exist when this is called. PageView() can be null, as the tests in
// SelectLayout and ShowTick allow for.
TScoreEditor& TScoreForm::Editor() const { return *m_window->PageView(); }
TALScrollBar& TScoreForm::HorzScrollbar() const { return *m_window->HorzScrollbar; }
TALScrollBar& TScoreForm::VertScrollbar() const { return *m_window->VertScrollbar; }

void TScoreForm::SetBounds(int left, int top, int w, int h)
{
    setGeometry(left, top, w, h);
    // The inner window is a child of the pane, so its origin stays at 0, 0 wherever the pane is
    // placed.
    m_window->setGeometry(0, 0, w, h);
}

void TScoreForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_window->setGeometry(0, 0, width(), height());
}

int TScoreForm::ViewKind() const
{
    // The score under the sequencer keeps its kind; in the song window the
    // kind is the view the window shows.
    if (m_viewKind == LowerPaneLineScore)
        return m_viewKind;
    return m_window->ViewKind();
}

void TScoreForm::FocusPane()
{
    if (TScoreEditorBase* view = m_window->ActiveView())
        view->setFocus();
}

void TScoreForm::SetSong(TTapeSong* song, bool pageView)
{
    // A null song is stored and nothing else happens, so the methods below test m_song before they
    // use it.
    m_song = song;
    if (!song)
        return;
    // The page view keeps the flag its song window chose.
    if (m_viewKind != LowerPaneLineScore)
        TScoreToolRecord::PageView(*song) = pageView || m_window->ViewKind() == TScoreEditorForm::KindPage;
    // Follows the write of the page-view flag, because that flag decides which layout counts as
    // current. Under the sequencer the flag is left as the song has it.
    m_window->SetSong(song, false);
}

void TScoreForm::StoreViewState()
{
    // The tool state goes into the song before the view position is saved; StoreAndReleaseView
    // likewise stores it before the view data is let go.
    m_window->StoreToolState(true, false);
    m_window->SaveViewPosition();
}

void TScoreForm::StoreAndReleaseView()
{
    m_window->StoreToolState(true, false);
    m_window->ReleaseViewData();
}

void TScoreForm::Translate()
{
    m_arrangeName = GetLangTextE(ScoreFormTextArrange);
    m_window->Translate();
}

void TScoreForm::ZoomIn() { m_window->ZoomIn(); }
void TScoreForm::ZoomOut() { m_window->ZoomOut(); }
void TScoreForm::ZoomInStep() { m_window->ZoomInStep(); }
void TScoreForm::ZoomOutStep() { m_window->ZoomOutStep(); }
void TScoreForm::MouseWheel(int delta, int x, int y, int shift) { m_window->DoMouseWheel(delta, x, y, shift); }

int TScoreForm::GetPageCount() const { return m_window->GetPageCount(); }
bool TScoreForm::IsPortrait() const { return m_window->IsPortrait(); }

void TScoreForm::PrintPage(TZor_Canvas& canvas, int page)
{
    // Without a page view nothing is drawn, and the caller is not told.
    if (TScoreEditor* view = pageView())
        (void)view->PaintPageToCanvas(canvas, page, {});
}

// Finds the layout the user is working in. The line view stands for the main score, entry 0, and
// the page view for the entry whose index the song keeps.
TScoreData* TScoreForm::GetCurrentLayout() const
{
    if (!m_song)
        return nullptr;
    TScoreData* main = m_song->FindScoreData(0);
    if (!TScoreToolRecord::PageView(*m_song))
        return main;
    const int index = TScoreToolRecord::LayoutIndex(*m_song);
    // The index is kept apart from the list and may no longer fit it. With 3 entries, index 2 is
    // looked up while 3 falls back to the main score.
    if (index == 0 || index < 0 || index >= m_song->ArrangeList.Count())
        return main;
    return m_song->FindScoreData(index);
}

int TScoreForm::FindRegisterIndex(const TScoreData* layout) const
{
    if (!m_song || !layout)
        return -1;
    // The search compares addresses and not names, so two layouts with the same name stay distinct
    // and a layout of another song gives -1.
    for (int i = 0; i < m_song->ArrangeList.Count(); ++i)
        if (m_song->ArrangeList[i]->ScoreData.get() == layout)
            return i;
    return -1;
}

std::string TScoreForm::GetLayoutName() const
{
    if (!m_song || !TScoreToolRecord::PageView(*m_song))
        return {};
    const int index = FindRegisterIndex(GetCurrentLayout());
    if (index < 0)
        return {};
    const std::string& name = m_song->ArrangeList[index]->Name;
    // The song stores the fixed name "Arrange" whatever the language; the translated text replaces
    // it in the answer alone. A layout with another name is returned as stored.
    return name == "Arrange" ? m_arrangeName : name;
}

void TScoreForm::SetLayoutName(const std::string& name)
{
    if (!m_song || !TScoreToolRecord::PageView(*m_song))
        return;
    const int index = FindRegisterIndex(GetCurrentLayout());
    if (index < 0)
        return;
    m_song->ArrangeList[index]->Name = name;
    // The song window shows the layout names in a list of its own, which has to be refreshed after
    // the change.
    m_control.UpdateLayoutList();
}

// Gives -1 when there is no song, and also when the line view shows staves of its own that belong
// to no entry of the layout list. HasSystemBarSelection relies on this second meaning.
int TScoreForm::GetCurrentLayoutIndex() const
{
    if (!m_song)
        return -1;
    const TLineEditor* line = m_window->LineView();
    const bool songStaves = line && line->OwnStaves();
    if (TScoreToolRecord::PageView(*m_song) || !songStaves)
        return TScoreToolRecord::LayoutIndex(*m_song);
    return -1;
}

bool TScoreForm::SelectLayout(int index)
{
    if (!m_song || index < 0 || index >= m_song->ArrangeList.Count())
        return false;
    // The index is stored before the window is refreshed, since GetCurrentLayout reads it from
    // there. An index out of range returns earlier and changes nothing.
    TScoreToolRecord::LayoutIndex(*m_song) = index;
    // Without a page view there is no arrangement to switch, so the song is set again and the
    // window takes the new index from it.
    if (m_window->PageView())
        m_window->SelectArrangement(index);
    else
        m_window->SetSong(m_song, false);
    return true;
}

// Runs the options dialog for a new extract. The layout and name take over the dialog's values
// after OK; any other result returns false before ApplyToScore is reached.
bool TScoreForm::editNewExtract(TScoreData& layout, const TStaffDefaults& defaults, std::string& name)
{
    TScoreOptionsDlg dlg(this);
    dlg.InstrLibrary = m_control.Library();
    dlg.LoadFromScore(m_song, "NewArrange", &layout, 1, 0, false, false, false);
    // The preset's staff defaults serve the staffs the arrangement page adds.
    dlg.StaffSwitches = {defaults.Flags[sdf::Karaoke], defaults.Flags[sdf::Chords], defaults.Flags[sdf::Lyrics],
                         defaults.Flags[sdf::Part],    defaults.Flags[sdf::FromMeta], defaults.Flags[sdf::Volten]};
    // These lists are positional like the switches above, so their order must match the dialog's
    // members. Both have to be filled before the dialog runs.
    dlg.StaffDistances = {defaults.Distances[sdf::Top], defaults.Distances[sdf::Bottom],
                          defaults.Distances[sdf::Split], defaults.Distances[sdf::Chord],
                          defaults.Distances[sdf::Text]};
    if (runDialog(dlg) != plat::mrOk)
        return false;
    // ApplyToScore needs this variable, but neither it nor the return value is used here.
    bool tracksChanged = false;
    (void)dlg.ApplyToScore(m_song, name, layout, tracksChanged);
    return true;
}

void TScoreForm::OpenScoreOptions(int page) { m_window->ShowScoreOptions(page, -1, m_viewKind == LowerPaneLineScore); }

void TScoreForm::OpenScoreOptionsAt(int page) { OpenScoreOptions(page); }

const TInstrLib* TScoreForm::InstrumentLibrary() const { return m_control.Library(); }


std::int32_t TScoreForm::GetLayoutStartTick() const
{
    const TScoreData* layout = GetCurrentLayout();
    if (!layout || layout->Fields.Empty() || !m_song)
        return 0;
    // The bar lookup is given BarStart + 1: a first field with BarStart 4 yields the tick of bar
    // 5.
    return m_song->TaktArtList->BarToTick(zor::checkedAdd(layout->Fields[0]->BarStart, 1));
}

std::int32_t TScoreForm::GetLayoutEndTick() const
{
    const TScoreData* layout = GetCurrentLayout();
    // An end of -1 against a start of 0 makes the range empty, so a layout without fields covers
    // no tick at all.
    if (!layout || layout->Fields.Empty() || !m_song)
        return -1;
    const TPrintFieldObject& last = *layout->Fields[layout->Fields.Count() - 1];
    // Takes the start of the bar after the lookup's End() + 1 step and goes back one tick, so the
    // end belongs to the range: if that bar starts at 15360, the answer is 15359.
    return zor::checkedSub(m_song->TaktArtList->BarToTick(zor::checkedAdd(last.End(), 1)), 1);
}

std::int32_t TScoreForm::GetEighthLength() const { return TickerRes.Eighth; }

std::int32_t TScoreForm::GetPartStartAtTick(std::int32_t tick) const { return m_window->GetPartStartAtTick(tick); }

std::int32_t TScoreForm::GetPrintedBarOfPlayPosition() const { return m_window->GetPrintedBarOfPlayPosition(); }

void TScoreForm::BarSelectionChanged(bool barsSelected)
{
    m_control.UpdateToolMenus();
    m_control.EnableRangeMenus(barsSelected);
}

void TScoreForm::GetSelectedBarRange(std::int32_t& firstBar, std::int32_t& lastBar, int& kind, int& staff) const
{
    m_window->GetSelectedBarRange(firstBar, lastBar, kind, staff);
}

std::int32_t TScoreForm::GetSelectedBarAt(int n) const
{
    // The selection belongs to the view in use, so the answer changes when the window switches
    // views; -1 stands for no view or an index outside the selection.
    const TScoreEditorBase* view = m_window->ActiveView();
    if (!view)
        return -1;
    const TSelectedBarList& bars = view->FSelectedBars;
    return n >= 0 && n < bars.Count() ? bars[n]->BarIndex : -1;
}

int TScoreForm::GetStaffTrack(int staff) const { return m_window->GetStaffTrack(staff); }

int TScoreForm::GetCurrentStaff() const { return m_window->GetCurrentStaff(); }

void TScoreForm::ClearMarks()
{
    if (TScoreEditorBase* view = m_window->ActiveView())
        view->ClearMarks(true);
}

void TScoreForm::RefreshWithFlags(std::uint32_t flags) { m_window->RefreshWithFlags(flags); }
void TScoreForm::RefreshViews() { m_window->RefreshViews(); }
// A record that changed the layout (bars shown or hidden, systems) asks for
// this: the pages are broken again.
void TScoreForm::RedrawViews() { m_window->RedrawViews(); }
void TScoreForm::RepaintViews() { m_window->RepaintViews(); }
void TScoreForm::RefreshAfterUndo() { m_window->RefreshAfterUndo(); }
void TScoreForm::ShowUndoPosition(std::int32_t firstBar, std::int32_t lastBar)
{
    m_window->ShowUndoPosition(firstBar, lastBar);
}

void TScoreForm::SelectNoteValue(int code) { m_window->SelectNoteValue(code); }

void TScoreForm::SelectDefaultNoteValue() { m_window->SelectDefaultNoteValue(); }

void TScoreForm::SetPlayMarker(std::int32_t tick)
{
    // While the player is stopped, the tick is stored as the song position and shown. During
    // playback both are left alone and just the player is moved.
    if (!m_control.Playing()) {
        m_control.StoreCurrentPosition(tick);
        // Relocation is switched off in this call because the line below does it for the stopped
        // and the playing case alike.
        ShowTick(tick, false, false);
    }
    RelocatePlayer(tick);
}

void TScoreForm::ShowTick(std::int32_t tick, bool /*playing*/, bool relocate)
{
    // Tick -1 stands for the start of the current layout and forces the player to move there,
    // whatever the caller passed for relocate.
    if (tick == -1) {
        tick = GetLayoutStartTick();
        relocate = true;
    }
    if (relocate)
        RelocatePlayer(tick);
    // The page view takes precedence; the line view is moved when there is no page view.
    if (TScoreEditor* view = pageView())
        view->ShowTick(tick);
    else if (TLineEditor* line = m_window->LineView())
        line->ShowPosition(tick, false);
}

// Moves the player and refreshes the tempo shown. Under the sequencer it does nothing, so the
// embedded score does not move the player by this path.
void TScoreForm::RelocatePlayer(std::int32_t tick)
{
    if (m_viewKind == LowerPaneLineScore || !m_song)
        return;
    // There may be no engine link; the tempo display is updated all the same.
    if (TEngineLink* link = EngineLink())
        link->Relocate(tick, *m_song);
    m_control.ShowTempoAtPosition();
}

void TScoreForm::ScrollToTrack(int track, int line)
{
    (void)line;
    TLineEditor* view = m_window->LineView();
    const TScoreData* layout = view ? view->GetScoreData() : nullptr;
    if (!layout || !layout->PrintSection)
        return;
    // A track can own several staves; the search stops at the first one from the top. If the track
    // has no staff in the layout, the view stays where it is.
    for (int i = 0; i < layout->PrintTracks().Count(); ++i)
        if (layout->PrintTracks()[i]->TrackNr == track) {
            view->SetFirstStaff(i);
            return;
        }
}

void TScoreForm::SetLinePosition(std::int32_t position)
{
    if (m_window->LineView())
        m_window->SetLineHorzPosition(position);
}

std::int32_t TScoreForm::StepInsertNotes(std::span<const std::array<std::uint8_t, 4>> buffer, int staffIndex,
                                         TPart*& part, std::int32_t endTick, std::int32_t startTick)
{
    // Cleared first, so the caller gets a null part together with the result -1 when there is no
    // line view.
    part = nullptr;
    TLineEditor* view = m_window->LineView();
    return view ? view->StepInsertNotes(buffer, staffIndex, part, endTick, startTick) : -1;
}

// Turns the keys held on the on-screen keyboard into a chord at the given position. It returns
// false when there are no keys or no part at that position; notes is then untouched, while track
// and part have already been written.
bool TScoreForm::BuildKeyboardNotes(const std::vector<std::uint8_t>& keys, std::int32_t position, std::int32_t length,
                                    std::unique_ptr<TNoteMsgList>& notes, std::unique_ptr<TNoteMsgList>& replaced,
                                    int& track, TPart*& part)
{
    replaced.reset();
    // With no current staff the first staff is used, so notes can be entered before a staff has
    // been chosen.
    int staff = GetCurrentStaff();
    if (staff < 0)
        staff = 0;
    track = GetStaffTrack(staff);
    // The staff may stand for something other than a song track, and this is tested before the
    // song is searched for a part.
    part = m_song && IsSongTrack(track) ? m_song->FindPartAtTick(track, position) : nullptr;
    if (!part || keys.empty())
        return false;
    notes = std::make_unique<TNoteMsgList>();
    // Note positions count from the start of their part: position 3840 in a part starting at 1920
    // gives 1920. The keys share this one value and so sound together.
    const std::int32_t at = zor::checkedSub(position, part->StartTick);
    for (std::uint8_t key : keys)
        notes->Add(std::make_unique<TNoteMsg>(key, KeyboardNoteVelocity, 0, at, length, 0, nullptr));
    return true;
}

void TScoreForm::SelectMacro(int group, int macro)
{
    // Macros are taken by the notation pane of the song window alone; the embedded score ignores
    // the choice.
    if (m_viewKind == LowerPaneLineScore)
        return;
    if (TScoreEditorBase* view = m_window->ActiveView())
        view->SelectMacro(group, macro);
}

void TScoreForm::ShowToolPanel(bool visible)
{
    // The visibility has to change before LayoutPanels runs, as that arranges the panels anew. The
    // choice then goes into the main settings; ShowLeftPanel follows the same order.
    m_window->ScoreToolPanel->setVisible(visible);
    m_window->LayoutPanels();
    SetMainSettingBool(ScoreFormSettingToolPanel, visible);
}

void TScoreForm::ShowLeftPanel(bool visible)
{
    m_window->LeftPanel->setVisible(visible);
    m_window->LayoutPanels();
    SetMainSettingBool(ScoreFormSettingLeftPanel, visible);
}

int TScoreForm::GetActivePage() const { return m_window->GetActivePage(); }

void TScoreForm::UpdateCommandStates() { m_control.UpdateToolMenus(); }

bool TScoreForm::IsPlaying() const { return m_control.Playing(); }
void TScoreForm::SetStepInput(bool on) { m_control.SetStepInput(on); }
void TScoreForm::Undo() { m_control.UndoRedo(true); }
void TScoreForm::EnableBeatCommands(bool enabled) { m_control.EnableRangeMenus(enabled); }

void TScoreForm::SetKeyboardTrack(int track)
{
    if (TKeyboardWindow* keyboard = m_control.Keyboard())
        keyboard->SetTrack(track);
}

std::int32_t TScoreForm::GetStartPosition() const
{
    // Only the line view starts from the song's current position; for another view kind the answer
    // is 0.
    return ViewKind() == TScoreEditorForm::KindLine ? m_control.GetCurrentPosition() : 0;
}

bool TScoreForm::HasSystemBarSelection() const
{
    // Preset to mean no selection, so with a staff of -1 the answer stays false if the call below
    // leaves the values alone.
    std::int32_t firstBar = -1, lastBar = 0;
    int kind = 0, staff = -1;
    GetSelectedBarRange(firstBar, lastBar, kind, staff);
    return GetCurrentLayoutIndex() == -1 && staff >= 0 && kind > 1;
}

void TScoreForm::PositionChanged(std::int32_t tick)
{
    // The embedded score leads the tape pane's play position; in the song window the call has no
    // effect.
    if (m_viewKind == LowerPaneLineScore)
        if (TTapePane* tape = m_control.TapePane())
            tape->ShowPlayPosition(tick, true);
}

void TScoreForm::RefreshPartsAndEvents()
{
    if (TTapePane* tape = m_control.TapePane())
        tape->RefreshPartsAndEvents();
}

void TScoreForm::OpenArrangeMenu(int x, int y) { m_control.OpenArrangeMenu(x, y); }

void TScoreForm::RecordTrackHeaderUndo(TUndoBasisObject* record, int track)
{
    m_control.RecordTrackHeaderUndo(record, track);
}

void TScoreForm::AddVolumeChange(TUndoBasisObject& record, int track, int volume, int controller)
{
    m_control.AddVolumeChange(record, track, volume, controller);
}

// The bar commands and tool dialogs belong to the song window; under the
// sequencer the tape pane has its own.
void TScoreForm::songWindowCommand(void (TSongControl::*command)())
{
    // The member pointer lets the bar commands and Harmonise share this test. It fits commands
    // without arguments, so HarmonicaTool and AccompanimentGenerator repeat the test themselves.
    if (m_viewKind != LowerPaneLineScore)
        (m_control.*command)();
}

void TScoreForm::CopyBars() { songWindowCommand(&TSongControl::CopyBars); }
void TScoreForm::CutBars() { songWindowCommand(&TSongControl::CutBars); }
void TScoreForm::PasteBars() { songWindowCommand(&TSongControl::PasteBars); }
void TScoreForm::DeleteBars() { songWindowCommand(&TSongControl::DeleteBars); }
void TScoreForm::InsertEmptyBars() { songWindowCommand(&TSongControl::InsertEmptyBars); }
void TScoreForm::Harmonise() { songWindowCommand(&TSongControl::Harmonise); }

// Under the sequencer the valve generator works on the embedded score's own
// selection; the accordion tool only on the notation pane's score.
void TScoreForm::ValveGenerator() { m_control.ValveGenerator(m_viewKind == LowerPaneLineScore); }

void TScoreForm::HarmonicaTool(int kind)
{
    if (m_viewKind != LowerPaneLineScore)
        m_control.HarmonicaTool(kind);
}

void TScoreForm::UpdateLayoutCommands(int kind, bool deletable) { m_control.UpdateLayoutMenus(kind, deletable); }

// Sends a note edit to whoever keeps the undo for this pane: the song window for the notation
// pane, the tape pane for the embedded score.
void TScoreForm::MakeNoteUndo(int operation, int flag, std::unique_ptr<TNoteMsgList> notes, TPart* part, int track)
{
    // The list is owned by this call from here on. If there is no song, or no tape pane under the
    // sequencer, it is destroyed on return and the edit does not take place.
    if (!m_song)
        return;
    if (m_viewKind != LowerPaneLineScore) {
        (void)m_control.ApplyNoteListChange(operation, *m_song, flag, std::move(notes), part, track,
                                            TSongControl::SourceNotation);
    } else if (TTapePane* tape = m_control.TapePane()) {
        // The EmbeddedScore code tells the tape pane which of its panes the edit came from, as
        // SourceNotation does for the song window.
        tape->MakeNoteUndo(operation, panecode::EmbeddedScore, flag, std::move(notes), part, track);
    }
}

void TScoreForm::MakePartUndo(int track, std::unique_ptr<TNoteMsgList> added, std::unique_ptr<TNoteMsgList> removed,
                              TPart* part)
{
    if (!m_song)
        return;
    // The same routing as in MakeNoteUndo, with both lists handed over. Mind the differing order:
    // the song window takes part and track last, the tape pane takes the track near the front.
    if (m_viewKind != LowerPaneLineScore) {
        (void)m_control.ReplaceNoteLists(TSongControl::SourceNotation, *m_song, std::move(added), std::move(removed),
                                         part, track);
    } else if (TTapePane* tape = m_control.TapePane()) {
        tape->MakePartUndo(panecode::EmbeddedScore, track, std::move(added), std::move(removed), part);
    }
}

void TScoreForm::MarkPartRange(int track, std::int32_t from, std::int32_t to, int flag)
{
    // Marking a range of a part makes sense just beside the tape pane, so the notation pane of the
    // song window ignores it.
    if (m_viewKind == LowerPaneLineScore)
        if (TTapePane* tape = m_control.TapePane())
            tape->MarkPartRange(track, from, to, flag);
}

void TScoreForm::SetActivePane(int code)
{
    if (m_viewKind == LowerPaneLineScore)
        if (TTapePane* tape = m_control.TapePane())
            tape->SetActivePane(code);
}

// Brings the staves in line with the song's tracks after those have changed, then has the window
// show the result.
void TScoreForm::SyncTracksFromSong()
{
    if (!m_song)
        return;
    TLineEditor* line = m_window->LineView();
    const bool ownStaves = line && line->OwnStaves();
    // A line view with its own staves holds a layout that GetCurrentLayout would not return, so it
    // is asked directly. The same flag is passed on to the synchronisation.
    TScoreData* layout = ownStaves ? line->GetScoreData() : GetCurrentLayout();
    if (layout && layout->PrintSection)
        (void)layout->SyncWithTracks(m_song->Tracks, ownStaves);
    // The snap applied again rebuilds the line view.
    m_window->ApplySnap();
}

void TScoreForm::AccompanimentGenerator()
{
    if (m_viewKind != LowerPaneLineScore)
        m_control.AccompanimentGenerator(false);
}

void TScoreForm::ReloadTablatureHeads()
{
    // A false answer from the window is followed by a repaint, so the display is renewed in that
    // case too.
    if (!m_window->ReloadTablatureHeads())
        m_window->RepaintViews();
}

// Carries staves missing from the main score back into the track headers: a track with parts but
// no staff there loses its ShowInMainScore flag. The flag is never set here.
void TScoreForm::ClearHiddenTracks()
{
    if (!m_song)
        return;
    TScoreData* main = m_song->FindScoreData(0);
    // Runs just while the main score is the current layout; a staff missing from an extract says
    // nothing about the main score.
    if (!main || !main->PrintSection || GetCurrentLayout() != main)
        return;
    // Track numbers run from 1. With parts on tracks 1 to 3 and staves for 1 and 3, track 2 loses
    // its flag. A track without parts is skipped and keeps its flag.
    for (int t = 1; t <= SongTrackCount; ++t) {
        TTrackHeader& header = m_song->Track(t);
        if (header.Parts.Empty())
            continue;
        bool shown = false;
        for (int i = 0; i < main->PrintTracks().Count() && !shown; ++i)
            shown = main->PrintTracks()[i]->TrackNr == t;
        if (!shown)
            header.ShowInMainScore = false;
    }
}

std::int32_t TScoreForm::GetVertPosition() const { return m_window->GetVertPosition(); }
bool TScoreForm::IsTextEditing() const { return m_window->IsTextEditing(); }
void TScoreForm::CommitTextEdit() { m_window->CommitTextEdit(); }

void TScoreForm::ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record)
{
    // The song window takes ownership of the record. Without a song there is no undo list to add
    // it to, and it is destroyed on return.
    if (record && m_song)
        m_control.AddUndoRecord(m_song, std::move(record));
}

void TScoreForm::RebuildViews() { m_window->RebuildViews(); }
