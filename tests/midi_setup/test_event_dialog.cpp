// The event dialog: the position fields normalised within the range and the
// meter, the chord's grip, the hex text's check on OK, Enter and Escape,
// the pages' values back through the Get operations, and the meta template
// library that its meta page lists.
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_EventNotendaten.h"
#include "midi_setup/F_HexUnit.h"
#include "model/u_Counter.h"
#include "model/u_MetaLib.h"
#include "model/u_TaktArt.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_event_dialog {

constexpr std::int32_t Q = 96, Bar = 4 * Q;

class EventDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
    }
    void TearDown() override
    {
        MainSettings.reset();
        MetaLibrary.reset();
    }
    static void type(QLineEdit* e, const std::string& text)
    {
        e->setText(QString::fromStdString(text));
        Q_EMIT e->editingFinished();
    }
    const TTaktArtListe meter{MakeMeterStyle(4, 4), Q};
};

TEST_F(EventDialog, ThePositionIsHeldToTheRangeAndTheBarsMeter)
{
    TEventDlg d;
    d.EditPitchBend(meter, 2 * Bar, 100, 2 * Bar + Q, 6 * Bar);
    EXPECT_EQ(d.BarEdit->text(), "3");
    EXPECT_EQ(d.BeatEdit->text(), "2");
    EXPECT_EQ(d.TickEdit->text(), "0");
    EXPECT_EQ(d.BarLabel->text(), "Bar: 3:2:0");
    EXPECT_EQ(d.TickLabel->text(), QString("Tick: %1").arg(2 * Bar + Q));
    struct Case {
        const char *Bar, *Beat, *Tick;
        std::int32_t Expected;
    };
    for (const Case c : {Case{"20", "1", "0", 6 * Bar},        // past the range end
                         Case{"1", "1", "0", 2 * Bar},         // before the range start
                         Case{"4", "9", "5", 3 * Bar + 3 * Q + 5}, // beat held to 4
                         Case{"4", "0", "0", 3 * Bar},         // beat 0 is the first
                         Case{"5x", "2", "1a0", 4 * Bar + Q + 10}}) { // only the digits count
        d.BarEdit->setText(c.Bar);
        d.BeatEdit->setText(c.Beat);
        type(d.TickEdit, c.Tick);
        EXPECT_EQ(d.GetTick(), c.Expected) << c.Bar << ":" << c.Beat << ":" << c.Tick;
    }
    // A field takes five digits, the bar field only digits; a bar beyond
    // the song is pulled back to the range end.
    d.BarEdit->clear();
    QTest::keyClicks(d.BarEdit, "7x0000123");
    EXPECT_EQ(d.BarEdit->text(), "70000");
    d.TickEdit->clear();
    QTest::keyClicks(d.TickEdit, "9999999");
    EXPECT_EQ(d.TickEdit->text(), "99999");
    EXPECT_EQ(d.GetTick(), 6 * Bar);
    EXPECT_EQ(d.BarEdit->text(), "7");
    // In 3/4 the fourth beat is held to the third.
    const TTaktArtListe waltz(MakeMeterStyle(3, 4), Q);
    TEventDlg late;
    late.EditTempo(waltz, 0, 120, 0, 20 * Bar);
    late.BarEdit->setText("2");
    late.BeatEdit->setText("4");
    type(late.TickEdit, "0");
    EXPECT_EQ(late.GetTick(), 3 * Q + 2 * Q);
    EXPECT_EQ(late.BarEdit->text(), "2");
    EXPECT_EQ(late.BeatEdit->text(), "3");
}

TEST_F(EventDialog, AChordKeepsItsGripUntilItIsDeleted)
{
    TEventDlg d;
    d.EditChord(meter, 0, "G7@x32001", Bar, 10 * Bar);
    EXPECT_EQ(d.TextEdit->text(), "G7");
    EXPECT_EQ(d.GripName(), "x32001");
    std::string text;
    std::int32_t tick = 0;
    d.GetChordWithGrip(text, tick);
    EXPECT_EQ(text, "G7@x32001");
    EXPECT_EQ(tick, Bar);
    d.DeleteGripClick();
    d.GetChordWithGrip(text, tick);
    EXPECT_EQ(text, "G7");
    // A text has no grip.
    d.EditText(meter, 0, "la@le", Bar, 10 * Bar);
    d.GetChordWithGrip(text, tick);
    EXPECT_EQ(text, "la@le");
    EXPECT_FALSE(d.GripDeleteBtn->isVisibleTo(&d));
}

