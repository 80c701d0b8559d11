// The sequencer side of the song window through the main window: the view
// button and menu item show the tape pane, the sequencer's pane buttons open
// and close the event list and each lower pane, the splitters drag, and the
// sizes carry over to the next window.
#include "main_window_fixture.h"

#include <QAction>
#include <QMouseEvent>
#include <QWheelEvent>

#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "shell/u_StartVar.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_tape_window {

class TapeWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        InitStartVars();
        // The notation side offers its pane through the main window.
        orv->MakeScorePane = [this](int kind) { return std::make_unique<songtest::TStubScore>(paneLog, kind); };
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        FinalizeStartVars();
    }
    // The song shown in the sequencer view by the view button.
    TTapeForm* openTape(bool byMenu = false)
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(songFile("Lied.tsn"), false, false);
        if (byMenu) {
            orv->ShowScoreButtonClick();
            orv->Action("SequenzerMenu")->trigger();
        } else {
            orv->ShowTapeBttnClick();
        }
        return orv->SongWindow() ? dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane()) : nullptr;
    }
    static TSequenzerForm* sequencer(TTapeForm* t)
    {
        return dynamic_cast<TSequenzerForm*>(pane(t, "SequenzerEditor"));
    }
    // A pane of the tape pane by its name; nullptr when it is not open.
    static QWidget* pane(TTapeForm* t, const char* name)
    {
        return t->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    }
    // Event list and lower pane closed, as the buttons show.
    static void closeAll(TSequenzerForm* s)
    {
        if (s->CloseEventBtn->isVisible())
            click(s->CloseEventBtn);
        if (s->CloseSplitBtn->isVisible())
            click(s->CloseSplitBtn);
    }
    static void click(QWidget* w)
    {
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    }
    // A drag step with the left button held, in the bar's coordinates.
    static void dragTo(QWidget* bar, QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(bar->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    }

    songtest::Log paneLog;
};

TEST_F(TapeWindow, TheViewButtonShowsTheTapePaneFillingTheSongWindow)
{
    TTapeForm* t = openTape();
    ASSERT_NE(t, nullptr);
    TSongForm* song = orv->SongWindow();
    EXPECT_EQ(t->parentWidget(), song);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->width(), song->width() - 4);
    EXPECT_GT(t->height(), song->height() - 40);
    TSequenzerForm* s = sequencer(t);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    // The song opens with its stored panes; closed, the arrangement pane
    // fills the tape pane.
    closeAll(s);
    EXPECT_EQ(s->geometry(), QRect(1, 1, t->width() - 1, t->height() - 2));
    EXPECT_TRUE(orv->Action("SequenzerMenu")->isChecked());
    // The notation view and back by the view menu.
    orv->Action("NotationsblattMenu")->trigger();
    EXPECT_EQ(orv->SongWindow()->Control().TapePane(), nullptr);
    EXPECT_TRUE(orv->Action("NotationsblattMenu")->isChecked());
    orv->Action("SequenzerMenu")->trigger();
    EXPECT_NE(dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane()), nullptr);
}

TEST_F(TapeWindow, TheSequencersButtonsOpenAndCloseTheEventListAndEachLowerPane)
{
    TTapeForm* t = openTape(true);
    ASSERT_NE(t, nullptr);
    TSequenzerForm* s = sequencer(t);
    ASSERT_NE(s, nullptr);
    TTapeControl& c = t->Control();
    closeAll(s);

    click(s->OpenEventBtn);
    QWidget* events = pane(t, "EventEditor");
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->isVisible());
    EXPECT_EQ(events->geometry().right(), t->width() - 1);
    EXPECT_TRUE(t->SplitterPanelEventList()->isVisible());
    EXPECT_TRUE(s->CloseEventBtn->isVisible());
    // The wheel over the event list reaches it through the main window.
    const QPoint inside(20, 20);
    QWheelEvent wheel(QPointF(inside), QPointF(events->mapToGlobal(inside)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(events, &wheel);
    auto* list = dynamic_cast<TEventPane*>(events);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->WasCalled("MouseWheel -120"));
    EXPECT_FALSE(s->WasCalled("MouseWheel"));
    click(s->CloseEventBtn);
    EXPECT_EQ(pane(t, "EventEditor"), nullptr);
    EXPECT_FALSE(t->SplitterPanelEventList()->isVisible());
    EXPECT_TRUE(s->OpenEventBtn->isVisible());

    // The stored kind opens: the part editor, the song's first choice.
    click(s->OpenSplitBtn);
    EXPECT_NE(pane(t, "EditorForm"), nullptr);
    EXPECT_TRUE(t->SplitterPanel()->isVisible());
    click(s->ShowCtrlBttn);
    EXPECT_EQ(pane(t, "EditorForm"), nullptr);
    EXPECT_NE(pane(t, "GlobalCtrlForm"), nullptr);
    click(s->ShowGridBttn);
    EXPECT_EQ(pane(t, "GlobalCtrlForm"), nullptr);
    ASSERT_NE(pane(t, "EditorForm"), nullptr);
    EXPECT_TRUE(pane(t, "EditorForm")->isVisible());
    click(s->ShowBandBttn);
    EXPECT_NE(pane(t, "BandForm"), nullptr);
    click(s->ShowScoreBttn);
    EXPECT_EQ(pane(t, "BandForm"), nullptr);
    ASSERT_NE(c.EmbeddedScore(), nullptr);
    EXPECT_EQ(c.EmbeddedScore()->ViewKind(), 3);
    click(s->ShowCtrlBttn);
    EXPECT_EQ(c.EmbeddedScore(), nullptr);
    // Without a notation pane from the notation side an empty pane holds
    // the line score's place.
    orv->MakeScorePane = nullptr;
    click(s->ShowScoreBttn);
    ASSERT_NE(c.EmbeddedScore(), nullptr);
    EXPECT_TRUE(pane(t, "LineScoreForm")->isVisible());
    click(s->ShowCtrlBttn);
    EXPECT_EQ(pane(t, "LineScoreForm"), nullptr);
    EXPECT_NE(pane(t, "GlobalCtrlForm"), nullptr);
    click(s->CloseSplitBtn);
    EXPECT_EQ(pane(t, "GlobalCtrlForm"), nullptr);
    EXPECT_FALSE(t->SplitterPanel()->isVisible());
    EXPECT_TRUE(s->OpenSplitBtn->isVisible());
}

