/*
 * Binds one song to the pane that shows it, the sequencer (tape) pane or the score pane, and
 * passes commands on to whichever exists. SetSong resets the per-song state and ends in InitSong,
 * which opens a pane through SetViewKind when there is none. SetViewKind saves and frees the old
 * panes before it creates the new one, so the two kinds do not stand side by side. View choices
 * live in the song's ViewSettings, reached through the TSongViewRecord accessors. Without a score
 * pane, page counting and printing fall back on pages built here from the chosen layout.
 */
#include "editing/u_SongControl.h"

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "layout/u_ScoreLayouts.h"
#include "layout/u_Spacing.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "model/u_NotenMap.h"
#include "render/u_ScorePages.h"
#include "song/u_TapeO.h"
#include "styles/u_CASM.h"

// ---------------------------------------------------------------- view record

std::uint8_t& TSongViewRecord::ViewKind(TTapeSong& song) { return song.ViewSettings.F1; }
// Like its neighbours this returns a reference into the song, so assigning to the result changes
// the song's stored view settings directly.
bool& TSongViewRecord::LowerPaneOpen(TTapeSong& song) { return song.ViewSettings.F3; }
std::uint8_t& TSongViewRecord::LowerPaneKind(TTapeSong& song) { return song.ViewSettings.F4; }
bool& TSongViewRecord::PageView(TTapeSong& song) { return song.ViewSettings.F25; }
std::int32_t& TSongViewRecord::CurrentTrack(TTapeSong& song) { return song.ViewSettings.F15; }
// The settings field is untyped and the cast is unchecked, so only a TPart pointer or null may be
// stored there; SetCurrentPart enforces that type for its callers.
TPart* TSongViewRecord::CurrentPart(TTapeSong& song) { return static_cast<TPart*>(song.ViewSettings.F17); }
void TSongViewRecord::SetCurrentPart(TTapeSong& song, TPart* part) { song.ViewSettings.F17 = part; }
bool& TSongViewRecord::EventListOpen(TTapeSong& song) { return song.ViewSettings.F2; }
std::int32_t& TSongViewRecord::GlobalViewKind(TTapeSong& song) { return song.ViewSettings.F8; }
std::int32_t& TSongViewRecord::ScorePanePosition(TTapeSong& song) { return song.ViewSettings.F7; }
std::uint8_t& TSongViewRecord::EditorOption(TTapeSong& song) { return song.ViewSettings.F20; }
bool& TSongViewRecord::SequencerStored(TTapeSong& song) { return song.ViewSettings.F6; }
std::int32_t& TSongViewRecord::FirstShownTrack(TTapeSong& song) { return song.ViewSettings.F9; }
bool& TSongViewRecord::PartToolOpen(TTapeSong& song) { return song.ViewSettings.F10; }
std::array<std::int32_t, 2>& TSongViewRecord::PartToolPlace(TTapeSong& song) { return song.ViewSettings.F11; }
bool& TSongViewRecord::TrackToolOpen(TTapeSong& song) { return song.ViewSettings.F12; }
std::array<std::int32_t, 2>& TSongViewRecord::TrackToolPlace(TTapeSong& song) { return song.ViewSettings.F13; }
bool& TSongViewRecord::BandToolOpen(TTapeSong& song) { return song.ViewSettings.F37; }
std::array<std::int32_t, 2>& TSongViewRecord::BandToolPlace(TTapeSong& song) { return song.ViewSettings.F38; }

namespace {

// Texts of the question asked when tracks marked for the score are missing
// from the first score layout.
constexpr int TextLayoutQuestionCaption = 12152;
constexpr int TextLayoutQuestion = 12237;
constexpr int ResultNo = 7;

bool hasChordSymbols(const TTapeSong& song) { return song.ChordList.Count() > 0; }
// An existing but empty table list does not count, which keeps the style export disabled for it.
bool hasCasmTables(const TTapeSong& song) { return song.CtabList && !song.CtabList->Empty(); }

} // namespace

TSongControl::TSongControl(TPaneFactory& factory, TSongHost& host, TSongEnvironment env)
    : m_factory(factory), m_host(host), m_env(env)
{
}

TSongControl::~TSongControl() = default;

// ---------------------------------------------------------------- binding

