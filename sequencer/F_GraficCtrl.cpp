/*
 * Shows one side of a single part at a time, either its notes in a score strip or its velocities,
 * pitch bend, controller or pressure values in a lane, and turns drawing there into edits. Load
 * sets song, track, part and zoom; the view handlers then set m_view, which the drawing and
 * erasing methods read to choose the event kind. Edits are gathered in lists and handed to the
 * container, mostly through handNotes and handEvents, which drop empty lists. m_drumFlag is 2 for
 * a drum track and otherwise 1. View, controller number and insert velocity live in the main
 * settings and are read back from there.
 */
#include "sequencer/F_GraficCtrl.h"

#include <algorithm>

#include <QLabel>
#include <QResizeEvent>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "render/K_FixScore.h"
#include "sequencer/D_CtrlWahl.h"
#include "sequencer/F_Editor.h"
#include "sequencer/F_HostedPanes.h"
#include "sequencer/k_Orv.h"
#include "song/u_TapeO.h"

using namespace grafic;

namespace {
// Goes along with every edit this form hands to the container.
constexpr int ChangeCode = 11;
// Language texts.
constexpr int TextNotenHint = 6100, TextKeyVolHint = 6101, TextKeyVol = 6112, TextEinzelHint = 6102,
              TextPitchHint = 6103, TextCtrlHint = 6104, TextChangeCtrlHint = 6105, TextKeyPressHint = 6106,
              TextChangePressureHint = 6107, TextInsHint = 6108, TextDelHint = 6109, TextGridHint = 6110,
              TextNoten = 6111, TextPitch = 6113, TextChannelPressure = 6114, TextKeyPressure = 6115,
              TextVelocityHint = 6116, TextDeltaHint = 6117, TextMarkedHint = 6118;
} // namespace

TGraficCtrlForm::TGraficCtrlForm(TEditorForm* container) : QWidget(container), m_container(container)
{
    SetupLeastPaneWindow(*this, "GraficCtrlEditor");
    // Builds one speed button. Buttons sharing a positive group exclude each other: group 1 holds
    // the views, group 2 insert and delete. Each negative group has a single button, which
    // AllowAllUp lets the user release again, so it works as a switch.
    auto speed = [this](const char* name, const char* caption, int group, void (TGraficCtrlForm::*click)()) {
        auto* b = new TQx_SpeedBttn(this);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->SetGroupIndex(group);
        if (group < 0)
            b->SetAllowAllUp(true);
        b->OnClick = [this, click](QObject*) { (this->*click)(); };
        return b;
    };
    NotenBttn = speed("NotenBttn", "_Noten", 1, &TGraficCtrlForm::NotenBttnClick);
    KeyVolBttn = speed("KeyVolBttn", "_Key Vol.", 1, &TGraficCtrlForm::KeyVolBttnClick);
    EinzelVolBttn = speed("EinzelVolBttn", "1", -1, &TGraficCtrlForm::EinzelVolBttnClick);
    PitchBttn = speed("PitchBttn", "_PitchBend", 1, &TGraficCtrlForm::PitchBttnClick);
    CtrlBttn = speed("CtrlBttn", "Volume", 1, &TGraficCtrlForm::CtrlBttnClick);
    KeyPressBttn = speed("KeyPressBttn", "_ChnPrs", 1, &TGraficCtrlForm::KeyPressBttnClick);
    ChangePressureBtn = speed("ChangePressureBtn", "K", -2, &TGraficCtrlForm::ChangePressureBtnClick);
    Func_InsBtn = speed("Func_InsBtn", "+", 2, &TGraficCtrlForm::Func_InsBtnClick);
    Func_DelBtn = speed("Func_DelBtn", "-", 2, &TGraficCtrlForm::Func_DelBtnClick);
    Func_GridBtn = speed("Func_GridBtn", "f", -3, &TGraficCtrlForm::Func_GridBtnClick);
    Func_CompressorBtn = speed("Func_CompressorBtn", "c", -4, &TGraficCtrlForm::Func_CompressorBtnClick);
    ChangeCtrlBttn = new TQx_TextBttn(this);
    ChangeCtrlBttn->setObjectName("ChangeCtrlBttn");
    ChangeCtrlBttn->SetCaption("...");
    ChangeCtrlBttn->OnClick = [this](QObject*) { ChangeCtrlBttnClick(); };
    InsertVelScroller = new TScrollComponent(this);
    InsertVelScroller->setObjectName("InsertVelScroller");
    InsertVelScroller->SetScrollKind(gkVerticalBar);
    // Starts at 1 because a MIDI note-on with velocity 0 means note-off.
    InsertVelScroller->SetMinValue(1);
    InsertVelScroller->SetMaxValue(127);
    // Acts on release, so a whole drag makes one edit and not one for every value passed.
    InsertVelScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        InsertVelScrollerMouseUp();
    };
    InsVolLabel = new QLabel(QStringLiteral("Vel."), this);
    DeltaScroller = new TScrollComponent(this);
    DeltaScroller->setObjectName("DeltaScroller");
    DeltaScroller->SetScrollKind(gkVerticalBar);
    DeltaScroller->SetMinValue(-50);
    DeltaScroller->SetMaxValue(50);
    DeltaScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        DeltaScrollerMouseUp();
    };
    DeltaVolScrollerLabel = new QLabel(QStringLiteral("%"), this);

    // FormCreate
    m_lane = new TCtrlRoll(this);
    m_lane->SetLaneHost(this);
    m_lane->SetLane(Velocity, -1, 1);
    m_scale = new TCtrlMetric(this);
    m_strip = new TFixScoreEditor(this);
    m_strip->hide();
    EnableFunctions(false, false);
    // Needs all the buttons in place, and fills m_texts, which later caption and tooltip changes
    // read.
    Translate();
    // The stored number is limited before use, so a setting outside the scroller's range cannot
    // reach it.
    InsertVelScroller->SetValue(std::clamp(MainSettingInt(ctrlsetting::InsertVelocity, 90), 1, 127));
    DeltaScroller->SetValue(0);
    m_controller = std::clamp(MainSettingInt(ctrlsetting::Controller, 7), 0, 127);
    resize(10, 10);
}