TEST_F(TapeWindow, SplitterDragsAndTheSizesCarryOverToANewWindow)
{
    TTapeForm* t = openTape();
    ASSERT_NE(t, nullptr);
    TSequenzerForm* s = sequencer(t);
    TTapeControl& c = t->Control();
    const int H = t->height();
    closeAll(s);
    // Each lower pane in turn: drag its splitter up by 40 pixels.
    struct Pane {
        QWidget* Button;
        int Setting;
        std::function<int()> Height;
    };
    const Pane lower[] = {
        {s->ShowCtrlBttn, 1200, [&] { return c.GlobalHeight(); }},
        {s->ShowGridBttn, 1205, [&] { return c.EditorHeight(); }},
        {s->ShowBandBttn, 5010, [&] { return c.BandHeight(); }},
        {s->ShowScoreBttn, 1652, [&] { return c.ScoreHeight(); }},
    };
    click(s->OpenSplitBtn);
    std::vector<int> heights;
    for (const Pane& p : lower) {
        click(p.Button);
        const int before = p.Height();
        const int top = t->SplitterPanel()->y();
        // The new top is the point's y plus the bar's top.
        dragTo(t->SplitterPanel(), QPoint(10, -40));
        EXPECT_EQ(p.Height(), before + 39) << p.Setting;
        EXPECT_EQ(t->SplitterPanel()->y(), top - 39);
        EXPECT_EQ(MainSettings->GetInteger(p.Setting, -1), before + 39);
        heights.push_back(before + 39);
        // A move without the button held changes nothing.
        QMouseEvent e(QEvent::MouseMove, QPointF(10, -30), QPointF(0, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(t->SplitterPanel(), &e);
        EXPECT_EQ(p.Height(), before + 39);
    }
    EXPECT_EQ(H, t->height());
    click(s->OpenEventBtn);
    const int width = c.EventListWidth();
    dragTo(t->SplitterPanelEventList(), QPoint(-30, 10));
    // The new left is the point's x plus the bar's left, the bar 4 pixels
    // left of the list.
    EXPECT_EQ(c.EventListWidth(), width + 34);
    EXPECT_EQ(MainSettings->GetInteger(5011, -1), width + 34);

    // A new main window and song window take the sizes over.
    orv->FormClose();
    orv.reset();
    OpenSongs().ClearAndFree();
    OpenSongs().Current = -1;
    makeWindow();
    orv->MakeScorePane = [this](int kind) { return std::make_unique<songtest::TStubScore>(paneLog, kind); };
    TTapeForm* again = openTape();
    ASSERT_NE(again, nullptr);
    TTapeControl& d = again->Control();
    EXPECT_EQ(d.GlobalHeight(), heights[0]);
    EXPECT_EQ(d.EditorHeight(), heights[1]);
    EXPECT_EQ(d.BandHeight(), heights[2]);
    EXPECT_EQ(d.ScoreHeight(), heights[3]);
    EXPECT_EQ(d.EventListWidth(), width + 34);
}

// The instrument choice of a track: browsing to another device makes the
// thru instrument follow it; Cancel puts the thru instrument back.
TEST_F(TapeWindow, CancelInTheInstrumentChoicePutsTheThruInstrumentBack)
{
    TTapeForm* t = openTape();
    ASSERT_NE(t, nullptr);
    TInstrLib* lib = orv->Library();
    ASSERT_NE(lib, nullptr);
    auto other = std::make_unique<TOutDevice>("Other", 0, devtype::GeneralMidi, true);
    other->AddFamily("Keys", 2, famkind::Instruments)
        .Family->FamEntries->Add(std::make_unique<TInstrument>("Organ", 16, 0, 0, 100));
    std::unique_ptr<TDevice> added = std::move(other);
    lib->AddDevice(added);
    TThruInstr thru(TInstrDef("Thru", "Piano", "Grand"), 100, 0);
    TThruInstr* const before = ThruInstrument;
    ThruInstrument = &thru;
    bool browsed = false;
    modal_steps::WhenModal<TPrgChgWahlDlg>([&](TPrgChgWahlDlg& d) {
        d.DeviceListBox->setCurrentRow(d.DeviceListBox->count() - 1);
        browsed = thru.Instr->DeviceName == "Other";
        d.SetModalResult(plat::mrCancel);
    });
    t->Control().TrackHeaderCommand(trackcmd::ChooseInstrument, 1, true);
    EXPECT_TRUE(browsed);
    EXPECT_EQ(thru.Instr->DeviceName, "Thru");
    EXPECT_EQ(thru.Instr->FamilyName, "Piano");
    EXPECT_EQ(thru.Instr->InstrName, "Grand");
    ThruInstrument = before;
}

} // namespace test_tape_window
} // namespace
