#pragma once
// TOption_Grid_Frame: the grid page of the program options: the colour of
// the note and drum grids, the controller the sequencer's part view shows
// (chosen from the default output device's controllers) and four display
// switches.

#include <array>
#include <cstdint>
#include <string>

#include "options/F_OptionFrame.h"

class QLabel;
class QPushButton;
class TInstrLib;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_SpeedBttn;
class TQx_ZorGroupBox;

class TOption_Grid_Frame : public TOptionFrame {
public:
    explicit TOption_Grid_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void LoadFromConfig(TConfigFile& config) override;
    void SaveToConfig(TConfigFile& config) override;

    // "not set", or "Ctrl: n = name" for a controller of the default
    // output device.
    [[nodiscard]] std::string ControllerLabel() const;
    void ChangeCtrlBttnClick();

    TConfigFile* ConfigRef = nullptr;
    // The instrument library whose default output device names the
    // controllers; none shows every number as not set.
    const TInstrLib* Library = nullptr;
    std::uint8_t ShownController = 7;
    // The number as read or chosen: one outside a byte names no controller,
    // shows as not set and is written back as it was read.
    int StoredController = 7;

    TQx_ZorGroupBox* GridGroupBox;
    QPushButton* ChangeCtrlBttn;
    QLabel* CtrlNameLabel;
    TQx_CheckBox* PartNameCheck;
    TQx_CheckBox* PrgChangeCheck;
    TQx_CheckBox* SysexCheck;
    TQx_CheckBox* ControllerCheck;
    std::array<QLabel*, 3> SizeLabels{};
    std::array<TQx_SpeedBttn*, 9> SizeBttns{};
    TQx_ZorGroupBox* GridColorBox;
    TQx_RadioBttn* TealBttn;
    TQx_RadioBttn* SilverBttn;
    TQx_RadioBttn* GreenBttn;
    TQx_RadioBttn* GrayBttn;
    TQx_RadioBttn* BlueBttn;
};
