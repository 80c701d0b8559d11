/*
 * Runs one dialog in three forms: a plain question about splitting voices, a checklist of drum
 * keys, and a checklist of tracks with a list of layout styles. A Setup method picks the form,
 * fills the texts and lists and arranges the controls; after the user's choice, GetDrumNotes or
 * GetExtractChoice reads the check marks back into a flag array. Both checklists share one list
 * widget, and the start button is enabled only while something in it is checked. The drum form is
 * built on top of the voice form, so its setup calls that one first.
 */
#include "score_editor/D_Split.h"

#include <QLabel>
#include <QListWidget>
#include <QStyle>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_PrintSection.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_TrackHeader.h"

namespace {

constexpr int SplitTextCaption = 7550, SplitTextVoices = 7551, SplitTextMove = 7552, SplitTextOneVoice = 7553,
              SplitTextNothingToMove = 7554, SplitTextStart = 7555, SplitTextExtractCaption = 7556,
              SplitTextExtractLine = 7557, SplitTextStyleLabel = 7558, SplitTextDeselectAll = 7559,
              SplitTextSelectAll = 7560;
constexpr const char* SplitHelpTopic = "?7.6.2_0,a7,a7.6";
constexpr int SplitExtractPanelHeight = 340, SplitExtractHeight = 389;

TQx_BitBttn* splitButton(QWidget* parent, int left, int top, int width, const char* caption)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(left, top, width, 25);
    b->SetCaption(caption);
    return b;
}

} // namespace

TStimmenSplitDlg::TStimmenSplitDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("TStimmenSplitDlg"));
    SetClientSize(420, 200);
    KeyPreview = true;
    SetCaption("Split-Parts");
    MainPanel = new TQx_ZorPanel(this);
    MainPanel->setGeometry(8, 8, 290, 180);
    Text1 = new QLabel(QStringLiteral("Es wurden xx Stimmen gefunden!"), MainPanel);
    Text1->setGeometry(60, 10, 225, 17);
    Text2 = new QLabel(MainPanel);
    Text2->setGeometry(60, 30, 225, 34);
    Text2->setWordWrap(true);
    Image = new QLabel(MainPanel);
    Image->setGeometry(10, 10, 40, 40);
    DrumCheckListBox = new QListWidget(MainPanel);
    DrumCheckListBox->setObjectName(QStringLiteral("DrumCheckListBox"));
    DrumCheckListBox->setGeometry(10, 70, 270, 150);
    DrumCheckListBox->hide();
    LayoutLabel = new QLabel(QStringLiteral("Auszugs Typ:"), MainPanel);
    LayoutLabel->setGeometry(10, 228, 270, 17);
    LayoutLabel->hide();
    LayoutListBox = new QListWidget(MainPanel);
    LayoutListBox->setObjectName(QStringLiteral("LayoutListBox"));
    LayoutListBox->setGeometry(10, 246, 270, 84);
    LayoutListBox->hide();
    OKBtn = splitButton(this, 310, 10, 100, "Start");
    OKBtn->ModalResult = plat::mrOk;
    CancelBtn = splitButton(this, 310, 40, 100, "Abbruch");
    CancelBtn->ModalResult = plat::mrCancel;
    HelpBtn = splitButton(this, 310, 70, 100, "Hilfe");
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    DeselektBttn = splitButton(this, 310, 150, 100, "alle deselektieren");
    DeselektBttn->OnClick = [this](QObject*) { DeselektBttnClick(); };
    // itemChanged also fires when code changes a check mark, which is why the bulk changes below
    // block the list's signals.
    QObject::connect(DrumCheckListBox, &QListWidget::itemChanged, this,
                     [this](QListWidgetItem*) { DrumCheckListBoxClickCheck(); });
    // FormCreate.
    SetColor(plat::clFormColor);
    MainPanel->BorderColor = plat::clGroupBorder;
    // Both captions are read once here, so applyDeselectCaption can switch between them without a
    // text lookup.
    m_deselectCaption = GetLangTextE(SplitTextDeselectAll);
    m_selectCaption = GetLangTextE(SplitTextSelectAll);
}

TStimmenSplitDlg::~TStimmenSplitDlg() = default;

// The button names what the next click will do: while m_allSelected is true it offers to deselect.
void TStimmenSplitDlg::applyDeselectCaption()
{
    DeselektBttn->SetCaption(m_allSelected ? m_deselectCaption : m_selectCaption);
}

