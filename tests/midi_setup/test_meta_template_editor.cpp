// The meta template editor: the three fixed elements, unique names, type
// choice, element edits and refused moves of the fixed elements.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_LibInstrName.h"
#include "midi_setup/D_MetaEvent.h"
#include "model/u_MetaLib.h"

namespace {
namespace test_meta_template_editor {

// Tests the editor for meta event templates on a library of two entries, with its questions and
// messages replaced by hooks. RunNameDialog enters the string in typed and answers OK, and Tell
// collects message numbers in told instead of showing a box. A test sets typed, calls a click
// handler and reads the result from the library, which the dialog changes directly. The first
// three elements of a template are fixed, so a user's elements start at index 3.
class MetaTemplateEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        lib.Add(std::make_unique<TMetaEvent>("Intro", 1, "FF[MetaEvent]01[Type]00[Length]"));
        // Two user elements, A at index 3 and B at index 4, give the drag test something to
        // exchange.
        lib.Add(std::make_unique<TMetaEvent>("intro-1", 127, "FF[S]7F[T]02[L]41[A]42[B]"));
        dlg.SetLibrary(&lib);
        dlg.RunNameDialog = [this](TInsNameDlg& n) {
            // With typed left empty, the name dialog keeps the name it was opened with.
            if (!typed.empty())
                n.SetName(typed);
            return plat::mrOk;
        };
        // Packs both numbers into one int: caption 12150 with text 7790 becomes 1215007790, which
        // still fits.
        dlg.Tell = [this](int caption, int text) { told.push_back(caption * 100000 + text); };
        dlg.show();
    }
    // Declared before the dialog, which holds a pointer to it and so has to be destroyed first.
    TMetaLibrary lib;
    TMetaEventDlg dlg;
    std::string typed;
    std::vector<int> told;
};

TEST_F(MetaTemplateEditor, ThreeFixedElementsOfferNothingAndANewElementGoesAfterThem)
{
    ASSERT_EQ(dlg.Current(), lib[0]);
    EXPECT_EQ(dlg.MetaInfoBox->count(), 3);
    EXPECT_EQ(dlg.MetaInfoBox->currentRow(), -1);
    EXPECT_FALSE(dlg.MetaNameEdit->isEnabled());
    dlg.MetaInfoBoxClick(1);
    EXPECT_EQ(dlg.MetaInfoBox->currentRow(), -1);
    // No row is selected, so there is nothing to delete and the three elements stay.
    dlg.DelMetaInhaltClick();
    EXPECT_EQ(lib[0]->Params.Count(), 3);
    EXPECT_TRUE(dlg.MetaInfoTyp[0]->Checked) << "type 1 is text";
    typed = "Pitch";
    dlg.InsMetaInhaltClick();
    ASSERT_EQ(lib[0]->Params.Count(), 4);
    EXPECT_EQ(lib[0]->Params[3]->Name, "Pitch");
    EXPECT_EQ(dlg.MetaInfoBox->currentRow(), 3);
    EXPECT_TRUE(dlg.MetaNameEdit->isEnabled());
    // 65 is 0x41, the letter A; it is read back from the element after the mouse-up handler has
    // run.
    dlg.DezScroller->SetValue(65);
    dlg.ValueMouseUp(true);
    EXPECT_EQ(lib[0]->Params[3]->Value, 65);
    EXPECT_EQ(dlg.LabelAscii->text(), "A");
    EXPECT_EQ(lib[0]->HexText, "FF 01 00 41");
}

TEST_F(MetaTemplateEditor, NamesAreUniqueAndTheOwnNameCounts)
{
    // The entry's own "Intro" counts as taken and "Intro-1" collides with "intro-1" despite the
    // case, so the first free name is "Intro-2".
    typed = "Intro";
    dlg.ChgMetaEventClick();
    EXPECT_EQ(lib[0]->Name, "Intro-2");
    typed = "Verse";
    dlg.InsMetaEventClick();
    ASSERT_EQ(lib.Count(), 3);
    EXPECT_EQ(dlg.Current(), lib[2]);
    EXPECT_EQ(lib[2]->Name, "Verse");
    EXPECT_EQ(lib[2]->MetaType, 0);
    EXPECT_EQ(lib[2]->Params.Count(), 3);
    EXPECT_TRUE(dlg.MetaInfoTyp[8]->Checked) << "type 0 is the user's";
    // Delete the last: the one before becomes current.
    dlg.DelMetaEventClick();
    EXPECT_EQ(lib.Count(), 2);
    EXPECT_EQ(dlg.Current(), lib[1]);
}

TEST_F(MetaTemplateEditor, TypesAndRefusedMovesOfTheFixedElements)
{
    dlg.MetaEventListBox->setCurrentRow(1);
    ASSERT_EQ(dlg.Current(), lib[1]);
    EXPECT_TRUE(dlg.MetaInfoTyp[7]->Checked) << "7F";
    EXPECT_EQ(dlg.MetaInfoBox->currentRow(), 3);
    // For this type the radio index is one less than the number: index 4 gives type 5, and the
    // fixed type element follows it.
    dlg.MetaInfoTyp[4]->SetChecked(true);
    dlg.TypeRadioClick(4);
    EXPECT_EQ(lib[1]->MetaType, 5);
    EXPECT_EQ(lib[1]->Params[1]->Value, 5);
    // A drag from a user element onto a fixed one is refused and told once.
    QWidget* vp = dlg.MetaInfoBox->viewport();
    // Item rectangles are in viewport coordinates, so the mouse events go to the viewport and not
    // to the list.
    auto centre = [&](int row) { return dlg.MetaInfoBox->visualItemRect(dlg.MetaInfoBox->item(row)).center(); };
    QTest::mousePress(vp, Qt::LeftButton, {}, centre(3));
    // The button is held for 260 ms before the move, which makes this a held drag and not a quick
    // click.
    QTest::qWait(260);
    QTest::mouseMove(vp, centre(2));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, centre(2));
    EXPECT_EQ(told, std::vector<int>{12150 * 100000 + 7790});
    EXPECT_EQ(lib[1]->Params[3]->Name, "A");
    // Between user elements the two exchange.
    QTest::mousePress(vp, Qt::LeftButton, {}, centre(3));
    QTest::qWait(260);
    QTest::mouseMove(vp, centre(4));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, centre(4));
    EXPECT_EQ(lib[1]->Params[3]->Name, "B");
    EXPECT_EQ(lib[1]->Params[4]->Name, "A");
    // Still the one message from the refused move: a permitted exchange says nothing.
    EXPECT_EQ(told.size(), 1U);
}

} // namespace test_meta_template_editor
} // namespace
