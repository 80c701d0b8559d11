// The controller page of the device editor: the controllers of the first
// controller family (name, message type, number or number pair, range,
// graphic editor).
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"

#include "midi_setup/D_MidiOut.h"

#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_LibInstrName.h"
#include "midi_setup/u_LibListDraw.h"

namespace {

// 120 is the least number a controller of type 6 may have. ShowController and
// OneCtrlScrollerMouseUp both raise a lower number to it, so 64 becomes 120.
constexpr int CtrlPageRowHeight = 19, CtrlPageNoValueFirst = 120;
// The ranges a type allows: +128, +16384, MSB/LSB, on/off, +/-64, +/-8192.
constexpr bool CtrlPageAllowedMsb[6] = {true, false, false, true, true, false};

} // namespace

// The edit handlers wired here write straight into m_controller, so they do nothing while no
// controller is current. The sliders store on mouse release, not while they move.
void T_MIDIOutDlg::buildControllerPage(QWidget* page)
{
    auto* box = new TQx_ZorGroupBox(page);
    box->setGeometry(8, 8, 240, 400);
    box->BorderColor = plat::clGroupBorder;
    box->SetCaption(GetLangTextE(7740));
    ControllerListBox = new TZorScrollListBox(box);
    ControllerListBox->setGeometry(10, 22, 220, 250);
    ControllerListBox->setItemDelegate(new TZorListDrawDelegate(
        ControllerListBox, CtrlPageRowHeight, [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) {
            DrawControllerOfKindItem(c, r, sel ? 1U : 0U, famkind::Controllers, m_device, row);
        }));
    // While m_quiet is raised a row change is the program's own, and whoever made it must call
    // ShowController itself if the fields are to follow.
    QObject::connect(ControllerListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_quiet == 0)
            ShowController(row);
    });
    ControllerListBox->OnItemMoved = [this](QObject*) { ControllerListBoxItemMoved(); };
    // The drag ends here: the controllers at the start and drop rows change places in the family.
    // Until then just the list lines have moved.
    ControllerListBox->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { exchangeEntries(m_ctrlFam, ControllerListBox); };
    auto* l = new QLabel(QString::fromStdString(GetLangTextE(8600) + ":"), box);
    l->setGeometry(10, 278, 200, 17);
    CtrlNameEdit = new QLineEdit(box);
    CtrlNameEdit->setGeometry(10, 296, 220, 22);
    // textEdited comes from typing and not from setText, so filling the field in ShowController
    // does not write back. The raw text goes in at once to keep the row in step; CtrlNameEditExit
    // makes it unique later.
    QObject::connect(CtrlNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_controller) {
            m_controller->Name = t.toStdString();
            ControllerListBox->viewport()->update();
        }
    });
    QObject::connect(CtrlNameEdit, &QLineEdit::editingFinished, this, [this] { CtrlNameEditExit(); });
    InsCtrlBttn = new TQx_BitBttn(box);
    InsCtrlBttn->setGeometry(10, 326, 105, 25);
    InsCtrlBttn->SetCaption("+");
    InsCtrlBttn->OnClick = [this](QObject*) { InsCtrlBttnClick(); };
    DelCtrlBttn = new TQx_BitBttn(box);
    DelCtrlBttn->setGeometry(125, 326, 105, 25);
    DelCtrlBttn->SetCaption("-");
    DelCtrlBttn->OnClick = [this](QObject*) { DelCtrlBttnClick(); };

    auto* typeBox = new TQx_ZorGroupBox(page);
    typeBox->setGeometry(256, 8, 220, 90);
    typeBox->BorderColor = plat::clGroupBorder;
    typeBox->SetCaption(GetLangTextE(7741));
    auto typeRadio = [this, typeBox](int t, int text, int type) {
        auto* r = new TQx_RadioBttn(typeBox);
        r->setGeometry(10, t, 200, 17);
        r->SetGroupIndex(1);
        r->SetCaption(GetLangTextE(text));
        r->OnChange = [this, r, type](QObject*) {
            if (r->Checked)
                TypeRadioClick(type);
        };
        return r;
    };
    MSBRadio = typeRadio(22, 7742, 1);
    MSBLSBRadio = typeRadio(42, 7743, 2);
    OhneWerteRadio = typeRadio(62, 7744, 6);
    auto* rangeBox = new TQx_ZorGroupBox(page);
    rangeBox->setGeometry(256, 106, 220, 150);
    rangeBox->BorderColor = plat::clGroupBorder;
    rangeBox->SetCaption(GetLangTextE(7745));
    // The order is the range code less one and must match RangeRadios and CtrlPageAllowedMsb: "+/-
    // 64" at index 4 calls RangeRadioClick(5).
    const std::string captions[6] = {"+ 128", "+ 16384", "MSB/LSB", GetLangTextE(7746), "+/- 64", "+/- 8192"};
    for (int i = 0; i < 6; ++i) {
        auto* r = new TQx_RadioBttn(rangeBox);
        r->setGeometry(10, 22 + i * 20, 200, 17);
        r->SetGroupIndex(2);
        r->SetCaption(captions[i]);
        r->OnChange = [this, r, i](QObject*) {
            if (r->Checked)
                RangeRadioClick(i + 1);
        };
        RangeRadios[static_cast<std::size_t>(i)] = r;
    }
    auto* numberBox = new TQx_ZorGroupBox(page);
    numberBox->setGeometry(484, 8, 240, 130);
    numberBox->BorderColor = plat::clGroupBorder;
    numberBox->SetCaption(GetLangTextE(7747));
    OneCtrlScroller = new TScrollComponent(numberBox);
    OneCtrlScroller->setGeometry(8, 26, 200, 24);
    OneCtrlScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        OneCtrlScrollerMouseUp();
    };
    ControllerMSBText = new QLabel(QStringLiteral("MSB"), numberBox);
    ControllerMSBText->setGeometry(8, 22, 60, 17);
    CtrlNrMSB = new TScrollComponent(numberBox);
    CtrlNrMSB->setGeometry(8, 40, 200, 24);
    ControllerLSBText = new QLabel(QStringLiteral("LSB"), numberBox);
    ControllerLSBText->setGeometry(8, 70, 60, 17);
    CtrlNrLSB = new TScrollComponent(numberBox);
    CtrlNrLSB->setGeometry(8, 88, 200, 24);
    CtrlNrMSB->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { StoreControllerNumber(); };
    CtrlNrLSB->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { StoreControllerNumber(); };
    GraphEditor = new TQx_CheckBox(page);
    GraphEditor->setGeometry(484, 150, 240, 17);
    GraphEditor->SetCaption(GetLangTextE(7752));
    GraphEditor->OnChange = [this](QObject*) { GraphEditorChange(); };
    CtrlLoadButton = new TQx_BitBttn(page);
    CtrlLoadButton->setGeometry(484, 330, 100, 25);
    CtrlLoadButton->SetCaption("TXT <");
    CtrlLoadButton->hide();
    CtrlSaveButton = new TQx_BitBttn(page);
    CtrlSaveButton->setGeometry(590, 330, 100, 25);
    CtrlSaveButton->SetCaption("TXT >");
    CtrlSaveButton->hide();
}

