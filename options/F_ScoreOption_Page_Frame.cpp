/*
 * Edits the page setup either for the program settings or for one score; ScoreMode and the
 * Settings pointer decide which. Lengths ties an edit field to its settings key, default and exact
 * units. Values from storage or a paper format enter through setLength, typed text through
 * lengthChanged, and both leave the result in Units, which saving and the preview read instead of
 * the text. In settings mode the handlers write to Settings as the user works; in score mode
 * nothing leaves the controls before SaveToScore. ApplyTexts drops Settings and resets the combo
 * boxes, so a Load call has to come after it.
 */
#include "options/F_ScoreOption_Page_Frame.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_prt.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/u_OptionsCommon.h"
#include "options/u_OptionPageWidgets.h"
#include "options/u_ScoreOptionsApply.h"
#include "platform/plat_Form.h"

namespace {

// Settings keys: orientation is a boolean that is true for portrait, format is the index in
// FormatComboBox, and layout is stored as 1 to 3, one more than the index in LayoutComboBox.
constexpr int PageSetupOrientation = 1604, PageSetupFormat = 1611, PageSetupLayout = 1614;

// Tells a usable number from an empty text or a lone sign or separator, which occur while the user
// is still typing and must not be converted.
bool pageHasDigit(const std::string& s)
{
    for (char c : s)
        if (c >= '0' && c <= '9')
            return true;
    return false;
}

// Units of a millimetre text; a reference value that shows as that text
// keeps its units (no rounding through 0.1 mm).
std::int32_t pageUnitsOf(const std::string& text, std::int32_t ref1, std::int32_t ref2)
{
    // One step of 0.1 mm is about 2.36 units (600 / 254), so two or three neighbouring unit values
    // share one text. Comparing texts first returns the stored value itself and not a neighbour.
    // The second reference covers a size stored in the other orientation.
    if (UnitsToMmText(ref1) == text)
        return ref1;
    if (UnitsToMmText(ref2) == text)
        return ref2;
    return MmTextToUnits(text);
}

} // namespace

TScoreOption_Page_Frame::TScoreOption_Page_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    PageGroupBox = optw::Group(this, 8, 8, 504, 404);
    // The entries follow the enum order of Lengths (key, default units, position), since the loop
    // below addresses them by index. The last two are width and height; height is placed above
    // width on the page.
    const struct {
        int Id, Default, Left, Top;
    } places[LengthCount] = {{1602, 236, 10, 24},  {1603, 236, 10, 50},  {1600, 354, 10, 76},  {1601, 236, 10, 102},
                             {1605, 590, 10, 138}, {1606, 236, 10, 164}, {1607, 236, 10, 190}, {1624, 0, 10, 226},
                             {1623, 0, 10, 252},   {1608, 100, 10, 278}, {1612, 590, 10, 372}, {1613, 590, 10, 346}};
    for (int i = 0; i < LengthCount; ++i) {
        TLength& l = Lengths[static_cast<std::size_t>(i)];
        l.Id = places[i].Id;
        l.Default = places[i].Default;
        l.Units = l.Default;
        l.Label = optw::Label(PageGroupBox, places[i].Left, places[i].Top + 2, 140);
        l.Edit = optw::Edit(PageGroupBox, places[i].Left + 150, places[i].Top, 60);
        // textChanged also fires when the program sets the text, which is why lengthChanged tests
        // m_filling. The index is captured by value because i is gone when the signal arrives.
        QObject::connect(l.Edit, &QLineEdit::textChanged, this, [this, i] { lengthChanged(i); });
        QObject::connect(l.Edit, &QLineEdit::editingFinished, this, [this, i] { lengthLeft(i); });
    }
    HochCheck = optw::Radio(PageGroupBox, 10, 306, 100, 1);
    QuerCheck = optw::Radio(PageGroupBox, 120, 306, 100, 1);
    // The first choice is made before the handlers are attached: orientationClick uses
    // FormatComboBox, which is created only further down.
    HochCheck->SetChecked(true);
    HochCheck->OnChange = [this](QObject*) { HochCheckClick(); };
    QuerCheck->OnChange = [this](QObject*) { QuerCheckClick(); };
    FormatLabel = optw::Label(PageGroupBox, 10, 328, 80);
    FormatComboBox = new QComboBox(PageGroupBox);
    FormatComboBox->setGeometry(160, 324, 80, 21);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // loading a page does not run the handler that stores the format.
    QObject::connect(FormatComboBox, &QComboBox::activated, this, [this] { FormatComboBoxChange(); });
    LayoutLabel = optw::Label(PageGroupBox, 250, 328, 110);
    LayoutComboBox = new QComboBox(PageGroupBox);
    LayoutComboBox->setGeometry(250, 348, 240, 21);
    QObject::connect(LayoutComboBox, &QComboBox::activated, this, [this] { LayoutComboBoxChange(); });
    ersteSeiteLeerCheck = optw::Check(PageGroupBox, 250, 374, 240);
    PrintPaper = new TPrintPaper(PageGroupBox);
    PrintPaper->setGeometry(250, 24, 240, 290);
    ApplyTexts();
}

