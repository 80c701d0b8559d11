#pragma once
// TCtrlFunkDlg: the controller function dialog, in its least form. It is
// set up for a pitch-bend curve, a trill or a controller range, offers the
// start and end value of a fade, and holds the fade curves: three shapes
// (fast start, S curve, slow start) of 101 factors each, falling (curves 1-3)
// or rising (4-6). The choices themselves are the settings it stores
// (1221-1234); until the dialog offers them, they are the stored ones.

#include <cstdint>

#include "platform/plat_Form.h"

class TScrollComponent;
class TQx_BitBttn;
class QTabBar;

class TCtrlFunkDlg : public plat::Form {
public:
    explicit TCtrlFunkDlg(QWidget* owner = nullptr);
    ~TCtrlFunkDlg() override;

    // Pages of PageChoice: 0 the bend curve (PitchBendTab), 1 the trill
    // (Triller); the controller range has one page.
    QTabBar* PageChoice;
    TScrollComponent* ScrollVolValue;
    TScrollComponent* ScrollEndVolValue;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;

    void SetupBend(int key);
    void SetupTrill(int key);
    void SetupRange(std::int32_t rangeStart);
    [[nodiscard]] int Page() const;
    void SetPage(int page);
    // Start and end value; the fade mode of setting 1223 adjusted: a falling
    // fade with a mode above 3 takes mode - 3, a rising one with a mode of 3
    // or less mode + 3, equal values give 0.
    void GetFadeValues(int& startValue, int& endValue, int& mode) const;
    // GetRampValues on given values.
    static int AdjustFadeMode(int startValue, int endValue, int mode);
    // The value at a curve position 0 .. 100 (above 100 counts as 100) for
    // the mode between the start value (a) and the end value (b): false for a
    // mode outside 1 .. 6; negative results become 0.
    static bool CurveValue(int mode, int a, int b, int position, int& value);
    static bool FadeValue(int mode, int startValue, int endValue, int position, int& value)
    {
        return CurveValue(mode, endValue, startValue, position, value);
    }
    // True when the list is empty, there is no last value, or the value
    // differs from it.
    static bool ValueDiffers(int value, int lastValue, bool listEmpty)
    {
        return listEmpty || lastValue == -1 || value != lastValue;
    }
    // The curve factor of a shape (1 fast start, 2 S curve, 3 slow start).
    [[nodiscard]] static double CurveFactor(int shape, int index);

    void OKBtnClick();

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    int m_mode = 0;
};