void TSongControl::SetSong(const std::string& fileName, const std::string& folder, bool band, TTapeSong* song)
{
    // Everything that belongs to the song shown before is dropped first, also when song is null:
    // the pages were built from the old song and the print layout index referred to its layouts.
    m_stopPosition = 0;
    m_folder = folder;
    m_fileName = fileName;
    m_song = song;
    m_printLayout = 0;
    m_pages.reset();
    if (!song)
        return;
    TickerRes.SetResolution(static_cast<std::uint16_t>(song->ppQTickerRes));
    InitNoteDurations();
    // The engine plays this song from its start at its own resolution, not
    // at that of the song shown before or from where that one stopped.
    if (TEngineLink* link = EngineLink()) {
        link->SetResolution(song->ppQTickerRes);
        link->SetPosition(0);
    }
    // The lower pane is set to the band before InitSong runs, so that a tape pane created there
    // already finds LowerPaneBand and reports the band view to the host.
    if (band) {
        m_templateName = song->BandFileName;
        TSongViewRecord::LowerPaneOpen(*song) = true;
        TSongViewRecord::LowerPaneKind(*song) = LowerPaneBand;
        m_stopPosition = 0;
        if (m_tape)
            m_tape->SetSong(song);
    }
    InitSong();
}

// The library is kept in two places, for later songs and for playing the current one. Instrument
// names and mixer values are not refreshed here; InitSong does that.
void TSongControl::SetLibrary(TInstrLib* library)
{
    m_env.Library = library;
    if (m_song)
        m_song->PlayParams.Library = library;
}

void TSongControl::InitSong()
{
    if (!m_song)
        return;
    if (m_env.Library) {
        m_song->UpdateInstrumentNames(*m_env.Library, -1);
        m_song->UpdateMixerValues(*m_env.Library, 0);
    }
    LoadUpdateFlags();
    UpdateUndoMenu();
    // Staves with KeyType 8 that have no note map get their own copy of the program's first map,
    // and the three staff values derived from it are set along with it. Staves that already have a
    // map are left alone, so running InitSong again does not replace them. The entries 0 and 1 of
    // the arrange list are skipped.
    if (const TNotenMapList* maps = ProgramNoteMaps(); maps && !maps->Empty()) {
        const TNotenMap& first = *(*maps)[0];
        for (int r = 2; r < m_song->ArrangeList.Count(); ++r) {
            TScoreData* layout = m_song->ArrangeList[r]->ScoreData.get();
            if (!layout || !layout->PrintSection)
                continue;
            for (const auto& staff : layout->PrintTracks()) {
                if (staff->KeyType != 8 || staff->NoteMap)
                    continue;
                staff->NoteMap = TNotenMap::CreateCopy(first);
                staff->MapTyp = first.Type;
                staff->nMapLine = first.nLines;
                staff->NoSign = first.NoSign;
            }
        }
    }
    FillPlayRecord();
    // Only a missing pane is created; an existing one is kept. The stored kinds NoPane and Score
    // are taken as they are, and any other value, Other included, opens the sequencer. The call is
    // forced because the kind usually equals the stored one, and SetViewKind would otherwise
    // return at once.
    if (!m_tape && !m_score) {
        const std::uint8_t stored = TSongViewRecord::ViewKind(*m_song);
        const int kind = (stored == songview::NoPane || stored == songview::Score) ? stored : songview::Sequencer;
        SetViewKind(kind, true);
    }
    // This also runs for a tape pane that SetViewKind has just created. Clearing the pending flag
    // lets the next Resize arrange the panes instead of only noting the size.
    if (m_tape) {
        m_host.SetViewButtons(songview::Sequencer, false);
        m_tape->SetSong(m_song);
        m_firstResizePending = false;
        if (!m_tape->IsPaneVisible())
            m_tape->ShowPane();
    } else if (m_score) {
        m_firstResizePending = false;
    }
    SetPlayMarker(-1);
}

// ---------------------------------------------------------------- views

