// The score layout pages in the program options (through the main
// window's Extras items) and on the score side (LoadFromScore and
// SaveToScore on working data): titles and the tempo-mark dialog, page
// setup, spacing, extended notation and the head dialog, notes and the
// final-bar dialog, chord symbols and the staff page; then in the real
// score options dialog from the notation menu: showing the pages and OK
// changes nothing, the staff list, and the detail buttons of the notes and
// staff pages with the extended options dialog.
#include "tests/shell/grand_staff_song.h"
#include "tests/shell/main_window_fixture.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "options/D_ExtendetFrames.h"
#include "options/D_GriffschriftKopf.h"
#include "options/D_Optionen.h"
#include "options/D_SchlussTakt.h"
#include "options/D_ScoreOptions.h"
#include "options/D_TempoEingabe.h"
#include "options/F_ScoreOption_Abstand_Frame.h"
#include "options/F_ScoreOption_Chords_Frame.h"
#include "options/F_ScoreOption_ExtNotation_Frame.h"
#include "options/F_ScoreOption_Noten_Frame.h"
#include "options/F_ScoreOption_Page_Frame.h"
#include "options/F_ScoreOption_Spur_Frame.h"
#include "options/F_ScoreOption_Titel_Frame.h"
#include "options/u_OptionPageWidgets.h"
#include "options/u_ScoreOptionsApply.h"
#include "render/u_NoteGlyphs.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/options/options_dialog_runner.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_score_layout_pages {

// Checks the layout pages on three levels: a frame alone on a TConfigFile or on TScoreOptionsData,
// a frame inside the program options, and the score options dialog on an open song. The path is
// the same in each: a page loads, the test edits its widgets, the page saves into working data,
// and OK or ApplyToScore carries the result on. Shown values are rounded, so many tests compare
// stored numbers or whole texts before and after. The spacing table is shared by the whole
// program, which is why both fixtures reset it around each test.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }

// Types text into an edit key by key, as the user does.
void type(QLineEdit* e, const QString& text, bool clear = true)
{
    // Clearing by code does not emit textEdited, while the key clicks do, so a page sees the
    // typing as a user's edit. With an empty text just the clearing remains.
    if (clear)
        e->clear();
    e->setFocus();
    QTest::keyClicks(e, text);
}

// A score of staffs of the given kinds (five distances as a new staff).
std::unique_ptr<TScoreData> scoreOf(std::initializer_list<std::uint8_t> kinds)
{
    auto score = std::make_unique<TScoreData>(5, TPrintInfos());
    // Numbers start at 2 and the title is built after the increment, so the first staff has
    // TrackNr 2 and the title "Staff 3".
    int nr = 2;
    for (std::uint8_t kind : kinds) {
        auto t = TPrintTrackObject::Create(90, 140, 145, 132, 79, kind);
        t->TrackNr = static_cast<std::uint8_t>(nr++);
        t->TrackTitle = "Staff " + std::to_string(nr);
        // The list takes over ownership; t is empty afterwards, so its fields have to be set
        // before this line.
        score->PrintTracks().Add(std::move(t));
    }
    score->PrintSection->Ti1 = "Waltz";
    return score;
}

// Turns the section into its text form, so that one comparison covers all that WriteToText writes
// and a failure shows the differing lines.
std::vector<std::string> textOf(const TPrintSectionData& s)
{
    std::vector<std::string> lines;
    s.WriteToText(lines, "");
    return lines;
}

class ScoreLayoutPages : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base builds the window first. The spacing reset comes last, so what the start has
        // read into the table does not reach the test.
        MainWindowTest::SetUp();
        EnsureHotKeys();
        resetSpacingState();
    }
    void TearDown() override
    {
        resetSpacingState();
        // The hook of the spacing test captures a local counter by reference, so it must not
        // outlive that test.
        SetBeepHook({});
        MainWindowTest::TearDown();
    }
    // Runs an Extras item, acts on the options dialog, then OK or Cancel.
    void runItem(const char* item, const std::function<void(TOptionenDialog&)>& act, bool ok)
    {
        // RunDialogOf gives false when the item did not open the dialog, so expectations inside
        // act cannot be skipped unnoticed.
        EXPECT_TRUE(optionstest::RunDialogOf<TOptionenDialog>(orv->Action(item), act, ok)) << item;
    }
};

// ------------------------------------------------------------ page setup

TEST_F(ScoreLayoutPages, ShowingThePageSetupAndOkChangesNoStoredLength)
{
    // 590 units show as "25.0" mm, which converts back to 591.
    for (int id : {1600, 1601, 1602, 1603, 1605, 1606, 1607, 1608, 1623, 1624})
        MainSettings->SetInteger(id, 590);
    // The same trap with a page width: the numbers fit 600 units an inch, so 4960 shows as "210.0"
    // mm, which would convert back to 4961.
    MainSettings->SetInteger(1612, 4960);
    runItem("Optionen", [](TOptionenDialog& d) {
        // Page 23 is loaded, and going to page 2 makes it store, which is the moment when a
        // rounded length could slip in.
        d.ShowPage(23);
        d.ShowPage(2);
    }, true);
    for (int id : {1600, 1601, 1602, 1603, 1605, 1606, 1607, 1608, 1623, 1624})
        EXPECT_EQ(MainSettings->GetInteger(id, 0), 590) << id;
    EXPECT_EQ(MainSettings->GetInteger(1612, 0), 4960);

    // Score side: OK without an edit leaves the print section and the page
    // values as they were, and the comparison reports nothing.
    auto score = scoreOf({0, StaffAccordion});
    // 212 units are 8.975 mm and show as "9.0", which would come back as 213.
    score->PrintSection->SpaceTop = 212;
    score->PrintSection->FirstHH = 590;
    const auto before = textOf(*score->PrintSection);
    TScoreOptionsData data;
    data.LoadFromScore(*score, 0, 0);
    const TScorePageValues pageBefore = data.PageValues;
    TScoreOption_Page_Frame page;
    page.LoadFromScore(data);
    // Saves straight after loading, so anything that changes comes from the conversion and not
    // from an edit.
    page.SaveToScore(data);
    EXPECT_EQ(data.PrintSection->SpaceTop, 212);
    EXPECT_EQ(data.PageValues, pageBefore);
    std::vector<TVoiceAssignment> voices;
    // The result 0 stands for no difference found between the working data and the score.
    EXPECT_EQ(data.ApplyToScore(0, *score, voices), 0);
    EXPECT_EQ(textOf(*score->PrintSection), before);
}

