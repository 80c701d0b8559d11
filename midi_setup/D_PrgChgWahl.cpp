// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_Instrument.h"
#include "model/u_TrackHeader.h"

#include "midi_setup/D_PrgChgWahl.h"

#include <algorithm>
#include <functional>

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Grafic.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/u_DeviceForms.h"
#include "midi_setup/u_LibListDraw.h"
#include "model/u_EngineLink.h"
#include "platform/plat_PainterCanvas.h"

namespace {

// Lets the user go from a device to a family of instruments or drums to one entry, and plays what
// is chosen. m_device, m_family, m_entry and m_kind hold the choice, m_channel the channel it
// sounds on. Each click handler refills the list after it, while SelectInstrument and
// SetFromProgram set the same state from a given sound without playing. Code changes the lists
// with m_quiet raised, so a handler runs for the user or when it is called directly. SetLibrary
// has to come first, since it builds the device rows.
constexpr int TextProgramCaption = 8140, TextDevice = 8141, TextFamily = 8142, TextEntry = 8143, TextProgramName = 8144,
              TextTrackNumber = 8145, TextNoTrack = 8146;
constexpr const char* ProgramHelpTopic = "?7.5.2,a4,a4.5";
constexpr plat::TColor SelectedDeviceRow = 0xA0A0A0;
constexpr plat::TColor EntryRowBackground = 0xC3CCD0;
constexpr int PreviewVelocity = 64, PreviewExtra = 64, PreviewMs = 1000, InstrumentPreviewKey = 64;
// Channels count from 0 here, so 9 is the one MIDI calls channel 10, the customary drum channel.
constexpr int DrumChannel = 9;
// Rows of the port pictures in the second picture strip.
constexpr int PortRowSoftware = 5, PortRowHardware = 6;

using TRowPainter = std::function<void(plat::Canvas&, int, const plat::TRect&, bool)>;

// The owner-drawn rows of the three lists.
class LibraryRowDelegate : public QStyledItemDelegate {
public:
    LibraryRowDelegate(QObject* parent, TRowPainter paint, int rowHeight)
        : QStyledItemDelegate(parent), m_paint(std::move(paint)), m_rowHeight(rowHeight)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        plat::PainterCanvas c(p, 96, true);
        c.Font.Name = "MS Sans Serif";
        c.Font.SetSize(8);
        const QRect r = o.rect;
        // QRect's right() and bottom() name the last pixel inside, while the painters get edges
        // just past it. A row from 0 with width 200 has right() 199 and is passed on as 200.
        m_paint(c, i.row(), {r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                (o.state & QStyle::State_Selected) != 0);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, m_rowHeight}; }

private:
    TRowPainter m_paint;
    int m_rowHeight;
};

QListWidget* libraryList(QWidget* parent, int l, int t, int w, int h, int rowHeight, TRowPainter paint)
{
    auto* list = new QListWidget(parent);
    list->setGeometry(l, t, w, h);
    list->setUniformItemSizes(true);
    // A view does not own its delegate; the list as parent is what deletes it.
    list->setItemDelegate(new LibraryRowDelegate(list, std::move(paint), rowHeight));
    return list;
}

QLabel* label(QWidget* parent, int l, int t, int w)
{
    auto* q = new QLabel(parent);
    q->setGeometry(l, t, w, 17);
    return q;
}

TQx_BitBttn* button(QWidget* parent, int l, int t, int text, int result)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(l, t, 95, 27);
    b->SetCaption(GetLangTextE(text));
    b->ModalResult = result;
    return b;
}

// The items carry no text and only set the number of rows; the painters look up the content by
// row. Clearing can report a change of the current row, so the callers raise m_quiet around it.
void fillRows(QListWidget* list, int count)
{
    list->clear();
    for (int i = 0; i < count; ++i)
        list->addItem(QString());
}

} // namespace

