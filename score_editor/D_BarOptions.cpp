/*
 * Edits the display options of one bar: the constructor builds and wires the controls, Setup fills
 * them, and Apply writes the choices back and reports what changed. Setup first sets each switch
 * to the layout's default from the record and then lets the bar's attribute override it. Apply
 * goes the other way and turns a switch that equals its default back into 0, so it needs a record
 * with the same defaults that Setup was given. In between, the change handlers push the control
 * states into two previews, TuneGroup and TrackListBox. Number fields go through one normalising
 * function, both when the dialog is confirmed and when Apply reads them.
 */
#include "score_editor/D_BarOptions.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_NotationTables.h"
#include "model/u_NotenAttribute.h"
#include "render/zor_BarHeader.h"

// The one row of the bar's header: the time signature with the alla breve
// state chosen in the dialog, drawn at x 70.
class TBarOptionsHeaderList : public plat::CustomControl {
public:
    // The dialog is the owner and passes itself as the Qt parent.
    explicit TBarOptionsHeaderList(QWidget* owner) : plat::CustomControl(owner) {}
    // Setup writes the first two and UpdatePreview the third. AllaBreve takes the values of
    // TBarHeader::MeterSymbol: 0 digits, 1 alla breve, 2 common time.
    int StaffKind = 0, MeterIndex = 0, AllaBreve = 0;
    // Chooses the background colour in Paint and nothing else.
    bool Selected = true;

protected:
    // The background is filled first because TBarHeader paints just lines and signs over it. A
    // header is made anew for each paint, so it never holds a canvas longer than the call.
    void Paint() override
    {
        plat::Canvas& c = GetCanvas();
        c.Brush.Color = Selected ? plat::clFormColor : plat::clWhite;
        c.Brush.Style = plat::TBrushStyle::bsSolid;
        c.FillRect(plat::TRect{0, 0, width(), height()});
        TBarHeader header;
        // Scale kind 2 gives ScaleX 1.0 and kind 3 gives ScaleY 2.0, so the clef offsets keep full
        // width while heights are halved: the top staff line, designed at 28, lands at y 14 for a
        // one-staff kind. SetContent draws at once, so the canvas must be set before it.
        header.SetCanvas(&c, 70, 0, height(), 2, 3);
        // Key code 0, five lines, no key name, meter shown. Without the key name the staff is 570
        // + 47 = 617 long from x 70 and ends at 687, beyond the 452 wide control, so it fills the
        // row up to its right edge.
        header.SetContent(0, 1, StaffKind, 5, MeterIndex, 0, 1, AllaBreve);
    }
};

namespace {

constexpr int BarOptionsGroupText = 7451, BarOptionsOkText = 7100, BarOptionsCancelText = 7101, BarOptionsHelpText = 7106;

// Left and top count from the parent's corner, so boxes inside a group box use the group's
// coordinates. The Qt parent deletes the control; the returned pointer is not an owner.
TQx_CheckBox* barOptionsCheck(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* box = new TQx_CheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(left, top, width, 18);
    return box;
}

QLineEdit* barOptionsEdit(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, width, 20);
    return edit;
}

// The buttons share one row at y 402. With a width of 90 and left edges at 174, 272 and 370 they
// stand 8 pixels apart.
TQx_TextBttn* barOptionsButton(QWidget* parent, const char* name, int left, int result)
{
    auto* b = new TQx_TextBttn(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, 402, 90, 25);
    b->ModalResult = result;
    return b;
}