TGraficCtrlForm::~TGraficCtrlForm() = default;

void TGraficCtrlForm::Translate()
{
    auto hint = [](QWidget* w, int text) { w->setToolTip(QString::fromStdString(GetLangTextE(text))); };
    hint(NotenBttn, TextNotenHint);
    hint(KeyVolBttn, TextKeyVolHint);
    KeyVolBttn->SetCaption(GetLangTextE(TextKeyVol));
    hint(EinzelVolBttn, TextEinzelHint);
    hint(PitchBttn, TextPitchHint);
    hint(CtrlBttn, TextCtrlHint);
    hint(ChangeCtrlBttn, TextChangeCtrlHint);
    hint(KeyPressBttn, TextKeyPressHint);
    hint(ChangePressureBtn, TextChangePressureHint);
    hint(Func_InsBtn, TextInsHint);
    hint(Func_DelBtn, TextDelHint);
    hint(Func_GridBtn, TextGridHint);
    NotenBttn->SetCaption(GetLangTextE(TextNoten));
    PitchBttn->SetCaption(GetLangTextE(TextPitch));
    // These four are kept because they change at run time: the first two are the caption of
    // KeyPressBttn, the last two the tooltip of InsertVelScroller.
    m_texts[0] = GetLangTextE(TextChannelPressure);
    m_texts[1] = GetLangTextE(TextKeyPressure);
    m_texts[2] = GetLangTextE(TextVelocityHint);
    m_texts[3] = GetLangTextE(TextMarkedHint);
    // Follows the switch's present state, so translating again does not reset the caption.
    KeyPressBttn->SetCaption(ChangePressureBtn->Down() ? m_texts[1] : m_texts[0]);
    InsertVelScroller->setToolTip(QString::fromStdString(m_texts[2]));
    hint(DeltaScroller, TextDeltaHint);
}

// ---------------------------------------------------------------- layout

void TGraficCtrlForm::LayoutControls()
{
    // a is the height of the five rows on the left, b that of the three buttons on the right. A
    // height of 100 gives 20 and 32.
    const int W = width(), H = height(), a = H / 5, b = (H - 2) / 3;
    NotenBttn->setGeometry(2, 0, 120, a);
    EinzelVolBttn->setGeometry(2, a, 22, a);
    KeyVolBttn->setGeometry(23, a, 99, a);
    PitchBttn->setGeometry(2, 2 * a, 120, a);
    ChangeCtrlBttn->setGeometry(2, 3 * a, 22, a);
    CtrlBttn->setGeometry(23, 3 * a, 99, a);
    ChangePressureBtn->setGeometry(2, 4 * a, 22, a);
    KeyPressBttn->setGeometry(23, 4 * a, 99, a);
    m_scale->setGeometry(172, 0, 38, H);
    // The lane starts at 210, and 22 pixels stay free on the right. A width of 600 gives 368, so
    // it ends at 578, two pixels before the buttons. A form narrower than 233 still gets one pixel
    // and no negative width.
    m_lane->setGeometry(210, 0, std::max(W - 232, 1), H);
    // Same rectangle as the lane, since one of the two is hidden while the other is shown.
    m_strip->SetBoundsAndRedraw(210, 0, std::max(W - 232, 1), H);
    Func_InsBtn->setGeometry(W - 20, 0, 20, b);
    Func_DelBtn->setGeometry(W - 20, b, 20, b);
    Func_GridBtn->setGeometry(W - 20, 2 * b, 20, b);
    // Shares the place of Func_GridBtn; EnableFunctions shows one and hides the other.
    Func_CompressorBtn->setGeometry(W - 20, 2 * b, 20, b);
    InsertVelScroller->setGeometry(124, 0, 22, H);
    InsVolLabel->move(126, 0);
    DeltaScroller->setGeometry(148, 0, 22, H);
    DeltaVolScrollerLabel->move(153, 0);
    m_lane->UpdateLayout();
}

void TGraficCtrlForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutControls();
}

// ---------------------------------------------------------------- loading

void TGraficCtrlForm::controllerOfDevice(int& number, int& rangeKind, std::string& name) const
{
    // These are the results when no device can be found: the stored number, range kind 1 and an
    // empty name. Callers can tell from the empty name that nothing was looked up successfully.
    number = std::clamp(MainSettingInt(ctrlsetting::Controller, 7), 0, 127);
    rangeKind = 1;
    name.clear();
    if (!m_song || m_track < 1 || m_track > 64)
        return;
    const TTrackHeader& h = m_song->Track(m_track);
    const TInstrLib* lib = m_container->Library();
    if (!lib || !h.Instrument)
        return;
    TResolvedInstr found;
    const int r = lib->ResolveInstrDef(*h.Instrument, found);
    // Results below 0 or from DeviceMissing upwards give no device to ask, so the defaults stay.
    if (r < 0 || r >= resolve::DeviceMissing || !found.Device)
        return;
    if (const TController* c = found.Device->FindControllerByNumber(number)) {
        rangeKind = c->GetRange();
        // Cuts the name to 12 bytes at most, to go on the button.
        name = c->EntryName().substr(0, 12);
    } else {
        // The device is known but lacks this controller, so the lane falls back to number 0. The
        // stored setting is not touched.
        number = 0;
    }
}

int TGraficCtrlForm::selectedDrumKey() const { return m_container->GetSelectedDrumKey(); }

void TGraficCtrlForm::Load(TTapeSong* song, int track, std::int32_t playPosition, double zoom, TPart* part)
{
    m_song = song, m_track = track, m_zoom = zoom, m_part = part;
    // ReloadKeepPart passes track -1 and no part to reach the unloaded state, in which the buttons
    // are disabled.
    const bool loaded = song && track >= 0 && part;
    for (QWidget* w : std::initializer_list<QWidget*>{NotenBttn, KeyVolBttn, PitchBttn, CtrlBttn, KeyPressBttn,
                                                      EinzelVolBttn, ChangeCtrlBttn, ChangePressureBtn})
        w->setEnabled(loaded);
    // Reset before the lookup, so a track without a sound family counts as melodic and does not
    // inherit the last track's value.
    m_drumFlag = 1;
    if (loaded) {
        const TTrackSound sound = ResolveTrackSound(m_container->Library(), *song, track);
        if (sound.Family)
            m_drumFlag = sound.Family->FamType == famkind::Drums ? 2 : 1;
        int number = 0, kind = 1;
        std::string name;
        controllerOfDevice(number, kind, name);
        // With no name found, the button keeps the caption it had.
        if (!name.empty())
            CtrlBttn->SetCaption(name);
    }
    m_lane->SetLibrary(m_container->Library());
    m_lane->SetPart(song, track, 1, 0, zoom, part);
    // Overrides the general enabling above: the single-key switch makes sense for drums only. A
    // filter of -1 lets all keys through.
    if (m_drumFlag == 2) {
        EinzelVolBttn->setEnabled(loaded);
        m_lane->SetKeyFilter(EinzelVolBttn->Down() ? selectedDrumKey() : -1);
    } else {
        EinzelVolBttn->setEnabled(false);
        m_lane->SetKeyFilter(-1);
    }
    m_lane->SetZoom(zoom);
    m_lane->UpdateLayout();
    m_lane->MovePlayCursor(playPosition);
    m_strip->SetPart(song, track, true, zoom, part);
    m_strip->ShowPositionCursor(playPosition);
    // Comes last because the view handlers use the song, part and drum flag set above. While
    // m_view is 0 the stored view is opened; any other value means a view is already chosen, and
    // it is kept.
    if (m_view == 0)
        selectView(std::clamp(MainSettingInt(ctrlsetting::ViewCode, Velocity), 0, 255));
}

