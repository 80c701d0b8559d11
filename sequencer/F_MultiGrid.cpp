/*
 * Builds the grid window of the part editor and keeps its pieces in step: key roll and note grid
 * or drum list and drum grid, bar ruler, scrollbars, part tabs and quantise controls. LoadSong
 * turns the selected parts into tabs and picks the shown one, SetupTrackView then chooses the key
 * or drum view, and LayoutControls places everything; this order matters, since the later steps
 * ask for the visible grid. The scrollbars hold the position, with horizontal position p standing
 * for bar p + 1, and the scroll methods pass it on to grid, ruler and controller window. Zoom, row
 * heights and grid choices live in the settings, the top row in the track's tag.
 */
#include "sequencer/F_MultiGrid.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>

#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_Instrument.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Form.h"
#include "platform/plat_Message.h"
#include "sequencer/F_Editor.h"
#include "sequencer/F_HostedPanes.h"
#include "song/u_TapeO.h"
#include "styles/u_styles.h"

namespace {

// The roll column starts at 122 and is 86 wide, so it ends at 208 and leaves two pixels before the
// grid at 210.
constexpr int GridLeft = 210, GridTop = 20, GridRollLeft = 122, TabWidth = 70;
// Stored row heights are clamped to these limits when read, and the vertical zoom scroller runs
// between them.
constexpr int MinRowHeight = 3, MaxRowHeight = 28;
// Language texts of the form.
constexpr int TextQuantise = 6152, TextSolo = 6153, TextMute = 6178, TextBoost = 6179, TextSwing = 6154,
              TextAuto = 6155, TextStep = 6156, TextOpenCtrl = 6167, TextCloseCtrl = 6168, TextLengthHint = 6182,
              TextLength = 6183, TextNoteOn = 6176, TextNoteOff = 6177, TextZoom = 6180,
              TextBackground = 6181;

} // namespace

// ---------------------------------------------------------------- creation

