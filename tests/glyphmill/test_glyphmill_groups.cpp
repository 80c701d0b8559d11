// The editor's lists of groups and macros: the working copy and its
// question, the group and macro commands, dragging, zoom, saving, loading.
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "glyphmill/d_EditName.h"
#include "platform/plat_Desktop.h"
#include "tests/glyphmill/glyphmill_window_fixture.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_glyphmill_groups {

// Works on three levels that the tests keep apart: the working copy of the selected macro, the
// library in memory and the file. Edits change the copy, the save-macro button or a Yes to the
// question brings the copy into the library, and the save command writes the library out. Changed
// marks the first level as unsaved, Modified the second.
class Groups : public GlyphmillWindowTest {
protected:
    // One number per group gives its count of macros: {2, 1} makes G0 with M0 and M1, and G1 with
    // M0.
    TMainForm& open(const std::vector<int>& counts)
    {
        writeLibrary(defaultLibrary(), counts);
        TMainForm& w = start();
        w.show();
        return w;
    }
    // A real click on the viewport, so the selection and the window's click handling run as for a
    // user. The row must be in view for its centre to be hit.
    static void clickRow(TZorScrollListBox* list, int row)
    {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Answers the name dialog with the text (or leaves the text) and OK.
    static void answerName(std::function<void(TEditName_Dlg&)> act)
    {
        // Must come before the command that opens the dialog, because that command does not return
        // until the dialog has closed.
        modal_steps::WhenModal<TEditName_Dlg>(std::move(act));
    }
};

TEST_F(Groups, AChangedCopyAsksNoKeepsTheLibraryYesWritesIt)
{
    TMainForm& w = open({3});
    // Only the copy takes the 77. Answer 7 is No: M0 keeps its written width of 40, the library
    // stays unmarked and the selection still moves on to M1.
    w.MacroWidthEdit->setText("77");
    EXPECT_TRUE(w.SaveMacroObjectBttn->isEnabled());
    Answers.Results = {7};
    clickRow(w.MacroListBox, 1);
    ASSERT_EQ(Answers.Shown.size(), 1u);
    EXPECT_EQ(Answers.Shown[0].Text, en(502));
    EXPECT_EQ(Answers.Shown[0].Kind, 2);
    EXPECT_EQ(w.Library()->Items(0)->Items(0)->Width, 40);
    EXPECT_FALSE(w.Library()->Modified);
    EXPECT_EQ(w.WorkingCopy()->Name, "M1");

    w.MacroWidthEdit->setText("88");
    // Answer 1 is Yes: the width goes to M1, the macro being left, and not to M2, the one clicked.
    Answers.Results = {1};
    clickRow(w.MacroListBox, 2);
    EXPECT_EQ(w.Library()->Items(0)->Items(1)->Width, 88);
    EXPECT_TRUE(w.Library()->Modified);
}

TEST_F(Groups, SavingLeavesOutTheUnsavedCopyAndAnUnchangedLibraryStaysByteIdentical)
{
    TMainForm& w = open({2, 1});
    const auto before = readBytes(defaultLibrary());
    w.SaveMenu->trigger();
    EXPECT_EQ(readBytes(defaultLibrary()), before);
    // The 99 is only in the working copy. Saving writes the library, so the file must still equal
    // the bytes read at the start.
    w.MacroWidthEdit->setText("99");
    w.SaveBttnClick();
    EXPECT_EQ(readBytes(defaultLibrary()), before);
    EXPECT_FALSE(w.Library()->Modified);
    // The copy is still unsaved at this point; with the flag cleared nothing is pending when
    // TearDown destroys the window.
    w.WorkingCopy()->Changed = false;
}

TEST_F(Groups, TheLastGroupAndTheLastMacroAreNotDeleted)
{
    TMainForm& w = open({1});
    // Both messages are answered with the default 1, the same result that confirms a deletion
    // elsewhere, and the group still has to stay.
    QTest::mouseClick(w.DelGroubBttn, Qt::LeftButton);
    QTest::mouseClick(w.DeleteMacroBttn, Qt::LeftButton);
    ASSERT_EQ(Answers.Shown.size(), 2u);
    EXPECT_EQ(Answers.Shown[0].Text, en(505));
    EXPECT_EQ(Answers.Shown[1].Text, en(511));
    EXPECT_EQ(Answers.Shown[0].Caption, en(506));
    EXPECT_EQ(w.Library()->Count(), 1);
}

TEST_F(Groups, DeletingAGroupAndAMacroAfterTheQuestion)
{
    TMainForm& w = open({2, 3});
    clickRow(w.GroupListBox, 1);
    // With M1 gone, M2 moves up to its row and becomes the working copy.
    clickRow(w.MacroListBox, 1);
    Answers.Results = {1};
    QTest::mouseClick(w.DeleteMacroBttn, Qt::LeftButton);
    EXPECT_EQ(Answers.Shown.back().Text, en(509));
    EXPECT_EQ(w.Library()->Items(1)->Count(), 2);
    EXPECT_EQ(w.WorkingCopy()->Name, "M2");
    Answers.Results = {1};
    QTest::mouseClick(w.DelGroubBttn, Qt::LeftButton);
    // Shown still holds the message about the macro, so the newest entry is read.
    EXPECT_EQ(Answers.Shown.back().Text, en(508));
    EXPECT_EQ(w.Library()->Count(), 1);
    EXPECT_EQ(w.GroupListBox->currentRow(), 0);
    EXPECT_TRUE(w.Library()->Modified);
}

TEST_F(Groups, AGroupWithoutMacrosHasNoCopySoDeleteDoesNothing)
{
    TMainForm& w = open({1, 0});
    clickRow(w.GroupListBox, 1);
    // The delete command needs a working copy. Without one it stops before its question, so no
    // message is recorded and both groups stay.
    EXPECT_EQ(w.WorkingCopy(), nullptr);
    QTest::mouseClick(w.DelGroubBttn, Qt::LeftButton);
    EXPECT_TRUE(Answers.Shown.empty());
    EXPECT_EQ(w.Library()->Count(), 2);
}

TEST_F(Groups, CopyMacroAppendsAndMarksTheLibraryAStaleEntryDoesNothing)
{
    TMainForm& w = open({2, 1});
    // The button opens the menu with one submenu for each group and in it one entry for each
    // macro. Index 1 is G1 and its entry 0 is M0.
    QTest::mouseClick(w.InsMarcroBttn, Qt::LeftButton);
    EXPECT_TRUE(w.InsCopyMacroMenuItem->isEnabled());
    QMenu* second = w.InsCopyMacroMenuItem->actions().at(1)->menu();
    ASSERT_NE(second, nullptr);
    QAction* entry = second->actions().at(0);
    w.MacroInsMenu->hide();
    // The copy goes to the end of the selected group G0, at index 2 behind its two macros. It is
    // in the library at once, and its working copy counts as changed as well.
    entry->trigger();
    EXPECT_EQ(w.Library()->Items(0)->Count(), 3);
    EXPECT_EQ(w.WorkingCopy()->Name, "M0");
    EXPECT_EQ(w.WorkingIndex(), 2);
    EXPECT_TRUE(w.WorkingCopy()->Changed);
    EXPECT_TRUE(w.Library()->Modified);
    // Answering No at closing keeps the copied macro in the library.
    w.Library()->Items(1)->Items(0)->Name = "renamed";
    // The entry was made while its source was called M0. After the renaming it no longer fits, and
    // the count of 3 shows that nothing was copied.
    entry->trigger();
    EXPECT_EQ(w.Library()->Items(0)->Count(), 3);
}

TEST_F(Groups, EmptyAndCopiedGroupsAndTheNameDialogKeepingItsText)
{
    TMainForm& w = open({1});
    answerName([](TEditName_Dlg& d) {
        EXPECT_EQ(d.GroupNameEdit->text().toStdString(), "Noname");
        d.GroupNameEdit->setText("Alpha");
        QTest::mouseClick(d.OkBttn, Qt::LeftButton);
    });
    // A new group is not quite empty: it comes with one macro named "Noname", so a working copy
    // can exist.
    w.InsEmptyGroupMenuItem->trigger();
    ASSERT_EQ(w.Library()->Count(), 2);
    EXPECT_EQ(w.Library()->Items(1)->Name, "Alpha");
    EXPECT_EQ(w.Library()->Items(1)->Items(0)->Name, "Noname");
    EXPECT_EQ(w.GroupListBox->currentRow(), 1);
    // The dialog offers the name entered last time. An emptied name is accepted and becomes "x".
    answerName([](TEditName_Dlg& d) {
        EXPECT_EQ(d.GroupNameEdit->text().toStdString(), "Alpha");
        d.GroupNameEdit->clear();
        d.SetModalResult(1);
    });
    w.InsEmptyGroupMenuItem->trigger();
    EXPECT_EQ(w.Library()->Items(2)->Name, "x");

    QTest::mouseClick(w.InsGroupBttn, Qt::LeftButton);
    w.GroupInsMenu->hide();
    EXPECT_TRUE(w.InsCopyGroupMenuItem->isEnabled());
    answerName([](TEditName_Dlg& d) {
        d.GroupNameEdit->setText("Copy");
        d.SetModalResult(1);
    });
    // Entry 0 copies the first group G0 with its one macro. The copy is added at the end as index
    // 3, behind the two groups made above.
    w.InsCopyGroupMenuItem->actions().at(0)->trigger();
    ASSERT_EQ(w.Library()->Count(), 4);
    EXPECT_EQ(w.Library()->Items(3)->Name, "Copy");
    EXPECT_EQ(w.Library()->Items(3)->Count(), 1);

    // The text is changed before aborting, so an unchanged name shows that the edit was thrown
    // away.
    answerName([](TEditName_Dlg& d) {
        d.GroupNameEdit->setText("Renamed");
        QTest::mouseClick(d.AbortBttn, Qt::LeftButton);
    });
    QTest::mouseClick(w.EditGroupBttn, Qt::LeftButton);
    EXPECT_EQ(w.Library()->Items(3)->Name, "Copy");
}

TEST_F(Groups, OpeningTheGroupInsertMenuMarksTheLibraryModified)
{
    TMainForm& w = open({1});
    EXPECT_FALSE(w.SaveBttn->isEnabled());
    QTest::mouseClick(w.InsGroupBttn, Qt::LeftButton);
    w.GroupInsMenu->hide();
    // The save button is updated in TimerTimer; calling it directly spares the test a wait.
    w.TimerTimer();
    EXPECT_TRUE(w.SaveBttn->isEnabled());
}

TEST_F(Groups, ZoomStaysWithinItsLimits)
{
    TMainForm& w = open({1});
    // More clicks than the range has room for, so the factor must stop at its limit. It ends at
    // 3.0 after zooming out and at 0.5 after zooming in, so a larger factor means a smaller
    // picture.
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(w.ZoomOut, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(w.Zoom(), 3.0);
    for (int i = 0; i < 8; ++i)
        QTest::mouseClick(w.ZoomIn, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(w.Zoom(), 0.5);
}

TEST_F(Groups, DraggingAMacroMovesItInListAndModelAlike)
{
    TMainForm& w = open({4});
    TZorScrollListBox* list = w.MacroListBox;
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    for (int row = 1; row <= 2; ++row)
        QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(row)).center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    std::vector<std::string> model, shown;
    for (int i = 0; i < 4; ++i) {
        model.push_back(w.Library()->Items(0)->Items(i)->Name);
        shown.push_back(list->item(i)->text().toStdString());
    }
    // M0 is dropped on row 2 and takes that place, while M1 and M2 move up by one. Comparing the
    // list with the model catches a move made in only one of them.
    EXPECT_EQ(model, (std::vector<std::string>{"M1", "M2", "M0", "M3"}));
    EXPECT_EQ(shown, model);
    EXPECT_TRUE(w.Library()->Modified);
}

TEST_F(Groups, DraggingAGroupMovesItInListAndModelAlike)
{
    TMainForm& w = open({1, 2, 3, 1});
    TZorScrollListBox* list = w.GroupListBox;
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    for (int row = 1; row <= 2; ++row)
        QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(row)).center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    std::vector<std::string> model, shown;
    for (int i = 0; i < 4; ++i) {
        model.push_back(w.Library()->Items(i)->Name);
        shown.push_back(list->item(i)->text().toStdString());
    }
    EXPECT_EQ(model, (std::vector<std::string>{"G1", "G2", "G0", "G3"}));
    EXPECT_EQ(shown, model);
    EXPECT_TRUE(w.Library()->Modified);
    // The macros shown still belong to the selected group.
    EXPECT_EQ(list->currentRow(), 2);
    // G0 has one macro, while G2, which stood in row 2 before, has three. A count of 1 shows that
    // the macro list went along with the dragged group.
    EXPECT_EQ(w.MacroListBox->count(), 1);
    w.Library()->Modified = false;
}

TEST_F(Groups, LoadAsksAboutUnsavedChangesFirst)
{
    TMainForm& w = open({1});
    const std::string other = dataFolder() + "other.ini";
    writeLibrary(other, {3});
    w.Library()->Modified = true;
    // Chooses the other file should the file dialog come up, so a load despite the cancel would
    // show.
    modal_steps::WhenModal<QFileDialog>([other](QFileDialog& d) {
        d.selectFile(QString::fromStdString(other));
        // QFileDialog declares accept as protected, so the call goes through the base class.
        static_cast<QDialog&>(d).accept();
    });
    Answers.Results = {2}; // cancel: the open library stays
    QTest::mouseClick(w.LoadBttn, Qt::LeftButton);
    ASSERT_EQ(Answers.Shown.size(), 1u);
    EXPECT_EQ(Answers.Shown[0].Text, en(500));
    // Both files have one group, so the file name and not the count tells them apart.
    EXPECT_EQ(w.Library()->FileName, defaultLibrary());
    EXPECT_EQ(w.Library()->Count(), 1);
    w.Library()->Modified = false;
}

TEST_F(Groups, AFailedSaveNamesTheFileAndKeepsModified)
{
    TMainForm& w = open({1});
    // With this name the library cannot be saved. The message has to end in the path, and Modified
    // must stay set so that the changes still count as unsaved.
    w.Library()->Items(0)->Name = "\xE5\x90\x8D";
    w.Library()->Modified = true;
    w.SaveMenu->trigger();
    ASSERT_EQ(Answers.Shown.size(), 1u);
    EXPECT_EQ(Answers.Shown[0].Text, en(514) + " " + defaultLibrary());
    EXPECT_TRUE(w.Library()->Modified);
    w.Library()->Modified = false;
}

TEST_F(Groups, TheSelectedEntriesShowInTheirColours)
{
    TMainForm& w = open({2, 1});
    QApplication::processEvents();
    const QImage g = w.GroupListBox->viewport()->grab().toImage();
    const QRect sel = w.GroupListBox->visualItemRect(w.GroupListBox->item(0));
    const QRect other = w.GroupListBox->visualItemRect(w.GroupListBox->item(1));
    // The grabbed image is in device pixels and the item rectangles are in logical ones, so each
    // point is multiplied by the ratio.
    const qreal dpr = g.devicePixelRatio();
    // The point lies near the right edge, clear of the short names, so it shows the background.
    EXPECT_EQ(g.pixelColor(QPoint(sel.right() - 3, sel.top() + 3) * dpr), QColor(0x83, 0x83, 0x76));
    EXPECT_EQ(g.pixelColor(QPoint(other.right() - 3, other.top() + 3) * dpr), QColor(Qt::white));
    EXPECT_EQ(g.pixelColor(QPoint(sel.right() - 3, sel.bottom()) * dpr), QColor(Qt::black)); // bottom edge
    const QImage m = w.MacroListBox->viewport()->grab().toImage();
    const QRect msel = w.MacroListBox->visualItemRect(w.MacroListBox->item(0));
    EXPECT_EQ(msel.height(), 50);
    EXPECT_EQ(m.pixelColor(QPoint(msel.right() - 3, msel.top() + 3) * dpr), QColor(0x83, 0x83, 0x76));
}

TEST_F(Groups, EmptyAndCopiedMacrosTheHiddenFieldsAndTheClipboard)
{
    TMainForm& w = open({2});
    w.FrameOnCheckBox->setChecked(true);
    w.MousePosComboBox->setCurrentIndex(2);
    EXPECT_TRUE(w.WorkingCopy()->FrameOn);
    EXPECT_EQ(w.WorkingCopy()->MouseAnchor, 2);
    EXPECT_TRUE(w.WorkingCopy()->Changed);
    // The selected macro with its unsaved changes.
    w.InsCopySelectedMacroMenuItem->trigger();
    ASSERT_EQ(w.Library()->Items(0)->Count(), 3);
    EXPECT_TRUE(w.Library()->Items(0)->Items(2)->FrameOn);
    EXPECT_EQ(w.MacroListBox->currentRow(), 2);
    // The new macro is appended behind the copy, at index 3, and becomes the working copy. The
    // clipboard steps below use it.
    w.InsEmptyMacroMenuItem->trigger();
    ASSERT_EQ(w.Library()->Items(0)->Count(), 4);
    EXPECT_EQ(w.Library()->Items(0)->Items(3)->Name, "New");
    EXPECT_EQ(w.WorkingCopy()->Name, "New");

    w.SaveMacroObjectToClipboardBttn->click();
    EXPECT_EQ(plat::ClipboardText(), w.WorkingCopy()->ToCompactText());
    // This button adds a macro from the text just put on the clipboard. Equal compact texts of
    // macros 3 and 4 show that the way out and back loses nothing which that form holds.
    w.testButton->click();
    ASSERT_EQ(w.Library()->Items(0)->Count(), 5);
    EXPECT_EQ(w.Library()->Items(0)->Items(4)->ToCompactText(), w.Library()->Items(0)->Items(3)->ToCompactText());
    w.Library()->Modified = false;
}

TEST_F(Groups, AMacroSavedHereIsReadWithTheMainProgramsRules)
{
    TMainForm& w = open({1});
    w.InsEmptyMacroMenuItem->trigger();
    w.InsertElement(gk::Rect);
    // The order matters: the first click brings the rectangle from the copy into the library, the
    // second command writes the library. Saving alone would leave the rectangle out of the file.
    w.SaveMacroObjectBttn->click();
    w.SaveMenu->trigger();
    SetMacroProgram(TMacroProgram::Tessil);
    TGraficLibrary read;
    EXPECT_EQ(read.Load(defaultLibrary()).Count, 0);
    // Set back before the ASSERT lines, which leave the test at once on failure; the window would
    // otherwise be destroyed under the other program's rules.
    SetMacroProgram(TMacroProgram::Glyphmill);
    ASSERT_NE(read.GetMacro(0, 1), nullptr);
    EXPECT_EQ(read.GetMacro(0, 1)->Name, "New");
    ASSERT_EQ(read.GetMacro(0, 1)->Count(), 1);
    EXPECT_EQ(read.GetMacro(0, 1)->Items(0)->Kind, gk::Rect);
}

} // namespace test_glyphmill_groups
} // namespace