TEST_F(ScoreLayoutPages, PaperFormatsOrientationAndTypedLengths)
{
    runItem("Optionen", [](TOptionenDialog& d) {
        d.ShowPage(23);
        TScoreOption_Page_Frame& p = *d.ScoreOption_Page_Frame;
        auto shown = [&](int i) { return p.Lengths[static_cast<std::size_t>(i)].Edit->text().toStdString(); };
        p.FormatComboBox->setCurrentIndex(1);
        // Called by hand after each index change, so the test does not depend on the combo box
        // raising it from code.
        p.FormatComboBoxChange();
        EXPECT_EQ(shown(p.Width), "297.0");
        EXPECT_EQ(shown(p.Height), "422.0");
        // Landscape swaps the two lengths, and the format has to be recognised again with the
        // sides exchanged: the combo box still says A3.
        click(p.QuerCheck);
        EXPECT_EQ(shown(p.Width), "422.0");
        EXPECT_EQ(shown(p.Height), "297.0");
        EXPECT_EQ(p.FormatComboBox->currentText(), QStringLiteral("A3"));
        // Ticking landscape stores false in 1604; the fallback true makes a missing entry fail.
        EXPECT_FALSE(d.Settings->GetBoolean(1604, true));
        p.FormatComboBox->setCurrentIndex(5);
        p.FormatComboBoxChange();
        EXPECT_EQ(shown(p.Width), "355.7");
        // Typing a width chooses the user size.
        type(p.Lengths[p.Width].Edit, QStringLiteral("300"));
        EXPECT_EQ(p.FormatComboBox->currentIndex(), 0);
        // 300 mm / 25.4 * 600 = 7086.6, rounded to 7087. It is already stored while typing, before
        // the page is left.
        EXPECT_EQ(d.Settings->GetInteger(1612, 0), 7087);
        // Comma and point both count as the decimal sign: 12.5 mm gives 295.3, so 295. A second
        // point is dropped, so "12.5.3" reads as 12.53 mm, which gives 295.98 and so 296.
        const std::pair<const char*, int> typedLengths[] = {{"12,5", 295}, {"12.5", 295}, {"12.5.3", 296}};
        for (const auto& [typed, units] : typedLengths) {
            type(p.Lengths[p.Top].Edit, QString::fromLatin1(typed));
            EXPECT_EQ(d.Settings->GetInteger(1602, 0), units) << typed;
        }
        // An emptied edit stores nothing and shows its value again when left.
        type(p.Lengths[p.Top].Edit, QString());
        EXPECT_EQ(d.Settings->GetInteger(1602, 0), 296);
        // Emitted by hand in place of leaving the edit. The text is then rebuilt from the stored
        // 296 units, 12.53 mm, which shows as "12.5".
        Q_EMIT p.Lengths[p.Top].Edit->editingFinished();
        EXPECT_EQ(shown(p.Top), "12.5") << "296 units";
        // Layout entry 1 names the side margins inner and outer.
        p.LayoutComboBox->setCurrentIndex(0);
        p.LayoutComboBoxChange();
        EXPECT_EQ(p.Lengths[p.Left].Label->text().toStdString(), GetLangTextE(1640) + ":");
        EXPECT_TRUE(p.ersteSeiteLeerCheck->isHidden());
    }, false);
}

// ------------------------------------------------------------ spacing

TEST_F(ScoreLayoutPages, SpacingPresetsEditsAndReadOnlyDistances)
{
    int beeps = 0;
    // The beep is replaced by a counter, which makes the refusal of a digit visible to the test.
    SetBeepHook([&] { ++beeps; });
    runItem("NoteSpacesMenu", [&](TOptionenDialog& d) {
        TScoreOption_Abstand_Frame& a = *d.ScoreOption_Abstand_Frame;
        EXPECT_EQ(d.CurrentPage, 29);
        click(a.EngRadioButton);
        EXPECT_FALSE(a.AbstandListBox->isEnabled());
        click(a.UserRadioButton);
        // The distance list can be edited just in the user setting; the other presets show it
        // disabled.
        EXPECT_TRUE(a.AbstandListBox->isEnabled());
        EXPECT_TRUE(a.ReloadWeit->isEnabled());
        a.ReloadWeit->click();
        // A row reads "value;name". Row 34 holds a negative distance, which the width rules
        // further down would not allow.
        EXPECT_EQ(a.AbstandListBox->item(0)->text(), QStringLiteral("224;Dot 1"));
        EXPECT_EQ(a.AbstandListBox->item(34)->text(), QStringLiteral("-13;ShortFooderLength"));
        // A distance is shown as it is and cannot be edited here.
        a.AbstandListBox->setCurrentRow(34);
        EXPECT_EQ(a.Abstandwert->text(), QStringLiteral("-13"));
        EXPECT_TRUE(a.Abstandwert->isReadOnly());
        EXPECT_EQ(a.Values[34], -13);
        // A width: 300 typed leaves 30 with a beep, 0 gives 1.
        a.AbstandListBox->setCurrentRow(13);
        EXPECT_FALSE(a.Abstandwert->isReadOnly());
        type(a.Abstandwert, QStringLiteral("300"));
        // 3 and 30 are accepted, and the third digit makes 300, which is above the limit. It is
        // taken back with one beep.
        EXPECT_EQ(a.Values[13], 30);
        EXPECT_EQ(beeps, 1);
        type(a.Abstandwert, QStringLiteral("0"));
        // 0 is raised to 1, the smallest width, without a further check on the beeps.
        EXPECT_EQ(a.Values[13], 1);
        EXPECT_EQ(a.AbstandListBox->item(13)->text(), QStringLiteral("1;8"));
    }, true);
    EXPECT_EQ(MainSettings->GetInteger(2500, 1), 3);
    EXPECT_EQ(MainSettings->GetInteger(2501, 0), 224);
    // Setting ids do not follow the row numbers: row 0 is stored in 2501, row 13 in 2512 and row
    // 34 in 2603.
    EXPECT_EQ(MainSettings->GetInteger(2512, 0), 1);
    EXPECT_EQ(MainSettings->GetInteger(2603, 0), -13);
    // OK has to bring the new widths into the shared table as well as into the settings.
    EXPECT_EQ(spacingState().widths[0], 224);
}

