// The settings pages of the program options through the main window: the
// colour and font dialogs, the score fonts (with the lyric-line groups, the
// global face and the reset), the karaoke display, the grid page with the
// controller choice, the guide-line library, the staff-system defaults and
// the global graphics. Cancel leaves the program's settings and the
// guide-line file byte-identical.
#include "tests/shell/main_window_fixture.h"

#include <fstream>
#include <iterator>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/zor_prt.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_HelpLines.h"
#include "layout/u_PrintSection.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "options/DColor.h"
#include "options/D_FontV6.h"
#include "options/D_Optionen.h"
#include "options/F_Option_GlobalGrafik_Frame.h"
#include "options/F_Option_Grid_Frame.h"
#include "options/F_Option_HelpLine_Frame.h"
#include "options/F_Option_Karaoke_Frame.h"
#include "options/F_Option_NotenSystem_Frame.h"
#include "options/F_ScoreOption_Schriften_Frame.h"
#include "options/u_ScoreOptionsApply.h"
#include "platform/plat_PainterCanvas.h"
#include "sequencer/D_CtrlWahl.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_option_pages {

// Reads in binary mode, so no newline translation can hide a difference between two snapshots. A
// file that cannot be opened yields an empty string, so two missing files would compare equal; a
// test that depends on the file existing has to check for a non-empty result first.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The helpers arm a modal step first and open the dialog afterwards, because the call that opens a
// modal dialog returns only once it is closed. Each armed step answers one dialog, so a test that
// opens a font or colour dialog again arms a new step before the next click.
class OptionPages : public MainWindowTest {
protected:
    // Runs the Extras item; act works on the open dialog, which then closes
    // with OK or Cancel.
    void runItem(const char* item, const std::function<void(TOptionenDialog&)>& act, int result)
    {
        // Without this flag a menu item that opens nothing would let the test pass, since the
        // checks inside act would simply never run.
        bool opened = false;
        modal_steps::WhenModal<TOptionenDialog>([&](TOptionenDialog& d) {
            opened = true;
            act(d);
            // act may have closed the dialog itself, and then no button is pressed. Any result
            // other than mrOk goes through the Cancel button.
            if (d.isVisible())
                (result == plat::mrOk ? d.OkBtn : d.CancelBtn)->Click();
        });
        orv->Action(item)->trigger();
        EXPECT_TRUE(opened) << item;
    }
    // Answers the next font dialog: act sets it up, then OK (or another result).
    static void answerFont(const std::function<void(TFontV6Dlg&)>& act, int result = plat::mrOk)
    {
        // act and result are captured by value because the step runs after answerFont has
        // returned, when references to its parameters would dangle. OK goes through OKBtnClick so
        // that the dialog's own confirming code runs; the other results are set directly and
        // bypass it.
        modal_steps::WhenModal<TFontV6Dlg>([act, result](TFontV6Dlg& f) {
            act(f);
            if (result == plat::mrOk)
                f.OKBtnClick();
            else
                f.SetModalResult(result);
        });
    }
    // cell counts along the rows of an eight-column grid: 9 is row 1, column 1, and 12 is row 1,
    // column 4. The cell is chosen before the result is set, so even a cancelled dialog has had
    // its colour changed.
    static void answerColour(int cell, int result = plat::mrOk)
    {
        modal_steps::WhenModal<TDlg_Color>([cell, result](TDlg_Color& c) {
            c.ColorGrid->setCurrentCell(cell / 8, cell % 8);
            c.SetModalResult(result);
        });
    }
    // RowText separates its fields with '#', and the label is the first one: "...# # #" gives
    // "...". Without a '#' find returns npos and the whole text comes back.
    static std::string label(const std::string& row) { return row.substr(0, row.find('#')); }
    // The prefix comes from the language table, so the expected labels follow whatever language
    // the program runs in.
    static std::string lyric(const std::string& ending) { return GetLangTextE(1558) + " " + ending; }
};

TEST_F(OptionPages, ColourDialogFollowsItsBarsAndGrid)
{
    TDlg_Color c;
    // Red sits in the lowest byte: 0x00FF80 splits into red 0x80 = 128, green 0xFF = 255 and blue
    // 0. The bars and the panel have to agree on this order.
    c.SetColor(0x00FF80);
    EXPECT_EQ(c.ScrollRed->value(), 128);
    EXPECT_EQ(c.ScrollGreen->value(), 255);
    EXPECT_EQ(c.ScrollBlue->value(), 0);
    EXPECT_EQ(c.LabelRed->text().toStdString(), "128");
    EXPECT_EQ(c.LabelGreen->text().toStdString(), "255");
    EXPECT_EQ(c.PanelColor(), 0x00FF80u) << "the bars' echoes end on the colour asked for";
    // Row 1, column 4 is index 12 and holds 0xFF0000, which is full blue in this byte order.
    // Choosing a cell has to move all three bars as well as the panel.
    c.ColorGrid->setCurrentCell(1, 4);
    EXPECT_EQ(c.PanelColor(), 0xFF0000u);
    EXPECT_EQ(c.ScrollRed->value(), 0);
    EXPECT_EQ(c.ScrollGreen->value(), 0);
    EXPECT_EQ(c.ScrollBlue->value(), 255);
    EXPECT_EQ(c.ColorPanel->palette().color(QPalette::Window), plat::toQColor(0xFF0000));
    EXPECT_EQ(GridIndexToColor(16), 0u);
}