// Can run again after construction: the combo boxes are cleared before they are refilled, so no
// entry appears twice. It ends with Settings null and ScoreMode true, and edits are then written
// nowhere until LoadFromConfig or LoadFromScore connects the page to its data.
void TScoreOption_Page_Frame::ApplyTexts()
{
    optw::Caption(PageGroupBox, 1642, ":");
    PrintPaper->BorderColor = plat::clGroupBorder;
    // Text numbers in the enum order of Lengths. The left and right captions set here are replaced
    // by sideCaptions at the end, which depends on the layout entry chosen just before it.
    const int captions[LengthCount] = {1620, 1621, 1622, 1623, 1624, 1625, 1626, 1628, 1629, 1643, 1634, 1633};
    for (int i = 0; i < LengthCount; ++i)
        Lengths[static_cast<std::size_t>(i)].Label->setText(QString::fromStdString(optw::Text(captions[i], ":")));
    m_leftCaption1 = optw::Text(1622, ":");
    m_rightCaption1 = optw::Text(1623, ":");
    m_leftCaption = optw::Text(1640, ":");
    m_rightCaption = optw::Text(1641, ":");
    HochCheck->SetCaption(optw::Text(1630));
    QuerCheck->SetCaption(optw::Text(1631));
    FormatLabel->setText(QString::fromStdString(optw::Text(1632, ":")));
    LayoutLabel->setText(QString::fromStdString(optw::Text(1635, ":")));
    ersteSeiteLeerCheck->SetCaption(optw::Text(1636));
    FormatComboBox->clear();
    for (int i = 0; i < PaperFormatCount; ++i)
        FormatComboBox->addItem(QString::fromStdString(PaperFormatName(i)));
    FormatComboBox->setCurrentIndex(1);
    LayoutComboBox->clear();
    for (int t : {1637, 1638, 1639})
        LayoutComboBox->addItem(QString::fromStdString(optw::Text(t)));
    LayoutComboBox->setCurrentIndex(1);
    sideCaptions();
    Settings = nullptr;
    FormatSync = true;
    ScoreMode = true;
}

// Keeps the exact units and shows their rounded text. m_filling makes lengthChanged ignore the
// resulting signal; otherwise the rounded text would be converted back and overwrite Units. The
// old flag is restored rather than cleared, so a call made during another fill does not end that
// fill early. Settings are not written here; callers do that where it is wanted.
void TScoreOption_Page_Frame::setLength(int index, std::int32_t units)
{
    TLength& l = Lengths[static_cast<std::size_t>(index)];
    l.Units = units;
    const bool filling = m_filling;
    m_filling = true;
    l.Edit->setText(QString::fromStdString(UnitsToMmText(units)));
    m_filling = filling;
}

