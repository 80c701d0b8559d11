/*
 * Hosts the sequencer window's panes: the arrangement pane, an event list at the right and a lower
 * pane picked by the kind in the song's view record. All but the arrangement pane are made by the
 * factory when opened and destroyed when closed, so calls test the pointer before they forward.
 * Opening and closing write the view record, LayoutPanes turns the kept sizes into rectangles and
 * saves them as settings, and SetActivePane decides where keys and tool commands go. Play
 * position, range, selection and refresh calls fan out to the panes present.
 */
#include "sequencer/u_TapeControl.h"

#include <algorithm>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "editing/u_SongControl.h"
#include "model/u_EngineLink.h"
#include "song/u_TapeO.h"

namespace {

// Least sizes: the lower panes keep their default height, the event list
// leaves room for the others and keeps its default width.
constexpr int LeastGlobalHeight = 389, LeastLowerHeight = 320;
constexpr int LeastOthersWidth = 250, LeastEventWidth = 262, LeastSplitterLeft = 500, LeastSplitterTop = 50;
constexpr int SplitterSize = 4;
// At 120 dots per inch the stored default width is raised by 50.
constexpr int LargeFontDpi = 120, LargeFontWidthRaise = 50;

int tapeSetting(int id, int def) { return MainSettingInt(id, def); }

} // namespace

// The loop setting counts only in band mode 3, with 1 as its fallback; in the other modes the
// result is 0, whatever number of loops is stored.
int GetBandLoopCount()
{
    return MainSettingInt(tapesetting::BandMode, 0) == 3 ? MainSettingInt(tapesetting::BandLoops, 1) : 0;
}

// ---------------------------------------------------------------- hosted panes

void THostedPane::SetBounds(int left, int top, int width, int height)
{
    // The rectangle is stored before the hook runs, so an ApplyBounds that reads m_rect finds the
    // new place.
    m_rect = {left, top, width, height};
    ApplyBounds(left, top, width, height);
}

void THostedPane::ShowPane()
{
    m_visible = true;
    ApplyShow();
}

bool THostedPane::WasCalled(const std::string& name) const
{
    // An entry matches when it is the bare name or the name followed by a space and arguments:
    // "Load" finds "Load 1 2" but not "LoadFilterSettings".
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const std::string& c) {
        return c == name || c.rfind(name + " ", 0) == 0;
    });
}

void THostedPane::Note(const std::string& name, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d)
{
    std::string s = name;
    // INT64_MIN marks an argument that was not given and is left out of the entry: "SetRange" with
    // 0, 384 and twice INT64_MIN is kept as "SetRange 0 384".
    for (std::int64_t v : {a, b, c, d})
        if (v != INT64_MIN)
            s += " " + std::to_string(v);
    m_calls.push_back(std::move(s));
}

void TArrangePane::SetViewButton(int kind)
{
    // 2 shows as the part editor's button, 4 as the line score's.
    static constexpr int Shown[] = {0, 1, 1, 3, 3, 5};
    if (kind < 0 || kind > 5)
        return;
    // The range test above guards this table access. The button shown and the kind asked for can
    // differ: kind 2 sets m_viewButton to 1, while the noted call still reads "SetViewButton 2".
    m_viewButton = Shown[kind];
    Note("SetViewButton", kind);
    ButtonsChanged();
}

void TArrangePane::Activate()
{
    // A caption that is already active is left alone, so activating the pane twice does not run
    // through SetActivePane again.
    if (!m_captionActive)
        CaptionClick();
}

void TArrangePane::ShowLowerClick(int kind) { m_tape.SelectLowerPane(kind); }

// The four open and close clicks set their button flag first and then ask the tape for the change
// with layout on. The flag is true while the open button shows, that is, while the pane it opens
// is closed. The event list opens here without becoming the active pane.
void TArrangePane::OpenEventClick()
{
    m_openEventShown = false;
    ButtonsChanged();
    m_tape.ShowEventPane(true, false);
}

void TArrangePane::CloseEventClick()
{
    m_openEventShown = true;
    ButtonsChanged();
    m_tape.HideEventPane(true);
}

void TArrangePane::OpenSplitClick()
{
    m_openSplitShown = false;
    ButtonsChanged();
    m_tape.ShowLowerPane(true);
}

void TArrangePane::CloseSplitClick()
{
    m_openSplitShown = true;
    ButtonsChanged();
    m_tape.HideLowerPanes(true);
}

void TArrangePane::CaptionClick()
{
    // The caption is marked before the tape is told. SetActivePane then deactivates the event
    // list, the editor and the band pane, and leaves the arrangement pane out because it is the
    // one chosen.
    m_captionActive = true;
    m_tape.SetActivePane(panecode::Sequencer);
}

// Brings both buttons in line with the view record without calling the tape, so SetSong can use it
// without opening or closing a pane on the way.
void TArrangePane::SyncButtons(bool eventOpen, bool lowerOpen)
{
    m_openEventShown = !eventOpen;
    m_openSplitShown = !lowerOpen;
    ButtonsChanged();
}

// ---------------------------------------------------------------- creation

TTapeControl::TTapeControl(TSongControl& songWindow, THostedPaneFactory& panes, int dpi)
    : m_window(songWindow), m_factory(panes)
{
    m_globalHeight = tapeSetting(tapesetting::GlobalHeight, LeastGlobalHeight);
    m_editorHeight = tapeSetting(tapesetting::EditorHeight, LeastLowerHeight);
    m_scoreHeight = tapeSetting(tapesetting::ScoreHeight, LeastLowerHeight);
    m_bandHeight = tapeSetting(tapesetting::BandHeight, LeastLowerHeight);
    m_eventWidth = tapeSetting(tapesetting::EventWidth, LeastEventWidth);
    // Only a width equal to the default is raised, from 262 to 312. Once LayoutPanes has saved
    // 312, reading it back no longer meets this test, so the raise does not add up over several
    // starts.
    if (dpi == LargeFontDpi && m_eventWidth == LeastEventWidth)
        m_eventWidth += LargeFontWidthRaise;
    // The pane receives a reference to this object while the constructor is still running, so it
    // is created last, when the sizes are already read. Until the factory returns, m_arrange is
    // null.
    m_arrange = m_factory.CreateArrangePane(*this);
}

// No store method is called from here. A caller who wants the view state kept has to call
// StoreViewState while the panes are still alive.
TTapeControl::~TTapeControl()
{
    // The lower panes and the event list go before the arrangement pane.
    m_score.reset();
    m_band.reset();
    m_editor.reset();
    m_global.reset();
    m_events.reset();
    m_arrange.reset();
}

void TTapeControl::SetBounds(int left, int top, int width, int height)
{
    (void)left, (void)top;
    Resize(width, height);
}

