/*
 * Builds the form that sets how a recorded take is quantised, and moves the choices between its
 * controls and the program's settings. The constructor creates controls, texts and handlers, Load
 * fills the controls from the settings, and Store writes them back when the caller asks for it.
 * UpdateStates runs at the end of Load and after changes of the controlling boxes and radios, and
 * disables what depends on an unchecked choice. Load has to come before Store, because Store
 * writes whatever the controls hold at that moment.
 */
#include "midi_setup/D_RecQuantise.h"

#include <initializer_list>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

// Load and Store must use the same number for a control; a renumbered setting would no longer find
// the value saved under its old number.
constexpr int SettingLatencyOn = 7050, SettingLatencyMs = 7051, SettingShowDialog = 7052,
              SettingQuantiseStarts = 7053, SettingQuantiseLengths = 7054, SettingStaccato = 7055,
              SettingTriplets = 7056, SettingStartGrid = 7057, SettingLengthGrid = 7058, SettingCutOverlaps = 7059,
              SettingDeleteShort = 7060, SettingShortIs64th = 7061, SettingOwnMultiGrid = 7062,
              SettingMultiGrid = 7063;
constexpr int RadioGroupStart = 1, RadioGroupMulti = 2, RadioGroupLength = 3, RadioGroupShort = 4;
constexpr const char* QuantiseHelpTopic = "?7.4.1,a7,a7.4";

// These helpers hand the parent to the new control, and Qt deletes children with their parent, so
// the form keeps plain pointers and frees nothing itself. Positions count from that parent: a
// check at 10, 20 in the box at 8, 146 lies at 18, 166 on the form.
TQx_ZorGroupBox* group(QWidget* parent, int l, int t, int w, int h)
{
    auto* g = new TQx_ZorGroupBox(parent);
    g->setGeometry(l, t, w, h);
    g->BorderColor = plat::clGroupBorder;
    return g;
}
TQx_CheckBox* check(QWidget* parent, int l, int t, int w)
{
    auto* c = new TQx_CheckBox(parent);
    c->setGeometry(l, t, w, 17);
    return c;
}
TQx_RadioBttn* radio(QWidget* parent, int l, int t, int w, int groupIndex)
{
    auto* r = new TQx_RadioBttn(parent);
    r->setGeometry(l, t, w, 17);
    r->SetGroupIndex(groupIndex);
    return r;
}
TQx_BitBttn* button(QWidget* parent, int l, int t, int result)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(l, t, 100, 25);
    b->ModalResult = result;
    return b;
}
void caption(TQx_BasicControl* c, int text) { c->SetCaption(GetLangTextE(text)); }
void caption(TQx_ZorGroupBox* g, int text) { g->SetCaption(GetLangTextE(text)); }
void caption(TQx_BitBttn* b, int text) { b->SetCaption(GetLangTextE(text)); }

} // namespace