// The digits of the field as a number; 1000 and above give 999.
std::string barOptionsNumber(const std::string& text)
{
    // Other characters are skipped, so "a1b2" gives "12". A minus counts only before the first
    // digit: "-05" gives "-5", while "5-3" gives "53".
    std::string digits;
    bool negative = false;
    for (const char ch : text) {
        if (ch >= '0' && ch <= '9')
            digits += ch;
        else if (ch == '.' || ch == ',')
            break; // the fraction of a decimal number is dropped
        else if (ch == '-' && digits.empty())
            negative = true;
    }
    // Leading zeros go before the length is tested, so "0007" is 7 and not 999. For text of zeros
    // alone the search finds nothing, and the minimum takes the whole length, which leaves an
    // empty string.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    // Empty text, plain letters, "000" and "-0" all end here as "0", without a sign.
    if (digits.empty())
        return "0";
    // The limit goes by the count of digits, not by a conversion, so a very long entry cannot
    // overflow.
    if (digits.size() > 3)
        return negative ? "-999" : "999";
    return (negative ? "-" : "") + digits;
}

std::int32_t barOptionsValue(const QLineEdit* edit)
{
    // The normalised text is an optional minus and one to three digits, so std::stoi does not
    // throw here and the result lies between -999 and 999.
    return std::stoi(barOptionsNumber(edit->text().toStdString()));
}

// Checked state against the layout's default: 0 as the default, 1 off, 2 on.
std::uint8_t barOptionsTriState(bool checked, bool shownByDefault)
{
    // A switch equal to its default is stored as 0 and so follows the layout if that default
    // changes later. With a default of on, unchecking gives 1; with a default of off, checking
    // gives 2.
    if (checked == shownByDefault)
        return 0;
    return checked ? 2 : 1;
}

// The reverse of barOptionsTriState. A value of 0 leaves the box alone, so the default must
// already be set in it.
void barOptionsOverride(TQx_CheckBox* box, std::uint8_t value)
{
    if (value == 2)
        box->SetChecked(true);
    else if (value == 1)
        box->SetChecked(false);
}

} // namespace