const TInstrLib* TTapeControl::Library() const { return m_window.Library(); }
TInstrLib* TTapeControl::EditableLibrary() const { return m_window.Library(); }

void TTapeControl::Resize(int width, int height)
{
    m_width = width;
    m_height = height;
    LayoutPanes();
}

// ---------------------------------------------------------------- song and view state

void TTapeControl::SetSong(TTapeSong* song)
{
    // The song is replaced first, because the methods called below read and write the view record
    // of m_song. A null song ends the method here, with the panes left standing; methods that need
    // a song then stop at their own test.
    m_song = song;
    if (!song)
        return;
    if (m_arrange) {
        m_arrange->SetSong(song);
        m_arrange->SyncButtons(TSongViewRecord::EventListOpen(*song), TSongViewRecord::LowerPaneOpen(*song));
    }
    if (m_band)
        m_band->SetSong(song);
    // The record of the new song decides whether the list is open. ShowEventPane hands the song
    // only to a list it creates, so a list that was already there gets it in this branch. Both
    // calls leave the layout to the end of the method.
    if (TSongViewRecord::EventListOpen(*song)) {
        ShowEventPane(false, false);
        if (m_events)
            m_events->SetSong(song);
    } else if (m_events) {
        HideEventPane(false);
    }
    if (TSongViewRecord::LowerPaneOpen(*song))
        OpenLowerPane(false);
    LayoutPanes();
}

// Collects the state of the open panes without closing them. The close methods below store the
// state of their own pane as well, so closing a pane needs no call of this method first.
void TTapeControl::StoreViewState()
{
    if (!m_song)
        return;
    StoreToolWindows();
    if (m_score) {
        storeScorePosition();
        m_score->StoreViewState();
    }
    if (m_global)
        TSongViewRecord::GlobalViewKind(*m_song) = m_global->GetViewKind();
    if (m_editor)
        m_editor->StoreViewFlags();
}

void TTapeControl::StoreToolWindows()
{
    if (m_band)
        m_band->StoreToolWindow();
    if (m_arrange)
        m_arrange->StoreViewState();
    if (m_events)
        m_events->StoreFilterSettings();
}

void TTapeControl::Translate()
{
    for (THostedPane* p : std::initializer_list<THostedPane*>{m_arrange.get(), m_events.get(), m_global.get(),
                                                               m_editor.get(), m_band.get()})
        if (p)
            p->Translate();
    if (m_score)
        m_score->Translate();
}

// ---------------------------------------------------------------- event list

void TTapeControl::openEventPane(bool activate)
{
    // Only a new list goes through filter settings, song and part, in this order; an existing one
    // keeps what it shows. When the factory returns no pane, the method ends before the
    // activation, so keys are not directed to a list that does not exist.
    if (!m_events) {
        m_events = m_factory.CreateEventPane();
        if (!m_events)
            return;
        m_events->LoadFilterSettings();
        m_events->SetSong(m_song);
        showSelectedPartInEventList();
    }
    if (activate)
        SetActivePane(panecode::EventList);
}

void TTapeControl::showSelectedPartInEventList()
{
    if (!m_events || !m_song)
        return;
    TPart* part = nullptr;
    int track = -1;
    // The list follows a selection of exactly one part. With none or several selected it gets
    // track -1 and a null part.
    if (m_song->CollectSelectedParts(part, track) == 1)
        m_events->ShowPart(track, part);
    else
        m_events->ShowPart(-1, nullptr);
}

void TTapeControl::ShowEventPane(bool layout, bool activate)
{
    openEventPane(activate);
    // The flag and the record follow the pane that really exists, so a failed creation does not
    // mark the list as open. Without layout the splitter is placed only by the next LayoutPanes.
    m_eventSplitterVisible = m_events != nullptr;
    if (m_song && m_events)
        TSongViewRecord::EventListOpen(*m_song) = true;
    if (layout)
        LayoutPanes();
}

void TTapeControl::HideEventPane(bool layout)
{
    // Destroying the list does not change m_active. With layout on, the arrangement pane therefore
    // takes over when the list was the active pane; without layout the choice is left to the
    // caller.
    const bool wasActive = m_active == panecode::EventList;
    if (m_events) {
        m_events->StoreFilterSettings();
        m_events.reset();
    }
    m_eventSplitterVisible = false;
    // The splitter keeps its last rectangle and is only hidden; LayoutPanes computes a new one
    // when the list opens again.
    m_factory.PlaceSplitter(true, m_eventSplitter.Left, m_eventSplitter.Top, m_eventSplitter.Width,
                            m_eventSplitter.Height, false);
    if (m_song)
        TSongViewRecord::EventListOpen(*m_song) = false;
    if (layout) {
        LayoutPanes();
        if (wasActive)
            ActivateSequencer();
    }
}

// ---------------------------------------------------------------- lower panes

void TTapeControl::closeGlobalPane()
{
    if (!m_global)
        return;
    if (m_song)
        TSongViewRecord::GlobalViewKind(*m_song) = m_global->GetViewKind();
    m_global.reset();
}

void TTapeControl::closeEditorPane()
{
    if (!m_editor)
        return;
    // The pane stores its flags before the editor option is read from the song's record. The
    // option is also copied to the main settings, which the other close methods do not do for
    // their panes through this record.
    m_editor->StoreViewFlags();
    if (m_song)
        SetMainSettingInt(tapesetting::EditorOption, TSongViewRecord::EditorOption(*m_song));
    m_editor.reset();
}

void TTapeControl::closeScorePane()
{
    if (!m_score)
        return;
    storeScorePosition();
    m_score->StoreViewState();
    m_score.reset();
}

void TTapeControl::storeScorePosition()
{
    if (m_score && m_song)
        TSongViewRecord::ScorePanePosition(*m_song) = m_score->GetVertPosition();
}

void TTapeControl::closeBandPane()
{
    if (!m_band)
        return;
    m_band->StoreToolWindow();
    m_band.reset();
}

void TTapeControl::ShowLowerPane(bool layout)
{
    if (!m_song)
        return;
    // The kind is taken by reference, so a correction is written into the song. Kinds 1, 2, 3 and
    // 5 are kept, and any other value becomes the global pane; a stored 4 is replaced too,
    // although OpenLowerPane accepts it.
    std::uint8_t& kind = TSongViewRecord::LowerPaneKind(*m_song);
    if (kind != 1 && kind != 2 && kind != 3 && kind != 5)
        kind = lowerpane::Global;
    OpenLowerPane(false);
    if (layout)
        LayoutPanes();
}

