/*
 * Fills one page of edits from two different sources, the program settings or the working print
 * section of a score, and writes them back to the same source. Loading from the settings empties
 * and disables the title edits, because they have no default; loading from a score enables them
 * again. Whether a left comment is in the chord font has no field of its own: the edit's current
 * font carries it from loading, through the tempo-mark dialog, to saving.
 */
#include "options/F_ScoreOption_Titel_Frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/D_TempoEingabe.h"
#include "options/u_OptionPageWidgets.h"
#include "options/u_ScoreOptionsApply.h"

namespace {

// Entry numbers of the settings this page reads and writes. TitelLanguage is only read, to choose
// the default page word.
constexpr int TitelPageNumbers = 1609, TitelPageWord = 1610, TitelComment1 = 1615, TitelComment2 = 1616,
              TitelComment3 = 1617, TitelComment4 = 1618, TitelChordFace1 = 1619, TitelChordFace2 = 1620,
              TitelAlignment = 1621, TitelFooter = 1622, TitelLanguage = 1007;

QString titelQs(const std::string& s) { return QString::fromStdString(s); }
std::string titelText(const QLineEdit* e) { return e->text().toStdString(); }

} // namespace

TScoreOption_Titel_Frame::TScoreOption_Titel_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    TitelGroupBox = optw::Group(this, 8, 8, 504, 404);
    Linkscheck = optw::Radio(TitelGroupBox, 10, 20, 120, 1);
    CenterCheck = optw::Radio(TitelGroupBox, 140, 20, 120, 1);
    RechtsCheck = optw::Radio(TitelGroupBox, 270, 20, 120, 1);
    Titel_1_Edit = optw::Edit(TitelGroupBox, 10, 44, 484);
    Titel_2_Edit = optw::Edit(TitelGroupBox, 10, 70, 484);
    Titel_3_Edit = optw::Edit(TitelGroupBox, 10, 96, 484);
    KommentLinksLabel = optw::Label(TitelGroupBox, 10, 128, 230);
    Komment_1_Edit = optw::Edit(TitelGroupBox, 10, 146, 200);
    Komment1Bttn = optw::Button(TitelGroupBox, 214, 145, 26, "...");
    Komment_2_Edit = optw::Edit(TitelGroupBox, 10, 172, 200);
    Komment2Bttn = optw::Button(TitelGroupBox, 214, 171, 26, "...");
    KommentRechtsLabel = optw::Label(TitelGroupBox, 260, 128, 230);
    Komment_3_Edit = optw::Edit(TitelGroupBox, 260, 146, 234);
    Komment_4_Edit = optw::Edit(TitelGroupBox, 260, 172, 234);
    KopfFolgeLabel = optw::Label(TitelGroupBox, 10, 206, 300);
    KopfFolgeEdit = optw::Edit(TitelGroupBox, 10, 224, 484);
    FussLabel = optw::Label(TitelGroupBox, 10, 256, 300);
    FussEdit = optw::Edit(TitelGroupBox, 10, 274, 484);
    SeitenNrCheck = optw::Check(TitelGroupBox, 10, 310, 200);
    SeiteEdit = optw::Edit(TitelGroupBox, 220, 308, 120);
    QObject::connect(Komment1Bttn, &QPushButton::clicked, this, [this] { Komment1BttnClick(); });
    QObject::connect(Komment2Bttn, &QPushButton::clicked, this, [this] { Komment2BttnClick(); });
    // Must come after the last widget is created, because it dereferences the group, the labels
    // and the checks. Called from a constructor, it runs this class's version even if a class is
    // derived from it.
    ApplyTexts();
}

void TScoreOption_Titel_Frame::ApplyTexts()
{
    optw::Caption(TitelGroupBox, 1646);
    Linkscheck->SetCaption(optw::Text(1647));
    CenterCheck->SetCaption(optw::Text(1648));
    RechtsCheck->SetCaption(optw::Text(1649));
    KommentLinksLabel->setText(titelQs(optw::Text(1650, ":")));
    KommentRechtsLabel->setText(titelQs(optw::Text(1651, ":")));
    FussLabel->setText(titelQs(optw::Text(1652, ":")));
    SeitenNrCheck->SetCaption(optw::Text(1653));
    KopfFolgeLabel->setText(titelQs(optw::Text(1654, ":")));
}