void TGraficCtrlForm::ReloadKeepPart()
{
    // The part may have been removed since it was loaded, so it is looked for among the track's
    // parts before it is used again. If it is gone, the form is loaded empty.
    const bool still = m_song && m_part && m_track >= 1 && m_track <= 64 &&
                       m_song->Track(m_track).Parts.IndexOf(m_part) >= 0;
    if (still)
        Load(m_song, m_track, 0, m_zoom, m_part);
    else
        Load(m_song, -1, 0, m_zoom, nullptr);
}

// ---------------------------------------------------------------- views

void TGraficCtrlForm::showLane(int code, int keyFilter, int scaleKind)
{
    m_strip->hide();
    m_lane->show();
    m_scale->show();
    // Lane and scale get the same scale kind, so the figures beside the lane match the values
    // drawn in it.
    m_lane->SetLane(code, keyFilter, scaleKind);
    m_scale->SetScaleKind(scaleKind);
}

void TGraficCtrlForm::selectView(int code)
{
    // Presses the button and then runs its handler, so the result is the same as a click. An
    // unknown code changes nothing.
    switch (code) {
    case Notation: NotenBttn->SetDown(true), NotenBttnClick(); break;
    case Velocity: KeyVolBttn->SetDown(true), KeyVolBttnClick(); break;
    case PitchBend: PitchBttn->SetDown(true), PitchBttnClick(); break;
    case Controller: CtrlBttn->SetDown(true), CtrlBttnClick(); break;
    case ChannelPressure:
    case KeyPressure:
        // Has to be set before the handler runs, because KeyPressBttnClick reads this switch to
        // tell key pressure from channel pressure.
        ChangePressureBtn->SetDown(code == KeyPressure);
        KeyPressBttn->SetDown(true);
        KeyPressBttnClick();
        break;
    default: break;
    }
}

void TGraficCtrlForm::NotenBttnClick()
{
    m_view = Notation;
    InsertVelScroller->hide(), DeltaScroller->hide(), InsVolLabel->hide(), DeltaVolScrollerLabel->hide();
    m_lane->hide(), m_scale->hide();
    // RefreshLanes and MovePlayCursor skip the strip while it is hidden, so it is given the part
    // anew before it is shown.
    m_strip->SetPart(m_song, m_track, true, m_zoom, m_part);
    m_strip->show();
    ChangeCtrlBttn->setEnabled(false), EinzelVolBttn->setEnabled(false), ChangePressureBtn->setEnabled(false);
    SetMainSettingInt(ctrlsetting::ViewCode, Notation);
    EnableFunctions(false, false);
    Func_CompressorBtn->hide();
}

void TGraficCtrlForm::KeyVolBttnClick()
{
    m_view = Velocity;
    InsertVelScroller->show(), DeltaScroller->show(), InsVolLabel->show(), DeltaVolScrollerLabel->show();
    // The filter needs both a drum track and the pressed switch; a switch left down from a drum
    // track has no effect here on a melodic one.
    const bool single = m_drumFlag == 2 && EinzelVolBttn->Down();
    showLane(Velocity, single ? selectedDrumKey() : -1, 1);
    ChangeCtrlBttn->setEnabled(false), ChangePressureBtn->setEnabled(false);
    EinzelVolBttn->setEnabled(m_drumFlag == 2 && m_part);
    SetMainSettingInt(ctrlsetting::ViewCode, Velocity);
    EnableFunctions(false, true);
    // Insert and delete are disabled in this view, so the draw tool is chosen here. Otherwise an
    // eraser picked in another view would stay active with no button to leave it.
    m_lane->SetDrawTool();
    Func_InsBtn->SetDown(true);
}

void TGraficCtrlForm::PitchBttnClick()
{
    m_view = PitchBend;
    InsertVelScroller->hide(), DeltaScroller->hide(), InsVolLabel->hide(), DeltaVolScrollerLabel->hide();
    showLane(PitchBend, -1, 6);
    ChangeCtrlBttn->setEnabled(false), EinzelVolBttn->setEnabled(false), ChangePressureBtn->setEnabled(false);
    SetMainSettingInt(ctrlsetting::ViewCode, PitchBend);
    EnableFunctions(true, false);
}