void TTapeControl::HideLowerPanes(bool layout)
{
    // The close methods leave m_active alone, so the editor may still be named as active after it
    // is gone. With layout on, the arrangement pane then takes over.
    const bool editorActive = m_active == panecode::PartEditor;
    // Each of the four returns at once when its pane does not exist, so the caller need not know
    // which one is open.
    closeGlobalPane();
    closeEditorPane();
    closeBandPane();
    closeScorePane();
    if (m_song)
        TSongViewRecord::LowerPaneOpen(*m_song) = false;
    m_splitterVisible = false;
    m_factory.PlaceSplitter(false, m_splitter.Left, m_splitter.Top, m_splitter.Width, m_splitter.Height, false);
    if (layout) {
        LayoutPanes();
        if (editorActive)
            ActivateSequencer();
    }
}

// Brings the lower area in line with the kind in the song's record: it closes the panes of other
// kinds, then opens or updates the wanted one. Callers change the pane by writing the kind first
// and calling this afterwards.
void TTapeControl::OpenLowerPane(bool activate)
{
    if (!m_song)
        return;
    TSongViewRecord::LowerPaneOpen(*m_song) = true;
    if (m_arrange)
        m_arrange->ClearPartMarks();
    // A copy, not a reference, because the open methods write the record themselves: kind 2 ends
    // as lowerpane::Editor when a new editor is created, while the switch below must still see 2.
    const std::uint8_t kind = TSongViewRecord::LowerPaneKind(*m_song);
    bool changed = false;
    if (m_global && kind != lowerpane::Global) {
        closeGlobalPane();
        changed = true;
    }
    if (m_editor && kind != lowerpane::Editor) {
        // Step input ends while the editor still exists. In the reverse order SetStepInput would
        // run with m_editor already null.
        if (m_window.StepInputOn())
            m_window.SetStepInput(false);
        closeEditorPane();
        changed = true;
    }
    if (m_score && kind != lowerpane::LineScore) {
        closeScorePane();
        changed = true;
    }
    if (m_band && kind != lowerpane::Band) {
        closeBandPane();
        changed = true;
    }
    switch (kind) {
    case lowerpane::Global:
        openGlobalPane();
        ActivateSequencer();
        break;
    case 1:
    case 2:
    case 4:
        openEditorPane(activate, changed);
        break;
    case lowerpane::LineScore:
        openScorePane();
        break;
    case lowerpane::Band:
        openBandPane(changed);
        break;
    default:
        return;
    }
    // Serves the case that one pane replaced another. A pane opened where none was before has
    // already been laid out by its own open method.
    if (changed)
        LayoutPanes();
}

void TTapeControl::openGlobalPane()
{
    TSongViewRecord::LowerPaneKind(*m_song) = lowerpane::Global;
    // An existing pane only gets the song again. A new one also needs the start bar and the range,
    // which it cannot know from earlier calls of SetGlobalStartBar and SetRange because those skip
    // a missing pane.
    if (m_global) {
        m_global->SetSong(m_song);
    } else {
        m_global = m_factory.CreateGlobalPane();
        if (!m_global)
            return;
        m_global->SetSong(m_song);
        m_global->SetStartBar(GetStartBar());
        m_global->SetRange(m_rangeFrom, m_rangeTo);
        LayoutPanes();
    }
    // The view kind comes from the settings, with 1 as fallback, and overwrites the kind in the
    // song's record, including one that closeGlobalPane stored there.
    const int view = tapeSetting(tapesetting::GlobalViewKind, 1);
    TSongViewRecord::GlobalViewKind(*m_song) = view;
    m_global->SetViewKind(view);
    // Both panes use the same ticks per pixel, so their time axes agree. Without an arrangement
    // pane the ticks of a sixteenth note serve as the ticks of one pixel.
    if (m_arrange) {
        m_global->SetZoom(m_arrange->GetZoom());
        m_arrange->SetViewButton(0);
    } else {
        m_global->SetZoom(TickerRes.Sixteenth);
    }
}

void TTapeControl::openScorePane()
{
    // For a new pane the kind is recorded before the layout, and the layout comes before the song,
    // so the score has its bounds when SetSong reaches it. An existing score is left as it is.
    if (!m_score) {
        TSongViewRecord::LowerPaneKind(*m_song) = lowerpane::LineScore;
        m_score = m_factory.CreateLineScorePane();
        if (m_score) {
            LayoutPanes();
            m_score->SetSong(m_song, false);
        }
    }
    if (m_arrange)
        m_arrange->SetViewButton(3);
}

void TTapeControl::openEditorPane(bool activate, bool layout)
{
    if (!m_editor) {
        TSongViewRecord::LowerPaneKind(*m_song) = lowerpane::Editor;
        m_editor = m_factory.CreateEditorPane();
        // A new editor is loaded with -1 for both ends of the range, whereas reloadEditor passes
        // the current m_rangeFrom and m_rangeTo.
        if (m_editor)
            m_editor->Load(m_song, GetPlayPosition(), -1, -1);
        // A pane just created has no bounds yet, so the layout runs even if the caller did not ask
        // for it.
        layout = true;
    }
    if (m_arrange)
        m_arrange->SetViewButton(1);
    if (layout)
        LayoutPanes();
    if (!m_editor)
        return;
    // Opening without activation does not leave the active pane unchanged: the arrangement pane
    // becomes the active one, even if the editor was open and active before.
    if (activate)
        SetActivePane(panecode::PartEditor);
    else
        SetActivePane(panecode::Sequencer);
}

void TTapeControl::openBandPane(bool layout)
{
    // An open band pane is reloaded with the song it has; only a new one is given the song, and it
    // needs the layout for its first bounds.
    if (m_band) {
        m_band->Reload();
    } else {
        TSongViewRecord::LowerPaneKind(*m_song) = lowerpane::Band;
        m_band = m_factory.CreateBandPane();
        if (m_band)
            m_band->SetSong(m_song);
        layout = true;
    }
    if (m_arrange)
        m_arrange->SetViewButton(5);
    if (layout)
        LayoutPanes();
}

void TTapeControl::SelectLowerPane(int kind)
{
    if (!m_song)
        return;
    // A reference into the song's record: assigning it is what OpenLowerPane reads afterwards, so
    // the assignment has to come first.
    std::uint8_t& stored = TSongViewRecord::LowerPaneKind(*m_song);
    const bool open = m_global || m_editor || m_band || m_score;
    // With no lower pane open the kind is only stored, and the arrangement pane's open button is
    // told to go on from there. With one open, a different kind replaces it at once, and the same
    // kind merely updates the tool menus.
    if (!open) {
        stored = static_cast<std::uint8_t>(kind);
        if (m_arrange)
            m_arrange->OpenLowerPaneButton();
    } else if (kind != stored) {
        stored = static_cast<std::uint8_t>(kind);
        OpenLowerPane(false);
        m_window.UpdatePrintButton();
    }
    m_window.UpdateToolMenus();
}

