#pragma once
// TCtrlFunkDlg: the controller function dialog. It chooses how a value
// curve is inserted, for three callers: a controller ramp over the ruler
// range of the controller editor (curve, step, start and end value), the
// pitch-bend functions on one note of the same editor (a pitch curve on the
// first page, an ornament on the second) and the song's volume fade-out
// (curve and step). Every choice is stored in the settings (1221-1234),
// from which the callers build the events; the curves themselves are
// sequencer/u_CtrlFunkWahl's.

#include <cstdint>
#include <vector>

#include "platform/plat_Form.h"

class TScrollComponent;
class TQx_TextBttn;
class TQx_ZorGroupBox;
class TQx_ZorTabControl;
class QComboBox;
class QLabel;
class QRadioButton;
class QStackedWidget;

// Settings of the dialog.
namespace ctrlfunksetting {
inline constexpr int Step = 1221, Curve = 1223, PitchCurve = 1226, PitchLength = 1227, PitchAtStart = 1228,
                     PitchDepth = 1229, Ornament = 1230, OrnamentLength = 1231, Page = 1232, Interval1 = 1233,
                     Interval2 = 1234;
}

class TCtrlFunkDlg : public plat::Form {
public:
    // Dialog modes.
    static constexpr int ControllerMode = 1, OrnamentMode = 2, PitchMode = 3, FadeOutMode = 4;

    explicit TCtrlFunkDlg(QWidget* owner = nullptr);
    ~TCtrlFunkDlg() override;

    TQx_ZorTabControl* Qx_ZorTabControl1;
    // Page 0 the curves (pitch curve or controller ramp), page 1 the
    // ornaments.
    QStackedWidget* PageChoice;
    // page 0
    TQx_ZorGroupBox* InsertModeBox;
    QRadioButton* CurveOffButton;
    // curves a) to f)
    std::vector<QRadioButton*> CurveButtons;
    TQx_ZorGroupBox* ResolutionBox;
    QLabel* ListLabel;
    QComboBox* ValueList;
    TQx_ZorGroupBox* AlignmentBox;
    QRadioButton* StartKeyButton;
    QRadioButton* EndKeyButton;
    TQx_ZorGroupBox* CurveLengthBox;
    QRadioButton* ShortButton;
    QRadioButton* MediumButton;
    QRadioButton* LongButton;
    QLabel* StartValueLabel;
    QLabel* EndValueLabel;
    TScrollComponent* ScrollVolValue;
    TScrollComponent* ScrollEndVolValue;
    // page 1
    TQx_ZorGroupBox* OrnamentBox;
    // ornaments 1-10: RadioTriller1-4, RadioMordant5, RadioPrallTriller6,
    // RadioDoppelSchlag7-10
    std::vector<QRadioButton*> OrnamentButtons;
    TQx_ZorGroupBox* OrnamentLengthBox;
    QRadioButton* OrnamentShortButton;
    QRadioButton* OrnamentMediumButton;
    QRadioButton* OrnamentLongButton;
    TQx_ZorGroupBox* IntervalBox;
    QLabel* Interval1Label;
    QLabel* Interval2Label;
    QComboBox* Interval1List;
    QComboBox* Interval2List;
    TQx_TextBttn* OKBtn;
    TQx_TextBttn* CancelBtn;
    TQx_TextBttn* HelpBtn;

    // value: the marked note's key or the range start; -1 none, which
    // leaves only closing.
    void SetupPitchCurves(int value);
    void SetupOrnaments(int value);
    void SetupControllerCurve(std::int32_t rangeStart);
    void SetupGlobalFadeOut(std::int32_t rangeStart);
    [[nodiscard]] int Mode() const { return m_mode; }
    // The page shown: 0 curves, 1 ornaments.
    [[nodiscard]] int Page() const;
    // Start and end value and the curve for their direction (curve in: the
    // stored one; equal values give 0).
    void GetRampValues(int& start, int& end, int& curve) const;

    void OKBtnClick();
    void PageChoiceChange(int page);
    void RadioTriller1Click();
    void RadioDoppelSchlag7Click();
    void HelpBtnClick();
    void Qx_ZorTabControl1TabChanged();
    // Stores the choices of the page shown.
    void StoreChoices();
    [[nodiscard]] static const char* HelpTopic(int mode);

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    void layoutInRow();
    void setCurveFrom(int stored, bool offFallback);
    [[nodiscard]] int checkedCurve() const;
    [[nodiscard]] int checkedOrnament() const;
    void enableCurves(bool on);

    int m_mode = 0;
    int m_value = -1;
};
