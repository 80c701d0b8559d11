#include "score_editor/F_Score.h"

#include "editing/u_SongControl.h"
#include "layout/u_Page.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_ScoreLayouts.h"
#include "model/u_TaktArt.h"
#include "options/D_ScoreOptions.h"
#include "score_editor/F_ScoreEditor.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

TScoreForm::TScoreForm(QWidget* parent, TSongControl& control, int viewKind)
    : QWidget(parent)
    , m_control(control)
    , m_viewKind(viewKind)
{
    setObjectName(QStringLiteral("TScoreForm"));
    m_window = new TScoreEditorForm(this, this);
    m_window->OnGraficLibrary = [this](int x, int y) { m_control.ToggleGraficLibrary(x, y); };
    // The window starts in the page view; the line view is reached by the
    // left tool window's view switch.
    m_window->SetViewMode(TScoreEditorForm::KindPage);
    m_window->show();
    hide();
}

TScoreForm::~TScoreForm() = default;

TScoreEditor* TScoreForm::pageView() const { return m_window->PageView(); }

TScoreEditor& TScoreForm::Editor() const { return *m_window->PageView(); }
TALScrollBar& TScoreForm::HorzScrollbar() const { return *m_window->HorzScrollbar; }
TALScrollBar& TScoreForm::VertScrollbar() const { return *m_window->VertScrollbar; }