void TGraficCtrlForm::CtrlBttnClick()
{
    m_view = Controller;
    InsertVelScroller->hide(), DeltaScroller->hide(), InsVolLabel->hide(), DeltaVolScrollerLabel->hide();
    int number = 0, kind = 1;
    std::string name;
    controllerOfDevice(number, kind, name);
    // Drawing and erasing use this number, so it must be the one the lane shows, including the
    // fallback to 0.
    m_controller = number;
    showLane(number, -1, kind);
    ChangeCtrlBttn->setEnabled(true), EinzelVolBttn->setEnabled(false), ChangePressureBtn->setEnabled(false);
    SetMainSettingInt(ctrlsetting::ViewCode, Controller);
    EnableFunctions(true, false);
}

void TGraficCtrlForm::KeyPressBttnClick()
{
    // One button serves two views; the small switch beside it decides which.
    const int code = ChangePressureBtn->Down() ? KeyPressure : ChannelPressure;
    m_view = code;
    InsertVelScroller->hide(), DeltaScroller->hide(), InsVolLabel->hide(), DeltaVolScrollerLabel->hide();
    showLane(code, -1, 1);
    ChangePressureBtn->setEnabled(true), ChangeCtrlBttn->setEnabled(false), EinzelVolBttn->setEnabled(false);
    SetMainSettingInt(ctrlsetting::ViewCode, code);
    EnableFunctions(true, false);
}

void TGraficCtrlForm::ChangePressureBtnClick()
{
    // With the score strip open there is no lane to switch.
    if (!m_lane->isVisible())
        return;
    const int code = ChangePressureBtn->Down() ? KeyPressure : ChannelPressure;
    KeyPressBttn->SetCaption(ChangePressureBtn->Down() ? m_texts[1] : m_texts[0]);
    m_view = code;
    // Changes the lane directly instead of going through KeyPressBttnClick, so the stored view
    // setting stays as it was.
    m_lane->SetLane(code, -1, 1);
}

void TGraficCtrlForm::EinzelVolBttnClick()
{
    if (m_drumFlag != 2 || !m_lane->isVisible())
        return;
    // Releasing the switch brings all keys back with -1.
    m_lane->SetKeyFilter(EinzelVolBttn->Down() ? selectedDrumKey() : -1);
}

void TGraficCtrlForm::ChangeCtrlBttnClick()
{
    if (!m_song || m_track < 1)
        return;
    TControllerWahlDlg dlg(this);
    dlg.Fill(m_song, m_track, MainSettingInt(ctrlsetting::Controller, 7), m_container->Library());
    // Its left 40 pixels right of the button, its bottom at the button's top.
    const QPoint at = CtrlBttn->mapToGlobal(QPoint(40, 0));
    dlg.move(at.x(), at.y() - dlg.height());
    // Cancelling leaves setting, caption and view as they were.
    if (dlg.ShowModal() != plat::mrOk)
        return;
    // Stored before CtrlBttnClick, which gets its number from this setting through
    // controllerOfDevice.
    SetMainSettingInt(ctrlsetting::Controller, dlg.SelectedNumber());
    CtrlBttn->SetCaption(dlg.SelectedName());
    CtrlBttn->SetDown(true);
    CtrlBttnClick();
}

void TGraficCtrlForm::SetDrumKey(int key)
{
    // The lane follows a new drum key only while it is showing the velocities of a single key.
    if (EinzelVolBttn->Down() && m_view == Velocity)
        m_lane->SetKeyFilter(key);
}

void TGraficCtrlForm::SetViewFlags(int code, bool singleKey)
{
    // If the view is already open, singleKey is ignored as well.
    if (code == m_view)
        return;
    // The switch goes down before selectView, because KeyVolBttnClick reads it to set the filter.
    // A false singleKey does not release it.
    if (code == Velocity && singleKey)
        EinzelVolBttn->SetDown(true), EinzelVolBttnClick();
    selectView(code);
}

void TGraficCtrlForm::GetViewFlags(int& code, bool& singleKey) const
{
    code = m_view;
    singleKey = EinzelVolBttn->Down();
}

void TGraficCtrlForm::Func_InsBtnClick() { m_lane->SetDrawTool(); }

void TGraficCtrlForm::Func_DelBtnClick() { m_lane->SetEraseTool(); }

void TGraficCtrlForm::EnableFunctions(bool enable, bool compressor)
{
    // enable rules insert, delete and grid. The compressor button does not depend on it and is
    // usable whenever it is shown, as in the velocity view, which passes false and true.
    Func_InsBtn->setEnabled(enable), Func_DelBtn->setEnabled(enable);
    if (compressor) {
        Func_CompressorBtn->show(), Func_CompressorBtn->setEnabled(true);
        Func_GridBtn->hide();
    } else {
        Func_CompressorBtn->hide(), Func_CompressorBtn->setEnabled(false);
        Func_GridBtn->show(), Func_GridBtn->setEnabled(enable);
    }
}

