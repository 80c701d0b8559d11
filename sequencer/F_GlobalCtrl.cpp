/*
 * Runs the window that shows one song-wide view at a time: mixer strips, a tempo lane with its
 * scale, or text. Each switch goes through ShowView, which destroys the current view objects and
 * builds the new ones, so calls from the tape pane first test whether the view they address
 * exists. Song, start bar and range are kept in the form so that a view built later can pick them
 * up. Gestures in the tempo lane and edits in the mixer come back through the host methods, are
 * turned into tempo entries or undo records here, and go to m_tape.
 */
#include "sequencer/F_GlobalCtrl.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"
#include "sequencer/D_GlobalCtrlKaraokeTxt.h"
#include "sequencer/D_TempoFunkWahl.h"
#include "sequencer/F_HostedPanes.h"
#include "sequencer/k_Orv.h"
#include "editing/u_do_PartTrackAction.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using namespace globalctrl;

namespace {
constexpr plat::TColor FormColour = 0xD8DEE0;
// The tempo lane's value kind and its scale's kind.
constexpr int TempoScaleKind = 11;
constexpr int TextCaption = 12150, TextNoRange = 12173, TextControllerValue = 13295;
// The tempo list changes: 1 replace a range, 2 delete it, 3 values, 4 move.
constexpr int TempoReplace = 1, TempoDelete = 2, TempoValues = 3, TempoMove = 4;
} // namespace

// Builds the buttons and the text window before the first ShowView, because freeViews hides or
// disables them without a null test. That first call skips the layout; resizeEvent places the
// controls once the window gets its size.
TGlobalCtrlForm::TGlobalCtrlForm(QWidget* parent, TTapeControl& tape) : QWidget(parent), m_tape(tape)
{
    SetupLeastPaneWindow(*this, "GlobalCtrlForm");
    // Makes one named, captioned button. Buttons sharing a non-zero group number form a set, as
    // the four view buttons do; a null click leaves OnClick unset.
    auto speed = [this](const char* name, const char* caption, int group, void (TGlobalCtrlForm::*click)()) {
        auto* b = new TQx_SpeedBttn(this);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->SetGroupIndex(group);
        if (click)
            b->OnClick = [this, click](QObject*) { (this->*click)(); };
        return b;
    };
    MixerBttn = speed("MixerBttn", "Mixer", 1, &TGlobalCtrlForm::MixerBttnClick);
    TempoBttn = speed("TempoBttn", "Tempo", 1, &TGlobalCtrlForm::TempoBttnClick);
    KaraokeBttn = speed("KaraokeBttn", "Karaoke", 1, &TGlobalCtrlForm::KaraokeBttnClick);
    ChordsBttn = speed("ChordsBttn", "Chords", 1, &TGlobalCtrlForm::ChordsBttnClick);
    GlobalBttn = speed("GlobalBttn", "Volume", 1, nullptr);
    ChangeGlobalBttn = speed("ChangeGlobalBttn", "...", 0, nullptr);
    // GlobalBttn is kept hidden but still belongs to the view group: SetViewButton presses it for
    // a kind outside the four views.
    for (TQx_SpeedBttn* b : {GlobalBttn, ChangeGlobalBttn}) {
        b->hide();
        b->setEnabled(false);
    }
    Func_InsBtn = speed("Func_InsBtn", "+", 2, &TGlobalCtrlForm::Func_InsBtnClick);
    Func_DelBtn = speed("Func_DelBtn", "-", 2, &TGlobalCtrlForm::Func_DelBtnClick);
    Func_GridBtn = speed("Func_GridBtn", "f", 0, &TGlobalCtrlForm::Func_GridBtnClick);
    UpTransposeBttn = speed("UpTransposeBttn", "+", 0, &TGlobalCtrlForm::UpTransposeBttnClick);
    DownTransposeBttn = speed("DownTransposeBttn", "-", 0, &TGlobalCtrlForm::DownTransposeBttnClick);
    SaveTextBttn = speed("SaveTextBttn", "T", 0, &TGlobalCtrlForm::SaveTextBttnClick);
    TextWin = new QPlainTextEdit(this);
    TextWin->setObjectName("TextWin");
    TextWin->setReadOnly(true);
    TextWin->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextWin->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Sends the text window's events through this form's eventFilter first, so keys can be handled
    // here although the widget itself is read-only.
    TextWin->installEventFilter(this);
    TextWin->hide();
    ScoreLabel = new QLabel(QStringLiteral("}"), this);
    OrvLabel = new QLabel(QStringLiteral("y"), this);
    for (QLabel* l : {ScoreLabel, OrvLabel})
        l->setAttribute(Qt::WA_TranslucentBackground);
    ScoreLabel->setStyleSheet(QStringLiteral("color: #852521"));
    OrvLabel->setStyleSheet(QStringLiteral("color: #4D4D4D"));

    // FormCreate
    ShowView(MainSettingInt(globalsetting::ViewKind, MixerView), true);
    Translate();
    m_transposition = StepTransposition(MainSettingInt(globalsetting::ChordTransposition, 0), 0);
    // Translate has already built this caption, but while m_transposition still held its initial
    // 0. It is built again now that the stored transposition has been loaded.
    UpdateChordsCaption();
}