void TScoreForm::SetBounds(int left, int top, int w, int h)
{
    setGeometry(left, top, w, h);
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

void TScoreForm::SetSong(TTapeSong* song, bool /*pageView*/)
{
    m_song = song;
    if (!song)
        return;
    m_window->SetSong(song, false);
}

void TScoreForm::StoreViewState()
{
    m_window->StoreToolState(true, false);
    m_window->SaveViewPosition();
}

void TScoreForm::StoreAndReleaseView()
{
    m_window->StoreToolState(true, false);
    m_window->ReleaseViewData();
}

void TScoreForm::Translate() { m_window->Translate(); }

void TScoreForm::ZoomIn() { m_window->ZoomIn(); }
void TScoreForm::ZoomOut() { m_window->ZoomOut(); }
void TScoreForm::ZoomInStep() { m_window->ZoomInStep(); }
void TScoreForm::ZoomOutStep() { m_window->ZoomOutStep(); }
void TScoreForm::MouseWheel(int delta, int x, int y, int shift) { m_window->DoMouseWheel(delta, x, y, shift); }

int TScoreForm::GetPageCount() const { return m_window->GetPageCount(); }
bool TScoreForm::IsPortrait() const { return m_window->IsPortrait(); }

void TScoreForm::PrintPage(TZor_Canvas& canvas, int page)
{
    if (TScoreEditor* view = pageView())
        view->PaintPageOn(canvas, page, 1.0, 600);
}

std::string TScoreForm::GetLayoutName() const
{
    const TScoreEditorBase* view = m_window->ActiveView();
    const TScoreData* layout = view ? view->GetScoreData() : nullptr;
    return layout && layout->PrintSection ? layout->PrintSection->Name : std::string();
}

int TScoreForm::GetCurrentLayoutIndex() const
{
    const TScoreEditor* view = pageView();
    return view ? view->RegisterIndex() : (m_song ? TScoreToolRecord::LayoutIndex(*m_song) : 0);
}

bool TScoreForm::NewLayout(int index)
{
    if (!m_song)
        return false;
    TTapeSong& song = *m_song;
    m_window->SaveViewPosition();
    TPrintInfos infos;
    LoadTrackDefaults(infos);
    auto layout = std::make_unique<TScoreData>(ScoreRegister, infos);
    TStaffDefaults defaults;
    (void)LoadScoreLayout(index, *layout, defaults); // without the file the layout keeps its defaults
    // The main score's title and the song's tempo in the tempo header.
    if (song.ArrangeList.Count() > 0)
        if (const TScoreData* main = song.ArrangeList.Items(0)->ScoreData.get(); main && main->PrintSection)
            layout->PrintSection->Ti1 = main->PrintSection->Ti1;
    layout->PrintSection->SetTempoText(song.MasterTempo);

    TScoreOptionsDlg dlg(this);
    dlg.InstrLibrary = m_control.Library();
    dlg.LoadFromScore(&song, "NewArrange", layout.get(), 1, 0, false, false, false);
    // The preset's staff defaults serve the staffs the arrangement page adds.
    dlg.StaffSwitches = {defaults.Flags[sdf::Karaoke], defaults.Flags[sdf::Chords], defaults.Flags[sdf::Lyrics],
                         defaults.Flags[sdf::Part],    defaults.Flags[sdf::FromMeta], defaults.Flags[sdf::Volten]};
    dlg.StaffDistances = {defaults.Distances[sdf::Top], defaults.Distances[sdf::Bottom],
                          defaults.Distances[sdf::Split], defaults.Distances[sdf::Chord],
                          defaults.Distances[sdf::Text]};
    if (dlg.ShowModal() != plat::mrOk)
        return false;
    std::string name;
    bool tracksChanged = false;
    (void)dlg.ApplyToScore(&song, name, *layout, tracksChanged);
    if (!layout->PrintSection || !layout->PrintSection->PrintTracks || layout->PrintSection->PrintTracks->Count() == 0)
        return false;
    const std::int32_t lastBar = song.TaktArtList->BarOfTick(song.GetLastPartEnd());
    layout->Fields.ClearAndFree();
    layout->Fields.Add(std::make_unique<TPrintFieldObject>(0, std::max<std::int32_t>(lastBar - 1, 1)));
    TScoreData* added = song.ArrangeList.Add(std::make_unique<TRegisterObject>(name, ScoreRegister, std::move(layout)))
                            ->ScoreData.get();
    added->PrintSection->PartNr = song.ArrangeList.Count() - 1;
    song.Modified = true;
    return true;
}

void TScoreForm::OpenScoreOptions(int page) { m_window->ShowScoreOptions(page, -1, m_viewKind == LowerPaneLineScore); }

void TScoreForm::OpenScoreOptionsAt(int page) { OpenScoreOptions(page); }

const TInstrLib* TScoreForm::InstrumentLibrary() const { return m_control.Library(); }

int TScoreForm::CopyLayout(const std::string& /*name*/) { return 2; }

std::int32_t TScoreForm::GetLayoutStartTick() const
{
    const TScoreEditor* view = pageView();
    const TScoreData* layout = view ? view->GetScoreData() : nullptr;
    return layout && layout->Pages.Count() > 0 ? layout->Pages[0]->StartTick : 0;
}

std::int32_t TScoreForm::GetLayoutEndTick() const
{
    const TScoreEditor* view = pageView();
    const TScoreData* layout = view ? view->GetScoreData() : nullptr;
    const int n = view ? view->PageCount() : 0;
    return layout && n > 0 ? layout->Pages[n - 1]->EndTick : 0;
}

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

bool TScoreForm::GetPartForRange(TUndoBasisObject& /*record*/, TTapeSong& /*song*/, const TRecordRange& /*range*/,
                                 int /*staff*/, int& /*track*/, TPart*& /*part*/, int& /*staffKind*/)
{
    return false;
}

void TScoreForm::SetAccordionTablature(int /*track*/, int /*layoutIndex*/) {}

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

void TScoreForm::SetPlayMarker(std::int32_t tick)
{
    if (tick >= 0)
        ShowTick(tick, false, false);
}

void TScoreForm::ShowTick(std::int32_t tick, bool /*playing*/, bool /*alsoSetPosition*/)
{
    if (TScoreEditor* view = pageView())
        view->ShowTick(tick);
}

std::int32_t TScoreForm::GetVertPosition() const { return m_window->GetVertPosition(); }
bool TScoreForm::IsTextEditing() const { return m_window->IsTextEditing(); }
void TScoreForm::CommitTextEdit() { m_window->CommitTextEdit(); }

void TScoreForm::ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record)
{
    if (record && m_song)
        m_control.AddUndoRecord(m_song, std::move(record));
}

void TScoreForm::RebuildViews() { m_window->RebuildViews(); }