void TSongControl::freePanes()
{
    // The question appears only when a bound song has tracks outside the layout, and only the
    // answer No updates the layout flags. It comes before the pane is destroyed.
    if (m_tape) {
        if (m_song && m_song->AnyTrackOutsideLayout()
            && m_host.AskYesNo(GetLangTextE(TextLayoutQuestionCaption), GetLangTextE(TextLayoutQuestion)) == ResultNo)
            m_song->UpdateLayoutFlags();
        m_tape.reset();
    }
    // Hidden tracks are cleared and the picker is closed while the score pane still exists. The
    // picker pointer is not owned here and must not outlive the picker, hence the reset to null.
    if (m_score) {
        m_score->ClearHiddenTracks();
        if (m_picker) {
            m_picker->ClosePicker();
            // Closed: undo and the letter commands are no longer its.
            m_picker = nullptr;
        }
        m_score.reset();
    }
}

// Without force, choosing the kind already stored does nothing. A real change clears the song's
// undo history, so edits made in the old view can no longer be undone afterwards.
void TSongControl::SetViewKind(int kind, bool force)
{
    if (!m_song || (!force && kind == TSongViewRecord::ViewKind(*m_song)))
        return;
    m_song->Undo->Clear();
    UpdateUndoMenu();
    // The panes must store their state and receive the end of step input before freePanes destroys
    // them. Passing false leaves playback running across the change of view.
    SaveViewState(false);
    m_stopPosition = 0;
    if (m_stepInput)
        SetStepInput(false);
    freePanes();
    // Both items start disabled for every view; createTapePane sets them again to suit the song,
    // while the other views leave them off.
    m_host.SetItemEnabled("GlobalesFadeOut", false);
    m_host.SetItemEnabled("CASMEditor", false);
    TSongViewRecord::ViewKind(*m_song) = static_cast<std::uint8_t>(kind);
    switch (kind) {
    case songview::Sequencer:
        createTapePane();
        break;
    case songview::Score:
        createScorePane();
        break;
    case songview::Other:
        m_host.SetViewButtons(songview::Other, true);
        break;
    default:
        break;
    }
}

void TSongControl::createTapePane()
{
    TTapeSong& s = *m_song;
    // The factory may return no pane. The control then stays without one, although the new view
    // kind is already stored in the song.
    m_tape = m_factory.CreateTapePane();
    if (!m_tape)
        return;
    ArrangePanes();
    const std::uint8_t lower = TSongViewRecord::LowerPaneKind(s);
    // The band needs the lower pane, so its open flag is forced to agree with the kind; IsBandView
    // asks for both.
    if (lower == LowerPaneBand)
        TSongViewRecord::LowerPaneOpen(s) = true;
    m_tape->SetSong(m_song);
    m_tape->ShowPane();
    m_host.SetItemVisible("NotationsMenu", false);
    // The editor is offered for a style or for any table list, even an empty one, whereas the
    // export below needs tables in the list.
    m_host.SetItemEnabled("CASMEditor", s.StyleMark || s.CtabList != nullptr);
    for (const char* item : {"Harmoniser", "Guitarchords", "VentilZuggenerator", "HarmonikaBassgenarator",
                             "HarmonikaBegleitGenerator", "HarmonikaZugDruckGenerator"})
        m_host.SetItemEnabled(item, false);
    // Of the items just disabled, the line score gets back only Guitarchords, and only when the
    // song has chord symbols.
    if (lower == LowerPaneLineScore) {
        m_host.SetViewButtons(songview::Sequencer, false);
        m_host.SetItemEnabled("VentilZuggenerator", false);
        m_host.SetItemEnabled("Harmoniser", false);
        m_host.SetItemEnabled("Guitarchords", hasChordSymbols(s));
    } else {
        m_host.SetViewButtons(songview::Sequencer, lower == LowerPaneBand);
    }
    m_host.SetItemChecked("SequenzerMenu", true);
    m_host.SetItemChecked("NotationsblattMenu", false);
    m_host.SetItemEnabled("ExportAsYamahaSTY", hasCasmTables(s));
    m_host.SetItemEnabled("ExportPDF", false);
    m_host.SetItemEnabled("Export_Wyb_Player", false);
    UpdateFadeOutMenu();
}

