// The score-layout menu, printing, the PDF of extracts and the extract
// order, driven through the main window as a user meets them: songs of two
// staffs at 480 ticks a quarter with several extracts (portrait and
// landscape), printed to a PDF-format printer and checked by the pages
// rasterised with pdftoppm, written PDFs checked with pdfinfo.
#include "tests/shell/main_window_fixture.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "editing/D_Rename.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_ScoreData.h"
#include "layout/u_ScoreLayouts.h"
#include "Zor_Lib/Zor_FILE.h"
#include "model/u_NotenAttribute.h"
#include "platform/plat_Documents.h"
#include "render/u_ScorePages.h"
#include "shell/D_PDFPatch.h"
#include "shell/D_SortScoreLayouts.h"
#include "shell/D_ZorPrinter.h"
#include "shell/K_ScoreThumbNailView.h"
#include "score_editor/D_ExportPage.h"
#include "score_editor/F_Score.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "Zor_Lib/Zor_Scroll.h"
#include "song/u_Undo.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "tests/support/command_output.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_main_window_score {

namespace {

namespace fs = std::filesystem;

// Bars of the main score and of the shorter portrait extract "B".
constexpr int SongBars = 30;
constexpr int ExtractBars = 17;

// Reads in binary, so pages compare byte for byte. A file that cannot be opened gives an empty
// string and no error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pages of a PDF rasterised small and grey, one byte string a page.
std::vector<std::string> rasterPages(const std::string& pdf, const std::string& prefix)
{
    (void)commandOutput("pdftoppm -gray -r 18 '" + pdf + "' '" + prefix + "'");
    // pdftoppm pads the page number to the width of the highest one: page 1 is "-1" in a short
    // document and "-01" in one of ten pages. Each number is therefore tried with one, two and
    // three digits, and the first number without a file ends the list.
    std::vector<std::string> pages;
    for (int i = 1; i < 100; ++i) {
        std::string found;
        for (const char* pattern : {"%s-%d.pgm", "%s-%02d.pgm", "%s-%03d.pgm"}) {
            char name[1024];
            std::snprintf(name, sizeof name, pattern, prefix.c_str(), i);
            if (fs::exists(name)) {
                found = name;
                break;
            }
        }
        if (found.empty())
            break;
        pages.push_back(readFile(found));
        // Removed once read, because later calls use the same prefix: pages left over from a
        // longer document would be counted as pages of a shorter one.
        fs::remove(found);
    }
    return pages;
}

// pdfinfo's "Page n size" lines, without the page numbers.
std::vector<std::string> pageSizes(const std::string& pdf)
{
    // The range up to 999 makes pdfinfo print a size line for each page instead of one for the
    // whole document. The 6 characters of " size:" are cut off, leaving text such as "595 x 842
    // pts".
    std::istringstream in(commandOutput("pdfinfo -f 1 -l 999 '" + pdf + "'"));
    std::vector<std::string> sizes;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Page ", 0) == 0 && line.find(" size:") != std::string::npos)
            sizes.push_back(line.substr(line.find(" size:") + 6));
    return sizes;
}

std::string infoField(const std::string& pdf, const std::string& field)
{
    // Takes the first line that begins with the field name and a colon, and drops the padding
    // before the value: "PDF version:    1.4" gives "1.4". A field that is not listed gives an
    // empty string.
    std::istringstream in(commandOutput("pdfinfo '" + pdf + "'"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) {
            std::string v = line.substr(field.size() + 1);
            v.erase(0, v.find_first_not_of(' '));
            return v;
        }
    return {};
}

// Fixture for the score menu, printing and PDF tests. It saves a generated song with up to three
// extracts, opens it through the main window, replaces the system's printers with a fixed list,
// and works the print dialog by its controls. Page counts come from two sources, the printer's
// layout and the page view, so written files can be compared with either.
class ScoreMenuTest : public MainWindowTest {
protected:
    // What a stand-in notation pane is asked (it lives as long as the window).
    songtest::Log paneLog;

    void TearDown() override
    {
        // The printer list is global and outlives the window. Passing nullopt withdraws the test
        // list; an empty vector would instead mean a system without printers.
        plat::SetPrinterListForTests(std::nullopt);
        MainWindowTest::TearDown();
    }

    // A song of a melody in eighths and a bass in quarters with ties over
    // bar lines, at 480 ticks a quarter, with the extracts "A" (the main
    // score), "B" (its first bars) and "Q" (the main score in landscape),
    // or only "A". Every melody note carries a voice attribute per extract
    // (the extract's number plus 1, and 9 for an extract number 7 that
    // names no extract).
    std::string scoreSong(const std::string& name, bool extracts = true)
    {
        const std::string path = home.file(name);
        TTapeSong s(path);
        TTrackHeader& melody = s.Track(2);
        melody.Setup("Melodie", 2, 0, 0, 100, 0, nullptr, true);
        melody.ShowInMainScore = true;
        TTrackHeader& bass = s.Track(3);
        bass.Setup("Bass", 2, 1, 0, 100, 0, nullptr, true);
        bass.ShowInMainScore = true;
        bass.KeyTyp = 1;
        int index = 0;
        // The last tick before bar 31, so both parts span exactly the 30 bars of the song. The
        // ticks here still count 96 to the quarter.
        const std::int32_t end = s.TaktArtList->BarToTick(SongBars + 1) - 1;
        TPart& m = *melody.AddPart("A", 0, end, 2, SongBars, 0, index);
        TPart& b = *bass.AddPart("A", 0, end, 2, SongBars, 0, index);
        for (int bar = 0; bar < SongBars; ++bar) {
            const std::int32_t at = s.TaktArtList->BarToTick(bar + 1);
            // Eight eighths of 48 ticks, each sounding for 40. The pitch starts three semitones
            // higher in each bar and wraps within 67 to 78: bar 0 begins at 67, bar 1 at 70. This
            // makes the pages differ from one another when they are rasterised.
            for (int e = 0; e < 8; ++e)
                m.NoteList.InsertNoteEvent(at + e * 48, at + e * 48 + 40, 144, 67 + (bar * 3 + e) % 12, 100, 0, 0, 0,
                                           false, nullptr, nullptr);
            // The fourth quarter of every second bar lasts 130 ticks instead of 90. It starts at
            // 288 and ends at 418, which is 34 ticks past the bar line at 384, and so needs a tie.
            for (int q = 0; q < 4; ++q)
                b.NoteList.InsertNoteEvent(at + q * 96, at + q * 96 + (q == 3 && bar % 2 ? 130 : 90), 144,
                                           43 + (bar + q) % 7, 100, 0, 0, 0, false, nullptr, nullptr);
        }
        // Only note-on messages (status 144) get attributes. Extract 0 has voice 1, extract 1
        // voice 2 and extract 2 voice 3, so after a reordering each value tells which extract it
        // came from. Slot 7 with value 9 shows that numbers without an extract are left alone.
        for (const auto& e : m.NoteList)
            for (TMidiMsg& msg : e->Messages)
                if (msg.Status == 144)
                    for (int part : {0, 1, 2, 7})
                        msg.EnsureAttributes().SetVoice(part, part == 7 ? 9 : part + 1, false);
        TScoreData* main = s.GetScoreData(0);
        s.ArrangeList[0]->Name = "A";
        // Both further extracts are copies of the main layout: "B" is limited to bars 1 to 17, and
        // "Q" is turned on its side.
        if (extracts) {
            auto shorter = TScoreData::CreateCopy(*main);
            shorter->Fields.SetSingleRange(1, ExtractBars);
            s.ArrangeList.Add(std::make_unique<TRegisterObject>("B", ScoreRegister, std::move(shorter)));
            auto landscape = TScoreData::CreateCopy(*main);
            landscape->Portrait = false;
            // The orientation flag and the paper size are stored separately, so a landscape layout
            // needs the swapped sides as well as Portrait set to false.
            std::swap(landscape->PWith, landscape->PHeight);
            s.ArrangeList.Add(std::make_unique<TRegisterObject>("Q", ScoreRegister, std::move(landscape)));
        }
        // Must follow the notes, which were placed at 96 ticks a quarter. At 480 a step of 48
        // would be a tenth of a quarter and no longer an eighth.
        s.SetResolution(480);
        SaveSongBinary(path, SongBinaryVersion, s);
        return path;
    }

    TTapeSong& openScoreSong(bool extracts = true)
    {
        // The returned song is the one the window loaded from the file; the object built in
        // scoreSong is gone by then.
        orv->OpenFile(scoreSong("Partitur.tsn", extracts), false, false);
        TTapeSong* s = orv->ShownSong();
        EXPECT_NE(s, nullptr);
        showScorePage();
        return *s;
    }

    // The song opened in the score view with the real notation pane, the
    // window shown; the pane (none when missing).
    TScoreForm* showScoreView(TTapeSong*& song)
    {
        // An empty factory makes the window build its real notation pane. It has to be cleared
        // before the score page is shown, because that is when the pane is made.
        orv->MakeScorePane = nullptr;
        song = &openScoreSong(false);
        auto* pane = dynamic_cast<TScoreForm*>(orv->findChild<QWidget*>("TScoreForm"));
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        return pane;
    }

    // The pages of a register's layout as the writer draws them.
    int pagesOf(TTapeSong& s, int reg)
    {
        // Paging is done on a copy, so that counting leaves the song's own layout untouched.
        auto copy = TScoreData::CreateCopy(*s.ArrangeList[reg]->ScoreData);
        scoredraw::TScorePages pages(s, *copy, reg, scoredraw::PrinterPixelsPerInch, 1.0);
        return pages.PageCount;
    }

    // The pages of a register's layout as the page view breaks them.
    int viewPagesOf(TTapeSong& s, int reg)
    {
        // The view works on this copy, which is declared first so that it outlives the view.
        // ShowLayout only hands the layout over; the pages are counted after ApplyLayout has
        // broken it.
        auto copy = TScoreData::CreateCopy(*s.ArrangeList[reg]->ScoreData);
        TScoreThumbNailView view(nullptr, copy->PWith, copy->PHeight);
        view.ShowLayout(&s, reg, copy.get());
        view.ApplyLayout();
        return view.PageCount();
    }

    // A PDF-format printer (first) and two of the print system's kinds.
    void injectPrinters(const std::string& output)
    {
        // The tests rely on the order of the list: index 0 prints into the given file, 1 is
        // offline, and 2 has nothing but a name and so reports no status.
        plat::PrinterInfo pdf;
        pdf.Name = "PDF";
        pdf.Status = plat::PrinterInfo::State::Ready;
        pdf.QueuedJobs = 2;
        pdf.MakeAndModel = "Generic PDF Printer";
        pdf.Location = "Büro 2";
        pdf.PaperWidth = 4960;
        pdf.PaperHeight = 7016;
        pdf.OutputFile = output;
        plat::PrinterInfo offline;
        offline.Name = "Keller";
        offline.Status = plat::PrinterInfo::State::Offline;
        offline.MakeAndModel = "Laser 5";
        plat::PrinterInfo silent;
        silent.Name = "Stumm";
        plat::SetPrinterListForTests(std::vector<plat::PrinterInfo>{pdf, offline, silent});
    }

    // Prints through the print command with a range and copies set in the
    // dialog's controls; returns the rasterised pages of what was printed.
    std::vector<std::string> print(const std::string& from, const std::string& to, int copies, bool collate,
                                   bool all = false)
    {
        const std::string out = home.file("printed.pdf");
        // An earlier result is deleted first, so a print that fails gives no pages instead of
        // those of the previous call.
        fs::remove(out);
        injectPrinters(out);
        orv->OnDialog = [&](plat::Form& f) {
            auto& d = static_cast<TZorPrinterDlg&>(f);
            // The zero timer runs from the dialog's own event loop, so the clicks arrive once the
            // dialog is open. The values are captured by copy, and the timer is dropped should the
            // dialog be destroyed first.
            QTimer::singleShot(0, &d, [&d, from, to, copies, collate, all] {
                QTest::mouseClick(all ? d.PrintAllCheck : d.PrintPageCheck, Qt::LeftButton);
                d.FromEdit->setText(QString::fromStdString(from));
                d.ToEdit->setText(QString::fromStdString(to));
                d.CopiesEdit->setText(QStringLiteral("1"));
                // The count starts at 1 and is raised with the button as a user would do it: two
                // copies take one click. This comes before the collate box, which is enabled only
                // from two copies on.
                for (int i = 1; i < copies; ++i)
                    QTest::mouseClick(d.nPageUpBttn, Qt::LeftButton);
                // A click toggles the box, so it is sent only when the present state differs from
                // the wanted one.
                if (d.SortCheckBox->Checked != collate)
                    QTest::mouseClick(d.SortCheckBox, Qt::LeftButton);
                QTest::mouseClick(d.PrintBtn, Qt::LeftButton);
            });
        };
        QTest::mouseClick(orv->Button("ShowPrintBttn"), Qt::LeftButton);
        // The handler refers to locals of this method and must not stay installed after the
        // return.
        orv->OnDialog = nullptr;
        return rasterPages(out, home.file("page"));
    }
};

TEST_F(ScoreMenuTest, TheMenuListsTheRegistersAndEnablesTheExtractCommands)
{
    TTapeSong& s = openScoreSong();
    QMenu* menu = orv->ScoreMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    // Three registers followed by nine fixed entries: a separator, five extract commands, a second
    // separator, and the two commands for the order and the PDF.
    ASSERT_EQ(items.size(), 3 + 9);
    EXPECT_EQ(items[0]->text(), QString("A"));
    EXPECT_EQ(items[1]->text(), QString("B"));
    EXPECT_EQ(items[2]->text(), QString("Q"));
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4]->objectName(), QString("neuerAuszugMenu"));
    EXPECT_EQ(items[5]->objectName(), QString("ArrangesplittenMenu"));
    EXPECT_EQ(items[6]->objectName(), QString("ArrangekopierenMenu"));
    EXPECT_EQ(items[7]->objectName(), QString("ArrangelschenMenu"));
    EXPECT_EQ(items[8]->objectName(), QString("LayoutChangeMenu"));
    EXPECT_TRUE(items[9]->isSeparator());
    EXPECT_EQ(items[10]->objectName(), QString("SortScoreLayout"));
    EXPECT_EQ(items[11]->objectName(), QString("writePDF_PatchMenu"));
    EXPECT_EQ(orv->ItemCaption("SortScoreLayout"), GetLangText(1157, "") + "...");
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_TRUE(orv->ItemEnabled("SortScoreLayout"));
    EXPECT_TRUE(orv->ItemEnabled("writePDF_PatchMenu"));
    // The commands on the notation pane's layout wait for the pane.
    for (const char* n : {"neuerAuszugMenu", "ArrangesplittenMenu", "ArrangekopierenMenu", "ArrangelschenMenu",
                          "LayoutChangeMenu"})
        EXPECT_FALSE(orv->ItemEnabled(n)) << n;
    // The layout presets of "Layout.ini" in the new-extract submenu.
    std::vector<std::string> sections;
    (void)ListScoreLayouts(sections);
    ASSERT_FALSE(sections.empty());
    ASSERT_NE(items[4]->menu(), nullptr);
    ASSERT_EQ(items[4]->menu()->actions().size(), static_cast<qsizetype>(sections.size()));
    EXPECT_EQ(items[4]->menu()->actions()[0]->text().toStdString(), sections[0]);

