/*
 * Lists the fonts of a score and lets the user change them, either in the program settings or in a
 * score's print section. The list items themselves hold the display state, as text fields
 * separated by "#", which the draw function splits into columns. SchriftenRows drives the fixed
 * rows, while the lyric rows are regrouped by showLyricGroups whenever a line gains or loses its
 * own font. Buttons open the font dialog, write a confirmed result straight into Settings or
 * PrintSection and redraw the rows. ApplyTexts strips the rows down to their labels, so a Load
 * call has to follow it.
 */
#include "options/F_ScoreOption_Schriften_Frame.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_PrintSection.h"
#include "options/DColor.h"
#include "options/D_FontV6.h"
#include "options/u_ScoreOptionsApply.h"
#include "platform/plat_PainterCanvas.h"

namespace {

// One font row: its label text, settings base, stored default size, size
// factor, default face (empty: the base text face) and print-section font.
struct TSchriftenRow {
    // Base is the first of a run of settings keys: +0 is the face, +1 the stored size and +2 to +5
    // the four style flags. Lyric lines also use +6 for the spacing and +7 for the flag that the
    // line has its own font. The size shown is the stored size divided by Factor, so 168 with
    // factor 6 shows as 28.
    int Row, Text, Base, Size, Factor;
    const char* Face;
    TSectionFont TPrintSectionData::*Font;
};
// Rows 4 to 8 are left out because they belong to the five lyric lines, which are handled
// separately. The last five entries name a face of their own; these are the fonts that the global
// face button leaves alone.
constexpr std::array<TSchriftenRow, 13> SchriftenRows{{
    {0, 1552, 3010, 168, 6, "", &TPrintSectionData::MT},
    {1, 1556, 3020, 72, 6, "", &TPrintSectionData::K},
    {2, 1554, 3030, 36, 3, "", &TPrintSectionData::TkN},
    {3, 1557, 3050, 30, 3, "", &TPrintSectionData::L},
    {9, 1553, 3060, 28, 3, "", &TPrintSectionData::TNr},
    {10, 1559, 3070, 30, 3, "", &TPrintSectionData::FTkT},
    {11, 1560, 3080, 30, 3, "", &TPrintSectionData::FT},
    {12, 1575, 3120, 36, 3, "", &TPrintSectionData::PN},
    {13, 1555, 3040, 42, 3, "Orv5a Chords", &TPrintSectionData::C},
    {14, 1576, 3130, 24, 3, "Times New Roman", &TPrintSectionData::FSet},
    {15, 1579, 3150, 24, 3, "Arial", &TPrintSectionData::TAB},
    {16, 1577, 3160, 30, 3, "Orv6 Harmonika", &TPrintSectionData::Harm},
    {17, 1578, 3140, 30, 3, "Orv6 Tarvo", &TPrintSectionData::Tvb},
}};
constexpr int SchriftenLyricText = 1558, SchriftenLyricRow = 4, SchriftenLyricSize = 30, SchriftenLyricFactor = 3;
constexpr int SchriftenRowHeight = 14, SchriftenListTop = 36;
// The faces the global face button sets (settings mode).
constexpr std::array<int, 13> SchriftenGlobalIds{3010, 3020, 3030, 3050, 3110, 3168, 3176,
                                                3184, 3192, 3060, 3070, 3080, 3120};

// Settings base of lyric line n (1..5).
int lyricBase(int n) { return n == 1 ? 3110 : 3168 + 8 * (n - 2); }
// DefaultTextFace is read at the time of the call, so a base face set by CommitBaseTextFace
// applies to later calls without a change to the table.
std::string baseFace(const char* face) { return *face ? std::string(face) : DefaultTextFace; }
// Returns null for the lyric rows 4 to 8 and for unknown rows, so callers have to test the result.
const TSchriftenRow* rowEntry(int row)
{
    for (const TSchriftenRow& r : SchriftenRows)
        if (r.Row == row)
            return &r;
    return nullptr;
}
// Packs the four flags at base + 2 to base + 5 into the bits 1, 2, 4 and 8, the same layout that
// ShowScoreFontRow and EditScoreFont unpack. A missing key counts as off.
std::uint8_t styleBitsFromConfig(TConfigFile& c, int base)
{
    return static_cast<std::uint8_t>((c.GetBoolean(base + 2, false) ? 1 : 0) | (c.GetBoolean(base + 3, false) ? 2 : 0) |
                                     (c.GetBoolean(base + 4, false) ? 4 : 0) | (c.GetBoolean(base + 5, false) ? 8 : 0));
}
// A single line gives "(S1):" after the text, a group of several gives "(S2..S5):".
std::string lyricLabel(int first, int last)
{
    std::string s = GetLangTextE(SchriftenLyricText) + " (S" + std::to_string(first);
    if (last > first)
        s += "..S" + std::to_string(last);
    return s + "):";
}

} // namespace

