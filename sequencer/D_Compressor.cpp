/*
 * Runs the dialog that picks notes and velocity bounds and remembers the choices in the main
 * settings. The constructor builds the controls and loads the stored state. Showing the form fills
 * the caller's note list and reads its lowest and highest velocity, so SetNoteList has to come
 * before. A click on a type stores it at once and reloads, while the bounds are stored only by OK.
 * m_byHand tells whether the bounds count as set by hand or as a preset, and so decides which
 * settings OK writes.
 */
#include "sequencer/D_Compressor.h"

#include <algorithm>

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QShowEvent>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "sequencer/F_Editor.h"

namespace {

constexpr plat::TColor Red = 0x0000FF;
constexpr int TextCompressorCaption = 8430, TextScope = 8440,
              TextSelected = 8433, TextWhole = 8434, TextTypeBox = 8436, TextCompress = 8437, TextDecompress = 8438,
              TextShift = 8439, TextValueBox = 8441, TextHighest = 8442, TextLowest = 8443, TextMax = 8431,
              TextMin = 8432, TextShiftMax = 8435, TextEmpty = 8444;
constexpr int MessageBounds = 12242;

// The row in ValueListBox and the index in Presets are the same number, and the preset setting
// stores it too. A change of order changes what stored settings mean.
struct TPreset {
    const char* Caption;
    int Max, Min;
};
// The first preset reaches down to 86, not to the 121 its caption names.
constexpr TPreset Presets[] = {{"121..127 Harmonika", 127, 86}, {"106..120 Slide", 120, 106},
                               {"091..105 Hammer", 105, 91},    {"076..090 Mute", 90, 76},
                               {"061..075 Dead", 75, 61},       {"041..060 Open Hand", 60, 41},
                               {"021..040 Open Medium", 40, 21}, {"001..020 Open Soft", 20, 1}};
// Has to follow the length of Presets: applyPreset checks against it, while loadSettings tests for
// the last index with a literal 7.
constexpr int PresetCount = 8;

QString qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TCompressorFuncDlg::TCompressorFuncDlg(QWidget* owner, const TEditorForm* container)
    : plat::Form(owner), m_container(container)
{
    SetClientSize(330, 300);
    KeyPreview = true;
    Position = plat::FormPosition::MainFormCenter;
    SetCaption(GetLangText(TextCompressorCaption, "_Compressor-Funktions Dialog"));
    SetColor(plat::clFormColor);
    auto group = [this](const char* name, int text, int l, int t, int w, int h) {
        auto* g = new TQx_ZorGroupBox(this);
        g->setObjectName(name);
        g->SetCaption(GetLangTextE(text));
        g->BorderColor = plat::clGroupBorder;
        g->setGeometry(l, t, w, h);
        return g;
    };
    // Listens to clicked, which Qt sends for user clicks but not for setChecked. loadSettings can
    // therefore set the buttons without running setType, which would call loadSettings again.
    // Radio buttons exclude each other per parent, so scope and type are two independent choices.
    auto radio = [](QWidget* parent, const char* name, int text, int top, std::function<void()> click) {
        auto* r = new QRadioButton(qs(GetLangTextE(text)), parent);
        r->setObjectName(name);
        r->setGeometry(8, top, 140, 18);
        QObject::connect(r, &QRadioButton::clicked, parent, [click] { click(); });
        return r;
    };
    BereichBox = group("BereichBox", TextScope, 8, 8, 150, 70);
    SelectedNoteRadioBtn = radio(BereichBox, "SelectedNoteRadioBtn", TextSelected, 20,
                                 [this] { SelectedNoteRadioBtnClick(); });
    WholePartRadioBtn = radio(BereichBox, "WholePartRadioBtn", TextWhole, 42, [this] { WholePartRadioBtnClick(); });
    CompressorTypeBox = group("CompressorTypeBox", TextTypeBox, 8, 84, 150, 90);
    CompressTypeRadio = radio(CompressorTypeBox, "CompressTypeRadio", TextCompress, 20,
                              [this] { CompressTypeRadioClick(); });
    DeCompressTypeRadio = radio(CompressorTypeBox, "DeCompressTypeRadio", TextDecompress, 42,
                                [this] { DeCompressTypeRadioClick(); });
    MoveTypeRadio = radio(CompressorTypeBox, "MoveTypeRadio", TextShift, 64, [this] { MoveTypeRadioClick(); });
    ValueBox = group("ValueBox", TextValueBox, 166, 8, 156, 240);
    MaxLabel = new QLabel(ValueBox);
    MaxLabel->setGeometry(8, 16, 60, 16);
    MinLabel = new QLabel(ValueBox);
    MinLabel->setGeometry(80, 16, 60, 16);
    auto scroller = [this](const char* name, int left, int min) {
        auto* s = new TScrollComponent(ValueBox);
        s->setObjectName(name);
        s->SetScrollKind(gkVerticalBar);
        s->SetMinValue(min);
        s->SetMaxValue(127);
        s->setGeometry(left, 34, 40, 100);
        s->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ScrollerChanged(); };
        s->LEDValueChanged = [this](QObject*) { ScrollerChanged(); };
        return s;
    };
    // The upper bound starts at 2 and the lower at 1, which leaves room for a lower value under
    // every upper one.
    MaxScroll = scroller("MaxScroll", 8, 2);
    MinScroll = scroller("MinScroll", 80, 1);
    MaxScroll->OnMouseMove = [this](QObject*, Qt::KeyboardModifiers, int, int) { MaxScrollMouseMove(); };
    ValueListBox = new QListWidget(ValueBox);
    ValueListBox->setObjectName("ValueListBox");
    for (const TPreset& p : Presets)
        ValueListBox->addItem(QString::fromLatin1(p.Caption));
    ValueListBox->setGeometry(8, 138, 140, 60);
    QObject::connect(ValueListBox, &QListWidget::itemClicked, this, [this] { ValueListBoxClick(); });
    HighesValueLabel = new QLabel(ValueBox);
    HighesValueLabel->setGeometry(8, 200, 145, 16);
    LowestValueLabel = new QLabel(ValueBox);
    LowestValueLabel->setGeometry(8, 218, 145, 16);
    auto button = [this](const char* name, int text, int left) {
        auto* b = new TQx_TextBttn(this);
        b->setObjectName(name);
        b->SetCaption(GetLangTextE(text));
        b->setGeometry(left, 262, 95, 25);
        return b;
    };
    OKBtn = button("OKBtn", txt::Ok, 8);
    CancelBtn = button("CancelBtn", txt::Cancel, 116);
    HelpBtn = button("HelpBtn", txt::Help, 224);
    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    CancelBtn->OnClick = [this](QObject*) { SetModalResult(plat::mrCancel); };
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };

    // FormCreate: preset 0, then the stored choices.
    ValueListBox->setCurrentRow(0);
    // Both scrollers get 127 and 86 first, so that a stored bound which loadSettings rejects still
    // leaves a value behind.
    applyPreset(0);
    loadSettings();
}