TEST_F(ScoreLayoutPages, CancelLeavesTheSpacingTableAsTheLiveSettingsGiveIt)
{
    MainSettings->SetInteger(2501, 150);
    MainSettings->SetInteger(2603, -5);
    // Brings the two settings into the shared table, so the copy taken next is what Cancel has to
    // give back.
    ReadSpacingSettings(*MainSettings);
    const TSpacingState before = spacingState();
    runItem("NoteSpacesMenu", [](TOptionenDialog& d) {
        TScoreOption_Abstand_Frame& a = *d.ScoreOption_Abstand_Frame;
        click(a.UserRadioButton);
        a.ReloadWeit->click();
        // The reload button changes the shared table at once, while the dialog is still open.
        // Cancel therefore has to undo it.
        EXPECT_EQ(spacingState().widths[0], 224);
        // Leaving the page and returning stores and reloads it on the dialog's own settings, a
        // further way for the edit to spread.
        d.ShowPage(25);
        d.ShowPage(29);
    }, false);
    EXPECT_EQ(spacingState().widths, before.widths);
    EXPECT_EQ(spacingState().EndRoomDefault, -5);
    EXPECT_EQ(MainSettings->GetInteger(2501, 0), 150);
}

// ------------------------------------------------------------ notes

TEST_F(ScoreLayoutPages, NotesPageInTheProgramOptions)
{
    // 3 selects the fourth radio button. 7 fits none of them, so none is checked and saving has to
    // keep the 7.
    const struct {
        int Stored;
        int Checked; // index of keineNr, immerNr, nurLinie, nur4te; -1 none
        int Saved;
    } cases[] = {{3, 3, 3}, {7, -1, 7}};
    for (const auto& c : cases) {
        TConfigFile config("", 0);
        config.SetInteger(1643, c.Stored);
        TScoreOption_Noten_Frame n;
        n.LoadFromConfig(config);
        // The order here has to match the index that the Checked column uses.
        const TQx_RadioBttn* radios[4] = {n.keineNrCheck, n.immerNrCheck, n.nurLinieCheck, n.nur4teCheck};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(radios[i]->Checked, i == c.Checked) << c.Stored << " " << i;
        n.SaveToConfig(config);
        EXPECT_EQ(config.GetInteger(1643, 0), c.Saved);
    }
    runItem("Optionen", [](TOptionenDialog& d) {
        d.ShowPage(25);
        TScoreOption_Noten_Frame& n = *d.ScoreOption_Noten_Frame;
        // The pickup belongs to one score, so in the program options its check is disabled and its
        // detail button hidden.
        EXPECT_FALSE(n.auftaktCheck->isEnabled());
        EXPECT_TRUE(n.DetailAufBttn->isHidden());
        // 55 typed leaves 5.
        type(n.BarPerLinie, QStringLiteral("55"));
        EXPECT_EQ(n.BarPerLinie->text(), QStringLiteral("5"));
        n.NotationExtendetBttn->click();
        // Inside the program options the detail buttons change to another page of the same dialog;
        // in the score dialog they open a dialog of their own.
        EXPECT_EQ(d.CurrentPage, 26);
        d.ShowPage(25);
        n.DetailDichteBttn->click();
        EXPECT_EQ(d.CurrentPage, 29);
    }, true);
    EXPECT_EQ(MainSettings->GetInteger(4004, 0), 5);
}

TEST_F(ScoreLayoutPages, NotesPageOnAScore)
{
    auto score = scoreOf({0});
    TPrintSectionData& s = *score->PrintSection;
    // 5 is loaded as the sixteenth choice, and that choice is stored as 2, so the saved value
    // differs from the loaded one.
    s.NoteBest = 5;
    s.NotSize = 2.0;
    s.BarsPLine = 60;
    TScoreOptionsData data;
    data.LoadFromScore(*score, 0, 0);
    TScoreOption_Noten_Frame n;
    n.LoadFromScore(data);
    EXPECT_TRUE(n.ideal16telCheck->Checked);
    // The slider counts fiftieths: size 2.0 stands at 100, and position 53 below gives 53 / 50 =
    // 1.06.
    EXPECT_EQ(n.NoteScroll->value(), 100);
    // 60 is above 40, so the last digit is dropped and 6 remains.
    EXPECT_EQ(n.BarPerLinie->text(), QStringLiteral("6")) << "a loaded value above 40 is clamped when shown";
    n.RastralComboBox->setCurrentIndex(8);
    n.RastralComboBoxChange();
    EXPECT_EQ(n.NoteScroll->value(), 53);
    n.SaveToScore(data);
    EXPECT_EQ(data.PrintSection->NoteBest, 2);
    EXPECT_DOUBLE_EQ(data.PrintSection->NotSize, 1.06);

    // Pickup: OK on 2 eighths, then OK on 0.
    modal_steps::WhenModal<TSchlusstaktDlg>([](TSchlusstaktDlg& d) {
        EXPECT_EQ(d.ListBox->currentRow(), 2);
        type(d.Edit, QStringLiteral("2"));
        d.OKBtn->Click();
    });
    n.DetailAufBttn->click();
    const std::string eighth = GetLangTextE(13003);
    // The caption carries count and unit, here "(2x" and the eighth's name. With count 0 it falls
    // back to the plain text and the check goes off.
    EXPECT_EQ(n.auftaktCheck->Caption, GetLangTextE(13010) + " (2x" + eighth + ")");
    EXPECT_TRUE(n.auftaktCheck->Checked);
    modal_steps::WhenModal<TSchlusstaktDlg>([](TSchlusstaktDlg& d) {
        type(d.Edit, QStringLiteral("0"));
        d.OKBtn->Click();
    });
    n.DetailAufBttn->click();
    EXPECT_EQ(n.auftaktCheck->Caption, GetLangTextE(13010));
    EXPECT_FALSE(n.auftaktCheck->Checked);
}