// Reads the flag back from the font that SetChordFont set, by exact family name. A line other than
// 1 means the second edit.
bool TScoreOption_Titel_Frame::InChordFont(int line) const
{
    const QLineEdit* e = line == 1 ? Komment_1_Edit : Komment_2_Edit;
    return e->font().family() == QLatin1String(TempoChordFace);
}

void TScoreOption_Titel_Frame::SetChordFont(QLineEdit* edit, bool on)
{
    QFont f = edit->font();
    // Switching off returns to the family of the page itself, so the edit follows the page's font.
    // Size and style stay, since only the family of the copied font changes.
    f.setFamily(on ? QString::fromLatin1(TempoChordFace) : font().family());
    edit->setFont(f);
}

void TScoreOption_Titel_Frame::titleEditsEnabled(bool on)
{
    for (QLineEdit* e : {Titel_1_Edit, Titel_2_Edit, Titel_3_Edit, KopfFolgeEdit}) {
        // Without this, titles of a score loaded earlier would stay visible in the disabled edits.
        if (!on)
            e->clear();
        e->setEnabled(on);
        // Disabled, the edits take the colour of the page.
        QPalette p = e->palette();
        p.setColor(QPalette::Base, on ? QPalette().color(QPalette::Base) : palette().color(QPalette::Window));
        e->setPalette(p);
    }
}

void TScoreOption_Titel_Frame::LoadFromConfig(TConfigFile& config)
{
    ScoreMode = false;
    // The default 1 is centre. 0 selects left and 2 right; other stored numbers show as centre
    // too.
    const int align = config.GetInteger(TitelAlignment, 1);
    (align == 0 ? Linkscheck : align == 2 ? RechtsCheck : CenterCheck)->SetChecked(true);
    Komment_1_Edit->setText(titelQs(config.GetString(TitelComment1, "")));
    SetChordFont(Komment_1_Edit, config.GetBoolean(TitelChordFace1, false));
    Komment_2_Edit->setText(titelQs(config.GetString(TitelComment2, "Tempo:")));
    SetChordFont(Komment_2_Edit, config.GetBoolean(TitelChordFace2, false));
    Komment_3_Edit->setText(titelQs(config.GetString(TitelComment3, "Words and Music by")));
    Komment_4_Edit->setText(titelQs(config.GetString(TitelComment4, "")));
    FussEdit->setText(titelQs(config.GetString(TitelFooter, "Printed by Korvane")));
    SeitenNrCheck->SetChecked(config.GetBoolean(TitelPageNumbers, true));
    // The language only matters while no page word is stored: "d", also assumed when the entry is
    // missing, gives "Seite", another value "Page".
    const bool german = config.GetString(TitelLanguage, "d") == "d";
    SeiteEdit->setText(titelQs(config.GetString(TitelPageWord, german ? "Seite" : "Page")));
    titleEditsEnabled(false);
}

void TScoreOption_Titel_Frame::SaveToConfig(TConfigFile& config)
{
    // Inverse of the choice in LoadFromConfig: right is 2, centre 1, and left, or no radio at all,
    // 0.
    config.SetInteger(TitelAlignment, RechtsCheck->Checked ? 2 : CenterCheck->Checked ? 1 : 0);
    config.SetString(TitelComment1, titelText(Komment_1_Edit));
    config.SetBoolean(TitelChordFace1, InChordFont(1));
    config.SetString(TitelComment2, titelText(Komment_2_Edit));
    config.SetBoolean(TitelChordFace2, InChordFont(2));
    config.SetString(TitelComment3, titelText(Komment_3_Edit));
    config.SetString(TitelComment4, titelText(Komment_4_Edit));
    // The footer default is stored too: the page shows it in an edit.
    config.SetString(TitelFooter, titelText(FussEdit));
    config.SetBoolean(TitelPageNumbers, SeitenNrCheck->Checked);
    config.SetString(TitelPageWord, titelText(SeiteEdit));
}

