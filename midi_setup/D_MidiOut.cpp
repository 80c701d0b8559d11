/*
 * Editor for one MIDI output device: settings, instrument families, drum sets, controllers and
 * sysex entries, each on its own tab. Showing the form sorts the device's families into per-kind
 * lists of plain pointers, fills the list boxes from them and selects the first items. The device
 * keeps ownership of its families and receives the edits at once, while a new order of the
 * families stays in the editor's lists until OK or until a file is written. m_quiet is a nesting
 * counter: while it is above zero, the signals of the controls that test it are ignored, so code
 * that fills or selects must call the follow-up methods itself.
 */
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"

#include "midi_setup/D_MidiOut.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Grafic.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_LibInstrName.h"
#include "midi_setup/u_DeviceForms.h"
#include "midi_setup/u_LibListDraw.h"
#include "model/u_EngineLink.h"

namespace {

// The page is read in FormShow and written in FormClose. The folder is where SaveDeviceClick
// starts, and it is replaced after a successful save.
constexpr int MidiOutSettingPage = 7014, MidiOutSettingFolder = 1069;
// Text ids of the tabs in page order. The 0 leaves the last tab, the hidden combination page,
// without a title.
constexpr int MidiOutTabTexts[] = {7703, 7724, 7732, 7739, 7753, 0};
// One topic per page in the same order as the tabs; HelpBtn uses the first one when the tab index
// is out of range.
constexpr const char* MidiOutHelpTopics[] = {"?11.6,a11,a11.6",     "?11.6.2,a11,a11.6", "?11.6.3,a11,a11.6",
                                             "?11.6.4,a11,a11.6",   "?11.7,a11,a11.7",   "?11.8,a11,a11.8"};
constexpr int MidiOutSymbols = 18, MidiOutSymbolHeight = 54;
constexpr plat::TColor MidiOutSelected = 0xA0A0A0;

TQx_ZorGroupBox* midiOutGroup(QWidget* parent, int l, int t, int w, int h, int text)
{
    return LibraryGroup(parent, l, t, w, h, GetLangTextE(text));
}

} // namespace

// The pages are added before the build methods run, because each of these gets its parent widget
// from OutPages. FormShow later puts the device's values into the controls built here.
T_MIDIOutDlg::T_MIDIOutDlg(QWidget* Owner, TInstrLib* Library) : plat::Form(Owner), m_library(Library)
{
    SetClientSize(760, 540);
    SetColor(plat::clFormColor);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetCaption(GetLangTextE(7701));
    OutPages = new QTabWidget(this);
    OutPages->setTabPosition(QTabWidget::East);
    OutPages->setGeometry(4, 4, 752, 490);
    for (int i = 0; i < PageCount; ++i) {
        auto* page = new QWidget;
        OutPages->addTab(page, MidiOutTabTexts[i] ? QString::fromStdString(GetLangTextE(MidiOutTabTexts[i])) : QString());
    }
    // The combination page is never reachable.
    OutPages->setTabVisible(PageCombi, false);
    buildSettingsPage(OutPages->widget(PageSettings));
    buildInstrumentPage(OutPages->widget(PageInstruments));
    buildDrumPage(OutPages->widget(PageDrums));
    buildControllerPage(OutPages->widget(PageControllers));
    buildSysexPage(OutPages->widget(PageSysex));
    // Qt sends currentChanged for page changes made by code as well. FormShow restores the saved
    // page with m_quiet raised, so that OutPagesChange does not run before the lists are filled.
    QObject::connect(OutPages, &QTabWidget::currentChanged, this, [this](int) {
        if (m_quiet == 0)
            OutPagesChange();
    });
    auto button = [this](int l, int text, int result) {
        auto* b = new TQx_BitBttn(this);
        b->setGeometry(l, 504, 95, 27);
        b->SetCaption(GetLangTextE(text));
        b->ModalResult = result;
        return b;
    };
    // The button has no modal result of its own, so that its handler can put the families in order
    // first and only then close the form with mrOk.
    OKBtn = button(450, 7100, plat::mrNone);
    OKBtn->OnClick = [this](QObject*) {
        OKBtnClick();
        SetModalResult(plat::mrOk);
    };
    CancelBtn = button(552, 7101, plat::mrCancel);
    CancelBtn->Cancel = true;
    HelpBtn = button(654, 7106, plat::mrNone);
    HelpBtn->OnClick = [this](QObject*) {
        const int page = OutPages->currentIndex();
        (void)ShowHelpTopic(MidiOutHelpTopics[page >= 0 && page < PageCount ? page : 0]);
    };
    // Message boxes, the name dialog and the file dialog are called through these three function
    // members, so another function can take their place without a change to the methods that use
    // them.
    Ask = [this](int caption, const std::string& text, int kind) {
        return ShowMessageDlg(this, GetLangTextE(caption), text, static_cast<std::uint8_t>(kind));
    };
    RunNameDialog = [](TInsNameDlg& d) { return d.ShowModal(); };
    ChooseFile = [this](const std::string& title, const std::string& filter, const std::string& ext,
                        const std::string& folder, std::string& path, int& filterIndex, bool open) {
        return ExecFileDialog(this, title, filter, ext, folder, path, filterIndex, open, !open, false, open);
    };
}

T_MIDIOutDlg::~T_MIDIOutDlg() = default;

// ---------------------------------------------------------------- settings page