TEST_F(ScoreLayoutPages, FinalBarDialogAcceptsOnlyAWholeCount)
{
    // 7 and -1 lie beyond either end of the unit list; both select row 2. The negative count -3
    // shows as 0.
    for (int unit : {7, -1}) {
        TSchlusstaktDlg d;
        d.Setup(-3, unit, false);
        EXPECT_EQ(d.ListBox->currentRow(), 2) << unit;
        EXPECT_EQ(d.Edit->text(), QStringLiteral("0"));
    }
    auto score = scoreOf({0});
    score->PrintSection->Schlussn = 3;
    score->PrintSection->Schlusse = 3;
    TScoreOptionsData data;
    data.LoadFromScore(*score, 0, 0);
    TScoreOption_Noten_Frame n;
    n.LoadFromScore(data);
    bool stayedOpen = false;
    modal_steps::WhenModal<TSchlusstaktDlg>([&](TSchlusstaktDlg& d) {
        // Picks a unit other than the stored one, so a unit taken over despite the refused count
        // would show up in Schlusse.
        d.ListBox->setCurrentRow(0);
        // "2.5" as cleaning leaves it (with the decimal separator in use):
        // a number, but no whole count.
        const QString half = QString::fromStdString(CleanRealText("2.5"));
        type(d.Edit, half);
        d.OKBtn->Click();
        // OK has refused the count when the result is still mrNone; the text stays in the edit for
        // correction.
        stayedOpen = d.ModalResult() == plat::mrNone;
        EXPECT_EQ(d.Edit->text(), half);
        // The refused dialog is still running, so it has to be closed here or the button click
        // outside would not return.
        d.CancelBtn->Click();
    });
    n.DetailAbBttn->click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(data.PrintSection->Schlussn, 3);
    EXPECT_EQ(data.PrintSection->Schlusse, 3) << "the unit is not taken over";
}

// ------------------------------------------------------------ chords

TEST_F(ScoreLayoutPages, ChordSymbolPage)
{
    TConfigFile config("", 0);
    // Code 3 in setting 1721 gives the second example the text "G*", where the asterisk is the
    // character that the chord face draws as the minor sign.
    config.SetInteger(1721, 3);
    config.SetBoolean(1726, false);
    TScoreOption_Chords_Frame c;
    c.LoadFromConfig(config);
    EXPECT_EQ(c.Examples[1]->Text(), "G*");
    {
        // Drawn in the chord face: the letter and the minor sign.
        const QImage shown = c.Examples[1]->grab().toImage();
        // Counts dark pixels on either side of x = 14, roughly letter and sign. The limits are
        // low, so small differences in font drawing do not matter.
        int left = 0, right = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) < 100)
                    ++(x < 14 ? left : right);
        EXPECT_GT(left, 10);
        EXPECT_GT(right, 3);
    }
    EXPECT_FALSE(c.OrvFontCheck->Checked);
    // Starts as true so that the next call has to write false; a method that merely sets the flag
    // on a change would fail.
    bool changed = true;
    c.SaveChangesToConfig(config, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(config.GetInteger(1721, 0), 3);
    click(c.Groups[0]->button(1));
    EXPECT_EQ(c.Examples[0]->Text(), "Gmaj7");
    c.SaveChangesToConfig(config, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(config.GetInteger(1720, 0), 1);

    TConfigFile odd("", 0);
    // 9 is no known code: the page shows the first form, "Gm", and saving replaces the 9 by 0.
    odd.SetInteger(1721, 9);
    TScoreOption_Chords_Frame fresh;
    fresh.LoadFromConfig(odd);
    EXPECT_EQ(fresh.Examples[1]->Text(), "Gm");
    fresh.SaveToConfig(odd);
    EXPECT_EQ(odd.GetInteger(1721, 9), 0);
}

// ------------------------------------------------------------ titles

TEST_F(ScoreLayoutPages, ChordAndTitlePagesStoreThroughTheProgramOptions)
{
    MainSettings->SetInteger(1720, 0);
    runItem("Optionen", [](TOptionenDialog& d) {
        d.ShowPage(22);
        // Button 2 of the first group is stored when page 27 is shown, and the example "G,7"
        // proves that the return to page 22 loads it again.
        click(d.ScoreOption_Chords_Frame->Groups[0]->button(2));
        d.ShowPage(27);
        TScoreOption_Titel_Frame& t = *d.ScoreOption_Titel_Frame;
        type(t.Komment_3_Edit, QStringLiteral("Music by Anna"));
        click(t.Linkscheck);
        d.ShowPage(22);
        EXPECT_EQ(d.ScoreOption_Chords_Frame->Examples[0]->Text(), "G,7");
    }, true);
    EXPECT_EQ(MainSettings->GetInteger(1720, 0), 2);
    EXPECT_EQ(MainSettings->GetString(1617, ""), "Music by Anna");
    EXPECT_EQ(MainSettings->GetInteger(1621, 1), 0);
    // No step here edits this text, so visiting the page stores what its edit shows. The empty
    // fallback tells this apart from a missing entry.
    EXPECT_EQ(MainSettings->GetString(1622, ""), "Printed by Korvane");
}


TEST_F(ScoreLayoutPages, TitlesPageWordAndDisabledTitles)
{
    for (const char* lang : {"d", "gb"}) {
        TConfigFile config("", 0);
        config.SetString(1007, lang);
        TScoreOption_Titel_Frame t;
        t.LoadFromConfig(config);
        // The word for page follows the language setting of the config that was passed in, not the
        // language in which the program runs.
        EXPECT_EQ(t.SeiteEdit->text().toStdString(), std::string(lang) == "d" ? "Seite" : "Page");
        // Titles belong to one score. In the program options their edits are disabled, and just
        // the texts that serve as defaults can be changed.
        EXPECT_FALSE(t.Titel_1_Edit->isEnabled());
        EXPECT_FALSE(t.KopfFolgeEdit->isEnabled());
        EXPECT_TRUE(t.Titel_2_Edit->text().isEmpty());
        t.SaveToConfig(config);
        EXPECT_EQ(config.GetString(1616, ""), "Tempo:");
    }
}

TEST_F(ScoreLayoutPages, TempoMarkSetsTheChordFaceBothWays)
{
    auto score = scoreOf({0});
    score->PrintSection->TeL2 = "Tempo";
    TScoreOptionsData data;
    data.LoadFromScore(*score, 0, 0);
    TScoreOption_Titel_Frame t;
    t.LoadFromScore(data);
    EXPECT_TRUE(t.Titel_1_Edit->isEnabled());
    modal_steps::WhenModal<TTempoEingabeDlg>([](TTempoEingabeDlg& d) {
        EXPECT_FALSE(d.FontCheckBox->Checked);
        // The caret stands after "Te", so button 5 puts its sign "[" there and the caret moves on
        // to 3. Inserting a sign also turns the chord face on, as the signs are drawn with it.
        d.Edit->setCursorPosition(2);
        d.MultiToolBttnBttnChecked(5);
        EXPECT_EQ(d.Edit->text(), QStringLiteral("Te[mpo"));
        EXPECT_EQ(d.Edit->cursorPosition(), 3);
        EXPECT_TRUE(d.FontCheckBox->Checked);
        EXPECT_EQ(d.Edit->font().pointSize(), 20);
        d.Edit->setCursorPosition(d.Edit->text().size());
        // The same at the end of the text: button 11 adds "|", and the saved text becomes
        // "Te[mpo|".
        d.MultiToolBttnBttnChecked(11);
        d.OkBtn->Click();
    });
    t.Komment2Bttn->click();
    t.SaveToScore(data);
    EXPECT_EQ(data.PrintSection->TeL2, "Te[mpo|");
    EXPECT_TRUE(data.PrintSection->TeL2ZorF);
    modal_steps::WhenModal<TTempoEingabeDlg>([](TTempoEingabeDlg& d) {
        EXPECT_TRUE(d.FontCheckBox->Checked);
        // Taking the check off by hand has to clear the flag too, although the text still contains
        // the two signs.
        click(d.FontCheckBox);
        d.OkBtn->Click();
    });
    t.Komment2Bttn->click();
    t.SaveToScore(data);
    EXPECT_FALSE(data.PrintSection->TeL2ZorF);
}

TEST_F(ScoreLayoutPages, TempoStripDrawsEveryCell)
{
    TTempoEingabeDlg d;
    QImage strip = d.MultiToolBttn->Bitmap.Image();
    // The strip holds 11 cells of 24 pixels each. Cell 0 belongs to button 1, so the message adds
    // one.
    for (int cell = 0; cell < 11; ++cell) {
        int dark = 0;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = cell * 24; x < cell * 24 + 24; ++x)
                dark += qGray(strip.pixel(x, y)) < 100;
        EXPECT_GT(dark, 8) << "cell " << cell + 1;
    }
}