// ---------------------------------------------------------------- synchronisation

void TGraficCtrlForm::SetZoom(double zoom)
{
    // Kept for NotenBttnClick and ReloadKeepPart, which pass it on again later.
    m_zoom = zoom;
    m_lane->SetZoom(zoom);
    m_strip->SetZoom(m_strip->isVisible(), zoom);
}

void TGraficCtrlForm::ScrollToBar(std::int32_t bar)
{
    m_lane->SetStartBar(bar);
    m_strip->ScrollToBar(bar, m_strip->isVisible());
}

void TGraficCtrlForm::MovePlayCursor(std::int32_t tick)
{
    if (m_lane->isVisible())
        m_lane->MovePlayCursor(tick);
    if (m_strip->isVisible())
        m_strip->ShowPositionCursor(tick);
}

void TGraficCtrlForm::SetRange(std::int32_t from, std::int32_t to) { m_rangeStart = from, m_rangeEnd = to; }

void TGraficCtrlForm::RefreshLanes()
{
    // Only what is visible is redrawn; NotenBttnClick gives the strip its part again when it is
    // opened.
    if (m_lane->isVisible())
        m_lane->Invalidate();
    if (m_strip->isVisible())
        m_strip->Relayout();
}

bool TGraficCtrlForm::WheelOverLane(QPoint& screenPoint) const
{
    const QPoint p = m_lane->mapFromGlobal(screenPoint);
    if (!m_lane->isVisible() || !m_lane->rect().contains(p))
        return false;
    // The point is also the result: x stays and y moves to the lane's top edge. With the lane's
    // top at screen height 500, a pointer at 530 comes back as 500. When false is returned the
    // point is unchanged.
    screenPoint = m_lane->mapToGlobal(QPoint(p.x(), 0));
    return true;
}

void TGraficCtrlForm::SelectionCleared() { m_container->SelectionCleared(); }

void TGraficCtrlForm::ShowTrackPart(int track, TPart* part) { m_container->ShowTrackPart(track, part); }

// ---------------------------------------------------------------- velocity scrollers

void TGraficCtrlForm::RefreshVelocityScroller()
{
    // The scroller has two roles. Without marks it shows the velocity for new notes, with marks
    // that of the last marked note, and the tooltip tells which. If the marks hold no notes, the
    // value stays as it was.
    if (!m_song || !m_song->MarkedList.HasMarks()) {
        InsertVelScroller->SetValue(std::clamp(MainSettingInt(ctrlsetting::InsertVelocity, 90), 1, 127));
        InsertVelScroller->setToolTip(QString::fromStdString(m_texts[2]));
    } else {
        TNoteMsgList marked;
        m_container->CollectMarkedNotes(marked);
        if (marked.Count() > 0)
            InsertVelScroller->SetValue(marked.Last()->Velocity);
        InsertVelScroller->setToolTip(QString::fromStdString(m_texts[3]));
    }
    m_lane->Invalidate();
}

void TGraficCtrlForm::handNotes(int flag, std::unique_ptr<TNoteMsgList> notes)
{
    // An empty list or a missing part makes no edit, so callers can pass on whatever they gathered
    // without checking.
    if (!notes || notes->Count() == 0 || !m_part)
        return;
    m_container->HandNoteEdit(3, ChangeCode, flag, std::move(notes), m_part, m_track);
    m_lane->Invalidate();
}

void TGraficCtrlForm::InsertVelScrollerMouseUp()
{
    const int v = InsertVelScroller->GetValue();
    auto notes = std::make_unique<TNoteMsgList>();
    m_container->CollectMarkedNotes(*notes);
    // Nothing marked: the value becomes the velocity for new notes, and no note is changed.
    if (notes->Count() == 0) {
        m_container->SetInsertVelocity(v);
        SetMainSettingInt(ctrlsetting::InsertVelocity, v);
        return;
    }
    // All marked notes get the same absolute value. The scroller's range of 1 to 127 fits the
    // byte.
    for (int i = 0; i < notes->Count(); ++i)
        (*notes)[i]->Velocity = static_cast<std::uint8_t>(v);
    handNotes(1, std::move(notes));
}

