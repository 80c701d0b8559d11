#include "sequencer/D_CtrlFunkWahl.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QTabBar>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int SettingFadeMode = 1223, SettingChosenPage = 1232;
constexpr int TextFunctionCaption = 7800, TextBendPage = 7801, TextTrillPage = 7813, TextStartAt = 7819, TextEnd = 8800;

// The slow-start shape, factor by index.
constexpr std::array<double, 101> SlowStart = {
    1,      0.999,  0.999,  0.9981, 0.9981, 0.9971, 0.9962, 0.9962, 0.9952, 0.9952, 0.9943, 0.9933, 0.9933, 0.9924,
    0.9924, 0.9914, 0.9905, 0.9905, 0.9895, 0.9885, 0.9876, 0.9876, 0.9866, 0.9857, 0.9847, 0.9838, 0.9828, 0.9819,
    0.9819, 0.9809, 0.98,   0.979,  0.9781, 0.9771, 0.9761, 0.9742, 0.9733, 0.9723, 0.9714, 0.9704, 0.9685, 0.9676,
    0.9666, 0.9647, 0.9637, 0.9618, 0.9609, 0.959,  0.958,  0.9561, 0.9542, 0.9524, 0.9506, 0.9487, 0.9468, 0.9447,
    0.9426, 0.9403, 0.938,  0.9355, 0.933,  0.9303, 0.9276, 0.9246, 0.9217, 0.9184, 0.9151, 0.9115, 0.9078, 0.9038,
    0.8997, 0.8952, 0.8906, 0.8856, 0.8803, 0.8747, 0.8686, 0.8622, 0.8552, 0.8478, 0.8397, 0.8309, 0.8215, 0.8111,
    0.7997, 0.7872, 0.7734, 0.758,  0.7409, 0.7217, 0.6997, 0.6747, 0.6459, 0.6123, 0.5725, 0.5248, 0.4665, 0.3936,
    0.2999, 0.1749, 0};

// Four significant digits.
double significant4(double v)
{
    if (v == 0)
        return 0;
    const double e = std::floor(std::log10(std::fabs(v)));
    const double scale = std::pow(10.0, 3 - e);
    return std::nearbyint(v * scale) / scale;
}

std::array<double, 101> makeShape(int shape)
{
    std::array<double, 101> t{};
    for (int i = 0; i <= 100; ++i) {
        const double x = i / 100.0;
        if (shape == 1)
            t[static_cast<std::size_t>(i)] = significant4((1 - x) / (1 + 5 * x));
        else
            t[static_cast<std::size_t>(i)] =
                std::nearbyint((x <= 0.5 ? 1 - 4 * x * x * x : 4 * (1 - x) * (1 - x) * (1 - x)) / 0.0005) * 0.0005;
    }
    return t;
}

} // namespace

double TCtrlFunkDlg::CurveFactor(int shape, int index)
{
    static const std::array<double, 101> fast = makeShape(1), s = makeShape(2);
    const auto i = static_cast<std::size_t>(std::clamp(index, 0, 100));
    return shape == 1 ? fast[i] : shape == 2 ? s[i] : SlowStart[i];
}

bool TCtrlFunkDlg::CurveValue(int mode, int a, int b, int position, int& value)
{
    const int index = std::clamp(position, 0, 100);
    if (mode >= 1 && mode <= 3)
        value = a + zor::checkedRoundInt((b - a) * CurveFactor(mode, index));
    else if (mode >= 4 && mode <= 6)
        value = b + zor::checkedRoundInt((a - b) * CurveFactor(mode - 3, 100 - index));
    else
        return false;
    value = std::max(value, 0);
    return true;
}

int TCtrlFunkDlg::AdjustFadeMode(int startValue, int endValue, int mode)
{
    if (startValue == endValue)
        return 0;
    if (endValue < startValue && mode > 3)
        return mode - 3;
    if (endValue > startValue && mode <= 3 && mode > 0)
        return mode + 3;
    return mode;
}

TCtrlFunkDlg::TCtrlFunkDlg(QWidget* owner) : plat::Form(owner)
{
    SetClientSize(260, 150);
    KeyPreview = true;
    SetCaption(GetLangTextE(TextFunctionCaption));
    SetColor(plat::clFormColor);
    PageChoice = new QTabBar(this);
    PageChoice->setObjectName("PageChoice");
    PageChoice->addTab(QString::fromStdString(GetLangTextE(TextBendPage)));
    PageChoice->addTab(QString::fromStdString(GetLangTextE(TextTrillPage)));
    PageChoice->setGeometry(8, 4, 244, 22);
    auto scroller = [this](const char* name, int top, int text) {
        auto* s = new TScrollComponent(this);
        s->setObjectName(name);
        s->SetMinValue(0);
        s->SetMaxValue(127);
        s->setGeometry(8, top, 244, 22);
        s->setToolTip(QString::fromStdString(GetLangTextE(text)));
        s->hide();
        return s;
    };
    ScrollVolValue = scroller("ScrollVolValue", 34, TextStartAt);
    ScrollEndVolValue = scroller("ScrollEndVolValue", 62, TextEnd);
    OKBtn = new TQx_BitBttn(this);
    OKBtn->SetCaption(GetLangTextE(txt::Ok));
    OKBtn->setGeometry(60, 112, 90, 25);
    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    CancelBtn = new TQx_BitBttn(this);
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    CancelBtn->ModalResult = plat::mrCancel;
    CancelBtn->setGeometry(160, 112, 90, 25);
}

TCtrlFunkDlg::~TCtrlFunkDlg() = default;

void TCtrlFunkDlg::SetupBend(int key)
{
    (void)key;
    m_mode = 3;
    PageChoice->setCurrentIndex(0);
}

void TCtrlFunkDlg::SetupTrill(int key)
{
    (void)key;
    m_mode = 2;
    PageChoice->setCurrentIndex(1);
}

void TCtrlFunkDlg::SetupRange(std::int32_t rangeStart)
{
    m_mode = 1;
    PageChoice->hide();
    ScrollVolValue->show();
    ScrollEndVolValue->show();
    ScrollVolValue->setEnabled(rangeStart >= 0);
}

int TCtrlFunkDlg::Page() const { return PageChoice->currentIndex(); }

void TCtrlFunkDlg::SetPage(int page) { PageChoice->setCurrentIndex(std::clamp(page, 0, 1)); }

void TCtrlFunkDlg::GetFadeValues(int& startValue, int& endValue, int& mode) const
{
    startValue = ScrollVolValue->GetValue();
    endValue = ScrollEndVolValue->isVisible() ? ScrollEndVolValue->GetValue() : startValue;
    mode = AdjustFadeMode(startValue, endValue, MainSettingInt(SettingFadeMode, 0));
}

void TCtrlFunkDlg::OKBtnClick()
{
    if (m_mode != 1)
        SetMainSettingInt(SettingChosenPage, Page());
    SetModalResult(plat::mrOk);
}

void TCtrlFunkDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 13) {
        ch = 0;
        OKBtnClick();
    } else if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrCancel);
    }
}