TBarOptionsDlg::TBarOptionsDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("TBarOptionsDlg"));
    SetClientSize(470, 436);
    KeyPreview = true;
    GroupBox = new TQx_ZorGroupBox(this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    GroupBox->setGeometry(8, 8, 250, 250);
    ShowKey = barOptionsCheck(GroupBox, "ShowKey", 12, 20, 230);
    ShowBarStyle = barOptionsCheck(GroupBox, "ShowBarStyle", 12, 42, 230);
    ShowTune = barOptionsCheck(GroupBox, "ShowTune", 12, 64, 230);
    ShowBarStyleChange = barOptionsCheck(GroupBox, "ShowBarStyleChange", 12, 86, 230);
    ShowBarNr = barOptionsCheck(GroupBox, "ShowBarNr", 12, 108, 230);
    NewStartBarNr = barOptionsCheck(GroupBox, "NewStartBarNr", 12, 130, 150);
    StartValue = new QLabel(GroupBox);
    StartValue->setGeometry(30, 152, 100, 20);
    StartValueEdit = barOptionsEdit(GroupBox, "StartValueEdit", 140, 152, 60);
    SpaceAfterBar = barOptionsCheck(GroupBox, "SpaceAfterBar", 12, 176, 230);
    DeltaEdit = barOptionsEdit(GroupBox, "DeltaEdit", 30, 198, 60);
    AbstandLabel = new QLabel(GroupBox);
    AbstandLabel->setGeometry(96, 198, 140, 20);
    ShowOpenBarEnd = barOptionsCheck(GroupBox, "ShowOpenBarEnd", 12, 224, 230);
    ShowAllaBreve = barOptionsCheck(this, "ShowAllaBreve", 270, 16, 90);
    AllaBreveCombo = new TQx_ComboBox(this);
    AllaBreveCombo->setObjectName(QStringLiteral("AllaBreveCombo"));
    AllaBreveCombo->setGeometry(362, 14, 100, 21);
    TuneGroup = new TTuneGroup(this);
    TuneGroup->setObjectName(QStringLiteral("TuneGroup"));
    TuneGroup->setGeometry(270, 44, 190, 90);
    TaktaufteilungBox = new TQx_ZorGroupBox(this);
    TaktaufteilungBox->setObjectName(QStringLiteral("TaktaufteilungBox"));
    TaktaufteilungBox->setGeometry(270, 142, 190, 116);
    TaktaufteilungsList = new QListWidget(TaktaufteilungBox);
    TaktaufteilungsList->setObjectName(QStringLiteral("TaktaufteilungsList"));
    TaktaufteilungsList->setGeometry(10, 20, 170, 86);
    PartGroupBox = new TQx_ZorGroupBox(this);
    PartGroupBox->setObjectName(QStringLiteral("PartGroupBox"));
    PartGroupBox->setGeometry(8, 266, 452, 64);
    GlobalPartCheckBox = barOptionsCheck(PartGroupBox, "GlobalPartCheckBox", 12, 20, 200);
    PartNameEdit = barOptionsEdit(PartGroupBox, "PartNameEdit", 220, 20, 220);
    TrackListBox = new TBarOptionsHeaderList(this);
    TrackListBox->setObjectName(QStringLiteral("TrackListBox"));
    TrackListBox->setGeometry(8, 338, 452, 56);
    OKBtn = barOptionsButton(this, "OKBtn", 174, plat::mrOk);
    OKBtn->SetDefault(true);
    CancelBtn = barOptionsButton(this, "CancelBtn", 272, plat::mrCancel);
    HelpBtn = barOptionsButton(this, "HelpBtn", 370, plat::mrNone);

    for (TQx_CheckBox* box : {ShowKey, ShowBarStyle, ShowTune, ShowBarStyleChange, ShowBarNr, ShowOpenBarEnd})
        box->OnChange = [this](QObject*) { UpdatePreview(); };
    // These two boxes also decide whether their number fields can be edited, so the fields are
    // updated along with the preview.
    for (TQx_CheckBox* box : {NewStartBarNr, SpaceAfterBar})
        box->OnChange = [this](QObject*) {
            enableEdits();
            UpdatePreview();
        };
    GlobalPartCheckBox->OnChange = [this](QObject*) { partSwitchChanged(); };
    ShowAllaBreve->OnChange = [this](QObject*) { allaBreveChanged(); };
    // Picking a sign in the list also switches alla breve on, which saves the user a second click.
    AllaBreveCombo->OnChange = [this](QObject*) {
        ShowAllaBreve->SetChecked(true);
        allaBreveChanged();
    };
    // A row that Setup selects does not come through here, since itemClicked reports mouse clicks.
    connect(TaktaufteilungsList, &QListWidget::itemClicked, this, [this] { groupingClicked(); });
    // The OK check runs before the dialog closes with OK.
    OKBtn->OnClick = [this](QObject*) { CheckValues(); };
    // Has to come last, because FormCreate uses the controls made above.
    FormCreate();
}

TBarOptionsDlg::~TBarOptionsDlg() = default;