TMultiGridForm::TMultiGridForm(TEditorForm* container) : QWidget(container), m_container(container)
{
    SetupLeastPaneWindow(*this, "MultiGridForm");
    ZorFarbverlauf = new TZorFarbverlauf(this);
    ZorFarbverlauf->setObjectName("ZorFarbverlauf");
    ZorFarbverlauf->SetCaption("MultiGrid");
    ZorFarbverlauf->SetColor(plat::clToolBand);
    ZorFarbverlauf->OnClick = [this](QObject*) { ZorFarbverlaufClick(); };
    // The handler comes in as a member pointer, so one maker serves buttons with different click
    // methods.
    auto speed = [this](const char* name, const char* caption, void (TMultiGridForm::*click)()) {
        auto* b = new TQx_SpeedBttn(this);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->SetGroupIndex(-1);
        b->SetAllowAllUp(true);
        b->OnClick = [this, click](QObject*) { (this->*click)(); };
        return b;
    };
    SoloBttn = speed("SoloBttn", "s", &TMultiGridForm::SoloBttnClick);
    MuteBttn = speed("MuteBttn", "m", &TMultiGridForm::MuteBttnClick);
    BoostBttn = speed("BoostBttn", "b", &TMultiGridForm::BoostBttnClick);
    StepRecordingButton = speed("StepRecordingButton", "Step Rec.", &TMultiGridForm::StepRecordingButtonClick);
    SoloBttn->setGeometry(2, 20, 24, 18);
    MuteBttn->setGeometry(28, 20, 24, 18);
    BoostBttn->setGeometry(54, 20, 24, 18);
    StepRecordingButton->setGeometry(2, 42, 110, 20);

    m_barRoll = new TBarRoll(this);
    m_barRoll->SetHostKind(TBarRoll::InGridForm);
    m_barRoll->SetOwner(this);
    // A row height from the settings may be out of range or missing, hence the default and the
    // clamp.
    const int keyRow = std::clamp(MainSettingInt(gridsetting::KeyRowHeight, 8), MinRowHeight, MaxRowHeight);
    const int drumRow = std::clamp(MainSettingInt(gridsetting::DrumRowHeight, 14), MinRowHeight, MaxRowHeight);
    // Key roll and key grid must get the same row height, or the keys would no longer stand beside
    // their rows.
    m_keyRoll = new TKeyRoll(this, keyRow);
    m_keyGrid = new TMultiGrid(this, keyRow);
    m_keyGrid->SetOwner(this);
    m_drumGrid = new TDrumGrid(this, drumRow);
    m_drumGrid->SetOwner(this);
    m_drumGrid->hide();
    // The casts to the common base give the list one element type, which the two different grid
    // classes would not.
    for (TFirstGridWindow* g : {static_cast<TFirstGridWindow*>(m_keyGrid), static_cast<TFirstGridWindow*>(m_drumGrid)})
        g->SetGridOption(MainSettingBool(gridsetting::GridOption, true) ? 1 : 0);
    // The drum grid shows the hits of the other selected parts by 1250 and
    // restores cells in the colours of display option 1260.
    m_drumGrid->SetShowOtherTracks(MainSettingBool(gridsetting::GridOption, true));
    m_drumGrid->SetGridColours(MainSettingInt(gridsetting::DisplayOption, 0));

    DrumRoll = new TZorListBox(this);
    DrumRoll->setObjectName("DrumRoll");
    DrumRoll->hide();
    // Qt delivers an item view's mouse events to its viewport and key events to the view itself,
    // so the filter sits on both.
    DrumRoll->installEventFilter(this);
    DrumRoll->viewport()->installEventFilter(this);
    DrumRoll->OnItemMoved = [this](QObject*) {
        DrumRoll->MoveItems();
        m_drumDragged = true;
    };
    // The delegate starts with the drum grid's row height, so that the names line up with the grid
    // rows. Later height changes reach it through setDrumRollHeight.
    m_drumRollDraw = new TZorListDrawDelegate(
        DrumRoll, m_drumGrid->RowHeight(),
        [this](plat::Canvas& c, const plat::TRect& r, int index, bool selected) {
            DrumRollDrawItem(c, r, index, selected);
        });
    DrumRoll->setItemDelegate(m_drumRollDraw);
    HorzScrollbar = new TALScrollBar(this);
    HorzScrollbar->setObjectName("HorzScrollbar");
    // The scrollbar offers the position by reference, but the handler takes a copy, so scrolling
    // here never corrects the bar's own position.
    HorzScrollbar->OnScroll = [this](QObject*, int, int& pos) { HorzScrollbarScroll(pos); };
    VertScrollbar = new TALScrollBar(this);
    VertScrollbar->setObjectName("VertScrollbar");
    VertScrollbar->SetKind(sbVertical);
    VertScrollbar->OnScroll = [this](QObject*, int, int& pos) { VertScrollbarScroll(pos); };
    TrackControl = new TQx_ZorTabControl(this);
    TrackControl->setObjectName("TrackControl");
    TrackControl->TabWidth = TabWidth;
    TrackControl->OnTabChanged = [this](QObject*) { TrackControlTabChanged(); };
    TrackControl->installEventFilter(this);

    auto bit = [this](const char* name, const char* caption) {
        auto* b = new TQx_BitBttn(this);
        b->setObjectName(name);
        b->SetCaption(caption);
        return b;
    };
    OpenCtrlBtn = bit("OpenCtrlBtn", "open");
    CloseCtrlBtn = bit("CloseCtrlBtn", "close");
    OpenCtrlBtn->OnClick = [this](QObject*) { OpenCtrlBtnClick(); };
    CloseCtrlBtn->OnClick = [this](QObject*) { CloseCtrlBtnClick(); };
    HorzZoomBttn = bit("HorzZoomBttn", "");
    VertZoomBtn = bit("VertZoomBtn", "");
    HorzZoomBttn->installEventFilter(this);
    VertZoomBtn->installEventFilter(this);

    QuantiseGroupBox = new TQx_ZorGroupBox(this);
    QuantiseGroupBox->setObjectName("QuantiseGroupBox");
    QuantiseGroupBox->setGeometry(2, 66, 116, 161);
    NoteOnLabel = new QLabel(QStringLiteral("Notenanfang"), QuantiseGroupBox);
    NoteOffLabel = new QLabel(QStringLiteral("Notenende"), QuantiseGroupBox);
    NoteOnLabel->setGeometry(6, 14, 100, 14);
    NoteOffLabel->setGeometry(6, 42, 100, 14);
    // These buttons are children of the quantise box, so their geometry counts from its corner and
    // they move and hide with it.
    auto text = [this](const char* name, const char* caption, void (TMultiGridForm::*click)()) {
        auto* b = new TQx_TextBttn(QuantiseGroupBox);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->OnClick = [this, click](QObject*) { (this->*click)(); };
        return b;
    };
    QuantiseButton = text("QuantiseButton", "_Quantise (q..)", &TMultiGridForm::QuantiseButtonClick);
    SwingQuantiseButton = text("SwingQuantiseButton", "_Swing Q.", &TMultiGridForm::SwingQuantiseButtonClick);
    AutoQuantiseButton = new TQx_SpeedBttn(QuantiseGroupBox);
    AutoQuantiseButton->setObjectName("AutoQuantiseButton");
    AutoQuantiseButton->SetCaption("_Auto Q.");
    AutoQuantiseButton->SetGroupIndex(-2);
    AutoQuantiseButton->SetAllowAllUp(true);
    AutoQuantiseButton->OnClick = [this](QObject*) { AutoQuantiseButtonClick(); };
    LengthBttn = new TQx_SpeedBttn(QuantiseGroupBox);
    LengthBttn->setObjectName("LengthBttn");
    LengthBttn->SetCaption("_Länge");
    LengthBttn->SetGroupIndex(-3);
    LengthBttn->SetAllowAllUp(true);
    LengthBttn->OnClick = [this](QObject*) { LengthBttnClick(); };
    // The strip's own cell number is dropped on a click; the handlers take no argument and have to
    // ask the strip for its selection.
    auto strip = [this](QWidget* parent, const char* name, int cells, void (TMultiGridForm::*click)()) {
        auto* s = new TQx_SingleToolBttn(parent);
        s->setObjectName(name);
        s->SetnBttn(cells);
        s->SetToolBttnKind(bkCheckBttn);
        s->SetAllowAllUp(false);
        s->OnBttnChecked = [this, click](QObject*, int) { (this->*click)(); };
        return s;
    };
    QuantiseAnfangBttn = strip(QuantiseGroupBox, "QuantiseAnfangBttn", 8, &TMultiGridForm::QuantiseAnfangBttnClick);
    QuantiseLengthBttn = strip(QuantiseGroupBox, "QuantiseLengthBttn", 8, &TMultiGridForm::QuantiseLengthBttnClick);
    QuantiseAnfangBttn->setGeometry(6, 28, 104, 14);
    QuantiseLengthBttn->setGeometry(6, 56, 104, 14);
    SwingQuantiseButton->setGeometry(6, 94, 104, 20);
    AutoQuantiseButton->setGeometry(6, 116, 104, 20);
    BackgroundPanel = new TQx_ZorGroupBox(this);
    BackgroundPanel->setObjectName("BackgroundPanel");
    BackgroundPanel->setGeometry(2, 134, 116, 162);
    // The rows are 36 pixels apart. The fourth has its label at 122 and its combo box from 136 to
    // 156, which just fits the panel's height of 162.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        auto* label = new QLabel(BackgroundPanel);
        label->setObjectName(QString::fromStdString("Instr" + n + "Label"));
        label->setGeometry(6, 14 + i * 36, 104, 14);
        auto* combo = new QComboBox(BackgroundPanel);
        combo->setObjectName(QString::fromStdString("Instr" + n + "PatternComboBox"));
        combo->setGeometry(6, 28 + i * 36, 104, 20);
        InstrLabels[static_cast<std::size_t>(i)] = label;
        InstrPatternComboBoxes[static_cast<std::size_t>(i)] = combo;
    }
    BackgroundPanel->BorderColor = plat::clGroupBorder;
    BackgroundPanel->hide();
    KeyGridZoomBttn = strip(this, "KeyGridZoomBttn", 5, &TMultiGridForm::KeyGridZoomBttnClick);
    DrumGridZoomBttn = strip(this, "DrumGridZoomBttn", 6, &TMultiGridForm::DrumGridZoomBttnClick);
    DrumGridZoomBttn->hide();

    // FormCreate
    setAutoFillBackground(true);
    ZorFarbverlauf->setGeometry(0, 2, 210, 15);
    AutoQuantiseButton->SetDown(MainSettingBool(gridsetting::AutoQuantise, false));
    // Grid settings count from 1 to 8, strip cells from 0: the default 3 selects cell 2.
    QuantiseAnfangBttn->SetSelected(std::clamp(MainSettingInt(gridsetting::StartGrid, 3), 1, 8) - 1);
    QuantiseLengthBttn->SetSelected(std::clamp(MainSettingInt(gridsetting::LengthGrid, 3), 1, 8) - 1);
    LengthBttn->SetDown(MainSettingBool(gridsetting::KeyLengthMode, true));
    QuantiseGroupBox->BorderColor = plat::clGroupBorder;
    // Translate writes to nearly every control made above, so it has to stay behind their
    // creation.
    Translate();
}

