/*
 * Runs the arrangement pane: a bar ruler, a track list and a part roll that are kept on the same
 * song, zoom, start bar and top row. Input arrives through callbacks, the event filter and calls
 * from the rolls; the pane changes its own state and hands the result to the tape control, which
 * serves as its link to the rest of the program. Edits travel as undo records through one path
 * that repaints afterwards. View settings are written back into the song, so SetSong can restore
 * what StoreViewState saved.
 */
#include "sequencer/F_Sequenzer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Message.h"
#include "sequencer/F_HostedPanes.h"
#include "editing/u_SongControl.h"
#include "editing/u_do_PartTrackAction.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// Language texts of the pane.
constexpr int TextSequencerCaption = 4015, TextShowCtrl = 4016, TextShowGrid = 4017, TextShowScore = 4018,
              TextShowBand = 4019, TextOpenSplit = 4020, TextCloseSplit = 4021, TextOpenEvent = 4044,
              TextCloseEvent = 4045, TextInsertMarker = 4050, TextDeleteMarker = 4051, TextEditMarker = 4052,
              TextSetMasterDelta = 4053;
// The list covers x from 1 to 253 and the rolls begin at 255, so the two widths have to be changed
// together.
constexpr int TrackListLeft = 1, TrackListWidth = 252, RollLeft = 255, RollTop = 40;

// Raised before use, so the first song gets 1 and 0 stays free to mean no song.
std::uint64_t nextSongIdentity = 0;

} // namespace

// ---------------------------------------------------------------- clipboards

void TSequencerClipboards::Clear()
{
    // Contents and song numbers go together: a number left behind would make an empty clipboard
    // look as if it belonged to a song.
    Part.reset();
    PartSong = 0;
    Track.reset();
    TrackSong = 0;
}

// A static local gives one set of clipboards to every caller, made at the first call, so they
// outlive a single pane.
TSequencerClipboards& SequencerClipboards()
{
    static TSequencerClipboards clips;
    return clips;
}

std::uint64_t SongIdentity(const TTapeSong& song)
{
    // Numbered on first use; a song at an address that a closed song used
    // is recognised by its undo container, which lives exactly as long.
    struct TEntry {
        const TUndoContainer* Undo;
        std::uint64_t Id;
    };
    static std::unordered_map<const TTapeSong*, TEntry> ids;
    auto it = ids.find(&song);
    // A new number is given when the address is unknown or its undo container differs. The
    // pointers are just compared. insert_or_assign replaces the old entry, so clips that carry the
    // former number no longer match.
    if (it == ids.end() || it->second.Undo != song.Undo.get())
        it = ids.insert_or_assign(&song, TEntry{song.Undo.get(), ++nextSongIdentity}).first;
    return it->second.Id;
}

// ---------------------------------------------------------------- creation