TPrgChgWahlDlg::TPrgChgWahlDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(626, 432);
    SetColor(plat::clFormColor);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetCaption(GetLangTextE(TextProgramCaption));
    Qx_ZorPanel1 = new TQx_ZorPanel(this);
    Qx_ZorPanel1->setGeometry(4, 4, 618, 382);
    Label1 = label(Qx_ZorPanel1, 8, 6, 190);
    Label1->setText(QString::fromStdString(GetLangTextE(TextDevice) + ":"));
    Label3 = label(Qx_ZorPanel1, 214, 6, 150);
    Label3->setText(QString::fromStdString(GetLangTextE(TextFamily) + ":"));
    Label2 = label(Qx_ZorPanel1, 368, 6, 20);
    Label2->setText(QStringLiteral("->"));
    InstrTitel = label(Qx_ZorPanel1, 396, 6, 210);
    InstrTitel->setText(QString::fromStdString(GetLangTextE(TextEntry) + ":"));
    InstrumentButton = new TQx_SpeedBttn(Qx_ZorPanel1);
    InstrumentButton->setGeometry(214, 24, 84, 22);
    InstrumentButton->SetGroupIndex(1);
    InstrumentButton->SetCaption("Instr");
    InstrumentButton->SetDown(true);
    InstrumentButton->OnClick = [this](QObject*) { InstrumentButtonClick(); };
    DrumButton = new TQx_SpeedBttn(Qx_ZorPanel1);
    DrumButton->setGeometry(300, 24, 84, 22);
    DrumButton->SetGroupIndex(1);
    DrumButton->SetCaption("Drums");
    DrumButton->OnClick = [this](QObject*) { DrumButtonClick(); };
    DeviceListBox = libraryList(Qx_ZorPanel1, 8, 24, 200, 292, DeviceRowHeight,
                                [this](plat::Canvas& c, int row, const plat::TRect& r, bool sel) {
                                    DrawDeviceRow(c, row, r, sel);
                                });
    FamilyListBox = libraryList(Qx_ZorPanel1, 214, 50, 176, 266, ListRowHeight,
                                [this](plat::Canvas& c, int row, const plat::TRect& r, bool sel) {
                                    DrawFamilyRow(c, row, r, sel);
                                });
    InstrumentListBox = libraryList(Qx_ZorPanel1, 396, 24, 214, 292, 17,
                                    [this](plat::Canvas& c, int row, const plat::TRect& r, bool sel) {
                                        DrawInstrumentRow(c, row, r, sel);
                                    });
    QObject::connect(DeviceListBox, &QListWidget::currentRowChanged, this, [this](int) {
        if (m_quiet == 0)
            DeviceListBoxClick();
    });
    QObject::connect(FamilyListBox, &QListWidget::currentRowChanged, this, [this](int) {
        if (m_quiet == 0)
            FamilyListBoxClick();
    });
    QObject::connect(InstrumentListBox, &QListWidget::currentRowChanged, this, [this](int) {
        if (m_quiet == 0)
            InstrumentListBoxClick();
    });
    TestPiano = new TTestPiano(Qx_ZorPanel1);
    TestPiano->setGeometry(8, 322, 602, 52);
    WireTestPiano(
        *TestPiano, [this](int x) { TestPianoMouseDown(x); }, [this](int x) { TestPianoMouseMove(x); },
        [this] { TestPianoMouseUp(); });
    NameLabel = label(this, 10, 396, 250);
    TrackNumberLabel = label(this, 10, 412, 250);
    OkBtn = button(this, 316, 398, 7100, plat::mrOk);
    CancelBtn = button(this, 418, 398, 7101, plat::mrCancel);
    CancelBtn->Cancel = true;
    HelpBtn = button(this, 520, 398, 7106, plat::mrNone);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(ProgramHelpTopic); };
}

TPrgChgWahlDlg::~TPrgChgWahlDlg() = default;

// The rows keep plain pointers into the library, so it has to outlive the dialog and be set again
// when its device list changes.
void TPrgChgWahlDlg::SetLibrary(const TInstrLib* Library)
{
    m_library = Library;
    fillDevices();
}

