/*
 * Lets the user pick one controller from the device behind a track. Fill builds the list widget
 * and m_entries in step, and the two Selected methods turn the current row into an entry. They
 * work on what the last Fill left, so Fill comes before the dialog is shown.
 */
#include "sequencer/D_ControllerWahl.h"

#include <QListWidget>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

namespace {
constexpr int Volume = 7, NameLength = 12;
} // namespace

TControllerWahlDlg::TControllerWahlDlg(QWidget* owner) : plat::Form(owner)
{
    SetClientSize(220, 260);
    SetColor(plat::clFormColor);
    ControllerList = new QListWidget(this);
    ControllerList->setObjectName("ControllerList");
    ControllerList->setGeometry(8, 8, 204, 204);
    OKBtn = new TQx_BitBttn(this);
    OKBtn->SetCaption(GetLangTextE(txt::Ok));
    OKBtn->ModalResult = plat::mrOk;
    OKBtn->setGeometry(8, 224, 98, 25);
    CancelBtn = new TQx_BitBttn(this);
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    CancelBtn->ModalResult = plat::mrCancel;
    CancelBtn->setGeometry(114, 224, 98, 25);
}

TControllerWahlDlg::~TControllerWahlDlg() = default;

void TControllerWahlDlg::Fill(const TTapeSong& song, int track, int current, const TInstrLib* lib)
{
    // Cleared ahead of the checks, so each early return leaves an empty list, for which
    // SelectedNumber gives 7 and SelectedName an empty string.
    m_entries.clear();
    ControllerList->clear();
    if (!lib || track < 1 || track > 64 || !song.Track(track).Instrument)
        return;
    TResolvedInstr found;
    const int r = lib->ResolveInstrDef(*song.Track(track).Instrument, found);
    const TOutDevice* device = found.Device;
    // Only results from 0 up to just below DeviceMissing, with a device set, go on.
    if (r < 0 || r >= resolve::DeviceMissing || !device)
        return;
    // The device's controllers are its first controller family.
    const TInstrFamily* family = device->GetNthFamilyOfKind(0, famkind::Controllers);
    if (!family || !family->FamEntries)
        return;
    for (int i = 0; i < family->FamEntries->Count(); ++i)
        if (const auto* c = dynamic_cast<const TController*>(family->GetItem(i))) {
            // Both lists grow together and other family items are skipped, so the row to select is
            // counted from the widget and not taken from i.
            m_entries.push_back({c->CtrlNr, c->Name});
            ControllerList->addItem(QString::fromStdString(std::to_string(c->CtrlNr) + " " + c->Name));
            if (c->CtrlNr == current)
                ControllerList->setCurrentRow(ControllerList->count() - 1);
        }
}

int TControllerWahlDlg::SelectedNumber() const
{
    const int row = ControllerList->currentRow();
    // The row is -1 while nothing is selected.
    return row >= 0 && row < static_cast<int>(m_entries.size()) ? m_entries[static_cast<std::size_t>(row)].Number
                                                                 : Volume;
}

std::string TControllerWahlDlg::SelectedName() const
{
    const int row = ControllerList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return {};
    return m_entries[static_cast<std::size_t>(row)].Name.substr(0, NameLength);
}
