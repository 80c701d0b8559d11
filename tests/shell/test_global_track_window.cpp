// The global track window in the running main window: the arrangement
// pane's Ctrl button opens it in the stored view, its view buttons switch
// between the mixer, the tempo lane, the karaoke and the chord text; tempo
// edits, the tempo fade, line breaks, mixer values and channel changes are
// one undo record each that Undo takes back byte for byte.
#include "main_window_fixture.h"
#include "tests/editing/part_global_test_util.h"

#include <fstream>
#include <iterator>

#include <QAction>
#include <QLabel>
#include <QTextBlock>
#include <QTimer>
#include <QListWidget>
#include <QPlainTextEdit>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/F_Channel.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "pictarn/pictarn.h"
#include "platform/plat_Bitmap.h"
#include "editing/F_Song.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TrackHeader.h"
#include "sequencer/D_GlobalCtrlKaraokeTxt.h"
#include "sequencer/D_TempoFunkWahl.h"
#include "sequencer/F_GlobalCtrl.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/k_Orv.h"
#include "sequencer/F_Tape.h"
#include "sequencer/k_Mixer.h"
#include "sequencer/k_Orv.h"
#include "song/u_Undo.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_global_track_window {

using globalctrl::TTempoEntry;

// Splits the platform colour with the platform's own accessors, so the picture checks do not
// depend on the byte order inside a TColor.
QColor rgb(plat::TColor c) { return QColor(plat::GetRValue(c), plat::GetGValue(c), plat::GetBValue(c)); }

// Opens a saved song through the real main window and hands out the global track window inside it.
// A test calls openWindow first, because tape and song are null until then. It then takes a
// snapshot and the undo count, makes one edit and lets expectOneRecordUndone compare.
class GlobalTrackWindow : public StubScoreWindowTest {
protected:
    // A song at 96 ticks a quarter with tracks 2 and 3 in use, lyrics over
    // two lines and chords.
    std::string lyricSong()
    {
        // The base name matters later: the karaoke tool puts "Lied" above its text.
        const std::string path = home.file("Lied.tsn");
        TTapeSong s(path);
        for (int track : {2, 3}) {
            TTrackHeader& t = s.Track(track);
            t.Setup(track == 2 ? "Melodie" : "Bass", 2, 0, 0, 100, track - 1, nullptr, true);
            TPart* p = partglobal::addPart(s, track, 0, 2, "A");
            partglobal::addNote(*p, 0, 96, 60, 100);
        }
        // An item holds a tick and a text. Order and spacing come from the ticks and from the
        // blanks or hyphens inside the syllables.
        auto lyric = [&s](std::int32_t tick, const char* text) {
            s.KaraokeList.Add(std::make_unique<TStrCounter>(tick, text, 0, 0, 0));
        };
        lyric(0, "Stil-");
        // Tick 100, not 96: a thirty-second is 96 / 8 = 12 ticks, so a break put before this
        // syllable lands at 88, which the line break test expects.
        lyric(100, "le ");
        lyric(192, "Nacht ");
        // A lone carriage return is the line break item. At 380 it lies 4 ticks before the
        // syllable that opens the second line.
        lyric(380, "\r");
        lyric(384, "Hei-");
        lyric(480, "li-");
        lyric(576, "ge ");
        lyric(672, "Nacht");
        // The chord ticks match those of "Stil-", "Nacht " and "Hei-", so the karaoke tool has a
        // syllable to set each chord over.
        for (auto [tick, text] : {std::pair<std::int32_t, const char*>{0, "C"}, {192, "G7"}, {384, "F"}})
            s.ChordList.Add(std::make_unique<TStrCounter>(tick, text, 0, 0, 0));
        // The song goes through a file so that the main window loads it by its normal way. The
        // local object is gone after this function, and the tests work on the loaded copy.
        SaveSongBinary(path, SongBinaryVersion, s);
        return path;
    }
    // Opens the song in the sequencer and the global track window by the
    // arrangement pane's Ctrl button.
    TGlobalCtrlForm* openWindow()
    {
        // The window has to be on screen first: the tests click real widgets and ask isVisible,
        // which is false for children of a hidden window.
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(lyricSong(), false, false);
        orv->ShowTapeBttnClick();
        // A failed cast gives a null pointer here, which the callers' ASSERT_NE turns into a
        // failed test and not a crash.
        tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
        if (!tape)
            return nullptr;
        // The main window's song, only borrowed. It has to be fetched after OpenFile, and again
        // whenever the window is made anew.
        song = orv->ShownSong();
        auto* s = tape->findChild<TSequenzerForm*>("SequenzerEditor", Qt::FindDirectChildrenOnly);
        if (!s)
            return nullptr;
        QTest::mouseClick(s->ShowGridBttn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseClick(s->ShowCtrlBttn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        return window();
    }
    TGlobalCtrlForm* window() const
    {
        // Looked up by object name among the direct children at each call. The result is null when
        // the Ctrl button has made no such window.
        return tape->findChild<TGlobalCtrlForm*>("GlobalCtrlForm", Qt::FindDirectChildrenOnly);
    }
    void click(QWidget* w, QPoint p = QPoint(3, 3)) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p); }
    void expectOneRecordUndone(const partglobal::TSongForms& before, int records)
    {
        // Hides the base class function of the same name to fill in the shown song. Here records
        // is the undo count before the edit, not after it. The undo it runs leaves the song as in
        // before, so a test can go on with its next edit from there.
        StubScoreWindowTest::expectOneRecordUndone(*song, before, records);
    }
    std::vector<std::pair<std::int32_t, int>> tempos() const
    {
        // Reads tempos from the song itself and not from the lane: a message with Status 16 holds
        // the tempo in its flags. Pairs come out as tick and tempo in list order, so the
        // comparisons also check the order.
        std::vector<std::pair<std::int32_t, int>> out;
        for (const auto& e : song->GlobalCtrlColl)
            for (const TMidiMsg& m : e->Messages)
                if (m.Status == 16)
                    out.emplace_back(e->Tick, m.GetFlags());
        return out;
    }
    // Runs the action and answers every message it shows; the texts shown.
    std::vector<std::string> messagesOf(const std::function<void()>& action)
    {
        // Held by shared pointer because the armed step keeps its own copy of the capture and may
        // run after this frame has moved on.
        auto shown = std::make_shared<std::vector<std::string>>();
        std::function<void()> arm = [shown, &arm] {
            modal_steps::WhenActiveModal([](QWidget* w) { return w == CurrentMessageDlg; },
                                         [shown](QWidget*) {
                                             // The text is read before OK is clicked, since the
                                             // click closes the dialog it belongs to.
                                             shown->push_back(CurrentMessageDlg->Text1->text().toStdString());
                                             CurrentMessageDlg->OKBtn->click();
                                         });
        };
        // Armed before the action: a message is modal, so the action does not return until
        // something has answered it.
        arm();
        action();
        return *shown;
    }
    // Both pointers belong to the main window and are valid only while it lives.
    TTapeForm* tape = nullptr;
    TTapeSong* song = nullptr;
};

