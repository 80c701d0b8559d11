/*
 * Leads through four stacked pages, of which showPage makes one visible together with its buttons.
 * Mode decides the route: General MIDI goes 1, 3, 4, a free device 1, 2, 3, 4, and a device file
 * 1, 4; the back buttons follow the same routes in reverse. The answers are left in public fields,
 * where ResultText is the file path in ModeFile and the typed name otherwise. Cancelling sets
 * ModeNone. The last page plays test notes on the port kept in TestPort.
 */
#include "midi_setup/D_LibWiz.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/u_DeviceForms.h"
#include "midi_setup/u_LibListDraw.h"
#include "model/u_EngineLink.h"

namespace {

constexpr int WizPanelLeft = 80, WizPanelTop = 10, WizPanelWidth = 286, WizPanelHeight = 119;
constexpr int WizButtonTop = 140, WizButtonWidth = 80, WizButtonHeight = 25;
// Six symbols in three columns make two rows; the grid cells come out at 177 / 3 - 2 = 57 by 54 /
// 2 - 2 = 25.
constexpr int WizSymbolCount = 6, WizSymbolColumns = 3, WizSymbolHeight = 54, WizSymbolWidth = 177;

// All pages get the same rectangle, so exactly one may be visible at a time.
TQx_ZorPanel* wizPanel(QWidget* parent)
{
    auto* p = new TQx_ZorPanel(parent);
    p->setGeometry(WizPanelLeft, WizPanelTop, WizPanelWidth, WizPanelHeight);
    p->BorderColor = plat::clGroupBorder;
    return p;
}

QLabel* wizLabel(QWidget* parent, int l, int t, int w, const std::string& text)
{
    auto* q = new QLabel(QString::fromStdString(text), parent);
    q->setGeometry(l, t, w, 17);
    return q;
}

TQx_BitBttn* wizButton(QWidget* parent, int l, const std::string& text, int result)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(l, WizButtonTop, WizButtonWidth, WizButtonHeight);
    b->SetCaption(text);
    b->ModalResult = result;
    return b;
}

} // namespace

