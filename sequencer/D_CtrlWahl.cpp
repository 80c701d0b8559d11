/*
 * Fills a list with one device's controllers and turns the chosen row back into a controller
 * number or a short name. Fill comes first: it finds the device, keeps it and its controller
 * family in members, and adds a row for each entry meant for the graph editor. Reading the number
 * and painting a row both go back from the row's text to the family, because row numbers and
 * family positions can differ. Device and family are held as plain pointers, so the objects behind
 * them must stay alive while the dialog is used.
 */
#include "sequencer/D_CtrlWahl.h"

#include <QLabel>
#include <QListWidget>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/u_LibListDraw.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

namespace {
constexpr int CtrlWahlVolume = 7, CtrlWahlNameLength = 12, CtrlWahlRowHeight = 18;

// Searches by exact name and stops at the first match, so two entries sharing a name both lead to
// the earlier one. Entries of another type fail the cast and are passed over. index receives the
// position in the family, not the list row, and stays untouched when nothing matches.
const TController* ctrlWahlByName(const TInstrFamily* family, const std::string& name, int* index = nullptr)
{
    if (!family || !family->FamEntries)
        return nullptr;
    for (int i = 0; i < family->FamEntries->Count(); ++i)
        if (const auto* c = dynamic_cast<const TController*>(family->GetItem(i)); c && c->Name == name) {
            if (index)
                *index = i;
            return c;
        }
    return nullptr;
}
} // namespace

TControllerWahlDlg::TControllerWahlDlg(QWidget* owner) : plat::Form(owner)
{
    SetClientSize(240, 300);
    SetColor(plat::clFormColor);
    Qx_ZorPanel1 = new TQx_ZorPanel(this);
    Qx_ZorPanel1->setGeometry(8, 8, 224, 248);
    Qx_ZorPanel1->BorderColor = plat::clGroupBorder;
    Label1 = new QLabel(Qx_ZorPanel1);
    Label1->setGeometry(8, 6, 208, 17);
    CtrlListBox = new QListWidget(Qx_ZorPanel1);
    CtrlListBox->setObjectName("CtrlListBox");
    CtrlListBox->setGeometry(8, 26, 208, 214);
    CtrlListBox->setItemDelegate(new TZorListDrawDelegate(
        CtrlListBox, CtrlWahlRowHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int row, bool selected) { CtrlListBoxDrawItem(c, r, row, selected); }));
    OKBtn = CreateDialogButton(this, 8, 266, plat::mrOk, txt::Ok);
    CancelBtn = CreateDialogButton(this, 8, 266, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 8, 266, plat::mrNone, txt::Help);
    // Replaces the shared creation position: the buttons land at x = 8, 84 and 160, and the last
    // ends at 232, level with the panel's right edge.
    for (int i = 0; TQx_BitBttn* b : {OKBtn, CancelBtn, HelpBtn})
        b->setGeometry(8 + 76 * i++, 266, 72, 27);
    OKBtn->SetDefault(true);
    CancelBtn->Cancel = true;
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    ApplyTexts();
}

TControllerWahlDlg::~TControllerWahlDlg() = default;

void TControllerWahlDlg::ApplyTexts()
{
    SetCaption(GetLangTextE(7510));
    Label1->setText(QString::fromStdString(GetLangTextE(7511)));
    OKBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
}

void TControllerWahlDlg::Fill(const TTapeSong* song, int track, int current, const TInstrLib* lib)
{
    // The results of an earlier fill are dropped before the first early return, so a refill that
    // finds nothing leaves an empty list and no stale family.
    m_song = song;
    m_track = track;
    m_device = nullptr;
    m_family = nullptr;
    CtrlListBox->clear();
    if (!lib)
        return;
    int status = resolve::DeviceMissing;
    if (song) {
        if (track < 1 || track > 64 || !song->Track(track).Instrument)
            return;
        TResolvedInstr found;
        status = lib->ResolveInstrDef(*song->Track(track).Instrument, found);
        m_device = found.Device;
    } else {
        m_device = lib->GetDefaultOutDevice();
    }
    if (m_device)
        m_family = m_device->GetNthFamilyOfKind(0, famkind::Controllers);
    // Without a song nothing was resolved, so the status is derived from whether the family was
    // found.
    if (!song)
        status = m_family ? 0 : 6;
    // A negative status, or one from DeviceMissing upwards, leaves the list empty; the values
    // between still list the controllers.
    if (status < 0 || status >= resolve::DeviceMissing || !m_family || !m_family->FamEntries)
        return;
    int selected = -1;
    for (int i = 0; i < m_family->FamEntries->Count(); ++i) {
        const auto* c = dynamic_cast<const TController*>(m_family->GetItem(i));
        if (!c || !c->InGraphEditor())
            continue;
        CtrlListBox->addItem(QString::fromStdString(c->Name));
        // The row is count - 1, not i, because skipped entries take no row: with family entry 0
        // skipped, entry 1 sits in row 0.
        if (c->CtrlNr == current)
            selected = CtrlListBox->count() - 1;
    }
    if (selected >= 0)
        CtrlListBox->setCurrentRow(selected);
}

namespace {
// The chosen entry: a selected one (a list that takes the focus makes its
// first row current without choosing it).
const QListWidgetItem* ctrlWahlChosen(const QListWidget* list)
{
    const auto chosen = list->selectedItems();
    return chosen.isEmpty() ? nullptr : chosen.front();
}
} // namespace

int TControllerWahlDlg::SelectedNumber() const
{
    const QListWidgetItem* item = ctrlWahlChosen(CtrlListBox);
    if (!item)
        return CtrlWahlVolume;
    const TController* c = ctrlWahlByName(m_family, item->text().toStdString());
    return c ? c->CtrlNr : CtrlWahlVolume;
}

std::string TControllerWahlDlg::SelectedName() const
{
    const QListWidgetItem* item = ctrlWahlChosen(CtrlListBox);
    if (!item)
        return "...";
    return item->text().toStdString().substr(0, CtrlWahlNameLength);
}

void TControllerWahlDlg::HelpBtnClick() { (void)ShowHelpTopic("?11.6.4,a11,a11.6"); }

void TControllerWahlDlg::CtrlListBoxDrawItem(plat::Canvas& c, const plat::TRect& r, int row, bool selected) const
{
    const QListWidgetItem* item = CtrlListBox->item(row);
    int index = -1;
    // The drawing call takes the family position, which the name search supplies; for a name not
    // found nothing is drawn here.
    if (item && ctrlWahlByName(m_family, item->text().toStdString(), &index))
        DrawControllerOfKindItem(c, r, selected ? 1U : 0U, famkind::Controllers, m_device, index);
}