void T_MIDIOutDlg::buildSettingsPage(QWidget* page)
{
    auto* nameBox = midiOutGroup(page, 8, 8, 330, 84, 7704);
    MidiOutName = new QLineEdit(nameBox);
    MidiOutName->setGeometry(10, 22, 310, 22);
    // textEdited is sent only for typing, not for setText. FormShow can therefore load the name
    // without marking the library as changed.
    QObject::connect(MidiOutName, &QLineEdit::textEdited, this, [this] { MidiOutNameChange(); });
    MidiOutPortCombo = new QComboBox(nameBox);
    MidiOutPortCombo->setGeometry(10, 52, 310, 22);
    // activated is sent only for a choice made by the user, so filling the combo box does not
    // reopen ports.
    QObject::connect(MidiOutPortCombo, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int) { MidiOutPortComboChange(); });
    auto* symbolBox = midiOutGroup(page, 346, 8, 360, 84, 7705);
    ImageListBox = new QListWidget(symbolBox);
    ImageListBox->setFlow(QListView::LeftToRight);
    ImageListBox->setGeometry(10, 22, symbolBox->width() - 18, MidiOutSymbolHeight);
    // The items have no text; the row number alone picks the picture. Without DevicePictures only
    // the background is painted.
    ImageListBox->setItemDelegate(new TZorListDrawDelegate(
        ImageListBox, 32, [](plat::Canvas& c, const plat::TRect& r, int row, bool sel) {
            c.Brush.Style = plat::TBrushStyle::bsSolid;
            c.Brush.Color = sel ? MidiOutSelected : plat::clFormColor;
            c.FillRect(r);
            if (DevicePictures)
                DevicePictures->DrawCell(c, r.Left + 2, r.Top + 2, sel ? 2 : 1, row);
        }));
    // Unlike the two signals above, this one is also sent when code clears the list or sets the
    // row, hence the test of m_quiet.
    QObject::connect(ImageListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_quiet == 0)
            ImageListBoxClick(row);
    });
    auto* options = midiOutGroup(page, 8, 100, 330, 120, 7706);
    // Makes a check box tied to one bit of OutDev_Flag. The handler captures the box and the bit
    // number, and does nothing while no device is set.
    auto check = [this](QWidget* parent, int t, int text, int bit) {
        auto* c = new TQx_CheckBox(parent);
        c->setGeometry(10, t, 310, 17);
        c->SetCaption(GetLangTextE(text));
        c->OnChange = [this, c, bit](QObject*) {
            if (!m_device)
                return;
            SetBit16(m_device->OutDev_Flag, bit, c->Checked);
            modified();
        };
        return c;
    };
    // The bits do not follow the order on screen: the third box has bit 3 and the fourth has bit
    // 2. ShowDeviceOptions reads the same bits through the masks 1, 2, 8 and 4, so both places
    // must be changed together.
    PrgChgCheck = check(options, 22, 7707, 0);
    BankSelectCheck = check(options, 44, 7708, 1);
    LoadPatchCheck = check(options, 66, 7709, 3);
    StopInstrCheck = check(options, 88, 7710, 2);
    // Makes a column of radio buttons whose index is stored in bits low to high of OutDev_Flag.
    // The third button of the program base group has i = 2, and in bits 7 and 8 this gives 2 << 7
    // = 0x100.
    auto radios = [this](QWidget* box, auto& array, const std::vector<int>& texts, int low, int high, int group) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            auto* r = new TQx_RadioBttn(box);
            r->setGeometry(10, 22 + static_cast<int>(i) * 20, 200, 17);
            r->SetGroupIndex(group);
            r->SetCaption(GetLangTextE(texts[i]));
            r->OnChange = [this, r, i, low, high](QObject*) {
                // The button that loses its mark also reports a change; only the one that is now
                // checked may write its index.
                if (!m_device || !r->Checked)
                    return;
                SetBitField16(m_device->OutDev_Flag, low, high, static_cast<std::uint16_t>(i));
                // A new number base must also reach the scrollers on the other pages, which
                // ShowDeviceOptions takes care of.
                ShowDeviceOptions();
                modified();
            };
            array[i] = r;
        }
    };
    // The fields use bits 5-6, 7-8 and 9-10, and each box has its own group index so that a choice
    // in one does not clear the others.
    radios(midiOutGroup(page, 8, 228, 330, 106, 7711), StopRadios, {7712, 7713, 7714, 7715}, 5, 6, 1);
    radios(midiOutGroup(page, 346, 100, 176, 90, 7716), PrgBaseRadios, {7717, 7718, 7719}, 7, 8, 2);
    radios(midiOutGroup(page, 530, 100, 176, 90, 7720), BankBaseRadios, {7717, 7718, 7719}, 9, 10, 3);
    auto* channels = midiOutGroup(page, 346, 198, 360, 136, 7721);
    auto* l1 = new QLabel(QString::fromStdString(GetLangTextE(7722) + ":"), channels);
    l1->setGeometry(10, 20, 200, 17);
    auto* l2 = new QLabel(QString::fromStdString(GetLangTextE(7723) + ":"), channels);
    l2->setGeometry(10, 76, 200, 17);
    // Two blocks of 16 labels, eight to a row. The tenth channel has i = 9, so its instrument
    // label is at x = 10 + 1 * 42 = 52 and y = 38 + 19 = 57, and its drum label at y = 94 + 19 =
    // 113.
    for (int i = 0; i < 16; ++i) {
        for (const bool drum : {false, true}) {
            auto* p = new QLabel(QString::number(i + 1), channels);
            p->setAlignment(Qt::AlignCenter);
            p->setGeometry(10 + (i % 8) * 42, (drum ? 94 : 38) + (i / 8) * 19, 40, 18);
            // A QLabel has no click signal, so the form watches its mouse events in eventFilter.
            p->installEventFilter(this);
            // The number tells eventFilter both the block and the channel: 0 to 15 are instrument
            // channels, 16 to 31 are drum channels.
            p->setProperty("midiOutChannel", i + (drum ? 16 : 0));
            (drum ? DChannel : InstChannel)[static_cast<std::size_t>(i)] = p;
        }
    }
    SaveDevice = new TQx_BitBttn(page);
    SaveDevice->setGeometry(8, 344, 200, 27);
    SaveDevice->SetCaption(" " + GetLangTextE(7702) + "...");
    SaveDevice->OnClick = [this](QObject*) { SaveDeviceClick(); };
}