TEST_F(OptionPages, TheDialogsTakeTheCharsetOfTheLanguage)
{
    // The language is kept in settings that the dialogs read themselves, so it is changed before
    // they are built and put back at the end.
    const std::string language = MainSettings->GetString(SettingLanguage, "d");
    MainSettings->SetString(SettingLanguage, "c");
    TOptionenDialog options;
    EXPECT_EQ(options.FontCharset, 134);
    TFontV6Dlg font;
    EXPECT_EQ(font.FontCharset, 134);
    TDlg_Color colour;
    // The colour dialog's charset is checked after ShowModal, unlike the other two, which have it
    // straight after construction. This step closes the dialog at once so that the call returns.
    modal_steps::WhenModal<TDlg_Color>([](TDlg_Color& c) { c.SetModalResult(plat::mrCancel); });
    (void)colour.ShowModal();
    EXPECT_EQ(colour.FontCharset, 134);
    MainSettings->SetString(SettingLanguage, language);
}

TEST_F(OptionPages, FontDialogShowsPointsAndKeepsAnUnchangedStoredSize)
{
    // Stored size, factor: shown points and what confirming stores.
    const struct {
        // Row is the button row, Base the first settings id of its font and Base + 1 the id of the
        // size. Typed -1 leaves the spin box alone. Rows 0 and 1 hold six units a point (168 / 6 =
        // 28), rows 2 and 9 three (28 / 3 shows 9, and a typed 10 stores 30). 400 / 3 lies beyond
        // the limit, so 60 is shown and 60 * 3 = 180 stored.
        int Row, Base, Stored, Shown, Typed, Kept;
    } rows[] = {
        {0, 3010, 168, 28, -1, 168},
        {1, 3020, 72, 12, -1, 72},
        {9, 3060, 28, 9, -1, 28},   // no multiple of 3: kept as long as 9 stays
        {9, 3060, 28, 9, 10, 30},
        {2, 3030, 400, 60, -1, 180}, // beyond 60 points: 60 points stored
    };
    for (const auto& r : rows) {
        // The size has to be in the program's settings before the dialog opens, because the page
        // works on the dialog's own Settings.
        MainSettings->SetInteger(r.Base + 1, r.Stored);
        runItem("FreierText", [&](TOptionenDialog& d) {
            TScoreOption_Schriften_Frame& f = *d.ScoreOption_Schriften_Frame;
            ASSERT_TRUE(f.isVisibleTo(d.MainPanel));
            // Stays -1 if no font dialog appears, so the comparison below fails instead of passing
            // on a leftover value.
            int shown = -1;
            answerFont([&](TFontV6Dlg& dlg) {
                shown = static_cast<int>(dlg.ValueSpin->Value);
                if (r.Typed > 0)
                    dlg.ValueSpin->SetValue(r.Typed);
            });
            f.RowBttnClick(r.Row);
            EXPECT_EQ(shown, r.Shown) << r.Base << " " << r.Stored;
            EXPECT_EQ(d.Settings->GetInteger(r.Base + 1, 0), r.Kept) << r.Base << " " << r.Stored;
            // Escape and Cancel change nothing.
            for (int result : {plat::mrAbort, plat::mrCancel}) {
                // 44 differs from every size in the table, so a value that slipped through on
                // Abort or Cancel would show up in the stored size.
                answerFont([](TFontV6Dlg& dlg) { dlg.ValueSpin->SetValue(44); }, result);
                f.RowBttnClick(r.Row);
                EXPECT_EQ(d.Settings->GetInteger(r.Base + 1, 0), r.Kept);
            }
        }, plat::mrCancel);
        // The outer dialog was cancelled, so the program keeps the raw size even where the page
        // had already replaced it, as with 400 and 180.
        EXPECT_EQ(MainSettings->GetInteger(r.Base + 1, 0), r.Stored);
    }
}

TEST_F(OptionPages, EscapeInTheFontDialogClosesWithAbort)
{
    TFontV6Dlg dlg;
    modal_steps::WhenModal<TFontV6Dlg>([](TFontV6Dlg& f) {
        // The key goes where the form's focus is (the form itself without one).
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && f.isAncestorOf(focus) ? focus : static_cast<QWidget*>(&f), Qt::Key_Escape);
    });
    // Escape ends in mrAbort and not in mrCancel, so code that opens this dialog has to treat both
    // as a refusal.
    EXPECT_EQ(dlg.ShowModal(), plat::mrAbort);
}