// Closes the text tool while the form's members still exist. The buttons and views are child
// widgets and are deleted later by the QWidget destructor.
TGlobalCtrlForm::~TGlobalCtrlForm() { CloseKaraokeTool(); }

void TGlobalCtrlForm::Translate()
{
    auto hint = [](QWidget* w, int text) { w->setToolTip(QString::fromStdString(GetLangTextE(text))); };
    MixerBttn->SetCaption(GetLangTextE(6120));
    hint(MixerBttn, 6121);
    TempoBttn->SetCaption(GetLangTextE(6122));
    hint(TempoBttn, 6123);
    KaraokeBttn->SetCaption(GetLangTextE(6124));
    hint(KaraokeBttn, 6125);
    // The chords caption is stored instead of being set on the button, because UpdateChordsCaption
    // writes the button's text and needs the base caption again whenever the transposition
    // changes.
    m_chordsCaption = GetLangTextE(6126);
    hint(ChordsBttn, 6127);
    hint(UpTransposeBttn, 6128);
    hint(DownTransposeBttn, 6129);
    SaveTextBttn->setToolTip(QString::fromStdString(GetLangTextE(6132) + "..."));
    m_textFilterName = GetLangTextE(6135);
    UpdateChordsCaption();
}

// ---------------------------------------------------------------- views

void TGlobalCtrlForm::freeViews()
{
    // Each pointer is nulled right after its delete, since the rest of the form takes a non-null
    // m_lane, m_scale or m_mixer to mean that this view is showing. On the first call all three
    // are null, which delete accepts.
    delete m_lane;
    m_lane = nullptr;
    delete m_scale;
    m_scale = nullptr;
    delete m_mixer;
    m_mixer = nullptr;
    TextWin->hide();
    for (TQx_SpeedBttn* b : {UpTransposeBttn, DownTransposeBttn, SaveTextBttn}) {
        b->setEnabled(false);
        b->setToolTipDuration(0);
    }
    Func_GridBtn->hide();
    // Resets the text state with the views: -1 means no text view, so TextHasFocus answers false,
    // and no item stays marked as current.
    m_textView = -1;
    m_currentItem = nullptr;
}

// Tears down and rebuilds even when the kind is already showing, so any pointer obtained from
// Mixer(), TempoLane() or Scale() is invalid after this call. With noLayout the new widgets keep
// their default geometry until LayoutControls runs.
void TGlobalCtrlForm::ShowView(int kind, bool noLayout)
{
    // A stored kind outside the four views (the hidden Volume button's)
    // would leave a window without a view whose buttons act on nothing.
    kind = ShownViewKind(kind);
    freeViews();
    switch (kind) {
    case MixerView:
        m_mixer = new TMixerWin(this, *this);
        m_mixer->SetSong(m_song);
        m_mixer->show();
        MixerBttn->SetDown(true);
        // In the mixer these two buttons scroll the strips, so they leave their group and must not
        // stay pressed. The tempo view puts them back into group 2, where one of them is held down
        // as the current tool.
        for (TQx_SpeedBttn* b : {Func_DelBtn, Func_InsBtn}) {
            b->SetGroupIndex(0);
            b->SetAllowAllUp(true);
            b->SetDown(false);
            b->show();
        }
        Func_DelBtn->SetCaption("<");
        Func_InsBtn->SetCaption(">");
        break;
    case TempoView:
        m_lane = new TCtrlRoll(this);
        m_lane->setObjectName("TempoLane");
        m_lane->SetZoom(MainSettingInt(globalsetting::TempoZoom, 24));
        m_lane->SetSong(m_song);
        m_lane->SetTempoLane();
        m_lane->SetTempoHost(this);
        // The new lane missed the earlier SetStartBar and SetPlayPosition calls, so it is given
        // the remembered bar and the current play position here.
        m_lane->SetStartBar(m_startBar);
        m_lane->MovePlayCursor(m_tape.GetPlayPosition());
        m_lane->show();
        m_scale = new TCtrlMetric(this);
        m_scale->setObjectName("TempoScale");
        m_scale->SetScaleKind(TempoScaleKind);
        m_scale->show();
        for (TQx_SpeedBttn* b : {Func_DelBtn, Func_InsBtn}) {
            b->SetGroupIndex(2);
            b->SetAllowAllUp(false);
            b->show();
        }
        Func_InsBtn->SetDown(true);
        Func_InsBtn->SetCaption("+");
        Func_DelBtn->SetCaption("-");
        Func_GridBtn->show();
        TempoBttn->SetDown(true);
        break;
    // ShownViewKind has already replaced kinds outside the four views, so what arrives here is the
    // karaoke or the chord view.
    default: showTextView(kind); break;
    }
    if (!noLayout)
        LayoutControls();
}

