#pragma once
// TStartSettingsDlg: the first-start settings dialog (its one page is
// TFr_StartSettings). Closing it in any way ends it with OK; only its Next
// button writes the start view (1110) and the B/H naming (1727).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/plat_Form.h"

class TFr_StartSettings;
class TInstrLib;

// Called with the first-start dialog just before it runs modally (tests
// answer it there); empty in the program.
std::function<void(plat::Form&)>& FirstStartDialogHook();

class TStartSettingsDlg : public plat::Form {
public:
    static constexpr int MaxPorts = 32;
    static constexpr const char* GeneralMidiName = "General Midi";

    explicit TStartSettingsDlg(QWidget* Owner = nullptr);
    ~TStartSettingsDlg() override;

    struct TPortEntry {
        std::string Name;
        int Picture = 0; // 2 a hardware port, 0 others
    };
    [[nodiscard]] bool PortChosen() const { return m_portChosen; }
    [[nodiscard]] int ChosenPort() const { return m_chosenPort; }
    [[nodiscard]] int PortCount() const { return m_portCount; }
    [[nodiscard]] const std::vector<TPortEntry>& Ports() const { return m_ports; }
    // The device on the chosen port takes the name "General Midi" (a device
    // so named takes its name); false when no port was chosen.
    bool ApplyChosenPort(TInstrLib& library, bool portChosen) const;
    void ShowSettingsPage();

    // The language was switched: the main window applies its texts.
    std::function<void()> OnLanguageSwitched;
    TFr_StartSettings* Page;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    friend class TFr_StartSettings;
    std::vector<TPortEntry> m_ports;
    int m_portCount = 0;
    int m_chosenPort = -1;
    bool m_portChosen = false;
    int m_lastTestNote = 60;
};