std::int32_t TScoreOption_Page_Frame::LengthUnits(int index) const
{
    return Lengths[static_cast<std::size_t>(index)].Units;
}

// Handles typed text: clean it, convert it, store it in settings mode, then refresh the preview.
// Text without a digit leaves Units alone, so the preview goes on showing the last valid length
// until lengthLeft restores the text.
void TScoreOption_Page_Frame::lengthChanged(int index)
{
    if (m_filling)
        return;
    TLength& l = Lengths[static_cast<std::size_t>(index)];
    const std::string typed = l.Edit->text().toStdString();
    if (pageHasDigit(typed)) {
        // The cleaned number replaces the text; the caret stays.
        const std::string clean = CleanRealText(typed);
        if (clean != typed) {
            const int caret = l.Edit->cursorPosition();
            m_filling = true;
            l.Edit->setText(QString::fromStdString(clean));
            // Cleaning can shorten the text, so the caret is limited to the new length.
            l.Edit->setCursorPosition(std::min(caret, static_cast<int>(clean.size())));
            m_filling = false;
        }
        try {
            l.Units = MmTextToUnits(clean);
        } catch (const std::exception&) {
            // Beyond the range of a length: the last value stays.
        }
        if (Settings && !ScoreMode)
            Settings->SetInteger(l.Id, l.Units);
    }
    // A width or height typed by hand no longer belongs to a named format. Entry 0 stands for the
    // user's own size, which ApplyPaperFormat takes over without looking up a format.
    if ((index == Width || index == Height) && FormatSync)
        FormatComboBox->setCurrentIndex(0);
    UpdatePreview();
}

void TScoreOption_Page_Frame::lengthLeft(int index)
{
    // An emptied edit (or one holding only a sign or separator) shows the
    // value it stands for again.
    TLength& l = Lengths[static_cast<std::size_t>(index)];
    if (!pageHasDigit(l.Edit->text().toStdString()))
        setLength(index, l.Units);
}

// The order matters: Settings and ScoreMode are set first because ApplyPaperFormat reads the
// stored size through them, and the orientation and format are set before it because it turns the
// size to match. Only the lengths up to SystemDist are filled by the loop; width and height come
// from ApplyPaperFormat.
void TScoreOption_Page_Frame::LoadFromConfig(TConfigFile& config)
{
    Settings = &config;
    ScoreMode = false;
    for (int i = 0; i < SystemDist + 1; ++i) {
        TLength& l = Lengths[static_cast<std::size_t>(i)];
        setLength(i, config.GetInteger(l.Id, l.Default));
    }
    const bool portrait = config.GetBoolean(PageSetupOrientation, true);
    HochCheck->SetChecked(portrait);
    QuerCheck->SetChecked(!portrait);
    const int format = config.GetInteger(PageSetupFormat, 2);
    // A stored format outside 0 to 5 shows no selection. ApplyPaperFormat then works with entry 1,
    // and the stored number stays as it is because nothing is saved while loading.
    FormatComboBox->setCurrentIndex(format >= 0 && format <= 5 ? format : -1);
    FormatSync = false;
    ApplyPaperFormat();
    FormatSync = true;
    // The stored 1 to 3 becomes the index 0 to 2, so the default 2 selects the middle entry. Any
    // other stored value keeps the entry selected before.
    const int layout = config.GetInteger(PageSetupLayout, 2) - 1;
    if (layout >= 0 && layout <= 2)
        LayoutComboBox->setCurrentIndex(layout);
    sideCaptions();
    ersteSeiteLeerCheck->hide();
    UpdatePreview();
}

void TScoreOption_Page_Frame::SaveToConfig(TConfigFile& /*config*/)
{
    // Every change is already in the settings copy.
}

