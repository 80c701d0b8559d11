#include "sequencer/F_Sequenzer.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "sequencer/F_HostedPanes.h"

namespace {

// Language texts of the pane.
constexpr int TextSequencerCaption = 4015, TextShowCtrl = 4016, TextShowGrid = 4017, TextShowScore = 4018,
              TextShowBand = 4019, TextOpenSplit = 4020, TextCloseSplit = 4021, TextOpenEvent = 4044,
              TextCloseEvent = 4045;
// The rows of the track list and the part roll.
constexpr int SequencerRowHeight = 19;

} // namespace

TSequenzerForm::TSequenzerForm(QWidget* parent, TTapeControl& tape) : QWidget(parent), TArrangePane(tape)
{
    SetupLeastPaneWindow(*this, "SequenzerEditor");
    auto speed = [this](const char* name, const char* caption, int kind) {
        auto* b = new TQx_SpeedBttn(this);
        b->setObjectName(name);
        b->SetGroupIndex(1);
        b->SetCaption(caption);
        b->OnClick = [this, kind](QObject*) { ShowLowerClick(kind); };
        return b;
    };
    ShowCtrlBttn = speed("ShowCtrlBttn", "Ctrl", 0);
    ShowGridBttn = speed("ShowGridBttn", "Grid", 1);
    ShowScoreBttn = speed("ShowScoreBttn", "Score", 3);
    ShowBandBttn = speed("ShowBandBttn", "Band", 5);
    auto bit = [this](const char* name, const char* caption, void (TArrangePane::*click)()) {
        auto* b = new TQx_BitBttn(this);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->OnClick = [this, click](QObject*) { (this->*click)(); };
        return b;
    };
    OpenEventBtn = bit("OpenEventBtn", "<", &TArrangePane::OpenEventClick);
    CloseEventBtn = bit("CloseEventBtn", ">", &TArrangePane::CloseEventClick);
    OpenSplitBtn = bit("OpenSplitBtn", "+", &TArrangePane::OpenSplitClick);
    CloseSplitBtn = bit("CloseSplitBtn", "-", &TArrangePane::CloseSplitClick);
    ShowCtrlBttn->SetDown(true);
    ButtonsChanged();
    Translate();
    LayoutPanes();
}

TSequenzerForm::~TSequenzerForm() = default;

void TSequenzerForm::Translate()
{
    setWindowTitle(QString::fromStdString(GetLangText(TextSequencerCaption, "Sequenzer")));
    const std::pair<QWidget*, int> hints[] = {
        {ShowCtrlBttn, TextShowCtrl},   {ShowGridBttn, TextShowGrid},   {ShowScoreBttn, TextShowScore},
        {ShowBandBttn, TextShowBand},   {OpenSplitBtn, TextOpenSplit},  {CloseSplitBtn, TextCloseSplit},
        {OpenEventBtn, TextOpenEvent},  {CloseEventBtn, TextCloseEvent}};
    for (const auto& [w, n] : hints)
        w->setToolTip(QString::fromStdString(GetLangTextE(n)));
    TArrangePane::Translate();
}

void TSequenzerForm::LayoutPanes()
{
    const int W = width(), H = height();
    const int rows = std::max((H - 57) / SequencerRowHeight, 0);
    const int a = rows * SequencerRowHeight;
    OpenEventBtn->setGeometry(W - 17, 0, 16, 40);
    CloseEventBtn->setGeometry(W - 17, 0, 16, 40);
    const int x[] = {1, 52, 103, 154};
    TQx_SpeedBttn* views[] = {ShowCtrlBttn, ShowGridBttn, ShowScoreBttn, ShowBandBttn};
    for (int i = 0; i < 4; ++i)
        views[i]->setGeometry(x[i], a + 42, 51, 17);
    OpenSplitBtn->setGeometry(205, a + 42, 34, 17);
    CloseSplitBtn->setGeometry(205, a + 42, 34, 17);
}

void TSequenzerForm::ApplyBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

void TSequenzerForm::ApplyShow() { show(); }

void TSequenzerForm::ButtonsChanged()
{
    OpenEventBtn->setVisible(OpenEventShown());
    CloseEventBtn->setVisible(!OpenEventShown());
    OpenSplitBtn->setVisible(OpenSplitShown());
    CloseSplitBtn->setVisible(!OpenSplitShown());
    TQx_SpeedBttn* views[] = {ShowCtrlBttn, ShowGridBttn, nullptr, ShowScoreBttn, nullptr, ShowBandBttn};
    if (TQx_SpeedBttn* b = views[ViewButton()])
        b->SetDown(true);
}

void TSequenzerForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutPanes();
}

void TSequenzerForm::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    CaptionClick();
}