void TGlobalCtrlForm::viewButtonClick(int kind)
{
    // Only a click on a view button stores the kind as the setting; SetViewKind switches the view
    // without touching it.
    SetMainSettingInt(globalsetting::ViewKind, kind);
    ShowView(kind, false);
}

int TGlobalCtrlForm::GetViewKind() const
{
    // The pressed button is the record of the current view; no separate field holds it. A view
    // that fails to press its button would therefore be reported wrongly.
    if (MixerBttn->Down())
        return MixerView;
    if (TempoBttn->Down())
        return TempoView;
    if (KaraokeBttn->Down())
        return KaraokeView;
    if (ChordsBttn->Down())
        return ChordView;
    return NoView;
}

void TGlobalCtrlForm::SetViewKind(int kind)
{
    // Mapped before the comparison: an out-of-range kind would otherwise never equal the current
    // one and would rebuild the view on every call.
    kind = ShownViewKind(kind);
    if (kind != GetViewKind())
        ShowView(kind, false);
}

void TGlobalCtrlForm::SetViewButton(int kind)
{
    // Changes the pressed button only. The view objects stay as they are, so GetViewKind can
    // differ from what is shown until ShowView runs.
    TQx_SpeedBttn* b = kind == MixerView     ? MixerBttn
                       : kind == TempoView   ? TempoBttn
                       : kind == KaraokeView ? KaraokeBttn
                       : kind == ChordView   ? ChordsBttn
                                             : GlobalBttn;
    b->SetDown(true);
}

// ---------------------------------------------------------------- layout and legend

void TGlobalCtrlForm::LayoutControls()
{
    // b is the height of a row of view buttons and f that of a function button. With H = 364, b is
    // 350 / 5 = 70 and f is 358 / 3 = 119, so the rows start at 0, 70, 140 and 210.
    const int H = height(), W = width(), b = (H - 14) / 5, f = (H - 6) / 3;
    MixerBttn->setGeometry(m_buttonLeft, 0, 168, b);
    TempoBttn->setGeometry(m_buttonLeft, b, 168, b);
    // 143 pixels from the left margin of 2 end at 145, where the text button starts; that one ends
    // at 170, level with the 168 pixel wide buttons above.
    KaraokeBttn->setGeometry(m_buttonLeft, 2 * b, 143, b);
    SaveTextBttn->setGeometry(145, 2 * b, 25, b);
    UpTransposeBttn->setGeometry(m_buttonLeft, 3 * b, 25, b);
    ChordsBttn->setGeometry(26, 3 * b, 119, b);
    DownTransposeBttn->setGeometry(145, 3 * b, 25, b);
    ScoreLabel->move(ScoreLabel->x(), H - 168);
    OrvLabel->move(OrvLabel->x(), H - 153);
    if (m_lane) {
        // The lane starts where the scale ends (210 + 45 = 255) and stops at W - 25, clear of the
        // function buttons at W - 20.
        m_lane->setGeometry(255, 0, W - 280, H);
        m_lane->UpdateLayout();
    }
    if (m_scale)
        m_scale->setGeometry(210, 0, 45, H);
    // isVisibleTo asks whether the text window would show if the form did, so the layout is also
    // right while the form itself is still hidden.
    if (TextWin->isVisibleTo(this))
        TextWin->setGeometry(211, 0, W - 212, H - 5);
    if (m_mixer)
        m_mixer->SetStripBounds(211, 0, W - 232, H);
    Func_InsBtn->setGeometry(W - 20, 0, 20, f);
    Func_DelBtn->setGeometry(W - 20, f, 20, f);
    Func_GridBtn->setGeometry(W - 20, 2 * f + 2, 20, f);
    update();
}

void TGlobalCtrlForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutControls();
}

void TGlobalCtrlForm::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    QPainter painter(this);
    plat::PainterCanvas c(&painter, logicalDpiX(), true);
    const int H = height();
    auto band = [&](plat::TColor col, int top, int bottom) {
        c.Brush.Color = col;
        c.FillRect({175, top, 207, bottom});
    };
    // The coloured legend belongs to the mixer strips; the other views get a plain strip between x
    // 175 and 207.
    if (!m_mixer) {
        band(FormColour, 0, H);
        return;
    }
    // Bands and labels are measured from the bottom edge, so extra height goes to the top band.
    // With H = 500 the second band runs from 119 to 240, and the "Chs" baseline lies inside it at
    // 500 - 367 = 133.
    band(FormColour, 0, H - 381);
    band(0xABB4B8, H - 381, H - 260);
    band(0xC3CCD0, H - 260, H - 204);
    band(FormColour, H - 204, H - 140);
    band(0xC3CCD0, H - 140, H);
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_BASELINE);
    c.Font.Color = plat::clBlack;
    const std::pair<const char*, int> labels[] = {{"Chs", 367}, {"Rev", 314}, {"Pan", 258},  {"Boost", 202},
                                                  {"Mute", 182}, {"Solo", 162}, {"Inst", 138}, {"Chn", 118},
                                                  {"Vol", 78},   {"On", 23}};
    for (const auto& [text, up] : labels)
        c.TextOut(180, H - up, text);
}

// ---------------------------------------------------------------- the tape pane's calls

void TGlobalCtrlForm::SetSong(TTapeSong* song)
{
    m_song = song;
    if (m_mixer) {
        // The song's mixer values are updated before the mixer receives the song, so that the
        // strips start from current values. Without a library this step is skipped and the song is
        // still set.
        if (m_song)
            if (const TInstrLib* lib = m_tape.Library())
                m_song->UpdateMixerValues(*lib, 0);
        m_mixer->SetSong(m_song);
    }
    if (m_lane)
        m_lane->SetSong(m_song);
    if (TextWin->isVisibleTo(this))
        showTextView(KaraokeBttn->Down() ? KaraokeView : ChordView);
}

void TGlobalCtrlForm::SetStartBar(int bar)
{
    m_startBar = bar;
    if (m_lane)
        m_lane->SetStartBar(bar);
}

void TGlobalCtrlForm::SetZoom(double ticksPerPixel)
{
    m_zoom = ticksPerPixel;
    // A zoom of zero or less is remembered but not passed to the lane, which keeps its previous
    // scale.
    if (m_lane && ticksPerPixel > 0)
        m_lane->SetZoom(ticksPerPixel);
}

// Both ends start at -1, and Func_GridBtnClick takes a negative start as no range.
void TGlobalCtrlForm::SetRange(std::int32_t from, std::int32_t to) { m_rangeFrom = from, m_rangeTo = to; }

void TGlobalCtrlForm::SetPlayPosition(std::int32_t tick)
{
    if (m_lane)
        m_lane->MovePlayCursor(tick);
    highlightTextItem(tick);
}

void TGlobalCtrlForm::RefreshLane()
{
    if (m_lane)
        m_lane->Invalidate();
}

void TGlobalCtrlForm::ClearMarks()
{
    if (m_song)
        m_song->MarkedList.UnmarkAll();
    RefreshLane();
}

bool TGlobalCtrlForm::TextVisible() const { return TextWin->isVisibleTo(this); }

// The karaoke text breaks and joins lines with Delete and its modifiers.
bool TGlobalCtrlForm::TextHasFocus() const { return m_textView == KaraokeView && TextWin->hasFocus(); }

void TGlobalCtrlForm::ScrollText(bool up)
{
    if (!TextVisible())
        return;
    QScrollBar* bar = TextWin->verticalScrollBar();
    // The bar of a QPlainTextEdit counts in lines, so this moves by one line; setValue clamps at
    // both ends.
    bar->setValue(bar->value() + (up ? -1 : 1));
}

void TGlobalCtrlForm::RedrawMixer()
{
    // Like the other mixer calls below, this does nothing in other views. Nothing is queued: a
    // mixer built later reads its state from the song.
    if (m_mixer)
        m_mixer->RedrawStrips();
}