void TPrgChgWahlDlg::fillDevices()
{
    m_rows.clear();
    if (m_library && m_library->Devices) {
        int index = 0;
        for (const auto& d : *m_library->Devices) {
            auto* out = dynamic_cast<TOutDevice*>(d.get());
            // Leaves out entries that are not output devices, types from 3 up, and what exceeds
            // MaxDeviceRows.
            if (out && out->DevType < 3 && static_cast<int>(m_rows.size()) < MaxDeviceRows) {
                m_rows.push_back({out, index, DeviceOnHardwarePort(*out)});
            }
            // Counts the skipped devices as well, so that it stays the place in the library. If
            // the first of three devices is left out, rows 0 and 1 carry the indexes 1 and 2.
            ++index;
        }
    }
    ++m_quiet;
    fillRows(DeviceListBox, static_cast<int>(m_rows.size()));
    --m_quiet;
}

// Moves the selection without running the click handler; a caller that wants its effect calls the
// handler itself. Row -1 selects nothing.
void TPrgChgWahlDlg::selectRow(QListWidget* list, int row)
{
    ++m_quiet;
    list->setCurrentRow(row);
    --m_quiet;
}

int TPrgChgWahlDlg::deviceRowOf(const TOutDevice* device) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Device == device)
            return static_cast<int>(i);
    // Happens for a device that fillDevices left out; selectRow then shows no selection although
    // the device is current.
    return -1;
}

void TPrgChgWahlDlg::setKindButtons()
{
    InstrumentButton->SetDown(m_kind != famkind::Drums);
    DrumButton->SetDown(m_kind == famkind::Drums);
}

// Reads m_device and m_kind, so both have to be set before the call. Without a device the list is
// empty.
void TPrgChgWahlDlg::fillFamilies()
{
    ++m_quiet;
    fillRows(FamilyListBox, m_device ? m_device->CountFamiliesOfKind(m_kind) : 0);
    --m_quiet;
}

void TPrgChgWahlDlg::fillEntries()
{
    ++m_quiet;
    fillRows(InstrumentListBox, m_family ? m_family->FamEntries->Count() : 0);
    --m_quiet;
}

void TPrgChgWahlDlg::SetTrack(const std::string& Title, const TInstrDef& Sound, int TrackNumber, int Channel)
{
    NameLabel->setText(QString::fromStdString(GetLangTextE(TextProgramName) + ": " + Title));
    TrackNumberLabel->setText(QString::fromStdString(GetLangTextE(TextTrackNumber) + ": " + std::to_string(TrackNumber)));
    SelectInstrument(Sound, Channel, false);
}

void TPrgChgWahlDlg::SelectInstrument(const TInstrDef& Sound, int Channel, bool NoTrack)
{
    if (NoTrack) {
        NameLabel->clear();
        TrackNumberLabel->setText(QString::fromStdString(GetLangTextE(TextNoTrack) + ": "));
    }
    // The starting channel is kept apart, because DrumButtonClick overwrites m_channel and
    // InstrumentButtonClick needs the former one to go back.
    m_initialChannel = m_channel = Channel;
    m_device = nullptr;
    m_family = nullptr;
    m_entry = nullptr;
    TResolvedInstr found;
    // A missing library counts as a missing device, so both cases share the branch below.
    const int r = m_library ? m_library->ResolveInstrDef(Sound, found) : resolve::DeviceMissing;
    if (r > resolve::WaveFamily || !found.Device || !found.Family) {
        // a sound that no longer exists: nothing is current, the lists are empty
        selectRow(DeviceListBox, -1);
        fillFamilies();
        fillEntries();
        return;
    }
    m_device = found.Device;
    m_family = found.Family;
    m_entry = found.Entry;
    // Every kind other than drums is shown under instruments, as there are only two buttons.
    m_kind = m_family->FamType == famkind::Drums ? famkind::Drums : famkind::Instruments;
    selectRow(DeviceListBox, deviceRowOf(m_device));
    fillFamilies();
    // The family list shows one kind only, so the row is the place among families of that kind,
    // not among all of them.
    selectRow(FamilyListBox, m_device->FamilyIndexOfKind(m_family));
    fillEntries();
    setKindButtons();
    // An instrument without a known entry leaves the list unselected. A drum set falls back to row
    // 0, also when the lookup gives -1, because its sound does not depend on an entry.
    int row = -1;
    if (m_kind == famkind::Instruments) {
        if (m_entry)
            row = m_family->FindInstrument(m_entry->EntryName()).Index;
    } else {
        row = m_entry ? std::max(0, m_family->FindInstrument(m_entry->EntryName()).Index) : 0;
    }
    // An empty drum set still arrives here with row 0, which the count has to stop.
    if (row >= 0 && row < InstrumentListBox->count())
        selectRow(InstrumentListBox, row);
}