TDeviceWizDlg::TDeviceWizDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetColor(plat::clFormColor);
    Position = plat::FormPosition::MainFormCenter;

    FirstPanel = wizPanel(this);
    wizLabel(FirstPanel, 8, 6, 270, GetLangTextE(8050) + ":");
    auto radio = [this](int t, int text, const char* suffix) {
        auto* r = new TQx_RadioBttn(FirstPanel);
        r->setGeometry(16, t, 260, 17);
        r->SetGroupIndex(1);
        r->SetCaption(GetLangTextE(text) + suffix);
        return r;
    };
    GMRadioButton = radio(32, 8051, "");
    // Checked before OnChange is attached, so no handler runs here; Mode already starts as
    // ModeGeneralMidi and agrees with it.
    GMRadioButton->SetChecked(true);
    LoadRadioButton = radio(56, 8052, "...");
    FreeRadioButton = radio(80, 8053, "...");
    GMRadioButton->OnChange = [this](QObject*) { GMRadioButtonClick(); };
    LoadRadioButton->OnChange = [this](QObject*) { LoadRadioButtonClick(); };
    FreeRadioButton->OnChange = [this](QObject*) { FreeRadioButtonClick(); };

    FreeDevPanel = wizPanel(this);
    wizLabel(FreeDevPanel, 8, 6, 270, GetLangTextE(8054) + ":");
    auto check = [this](int t, int text) {
        auto* c = new TQx_CheckBox(FreeDevPanel);
        c->setGeometry(16, t, 260, 17);
        c->SetCaption(GetLangTextE(text));
        return c;
    };
    GMInstrCheck = check(32, 8055);
    GMDrumCheck = check(56, 8056);
    GMCtrlCheck = check(80, 8057);

    NamePanel = wizPanel(this);
    wizLabel(NamePanel, 8, 4, 270, GetLangTextE(8058));
    wizLabel(NamePanel, 8, 26, 80, GetLangTextE(8059) + ":");
    NameEdit = new QLineEdit(NamePanel);
    NameEdit->setGeometry(92, 24, 177, 21);
    wizLabel(NamePanel, 8, 56, 80, GetLangTextE(8060) + ":");
    ImageListBox = new QListWidget(NamePanel);
    ImageListBox->setViewMode(QListView::IconMode);
    ImageListBox->setGeometry(92, 52, WizSymbolWidth, WizSymbolHeight);
    // SymbolKind is read at paint time, so showPage can switch the picture set with a repaint
    // alone. Kind 1 uses "GMSymb" and 0 "DevSymb"; any other kind, such as the initial 9, passes
    // an empty picture name.
    ImageListBox->setItemDelegate(new TZorListDrawDelegate(
        ImageListBox, WizSymbolHeight / 2 - 2, [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) {
            const std::string prefix = SymbolKind == 1 ? "GMSymb" : SymbolKind == 0 ? "DevSymb" : "";
            DrawSymbolCell(c, r, sel, prefix.empty() ? std::string() : prefix + std::to_string(row));
        }));

    TestPanel = wizPanel(this);
    wizLabel(TestPanel, 8, 4, 270, GetLangTextE(8061));
    wizLabel(TestPanel, 8, 26, 270, GetLangTextE(8062) + ":");
    TestPiano = new TTestPiano(TestPanel);
    TestPiano->setGeometry(8, 44, 161, 30);
    WireTestPiano(
        *TestPiano, [this](int x) { TestPianoMouseDown(x); }, [this](int x) { TestPianoMouseMove(x); },
        [this] { TestPianoMouseUp(); });
    wizLabel(TestPanel, 8, 80, 80, GetLangTextE(8063) + ":");
    MidiOutPortCombo = new QComboBox(TestPanel);
    MidiOutPortCombo->setGeometry(92, 78, 186, 22);
    FillOutPortCombo(*MidiOutPortCombo, 0);
    // Taken over by hand because the change signal is connected only afterwards. An empty combo
    // box has index -1, which switches the test keys off.
    TestPort = MidiOutPortCombo->currentIndex();
    QObject::connect(MidiOutPortCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                     [this](int) { MidiOutPortComboChange(); });

    const std::string back = "< " + GetLangTextE(7109), next = GetLangTextE(7105) + " >";
    // The three back buttons share one position, as do the next buttons and the finish button;
    // showPage picks which can be used. With the widths above, the columns start at x = 80, 175
    // and 270.
    BackButton = wizButton(this, WizPanelLeft, back, plat::mrNone);
    NextButton = wizButton(this, BackButton->x() + BackButton->width() + 15, next, plat::mrNone);
    BackBtn2 = wizButton(this, BackButton->x(), back, plat::mrNone);
    BackBtn3 = wizButton(this, BackButton->x(), back, plat::mrNone);
    Next2Btn = wizButton(this, NextButton->x(), next, plat::mrNone);
    Next3Btn = wizButton(this, NextButton->x(), next, plat::mrNone);
    ResEndButton = wizButton(this, NextButton->x(), GetLangTextE(7110), plat::mrOk);
    ButtonAbbrechen = wizButton(this, NextButton->x() + WizButtonWidth + 15, GetLangTextE(7101), plat::mrCancel);
    ButtonAbbrechen->Cancel = true;
    BackButton->OnClick = [this](QObject*) { BackButtonClick(); };
    BackBtn2->OnClick = [this](QObject*) { BackBtn2Click(); };
    BackBtn3->OnClick = [this](QObject*) { BackBtn3Click(); };
    NextButton->OnClick = [this](QObject*) { NextButtonClick(); };
    Next2Btn->OnClick = [this](QObject*) { Next2BtnClick(); };
    Next3Btn->OnClick = [this](QObject*) { Next3BtnClick(); };
    ResEndButton->OnClick = [this](QObject*) { ResEndButtonClick(); };
    ButtonAbbrechen->OnClick = [this](QObject*) { ButtonAbbrechenClick(); };

    ChooseDeviceFile = [this](std::string& path) {
        int filter = 1;
        return ExecFileDialog(this, GetLangTextE(8064), "MIDI-Device|*.dev", "dev", ProgramFolder + "Devices", path,
                              filter, true, false, false, true);
    };
    SetCaption(GetLangTextE(8064));
    // Measured from the cancel button, the rightmost one: 270 + 80 + 15 = 365 wide, and 140 + 25 +
    // 12 = 177 high.
    SetClientSize(ButtonAbbrechen->x() + ButtonAbbrechen->width() + 15, BackButton->y() + BackButton->height() + 12);
    showPage(1);
}

TDeviceWizDlg::~TDeviceWizDlg() = default;

// Every show starts again on page 1 with the first symbol selected. The list is cleared first,
// otherwise a second show would leave 12 items instead of 6.
void TDeviceWizDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    ImageListBox->clear();
    for (int i = 0; i < WizSymbolCount; ++i)
        ImageListBox->addItem(QString());
    ImageListBox->setGridSize(QSize(WizSymbolWidth / WizSymbolColumns - 2, WizSymbolHeight / 2 - 2));
    ImageListBox->setCurrentRow(0);
    showPage(1);
}