void TGraficCtrlForm::DeltaScrollerMouseUp()
{
    if (!m_part)
        return;
    const int p = DeltaScroller->GetValue();
    // Zero percent would change nothing, so no edit is made.
    if (p == 0)
        return;
    const int key = m_drumFlag == 2 && EinzelVolBttn->Down() ? selectedDrumKey() : -1;
    auto notes = std::make_unique<TNoteMsgList>();
    m_container->CollectMarkedNotes(*notes);
    // Without marked notes the change applies to the whole part.
    if (notes->Count() == 0)
        m_container->CollectPartNotes(*notes);
    auto counted = std::make_unique<TNoteMsgList>();
    for (int i = 0; i < notes->Count(); ++i) {
        TNoteMsg& n = *(*notes)[i];
        // With the single-key switch down on a drum track, other keys are left out of the new list
        // and so out of the edit, even if they are marked.
        if (key >= 0 && n.Key != key)
            continue;
        // Each note is changed in relation to its own velocity, so differences in loudness are not
        // flattened as they are by InsertVelScroller.
        n.Velocity = static_cast<std::uint8_t>(DeltaVelocity(n.Velocity, p));
        counted->Add(std::make_unique<TNoteMsg>(n));
    }
    handNotes(1, std::move(counted));
    // The marked notes may have new velocities now, and the other scroller shows one of them.
    RefreshVelocityScroller();
}

// ---------------------------------------------------------------- drawn lines

TLaneMapping TGraficCtrlForm::mapping(std::int32_t startTick, double scale, double ticksPerPixel) const
{
    TLaneMapping map;
    map.StartTick = startTick;
    // Without a part, start and length are 0. The callers that build edits return early in that
    // case or have it stopped in handEvents.
    map.PartStart = m_part ? m_part->StartTick : 0;
    map.PartLength = m_part ? m_part->EndTick - m_part->StartTick : 0;
    map.TicksPerPixel = ticksPerPixel;
    map.Scale = scale;
    return map;
}

void TGraficCtrlForm::handEvents(int operation, std::vector<TCtrlMsg> events, int flag)
{
    if (events.empty() || !m_part)
        return;
    // The list owns its events, so each one is copied to the heap before the list is handed over.
    auto list = std::make_unique<TCtrlMsgList>();
    for (TCtrlMsg& e : events)
        list->Add(std::make_unique<TCtrlMsg>(e));
    m_container->HandPartNotes(operation, ChangeCode, std::move(list), flag, m_part, m_track);
    m_lane->Invalidate();
}

void TGraficCtrlForm::DrawnLineToVelocities(const std::vector<TLanePoint>& points, std::int32_t startTick,
                                            int keyFilter, double scale, double ticksPerPixel)
{
    if (!m_part)
        return;
    // The two vectors run in step: entry i of both is the same note. The velocities come back in
    // that order too, so a note that FindNoteAt cannot find must be left out of both.
    std::vector<TVelocityNote> notes;
    std::vector<TNoteFind> found;
    for (const auto& e : m_part->NoteList)
        for (const TMidiMsg& m : e->Messages)
            if (GetMsgKind(m) == 144)
                if (const TNoteFind n = m_part->NoteList.FindNoteAt(e->Tick, m.Data1)) {
                    notes.push_back({e->Tick, m.Data1});
                    found.push_back(n);
                }
    const std::vector<int> velocities = grafic::DrawnLineToVelocities(points, mapping(startTick, scale, ticksPerPixel),
                                                                      notes, keyFilter);
    auto list = std::make_unique<TNoteMsgList>();
    for (std::size_t i = 0; i < velocities.size(); ++i) {
        // A negative result means the line did not set this note, so it stays out of the edit.
        if (velocities[i] < 0)
            continue;
        // Works on a copy of the note, so the part's own data is not changed while the edit is
        // being built.
        TNoteMsg n = TFirstGridWindow::NoteOf(found[i]);
        n.Velocity = static_cast<std::uint8_t>(velocities[i]);
        list->Add(std::make_unique<TNoteMsg>(std::move(n)));
    }
    handNotes(0, std::move(list));
}

void TGraficCtrlForm::DrawnLineToEvents(const std::vector<TLanePoint>& points, std::int32_t startTick, double scale,
                                        double ticksPerPixel)
{
    const bool bend = m_view == PitchBend;
    // Sets how densely events may follow each other, by ticks and by value. Pitch bend has its own
    // two settings; both pairs default to 4 ticks and a value step of 1.
    const TThinning thin{MainSettingInt(bend ? ctrlsetting::BendMinTicks : ctrlsetting::MinTicks, 4),
                         MainSettingInt(bend ? ctrlsetting::BendMinValue : ctrlsetting::MinValue, 1)};
    int key = 60;
    // Key pressure belongs to one key, which the drawn line does not tell. It is the selected drum
    // key while the single-key switch is down, otherwise the marked key; if that gives 0 or less,
    // note 60 is used.
    if (m_view == KeyPressure) {
        const int source = EinzelVolBttn->Down() ? selectedDrumKey() : m_container->GetMarkedKey();
        key = source > 0 ? source : 60;
    }
    handEvents(1, grafic::DrawnLineToEvents(points, mapping(startTick, scale, ticksPerPixel), m_view, key, thin), 0);
}