// Walks through all four view numbers: 1 is the mixer, 2 the tempo lane, 3 the karaoke text and 4
// the chord text. The accessor of a pane that is not shown returns null, which is how the test
// sees that a switch took the old pane away.
TEST_F(GlobalTrackWindow, TheCtrlButtonOpensTheStoredViewAndTheButtonsSwitch)
{
    // Stored before the window opens, as the view is taken from the setting at that time.
    SetMainSettingInt(globalsetting::ViewKind, 1);
    TGlobalCtrlForm* g = openWindow();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVisible());
    ASSERT_NE(g->Mixer(), nullptr);
    EXPECT_EQ(g->GetViewKind(), 1);
    EXPECT_EQ(g->Mixer()->Song(), song);
    click(g->TempoBttn);
    EXPECT_EQ(g->Mixer(), nullptr);
    ASSERT_NE(g->TempoLane(), nullptr);
    ASSERT_NE(g->Scale(), nullptr);
    EXPECT_EQ(g->Scale()->ScaleKind(), 11);
    EXPECT_TRUE(g->Func_GridBtn->isVisible());
    // The insert tool is down as soon as the lane opens. The stroke test needs this state to draw.
    EXPECT_TRUE(g->Func_InsBtn->Down());
    // A click on a view button also stores the view, so the next opening would show the tempo
    // lane.
    EXPECT_EQ(MainSettingInt(globalsetting::ViewKind, 0), 2);
    click(g->KaraokeBttn);
    EXPECT_EQ(g->TempoLane(), nullptr);
    EXPECT_TRUE(g->TextWin->isVisible());
    EXPECT_EQ(g->TextView(), 3);
    EXPECT_FALSE(g->Func_InsBtn->isVisible());
    EXPECT_TRUE(g->SaveTextBttn->isEnabled());
    // The break item shows as a newline and a blank, which is why the second line begins with a
    // space. The caret positions in the line break test count on this.
    EXPECT_EQ(g->TextWin->toPlainText().toStdString(), "Stil-le Nacht \n Hei-li-ge Nacht");
    click(g->ChordsBttn);
    EXPECT_EQ(g->TextView(), 4);
    EXPECT_TRUE(g->UpTransposeBttn->isEnabled());
    // Each chord is followed by one blank, the last one too.
    EXPECT_EQ(g->TextWin->toPlainText().toStdString(), "C G7 F ");
    EXPECT_EQ(MainSettingInt(globalsetting::ViewKind, 0), 4);
}

TEST_F(GlobalTrackWindow, AStoredViewOutsideTheFourShowsTheMixer)
{
    // The values just below and just above the valid range of 1 to 4.
    for (int stored : {0, 5}) {
        SetMainSettingInt(globalsetting::ViewKind, stored);
        // The old main window has to be closed and freed before the next one is made. From here
        // until openWindow returns, tape and song still point into the freed window and must not
        // be used.
        if (orv)
            orv->FormClose(), orv.reset();
        makeWindow();
        TGlobalCtrlForm* g = openWindow();
        ASSERT_NE(g, nullptr) << stored;
        ASSERT_NE(g->Mixer(), nullptr) << stored;
        EXPECT_EQ(g->GetViewKind(), 1);
        EXPECT_TRUE(g->MixerBttn->Down());
        // The function buttons act: they scroll the strips.
        g->resize(232 + 200, g->height());
        click(g->Func_InsBtn);
        // One click moves by three strips. With a mixer 200 pixels wide, five strips of 40 are
        // visible, so there is room to scroll.
        EXPECT_EQ(g->Mixer()->FirstTrackOffset(), 3);
        // The same invalid number passed directly, with the mixer already shown, has to leave the
        // mixer in place as well.
        g->SetViewKind(stored);
        EXPECT_NE(g->Mixer(), nullptr);
    }
}