TEST_F(OptionPages, LyricRowsGroupTheLinesWithoutAFontOfTheirOwn)
{
    const struct {
        std::vector<int> Own;
        std::vector<std::pair<int, std::string>> Labels;
    } cases[] = {
        {{}, {{4, "(S1..S5):"}}},
        {{3}, {{4, "(S1..S2):"}, {6, "(S3..S5):"}}},
        {{4, 5}, {{4, "(S1..S3):"}, {7, "(S4):"}, {8, "(S5):"}}},
        {{4}, {{4, "(S1..S3):"}, {7, "(S4..S5):"}}},
    };
    for (const auto& c : cases) {
        for (int n = 2; n <= 5; ++n)
            MainSettings->SetBoolean(3168 + 8 * (n - 2) + 7, std::find(c.Own.begin(), c.Own.end(), n) != c.Own.end());
        TOptionenDialog d(orv.get());
        d.ShowPage(21);
        TScoreOption_Schriften_Frame& f = *d.ScoreOption_Schriften_Frame;
        for (int row = 4; row <= 8; ++row) {
            std::string expected = "...";
            for (const auto& [r, ending] : c.Labels)
                if (r == row)
                    expected = lyric(ending);
            EXPECT_EQ(label(f.RowText(row)), expected) << row;
            if (row > 4)
                EXPECT_EQ(f.MinusBttns[static_cast<std::size_t>(row - 5)]->isVisibleTo(&f),
                          std::find(c.Own.begin(), c.Own.end(), row - 3) != c.Own.end());
        }
    }
    // "-" on line 3 with lines 1, 3 and 4: line 3 joins the group of line 1.
    for (int n = 2; n <= 5; ++n)
        MainSettings->SetBoolean(3168 + 8 * (n - 2) + 7, n == 3 || n == 4);
    TOptionenDialog d(orv.get());
    d.ShowPage(21);
    TScoreOption_Schriften_Frame& f = *d.ScoreOption_Schriften_Frame;
    f.MinusBttns[1]->click();
    EXPECT_EQ(label(f.RowText(4)), lyric("(S1..S3):"));
    EXPECT_EQ(f.RowText(6), "...# # #");
    EXPECT_EQ(label(f.RowText(7)), lyric("(S4..S5):"));
    // The fallback is true, so the check passes only if false was really stored.
    EXPECT_FALSE(d.Settings->GetBoolean(3183, true));
    EXPECT_FALSE(f.MinusBttns[1]->isVisibleTo(&f));
    // "+" on line 5: a font of its own, from the dialog.
    answerFont([](TFontV6Dlg& dlg) {
        EXPECT_FALSE(dlg.AbstandSpin->isHidden());
        dlg.AbstandSpin->SetValue(150);
    });
    f.PlusBttns[3]->click();
    EXPECT_TRUE(d.Settings->GetBoolean(3199, false));
    EXPECT_EQ(d.Settings->GetInteger(3198, 0), 150);
    EXPECT_EQ(f.RowText(8).substr(f.RowText(8).rfind('#') + 1), "150");
}

TEST_F(OptionPages, GlobalFaceSparesTheMusicFontsAndTheTitleFaceChangesNothing)
{
    // DefaultTextFace is shared by the whole process, so it is remembered here and put back at the
    // end; otherwise later tests would start with the changed face.
    const std::string baseBefore = DefaultTextFace;
    runItem("FreierText", [&](TOptionenDialog& d) {
        TScoreOption_Schriften_Frame& f = *d.ScoreOption_Schriften_Frame;
        const std::string title = d.Settings->GetString(3010, "");
        // A face that differs from the title's serves as a marker: if confirming the unchanged
        // title face were applied to the other fonts, Courier New would be overwritten.
        d.Settings->SetString(3020, "Courier New");
        // The title face again: nothing changes.
        answerFont([&](TFontV6Dlg& dlg) {
            EXPECT_TRUE(dlg.ValueSpin->isHidden()) << "the face alone";
            dlg.FontComboBox2->setCurrentText(QString::fromStdString(title));
        });
        f.GlobalFontBttnClick();
        EXPECT_EQ(d.Settings->GetString(3020, ""), "Courier New");
        answerFont([](TFontV6Dlg& dlg) { dlg.FontComboBox2->setCurrentText(QStringLiteral("Orv6 Tarvo")); });
        f.GlobalFontBttnClick();
        for (int id : {3010, 3020, 3030, 3050, 3110, 3168, 3176, 3184, 3192, 3060, 3070, 3080, 3120})
            EXPECT_EQ(d.Settings->GetString(id, ""), "Orv6 Tarvo") << id;
        // These ids keep the faces they had although the global face is applied to the text fonts
        // listed above.
        const struct {
            int Id;
            const char* Face;
        } spared[] = {{3040, "Orv5a Chords"}, {3130, "Times New Roman"}, {3150, "Arial"}, {3160, "Orv6 Harmonika"}};
        for (const auto& s : spared)
            EXPECT_EQ(d.Settings->GetString(s.Id, ""), s.Face) << s.Id;
        EXPECT_EQ(d.Settings->GetString(3140, ""), "Orv6 Tarvo");
        EXPECT_NE(f.RowText(1).find("#Orv6 Tarvo#"), std::string::npos);
    }, plat::mrCancel);
    EXPECT_EQ(DefaultTextFace, baseBefore) << "Cancel keeps the program's base text face";
    // Confirmed, the chosen face becomes the base text face of new scores.
    runItem("FreierText", [&](TOptionenDialog& d) {
        answerFont([](TFontV6Dlg& dlg) { dlg.FontComboBox2->setCurrentText(QStringLiteral("Orv6 Tarvo")); });
        d.ScoreOption_Schriften_Frame->GlobalFontBttnClick();
        // Choosing the face changes just the dialog's settings. The base face is still the old one
        // here and changes when OK closes the dialog.
        EXPECT_EQ(DefaultTextFace, baseBefore);
    }, plat::mrOk);
    EXPECT_EQ(DefaultTextFace, "Orv6 Tarvo");
    EXPECT_EQ(MainSettings->GetString(3010, ""), "Orv6 Tarvo");
    DefaultTextFace = baseBefore;
}