    // Rebuilding keeps the nine fixed items and replaces the registers.
    s.ArrangeList.DeleteAndFree(2);
    // Deleting a register does not touch the menu by itself. The rebuild drops the register items
    // and leaves the fixed ones, so 12 entries become 11.
    orv->BuildScoreMenu(&s);
    EXPECT_EQ(menu->actions().size(), 2 + 9);

    // The popup the song window asks for.
    orv->OpenArrangeMenu(50, 60);
    // The call returns while the popup is still open, so the test can look at it and has to close
    // it itself.
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST_F(ScoreMenuTest, CopyAsksTheNameAndCopiesThePanesLayout)
{
    // Without the notation pane the copy waits for it and asks nothing.
    openScoreSong();
    int dialogs = 0;
    // Counts dialogs without answering them; here the count must stay at zero.
    orv->OnDialog = [&](plat::Form&) { ++dialogs; };
    orv->ArrangekopierenMenuClick();
    EXPECT_EQ(dialogs, 0);

    orv->MakeScorePane = [&](int kind) { return std::make_unique<songtest::TStubScore>(paneLog, kind); };
    // The score page is already showing, so the test goes to the tape and back to make the window
    // ask the new factory for a pane.
    orv->ShowTapeBttnClick();
    showScorePage();
    ASSERT_TRUE(orv->SongWindow()->Control().HasScoreView());
    ASSERT_TRUE(orv->ItemEnabled("ArrangekopierenMenu"));
    // The pane's layout (index 1) is the checked item.
    EXPECT_TRUE(orv->ScoreMenu()->actions()[1]->isChecked());
    // Filled while the dialog is open and compared after it has closed. The starting values differ
    // from the expected ones, so a dialog that never opened fails the checks.
    struct Seen {
        std::string Proposed;
        bool Selected = false;
        int Mode = -1;
    } seen;
    orv->OnDialog = [&](plat::Form& f) {
        auto& d = static_cast<TRenameDlg&>(f);
        QTimer::singleShot(0, &d, [&] {
            seen.Proposed = d.Edit->text().toStdString();
            seen.Selected = d.Edit->selectedText() == d.Edit->text();
            seen.Mode = d.Mode();
            d.Edit->setText(QStringLiteral("Kopie"));
            QTest::keyClick(d.Edit, Qt::Key_Return);
        });
    };
    // Emptied before each command, so an entry found afterwards can only come from that command.
    paneLog.clear();
    orv->Action("ArrangekopierenMenu")->trigger();
    EXPECT_EQ(seen.Proposed, "Extract1");
    EXPECT_TRUE(seen.Selected);
    EXPECT_EQ(seen.Mode, TRenameDlg::ModeCopyExtract);
    EXPECT_NE(std::find(paneLog.begin(), paneLog.end(), "score copy Kopie"), paneLog.end());

    // The presets of "Layout.ini" in the new-extract submenu make an extract
    // each; without any the item makes the standard extract itself.
    QAction* newExtract = orv->Action("neuerAuszugMenu");
    ASSERT_TRUE(orv->ItemEnabled("neuerAuszugMenu"));
    ASSERT_NE(newExtract->menu(), nullptr);
    const QList<QAction*> presets = newExtract->menu()->actions();
    ASSERT_FALSE(presets.isEmpty());
    paneLog.clear();
    presets.back()->trigger();
    // The pane is given the preset's position counted from 0, so the last of N presets is logged
    // as N - 1.
    const std::string made = "score newlayout " + std::to_string(presets.size() - 1);
    EXPECT_NE(std::find(paneLog.begin(), paneLog.end(), made), paneLog.end());
    bool exists = false;
    const std::string layoutFile = GetLayoutFileName(exists);
    ASSERT_TRUE(exists);
    // Leaves a file with a comment but no section. After the rebuild the item has no submenu and
    // acts itself, passing -1 in place of a preset number.
    SaveTextLines(layoutFile, {"; no presets"});
    orv->BuildScoreMenu(orv->ShownSong());
    EXPECT_EQ(newExtract->menu(), nullptr);
    paneLog.clear();
    newExtract->trigger();
    EXPECT_NE(std::find(paneLog.begin(), paneLog.end(), "score newlayout -1"), paneLog.end());

    // While the pane prints, switching extracts is refused with a message.
    auto* pane = static_cast<songtest::TStubScore*>(orv->SongWindow()->Control().ScorePane());
    pane->Printing = true;
    asked.clear();
    // Called directly instead of through the item. The refusal must give exactly one message and
    // leave the check mark where it was.
    orv->ClickScoreMenuItem(0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, GetLangTextE(12213));
    EXPECT_FALSE(orv->ScoreMenu()->actions()[0]->isChecked());
    pane->Printing = false;
    // The pane's layout decides: no voice extract of one staff, delete
    // when the layout may be deleted.
    orv->EnableExtractMenus(1, false);
    EXPECT_FALSE(orv->ItemEnabled("ArrangesplittenMenu"));
    EXPECT_FALSE(orv->ItemEnabled("ArrangelschenMenu"));
    orv->EnableExtractMenus(2, true);
    EXPECT_TRUE(orv->ItemEnabled("ArrangesplittenMenu"));
    EXPECT_TRUE(orv->ItemEnabled("ArrangelschenMenu"));

    // Cancel copies nothing.
    orv->OnDialog = [&](plat::Form& f) {
        auto& d = static_cast<TRenameDlg&>(f);
        QTimer::singleShot(0, &d, [&d] { QTest::keyClick(d.Edit, Qt::Key_Escape); });
    };
    paneLog.clear();
    orv->ArrangekopierenMenuClick();
    // "Extract1" is the proposed name, so this is the entry a copy would have left had Escape been
    // taken as a confirmation.
    EXPECT_EQ(std::find(paneLog.begin(), paneLog.end(), "score copy Extract1"), paneLog.end());
    orv->MakeScorePane = nullptr;
}

TEST_F(ScoreMenuTest, WithThePaneTheExtractCommandsAreOfferedAndTheCheckStays)
{
    // With a pane present the choice of register depends on the pane. The stub does not switch, so
    // this covers the refused change; the case without a pane, where the change succeeds and
    // clears undo, has its own test.
    TTapeSong& s = openScoreSong();
    orv->MakeScorePane = [&](int kind) { return std::make_unique<songtest::TStubScore>(paneLog, kind); };
    orv->ShowTapeBttnClick();
    showScorePage();
    ASSERT_TRUE(orv->SongWindow()->Control().HasScoreView());
    orv->BuildScoreMenu(&s);
    // The pane shows an extract (register 1), which may be deleted.
    for (const char* n : {"neuerAuszugMenu", "ArrangekopierenMenu", "ArrangesplittenMenu", "ArrangelschenMenu",
                          "LayoutChangeMenu"})
        EXPECT_TRUE(orv->ItemEnabled(n)) << n;
    // The pane shows the second register and cannot be switched: the check
    // stays there and the undo lists are kept.
    QMenu* menu = orv->ScoreMenu();
    ASSERT_TRUE(menu->actions()[1]->isChecked());
    // Gives the undo list something to lose, since a cleared list and one that was empty all along
    // would look the same.
    s.Undo->Push(std::make_unique<TUndoBasisObject>(0, 1, 1));
    ASSERT_EQ(s.Undo->UndoCount(), 1);
    menu->actions()[0]->trigger();
    EXPECT_FALSE(menu->actions()[0]->isChecked());
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    EXPECT_EQ(s.Undo->UndoCount(), 1);
    orv->MakeScorePane = nullptr;
}

TEST_F(ScoreMenuTest, OneRegisterDisablesTheListAndThePdf)
{
    openScoreSong(false);
    EXPECT_EQ(orv->ScoreMenu()->actions().size(), 1 + 9);
    EXPECT_FALSE(orv->ItemEnabled("SortScoreLayout"));
    EXPECT_FALSE(orv->ItemEnabled("writePDF_PatchMenu"));
    EXPECT_TRUE(orv->ItemVisible("writePDF_PatchMenu"));
    int dialogs = 0;
    orv->OnDialog = [&](plat::Form&) { ++dialogs; };
    // Called directly because a disabled item cannot be triggered. The handlers must refuse by
    // themselves when there is only one extract.
    orv->SortScoreLayoutClick();
    orv->writePDF_PatchMenuClick();
    EXPECT_EQ(dialogs, 0);
}

TEST_F(ScoreMenuTest, ARegisterItemSelectsThePrintedLayoutAndClearsUndo)
{
    TTapeSong& s = openScoreSong();
    // Two records and one undo leave one entry in each list, so the test can see that both the
    // undo and the redo list are cleared.
    s.Undo->Push(std::make_unique<TUndoBasisObject>(0, 1, 1));
    s.Undo->Push(std::make_unique<TUndoBasisObject>(0, 1, 1));
    (void)s.Undo->Undo();
    ASSERT_EQ(s.Undo->UndoCount(), 1);
    ASSERT_EQ(s.Undo->RedoCount(), 1);
    QMenu* menu = orv->ScoreMenu();
    // Item 2 is "Q", the landscape extract, so the song window's orientation must change together
    // with the printed register.
    menu->actions()[2]->trigger();
    EXPECT_FALSE(menu->actions()[0]->isChecked());
    EXPECT_TRUE(menu->actions()[2]->isChecked());
    EXPECT_EQ(orv->SongWindow()->Control().PrintedArrangement(), 2);
    EXPECT_EQ(s.Undo->UndoCount(), 0);
    EXPECT_EQ(s.Undo->RedoCount(), 0);
    EXPECT_FALSE(orv->SongWindow()->Control().IsPortrait());
    // The checked item again changes nothing.
    s.Undo->Push(std::make_unique<TUndoBasisObject>(0, 1, 1));
    // Choosing the register already shown must stop before the undo lists are cleared, so the
    // record pushed just now survives.
    orv->ClickScoreMenuItem(2);
    EXPECT_TRUE(menu->actions()[2]->isChecked());
    EXPECT_EQ(s.Undo->UndoCount(), 1);
    orv->ClickScoreMenuItem(0);
    EXPECT_TRUE(orv->SongWindow()->Control().IsPortrait());
    EXPECT_EQ(orv->SongWindow()->Control().PrintedArrangement(), 0);
}

TEST_F(ScoreMenuTest, CopiesArePrintedCollatedOrPagePerPage)
{
    TTapeSong& s = openScoreSong();
    ASSERT_GE(pagesOf(s, 0), 3);
    // The reference sheets. They have to differ pairwise, because otherwise a wrong order in the
    // checks below would go unnoticed.
    const std::vector<std::string> one = print("1", "3", 1, false);
    ASSERT_EQ(one.size(), 3u);
    EXPECT_FALSE(one[0] == one[1]);
    EXPECT_FALSE(one[1] == one[2]);
    EXPECT_FALSE(one[0] == one[2]);

    const std::vector<std::string> collated = print("1", "3", 2, true);
    ASSERT_EQ(collated.size(), 6u);
    // Collated copies run 1 2 3 1 2 3: sheet 4, counted from 0, is 4 % 3 = 1, the second page.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(collated[i] == one[i % 3]) << "sheet " << i;
    EXPECT_TRUE(orv->PrintJob().Collate);
    EXPECT_EQ(orv->PrintJob().Copies, 2);

    const std::vector<std::string> uncollated = print("1", "3", 2, false);
    ASSERT_EQ(uncollated.size(), 6u);
    // Uncollated copies run 1 1 2 2 3 3: sheet 3, counted from 0, is 3 / 2 = 1, again the second
    // page.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(uncollated[i] == one[i / 2]) << "sheet " << i;

    // A range beyond the score is cut to its last page; 3 to 2 prints 2.
    const int pages = pagesOf(s, 0);
    // With the end cut to the last page, a job from page 2 has one sheet fewer than the score, and
    // its first sheet is page 2.
    const std::vector<std::string> tail = print("2", "99", 1, false);
    EXPECT_EQ(orv->PrintJob().ToPage, pages);
    ASSERT_EQ(tail.size(), static_cast<std::size_t>(pages - 1));
    EXPECT_TRUE(tail[0] == one[1]);
    // When the end lies before the start, the start is lowered to the end, so one sheet comes out.
    const std::vector<std::string> reversed = print("3", "2", 1, false);
    EXPECT_EQ(orv->PrintJob().FromPage, 2);
    EXPECT_EQ(orv->PrintJob().ToPage, 2);
    ASSERT_EQ(reversed.size(), 1u);
    EXPECT_TRUE(reversed[0] == one[1]);
    // All pages: every page, the job keeping -1 and -1.
    const std::vector<std::string> all = print("2", "2", 1, false, true);
    // The fields still say 2 to 2, but the choice of all pages takes precedence over them.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(pages));
    EXPECT_EQ(orv->PrintJob().FromPage, -1);
    EXPECT_EQ(orv->PrintJob().ToPage, -1);
}

TEST_F(ScoreMenuTest, ALandscapeExtractPrintsLandscapePages)
{
    openScoreSong();
    orv->ClickScoreMenuItem(2);
    // The same path that print() writes to. The pages are not compared here, only the sizes
    // recorded in the file.
    const std::string out = home.file("printed.pdf");
    (void)print("1", "1", 1, false);
    const std::vector<std::string> sizes = pageSizes(out);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_NE(sizes[0].find("842 x 595 pts"), std::string::npos) << sizes[0];
}

TEST_F(ScoreMenuTest, ThePrintDialogOffersTheLastJobOverTheWholeScore)
{
    TTapeSong& s = openScoreSong();
    (void)print("2", "3", 1, false);
    std::string from, to;
    orv->OnDialog = [&](plat::Form& f) {
        auto& d = static_cast<TZorPrinterDlg&>(f);
        QTimer::singleShot(0, &d, [&] {
            from = d.FromEdit->text().toStdString();
            to = d.ToEdit->text().toStdString();
            QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        });
    };
    orv->Action("MenuDrucken")->trigger();
    // The previous job covered pages 2 to 3, yet the dialog starts again with page 1 to the last
    // page of the score.
    EXPECT_EQ(from, "1");
    EXPECT_EQ(to, std::to_string(pagesOf(s, 0)));
}

TEST_F(ScoreMenuTest, WithoutPrintersNothingOpensButTheMessage)
{
    openScoreSong();
    // An empty list stands for a system without any printer, so the command has to stop before it
    // makes a dialog.
    plat::SetPrinterListForTests(std::vector<plat::PrinterInfo>{});
    int dialogs = 0;
    orv->OnDialog = [&](plat::Form&) { ++dialogs; };
    asked.clear();
    orv->MenuDruckenClick();
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, GetLangTextE(12181));
    EXPECT_EQ(asked[0].Kind, 0);
}