void TSongControl::createScorePane()
{
    TTapeSong& s = *m_song;
    const bool page = TSongViewRecord::PageView(s);
    m_score = m_factory.CreateScorePane(page ? ScorePageView : ScoreLineView);
    if (!m_score)
        return;
    ArrangePanes();
    std::vector<std::string> sections;
    (void)ListScoreLayouts(sections); // an unreadable file lists the standard layout alone
    m_host.FillNewExtractMenu(sections);
    for (const char* item : {"VentilZuggenerator", "HarmonikaBassgenarator", "HarmonikaBegleitGenerator",
                             "HarmonikaZugDruckGenerator"})
        m_host.SetItemEnabled(item, true);
    // Both items depend on chord symbols: they are switched off here and on again below, once the
    // pane has its song, if the chord list is not empty.
    m_host.SetItemEnabled("Harmoniser", false);
    m_host.SetItemEnabled("Guitarchords", false);
    m_score->ShowPane();
    m_score->SetSong(m_song, page);
    if (hasChordSymbols(s)) {
        m_host.SetItemEnabled("Guitarchords", true);
        m_host.SetItemEnabled("Harmoniser", true);
    }
    m_host.SetItemVisible("NotationsMenu", true);
    if (m_score->CanFocus())
        m_score->FocusPane();
    m_host.SetViewButtons(songview::Score, true);
    m_host.SetItemChecked("SequenzerMenu", false);
    m_host.SetItemChecked("NotationsblattMenu", true);
    m_host.SetItemEnabled("ExportAsYamahaSTY", hasCasmTables(s));
    UpdateExportMenus(m_score->ViewKind());
    // The score pane has no active sub-pane to ask for, so the fixed pane number 4 stands for it,
    // here and in Activate.
    UpdateMenusForPane(4);
    layoutShown();
}

void TSongControl::layoutShown()
{
    if (!m_score || !m_song)
        return;
    // The index may be negative when no layout is current. The staves are then counted from layout
    // 0, and the second argument is false, as it is for the main score. A layout without a print
    // section counts as 0 staves.
    const int index = m_score->GetCurrentLayoutIndex();
    const TScoreData* layout = m_song->FindScoreData(std::max(index, 0));
    const int staves = layout && layout->PrintSection ? layout->PrintTracks().Count() : 0;
    UpdateLayoutMenus(staves, index > 0);
}

void TSongControl::Activate()
{
    m_host.SetTransportState(m_playing ? transport::Playing : transport::Idle);
    UpdateUndoMenu();
    if (m_song) {
        // Without an engine the tempo at the start of the song is shown.
        const TEngineLink* link = EngineLink();
        const std::int32_t pos = link ? link->Position() : 0;
        m_host.SetTempo(m_song->GetTempoAt(pos), false);
        m_host.BuildScoreMenu(m_song);
        m_host.BuildWindowMenu();
    }
    if (m_tape)
        UpdateMenusForPane(m_tape->GetActivePane());
    if (m_score)
        UpdateMenusForPane(4);
}

void TSongControl::Resize(int width, int height)
{
    m_width = width;
    m_height = height;
    // While the first resize is pending the size is only remembered, and the flag is cleared so
    // that later calls move the panes.
    if (!m_firstResizePending)
        ArrangePanes();
    m_firstResizePending = false;
}

void TSongControl::ArrangePanes()
{
    // Both panes get the same rectangle: at a width of 800 it starts at 1 and is 796 wide, which
    // leaves 3 free on the right.
    const int w = m_width - 4;
    const int h = m_height - m_bottomMargin;
    if (m_tape)
        m_tape->SetBounds(1, 0, w, h);
    if (m_score)
        m_score->SetBounds(1, 0, w, h);
}

void TSongControl::SaveViewState(bool stop)
{
    // Stopping comes first because SetStepInput still calls into the panes, and the state they
    // store should be the one after that.
    if (stop)
        StopInputAndPlay();
    if (m_tape)
        m_tape->StoreViewState();
    if (m_score)
        m_score->StoreAndReleaseView();
}

// Unlike SaveViewState this neither stops anything nor calls the releasing variant of the score
// pane, so the view can go on being used.
void TSongControl::SavePaneSettings()
{
    if (!m_song)
        return;
    if (m_tape)
        m_tape->StoreToolWindows();
    if (m_score)
        m_score->StoreViewState();
}

void TSongControl::StopInputAndPlay()
{
    if (!m_song)
        return;
    if (m_stepInput)
        SetStepInput(false);
    if (m_playing)
        m_host.StopPlay();
}