// ------------------------------------------------------------ extended notation

TEST_F(ScoreLayoutPages, ExtendedNotationKeepsSubChecksAndResets)
{
    TConfigFile empty("", 0);
    TScoreOption_ExtNotation_Frame fresh;
    fresh.LoadFromConfig(empty);
    // An empty config gives 2.0 here, whereas the program settings at the end of this test hold
    // 3.0 for the same value.
    EXPECT_DOUBLE_EQ(fresh.TaktSpin->value(), 2.0) << "the page's own default";
    runItem("Optionen", [](TOptionenDialog& d) {
        d.ShowPage(26);
        TScoreOption_ExtNotation_Frame& e = *d.ScoreOption_ExtNotation_Frame;
        EXPECT_TRUE(e.EasyChecks[0]->Checked);
        // Switching the main check off disables the checks below it but keeps their ticks, so they
        // are still there when it is switched on again.
        click(e.VereinfachtCheck);
        EXPECT_FALSE(e.EasyChecks[0]->isEnabled());
        EXPECT_TRUE(e.EasyChecks[0]->Checked);
        e.SetBackBttn->click();
        EXPECT_FALSE(e.HeadBttns[0]->isHidden());
        modal_steps::WhenModal<TGriffschriftKopfDlg>([](TGriffschriftKopfDlg& k) {
            // The head dialog opens on the sign now in use, "v" for this button; row 18 is "x",
            // which ends up in setting 1946.
            EXPECT_EQ(k.HeaderList->currentItem()->text(), QStringLiteral("v"));
            k.HeaderList->setCurrentRow(18);
            k.OkBtn->Click();
        });
        e.HeadBttns[e.Kreuz4]->click();
    }, true);
    EXPECT_DOUBLE_EQ(MainSettings->GetReal(4009, 0), 3.0);
    // The fallbacks are the opposite of what is expected, so entries that were never written fail.
    EXPECT_FALSE(MainSettings->GetBoolean(4050, true));
    EXPECT_TRUE(MainSettings->GetBoolean(4051, false));
    EXPECT_EQ(MainSettings->GetChar(1946, U'?'), U'x');

    TGriffschriftKopfDlg k;
    k.Setup(U'A');
    // "A" is not offered in the list, and the choice then falls back to "n".
    EXPECT_EQ(k.GetChoice(), U'n');
}

TEST_F(ScoreLayoutPages, ScoreModeShowsTheProgramWideHeads)
{
    // The head signs are shared by the whole program, so a sign left by an earlier test would
    // change the "t" expected below.
    ResetAccordionHeadChars();
    auto score = scoreOf({StaffAccordion});
    TScoreOptionsData data;
    data.LoadFromScore(*score, 0, 0);
    TScoreOption_ExtNotation_Frame e;
    TConfigFile copy("", 0);
    copy.SetString(1945, "x");
    e.LoadFromConfig(copy);
    // Loaded from a config, the page shows that config's sign. Loaded from a score, it goes back
    // to the program-wide one and hides the buttons, since a score has no heads of its own.
    EXPECT_EQ(e.HeadGlyphs[e.Kreuz3], U'x');
    e.LoadFromScore(data);
    EXPECT_EQ(e.HeadGlyphs[e.Kreuz3], U't');
    EXPECT_TRUE(e.HeadBttns[0]->isHidden());
}

TEST_F(ScoreLayoutPages, HeadPreviewsSitBetweenTheirLines)
{
    TScoreOption_ExtNotation_Frame e;
    // Whole note, third row: a head on its one line (y = 11).
    const QImage whole = e.HeadImages[e.Ganze3].Image();
    // Counts dark pixels in a box with both ends included. Rows 6, 11, 15 and 16 are left out
    // because lines run there and would count as part of a head.
    auto dark = [](const QImage& img, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += qGray(img.pixel(x, y)) < 100 && !(y == 11 || y == 6 || y == 15 || y == 16);
        return n;
    };
    EXPECT_GT(dark(whole, 6, 22, 7, 15), 10) << "head across its line";
    // Rows 1 to 3 have to be empty, which catches a head drawn one row too high.
    EXPECT_EQ(dark(whole, 6, 22, 1, 3), 0) << "nothing above the head";
    // Sharp preview: the row sign left of the head, head between the lines.
    const QImage sharp = e.HeadImages[e.Kreuz3].Image();
    EXPECT_GT(dark(sharp, 3, 15, 3, 17), 4) << "row sign left";
    EXPECT_GT(dark(sharp, 17, 27, 7, 14), 10) << "head between lines 6 and 15";
}

// ------------------------------------------------------------ staff page