void TPrgChgWahlDlg::SetFromProgram(const TTapeSong* Song, int TrackNumber, int Program, int Bank,
                                    const std::string& /*EntryName*/)
{
    m_device = nullptr;
    m_family = nullptr;
    m_entry = nullptr;
    // Track numbers start at 1. On this return the labels and the channel keep their former
    // content.
    if (!Song || TrackNumber < 1 || TrackNumber > 64)
        return;
    const TTrackHeader& track = Song->Track(TrackNumber);
    NameLabel->setText(QString::fromStdString(GetLangTextE(TextProgramName) + ": " + track.Name));
    TrackNumberLabel->setText(QString::fromStdString(GetLangTextE(TextTrackNumber) + ": " + std::to_string(TrackNumber)));
    TResolvedInstr found;
    if (!m_library || !track.Instrument || m_library->ResolveInstrDef(*track.Instrument, found) > resolve::WaveFamily ||
        !found.Device || !found.Family) {
        m_initialChannel = m_channel = track.Channel;
        return;
    }
    const std::uint8_t kind = found.Family->FamType == famkind::Drums ? famkind::Drums : famkind::Instruments;
    // Splits the 14-bit bank number into its two 7-bit halves, upper one first. Bank 1025 is 8 *
    // 128 + 1 and gives 8 and 1. The search stays within the device and the kind of the track's
    // present sound.
    const std::unique_ptr<TInstrDef> def = found.Device->FindInstrDefByPatch(kind, Program, (Bank >> 7) & 0x7F, Bank & 0x7F);
    TInstrDef sound;
    if (def) {
        sound = *def;
        // Names the device just searched, so that SelectInstrument resolves the sound there.
        // Without a match, sound keeps its default content.
        sound.DeviceName = found.Device->DevName;
    }
    SelectInstrument(sound, track.Channel, false);
    // SelectInstrument clears m_device and sets it again only on success, so null here means that
    // the sound was not resolved.
    if (!m_device) {
        // nothing matched: the kind of the track's sound still shows
        m_kind = kind;
        setKindButtons();
    }
}

void TPrgChgWahlDlg::thruFollowsDevice(const std::string& entryName)
{
    if (!ThruInstrument || !ThruInstrument->Instr || !m_library || !m_device)
        return;
    ThruInstrument->Instr->DeviceName = m_device->DevName;
    ThruInstrument->Instr->FamilyName = m_family ? m_family->FamName : std::string();
    // An empty name means that nothing was chosen before, and the thru instrument keeps the name
    // it has.
    if (!entryName.empty())
        ThruInstrument->Instr->InstrName = entryName;
    m_thruChanged = true;
    // Comes last, so that the engine gets the thru instrument with all its new names.
    HandLibraryToEngine(*m_library, ThruInstrument);
}