// Pins the pixel layout at 900 by 400 and the colours of the legend between the buttons and the
// mixer. The legend is measured from the bottom edge, as the strips are.
TEST_F(GlobalTrackWindow, LayoutAndMixerLegend)
{
    TGlobalCtrlForm* g = openWindow();
    ASSERT_NE(g, nullptr);
    g->SetViewKind(1);
    g->resize(900, 400);
    // Integer division: b = 386 / 5 = 77 and f = 394 / 3 = 131. The rows on the left therefore
    // start at 0, 77, 154 and 231.
    const int H = 400, W = 900, b = (H - 14) / 5, f = (H - 6) / 3;
    EXPECT_EQ(g->MixerBttn->geometry(), QRect(2, 0, 168, b));
    EXPECT_EQ(g->TempoBttn->geometry(), QRect(2, b, 168, b));
    EXPECT_EQ(g->KaraokeBttn->geometry(), QRect(2, 2 * b, 143, b));
    EXPECT_EQ(g->SaveTextBttn->geometry(), QRect(145, 2 * b, 25, b));
    EXPECT_EQ(g->UpTransposeBttn->geometry(), QRect(2, 3 * b, 25, b));
    // Starts at 26, on the last pixel column of the up button, which covers 2 to 26, and ends
    // where the down button begins at 145.
    EXPECT_EQ(g->ChordsBttn->geometry(), QRect(26, 3 * b, 119, b));
    EXPECT_EQ(g->DownTransposeBttn->geometry(), QRect(145, 3 * b, 25, b));
    EXPECT_EQ(g->Func_InsBtn->geometry(), QRect(W - 20, 0, 20, f));
    EXPECT_EQ(g->Func_DelBtn->geometry(), QRect(W - 20, f, 20, f));
    // Two pixels lower than a plain third row: 2 * 131 + 2 = 264.
    EXPECT_EQ(g->Func_GridBtn->geometry(), QRect(W - 20, 2 * f + 2, 20, f));
    // The mixer runs from 211 to 878 and leaves one column before the function buttons at 880. Its
    // width is the window's less 232, the number other tests add to get a mixer of a given width.
    EXPECT_EQ(g->Mixer()->geometry(), QRect(211, 0, W - 232, H));
    QImage img = g->grab().toImage();
    // Legend bands, measured from the bottom, at a column without text.
    EXPECT_EQ(img.pixelColor(205, H - 390), rgb(0xD8DEE0));
    // y = 100 in a window 400 high. The same point is read again in the tempo view below, where
    // this darker band is gone.
    EXPECT_EQ(img.pixelColor(205, H - 300), rgb(0xABB4B8));
    EXPECT_EQ(img.pixelColor(205, H - 230), rgb(0xC3CCD0));
    EXPECT_EQ(img.pixelColor(205, H - 170), rgb(0xD8DEE0));
    EXPECT_EQ(img.pixelColor(205, H - 5), rgb(0xC3CCD0));
    // The labels put dark pixels in the column.
    int dark = 0;
    // Each comparison adds 0 or 1, so dark counts pixels in the label area left of the probed
    // column.
    for (int y = H - 380; y < H; ++y)
        for (int x = 180; x < 205; ++x)
            dark += img.pixelColor(x, y).lightness() < 90;
    // A loose lower bound, because the exact number of dark pixels depends on the font and its
    // smoothing.
    EXPECT_GT(dark, 50);
    // The mixer strips show the band colours too.
    QImage strips = g->Mixer()->grab().toImage();
    // Column 38 is close to the right edge of the first 40 pixel strip.
    EXPECT_EQ(strips.pixelColor(38, H - 270), rgb(0xABB4B8));
    click(g->TempoBttn);
    g->resize(900, 400);
    img = g->grab().toImage();
    // Outside the mixer view the legend has no bands, only the base colour.
    EXPECT_EQ(img.pixelColor(205, H - 300), rgb(0xD8DEE0));
    // The lane follows the 45 pixel scale, 210 + 45 = 255, and ends 5 pixels before the function
    // buttons.
    EXPECT_EQ(g->TempoLane()->geometry(), QRect(255, 0, W - 280, H));
    EXPECT_EQ(g->Scale()->geometry(), QRect(210, 0, 45, H));
    click(g->KaraokeBttn);
    // The text views hide the function buttons, so the text takes their space and reaches to one
    // pixel before the window's edge.
    EXPECT_EQ(g->TextWin->geometry(), QRect(211, 0, W - 212, H - 5));
}

// Checks the two conditions one at a time: a range without the tempo lane, then the tempo lane
// without a range. Both give the same message and no undo record.
TEST_F(GlobalTrackWindow, TheFadeButtonWithoutARangeOrInTheMixerOnlyTellsSo)
{
    TGlobalCtrlForm* g = openWindow();
    ASSERT_NE(g, nullptr);
    const std::string text = GetLangTextE(12173);
    g->SetViewKind(1);
    tape->Control().SetRange(0, 1200);
    const int records = song->Undo->UndoCount();
    EXPECT_EQ(messagesOf([&] { g->Func_GridBtnClick(); }), std::vector<std::string>{text});
    click(g->TempoBttn);
    // A range of -1 to -1 stands for no selection.
    tape->Control().SetRange(-1, -1);
    EXPECT_EQ(messagesOf([&] { click(g->Func_GridBtn); }), std::vector<std::string>{text});
    EXPECT_EQ(song->Undo->UndoCount(), records);
}

// Sends the dialog through Cancel, Esc, OK without a difference, and OK with a real fade. Only the
// last may touch the song, so the same snapshot and count serve to the end.
TEST_F(GlobalTrackWindow, TheTempoFadeIsOneRecordAndCancelOrEscChangeNothing)
{
    TGlobalCtrlForm* g = openWindow();
    ASSERT_NE(g, nullptr);
    click(g->TempoBttn);
    tape->Control().SetRange(0, 1200);
    const partglobal::TSongForms before = partglobal::songForms(*song);
    const int records = song->Undo->UndoCount();
    // Cancel, then Esc.
    modal_steps::WhenModal<TTempoFunktDlg>([](TTempoFunktDlg& d) {
        d.EndTempoScroll->SetValue(100);
        d.CancelBtn->click();
    });
    // The click returns only after the step armed above has closed the modal dialog. Arming after
    // the click would leave the test waiting for good.
    click(g->Func_GridBtn);
    modal_steps::WhenModal<TTempoFunktDlg>([](TTempoFunktDlg& d) {
        d.EndTempoScroll->SetValue(100);
        // A key goes to the widget with the focus, as a real key press does.
        QWidget* focus = QApplication::focusWidget();
        // With no focus inside the dialog the key goes to the dialog itself, so the test does not
        // depend on which control got the focus.
        QTest::keyClick(focus && d.isAncestorOf(focus) ? focus : &d, Qt::Key_Escape);
    });
    click(g->Func_GridBtn);
    EXPECT_EQ(song->Undo->UndoCount(), records);
    EXPECT_TRUE(partglobal::songForms(*song) == before);
    // Equal tempos change nothing either.
    modal_steps::WhenModal<TTempoFunktDlg>([](TTempoFunktDlg& d) { d.OKBtn->click(); });
    // OK with the dialog's own start values, where both tempos are equal, must not leave an empty
    // record behind.
    click(g->Func_GridBtn);
    EXPECT_EQ(song->Undo->UndoCount(), records);
    // 120 to 100 in steps of 3.
    std::string from;
    modal_steps::WhenModal<TTempoFunktDlg>([&from](TTempoFunktDlg& d) {
        from = d.FromBarLabel->text().toStdString();
        // The test song sets no tempo of its own, and the dialog starts from 120.
        EXPECT_EQ(d.AnfangsTempoScroll->GetValue(), 120);
        d.EndTempoScroll->SetValue(100);
        // Row 2 is the third entry, the step of 3.
        d.PitchDeltaListBox->setCurrentRow(2);
        d.OKBtn->click();
    });
    click(g->Func_GridBtn);
    EXPECT_EQ(from, "Bar: 1:1:0");
    // A difference of 20 holds six whole steps of 3, so the 1200 ticks are split into six spans of
    // 200. The fade stops at 120 - 18 = 102, because a seventh step would pass the end tempo of
    // 100.
    EXPECT_EQ(tempos(), (std::vector<std::pair<std::int32_t, int>>{
                            {0, 120}, {200, 117}, {400, 114}, {600, 111}, {800, 108}, {1000, 105}, {1200, 102}}));
    expectOneRecordUndone(before, records);
}