// A zoom scroller can still be open when the form goes, and it is released through its own
// function.
TMultiGridForm::~TMultiGridForm()
{
    if (m_zoomScroller)
        TQx_EasyScroller::FreeScroller(m_zoomScroller);
}

// The constructor has read the row heights of the normal editor, so the style editor's own are
// read and set again here. The drum list is not touched; LayoutControls gives it the grid's new
// row height when the drum view is laid out.
void TMultiGridForm::SetStyleMode()
{
    m_styleMode = true;
    const int keyRow = std::clamp(MainSettingInt(gridsetting::StyleKeyRowHeight, 8), MinRowHeight, MaxRowHeight);
    const int drumRow = std::clamp(MainSettingInt(gridsetting::StyleDrumRowHeight, 14), MinRowHeight, MaxRowHeight);
    m_keyRoll->SetRowHeight(keyRow, 0);
    m_keyGrid->SetRowHeight(keyRow, 0);
    m_drumGrid->SetRowHeight(drumRow, 0);
}

void TMultiGridForm::ShowBackgroundPanel(int top)
{
    BackgroundPanel->move(BackgroundPanel->x(), top);
    BackgroundPanel->show();
}

// Fills the four rows with the style's instruments other than the edited one. A row whose
// instrument is missing or has no patterns is hidden.
void TMultiGridForm::FillPatternCombos(const TStyleObject& style, int edited)
{
    std::array<int, 4> shown{1, 2, 3, 4};
    // The rows before the edited instrument move down by one index. With 2 edited, the list 1, 2,
    // 3, 4 becomes 0, 1, 3, 4; with 0 edited it stays as it is.
    if (edited >= 1 && edited <= 4)
        for (int i = 0; i < edited; ++i)
            shown[static_cast<std::size_t>(i)] = i;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int index = shown[i];
        const TStyleInstr* instrument = index < style.Instruments.Count() ? style.Instruments[index] : nullptr;
        QLabel* label = InstrLabels[i];
        QComboBox* combo = InstrPatternComboBoxes[i];
        const bool hasPatterns = instrument && !instrument->Patterns.Empty();
        label->setVisible(hasPatterns);
        combo->setVisible(hasPatterns);
        if (!hasPatterns)
            continue;
        label->setText(QString::fromStdString(instrument->Name));
        // The choice is read before clear() resets it. It is kept by position, not by name, and
        // falls back to the first entry when the new list is too short.
        const int kept = combo->currentIndex();
        combo->clear();
        // The dots take index 0, so pattern p stands at index p + 1.
        combo->addItem(QStringLiteral("..."));
        for (int p = 0; p < instrument->Patterns.Count(); ++p)
            combo->addItem(QString::fromStdString(instrument->Patterns[p]->Name));
        combo->setCurrentIndex(kept >= 0 && kept < combo->count() ? kept : 0);
    }
}

// Gives the combo indexes in row order: 0 for the dots, p + 1 for pattern p, and -1 for a combo
// box that has never been filled. The caller must map rows to instruments in the way
// FillPatternCombos does.
std::array<int, 4> TMultiGridForm::GetPatternChoice() const
{
    std::array<int, 4> choice{};
    for (std::size_t i = 0; i < choice.size(); ++i)
        choice[i] = InstrPatternComboBoxes[i]->currentIndex();
    return choice;
}

void TMultiGridForm::Translate()
{
    QuantiseGroupBox->SetCaption(GetLangTextE(TextQuantise));
    BackgroundPanel->SetCaption(GetLangTextE(TextBackground));
    QuantiseButton->SetCaption(GetLangTextE(TextQuantise));
    SoloBttn->setToolTip(QString::fromStdString(GetLangTextE(TextSolo)));
    MuteBttn->setToolTip(QString::fromStdString(GetLangText(TextMute, "Mute")));
    BoostBttn->setToolTip(QString::fromStdString(GetLangText(TextBoost, "Boost")));
    SwingQuantiseButton->SetCaption(GetLangTextE(TextSwing));
    AutoQuantiseButton->SetCaption(GetLangTextE(TextAuto));
    StepRecordingButton->SetCaption(GetLangTextE(TextStep));
    OpenCtrlBtn->setToolTip(QString::fromStdString(GetLangTextE(TextOpenCtrl)));
    CloseCtrlBtn->setToolTip(QString::fromStdString(GetLangTextE(TextCloseCtrl)));
    LengthBttn->setToolTip(QString::fromStdString(GetLangTextE(TextLengthHint)));
    LengthBttn->SetCaption(GetLangTextE(TextLength));
    NoteOnLabel->setText(QString::fromStdString(GetLangTextE(TextNoteOn)));
    NoteOffLabel->setText(QString::fromStdString(GetLangTextE(TextNoteOff)));
    HorzZoomBttn->setToolTip(QString::fromStdString(GetLangTextE(TextZoom)));
    VertZoomBtn->setToolTip(QString::fromStdString(GetLangTextE(TextZoom)));
    QuantiseAnfangBttn->SetHintList({});
    QuantiseLengthBttn->SetHintList({});
}

// ---------------------------------------------------------------- loading

std::string TMultiGridForm::TabCaption(int track, const std::string& partName)
{
    std::string caption = std::to_string(track) + "/" + partName;
    if (caption.size() <= 8)
        return caption;
    // Characters are taken out just before the last one, so a number at the end of the name
    // survives. "12/Drums 1" shrinks to "12/Drum1" and is shown as "12/Drum1.".
    while (caption.size() > 8)
        caption.erase(caption.size() - 2, 1);
    return caption + ".";
}

// The fallback of 96 keeps the zoom limits and the stored zoom computable while no song is loaded.
std::int32_t TMultiGridForm::ppq() const { return m_song ? m_song->ppQTickerRes : 96; }