void TPrgChgWahlDlg::DeviceListBoxClick()
{
    const int row = DeviceListBox->currentRow();
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    TOutDevice* before = m_device;
    // Position and name are noted before the calls below replace m_family and m_entry.
    const int familyPos = m_device && m_family ? m_device->FamilyIndexOfKind(m_family) : -1;
    const std::string entryName = m_entry ? m_entry->EntryName() : std::string();
    m_device = m_rows[static_cast<std::size_t>(row)].Device;
    fillFamilies();
    // The family is carried over by position, not by name: the third family stays the third if the
    // new device has that many, otherwise the first is taken.
    selectRow(FamilyListBox, familyPos >= 0 && familyPos < FamilyListBox->count() ? familyPos : 0);
    // selectRow is silent, so the family has to be taken over by this call. It settles on the
    // first entry; the lines below then look for the former one by name.
    FamilyListBoxClick();
    if (m_family) {
        // The lookup gives -1 for a name the new family lacks, which becomes the first entry.
        const int entryRow = std::max(0, m_family->FindInstrument(entryName).Index);
        selectRow(InstrumentListBox, entryRow);
        InstrumentListBoxClick();
    }
    // A click that ends on the same device still plays the sound but leaves the thru instrument
    // alone.
    if (m_device != before)
        thruFollowsDevice(entryName);
}

void TPrgChgWahlDlg::FamilyListBoxClick()
{
    if (!m_device)
        return;
    m_family = m_device->GetNthFamilyOfKind(FamilyListBox->currentRow(), m_kind);
    // The old entry belongs to the former family and must not be sent with the new one.
    m_entry = nullptr;
    if (m_family && m_family->FamEntries->Count() == 0)
        m_family = nullptr; // a family without entries offers nothing to choose
    fillEntries();
    if (m_family) {
        selectRow(InstrumentListBox, 0);
        // Chooses the first entry without playing it; only InstrumentListBoxClick starts a
        // preview.
        m_entry = m_family->GetItem(0);
    }
}

void TPrgChgWahlDlg::InstrumentListBoxClick() { PreviewInstrument(InstrumentListBox->currentRow()); }

void TPrgChgWahlDlg::sendSound() const
{
    if (!m_device || !m_family)
        return;
    // a drum set is sent by its own program, whatever entry is chosen
    m_device->SendInstrument(m_family, m_family->FamType == famkind::Drums ? nullptr : m_entry, m_channel);
}

void TPrgChgWahlDlg::PreviewInstrument(int Row)
{
    if (!m_family || !m_device)
        return;
    TInstrObj* entry = m_family->GetItem(Row);
    if (!entry)
        return;
    // Has to be set before sendSound, which reads m_entry.
    m_entry = entry;
    sendSound();
    // A drum entry sounds on its own key, so one with key 38 plays 38; instruments share key 64.
    const int key = m_family->FamType == famkind::Drums ? std::clamp(entry->EntryKey(), 0, 127) : InstrumentPreviewKey;
    // Without an engine or with a channel outside 0 to 15 no note is played, yet the entry stays
    // chosen. The length goes along with the call, so no release is sent from here.
    if (TEngineLink* link = EngineLink(); link && m_channel >= 0 && m_channel < 16)
        link->PlayNote(m_device->DevPort, static_cast<std::uint8_t>(m_channel), static_cast<std::uint8_t>(key),
                       PreviewVelocity, PreviewExtra, PreviewMs);
}

void TPrgChgWahlDlg::InstrumentButtonClick()
{
    m_kind = famkind::Instruments;
    setKindButtons();
    fillFamilies();
    selectRow(FamilyListBox, 0);
    // Instruments keep off the drum channel: a start on 9 becomes 1, a start on 4 stays 4.
    m_channel = m_initialChannel == DrumChannel ? 1 : m_initialChannel;
    FamilyListBoxClick();
}

void TPrgChgWahlDlg::DrumButtonClick()
{
    m_kind = famkind::Drums;
    setKindButtons();
    fillFamilies();
    selectRow(FamilyListBox, 0);
    m_channel = DrumChannel;
    // selectRow has changed the row silently, so the family and its first entry are taken over by
    // this call.
    FamilyListBoxClick();
}

// 144 is the MIDI note-on status, to which the channel is added: channel 9 gives 153. A note-on
// with velocity 0 counts as a release, so this one method serves both. Keys outside 0 to 127 are
// dropped, which spares the callers a check of what KeyAtX returns.
void TPrgChgWahlDlg::sendKey(int key, int velocity) const
{
    if (TEngineLink* link = EngineLink(); link && m_device && m_channel >= 0 && m_channel < 16 && key >= 0 && key < 128)
        link->SendShort(m_device->DevPort, static_cast<std::uint8_t>(144 + m_channel), static_cast<std::uint8_t>(key),
                        static_cast<std::uint8_t>(velocity));
}