// The step list is owner-drawn: the chosen step on $C3CCD0, the others on
// white, each text 10 pixels from the left.
TEST_F(GlobalTrackWindow, TheFadeStepListDrawsItsItemsItself)
{
    TGlobalCtrlForm* g = openWindow();
    ASSERT_NE(g, nullptr);
    // Shown without a modal loop, so the test can take its picture. It lives on the stack and is
    // destroyed before its parent g, so it is not deleted twice.
    TTempoFunktDlg d(g);
    d.Setup(*song, 0, 1200);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QListWidget* list = d.PitchDeltaListBox;
    // The viewport is grabbed and not the list, since visualItemRect gives viewport coordinates
    // and the list's frame would shift them.
    const QImage img = list->viewport()->grab().toImage();
    const QRect first = list->visualItemRect(list->item(0)), second = list->visualItemRect(list->item(1));
    // Three pixels from the left is inside the text margin, so the background is read and not a
    // letter.
    EXPECT_EQ(img.pixelColor(first.left() + 3, first.center().y()), rgb(0xC3CCD0));
    EXPECT_EQ(img.pixelColor(second.left() + 3, second.center().y()), rgb(0xFFFFFF));
    int dark = 0;
    for (int x = second.left(); x < second.left() + 10; ++x)
        for (int y = second.top(); y <= second.bottom(); ++y)
            dark += img.pixelColor(x, y).lightness() < 90;
    // No text pixel may fall into the ten columns left of the second item's text.
    EXPECT_EQ(dark, 0);
    d.hide();
}

// Calls the window's edit functions directly with lane pixels. The first number of a point is its
// x, and at 10 ticks a pixel x = 20 lies 200 ticks after the start tick.
TEST_F(GlobalTrackWindow, TempoLaneEditsAreOneRecordEachAndKeepTheLaneRange)
{
    TGlobalCtrlForm* g = openWindow();
    ASSERT_NE(g, nullptr);
    click(g->TempoBttn);
    const int records = song->Undo->UndoCount();
    partglobal::TSongForms before = partglobal::songForms(*song);
    // A curve drawn down to the lane's bottom: the tempo stays at 30.
    g->ApplyTempoCurve(std::vector<globalctrl::TDrawnPoint>{{0, 120}, {10, 0}, {20, 2}}, 96, 1.0, 10.0);
    // x = 0 gives tick 96 and x = 10 gives tick 196, where 0 is raised to 30. The third point, 2,
    // is raised to 30 as well and adds no entry because the tempo has not changed.
    EXPECT_EQ(tempos(), (std::vector<std::pair<std::int32_t, int>>{{96, 120}, {196, 30}}));
    expectOneRecordUndone(before, records);
    // A flat curve: one entry, which replaces the tempo at that tick.
    g->ApplyTempoCurve(std::vector<globalctrl::TDrawnPoint>{{0, 90}, {5, 90}, {30, 90}}, 0, 1.0, 10.0);
    EXPECT_EQ(tempos(), (std::vector<std::pair<std::int32_t, int>>{{0, 90}}));
    // One more than at the start and not two: the first curve's record was taken back by the undo
    // before.
    EXPECT_EQ(song->Undo->UndoCount(), records + 1);
    // Gives 100, 110 and 120 at ticks 0, 200 and 400. It is left in place as the common start of
    // the three edits below, each of which is undone before the next.
    g->ApplyTempoCurve(std::vector<globalctrl::TDrawnPoint>{{0, 100}, {20, 110}, {40, 120}}, 0, 1.0, 10.0);
    before = partglobal::songForms(*song);
    const int now = song->Undo->UndoCount();
    // Pixels 10 to 30 are ticks 100 to 300, so only the entry at 200 goes.
    g->DeleteTempoRange(10, 30, 0, 10.0);
    EXPECT_EQ(tempos(), (std::vector<std::pair<std::int32_t, int>>{{0, 100}, {400, 120}}));
    expectOneRecordUndone(before, now);
    TTempoEntry move;
    // Tick is where the entry stands and SecondTick where it goes. The value moves along
    // unchanged.
    move.Tick = 200, move.SecondTick = 300, move.Value = 110;
    g->MoveTempoEntries({move});
    EXPECT_EQ(tempos(), (std::vector<std::pair<std::int32_t, int>>{{0, 100}, {300, 110}, {400, 120}}));
    expectOneRecordUndone(before, now);
    TTempoEntry value;
    // Value is the new tempo and SavedValue the one the song still holds at that tick.
    value.Tick = 200, value.Value = 150, value.SavedValue = 110;
    g->ChangeTempoValues({value});
    EXPECT_EQ(tempos(), (std::vector<std::pair<std::int32_t, int>>{{0, 100}, {200, 150}, {400, 120}}));
    expectOneRecordUndone(before, now);
}