TSequenzerForm::TSequenzerForm(QWidget* parent, TTapeControl& tape) : QWidget(parent), TArrangePane(tape)
{
    SetupLeastPaneWindow(*this, "SequenzerEditor");
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::toQColor(plat::clFormColor));
    setPalette(pal);
    ZorFarbverlauf = new TZorFarbverlauf(this);
    ZorFarbverlauf->setObjectName("ZorFarbverlauf");
    ZorFarbverlauf->OnClick = [this](QObject*) { ZorFarbverlaufClick(); };
    auto speed = [this](const char* name, const char* caption, int kind) {
        auto* b = new TQx_SpeedBttn(this);
        b->setObjectName(name);
        // The four view buttons share one group, which is why ButtonsChanged sets one down and
        // does not let the others up.
        b->SetGroupIndex(1);
        b->SetCaption(caption);
        b->OnClick = [this, kind](QObject*) { ShowLowerClick(kind); };
        return b;
    };
    // The kinds 0, 1, 3 and 5 are also the positions of these buttons in the table of
    // ButtonsChanged, so both places must change together.
    ShowCtrlBttn = speed("ShowCtrlBttn", "Ctrl", 0);
    ShowGridBttn = speed("ShowGridBttn", "Grid", 1);
    ShowScoreBttn = speed("ShowScoreBttn", "Score", 3);
    ShowBandBttn = speed("ShowBandBttn", "Band", 5);
    auto bit = [this](const char* name, const char* caption, std::function<void()> click) {
        auto* b = new TQx_BitBttn(this);
        b->setObjectName(name);
        b->SetCaption(caption);
        if (click)
            b->OnClick = [click](QObject*) { click(); };
        return b;
    };
    OpenEventBtn = bit("OpenEventBtn", "<", [this] { OpenEventClick(); });
    CloseEventBtn = bit("CloseEventBtn", ">", [this] { CloseEventClick(); });
    OpenSplitBtn = bit("OpenSplitBtn", "+", [this] { OpenSplitClick(); });
    CloseSplitBtn = bit("CloseSplitBtn", "-", [this] { CloseSplitClick(); });
    // The zoom buttons have no click action. They act at the press, which the event filter
    // catches, because the scroller opens under the mouse while it is held.
    HorzZoomBttn = bit("HorzZoomBttn", "", nullptr);
    VertZoomBtn = bit("VertZoomBtn", "", nullptr);
    HorzZoomBttn->installEventFilter(this);
    VertZoomBtn->installEventFilter(this);
    VolumeIncScroller = new TScrollComponent(this);
    VolumeIncScroller->setObjectName("VolumeIncScroller");
    VolumeIncScroller->MinValue = -99;
    VolumeIncScroller->MaxValue = 100;
    VolumeIncScroller->SetLEDDigits(5);
    VolumeIncScroller->SetValue(0);
    VolumeIncScroller->setGeometry(149, 16, 108, 22);
    SetMasterDeltaBtn = new TQx_TextBttn(this);
    SetMasterDeltaBtn->setObjectName("SetMasterDeltaBtn");
    SetMasterDeltaBtn->SetCaption("set");
    // Stays hidden until a song with a master delta other than 0 is shown; SetSong and
    // UpdateRulerAndVolume decide that.
    SetMasterDeltaBtn->hide();
    SetMasterDeltaBtn->OnClick = [this](QObject*) { SetMasterDeltaBtnClick(); };
    VolumeIncScroller->OnMouseMove = [this](QObject*, Qt::KeyboardModifiers, int, int) {
        VolumeIncScrollerMouseMove();
    };
    VolumeIncScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        VolumeIncScrollerMouseUp();
    };
    VolumeIncScroller->LEDValueChanged = [this](QObject*) { VolumeIncScrollerLEDValueChanged(); };
    HorzScrollbar = new TALScrollBar(this);
    HorzScrollbar->setObjectName("HorzScrollbar");
    HorzScrollbar->OnScroll = [this](QObject*, int, int& pos) { HorzScrollTo(pos); };
    VertScrollbar = new TALScrollBar(this);
    VertScrollbar->setObjectName("VertScrollbar");
    VertScrollbar->SetKind(sbVertical);
    VertScrollbar->OnScroll = [this](QObject*, int, int& pos) { VertScrollTo(pos); };
    MetaMarkerMenu = new QMenu(this);
    MetaMarkerMenu->setObjectName("MetaMarkerMenu");
    InsertMetaMarker = MetaMarkerMenu->addAction("InsertMetaMarker");
    InsertMetaMarker->setObjectName("InsertMetaMarker");
    EditMetaMarker = MetaMarkerMenu->addAction("EditMetaMarker");
    EditMetaMarker->setObjectName("EditMetaMarker");
    DeleteMetaMarker = MetaMarkerMenu->addAction("DeleteMetaMarker");
    DeleteMetaMarker->setObjectName("DeleteMetaMarker");
    MetaMarkerMenu->addSeparator()->setObjectName("N1");
    LoopOnOff = MetaMarkerMenu->addAction("Loop On/Off");
    LoopOnOff->setObjectName("LoopOnOff");
    LoopOnOff->setVisible(false);
    QObject::connect(InsertMetaMarker, &QAction::triggered, this, [this] { InsertMetaMarkerClick(); });
    QObject::connect(EditMetaMarker, &QAction::triggered, this, [this] { EditMetaMarkerClick(); });
    QObject::connect(DeleteMetaMarker, &QAction::triggered, this, [this] { DeleteMetaMarkerClick(); });

    // The dialogs are held as function objects, so another function can take their place; ask()
    // copes with an empty one.
    AskUser = [this](int caption, int text, int kind) {
        return ShowMessageDlgById(this, caption, text, static_cast<std::uint8_t>(kind));
    };
    TellUser = [this](int caption, const std::string& text, int kind) {
        return ShowMessageDlg(this, GetLangTextE(caption), text, static_cast<std::uint8_t>(kind));
    };

    // Zoom in ticks per pixel: a quarter note of the program's resolution
    // at the settings' horizontal zoom.
    m_zoom = ZoomScaleX(TickerRes.Ppq, false);
    m_ruler = new TBarRoll(this);
    m_ruler->setObjectName("BarRoll");
    m_ruler->SetOwner(this);
    m_ruler->SetHostKind(TBarRoll::InSequencer);
    m_ruler->SetZoom(m_zoom);
    m_trackList = new TTrackRoll(this);
    m_trackList->setObjectName("TrackRoll");
    m_trackList->SetHost(this);
    // The filter sees a press before the list does, which lets it note the volumes while they are
    // still unchanged.
    m_trackList->installEventFilter(this);
    m_trackList->SetRowHeight(MainSettingInt(SettingRowHeight, TPartRoll::DefaultRowHeight), 0);
    m_partRoll = new TPartRoll(this);
    m_partRoll->setObjectName("PartRoll");
    m_partRoll->SetHost(this);
    m_partRoll->SetTrackList(m_trackList);
    m_partRoll->SetZoom(m_zoom);
    // Read back from the track list, not from the settings, so that both rolls use the height the
    // list really took.
    m_partRoll->SetRowHeight(m_trackList->GetRowHeight());
    m_partRoll->SetTransparent(MainSettingBool(SettingTransparent, true));

    ShowCtrlBttn->SetDown(true);
    ButtonsChanged();
    Translate();
    // Comes last because it places the widgets made above, the three rolls included.
    LayoutPanes();
}