TEST_F(ScoreLayoutPages, StaffPageNeighboursKindsAndDistances)
{
    auto score = scoreOf({0, 5, 0});
    // Set on the staff of kind 5, which does not offer small notes; showing that staff disables
    // the check, and the flag is cleared.
    score->PrintTracks().GetAt(1)->SmallNote = true;
    // 800 is above the limit, so the edit shows its first two digits. The shortened 80 reaches the
    // staff once another one is selected.
    score->PrintTracks().GetAt(0)->DistTop = 800;
    TScoreOptionsData data;
    data.LoadFromScore(*score, 0, 0);
    TPrintTrackList& tracks = *data.PrintSection->PrintTracks;
    TScoreOption_Spur_Frame s;
    s.LoadFromScore(data);
    s.ApplyTexts();
    EXPECT_EQ(s.SelectedTrack, 0);
    EXPECT_EQ(s.DistanceEdits[0]->text(), QStringLiteral("80"));
    EXPECT_FALSE(s.LinienAnfangOffenCheck->isEnabled()) << "three staffs";
    // Switching stores the staff shown before.
    s.TrackListBox->setCurrentRow(1);
    EXPECT_EQ(tracks.GetAt(0)->DistTop, 80);
    EXPECT_FALSE(s.kleineNotenCheck->isEnabled());
    EXPECT_FALSE(tracks.GetAt(1)->SmallNote);
    // A link between two staffs is kept on both: linking staff 1 to the one before sets FromLast
    // there and ToNext on staff 0.
    click(s.vonLetzterCheck);
    EXPECT_TRUE(tracks.GetAt(1)->FromLast);
    EXPECT_TRUE(tracks.GetAt(0)->ToNext);
    s.TrackListBox->setCurrentRow(2);
    // Clicked on and off again on the last staff, which has no next one. The link between staffs 0
    // and 1 has to survive this.
    click(s.nachNextCheck);
    click(s.nachNextCheck);
    EXPECT_FALSE(tracks.GetAt(2)->ToNext);
    EXPECT_TRUE(tracks.GetAt(1)->FromLast);
    // SelectStartTrack loads without storing the staff shown before.
    type(s.DistanceEdits[0], QStringLiteral("120"));
    // Set directly, without the list, so the 120 typed for staff 2 is dropped and staff 0 is
    // loaded into the edits.
    s.SelectedTrack = 0;
    s.SelectStartTrack();
    EXPECT_NE(tracks.GetAt(2)->DistTop, 120);
    // In the line view a stored distance goes into the line-view set too.
    s.LineView = true;
    type(s.DistanceEdits[0], QStringLiteral("120"));
    s.SaveToScore(data);
    EXPECT_EQ(tracks.GetAt(0)->DistTop, 120);
    // LEyFirst is the line view's counterpart to DistTop; with LineView set, one edit fills both.
    EXPECT_EQ(tracks.GetAt(0)->LEyFirst, 120);
}

TEST_F(ScoreLayoutPages, OpenLineStartOnlyForOneStaffOfAnOpenKind)
{
    // The open line start needs exactly one staff, and that staff must be of a suitable kind: one
    // of kind 9 fails on the kind, two of kind 0 fail on the count.
    const struct {
        std::initializer_list<std::uint8_t> Kinds;
        bool Offered;
    } cases[] = {{{9}, false}, {{0}, true}, {{0, 0}, false}};
    for (const auto& c : cases) {
        auto score = scoreOf(c.Kinds);
        TScoreOptionsData data;
        data.LoadFromScore(*score, 0, 0);
        TScoreOption_Spur_Frame s;
        s.LoadFromScore(data);
        EXPECT_EQ(s.LinienAnfangOffenCheck->isEnabled(), c.Offered);
    }
}

// ------------------------------------------------------------ all pages

TEST_F(ScoreLayoutPages, ShowingEveryScorePageWithoutAnEditChangesNothing)
{
    auto score = scoreOf({0, StaffAccordion, 1});
    TPrintSectionData& s = *score->PrintSection;
    // The slider can hold 1.24 but not 1.234 (61.7 of its steps), so a page that wrote back what
    // it shows would alter the score.
    s.NotSize = 1.234;
    s.LineW = 1.234;
    s.BeamH = 10.25; // halfway between two shown values
    s.TitelAllign = 2;
    s.TeL1ZorF = true;
    const auto before = textOf(s);
    TScoreOptionsData data;
    data.LoadFromScore(*score, 0, 0);
    TScoreOption_Titel_Frame titel;
    TScoreOption_Page_Frame page;
    TScoreOption_Noten_Frame noten;
    TScoreOption_ExtNotation_Frame ext;
    TScoreOption_Spur_Frame spur;
    std::vector<TOptionFrame*> pages{&titel, &page, &noten, &ext, &spur};
    // The pages share one set of working data and run one after the other, so a page that wrote a
    // rounded value would also pass it on to the next.
    for (TOptionFrame* p : pages) {
        p->LoadFromScore(data);
        p->SaveToScore(data);
    }
    // Setting the labels again may refill lists and fire their handlers; the save after it has to
    // stay without effect too.
    spur.ApplyTexts();
    spur.SaveToScore(data);
    std::vector<TVoiceAssignment> voices;
    EXPECT_EQ(data.ApplyToScore(0, *score, voices), 0);
    EXPECT_EQ(textOf(*score->PrintSection), before);
}

// ------------------------------------------------------------ score options dialog

// The pages in the real score options dialog, opened from the main window's
// notation menu on the grand-staff song at 480 ticks a quarter.
class ScoreLayoutDialog : public shelltest::GrandStaffWindowTest {
protected:
    void SetUp() override
    {
        GrandStaffWindowTest::SetUp();
        resetSpacingState();
        orv->MakeScorePane = nullptr;
        orv->OpenFile(grandStaffSong("Seiten.tsn", 6), false, false);
        song = orv->ShownSong();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use song
        // and layout without a check.
        ASSERT_NE(song, nullptr);
        showScorePage();
        orv->show();
        // Later tests send mouse clicks and grab widgets, which needs a window that is really on
        // the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
        ASSERT_NE(pane, nullptr);
        // The layout of the active view is the object that the dialog's OK writes to, so results
        // are read here and not from the dialog's data.
        layout = pane->EditorWindow().ActiveView()->GetScoreData();
        ASSERT_NE(layout, nullptr);
    }
    void TearDown() override
    {
        resetSpacingState();
        GrandStaffWindowTest::TearDown();
    }
    void runItem(const char* item, const std::function<void(TScoreOptionsDlg&)>& act, bool ok)
    {
        bool opened = false;
        modal_steps::WhenModal<TScoreOptionsDlg>([&](TScoreOptionsDlg& d) {
            opened = true;
            act(d);
            // Closes the dialog only if act has left it open.
            if (d.isVisible())
                (ok ? d.OkBtn : d.CancelBtn)->Click();
        });
        orv->Action(item)->trigger();
        EXPECT_TRUE(opened) << item;
    }
    // Clicks the button and acts on the extended options dialog it opens.
    static void extended(QPushButton* button, const std::function<void(TD_ExtendetOptions&)>& act)
    {
        // The second dialog runs inside the first one's handler, so its own handler is armed right
        // before the click and the flag is read after it has closed.
        bool opened = false;
        modal_steps::WhenModal<TD_ExtendetOptions>([&](TD_ExtendetOptions& x) {
            opened = true;
            act(x);
            // A step that ended early leaves the dialog to Cancel.
            if (x.isVisible() && x.ModalResult() == plat::mrNone)
                x.CancelBtn->Click();
        });
        click(button);
        EXPECT_TRUE(opened);
    }