void TScoreOption_Page_Frame::LoadFromScore(TScoreOptionsData& data)
{
    ScoreMode = true;
    Settings = nullptr;
    const TScorePageValues& p = data.PageValues;
    setLength(Top, p.TM);
    setLength(Bottom, p.BM);
    setLength(Left, p.LM);
    setLength(Right, p.RM);
    // The print section can be absent. The header, footer and distance edits then keep what they
    // showed before, and SaveToScore skips the same fields.
    if (TPrintSectionData* s = data.PrintSection.get()) {
        setLength(Header, s->FirstHH);
        setLength(NextHeader, s->NextHH);
        setLength(Footer, s->FoodHigh);
        setLength(TitleDist, s->SpaceTop);
        setLength(CommentDist, s->SpaceBottom);
        setLength(SystemDist, s->yToNextSys);
        ersteSeiteLeerCheck->SetChecked(s->FirstEmpty);
    }
    HochCheck->SetChecked(p.Portrait);
    QuerCheck->SetChecked(!p.Portrait);
    // The score stores the layout as the index itself, 0 to 2, without the offset of one used in
    // the settings.
    if (p.Layout <= 2)
        LayoutComboBox->setCurrentIndex(p.Layout);
    sideCaptions();
    FormatComboBox->setCurrentIndex(p.PT >= 0 && p.PT <= 5 ? p.PT : -1);
    // The size of the score has to be set before ApplyPaperFormat, which takes it as the result
    // for entry 0 and as the reference for exact units with the other formats.
    UserWidth = p.PWith;
    UserHeight = p.PHeight;
    FormatSync = false;
    ApplyPaperFormat();
    FormatSync = true;
    ersteSeiteLeerCheck->show();
    UpdatePreview();
}

void TScoreOption_Page_Frame::SaveToScore(TScoreOptionsData& data)
{
    TScorePageValues& p = data.PageValues;
    p.TM = LengthUnits(Top);
    p.BM = LengthUnits(Bottom);
    p.LM = LengthUnits(Left);
    p.RM = LengthUnits(Right);
    p.PWith = LengthUnits(Width);
    p.PHeight = LengthUnits(Height);
    p.Portrait = HochCheck->Checked;
    // With no format selected the score keeps its previous format number, while the size above is
    // written in every case.
    if (FormatComboBox->currentIndex() >= 0)
        p.PT = FormatComboBox->currentIndex();
    const int layout = LayoutComboBox->currentIndex();
    // Only 0 and 1 are passed on as they are; index 2 and the -1 of an empty selection are both
    // stored as 2.
    p.Layout = static_cast<std::uint8_t>(layout == 0 ? 0 : layout == 1 ? 1 : 2);
    if (TPrintSectionData* s = data.PrintSection.get()) {
        s->FirstHH = LengthUnits(Header);
        s->NextHH = LengthUnits(NextHeader);
        s->FoodHigh = LengthUnits(Footer);
        s->SpaceTop = LengthUnits(TitleDist);
        s->SpaceBottom = LengthUnits(CommentDist);
        s->yToNextSys = LengthUnits(SystemDist);
        s->FirstEmpty = ersteSeiteLeerCheck->Checked;
    }
}

void TScoreOption_Page_Frame::HideDetails() { PageGroupBox->HideControls(); }