TEST_F(OptionPages, ResetInBothModes)
{
    // Three values that differ from the defaults: the title size, which the reset must bring back
    // to 168, and a lyric face and the value 3116, which it must leave alone in this mode.
    MainSettings->SetInteger(3011, 100);
    MainSettings->SetString(3176, "Lyric Four");
    MainSettings->SetInteger(3116, 150);
    runItem("FreierText", [&](TOptionenDialog& d) {
        d.ScoreOption_Schriften_Frame->ResetBttn->click();
        EXPECT_EQ(d.Settings->GetInteger(3011, 0), 168);
        EXPECT_TRUE(d.Settings->GetBoolean(3125, false)) << "the part-name font is framed";
        EXPECT_EQ(d.Settings->GetString(3176, ""), "Lyric Four");
        EXPECT_EQ(d.Settings->GetInteger(3116, 0), 150);
    }, plat::mrCancel);
    // Score mode: every font from the program's settings.
    MainSettings->SetString(3020, "Comment Face");
    MainSettings->SetInteger(3021, 90);
    MainSettings->SetBoolean(3023, true);
    MainSettings->SetBoolean(3191, true);
    MainSettings->SetInteger(3190, 120);
    TScoreOptionsData data;
    // The print section has to exist before the frame is loaded, since the reset writes into it.
    // data is declared before the frame and therefore outlives it.
    data.PrintSection = std::make_unique<TPrintSectionData>();
    TScoreOption_Schriften_Frame f;
    f.LoadFromScore(data);
    EXPECT_TRUE(f.ScoreMode);
    EXPECT_FALSE(f.TrackText.Box->isVisibleTo(&f));
    f.ResetBttnClick();
    EXPECT_EQ(data.PrintSection->K.FontName, "Comment Face");
    EXPECT_EQ(data.PrintSection->K.High, 90);
    EXPECT_EQ(data.PrintSection->K.Style, 2);
    EXPECT_TRUE(data.PrintSection->SLIsSetArray[3]);
    EXPECT_EQ(data.PrintSection->SLFactorArray[3], 120);
    EXPECT_EQ(label(f.RowText(7)), lyric("(S4..S5):"));
}

TEST_F(OptionPages, FreeTextBoxesStoreWhenThePageIsLeft)
{
    // 7 matches none of the three alignments, so no button may be down when the page loads. The
    // buttons store 1 for centre and 2 for right.
    MainSettings->SetInteger(3076, 7);
    runItem("FreierText", [&](TOptionenDialog& d) {
        TScoreOption_Schriften_Frame& f = *d.ScoreOption_Schriften_Frame;
        EXPECT_FALSE(f.TrackText.LeftBttn->Down() || f.TrackText.CenterBttn->Down() || f.TrackText.RightBttn->Down());
        f.FreeText.CenterBttn->SetDown(true);
        f.FreeText.FrameCheck->SetChecked(true);
        f.TrackText.RightBttn->SetDown(true);
        // The colour dialog sits with its bottom right corner at the
        // button's top left corner.
        QPoint corner;
        modal_steps::WhenModal<TDlg_Color>([&corner](TDlg_Color& c) {
            // bottomRight of a QRect is the last point inside it, so one pixel is added each way
            // to reach the corner that should touch the button.
            corner = c.geometry().bottomRight() + QPoint(1, 1);
            c.ColorGrid->setCurrentCell(1, 1);
            c.SetModalResult(plat::mrOk);
        });
        f.FreeText.ColorBttn->click();
        EXPECT_EQ(corner, f.FreeText.ColorBttn->mapToGlobal(QPoint(0, 0)));
        // The colour is stored as soon as its dialog is confirmed, while the alignment and the
        // frame wait until the page is left.
        EXPECT_EQ(d.Settings->GetInteger(3087, 0), 0x0000FF);
        answerColour(12, plat::mrCancel);
        f.TrackText.ColorBttn->click();
        // Cell 12 would have given 0xFF0000, so 0 shows that Cancel dropped the choice. The
        // fallback -1 keeps a missing entry from passing as a stored 0.
        EXPECT_EQ(d.Settings->GetInteger(3077, -1), 0);
        // Switching to another page is what stores the alignment buttons and the frame check, so
        // the values are read after it.
        d.ShowPage(2);
        EXPECT_EQ(d.Settings->GetInteger(3086, 0), 1);
        EXPECT_TRUE(d.Settings->GetBoolean(3088, false));
        EXPECT_EQ(d.Settings->GetInteger(3076, 0), 2);
    }, plat::mrOk);
    EXPECT_EQ(MainSettings->GetInteger(3086, 0), 1);
    EXPECT_EQ(MainSettings->GetInteger(3087, 0), 0x0000FF);
}

