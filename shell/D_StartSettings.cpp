/*
 * Runs the first-start settings page in a modal dialog and can give the device on a chosen port
 * the General Midi name. The page gets a reference to the dialog and, as its friend, shares the
 * port fields that ApplyChosenPort reads.
 */
#include "shell/D_StartSettings.h"

#include <algorithm>

#include <QCloseEvent>

#include "Zor_Lib/u_global.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "shell/Frame_StartSettings.h"

std::function<void(plat::Form&)>& FirstStartDialogHook()
{
    static std::function<void(plat::Form&)> hook;
    return hook;
}

TStartSettingsDlg::TStartSettingsDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("TStartSettingsDlg"));
    SetClientSize(644, 406);
    Position = plat::FormPosition::MainFormCenter;
    SetCaption(GetLangTextE(12053));
    m_chosenPort = -1;
    // Without an engine link the list is empty and the count 0; 40 outputs would count as
    // MaxPorts, 32.
    const TMidiPortList ports = EngineLink() ? EngineLink()->Ports() : TMidiPortList{};
    m_portCount = std::min(static_cast<int>(ports.Outputs.size()), MaxPorts);
    m_lastTestNote = 60;
    Page = new TFr_StartSettings(this, *this);
    Page->setGeometry(0, 0, 644, 406);
}

TStartSettingsDlg::~TStartSettingsDlg() = default;

void TStartSettingsDlg::ShowSettingsPage()
{
    Page->show();
    Page->Init();
    SetCaption(GetLangTextE(12053));
}

void TStartSettingsDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    ShowSettingsPage();
}

void TStartSettingsDlg::closeEvent(QCloseEvent* e)
{
    // However it is closed, the dialog ends with OK.
    SetModalResult(plat::mrOk);
    plat::Form::closeEvent(e);
}

bool TStartSettingsDlg::ApplyChosenPort(TInstrLib& library, bool portChosen) const
{
    if (!portChosen || m_chosenPort < 0 || m_chosenPort >= static_cast<int>(m_ports.size()))
        return false;
    // Looked up before the loop renames anything, so gm still means the former holder of the name.
    const TInstrLib::TOutFound gm = library.FindOutDevice(GeneralMidiName);
    const std::string& port = m_ports[static_cast<std::size_t>(m_chosenPort)].Name;
    for (int i = 0; i < library.Devices->Count(); ++i) {
        TDevice* d = library.Devices->Items(i);
        if (d->IsInput() || d->DevSzPName != port)
            continue;
        // The holder itself needs no change; the search goes on for another output device on the
        // same port.
        if (gm.Found && gm.Device == d)
            continue;
        // The two names swap.
        if (gm.Found)
            gm.Device->DevName = d->DevName;
        // Overwritten last, since the former holder has just taken the old name from here.
        d->DevName = GeneralMidiName;
        break;
    }
    return true;
}