void TStimmenSplitDlg::SetupVoiceSplit(int voiceCount, bool showDeselect)
{
    m_voices = voiceCount;
    SetCaption(GetLangTextE(SplitTextCaption));
    OKBtn->SetCaption(GetLangTextE(SplitTextStart));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
    applyDeselectCaption();
    if (!showDeselect) {
        DeselektBttn->hide();
        // Without the deselect button the dialog shrinks to the picture's height. With the picture
        // at 10 in a panel at 8, top is 18, so the buttons land at 22, 52 and 82, and the panel
        // becomes 10 + 40 + 20 = 70 high.
        const int top = MainPanel->y() + Image->y();
        OKBtn->move(OKBtn->x(), top + 4);
        CancelBtn->move(CancelBtn->x(), top + 34);
        HelpBtn->move(HelpBtn->x(), top + 64);
        MainPanel->resize(MainPanel->width(), Image->y() + Image->height() + 20);
        const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        resize(width(), caption + MainPanel->y() + MainPanel->height() + 12);
    } else {
        DeselektBttn->show();
    }
    // Fewer than two voices leave nothing to split, so the texts say so and the start button is
    // disabled.
    if (voiceCount < 2) {
        Text1->setText(QString::fromStdString(GetLangTextE(SplitTextOneVoice)));
        Text2->setText(QString::fromStdString(GetLangTextE(SplitTextNothingToMove)));
        OKBtn->setEnabled(false);
    } else {
        // The first "xx" in the language text is the place of the number; a text without it is
        // shown unchanged.
        std::string text = GetLangTextE(SplitTextVoices);
        if (const std::size_t at = text.find("xx"); at != std::string::npos)
            text.replace(at, 2, std::to_string(voiceCount));
        Text1->setText(QString::fromStdString(text));
        Text2->setText(QString::fromStdString(GetLangTextE(SplitTextMove)));
        OKBtn->setEnabled(true);
    }
}

// Sizes the panel to the checklist instead of the picture: 70 + 150 + 20 = 240 with the
// constructor's values. The window then adds the title bar height, the panel's top and a margin of
// 12.
void TStimmenSplitDlg::fitToList()
{
    MainPanel->resize(MainPanel->width(), DrumCheckListBox->y() + DrumCheckListBox->height() + 20);
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    resize(width(), caption + MainPanel->y() + MainPanel->height() + 12);
}

void TStimmenSplitDlg::addCheckedItem(const std::string& text)
{
    // The item is created without a parent; addItem hands it to the list, which deletes it on
    // clear.
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    // Blocked so that filling the list does not trigger the check handler for each item. Callers
    // therefore run DrumCheckListBoxClickCheck once after the last item.
    const QSignalBlocker quiet(DrumCheckListBox);
    DrumCheckListBox->addItem(item);
}

// SetupVoiceSplit has to come first, as it sets the common texts and its own state of the start
// button; the closing check then decides that button from the list.
void TStimmenSplitDlg::SetupDrumSplit(const TInstrLib* library, const TTrackHeader& track,
                                      const std::array<bool, 128>& flags, int count)
{
    SetupVoiceSplit(count, true);
    DrumCheckListBox->clear();
    Image->hide();
    DrumCheckListBox->show();
    fitToList();
    const TInstrFamily* family = nullptr;
    if (library && track.Instrument) {
        TResolvedInstr found;
        (void)library->ResolveInstrDef(*track.Instrument, found);
        // The family only supplies names. When it is null, or has no entry for a key, the item
        // shows just the number and the dash.
        family = found.Family;
    }
    for (int key = 0; key < 128; ++key) {
        if (!flags[static_cast<std::size_t>(key)])
            continue;
        // The number and dash are more than display: GetDrumNotes reads the key back from the text
        // before the first dash, so the two formats must change together.
        std::string text = std::to_string(key) + "-";
        if (family)
            if (const TInstrObj* entry = family->FindInstrumentByKey(key))
                text += entry->EntryName();
        addCheckedItem(text);
    }
    DrumCheckListBoxClickCheck();
}

// Does nothing until SetupExtractSplit has set m_extract. It empties the checklist, so it must run
// before the tracks are added.
void TStimmenSplitDlg::FormResize()
{
    if (!m_extract)
        return;
    DrumCheckListBox->clear();
    Image->hide();
    DrumCheckListBox->show();
    LayoutLabel->show();
    LayoutListBox->show();
    MainPanel->resize(MainPanel->width(), SplitExtractPanelHeight);
    resize(width(), SplitExtractHeight);
    // Lines the buttons up with the style list: 8 + 246 = 254 for the start button, then 284 and
    // 314.
    const int top = MainPanel->y() + LayoutListBox->y();
    OKBtn->move(OKBtn->x(), top);
    CancelBtn->move(CancelBtn->x(), top + 30);
    HelpBtn->move(HelpBtn->x(), top + 60);
}