void T_MIDIOutDlg::FillControllerList()
{
    fillRows(ControllerListBox, m_ctrlFam ? m_ctrlFam->FamEntries->Count() : 0);
    if (ControllerListBox->count() > 0)
        selectRow(ControllerListBox, 0);
}

// Makes the entry at Index the current controller and loads the page from it. A bad index or an
// entry of another class leaves m_controller null, which turns the edit handlers off. Showing can
// also write: for types 1 and 6 a CtrlNr outside the allowed range is corrected in the controller
// itself.
void T_MIDIOutDlg::ShowController(int Index)
{
    if (!m_ctrlFam || Index < 0 || Index >= m_ctrlFam->FamEntries->Count()) {
        m_controller = nullptr;
        return;
    }
    m_controller = dynamic_cast<TController*>(m_ctrlFam->FamEntries->Items(Index));
    if (!m_controller)
        return;
    TController& c = *m_controller;
    // Setting the radio buttons and the check box below can fire their OnChange; with m_quiet
    // raised, TypeRadioClick, RangeRadioClick and GraphEditorChange return at once. Without it,
    // merely selecting a controller could reset its range and mark the library modified. The
    // returns above come before this line, so the count stays balanced.
    ++m_quiet;
    CtrlNameEdit->setText(QString::fromStdString(c.Name));
    CtrlNameEdit->setEnabled(!(gmDevice() && IsGMEntryName(c.Name, famkind::Controllers)));
    OneCtrlScroller->SetValue(c.CtrlNr);
    // CtrlRPN has the MSB in the high byte and the LSB in the low byte: 356 shows as 1 and 100,
    // since 1 * 256 + 100 = 356.
    CtrlNrMSB->SetValue(c.CtrlRPN >> 8);
    CtrlNrLSB->SetValue(c.CtrlRPN & 255);
    if (c.CtrlType == 1 || c.CtrlType == 6) {
        for (QWidget* w : std::initializer_list<QWidget*>{ControllerMSBText, ControllerLSBText, CtrlNrMSB, CtrlNrLSB})
            w->hide();
        OneCtrlScroller->move(8, 26);
        OneCtrlScroller->SetMaxValue(127);
        OneCtrlScroller->show();
        c.CtrlNr = static_cast<std::uint8_t>(std::min<int>(c.CtrlNr, 127));
        if (c.CtrlType == 6 && c.CtrlNr < CtrlPageNoValueFirst)
            c.CtrlNr = CtrlPageNoValueFirst;
        OneCtrlScroller->SetValue(c.CtrlNr);
    } else if (c.CtrlType >= 2 && c.CtrlType <= 4) {
        for (QWidget* w : std::initializer_list<QWidget*>{ControllerMSBText, ControllerLSBText, CtrlNrMSB, CtrlNrLSB})
            w->show();
        OneCtrlScroller->hide();
    }
    GraphEditor->SetChecked(c.InGraphEditor());
    MSBRadio->SetChecked(c.CtrlType == 1);
    MSBLSBRadio->SetChecked(c.CtrlType >= 2 && c.CtrlType <= 4);
    OhneWerteRadio->SetChecked(c.CtrlType == 6);
    // The low seven bits are the range code, the top bit is not part of it: 0x84 gives 4, the
    // on/off button at index 3.
    const int range = c.CtrlRange & 127;
    if (range == 0)
        for (TQx_RadioBttn* r : RangeRadios)
            r->SetChecked(false);
    else if (range <= 6)
        RangeRadios[static_cast<std::size_t>(range - 1)]->SetChecked(true);
    EnableRangeChoices(c);
    --m_quiet;
}