TEST_F(EventDialog, ABadHexGroupKeepsTheDialogOpenWithItSelected)
{
    TEventDlg d;
    d.EditText(meter, 0, "Ab", Q, 10 * Bar);
    EXPECT_EQ(d.HexMemo->text(), "41 62 ");
    // Typed into the memo: upper case, only hex digits and blanks.
    d.HexMemo->clear();
    QTest::keyClicks(d.HexMemo, "4a x3");
    EXPECT_EQ(d.HexMemo->text(), "4A 3");
    int warned = 0;
    const auto isDialog = [&d](QWidget* w) { return w == &d; };
    modal_steps::WhenActiveModal(isDialog, [&](QWidget*) {
        d.HexMemo->setText("4C61 6C");
        modal_steps::WhenActiveModal([](QWidget* w) { return w == CurrentMessageDlg; }, [&](QWidget*) {
            ++warned;
            EXPECT_EQ(CurrentMessageDlg->Text1->text().toStdString(), GetLangTextE(7975));
            CurrentMessageDlg->OKBtn->click();
            // Back in the dialog once the warning has gone and its call has
            // returned.
            modal_steps::WhenActiveModal([&d](QWidget* w) { return w == &d && !CurrentMessageDlg; }, [&](QWidget*) {
                EXPECT_EQ(d.HexMemo->selectedText(), "4C61");
                EXPECT_EQ(d.TextEdit->text(), "Ab"); // the text is untouched
                d.HexMemo->setText("4C 61 E4");
                d.OkBtn->click();
            });
        });
        d.OkBtn->click();
    });
    const int result = d.ShowModal();
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(result, plat::mrOk);
    // The memo's bytes (Windows-1252) became the text.
    std::string text;
    std::int32_t tick = 0;
    d.GetChordText(text, tick);
    EXPECT_EQ(text, "La\xC3\xA4");
    EXPECT_EQ(tick, Q);
    // A text the code page cannot hold stays as typed when the memo was not
    // edited.
    d.EditText(meter, 0, "\xE6\xAD\x8C", Q, 10 * Bar);
    EXPECT_TRUE(d.CheckHexMemo());
    EXPECT_EQ(d.TextEdit->text().toStdString(), "\xE6\xAD\x8C");
    // A marker has no memo.
    d.EditMarker(meter, 0, "Intro", Q, 10 * Bar);
    EXPECT_FALSE(d.HexMemo->isVisibleTo(&d));
    const auto marker = d.GetMarkerEvent();
    EXPECT_EQ(marker->Type, 6);
    EXPECT_EQ(marker->GetText(), "Intro");
}

TEST_F(EventDialog, EnterEndsWithOkAndEscapeWithThree)
{
    for (const auto& [key, expected] : {std::pair{Qt::Key_Return, 1}, std::pair{Qt::Key_Escape, 3}}) {
        TEventDlg d;
        d.EditTempo(meter, 0, 100, 0, 10 * Bar);
        const int result = modal_steps::RunModal(d, {[&d, key = key] { QTest::keyClick(d.BarEdit, key); }});
        EXPECT_EQ(result, expected);
    }
}