void TGlobalCtrlForm::RedrawStrip(int track, bool soloChanged)
{
    if (m_mixer)
        m_mixer->RedrawTrack(track, soloChanged, false);
}

void TGlobalCtrlForm::RedrawController(int track, int controller)
{
    if (m_mixer)
        m_mixer->RedrawController(track, controller);
}

void TGlobalCtrlForm::RedrawVolume(int track)
{
    if (m_mixer)
        m_mixer->DrawVolume(track);
}

void TGlobalCtrlForm::HighlightTrack(int track)
{
    if (m_mixer)
        m_mixer->Highlight(track);
}

void TGlobalCtrlForm::DecayMeters()
{
    if (m_mixer)
        m_mixer->DecayMeters();
}

void TGlobalCtrlForm::ClearMeters()
{
    if (m_mixer)
        m_mixer->ClearMeters();
}

void TGlobalCtrlForm::RaiseMeter(int track, int level)
{
    if (m_mixer)
        m_mixer->RaiseTrackMeter(track, level);
}

// ---------------------------------------------------------------- function buttons and tempo edits

void TGlobalCtrlForm::Func_InsBtnClick()
{
    // The button's meaning follows the view: scroll in the mixer, pick the drawing tool in the
    // tempo lane, nothing in a text view.
    if (m_mixer)
        m_mixer->ScrollForward();
    else if (m_lane)
        m_lane->SetDrawTool();
}

void TGlobalCtrlForm::Func_DelBtnClick()
{
    if (m_mixer)
        m_mixer->ScrollBack();
    else if (m_lane)
        m_lane->SetEraseTool();
}

void TGlobalCtrlForm::Func_GridBtnClick()
{
    // A missing range, lane or song all end in the same message, so the code after this may
    // dereference m_song.
    if (m_rangeFrom < 0 || !m_lane || !m_song) {
        ShowMessageDlgById(this, TextCaption, TextNoRange, 0);
        return;
    }
    TTempoFunktDlg dlg(this);
    dlg.Setup(*m_song, m_rangeFrom, m_rangeTo);
    // Places the dialog to the left of the button, in screen coordinates. With the button at (780,
    // 240) and a dialog of 300 by 200, its corner is at (460, 60) within the form.
    dlg.move(mapToGlobal(QPoint(Func_GridBtn->x() - dlg.width() - 20, Func_GridBtn->y() - dlg.height() + 20)));
    if (dlg.ShowModal() != plat::mrOk)
        return;
    ApplyTempoFade(dlg.StartTempo(), dlg.EndTempo(), dlg.TempoStep());
}

void TGlobalCtrlForm::ApplyTempoFade(int startTempo, int endTempo, int step)
{
    // Uses the range last given to SetRange and does not check it; Func_GridBtnClick does that
    // before calling. An empty fade leaves the tempo list untouched.
    const std::vector<TTempoEntry> entries = TempoFade(m_rangeFrom, m_rangeTo, startTempo, endTempo, step);
    if (entries.empty())
        return;
    m_tape.ChangeTempoList(TempoReplace, entries);
    m_tape.RefreshAfterTempoEdit(panecode::Global);
    RefreshLane();
}

void TGlobalCtrlForm::ApplyTempoCurve(const std::vector<TDrawnPoint>& points, std::int32_t startTick,
                                      double pixelsPerBpm, double ticksPerPixel)
{
    // The drag's points are thinned into tempo entries first. If none remain, neither the list
    // change nor the refresh takes place.
    const std::vector<TTempoEntry> kept = ThinTempoCurve(points, startTick, pixelsPerBpm, ticksPerPixel);
    if (kept.empty())
        return;
    m_tape.ChangeTempoList(TempoReplace, kept);
    m_tape.RefreshAfterTempoEdit(panecode::Global);
}

void TGlobalCtrlForm::DeleteTempoRange(int firstX, int lastX, std::int32_t startTick, double ticksPerPixel)
{
    // A deletion is passed as two entries that carry only the ticks of its ends; the other fields
    // keep their defaults.
    std::vector<TTempoEntry> range(2);
    range[0].Tick = LaneTick(firstX, startTick, ticksPerPixel);
    range[1].Tick = LaneTick(lastX, startTick, ticksPerPixel);
    m_tape.ChangeTempoList(TempoDelete, range);
    m_tape.RefreshAfterTempoEdit(panecode::Global);
}