void TTapeControl::OpenPartInEditor(int track, TPart* part)
{
    if (!m_song)
        return;
    // Track, part and kind are written before OpenLowerPane, because a new editor is loaded from
    // the song within that call and receives neither track nor part as an argument.
    TSongViewRecord::CurrentTrack(*m_song) = track;
    TSongViewRecord::SetCurrentPart(*m_song, part);
    TSongViewRecord::LowerPaneKind(*m_song) = lowerpane::Editor;
    OpenLowerPane(true);
    // Opening the pane clears the part marks: the part opened is selected
    // again, so the editor shows it.
    if (m_arrange && part)
        m_arrange->SelectPart(track, part);
}

// ---------------------------------------------------------------- layout

int* TTapeControl::lowerHeight(int& least, int& settingId)
{
    // The result points to the member that holds the height of the open pane, so callers change
    // the kept height through it. The order of the tests is the same as in LayoutPanes and must
    // stay so, or one pane would be sized with the height of another. Without a lower pane the
    // result is null and settingId is untouched.
    least = LeastLowerHeight;
    if (m_global) {
        least = LeastGlobalHeight;
        settingId = tapesetting::GlobalHeight;
        return &m_globalHeight;
    }
    if (m_editor) {
        settingId = tapesetting::EditorHeight;
        return &m_editorHeight;
    }
    if (m_band) {
        settingId = tapesetting::BandHeight;
        return &m_bandHeight;
    }
    if (m_score) {
        settingId = tapesetting::ScoreHeight;
        return &m_scoreHeight;
    }
    return nullptr;
}

// Places the panes from the outside in: the event list takes its width from the right, the lower
// pane its height from the bottom, and the arrangement pane gets the rest. Sizes corrected here
// are kept and saved, so a layout in a small window also changes what later layouts start from.
void TTapeControl::LayoutPanes()
{
    const int W = m_width, H = m_height;
    int left = W;
    if (m_events) {
        // Leaves 250 pixels for the other panes: at a width of 500 a list of 262 shrinks to 250.
        // The smaller width replaces the old one, so widening the window does not bring 262 back.
        if (W - m_eventWidth < LeastOthersWidth)
            m_eventWidth = std::max(W - LeastOthersWidth, 0);
        SetMainSettingInt(tapesetting::EventWidth, m_eventWidth);
        const int w = m_eventWidth;
        m_events->SetBounds(W - w, 1, w, std::max(H - 2, 0));
        m_events->ShowPane();
        m_eventSplitter = {std::max(W - w - SplitterSize, 0), 1, SplitterSize, std::max(H - 2, 0)};
        m_eventSplitterVisible = true;
        m_factory.PlaceSplitter(true, m_eventSplitter.Left, m_eventSplitter.Top, m_eventSplitter.Width,
                                m_eventSplitter.Height, true);
        // Splitter and gap are taken off here. At a width of 1000 and a list of 262 the list
        // starts at 738, the splitter covers 734 to 737 and left becomes 733.
        left = std::max(W - w - 5, 0);
    }
    int arrangeHeight = std::max(H - 2, 0);
    int least = 0, id = 0;
    if (int* h = lowerHeight(least, id)) {
        // A height below the least of its pane is raised before it is saved. At a window height of
        // 800 and a pane height of 320 the arrangement pane covers rows 1 to 480, the splitter 481
        // to 484, and the lower pane starts at 486.
        if (*h < least)
            *h = least;
        SetMainSettingInt(id, *h);
        THostedPane::TRect r{1, H - *h + 6, left, std::max(*h - 2, 0)};
        // A window lower than the pane leaves the arrangement pane no room;
        // nothing gets a negative size.
        arrangeHeight = std::max(H - *h, 0);
        r.Top = std::max(r.Top, 0);
        // Kept for DoMouseWheel, which tests the score against this rectangle.
        m_lower = r;
        if (m_global) {
            m_global->SetBounds(r.Left, r.Top, r.Width, r.Height);
            m_global->ShowPane();
        } else if (m_editor) {
            m_editor->SetBounds(r.Left, r.Top, r.Width, r.Height);
            m_editor->ShowPane();
        } else if (m_band) {
            m_band->SetBounds(r.Left, r.Top, r.Width, r.Height);
            m_band->ShowPane();
        } else if (m_score) {
            m_score->SetBounds(r.Left, r.Top, r.Width, r.Height);
            m_score->ShowPane();
        }
        m_splitter = {0, std::max(H - *h + 1, 0), left, SplitterSize};
        m_splitterVisible = true;
        m_factory.PlaceSplitter(false, m_splitter.Left, m_splitter.Top, m_splitter.Width, m_splitter.Height, true);
    }
    if (m_arrange) {
        // Comes last because left and arrangeHeight are final only after the two other areas have
        // been cut off. Without them they are still the full width and the height less 2.
        m_arrange->SetBounds(1, 1, std::max(left - 1, 0), arrangeHeight);
        m_arrange->ShowPane();
    }
}

void TTapeControl::SplitterPanelMouseMove(int shift, int x, int y)
{
    (void)x;
    if (shift != LeftButton || !m_splitterVisible)
        return;
    int least = 0, id = 0;
    int* h = lowerHeight(least, id);
    if (!h)
        return;
    // The lowest place of the top edge that still leaves the pane its least height, 389 for the
    // global pane and 320 for the others.
    const int lowest = m_height - (m_global ? LeastGlobalHeight : LeastLowerHeight);
    // The pointer's y is relative to the splitter. At a window height of 800 with the splitter at
    // 481, dragging to y -100 gives 381 and a pane height of 419.
    int top = y + m_splitter.Top;
    top = std::min(top, lowest);
    // Applied after the lower limit, so in a very low window the 50 pixels at the top win here;
    // LayoutPanes then raises the height to its least value again.
    top = std::max(top, LeastSplitterTop);
    *h = m_height - top;
    LayoutPanes();
}

void TTapeControl::SplitterPanelEventListMouseMove(int shift, int x, int y)
{
    (void)y;
    if (shift != LeftButton || !m_events)
        return;
    int left = x + m_eventSplitter.Left;
    // The second limit wins when both cannot hold: in a window 700 wide the edge first goes to at
    // least 500 and then back to 438, so the list keeps its 262 pixels.
    left = std::max(left, LeastSplitterLeft);
    left = std::min(left, m_width - LeastEventWidth);
    // The splitter's left edge plus its size is where the list begins now, so equality means an
    // unchanged width, and the layout with its write to the settings is spared.
    if (left == m_eventSplitter.Left + SplitterSize)
        return;
    m_eventWidth = m_width - left;
    LayoutPanes();
}

// ---------------------------------------------------------------- active pane and routing