TScoreOption_Schriften_Frame::TScoreOption_Schriften_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    SchriftenGroupBox = new TQx_ZorGroupBox(this);
    SchriftenGroupBox->setGeometry(8, 4, 504, 320);
    auto column = [this](int left) {
        auto* l = new QLabel(SchriftenGroupBox);
        l->setGeometry(10 + left, 18, 100, 16);
        return l;
    };
    FaceColumn = column(130);
    SizeColumn = column(284);
    StyleColumn = column(330);
    SpacingColumn = column(385);
    FontListBox = new QListWidget(SchriftenGroupBox);
    FontListBox->setGeometry(10, SchriftenListTop, 432, ScoreFontRows * SchriftenRowHeight + 4);
    // The items are drawn by FontListBoxDrawItem, because their text holds all the columns in one
    // string.
    FontListBox->setItemDelegate(new TZorListDrawDelegate(
        FontListBox, SchriftenRowHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int row, bool selected) { FontListBoxDrawItem(c, r, row, selected); }));
    FontListBox->setUniformItemSizes(true);
    FontListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The empty items have to exist before ApplyTexts runs, since setRow ignores a row beyond the
    // item count.
    for (int i = 0; i < ScoreFontRows; ++i)
        FontListBox->addItem(QString());
    auto button = [this](const char* caption, int left, int row) {
        auto* b = new QPushButton(QString::fromUtf8(caption), SchriftenGroupBox);
        b->setGeometry(left, SchriftenListTop + 2 + row * SchriftenRowHeight, 24, SchriftenRowHeight);
        return b;
    };
    for (int row = 0; row < ScoreFontRows; ++row) {
        // Rows 5 to 8 have no edit button of their own; they get plus and minus buttons below
        // instead.
        if (row > SchriftenLyricRow && row < 9)
            continue;
        RowBttns[static_cast<std::size_t>(row)] = button("...", 446, row);
        QObject::connect(RowBttns[static_cast<std::size_t>(row)], &QPushButton::clicked, this,
                         [this, row] { RowBttnClick(row); });
    }
    for (int line = 2; line <= 5; ++line) {
        auto i = static_cast<std::size_t>(line - 2);
        PlusBttns[i] = button("+", 446, line + 3);
        MinusBttns[i] = button("-", 472, line + 3);
        MinusBttns[i]->hide();
        QObject::connect(PlusBttns[i], &QPushButton::clicked, this, [this, line] { PlusBttnClick(line); });
        QObject::connect(MinusBttns[i], &QPushButton::clicked, this, [this, line] { MinusBttnClick(line); });
    }
    // The reset and global face buttons under the list, inside the group.
    const int below = SchriftenListTop + ScoreFontRows * SchriftenRowHeight + 8;
    ResetBttn = new QPushButton(SchriftenGroupBox);
    ResetBttn->setGeometry(10, below, 160, 22);
    QObject::connect(ResetBttn, &QPushButton::clicked, this, [this] { ResetBttnClick(); });
    GlobalFontBttn = new QPushButton(SchriftenGroupBox);
    GlobalFontBttn->setGeometry(180, below, 160, 22);
    // The group gets its final height before the two free text boxes are built, because
    // buildFreeBox places them below its bottom edge.
    SchriftenGroupBox->resize(SchriftenGroupBox->width(), below + 22 + 8);
    QObject::connect(GlobalFontBttn, &QPushButton::clicked, this, [this] { GlobalFontBttnClick(); });
    buildFreeBox(TrackText, 8, 1);
    buildFreeBox(FreeText, 262, 2);
    ApplyTexts();
}