void TGlobalCtrlForm::MoveTempoEntries(const std::vector<TTempoEntry>& moves)
{
    // Does not refresh, unlike ChangeTempoValues below. The overload taking the lane's list
    // refreshes itself, and other callers must do so too.
    if (!moves.empty())
        m_tape.ChangeTempoList(TempoMove, moves);
}

void TGlobalCtrlForm::ChangeTempoValues(const std::vector<TTempoEntry>& values)
{
    if (values.empty())
        return;
    m_tape.ChangeTempoList(TempoValues, values);
    m_tape.RefreshAfterTempoEdit(panecode::Global);
}

void TGlobalCtrlForm::ClearEventSelection() { m_tape.ClearEventSelection(); }

void TGlobalCtrlForm::DeleteTempoRange(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick,
                                       double ticksPerPixel)
{
    if (points.empty())
        return;
    // The drag may run in either direction, so the ends are the smallest and largest x and not the
    // first and last point: x values 40, 12, 30 give 12 to 40. The iterators can be dereferenced
    // because an empty list has returned above.
    const auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                              [](const grafic::TLanePoint& a, const grafic::TLanePoint& b) {
                                                  return a.X < b.X;
                                              });
    DeleteTempoRange(lo->X, hi->X, startTick, ticksPerPixel);
}

void TGlobalCtrlForm::MoveTempoEntries(std::unique_ptr<TZorList<TGlobalObj>> moves)
{
    // Each move: the old tick, the new tick and the tempo it carries.
    std::vector<TTempoEntry> entries;
    // The pointer is tested in the loop condition, so a null list counts as empty. The entries are
    // copied out, and the list is freed when the method returns.
    for (int i = 0; moves && i < moves->Count(); ++i) {
        const TGlobalObj& m = *moves->Items(i);
        TTempoEntry e;
        e.Tick = m.First;
        e.SecondTick = m.Second;
        e.Value = m.Third;
        entries.push_back(e);
    }
    MoveTempoEntries(entries);
    // Runs even when there was nothing to move.
    m_tape.RefreshAfterTempoEdit(panecode::Global);
}

void TGlobalCtrlForm::ChangeTempoValues(std::unique_ptr<TZorList<TGlobalObj>> changes)
{
    // Each change: the tick, the new tempo and the old one.
    std::vector<TTempoEntry> entries;
    for (int i = 0; changes && i < changes->Count(); ++i) {
        // The fields are laid out differently from a move: Second is the new tempo here, not a
        // tick, and Third is the old tempo, kept as SavedValue.
        const TGlobalObj& c = *changes->Items(i);
        TTempoEntry e;
        e.Tick = c.First;
        e.Value = c.Second;
        e.SavedValue = c.Third;
        entries.push_back(e);
    }
    ChangeTempoValues(entries);
}

// ---------------------------------------------------------------- the mixer's services

void TGlobalCtrlForm::TrackCommand(int command, int track, bool refresh)
{
    // Commands from 15 upwards are dropped silently.
    if (command < 15)
        m_tape.TrackHeaderCommand(command, track, refresh);
}

void TGlobalCtrlForm::RelocateAndTrackCommand(int command, int track)
{
    // The song position is set to the play position before the command runs, so the command
    // already finds the new position.
    m_tape.SetSongPosition(m_tape.GetPlayPosition());
    m_tape.TrackHeaderCommand(command, track, true);
}

void TGlobalCtrlForm::CommitControllerValue(int track, int controller, int value)
{
    auto record = std::make_unique<TUndoBasisObject>(TextControllerValue, 0, ukind::Compound);
    m_tape.AddVolumeChange(*record, track, value, controller);
    // If AddVolumeChange saved nothing, the record is discarded here and no empty step enters the
    // undo list. Otherwise ownership passes to the tape.
    if (record->Saved.Count() > 0)
        m_tape.ExecuteUndoable(std::move(record));
}

void TGlobalCtrlForm::SnapshotTrackHeader(int track)
{
    if (!m_song)
        return;
    // The track's header is recorded into the undo entry before the entry is handed over, so the
    // caller should take the snapshot before changing the header.
    auto record = std::make_unique<TUndoBasisObject>(parttext::TrackSettings, 0, ukind::Compound);
    PartTrackAction_RecordTrackHeader(record.get(), *m_song, track);
    m_tape.ExecuteUndoable(std::move(record));
}

// Can be null; SetSong tests the same pointer before using it.
const TInstrLib* TGlobalCtrlForm::MixerLibrary() const { return m_tape.Library(); }