TEST_F(ScoreMenuTest, APrinterThatCannotStartIsReportedByName)
{
    openScoreSong();
    // The folder "fehlt" is never created, so the printer cannot open its output file.
    const std::string out = home.file("fehlt/printed.pdf");
    injectPrinters(out);
    orv->OnDialog = [](plat::Form& f) {
        auto& d = static_cast<TZorPrinterDlg&>(f);
        QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.PrintBtn, Qt::LeftButton); });
    };
    asked.clear();
    orv->Action("MenuDrucken")->trigger();
    ASSERT_EQ(asked.size(), 1u);
    // "#" is the line break of the message box, so the printer's name appears on a line of its
    // own.
    EXPECT_EQ(asked[0].Text, GetLangTextE(12965) + "#PDF");
    EXPECT_FALSE(fs::exists(out));
    // A failed start must also end the printing state, since extracts cannot be switched while the
    // score prints.
    EXPECT_FALSE(orv->PrintingScore());
}

TEST_F(ScoreMenuTest, PrinterSetUpChoosesThePrinterOnlyThroughItsButton)
{
    injectPrinters(home.file("x.pdf"));
    // Sets a known starting point, so that the return to it after Cancel can be checked.
    plat::SetCurrentPrinterIndex(0);
    struct Seen {
        // The flags start as true, the opposite of what is expected, so the checks fail if the
        // handler never runs.
        int Height = 0, ButtonTop = 0;
        bool RangeShown = true, CopiesShown = true;
        std::string Caption, Status, Type, Where, OfflineStatus, SilentStatus;
    } seen;
    orv->OnDialog = [&](plat::Form& f) {
        auto& d = static_cast<TZorPrinterDlg&>(f);
        QTimer::singleShot(0, &d, [&] {
            seen.Height = d.height();
            seen.ButtonTop = d.PrintBtn->y();
            seen.RangeShown = d.RangeGroup->isVisible();
            seen.CopiesShown = d.CopiesGroup->isVisible();
            seen.Caption = d.PrintBtn->Caption();
            seen.Status = d.StatusOut->text().toStdString();
            seen.Type = d.TypeOut->text().toStdString();
            seen.Where = d.WhereOut->text().toStdString();
            // The silent printer is chosen first and the offline one last. The current printer
            // follows each choice while the dialog is open, so index 1 is current when Cancel is
            // clicked.
            d.ComboBox->ItemClick(2);
            seen.SilentStatus = d.StatusOut->text().toStdString();
            d.ComboBox->ItemClick(1);
            seen.OfflineStatus = d.StatusOut->text().toStdString();
            EXPECT_EQ(plat::CurrentPrinterIndex(), 1);
            QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        });
    };
    orv->Action("DruckerEinstellung")->trigger();
    EXPECT_EQ(seen.Height, TZorPrinterDlg::SetupHeight);
    EXPECT_EQ(seen.ButtonTop, 146);
    EXPECT_FALSE(seen.RangeShown);
    EXPECT_FALSE(seen.CopiesShown);
    EXPECT_EQ(seen.Caption, GetLangText(12964, ""));
    EXPECT_EQ(seen.Status, "Status: Ready / 2 Jobs in Queue");
    EXPECT_EQ(seen.Type, "Generic PDF Printer");
    EXPECT_EQ(seen.Where, "Büro 2");
    EXPECT_EQ(seen.SilentStatus, "no Status");
    EXPECT_EQ(seen.OfflineStatus, "Status: Offline / 0 Jobs in Queue");
    // Cancel gives back the printer current at opening and stores nothing.
    EXPECT_EQ(plat::CurrentPrinterIndex(), 0);
    // The fallback -5 is no possible index, so it cannot be mistaken for a stored value.
    EXPECT_EQ(MainSettings->GetInteger(TZorPrinterDlg::SettingPrinter, -5), 0);

    orv->OnDialog = [&](plat::Form& f) {
        auto& d = static_cast<TZorPrinterDlg&>(f);
        QTimer::singleShot(0, &d, [&d] {
            d.ComboBox->ItemClick(1);
            QTest::mouseClick(d.PrintBtn, Qt::LeftButton);
        });
    };
    orv->Action("DruckerEinstellung")->trigger();
    // Now the dialog is ended with its main button, so the choice stays current and is written to
    // the settings.
    EXPECT_EQ(plat::CurrentPrinterIndex(), 1);
    EXPECT_EQ(MainSettings->GetInteger(TZorPrinterDlg::SettingPrinter, -5), 1);

    // The next dialog opens on the stored printer; a stored index beyond
    // the list falls back to the current printer.
    MainSettings->SetInteger(TZorPrinterDlg::SettingPrinter, 7);
    int shown = -1;
    orv->OnDialog = [&](plat::Form& f) {
        auto& d = static_cast<TZorPrinterDlg&>(f);
        QTimer::singleShot(0, &d, [&] {
            shown = d.ComboBox->ItemIndex;
            QTest::keyClick(&d, Qt::Key_Escape);
        });
    };
    orv->Action("DruckerEinstellung")->trigger();
    // Index 7 lies beyond the three printers of the list, so the dialog shows printer 1, current
    // since the set-up confirmed above.
    EXPECT_EQ(shown, 1);
}