void TGraficCtrlForm::DrawnCurveToControllers(const std::vector<TLanePoint>& points, std::int32_t startTick,
                                              double scale, double ticksPerPixel, int rangeKind)
{
    // Curves are drawn for controllers only, so the general thinning settings apply and the number
    // is the one CtrlBttnClick stored.
    const TThinning thin{MainSettingInt(ctrlsetting::MinTicks, 4), MainSettingInt(ctrlsetting::MinValue, 1)};
    handEvents(1,
               grafic::DrawnCurveToControllers(points, mapping(startTick, scale, ticksPerPixel), m_controller,
                                               rangeKind, thin),
               1);
}

void TGraficCtrlForm::EraseRange(const std::vector<TLanePoint>& points, std::int32_t startTick, double ticksPerPixel)
{
    // A range needs two ends. Velocities belong to notes and cannot be erased on their own, and
    // the notation view has no lane.
    if (points.size() < 2 || m_view == Velocity || m_view == Notation || !m_part)
        return;
    // The value scale is a dummy 1.0, because only ticks are read from this mapping.
    const TLaneMapping map = mapping(startTick, 1.0, ticksPerPixel);
    std::int32_t a = map.TickOf(points.front()), b = map.TickOf(points.back());
    // A drag from right to left gives the ends in reverse: 960 and 480 become a = 480 and b = 960.
    if (a > b)
        std::swap(a, b);
    const bool controller = m_view == Controller;
    // 176 is the MIDI control change status. For the other lanes the view code itself serves as
    // the status byte, and no controller number is needed.
    const auto status = static_cast<std::uint8_t>(controller ? 176 : m_view);
    const auto d1 = static_cast<std::uint8_t>(controller ? m_controller : 0);
    // The range travels as two messages that differ only in their tick, the first for its start
    // and the second for its end.
    handEvents(2, {TCtrlMsg(status, d1, 0, 255, 255, a, 2), TCtrlMsg(status, d1, 0, 255, 255, b, 2)},
               controller ? 1 : 0);
}

void TGraficCtrlForm::HandValueScale(std::unique_ptr<TNoteMsgList> notes, std::unique_ptr<TZorList<TCtrlMsg>> events)
{
    // Velocities belong to notes, so in this view only notes is used; in the others only events
    // is. The list that does not apply may be null.
    if (m_view == Velocity) {
        handNotes(1, std::move(notes));
        RefreshVelocityScroller();
        return;
    }
    // The null test comes first, so a missing list is treated like an empty one.
    if (events && events->Count() > 0 && m_part)
        m_container->HandPartNotes(3, ChangeCode, std::move(events), 1, m_part, m_track);
}

void TGraficCtrlForm::HandValueShift(std::unique_ptr<TZorList<TCtrlMsg>> events)
{
    if (events && events->Count() > 0 && m_part)
        m_container->HandPartNotes(4, ChangeCode, std::move(events), 1, m_part, m_track);
}

int TGraficCtrlForm::ControllerValueAt(std::int32_t tick) const
{
    if (!m_part)
        return 0;
    // Controller 7 is the channel volume, and the track is asked for it instead of the part's
    // events. It expects a song tick, while tick counts from the part's start: 480 in a part
    // starting at 1920 asks for 2400.
    if (m_view == Controller && m_controller == 7 && m_song && m_track >= 1 && m_container->Library())
        return m_song->Track(m_track).GetVolumeAt(*m_container->Library(), zor::checkedAdd(m_part->StartTick, tick));
    // The last matching event up to the tick wins, and before the first one the value is 0. With
    // 40 at tick 0 and 90 at tick 480, tick 479 gives 40 and tick 500 gives 90.
    int value = 0;
    for (const auto& e : m_part->CtrlList) {
        // Ending the search here relies on the list being sorted by tick.
        if (e->Tick > tick)
            break;
        for (const TMidiMsg& m : e->Messages) {
            // The low four bits of a MIDI status byte hold the channel; without them an event
            // matches on any channel.
            const int status = m.Status & 0xF0;
            if (m_view == Controller && status == 176 && m.Data1 == m_controller)
                value = m.Data2;
            else if (m_view == ChannelPressure && status == 208)
                value = m.Data1;
            else if (m_view == KeyPressure && status == 160)
                value = m.Data2;
        }
    }
    return value;
}