// Type 1 offers the range codes 1, 4 and 5 from the table, type 2 all six, type 6 none. Types 3
// and 4 change nothing here.
void T_MIDIOutDlg::EnableRangeChoices(const TController& Ctrl)
{
    for (std::size_t i = 0; i < RangeRadios.size(); ++i) {
        if (Ctrl.CtrlType == 1)
            RangeRadios[i]->SetEnabled(CtrlPageAllowedMsb[i]);
        else if (Ctrl.CtrlType == 2)
            RangeRadios[i]->SetEnabled(true);
        else if (Ctrl.CtrlType == 6)
            RangeRadios[i]->SetEnabled(false);
    }
}

// The type goes in first because ShowController then swaps the sliders and corrects the number by
// it: a type 1 controller with number 7 turned to type 6 ends with 120. Turning it back keeps 120.
void T_MIDIOutDlg::TypeRadioClick(int Type)
{
    if (!m_controller || m_quiet != 0)
        return;
    m_controller->CtrlType = static_cast<std::uint8_t>(Type);
    // The old range may not be allowed for the new type, such as code 2 under type 1, so the new
    // type starts with its own default: +128, MSB/LSB or none.
    m_controller->SetRange(static_cast<std::uint8_t>(Type == 1 ? 1 : Type == 2 ? 3 : 0));
    ShowController(ControllerListBox->currentRow());
    ControllerListBox->viewport()->update();
    modified();
}