// A stroke by the mouse in the tempo lane, from above its top to below its
// bottom: one record, every tempo inside 30..240, Undo gives the song back.
TEST_F(GlobalTrackWindow, AStrokeInTheTempoLaneIsOneRecordInsideTheTempoRange)
{
    TGlobalCtrlForm* g = openWindow();
    ASSERT_NE(g, nullptr);
    click(g->TempoBttn);
    TCtrlRoll* lane = g->TempoLane();
    ASSERT_NE(lane, nullptr);
    ASSERT_TRUE(lane->isVisible());
    // A precondition: the stroke draws only with the insert tool chosen.
    ASSERT_TRUE(g->Func_InsBtn->Down());
    const int records = song->Undo->UndoCount();
    const partglobal::TSongForms before = partglobal::songForms(*song);
    const int h = lane->height();
    QTest::mousePress(lane, Qt::LeftButton, Qt::NoModifier, QPoint(10, -20));
    // A straight line in 22 moves. At x = 120 the formula gives -20 + (h + 40) = h + 20, the point
    // of the release, for any lane height.
    for (int x = 15; x <= 120; x += 5)
        QTest::mouseMove(lane, QPoint(x, -20 + (x - 10) * (h + 40) / 110));
    QTest::mouseRelease(lane, Qt::LeftButton, Qt::NoModifier, QPoint(120, h + 20));
    // Copied before the undo check below, which takes the drawn tempos out of the song again.
    const auto drawn = tempos();
    ASSERT_GT(drawn.size(), 2u);
    for (const auto& [tick, tempo] : drawn) {
        EXPECT_GE(tick, 0);
        EXPECT_GE(tempo, 30) << "at " << tick;
        EXPECT_LE(tempo, 240) << "at " << tick;
    }
    // The two ends lie outside the lane and are held at its limits, 240 at the top and 30 at the
    // bottom.
    EXPECT_EQ(drawn.front().second, 240) << "above the top";
    EXPECT_EQ(drawn.back().second, 30) << "below the bottom";
    expectOneRecordUndone(before, records);
}

// The setting runs through 13 positions, 0 to 12, because the sixth semitone has two: 6, and 7
// with the caption "6+". From there on the caption is one less than the position.
TEST_F(GlobalTrackWindow, ChordTranspositionWrapsAndIsAppliedOnce)
{
    TGlobalCtrlForm* g = openWindow();
    ASSERT_NE(g, nullptr);
    SetMainSettingInt(globalsetting::ChordTransposition, 12);
    click(g->ChordsBttn);
    EXPECT_EQ(g->ChordTransposition(), 12);
    // Position 12 shows 11, and one step up from it wraps to 0.
    EXPECT_EQ(g->ChordsBttn->Caption(), GetLangTextE(6126) + " 11");
    click(g->UpTransposeBttn);
    EXPECT_EQ(g->ChordTransposition(), 0);
    EXPECT_EQ(MainSettingInt(globalsetting::ChordTransposition, -1), 0);
    click(g->DownTransposeBttn);
    EXPECT_EQ(g->ChordTransposition(), 12);
    for (int i = 0; i < 7; ++i)
        click(g->UpTransposeBttn);
    // Seven steps up from 12: the first wraps to 0, the other six lead to 6.
    EXPECT_EQ(g->ChordTransposition(), 6);
    click(g->UpTransposeBttn);
    EXPECT_EQ(g->ChordsBttn->Caption(), GetLangTextE(6126) + " 6+");
    // Two semitones up, reached twice, with the display list grown out of
    // step with the chord list while the song plays: the chords are
    // transposed once from the chord list.
    for (int i = 0; i < 8; ++i)
        click(g->UpTransposeBttn);
    // Eight steps from 7: five up to 12, one to wrap to 0, two more to 2.
    ASSERT_EQ(g->ChordTransposition(), 2);
    const TStrCounterColl* display = &song->ScoreChordList;
    const std::string once = g->TextWin->toPlainText().toStdString();
    // Two semitones up: C to D, G7 to A7 and F to G.
    EXPECT_EQ(once, "D A7 G ");
    link.Pos = 0;
    orv->PlayBttnClick();
    orv->TimerTimer();
    ASSERT_TRUE(orv->SongWindow()->Control().Playing());
    // A stray entry that the chord list does not have. If the refresh worked on the display list,
    // the text would show it, or chords moved up twice such as E for C.
    song->ScoreChordList.Add(std::make_unique<TStrCounter>(900, "E", 0, 0, 0));
    g->RefreshChordText();
    EXPECT_EQ(g->TextWin->toPlainText().toStdString(), once);
    orv->PlayBttnClick();
    EXPECT_EQ(&song->ScoreChordList, display);
    // The player may hold no display list at all, but if it holds one it has to be the song's own
    // and not a list that a rebuild has replaced.
    EXPECT_EQ(song->PlayParams.ChordDisplay == nullptr || song->PlayParams.ChordDisplay == display, true);
    // The source chords stay as written. Only the display is transposed.
    EXPECT_EQ(song->ChordList.Items(0)->Text, "C");
}

// Checks a position exactly on a syllable's start and one inside a syllable: 500 lies between
// "li-" at 480 and "ge " at 576, and "li-" stays marked.
TEST_F(GlobalTrackWindow, PlayPositionHighlightsTheSyllableAndABreakTheOneBefore)
{
    TGlobalCtrlForm* g = openWindow();
    ASSERT_NE(g, nullptr);
    click(g->KaraokeBttn);
    g->SetPlayPosition(100);
    EXPECT_EQ(g->TextWin->textCursor().selectedText().toStdString(), "le ");
    ASSERT_NE(g->CurrentTextItem(), nullptr);
    EXPECT_EQ(g->CurrentTextItem()->Text, "le ");
    g->SetPlayPosition(500);
    EXPECT_EQ(g->TextWin->textCursor().selectedText().toStdString(), "li-");
}