// Shows the given part if it is among the song's selected parts, otherwise the first selected one,
// otherwise an empty key view. The zoom goes both ways: it brings the wanted value and takes back
// the one the visible grid holds. With keep set, the horizontal position is left where it is.
void TMultiGridForm::LoadSong(TTapeSong* song, int track, bool keep, std::int32_t playPosition, double& zoom,
                              TPart* part)
{
    m_song = song;
    TrackControl->ClearTabs();
    m_tabs.clear();
    m_track = -1;
    // The part shown so far is noted before m_part is cleared for the new search.
    m_previousPart = m_part;
    m_part = nullptr;
    // The setting counts from 1 to 5 and picks one of the codes 3 to 7, so the default 3 gives
    // code 5, which QuantiseTicks turns into ticks.
    const int keyCell = std::clamp(MainSettingInt(settingId(gridsetting::KeyResolution,
                                                            gridsetting::StyleKeyResolution), 3), 1, 5);
    static const int keyCellCodes[] = {3, 4, 5, 6, 7};
    m_keyGrid->SetDisplayGrid(TFirstGridWindow::QuantiseTicks(keyCellCodes[keyCell - 1]));
    int active = 1;
    if (song) {
        // Selected parts are numbered from 1, and the first null ends the search. Tabs are added
        // in the same order, so m_tabs[n - 1] belongs to tab n.
        for (int n = 1;; ++n) {
            int t = -1;
            TPart* p = song->GetSelectedPart(n, t);
            if (!p)
                break;
            // The first part is the default, replaced further down only when both part and track
            // match the wanted ones.
            if (n == 1)
                m_part = p, m_track = t;
            m_tabs.emplace_back(p, t);
            TrackControl->AddTab(TabCaption(t, p->Name));
            if (p == part && t == track)
                m_part = p, m_track = t, active = n;
        }
    }
    if (!m_tabs.empty())
        TrackControl->SetActivTab(active);
    m_keyGrid->SetLibrary(m_container->Library());
    m_drumGrid->SetLibrary(m_container->Library());
    m_keyRoll->SetLibrary(m_container->Library());
    m_keyRoll->SetSong(song);
    m_barRoll->SetSong(song);
    // SetupTrackView leaves the key grid's part alone when there is none, so the old one has to be
    // taken out here.
    if (!m_part) {
        m_keyGrid->SetPart(song, m_track, 127, 47, zoom, nullptr);
        m_keyRoll->SetTrack(-1);
    }
    // This decides which grid is visible and so must run before Zoom() is asked.
    SetupTrackView();
    m_keyGrid->SetZoom(zoom);
    m_drumGrid->SetZoom(zoom);
    // Ruler and caller get the value the visible grid really holds, not the one that was asked
    // for.
    zoom = Zoom();
    m_barRoll->AttachSong(song, m_part, zoom);
    m_barRoll->MovePlayCursor(playPosition);
    if (TFirstGridWindow* g = VisibleGrid())
        g->MovePlayCursor(playPosition);
    // The layout comes last because it needs the tabs, the view and the zoom set above.
    LayoutControls(keep);
}

// An edit may have removed the shown part, so it is first looked up in its track's list. If it is
// gone, LoadSong gets no part to look for and falls back to the first selected one.
void TMultiGridForm::Reload(std::int32_t playPosition, bool keep)
{
    double zoom = Zoom();
    const bool stillThere = m_song && m_part && m_track >= 1 && m_track <= 64 &&
                            m_song->Track(m_track).Parts.IndexOf(m_part) >= 0;
    if (stillThere)
        LoadSong(m_song, m_track, keep, playPosition, zoom, m_part);
    else
        LoadSong(m_song, -1, keep, playPosition, zoom, nullptr);
}

TFirstGridWindow* TMultiGridForm::VisibleGrid() const
{
    return DrumView() ? static_cast<TFirstGridWindow*>(m_drumGrid) : static_cast<TFirstGridWindow*>(m_keyGrid);
}

// Zoom is in ticks per pixel: a larger value shows more bars in the same width.
double TMultiGridForm::Zoom() const { return VisibleGrid()->TicksPerPixel(); }

int TMultiGridForm::RowHeight() const { return VisibleGrid()->RowHeight(); }

// Returns the top row noted in the track's tag, or a negative number when there is no valid track
// or nothing noted. SetupTrackView then works out a row from the notes.
int TMultiGridForm::rememberedRow() const
{
    if (!m_song || m_track < 1 || m_track > 64)
        return -1;
    const std::int32_t stored = m_song->Track(m_track).GetTag();
    if (stored < 0 || !DrumView())
        return stored;
    // The drum view remembers the key of its top row's sound.
    return m_drumGrid->RowOfKey(stored);
}

// Counterpart of rememberedRow, and both must agree on what the tag means: a row number in the key
// view, a key in the drum view. Keeping the key lets the same sound return to the top when the
// drum list has another order.
void TMultiGridForm::rememberRow(int row)
{
    if (!m_song || m_track < 1 || m_track > 64)
        return;
    if (!DrumView()) {
        m_song->Track(m_track).SetTag(row);
        return;
    }
    const std::vector<int>& keys = m_drumGrid->RowKeys();
    // A row without a sound has no key to note, so the tag keeps its old value.
    if (row >= 0 && row < static_cast<int>(keys.size()))
        m_song->Track(m_track).SetTag(keys[static_cast<std::size_t>(row)]);
}

// LayoutControls calls this on every pass, so an unchanged height returns early. After a change
// doItemsLayout makes the list ask the delegate for the new row sizes.
void TMultiGridForm::setDrumRollHeight(int height)
{
    if (height == m_drumRollHeight)
        return;
    m_drumRollHeight = height;
    m_drumRollDraw->SetHeight(height);
    DrumRoll->doItemsLayout();
}

// Draws one row of the drum list. The selection colours win over the row's mark, and a row without
// an entry in m_drumMarks, as in the plain list of 128 keys, gets the default colours.
void TMultiGridForm::DrumRollDrawItem(plat::Canvas& c, const plat::TRect& r, int index, bool selected)
{
    plat::TColor text = plat::clBlack, fill = 0xD8DEE0;
    if (selected) {
        text = plat::clWhite;
        fill = 0x7A76B5;
    } else if (index >= 0 && index < static_cast<int>(m_drumMarks.size())) {
        switch (m_drumMarks[static_cast<std::size_t>(index)]) {
        case 1: fill = 0xABB4B8; break;
        case 2: text = plat::clWhite, fill = 0x6F7273; break;
        case 3: text = plat::clWhite, fill = 0x3A3C3D; break;
        default: break;
        }
    }
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = fill;
    c.FillRect(r);
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = 1;
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Right, r.Bottom - 1);
    const QListWidgetItem* item = DrumRoll->item(index);
    if (!item)
        return;
    const std::string entry = item->text().toStdString();
    // An entry reads "key;name": "36;Kick" puts 36 at 2 pixels and Kick at 18 pixels from the
    // left. Without a semicolon substr takes the whole text as the key.
    const std::size_t semicolon = entry.find(';');
    c.Font = plat::TFont();
    c.Font.Color = text;
    c.SetBkMode(plat::TRANSPARENT);
    // The former text alignment is kept and put back after drawing, so that later drawing on this
    // canvas is not shifted.
    const unsigned align = c.SetTextAlign(plat::TA_BASELINE);
    c.TextOut(r.Left + 2, r.Bottom - 2, entry.substr(0, semicolon));
    if (semicolon != std::string::npos)
        c.TextOut(r.Left + 18, r.Bottom - 2, entry.substr(semicolon + 1));
    c.SetTextAlign(align);
}