void TTapeControl::SetActivePane(int code)
{
    if (code == m_active)
        return;
    // Set before the panes are told, so a pane that calls back with the same code returns at once
    // instead of starting the round again.
    m_active = code;
    // Only panes are switched off here; the chosen one is not activated by this method, so
    // SelectPart calls its Activate as well. The global pane and the score get no Deactivate from
    // here.
    const bool all = code == panecode::Global;
    if (m_events && (all || code != panecode::EventList))
        m_events->Deactivate();
    if (m_editor && (all || code != panecode::PartEditor))
        m_editor->Deactivate();
    if (m_arrange && (all || code != panecode::Sequencer))
        m_arrange->Deactivate();
    if (m_band && (all || code != panecode::Band))
        m_band->Deactivate();
    m_window.UpdateMenusForPane(code);
}

void TTapeControl::ActivateSequencer()
{
    // Goes through the caption, so that the mark on the pane and m_active change together. If the
    // caption is already active, nothing happens.
    if (m_arrange && !m_arrange->CaptionActive())
        m_arrange->CaptionClick();
}

void TTapeControl::KeyDownToActivePane(std::uint16_t& key, int shift)
{
    // The key is passed by reference, so a pane can change it for the caller. The band pane does
    // not get the key but only the call EditorChanged; for the arrangement pane the key stays as
    // it came.
    switch (m_active) {
    case panecode::EventList:
        if (m_events)
            m_events->KeyDown(key, shift);
        break;
    case panecode::PartEditor:
        if (m_editor)
            m_editor->KeyDown(key, shift);
        break;
    case panecode::Band:
        if (m_band)
            m_band->EditorChanged();
        break;
    case panecode::EmbeddedScore:
        if (m_score)
            m_score->KeyDown(key, shift);
        break;
    default:
        break;
    }
}

void TTapeControl::KeyUpToScore(std::uint16_t& key, int shift)
{
    if (m_active == panecode::EmbeddedScore && m_score)
        m_score->KeyUp(key, shift);
}

void TTapeControl::ExecuteToolCommand(int command, int argument)
{
    // Command 1 ends here for every pane; the others go to the score or to the editor, whichever
    // is active.
    if (command == 1)
        return;
    if (m_active == panecode::EmbeddedScore && m_score)
        m_score->ExecuteToolCommand(command, argument);
    else if (m_active == panecode::PartEditor && m_editor)
        m_editor->GridCommand(command, argument);
}

void TTapeControl::ScoreSelectNoteValue(int code)
{
    if (m_active == panecode::EmbeddedScore && m_score)
        m_score->SelectNoteValue(code);
}

void TTapeControl::ScoreSelectDefaultNoteValue()
{
    // The eighth note's cell among the note values (8 is the quarter).
    constexpr int EighthNoteValue = 11;
    // Unlike ScoreSelectNoteValue this does not ask for the active pane, so the default can be set
    // while another pane has the keys.
    if (m_score)
        m_score->SelectNoteValue(EighthNoteValue);
}

// The panes are tested one by one against the unchanged window coordinates, so x and y must be
// measured from the same origin as the rectangles given by LayoutPanes.
void TTapeControl::DoMouseWheel(int delta, int x, int y, int shift)
{
    if (m_arrange && m_arrange->Rect().Contains(x, y))
        m_arrange->MouseWheel(delta, x, y, shift);
    if (m_events && m_events->Rect().Contains(x, y))
        m_events->MouseWheel(delta, x, y, shift);
    if (m_editor && m_editor->Rect().Contains(x, y))
        m_editor->MouseWheel(delta, x, y, shift);
    if (m_band && m_band->Rect().Contains(x, y))
        m_band->MouseWheel(delta, x, y, shift);
    if (m_score && m_lower.Contains(x, y))
        m_score->MouseWheel(delta, x, y, shift);
    if (m_global && m_global->Rect().Contains(x, y)) {
        // Without a lane, or without an arrangement pane, the wheel scrolls the text if it is
        // visible; a delta of 0 counts as the negative direction. With a lane it acts only while
        // Shift is held, and then it moves the arrangement pane by bars.
        if (!m_global->HasLane() || !m_arrange) {
            if (m_global->TextVisible())
                m_global->ScrollText(delta > 0);
        } else if (shift & keyshift::Shift) {
            m_arrange->ScrollByBar(delta);
        }
    }
}

// ---------------------------------------------------------------- play position, range, zoom

void TTapeControl::SetSongPosition(std::int32_t tick)
{
    // Without an engine or a song the relocation is skipped, but the track volumes and the tempo
    // shown by the window still follow the tick.
    if (TEngineLink* link = EngineLink(); link && m_song)
        link->Relocate(tick, *m_song);
    m_window.UpdateTrackVolumes(tick);
    m_window.ShowTempoAtPosition();
}

void TTapeControl::SetPlayMarker(std::int32_t tick)
{
    // During playback only the engine and the window's volume and tempo displays move; the panes
    // are not touched on this path, nor is the current position stored.
    if (IsPlaying()) {
        SetSongPosition(tick);
        return;
    }
    if (m_global && m_song) {
        // The mixer values for the tick are worked out in the song before the mixer is redrawn;
        // the other way round it would show those of the former position. Below, only tracks that
        // have parts are refreshed.
        if (const TSongEnvironment& env = m_window.Environment(); env.Library)
            m_song->UpdateMixerValues(*env.Library, tick);
        m_global->RedrawMixer();
        m_global->SetPlayPosition(tick);
        if (m_arrange)
            for (int n = 1; n <= SongTrackCount; ++n)
                if (!m_song->Track(n).Parts.Empty())
                    m_arrange->RefreshTrack(n);
    }
    if (m_events)
        m_events->SetPlayPosition(tick);
    if (m_editor)
        m_editor->ShowTick(tick, IsPlaying());
    if (m_band)
        m_band->SetPlayPosition(tick);
    if (m_score)
        m_score->ShowTick(tick, false, false);
    m_window.StoreCurrentPosition(tick);
    SetSongPosition(tick);
}

void TTapeControl::SetPlayMarkerNoEditor(std::int32_t tick)
{
    // The same idea as SetPlayMarker, but the editor and the band pane are left out, so a caller
    // that has already moved them is not answered with a second move.
    if (!IsPlaying()) {
        if (m_global)
            m_global->SetPlayPosition(tick);
        if (m_events)
            m_events->SetPlayPosition(tick);
        if (m_score)
            m_score->ShowTick(tick, false, false);
        if (m_arrange)
            m_arrange->SetPlayPosition(tick);
        m_window.StoreCurrentPosition(tick);
    }
    SetSongPosition(tick);
}

void TTapeControl::ShowPlayPosition(std::int32_t tick, bool relocate)
{
    // A tick of -1 means back to the start: the engine is relocated to 0 even when relocate is
    // false, and the panes then show 0. Otherwise the engine moves only on request, so a mere
    // display update does not disturb playback.
    if (tick == -1) {
        SetSongPosition(0);
        tick = 0;
    } else if (relocate) {
        SetSongPosition(tick);
    }
    if (m_global)
        m_global->SetPlayPosition(tick);
    if (m_events)
        m_events->SetPlayPosition(tick);
    if (m_editor)
        m_editor->ShowTick(tick, IsPlaying());
    if (m_band)
        m_band->SetPlayPosition(tick);
    if (m_score)
        m_score->ShowTick(tick, IsPlaying(), false);
    if (m_arrange)
        m_arrange->SetPlayPosition(tick);
}