// Edits breaks with real key presses in the text field and reads the result from the song's lyric
// list. Every edit is undone before the next, so records and before stay valid for the whole test.
TEST_F(GlobalTrackWindow, EnterAndBackspaceBreakAndJoinLinesAsOneRecord)
{
    TGlobalCtrlForm* g = openWindow();
    ASSERT_NE(g, nullptr);
    click(g->KaraokeBttn);
    auto caretAt = [g](int pos) {
        QTextCursor c = g->TextWin->textCursor();
        c.setPosition(pos);
        // textCursor returns a copy, so the moved cursor has to be set back to take effect.
        g->TextWin->setTextCursor(c);
    };
    auto breaks = [this] {
        std::vector<std::int32_t> out;
        for (const auto& e : song->KaraokeList)
            if (globalctrl::IsLineBreak(e->Text))
                out.push_back(e->Tick);
        return out;
    };
    const int records = song->Undo->UndoCount();
    const partglobal::TSongForms before = partglobal::songForms(*song);
    // Enter on "le " (tick 100): the break goes one thirty-second earlier.
    caretAt(6);
    // "Stil-" takes positions 0 to 4, so position 6 lies inside "le ". The new break is at 100 -
    // 12 = 88.
    QTest::keyClick(g->TextWin, Qt::Key_Return);
    EXPECT_EQ(breaks(), (std::vector<std::int32_t>{88, 380}));
    expectOneRecordUndone(before, records);
    // Enter on "Stil-" (tick 0): no room before it.
    caretAt(1);
    QTest::keyClick(g->TextWin, Qt::Key_Return);
    // 0 - 12 would be negative, so the break stays at tick 0 together with the syllable.
    EXPECT_EQ(breaks(), (std::vector<std::int32_t>{0, 380}));
    // Takes the break at 0 out again. The checks below expect the single break at 380 and the
    // first undo count.
    orv->Action("UndoMenu")->trigger();
    // Backspace with Shift does nothing; Delete with Shift or Ctrl deletes
    // the break under the caret (the second line starts with it) while the
    // focused text keeps those keys from the main window's bar commands.
    g->TextWin->setFocus();
    ASSERT_TRUE(g->TextWin->hasFocus());
    bool modalShown = false;
    // If a key did reach a main window command that opens a dialog, keyClick would not return. The
    // timer still fires inside that dialog's event loop, notes it and closes it, so the test fails
    // and does not hang.
    QTimer guard;
    guard.setInterval(1);
    QObject::connect(&guard, &QTimer::timeout, [&modalShown] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            modalShown = true;
            w->close();
        }
    });
    guard.start();
    // The first line has 14 characters and the newline is at 14, so this is 15, where the blank of
    // the break item stands.
    const int lineTwo = g->TextWin->document()->findBlockByNumber(1).position();
    caretAt(lineTwo);
    QTest::keyClick(g->TextWin, Qt::Key_Backspace, Qt::ShiftModifier);
    EXPECT_EQ(breaks(), (std::vector<std::int32_t>{380}));
    // The count is compared too, as an edit without effect could still leave a record.
    EXPECT_EQ(song->Undo->UndoCount(), records);
    for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier}) {
        // Set anew in each round, as the round before has deleted the break and put it back.
        caretAt(lineTwo);
        QTest::keyClick(g->TextWin, Qt::Key_Delete, held);
        EXPECT_TRUE(breaks().empty());
        expectOneRecordUndone(before, records);
    }
    EXPECT_FALSE(modalShown);
}