TEST_F(ScoreMenuTest, PropertiesOpenThePrintSystemsSettingsOfTheNamedPrinter)
{
    injectPrinters(home.file("x.pdf"));
    TZorPrinterDlg d(orv.get());
    d.Init(0);
    d.ComboBox->ItemClick(1);
    EXPECT_EQ(d.PrinterName(), "Keller");
    QString name, title;
    // Must be armed before the click: the click does not return until the properties dialog has
    // closed.
    modal_steps::WhenModal<QPageSetupDialog>([&](QPageSetupDialog& props) {
        EXPECT_EQ(props.objectName(), QStringLiteral("PrinterProperties"));
        name = props.property("printerName").toString();
        title = props.windowTitle();
        props.reject();
    });
    QTest::mouseClick(d.EigenschaftenBtn, Qt::LeftButton);
    EXPECT_EQ(name, QString("Keller"));
    EXPECT_EQ(title, QString("Keller"));
}

// The paper confirmed in the printer's properties dialog is the paper of
// the next job to that printer.
TEST_F(ScoreMenuTest, PaperChosenInThePrinterPropertiesReachesTheJob)
{
    openScoreSong();
    const std::string out = home.file("printed.pdf");
    fs::remove(out);
    injectPrinters(out);
    std::string printer, chosen;
    orv->OnDialog = [&](plat::Form& f) {
        // Three levels run inside one another: the print command waits for the print dialog, whose
        // handler opens the properties dialog, which is answered by the inner handler. Only after
        // that one is accepted does the outer handler go on to choose page 1 and print.
        auto& d = static_cast<TZorPrinterDlg&>(f);
        QTimer::singleShot(0, &d, [&] {
            printer = d.PrinterName();
            modal_steps::WhenModal<QPageSetupDialog>([&](QPageSetupDialog& props) {
                auto* sizes = props.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                if (sizes) {
                    // Matched by its beginning, because the entry's text may continue after the
                    // name of the format.
                    sizes->setCurrentIndex(sizes->findText(QStringLiteral("A5"), Qt::MatchStartsWith));
                    chosen = sizes->currentText().toStdString();
                }
                props.accept();
            });
            QTest::mouseClick(d.EigenschaftenBtn, Qt::LeftButton);
            QTest::mouseClick(d.PrintPageCheck, Qt::LeftButton);
            d.FromEdit->setText(QStringLiteral("1"));
            d.ToEdit->setText(QStringLiteral("1"));
            QTest::mouseClick(d.PrintBtn, Qt::LeftButton);
        });
    };
    QTest::mouseClick(orv->Button("ShowPrintBttn"), Qt::LeftButton);
    orv->OnDialog = nullptr;
    EXPECT_EQ(printer, "PDF");
    // The string stays empty when the combo box is not found, so this stops the test before a page
    // size is blamed on the wrong cause.
    ASSERT_TRUE(chosen.starts_with("A5")) << chosen;
    const std::vector<std::string> sizes = pageSizes(out);
    ASSERT_EQ(sizes.size(), 1u);
    // A5 in whole points.
    EXPECT_NE(sizes[0].find("420 x 595 pts"), std::string::npos) << sizes[0];
}