std::int32_t TTapeControl::GetPlayPosition() const
{
    const TEngineLink* link = EngineLink();
    return link ? link->Position() : 0;
}

bool TTapeControl::IsPlaying() const { return m_window.Playing(); }

void TTapeControl::PlayFromPane() { m_window.Play(); }

void TTapeControl::StepPlayPosition(std::int32_t ticks)
{
    if (m_editor)
        m_editor->StepPosition(ticks);
    if (m_score)
        m_score->StepPlayPosition(ticks, 0, false);
}

void TTapeControl::SetRange(std::int32_t from, std::int32_t to)
{
    m_rangeFrom = from;
    m_rangeTo = to;
    // Both range setters put the loop count to this value, whereas SetLoop takes it from its
    // caller.
    m_loopCount = 65535;
    if (m_editor)
        m_editor->SetRange(from, to);
    if (m_global)
        m_global->SetRange(from, to);
    SendRangeStart();
    m_window.EnableFadeOut();
}

void TTapeControl::SetRangeFromEditor(std::int32_t from, std::int32_t to)
{
    m_rangeFrom = from;
    m_rangeTo = to;
    m_loopCount = 65535;
    // The editor's own SetRange is not called here, so a range that comes from the editor is not
    // sent back to it.
    if (m_arrange)
        m_arrange->ShowRangeOnRuler(from, to);
    SendRangeStart();
    m_window.EnableFadeOut();
}

void TTapeControl::SendRangeStart()
{
    // The range is kept with its end one past the last tick, while the engine gets the last tick
    // itself: 0 to 1536 is sent as 0 to 1535.
    if (TEngineLink* link = EngineLink(); link && m_song)
        link->SetLoopRange(*m_song, m_rangeFrom, m_rangeTo - 1);
}

void TTapeControl::SyncLoopRange(bool withLoopCount) { m_window.CopyLoopToTape(withLoopCount); }

void TTapeControl::SetLoop(std::int32_t start, std::int32_t end, int mode)
{
    // Only stores the values: neither a pane nor the engine is told. SendRangeStart passes the
    // range on when the engine should use it.
    m_rangeFrom = start;
    m_rangeTo = end;
    m_loopCount = mode;
}

void TTapeControl::GetSelectedRange(std::int32_t& start, std::int32_t& end) const
{
    start = m_rangeFrom;
    end = m_rangeTo;
}

void TTapeControl::GetScoreBarSelection(std::int32_t& firstBar, std::int32_t& lastBar, int& kind, int& staff) const
{
    if (!m_score) {
        // First bar and staff -1 report that there is no selection because no score is open.
        firstBar = -1, lastBar = 0, kind = 0, staff = -1;
        return;
    }
    m_score->GetSelectedBarRange(firstBar, lastBar, kind, staff);
}

int TTapeControl::GetScoreBarSelectionKind() const
{
    if (!m_score)
        return -1;
    std::int32_t first = -1, last = 0;
    int kind = 0, staff = -1;
    m_score->GetSelectedBarRange(first, last, kind, staff);
    return kind;
}

std::int32_t TTapeControl::GetScoreSelectedBarAt(int n) const { return m_score ? m_score->GetSelectedBarAt(n) : -1; }

void TTapeControl::SetScoreLinePosition(int track, std::int32_t barIndex)
{
    (void)track;
    if (m_score)
        m_score->SetLinePosition(barIndex);
}

void TTapeControl::SetZoom(double ticksPerPixel)
{
    // While the embedded score is active, a zoom in ticks per pixel is dropped instead of changing
    // the panes behind it.
    if (m_active == panecode::EmbeddedScore)
        return;
    if (m_global)
        m_global->SetZoom(ticksPerPixel);
    if (m_arrange)
        m_arrange->SetZoom(ticksPerPixel);
}

void TTapeControl::SetGlobalZoom(double ticksPerPixel)
{
    if (m_global)
        m_global->SetZoom(ticksPerPixel);
}

void TTapeControl::SetGlobalStartBar(int bar)
{
    if (m_global)
        m_global->SetStartBar(bar);
}

int TTapeControl::GetStartBar() const { return m_arrange ? m_arrange->GetStartBar() : 1; }

// ---------------------------------------------------------------- tracks and mixer

void TTapeControl::SelectTrack(int track)
{
    if (m_arrange)
        m_arrange->SelectTrack(track);
}

void TTapeControl::HighlightTrack(int track)
{
    if (m_global)
        m_global->HighlightTrack(track);
    if (m_score)
        m_score->ScrollToTrack(track, -1);
}

void TTapeControl::RedrawTrack(int track)
{
    if (m_arrange)
        m_arrange->RefreshTrack(track);
    if (m_global)
        m_global->RedrawStrip(track, false);
}

void TTapeControl::RedrawMixerStrips()
{
    if (m_global)
        m_global->RedrawMixer();
}

void TTapeControl::RedrawTrackVolume(int track)
{
    if (m_global)
        m_global->RedrawVolume(track);
    if (m_arrange)
        m_arrange->RedrawTrackVolume(track);
}

void TTapeControl::RedrawMixerController(int track, int controller)
{
    if (m_global)
        m_global->RedrawController(track, controller);
}

void TTapeControl::RefreshGlobalPane()
{
    if (!m_global || !m_song)
        return;
    // Works out the values at the current play position before it redraws; RedrawMixerStrips only
    // repaints the values already there.
    if (const TSongEnvironment& env = m_window.Environment(); env.Library)
        m_song->UpdateMixerValues(*env.Library, GetPlayPosition());
    m_global->RedrawMixer();
}

void TTapeControl::UpdateActivityMeters()
{
    if (m_arrange)
        m_arrange->DecayActivityMeters();
    if (m_global)
        m_global->DecayMeters();
}

void TTapeControl::ClearActivityMeters()
{
    if (m_arrange)
        m_arrange->ClearActivityMeters();
    if (m_global)
        m_global->ClearMeters();
}

void TTapeControl::ShowInputActivity(int level)
{
    if (m_arrange)
        m_arrange->ShowTrackActivity(level);
    // The mixer has no place of its own for the input, so its level is shown on the meter of strip
    // 1.
    if (m_global)
        m_global->RaiseMeter(1, level);
}