void T_MIDIOutDlg::setChannelPanel(QLabel* panel, bool down)
{
    panel->setFrameStyle(QFrame::Panel | (down ? QFrame::Sunken : QFrame::Raised));
    panel->setLineWidth(1);
    panel->setStyleSheet(down ? QStringLiteral("background:#C0C0C0;color:#FF0000;")
                              : QStringLiteral("background:#E0DED8;color:#000000;"));
    // ChannelPanelClick reads this property as the current state, so a panel's look must be
    // changed through this method only.
    panel->setProperty("down", down);
}

// Bit i of a mask belongs to the label with the number i + 1. Without a device all panels are
// raised.
void T_MIDIOutDlg::showChannels()
{
    for (int i = 0; i < 16; ++i) {
        setChannelPanel(InstChannel[static_cast<std::size_t>(i)], m_device && ((m_device->OutDev_InstrChn >> i) & 1));
        setChannelPanel(DChannel[static_cast<std::size_t>(i)], m_device && ((m_device->OutDev_DrumCh >> i) & 1));
    }
}

// Toggles a channel, counted from 0, in the panel and in the device's mask. Clicking the raised
// drum panel labelled 10 passes Channel 9 and sets bit 9, 0x200, in OutDev_DrumCh.
void T_MIDIOutDlg::ChannelPanelClick(bool Drum, int Channel)
{
    if (!m_device || Channel < 0 || Channel > 15)
        return;
    std::uint16_t& mask = Drum ? m_device->OutDev_DrumCh : m_device->OutDev_InstrChn;
    QLabel* panel = (Drum ? DChannel : InstChannel)[static_cast<std::size_t>(Channel)];
    // The new state comes from the panel and not from the mask, so showChannels must have run for
    // the current device before.
    const bool down = !panel->property("down").toBool();
    setChannelPanel(panel, down);
    SetBit16(mask, Channel, down);
    modified();
}

// Device types above 2, and the case without a device, have a single symbol. FormShow uses this
// count both for the rows and for the check of the stored symbol number.
int T_MIDIOutDlg::SymbolCount() const { return m_device && m_device->DevType <= 2 ? MidiOutSymbols : 1; }

// Puts OutDev_Flag into the controls. For 0xA5 the bits 0 and 2 check PrgChgCheck and
// StopInstrCheck, (0xA5 >> 5) & 3 = 1 picks the second stop button, the program base is 1 and the
// bank base is 0.
void T_MIDIOutDlg::ShowDeviceOptions()
{
    if (!m_device)
        return;
    const std::uint16_t f = m_device->OutDev_Flag;
    PrgChgCheck->SetChecked((f & 1) != 0);
    BankSelectCheck->SetChecked((f & 2) != 0);
    LoadPatchCheck->SetChecked((f & 8) != 0);
    StopInstrCheck->SetChecked((f & 4) != 0);
    auto show = [](auto& radios, int value) {
        for (std::size_t i = 0; i < radios.size(); ++i)
            radios[i]->SetChecked(static_cast<int>(i) == value);
    };
    // Two bits can hold 3, but the base groups have only three buttons. With 3 no button of such a
    // group is checked, and the tests below leave the scrollers' number base as it was.
    show(StopRadios, (f >> 5) & 3);
    const int prgBase = (f >> 7) & 3, bankBase = (f >> 9) & 3;
    show(PrgBaseRadios, prgBase);
    show(BankBaseRadios, bankBase);
    // The stored value counts from 0 while the TNumberBase values used here start at 1, hence the
    // + 1.
    if (prgBase <= 2)
        for (TScrollComponent* s : {PrgChgScroller, KeyNrScroller, DrumPrgNrScroller})
            s->SetNumBase(static_cast<TNumberBase>(prgBase + 1));
    if (bankBase <= 2)
        for (TScrollComponent* s : {BankMSBScroller, BankLSBScroller, BankLongScroller, BankMSBDrumScroller,
                                    BankLSBDrumScroller, DrumLongScroller})
            s->SetNumBase(static_cast<TNumberBase>(bankBase + 1));
}

void T_MIDIOutDlg::MidiOutNameChange()
{
    if (!m_device)
        return;
    // The name goes into the device with every edit, not on OK; m_nameChanged records that this
    // happened.
    m_device->DevName = MidiOutName->text().toStdString();
    m_nameChanged = true;
    modified();
}

void T_MIDIOutDlg::MidiOutPortComboChange()
{
    if (!m_device || MidiOutPortCombo->currentIndex() < 0)
        return;
    // The row of the combo box is itself the port number.
    m_device->DevPort = MidiOutPortCombo->currentIndex();
    m_device->ReadPortName();
    TEngineLink* link = EngineLink();
    // The ports are reopened only if the engine is there and has an output with this number.
    // Otherwise the choice is just stored in the device.
    if (m_library && link && m_device->DevPort < static_cast<int>(link->Ports().Outputs.size()))
        ReopenPortsAndThru(*m_library, ThruInstrument, true, m_device->DevPort);
    modified();
}

void T_MIDIOutDlg::ImageListBoxClick(int Row)
{
    // Row is -1 when the list has no current item; ignoring it keeps the stored symbol number.
    if (!m_device || Row < 0)
        return;
    m_device->OutDev_SyId = Row;
    modified();
}

// ---------------------------------------------------------------- frame

void T_MIDIOutDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    // This runs for every show event, so the lists and selections are rebuilt each time the form
    // appears.
    FormShow();
}

