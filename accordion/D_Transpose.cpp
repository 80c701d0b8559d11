/*
 * Serves four tasks with one set of controls: transposing by semitones, global transposing,
 * choosing a new key and merely showing a key change. After construction the caller runs one of
 * the setup methods, which sets the captions, the scroll bar and the mode flag m_keyChoice. That
 * flag decides how TransposeScrollBarChange reads the bar: as a key, or as a distance from the
 * centre. Both ways end in showKeys, which renews the two staff previews and remembers the target
 * key. The caller then fetches the result through GetSemitones or GetScrollPosition.
 */
#include "accordion/D_Transpose.h"

#include <QLabel>

#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_Tonart.h"

namespace {

// Scroll position that means no transposition. The bar runs from 0 to twice this value, so 0 is
// -24 semitones, 24 is 0 and 48 is +24.
constexpr int TransposeCentre = 24;
constexpr const char* TransposeHelpKeys = "?3.3.16_0,a3,a3.3";
constexpr const char* TransposeHelpSemitones = "?5.2,a5,a5.2";

TTuneGroup* transposePreview(QWidget* parent, int left)
{
    auto* t = new TTuneGroup(parent);
    t->setGeometry(left, 28, 110, 70);
    return t;
}

QLabel* transposeLabel(QWidget* parent, int left, int top, int width, const std::string& text)
{
    auto* l = new QLabel(QString::fromStdString(text), parent);
    l->setGeometry(left, top, width, 18);
    return l;
}

} // namespace

TTransponierenDlg::TTransponierenDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(330, 250);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetColor(plat::clFormColor);
    SetCaption(GetLangTextE(8330));
    Panel1 = new TQx_ZorPanel(this);
    Panel1->setGeometry(8, 8, 314, 196);
    Panel1->BorderColor = plat::clGroupBorder;
    TonartLabel = transposeLabel(Panel1, 10, 8, 130, GetLangTextE(8331));
    TransposeLabel = transposeLabel(Panel1, 170, 8, 130, GetLangTextE(8332));
    VonTune = transposePreview(Panel1, 10);
    NachTune = transposePreview(Panel1, 170);
    PlusMinusLabel = transposeLabel(Panel1, 10, 110, 30, "-/+");
    TransposePanel = transposeLabel(Panel1, 44, 110, 120, "0");
    TransposeScrollBar = new TALScrollBar(Panel1);
    TransposeScrollBar->setGeometry(10, 132, 294, 18);
    TransposeScrollBar->SetKind(sbHorizontal);
    TransposeScrollBar->SetMin(0);
    TransposeScrollBar->SetMax(2 * TransposeCentre);
    TransposeScrollBar->SetLargeChange(6);
    TransposeScrollBar->SetScrollerWidth(20);
    TransposeScrollBar->SetPosition(TransposeCentre);
    ChordsCheckBox = new TQx_CheckBox(Panel1);
    ChordsCheckBox->setGeometry(10, 156, 290, 18);
    ChordsCheckBox->SetCaption(GetLangTextE(8333));
    ChordsCheckBox->SetChecked(true);
    // Hidden by default; SetupTranspose makes it visible.
    ChordsCheckBox->setVisible(false);
    GlobalTransposeCheckBox = new TQx_CheckBox(Panel1);
    GlobalTransposeCheckBox->setGeometry(10, 176, 290, 18);
    GlobalTransposeCheckBox->setEnabled(false);
    GlobalTransposeCheckBox->setVisible(false);
    OkBtn = CreateDialogButton(this, 25, 214, plat::mrOk, txt::Ok);
    CancelBtn = CreateDialogButton(this, 125, 214, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 225, 214, plat::mrNone, txt::Help);
    // Reads m_helpMode at click time, because the setup methods set it only after this handler is
    // attached; a value other than 1 or 2 opens nothing.
    HelpBtn->OnClick = [this](QObject*) {
        if (m_helpMode == 2)
            (void)ShowHelpTopic(TransposeHelpKeys);
        else if (m_helpMode == 1)
            (void)ShowHelpTopic(TransposeHelpSemitones);
    };
    // Attached after the bar has been set up, so the constructor's own SetPosition cannot run the
    // handler.
    TransposeScrollBar->OnChange = [this](QObject*) { TransposeScrollBarChange(); };
    showKeys(0, 0);
}

TTransponierenDlg::~TTransponierenDlg() = default;

// The one place where m_newKey is set, so it stays equal to the key shown in the right-hand
// preview.
void TTransponierenDlg::showKeys(int from, int to)
{
    m_newKey = to;
    VonTune->SetAllValues(from, false, 0, 5, 0, true, false);
    NachTune->SetAllValues(to, false, 0, 5, 0, true, false);
}