void TSongControl::SetStepInput(bool on)
{
    // Switching on while the song plays is refused, and the panes end their
    // step input as when it is switched off.
    if (on && m_playing)
        on = false;
    m_stepInput = on;
    // The engine and the panes are optional, so the flag is kept even when none of them exists.
    // Panes are told only about the end of step input, and switching off twice simply tells them
    // again.
    if (TEngineLink* link = EngineLink())
        link->SetInputForwarding(on);
    if (!on) {
        if (m_tape)
            m_tape->StopStepInput();
        if (m_score)
            m_score->ResetPendingList();
    }
}

void TSongControl::Translate()
{
    // The texts are loaded before the panes translate, so that the panes can pick up the new
    // language.
    LoadTexts();
    if (m_tape)
        m_tape->Translate();
    if (m_score)
        m_score->Translate();
}

void TSongControl::ReloadDisplayOptions()
{
    if (m_tape)
        m_tape->ApplyGridOptions();
    if (m_score)
        m_score->ReloadTablatureHeads();
}

// ---------------------------------------------------------------- queries

void TSongControl::FocusMainPanel() { m_host.FocusMainPanel(); }

void TSongControl::ShowSequencerTools(bool show)
{
    if (m_tape)
        m_tape->ShowSequencerTools(show);
}

void TSongControl::ShowScoreTopTools(bool on)
{
    if (m_score)
        m_score->ShowToolPanel(on);
}

void TSongControl::ShowScoreLeftTools(bool on)
{
    if (m_score)
        m_score->ShowLeftPanel(on);
}

void TSongControl::ZoomIn()
{
    if (m_score)
        m_score->ZoomIn();
}

void TSongControl::ZoomOut()
{
    if (m_score)
        m_score->ZoomOut();
}

void TSongControl::ZoomPreset1()
{
    if (m_score)
        m_score->ZoomInStep();
}

void TSongControl::ZoomPreset2()
{
    if (m_score)
        m_score->ZoomOutStep();
}

namespace {

// The layout of the register, the main score when it has none.
TScoreData* printedLayout(TTapeSong& song, int& index)
{
    // The index is passed by reference and corrected for the caller: with 3 layouts, index 5
    // becomes 0, as does the index of an entry without score data. The result can still be null,
    // which both callers check.
    if (index < 0 || index >= song.ArrangeList.Count() || !song.ArrangeList[index]->ScoreData)
        index = 0;
    return song.GetScoreData(index);
}

} // namespace

int TSongControl::GetPageCount()
{
    if (m_score)
        return m_score->GetPageCount();
    // Without a score pane each call builds the pages anew, so the count reflects the song as it
    // is now. A null song or layout leaves m_pages empty and gives 0.
    m_pages.reset();
    if (!m_song)
        return 0;
    TScoreData* layout = printedLayout(*m_song, m_printLayout);
    if (!layout)
        return 0;
    m_pages = std::make_unique<scoredraw::TScorePages>(*m_song, *layout, m_printLayout,
                                                       scoredraw::PrinterPixelsPerInch, 1.0);
    return m_pages->PageCount;
}

bool TSongControl::IsPortrait() const
{
    if (m_score)
        return m_score->IsPortrait();
    if (!m_song)
        return true;
    // A local copy is handed over because printedLayout may correct its argument, and this const
    // method must not change m_printLayout.
    int index = m_printLayout;
    const TScoreData* layout = printedLayout(*m_song, index);
    return layout ? layout->Portrait : true;
}

void TSongControl::PrintPage(TZor_Canvas& canvas, int page)
{
    if (m_score) {
        m_score->PrintPage(canvas, page);
        return;
    }
    // The pages are built on first use, by calling GetPageCount for its side effect. Later pages
    // of the same print reuse them until ReleasePrintPages, SetSong or SelectArrangement drops
    // them.
    if (!m_pages && GetPageCount() == 0)
        return;
    if (m_pages)
        (void)m_pages->DrawPage(canvas, page);
}

void TSongControl::ReleasePrintPages() { m_pages.reset(); }

