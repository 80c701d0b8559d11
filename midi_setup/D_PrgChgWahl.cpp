#include "midi_setup/D_PrgChgWahl.h"

#include <QLabel>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_Instrument.h"

namespace {
constexpr int TextName = 8144, TextTrackNumber = 8145, TextNoTrack = 8146, TextCaption = 8147;
} // namespace

TPrgChgWahlDlg::TPrgChgWahlDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(320, 130);
    Position = plat::FormPosition::MainFormCenter;
    SetCaption(GetLangTextE(TextCaption));
    NameLabel = new QLabel(this);
    NameLabel->setGeometry(10, 10, 300, 17);
    TrackNumberLabel = new QLabel(this);
    TrackNumberLabel->setGeometry(10, 32, 300, 17);
    SoundLabel = new QLabel(this);
    SoundLabel->setGeometry(10, 54, 300, 17);
    OkBtn = new TQx_BitBttn(this);
    OkBtn->setGeometry(110, 94, 95, 27);
    OkBtn->SetCaption(GetLangTextE(7100));
    OkBtn->ModalResult = plat::mrOk;
    CancelBtn = new TQx_BitBttn(this);
    CancelBtn->setGeometry(215, 94, 95, 27);
    CancelBtn->SetCaption(GetLangTextE(7101));
    CancelBtn->ModalResult = plat::mrAbort;
    CancelBtn->Cancel = true;
}

TPrgChgWahlDlg::~TPrgChgWahlDlg() = default;

void TPrgChgWahlDlg::SetTrack(const std::string& Title, const TInstrDef& Sound, int TrackNumber, int Channel)
{
    NameLabel->setText(QString::fromStdString(GetLangTextE(TextName) + ": " + Title));
    TrackNumberLabel->setText(QString::fromStdString(GetLangTextE(TextTrackNumber) + ": " + std::to_string(TrackNumber)));
    SelectInstrument(Sound, Channel, false);
}

void TPrgChgWahlDlg::SelectInstrument(const TInstrDef& Sound, int Channel, bool NoTrack)
{
    if (NoTrack) {
        NameLabel->clear();
        TrackNumberLabel->setText(QString::fromStdString(GetLangTextE(TextNoTrack) + ": "));
    }
    m_channel = Channel;
    m_selection = {};
    TResolvedInstr found;
    if (m_library && m_library->ResolveInstrDef(Sound, found) <= resolve::WaveFamily) {
        m_selection.Device = found.Device;
        m_selection.Family = found.Family;
        m_selection.Instrument = found.Entry;
    }
    SoundLabel->setText(QString::fromStdString(Sound.DeviceName + " / " + Sound.FamilyName + " / " + Sound.InstrName));
}