// Fills the list from the track's drum family, or with the bare keys 0 to 127. The list rows and
// the keys given to the grid must stay parallel, since a row number is used as index into both.
void TMultiGridForm::fillDrumList()
{
    DrumRoll->clear();
    m_drumMarks.clear();
    std::vector<int> keys;
    const TTrackSound sound = m_song ? ResolveTrackSound(m_container->Library(), *m_song, m_track) : TTrackSound{};
    if (sound.Family && sound.Family->FamType == famkind::Drums && sound.Family->FamEntries) {
        for (int i = 0; i < sound.Family->FamEntries->Count(); ++i) {
            const TInstrObj* e = sound.Family->GetItem(i);
            // An empty entry is left out of keys, marks and list alike, which keeps their indexes
            // equal.
            if (!e)
                continue;
            keys.push_back(e->EntryKey());
            // Only a TInstrument carries the mark; any other kind of entry gets 0.
            const auto* sound = dynamic_cast<const TInstrument*>(e);
            m_drumMarks.push_back(sound ? sound->Flag : 0);
            DrumRoll->addItem(QString::fromStdString(std::to_string(e->EntryKey()) + ";" + e->EntryName()));
        }
    }
    // No drum family, or one without usable entries, gives a list where the row number is the key
    // itself.
    if (keys.empty())
        for (int k = 0; k < 128; ++k) {
            keys.push_back(k);
            DrumRoll->addItem(QString::number(k));
        }
    // The grid needs the new keys before SetupTrackView asks it for RowOfKey.
    m_drumGrid->SetRowKeys(keys);
    if (const int row = m_drumGrid->SelectedRow(); row >= 0 && row < DrumRoll->count())
        DrumRoll->setCurrentRow(row);
}

// Switches the form to the key or drum view for m_part and m_track, and sets the controls, scroll
// range and top row that belong to it. The key branch returns early; the rest of the method is the
// drum view.
void TMultiGridForm::SetupTrackView()
{
    const int keyCell = std::clamp(MainSettingInt(settingId(gridsetting::KeyResolution,
                                                            gridsetting::StyleKeyResolution), 3), 1, 5);
    KeyGridZoomBttn->SetSelected(keyCell - 1);
    if (m_part && m_track >= 1 && m_song) {
        const TTrackHeader& h = m_song->Track(m_track);
        SoloBttn->SetDown(m_song->SoloTrack == m_track);
        // The button also shows as down when the track is silent because another one plays solo.
        MuteBttn->SetDown((h.Condition & (ntc::SoloHide | ntc::Hide)) != 0);
        m_trackType = h.Type;
    } else {
        m_trackType = 2;
    }
    const int formHeight = height();
    if (!DrumView()) {
        int first = rememberedRow();
        // With nothing noted, the view opens four rows above the highest note. Row 0 is key 127,
        // so a highest note of 60 gives 127 - 60 - 4 = 63; a part without notes counts as 47 and
        // gives 76. The result is noted at once for the next visit.
        if (first < 0 && m_part) {
            int highest = -1;
            for (const auto& e : m_part->NoteList)
                for (const TMidiMsg& m : e->Messages)
                    if (GetMsgKind(m) == 144)
                        highest = std::max(highest, static_cast<int>(m.Data1));
            first = std::max(127 - (highest < 0 ? 47 : highest) - 4, 0);
            rememberRow(first);
        }
        first = std::max(first, 0);
        m_maxRow = 127;
        // 40 pixels go to the ruler above and the tab row below. A form 440 high with rows of 8
        // shows 50 rows, and the last top row is then 127 - 50 + 1 = 78.
        m_visibleRows = std::max((formHeight - 40) / std::max(m_keyGrid->RowHeight(), 1), 1);
        const int maxPos = std::max(127 - m_visibleRows + 1, 0);
        VertScrollbar->SetMin(0);
        VertScrollbar->SetMax(maxPos);
        VertScrollbar->SetPosition(std::min(first, maxPos));
        DrumRoll->hide();
        m_keyRoll->show();
        m_keyRoll->SetTrack(m_track);
        // Roll and grid take the scrollbar's position, not first, because the position has been
        // limited to the scroll range.
        m_keyRoll->SetTopRow(VertScrollbar->Position());
        QuantiseGroupBox->resize(QuantiseGroupBox->width(), 161);
        m_drumGrid->hide();
        StepRecordingButton->show();
        DrumGridZoomBttn->hide();
        KeyGridZoomBttn->show();
        m_keyGrid->show();
        if (m_part)
            m_keyGrid->SetPart(m_song, m_track, 127, VertScrollbar->Position(), m_keyGrid->TicksPerPixel(), m_part);
        m_keyGrid->SetAutoQuantise(AutoQuantiseButton->Down());
        LengthBttn->SetDown(MainSettingBool(gridsetting::KeyLengthMode, true));
        m_keyGrid->SetLengthMode(LengthBttn->Down());
        for (QWidget* w : std::initializer_list<QWidget*>{QuantiseAnfangBttn, QuantiseLengthBttn, NoteOnLabel,
                                                          NoteOffLabel, SwingQuantiseButton, AutoQuantiseButton})
            w->show();
        const int start = std::clamp(MainSettingInt(gridsetting::StartGrid, 3), 1, 8);
        const int length = std::clamp(MainSettingInt(gridsetting::LengthGrid, 3), 1, 8);
        QuantiseAnfangBttn->SetSelected(start - 1);
        QuantiseLengthBttn->SetSelected(length - 1);
        m_keyGrid->SetGrid(start, length);
        // Quantise and length buttons serve both views and are moved to fit the taller box here
        // and the small one in the drum view.
        QuantiseButton->setGeometry(6, 70, 104, 20);
        LengthBttn->setGeometry(6, 138, 104, 20);
        return;
    }
    // The list comes first: RowOfKey and the row count below depend on it.
    fillDrumList();
    int first = rememberedRow();
    // With nothing noted, the drum view opens at the lowest note, or at key 47 in a part without
    // notes. The tag takes the key, not the row, as rememberRow does.
    if (first < 0) {
        int lowest = 128;
        if (m_part)
            for (const auto& e : m_part->NoteList)
                for (const TMidiMsg& m : e->Messages)
                    if (GetMsgKind(m) == 144)
                        lowest = std::min(lowest, static_cast<int>(m.Data1));
        const int key = lowest > 127 ? 47 : lowest;
        if (m_song && m_track >= 1)
            m_song->Track(m_track).SetTag(key);
        first = std::max(m_drumGrid->RowOfKey(key), 0);
    }
    m_maxRow = DrumRoll->count() - 1;
    m_visibleRows = std::max((formHeight - 40) / std::max(m_drumGrid->RowHeight(), 1), 1);
    const int maxPos = std::max(m_maxRow - m_visibleRows, 0);
    VertScrollbar->SetMin(0);
    VertScrollbar->SetMax(maxPos);
    VertScrollbar->SetPosition(first < maxPos ? first : 0);
    DrumRoll->show();
    m_keyRoll->hide();
    KeyGridZoomBttn->hide();
    DrumGridZoomBttn->show();
    // The cell setting counts from 1 to 6 for the grid, the strip from 0.
    int cell = std::clamp(MainSettingInt(settingId(gridsetting::DrumResolution, gridsetting::StyleDrumResolution), 3),
                          1, 6);
    DrumGridZoomBttn->SetSelected(cell - 1);
    m_drumGrid->SetGridResolution(cell);
    QuantiseGroupBox->resize(QuantiseGroupBox->width(), 64);
    m_keyGrid->hide();
    m_drumGrid->show();
    m_drumGrid->SetPart(m_song, m_track, m_maxRow, VertScrollbar->Position(), m_drumGrid->TicksPerPixel(), m_part);
    m_drumGrid->SetTopRow(VertScrollbar->Position());
    StepRecordingButton->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{QuantiseAnfangBttn, QuantiseLengthBttn, NoteOnLabel, NoteOffLabel,
                                                      SwingQuantiseButton, AutoQuantiseButton})
        w->hide();
    QuantiseButton->setGeometry(6, 16, 104, 20);
    LengthBttn->setGeometry(6, 38, 104, 20);
    // Drum and key view keep separate length modes, off by default here and on in the key view, so
    // the shared button is set again on each switch.
    LengthBttn->SetDown(MainSettingBool(gridsetting::DrumLengthMode, false));
    m_drumGrid->SetLengthMode(LengthBttn->Down());
}