void T_MIDIOutDlg::RangeRadioClick(int Range)
{
    if (!m_controller || m_quiet != 0)
        return;
    m_controller->SetRange(static_cast<std::uint8_t>(Range));
    ControllerListBox->viewport()->update();
    modified();
}

void T_MIDIOutDlg::OneCtrlScrollerMouseUp()
{
    if (!m_controller)
        return;
    int v = std::clamp(OneCtrlScroller->GetValue(), 0, 127);
    if (m_controller->CtrlType == 6 && v < CtrlPageNoValueFirst) {
        v = CtrlPageNoValueFirst;
        // The slider is set back too, so that it shows the stored number: released at 100 for type
        // 6, both become 120.
        OneCtrlScroller->SetValue(v);
    }
    m_controller->CtrlNr = static_cast<std::uint8_t>(v);
    modified();
}

void T_MIDIOutDlg::StoreControllerNumber()
{
    if (!m_controller)
        return;
    // Two 7-bit halves are packed with a factor of 256, matching the >> 8 and & 255 in
    // ShowController. The largest value, 127 * 256 + 127 = 32639, fits the 16-bit field.
    m_controller->CtrlRPN =
        static_cast<std::uint16_t>((CtrlNrMSB->GetValue() & 127) * 256 + (CtrlNrLSB->GetValue() & 127));
    modified();
}

void T_MIDIOutDlg::GraphEditorChange()
{
    if (!m_controller || m_quiet != 0)
        return;
    m_controller->SetNoGraphEditor(!GraphEditor->Checked);
    modified();
}

// Runs on Enter and when the field loses focus, also without an edit, so the library is marked
// modified just when the text was changed.
void T_MIDIOutDlg::CtrlNameEditExit()
{
    if (!m_controller)
        return;
    // Has to be read before ShowController, whose setText clears the flag.
    const bool changed = CtrlNameEdit->isModified();
    m_controller->Name = UniqueControllerName(CtrlNameEdit->text().toStdString(), true);
    ShowController(ControllerListBox->currentRow());
    ControllerListBox->viewport()->update();
    if (changed)
        modified();
    CtrlNameEdit->setModified(false);
}

// Cancelling the dialog leaves the family as it was. The suggested name counts on from the list,
// so three controllers give Controller-4; UniqueControllerName settles a clash afterwards.
void T_MIDIOutDlg::InsCtrlBttnClick()
{
    if (!m_device || !m_ctrlFam)
        return;
    TInsNameDlg d(this);
    prepareNameDialog(d, TInsNameDlg::ModeController,
                      "Controller-" + std::to_string(m_ctrlFam->FamEntries->Count() + 1), false);
    if (RunNameDialog(d) != plat::mrOk)
        return;
    const std::string name = UniqueControllerName(d.Name(), false);
    m_ctrlFam->FamEntries->Add(std::make_unique<TController>(name, 0));
    const int row = m_ctrlFam->FamEntries->Count() - 1;
    fillRows(ControllerListBox, m_ctrlFam->FamEntries->Count());
    selectRow(ControllerListBox, row);
    ShowController(row);
    // Must follow ShowController, which locks the field if the name is a GM one; a controller just
    // added stays open for renaming.
    CtrlNameEdit->setEnabled(true);
    modified();
}

// On a GM device a controller with a GM name cannot be deleted; a message is shown instead. The
// check goes by name and has to come before DeleteItem.
void T_MIDIOutDlg::DelCtrlBttnClick()
{
    if (!m_controller)
        return;
    if (gmDevice() && IsGMEntryName(m_controller->Name, famkind::Controllers)) {
        askMessage(7791, 0);
        return;
    }
    DeleteItem(KindController);
}

void T_MIDIOutDlg::ControllerListBoxItemMoved() { dragPassed(ControllerListBox); }