// Builds one of the two boxes for alignment, colour and frame. The button handler keeps a
// reference to b, so b has to live as long as the frame; the callers pass the members TrackText
// and FreeText. The separate group numbers let each box have its own pressed alignment button.
void TScoreOption_Schriften_Frame::buildFreeBox(TFreeTextBox& b, int left, int group)
{
    b.Box = new TQx_ZorGroupBox(this);
    b.Box->setGeometry(left, SchriftenGroupBox->geometry().bottom() + 5, 250, 84);
    b.AlignLabel = new QLabel(b.Box);
    b.AlignLabel->setGeometry(10, 22, 90, 17);
    auto align = [&b, group](int l) {
        auto* s = new TQx_SpeedBttn(b.Box);
        s->setGeometry(l, 18, 44, 22);
        s->SetGroupIndex(group);
        s->SetAllowAllUp(true);
        return s;
    };
    b.LeftBttn = align(100);
    b.CenterBttn = align(146);
    b.RightBttn = align(192);
    b.ColorLabel = new QLabel(b.Box);
    b.ColorLabel->setGeometry(10, 52, 50, 17);
    b.ColorPanel = CreateColorPanel(b.Box, 60, 50, 36);
    b.ColorBttn = new QPushButton(QStringLiteral("..."), b.Box);
    b.ColorBttn->setGeometry(100, 50, 24, 21);
    // One handler serves both boxes and tells them apart by address.
    QObject::connect(b.ColorBttn, &QPushButton::clicked, this,
                     [this, &b] { &b == &TrackText ? TextColorBttnClick() : FreeTextColorBttnClick(); });
    b.FrameCheck = new TQx_CheckBox(b.Box);
    b.FrameCheck->setGeometry(134, 52, 110, 17);
}

void TScoreOption_Schriften_Frame::FontListBoxDrawItem(plat::Canvas& c, const plat::TRect& r, int row,
                                                       bool selected) const
{
    if (row < 0 || row >= FontListBox->count())
        return;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = selected ? plat::clGray : plat::clWhite;
    c.FillRect(r);
    c.Font.Color = selected ? plat::clWhite : plat::clBlack;
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    // Label, face, size, style letters and spacing, split at "#".
    std::string text = RowText(row);
    constexpr int columns[] = {5, 130, 284, 330, 385};
    // The loop ends when no text is left, but an empty field in the middle still takes up its
    // column: in "A:#Arial#12##100" the style column stays blank and 100 lands in the last one.
    // Only that fifth field gets a percent sign, and not if it is blank.
    for (int i = 0; i < 5 && !text.empty(); ++i) {
        const std::size_t cut = text.find('#');
        std::string field = text.substr(0, cut);
        text = cut == std::string::npos ? std::string() : text.substr(cut + 1);
        if (i == 4 && field.find_first_not_of(' ') != std::string::npos)
            field += "%";
        c.TextOut(r.Left + columns[i], r.Top, field);
    }
    // The last row gets no separating line under it.
    if (row < FontListBox->count() - 1)
        DrawLine1(c, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1, plat::clGroupBorder);
}

std::string TScoreOption_Schriften_Frame::rowLabel(int row) const
{
    const std::string text = RowText(row);
    // A row without "#" holds only a label. find then returns npos, and substr gives back the
    // whole text.
    return text.substr(0, text.find('#'));
}

void TScoreOption_Schriften_Frame::ApplyTexts()
{
    SchriftenGroupBox->SetCaption(GetLangTextE(1550));
    FaceColumn->setText(QString::fromStdString(GetLangTextE(1551)));
    SizeColumn->setText(QString::fromStdString(GetLangTextE(1567)));
    StyleColumn->setText(QString::fromStdString(GetLangTextE(1568)));
    SpacingColumn->setText(QString::fromStdString(GetLangTextE(1606)));
    ResetBttn->setText(QString::fromStdString(GetLangTextE(1600)));
    GlobalFontBttn->setText(QString::fromStdString(GetLangTextE(1551) + "..."));
    TrackText.Box->SetCaption(GetLangTextE(1574) + ": " + GetLangTextE(1559));
    FreeText.Box->SetCaption(GetLangTextE(1574) + ": " + GetLangTextE(1560));
    for (TFreeTextBox* b : {&TrackText, &FreeText}) {
        b->AlignLabel->setText(QString::fromStdString(GetLangTextE(1561) + ":"));
        b->ColorLabel->setText(QString::fromStdString(GetLangTextE(1563) + ":"));
        b->FrameCheck->SetCaption(GetLangTextE(1562) + ":");
        b->LeftBttn->SetCaption(GetLangTextE(1564));
        b->CenterBttn->SetCaption(GetLangTextE(1565));
        b->RightBttn->SetCaption(GetLangTextE(1566));
        b->Box->BorderColor = plat::clGroupBorder;
    }
    SchriftenGroupBox->BorderColor = plat::clGroupBorder;
    // setRow replaces the whole text, so faces, sizes and styles vanish from the rows here and
    // come back with the next Load call.
    for (const TSchriftenRow& r : SchriftenRows)
        setRow(r.Row, GetLangTextE(r.Text) + ":");
    setRow(SchriftenLyricRow, GetLangTextE(SchriftenLyricText) + ":");
    for (int row = 5; row <= 8; ++row)
        setRow(row, "... :");
    ScoreMode = true;
    Settings = nullptr;
}