void TTapeControl::ShowPendingActivities()
{
    if (!m_song)
        return;
    constexpr int Full = 100;
    TActivity a;
    // Runs until the queue is empty, even if no pane is there to show the entries, so they do not
    // pile up. An entry with a track outside 1 to SongTrackCount is taken out and dropped.
    while (m_song->Activities.Next(a)) {
        const int track = a.Track();
        if (track < 1 || track > SongTrackCount)
            continue;
        if (m_global)
            m_global->RaiseMeter(track, Full);
        if (m_arrange)
            m_arrange->ShowNoteActivity(a, Full);
    }
}

void TTapeControl::ShowTrackActivity(int track)
{
    if (m_global)
        m_global->RaiseMeter(track, 100);
}

void TTapeControl::EnableMasterDelta()
{
    if (m_arrange)
        m_arrange->EnableMasterDelta();
}

void TTapeControl::DisableMasterDelta()
{
    if (m_arrange)
        m_arrange->DisableMasterDelta();
}

void TTapeControl::ShowSequencerTools(bool show)
{
    if (m_arrange)
        m_arrange->ShowToolWindows(show);
}

// ---------------------------------------------------------------- parts, events, selection

void TTapeControl::SelectPart(int track, TPart* part)
{
    if (!m_song)
        return;
    if (m_events)
        m_events->ShowPart(track, part);
    if (m_global)
        m_global->RefreshLane();
    // Track and part go into the record before the editor is reloaded, since reloadEditor passes
    // only the song, the position and the range.
    TSongViewRecord::CurrentTrack(*m_song) = track;
    TSongViewRecord::SetCurrentPart(*m_song, part);
    if (m_editor) {
        m_editor->SyncViewFlags();
        reloadEditor();
        if (m_window.StepInputOn() && m_editor->ShowsGrid())
            m_window.SetStepInput(false);
        if (part) {
            // The active pane is chosen first, then the editor is switched on, because
            // SetActivePane only switches others off.
            SetActivePane(panecode::PartEditor);
            m_editor->Activate();
        } else {
            SetActivePane(panecode::Sequencer);
            if (m_arrange)
                m_arrange->Activate();
            // Needed as well: when the arrangement pane was already the active one, SetActivePane
            // returned early and deactivated nothing.
            m_editor->Deactivate();
        }
    }
    if (m_score) {
        TSongViewRecord::CurrentTrack(*m_song) = track;
        TSongViewRecord::SetCurrentPart(*m_song, part);
        m_score->RefreshViews();
    }
    m_window.PartSelectionChanged();
}

void TTapeControl::ReselectPart()
{
    // Without an editor nothing is done; with one, the whole of SelectPart runs again, including
    // its choice of the active pane.
    if (m_editor && m_song)
        SelectPart(TSongViewRecord::CurrentTrack(*m_song), TSongViewRecord::CurrentPart(*m_song));
}

void TTapeControl::SelectPartInSequencer(int track, TPart* part)
{
    if (m_arrange)
        m_arrange->SelectPart(track, part);
}

void TTapeControl::UnselectPartInSequencer(int track, TPart* part)
{
    if (m_arrange)
        m_arrange->UnselectPart(track, part);
}

void TTapeControl::UnselectParts()
{
    // While an editor is open the call has no effect, so the selection of the part being edited
    // survives.
    if (m_arrange && !m_editor)
        m_arrange->UnselectAllParts();
}

void TTapeControl::MarkPartRange(int track, std::int32_t from, std::int32_t to, int flag)
{
    if (m_arrange)
        m_arrange->MarkPartRange(track, from, to, flag);
}

void TTapeControl::EditorPartChanged(TPart* part, int kind)
{
    if (!m_editor)
        return;
    // Kinds 1, 3 and 7 to 10 reload the part, 2 removes it; others pass.
    if ((kind >= 1 && kind <= 3) || (kind >= 7 && kind <= 10))
        m_editor->PartChanged(part, GetPlayPosition(), kind);
}

void TTapeControl::BeginEdit()
{
    if (m_editor)
        m_editor->RedrawGrid();
    if (m_global)
        m_global->ClearMarks();
}

void TTapeControl::SelectionChanged()
{
    if (m_editor)
        m_editor->Redraw();
    if (m_global)
        m_global->RefreshLane();
}

void TTapeControl::ClearEventSelection()
{
    if (m_events)
        m_events->ClearSelection();
}

void TTapeControl::SelectMarkedEvents()
{
    if (m_events)
        m_events->SelectMarkedEvents();
}

void TTapeControl::UpdateEventButtons()
{
    if (m_events)
        m_events->UpdateButtons();
}

bool TTapeControl::EventListIsEditing() const { return m_events && m_events->IsEditing(); }

void TTapeControl::RebuildEventList() { showSelectedPartInEventList(); }

std::int32_t TTapeControl::GetGridTicks()
{
    // The eighth note is the answer without an editor, for the setting's fallback 3 and for codes
    // the switch does not know; a setting of 5, for example, gives the sixteenth.
    if (!m_editor)
        return TickerRes.Eighth;
    m_editor->SyncViewFlags();
    // The piano roll's cell codes of its quantise start grid.
    switch (MainSettingInt(tapesetting::RecordGrid, 3)) {
    case 2:
        return TickerRes.Quarter;
    case 4:
        return TickerRes.EighthTriplet;
    case 5:
        return TickerRes.Sixteenth;
    case 6:
        return TickerRes.Triplet16th;
    case 7:
        return TickerRes.ThirtySecond;
    case 8:
        return TickerRes.Triplet32nd;
    default:
        return TickerRes.Eighth;
    }
}

// ---------------------------------------------------------------- refreshes

void TTapeControl::reloadEditor()
{
    if (m_editor)
        m_editor->Load(m_song, GetPlayPosition(), m_rangeFrom, m_rangeTo);
}

// In the refresh methods below, source is the code of the pane where the edit was made, and a pane
// compared with it is skipped when it is the origin. Here that holds for the band pane and the
// score; the event list and the chord text are refreshed in any case.
void TTapeControl::RefreshAfterChordEdit(int source)
{
    if (m_events)
        m_events->RefreshList(false);
    if (m_global)
        m_global->ReloadChordText();
    if (m_band && source != panecode::Band)
        m_band->ReapplyZoom();
    if (m_score && source != panecode::EmbeddedScore)
        m_score->RefreshViews();
}

void TTapeControl::RefreshAfterLyricEdit(int source)
{
    if (m_events)
        m_events->RefreshList(false);
    if (m_global && source != panecode::Global)
        m_global->ReloadKaraokeText();
    if (m_score && source != panecode::EmbeddedScore)
        m_score->RefreshViews();
}

void TTapeControl::RefreshAfterMetaEdit(int source)
{
    if (m_events && source != panecode::EventList)
        m_events->RefreshList(false);
    if (m_arrange && source != panecode::Sequencer)
        m_arrange->UpdateRulerAndVolume();
}