// Sorts the device's families by kind into lists of plain pointers, which do not own them. Each
// list keeps the order of the device, and a family of an unlisted kind appears in none.
void T_MIDIOutDlg::splitFamilies()
{
    for (auto* l : {&m_instrFams, &m_drumSets, &m_ctrlFams, &m_sysexFams, &m_combiFams})
        l->clear();
    if (!m_device)
        return;
    for (const auto& f : *m_device->Families) {
        // A drum set that has entries gets its placeholder keys before any list counts its rows;
        // an empty set stays empty.
        if (f->FamType == famkind::Drums && !f->FamEntries->Empty())
            FillPlaceholderKeys(*f);
        switch (f->FamType) {
        case famkind::Instruments: m_instrFams.push_back(f.get()); break;
        case famkind::Drums: m_drumSets.push_back(f.get()); break;
        case famkind::Controllers: m_ctrlFams.push_back(f.get()); break;
        case famkind::Sysex: m_sysexFams.push_back(f.get()); break;
        case famkind::Combi: m_combiFams.push_back(f.get()); break;
        default: break;
        }
    }
}

void T_MIDIOutDlg::fillLists()
{
    ++m_quiet;
    fillRows(FamilyListBox, static_cast<int>(m_instrFams.size()));
    fillRows(DrumListBox, static_cast<int>(m_drumSets.size()));
    // Only the first controller family and the first sysex family are edited. Any further ones
    // stay in their lists, so rebuildOrder still places them.
    m_ctrlFam = m_ctrlFams.empty() ? nullptr : m_ctrlFams.front();
    m_sysexFam = m_sysexFams.empty() ? nullptr : m_sysexFams.front();
    --m_quiet;
    FillControllerList();
    fillRows(SysexListBox, m_sysexFam ? m_sysexFam->FamEntries->Count() : 0);
    m_previewGuard = true;
    // selectRow keeps the signals quiet, so SelectInstrumentFamily is called by hand after it. The
    // same holds for the drum sets below. An empty list gets row -1, which means no selection.
    selectRow(FamilyListBox, m_instrFams.empty() ? -1 : 0);
    SelectInstrumentFamily();
    m_previewGuard = true;
    selectRow(DrumListBox, m_drumSets.empty() ? -1 : 0);
    SelectDrumSet();
    m_previewGuard = false;
    ShowController(0);
    SelectSysexAt(0);
}

// The order matters: splitFamilies makes the pointer lists that fillLists shows, and the first
// items can be marked only when the list boxes have rows.
void T_MIDIOutDlg::FormShow()
{
    ++m_quiet;
    const int page = MainSettingInt(MidiOutSettingPage, 0);
    // A saved number that is negative, or that is the hidden combination page or beyond, falls
    // back to the first page.
    OutPages->setCurrentIndex(page >= 0 && page < PageCombi ? page : 0);
    --m_quiet;
    splitFamilies();
    fillLists();
    ShowDeviceOptions();
    LayoutBankFields();
    m_lastKey = 60;
    SelectFirstItems();
    showChannels();
    // Clearing the symbol list and setting its row both send currentRowChanged. Without the
    // counter, the stored symbol would be written again and the library marked as changed just by
    // opening the form.
    ++m_quiet;
    ImageListBox->clear();
    for (int i = 0; i < SymbolCount(); ++i)
        ImageListBox->addItem(QString());
    // A stored number outside the symbols of this device type selects no row and stays in the
    // device unchanged.
    if (m_device && m_device->OutDev_SyId >= 0 && m_device->OutDev_SyId < SymbolCount())
        ImageListBox->setCurrentRow(m_device->OutDev_SyId);
    if (m_device) {
        MidiOutName->setText(QString::fromStdString(m_device->DevName));
        FillOutPortCombo(*MidiOutPortCombo, m_device->DevPort);
    }
    --m_quiet;
    // The library's modified flag stays as it is: changes made before the
    // editor was opened must still be offered for saving.
}

void T_MIDIOutDlg::closeEvent(QCloseEvent* e)
{
    FormClose();
    plat::Form::closeEvent(e);
}

void T_MIDIOutDlg::FormClose()
{
    if (OutPages->count() > 0)
        SetMainSettingInt(MidiOutSettingPage, OutPages->currentIndex());
}

void T_MIDIOutDlg::OutPagesChange()
{
    SelectFirstItems();
    ShowDeviceOptions();
    LayoutBankFields();
}

void T_MIDIOutDlg::FormKeyPress(char32_t& ch)
{
    // Enter moves to the next control, or to the previous one with Shift. Setting ch to 0 uses the
    // key up, so that it has no further effect.
    if (ch == 13) {
        ch = 0;
        focusNextPrevChild(!(QApplication::keyboardModifiers() & Qt::ShiftModifier));
    } else if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrCancel);
    }
}

bool T_MIDIOutDlg::eventFilter(QObject* o, QEvent* e)
{
    // The press is only noted and still reaches the list, since the event goes on to the base
    // class.
    if (e->type() == QEvent::MouseButtonPress && o == SysexInfoBox->viewport())
        m_byteListPressed = true;
    if (e->type() == QEvent::MouseButtonRelease) {
        const QVariant v = o->property("midiOutChannel");
        if (v.isValid()) {
            // The property value 25, for instance, gives the drum block because it is at least 16,
            // and channel 25 % 16 = 9, the panel labelled 10.
            const int n = v.toInt();
            ChannelPanelClick(n >= 16, n % 16);
            return true;
        }
    }
    return plat::Form::eventFilter(o, e);
}