TRecQuantiseDlg::TRecQuantiseDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(452, 390);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetColor(plat::clFormColor);

    AnfangBox = group(this, 8, 8, 216, 130);
    DoNoteOnQuantise = check(AnfangBox, 10, 20, 196);
    OnQ8telRadio = radio(AnfangBox, 26, 44, 180, RadioGroupStart);
    OnQ8telTriolen = check(AnfangBox, 44, 64, 162);
    OnQ16telRadio = radio(AnfangBox, 26, 86, 180, RadioGroupStart);
    OnQSwingRadio = radio(AnfangBox, 26, 106, 180, RadioGroupStart);

    AnfangMultiRec = group(this, 8, 146, 216, 92);
    DoNoteOnMultiRecQuantise = check(AnfangMultiRec, 10, 20, 196);
    OnQMultiRec4telRadio = radio(AnfangMultiRec, 26, 44, 180, RadioGroupMulti);
    OnQMultiRec8telRadio = radio(AnfangMultiRec, 26, 64, 180, RadioGroupMulti);

    LengthBox = group(this, 232, 8, 212, 140);
    DoNoteOffQuantise = check(LengthBox, 10, 20, 192);
    OffQ4telRadio = radio(LengthBox, 26, 44, 176, RadioGroupLength);
    OffQ8telRadio = radio(LengthBox, 26, 64, 176, RadioGroupLength);
    doCutNote = check(LengthBox, 26, 88, 176);
    DoStaccato = check(LengthBox, 26, 110, 176);

    minLengthBox = group(this, 232, 156, 212, 82);
    DoDeleteSmallNotes = check(minLengthBox, 10, 20, 192);
    Delete32Check = radio(minLengthBox, 26, 40, 176, RadioGroupShort);
    Delete64Check = radio(minLengthBox, 26, 58, 176, RadioGroupShort);

    AllgemeinBox = group(this, 8, 246, 436, 96);
    LatenzCheck = check(AllgemeinBox, 10, 22, 250);
    LatenzSpin = new TQx_SpinEdit(AllgemeinBox);
    LatenzSpin->setGeometry(270, 18, 70, 22);
    LatenzSpin->SetMinValue(0);
    LatenzSpin->SetMaxValue(400);
    ShowDlgCheck = check(AllgemeinBox, 10, 56, 400);

    TakeNormalBtn = button(this, 8, 354, plat::mrOk);
    DeleteBtn = button(this, 116, 354, plat::mrAbort);
    // With mrNone a click does not end the form; it just opens the help topic.
    HelpBtn = button(this, 344, 354, plat::mrNone);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(QuantiseHelpTopic); };

    SetCaption(GetLangTextE(7860));
    caption(TakeNormalBtn, 7861);
    caption(DeleteBtn, 7862);
    caption(AnfangBox, 7863);
    caption(DoNoteOnQuantise, 7864);
    caption(OnQ8telRadio, 7865);
    caption(OnQMultiRec8telRadio, 7865);
    caption(OnQ16telRadio, 7866);
    caption(OnQSwingRadio, 7867);
    caption(OnQ8telTriolen, 7868);
    caption(AnfangMultiRec, 7869);
    caption(DoNoteOnMultiRecQuantise, 7870);
    caption(OnQMultiRec4telRadio, 7871);
    caption(LengthBox, 7872);
    caption(DoNoteOffQuantise, 7884);
    caption(OffQ4telRadio, 7873);
    caption(OffQ8telRadio, 7874);
    caption(doCutNote, 7875);
    caption(DoStaccato, 7876);
    caption(minLengthBox, 7877);
    caption(DoDeleteSmallNotes, 7878);
    caption(Delete32Check, 7879);
    caption(Delete64Check, 7880);
    caption(AllgemeinBox, 7881);
    caption(LatenzCheck, 7882);
    caption(ShowDlgCheck, 7883);
    caption(HelpBtn, 7106);

    // These controls decide which others are usable. A control that UpdateStates newly reads must
    // be added here, or the enabled states would stay stale after a click on it.
    for (TQx_BasicControl* c :
         std::initializer_list<TQx_BasicControl*>{DoNoteOnQuantise, OnQ8telRadio, OnQ16telRadio, OnQSwingRadio,
                                                  DoNoteOnMultiRecQuantise, DoNoteOffQuantise, DoDeleteSmallNotes})
        c->OnChange = [this](QObject*) { UpdateStates(); };
}

TRecQuantiseDlg::~TRecQuantiseDlg() = default;

// Zeroing the character swallows Escape; other keys pass through unchanged.
void TRecQuantiseDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 27) {
        ch = 0;
        Close();
    }
}

void TRecQuantiseDlg::Load(int channelCount, bool multiChannel)
{
    // Set first, because UpdateStates reads it and a SetChecked below may get there through a
    // change handler. One channel without the flag gives false; two channels, or one with the
    // flag, give true.
    m_multiOffered = channelCount > 1 || multiChannel;
    LatenzCheck->SetChecked(MainSettingBool(SettingLatencyOn, false));
    LatenzSpin->SetValue(MainSettingInt(SettingLatencyMs, 0));
    ShowDlgCheck->SetChecked(MainSettingBool(SettingShowDialog, true));
    DoNoteOnQuantise->SetChecked(MainSettingBool(SettingQuantiseStarts, true));
    const int grid = MainSettingInt(SettingStartGrid, 0);
    // Any value but 1 and 2 selects the eighth grid, so a stored 0 or 7 still leaves exactly one
    // of the three radios to be checked.
    OnQ8telRadio->SetChecked(grid != 1 && grid != 2);
    OnQ16telRadio->SetChecked(grid == 1);
    OnQSwingRadio->SetChecked(grid == 2);
    OnQ8telTriolen->SetChecked(MainSettingBool(SettingTriplets, false));
    DoNoteOnMultiRecQuantise->SetChecked(MainSettingBool(SettingOwnMultiGrid, true));
    const bool multiEighth = MainSettingInt(SettingMultiGrid, 0) != 0;
    OnQMultiRec4telRadio->SetChecked(!multiEighth);
    OnQMultiRec8telRadio->SetChecked(multiEighth);
    DoNoteOffQuantise->SetChecked(MainSettingBool(SettingQuantiseLengths, false));
    const bool lengthEighth = MainSettingInt(SettingLengthGrid, 0) != 0;
    OffQ4telRadio->SetChecked(!lengthEighth);
    OffQ8telRadio->SetChecked(lengthEighth);
    DoStaccato->SetChecked(MainSettingBool(SettingStaccato, false));
    doCutNote->SetChecked(MainSettingBool(SettingCutOverlaps, true));
    DoDeleteSmallNotes->SetChecked(MainSettingBool(SettingDeleteShort, false));
    const bool short64 = MainSettingInt(SettingShortIs64th, 0) != 0;
    Delete32Check->SetChecked(!short64);
    Delete64Check->SetChecked(short64);
    // Called directly because the handlers cannot be relied on here: a control that already had
    // the loaded value need not report a change, and m_multiOffered may differ from the last take.
    UpdateStates();
}