// ---------------------------------------------------------------- layout

std::int32_t TMultiGridForm::BarRange() const
{
    // The number of bars the horizontal scrollbar is built on: ten more than the bar where the
    // last part ends, but at least 400. A last bar of 395 gives 405, one of 20 gives 400.
    if (!m_song)
        return 400;
    // With 0 the scroll range in LayoutControls becomes empty, so a style part is shown without a
    // horizontal scrollbar.
    if (m_styleMode && m_part)
        return 0;
    std::int32_t last = 1;
    if (m_song->TaktArtList)
        last = m_song->TaktArtList->BarOfTick(m_song->GetLastPartEnd());
    return std::max(last + 10, 400);
}

// Bars count from 1, which is also the answer when there is no part or no bar list.
int TMultiGridForm::partStartBar() const
{
    if (!m_song || !m_part || !m_song->TaktArtList)
        return 1;
    return m_song->TaktArtList->BarOfTick(m_part->StartTick);
}

// Computes every position from the form's size, the row height and the view. Without keep, the
// view may also scroll so that the part or the play position comes into sight. SetupTrackView must
// have chosen the view before.
void TMultiGridForm::LayoutControls(bool keep)
{
    const int W = width(), H = height();
    const std::int32_t R = BarRange();
    int gh = 0;
    const int rowHeight = DrumView() ? m_drumGrid->RowHeight() : m_keyGrid->RowHeight();
    if (m_part) {
        m_visibleRows = std::max((H - 40) / std::max(rowHeight, 1), 1);
        gh = m_visibleRows * rowHeight + (DrumView() ? 5 : 0);
    } else {
        // Without a part the form falls back to the key view with all 128 keys, whatever was shown
        // before.
        m_maxRow = 127, m_trackType = 2;
        m_visibleRows = std::max((H - 40) / std::max(m_keyGrid->RowHeight(), 1), 1);
        gh = m_visibleRows * m_keyGrid->RowHeight();
        const int maxPos = std::max(127 - m_visibleRows, 0);
        VertScrollbar->SetMax(maxPos);
        VertScrollbar->SetPosition(maxPos < 48 ? 0 : 47);
        DrumRoll->hide();
        m_keyRoll->show();
        m_keyRoll->SetTopRow(VertScrollbar->Position());
        m_keyGrid->SetTopRow(VertScrollbar->Position());
        HorzScrollbar->SetPosition(0);
    }
    // The 229 pixels are 210 for the left column, 2 for a gap and 17 for the vertical scrollbar.
    // At a width of 800 the grid gets 571 and the scrollbar runs from 783 to 800.
    m_gridWidth = std::max(W - 229, 1);
    const QRect gridRect(GridLeft, GridTop, m_gridWidth, std::max(gh, 1));
    // The hidden grid gets the same place, so both always cover the same area.
    for (QWidget* g : std::initializer_list<QWidget*>{m_keyGrid, m_drumGrid})
        if (g->geometry() != gridRect)
            g->setGeometry(gridRect);
    m_keyRoll->setGeometry(GridRollLeft, GridTop, 86, std::max(gh - 1, 1));
    DrumRoll->setGeometry(GridRollLeft, GridTop, 86, std::max(gh - 1, 1));
    // The list rows follow the drum grid here, which also covers changes made by zoom and style
    // mode.
    if (DrumView())
        setDrumRollHeight(m_drumGrid->RowHeight());

    HorzScrollbar->SetMin(0);
    if (m_part) {
        const int startBar = partStartBar();
        HorzScrollbar->SetMax(std::max(R - startBar, 0));
        // With bars 9 to 16 in view, a part starting at bar 20 scrolls to position 19 and one
        // starting at bar 3 to position 2. If the play position lies inside a part that starts
        // further left, the view stays, unless the play bar itself is out of sight.
        if (!keep) {
            const std::int32_t position = m_container->PlayPosition();
            const bool playInPart = position >= m_part->StartTick && position < m_part->EndTick;
            const int firstShown = HorzScrollbar->Position() + 1;
            // The bar count is asked after the grid has got its new width, on which it depends.
            const int lastShown = firstShown + std::max(VisibleGrid()->WindowBarCount(), 1) - 1;
            if (startBar < firstShown && !playInPart) {
                HorzScrollbar->SetPosition(startBar - 1);
            } else if (startBar < firstShown && playInPart && m_song->TaktArtList) {
                const int playBar = m_song->TaktArtList->BarOfTick(position);
                if (playBar < firstShown || playBar > lastShown)
                    HorzScrollbar->SetPosition(playBar < 2 ? 0 : playBar - 1);
            } else if (startBar > lastShown) {
                HorzScrollbar->SetPosition(startBar - 1);
            }
        }
        // This runs with keep too, because the new range may have changed the scrollbar's
        // position.
        scrollGridsToBar(HorzScrollbar->Position());
    } else {
        HorzScrollbar->SetMax(R);
        m_keyGrid->SetStartBar(1);
        m_barRoll->SetStartBar(1);
    }
    // An empty range means there is nothing to scroll, and the tabs take over the whole row.
    if (HorzScrollbar->Min() == HorzScrollbar->Max()) {
        TrackControl->setGeometry(GridLeft + 1, gh + GridTop, m_gridWidth + 1, 18);
        HorzScrollbar->hide();
    } else {
        // Three tabs take 3 * 70 + 20 = 230 pixels. The scrollbar then starts at 450 and ends at
        // the grid's right edge, m_gridWidth + 210.
        const int tw = static_cast<int>(m_tabs.size()) * TabWidth + 20;
        TrackControl->setVisible(!m_tabs.empty());
        TrackControl->setGeometry(GridLeft, gh + GridTop, tw, 18);
        HorzScrollbar->setGeometry(tw + 220, gh + GridTop, std::max(m_gridWidth - tw - 10, 1), 17);
        HorzScrollbar->show();
    }
    VertScrollbar->setGeometry(m_gridWidth + 212, GridTop, 17, std::max(gh, 1));
    HorzZoomBttn->setGeometry(m_gridWidth + 212, gh + GridTop, 17, 17);
    m_barRoll->setGeometry(GridLeft, 1, m_gridWidth, 18);
    OpenCtrlBtn->setGeometry(120, gh + GridTop, 73, 16);
    CloseCtrlBtn->setGeometry(120, gh + GridTop, 73, 16);
    // Both buttons share one place, and the song's view state decides which of them is seen.
    // Without a song it is the open button.
    const bool ctrlOpen = m_song && TEditorViewState::CtrlEditorOpen(*m_song);
    OpenCtrlBtn->setVisible(!ctrlOpen);
    CloseCtrlBtn->setVisible(ctrlOpen);
    VertZoomBtn->setGeometry(193, gh + GridTop, 17, 16);
    KeyGridZoomBttn->setGeometry(2, 230, 116, 16);
    DrumGridZoomBttn->setGeometry(2, 134, 116, 16);
}

void TMultiGridForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A resize must not move the user to other bars, hence keep.
    LayoutControls(true);
    ZorFarbverlauf->setGeometry(0, 2, 210, 15);
}

// ---------------------------------------------------------------- scrolling

void TMultiGridForm::scrollGridsToBar(int position)
{
    // The common last step of horizontal scrolling. Grid, ruler and controller window have to move
    // together, or their ticks would no longer stand above each other. Position 0 is bar 1.
    const std::int32_t bar = position + 1;
    VisibleGrid()->SetStartBar(bar);
    VisibleGrid()->StorePartBar(bar);
    m_barRoll->SetStartBar(bar);
    m_container->ScrollCtrlToBar(bar);
}

void TMultiGridForm::HorzScrollbarScroll(int position)
{
    // Scrolling by hand stops the view from following playback until MovePlayCursor finds the
    // cursor inside the window again.
    m_following = false;
    scrollGridsToBar(position);
}

// A bar outside the scroll range is ignored rather than limited. Unlike scrolling by hand, this
// leaves following as it is.
void TMultiGridForm::ScrollToBar(std::int32_t bar)
{
    if (!m_part || bar < 1 || bar - 1 > HorzScrollbar->Max())
        return;
    HorzScrollbar->SetPosition(bar - 1);
    scrollGridsToBar(bar - 1);
}

void TMultiGridForm::VertScrollbarScroll(int position)
{
    if (!m_song || !m_part) {
        m_keyRoll->SetTopRow(position);
        return;
    }
    // A position too far down moves nothing and is not noted. With 50 rows shown and m_maxRow at
    // 127, the drum view takes positions up to 78 and the key view up to 79.
    if (position + m_visibleRows > m_maxRow + 1 + (DrumView() ? 0 : 1))
        return;
    if (DrumView()) {
        // Placing the item at the top keeps the names beside the grid rows, which start at the
        // same position.
        if (position < DrumRoll->count())
            DrumRoll->scrollToItem(DrumRoll->item(position), QAbstractItemView::PositionAtTop);
        m_drumGrid->SetTopRow(position);
    } else {
        m_keyRoll->SetTopRow(position);
        m_keyGrid->SetTopRow(position);
    }
    // The row is noted with the track, so loading this track again returns to it.
    rememberRow(position);
}

// The handler is called directly after setting the scrollbar, so that roll and grid follow; rows
// out of range are ignored.
void TMultiGridForm::ScrollToRow(std::int32_t row)
{
    if (row < VertScrollbar->Min() || row > VertScrollbar->Max())
        return;
    VertScrollbar->SetPosition(row);
    VertScrollbarScroll(row);
}

// Moves the cursor in ruler and grid, and turns the page while following. Following starts again
// once the tick lies strictly inside the visible range, so a user who has scrolled away is left
// alone until then.
void TMultiGridForm::MovePlayCursor(std::int32_t tick, bool follow)
{
    if (!m_song)
        return;
    TFirstGridWindow* g = VisibleGrid();
    if (!m_following && tick > g->GetStartTick() && tick < g->GetEndTick())
        m_following = true;
    if (m_following && follow) {
        // A result of 0 or less means no scrolling is needed. When the scroll range is empty there
        // is nowhere to go.
        const std::int32_t bar = m_barRoll->BarToFollow(tick, false);
        if (bar > 0 && HorzScrollbar->Min() != HorzScrollbar->Max()) {
            const int position = std::clamp(bar - 1, HorzScrollbar->Min(), HorzScrollbar->Max());
            HorzScrollbar->SetPosition(position);
            scrollGridsToBar(position);
        }
    }
    // The cursor is set after any scrolling, so that it is placed against the new start bar.
    m_barRoll->MovePlayCursor(tick);
    g->MovePlayCursor(tick);
}

void TMultiGridForm::SetRulerRange(std::int32_t from, std::int32_t to) { m_barRoll->SetRange(from, to); }

// ---------------------------------------------------------------- wheel and zoom

void TMultiGridForm::storeZoom(double zoom)
{
    // Stored is pixels per quarter note, which does not depend on the song's resolution: at 96
    // ticks per quarter and 2 ticks per pixel the value is 48.
    const double pixels = ppq() / zoom;
    if (DrumView())
        MainSettings ? MainSettings->SetReal(settingId(gridsetting::DrumZoom, gridsetting::StyleDrumZoom), pixels)
                     : void();
    else
        MainSettings ? MainSettings->SetReal(settingId(gridsetting::KeyZoom, gridsetting::StyleKeyZoom), pixels)
                     : void();
}

// Grid, ruler and controller window must share one zoom, or their bars would drift apart. The
// value is stored afterwards under the visible view's setting.
void TMultiGridForm::applyZoom(double zoom)
{
    VisibleGrid()->SetZoom(zoom);
    m_barRoll->SetZoom(zoom);
    m_container->SetCtrlZoom(zoom);
    storeZoom(zoom);
}