// Puts the target's families in the order of the editor's lists. The target is either the source
// itself or a copy of it, and must hold its families in the same order as the source, because they
// are matched by position. If the source holds D, A, X, B, the instrument list is B, A, the drum
// list is D and X is of another kind, the positions are 3, 1, 0 and the result is B, A, D, X.
void T_MIDIOutDlg::rebuildOrder(TOutDevice& target, const TOutDevice& source) const
{
    // The families of the editor's lists, as positions in the source's list.
    std::vector<int> order;
    for (const auto* list : {&m_instrFams, &m_drumSets, &m_ctrlFams, &m_combiFams, &m_sysexFams})
        for (const TInstrFamily* f : *list) {
            // The lists point to the source's families, so a copy cannot be searched for them. All
            // positions must be known before the target is emptied, because it may be the same
            // object as the source.
            const int i = source.Families->IndexOf(f);
            if (i >= 0)
                order.push_back(i);
        }
    // Holds ownership of the families while the target is empty.
    std::vector<std::unique_ptr<TInstrFamily>> old;
    while (!target.Families->Empty())
        old.push_back(target.Families->Extract(0));
    // A moved entry becomes null. This keeps a position from being used twice and lets the last
    // loop recognise the families that are still left.
    for (const int i : order)
        if (old[static_cast<std::size_t>(i)])
            target.Families->Add(std::move(old[static_cast<std::size_t>(i)]));
    // Families of other kinds keep their order after the five groups.
    for (auto& f : old)
        if (f)
            target.Families->Add(std::move(f));
}

void T_MIDIOutDlg::RebuildFamilyList()
{
    if (m_device)
        rebuildOrder(*m_device, *m_device);
}

// The other edits went into the device when they were made, so only the order of the families is
// left to apply.
void T_MIDIOutDlg::OKBtnClick() { RebuildFamilyList(); }

void T_MIDIOutDlg::writeDevice(const std::string& path, int code)
{
    // The file holds the families in the order shown, which reaches the
    // device itself only on OK.
    std::unique_ptr<TOutDevice> copy = m_device->CreateCopy();
    // The order is taken from the lists, which point into m_device, and is applied to the copy by
    // position. The device shown in the editor therefore does not change when it is saved. A
    // device must be set; SaveDeviceClick checks this.
    rebuildOrder(*copy, *m_device);
    SaveOutDeviceFile(path, code, *copy);
}

void T_MIDIOutDlg::SaveDeviceClick()
{
    if (!m_device)
        return;
    std::string path;
    // The filter index counts from 1, and the file dialog changes it to the filter chosen. The
    // first filter is written with code 5, the second with code 3.
    int filter = 1;
    if (!ChooseFile(GetLangTextE(12901) + " - Out-Device",
                    "Out-Device Version 7 (*.dev)|*.dev|Out-Device Version 5 (*.dev)|*.dev", "dev",
                    MainSettingString(MidiOutSettingFolder, UserDataFolder), path, filter, false))
        return;
    if (AsciiUpperCase(path).find(".DEV") == std::string::npos)
        path += ".Dev";
    try {
        writeDevice(path, filter == 1 ? 5 : 3);
    } catch (const std::exception& e) {
        // On an error the text of the exception is shown and the method ends, so the folder of a
        // failed save is not remembered.
        Ask(12150, e.what(), 0);
        return;
    }
    rememberFolder(path);
}

void T_MIDIOutDlg::rememberFolder(const std::string& path)
{
    // The setting ends with a slash: for "/music/lib/a.dev" it becomes "/music/lib/".
    if (MainSettings)
        MainSettings->SetString(MidiOutSettingFolder, std::filesystem::path(path).parent_path().string() + "/");
}

// ---------------------------------------------------------------- shared

void T_MIDIOutDlg::modified()
{
    if (m_library)
        m_library->Modified = true;
}

int T_MIDIOutDlg::askMessage(int text, int kind) { return Ask(12150, GetLangTextE(text), kind); }

bool T_MIDIOutDlg::gmDevice() const
{
    return m_device && (m_device->DevType == devtype::GeneralMidi || m_device->DevType == devtype::GS);
}

// RenameItem and DeleteItem pass their Kind values here as well as to listBoxOf, so KindFamily and
// KindDrumSet must equal the famkind values for instruments and drums. A kind without its own case
// gets the combination list.
std::vector<TInstrFamily*>& T_MIDIOutDlg::listOf(int kind)
{
    switch (kind) {
    case famkind::Instruments: return m_instrFams;
    case famkind::Drums: return m_drumSets;
    case famkind::Controllers: return m_ctrlFams;
    case famkind::Sysex: return m_sysexFams;
    default: return m_combiFams;
    }
}

const std::vector<TInstrFamily*>& T_MIDIOutDlg::FamiliesOf(int Kind) const
{
    // The cast only lets both methods share one switch; the caller still gets a const reference.
    return const_cast<T_MIDIOutDlg*>(this)->listOf(Kind);
}

TZorScrollListBox* T_MIDIOutDlg::listBoxOf(int kind) const
{
    switch (kind) {
    case KindFamily: return FamilyListBox;
    case KindDrumSet: return DrumListBox;
    case KindController: return ControllerListBox;
    default: return SysexListBox;
    }
}

// Gives a list box the wanted number of empty rows. The items carry no text, so their content has
// to come from the model by row number. As m_quiet is a counter, this also works inside a block
// that is already quiet.
void T_MIDIOutDlg::fillRows(QListWidget* list, int count)
{
    ++m_quiet;
    list->clear();
    for (int i = 0; i < count; ++i)
        list->addItem(QString());
    --m_quiet;
}

// Changes the selection without running the handlers that test m_quiet. A caller that wants the
// matching details shown must call the select or show method afterwards.
void T_MIDIOutDlg::selectRow(QListWidget* list, int row)
{
    ++m_quiet;
    list->setCurrentRow(row);
    --m_quiet;
    list->viewport()->update();
}

TInstrFamily* T_MIDIOutDlg::firstFamily(int kind) const
{
    const auto& l = FamiliesOf(kind);
    return l.empty() ? nullptr : l.front();
}