TCompressorFuncDlg::~TCompressorFuncDlg() = default;

void TCompressorFuncDlg::HelpBtnClick() { (void)ShowHelpTopic("?7.8.6,a7,a7.8"); }

int TCompressorFuncDlg::type() const
{
    return CompressTypeRadio->isChecked() ? grafic::Compress
           : DeCompressTypeRadio->isChecked() ? grafic::Decompress
                                              : grafic::Shift;
}

void TCompressorFuncDlg::showTypeControls(int t)
{
    // Shift needs one signed amount, so the lower bound disappears and the upper scroller is
    // reused with a range of -80 to 80. The presets show for compression alone.
    const bool shift = t == grafic::Shift;
    MinScroll->setVisible(!shift);
    MinLabel->setVisible(!shift);
    ValueListBox->setVisible(t == grafic::Compress);
    MaxScroll->SetMinValue(shift ? -80 : 2);
    MaxScroll->SetMaxValue(shift ? 80 : 127);
}

void TCompressorFuncDlg::applyPreset(int item)
{
    if (item < 0 || item >= PresetCount)
        return;
    MaxScroll->SetValue(Presets[item].Max);
    MinScroll->SetValue(Presets[item].Min);
}

void TCompressorFuncDlg::loadSettings()
{
    (MainSettingInt(compressorsetting::Scope, 0) == 1 ? WholePartRadioBtn : SelectedNoteRadioBtn)->setChecked(true);
    // Reads back what setType stored, so grafic::Compress has to be 0 and grafic::Decompress 1;
    // any other number selects shift.
    const int t = MainSettingInt(compressorsetting::Type, 0);
    (t == 0 ? CompressTypeRadio : t == 1 ? DeCompressTypeRadio : MoveTypeRadio)->setChecked(true);
    // The range is switched before the value goes in: a shift of -30 has no place on a scroller
    // that runs from 2 to 127.
    showTypeControls(type());
    if (type() == grafic::Shift) {
        // A stored 100 becomes 80. The return below leaves the preset row and m_byHand as they
        // are, since shift uses neither.
        MaxScroll->SetValue(std::clamp(MainSettingInt(compressorsetting::ShiftAmount, 0), -80, 80));
        MaxLabel->setText(qs(GetLangTextE(TextShiftMax)));
        return;
    }
    MaxLabel->setText(qs(GetLangTextE(TextMax)));
    MinLabel->setText(qs(GetLangTextE(TextMin)));
    const int preset = MainSettingInt(compressorsetting::Preset, 0);
    // OK stores -1 for bounds set by hand, and other values outside 0..7 are treated alike.
    // Maximum and minimum are then checked one by one, and one outside 1..127 leaves its scroller
    // unchanged.
    if (preset == -1 || preset > 7 || preset < -1) {
        const int hi = MainSettingInt(compressorsetting::Maximum, 127), lo = MainSettingInt(compressorsetting::Minimum, 1);
        if (hi >= 1 && hi <= 127)
            MaxScroll->SetValue(hi);
        if (lo >= 1 && lo <= 127)
            MinScroll->SetValue(lo);
        m_byHand = true;
    } else {
        ValueListBox->setCurrentRow(preset);
        applyPreset(preset);
        m_byHand = false;
    }
}

