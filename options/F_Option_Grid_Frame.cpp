/*
 * Shows grid settings as radios, check boxes and a controller name, and writes them back when the
 * page is stored. LoadFromConfig remembers the settings object in ConfigRef, and SaveToConfig
 * writes to that same object. The controller is held twice: StoredController is what gets saved,
 * ShownController is the byte used for the label and the selection dialog. Library has to be set
 * before loading if the label is to show a name, because the text is built at that moment.
 */
#include "options/F_Option_Grid_Frame.h"

#include <QLabel>
#include <QPushButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "platform/plat_PainterCanvas.h"
#include "sequencer/D_CtrlWahl.h"

namespace {
constexpr int GridColourId = 1260, GridControllerId = 1264, GridControllerCheckId = 1265, GridPartNameId = 1261,
              GridPrgChangeId = 1262, GridSysexId = 1263;
// Sample colours in the order of the radios. The position in this list is also the number stored
// under GridColourId, so reordering it without the radios and the load and save code would change
// the meaning of stored settings.
constexpr std::array<plat::TColor, 5> GridSampleColours{0x808000, 0xC0C0C0, 0x008000, 0x808080, 0xFF0000};
} // namespace

TOption_Grid_Frame::TOption_Grid_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    GridGroupBox = new TQx_ZorGroupBox(this);
    GridGroupBox->setGeometry(8, 8, 504, 230);
    ChangeCtrlBttn = new QPushButton(QStringLiteral("..."), GridGroupBox);
    ChangeCtrlBttn->setGeometry(10, 20, 28, 22);
    QObject::connect(ChangeCtrlBttn, &QPushButton::clicked, this, [this] { ChangeCtrlBttnClick(); });
    CtrlNameLabel = new QLabel(GridGroupBox);
    CtrlNameLabel->setGeometry(46, 22, 300, 18);
    auto check = [this](int top) {
        auto* c = new TQx_CheckBox(GridGroupBox);
        c->setGeometry(10, top, 300, 17);
        return c;
    };
    ControllerCheck = check(50);
    PartNameCheck = check(74);
    PrgChangeCheck = check(98);
    SysexCheck = check(122);
    // The size buttons: shown as designed, they carry no setting.
    for (int row = 0; row < 3; ++row) {
        // The array index needs an unsigned type, while the pixel arithmetic below uses the signed
        // row.
        auto i = static_cast<std::size_t>(row);
        SizeLabels[i] = new QLabel(GridGroupBox);
        SizeLabels[i]->setGeometry(10, 152 + 24 * row, 150, 17);
        for (int col = 0; col < 3; ++col) {
            auto* b = new TQx_SpeedBttn(GridGroupBox);
            b->setGeometry(170 + 34 * col, 150 + 24 * row, 30, 21);
            // The three columns read 8, 12 and 16.
            b->SetCaption(std::to_string(8 + 4 * col));
            // Stored row by row: row 2, column 1 is entry 7.
            SizeBttns[static_cast<std::size_t>(row * 3 + col)] = b;
        }
    }
    GridColorBox = new TQx_ZorGroupBox(this);
    GridColorBox->setGeometry(8, 246, 504, 160);
    // The index gives both the vertical place and the sample colour, so radio and sample cannot
    // drift apart.
    auto radio = [this](int index) {
        auto* r = new TQx_RadioBttn(GridColorBox);
        r->setGeometry(50, 22 + 26 * index, 200, 17);
        // One common group index makes the five radios exclude each other.
        r->SetGroupIndex(1);
        auto* sample = new QLabel(GridColorBox);
        sample->setGeometry(10, 22 + 26 * index, 30, 17);
        // Without this the label would not paint its palette's window colour and the sample would
        // stay invisible.
        sample->setAutoFillBackground(true);
        QPalette p = sample->palette();
        p.setColor(QPalette::Window, plat::toQColor(GridSampleColours[static_cast<std::size_t>(index)]));
        sample->setPalette(p);
        return r;
    };
    TealBttn = radio(0);
    SilverBttn = radio(1);
    GreenBttn = radio(2);
    GrayBttn = radio(3);
    BlueBttn = radio(4);
    ApplyTexts();
}