void T_MIDIOutDlg::drawFamilyRow(plat::Canvas& c, const plat::TRect& r, int row, bool sel, int kind) const
{
    const auto& l = FamiliesOf(kind);
    // The list box and the family list can differ in length for a moment while one of them is
    // being rebuilt; a row without a family is not drawn.
    if (row >= 0 && row < static_cast<int>(l.size()))
        DrawFamilyLine(c, r, sel ? 1U : 0U, l[static_cast<std::size_t>(row)]);
}

bool T_MIDIOutDlg::IsGMFamilyName(const std::string& Name, int Kind) const
{
    // The drum set name must match exactly, while the instrument family names below are compared
    // without regard to case.
    if (Kind == famkind::Drums)
        return Name == "GM Drumset";
    if (Kind != famkind::Instruments)
        return false;
    const std::string l = AsciiLowerCase(Name);
    for (int id = 10500; id <= 10515; ++id) {
        const std::string t = LoadResourceText(id);
        // Only the part before the "=" counts, so a text "Abc=5" matches the name "abc". Without a
        // "=" the whole text is compared.
        if (AsciiLowerCase(t.substr(0, t.find('='))) == l)
            return true;
    }
    return false;
}

bool T_MIDIOutDlg::IsGMEntryName(const std::string& Name, int Kind) const
{
    // One range of text ids per kind: 128 instruments, 48 drum sounds, 16 controllers and one
    // sysex entry. Drum names count only while the current set is named exactly "GM Drumset".
    int first = 0, last = -1;
    switch (Kind) {
    case famkind::Instruments: first = 10001, last = 10128; break;
    case famkind::Drums:
        if (!m_drumSet || m_drumSet->FamName != "GM Drumset")
            return false;
        first = 10201, last = 10248;
        break;
    case famkind::Controllers: first = 10300, last = 10315; break;
    case famkind::Sysex: first = last = 10400; break;
    default: return false;
    }
    const std::string l = AsciiLowerCase(Name);
    for (int id = first; id <= last; ++id) {
        const std::string t = LoadResourceText(id);
        // An empty text is passed over, as it would otherwise match an empty name.
        if (!t.empty() && AsciiLowerCase(t.substr(0, t.find('='))) == l)
            return true;
    }
    return false;
}

namespace {

// Name, then name-1, name-2, ... until no name of the list (the skipped
// position aside) equals it, compared case-insensitively.
std::string midiOutUniqueName(const std::string& name, const std::vector<const TInstrObj*>& entries,
                              const TInstrObj* skip)
{
    // Leaving out the skipped entry lets a renamed entry keep its own name or change only its
    // case. With "Lead" and "lead-1" in the list, a new "LEAD" becomes "LEAD-2".
    return FirstFreeName(name, [&](const std::string& n) {
        const std::string l = AsciiLowerCase(n);
        return std::any_of(entries.begin(), entries.end(),
                           [&](const TInstrObj* e) { return e != skip && AsciiLowerCase(e->EntryName()) == l; });
    });
}

std::vector<const TInstrObj*> midiOutEntries(const std::vector<TInstrFamily*>& families)
{
    std::vector<const TInstrObj*> out;
    for (const TInstrFamily* f : families)
        for (const auto& e : *f->FamEntries)
            out.push_back(e.get());
    return out;
}

} // namespace

std::string T_MIDIOutDlg::UniqueInstrumentName(const std::string& Name, bool Renaming) const
{
    // Instrument names are unique across all instrument families, not just within the selected
    // one. When renaming, the current instrument does not count as a conflict with itself.
    return midiOutUniqueName(Name, midiOutEntries(m_instrFams), Renaming ? m_instrument : nullptr);
}

std::string T_MIDIOutDlg::UniqueDrumName(const std::string& Name, bool Renaming) const
{
    // A drum sound has to be unique only within its own set; without a current set the name comes
    // back unchanged.
    return m_drumSet ? midiOutUniqueName(Name, midiOutEntries({m_drumSet}), Renaming ? m_drumSound : nullptr) : Name;
}

std::string T_MIDIOutDlg::UniqueControllerName(const std::string& Name, bool Renaming) const
{
    return m_ctrlFam ? midiOutUniqueName(Name, midiOutEntries({m_ctrlFam}), Renaming ? m_controller : nullptr) : Name;
}

std::string T_MIDIOutDlg::UniqueSysexName(const std::string& Name) const
{
    return midiOutUniqueName(Name, midiOutEntries(m_sysexFams), nullptr);
}

// Fills the name dialog and places it to the right of the list concerned, in screen coordinates.
// It turns the symbols off, so a caller that wants them must set ShowSymbols after this call, as
// RenameItem does for families.
void T_MIDIOutDlg::prepareNameDialog(TInsNameDlg& d, int mode, const std::string& name, bool besideSounds)
{
    d.SetMode(mode);
    d.ShowSymbols = false;
    d.SetName(name);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const int top = origin.y() + OutPages->y() + 30;
    if (besideSounds)
        d.move(origin.x() + OutPages->x() + DrumInstrumentListBox->x() + DrumInstrumentListBox->width() + 10,
               top + DrumInstrumentListBox->y());
    else
        d.move(origin.x() + OutPages->x() + FamilyListBox->x() + FamilyListBox->width() + 10, top);
}