// Follows the text from the tool's memo into a file, byte for byte, and then into a write that
// fails.
TEST_F(GlobalTrackWindow, TheKaraokeToolSavesItsTextAndReportsAFailedWrite)
{
    TGlobalCtrlForm* g = openWindow();
    ASSERT_NE(g, nullptr);
    click(g->KaraokeBttn);
    click(g->SaveTextBttn);
    TGlobalCtrlKaraokeTXT* tool = g->KaraokeTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(tool->WriteChordsBttn->Down());
    // The chord lines are padded with blanks: "Nacht" begins in column 8 and G7 stands in column
    // 9, one to the right, as C and F do over their syllables. The blank a break has in the text
    // view is not there.
    EXPECT_EQ(tool->TextMemo->toPlainText().toStdString(),
              "Lied\n\n C       G7\nStil-le Nacht \n F\nHei-li-ge Nacht");
    // Without chords, then an edit of the user's that the file keeps.
    click(tool->WriteChordsBttn);
    EXPECT_EQ(tool->TextMemo->toPlainText().toStdString(), "Lied\n\nStil-le Nacht \nHei-li-ge Nacht");
    // The literal is split before the "e" because a hex escape takes every hex digit that follows,
    // and "e" is one.
    tool->TextMemo->appendPlainText(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"));
    const std::string path = home.file("Lied.txt");
    // Takes the place of the file dialog, so that no modal window opens.
    g->AskTextFile = [path] { return path; };
    click(tool->SaveTxtBtn);
    // Binary, so that the line ends reach the comparison untranslated.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file has one byte for each accented letter, FC and DF, though the memo was filled from
    // UTF-8. Each line ends with a carriage return and a line feed, the last one included.
    EXPECT_EQ(bytes, "Lied\r\n\r\nStil-le Nacht \r\nHei-li-ge Nacht\r\nGr\xFC\xDF" "e\r\n");
    // A folder in the file's place: the message names it, the text stays.
    const std::string folder = home.file("folder");
    std::filesystem::create_directory(folder);
    g->AskTextFile = [folder] { return folder; };
    // Taken before the failing write, to show that the user's own line is still in the memo
    // afterwards.
    const std::string kept = tool->TextMemo->toPlainText().toStdString();
    const std::vector<std::string> shown = messagesOf([&] { click(tool->SaveTxtBtn); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(g->KaraokeTool(), tool);
    EXPECT_EQ(tool->TextMemo->toPlainText().toStdString(), kept);
    // The close button frees the tool.
    click(tool->CloseBtn);
    // Polls with the event loop running, since the tool need not be gone yet when the click
    // returns.
    QTRY_COMPARE(g->KaraokeTool(), nullptr);
}

// Opens the mixer at a chosen width and finds points inside its strips. A strip is 40 pixels wide
// and strips count from 1, so without scrolling strip n shows track n.
class Mixer : public GlobalTrackWindow {
protected:
    TMixerWin* openMixer(int width)
    {
        TGlobalCtrlForm* g = openWindow();
        if (!g)
            return nullptr;
        g->SetViewKind(1);
        // The mixer gets exactly width pixels, as the legend and the function buttons take the
        // other 232.
        g->resize(232 + width, 420);
        // Writing the song takes the layout's note maps into the track
        // headers, and selecting a track copies its settings into the record
        // track, as the refresh after an undo does: both done here, the song
        // the tests compare with is already in that form.
        (void)partglobal::songForms(*song);
        tape->Control().SelectTrack(2);
        form = g;
        return g->Mixer();
    }
    // Window point of a zone's middle in a strip.
    QPoint at(TMixerWin* m, int strip, int left, int top, int right, int bottom)
    {
        // Left and right count from the strip's edge, top and bottom upwards from the mixer's
        // lower edge, so top is the larger number. For 8, 329, 34, 315 the point is 21 pixels into
        // the strip and 322 above the bottom.
        return QPoint(TMixerWin::StripLeft(strip) + (left + right) / 2, m->height() - (top + bottom) / 2);
    }
    TGlobalCtrlForm* form = nullptr;
};

TEST_F(Mixer, StripsFollowTheWidthAndScrollingStopsAtTheLastTrack)
{
    TMixerWin* m = openMixer(200);
    ASSERT_NE(m, nullptr);
    // 200 / 40 = 5.
    EXPECT_EQ(m->VisibleStrips(), 5);
    for (int i = 0; i < 30; ++i)
        click(form->Func_InsBtn);
    // Thirty clicks of three would give 90. The offset stops at 64 - 5 = 59, where the last strip
    // shows track 64.
    EXPECT_EQ(m->FirstTrackOffset(), 59);
    click(form->Func_DelBtn);
    EXPECT_EQ(m->FirstTrackOffset(), 56);
    form->resize(232 + 2560, 420);
    EXPECT_EQ(m->VisibleStrips(), 64);
    // 2560 / 40 = 64 strips hold all tracks, so widening the window has to pull the offset back to
    // 0.
    EXPECT_EQ(m->FirstTrackOffset(), 0);
}

TEST_F(Mixer, AKnobPressAtTheValueKeepsNoDeviceButTheReleaseWritesOneRecord)
{
    TMixerWin* m = openMixer(400);
    ASSERT_NE(m, nullptr);
    TTrackHeader& t = song->Track(2);
    const int records = song->Undo->UndoCount();
    const partglobal::TSongForms before = partglobal::songForms(*song);
    // Strip 2 shows track 2; the pan knob at x offset 20 gives value 63.
    const int x = TMixerWin::StripLeft(2) + 20, y = m->height() - 240;
    // Set to the value the press position stands for, so the press itself changes nothing and the
    // mixer has no reason yet to keep an output device.
    t.MixerStates[0].Value = 63;
    QTest::mousePress(m, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    EXPECT_EQ(m->HitZone(), mixer::PanKnob);
    EXPECT_FALSE(m->KeepsDevice());
    QTest::mouseMove(m, QPoint(x + 10, y));
    // Ten pixels to the right raise the value by 32. Both points fit x * 127 / 40 rounded down: 20
    // gives 63 and 30 gives 95.
    EXPECT_EQ(t.MixerStates[0].Value, 95);
    QTest::mouseRelease(m, Qt::LeftButton, Qt::NoModifier, QPoint(x + 10, y));
    EXPECT_EQ(m->HighlightedTrack(), 2);
    expectOneRecordUndone(before, records);
}

TEST_F(Mixer, HoldingTheRightButtonStepsTheChorusAndWritesOneRecord)
{
    TMixerWin* m = openMixer(400);
    ASSERT_NE(m, nullptr);
    TTrackHeader& t = song->Track(2);
    // Set before the snapshot, so that the undo has to come back to 40.
    t.MixerStates[2].Value = 40;
    const int records = song->Undo->UndoCount();
    const partglobal::TSongForms before = partglobal::songForms(*song);
    const QPoint p = at(m, 2, 8, 329, 34, 315);
    QTest::mousePress(m, Qt::RightButton, Qt::NoModifier, p);
    EXPECT_EQ(m->HitZone(), mixer::ChorusValue);
    EXPECT_TRUE(m->HoldTimerRunning());
    EXPECT_EQ(m->windowTimers().interval(TFirstWindow::HoldTimerId), 180);
    // The ticks are called directly, so the test need not wait for the 180 millisecond timer.
    m->HoldTimerTick();
    m->HoldTimerTick();
    // One step from the press and one from each of the two ticks: 40 + 3.
    EXPECT_EQ(t.MixerStates[2].Value, 43);
    QTest::mouseRelease(m, Qt::RightButton, Qt::NoModifier, p);
    EXPECT_FALSE(m->HoldTimerRunning());
    expectOneRecordUndone(before, records);
}

// Works on tracks 2 and 3, which the test song uses, and on track 5, which it leaves unused. The
// clicks go through the same points a user would hit.
TEST_F(Mixer, ButtonsRunTheTrackCommands)
{
    TMixerWin* m = openMixer(400);
    ASSERT_NE(m, nullptr);
    const partglobal::TSongForms before = partglobal::songForms(*song);
    // The on switch of a used track toggles its mute.
    click(m, at(m, 3, 4, 23, 35, 9));
    EXPECT_EQ(song->Track(3).Condition, ntc::Hide);
    click(m, at(m, 3, 4, 23, 35, 9));
    EXPECT_EQ(song->Track(3).Condition, 0);
    // The solo track's on switch changes nothing.
    tape->Control().TrackHeaderCommand(4, 2, true);
    // Both conditions are kept after the solo is set, because setting it may itself change them.
    const std::uint8_t soloCondition = song->Track(2).Condition;
    const std::uint8_t otherCondition = song->Track(3).Condition;
    ASSERT_EQ(song->SoloTrack, 2);
    click(m, at(m, 2, 4, 23, 35, 9));
    EXPECT_EQ(song->SoloTrack, 2);
    EXPECT_EQ(song->Track(2).Condition, soloCondition);
    EXPECT_EQ(song->Track(3).Condition, otherCondition);
    tape->Control().TrackHeaderCommand(5, 2, true);
    // Pressed on boost, released over mute: the mute button acts.
    const std::uint8_t beforeMute = song->Track(3).Condition;
    QTest::mousePress(m, Qt::LeftButton, Qt::NoModifier, at(m, 3, 6, 202, 33, 184));
    // The middles of the two zones lie 193 and 173 pixels above the bottom, so the pointer moves
    // 20 pixels down with the button held.
    QTest::mouseMove(m, at(m, 3, 6, 182, 33, 164));
    QTest::mouseRelease(m, Qt::LeftButton, Qt::NoModifier, at(m, 3, 6, 182, 33, 164));
    EXPECT_NE(song->Track(3).Condition, beforeMute);
    // The condition has changed, but not by the boost bit, so the zone under the press had no
    // effect.
    EXPECT_FALSE(song->Track(3).Condition & ntc::BoostTrack);
    // An unused track's strip hits nothing.
    QTest::mousePress(m, Qt::LeftButton, Qt::NoModifier, at(m, 5, 4, 23, 35, 9));
    EXPECT_EQ(m->HitZone(), mixer::NoZone);
    QTest::mouseRelease(m, Qt::LeftButton, Qt::NoModifier, at(m, 5, 4, 23, 35, 9));
    EXPECT_EQ(song->Track(5).Condition, ntc::None);
    (void)before;
}

TEST_F(Mixer, AChannelChangeIsOneRecordThatUndoes)
{
    TMixerWin* m = openMixer(400);
    ASSERT_NE(m, nullptr);
    // Takes the place of the channel picker. The number it returns is written to the track as it
    // is.
    m->ChooseChannel = [](const TTrackHeader&, QPoint) { return 9; };
    const int records = song->Undo->UndoCount();
    const partglobal::TSongForms before = partglobal::songForms(*song);
    click(m, at(m, 2, 6, 118, 33, 100));
    EXPECT_EQ(song->Track(2).Channel, 9);
    expectOneRecordUndone(before, records);
    // The undo inside the check above has put the track back on its first channel, so the next
    // click starts from the old state.
    EXPECT_EQ(song->Track(2).Channel, 0);
    // A cancelled picker changes nothing.
    m->ChooseChannel = [](const TTrackHeader&, QPoint) { return -1; };
    click(m, at(m, 2, 6, 118, 33, 100));
    EXPECT_EQ(song->Undo->UndoCount(), records);
}

// A track whose instrument has an output device shows its family's picture
// on the instrument button, and the channel picker offers only the channels
// the device gives that family.
TEST_F(Mixer, TheInstrumentButtonShowsTheFamilyAndThePickerTheDevicesChannels)
{
    TMixerWin* m = openMixer(400);
    ASSERT_NE(m, nullptr);
    auto device = std::make_unique<TOutDevice>("Mischpult", 0, devtype::GeneralMidi, false);
    device->AddFamily("Piano", 1, famkind::Instruments).Family->AddEntry("Grand");
    // All bits but bit 9 are set. The picker therefore has to offer every channel except index 9,
    // counted from 0.
    device->OutDev_InstrChn = 0xFDFF;
    // AddDevice is given a base class pointer by name, so the device is moved into one first.
    std::unique_ptr<TDevice> added = std::move(device);
    ASSERT_NE(orv->Library(), nullptr);
    (void)orv->Library()->AddDevice(added);
    TTrackHeader& t = song->Track(2);
    // The instrument names its device, family and entry as text, and these have to be spelled as
    // in the device added above for the picture to be found.
    t.Instrument = std::make_unique<TInstrDef>("Mischpult", "Piano", "Grand");
    // The instrument was set directly in the track header, so the mixer has to be told to draw
    // again before the grab.
    m->RedrawStrips();
    const QImage shown = m->grab().toImage();
    const std::unique_ptr<plat::Bitmap> icon = pictarn::CreateBitmap("FamSymb1");
    ASSERT_TRUE(icon && !icon->Empty());
    // The expected button is drawn by the same function at the same size, so the comparison rests
    // on the choice of picture and not on stored pixels.
    plat::Bitmap expected(24, 18);
    DrawSkinButton(expected.GetCanvas(), 0, 0, 24, 18, icon.get(), t.Mark, false);
    const int L = TMixerWin::StripLeft(2), H = m->height();
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(shown.pixel(L + 9 + x, H - 138 + y) & 0xFFFFFF,
                      rgb(expected.GetPixel(x, y)).rgb() & 0xFFFFFF) << x << "," << y;
    // Track 3 has no instrument: a plain button, not the picture.
    EXPECT_NE(shown.copy(L + 9, H - 138, 24, 18), shown.copy(TMixerWin::StripLeft(3) + 9, H - 138, 24, 18));
    // nine and one start with the opposite of what is expected, so the test also fails if the
    // picker never opens.
    bool nine = true, ten = true, one = false;
    modal_steps::WhenModal<TMIDIChannel>([&](TMIDIChannel& d) {
        nine = d.SpeedButton[9]->isEnabled();
        ten = d.SpeedButton[10]->isEnabled();
        one = d.SpeedButton[0]->isEnabled();
        d.SetModalResult(plat::mrCancel);
    });
    const int records = song->Undo->UndoCount();
    click(m, at(m, 2, 6, 118, 33, 100));
    EXPECT_FALSE(nine);
    EXPECT_TRUE(ten);
    EXPECT_TRUE(one);
    EXPECT_EQ(song->Undo->UndoCount(), records);
}

// Raises a track outside the visible strips and then one inside, and compares whole pictures to
// find where something was drawn.
TEST_F(Mixer, MetersRiseInTheirStripAndDecayByTwenty)
{
    TMixerWin* m = openMixer(800);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->VisibleStrips(), 20);
    // Strips 1 to 20 now show tracks 31 to 50: track 25 is out of view and track 40 is in strip
    // 10.
    m->SetFirstTrackOffset(30);
    const QImage empty = m->grab().toImage();
    m->RaiseTrackMeter(25, 100);
    // A track that is not shown does not even store the level.
    EXPECT_EQ(song->Track(25).Levels[TMixerWin::LevelNow], 0);
    EXPECT_EQ(m->grab().toImage(), empty);
    form->RaiseMeter(40, 100);
    EXPECT_EQ(song->Track(40).Levels[TMixerWin::LevelNow], 100);
    const QImage raised = m->grab().toImage();
    // Only strip 10 changed.
    for (int y = 0; y < raised.height(); y += 3)
        for (int x = 0; x < raised.width(); x += 3)
            if (raised.pixel(x, y) != empty.pixel(x, y)) {
                // Strip 10 covers x = 360 to 399, and 360 / 40 + 1 = 10. The loop looks at every
                // third pixel in both directions.
                ASSERT_EQ((x / 40) + 1, 10) << x << "," << y;
            }
    // Without this the loop above would also pass if nothing had been drawn.
    EXPECT_NE(raised, empty);
    form->DecayMeters();
    EXPECT_EQ(song->Track(40).Levels[TMixerWin::LevelNow], 80);
    for (int i = 0; i < 4; ++i)
        form->DecayMeters();
    // 80 less four times 20 ends exactly at 0.
    EXPECT_EQ(song->Track(40).Levels[TMixerWin::LevelNow], 0);
}

} // namespace test_global_track_window
} // namespace