void TCompressorFuncDlg::setType(int t)
{
    // Written at once because loadSettings reads the type back from the settings. The choice
    // therefore stays even if the dialog is cancelled.
    SetMainSettingInt(compressorsetting::Type, t);
    loadSettings();
}

void TCompressorFuncDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    FormShow();
}

void TCompressorFuncDlg::FormShow()
{
    // Runs the click handler of the checked scope, because checking a radio button from code does
    // not collect the notes.
    if (WholePartRadioBtn->isChecked())
        WholePartRadioBtnClick();
    else
        SelectedNoteRadioBtnClick();
}

void TCompressorFuncDlg::SelectedNoteRadioBtnClick()
{
    if (!m_list)
        return;
    // Emptying first keeps the notes of the other scope out. Without a container the list stays
    // empty and showRange says so.
    m_list->ClearAndFree();
    if (m_container)
        m_container->CollectMarkedNotes(*m_list);
    showRange();
}

void TCompressorFuncDlg::WholePartRadioBtnClick()
{
    if (!m_list)
        return;
    m_list->ClearAndFree();
    if (m_container)
        m_container->CollectPartNotes(*m_list);
    showRange();
}

void TCompressorFuncDlg::showRange()
{
    auto colour = [](QLabel* l, plat::TColor c) { l->setStyleSheet(c == Red ? "color: red;" : "color: black;"); };
    if (!m_list || !grafic::VelocitySpread(*m_list, m_lowest, m_highest)) {
        colour(HighesValueLabel, Red);
        HighesValueLabel->setText(qs(GetLangTextE(TextEmpty)));
        LowestValueLabel->clear();
        return;
    }
    colour(HighesValueLabel, plat::clBlack);
    HighesValueLabel->setText(qs(GetLangTextE(TextHighest) + " : " + std::to_string(m_highest)));
    LowestValueLabel->setText(qs(GetLangTextE(TextLowest) + " : " + std::to_string(m_lowest)));
}

void TCompressorFuncDlg::ValueListBoxClick()
{
    const int item = ValueListBox->currentRow();
    if (item < 0)
        return;
    m_byHand = false;
    applyPreset(item);
}

void TCompressorFuncDlg::MaxScrollMouseMove()
{
    // Pushes the lower bound ahead of the upper one: with the maximum dragged to 40 and the
    // minimum at 60, the minimum becomes 39. Equal values are left alone here and refused by OK.
    // In shift mode MinScroll is hidden and stays untouched.
    if (MinScroll->isVisible() && MaxScroll->GetValue() < MinScroll->GetValue())
        MinScroll->SetValue(MaxScroll->GetValue() - 1);
}

grafic::TCompressorBounds TCompressorFuncDlg::Bounds() const
{
    grafic::TCompressorBounds b;
    b.Type = type();
    // In shift mode Hi carries the signed amount, and Lo is whatever the hidden scroller last
    // held.
    b.Hi = MaxScroll->GetValue();
    b.Lo = MinScroll->GetValue();
    b.Lowest = m_lowest, b.Highest = m_highest;
    return b;
}

void TCompressorFuncDlg::OKBtnClick()
{
    const bool notes = m_list && m_list->Count() > 0;
    // Equal bounds are refused too: 60 and 60 fail, 59 and 60 pass. An empty list is reported
    // ahead of wrong bounds.
    if (!notes || (type() != grafic::Shift && MinScroll->GetValue() >= MaxScroll->GetValue())) {
        ShowMessageDlgById(this, txt::Info, notes ? MessageBounds : txt::NoNotes, 0);
        return;
    }
    if (type() == grafic::Shift) {
        SetMainSettingInt(compressorsetting::ShiftAmount, MaxScroll->GetValue());
    } else if (m_byHand) {
        SetMainSettingInt(compressorsetting::Maximum, MaxScroll->GetValue());
        SetMainSettingInt(compressorsetting::Minimum, MinScroll->GetValue());
        // The -1 makes loadSettings read Maximum and Minimum next time instead of a preset row.
        SetMainSettingInt(compressorsetting::Preset, -1);
    } else {
        // currentRow is -1 without a selection, which would read as bounds set by hand, so row 0
        // is stored instead.
        SetMainSettingInt(compressorsetting::Preset, std::max(ValueListBox->currentRow(), 0));
    }
    if (type() != grafic::Shift)
        SetMainSettingInt(compressorsetting::Scope, WholePartRadioBtn->isChecked() ? 1 : 0);
    SetModalResult(plat::mrOk);
}

void TCompressorFuncDlg::FormKeyPress(char32_t& ch)
{
    // Codes 13 and 27 are Enter and Escape. Escape ends with mrAbort but the Cancel button with
    // mrCancel, so a caller that tests for mrCancel alone would miss it.
    if (ch == 13) {
        // Enter is the OK button, checks included.
        ch = 0;
        OKBtnClick();
    } else if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrAbort);
    }
}