void TTapeControl::RefreshAfterKeyEdit(int source)
{
    if (m_events && source != panecode::EventList)
        m_events->RefreshList(false);
    if (m_band && source != panecode::Band)
        m_band->ReapplyZoom();
    // Refreshed without a look at the source, so a key edit made in the score also rebuilds its
    // views.
    if (m_score)
        m_score->RefreshViews();
    if (m_arrange && source != panecode::Sequencer)
        m_arrange->UpdateRulerAndVolume();
}

void TTapeControl::RefreshAfterTempoEdit(int source)
{
    if (m_events && source != panecode::EventList)
        m_events->RefreshList(false);
    if (m_global && source != panecode::Global)
        m_global->RefreshLane();
    if (m_arrange && source != panecode::Sequencer)
        m_arrange->UpdateRulerAndVolume();
    if (m_editor && source != panecode::PartEditor)
        m_editor->RepaintRuler();
}

void TTapeControl::RefreshAfterPartEdit(int source, int flag)
{
    if (m_events)
        m_events->RefreshList(true);
    if (m_score)
        m_score->RefreshViews();
    if (m_arrange && source != panecode::Sequencer) {
        m_arrange->RefreshPartRoll();
        m_arrange->UpdateRulerAndVolume();
    }
    if (m_editor && source != panecode::PartEditor)
        m_editor->RefreshViews(flag);
}

void TTapeControl::RefreshAfterBarEdit()
{
    showSelectedPartInEventList();
    if (m_arrange) {
        // The song range is brought up to date before the ruler is drawn, and the editor is loaded
        // anew rather than repainted, since its ticks may belong to other bars now.
        m_arrange->UpdateSongRange();
        m_arrange->UpdateRulerAndVolume();
    }
    reloadEditor();
}

void TTapeControl::RefreshPartsAndEvents()
{
    showSelectedPartInEventList();
    if (m_arrange)
        m_arrange->UpdateSongRange();
}

void TTapeControl::RefreshAfterEdit()
{
    if (m_events)
        m_events->RefreshList(false);
    if (m_score)
        m_score->RefreshViews();
    reloadEditor();
}

void TTapeControl::RefreshAll()
{
    if (m_score)
        m_score->RefreshViews();
    if (m_arrange)
        m_arrange->UpdateSongRange();
    if (m_editor) {
        // The reload comes first, so the views are refreshed from the newly loaded data.
        reloadEditor();
        m_editor->RefreshViews(0);
    }
}

void TTapeControl::RefreshGlobalViews()
{
    if (!m_global)
        return;
    m_global->RefreshLane();
    m_global->ReloadChordText();
    m_global->ReloadKaraokeText();
    m_global->RedrawMixer();
}

void TTapeControl::RefreshTracks()
{
    // The track list is rebuilt before the part is selected again. With an open editor the second
    // step also sets the active pane, so this is more than a repaint.
    if (m_arrange)
        m_arrange->RebuildTrackList();
    ReselectPart();
}

void TTapeControl::RefreshEverything()
{
    RefreshTracks();
    RefreshGlobalViews();
    RefreshPartsAndEvents();
    if (m_arrange)
        m_arrange->UpdateRulerAndVolume();
}

void TTapeControl::RepaintRulers()
{
    if (m_arrange)
        m_arrange->UpdateRulerAndVolume();
    if (m_editor)
        m_editor->RepaintRuler();
}

void TTapeControl::UpdateSongRange()
{
    if (m_arrange)
        m_arrange->UpdateSongRange();
}

void TTapeControl::RefreshAfterNoteUndo()
{
    if (m_arrange)
        m_arrange->RefreshPartRoll();
    reloadEditor();
}

void TTapeControl::RefreshAfterCtrlUndo() { RefreshAfterNoteUndo(); }

void TTapeControl::RefreshBandEditor()
{
    if (m_band)
        m_band->RedrawEditor();
}

void TTapeControl::RefreshBand()
{
    if (m_band)
        m_band->Reload();
}

void TTapeControl::ScoreChanged()
{
    if (m_score)
        m_score->RefreshViews();
}

void TTapeControl::RefreshTrackList()
{
    if (m_arrange)
        m_arrange->RefreshTrackList();
}

void TTapeControl::ApplyGridOptions()
{
    if (m_editor)
        m_editor->ApplyGridOptions();
}

// ---------------------------------------------------------------- score, band, step input

bool TTapeControl::ScoreIsTextEditing() const { return m_score && m_score->IsTextEditing(); }

void TTapeControl::ScoreCommitText()
{
    if (m_score)
        m_score->CommitTextEdit();
}

void TTapeControl::ScoreMarkTrackLine()
{
    if (m_score && m_song)
        m_score->ScrollToTrack(TSongViewRecord::CurrentTrack(*m_song), -1);
}

void TTapeControl::StopStepInput()
{
    // The score goes first and the editor is asked only without one; both live in the lower area,
    // where OpenLowerPane closes the one before it opens the other.
    if (m_score)
        m_score->ResetPendingList();
    else if (m_editor)
        m_editor->StopStepInput();
}

void TTapeControl::HandleMidiCommand(std::uint32_t message, bool stepInput)
{
    // The stepInput flag reaches only the score; the editor takes every message as a cursor
    // command.
    if (m_score)
        m_score->HandleMidiCommand(message, stepInput);
    else if (m_editor)
        m_editor->MoveCursorByCommand(message);
}

void TTapeControl::GetBandSelection(std::int32_t& first, std::int32_t& count) const
{
    if (!m_band) {
        // Without a band pane the caller gets first -1 together with a count of 2, so it has to
        // test first and not the count.
        first = -1, count = 2;
        return;
    }
    m_band->GetSelection(first, count);
}

bool TTapeControl::BandIsTextEditing() const { return m_band && m_band->IsTextEditing(); }

bool TTapeControl::PaneTextHasFocus() const { return m_global && m_global->TextHasFocus(); }

void TTapeControl::CommitBandText()
{
    if (m_band)
        m_band->CommitText();
}

void TTapeControl::SetStyleUndoButtons(bool undoEnabled, bool redoEnabled)
{
    if (m_band)
        m_band->SetUndoButtons(undoEnabled, redoEnabled);
}

void TTapeControl::BandGenerated()
{
    // Generation is skipped during playback and without a loaded style.
    if (IsPlaying() || !m_band || !m_band->StyleLoaded())
        return;
    m_band->GenerateAccompaniment();
    if (!m_arrange)
        return;
    // The arrangement pane is updated after the generation, so its track list and range take in
    // the new parts. The loop count, 0 outside band mode 3, is then stored in the song and shown
    // from the same value.
    m_arrange->RebuildTrackList();
    m_arrange->UpdateSongRange();
    const int loops = GetBandLoopCount();
    if (m_song)
        m_song->PlayParams.LoopMode = loops;
    m_arrange->ShowLoopRange(loops);
}