TSequenzerForm::~TSequenzerForm()
{
    // Deleting a null pointer does nothing, so a closed tool window needs no test. The child
    // widgets are removed by Qt with their parent.
    delete m_partTool;
    delete m_trackTool;
    if (m_zoomScroller)
        TQx_EasyScroller::FreeScroller(m_zoomScroller);
}

void TSequenzerForm::Translate()
{
    ZorFarbverlauf->SetCaption(GetLangText(TextSequencerCaption, "Sequenzer"));
    ZorFarbverlauf->SetColor2(plat::clToolBand);
    setWindowTitle(QString::fromStdString(GetLangText(TextSequencerCaption, "Sequenzer")));
    // Pairs each button with its text number, so a further hint needs just one more entry.
    const std::pair<QWidget*, int> hints[] = {
        {ShowCtrlBttn, TextShowCtrl},   {ShowGridBttn, TextShowGrid},   {ShowScoreBttn, TextShowScore},
        {ShowBandBttn, TextShowBand},   {OpenSplitBtn, TextOpenSplit},  {CloseSplitBtn, TextCloseSplit},
        {OpenEventBtn, TextOpenEvent},  {CloseEventBtn, TextCloseEvent}, {SetMasterDeltaBtn, TextSetMasterDelta}};
    for (const auto& [w, n] : hints)
        w->setToolTip(QString::fromStdString(GetLangTextE(n)));
    InsertMetaMarker->setText(QString::fromStdString(GetLangTextE(TextInsertMarker) + " (MetaEvent)..."));
    DeleteMetaMarker->setText(QString::fromStdString(GetLangTextE(TextDeleteMarker) + "..."));
    EditMetaMarker->setText(QString::fromStdString(GetLangTextE(TextEditMarker) + "..."));
    TArrangePane::Translate();
}

// ---------------------------------------------------------------- layout

void TSequenzerForm::LayoutPanes()
{
    const int W = width(), H = height();
    // A height of 0 is raised to 1, as the next line divides by it.
    const int r = std::max(m_trackList->GetRowHeight(), 1);
    // Whole rows are shown. With a height of 500 and rows of 20, (500 - 57) / 20 gives 22 rows, so
    // a is 440. The 57 covers the 40 above the rolls and the 17 of the scrollbar below.
    const int rows = std::max((H - 57) / r, 0);
    const int a = rows * r;
    m_trackList->PlaceRows(TrackListLeft, RollTop, a, TrackListWidth);
    // The limit at 0 keeps a narrow window from producing a negative width.
    m_ruler->setGeometry(RollLeft, 1, std::max(W - 274, 0), 38);
    m_partRoll->setGeometry(RollLeft, RollTop, std::max(W - 274, 0), a);
    HorzScrollbar->setGeometry(RollLeft, a + 42, std::max(W - 272, 0), 17);
    VertScrollbar->setGeometry(W - 17, RollTop, 17, a + 1);
    HorzZoomBttn->setGeometry(W - 17, a + 42, 17, 17);
    // Needs the rows placed above, since the scroll range depends on how many the track list can
    // show.
    UpdateVertScrollbar();
    // Both event buttons take the same place, as do the two split buttons further down;
    // ButtonsChanged shows one of each pair.
    OpenEventBtn->setGeometry(W - 17, 0, 16, 40);
    CloseEventBtn->setGeometry(W - 17, 0, 16, 40);
    ZorFarbverlauf->setGeometry(0, 0, 255, 15);
    const int x[] = {1, 52, 103, 154};
    TQx_SpeedBttn* views[] = {ShowCtrlBttn, ShowGridBttn, ShowScoreBttn, ShowBandBttn};
    for (int i = 0; i < 4; ++i)
        views[i]->setGeometry(x[i], a + 42, 51, 17);
    OpenSplitBtn->setGeometry(205, a + 42, 34, 17);
    CloseSplitBtn->setGeometry(205, a + 42, 34, 17);
    VertZoomBtn->setGeometry(239, a + 42, 17, 17);
    m_ruler->show();
    m_trackList->show();
    m_partRoll->show();
    VolumeIncScroller->setGeometry(149, VolumeIncScroller->y(), 108, VolumeIncScroller->height());
    SetMasterDeltaBtn->setGeometry(149 - 1 - SetMasterDeltaBtn->width(), VolumeIncScroller->y(),
                                   SetMasterDeltaBtn->width(), SetMasterDeltaBtn->height());
    // Runs after the part roll has its width, from which the size of the scroll thumb follows.
    UpdateHorzScrollbar();
}

// Scroll positions count from 0 and tracks from 1. With 22 visible rows the maximum is 42, so the
// last top row is 43 and tracks 43 to 64 are shown. The maximum does not fall below 1.
void TSequenzerForm::UpdateVertScrollbar()
{
    const int r = std::max(m_trackList->GetRowHeight(), 1);
    VertScrollbar->SetItemRange(0, 63, r);
    VertScrollbar->SetMax(std::max(64 - m_trackList->VisibleRows(), 1));
    m_partRoll->SetTopRow(VertScrollbar->Position() + 1);
    m_trackList->SetTopRow(VertScrollbar->Position() + 1);
}