TEST_F(EventDialog, EachPageGivesItsValuesBack)
{
    TEventDlg d;
    d.EditNote(meter, 0, 0, 90, 60, 48, Q, 10 * Bar);
    EXPECT_EQ(d.Page(), TEventPage::Note);
    d.ScrollComponent1->SetValue(62);
    d.ScrollComponent3->SetValue(30);
    d.EditNotenLength->setText("72");
    std::int32_t tick = 0, length = 0;
    int off = 0, velocity = 0, key = 0;
    d.GetNoteData(tick, length, off, velocity, key);
    EXPECT_EQ(std::vector<int>({tick, length, off, velocity, key}), std::vector<int>({Q, 72, 30, 90, 62}));

    // Channel pressure: one value; key pressure: key and pressure.
    d.EditPressure(meter, 0, 0, 50, 208, Q, 10 * Bar);
    EXPECT_FALSE(d.PressScroller2->isVisibleTo(&d));
    int d1 = 0, d2 = 0;
    d.GetPressure(tick, d1, d2);
    EXPECT_EQ(std::pair(d1, d2), std::pair(50, 0));
    d.EditPressure(meter, 0, 70, 60, 160, Q, 10 * Bar);
    EXPECT_TRUE(d.PressScroller2->isVisibleTo(&d));
    d.GetPressure(tick, d1, d2);
    EXPECT_EQ(std::pair(d1, d2), std::pair(60, 70));

    // A key signature: only the bar can be typed.
    d.EditKeySignature(meter, 0, 3, -1, 10 * Bar);
    EXPECT_TRUE(d.BarEdit->isEnabled());
    EXPECT_FALSE(d.BeatEdit->isEnabled());
    EXPECT_FALSE(d.TickEdit->isEnabled());
    EXPECT_EQ(d.GetKeySignature(), 3);
    EXPECT_EQ(d.GetTick(), 0);

    // A program change: the bank from the bank selects' values.
    TMidiMsg msb(176, 0, 1), lsb(176, 32, 44);
    d.EditProgramChange(meter, 0, &msb, &lsb, 5, "GM", 2, nullptr, Q, 10 * Bar);
    int program = 0, bank = 0, mode = 0;
    d.GetProgramChange(tick, program, bank, mode);
    EXPECT_EQ(std::vector<int>({program, bank, mode}), std::vector<int>({5, 128 + 44, 3}));

    // A controller edited alone: one value up to 127.
    d.EditController(meter, 0, 100, 7, true, 2, nullptr, Q, 10 * Bar);
    d.ResetControllerLsb();
    EXPECT_FALSE(d.CtrlListBox->isEnabled());
    EXPECT_FALSE(d.CtrlScroller2->isVisibleTo(&d));
    int controller = 0, value = 0, value2 = 0, controller2 = 0;
    d.GetController(tick, controller, value, value2, controller2);
    EXPECT_EQ(std::vector<int>({value, value2, controller2}), std::vector<int>({100, 0, -1}));
}

TEST_F(EventDialog, TheMetaPageListsTheTemplatesOfTheLibrary)
{
    const std::string path = (std::filesystem::temp_directory_path() / "test_event_dialog_Metas.ini").string();
    {
        std::ofstream f(path, std::ios::binary);
        f << "Chorus=127,FF[Start]7F[Type]03[Length]41[A]\r\n\r\nLoud=200,FF[S]01[T]\r\nEmpty=3,FF\r\n";
    }
    MetaLibrary = std::make_unique<TMetaLibrary>(path);
    std::filesystem::remove(path);
    ASSERT_EQ(MetaLibrary->Count(), 3);
    const TMetaEvent& chorus = *(*MetaLibrary)[0];
    EXPECT_EQ(chorus.MetaType, 127);
    ASSERT_EQ(chorus.Params.Count(), 4);
    EXPECT_EQ(chorus.Params[3]->Name, "A");
    EXPECT_EQ(chorus.Params[3]->Value, 65);
    EXPECT_EQ(chorus.HexText, "FF 7F 03 41");
    EXPECT_EQ((*MetaLibrary)[1]->MetaType, 127);  // 200 read as 127
    EXPECT_EQ((*MetaLibrary)[2]->Params.Count(), 0); // no "]": no parameters

    TEventDlg d;
    const std::uint8_t text[] = {'a', 'b'};
    const TMetaStrCounter meta(Q, 2, text, 1);
    d.EditMetaEvent(meter, Bar, meta, nullptr, 10 * Bar);
    EXPECT_EQ(d.GetTick(), Bar + Q);
    EXPECT_EQ(d.HexForm->Bytes(), std::vector<std::uint8_t>({'a', 'b'}));
    ASSERT_EQ(d.MetaListBox->count(), 3);
    EXPECT_EQ(d.MetaListBox->item(0)->text(), "Chorus (FF 7F 03 41)");
    d.MetaTemplateClick(1, false);
    EXPECT_EQ(MainSettingInt(eventdlgsetting::MetaTemplate, -1), 1);
    d.MetaTemplateClick(0, true);
    EXPECT_EQ(d.GetMetaType(), 127);
    EXPECT_EQ(d.HexForm->Bytes(), std::vector<std::uint8_t>({0x41}));
    // The new event keeps the edited event's type.
    const std::unique_ptr<TMetaStrCounter> changed = d.GetMetaEvent();
    EXPECT_EQ(changed->Type, 1);
    EXPECT_EQ(changed->Data, std::vector<std::uint8_t>({0x41}));
}

} // namespace test_event_dialog
} // namespace
