#pragma once
// TMidiThruDlg: the thru instrument's sound, channel and gain, and whether
// thru is active. The dialog edits a working copy made on the first load;
// the caller writes the result into its thru instrument with StoreToThru
// on OK. A sound that the library no longer resolves is put back to the
// default piano on the default device when it is loaded.

#include <memory>

#include "platform/plat_Form.h"

class QLabel;
class TInstrLib;
class TMIDIChannel;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_ZorGroupBox;
class TScrollComponent;
class TThruInstr;

class TMidiThruDlg : public plat::Form {
public:
    explicit TMidiThruDlg(QWidget* Owner = nullptr);
    ~TMidiThruDlg() override;

    QLabel* TitelLabel;
    TQx_ZorGroupBox* ThruGroupBox;
    TQx_BitBttn* InstrBttn;
    QLabel *DeviceLabel, *FamilyLabel, *InstrumentLabel;
    TQx_CheckBox* ThruActivCheck;
    TQx_ZorGroupBox* GroupBox4;
    // The channel buttons 1 to 16, one down.
    TMIDIChannel* ChannelPicker;
    TQx_ZorGroupBox* GroupBox3;
    TScrollComponent* VolScroller;
    TQx_BitBttn *OKBtn, *CancelBtn, *HelpBtn;

    // The library sounds resolve in (not owned).
    void SetLibrary(const TInstrLib* Library);
    void LoadFromThru(TThruInstr& Thru);
    void StoreToThru(TThruInstr& Thru) const;
    void InstrBttnClick();
    [[nodiscard]] const TThruInstr* WorkingCopy() const { return m_work.get(); }

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    const TInstrLib* m_library = nullptr;
    std::unique_ptr<TThruInstr> m_work;
};