void T_MIDIOutDlg::RenameItem(int Kind)
{
    TZorScrollListBox* list = listBoxOf(Kind);
    const int row = list->currentRow();
    if (row < 0)
        return;
    TInstrFamily* family = nullptr;
    TInstrObj* entry = nullptr;
    // Families are found by row in the editor's list, whose order can differ from the device's.
    // Controllers and sysex entries are found by row in the family that owns them. From here on
    // exactly one of family and entry is set.
    if (Kind == KindFamily || Kind == KindDrumSet) {
        const auto& l = listOf(Kind);
        if (row >= static_cast<int>(l.size()))
            return;
        family = l[static_cast<std::size_t>(row)];
    } else {
        TInstrFamily* owner = Kind == KindController ? m_ctrlFam : m_sysexFam;
        if (!owner || row >= owner->FamEntries->Count())
            return;
        entry = owner->FamEntries->Items(row);
    }
    TInsNameDlg d(this);
    prepareNameDialog(d, TInsNameDlg::ModeRename, family ? family->FamName : entry->EntryName(), false);
    if (family) {
        d.ShowSymbols = true;
        d.DrumSymbols = Kind == KindDrumSet;
        d.SymbolIndex = family->FamSymId;
    }
    if (RunNameDialog(d) == plat::mrOk) {
        if (d.NameChanged()) {
            if (family) {
                // The new name is stored first, and the device then changes it if another family
                // already has it.
                family->FamName = d.Name();
                m_device->MakeFamilyNameUnique(*family);
            } else if (Kind == KindController) {
                entry->SetEntryName(UniqueControllerName(d.Name(), true));
            } else {
                entry->SetEntryName(UniqueSysexName(d.Name()));
            }
        }
        if (family && d.SymbolIndex != family->FamSymId)
            family->FamSymId = d.SymbolIndex;
        // The edit fields show the current object, so they follow only if that is the one renamed.
        // They take the name from the object, since it may have been altered to make it unique.
        if (Kind == KindFamily && family == m_family)
            FamilyNameEdit->setText(QString::fromStdString(family->FamName));
        if (Kind == KindDrumSet && family == m_drumSet)
            DrumNameEdit->setText(QString::fromStdString(family->FamName));
        if (Kind == KindSysex && entry == m_sysex)
            SysexEdit->setText(QString::fromStdString(entry->EntryName()));
        list->viewport()->update();
    }
    modified();
}

void T_MIDIOutDlg::DeleteItem(int Kind)
{
    TZorScrollListBox* list = listBoxOf(Kind);
    auto& families = listOf(Kind);
    TInstrFamily* owner = Kind == KindController ? m_ctrlFam : Kind == KindSysex ? m_sysexFam : nullptr;
    const std::string name = Kind == KindFamily      ? (m_family ? m_family->FamName : "")
                             : Kind == KindDrumSet   ? (m_drumSet ? m_drumSet->FamName : "")
                             : Kind == KindController ? (m_controller ? m_controller->Name : "")
                                                     : (m_sysex ? m_sysex->SysexName : "");
    const bool hasCurrent = Kind == KindFamily      ? m_family != nullptr
                            : Kind == KindDrumSet   ? m_drumSet != nullptr
                            : Kind == KindController ? m_controller != nullptr
                                                    : m_sysex != nullptr;
    modified();
    // With nothing selected there is nothing to delete, but the detail list that depends on the
    // selection is emptied, and for instruments and drum sounds the current pointer is cleared
    // too.
    if (!hasCurrent) {
        if (Kind == KindFamily)
            fillRows(InstrumentListBox, 0), m_instrument = nullptr;
        if (Kind == KindDrumSet)
            fillRows(DrumInstrumentListBox, 0), m_drumSound = nullptr;
        if (Kind == KindSysex)
            fillRows(SysexInfoBox, 0);
        return;
    }
    // The "xxx" in the text is replaced by the name: "Delete xxx?" with "Lead" gives "Delete
    // Lead?". A text without it gets the name added at the end.
    const std::string text = GetLangTextE(7788);
    const auto x = text.find("xxx");
    const std::string message =
        x == std::string::npos ? text + " " + name : text.substr(0, x) + name + text.substr(x + 3);
    if (Ask(12150, message, 1) != plat::mrOk)
        return;
    const int row = list->currentRow();
    if (row < 0)
        return;
    if (Kind == KindFamily || Kind == KindDrumSet) {
        if (row >= static_cast<int>(families.size()))
            return;
        // The pointer leaves the editor's list before the device gives up the family, so the list
        // does not keep a pointer to a removed family.
        TInstrFamily* f = families[static_cast<std::size_t>(row)];
        families.erase(families.begin() + row);
        (void)m_device->Families->Remove(f);
    } else if (owner && row < owner->FamEntries->Count()) {
        owner->FamEntries->DeleteAndFree(row);
    }
    const int count = Kind == KindFamily || Kind == KindDrumSet ? static_cast<int>(families.size())
                                                                : (owner ? owner->FamEntries->Count() : 0);
    fillRows(list, count);
    // The row that moves up is selected, or the new last one. Deleting row 2 of three gives min(2,
    // 1) = 1, and deleting the only row gives -1.
    const int next = std::min(row, count - 1);
    selectRow(list, next);
    // The current object may just have been removed, so the selection must be loaded again for the
    // new row; selectRow does not do this.
    switch (Kind) {
    case KindFamily: SelectInstrumentFamily(); break;
    case KindDrumSet: SelectDrumSet(); break;
    case KindController: ShowController(next); break;
    default: SelectSysexAt(next); break;
    }
}

void T_MIDIOutDlg::dragPassed(TZorScrollListBox* list)
{
    // The starting row is taken once per drag, before MoveItems is first called, and is kept for
    // dragDropped.
    if (m_dragList != list) {
        m_dragList = list;
        m_dragFrom = list->GetFromItem();
    }
    list->MoveItems();
}

// Ends a drag and tells whether two different rows are to be exchanged. It fails if dragPassed was
// not called for this list before. The drag state is cleared even if the item was dropped on its
// own row, so the next drag starts fresh.
bool T_MIDIOutDlg::dragDropped(TZorScrollListBox* list, int& from, int& to)
{
    if (m_dragList != list)
        return false;
    from = m_dragFrom;
    to = list->currentRow();
    m_dragList = nullptr;
    m_dragFrom = -1;
    return from >= 0 && to >= 0 && from != to;
}