void TPrgChgWahlDlg::TestPianoMouseDown(int X)
{
    if (!m_device || !m_family)
        return;
    // An instrument family needs a chosen entry to have a program to send; a drum set is sent by
    // its own.
    if (m_family->FamType == famkind::Drums || m_entry)
        sendSound();
    // Releases the former key while m_lastKey still names it; once overwritten, a key left
    // sounding could not be found again.
    sendKey(m_lastKey, 0);
    m_lastKey = TestPiano->KeyAtX(X);
    sendKey(m_lastKey, 100);
}

void TPrgChgWahlDlg::TestPianoMouseMove(int X)
{
    if (!m_device || !m_family)
        return;
    const int key = TestPiano->KeyAtX(X);
    // Movement within one key must not strike it again. Gliding from 60 to 62 releases 60 first
    // and then strikes 62.
    if (key == m_lastKey)
        return;
    sendKey(m_lastKey, 0);
    m_lastKey = key;
    sendKey(m_lastKey, 100);
}

void TPrgChgWahlDlg::TestPianoMouseUp()
{
    if (m_device && m_family)
        sendKey(m_lastKey, 0);
}

// Setting ch to 0 uses the key up, so that the focused control does not act on it too. Enter sets
// the OK result, Escape closes the form, and false leaves any other key untouched.
bool OkOrCloseByKey(plat::Form& form, char32_t& ch)
{
    if (ch == 13) {
        ch = 0;
        form.SetModalResult(plat::mrOk);
        return true;
    }
    if (ch == 27) {
        ch = 0;
        form.Close();
        return true;
    }
    return false;
}

void TPrgChgWahlDlg::FormKeyPress(char32_t& ch) { (void)OkOrCloseByKey(*this, ch); }

void TPrgChgWahlDlg::DrawDeviceRow(plat::Canvas& c, int Row, const plat::TRect& r, bool Selected) const
{
    if (Row < 0 || Row >= static_cast<int>(m_rows.size()))
        return;
    const TDeviceRow& row = m_rows[static_cast<std::size_t>(Row)];
    const TOutDevice& d = *row.Device;
    DrawListEntryFrame(c, r, Selected ? SelectedDeviceRow : plat::clFormColor);
    // Both picture strips may be missing; the row is then drawn with its texts alone.
    if (DevicePictures)
        DevicePictures->DrawCell(c, r.Left + 5, r.Top + 4, Selected ? 2 : 1, d.OutDev_SyId);
    if (LibMainMultiPic)
        LibMainMultiPic->DrawCell(c, r.Left + 10, r.Top + 35, Selected ? 2 : 1,
                                  row.HardwarePort ? PortRowHardware : PortRowSoftware);
    c.Font.Color = plat::clBlack;
    c.SetBkMode(plat::TRANSPARENT);
    // With TA_BOTTOM the heights below name the lower edge of each text, so the name at 22 stands
    // above that line.
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
    c.TextOut(r.Left + 58, r.Top + 22, d.DevName);
    c.TextOut(r.Left + 58, r.Top + 50, GetLangTextE(TextDevice) + ": ");
    // At most 22 characters of the port name are shown; substr returns a shorter name whole.
    c.TextOut(r.Left + 58, r.Top + 64, d.DevSzPName.substr(0, 22));
}

void TPrgChgWahlDlg::DrawFamilyRow(plat::Canvas& c, int Row, const plat::TRect& r, bool Selected) const
{
    DrawFamilyOfKindItem(c, r, Selected ? 1U : 0U, m_kind, m_device, Row);
}

void TPrgChgWahlDlg::DrawInstrumentRow(plat::Canvas& c, int Row, const plat::TRect& r, bool Selected) const
{
    DrawEntryNameItem(c, r, Selected ? 1U : 0U, plat::clBlack, Selected ? plat::clGray : EntryRowBackground, m_family,
                      m_device, Row);
}