void TScoreOption_Schriften_Frame::setRow(int row, const std::string& text)
{
    if (row < 0 || row >= FontListBox->count())
        return;
    FontListBox->item(row)->setText(QString::fromStdString(text));
}

// Replaces the part before the first "#" and keeps the font fields after it, so a lyric group can
// be renamed without reading its font again.
void TScoreOption_Schriften_Frame::setLabel(int row, const std::string& label)
{
    if (row < 0 || row >= FontListBox->count())
        return;
    const std::string text = RowText(row);
    const std::size_t cut = text.find('#');
    setRow(row, label + (cut == std::string::npos ? std::string() : text.substr(cut)));
}

std::string TScoreOption_Schriften_Frame::RowText(int row) const
{
    if (row < 0 || row >= FontListBox->count())
        return {};
    return FontListBox->item(row)->text().toStdString();
}

// Rebuilds the row from the settings at base, in the field order the draw function expects. The
// label is taken from the present row text and must therefore be set beforehand. A spacing of -1
// leaves its column empty. The size is an integer division, so 44 with factor 3 shows as 14, and a
// factor of 0 or less counts as 1.
void TScoreOption_Schriften_Frame::ShowConfigFontRow(int row, int base, int spacing, int factor, int defaultSize,
                                                     const std::string& defaultFace)
{
    if (!Settings || row < 0 || row >= FontListBox->count())
        return;
    TConfigFile& c = *Settings;
    const std::string face = c.GetString(base, defaultFace);
    const int size = c.GetInteger(base + 1, defaultSize);
    const std::string style = FontStyleToLetters(c.GetBoolean(base + 2, false), c.GetBoolean(base + 3, false),
                                                 c.GetBoolean(base + 4, false), c.GetBoolean(base + 5, false));
    setRow(row, rowLabel(row) + "#" + face + "#" + std::to_string(size / (factor > 0 ? factor : 1)) + "#" + style +
                    "#" + (spacing == -1 ? std::string() : std::to_string(spacing)));
}

// Writes the same field layout as ShowConfigFontRow, but from values passed in by the caller, with
// the style as bits 1, 2, 4 and 8.
void TScoreOption_Schriften_Frame::ShowScoreFontRow(int row, const std::string& face, int spacing,
                                                    std::uint8_t styleBits, int factor, int size)
{
    if (row < 0 || row >= FontListBox->count())
        return;
    const std::string style =
        FontStyleToLetters((styleBits & 1) != 0, (styleBits & 2) != 0, (styleBits & 4) != 0, (styleBits & 8) != 0);
    setRow(row, rowLabel(row) + "#" + face + "#" + std::to_string(size / (factor > 0 ? factor : 1)) + "#" + style +
                    "#" + (spacing == -1 ? std::string() : std::to_string(spacing)));
}

void TScoreOption_Schriften_Frame::showLyricGroups(const std::function<bool(int)>& ownFont,
                                                   const std::function<void(int, int)>& fill)
{
    int first = 1, groupRow = SchriftenLyricRow;
    auto closeGroup = [&](int last) {
        // The label comes first because fill rebuilds the row around the label it finds there.
        setLabel(groupRow, lyricLabel(first, last));
        fill(groupRow, first);
    };
    for (int n = 2; n <= 5; ++n) {
        const auto minus = MinusBttns[static_cast<std::size_t>(n - 2)];
        if (ownFont(n)) {
            closeGroup(n - 1);
            minus->show();
            first = n;
            groupRow = n + 3;
        } else {
            // The placeholder also wipes the font a line showed before it lost its own setting.
            setRow(n + 3, "...# # #");
            minus->hide();
        }
    }
    closeGroup(5);
}