void T_MIDIOutDlg::exchangeFamilies(int kind, TZorScrollListBox* list)
{
    auto& l = listOf(kind);
    int a = 0, b = 0;
    // dragDropped stands first so that the drag is ended in every case and a and b are set before
    // they are compared.
    if (!dragDropped(list, a, b) || a >= static_cast<int>(l.size()) || b >= static_cast<int>(l.size()))
        return;
    // The two families change places and those between them stay: dragging row 0 to row 3 turns A,
    // B, C, D into D, B, C, A. The device's own list follows only in RebuildFamilyList.
    std::swap(l[static_cast<std::size_t>(a)], l[static_cast<std::size_t>(b)]);
    list->viewport()->update();
    modified();
}

void T_MIDIOutDlg::exchangeEntries(TInstrFamily* family, TZorScrollListBox* list)
{
    int a = 0, b = 0;
    if (!dragDropped(list, a, b) || !family || a >= family->FamEntries->Count() || b >= family->FamEntries->Count())
        return;
    // PutItem hands back the entry it replaces, so ownership passes through ea and eb and nothing
    // is freed. Slot a is null until the third call, so the list must not be read in between.
    // Unlike the order of families, this changes the device at once.
    std::unique_ptr<TInstrObj> ea = family->FamEntries->PutItem(a, nullptr);
    std::unique_ptr<TInstrObj> eb = family->FamEntries->PutItem(b, std::move(ea));
    (void)family->FamEntries->PutItem(a, std::move(eb));
    list->viewport()->update();
    modified();
}

void T_MIDIOutDlg::sendAndPreview(const TInstrFamily* family, const TInstrObj* entry, int channel, int key, int ms)
{
    if (!m_device)
        return;
    // The instrument is sent before the note so that the note sounds with it. Without an engine
    // link no note is played.
    m_device->SendInstrument(family, entry, channel);
    if (TEngineLink* link = EngineLink())
        link->PlayNote(m_device->DevPort, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(key), 64, 64,
                       static_cast<std::uint16_t>(ms));
}

// Adds a family to the device and to the editor's list of its kind, directly behind the given one,
// or at the end if that is null or not found. Both must be updated, because rebuildOrder places
// families according to the editor's lists.
void T_MIDIOutDlg::appendFamily(std::unique_ptr<TInstrFamily> family, int kind, TInstrFamily* after)
{
    auto& l = listOf(kind);
    // Taken before the move, after which the unique_ptr is empty; the editor's list needs the
    // plain pointer.
    TInstrFamily* f = family.get();
    const int devIndex = after ? m_device->Families->IndexOf(after) : -1;
    if (devIndex >= 0)
        m_device->Families->Insert(devIndex + 1, std::move(family));
    else
        m_device->Families->Add(std::move(family));
    const auto pos = after ? std::find(l.begin(), l.end(), after) : l.end();
    if (pos != l.end())
        l.insert(pos + 1, f);
    else
        l.push_back(f);
}

void T_MIDIOutDlg::LayoutBankFields()
{
    if (!m_device)
        return;
    const TOutDevice::TEntryAt found = m_device->FindController(famkind::Controllers, "Bank Select");
    // A null entry also gives null here, so a device without this controller and an entry of
    // another type take the same way out.
    const auto* bank = dynamic_cast<const TController*>(found.Entry);
    if (!bank)
        return; // the form's layout stays: every bank slider shown
    bool msb = true, lsb = true;
    // Type 1 hides the LSB fields and shows the MSB fields only if the low seven bits of CtrlRange
    // are 1, as with 1 or 129. Type 2 shows both, and any other type leaves the layout alone.
    if (bank->CtrlType == 1) {
        msb = (bank->CtrlRange & 127) == 1;
        lsb = false;
    } else if (bank->CtrlType != 2) {
        return;
    }
    BankLongScroller->setVisible(false);
    DrumLongScroller->setVisible(false);
    BankMSBScroller->setVisible(msb);
    BankMSBDrumScroller->setVisible(msb);
    BankLSBScroller->setVisible(lsb);
    BankLSBDrumScroller->setVisible(lsb);
    BankMSBLabel->setVisible(msb);
    BankMSBDrumLabel->setVisible(msb);
    BankLSBLabel->setVisible(lsb);
    BankLSBDrumLabel->setVisible(lsb);
}

void T_MIDIOutDlg::SelectFirstItems()
{
    const int page = OutPages->currentIndex();
    // Touches a list only while its first row is current, so a row chosen later by the user is
    // kept.
    auto mark = [this](QListWidget* l) {
        if (l->count() > 0 && l->currentRow() == 0)
            selectRow(l, 0);
    };
    if (page == PageInstruments) {
        mark(FamilyListBox);
    } else if (page == PageDrums) {
        mark(DrumListBox);
        if (DrumInstrumentListBox->count() > 0 && DrumInstrumentListBox->currentRow() == 0) {
            // Takes the topmost visible row instead of row 0: if the list is scrolled so that row
            // 36 is at the top, row 36 is selected. When no row is found there, indexAt gives -1;
            // row 0 is then selected and m_drumSound stays as it was.
            const int top = DrumInstrumentListBox->indexAt(QPoint(1, 1)).row();
            selectRow(DrumInstrumentListBox, std::max(top, 0));
            // selectRow does not run the handlers, so the current drum sound is set here to match
            // the new row.
            if (m_drumSet && top >= 0 && top < m_drumSet->FamEntries->Count())
                m_drumSound = dynamic_cast<TInstrument*>(m_drumSet->FamEntries->Items(top));
        }
    } else if (page == PageControllers) {
        mark(ControllerListBox);
    }
}