void TSequenzerForm::UpdateHorzScrollbar()
{
    if (!m_song)
        return;
    // The visible width in ticks: 800 pixels at 24 ticks per pixel show 19200.
    const int visible = zor::checkedRoundInt(m_partRoll->width() * m_zoom);
    const int small = zor::checkedRoundInt(m_zoom / 6);
    HorzScrollbar->SetSmallChange(std::max(small, 1));
    HorzScrollbar->SetLargeChange(std::max(4 * small, 1));
    const std::int32_t bars = std::max(m_song->BarCount, 1);
    HorzScrollbar->SetMax(bars);
    // The start of the bar after the last one is the end of the song, hence bars + 1.
    const std::int32_t songTicks = m_song->TaktArtList->BarToTick(bars + 1);
    // The thumb is measured in bars, like the scroll range. If 19200 of 76800 ticks are visible in
    // a song of 40 bars, it is 10 wide. The test of songTicks also guards the division.
    if (visible >= 2 && songTicks > 0)
        HorzScrollbar->SetScrollerWidth(
            std::max(1, zor::checkedRoundInt(static_cast<double>(visible) / songTicks * bars)));
}

void TSequenzerForm::ApplyBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

void TSequenzerForm::ApplyShow() { show(); }

void TSequenzerForm::ButtonsChanged()
{
    OpenEventBtn->setVisible(OpenEventShown());
    CloseEventBtn->setVisible(!OpenEventShown());
    OpenSplitBtn->setVisible(OpenSplitShown());
    CloseSplitBtn->setVisible(!OpenSplitShown());
    // Indexed by ViewButton(), which must lie between 0 and 5. Kinds 2 and 4 have no button here
    // and leave the row as it is.
    TQx_SpeedBttn* views[] = {ShowCtrlBttn, ShowGridBttn, nullptr, ShowScoreBttn, nullptr, ShowBandBttn};
    if (TQx_SpeedBttn* b = views[ViewButton()])
        b->SetDown(true);
}

void TSequenzerForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutPanes();
}

// A click on a free area of the pane makes it active, just like a click on its caption bar.
void TSequenzerForm::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    ZorFarbverlaufClick();
}

bool TSequenzerForm::event(QEvent* e)
{
    // Messages of the zoom scroller are taken out before the widget's normal handling and lead to
    // the two zoom methods.
    if (TQx_EasyScroller::ScrollerMessage(e, [this] { ZoomScrollerChanged(); }, [this] { ZoomScrollerReleased(); }))
        return true;
    return QWidget::event(e);
}