TEST_F(ScoreMenuTest, TheJobsPageRangeIsKeptWithinTheScore)
{
    injectPrinters(home.file("x.pdf"));
    struct Case {
        const char* From;
        const char* To;
        int Pages, WantFrom, WantTo;
    };
    // Rows are from, to, page count and the expected range. The end is brought into 1 to the page
    // count, then the start is held between 1 and that end: 5 to 3 becomes 3 to 3, and 2 to 20 of
    // 8 becomes 2 to 8. Text that is no number counts as 1. So does 99999999999, which does not
    // fit an int; had it been cut to the range it would give 4.
    const Case cases[] = {
        {"5", "3", 10, 3, 3}, {"2", "20", 8, 2, 8}, {"1", "0", 8, 1, 1},
        {"abc", "x", 5, 1, 1}, {"-4", "2", 5, 1, 2}, {"99999999999", "4", 5, 1, 4},
    };
    for (const Case& c : cases) {
        TZorPrinterDlg d(orv.get());
        d.Init(1);
        // The job starts as a page range, so StoreJob reads the two fields and not the choice of
        // all pages.
        d.LoadJob(TPrintJob{false, 1, 1, 1, false});
        d.FromEdit->setText(c.From);
        d.ToEdit->setText(c.To);
        TPrintJob job;
        d.StoreJob(job, c.Pages);
        EXPECT_FALSE(job.AllPages);
        EXPECT_EQ(job.FromPage, c.WantFrom) << c.From << " " << c.To;
        EXPECT_EQ(job.ToPage, c.WantTo) << c.From << " " << c.To;
    }
}

TEST_F(ScoreMenuTest, CopiesNeverFallBelowOneAndCollateNeedsTwo)
{
    injectPrinters(home.file("x.pdf"));
    TZorPrinterDlg d(orv.get());
    d.Init(1);
    // A job over all pages with one copy: the range fields are disabled, and so is the collate
    // box, since a single copy has no order.
    d.LoadJob(TPrintJob{true, -1, -1, 1, false});
    EXPECT_FALSE(d.FromEdit->isEnabled());
    EXPECT_FALSE(d.SortCheckBox->isEnabled());
    QTest::mouseClick(d.nPageDownBttn, Qt::LeftButton);
    EXPECT_EQ(d.CopiesEdit->text(), QString("1"));
    EXPECT_FALSE(d.SortCheckBox->isEnabled());
    QTest::mouseClick(d.nPageUpBttn, Qt::LeftButton);
    EXPECT_EQ(d.CopiesEdit->text(), QString("2"));
    EXPECT_TRUE(d.SortCheckBox->isEnabled());
    // One of the two pictures is shown at a time, following the box. isVisibleTo is used because
    // the dialog itself is never shown in this test.
    EXPECT_FALSE(d.SortedPicture->isVisibleTo(&d));
    EXPECT_TRUE(d.UnsortedPicture->isVisibleTo(&d));
    QTest::mouseClick(d.SortCheckBox, Qt::LeftButton);
    EXPECT_TRUE(d.SortedPicture->isVisibleTo(&d));
    EXPECT_FALSE(d.UnsortedPicture->isVisibleTo(&d));
    QTest::mouseClick(d.PrintPageCheck, Qt::LeftButton);
    EXPECT_TRUE(d.FromEdit->isEnabled());
    EXPECT_TRUE(d.ToEdit->isEnabled());
    // Text that is no number does not keep the old count of 2: one step up from it gives 1.
    d.CopiesEdit->setText(QStringLiteral("x"));
    QTest::mouseClick(d.nPageUpBttn, Qt::LeftButton);
    EXPECT_EQ(d.CopiesEdit->text(), QString("1"));
}

// ------------------------------------------------ PDF of extracts

class PdfOfExtracts : public ScoreMenuTest {
protected:
    // Runs the PDF command; steps act on the open dialog and must end it.
    void run(const std::function<void(TPDFPatchDLG&)>& steps)
    {
        // The steps are captured by reference, which holds because trigger() returns only after
        // the dialog has closed. The handler is removed right afterwards.
        orv->OnDialog = [&](plat::Form& f) {
            auto& d = static_cast<TPDFPatchDLG&>(f);
            QTimer::singleShot(0, &d, [&d, &steps] { steps(d); });
        };
        orv->Action("writePDF_PatchMenu")->trigger();
        orv->OnDialog = nullptr;
    }
    static void tick(TPDFPatchDLG& d, std::initializer_list<int> lines)
    {
        // All ticks are cleared first, so exactly the given lines are ticked whatever the dialog
        // or an earlier step had set.
        for (int i = 0; i < d.ArrangenListBox->count(); ++i)
            d.ArrangenListBox->item(i)->setCheckState(Qt::Unchecked);
        for (int l : lines)
            d.ArrangenListBox->item(l)->setCheckState(Qt::Checked);
    }
    std::vector<std::string> savePaths;
    // Replaces the save dialog. The same path is returned for each question, and the names
    // proposed are collected so that tests can check how often and with what they were asked.
    void answerSavePath(const std::string& path)
    {
        orv->AskSavePath = [this, path](const std::string&, const std::string& proposed, const std::string&) {
            savePaths.push_back(proposed);
            return path;
        };
    }
};