void TScoreOption_Schriften_Frame::ShowConfigLyricRows()
{
    if (!Settings)
        return;
    TConfigFile& c = *Settings;
    showLyricGroups([&c](int n) { return c.GetBoolean(lyricBase(n) + 7, false); },
                    [this, &c](int row, int line) {
                        const int base = lyricBase(line);
                        ShowConfigFontRow(row, base, c.GetInteger(base + 6, 100), SchriftenLyricFactor,
                                          SchriftenLyricSize, DefaultTextFace);
                    });
}

void TScoreOption_Schriften_Frame::ShowScoreLyricRows()
{
    if (!PrintSection)
        return;
    const TPrintSectionData& s = *PrintSection;
    // The score arrays count from 0, so line n is at index n - 1.
    showLyricGroups([&s](int n) { return s.SLIsSetArray[static_cast<std::size_t>(n - 1)]; },
                    [this, &s](int row, int line) {
                        const auto i = static_cast<std::size_t>(line - 1);
                        ShowScoreFontRow(row, s.SLFontNameArray[i], s.SLFactorArray[i], s.SLStyleArray[i],
                                         SchriftenLyricFactor, s.SLHighArray[i]);
                    });
}

void TScoreOption_Schriften_Frame::ShowConfigRows()
{
    if (!Settings)
        return;
    // These rows have no spacing, so -1 keeps that column blank.
    for (const TSchriftenRow& r : SchriftenRows)
        ShowConfigFontRow(r.Row, r.Base, -1, r.Factor, r.Size, baseFace(r.Face));
    ShowConfigLyricRows();
    showFreeBox(TrackText, 3076, 3077, 3075);
    showFreeBox(FreeText, 3086, 3087, 3088);
}

// Relies on the caller having checked Settings. All three buttons are released before one is
// pressed, so an old choice cannot remain; a stored alignment other than 0, 1 or 2 leaves all of
// them up.
void TScoreOption_Schriften_Frame::showFreeBox(TFreeTextBox& b, int alignId, int colourId, int frameId)
{
    TConfigFile& c = *Settings;
    const int align = c.GetInteger(alignId, 0);
    b.LeftBttn->SetDown(false);
    b.CenterBttn->SetDown(false);
    b.RightBttn->SetDown(false);
    if (align == 0)
        b.LeftBttn->SetDown(true);
    else if (align == 1)
        b.CenterBttn->SetDown(true);
    else if (align == 2)
        b.RightBttn->SetDown(true);
    PaintColorPanel(b.ColorPanel, static_cast<plat::TColor>(c.GetInteger(colourId, 0)));
    b.FrameCheck->SetChecked(c.GetBoolean(frameId, false));
}

// With no button pressed the alignment is stored as 0, the same as for the left button. The colour
// is not written here because pickFreeColour stores it at once. Settings must not be null.
void TScoreOption_Schriften_Frame::storeFreeBox(TFreeTextBox& b, int alignId, int frameId)
{
    Settings->SetInteger(alignId, b.RightBttn->Down() ? 2 : b.CenterBttn->Down() ? 1 : 0);
    Settings->SetBoolean(frameId, b.FrameCheck->Checked);
}

void TScoreOption_Schriften_Frame::setFreeBoxesVisible(bool visible)
{
    TrackText.Box->setVisible(visible);
    FreeText.Box->setVisible(visible);
}

void TScoreOption_Schriften_Frame::LoadFromConfig(TConfigFile& config)
{
    TOptionFrame::LoadFromConfig(config);
    // Clearing the section pointer makes sure that no handler writes into a score shown earlier.
    // Settings has to be set before ShowConfigRows, which returns at once without it.
    PrintSection = nullptr;
    Settings = &config;
    setFreeBoxesVisible(true);
    ShowConfigRows();
}

// Writes into the settings object kept by LoadFromConfig. Only alignment and frame are left to
// store here; fonts and colours were written when their dialogs were confirmed.
void TScoreOption_Schriften_Frame::SaveToConfig(TConfigFile& /*config*/)
{
    if (!Settings)
        return;
    storeFreeBox(TrackText, 3076, 3075);
    storeFreeBox(FreeText, 3086, 3088);
}