void TDeviceWizDlg::showPage(int page)
{
    m_page = page;
    FirstPanel->setVisible(page == 1);
    FreeDevPanel->setVisible(page == 2);
    NamePanel->setVisible(page == 3);
    TestPanel->setVisible(page == 4);
    BackButton->setVisible(page == 1 || page == 2);
    // On page 1 the button stays visible but disabled, as there is nothing to go back to.
    BackButton->setEnabled(page == 2);
    BackBtn2->setVisible(page == 3);
    BackBtn3->setVisible(page == 4);
    NextButton->setVisible(page == 1 || page == 4);
    Next2Btn->setVisible(page == 2);
    Next3Btn->setVisible(page == 3);
    ResEndButton->setVisible(page == 4);
    // NextButton is also visible on page 4 and lies at the same position, so the finish button has
    // to be raised to cover it.
    ResEndButton->raise();
    if (page == 3) {
        // The route taken decides the symbol set, so this is worked out each time the name page
        // opens. Other modes keep the previous kind.
        SymbolKind = Mode == ModeGeneralMidi ? 1 : Mode == ModeFree ? 0 : SymbolKind;
        ImageListBox->viewport()->update();
    }
}

void TDeviceWizDlg::GMRadioButtonClick() { Mode = ModeGeneralMidi; }
void TDeviceWizDlg::LoadRadioButtonClick() { Mode = ModeFile; }
void TDeviceWizDlg::FreeRadioButtonClick() { Mode = ModeFree; }

void TDeviceWizDlg::NextButtonClick()
{
    // NextButton is shown on page 4 as well; a click arriving there must not restart the route
    // from the radio buttons.
    if (m_page != 1)
        return;
    if (GMRadioButton->Checked) {
        showPage(3);
    } else if (LoadRadioButton->Checked) {
        std::string path;
        // An unset function or a cancelled file dialog leaves the wizard on page 1 with Mode and
        // ResultText untouched.
        if (ChooseDeviceFile && ChooseDeviceFile(path)) {
            Mode = ModeFile;
            ResultText = path;
            // A device file skips the name page, so neither a name nor a symbol is asked for.
            showPage(4);
        }
    } else {
        showPage(2);
    }
}

void TDeviceWizDlg::Next2BtnClick()
{
    if (Mode == ModeFree)
        showPage(3);
}

void TDeviceWizDlg::Next3BtnClick()
{
    if (Mode == ModeGeneralMidi || Mode == ModeFree)
        showPage(4);
}

void TDeviceWizDlg::BackButtonClick()
{
    if (Mode == ModeGeneralMidi || Mode == ModeFree)
        showPage(1);
}

// Page 3 has two predecessors, and Mode tells which: page 1 for General MIDI, page 2 for a free
// device.
void TDeviceWizDlg::BackBtn2Click()
{
    if (Mode == ModeGeneralMidi)
        showPage(1);
    else if (Mode == ModeFree)
        showPage(2);
}

void TDeviceWizDlg::BackBtn3Click()
{
    // In ModeFile page 3 was never shown, so the way back leads straight to the choice on page 1.
    if (Mode == ModeGeneralMidi || Mode == ModeFree)
        showPage(3);
    else if (Mode == ModeFile)
        showPage(1);
}

void TDeviceWizDlg::ResEndButtonClick()
{
    // NextButtonClick has already stored the path in ResultText; going on would overwrite it with
    // the name field.
    if (Mode == ModeFile)
        return;
    ResultText = NameEdit->text().toStdString();
    // With no current row Qt returns -1, which becomes symbol 0, so SymbolIndex cannot turn
    // negative here.
    SymbolIndex = ImageListBox->currentRow() >= 0 ? ImageListBox->currentRow() : 0;
}

// Lets the caller recognise the cancelled wizard from Mode alone; the other answers keep their
// values.
void TDeviceWizDlg::ButtonAbbrechenClick() { Mode = ModeNone; }

void TDeviceWizDlg::TestPianoMouseDown(int X)
{
    if (TestPort != -1)
        PlayTestKey(TestPort, TestKey, TestPiano->KeyAtX(X));
}

void TDeviceWizDlg::TestPianoMouseMove(int X)
{
    // Only a move onto a key other than TestKey plays: with TestKey at 60, dragging within key 60
    // does not strike it again.
    if (TestPort != -1 && TestPiano->KeyAtX(X) != TestKey)
        PlayTestKey(TestPort, TestKey, TestPiano->KeyAtX(X));
}

void TDeviceWizDlg::TestPianoMouseUp()
{
    if (TestPort != -1)
        ReleaseTestKey(TestPort, TestKey);
}

// The list index itself serves as the port number, and -1 stops the three mouse handlers from
// playing or releasing anything.
void TDeviceWizDlg::MidiOutPortComboChange() { TestPort = MidiOutPortCombo->currentIndex(); }