// The options form a tree: the start box governs its grids, the multi-channel box and the length
// box, and those two govern their own options. The short-note radios hang on their own box alone.
// Only the enabled state changes here, never a check mark, so switching a box off and on again
// brings back the earlier choices.
void TRecQuantiseDlg::UpdateStates()
{
    const bool starts = DoNoteOnQuantise->Checked;
    OnQ8telRadio->SetEnabled(starts);
    OnQ16telRadio->SetEnabled(starts);
    OnQSwingRadio->SetEnabled(starts);
    // Triplets apply to the eighth grid alone, so choosing another start grid disables the box but
    // keeps its mark.
    OnQ8telTriolen->SetEnabled(starts && OnQ8telRadio->Checked);
    const bool multi = starts && m_multiOffered;
    DoNoteOnMultiRecQuantise->SetEnabled(multi);
    OnQMultiRec4telRadio->SetEnabled(multi && DoNoteOnMultiRecQuantise->Checked);
    OnQMultiRec8telRadio->SetEnabled(multi && DoNoteOnMultiRecQuantise->Checked);
    DoNoteOffQuantise->SetEnabled(starts);
    const bool lengths = starts && DoNoteOffQuantise->Checked;
    OffQ4telRadio->SetEnabled(lengths);
    OffQ8telRadio->SetEnabled(lengths);
    DoStaccato->SetEnabled(lengths);
    doCutNote->SetEnabled(lengths);
    Delete32Check->SetEnabled(DoDeleteSmallNotes->Checked);
    Delete64Check->SetEnabled(DoDeleteSmallNotes->Checked);
}

void TRecQuantiseDlg::Store()
{
    if (!MainSettings)
        return;
    MainSettings->SetBoolean(SettingLatencyOn, LatenzCheck->Checked);
    SetMainSettingInt(SettingLatencyMs, static_cast<std::int32_t>(LatenzSpin->Value));
    MainSettings->SetBoolean(SettingShowDialog, ShowDlgCheck->Checked);
    MainSettings->SetBoolean(SettingQuantiseStarts, DoNoteOnQuantise->Checked);
    // The same numbers as in Load: 1 for sixteenth, 2 for swing, and 0 for everything else, which
    // includes the eighth grid.
    SetMainSettingInt(SettingStartGrid, OnQ16telRadio->Checked ? 1 : OnQSwingRadio->Checked ? 2 : 0);
    MainSettings->SetBoolean(SettingTriplets, OnQ8telTriolen->Checked);
    // The box is enabled only when the start box is checked and Load offered the multi-channel
    // options. Otherwise both settings keep their stored values, so a single-channel take does not
    // overwrite them.
    if (DoNoteOnMultiRecQuantise->isEnabled()) {
        MainSettings->SetBoolean(SettingOwnMultiGrid, DoNoteOnMultiRecQuantise->Checked);
        SetMainSettingInt(SettingMultiGrid, OnQMultiRec8telRadio->Checked ? 1 : 0);
    }
    // Length options are written even while disabled. With the start box off, this flag can still
    // be stored as true, so its value alone does not mean that the length options were enabled.
    MainSettings->SetBoolean(SettingQuantiseLengths, DoNoteOffQuantise->Checked);
    SetMainSettingInt(SettingLengthGrid, OffQ8telRadio->Checked ? 1 : 0);
    MainSettings->SetBoolean(SettingStaccato, DoStaccato->Checked);
    MainSettings->SetBoolean(SettingCutOverlaps, doCutNote->Checked);
    MainSettings->SetBoolean(SettingDeleteShort, DoDeleteSmallNotes->Checked);
    SetMainSettingInt(SettingShortIs64th, Delete64Check->Checked ? 1 : 0);
}
