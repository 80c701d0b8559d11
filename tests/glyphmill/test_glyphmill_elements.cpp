// Element editing in the editor's main window: the property panel per kind,
// the coordinate edits, the point-list dialog, insert and delete, and the
// transformations of the selected elements.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "glyphmill/D_xyStringList.h"
#include "tests/glyphmill/glyphmill_window_fixture.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_glyphmill_elements {

// Starts each test on a macro without elements, so that row numbers in the list equal the order in
// which the test adds elements. The helpers change the model directly where that is shorter and
// then call the window's own refresh methods, because the list does not see such changes by
// itself.
class Elements : public GlyphmillWindowTest {
protected:
    // A library of one group with one macro without elements.
    TMainForm& open()
    {
        // writeLibrary gives the macro one line element. The loop below takes it out of the
        // working copy only; the library keeps it until the copy is saved back.
        writeLibrary(defaultLibrary(), {1});
        TMainForm& w = start();
        w.show();
        while (w.WorkingCopy()->Count() > 0)
            w.WorkingCopy()->DeleteAndFree(0);
        // The elements were removed behind the window's back, so the list has to be filled again.
        w.FillElementList();
        return w;
    }
    // Appends an element with the points through the insert command.
    TGraficItem* add(TMainForm& w, std::uint8_t kind, std::vector<TMacroPoint> pts = {})
    {
        // InsertElement appends, so Last() is the new element with its default points. The points
        // given replace them from index 0 on.
        w.InsertElement(kind);
        TGraficItem* e = w.WorkingCopy()->Last();
        for (std::size_t i = 0; i < pts.size(); ++i)
            e->Points[i] = pts[i];
        // A text element uses point 0 without counting it, so its count stays as inserted. For the
        // other kinds the count shrinks or grows to the points given; with none given, the
        // defaults stay whole.
        if (kind != gk::Text && !pts.empty())
            e->PointCount = e->YCount = static_cast<int>(pts.size());
        w.UpdateElementListTexts();
        return e;
    }
    // Selects exactly these rows and then runs the click handler by hand, since setSelected is no
    // mouse click and would leave the property panel as it was.
    static void select(TMainForm& w, std::vector<int> rows)
    {
        w.GraficItemBox->clearSelection();
        for (int r : rows)
            w.GraficItemBox->item(r)->setSelected(true);
        w.GraficItemBoxClick();
    }
    // Setting the text does not emit returnPressed, so the Return key follows to carry out the
    // command of the edit.
    static void enter(QLineEdit* edit, const char* text)
    {
        edit->setText(QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Label texts from top to bottom, to compare the whole panel at once.
    static std::vector<std::string> labels(const TMainForm& w)
    {
        std::vector<std::string> l;
        for (const TPropertyRow& r : w.PropertyRows())
            l.push_back(r.Label->text().toStdString());
        return l;
    }
};

TEST_F(Elements, RowsPerKindAndTheInsertDefaults)
{
    TMainForm& w = open();
    struct Case {
        std::uint8_t Kind;
        std::vector<std::string> Labels;
        std::string Line;
    };
    // The cases are inserted one after another into the same macro, so their order here fixes the
    // indexes used after the loop: 2 is the rectangle, 4 the form, 6 the bow. List lines of
    // polylines and forms show two points and then "..", the other shapes end in a space.
    const std::vector<Case> cases = {
        {gk::Text, {"xPos:", "yPos:", "Text:", "Font:", "Bold:", "Italic:", "Size:", "Colour:"}, "Text: 0:0 'Text'"},
        {gk::Line, {"x1:", "y1:", "x2:", "y2:", "Line width:", "Colour:"}, "Line: 0:0 50:50 "},
        {gk::Rect, {"x1:", "y1:", "x2:", "y2:", "Line width:", "Colour:", "Fill colour:", "Fill:"}, "Rect: 0:0 50:50 "},
        {gk::Polyline, {"Points:", "Line width:", "Colour:"}, "Polyline: 0:0 50:50.."},
        {gk::Form, {"Points:", "Line width:", "Colour:", "Fill colour:", "Fill:"}, "Form: 0:0 50:0.."},
        {gk::Circle, {"Left:", "Bottom:", "Right:", "Top:", "Line width:", "Colour:", "Fill colour:", "Fill:"},
         "Circle: 0:0 50:50 "},
        {gk::Bow, {"Left:", "Bottom:", "Right:", "Top:", "Line width:", "Colour:", "Start angle:", "End angle:"},
         "Bow: 0:0 50:50 "},
    };
    for (const Case& c : cases) {
        const int before = w.WorkingCopy()->Count();
        // The menu lists the kinds in the order of their numbers, which start at 1, hence the
        // index Kind - 1.
        w.ElementInsMenu->actions().at(c.Kind - 1)->trigger();
        ASSERT_EQ(w.WorkingCopy()->Count(), before + 1);
        EXPECT_EQ(w.GraficItemBox->currentRow(), before);
        EXPECT_EQ(labels(w), c.Labels) << int(c.Kind);
        EXPECT_EQ(w.GraficItemBox->item(before)->text().toStdString(), c.Line);
        // Rows are 25 apart from 8 on, with the label 4 lower. The eight rows of a text put the
        // last label at 8 + 25 * 7 + 4 = 187.
        EXPECT_EQ(w.PropertyRows().back().Label->y(), 8 + 25 * (static_cast<int>(c.Labels.size()) - 1) + 4);
    }
    EXPECT_TRUE(w.WorkingCopy()->Changed);
    // The third points of form and bow do not show in the list lines, so they are checked in the
    // model.
    EXPECT_EQ(w.WorkingCopy()->Items(4)->Points[2], (TMacroPoint{25, 50}));
    EXPECT_EQ(w.WorkingCopy()->Items(6)->Points[2], (TMacroPoint{0, 45}));
    EXPECT_EQ(w.WorkingCopy()->Items(2)->BrushClear, 0);
}

TEST_F(Elements, TheInsertMenuCopiesTheCurrentElementOnlyWithOne)
{
    TMainForm& w = open();
    // The entry is checked after the button has opened the menu. With no element in the macro
    // there is nothing to copy, so it must be disabled.
    QTest::mouseClick(w.InsElementsBttn, Qt::LeftButton);
    w.ElementInsMenu->hide();
    EXPECT_FALSE(w.InsCopySelectedElement->isEnabled());
    add(w, gk::Circle, {{1, 2}, {3, 4}});
    QTest::mouseClick(w.InsElementsBttn, Qt::LeftButton);
    w.ElementInsMenu->hide();
    ASSERT_TRUE(w.InsCopySelectedElement->isEnabled());
    w.InsCopySelectedElement->trigger();
    ASSERT_EQ(w.WorkingCopy()->Count(), 2);
    // The point {3, 4} was set after the insert, so finding it in the copy shows that the current
    // element was copied and not the defaults of a new circle.
    EXPECT_EQ(w.WorkingCopy()->Items(1)->Points[1], (TMacroPoint{3, 4}));
    EXPECT_EQ(w.GraficItemBox->currentRow(), 1);
}

TEST_F(Elements, AnEmptiedCoordinateBecomesTen)
{
    TMainForm& w = open();
    w.InsertElement(gk::Line);
    auto* x0 = static_cast<QLineEdit*>(w.PropertyRows()[0].Controls[0]);
    // No Return is sent here: the edit corrects itself and writes to the element while its text
    // changes.
    x0->setText("");
    EXPECT_EQ(x0->text().toStdString(), "10");
    EXPECT_EQ(w.WorkingCopy()->Items(0)->Points[0].x, 10);
    // Row 3 is "y2:", the y of point 1. The letter in "-1a2" is dropped and the rest joined, which
    // gives -12.
    auto* y1 = static_cast<QLineEdit*>(w.PropertyRows()[3].Controls[0]);
    y1->setText("-1a2");
    EXPECT_EQ(y1->text().toStdString(), "-12");
    EXPECT_EQ(w.WorkingCopy()->Items(0)->Points[1].y, -12);
    EXPECT_EQ(w.GraficItemBox->item(0)->text().toStdString(), "Line: 10:0 50:-12 ");
}

// The point-list dialog through the "..." button of a polyline.
TEST_F(Elements, PointListLinesAreReadOrRefused)
{
    TMainForm& w = open();
    w.InsertElement(gk::Polyline);
    struct Case {
        const char* Text;
        bool Valid;
        std::vector<TMacroPoint> Points;
    };
    // The cases hold only a pointer into this string, so it must outlive them and stay unchanged.
    std::string many;
    for (int i = 0; i < 32; ++i)
        many += std::to_string(i) + "," + std::to_string(i) + "\n";
    // The dot in "1.5" is dropped and not read as a decimal point, which gives 15. Refused are a
    // line without a comma, a list of only two points, a minus without digits and the long list.
    const std::vector<Case> cases = {
        {"1.5,2\n-3,4\n5,-6", true, {{15, 2}, {-3, 4}, {5, -6}}},
        {"1,2\n5\n3,4", false, {}},
        {"1,2\n3,4", false, {}},
        {"1,2\n-,4\n3,4", false, {}},
        {many.c_str(), false, {}},
    };
    for (const Case& c : cases) {
        bool warned = false;
        // The step is set up before the click that opens the dialog, because click() does not
        // return while the dialog is up. A refused text would keep it open for good, so the step
        // leaves it through the abort button.
        modal_steps::WhenModal<TD_xyStringList>([&](TD_xyStringList& d) {
            // One line per point, and no line break after the last.
            EXPECT_EQ(d.xyMemoList->toPlainText().count('\n') + 1, w.WorkingCopy()->Items(0)->PointCount);
            d.xyMemoList->setPlainText(QString::fromLatin1(c.Text));
            QTest::mouseClick(d.OKBttn, Qt::LeftButton);
            warned = d.WarningLabel1->isVisible() && d.WarningLabel2->isVisible();
            if (warned) // refused: the dialog stays open
                QTest::mouseClick(d.AbortBttn, Qt::LeftButton);
        });
        // A copy by value, taken before the dialog opens, to show that a refused text changes
        // neither the count nor the points.
        const TGraficItem before = *w.WorkingCopy()->Items(0);
        static_cast<QPushButton*>(w.PropertyRows()[0].Controls[1])->click();
        QApplication::processEvents();
        const TGraficItem& e = *w.WorkingCopy()->Items(0);
        EXPECT_EQ(warned, !c.Valid) << c.Text;
        if (c.Valid) {
            ASSERT_EQ(e.PointCount, static_cast<int>(c.Points.size()));
            for (std::size_t i = 0; i < c.Points.size(); ++i)
                EXPECT_EQ(e.Points[i], c.Points[i]);
            EXPECT_EQ(w.GraficItemBox->item(0)->text().toStdString(), "Polyline: 15:2 -3:4..");
        } else {
            EXPECT_EQ(e.PointCount, before.PointCount) << c.Text;
            EXPECT_EQ(e.Points, before.Points) << c.Text;
        }
    }
}

TEST_F(Elements, ScaleMoveAndRotate)
{
    TMainForm& w = open();
    TGraficItem* t = add(w, gk::Line, {{3, 5}, {10, 0}});
    select(w, {0});
    // The x is dropped, leaving 50 percent. Halves go to the even neighbour: 3 becomes 1.5 and
    // then 2, 5 becomes 2.5 and also 2.
    enter(w.ScaleEdit, "5x0");
    EXPECT_EQ(w.ScaleEdit->text().toStdString(), "50");
    EXPECT_EQ(t->Points[0], (TMacroPoint{2, 2}));
    EXPECT_EQ(t->Points[1], (TMacroPoint{5, 0}));

    t->Points[0] = {0, 0};
    t->Points[1] = {10, 0};
    // The angle is in radians and a comma serves as decimal sign. A quarter turn about the centre
    // (5, 0) takes (0, 0), which lies 5 to the left, to (5, -5), and (10, 0) to (5, 5).
    enter(w.rotateEdit, "1,5708");
    EXPECT_EQ(t->Points[0], (TMacroPoint{5, -5}));
    EXPECT_EQ(t->Points[1], (TMacroPoint{5, 5}));

    // Far left of every fixed starting value: the centre is (-25000, 0).
    t->Points[0] = {-30000, 0};
    t->Points[1] = {-20000, 0};
    // Half a turn swaps the two ends. A centre worked out from a wrong smallest or largest x would
    // move them elsewhere.
    enter(w.rotateEdit, "3.14159265");
    EXPECT_EQ(t->Points[0], (TMacroPoint{-20000, 0}));
    EXPECT_EQ(t->Points[1], (TMacroPoint{-30000, 0}));
    t->Points[0] = {5, -5};
    t->Points[1] = {5, 5};

    // Both moves add up: (5, -5) becomes (12, -7) and (5, 5) becomes (12, 3).
    enter(w.xMoveEdit, "7");
    enter(w.yMoveEdit, "-2");
    EXPECT_EQ(t->Points[0], (TMacroPoint{12, -7}));
    EXPECT_EQ(w.GraficItemBox->item(0)->text().toStdString(), "Line: 12:-7 12:3 ");
    EXPECT_TRUE(w.SaveMacroObjectBttn->isEnabled());
}

TEST_F(Elements, AResultBeyond32BitsLeavesTheElementsUnchanged)
{
    TMainForm& w = open();
    TGraficItem* t = add(w, gk::Line, {{2000000000, 0}, {0, 0}});
    select(w, {0});
    // The first point would reach 4000000000, above the largest 32-bit value of 2147483647. The
    // second would fit at 2000000000 and still has to stay at 0.
    enter(w.xMoveEdit, "2000000000");
    EXPECT_EQ(t->Points[0].x, 2000000000);
    EXPECT_EQ(t->Points[1].x, 0); // the whole command was refused
}

TEST_F(Elements, MirrorsStartFromTheFirstPoint)
{
    struct Case {
        std::uint8_t Kind;
        std::vector<TMacroPoint> Points;
        bool Horizontal;
        bool Largest;
        std::vector<std::int32_t> Result; // x (or y) of the points after
    };
    // The axis runs through the largest or smallest coordinate, and each value v becomes 2 * axis
    // - v. With -30 and -10 the largest is -10, giving 10 and -10; the smallest is -30, giving -30
    // and -50. A search for the largest that started from 0 would give 30 and 10. A single point
    // is its own axis and stays.
    const std::vector<Case> cases = {
        {gk::Text, {{40, 7}}, false, true, {40}},
        {gk::Line, {{-30, 0}, {-10, 0}}, false, true, {10, -10}},
        {gk::Line, {{-30, 0}, {-10, 0}}, false, false, {-30, -50}},
        {gk::Line, {{0, 30}, {0, 10}}, true, false, {-10, 10}},
        {gk::Line, {{0, -30}, {0, -10}}, true, true, {10, -10}},
    };
    for (const Case& c : cases) {
        TMainForm& w = open();
        TGraficItem* e = add(w, c.Kind, c.Points);
        select(w, {0});
        QPushButton* b = c.Horizontal ? (c.Largest ? w.HorizontalBitBttn : w.HorizontalBitBttn1)
                                      : (c.Largest ? w.VertikalBitBttn : w.VertikalBitBttn1);
        QTest::mouseClick(b, Qt::LeftButton);
        for (std::size_t i = 0; i < c.Result.size(); ++i)
            EXPECT_EQ(c.Horizontal ? e->Points[i].y : e->Points[i].x, c.Result[i]) << int(c.Kind) << " " << i;
        // Without this, start() would build the next window while the old one still exists, since
        // the assignment destroys the old one last.
        Window.reset();
    }
}

TEST_F(Elements, TwoSelectedShowNoPanelButBothAreTransformedThreeAreDeletedAtOnce)
{
    TMainForm& w = open();
    TGraficItem* a = add(w, gk::Line, {{0, 0}, {1, 1}});
    add(w, gk::Text, {{5, 5}});
    TGraficItem* c = add(w, gk::Rect, {{2, 2}, {3, 3}});
    add(w, gk::Circle, {{9, 9}, {10, 10}});
    // Row 1 between the two is left out, so the move has to go by the selection and not by a
    // range.
    select(w, {0, 2});
    EXPECT_TRUE(w.PropertyRows().empty());
    enter(w.xMoveEdit, "100");
    EXPECT_EQ(a->Points[0].x, 100);
    EXPECT_EQ(c->Points[1].x, 103);
    EXPECT_EQ(w.GraficItemBox->item(2)->text().toStdString(), "Rect: 102:2 103:3 ");

    // Rows 1 and 2 are added without the click handler, so the delete command has to read the
    // selection from the list itself. One question covers all three. The pointers a and c are not
    // used after it, as their elements leave the copy.
    select(w, {0});
    w.GraficItemBox->item(1)->setSelected(true);
    w.GraficItemBox->item(2)->setSelected(true);
    Answers.Results = {1};
    QTest::mouseClick(w.DelElementBttn, Qt::LeftButton);
    ASSERT_EQ(Answers.Shown.size(), 1u);
    EXPECT_EQ(Answers.Shown[0].Text, en(512));
    ASSERT_EQ(w.WorkingCopy()->Count(), 1);
    EXPECT_EQ(w.WorkingCopy()->Items(0)->Kind, gk::Circle);
    EXPECT_EQ(w.GraficItemBox->count(), 1);
}

TEST_F(Elements, TheBrushComboSwitchesFillAndItsColourButton)
{
    TMainForm& w = open();
    TGraficItem* r = add(w, gk::Rect);
    select(w, {0});
    // The combo index runs against the field: index 0 is no fill with BrushClear 1, index 1 is
    // fill with BrushClear 0. Without fill the colour button in row 6 is disabled.
    auto* combo = static_cast<QComboBox*>(w.PropertyRows()[7].Controls[0]);
    auto* brush = static_cast<TColorBttn*>(w.PropertyRows()[6].Controls[0]);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_TRUE(brush->isEnabled());
    combo->setCurrentIndex(0);
    EXPECT_EQ(r->BrushClear, 1);
    EXPECT_FALSE(brush->isEnabled());
    combo->setCurrentIndex(1);
    EXPECT_EQ(r->BrushClear, 0);
    EXPECT_EQ(r->BrushColor, brush->Color());
}

TEST_F(Elements, UnderlineFromTheFontDialogStaysInTheStyleButNotInTheOneLineForm)
{
    TMainForm& w = open();
    TGraficItem* t = add(w, gk::Text);
    select(w, {0});
    modal_steps::WhenModal<QFontDialog>([](QFontDialog& d) {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSize(14);
        f.setUnderline(true);
        d.setCurrentFont(f);
        static_cast<QDialog&>(d).accept();
    });
    static_cast<QPushButton*>(w.PropertyRows()[3].Controls[1])->click();
    EXPECT_EQ(t->FontStyle, plat::fsUnderline);
    EXPECT_EQ(t->FontSize, 14);
    EXPECT_EQ(static_cast<QLineEdit*>(w.PropertyRows()[3].Controls[0])->text().toStdString(), t->FontName);
    // The compact text leaves the style list empty although FontStyle holds the underline, so
    // copying through that text loses it.
    EXPECT_NE(w.WorkingCopy()->ToCompactText().find("fs=;"), std::string::npos);
    auto* bold = static_cast<QCheckBox*>(w.PropertyRows()[4].Controls[0]);
    bold->setChecked(true);
    // The check box adds its own bit and must leave the underline, which has no box in the panel.
    EXPECT_EQ(t->FontStyle, plat::fsUnderline | plat::fsBold);
}

TEST_F(Elements, DraggingAnElementMovesItAndTheCopyIsSavedBack)
{
    TMainForm& w = open();
    add(w, gk::Line);
    add(w, gk::Rect);
    add(w, gk::Circle);
    select(w, {0});
    TZorScrollListBox* list = w.GraficItemBox;
    // The drag passes over each row in turn, as a hand would. The mouse events go to the viewport,
    // where item views receive them.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    for (int row = 1; row <= 2; ++row)
        QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(row)).center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    std::vector<int> kinds;
    for (int i = 0; i < 3; ++i)
        kinds.push_back(w.WorkingCopy()->Items(i)->Kind);
    EXPECT_EQ(kinds, (std::vector<int>{gk::Rect, gk::Circle, gk::Line}));
    EXPECT_EQ(list->item(2)->text().toStdString(), TMainForm::ElementLine(*w.WorkingCopy()->Items(2)));
    QTest::mouseClick(w.SaveMacroObjectBttn, Qt::LeftButton);
    // The library's macro held one line until now. Saving the copy replaces its elements with the
    // three in their new order and marks the library, while the file is not checked here.
    EXPECT_EQ(w.Library()->Items(0)->Items(0)->Count(), 3);
    EXPECT_EQ(w.Library()->Items(0)->Items(0)->Items(2)->Kind, gk::Line);
    EXPECT_TRUE(w.Library()->Modified);
    EXPECT_FALSE(w.SaveMacroObjectBttn->isEnabled());
}

} // namespace test_glyphmill_elements
} // namespace