void TScoreOption_Schriften_Frame::showScoreRows()
{
    if (!PrintSection)
        return;
    const TPrintSectionData& s = *PrintSection;
    for (const TSchriftenRow& r : SchriftenRows) {
        // The member pointer in the table selects the font inside the section, so one loop serves
        // all the fixed rows.
        const TSectionFont& f = s.*(r.Font);
        ShowScoreFontRow(r.Row, f.FontName, -1, f.Style, r.Factor, f.High);
    }
    ShowScoreLyricRows();
}

void TScoreOption_Schriften_Frame::LoadFromScore(TScoreOptionsData& data)
{
    TOptionFrame::LoadFromScore(data);
    Settings = nullptr;
    // The pointer is borrowed and can be null. Dialog results go directly into this section, so
    // data has to keep it alive while the page is in use.
    PrintSection = data.PrintSection.get();
    // The free text boxes work on settings keys only, so they are hidden while a score is edited.
    setFreeBoxesVisible(false);
    showScoreRows();
}

void TScoreOption_Schriften_Frame::HideDetails()
{
    SchriftenGroupBox->HideControls();
    TrackText.Box->HideControls();
    FreeText.Box->HideControls();
}

// Runs the font dialog on the settings keys that start at base and returns true only after OK,
// which tells the caller to redraw; a cancelled dialog writes nothing. A spacing above 0 both
// turns on the spacing input and gives its start value. With 0, base + 6 is neither shown nor
// written.
bool TScoreOption_Schriften_Frame::EditConfigFont(int base, int factor, int spacing, const std::string& caption,
                                                  QWidget* anchorButton)
{
    if (!Settings)
        return false;
    TConfigFile& c = *Settings;
    TFontV6Dlg dlg(this);
    // The dialog is placed from the lower left corner of the button, converted to screen
    // coordinates.
    PlaceFontDialog(dlg, anchorButton->mapToGlobal(QPoint(0, anchorButton->height())), true);
    dlg.FontName = c.GetString(base, "Arial");
    dlg.FontSize = c.GetInteger(base + 1, 20);
    dlg.SizeFactor = factor;
    dlg.SetToggles(c.GetBoolean(base + 2, false), c.GetBoolean(base + 3, false), c.GetBoolean(base + 4, false),
                   c.GetBoolean(base + 5, false));
    if (spacing > 0)
        dlg.ShowSpacing(spacing);
    dlg.UpdatePreview();
    dlg.GroupBox->SetCaption(caption);
    if (dlg.ShowModal() != plat::mrOk)
        return false;
    c.SetString(base, dlg.FontName);
    c.SetInteger(base + 1, dlg.FontSize);
    c.SetBoolean(base + 2, dlg.FettBtn->Down());
    c.SetBoolean(base + 3, dlg.KursivBtn->Down());
    c.SetBoolean(base + 4, dlg.UnterBtn->Down());
    c.SetBoolean(base + 5, dlg.FrameBtn->Down());
    if (spacing > 0)
        c.SetInteger(base + 6, dlg.GetSpacing());
    return true;
}

// Edits a font through references that change only when the dialog is confirmed. Without withStyle
// the dialog offers the face alone, and size and styleBits come back untouched. Callers without a
// spacing pass 0.
bool TScoreOption_Schriften_Frame::EditScoreFont(std::string& face, std::int32_t& size, bool hasSpacing,
                                                 std::int32_t& spacing, const std::string& caption, bool withStyle,
                                                 QWidget* anchorButton, std::uint8_t& styleBits, int factor)
{
    TFontV6Dlg dlg(this);
    PlaceFontDialog(dlg, anchorButton->mapToGlobal(QPoint(0, anchorButton->height())), true);
    dlg.FontName = face;
    dlg.GroupBox->SetCaption(caption);
    dlg.FontSize = size;
    dlg.SizeFactor = factor;
    if (withStyle)
        dlg.SetToggles((styleBits & 1) != 0, (styleBits & 2) != 0, (styleBits & 4) != 0, (styleBits & 8) != 0);
    else
        dlg.FaceOnly();
    if (hasSpacing)
        dlg.ShowSpacing(spacing);
    dlg.UpdatePreview();
    if (dlg.ShowModal() != plat::mrOk)
        return false;
    face = dlg.FontName;
    if (withStyle) {
        size = dlg.FontSize;
        styleBits = static_cast<std::uint8_t>((dlg.FettBtn->Down() ? 1 : 0) | (dlg.KursivBtn->Down() ? 2 : 0) |
                                              (dlg.UnterBtn->Down() ? 4 : 0) | (dlg.FrameBtn->Down() ? 8 : 0));
    }
    // A caller without a spacing passes 0 and so keeps it, whatever the dialog holds.
    if (spacing != 0)
        spacing = dlg.GetSpacing();
    return true;
}