TEST_F(OptionPages, KaraokeShowsItsDefaultsAndWholePoints)
{
    TOptionenDialog d(orv.get());
    d.ShowPage(11);
    TOption_Karaoke_Frame& k = *d.Option_Karaoke_Frame;
    EXPECT_EQ(k.Karaoke.StaticText->text().toStdString(), "Arial");
    EXPECT_EQ(k.Chord.StaticText->text().toStdString(), "Orv5a Chords");
    for (auto* g : {&k.Karaoke, &k.Chord}) {
        EXPECT_EQ(g->SizeText->text().toStdString(), "16");
        EXPECT_EQ(g->Sample->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(g->Sample->palette().color(QPalette::Window), QColor(Qt::white));
    }
    // Written behind the page's back, so the page has to be left and shown again to load it. 100
    // units still read as 16, because the size is shown in whole points.
    d.Settings->SetInteger(3091, 100);
    d.ShowPage(12);
    d.ShowPage(11);
    EXPECT_EQ(k.Karaoke.SizeText->text().toStdString(), "16");
    // The chord text colour renews the chord group only.
    answerColour(9);
    k.ChordFontColorBttnClick();
    EXPECT_EQ(d.Settings->GetInteger(3106, 0), 0x0000FF);
    EXPECT_EQ(k.Chord.Sample->palette().color(QPalette::WindowText), plat::toQColor(0x0000FF));
    EXPECT_EQ(k.Chord.TextColor->palette().color(QPalette::Window), plat::toQColor(0x0000FF));
    // The karaoke group must stay black: each group reads its own colour, and the chord button may
    // not repaint the other one with its value.
    EXPECT_EQ(k.Karaoke.TextColor->palette().color(QPalette::Window), QColor(Qt::black));
    answerFont([](TFontV6Dlg& f) {
        EXPECT_EQ(f.ValueSpin->Value, 16);
        // Only bold changes here. The size must then stay at its exact 100 units instead of being
        // recomputed from the 16 points shown.
        f.FettBtn->SetDown(true);
    });
    k.FontBttnClick();
    EXPECT_TRUE(d.Settings->GetBoolean(3092, false));
    EXPECT_EQ(d.Settings->GetInteger(3091, 0), 100) << "16 points unchanged keeps 100";
    EXPECT_EQ(k.Karaoke.StyleText->text().toStdString(), "F ");
}

TEST_F(OptionPages, GridPageControllerLabelAndChoice)
{
    TInstrLib* lib = orv->Library();
    ASSERT_NE(lib, nullptr);
    TOutDevice* device = lib->GetDefaultOutDevice();
    ASSERT_NE(device, nullptr);
    TInstrFamily* family = device->GetNthFamilyOfKind(0, famkind::Controllers);
    ASSERT_NE(family, nullptr);
    TController* volume = family->FindControllerByNumber(7);
    TController* pan = family->FindControllerByNumber(10);
    ASSERT_TRUE(volume && pan);
    // Sixteen characters, longer than the twelve the choice dialog gives back as SelectedName. The
    // grid page's label still shows the full name.
    pan->Name = "ABCDEFGHIJKLMNOP";
    // 263 is 256 + 7, so a number cut down to one byte would wrongly show controller 7. Numbers
    // without a label survive OK unchanged, as the check after each run shows.
    const struct {
        int Stored;
        std::string Label;
    } labels[] = {{0, "not set"}, {99, "not set"}, {263, "not set"}, {7, "Ctrl: 7 = " + volume->Name}};
    for (const auto& l : labels) {
        MainSettings->SetInteger(1264, l.Stored);
        runItem("Optionen", [&](TOptionenDialog& d) {
            d.ShowPage(12);
            EXPECT_EQ(d.Option_Grid_Frame->CtrlNameLabel->text().toStdString(), l.Label);
        }, plat::mrOk);
        EXPECT_EQ(MainSettings->GetInteger(1264, -1), l.Stored);
    }
    // The last table row left 7 stored. Hiding that controller means the dialog cannot preselect
    // it, so the name reads "..." while the number is still kept.
    volume->SetNoGraphEditor(true);
    runItem("Optionen", [&](TOptionenDialog& d) {
        d.ShowPage(12);
        TOption_Grid_Frame& g = *d.Option_Grid_Frame;
        modal_steps::WhenModal<TControllerWahlDlg>([&](TControllerWahlDlg& c) {
            EXPECT_TRUE(c.CtrlListBox->findItems(QString::fromStdString(volume->Name), Qt::MatchExactly).isEmpty())
                << "a hidden controller is not listed";
            EXPECT_EQ(c.SelectedName(), "...");
            EXPECT_EQ(c.SelectedNumber(), 7);
            c.CtrlListBox->setCurrentItem(c.CtrlListBox->findItems(QStringLiteral("ABCDEFGHIJKLMNOP"), Qt::MatchExactly)[0]);
            EXPECT_EQ(c.SelectedName(), "ABCDEFGHIJKL");
            c.SetModalResult(plat::mrCancel);
        });
        g.ChangeCtrlBttnClick();
        EXPECT_EQ(g.ShownController, 7) << "Cancel keeps the number";
        modal_steps::WhenModal<TControllerWahlDlg>([&](TControllerWahlDlg& c) {
            c.CtrlListBox->setCurrentItem(c.CtrlListBox->findItems(QStringLiteral("ABCDEFGHIJKLMNOP"), Qt::MatchExactly)[0]);
            c.SetModalResult(plat::mrOk);
        });
        g.ChangeCtrlBttnClick();
        EXPECT_EQ(g.ShownController, 10);
        EXPECT_EQ(g.CtrlNameLabel->text().toStdString(), "Ctrl: 10 = ABCDEFGHIJKLMNOP");
        g.GrayBttn->SetChecked(true);
        g.SysexCheck->SetChecked(false);
        // Leaving the page stores its controls and returning loads them again, so the checks below
        // cover both directions.
        d.ShowPage(2);
        d.ShowPage(12);
        EXPECT_TRUE(g.GrayBttn->Checked);
        EXPECT_FALSE(g.SysexCheck->Checked);
        EXPECT_EQ(g.ShownController, 10);
    }, plat::mrOk);
    EXPECT_EQ(MainSettings->GetInteger(1264, 0), 10);
    EXPECT_EQ(MainSettings->GetInteger(1260, 0), 3);
    EXPECT_FALSE(MainSettings->GetBoolean(1263, true));

    // A device without controllers lists nothing. Choosing the bare
    // library's default device renames the process-wide default device;
    // the next window's songs must get the usual one back.
    const std::string defaultOut = DefaultOutDeviceName;
    // A destructor restores the name because a failing ASSERT returns from the test early. It
    // holds a reference, so defaultOut must be declared before it. bare is declared after it and
    // destroyed first, so the name is put back last.
    struct RestoreDefaultOut {
        const std::string& Name;
        ~RestoreDefaultOut() { DefaultOutDeviceName = Name; }
    } restore{defaultOut};
    TInstrLib bare("bare", 1);
    std::unique_ptr<TDevice> plain = std::make_unique<TOutDevice>("Plain", 0, 0, true);
    // The raw pointer is taken before plain is passed to AddDevice, so the device can be named as
    // default without using plain again.
    auto* plainDevice = static_cast<TOutDevice*>(plain.get());
    ASSERT_GE(bare.AddDevice(plain), 0);
    bare.SetDefaultOutDevice(plainDevice);
    TControllerWahlDlg c;
    c.Fill(nullptr, 1, 10, &bare);
    EXPECT_EQ(c.CtrlListBox->count(), 0);
    EXPECT_EQ(c.SelectedNumber(), 7);
}

TEST_F(OptionPages, StaffSystemDefaultsClampAndMarkTheMarkerChoice)
{
    // All three lie outside their ranges: 900 comes down to 90, 5000 to 500, and 10 goes up to 50.
    // Loading the page clamps them and OK writes the clamped values, even though nobody edited
    // those fields.
    MainSettings->SetInteger(1630, 900);
    MainSettings->SetInteger(1631, 5000);
    MainSettings->SetInteger(1646, 10);
    MainSettings->SetBoolean(1673, false);
    MainSettings->SetBoolean(1674, false);
    runItem("Optionen", [&](TOptionenDialog& d) {
        d.ShowPage(24);
        TOption_NotenSystem_Frame& s = *d.Option_NotenSystem_Frame;
        EXPECT_EQ(s.SystemOben->text().toStdString(), "90");
        EXPECT_EQ(s.SystemUnten->text().toStdString(), "500");
        EXPECT_EQ(s.AkkordBassSpin->Value, 50);
        EXPECT_EQ(s.PartLabelTypeComboBox->ItemIndex, 0);
        // Choosing the marker entry by hand also ticks the part check, so both 1674 and 1673 are
        // true after OK.
        s.PartLabelTypeComboBox->ItemClick(1);
        EXPECT_TRUE(s.PartCheck->Checked);
        // An emptied edit stores nothing and shows its value again when left.
        s.SystemSplitabstand->clear();
        Q_EMIT s.SystemSplitabstand->editingFinished();
        EXPECT_EQ(s.SystemSplitabstand->text().toStdString(), "160");
        // Here the page is left without editingFinished, which is the second way an empty edit
        // could reach the settings; 160 must survive it too.
        s.SystemSplitabstand->clear();
        d.ShowPage(2);
        EXPECT_EQ(d.Settings->GetInteger(1632, 0), 160);
        // The spin box stops at 200. This happens after the page was left and stored, so the
        // change does not reach the settings and 1646 ends at 50 below.
        s.AkkordBassSpin->SetValue(300);
        EXPECT_EQ(s.AkkordBassSpin->Value, 200);
    }, plat::mrOk);
    EXPECT_EQ(MainSettings->GetInteger(1630, 0), 90);
    EXPECT_EQ(MainSettings->GetInteger(1631, 0), 500);
    EXPECT_EQ(MainSettings->GetInteger(1646, 0), 50);
    EXPECT_TRUE(MainSettings->GetBoolean(1674, false));
    EXPECT_TRUE(MainSettings->GetBoolean(1673, false));
    // Loaded as markers: the entry without touching the part check.
    MainSettings->SetBoolean(1673, false);
    // Markers without the part check is a valid stored pair. Loading must select entry 1 without
    // the side effect that a click has, or opening the page would change 1673.
    MainSettings->SetBoolean(1674, true);
    TOptionenDialog d(orv.get());
    d.ShowPage(24);
    EXPECT_EQ(d.Option_NotenSystem_Frame->PartLabelTypeComboBox->ItemIndex, 1);
    EXPECT_FALSE(d.Option_NotenSystem_Frame->PartCheck->Checked);
}

TEST_F(OptionPages, GlobalGraphicsDefaultsAndThePianoFolder)
{
    const std::filesystem::path pictures = std::filesystem::path(home.path()) / "pics" / "piano";
    std::filesystem::create_directories(pictures);
    const std::string picture = (pictures / "C.bmp").string();
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the file dialog selects it.
    std::ofstream(picture) << "BM";
    runItem("GrafikRechteck", [&](TOptionenDialog& d) {
        TOption_GlobalGrafik_Frame& g = *d.Option_GlobalGrafik_Frame;
        ASSERT_TRUE(g.isVisibleTo(d.MainPanel));
        EXPECT_EQ(g.RahmenSpin->Value, 1);
        EXPECT_EQ(g.GuitarSizeSpin->Value, 20);
        EXPECT_EQ(g.GuitarSizeSpin_2->Value, 20);
        EXPECT_EQ(g.PianoSizeSpin->Value, 100);
        EXPECT_EQ(g.JumpTrackSpin->Value, 5);
        EXPECT_EQ(g.SnapTrackSpin->Value, 10);
        EXPECT_EQ(g.JumpGlobalSpin->Value, 10);
        EXPECT_EQ(g.SnapGlobalSpin->Value, 20);
        EXPECT_EQ(g.GuitarDir->text().toStdString(), UserDataFolder + "GitLib.glb");
        EXPECT_EQ(g.GuitarDir2->text().toStdString(), UserDataFolder + "Ukulele.glb");
        EXPECT_EQ(g.ersteFarbePanel->palette().color(QPalette::Window), QColor(Qt::black));
        modal_steps::WhenActiveModal([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                                     [&](QWidget* w) {
                                         auto& f = *qobject_cast<QFileDialog*>(w);
                                         f.selectFile(QString::fromStdString(picture));
                                         // accept is protected in QFileDialog, so it is called by
                                         // name through the meta-object.
                                         QMetaObject::invokeMethod(&f, "accept");
                                     });
        g.PianoSpeedBttnClick();
        // The page stores the folder of the chosen picture with a trailing slash, not the
        // picture's own path.
        EXPECT_EQ(d.Settings->GetString(1444, ""), pictures.string() + "/");
        EXPECT_EQ(g.PianoDir->text().toStdString(), pictures.string() + "/");
        answerColour(10);
        g.ersteFarbeBttnClick();
        EXPECT_EQ(d.Settings->GetInteger(1425, 0), 0x00FF00);
        EXPECT_EQ(g.Farbverlauf->Color(), 0x00FF00u);
    }, plat::mrCancel);
    EXPECT_NE(MainSettings->GetInteger(1425, 0), 0x00FF00);
}

TEST_F(OptionPages, RowsAndSamplesPaint)
{
    // Full red and full green without blue, which is the yellow expected in the sample.
    MainSettings->SetInteger(3097, 0x00FFFF);
    TOptionenDialog d(orv.get());
    d.ShowPage(21);
    d.show();
    TScoreOption_Schriften_Frame& f = *d.ScoreOption_Schriften_Frame;
    const QImage rows = f.FontListBox->viewport()->grab().toImage();
    // Each row but the last ends in a line of the group border colour.
    EXPECT_EQ(rows.pixelColor(300, 13), plat::toQColor(plat::clGroupBorder));
    EXPECT_EQ(rows.pixelColor(300, 12), QColor(Qt::white));
    d.ShowPage(11);
    const QImage sample = d.Option_Karaoke_Frame->Karaoke.Sample->grab().toImage();
    EXPECT_EQ(sample.pixelColor(6, sample.height() - 6), QColor(Qt::yellow)) << "the stored background";
}

// Gives each guide-line test the same known start: a library with one layout, "Violin", holding
// one line at 236, both in memory and on disk. The saved file is what the tests compare against.
class GuideLinePage : public OptionPages {
protected:
    void SetUp() override
    {
        OptionPages::SetUp();
        ASSERT_TRUE(HelpLineLibrary);
        // The folder may not exist yet in a fresh home, and saving needs it.
        std::filesystem::create_directories(std::filesystem::path(HelpLineLibrary->FileName).parent_path());
        HelpLineLibrary->ClearAndFree();
        auto violin = std::make_unique<THelpLineLayout>("Violin");
        auto line = std::make_unique<THelpLine>();
        line->pos = 236;
        violin->Add(std::move(line));
        HelpLineLibrary->Add(std::move(violin));
        HelpLineLibrary->SaveToFile();
    }
};

TEST_F(GuideLinePage, EditsTheCopyAndOkWritesIt)
{
    const std::string file = HelpLineLibrary->FileName;
    const std::string before = fileBytes(file);
    ASSERT_FALSE(before.empty());
    runItem("HelpLineSubEditHelpLine", [&](TOptionenDialog& d) {
        TOption_Helpline_Frame& h = *d.Option_Helpline_Frame;
        ASSERT_EQ(h.HelpLineLayoutList->count(), 1);
        ASSERT_NE(h.CurrentLayout, nullptr);
        EXPECT_EQ(h.CurrentLayout->name, "Violin");
        EXPECT_NE(h.CurrentLayout, (*HelpLineLibrary)[0]) << "the page edits a copy";
        // A new line copies the chosen one 10 further on.
        h.InsertHelplineBttn->click();
        ASSERT_EQ(h.CurrentLayout->Count(), 2);
        EXPECT_EQ((*h.CurrentLayout)[1]->pos, 246);
        // Note-relative keeps the number.
        h.HelplineScoreRadioBttn->SetChecked(true);
        // A note-relative position is a plain number, so the edit reads "246" unconverted; an
        // absolute one is shown in millimetres.
        h.HelplineRelationClick(true);
        EXPECT_EQ((*h.CurrentLayout)[1]->type, 1);
        EXPECT_EQ((*h.CurrentLayout)[1]->pos, 246);
        EXPECT_EQ(h.HelplineXPosEdit->text().toStdString(), "246");
        // A copy of the layout, deep and chosen at once.
        h.InsertHelplineLayoutBttn->click();
        ASSERT_EQ(d.HelpLineCopy->Count(), 2);
        EXPECT_EQ(h.CurrentLayout, (*d.HelpLineCopy)[1]);
        EXPECT_EQ(h.CurrentLayout->name, "ViolinCopy");
        EXPECT_EQ(h.CurrentLayout->Count(), 2);
        // Different addresses show that the lines were copied too. Shared lines would let an edit
        // of the copy change the original layout.
        EXPECT_NE((*h.CurrentLayout)[0], (*(*d.HelpLineCopy)[0])[0]);
        // Typing a width chooses the user size and stores on leaving.
        h.HelplineBreiteEdit->setFocus();
        // One typed character already switches the format box to entry 0, but the layout takes
        // over index 0 only when the edit is finished.
        QTest::keyClicks(h.HelplineBreiteEdit, "1");
        EXPECT_EQ(h.HilfsLineFormatComboBox->ItemIndex, 0);
        Q_EMIT h.HelplineBreiteEdit->editingFinished();
        EXPECT_EQ(h.CurrentLayout->layoutidx, 0);
        // A3 as the table gives it.
        h.HilfsLineFormatComboBox->ItemClick(1);
        // Portrait and landscape swap the two numbers, so the expected text follows the
        // orientation that is currently checked.
        EXPECT_EQ(h.HelplineBreiteEdit->text().toStdString() + " x " + h.HelplineHoeheEdit->text().toStdString(),
                  h.HL_HochCheck->Checked ? "297.0 x 422.0" : "422.0 x 297.0");
        // Leaving and coming back shows the edited copy.
        d.ShowPage(2);
        d.ShowPage(31);
        EXPECT_EQ(h.HelpLineLayoutList->count(), 2);
        EXPECT_EQ(h.HelpLineLayoutList->item(1)->text().toStdString(), "ViolinCopy");
    }, plat::mrOk);
    EXPECT_EQ(HelpLineLibrary->Count(), 2);
    EXPECT_NE(fileBytes(file), before);
}

TEST_F(GuideLinePage, ANewLineWithoutAChoiceAndDeletingTheOnlyLayout)
{
    const std::string file = HelpLineLibrary->FileName;
    const std::string before = fileBytes(file);
    // Saving first brings the file up to the present state, so the comparison after the second
    // save at the end shows just what the dialog changed.
    MainSettings->Save();
    const std::string settingsBefore = fileBytes(MainSettings->FileName);
    runItem("HelpLineSubEditHelpLine", [&](TOptionenDialog& d) {
        TOption_Helpline_Frame& h = *d.Option_Helpline_Frame;
        h.DeleteHelplineBttn->click();
        EXPECT_EQ(h.HelpLineList->count(), 0);
        EXPECT_EQ(h.CurrentLine, nullptr);
        // With no line to copy, the new one gets fixed starting values instead of the chosen
        // line's position plus 10.
        h.InsertHelplineBttn->click();
        ASSERT_EQ(h.CurrentLayout->Count(), 1);
        const THelpLine& l = *(*h.CurrentLayout)[0];
        EXPECT_EQ(l.pos, 20);
        EXPECT_EQ(l.color, 0xC0C0C0);
        EXPECT_EQ(l.type, 0);
        EXPECT_EQ(l.alignment, 0);
        h.DeleteHelplineLayoutBttn->click();
        EXPECT_EQ(h.HelpLineLayoutList->count(), 0);
        EXPECT_EQ(h.HelpLineList->count(), 0);
        EXPECT_EQ(h.CurrentLayout, nullptr);
        // Without a layout both buttons must do nothing: there is no current layout to add to or
        // delete from, and the copy stays empty.
        h.InsertHelplineBttn->click();
        h.DeleteHelplineBttn->click();
        EXPECT_EQ(d.HelpLineCopy->Count(), 0);
        // Other pages' edits, then Cancel.
        d.ShowPage(21);
        d.Settings->SetInteger(3011, 120);
        d.ShowPage(24);
        // The text is set without leaving the edit or the page, so a pending value has to be
        // dropped by Cancel as well.
        d.Option_NotenSystem_Frame->SystemOben->setText("12");
    }, plat::mrCancel);
    EXPECT_EQ(HelpLineLibrary->Count(), 1);
    EXPECT_EQ(fileBytes(file), before);
    MainSettings->Save();
    EXPECT_EQ(fileBytes(MainSettings->FileName), settingsBefore);
}

TEST_F(GuideLinePage, LeavingTheEditsOrTurningThePaperKeepsTheStoredUnits)
{
    // A user-sized layout and a line whose millimetres (one decimal) do not
    // give its units back: 20 units read "0.8", 1000 and 1400 "42.3" and "59.3".
    THelpLineLayout& violin = *(*HelpLineLibrary)[0];
    violin.layoutidx = 0;
    violin.width = 1000;
    violin.height = 1400;
    violin.orientation = true;
    (*violin[0]).pos = 20;
    runItem("HelpLineSubEditHelpLine", [&](TOptionenDialog& d) {
        TOption_Helpline_Frame& h = *d.Option_Helpline_Frame;
        ASSERT_NE(h.CurrentLine, nullptr);
        EXPECT_EQ(h.HelplineXPosEdit->text().toStdString(), "0.8");
        // 1000 units read 42.3 mm, so a millimetre is about 23.6 units, and converting "0.8" back
        // would give about 19 instead of 20. Leaving an edit whose text did not change must
        // therefore not convert it.
        Q_EMIT h.HelplineXPosEdit->editingFinished();
        EXPECT_EQ(h.CurrentLine->pos, 20);
        Q_EMIT h.HelplineBreiteEdit->editingFinished();
        EXPECT_EQ(h.CurrentLayout->width, 1000);
        EXPECT_EQ(h.CurrentLayout->height, 1400);
        h.HL_QuerCheck->SetChecked(true);
        // Turning the paper swaps the stored units directly. Going through the shown "59.3" and
        // "42.3" would give about 1401 and 999 instead of 1400 and 1000.
        h.HL_QuerCheckClick();
        EXPECT_EQ(h.CurrentLayout->width, 1400);
        EXPECT_EQ(h.CurrentLayout->height, 1000);
        EXPECT_FALSE(h.CurrentLayout->orientation);
        // A typed value is taken as typed.
        h.HelplineXPosEdit->setText("1.0");
        Q_EMIT h.HelplineXPosEdit->editingFinished();
        EXPECT_EQ(h.CurrentLine->pos, MmTextToUnits("1.0"));
    }, plat::mrCancel);
}

TEST_F(GuideLinePage, OkWithoutAnEditLeavesTheFile)
{
    const std::string file = HelpLineLibrary->FileName;
    const std::string before = fileBytes(file);
    runItem("HelpLineSubEditHelpLine", [&](TOptionenDialog& d) {
        TOption_Helpline_Frame& h = *d.Option_Helpline_Frame;
        // Choosing a layout and a line fills the edits of the page, and that must not count as an
        // edit: Modified stays false and OK leaves the file's bytes as they were.
        h.HelpLineLayoutList->setCurrentRow(0);
        h.HelpLineLayoutListClick();
        h.HelpLineListClick();
        EXPECT_FALSE(d.HelpLineCopy->Modified);
    }, plat::mrOk);
    EXPECT_EQ(fileBytes(file), before);
}

} // namespace test_option_pages
} // namespace
