/*
 * Lets the user pick a start tempo, an end tempo and a step for a tick range, without changing the
 * song itself. The constructor builds the controls, Setup fills them from the song and has to run
 * before the dialog is shown, and the caller reads StartTempo, EndTempo and TempoStep once the
 * dialog has ended with OK.
 */
#include "sequencer/D_TempoFunkWahl.h"

#include <algorithm>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStyledItemDelegate>

#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_TaktArt.h"
#include "platform/plat_PainterCanvas.h"
#include "sequencer/u_GlobalCtrl.h"
#include "song/u_TapeO.h"

namespace {
constexpr plat::TColor DialogColour = 0xD8DEE0;
constexpr int TextTempoFadeCaption = 7320, TextResolution = 7321, TextFrom = 7322, TextTo = 7323, TextDelta = 7324,
              TextDifference = 7325, TextTempoFrom = 7326, TextTempoTo = 7327, TextOk = 7100, TextCancel = 7101,
              TextHelp = 7106;
// Shared by the Cancel button and the key handler, so both ways of leaving give the caller the
// same result.
constexpr int CancelResult = 3;
constexpr plat::TColor TempoStepBack = 0xC3CCD0;

// The tempo steps drawn by the program's list item routine: the chosen one
// on $C3CCD0, the text 10 pixels from the left.
class TStepItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        plat::PainterCanvas c(p, 96, true);
        c.Brush.Color = plat::clWhite;
        const QRect r = o.rect;
        const unsigned state = (o.state & QStyle::State_Selected) ? odSelected : 0;
        // DrawListItemText gets edges that lie one past the last pixel, while QRect's right() and
        // bottom() are inside: a row 60 wide at left 0 has right() 59 and is passed as 60. An
        // invalid index draws an empty text.
        DrawListItemText(c, state, {r.left(), r.top(), r.right() + 1, r.bottom() + 1}, TempoStepBack,
                         i.isValid() ? i.data().toString().toStdString() : std::string());
    }
};
} // namespace

TTempoFunktDlg::TTempoFunktDlg(QWidget* owner) : plat::Form(owner)
{
    setObjectName("TempoFunktDlg");
    SetClientSize(330, 234);
    KeyPreview = true;
    SetCaption(GetLangTextE(TextTempoFadeCaption));
    SetColor(DialogColour);
    auto label = [](QWidget* parent, int text, int x, int y) {
        auto* l = new QLabel(QString::fromStdString(GetLangTextE(text)), parent);
        l->move(x, y);
        return l;
    };
    ResolutionBox = new QGroupBox(QString::fromStdString(GetLangTextE(TextResolution)), this);
    ResolutionBox->setGeometry(8, 4, 314, 90);
    Label6 = label(ResolutionBox, TextFrom, 8, 18);
    FromBarLabel = new QLabel(ResolutionBox);
    FromBarLabel->setObjectName("FromBarLabel");
    FromBarLabel->setGeometry(8, 34, 110, 18);
    Label7 = label(ResolutionBox, TextTo, 8, 54);
    ToBarLabel = new QLabel(ResolutionBox);
    ToBarLabel->setObjectName("ToBarLabel");
    ToBarLabel->setGeometry(8, 68, 110, 18);
    Label2 = label(ResolutionBox, TextDelta, 140, 18);
    PitchDeltaListBox = new QListWidget(ResolutionBox);
    PitchDeltaListBox->setObjectName("PitchDeltaListBox");
    PitchDeltaListBox->setGeometry(140, 34, 60, 50);
    // setItemDelegate does not take ownership, so the list is made the delegate's parent and
    // deletes it.
    PitchDeltaListBox->setItemDelegate(new TStepItemDelegate(PitchDeltaListBox));
    // Row 0 shows 1 and row 9 shows 10; TempoStep works from the row number and not from the text,
    // so the rows must stay consecutive from 1.
    for (int i = 1; i <= 10; ++i)
        PitchDeltaListBox->addItem(QString::number(i));
    GroupBox1 = new QGroupBox(QString::fromStdString(GetLangTextE(TextDifference)), this);
    GroupBox1->setGeometry(8, 98, 314, 92);
    // Both sliders take their limits from globalctrl, so the dialog offers the same tempo range as
    // those constants give. The limits are in place before Setup sets a value.
    auto slider = [this](const char* name, int top) {
        auto* s = new TScrollComponent(GroupBox1);
        s->setObjectName(name);
        s->SetMinValue(globalctrl::MinDrawnTempo);
        s->SetMaxValue(globalctrl::MaxDrawnTempo);
        s->setGeometry(60, top, 240, 22);
        return s;
    };
    Label3 = label(GroupBox1, TextTempoFrom, 8, 24);
    AnfangsTempoScroll = slider("AnfangsTempoScroll", 20);
    Label4 = label(GroupBox1, TextTempoTo, 8, 58);
    EndTempoScroll = slider("EndTempoScroll", 54);
    auto button = [this](const char* name, int text, int x) {
        auto* b = new TQx_BitBttn(this);
        b->setObjectName(name);
        b->SetCaption(GetLangTextE(text));
        b->setGeometry(x, 200, 96, 25);
        return b;
    };
    OKBtn = button("OKBtn", TextOk, 8);
    OKBtn->ModalResult = plat::mrOk;
    CancelBtn = button("CancelBtn", TextCancel, 117);
    CancelBtn->ModalResult = CancelResult;
    HelpBtn = button("HelpBtn", TextHelp, 226);
    // Help has a click handler and is given no ModalResult here, unlike OK and Cancel.
    HelpBtn->OnClick = [](QObject*) { ShowHelpTopic("?7.7.2,a7,a7.7"); };
}

TTempoFunktDlg::~TTempoFunktDlg() = default;

void TTempoFunktDlg::Setup(const TTapeSong& song, std::int32_t from, std::int32_t to)
{
    PitchDeltaListBox->setCurrentRow(0);
    // Both sliders start at the tempo in force at the from tick, so confirming without moving them
    // gives equal start and end tempos.
    const int tempo = song.GlobalCtrlColl.GetTempoAt(from);
    AnfangsTempoScroll->SetValue(tempo);
    EndTempoScroll->SetValue(tempo);
    // Turns a tick into bar, beat and the ticks within the beat by the song's time signatures, so
    // bar 5, beat 2, tick 0 reads "Bar: 5:2:0".
    auto position = [&song](std::int32_t tick) {
        std::int32_t bar = 0, beat = 0, inBeat = 0;
        song.TaktArtList->TickToBarBeatTick(tick, bar, beat, inBeat);
        return QStringLiteral("Bar: %1:%2:%3").arg(bar).arg(beat).arg(inBeat);
    };
    FromBarLabel->setText(position(from));
    ToBarLabel->setText(position(to));
}

// The sliders are independent of each other: the start may lie above the end, which describes a
// falling tempo.
int TTempoFunktDlg::StartTempo() const { return AnfangsTempoScroll->GetValue(); }
int TTempoFunktDlg::EndTempo() const { return EndTempoScroll->GetValue(); }
// currentRow() is -1 without a selection; max lifts it to 0, which gives step 1. Row 4 gives step
// 5.
int TTempoFunktDlg::TempoStep() const { return std::max(PitchDeltaListBox->currentRow(), 0) + 1; }

void TTempoFunktDlg::FormKeyPress(char32_t& ch)
{
    (void)EndModalByKey(ch, plat::mrOk, CancelResult);
}