void TOption_Grid_Frame::ApplyTexts()
{
    GridGroupBox->BorderColor = plat::clGroupBorder;
    GridColorBox->BorderColor = plat::clGroupBorder;
    GridColorBox->SetCaption(GetLangTextE(1700));
    TealBttn->SetCaption(GetLangTextE(1701));
    SilverBttn->SetCaption(GetLangTextE(1702));
    GreenBttn->SetCaption(GetLangTextE(1703));
    GrayBttn->SetCaption(GetLangTextE(1704));
    BlueBttn->SetCaption(GetLangTextE(1705));
    GridGroupBox->SetCaption(GetLangTextE(1706));
    PartNameCheck->SetCaption(GetLangTextE(1707));
    PrgChangeCheck->SetCaption(GetLangTextE(1708));
    SysexCheck->SetCaption(GetLangTextE(1709));
    ControllerCheck->SetCaption(GetLangTextE(1710));
    ChangeCtrlBttn->setToolTip(QString::fromStdString(GetLangTextE(1711)));
    // Takes the consecutive texts 16600 to 16602.
    for (std::size_t i = 0; i < SizeLabels.size(); ++i)
        SizeLabels[i]->setText(QString::fromStdString(GetLangTextE(16600 + static_cast<int>(i))));
}

void TOption_Grid_Frame::LoadFromConfig(TConfigFile& config)
{
    TOptionFrame::LoadFromConfig(config);
    ConfigRef = &config;
    const int colour = config.GetInteger(GridColourId, 0);
    TQx_RadioBttn* radios[] = {TealBttn, SilverBttn, GreenBttn, GrayBttn, BlueBttn};
    // Numbers outside 1 to 4 select the first radio, so a stored 7 shows as 0 and is saved as 0.
    // The controller below is treated differently and keeps an odd number.
    radios[colour >= 1 && colour <= 4 ? colour : 0]->SetChecked(true);
    StoredController = config.GetInteger(GridControllerId, 7);
    // A stored 300 is shown as 0, which reads as not set, while StoredController keeps 300 for
    // saving. A plain cast would have turned it into 44 and named a wrong controller.
    ShownController = StoredController >= 0 && StoredController <= 255 ? static_cast<std::uint8_t>(StoredController)
                                                                         : std::uint8_t{0};
    ControllerCheck->SetChecked(config.GetBoolean(GridControllerCheckId, true));
    PartNameCheck->SetChecked(config.GetBoolean(GridPartNameId, true));
    PrgChangeCheck->SetChecked(config.GetBoolean(GridPrgChangeId, true));
    SysexCheck->SetChecked(config.GetBoolean(GridSysexId, true));
    CtrlNameLabel->setText(QString::fromStdString(ControllerLabel()));
}

// Writes to the settings that LoadFromConfig received and ignores the argument; before a load
// nothing is stored.
void TOption_Grid_Frame::SaveToConfig(TConfigFile& /*config*/)
{
    if (!ConfigRef)
        return;
    TConfigFile& c = *ConfigRef;
    // The first radio needs no test, as it is what remains when the other four are unchecked.
    c.SetInteger(GridColourId, SilverBttn->Checked ? 1 : GreenBttn->Checked ? 2 : GrayBttn->Checked ? 3
                                                   : BlueBttn->Checked ? 4 : 0);
    c.SetInteger(GridControllerId, StoredController);
    c.SetBoolean(GridControllerCheckId, ControllerCheck->Checked);
    c.SetBoolean(GridPartNameId, PartNameCheck->Checked);
    c.SetBoolean(GridPrgChangeId, PrgChangeCheck->Checked);
    c.SetBoolean(GridSysexId, SysexCheck->Checked);
}

// Walks from the library to its default output device, to that device's first controller family
// and to the entry for the number. A gap at any step yields null and so "not set". Number 0 is
// never looked up.
std::string TOption_Grid_Frame::ControllerLabel() const
{
    const TOutDevice* device = Library && ShownController != 0 ? Library->GetDefaultOutDevice() : nullptr;
    const TInstrFamily* family = device ? device->GetNthFamilyOfKind(0, famkind::Controllers) : nullptr;
    const TController* c = family ? family->FindControllerByNumber(ShownController) : nullptr;
    if (!c)
        return "not set";
    return "Ctrl: " + std::to_string(ShownController) + " = " + c->Name;
}

// Changes the page's own fields and label; the settings follow in SaveToConfig.
void TOption_Grid_Frame::ChangeCtrlBttnClick()
{
    TControllerWahlDlg dlg(this);
    dlg.Fill(nullptr, 1, ShownController, Library);
    // The dialog starts 40 pixels right of the button's left edge, 12 beyond its width of 28, with
    // its bottom level with the button's top.
    const QPoint at = ChangeCtrlBttn->mapToGlobal(QPoint(40, 0));
    dlg.move(at.x(), at.y() - dlg.height());
    if (dlg.ShowModal() != plat::mrOk)
        return;
    // Keeps the low byte, as the field holds nothing larger.
    ShownController = static_cast<std::uint8_t>(dlg.SelectedNumber() & 0xFF);
    // From here on the choice replaces an out-of-range number that had been kept from the
    // settings.
    StoredController = ShownController;
    CtrlNameLabel->setText(QString::fromStdString(ControllerLabel()));
}