void TScoreOption_Schriften_Frame::RowBttnClick(int row)
{
    QWidget* anchor = row >= 0 && row < ScoreFontRows ? RowBttns[static_cast<std::size_t>(row)] : nullptr;
    if (!anchor)
        return;
    std::string caption = rowLabel(row);
    // The row label ends in a colon, which does not belong in the dialog's caption.
    if (!caption.empty() && caption.back() == ':')
        caption.pop_back();
    const TSchriftenRow* r = rowEntry(row);
    if (!ScoreMode && Settings) {
        TConfigFile& c = *Settings;
        if (row == SchriftenLyricRow) {
            if (EditConfigFont(lyricBase(1), SchriftenLyricFactor, c.GetInteger(lyricBase(1) + 6, 100), caption, anchor))
                ShowConfigLyricRows();
        } else if (r && EditConfigFont(r->Base, r->Factor, 0, caption, anchor)) {
            ShowConfigFontRow(r->Row, r->Base, -1, r->Factor, r->Size, baseFace(r->Face));
        }
    } else if (ScoreMode && PrintSection) {
        TPrintSectionData& s = *PrintSection;
        if (row == SchriftenLyricRow) {
            if (EditScoreFont(s.SLFontNameArray[0], s.SLHighArray[0], true, s.SLFactorArray[0], caption, true, anchor,
                              s.SLStyleArray[0], SchriftenLyricFactor))
                ShowScoreLyricRows();
        } else if (r) {
            TSectionFont& f = s.*(r->Font);
            // Only fills the reference parameter; with 0 and hasSpacing false the dialog neither
            // shows nor returns a spacing.
            std::int32_t noSpacing = 0;
            if (EditScoreFont(f.FontName, f.High, false, noSpacing, caption, true, anchor, f.Style, r->Factor))
                ShowScoreFontRow(r->Row, f.FontName, -1, f.Style, r->Factor, f.High);
        }
    }
}

void TScoreOption_Schriften_Frame::PlusBttnClick(int line)
{
    if (line < 2 || line > 5)
        return;
    QWidget* anchor = RowBttns[SchriftenLyricRow];
    const std::string caption = GetLangTextE(SchriftenLyricText);
    const auto minus = MinusBttns[static_cast<std::size_t>(line - 2)];
    if (!ScoreMode && Settings) {
        const int base = lyricBase(line);
        if (!EditConfigFont(base, SchriftenLyricFactor, Settings->GetInteger(base + 6, 100), caption, anchor))
            return;
        Settings->SetBoolean(base + 7, true);
        ShowConfigLyricRows();
        minus->show();
    } else if (ScoreMode && PrintSection) {
        TPrintSectionData& s = *PrintSection;
        const auto i = static_cast<std::size_t>(line - 1);
        if (!EditScoreFont(s.SLFontNameArray[i], s.SLHighArray[i], true, s.SLFactorArray[i], caption, true, anchor,
                           s.SLStyleArray[i], SchriftenLyricFactor))
            return;
        s.SLIsSetArray[i] = true;
        ShowScoreLyricRows();
        minus->show();
    }
}

// Returns a line to the group above it by clearing only its flag. Face, size, style and spacing
// remain stored, so a later click on plus starts from them again.
void TScoreOption_Schriften_Frame::MinusBttnClick(int line)
{
    if (line < 2 || line > 5)
        return;
    if (!ScoreMode && Settings) {
        Settings->SetBoolean(lyricBase(line) + 7, false);
        ShowConfigLyricRows();
    } else if (ScoreMode && PrintSection) {
        PrintSection->SLIsSetArray[static_cast<std::size_t>(line - 1)] = false;
        ShowScoreLyricRows();
    }
    MinusBttns[static_cast<std::size_t>(line - 2)]->hide();
}