void TStimmenSplitDlg::SetupExtractSplit(const TPrintSectionData& section, const std::vector<std::string>& styles)
{
    m_extract = true;
    FormResize();
    SetCaption(GetLangTextE(SplitTextExtractCaption));
    OKBtn->SetCaption(GetLangTextE(SplitTextStart));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
    Text1->clear();
    Text2->setText(QString::fromStdString(GetLangTextE(SplitTextExtractLine)));
    LayoutLabel->setText(QString::fromStdString(GetLangTextE(SplitTextStyleLabel)));
    applyDeselectCaption();
    // One item is added per track, in order and with no gaps, because GetExtractChoice takes the
    // row as the track index. Without tracks the list stays empty and the closing check disables
    // the start button.
    if (section.PrintTracks)
        for (int i = 0; i < section.PrintTracks->Count(); ++i)
            addCheckedItem(std::to_string(i) + " - " + (*section.PrintTracks)[i]->TrackTitle);
    LayoutListBox->clear();
    for (const std::string& name : styles)
        LayoutListBox->addItem(QString::fromStdString(name));
    // Preselects the first style; with no styles there is no current row, and GetExtractChoice
    // reports -1.
    if (!styles.empty())
        LayoutListBox->setCurrentRow(0);
    DrumCheckListBoxClickCheck();
}

void TStimmenSplitDlg::DeselektBttnClick()
{
    {
        // The inner block ends the signal blocking before the single check at the end. Unblocked,
        // every changed item would rescan the list.
        const QSignalBlocker quiet(DrumCheckListBox);
        for (int i = 0; i < DrumCheckListBox->count(); ++i)
            DrumCheckListBox->item(i)->setCheckState(m_allSelected ? Qt::Unchecked : Qt::Checked);
    }
    // The flag follows the button's clicks, not the individual marks: after the user unchecks some
    // items by hand, a click still performs the action the caption shows.
    m_allSelected = !m_allSelected;
    applyDeselectCaption();
    DrumCheckListBoxClickCheck();
}

// Stops at the first checked item; an empty list counts as nothing checked.
void TStimmenSplitDlg::DrumCheckListBoxClickCheck()
{
    bool any = false;
    for (int i = 0; i < DrumCheckListBox->count() && !any; ++i)
        any = DrumCheckListBox->item(i)->checkState() == Qt::Checked;
    OKBtn->setEnabled(any);
}

// Rebuilds the flags from the item texts, so "36-" followed by any name sets flag 36. Later dashes
// in the name do no harm, as only the first one is searched for. Items that are unchecked or have
// no readable number before the dash are passed over, and the return value counts the flags set.
int TStimmenSplitDlg::GetDrumNotes(std::array<bool, 128>& flags) const
{
    flags.fill(false);
    int count = 0;
    for (int i = 0; i < DrumCheckListBox->count(); ++i) {
        const QListWidgetItem* item = DrumCheckListBox->item(i);
        const QString text = item->text();
        const qsizetype dash = text.indexOf(QLatin1Char('-'));
        if (item->checkState() != Qt::Checked || dash < 0)
            continue;
        bool ok = false;
        const int key = text.left(dash).trimmed().toInt(&ok);
        if (!ok || key < 1 || key > 127)
            continue;
        flags[static_cast<std::size_t>(key)] = true;
        ++count;
    }
    return count;
}

int TStimmenSplitDlg::GetExtractChoice(std::array<bool, 128>& flags, int& style) const
{
    flags.fill(false);
    int count = 0;
    // The row limit keeps the index inside the 128 flags; items beyond it are neither flagged nor
    // counted.
    for (int i = 0; i < DrumCheckListBox->count() && i < 128; ++i)
        if (DrumCheckListBox->item(i)->checkState() == Qt::Checked) {
            flags[static_cast<std::size_t>(i)] = true;
            ++count;
        }
    style = LayoutListBox->currentRow();
    return count;
}

void TStimmenSplitDlg::HelpBtnClick() { (void)ShowHelpTopic(SplitHelpTopic); }

void TStimmenSplitDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 27) {
        // ch is a reference, so setting it to 0 tells the caller that Escape has been used up.
        ch = 0;
        Close();
    }
}
