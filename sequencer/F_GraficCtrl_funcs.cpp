// The controller editor's compressor and controller functions: velocities
// mapped by the compressor dialog, and bend curves, trills and fades
// generated from the settings the function dialog stores.

#include "sequencer/F_GraficCtrl.h"

#include <algorithm>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "model/u_Part.h"
#include "sequencer/D_Compressor.h"
#include "sequencer/D_CtrlFunkWahl.h"
#include "sequencer/u_CtrlFunkWahl.h"
#include "sequencer/F_Editor.h"
#include "sequencer/k_Orv.h"
#include "song/u_TapeO.h"

using namespace grafic;

namespace {
// The codes below name edit operations, language texts and stored settings. Their numbers are
// shared with what is already saved and translated, so a changed value would no longer find its
// entry.
constexpr int FunctionChangeCode = 11;
constexpr int MessageNoRange = 12173, MessageNoNote = 12223;
// Settings of the functions.
constexpr int SettingBendMode = 1226, SettingBendLength = 1227, SettingBendAtStart = 1228,
              SettingBendDepth = 1229, SettingTrillKind = 1230, SettingTrillSpeed = 1231, SettingFunctionPage = 1232,
              SettingInterval1 = 1233, SettingInterval2 = 1234;
} // namespace

// The list starts empty and belongs to this method; the dialog gets a plain pointer to it and
// fills it while open. Only a list with notes that the mapping has changed goes on to handNotes,
// which takes it over, and the lanes are refreshed after that.
void TGraficCtrlForm::Func_CompressorBtnClick()
{
    TCompressorFuncDlg dlg(this, m_container);
    auto notes = std::make_unique<TNoteMsgList>();
    dlg.SetNoteList(notes.get());
    if (dlg.ShowModal() != plat::mrOk)
        return;
    // Counting makes sense only here, after the dialog has closed, because the list was handed
    // over empty.
    if (notes->Count() == 0) {
        ShowMessageDlgById(this, txt::Info, txt::NoNotes, 0);
        return;
    }
    // A list the mapping leaves as it was is not handed up.
    if (!CompressNotes(*notes, dlg.Bounds()))
        return;
    handNotes(0, std::move(notes));
    RefreshLanes();
}

// Two ways lead from this button. In the pitch bend view the function works on the marked note, in
// the other views on the ruler range, and each way ends with a message when its note or range is
// missing.
void TGraficCtrlForm::Func_GridBtnClick()
{
    if (!m_part)
        return;
    if (m_view == PitchBend) {
        std::int32_t start = 0, length = 0;
        const int key = m_container->GetMarkedNote(start, length);
        if (key < 0) {
            ShowMessageDlgById(this, txt::Info, MessageNoNote, 0);
            return;
        }
        TCtrlFunkDlg dlg(this);
        // A stored page outside the two known ones is pulled to the nearest, so 5 opens page 1 and
        // -1 opens page 0.
        const int page = std::clamp(MainSettingInt(SettingFunctionPage, 0), 0, 1);
        if (page == 1)
            dlg.SetupOrnaments(key);
        else
            dlg.SetupPitchCurves(key);
        // The dialog's lower right corner lands 20 pixels left of the button's left edge and 20
        // below its top edge.
        const QPoint at = Func_GridBtn->mapToGlobal(QPoint(-20, 20));
        dlg.move(at.x() - dlg.width(), at.y() - dlg.height());
        if (dlg.ShowModal() != plat::mrOk)
            return;
        SetMainSettingInt(SettingFunctionPage, dlg.Page());
        RunBendFunction(dlg.Page());
        return;
    }
    // A negative start means no range is set, and equal ends mean an empty one.
    if (m_rangeStart < 0 || m_rangeStart == m_rangeEnd) {
        ShowMessageDlgById(this, txt::Info, MessageNoRange, 0);
        return;
    }
    TCtrlFunkDlg dlg(this);
    dlg.SetupControllerCurve(m_rangeStart);
    // The range counts song ticks, ControllerValueAt part ticks: a range from 3840 in a part
    // starting at 1920 asks for 1920. Both scrollers start at the value in force there.
    const int value = ControllerValueAt(m_rangeStart - m_part->StartTick);
    dlg.ScrollVolValue->SetValue(value);
    dlg.ScrollEndVolValue->SetValue(value);
    // Part and range are tested again because events handled while the dialog was open can have
    // changed them.
    if (dlg.ShowModal() != plat::mrOk || !m_part || m_rangeStart < 0)
        return;
    int startValue = 0, endValue = 0, curve = MainSettingInt(ctrlfunk::SettingCurve, 0);
    dlg.GetRampValues(startValue, endValue, curve);
    RunFade(curve, startValue, endValue);
}

// The settings are read back from the store, so the dialog must have saved them before this call.
// Page 1 builds a trill, any other page a bend curve. Without a part or a marked note nothing is
// handed up.
void TGraficCtrlForm::RunBendFunction(int page)
{
    std::int32_t start = 0, length = 0;
    if (!m_part || m_container->GetMarkedNote(start, length) < 0)
        return;
    const std::int32_t partLength = m_part->EndTick - m_part->StartTick;
    std::vector<TCtrlMsg> events;
    if (page == 1) {
        const TTrillSettings st{MainSettingInt(SettingTrillKind, 0),
                                TrillStepTicks(MainSettingInt(SettingTrillSpeed, 0), TickerRes.Quarter),
                                MainSettingInt(SettingInterval1, 0) == 1 ? 1 : 0,
                                MainSettingInt(SettingInterval2, 0) == 1 ? 1 : 0};
        events = BuildTrill(st, length, start, partLength);
    } else {
        const TBendSettings st{MainSettingInt(SettingBendMode, 0), MainSettingInt(SettingBendLength, 0),
                               MainSettingBool(SettingBendAtStart, true), MainSettingInt(SettingBendDepth, 0)};
        events = BuildBendCurve(st, length, start, partLength);
    }
    handEvents(1, std::move(events), 1);
}

// Mode 0 stands for no curve and ends the call, as does a missing part or range.
void TGraficCtrlForm::RunFade(int mode, int startValue, int endValue)
{
    if (!m_part || mode == 0 || m_rangeStart < 0)
        return;
    TFadeRange range;
    // Song ticks become part ticks here. For a part from 1920 to 7680 and a range from 3840 to
    // 5760, From is 1920, To is 3840 and PartLength is 5760.
    range.From = m_rangeStart - m_part->StartTick;
    range.To = m_rangeEnd - m_part->StartTick;
    range.Step = ctrlfunk::StoredStepTicks();
    range.PartLength = m_part->EndTick - m_part->StartTick;
    // BuildFade asks this callback for the values, so it needs to know nothing of the curve forms.
    // The callback refers to this call's arguments and must not outlive it.
    const auto value = [&](int position, int& v) {
        return ctrlfunk::CurveValue(mode, endValue, startValue, position, ctrlfunk::CurveTableLength, v);
    };
    handEvents(1, BuildFade(range, m_view, m_controller, value), 1);
}