// Finds the size for the selected entry, turns it to the chosen orientation and fills both size
// edits. Entry 0 takes the reference size unturned. For other entries a swap happens only if the
// sides lie the wrong way: in portrait, 297 wide by 210 high becomes 210 by 297, and a square page
// stays as it is.
void TScoreOption_Page_Frame::ApplyPaperFormat(bool store)
{
    int index = FormatComboBox->currentIndex();
    if (index == -1)
        index = 1;
    std::int32_t refW = UserWidth, refH = UserHeight;
    if (!ScoreMode && Settings) {
        refW = Settings->GetInteger(Lengths[Width].Id, Lengths[Width].Default);
        refH = Settings->GetInteger(Lengths[Height].Id, Lengths[Height].Default);
    }
    std::int32_t w = refW, h = refH;
    if (index != 0) {
        std::string wt, ht;
        if (!PaperFormatMm(index, wt, ht))
            (void)PaperFormatMm(2, wt, ht); // another index gives the A4 size
        // Each side is compared with the reference for the same side first and then with the other
        // one, so a stored page that lies turned still keeps its exact units.
        const std::int32_t tw = pageUnitsOf(wt, refW, refH), th = pageUnitsOf(ht, refH, refW);
        const bool swap = HochCheck->Checked ? th < tw : th > tw;
        w = swap ? th : tw;
        h = swap ? tw : th;
    }
    setLength(Width, w);
    setLength(Height, h);
    // Showing the page writes nothing; a format the user chooses is stored
    // with its size.
    if (store && !ScoreMode && Settings) {
        Settings->SetInteger(PageSetupFormat, index);
        Settings->SetInteger(Lengths[Width].Id, w);
        Settings->SetInteger(Lengths[Height].Id, h);
    }
    UpdatePreview();
}

void TScoreOption_Page_Frame::FormatComboBoxChange()
{
    FormatSync = false;
    ApplyPaperFormat(true);
    FormatSync = true;
}

// The second layout entry uses its own pair of captions for the left and right margins, the other
// entries share another pair. It has to be called whenever the layout entry changes.
void TScoreOption_Page_Frame::sideCaptions()
{
    const bool bound = LayoutComboBox->currentIndex() == 1;
    Lengths[Left].Label->setText(QString::fromStdString(bound ? m_leftCaption1 : m_leftCaption));
    Lengths[Right].Label->setText(QString::fromStdString(bound ? m_rightCaption1 : m_rightCaption));
}

void TScoreOption_Page_Frame::LayoutComboBoxChange()
{
    if (!ScoreMode && Settings)
        Settings->SetInteger(PageSetupLayout, LayoutComboBox->currentIndex() + 1);
    sideCaptions();
    UpdatePreview();
}

// Exchanges width and height if they contradict the new orientation, for example 210 by 297
// becomes 297 by 210 for landscape. Swapping the current units, instead of looking the format up
// again, also turns a size typed by the user and brings no rounding. The format entry is put back
// afterwards because turning the page does not change its format.
void TScoreOption_Page_Frame::orientationClick(bool portrait)
{
    const int entry = FormatComboBox->currentIndex();
    const std::int32_t w = LengthUnits(Width), h = LengthUnits(Height);
    if (portrait ? h < w : h > w) {
        setLength(Width, h);
        setLength(Height, w);
        if (!ScoreMode && Settings) {
            Settings->SetInteger(Lengths[Width].Id, h);
            Settings->SetInteger(Lengths[Height].Id, w);
        }
    }
    FormatComboBox->setCurrentIndex(entry);
    if (!ScoreMode && Settings)
        Settings->SetBoolean(PageSetupOrientation, portrait);
    UpdatePreview();
}

void TScoreOption_Page_Frame::HochCheckClick()
{
    // Only the radio button that is now set acts, so one change of orientation does not turn the
    // page twice.
    if (HochCheck->Checked)
        orientationClick(true);
}

void TScoreOption_Page_Frame::QuerCheckClick()
{
    if (QuerCheck->Checked)
        orientationClick(false);
}

void TScoreOption_Page_Frame::UpdatePreview()
{
    // The arguments are positional and do not follow the order of Lengths: the system distance
    // comes before the header heights. The title and comment distances are not passed to the
    // preview.
    PrintPaper->SetAllValues(HochCheck->Checked, LengthUnits(Top), LengthUnits(Bottom), LengthUnits(Left),
                             LengthUnits(Right), LengthUnits(SystemDist), LengthUnits(Header),
                             LengthUnits(NextHeader), LengthUnits(Footer), LengthUnits(Width), LengthUnits(Height), 1,
                             LayoutComboBox->currentIndex(), FormatComboBox->currentIndex() == 0, true);
}
