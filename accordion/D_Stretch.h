#pragma once
// TStretchDlg: the stretch factor of a song as the ratio of two whole
// numbers 1 to 16 (from and to), with the marker position or the marked
// range shown. The caller stretches on OK; only ratios with to above from
// change anything.

#include <cstdint>
#include <string>

#include "platform/plat_Form.h"

class QLabel;
class TQx_BitBttn;
class TQx_ComboBox;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

class TStretchDlg : public plat::Form {
public:
    explicit TStretchDlg(QWidget* Owner = nullptr);
    ~TStretchDlg() override;

    TQx_ZorGroupBox* BereichBox;
    TQx_RadioBttn* FromMarkerRadio;
    TQx_RadioBttn* LoopRadio;
    QLabel* MarkerPosText;
    QLabel* LoopPosText;
    TQx_ZorGroupBox* Stretchbox;
    QLabel* FromLabel;
    QLabel* ToLabel;
    TQx_ComboBox* FromComboBox;
    TQx_ComboBox* ToComboBox;
    QLabel* StretchFactorText;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // The marker position and the range end as position texts; two
    // different texts offer the marked range (and choose it).
    void SetPositions(const std::string& marker, const std::string& rangeEnd);
    void GetChoice(bool& range, std::int32_t& from, std::int32_t& to) const;
    void UpdateFactor();
    void FromComboBoxChange();
    void ToComboBoxChange();

private:
    std::int32_t m_from = 1, m_to = 2;
};

// to / from in 15 significant digits; longer than 8 characters it keeps
// its first seven and its last one.
[[nodiscard]] std::string StretchFactorString(std::int32_t from, std::int32_t to);