bool TSequenzerForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        // Keeps the volumes of tracks 1 to 64 as they were before the press. The event is not
        // consumed, so the list still reacts to it. The valid flag ties the values to this song,
        // and SetSong clears it.
        if (watched == m_trackList && m_song) {
            for (int t = 1; t <= 64; ++t) {
                m_pressVolumes[t] = m_song->Track(t).Volume;
                m_pressCurrentVolumes[t] = m_song->Track(t).CurrentVolume;
            }
            m_pressVolumesValid = true;
        } else if (watched == HorzZoomBttn && me->button() == Qt::LeftButton) {
            HorzZoomBttnMouseDown(me->position().toPoint().x(), me->position().toPoint().y());
            return true;
        } else if (watched == VertZoomBtn && me->button() == Qt::LeftButton) {
            VertZoomBtnMouseDown(me->position().toPoint().x(), me->position().toPoint().y());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- song

void TSequenzerForm::SetSong(TTapeSong* song)
{
    m_song = song;
    // The stored volumes belong to the song shown before.
    m_pressVolumesValid = false;
    m_ruler->AttachSong(song, nullptr, m_zoom);
    m_trackList->SetSong(song);
    m_trackList->SetLibrary(m_tape.Library());
    m_partRoll->SetLibrary(m_tape.Library());
    m_partRoll->SetSong(song);
    if (!song)
        return;
    // The rows and the palettes as the song was last left.
    const std::int32_t first = TSongViewRecord::FirstShownTrack(*song);
    const double ppq = MainSettingReal(SettingPixelsPerQuarter, 4);
    // The setting holds pixels per quarter note, the zoom ticks per pixel. At 96 ticks per quarter
    // and a setting of 4 the zoom is 24. A setting of 0 or less falls back to 4 pixels.
    SetZoom(ppq > 0 ? song->ppQTickerRes / ppq : song->ppQTickerRes / 4.0);
    UpdateHorzScrollbar();
    UpdateVertScrollbar();
    // The record counts tracks from 1, the scrollbar from 0. This waits until the scroll range has
    // been updated, because VertScrollTo limits the position to it.
    if (first >= 1 && first < VertScrollbar->Max())
        VertScrollTo(first - 1);
    if (TSongViewRecord::PartToolOpen(*song)) {
        const auto [x, y] = TSongViewRecord::PartToolPlace(*song);
        ShowPartTool(x, y);
    } else {
        // The tool window of the last song would otherwise stay open for a song that was left
        // without it.
        ClosePartTool();
    }
    if (TSongViewRecord::TrackToolOpen(*song)) {
        const auto [x, y] = TSongViewRecord::TrackToolPlace(*song);
        ShowTrackTool(x, y, 0);
        // reopened for track 0, its buttons as for a track
        enableTrackTool(0);
    } else {
        CloseTrackTool();
    }
    VolumeIncScroller->SetValue(song->MasterDelta);
    SetMasterDeltaBtn->setVisible(song->MasterDelta != 0);
}

// The accessors of the view record give references, so these assignments write straight into the
// song. It has to run while m_song is still the song being left.
void TSequenzerForm::StoreViewState()
{
    if (!m_song)
        return;
    TTapeSong& s = *m_song;
    TSongViewRecord::SequencerStored(s) = true;
    TSongViewRecord::FirstShownTrack(s) = VertScrollbar->Position() + 1;
    TSongViewRecord::PartToolOpen(s) = m_partTool != nullptr;
    // The place is written just for an open tool, so a closed one keeps the place it had before.
    if (m_partTool)
        TSongViewRecord::PartToolPlace(s) = {m_partTool->x(), m_partTool->y()};
    TSongViewRecord::TrackToolOpen(s) = m_trackTool != nullptr;
    if (m_trackTool)
        TSongViewRecord::TrackToolPlace(s) = {m_trackTool->x(), m_trackTool->y()};
}

// ---------------------------------------------------------------- zoom and scrolling

void TSequenzerForm::SetZoom(double ticksPerPixel)
{
    // Written as a negation so that NaN is turned away together with 0 and negative values.
    if (!(ticksPerPixel > 0))
        return;
    m_zoom = ticksPerPixel;
    // Saved as pixels per quarter note, the inverse of the step in SetSong: 96 / 24 gives 4. This
    // way the setting does not depend on a song's tick resolution.
    if (m_song && MainSettings)
        MainSettings->SetReal(SettingPixelsPerQuarter, m_song->ppQTickerRes / ticksPerPixel);
    m_ruler->SetZoom(ticksPerPixel);
    m_partRoll->SetZoom(ticksPerPixel);
    // A new scale changes how many ticks fit into the roll, so the thumb and the scroll steps are
    // worked out again before the zoom is passed on.
    UpdateHorzScrollbar();
    m_tape.SetGlobalZoom(ticksPerPixel);
}

int TSequenzerForm::GetStartBar() const { return HorzScrollbar->Position() + 1; }

// Moves the view to a position that counts from 0; the rolls and the tape control get the bar, one
// higher.
void TSequenzerForm::HorzScrollTo(int position)
{
    if (!m_song)
        return;
    const int max = HorzScrollbar->Max();
    if (position >= max && max + BarsPerGrowth < MaxBars) {
        // The song grows by some bars each time the user scrolls to its end.
        m_song->BarCount = max + BarsPerGrowth;
        // The new maximum must be in place before the clamp below, or the position would be held
        // at the old end.
        UpdateHorzScrollbar();
    }
    position = std::clamp(position, HorzScrollbar->Min(), HorzScrollbar->Max());
    if (HorzScrollbar->Position() != position)
        HorzScrollbar->SetPosition(position);
    m_partRoll->SetStartBar(position + 1);
    m_ruler->SetStartBar(position + 1);
    m_tape.SetGlobalStartBar(position + 1);
}

// Limits the position, moves both rolls together and notes the top track in the song, so that it
// is there when the song is shown again.
void TSequenzerForm::VertScrollTo(int position)
{
    position = std::clamp(position, VertScrollbar->Min(), VertScrollbar->Max());
    if (VertScrollbar->Position() != position)
        VertScrollbar->SetPosition(position);
    m_partRoll->SetTopRow(position + 1);
    m_trackList->SetTopRow(position + 1);
    if (m_song)
        TSongViewRecord::FirstShownTrack(*m_song) = position + 1;
}

// Takes a bar that counts from 1 and goes there directly, without the clamp and the growth of
// HorzScrollTo. The caller has to pass a bar of the song.
void TSequenzerForm::ScrollToBar(int bar)
{
    HorzScrollbar->SetPosition(bar - 1);
    m_partRoll->SetStartBar(bar);
    m_ruler->SetStartBar(bar);
    m_tape.SetGlobalStartBar(bar);
}

// The counterpart for rows: the row counts from 1 and is used as given, so it must come from the
// range of tracks.
void TSequenzerForm::ScrollToTrackRow(int row)
{
    VertScrollbar->SetPosition(row - 1);
    m_partRoll->SetTopRow(row);
    m_trackList->SetTopRow(row);
    if (m_song)
        TSongViewRecord::FirstShownTrack(*m_song) = row;
}

// A positive delta goes one bar back, anything else one bar forward. At the last position a step
// forward is clamped to the maximum, which is where HorzScrollTo lets the song grow.
void TSequenzerForm::ScrollByBar(int delta)
{
    int p = HorzScrollbar->Position() + (delta < 1 ? 1 : -1);
    p = std::clamp(p, HorzScrollbar->Min(), HorzScrollbar->Max());
    HorzScrollTo(p);
}

void TSequenzerForm::MouseWheel(int delta, int x, int y, int shift)
{
    // The position comes in screen coordinates and is turned into those of the pane. Outside the
    // track list and the part roll the wheel has no effect.
    const QPoint p = mapFromGlobal(QPoint(x, y));
    const int left = m_trackList->x();
    const int right = left + m_trackList->width() + m_partRoll->width();
    if (p.x() < left || p.x() >= right || p.y() < m_partRoll->y() || p.y() >= m_partRoll->y() + m_partRoll->height())
        return;
    const bool ctrl = (shift & 4) != 0, shiftKey = (shift & 1) != 0, alt = (shift & 2) != 0;
    const double q = m_song ? m_song->ppQTickerRes : 96;
    // The modifiers are tested for exact combinations, so Ctrl and Shift together do nothing. Ctrl
    // zooms, Shift moves by bars, and no modifier moves by tracks.
    if (ctrl && !shiftKey && !alt) {
        if (p.x() < m_partRoll->x()) {
            // With -1 as the height the second argument is a step; elsewhere a height is given
            // together with step 0.
            m_trackList->SetRowHeight(-1, delta <= 0 ? -1 : 1);
            applyRowHeight(m_trackList->GetRowHeight());
        } else {
            // One notch changes the zoom by a sixtieth of a quarter note: 8 ticks per pixel at a
            // resolution of 480. Turning back raises the value and so shows more bars.
            const double z = delta <= 0 ? m_zoom + q / 60 : m_zoom - q / 60;
            // Keeps a quarter note between 1 and 50 pixels wide. A step beyond the limits is
            // dropped, not cut: at 480 the lower limit is 9.6, so a zoom of 16 does not go to 8.
            if (q / 50 <= z && z <= q)
                SetZoom(z);
        }
    } else if (shiftKey && !ctrl && !alt) {
        if (p.x() >= m_partRoll->x())
            ScrollByBar(delta);
    } else if (!ctrl && !shiftKey && !alt) {
        VertScrollTo(VertScrollbar->Position() + (delta <= 0 ? 1 : -1));
    }
}

// Expects the track list to have the height already. It is saved, given to the part roll, and then
// the panes are laid out again because another number of rows fits.
void TSequenzerForm::applyRowHeight(int h)
{
    if (MainSettings)
        SetMainSettingInt(SettingRowHeight, h);
    m_partRoll->SetRowHeight(h);
    LayoutPanes();
}

void TSequenzerForm::HorzZoomBttnMouseDown(int x, int y)
{
    // One field serves both zoom directions, so a second scroller is not opened while one is
    // there. m_zoomHorizontal tells ZoomScrollerChanged which of the two it is.
    if (m_zoomScroller)
        return;
    const double q = m_song ? m_song->ppQTickerRes : 96;
    m_zoomHorizontal = true;
    m_zoomScroller = TQx_EasyScroller::CreateZoomScroller(this, HorzZoomBttn->x() - 63, HorzZoomBttn->y() - 16, x, y,
                                                          true);
    // The same limits as for the mouse wheel, so both ways of zooming reach the same range.
    m_zoomScroller->SetRangeReal(q / 50, q, m_zoom);
    m_zoomScroller->Start();
}

void TSequenzerForm::VertZoomBtnMouseDown(int x, int y)
{
    if (m_zoomScroller)
        return;
    m_zoomHorizontal = false;
    m_zoomScroller = TQx_EasyScroller::CreateZoomScroller(this, VertZoomBtn->x(), VertZoomBtn->y() - 80, x, y, false);
    m_zoomScroller->SetRangeInt(TTrackRoll::MinRowHeight, TTrackRoll::MaxRowHeight, m_trackList->GetRowHeight());
    m_zoomScroller->Start();
}

void TSequenzerForm::ZoomScrollerChanged()
{
    if (!m_zoomScroller)
        return;
    const double v = m_zoomScroller->GetScrollValue();
    if (m_zoomHorizontal) {
        SetZoom(v);
        return;
    }
    const int h = zor::checkedRoundInt(v);
    // The list takes the height first; what it reports back is then applied, so list and roll stay
    // equal.
    m_trackList->SetRowHeight(h, 0);
    applyRowHeight(m_trackList->GetRowHeight());
}

void TSequenzerForm::ZoomScrollerReleased()
{
    if (m_zoomScroller)
        TQx_EasyScroller::FreeScroller(m_zoomScroller);
}

// ---------------------------------------------------------------- the tape pane's operations

void TSequenzerForm::Activate()
{
    if (!ZorFarbverlauf->Active || !CaptionActive())
        ZorFarbverlaufClick();
}

void TSequenzerForm::Deactivate()
{
    TArrangePane::Deactivate();
    ZorFarbverlauf->SetActive(false);
}

void TSequenzerForm::ZorFarbverlaufClick()
{
    ZorFarbverlauf->SetActive(true);
    CaptionClick();
}

void TSequenzerForm::SetPlayPosition(std::int32_t tick)
{
    if (!m_song)
        return;
    const std::int32_t bar = m_ruler->BarToStepTo(tick, 16);
    // With no bar to go to the view stays where it is; the cursors are moved in either case, after
    // the scrolling.
    if (bar > 0)
        ScrollToBar(bar);
    m_ruler->MovePlayCursor(tick);
    m_partRoll->MovePlayCursor(tick);
}

void TSequenzerForm::ShowRangeOnRuler(std::int32_t from, std::int32_t to) { m_ruler->SetRange(from, to); }

void TSequenzerForm::ShowLoopRange(int mode)
{
    if (!m_song)
        return;
    m_song->PlayParams.LoopMode = mode;
    // The low 16 bits decide whether a loop is shown: 0x10000 is stored as the mode but masks to
    // 0, so the ruler's range is cleared with -1, -1.
    if ((mode & 0xFFFF) != 0)
        m_ruler->SetRange(m_song->PlayParams.LoopStart, m_song->PlayParams.LoopEnd);
    else
        m_ruler->SetRange(-1, -1);
}

void TSequenzerForm::ClearPartMarks() { m_partRoll->UnselectAllParts(false); }

void TSequenzerForm::UnselectAllParts() { m_partRoll->UnselectAllParts(false); }

void TSequenzerForm::SelectPart(int track, TPart* part)
{
    if (!part)
        return;
    // The old selection goes first; in the other order the new part would lose its mark again.
    m_partRoll->UnselectAllParts(false);
    part->Selected = true;
    m_tape.SelectPart(track, part);
    m_partRoll->Invalidate();
}

void TSequenzerForm::UnselectPart(int track, TPart* part)
{
    (void)track;
    // A part that is not selected is left alone, so the selection held by the tape control is not
    // cleared by mistake.
    if (!part || !part->Selected)
        return;
    part->Selected = false;
    m_tape.SelectPart(-1, nullptr);
    m_partRoll->Invalidate();
    UpdatePartTool(false);
}

void TSequenzerForm::MarkPartRange(int track, std::int32_t from, std::int32_t to, int flag)
{
    m_partRoll->SetInsertMarker(from, track, to, flag);
}

void TSequenzerForm::SelectTrack(int track)
{
    m_trackList->UnselectAllTracks();
    m_trackList->SelectTrack(track, false, false);
}

void TSequenzerForm::RefreshTrack(int track) { m_trackList->RedrawTrack(track); }

void TSequenzerForm::RefreshTrackList() { m_trackList->Invalidate(); }

void TSequenzerForm::RebuildTrackList() { m_trackList->Rebuild(); }

// For changes in the length of the song: the scroll range is renewed first, then ruler and part
// roll are repainted.
void TSequenzerForm::UpdateSongRange()
{
    UpdateHorzScrollbar();
    m_ruler->Invalidate();
    m_partRoll->Invalidate();
}

void TSequenzerForm::UpdateRulerAndVolume()
{
    m_ruler->Invalidate();
    // The scroller is written to just when its value differs from the song's.
    if (m_song && VolumeIncScroller->GetValue() != m_song->MasterDelta)
        VolumeIncScroller->SetValue(m_song->MasterDelta);
    if (m_song)
        SetMasterDeltaBtn->setVisible(m_song->MasterDelta != 0);
}

void TSequenzerForm::RefreshSelection()
{
    if (m_song) {
        TPart* p = nullptr;
        int t = -1;
        m_song->CollectSelectedParts(p, t);
    }
    m_partRoll->Invalidate();
}

void TSequenzerForm::RefreshPartRoll() { m_partRoll->RedrawSelectedParts(); }

void TSequenzerForm::RedrawStateButtons() { m_trackList->RedrawStateButtons(); }

void TSequenzerForm::RedrawTrackVolume(int track) { m_trackList->RedrawVolume(track); }

void TSequenzerForm::RedrawAllVolumes()
{
    if (!m_song)
        return;
    // Tracks without parts are passed over, which spares their redraw.
    for (int t = 1; t <= 64; ++t)
        if (!m_song->Track(t).Parts.Empty())
            m_trackList->RedrawVolume(t);
}

void TSequenzerForm::DecayActivityMeters() { m_trackList->DecayActivity(); }

void TSequenzerForm::ClearActivityMeters() { m_trackList->ClearActivity(); }

void TSequenzerForm::ShowNoteActivity(const TActivity& note, int level) { m_trackList->ShowNoteActivity(note, level); }

void TSequenzerForm::ShowTrackActivity(int level)
{
    m_trackList->RaiseActivity(1, level);
    // Track 1 has been raised already, so the selected track follows just when it is another one.
    if (m_trackList->SelectedTrack() > 1)
        m_trackList->RaiseActivity(m_trackList->SelectedTrack(), level);
}

// The tool windows and the volume increment come with their own parts of
// the window; until then these change nothing.
void TSequenzerForm::ShowToolWindows(bool visible)
{
    // A closed tool is a null pointer and is not created here. A hidden one still exists, so
    // StoreViewState goes on recording it as open.
    if (m_partTool)
        m_partTool->setVisible(visible);
    if (m_trackTool)
        m_trackTool->setVisible(visible);
}

void TSequenzerForm::EnableMasterDelta() { SetMasterDeltaBtn->setEnabled(true); }

void TSequenzerForm::DisableMasterDelta() { SetMasterDeltaBtn->setEnabled(false); }

// ---------------------------------------------------------------- the part roll's calls

void TSequenzerForm::PartSelectionChanged(bool selected, bool toolOnly, TPart* part)
{
    // The palette is updated even if toolOnly is set; that flag ends the work before the song's
    // selection is collected.
    if (m_partTool)
        UpdatePartTool(selected);
    if (toolOnly || !m_song)
        return;
    TPart* p = part;
    int track = -1;
    // A part that has just lost its mark must not be offered as the current one. The song is asked
    // with null instead, and its answer goes on to PartSelected.
    if (p && !p->Selected)
        p = nullptr;
    m_song->CollectSelectedParts(p, track);
    PartSelected(track, p);
}

void TSequenzerForm::PartSelected(int track, TPart* part)
{
    m_tape.SelectPart(track, part);
    // Without a valid track, such as the -1 of an empty selection, the track list keeps its own
    // selection. The tape control has been told by then.
    if (track >= 1 && track <= 64) {
        m_trackList->UnselectAllTracks();
        m_trackList->SelectTrack(track, false, true);
        UpdateTrackTool(track);
    }
}

void TSequenzerForm::SetCurrentPosition(int track, int barIndex)
{
    m_tape.SetScoreLinePosition(track, barIndex);
    // barIndex counts from 0 and BarToTick from 1, so index 0 puts the marker at the start of bar
    // 1.
    if (m_song)
        m_tape.SetPlayMarker(m_song->TaktArtList->BarToTick(barIndex + 1));
}

void TSequenzerForm::OpenPartInEditor(int track, TPart* part)
{
    // A showing open button means that the split is closed. It is opened first, with the event
    // side left as it is, so the editor has a place to appear.
    if (OpenSplitShown())
        SyncButtons(!OpenEventShown(), true);
    m_tape.OpenPartInEditor(track, part);
}


const TInPartClip* TSequenzerForm::PartClip() const
{
    // Gives out a clip just for the song it was taken from: with song 4 on view, a clip numbered 3
    // yields null. The clipboard keeps ownership, so the pointer holds until the clip is replaced
    // or cleared.
    const TSequencerClipboards& c = SequencerClipboards();
    return m_song && c.Part && c.PartSong == SongIdentity(*m_song) ? c.Part.get() : nullptr;
}

// ---------------------------------------------------------------- the track list's calls

void TSequenzerForm::TrackSelected(int track)
{
    // Choosing a track ends any selection of parts; the tape control hears of the track before
    // that.
    m_tape.HighlightTrack(track);
    m_partRoll->UnselectAllParts(false);
    UpdateTrackTool(track);
}

void TSequenzerForm::HighlightTrack(int track) { m_tape.HighlightTrack(track); }

void TSequenzerForm::TrackCommand(int command, int track) { m_tape.TrackHeaderCommand(command, track, true); }


std::int32_t TSequenzerForm::PlayPosition() const { return m_tape.GetPlayPosition(); }

// ---------------------------------------------------------------- the ruler's calls

void TSequenzerForm::SetPlayMarkerFromRuler(std::int32_t tick)
{
    m_tape.SetPlayMarker(tick);
    // The ruler is where the marker was set, so the cursor of the part roll is moved here to match
    // it.
    m_partRoll->MovePlayCursor(tick);
}

void TSequenzerForm::SetRangeFromRuler(std::int32_t from, std::int32_t to) { m_tape.SetRange(from, to); }

// The marker menu and the ruler's double click belong to the markers,
// which come with their own part of the window.


// ---------------------------------------------------------------- records

void TSequenzerForm::push(std::unique_ptr<TUndoBasisObject> record, bool keepRecordTrack)
{
    // The selection that follows an edit makes the record track take the
    // settings of the selected track; the record keeps the record track as
    // it is now, so undo and redo give it back as well.
    if (record && m_song && keepRecordTrack)
        PartTrackAction_RecordTrackHeader(record.get(), *m_song, 1);
    // A null record is ignored. Ownership passes to the tape control, so anything the record must
    // hold has to be added before this call.
    if (record)
        m_tape.ExecuteUndoable(std::move(record));
}

// For edits that may touch the whole arrangement: both rolls are repainted in full, after the
// record has been executed.
void TSequenzerForm::hand(std::unique_ptr<TUndoBasisObject> record, bool keepRecordTrack)
{
    push(std::move(record), keepRecordTrack);
    m_trackList->Invalidate();
    m_partRoll->Invalidate();
}

// The narrower form for edits whose tracks are known: the record track is kept as well, and just
// the listed tracks are redrawn.
void TSequenzerForm::handTracks(std::unique_ptr<TUndoBasisObject> record, const std::vector<int>& tracks)
{
    push(std::move(record), true);
    for (int t : tracks) {
        m_trackList->RedrawTrack(t);
        m_partRoll->InvalidateTrack(t);
    }
}

// With no dialog function set the answer is 2 and nobody is asked, so callers must be able to
// handle that value.
int TSequenzerForm::ask(int caption, int text, int kind) { return AskUser ? AskUser(caption, text, kind) : 2; }