    // Both point to objects held by the main window and its view; the fixture neither owns nor
    // deletes them.
    TTapeSong* song = nullptr;
    TScoreData* layout = nullptr;
};

// Showing the staff, notes, titles and page pages and OK keeps the score's
// objects: nothing differs, so nothing is moved in (a title distance of 212
// units shows as 9.0 mm, which would store 213).
TEST_F(ScoreLayoutDialog, ShowingTheLayoutPagesAndOkChangesNothing)
{
    TPrintSectionData& s = *layout->PrintSection;
    s.SpaceTop = 212;
    s.FirstHH = 591;
    s.NotSize = 1.234;
    s.LineW = 1.234;
    s.TitelAllign = 2;
    s.TeL1ZorF = true;
    layout->PrintTracks()[1]->DistChord = -20;
    // The address is kept because OK moves in a new section when it finds a difference. An equal
    // address shows that it found none.
    const TPrintSectionData* section = layout->PrintSection.get();
    const auto text = textOf(s);
    const auto bytes = edittest::SongBytes(*song);
    for (const char* item : {"Spureinstellungen", "Notendarstellung", "TitelTexte", "Seiteneinstellungen"})
        runItem(item, [](TScoreOptionsDlg& d) {
            // The staff page comes first and last: it is stored once when left, and it is showing
            // when the staff is changed and OK follows.
            for (int page : {TScoreOptionsDlg::PageStaff, TScoreOptionsDlg::PageNotes, TScoreOptionsDlg::PageTitles,
                             TScoreOptionsDlg::PagePage, TScoreOptionsDlg::PageStaff})
                d.PageListBoxClick(page);
            // Changing the staff stores the one shown before, which is one more place where
            // rounding could alter a distance.
            d.ScoreOption_Spur_Frame->TrackListBox->setCurrentRow(1);
        }, true);
    EXPECT_EQ(layout->PrintSection.get(), section);
    EXPECT_EQ(textOf(*layout->PrintSection), text);
    EXPECT_TRUE(edittest::SongBytes(*song) == bytes);
}

// The staff page opens on the first staff; the staff chosen stays chosen
// when the page is shown again, and a staff removed meanwhile is never
// written.
TEST_F(ScoreLayoutDialog, StaffPageSelectsAStaffEachTimeItIsShown)
{
    runItem("Spureinstellungen", [](TScoreOptionsDlg& d) {
        TScoreOption_Spur_Frame& f = *d.ScoreOption_Spur_Frame;
        EXPECT_EQ(f.TrackListBox->currentRow(), 0);
        EXPECT_EQ(f.SpurnameEdit->text().toStdString(), d.Data.PrintSection->PrintTracks->Items(0)->TrackTitle);
        f.TrackListBox->setCurrentRow(1);
        d.PageListBoxClick(TScoreOptionsDlg::PageNotes);
        d.PageListBoxClick(TScoreOptionsDlg::PageStaff);
        EXPECT_EQ(f.TrackListBox->currentRow(), 1);
        // The page keeps a bare pointer to the staff in the working list, so it has to match the
        // list's own object after each return.
        EXPECT_EQ(f.CurrentTrack, d.Data.PrintSection->PrintTracks->Items(1));
        // The second staff goes (as the arrangement page deletes one).
        d.PageListBoxClick(TScoreOptionsDlg::PageNotes);
        // Frees the very staff that CurrentTrack pointed to. Showing the page again has to choose
        // a staff that still exists before anything is stored.
        d.Data.PrintSection->PrintTracks->DeleteAndFree(1);
        d.PageListBoxClick(TScoreOptionsDlg::PageStaff);
        EXPECT_EQ(f.TrackListBox->count(), 1);
        EXPECT_NE(f.CurrentTrack, nullptr);
        EXPECT_EQ(f.CurrentTrack, d.Data.PrintSection->PrintTracks->Items(0));
        // Typed after the removal, so the text has to land in the remaining staff, which the score
        // then holds as its single one.
        type(f.SpurAbkEdit, QStringLiteral("Mel."));
    }, true);
    ASSERT_EQ(layout->PrintTracks().Count(), 1);
    EXPECT_EQ(layout->PrintTracks()[0]->ShortTitle, "Mel.");
}

// The staff list draws each staff as the dialog's track entries do: its
// name at the left and the beginning of the staff beside it.
TEST_F(ScoreLayoutDialog, StaffListDrawsTheStaffs)
{
    runItem("Spureinstellungen", [](TScoreOptionsDlg& d) {
        QListWidget& list = *d.ScoreOption_Spur_Frame->TrackListBox;
        ASSERT_EQ(list.count(), 2);
        const QRect row = list.visualItemRect(list.item(1));
        EXPECT_EQ(row.height(), 60);
        // Grabs just the row of the second staff, so a list that draws the first entry alone would
        // fail.
        const QImage shown = list.viewport()->grab(row).toImage();
        int name = 0, staff = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) < 100)
                    ++(x < 68 ? name : staff);
        EXPECT_GT(name, 20);
        EXPECT_GT(staff, 40);
    }, false);
}

