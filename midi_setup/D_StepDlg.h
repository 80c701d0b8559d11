#pragma once
// TStepDlg: the five keys of a MIDI keyboard that act as remote commands
// (play, continue, record, step forward, step backward; settings
// 7080-7084). The user gives a field the focus and strikes the key on the
// instrument: the main window hands each incoming short message to
// LearnKey while the dialog is open. OK and Enter store the keys; Escape
// and the cancel button end with Abort and store nothing.

#include <array>
#include <cstdint>

#include "platform/plat_Form.h"

class QLabel;
class TLEDNumComponent;
class TQx_BitBttn;
class TQx_ZorPanel;

class TStepDlg : public plat::Form {
public:
    // Settings of the keys in the order of the fields: play, continue,
    // record, forward, backward; and their defaults.
    static constexpr std::array<int, 5> KeySettings = {7080, 7081, 7082, 7083, 7084};
    static constexpr std::array<int, 5> KeyDefaults = {95, 93, 91, 94, 92};

    explicit TStepDlg(QWidget* Owner = nullptr);
    ~TStepDlg() override;

    TQx_ZorPanel* Panel1;
    QLabel *PlayLabel, *ContinueLabel, *RecordLabel, *ForwardLabel, *BackwardLabel, *TasteLabel;
    TLEDNumComponent *PlayNum, *ContinueNum, *RecordNum, *ForwardNum, *BackwardNum;
    TQx_BitBttn *Button1, *Button2, *Button3;

    // A packed short message (status, data 1, data 2 in bits 0-7, 8-15,
    // 16-23): a note-on of a key below 128 with a velocity above 0 puts the
    // key into the field that has the focus; everything else is ignored.
    void LearnKey(std::uint32_t Packed);
    // The five fields into their settings.
    void StoreKeys() const;
    [[nodiscard]] std::array<TLEDNumComponent*, 5> Fields() const;

protected:
    void FormKeyPress(char32_t& ch) override;
};