TEST_F(PdfOfExtracts, TwoExtractsGiveTheirPagesOnA4)
{
    TTapeSong& s = openScoreSong();
    // Counted with the page view, because the PDF takes over the view's page breaks.
    const int a = viewPagesOf(s, 0), b = viewPagesOf(s, 1);
    ASSERT_GE(a, 2);
    ASSERT_GE(b, 1);
    answerSavePath(home.file("Score.txt"));
    int result = 0;
    std::vector<std::string> lines;
    run([&](TPDFPatchDLG& d) {
        for (int i = 0; i < d.ArrangenListBox->count(); ++i)
            lines.push_back(d.ArrangenListBox->item(i)->text().toStdString());
        // No line was clicked: the file is written without a preview.
        EXPECT_EQ(d.View(), nullptr);
        tick(d, {0, 1});
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        // Read in the same step as the click, while the dialog still exists.
        result = d.ModalResult();
    });
    EXPECT_EQ(result, plat::mrOk);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "A  (A4 - " + GetLangText(9325, "") + ")");
    EXPECT_EQ(lines[2], "Q  (A4 - " + GetLangText(9326, "") + ")");
    ASSERT_EQ(savePaths.size(), 1u);
    // The proposal is the song's own file name, "Partitur.tsn", with the ending exchanged.
    EXPECT_EQ(savePaths[0], home.file("Partitur.pdf"));
    // "Score.txt" is written as "Score.pdf".
    const std::string pdf = home.file("Score.pdf");
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(home.file("Score.txt")));
    const std::vector<std::string> sizes = pageSizes(pdf);
    ASSERT_EQ(sizes.size(), static_cast<std::size_t>(a + b));
    for (const std::string& size : sizes)
        EXPECT_NE(size.find("595 x 842 pts"), std::string::npos) << size;
    EXPECT_EQ(infoField(pdf, "PDF version"), "1.4");
    EXPECT_EQ(infoField(pdf, "Creator"), "Tessil");
    // Each extract's pages in list order, the second beginning on a page of
    // its own: the last pages are those of "B" written alone.
    const std::vector<std::string> raster = rasterPages(pdf, home.file("pdfpage"));
    ASSERT_EQ(raster.size(), static_cast<std::size_t>(a + b));
    answerSavePath(home.file("B.pdf"));
    // "B" is written once more by itself to obtain reference pages for the second half of the
    // joint file.
    run([&](TPDFPatchDLG& d) {
        tick(d, {1});
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    const std::vector<std::string> alone = rasterPages(home.file("B.pdf"), home.file("bpage"));
    ASSERT_EQ(alone.size(), static_cast<std::size_t>(b));
    // Page p of "B" alone must equal page a + p of the joint file, byte for byte after
    // rasterising.
    for (int p = 0; p < b; ++p)
        EXPECT_TRUE(raster[static_cast<std::size_t>(a + p)] == alone[static_cast<std::size_t>(p)]) << p;
    // The page just before is still the last one of "A", which shows that the second extract
    // begins where the counts say.
    EXPECT_FALSE(raster[static_cast<std::size_t>(a - 1)] == alone[0]);
    // The song is only read.
    EXPECT_EQ(s.ArrangeList.Count(), 3);
    EXPECT_FALSE(s.Modified);
}

// The file takes the pages as the page view breaks them: with a page break
// at every fifth bar no page holds more than four bars, and the file has
// the page view's page count.
TEST_F(PdfOfExtracts, ThePdfHasThePageViewsPagesAndBreaks)
{
    TTapeSong& s = openScoreSong();
    TScoreData& layout = *s.ArrangeList[0]->ScoreData;
    const int plain = viewPagesOf(s, 0);
    // Breaks go to bars 5, 9, 13 and so on up to 29, seven in all. Pages thus hold bars 1 to 4, 5
    // to 8 and so on, with bars 29 and 30 at the end.
    for (int bar = 5; bar <= SongBars; bar += 4)
        layout.GlobalGrafics.InsertSymbol(s.TaktArtList->BarToTick(bar), 0, 0, 242, 0, 10, 0, 43, nullptr);
    const int pages = viewPagesOf(s, 0);
    // The count has to grow, because otherwise the symbols had no effect and the checks below
    // would prove nothing.
    ASSERT_GT(pages, plain);
    // The view stores the page breaks in the layout it is given, so the bars of each page can be
    // read from this copy after ApplyLayout.
    auto copy = TScoreData::CreateCopy(layout);
    TScoreThumbNailView view(nullptr, copy->PWith, copy->PHeight);
    view.ShowLayout(&s, 0, copy.get());
    view.ApplyLayout();
    for (const auto& page : copy->Pages)
        EXPECT_LE(page->LastBar - page->FirstBar + 1, 4);
    const std::string pdf = home.file("Umbruch.pdf");
    answerSavePath(pdf);
    run([&](TPDFPatchDLG& d) {
        tick(d, {0});
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(pageSizes(pdf).size(), static_cast<std::size_t>(pages));
}

TEST_F(PdfOfExtracts, ALandscapeExtractIsLandscapeThroughout)
{
    TTapeSong& s = openScoreSong();
    const int q = pagesOf(s, 2);
    ASSERT_GE(q, 2);
    // A path without an ending gets ".pdf" added.
    answerSavePath(home.file("Quer"));
    run([&](TPDFPatchDLG& d) {
        tick(d, {2});
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    const std::string pdf = home.file("Quer.pdf");
    const std::vector<std::string> sizes = pageSizes(pdf);
    ASSERT_EQ(sizes.size(), static_cast<std::size_t>(q));
    for (const std::string& size : sizes)
        EXPECT_NE(size.find("842 x 595 pts"), std::string::npos) << size;
}

TEST_F(PdfOfExtracts, RefusedChoicesKeepTheDialogOpen)
{
    openScoreSong();
    answerSavePath(home.file("nie.pdf"));
    struct Seen {
        std::string Text;
        int Result;
    };
    std::vector<Seen> seen;
    run([&](TPDFPatchDLG& d) {
        tick(d, {});
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        seen.push_back({d.InfoLabel->text().toStdString(), d.ModalResult()});
        // "A" is portrait and "Q" landscape, a mixture that is refused with a different message
        // than an empty choice.
        tick(d, {0, 2});
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        seen.push_back({d.InfoLabel->text().toStdString(), d.ModalResult()});
        // "set all": every line takes the opposite of the first line's tick.
        tick(d, {1});
        QTest::mouseClick(d.Score_SetAllBttn, Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.ArrangenListBox->item(i)->checkState(), Qt::Checked);
        QTest::mouseClick(d.Score_SetAllBttn, Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.ArrangenListBox->item(i)->checkState(), Qt::Unchecked);
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Text, GetLangText(9224, ""));
    EXPECT_EQ(seen[1].Text, GetLangText(9223, ""));
    EXPECT_EQ(seen[0].Result, plat::mrNone);
    EXPECT_EQ(seen[1].Result, plat::mrNone);
    // Both refusals come before the question for a path, so no save dialog was asked for.
    EXPECT_TRUE(savePaths.empty());
    EXPECT_FALSE(fs::exists(home.file("nie.pdf")));
}

// A name chosen with another ending is written with ".pdf": when that file
// exists the save dialog is asked again proposing it, so the question about
// replacing names the file replaced; cancelling there writes nothing.
TEST_F(PdfOfExtracts, AnExistingPdfOfAnotherNameIsAskedForUnderItsOwnName)
{
    openScoreSong();
    const std::string pdf = home.file("Score.pdf");
    writeText(pdf, "old");
    // The answers are used up in order: first the name with the other ending, then an empty path,
    // which stands for a cancelled dialog.
    std::deque<std::string> answers{home.file("Score.txt"), ""};
    orv->AskSavePath = [&](const std::string&, const std::string& proposed, const std::string&) {
        savePaths.push_back(proposed);
        const std::string a = answers.front();
        answers.pop_front();
        return a;
    };
    int result = -1;
    run([&](TPDFPatchDLG& d) {
        tick(d, {1});
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        // Taken before the Cancel click, which would set a result of its own. It shows that the
        // cancelled save dialog left the PDF dialog open.
        result = d.ModalResult();
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(result, plat::mrNone);
    ASSERT_EQ(savePaths.size(), 2u);
    EXPECT_EQ(savePaths[1], pdf);
    EXPECT_EQ(fs::file_size(pdf), 3u); // still the old file
    // Confirming the proposed name replaces the file.
    savePaths.clear();
    answers = {home.file("Score.txt"), pdf};
    run([&](TPDFPatchDLG& d) {
        tick(d, {1});
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        result = d.ModalResult();
    });
    EXPECT_EQ(result, plat::mrOk);
    ASSERT_EQ(savePaths.size(), 2u);
    // The old file held the three bytes of "old", so a larger one must have replaced it.
    EXPECT_GT(fs::file_size(pdf), 3u);
    EXPECT_EQ(infoField(pdf, "PDF version"), "1.4");
    EXPECT_FALSE(fs::exists(home.file("Score.txt")));
}

TEST_F(PdfOfExtracts, AFileThatCannotBeWrittenIsNamedAndLeavesNothing)
{
    openScoreSong();
    // The folder does not exist. Writing must fail without creating it.
    const std::string bad = home.file("fehlt/Score.pdf");
    answerSavePath(bad);
    int result = -1;
    asked.clear();
    run([&](TPDFPatchDLG& d) {
        tick(d, {1});
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        result = d.ModalResult();
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(result, plat::mrNone);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].Text.find(bad), std::string::npos);
    EXPECT_NE(asked[0].Text.find(GetLangText(9327, "")), std::string::npos);
    EXPECT_FALSE(fs::exists(home.file("fehlt")));
    // Searches each ending for ".pdf" instead of comparing it, so a temporary file whose ending
    // merely starts with it is found too.
    for (const auto& e : fs::directory_iterator(home.path()))
        EXPECT_EQ(e.path().extension().string().find(".pdf"), std::string::npos) << e.path();
}

// A path holding "#" (the message box's line break) shows whole: it is the
// second line, after the message's first "#".
TEST_F(PdfOfExtracts, APathWithAHashIsReportedWhole)
{
    openScoreSong();
    const std::string bad = home.file("Nr#2/Score.pdf");
    answerSavePath(bad);
    asked.clear();
    run([&](TPDFPatchDLG& d) {
        tick(d, {1});
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    });
    ASSERT_EQ(asked.size(), 1u);
    const std::string& text = asked[0].Text;
    // Only the first "#" separates the message from the path. What follows, including the "#" in
    // "Nr#2", has to arrive unchanged.
    const std::size_t hash = text.find('#');
    ASSERT_NE(hash, std::string::npos);
    EXPECT_EQ(text.substr(0, hash), GetLangTextE(9327));
    EXPECT_EQ(text.substr(hash + 1), bad);
    // The same text is put into a real message box, to check that its second line does not split
    // at the later "#".
    TZorMessageDlg box;
    box.Prepare("Info", text, 0);
    EXPECT_EQ(box.Text2->text().toStdString(), bad);
}

TEST_F(PdfOfExtracts, TheClickedExtractIsPreviewedOnPlainPaper)
{
    openScoreSong();
    answerSavePath(home.file("Vorschau.pdf"));
    QImage page;
    double zoom = 0;
    int paperX = 0, paperY = 0;
    run([&](TPDFPatchDLG& d) {
        EXPECT_EQ(d.View(), nullptr);
        const QRect r = d.ArrangenListBox->visualItemRect(d.ArrangenListBox->item(1));
        QTest::mouseClick(d.ArrangenListBox->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_NE(d.View(), nullptr);
        // Image, zoom and paper position are taken while the dialog is open; the pixels are
        // checked after it has closed.
        page = d.View()->grab().toImage();
        zoom = d.View()->ViewZoom();
        ASSERT_TRUE(d.View()->GetPageScreenOrigin(0, paperX, paperY));
        tick(d, {1});
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    ASSERT_FALSE(page.isNull());
    ASSERT_GT(zoom, 0);
    // Grey surround at the corner, the plain paper inside, notes in black.
    EXPECT_EQ(page.pixelColor(1, 1), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(page.pixelColor(paperX + 3, paperY + 3), QColor(0xFF, 0xFC, 0xF7));
    // Counts clearly dark pixels. More than 200 of them show that staffs and notes were drawn and
    // not just an empty sheet.
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 64 ? 1 : 0;
    EXPECT_GT(dark, 200);
    EXPECT_TRUE(fs::exists(home.file("Vorschau.pdf")));
}

// ------------------------------------------------ extract order

TEST_F(ScoreMenuTest, ANewOrderRenumbersTheAttributesAndClearsUndo)
{
    TTapeSong& s = openScoreSong();
    // Without a record beforehand, the check that undo was cleared would pass trivially.
    s.Undo->Push(std::make_unique<TUndoBasisObject>(0, 1, 1));
    std::vector<std::string> shown;
    orv->OnDialog = [&](plat::Form& f) {
        auto& d = static_cast<TSortScoreLayoutDlg&>(f);
        QTimer::singleShot(0, &d, [&] {
            TZorScrollListBox& l = *d.ArrangeListBox;
            shown.push_back(d.NameEdit->text().toStdString());
            // Drag C to the top.
            auto centre = [&](int row) { return l.visualItemRect(l.item(row)).center(); };
            // Row 2 holds "Q". The list takes a moment before a press turns into a drag, so the
            // test waits up to two seconds for IsMoving and then moves row by row to the top.
            QTest::mousePress(l.viewport(), Qt::LeftButton, {}, centre(2));
            QTRY_VERIFY_WITH_TIMEOUT(l.IsMoving(), 2000);
            QTest::mouseMove(l.viewport(), centre(1));
            QTest::mouseMove(l.viewport(), centre(0));
            QTest::mouseRelease(l.viewport(), Qt::LeftButton, {}, centre(0));
            // Rename the extract now second.
            QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, centre(1));
            shown.push_back(d.NameEdit->text().toStdString());
            d.NameEdit->selectAll();
            QTest::keyClicks(d.NameEdit, "Alt");
            for (int i = 0; i < l.count(); ++i)
                shown.push_back(l.item(i)->text().toStdString());
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        });
    };
    orv->Action("SortScoreLayout")->trigger();
    // The first two entries are the name field at opening and after the click on the second row,
    // both "A". The other three are the list's lines before OK.
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "A", "Q", "Alt", "B"}));
    ASSERT_EQ(s.ArrangeList.Count(), 3);
    EXPECT_EQ(s.ArrangeList[0]->Name, "Q");
    EXPECT_EQ(s.ArrangeList[1]->Name, "Alt");
    EXPECT_EQ(s.ArrangeList[2]->Name, "B");
    EXPECT_FALSE(s.ArrangeList[0]->ScoreData->Portrait);
    // Q was number 2 (voice 3), A number 0 (voice 1), B number 1 (voice 2);
    // number 7 names no extract and keeps its value.
    int notes = 0;
    for (const auto& p : s.Track(2).Parts)
        for (const auto& e : p->NoteList)
            for (const TMidiMsg& m : e->Messages)
                if (m.Status == 144 && m.Attributes) {
                    // Counting the notes met, 30 bars of 8, makes sure the voice checks really ran
                    // on each of them.
                    ++notes;
                    EXPECT_EQ(m.Attributes->GetVoice(0), 3);
                    EXPECT_EQ(m.Attributes->GetVoice(1), 1);
                    EXPECT_EQ(m.Attributes->GetVoice(2), 2);
                    EXPECT_EQ(m.Attributes->GetVoice(7), 9);
                }
    EXPECT_EQ(notes, SongBars * 8);
    EXPECT_TRUE(s.Modified);
    EXPECT_EQ(s.Undo->UndoCount(), 0);
    EXPECT_EQ(s.Undo->RedoCount(), 0);
    QMenu* menu = orv->ScoreMenu();
    EXPECT_EQ(menu->actions()[0]->text(), QString("Q"));
    // The check stands on the first position, which now belongs to another extract than before.
    EXPECT_TRUE(menu->actions()[0]->isChecked());

    // Cancel leaves the song as it is.
    orv->OnDialog = [&](plat::Form& f) {
        auto& d = static_cast<TSortScoreLayoutDlg&>(f);
        QTimer::singleShot(0, &d, [&d] {
            // The name is changed only in the dialog, and Cancel must throw it away.
            d.NameEdit->setText("X");
            QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        });
    };
    orv->SortScoreLayoutClick();
    EXPECT_EQ(s.ArrangeList[0]->Name, "Q");
}

} // namespace

namespace {

// The print dialog opened for the first time offers one copy; no help page
// covers it, so its Help button is disabled.
TEST_F(ScoreMenuTest, TheFirstPrintDialogOffersOneCopyAndNoHelp)
{
    openScoreSong();
    std::string copies;
    // Starts as true, so the check fails if the handler never runs.
    bool help = true;
    injectPrinters(home.file("x.pdf"));
    orv->OnDialog = [&](plat::Form& f) {
        auto& d = static_cast<TZorPrinterDlg&>(f);
        QTimer::singleShot(0, &d, [&] {
            copies = d.CopiesEdit->text().toStdString();
            help = d.HelpBtn->isEnabled();
            QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        });
    };
    orv->Action("MenuDrucken")->trigger();
    EXPECT_EQ(copies, "1");
    EXPECT_FALSE(help);
}
} // namespace

// The score view of the song window shows the pages of the main score in
// the page view: paper, staff lines and the title; the wheel scrolls and
// zooms, the zoom buttons zoom, and the play mark follows the play position.
TEST_F(ScoreMenuTest, TheScoreViewShowsThePagesAndFollowsWheelZoomAndPlayPosition)
{
    TTapeSong* song = nullptr;
    TScoreForm* pane = showScoreView(song);
    ASSERT_NE(pane, nullptr);
    TTapeSong& s = *song;
    ASSERT_TRUE(pane->isVisible());
    TScoreEditor& view = pane->Editor();
    TScoreData* layout = view.GetScoreData();
    ASSERT_NE(layout, nullptr);
    layout->PrintSection->Ti1 = "Tessil";
    layout->PrintSection->MT.High = 120;
    // The title was changed directly in the layout, so the view has to be told to lay out and draw
    // the pages again.
    pane->RefreshViews();
    ASSERT_GE(view.PageCount(), 1);
    ASSERT_GT(layout->Pages[0]->Lines.Count(), 0);
    // The whole first page in sight.
    view.ZoomToFit(0, false);
    // Draws at once instead of at the next pass of the event loop, so the image read below is up
    // to date.
    view.repaint();
    const QImage img = view.backingImage().convertToFormat(QImage::Format_RGB32);
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(view.GetPageScreenOrigin(0, x0, y0));
    // The zoom turns layout units into screen pixels; together with the page's origin it locates
    // each area checked below.
    const double z = view.ViewZoom();
    // Paper inside the page, the grey plane below it.
    EXPECT_EQ(img.pixel(x0 + 5, y0 + 5) & 0xFFFFFF, 0xFFFCF7u);
    const int pageBottom = y0 + static_cast<int>(layout->PHeight * z);
    // The window must leave some room below the page, or the pixel tested there would lie outside
    // the image.
    ASSERT_LT(pageBottom + 2, img.height());
    EXPECT_EQ(img.pixel(x0 + 20, pageBottom + 2) & 0xFFFFFF, 0xBBBBBBu);
    // Counts dark pixels in a rectangle that is first cut to the image, so areas reaching over the
    // edge do no harm.
    auto darkIn = [&](int l, int t, int r, int b) {
        int n = 0;
        for (int y = std::max(t, 0); y < std::min(b, img.height()); ++y)
            for (int x = std::max(l, 0); x < std::min(r, img.width()); ++x)
                if (qGray(img.pixel(x, y)) < 100)
                    ++n;
        return n;
    };
    const TPageLineObject& first = *layout->Pages[0]->Lines[0];
    const int sl = x0 + static_cast<int>(first.Left * z), st = y0 + static_cast<int>(first.Top * z);
    const int sr = x0 + static_cast<int>(first.Right * z), sb = y0 + static_cast<int>(first.Bottom * z);
    // The staff lines: dark rows across the first system.
    int rows = 0;
    // A row counts as a line when more than half of the system's width is dark in it. Notes and
    // stems never fill that much, and a staff gives at least five such rows.
    for (int y = st; y < sb; ++y) {
        int dark = 0;
        for (int x = sl; x < sr; ++x)
            dark += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
        rows += dark > (sr - sl) / 2 ? 1 : 0;
    }
    EXPECT_GE(rows, 5);
    // The title above the first system.
    const int titleY = y0 + static_cast<int>((layout->TM + layout->PrintSection->SpaceTop) * z);
    // The band reaches 130 layout units upward from the title's position, slightly more than the
    // height of 120 set above.
    EXPECT_GT(darkIn(x0, titleY - static_cast<int>(130 * z), x0 + static_cast<int>(4960 * z), titleY + 2), 10);

    // The wheel scrolls vertically, with Shift horizontally.
    const int v0 = pane->VertScrollbar().Position(), h0 = pane->HorzScrollbar().Position();
    // With the whole page in sight there may be nothing to scroll, so both bars get a large range
    // first.
    pane->VertScrollbar().SetMax(100000);
    pane->HorzScrollbar().SetMax(100000);
    // -120 is one notch of the wheel towards the user, which has to increase the position.
    orv->SongWindow()->Control().MouseWheel(-120, 0, 0, 0);
    EXPECT_GT(pane->VertScrollbar().Position(), v0);
    orv->SongWindow()->Control().MouseWheel(-120, 0, 0, keyshift::Shift);
    EXPECT_GT(pane->HorzScrollbar().Position(), h0);
    // The zoom buttons zoom by the factor.
    const double factor = view.FZoomFactor;
    orv->ZoomInBttnClick();
    // Zooming adds a fixed 0.12 instead of multiplying, so one step in and one step out lead back
    // to the same factor.
    EXPECT_NEAR(view.FZoomFactor, factor + 0.12, 1e-9);
    orv->ZoomOutBttnClick();
    EXPECT_NEAR(view.FZoomFactor, factor, 1e-9);

    // The play position moves the mark.
    orv->SongWindow()->Control().SetPlayMarker(s.TaktArtList->BarToTick(2));
    const auto mark = view.PlayMark();
    EXPECT_EQ(mark.Page, 0);
    orv->SongWindow()->Control().SetPlayMarker(s.TaktArtList->BarToTick(3));
    // Further right on its system, or on a later one (the staff names of
    // the first system leave room for fewer bars).
    const auto later = view.PlayMark();
    // Later in reading order means a lower system, or the same system further to the right.
    EXPECT_TRUE(later.Y > mark.Y || (later.Y == mark.Y && later.X > mark.X)) << later.X << "," << later.Y;
}

// The page choice of an export answered with a row (-1: Escape); the rows
// the dialog offered and the one it preselected.
struct ExportChoice {
    // Both start with values no open dialog would give, -2 because a list without a selection
    // already reports row -1. A choice that never appeared is thus recognised.
    int Rows = -1, Preselected = -2;
    std::string FirstLine;
};
void answerExportChoice(int row, ExportChoice& seen)
{
    // Only arms the answer, so it has to be called before ExportPage, which waits for the dialog.
    // The record is held by reference and must live until the dialog has been answered.
    modal_steps::WhenModal<TExportPageDlg>([row, &seen](TExportPageDlg& d) {
        seen.Rows = d.ListBox1->count();
        seen.Preselected = d.ListBox1->currentRow();
        if (seen.Rows > 0)
            seen.FirstLine = d.ListBox1->item(0)->text().toStdString();
        if (row < 0) {
            QTest::keyClick(d.ListBox1, Qt::Key_Escape);
            return;
        }
        d.ListBox1->setCurrentRow(row);
        QTest::mouseClick(d.PrintBtn, Qt::LeftButton);
    });
}

QImage clipboardImage()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A clipboard without an image gives a null image of size 0 by 0. Otherwise the pixels are
    // converted to one format for counting.
    return data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32)
                                    : QImage();
}

int darkPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

TEST_F(ScoreMenuTest, APageExportedToAFileIsLeftAsSvgOnDiskAndOnTheClipboardAndTheViewStaysAsItWas)
{
    TTapeSong* song = nullptr;
    TScoreForm* pane = showScoreView(song);
    ASSERT_NE(pane, nullptr);
    TScoreEditor& view = pane->Editor();
    ASSERT_GE(view.PageCount(), 2);
    const TScoreData& layout = *view.GetScoreData();
    // An exported page measures half the layout's units in each direction, rounded.
    const int w = zor::checkedRoundInt(layout.PWith * 0.5), h = zor::checkedRoundInt(layout.PHeight * 0.5);
    view.ZoomToFit(0, false);
    pane->VertScrollbar().SetMax(100000);
    // The view is moved away from its starting position, because a view left at 0 could not show
    // that the export puts it back.
    pane->VertScrollbar().SetPosition(40);
    view.SetScrollY(40);
    const double zoom = view.ViewZoom(), glyphs = view.Zoom;
    const int horz = pane->HorzScrollbar().Position(), vert = pane->VertScrollbar().Position();

    ExportChoice seen;
    // Row 1 is the second page; the dialog itself preselects row 0.
    answerExportChoice(1, seen);
    // The file is asked for with another ending. The export writes "Seite.svg" next to it, and the
    // name asked for is never created.
    const std::string asked = home.file("Seite.emf");
    modal_steps::WhenActiveModal([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                                 [&](QWidget* w) {
                                     auto& d = *qobject_cast<QFileDialog*>(w);
                                     d.selectFile(QString::fromStdString(asked));
                                     // accept is a protected slot of QFileDialog, so it is called
                                     // by name through Qt's meta-object system.
                                     QMetaObject::invokeMethod(&d, "accept");
                                 });
    pane->ExportPage(true);

    EXPECT_EQ(seen.Rows, view.PageCount());
    EXPECT_EQ(seen.Preselected, 0);
    EXPECT_EQ(seen.FirstLine, "1. Seite");
    EXPECT_FALSE(fs::exists(asked));
    const std::string svg = readFile(home.file("Seite.svg"));
    EXPECT_NE(svg.find("viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\""), std::string::npos);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The clipboard holds the page twice: as the very bytes of the file and, for programs that
    // take no SVG, as an image of the same size.
    EXPECT_EQ(data->data(QStringLiteral("image/svg+xml")).toStdString(), svg);
    const QImage img = clipboardImage();
    EXPECT_EQ(img.size(), QSize(w, h));
    EXPECT_GT(darkPixels(img), 500);   // the second page's systems
    EXPECT_EQ(MainSettingString(1066, ""), home.path().string());

    // Compared exactly and without a tolerance: the former values must be restored, not calculated
    // anew.
    EXPECT_EQ(view.ViewZoom(), zoom);
    EXPECT_EQ(view.Zoom, glyphs);
    EXPECT_EQ(pane->HorzScrollbar().Position(), horz);
    EXPECT_EQ(pane->VertScrollbar().Position(), vert);
}

TEST_F(ScoreMenuTest, TheEmptyCoverPageExportsBlankAtThePagesSize)
{
    TTapeSong* song = nullptr;
    TScoreForm* pane = showScoreView(song);
    ASSERT_NE(pane, nullptr);
    TScoreEditor& view = pane->Editor();
    TScoreData& layout = *view.GetScoreData();
    // Puts an empty page before the music, so row 0 is blank and row 1 is the first page with
    // staffs.
    layout.PrintSection->FirstEmpty = true;
    layout.PrintSection->Ti1 = "Tessil";
    pane->RefreshViews();
    ASSERT_GE(view.PageCount(), 2);
    const QSize size(zor::checkedRoundInt(layout.PWith * 0.5), zor::checkedRoundInt(layout.PHeight * 0.5));
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        ExportChoice seen;
        answerExportChoice(row, seen);
        // With false the page goes to the clipboard without asking for a file, so only the page
        // choice needs an answer.
        pane->ExportPage(false);
        const QImage img = clipboardImage();
        // This check matters most for the blank page: a null image has no dark pixels either, but
        // its size would be 0 by 0.
        EXPECT_EQ(img.size(), size);
        if (row == 0)
            EXPECT_EQ(darkPixels(img), 0);
        else
            EXPECT_GT(darkPixels(img), 500);
    }
}

TEST_F(ScoreMenuTest, EscapeClosesThePageChoiceAndNothingIsExported)
{
    TTapeSong* song = nullptr;
    TScoreForm* pane = showScoreView(song);
    ASSERT_NE(pane, nullptr);
    ASSERT_GE(pane->Editor().PageCount(), 2);
    // A known text is placed on the clipboard, so any export would be noticed by its
    // disappearance.
    QGuiApplication::clipboard()->setText(QStringLiteral("bleibt"));
    ExportChoice seen;
    answerExportChoice(-1, seen);
    std::string message;
    // Armed together with the Escape above, since both dialogs appear within the single ExportPage
    // call below.
    modal_steps::WhenModal<TZorMessageDlg>([&](TZorMessageDlg& d) {
        message = d.Text1->text().toStdString();
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    pane->ExportPage(true);
    EXPECT_EQ(seen.Rows, pane->Editor().PageCount());
    EXPECT_EQ(message, GetLangTextE(12185));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "bleibt");
}

TEST_F(ScoreMenuTest, EnterInTheSongWindowCommitsARetypedChordWithItsGripAsOneUndoStep)
{
    TTapeSong* song = nullptr;
    TScoreForm* pane = showScoreView(song);
    ASSERT_NE(pane, nullptr);
    TTapeSong& s = *song;
    TScoreEditor& view = pane->Editor();
    // The part from "@" on is the grip. The edit field shows only "Am", and the grip has to be
    // joined to the new name again: "D7" becomes "D7@x02210".
    TStrCounter* chord = s.ChordList.AddText(s.TaktArtList->BarToTick(2), 0, 0, "Am@x02210");
    TSymbolMsgInfos in;
    // Clears the record before the fields needed here are set, so the rest holds defined values.
    // It stands in for the hit that a click on the chord would produce.
    ClearHitRecord(in);
    in.Tick = chord->Tick;
    in.Target = chord;
    in.Text = chord->GetText();
    in.NoteList = &s.ChordList;
    TStateCanvas measure(1, 96, nullptr);
    ASSERT_GE(view.FMarkedList.MarkString(measure, in, 0, view.ViewZoom(), false, 42, 0, "Arial", mk::Chord), 0);
    ASSERT_TRUE(view.EditMarkedText());
    QLineEdit* edit = view.InPlaceEdit();
    EXPECT_EQ(edit->text(), QString("Am"));
    EXPECT_TRUE(orv->SongWindow()->Control().ScorePane()->IsTextEditing());
    // The typed text replaces "Am" entirely instead of being added to it, so the field must open
    // with its text selected.
    QTest::keyClicks(edit, "D7");
    // Enter reaches the song window through the main window's key handling.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(view.IsTextEditing());
    ASSERT_EQ(s.ChordList.Count(), 1);
    EXPECT_EQ(s.ChordList[0]->GetText(), "D7@x02210");
    ASSERT_TRUE(orv->ItemEnabled("UndoMenu"));
    orv->Action("UndoMenu")->trigger();
    // One undo brings back the old name and grip together. The chord remains, because it was added
    // to the song directly and not as an undoable step.
    ASSERT_EQ(s.ChordList.Count(), 1);
    EXPECT_EQ(s.ChordList[0]->GetText(), "Am@x02210");
}

} // namespace test_main_window_score
} // namespace