// Shared base of the semitone setups. It overwrites the captions and the help mode, so a caller
// wanting other texts must set them afterwards.
void TTransponierenDlg::semitonesMode(int key)
{
    m_keyChoice = false;
    m_fromKey = key;
    // The range is widened before the bar is centred: after SetupKeyChange the maximum is 15, and
    // position 24 would lie outside it.
    TransposeScrollBar->SetMax(2 * TransposeCentre);
    TransposeScrollBar->SetPosition(TransposeCentre);
    showKeys(key, key);
    // Written directly because the change handler cannot be relied on when the bar already stands
    // at the centre.
    TransposePanel->setText(QStringLiteral("0"));
    TonartLabel->setText(QString::fromStdString(GetLangTextE(8334)));
    TransposeLabel->setText(QString::fromStdString(GetLangTextE(8332)));
    SetCaption(GetLangTextE(8330));
    m_helpMode = 1;
}

void TTransponierenDlg::SetupTranspose(int key)
{
    semitonesMode(key);
    ChordsCheckBox->setVisible(true);
}

// Both check boxes take the same starting state, while the visibility of either is left as it was.
void TTransponierenDlg::SetupGlobal(int key, bool global)
{
    semitonesMode(key);
    GlobalTransposeCheckBox->SetChecked(global);
    ChordsCheckBox->SetChecked(global);
    GlobalTransposeCheckBox->SetCaption(GetLangTextE(8339));
    // Has to follow semitonesMode, which sets the ordinary transpose caption.
    SetCaption(GetLangTextE(8338));
}

// Unlike SetupTranspose, this leaves the visibility of the chord check box unchanged.
void TTransponierenDlg::SetKeyForSection(int key) { semitonesMode(key); }

// Turns the bar into a key selector: its position is the key number itself, 0 to 15, with no
// centre offset. The result is therefore read with GetScrollPosition.
void TTransponierenDlg::SetupKeyChange(int key, std::int32_t bar)
{
    // Mode and starting key are set before the bar is moved, so a change handler run by the move
    // already reads the position as a key.
    m_keyChoice = true;
    m_fromKey = key;
    PlusMinusLabel->setVisible(false);
    TransposeScrollBar->SetMax(15);
    TransposeScrollBar->SetScrollerWidth(30);
    TransposeScrollBar->SetPosition(key);
    // Moves into the space of the hidden -/+ label, as the text now names the bar as well.
    TransposePanel->move(24, TransposePanel->y());
    TransposePanel->setText(QString::fromStdString(GetLangTextE(8335) + " " + std::to_string(bar)));
    showKeys(key, key);
    TransposeLabel->setText(QString::fromStdString(GetLangTextE(8336)));
    SetCaption(GetLangTextE(8336));
    TonartLabel->setText(QString::fromStdString(GetLangTextE(8331)));
    m_helpMode = 2;
}

// Display only: the bar is disabled and both keys come from the caller.
void TTransponierenDlg::ShowKeyChange(int oldKey, int newKey, std::int32_t bar)
{
    m_keyChoice = false;
    m_fromKey = oldKey;
    // At the centre GetSemitones returns 0. The previews are set after this, since a change
    // handler run by the move would show the old key on both sides.
    TransposeScrollBar->SetPosition(TransposeCentre);
    TransposeScrollBar->SetEnabled(false);
    PlusMinusLabel->setVisible(false);
    showKeys(oldKey, newKey);
    TransposePanel->setText(QString::fromStdString(GetLangTextE(8335) + " " + std::to_string(bar)));
    TransposeLabel->setText(QString::fromStdString(GetLangTextE(8337)));
    SetCaption(GetLangTextE(8337));
    TonartLabel->setText(QString::fromStdString(GetLangTextE(8331)));
    m_helpMode = 2;
}

// Valid only in the semitone modes: position 31 gives +7, but with a key choice position 7 would
// give -17.
int TTransponierenDlg::GetSemitones() const { return TransposeScrollBar->Position() - TransposeCentre; }

// The raw position: the chosen key after SetupKeyChange, otherwise the semitones plus 24.
int TTransponierenDlg::GetScrollPosition() const { return TransposeScrollBar->Position(); }

void TTransponierenDlg::TransposeScrollBarChange()
{
    if (m_keyChoice) {
        // The panel text is left alone here, as it names the bar of the key change and not a
        // number of semitones.
        showKeys(m_fromKey, TransposeScrollBar->Position());
        return;
    }
    const int s = GetSemitones();
    // Computed from the original key each time, not from the last target, so dragging back and
    // forth does not add up.
    showKeys(m_fromKey, TransposeKey(m_fromKey, s, false));
    TransposePanel->setText(QString::number(s));
}

// Escape gives the same result as the Cancel button; clearing ch marks the key as used.
void TTransponierenDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrCancel);
    }
}