void TScoreOption_Titel_Frame::LoadFromScore(TScoreOptionsData& data)
{
    ScoreMode = true;
    // Done before the check for a print section, so the title edits leave their settings state
    // even when there is nothing to load.
    titleEditsEnabled(true);
    if (!data.PrintSection)
        return;
    const TPrintSectionData& s = *data.PrintSection;
    (s.TitelAllign == 0 ? Linkscheck : s.TitelAllign == 2 ? RechtsCheck : CenterCheck)->SetChecked(true);
    Titel_1_Edit->setText(titelQs(s.Ti1));
    Titel_2_Edit->setText(titelQs(s.Ti2));
    Titel_3_Edit->setText(titelQs(s.Ti3));
    Komment_1_Edit->setText(titelQs(s.TeL1));
    SetChordFont(Komment_1_Edit, s.TeL1ZorF);
    Komment_2_Edit->setText(titelQs(s.TeL2));
    SetChordFont(Komment_2_Edit, s.TeL2ZorF);
    Komment_3_Edit->setText(titelQs(s.TeR1));
    Komment_4_Edit->setText(titelQs(s.TeR2));
    KopfFolgeEdit->setText(titelQs(s.TiNext));
    FussEdit->setText(titelQs(s.Fooder));
    SeitenNrCheck->SetChecked(s.PageNumOn);
    SeiteEdit->setText(titelQs(s.PageString));
}

void TScoreOption_Titel_Frame::SaveToScore(TScoreOptionsData& data)
{
    if (!data.PrintSection)
        return;
    TPrintSectionData& s = *data.PrintSection;
    // A stored alignment outside the three radios stays unless one is chosen.
    const std::uint8_t align = RechtsCheck->Checked ? 2 : CenterCheck->Checked ? 1 : 0;
    // Loading shows an unknown value as centre, which gives align 1 here. A stored 5 therefore
    // stays 5 while centre is checked, but becomes 2 once right is chosen. Stored values 0 to 2
    // simply take the radio's number.
    if (s.TitelAllign <= 2 || align != 1)
        s.TitelAllign = align;
    s.Ti1 = titelText(Titel_1_Edit);
    s.Ti2 = titelText(Titel_2_Edit);
    s.Ti3 = titelText(Titel_3_Edit);
    s.TeL1 = titelText(Komment_1_Edit);
    // The flag must be saved with its text: loading sets the edit's font from it, and a wrong flag
    // would show the text in the other face.
    s.TeL1ZorF = InChordFont(1);
    s.TeL2 = titelText(Komment_2_Edit);
    s.TeL2ZorF = InChordFont(2);
    s.TeR1 = titelText(Komment_3_Edit);
    s.TeR2 = titelText(Komment_4_Edit);
    s.TiNext = titelText(KopfFolgeEdit);
    s.Fooder = titelText(FussEdit);
    s.PageNumOn = SeitenNrCheck->Checked;
    s.PageString = titelText(SeiteEdit);
}

void TScoreOption_Titel_Frame::HideDetails() { TitelGroupBox->HideControls(); }

// Passes the text and font family of the edit to the dialog and takes both back. Nothing reaches
// the score or the settings here; the next save reads the edit. Cancelling leaves text and font as
// they were.
void TScoreOption_Titel_Frame::EditTempoMark(QLineEdit* edit)
{
    TTempoEingabeDlg d(this);
    d.SetText(titelText(edit), edit->font().family().toStdString());
    if (d.ShowModal() != plat::mrOk)
        return;
    std::string text, face;
    d.GetText(text, face);
    edit->setText(titelQs(text));
    // Faces other than the chord font are not kept: the edit then returns to the page's font.
    SetChordFont(edit, face == TempoChordFace);
}

void TScoreOption_Titel_Frame::Komment1BttnClick() { EditTempoMark(Komment_1_Edit); }
void TScoreOption_Titel_Frame::Komment2BttnClick() { EditTempoMark(Komment_2_Edit); }
