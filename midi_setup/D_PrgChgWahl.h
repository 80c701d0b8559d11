#pragma once
// TPrgChgWahlDlg: the choice of a sound of the instrument library (output
// device, family, entry). This is its least form: it shows the track and
// the sound it was given and returns that sound on OK; browsing the
// library and trying sounds are not in it yet.

#include <string>

#include "model/u_InstrLib.h"
#include "platform/plat_Form.h"

class QLabel;
class TQx_BitBttn;

// What the dialog returns; any part may be none.
struct TPrgChgSelection {
    TOutDevice* Device = nullptr;
    TInstrFamily* Family = nullptr;
    TInstrObj* Instrument = nullptr;
};

class TPrgChgWahlDlg : public plat::Form {
public:
    explicit TPrgChgWahlDlg(QWidget* Owner = nullptr);
    ~TPrgChgWahlDlg() override;

    QLabel* NameLabel;
    QLabel* TrackNumberLabel;
    QLabel* SoundLabel;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;

    // The library the sounds come from (not owned).
    void SetLibrary(const TInstrLib* Library) { m_library = Library; }
    // Title, sound, track number and channel; preselects the sound.
    void SetTrack(const std::string& Title, const TInstrDef& Sound, int TrackNumber, int Channel);
    void SelectInstrument(const TInstrDef& Sound, int Channel, bool NoTrack);
    [[nodiscard]] TPrgChgSelection GetSelection() const { return m_selection; }
    [[nodiscard]] int Channel() const { return m_channel; }

private:
    const TInstrLib* m_library = nullptr;
    TPrgChgSelection m_selection;
    int m_channel = 0;
};