// Sets one face for all the text fonts and the lyric lines, leaving sizes and styles as they are.
// The title font supplies the starting face, and choosing that same face again counts as no
// change, even if other rows use a different one.
void TScoreOption_Schriften_Frame::GlobalFontBttnClick()
{
    auto titleFace = [this] {
        return ScoreMode ? (PrintSection ? PrintSection->MT.FontName : std::string())
                         : (Settings ? Settings->GetString(3010, "Arial") : std::string());
    };
    if (ScoreMode ? !PrintSection : !Settings)
        return;
    std::string face = titleFace();
    // Only start values for the dialog: in face-only mode neither size nor style is taken over,
    // and a spacing of 0 is left alone.
    std::int32_t size = 10, spacing = 0;
    std::uint8_t style = 0;
    if (!EditScoreFont(face, size, false, spacing, "Global", false, RowBttns[0], style, 1) || face == titleFace())
        return;
    if (ScoreMode) {
        TPrintSectionData& s = *PrintSection;
        s.MFonts = face;
        // These eight are the fonts whose table entry has no face of its own. Chords, tablature
        // and the other special fonts keep theirs.
        for (TSectionFont* f : {&s.MT, &s.K, &s.TkN, &s.L, &s.TNr, &s.FTkT, &s.FT, &s.PN})
            f->FontName = face;
        for (std::string& lyric : s.SLFontNameArray)
            lyric = face;
        showScoreRows();
    } else {
        // The choice is only remembered here. DefaultTextFace changes later, in
        // CommitBaseTextFace, while the settings keys below get the new face at once.
        ChosenBaseTextFace = face;
        for (int id : SchriftenGlobalIds)
            Settings->SetString(id, face);
        for (const TSchriftenRow& r : SchriftenRows)
            ShowConfigFontRow(r.Row, r.Base, -1, r.Factor, r.Size, baseFace(r.Face));
        ShowConfigLyricRows();
    }
}

void TScoreOption_Schriften_Frame::CommitBaseTextFace()
{
    // An empty name means that no global face was chosen, and the current default then stays.
    if (!ChosenBaseTextFace.empty())
        DefaultTextFace = ChosenBaseTextFace;
}

// In settings mode the font keys are reset and everything is shown again. In score mode the fonts
// are copied from MainSettings into the print section, with the table's defaults for missing keys;
// without a section or main settings nothing happens.
void TScoreOption_Schriften_Frame::ResetBttnClick()
{
    if (!ScoreMode && Settings) {
        ResetScoreFontDefaults(*Settings);
        ShowConfigRows();
        return;
    }
    if (!ScoreMode || !PrintSection || !MainSettings)
        return;
    TConfigFile& c = *MainSettings;
    TPrintSectionData& s = *PrintSection;
    for (const TSchriftenRow& r : SchriftenRows) {
        TSectionFont& f = s.*(r.Font);
        f.FontName = c.GetString(r.Base, baseFace(r.Face));
        f.High = c.GetInteger(r.Base + 1, r.Size);
        f.Style = styleBitsFromConfig(c, r.Base);
    }
    for (int n = 1; n <= 5; ++n) {
        const int base = lyricBase(n);
        const auto i = static_cast<std::size_t>(n - 1);
        s.SLFontNameArray[i] = c.GetString(base, DefaultTextFace);
        s.SLHighArray[i] = c.GetInteger(base + 1, SchriftenLyricSize);
        s.SLStyleArray[i] = styleBitsFromConfig(c, base);
        if (n > 1) {
            s.SLFactorArray[i] = c.GetInteger(base + 6, 100);
            s.SLIsSetArray[i] = c.GetBoolean(base + 7, false);
        }
    }
    // Redrawing also regroups the lyric rows and shows or hides the minus buttons to match the
    // copied flags.
    showScoreRows();
}

// Stores a confirmed colour at once and repaints the sample; cancelling changes neither. In score
// mode Settings is null and the function returns directly.
void TScoreOption_Schriften_Frame::pickFreeColour(TFreeTextBox& b, int colourId)
{
    if (!Settings)
        return;
    auto colour = static_cast<plat::TColor>(Settings->GetInteger(colourId, 0));
    if (!PickColorAt(this, b.ColorBttn->mapToGlobal(QPoint(0, 0)), colour))
        return;
    Settings->SetInteger(colourId, static_cast<std::int32_t>(colour));
    PaintColorPanel(b.ColorPanel, colour);
}

// The keys 3077 and 3087 have to match those ShowConfigRows passes to showFreeBox, or the sample
// would show a different colour after the next load.
void TScoreOption_Schriften_Frame::TextColorBttnClick() { pickFreeColour(TrackText, 3077); }
void TScoreOption_Schriften_Frame::FreeTextColorBttnClick() { pickFreeColour(FreeText, 3087); }