void TBarOptionsDlg::FormCreate()
{
    SetColor(plat::clFormColor);
    for (TQx_ZorGroupBox* box : {GroupBox, PartGroupBox, TaktaufteilungBox}) {
        box->SetColor(plat::clFormColor);
        box->BorderColor = plat::clGroupBorder;
    }
    SetCaption(GetLangText(CaptionText, ".E."));
    auto text = [](int number) { return GetLangText(number, ".E."); };
    GroupBox->SetCaption(text(BarOptionsGroupText));
    ShowKey->SetCaption(text(7452));
    ShowBarStyle->SetCaption(text(7453));
    ShowBarStyleChange->SetCaption(text(7454));
    ShowTune->SetCaption(text(7455));
    ShowBarNr->SetCaption(text(7456));
    NewStartBarNr->SetCaption(text(7457));
    StartValue->setText(QString::fromStdString(text(7458)));
    SpaceAfterBar->SetCaption(text(7459));
    AbstandLabel->setText(QString::fromStdString(text(7460)));
    AllaBreveCombo->SetItems({text(7461), text(7462)});
    ShowAllaBreve->SetCaption("Alla breve");
    PartGroupBox->SetCaption(text(7463));
    GlobalPartCheckBox->SetCaption(text(7464));
    TaktaufteilungBox->SetCaption(text(7466));
    ShowOpenBarEnd->SetCaption(text(7467));
    OKBtn->SetCaption(text(BarOptionsOkText));
    CancelBtn->SetCaption(text(BarOptionsCancelText));
    HelpBtn->SetCaption(text(BarOptionsHelpText));
    m_grouping.clear();
    PartNameEdit->clear();
    StartValueEdit->setText(QStringLiteral("1"));
    DeltaEdit->setText(QStringLiteral("0"));
    AllaBreveCombo->SetItemIndex(0);
    // What may be chosen here depends on the bar, so these controls stay disabled until Setup
    // knows its meter and context.
    ShowAllaBreve->setEnabled(false);
    AllaBreveCombo->setEnabled(false);
    ShowOpenBarEnd->setEnabled(false);
    ShowBarStyleChange->setEnabled(false);
    TaktaufteilungsList->setEnabled(false);
    partSwitchChanged();
    enableEdits();
}