bool TSongControl::SelectArrangement(int index)
{
    if (m_score) {
        const bool shown = m_score->SelectLayout(index);
        if (shown)
            layoutShown();
        return shown;
    }
    // Without a score pane any index is accepted and reported as chosen; printedLayout falls back
    // on the main score when the pages are built. The old pages show another layout and have to
    // go.
    m_printLayout = index;
    m_pages.reset();
    return true;
}

bool TSongControl::IsPrinting() const { return m_score && m_score->IsPrinting(); }

std::string TSongControl::GetLayoutName() const { return m_score ? m_score->GetLayoutName() : std::string(); }

int TSongControl::GetLayoutIndex() const { return m_score ? m_score->GetCurrentLayoutIndex() : -1; }

void TSongControl::SelectScoreLayout(int index)
{
    if (!m_score || !m_song)
        return;
    // The menu is rebuilt before the click, so that it already lists the new layout. The click
    // goes to the last arrange list entry, item 3 when there are 4, and is left out when no layout
    // was made.
    const bool made = m_score->NewLayout(index);
    m_host.BuildScoreMenu(m_song);
    if (made)
        m_host.ClickScoreMenuItem(m_song->ArrangeList.Count() - 1);
}

void TSongControl::NewScoreLayout(int index)
{
    if (m_score)
        SelectScoreLayout(index);
}

void TSongControl::SplitScoreVoices()
{
    if (!m_score || !m_song)
        return;
    m_score->SplitIntoExtracts();
    m_host.BuildScoreMenu(m_song);
}

void TSongControl::ApplyStoredLayout()
{
    if (m_score)
        m_score->ChangeLayoutStyle();
}

void TSongControl::ScoreSettings()
{
    if (m_score)
        m_score->OpenScoreOptionsAt(0);
}

// The following methods differ only in the number given to OpenScoreOptions, which does not follow
// their order here, so a change to the option pages has to be matched in each of them.
void TSongControl::ScoreClefTranspose()
{
    if (m_score)
        m_score->OpenScoreOptions(1);
}

void TSongControl::ScoreNoteDisplay()
{
    if (m_score)
        m_score->OpenScoreOptions(3);
}

void TSongControl::ScoreTrackSettings()
{
    if (m_score)
        m_score->OpenScoreOptions(2);
}

void TSongControl::ScorePageSettings()
{
    if (m_score)
        m_score->OpenScoreOptions(5);
}

void TSongControl::ScoreTitleTexts()
{
    if (m_score)
        m_score->OpenScoreOptions(4);
}

// Returns 2 without a score pane, where nothing is copied.
int TSongControl::CopyScoreLayout(const std::string& name) { return m_score ? m_score->CopyLayout(name) : 2; }

void TSongControl::UpdateLayoutList()
{
    if (m_song)
        m_host.BuildScoreMenu(m_song);
}

void TSongControl::RefreshTrackList()
{
    if (m_tape)
        m_tape->RefreshTrackList();
}

void TSongControl::OpenArrangeMenu(int x, int y) { m_host.OpenArrangeMenu(x, y); }

bool TSongControl::IsBandView() const
{
    return m_tape && m_song && TSongViewRecord::LowerPaneOpen(*m_song)
           && TSongViewRecord::LowerPaneKind(*m_song) == LowerPaneBand;
}

// IsBandView has to be tested first, since it guarantees that m_tape exists before it is used.
bool TSongControl::IsBandEditorActive() const { return IsBandView() && m_tape->GetActivePane() == panecode::Band; }

bool TSongControl::IsScorePageMode() const { return m_score && m_score->ViewKind() == ScorePageView; }

void TSongControl::UpdatePrintButton() { m_host.SetItemEnabled("ShowPrintBttn", CanPrint()); }

void TSongControl::EnableRangeMenus(bool enabled)
{
    m_host.SetItemEnabled("InsertBeatsMenu", enabled);
    m_host.SetItemEnabled("DeleteBeatsMenu", enabled);
}

bool TSongControl::CanPrint() const
{
    // An existing pane decides first: the sequencer prints only with the band as its lower pane
    // kind, whether or not that pane is open, and the score can always print.
    if (m_tape)
        return m_song && TSongViewRecord::LowerPaneKind(*m_song) == LowerPaneBand;
    if (m_score)
        return true;
    // Without a pane the score view prints through the page driver.
    return m_song && TSongViewRecord::ViewKind(*m_song) == songview::Score;
}
