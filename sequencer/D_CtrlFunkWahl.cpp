/*
 * Offers curves and ornaments for pitch bends, controller ramps and fade-outs in one form. The
 * constructor builds both pages; after it the caller runs one of the Setup methods, which sets
 * m_mode and m_value, fills the lists and loads the stored choices. Two setups work with the tabs,
 * the other two use layoutInRow to reduce the form to the curve page. OK and a tab change go
 * through StoreChoices, which writes the settings of the page in view. A value or range start of
 * -1 disables the curve and ornament choices.
 */
#include "sequencer/D_CtrlFunkWahl.h"

#include <algorithm>
#include <functional>
#include <string>

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "sequencer/u_CtrlFunkWahl.h"

namespace {
namespace funkdlg {

constexpr int TextFunctionCaption = 7800, TextPitchPage = 7801, TextInsertMode = 7802, TextInsertOff = 7803, TextResolution = 7804,
              TextListCaption = 7805, TextAlignment = 7806, TextStartAtKey = 7807, TextEndAtKey = 7808, TextCurveLength = 7809,
              TextShort = 7810, TextMedium = 7811, TextLong = 7812, TextTrill = 7813, TextMordent = 7814, TextPrallTrill = 7815,
              TextWithTrill = 7816, TextTurn = 7817, TextInterval = 7818, TextStartValue = 7819, TextEndValue = 8800;
constexpr int ButtonWidth = 90, ButtonHeight = 25, ButtonLeft = 8;

// An index the list does not have selects row 0, so a stored 7 in a list of four entries shows the
// first.
void fill(QComboBox* list, const std::vector<std::string>& items, int index)
{
    list->clear();
    for (const std::string& s : items)
        list->addItem(QString::fromStdString(s));
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

} // namespace funkdlg
} // namespace

TCtrlFunkDlg::TCtrlFunkDlg(QWidget* owner) : plat::Form(owner)
{
    using namespace funkdlg;
    // FormCreate
    KeyPreview = true;
    SetCaption(GetLangTextE(TextFunctionCaption));
    SetColor(plat::clFormColor);
    SetClientSize(330, 300);
    Qx_ZorTabControl1 = new TQx_ZorTabControl(this);
    Qx_ZorTabControl1->setObjectName("Qx_ZorTabControl1");
    // Tabs are numbered from 1 while the stacked pages start at 0: tab 1 is page 0, the curves,
    // and tab 2 is page 1, the ornaments.
    Qx_ZorTabControl1->AddTab(GetLangTextE(TextPitchPage));
    Qx_ZorTabControl1->AddTab(GetLangTextE(TextTrill));
    Qx_ZorTabControl1->TabColor = plat::clFormColor;
    Qx_ZorTabControl1->ActivTabColor = plat::clFormColor;
    Qx_ZorTabControl1->TabBorderColor = plat::clGroupBorder;
    Qx_ZorTabControl1->BackgroundColor = plat::clGroupBorder;
    Qx_ZorTabControl1->setGeometry(0, 0, 330, 22);
    Qx_ZorTabControl1->OnTabChanged = [this](QObject*) { Qx_ZorTabControl1TabChanged(); };
    PageChoice = new QStackedWidget(this);
    PageChoice->setObjectName("PageChoice");
    PageChoice->setGeometry(4, 26, 322, 230);
    auto* curves = new QWidget(PageChoice);
    curves->setObjectName("PitchBendTab");
    auto* ornaments = new QWidget(PageChoice);
    ornaments->setObjectName("Triller");
    PageChoice->addWidget(curves);
    PageChoice->addWidget(ornaments);

    auto group = [](QWidget* parent, const char* name, const std::string& caption, int l, int t, int w, int h) {
        auto* g = new TQx_ZorGroupBox(parent);
        g->setObjectName(name);
        g->SetCaption(caption);
        g->BorderColor = plat::clGroupBorder;
        g->setGeometry(l, t, w, h);
        return g;
    };
    // The click handler is optional, and only the ornament buttons pass one. Qt sends clicked for
    // the user's click, not for setChecked, so a setup that checks a button must show or hide
    // dependent controls itself.
    auto radio = [](QWidget* parent, const std::string& name, const std::string& caption, int top,
                    std::function<void()> click = {}) {
        auto* r = new QRadioButton(QString::fromStdString(caption), parent);
        r->setObjectName(QString::fromStdString(name));
        r->setGeometry(8, top, 134, 18);
        if (click)
            QObject::connect(r, &QRadioButton::clicked, parent, [click] { click(); });
        return r;
    };
    auto label = [](QWidget* parent, const char* name, const std::string& caption, int l, int t) {
        auto* q = new QLabel(QString::fromStdString(caption), parent);
        q->setObjectName(name);
        q->setGeometry(l, t, 120, 16);
        return q;
    };
    auto combo = [](QWidget* parent, const char* name, int l, int t, int w) {
        auto* c = new QComboBox(parent);
        c->setObjectName(name);
        c->setGeometry(l, t, w, 22);
        return c;
    };

    // The curve page.
    InsertModeBox = group(curves, "InsertModeBox", GetLangTextE(TextInsertMode), 0, 0, 150, 170);
    CurveOffButton = radio(InsertModeBox, "CurveOffButton", GetLangTextE(TextInsertOff), 18);
    // Builds six buttons whose names and captions follow the index: i = 2 gives CurveC with the
    // caption c) at top 80. The index plus one is the number stored for the curve.
    for (int i = 0; i < 6; ++i)
        CurveButtons.push_back(radio(InsertModeBox, "Curve" + std::string(1, static_cast<char>('A' + i)),
                                     std::string(1, static_cast<char>('a' + i)) + ")", 40 + 20 * i));
    ResolutionBox = group(curves, "ResolutionBox", GetLangTextE(TextResolution), 158, 0, 160, 62);
    ListLabel = label(ResolutionBox, "ListLabel", GetLangTextE(TextListCaption), 8, 16);
    ValueList = combo(ResolutionBox, "ValueList", 8, 34, 140);
    AlignmentBox = group(curves, "AlignmentBox", GetLangTextE(TextAlignment), 158, 68, 160, 60);
    StartKeyButton = radio(AlignmentBox, "StartKeyButton", GetLangTextE(TextStartAtKey), 18);
    EndKeyButton = radio(AlignmentBox, "EndKeyButton", GetLangTextE(TextEndAtKey), 38);
    CurveLengthBox = group(curves, "CurveLengthBox", GetLangTextE(TextCurveLength), 158, 134, 160, 80);
    ShortButton = radio(CurveLengthBox, "ShortButton", GetLangTextE(TextShort), 18);
    MediumButton = radio(CurveLengthBox, "MediumButton", GetLangTextE(TextMedium), 38);
    LongButton = radio(CurveLengthBox, "LongButton", GetLangTextE(TextLong), 58);
    // These labels and the two scrollers share their place with the alignment and length boxes.
    // SetupControllerCurve alone shows them, after layoutInRow has hidden those boxes.
    StartValueLabel = label(curves, "StartValueLabel", GetLangTextE(TextStartValue), 158, 70);
    EndValueLabel = label(curves, "EndValueLabel", GetLangTextE(TextEndValue), 158, 118);
    auto scroller = [curves](const char* name, int top) {
        auto* s = new TScrollComponent(curves);
        s->setObjectName(name);
        s->SetMinValue(0);
        s->SetMaxValue(127);
        s->setGeometry(158, top, 160, 22);
        return s;
    };
    ScrollVolValue = scroller("ScrollVolValue", 88);
    ScrollEndVolValue = scroller("ScrollEndVolValue", 136);

    // The ornament page.
    OrnamentBox = group(ornaments, "OrnamentBox", GetLangTextE(TextTrill), 0, 0, 150, 226);
    const std::string turn = GetLangTextE(TextTurn);
    const std::string turnWithTrill = turn + " " + GetLangTextE(TextWithTrill);
    // The position decides the number: entry 0 is stored as ornament 1, entry 9 as ornament 10.
    // Moving an entry changes what stored settings select.
    const std::pair<const char*, std::string> ornamentButtons[] = {
        {"RadioTriller1", GetLangTextE(TextTrill) + " 1"},   {"RadioTriller2", GetLangTextE(TextTrill) + " 2"},
        {"RadioTriller3", GetLangTextE(TextTrill) + " 3"},   {"RadioTriller4", GetLangTextE(TextTrill) + " 4"},
        {"RadioMordant5", GetLangTextE(TextMordent)},        {"RadioPrallTriller6", GetLangTextE(TextPrallTrill)},
        {"RadioDoppelSchlag7", turnWithTrill},           {"RadioDoppelSchlag8", turnWithTrill},
        {"RadioDoppelSchlag9", turnWithTrill},           {"RadioDoppelSchlag10", turn}};
    for (int i = 0; i < 10; ++i) {
        const auto& [name, caption] = ornamentButtons[i];
        OrnamentButtons.push_back(radio(OrnamentBox, name, caption, 18 + 20 * i, [this, i] {
            // Indexes 0 to 5 are ornaments with one interval, 6 to 9 the turns, which show the
            // second one.
            if (i < 6)
                RadioTriller1Click();
            else
                RadioDoppelSchlag7Click();
        }));
    }
    OrnamentLengthBox = group(ornaments, "OrnamentLengthBox", GetLangTextE(TextCurveLength), 158, 0, 160, 80);
    OrnamentShortButton = radio(OrnamentLengthBox, "OrnamentShortButton", GetLangTextE(TextShort), 18);
    OrnamentMediumButton = radio(OrnamentLengthBox, "OrnamentMediumButton", GetLangTextE(TextMedium), 38);
    OrnamentLongButton = radio(OrnamentLengthBox, "OrnamentLongButton", GetLangTextE(TextLong), 58);
    IntervalBox = group(ornaments, "IntervalBox", GetLangTextE(TextInterval), 158, 86, 160, 80);
    Interval1Label = label(IntervalBox, "Interval1Label", "1. " + GetLangTextE(TextInterval), 8, 18);
    Interval1List = combo(IntervalBox, "Interval1List", 8, 34, 60);
    Interval2Label = label(IntervalBox, "Interval2Label", "2. " + GetLangTextE(TextInterval), 80, 18);
    Interval2List = combo(IntervalBox, "Interval2List", 80, 34, 60);

    auto button = [this](const char* name, int text) {
        auto* b = new TQx_TextBttn(this);
        b->setObjectName(name);
        b->SetCaption(GetLangTextE(text));
        return b;
    };
    OKBtn = button("OKBtn", txt::Ok);
    CancelBtn = button("CancelBtn", txt::Cancel);
    HelpBtn = button("HelpBtn", txt::Help);
    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    CancelBtn->OnClick = [this](QObject*) { SetModalResult(plat::mrCancel); };
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    for (int i = 0; i < 3; ++i)
        std::vector<TQx_TextBttn*>{OKBtn, CancelBtn, HelpBtn}[static_cast<std::size_t>(i)]->setGeometry(
            ButtonLeft + i * (ButtonWidth + 5), 264, ButtonWidth, ButtonHeight);
    // An explicit hide, which GetRampValues relies on when it asks isHidden of the end scroller.
    StartValueLabel->hide();
    EndValueLabel->hide();
    ScrollVolValue->hide();
    ScrollEndVolValue->hide();
}

TCtrlFunkDlg::~TCtrlFunkDlg() = default;

const char* TCtrlFunkDlg::HelpTopic(int mode)
{
    if (mode == ControllerMode)
        return "?2.6.6,a2,a2.6";
    if (mode == FadeOutMode)
        return "?12.11,a6,a12.11";
    return "?7.8.5,a7,a7.8";
}

// Taken from the stacked pages and not from the tab control, so during a tab change it still names
// the page being left.
int TCtrlFunkDlg::Page() const { return PageChoice->currentIndex(); }

void TCtrlFunkDlg::setCurveFrom(int stored, bool offFallback)
{
    // Stored curves count from 1 and buttons from 0, so 3 checks CurveButtons[2]. Any number
    // outside 1..6 means no curve: it checks the off button, or the first curve where the caller
    // does not allow off.
    if (stored >= 1 && stored <= 6)
        CurveButtons[static_cast<std::size_t>(stored - 1)]->setChecked(true);
    else if (offFallback)
        CurveOffButton->setChecked(true);
    else
        CurveButtons[0]->setChecked(true);
}

int TCtrlFunkDlg::checkedCurve() const
{
    // The inverse of setCurveFrom: the index plus one, or 0 when none of the six is checked, which
    // stands for off.
    for (std::size_t i = 0; i < CurveButtons.size(); ++i)
        if (CurveButtons[i]->isChecked())
            return static_cast<int>(i) + 1;
    return 0;
}

int TCtrlFunkDlg::checkedOrnament() const
{
    for (std::size_t i = 0; i < OrnamentButtons.size(); ++i)
        if (OrnamentButtons[i]->isChecked())
            return static_cast<int>(i) + 1;
    return 1;
}

void TCtrlFunkDlg::enableCurves(bool on)
{
    for (QRadioButton* r : CurveButtons)
        r->setEnabled(on);
}

void TCtrlFunkDlg::SetupPitchCurves(int value)
{
    // Kept for PageChoiceChange, which hands the same value to the setup of the other page.
    m_value = value;
    m_mode = PitchMode;
    Qx_ZorTabControl1->SetActivTab(1);
    PageChoice->setCurrentIndex(0);
    // Shown again here because PageChoiceChange hides ResolutionBox on the way to the ornaments.
    ResolutionBox->show();
    AlignmentBox->show();
    CurveLengthBox->show();
    funkdlg::fill(ValueList, {"1/4", "1/2", "3/4", "1"}, MainSettingInt(ctrlfunksetting::PitchDepth, 3));
    setCurveFrom(MainSettingInt(ctrlfunksetting::PitchCurve, 0), true);
    // 0 is short, 1 medium and 2 long; anything else counts as short. The ornament length uses
    // other numbers.
    const int length = MainSettingInt(ctrlfunksetting::PitchLength, 0);
    (length == 2 ? LongButton : length == 1 ? MediumButton : ShortButton)->setChecked(true);
    (MainSettingBool(ctrlfunksetting::PitchAtStart, true) ? StartKeyButton : EndKeyButton)->setChecked(true);
    const bool on = value != -1;
    enableCurves(on);
    for (QWidget* w : std::initializer_list<QWidget*>{ValueList, AlignmentBox, CurveLengthBox})
        w->setEnabled(on);
}

void TCtrlFunkDlg::SetupOrnaments(int value)
{
    m_value = value;
    m_mode = OrnamentMode;
    Qx_ZorTabControl1->SetActivTab(2);
    PageChoice->setCurrentIndex(1);
    OrnamentLengthBox->show();
    IntervalBox->show();
    const int ornament = MainSettingInt(ctrlfunksetting::Ornament, 1);
    // Ornament 7 checks button 6; a number outside 1..10 checks the first.
    OrnamentButtons[static_cast<std::size_t>(ornament >= 1 && ornament <= 10 ? ornament - 1 : 0)]->setChecked(true);
    // 3 is long, 1 short and all else medium, so the default 0 opens as medium. StoreChoices
    // writes 1 to 3.
    const int length = MainSettingInt(ctrlfunksetting::OrnamentLength, 0);
    (length == 3 ? OrnamentLongButton : length == 1 ? OrnamentShortButton : OrnamentMediumButton)->setChecked(true);
    // stored indexes of 2 or more count as 0
    const auto interval = [](int stored) { return stored == 1 ? 1 : 0; };
    funkdlg::fill(Interval1List, {"1/2", "1"}, interval(MainSettingInt(ctrlfunksetting::Interval1, 0)));
    funkdlg::fill(Interval2List, {"1/2", "1"}, interval(MainSettingInt(ctrlfunksetting::Interval2, 0)));
    // The setChecked above did not run the click handlers, so the second interval is shown or
    // hidden here: ornaments 7 to 10 have it.
    const bool turn = checkedOrnament() >= 7;
    Interval2Label->setVisible(turn);
    Interval2List->setVisible(turn);
    for (QWidget* w : std::initializer_list<QWidget*>{OrnamentBox, OrnamentLengthBox, IntervalBox})
        w->setEnabled(value != -1);
}

void TCtrlFunkDlg::layoutInRow()
{
    using namespace funkdlg;
    Qx_ZorTabControl1->hide();
    AlignmentBox->hide();
    CurveLengthBox->hide();
    // Moves up by the 22 units of the hidden tab bar, from 26 to 4. The step is relative to the
    // present position, so a dialog may be laid out this way only once.
    PageChoice->move(PageChoice->x(), PageChoice->y() - 22);
    PageChoice->setCurrentIndex(0);
    // Gives 4 + 0 + 172 = 176, just under the page, which is cut to a height of 170 below and so
    // ends at 174.
    const int top = PageChoice->y() + ResolutionBox->y() + 172;
    for (int i = 0; i < 3; ++i)
        std::vector<TQx_TextBttn*>{OKBtn, CancelBtn, HelpBtn}[static_cast<std::size_t>(i)]->move(
            ButtonLeft + i * (ButtonWidth + 5), top);
    // With the buttons at 176 this makes 3 * 90 + 16 + 10 = 296 by 176 + 25 + 12 = 213.
    SetClientSize(3 * ButtonWidth + 2 * ButtonLeft + 10, top + ButtonHeight + 12);
    PageChoice->resize(width() - 8, 170);
    // Row 0 is the entry frei, and rows 1 to 20 carry their own number. StoreChoices saves the row
    // in the Step setting; on the way back it goes through StepTicks, and a result outside 0..20
    // ends at row 0.
    funkdlg::fill(ValueList, {"frei", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                              "11",   "12", "13", "14", "15", "16", "17", "18", "19", "20"},
                  ctrlfunk::StepTicks(MainSettingInt(ctrlfunksetting::Step, 4)));
}

void TCtrlFunkDlg::SetupControllerCurve(std::int32_t rangeStart)
{
    m_value = rangeStart;
    m_mode = ControllerMode;
    layoutInRow();
    for (QWidget* w : std::initializer_list<QWidget*>{StartValueLabel, EndValueLabel, ScrollVolValue, ScrollEndVolValue})
        w->show();
    setCurveFrom(MainSettingInt(ctrlfunksetting::Curve, 0), true);
    const bool on = rangeStart != -1;
    enableCurves(on);
    ValueList->setEnabled(on);
    ScrollVolValue->setEnabled(on);
}

void TCtrlFunkDlg::SetupGlobalFadeOut(std::int32_t rangeStart)
{
    m_value = rangeStart;
    m_mode = FadeOutMode;
    layoutInRow();
    // Passing false makes an unset curve pick the first one, in keeping with the off button being
    // disabled for a fade-out.
    setCurveFrom(MainSettingInt(ctrlfunksetting::Curve, 0), false);
    CurveOffButton->setEnabled(false);
    const bool on = rangeStart != -1;
    enableCurves(on);
    ValueList->setEnabled(on);
}

void TCtrlFunkDlg::GetRampValues(int& start, int& end, int& curve) const
{
    start = ScrollVolValue->GetValue();
    // Until SetupControllerCurve shows the end scroller, the end equals the start. isHidden
    // reports an explicit hide, so the answer still holds once the dialog has closed, when
    // isVisible would be false for its controls.
    end = ScrollEndVolValue->isHidden() ? start : ScrollEndVolValue->GetValue();
    // curve goes in as the caller's choice and comes back as RampCurve's answer for the two
    // values.
    curve = ctrlfunk::RampCurve(start, end, curve);
}

void TCtrlFunkDlg::StoreChoices()
{
    // The page decides first. On the curve page a hidden length box then tells the controller and
    // fade-out layouts from the pitch one, because layoutInRow hides it.
    if (Page() == 1) {
        SetMainSettingInt(ctrlfunksetting::Ornament, checkedOrnament());
        SetMainSettingInt(ctrlfunksetting::OrnamentLength, OrnamentLongButton->isChecked()     ? 3
                                                           : OrnamentMediumButton->isChecked() ? 2
                                                                                               : 1);
        SetMainSettingInt(ctrlfunksetting::Interval1, std::max(Interval1List->currentIndex(), 0));
        SetMainSettingInt(ctrlfunksetting::Interval2, std::max(Interval2List->currentIndex(), 0));
        return;
    }
    if (!CurveLengthBox->isHidden()) {
        SetMainSettingInt(ctrlfunksetting::PitchCurve, checkedCurve());
        SetMainSettingInt(ctrlfunksetting::PitchLength, LongButton->isChecked() ? 2 : MediumButton->isChecked() ? 1 : 0);
        SetMainSettingBool(ctrlfunksetting::PitchAtStart, StartKeyButton->isChecked());
        SetMainSettingInt(ctrlfunksetting::PitchDepth, std::max(ValueList->currentIndex(), 0));
    } else {
        // Controller ramps and fade-outs share both settings, so a choice made in one shows up in
        // the other.
        SetMainSettingInt(ctrlfunksetting::Curve, checkedCurve());
        SetMainSettingInt(ctrlfunksetting::Step, std::max(ValueList->currentIndex(), 0));
    }
}

void TCtrlFunkDlg::OKBtnClick()
{
    StoreChoices();
    SetModalResult(plat::mrOk);
}

void TCtrlFunkDlg::PageChoiceChange(int page)
{
    if (page == 0) {
        SetupPitchCurves(m_value);
        return;
    }
    ResolutionBox->hide();
    SetupOrnaments(m_value);
}

void TCtrlFunkDlg::RadioTriller1Click()
{
    Interval2Label->hide();
    Interval2List->hide();
}

void TCtrlFunkDlg::RadioDoppelSchlag7Click()
{
    Interval2Label->show();
    Interval2List->show();
}

void TCtrlFunkDlg::HelpBtnClick() { (void)ShowHelpTopic(HelpTopic(m_mode)); }

void TCtrlFunkDlg::Qx_ZorTabControl1TabChanged()
{
    // the choices of the page left are kept
    StoreChoices();
    // StoreChoices has to run before this: it looks at Page(), which PageChoiceChange switches.
    // What it wrote stays in the settings even if the dialog is cancelled later.
    PageChoiceChange(Qx_ZorTabControl1->ActivTab == 2 ? 1 : 0);
}

void TCtrlFunkDlg::FormKeyPress(char32_t& ch)
{
    // Enter takes the same path as the OK button, so the choices are stored; Escape ends like
    // Cancel and stores nothing.
    if (ch == 13) {
        ch = 0;
        OKBtnClick();
    } else if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrCancel);
    }
}