// The order matters: defaults first, attribute overrides after them, then the enabled states and
// previews that are derived from the final switches.
void TBarOptionsDlg::Setup(int staffKind, int meterIndex, const TBarInfoAttribut& attribute,
                           const RBarInfoRec& record, const std::string& groupingText, int key)
{
    const RBarInfoRec& r = record;
    // Two different types share this name: the record parameter is the dialog's own type with the
    // layout's defaults, while this global one holds the bar's stored overrides.
    const ::RBarInfoRec& a = attribute.Info;
    // 1. The meter and its beat groupings.
    m_meterIndex = std::clamp(meterIndex, 0, MeterTableCount - 1);
    // Kept for groupingClicked, which needs the numerator to build the text of the chosen
    // grouping.
    m_numerator = TuneGroupMeter(m_meterIndex).Numerator;
    m_grouping = groupingText;
    std::vector<std::string> groupings;
    TaktaufteilungsList->clear();
    if (FillBeatGroupings(groupings, m_meterIndex))
        for (const std::string& g : groupings)
            TaktaufteilungsList->addItem(QString::fromStdString(g));
    // From here on the enabled state stands for "this meter has groupings to choose from";
    // groupingClicked and Apply both test it.
    TaktaufteilungsList->setEnabled(TaktaufteilungsList->count() > 0);
    // 2. The preview.
    TuneGroup->SetTaktAufteilung(m_grouping);
    // Key codes outside 0 to 15 are brought to the nearer end before they reach the preview.
    TuneGroup->SetAllValues(std::clamp(key, 0, 15), false, staffKind, 5, m_meterIndex, true, true);
    TrackListBox->StaffKind = staffKind;
    TrackListBox->MeterIndex = m_meterIndex;
    // 3. The part label; the text stays in the field while the label is off.
    GlobalPartCheckBox->SetChecked(r.PartLabel);
    PartNameEdit->setText(QString::fromStdString(r.PartText));
    partSwitchChanged();
    // 4. The grouping.
    if (TaktaufteilungsList->isEnabled() && r.Grouping >= 0 && r.Grouping < TaktaufteilungsList->count())
        TaktaufteilungsList->setCurrentRow(r.Grouping);
    // 5. The layout's defaults.
    ShowKey->SetChecked(r.DefClef);
    // The names of box, default and attribute field differ: ShowKey goes with DefClef and
    // KeyChange, ShowBarStyle with DefMeter and BarChange, ShowTune with DefKey and TuneChange.
    // Apply must use the same pairs.
    ShowBarStyle->SetChecked(r.DefMeter);
    ShowBarStyleChange->SetChecked(r.DefChange);
    ShowBarStyleChange->setEnabled(r.ChangeFollows);
    ShowTune->SetChecked(r.DefKey);
    ShowBarNr->SetChecked(r.DefBarNr);
    NewStartBarNr->SetChecked(false);
    // The bar's present number is offered as the start value; a number stored in the attribute
    // replaces it further down.
    StartValueEdit->setText(QString::number(r.BarNumber));
    SpaceAfterBar->SetChecked(false);
    DeltaEdit->setText(QStringLiteral("0"));
    // 6. Alla breve: 4/4 and 2/2 only, and only where the layout keeps it
    // (the bar-info attribute has no alla breve values).
    AllaBreveCombo->SetItemIndex(0);
    const bool allaBreve = (r.Numerator == 4 && r.Denominator == 4) || (r.Numerator == 2 && r.Denominator == 2);
    const bool choosable = allaBreve && r.Context == 0;
    ShowAllaBreve->setEnabled(choosable);
    AllaBreveCombo->setEnabled(choosable);
    if (choosable) {
        ShowAllaBreve->SetChecked(r.AllaBreve);
        // The list has two entries, so the stored kind is limited to 0 or 1.
        AllaBreveCombo->SetItemIndex(std::clamp(r.AllaBreveKind, 0, 1));
    } else {
        // An unchecked box makes headerAllaBreve return 0, so other meters are previewed with
        // digits.
        ShowAllaBreve->SetChecked(false);
    }
    // 7. The open line end.
    ShowOpenBarEnd->setEnabled(r.Context == 1);
    ShowOpenBarEnd->SetChecked(r.DefOpenEnd);
    // 8. The attribute overrides the defaults.
    barOptionsOverride(ShowKey, a.KeyChange);
    barOptionsOverride(ShowTune, a.TuneChange);
    barOptionsOverride(ShowBarStyle, a.BarChange);
    barOptionsOverride(ShowBarStyleChange, a.BarChangeEnd);
    barOptionsOverride(ShowBarNr, a.ShowBarNr);
    barOptionsOverride(NewStartBarNr, a.TakeNewStartBarNr);
    barOptionsOverride(ShowOpenBarEnd, a.BarEndOpen);
    // Zero means that no start number is stored, and the bar's own number stays in the field.
    if (a.NewStartBarNr != 0)
        StartValueEdit->setText(QString::number(a.NewStartBarNr));
    if (a.TakeDeltaToNextBar != 0) {
        SpaceAfterBar->SetChecked(true);
        DeltaEdit->setText(QString::number(a.TakeDeltaToNextBar));
    }
    // Repeated here because the overrides above may have switched the two boxes that control the
    // fields.
    enableEdits();
    // 9. The alla breve sign of the preview.
    TuneGroup->SetAllaBreve(ShowAllaBreve->Checked, AllaBreveCombo->ItemIndex);
    UpdatePreview();
}

// The previews reflect the clef, key, meter and alla breve choices. TrackListBox is given its
// value before Invalidate, since its Paint reads it from there.
void TBarOptionsDlg::UpdatePreview()
{
    TuneGroup->SetDisplay(false, ShowKey->Checked, ShowTune->Checked, ShowBarStyle->Checked, true);
    TrackListBox->AllaBreve = headerAllaBreve();
    TrackListBox->Invalidate();
}

// Turns the list index into a MeterSymbol: entry 0 becomes 1, entry 1 becomes 2. An index of -1,
// with nothing selected, also gives 1.
int TBarOptionsDlg::headerAllaBreve() const
{
    if (!ShowAllaBreve->Checked)
        return 0;
    return AllaBreveCombo->ItemIndex == 1 ? 2 : 1;
}

// Disabled fields keep their text, so switching a box off and on again brings the old number back.
void TBarOptionsDlg::enableEdits()
{
    StartValueEdit->setEnabled(NewStartBarNr->Checked);
    StartValue->setEnabled(NewStartBarNr->Checked);
    DeltaEdit->setEnabled(SpaceAfterBar->Checked);
    AbstandLabel->setEnabled(SpaceAfterBar->Checked);
}