// Changes and stores the height for the visible view alone. In the drum view the list follows
// through LayoutControls, which also works out the number of visible rows again.
void TMultiGridForm::applyRowHeight(int height)
{
    if (DrumView()) {
        m_drumGrid->SetRowHeight(height, 0);
        SetMainSettingInt(settingId(gridsetting::DrumRowHeight, gridsetting::StyleDrumRowHeight), height);
    } else {
        m_keyGrid->SetRowHeight(height, 0);
        m_keyRoll->SetRowHeight(height, 0);
        SetMainSettingInt(settingId(gridsetting::KeyRowHeight, gridsetting::StyleKeyRowHeight), height);
    }
    LayoutControls(true);
}

// Coordinates are the form's own. False tells the caller that the pointer is outside roll, grid
// and vertical scrollbar; inside, the wheel counts as used even when a limit stops the change.
// Ctrl zooms, Shift scrolls by one bar, and the plain wheel moves three rows.
bool TMultiGridForm::DoMouseWheel(int delta, int x, int y, Qt::KeyboardModifiers shift)
{
    const int left = GridRollLeft, right = VertScrollbar->x() + VertScrollbar->width();
    const int top = GridTop, bottom = GridTop + VisibleGrid()->height();
    if (x < left || x >= right || y < top || y >= bottom)
        return false;
    if (shift & Qt::ControlModifier) {
        // Over the key roll or drum list, Ctrl changes the row height by one pixel, from 4 to 27;
        // further right it changes the time zoom.
        if (x < GridLeft) {
            const int h = RowHeight() + (delta < 0 ? -1 : 1);
            if (h < 4 || h > 27)
                return true;
            applyRowHeight(h);
            return true;
        }
        const double q = ppq();
        // The limits are ticks per pixel: 200 to 5 pixels per quarter, in style mode 81 to 32. At
        // 96 ticks per quarter the normal range is 0.48 to 19.2, and a wheel step is 0.48.
        const double least = m_styleMode ? q / 81 : q / 200, most = m_styleMode ? q / 32 : q / 5;
        const double old = Zoom();
        const double z = delta < 0 ? old + q / 200 : old - q / 200;
        // The small tolerance keeps rounding from repeated steps from refusing the limit itself.
        if (z < least - 1e-9 || z > most + 1e-9)
            return true;
        TFirstGridWindow* g = VisibleGrid();
        const int gx = x - GridLeft;
        // The bar under the pointer is taken before the zoom changes. If it was 10 and the same
        // spot shows 12 afterwards, the view goes back two positions, so the music under the
        // pointer stays there.
        const std::int32_t barBefore = m_song && m_song->TaktArtList ? m_song->TaktArtList->BarOfTick(g->XToUnsnappedTick(gx)) : 1;
        applyZoom(z);
        if (!m_styleMode && m_song && m_song->TaktArtList) {
            const std::int32_t barAfter = m_song->TaktArtList->BarOfTick(g->XToUnsnappedTick(gx));
            const int position = std::clamp(HorzScrollbar->Position() + (barBefore - barAfter), HorzScrollbar->Min(),
                                            HorzScrollbar->Max());
            HorzScrollbar->SetPosition(position);
            scrollGridsToBar(position);
        }
        return true;
    }
    if ((shift & Qt::ShiftModifier) && !m_styleMode) {
        const int position = std::clamp(HorzScrollbar->Position() + (delta < 0 ? 1 : -1), HorzScrollbar->Min(),
                                        HorzScrollbar->Max());
        HorzScrollbar->SetPosition(position);
        // Going through the scrollbar's handler also stops following, as dragging the bar does.
        HorzScrollbarScroll(position);
        return true;
    }
    // Other modifiers scroll nothing, but the event still counts as used.
    if (shift == Qt::NoModifier) {
        const int position = std::clamp(VertScrollbar->Position() + (delta < 0 ? 3 : -3), VertScrollbar->Min(),
                                        VertScrollbar->Max());
        VertScrollbar->SetPosition(position);
        VertScrollbarScroll(position);
    }
    return true;
}

// Opens the zoom scroller beside the button. While m_zoomScroller is set no second one is opened,
// and m_zoomHorizontal tells ZoomScrollerChanged what the value means.
void TMultiGridForm::HorzZoomBttnMouseDown(int x, int y)
{
    if (m_zoomScroller)
        return;
    const double q = ppq();
    m_zoomHorizontal = true;
    m_zoomScroller = TQx_EasyScroller::CreateZoomScroller(this, HorzZoomBttn->x() - 63, HorzZoomBttn->y() - 16, x, y,
                                                          true);
    // The ends match the wheel's limits, with the coarse zoom first and the fine one second.
    if (m_styleMode)
        m_zoomScroller->SetRangeReal(q / 32, q / 81, Zoom());
    else
        m_zoomScroller->SetRangeReal(q / 5, q / 200, Zoom());
    m_zoomScroller->Start();
}

void TMultiGridForm::VertZoomBtnMouseDown(int x, int y)
{
    if (m_zoomScroller)
        return;
    m_zoomHorizontal = false;
    m_zoomScroller = TQx_EasyScroller::CreateZoomScroller(this, VertZoomBtn->x(), VertZoomBtn->y() - 80, x, y, false);
    // The scroller reaches the full limits of 3 and 28, one pixel further at both ends than the
    // wheel.
    m_zoomScroller->SetRangeInt(MinRowHeight, MaxRowHeight, RowHeight());
    m_zoomScroller->Start();
}

// Applies the value while the user is still dragging, so the view changes live. Row heights are
// whole pixels, so 7.6 is rounded to 8.
void TMultiGridForm::ZoomScrollerChanged()
{
    if (!m_zoomScroller)
        return;
    const double v = m_zoomScroller->GetScrollValue();
    if (m_zoomHorizontal)
        applyZoom(v);
    else
        applyRowHeight(static_cast<int>(std::lround(v)));
}

// Ends the drag. The last value has already been applied and stored by ZoomScrollerChanged, so
// nothing is taken over here.
void TMultiGridForm::ZoomScrollerReleased()
{
    if (m_zoomScroller)
        TQx_EasyScroller::FreeScroller(m_zoomScroller);
}

// The zoom scroller reports to this form through events. They are picked out here and routed to
// the two methods above; everything else takes QWidget's usual way.
bool TMultiGridForm::event(QEvent* e)
{
    if (TQx_EasyScroller::ScrollerMessage(e, [this] { ZoomScrollerChanged(); }, [this] { ZoomScrollerReleased(); }))
        return true;
    return QWidget::event(e);
}