// The notes page's extended-display button: the page's checks go into the
// working data first, the extended notation page edits that data and shows
// the program-wide heads only; OK there comes back into the notes page and
// with the score dialog's OK into the score. Cancel there changes nothing.
TEST_F(ScoreLayoutDialog, NotesPageExtendedDisplayOnTheScore)
{
    const bool easy = layout->PrintSection->NEasy;
    runItem("Notendarstellung", [&](TScoreOptionsDlg& d) {
        TScoreOption_Noten_Frame& n = *d.ScoreOption_Noten_Frame;
        ASSERT_TRUE(n.ScoreMode);
        // Set on the notes page and not stored by any step here. Finding it checked in the second
        // dialog proves that the button saves the page first.
        n.DoppelpunktCheck->SetChecked(true);
        extended(n.NotationExtendetBttn, [](TD_ExtendetOptions& x) {
            EXPECT_EQ(x.Kind(), TD_ExtendetOptions::KindExtNotation);
            TScoreOption_ExtNotation_Frame& e = *x.ScoreOption_ExtNotation_Frame;
            EXPECT_TRUE(e.isVisible());
            EXPECT_TRUE(e.ScoreMode);
            EXPECT_TRUE(e.DoppelpunktCheck->Checked);
            EXPECT_FALSE(e.HeadBttns[0]->isVisible());
            e.LineSpin->setValue(2.5);
            click(e.VereinfachtCheck);
            x.OkBtn->Click();
        });
        // OK in the second dialog makes the notes page load again, so its own edit shows the 2.5
        // set there.
        EXPECT_EQ(n.LineEdit->text(), QStringLiteral("2.5"));
        EXPECT_EQ(n.VereinfachtCheck->Checked, !easy);
        extended(n.NotationExtendetBttn, [](TD_ExtendetOptions& x) {
            x.ScoreOption_ExtNotation_Frame->LineSpin->setValue(0.5);
            x.CancelBtn->Click();
        });
        // The 0.5 went no further than the cancelled dialog, and the earlier 2.5 remains.
        EXPECT_EQ(n.LineEdit->text(), QStringLiteral("2.5"));
    }, true);
    EXPECT_DOUBLE_EQ(layout->PrintSection->LineW, 2.5);
    EXPECT_EQ(layout->PrintSection->NEasy, !easy);
    EXPECT_TRUE(layout->PrintSection->NDouble);
}

// The density button: the spacing page edits the program-wide table on the
// live settings (written at once on its OK) and takes the notes page's
// density both ways; its Cancel leaves settings and table alone.
TEST_F(ScoreLayoutDialog, NotesPageDensityEditsTheProgramWideTable)
{
    MainSettings->SetInteger(2501, 150);
    runItem("Notendarstellung", [&](TScoreOptionsDlg& d) {
        TScoreOption_Noten_Frame& n = *d.ScoreOption_Noten_Frame;
        // The spacing page takes its choice from this check. With another density its list would
        // open disabled and the width could not be typed.
        n.benutzerCheck->SetChecked(true);
        extended(n.DetailDichteBttn, [](TD_ExtendetOptions& x) {
            EXPECT_EQ(x.Kind(), TD_ExtendetOptions::KindSpacing);
            TScoreOption_Abstand_Frame& a = *x.ScoreOption_Abstand_Frame;
            EXPECT_TRUE(a.UserRadioButton->Checked);
            EXPECT_TRUE(a.AbstandListBox->isEnabled());
            EXPECT_EQ(a.Values[0], 150);
            a.AbstandListBox->setCurrentRow(0);
            type(a.Abstandwert, QStringLiteral("99"));
            // Goes to the wide preset after the width was typed: the 99 still has to be stored,
            // although the list no longer applies to the choice.
            click(a.WeiteRadioButton);
            x.OkBtn->Click();
        });
        EXPECT_TRUE(n.weiteCheck->Checked);
        // Checked while the score dialog is still open, so the width does not wait for that
        // dialog's OK.
        EXPECT_EQ(MainSettings->GetInteger(2501, 0), 99);
        EXPECT_EQ(spacingState().widths[0], 99);
        extended(n.DetailDichteBttn, [](TD_ExtendetOptions& x) {
            TScoreOption_Abstand_Frame& a = *x.ScoreOption_Abstand_Frame;
            EXPECT_TRUE(a.WeiteRadioButton->Checked);
            EXPECT_FALSE(a.AbstandListBox->isEnabled());
            click(a.UserRadioButton);
            a.AbstandListBox->setCurrentRow(0);
            type(a.Abstandwert, QStringLiteral("77"));
            x.CancelBtn->Click();
        });
        // Neither the user choice nor the 77 comes back from the cancelled dialog, so the notes
        // page keeps the wide density, stored as 2 in NotSpace.
        EXPECT_TRUE(n.weiteCheck->Checked);
    }, true);
    EXPECT_EQ(MainSettings->GetInteger(2501, 0), 99);
    EXPECT_EQ(spacingState().widths[0], 99);
    EXPECT_EQ(layout->PrintSection->NotSpace, 2);
}

// The staff page's chord button stores the program-wide chord symbols at
// once; the score dialog reports the change, also after a later visit that
// changed nothing.
TEST_F(ScoreLayoutDialog, StaffPageChordSymbolsAreProgramWide)
{
    MainSettings->SetInteger(1720, 0);
    runItem("Spureinstellungen", [](TScoreOptionsDlg& d) {
        TScoreOption_Spur_Frame& f = *d.ScoreOption_Spur_Frame;
        // The flag has to start as false, or its later true would prove nothing.
        EXPECT_FALSE(d.Data.ChordOptionsChanged);
        extended(f.AkkordExtBtn, [](TD_ExtendetOptions& x) {
            EXPECT_EQ(x.Kind(), TD_ExtendetOptions::KindChords);
            EXPECT_EQ(x.ScoreOption_Chords_Frame->PressedCode(0), 0);
            click(x.ScoreOption_Chords_Frame->Groups[0]->button(1));
            x.OkBtn->Click();
        });
        EXPECT_TRUE(d.Data.ChordOptionsChanged);
        EXPECT_EQ(MainSettings->GetInteger(1720, 0), 1);
        extended(f.AkkordExtBtn, [](TD_ExtendetOptions& x) {
            EXPECT_EQ(x.ScoreOption_Chords_Frame->PressedCode(0), 1);
            // This OK follows a visit without an edit. Saving alone reports no change then, so the
            // dialog has to keep the earlier report and not overwrite it.
            x.OkBtn->Click();
        });
        EXPECT_TRUE(d.Data.ChordOptionsChanged);
    }, false);
    // The score dialog was closed with Cancel, yet the chord symbol stays: it was written by the
    // second dialog's OK.
    EXPECT_EQ(MainSettings->GetInteger(1720, 0), 1);
}

} // namespace test_score_layout_pages
} // namespace