void TBarOptionsDlg::partSwitchChanged()
{
    const bool on = GlobalPartCheckBox->Checked;
    PartNameEdit->setEnabled(on);
    PartNameEdit->setStyleSheet(on ? QString() : QStringLiteral("background-color: #E0DED8;"));
}

void TBarOptionsDlg::allaBreveChanged()
{
    // The list follows whether the box is enabled, not whether it is checked; otherwise a sign
    // could not be picked to switch alla breve on.
    AllaBreveCombo->setEnabled(ShowAllaBreve->isEnabled());
    TuneGroup->SetAllaBreve(ShowAllaBreve->Checked, AllaBreveCombo->ItemIndex);
    UpdatePreview();
}

void TBarOptionsDlg::groupingClicked()
{
    if (!TaktaufteilungsList->isEnabled())
        return;
    // With no current row the index is -1, and the first grouping is used. This changes the
    // preview; the record gets the choice in Apply.
    TuneGroup->SetTaktAufteilung(BeatGroupingText(m_numerator, std::max(0, TaktaufteilungsList->currentRow())));
    UpdatePreview();
}

// Shows the user the numbers that Apply will read: "12,5" becomes "12" and "1500" becomes "999".
// Running it twice does no harm, as a normalised number stays the same.
void TBarOptionsDlg::CheckValues()
{
    StartValueEdit->setText(QString::fromStdString(barOptionsNumber(StartValueEdit->text().toStdString())));
    DeltaEdit->setText(QString::fromStdString(barOptionsNumber(DeltaEdit->text().toStdString())));
}

void TBarOptionsDlg::FormKeyPress(char32_t& ch)
{
    // Enter ends the dialog as OK does, Escape with the abort result.
    if (ch == 13)
        CheckValues();
    (void)EndModalByKey(ch, plat::mrOk, plat::mrAbort);
}

void TBarOptionsDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    enableEdits();
    // Qt gives no focus to a disabled field, so the name field gets it only while the part label
    // is on.
    if (PartNameEdit->isEnabled())
        PartNameEdit->setFocus();
}

// Changes the attribute and the record in place, and only where a value differs. The result's
// flags tell the caller which kinds of data were touched.
TBarOptionsDlg::TApplyResult TBarOptionsDlg::Apply(TBarInfoAttribut& attribute, RBarInfoRec& record) const
{
    TApplyResult out;
    ::RBarInfoRec& a = attribute.Info;
    // Comparing before writing keeps AttributeChanged false when the user confirms without
    // changing these switches.
    auto store = [&out](std::uint8_t& field, std::uint8_t value) {
        if (field != value) {
            field = value;
            out.AttributeChanged = true;
        }
    };
    // 1. Display switches against the layout's defaults.
    store(a.KeyChange, barOptionsTriState(ShowKey->Checked, record.DefClef));
    store(a.TuneChange, barOptionsTriState(ShowTune->Checked, record.DefKey));
    store(a.BarChange, barOptionsTriState(ShowBarStyle->Checked, record.DefMeter));
    store(a.ShowBarNr, barOptionsTriState(ShowBarNr->Checked, record.DefBarNr));
    // The layout draws the signature change at a line end only while the
    // bar's attribute holds it on, so the switch is kept as on or off.
    if (ShowBarStyleChange->isEnabled())
        store(a.BarChangeEnd, ShowBarStyleChange->Checked ? 2 : 1);
    // Outside Context 1 the box is disabled and a stored BarEndOpen is left untouched.
    if (ShowOpenBarEnd->isEnabled())
        store(a.BarEndOpen, barOptionsTriState(ShowOpenBarEnd->Checked, record.DefOpenEnd));
    // 2. Restart of the bar numbers.
    if (NewStartBarNr->Checked) {
        const std::int32_t start = barOptionsValue(StartValueEdit);
        // The value 2 is "on", as in the three-state switches. Switch and number are compared
        // together, so a new number alone also counts as a change.
        if (a.TakeNewStartBarNr != 2 || a.NewStartBarNr != start) {
            a.TakeNewStartBarNr = 2;
            a.NewStartBarNr = start;
            out.AttributeChanged = true;
        }
    } else if (a.TakeNewStartBarNr != 0 || a.NewStartBarNr != 0) {
        // Both fields return to 0, because the test for an empty attribute looks at each of them.
        a.TakeNewStartBarNr = 0;
        a.NewStartBarNr = 0;
        out.AttributeChanged = true;
    }
    // 3. Space to the next bar.
    const std::int32_t delta = barOptionsValue(DeltaEdit);
    if (SpaceAfterBar->Checked && delta != 0 && delta != a.TakeDeltaToNextBar) {
        a.TakeDeltaToNextBar = delta;
        out.AttributeChanged = true;
    } else if (!SpaceAfterBar->Checked && a.TakeDeltaToNextBar != 0) {
        // Setup reads a stored 0 as the box being off.
        a.TakeDeltaToNextBar = 0;
        out.AttributeChanged = true;
    }
    // 4. Alla breve, kept by the layout (the switch is only usable there).
    if (ShowAllaBreve->isEnabled()) {
        const bool on = ShowAllaBreve->Checked;
        const int kind = std::max(0, AllaBreveCombo->ItemIndex);
        // A different kind counts only while alla breve is on; when it is switched off the record
        // keeps its last kind.
        if (on != record.AllaBreve || (on && kind != record.AllaBreveKind)) {
            record.AllaBreve = on;
            if (on)
                record.AllaBreveKind = kind;
            out.AllaBreve = true;
        }
    }
    // 5. The part label; its text only while the label is on.
    if (GlobalPartCheckBox->Checked != record.PartLabel) {
        // Switch and text are reported separately: turning the label on with its old text sets
        // LabelSwitch but not LabelText.
        record.PartLabel = GlobalPartCheckBox->Checked;
        out.LabelSwitch = true;
    }
    if (GlobalPartCheckBox->Checked) {
        const std::string text = PartNameEdit->text().toStdString();
        if (text != record.PartText) {
            record.PartText = text;
            out.LabelText = true;
        }
    }
    // 6. The beat grouping.
    if (TaktaufteilungsList->isEnabled() && TaktaufteilungsList->currentRow() >= 0 &&
        TaktaufteilungsList->currentRow() != record.Grouping) {
        // Reached only with a selected row; without one the current row is -1 and the record keeps
        // its grouping.
        record.Grouping = TaktaufteilungsList->currentRow();
        out.Grouping = true;
    }
    // 7. Nothing left that differs from the defaults.
    if (out.AttributeChanged) {
        // With Context 1 and a following change, BarChangeEnd was stored above as 1 or 2, and 2
        // counts as the default there; in the other cases the default is 0. So an unchecked box at
        // such a line end stores 1 and keeps the attribute from being empty.
        const bool changeDefault = record.Context == 1 && record.ChangeFollows ? a.BarChangeEnd == 2
                                                                                : a.BarChangeEnd == 0;
        // Taktaufteilung and Pausendarstellung are not edited here, but a value in either still
        // keeps the attribute from being reported as empty.
        out.Empty = a.KeyChange == 0 && a.TuneChange == 0 && a.BarChange == 0 && a.ShowBarNr == 0 &&
                    a.TakeNewStartBarNr == 0 && a.NewStartBarNr == 0 && a.TakeDeltaToNextBar == 0 &&
                    a.BarEndOpen == 0 && a.Taktaufteilung == 0 && a.Pausendarstellung == 0 && changeDefault;
    }
    return out;
}
