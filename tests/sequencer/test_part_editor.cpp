// The part editor container with its grid form and controller editor,
// driven through a recording tape host and a style maker stand-in: the
// splitter limits, the wheel routing, the zoom steps and their stored
// quantity, the drum list's preview, remembered row and sound moves, the
// track buttons, the remote classes, the controller editor's hand-ups and
// the compressor dialog's checks.
#include "song/u_TapeO.h"
#include "styles/u_styles.h"
#include "tests/support/temp_folder.h"
#include "tests/editing/part_global_test_util.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QMouseEvent>
#include <QWidget>

#include "editing/u_SongControl.h"
#include "sequencer/D_Compressor.h"
#include "sequencer/D_CtrlWahl.h"
#include "sequencer/D_CtrlFunkWahl.h"
#include "sequencer/u_CtrlFunkWahl.h"
#include "sequencer/F_Editor.h"
#include "sequencer/F_GraficCtrl.h"
#include "sequencer/F_MultiGrid.h"
#include "sequencer/k_Orv.h"
#include "tests/model/instr_test_support.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_part_editor {

using partglobal::addNote;
using partglobal::addPart;

// What the part editor asked of its host, one line per call.
struct TRecorder {
    // Kept in call order, so a test can compare the whole vector when the order matters, or use
    // Count when only the number of calls does.
    std::vector<std::string> Calls;
    int Count(const std::string& prefix) const
    {
        // rfind with position 0 matches only at the start of a line. A prefix is compared as text,
        // not word by word: "MakePartUndo 1" would also count code 10, so give enough of the line
        // to tell the codes apart.
        return static_cast<int>(std::count_if(Calls.begin(), Calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // These two own the last list handed up and are overwritten by the next call of the same kind.
    // Read them before the next hand-up, since references into the old list end with it.
    std::unique_ptr<TCtrlMsgList> LastEvents;
    std::unique_ptr<TNoteMsgList> LastNotes;
};

// Plays the tape pane for the editor. It records requests and takes over the lists but applies no
// edit to the song, so a test can send several edits in a row and each starts from the same
// unchanged part.
class FakeTapeHost : public TEditorTapeHost, public TRecorder {
public:
    const TInstrLib* Lib = nullptr;
    std::int32_t Position = 0;
    std::int32_t EditorPlayPosition() const override { return Position; }
    const TInstrLib* EditorLibrary() const override { return Lib; }
    // There is no remote command table in these tests, which is what lets an arbitrary control
    // change count as unknown.
    const TMidiCmdInterpreter* EditorRemoteCommands() const override { return nullptr; }
    void ActivateEditorPane() override { Calls.push_back("Activate"); }
    void SetPlayMarkerNoEditor(std::int32_t tick) override { Calls.push_back("Marker " + std::to_string(tick)); }
    // The range itself is dropped from the log, so tests can tell only that a range was set, not
    // which one.
    void SetRangeFromEditor(std::int32_t, std::int32_t) override { Calls.push_back("Range"); }
    void SelectTrackPart(int, TPart*) override { Calls.push_back("SelectTrackPart"); }
    void UnselectTrackPart(int, TPart*) override { Calls.push_back("UnselectTrackPart"); }
    void EditorTrackCommand(int command, int track) override
    {
        Calls.push_back("TrackCommand " + std::to_string(command) + " " + std::to_string(track));
    }
    void SetEditorStepInput(bool on) override { Calls.push_back(on ? "StepOn" : "StepOff"); }
    void PlayFromEditor() override { Calls.push_back("Play"); }
    void ClearEventSelection() override { Calls.push_back("ClearEventSelection"); }
    void SelectMarkedEvents() override { Calls.push_back("SelectMarkedEvents"); }
    void MakePartUndo(int code, int, std::unique_ptr<TNoteMsgList> added, std::unique_ptr<TNoteMsgList> removed,
                      TPart*) override
    {
        // Logs code, notes added and notes removed. A null removed list is written as -1 to keep
        // it apart from an empty one, while the added list must not be null. Moving two hits under
        // code 10 gives "MakePartUndo 10 2 2".
        Calls.push_back("MakePartUndo " + std::to_string(code) + " " + std::to_string(added->Count()) + " " +
                        std::to_string(removed ? removed->Count() : -1));
        LastNotes = std::move(added);
    }
    void MakeNoteUndo(int operation, int code, int flag, std::unique_ptr<TNoteMsgList> notes, TPart*, int) override
    {
        // The order is operation, code, flag. In the tests below operation 1 goes with insertions,
        // 2 with deletions, 3 with changed values and 4 with shifted ones, and "MakeNoteUndo 3 11
        // 1" is a velocity change.
        Calls.push_back("MakeNoteUndo " + std::to_string(operation) + " " + std::to_string(code) + " " +
                        std::to_string(flag));
        LastNotes = std::move(notes);
    }
    void ReplacePartNotes(int operation, int code, std::unique_ptr<TCtrlMsgList> events, int flag, TPart*,
                          int) override
    {
        Calls.push_back("ReplacePartNotes " + std::to_string(operation) + " " + std::to_string(code) + " " +
                        std::to_string(flag));
        LastEvents = std::move(events);
    }
};

// The counterpart for style mode. Its log lines are shorter than the tape host's, with just the
// code or the operation, and the lists passed in are freed when the call returns, so LastNotes and
// LastEvents stay null here.
class FakeStyleHost : public TEditorStyleHost, public TRecorder {
public:
    const TInstrLib* Lib = nullptr;
    std::int32_t EditorPlayPosition() const override { return 0; }
    const TInstrLib* EditorLibrary() const override { return Lib; }
    void MakePartUndo(int code, int, std::unique_ptr<TNoteMsgList>, std::unique_ptr<TNoteMsgList>, TPart*) override
    {
        Calls.push_back("MakePartUndo " + std::to_string(code));
    }
    void ChangeControllerEvents(int operation, int, int, std::unique_ptr<TNoteMsgList>, TPart*, int) override
    {
        Calls.push_back("ChangeControllerEvents " + std::to_string(operation));
    }
    void ReplacePartNotes(int operation, int, std::unique_ptr<TCtrlMsgList>, int, TPart*, int) override
    {
        Calls.push_back("ReplacePartNotes " + std::to_string(operation));
    }
    void ClearCurrentEvent() override { Calls.push_back("ClearCurrentEvent"); }
    void SelectSingleEvent() override { Calls.push_back("SelectSingleEvent"); }
    void ShowGridMenu(int, int) override { Calls.push_back("ShowGridMenu"); }
};

// A device with a piano and a drum kit on port 1.
std::unique_ptr<TInstrLib> editorLibrary()
{
    auto lib = std::make_unique<TInstrLib>("editor.lbr", 3);
    auto d = std::make_unique<TOutDevice>("Synth", 0, devtype::GeneralMidi, false);
    // This port is the 1 that follows the message number in the expected link calls, as in "24 1
    // ch=9 38 100 0 200".
    d->DevPort = 1;
    d->AddFamily("Piano", 1, famkind::Instruments)
        .Family->FamEntries->Add(std::make_unique<TInstrument>("Grand", 0, 0, 0, 100));
    TInstrFamily* kit = d->AddFamily("Kit", 1, famkind::Drums).Family;
    // Twelve sounds on keys 35 to 46, so a row of the drum list is its key minus 35: row 1 is key
    // 36 and row 3 is key 38. The drum tests count on this relation.
    for (int key = 35; key <= 46; ++key) {
        auto sound = std::make_unique<TInstrument>("Drum " + std::to_string(key), 0, static_cast<std::uint8_t>(key), 0,
                                                   100);
        // Rows 0 to 3 get the marks 0 to 3 and the sequence then repeats, which puts mark 1 on row
        // 5.
        sound->Flag = static_cast<std::uint8_t>((key - 35) % 4); // the colour marks in turn
        kit->FamEntries->Add(std::move(sound));
    }
    // The device may already have a controller family of its own; a new one is added only when
    // none is found, so both controllers land in the first family of that kind.
    TInstrFamily* ctrls = d->GetNthFamilyOfKind(0, famkind::Controllers);
    if (!ctrls)
        ctrls = d->AddFamily("Controller", 1, famkind::Controllers).Family;
    ctrls->FamEntries->Add(std::make_unique<TController>("Volume", 7));
    // The name is longer than twelve characters on purpose: the controller choice test expects it
    // cut to "Modulation W".
    ctrls->FamEntries->Add(std::make_unique<TController>("Modulation Wheel Depth", 115));
    // AddDevice is given a named pointer and not a moved temporary, so the device pointer is first
    // converted to its base type. The raw family pointers above belong to the device and are not
    // used after this.
    std::unique_ptr<TDevice> dev = std::move(d);
    lib->AddDevice(dev);
    return lib;
}

// The texts of the message dialogs shown while run() runs.
std::vector<std::string> messagesDuring(const std::function<void()>& run, int count)
{
    // The answers are registered before run() starts, because a modal dialog holds run() until
    // something closes it. One answer is registered for each expected message, so count has to
    // agree with what run() brings up.
    std::vector<std::string> shown;
    for (int i = 0; i < count; ++i)
        modal_steps::WhenModal<TZorMessageDlg>([&](TZorMessageDlg& m) {
            // Both text fields are joined, so a search for a language text finds it whichever
            // field holds it.
            shown.push_back(m.Text1->text().toStdString() + m.Text2->text().toStdString());
            m.SetModalResult(plat::mrOk);
        });
    run();
    return shown;
}

// Gives each test a song with a melody on track 2 and drums on track 3, a library with matching
// sounds, both recording hosts and a visible parent widget. Tests that need the usual tape setup
// get their editor from openEditor.
class PartEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path lies in a folder that is not there, so no stored settings are read and each
        // test begins with the defaults. What a test stores can still be read back until TearDown
        // drops the store.
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        // The song and the global ticker resolution must agree with q, which is 480 ticks for a
        // quarter. Zoom, quantise and note positions below are all worked out from that number.
        song.SetResolution(480);
        TickerRes.SetResolution(480);
        lib = editorLibrary();
        tape.Lib = lib.get();
        style.Lib = lib.get();
        // Track 2: a melody over two bars with a chord, a key struck again
        // where it ended and a note over the bar line.
        melody = addPart(song, 2, 0, 4, "Melodie lang");
        addNote(*melody, 0, q, 60, 80);
        addNote(*melody, 0, q, 64, 70);
        addNote(*melody, q, 2 * q, 60, 90);
        // Tick 1460 is 20 ticks behind the beat at 1440. It is the one note off the grid, which
        // gives the quantise tests something to move.
        addNote(*melody, 3 * q + 20, 5 * q, 67, 100);
        TInstrDef piano("Synth", "Piano", "Grand");
        // The zero after the 2 shows up as "ch=0" in the previews of this track; the drum track's
        // 9 shows up as "ch=9".
        song.Track(2).Setup("Keys", 2, 0, 0, 100, 0, &piano, true);
        // Track 3: drums.
        drums = addPart(song, 3, 0, 2, "Beat");
        // Two hits on key 36, one on key 38 and none on key 35. The move, copy and double-click
        // tests depend on exactly these numbers.
        addNote(*drums, 0, 30, 36);
        addNote(*drums, q, q + 30, 38);
        addNote(*drums, 2 * q, 2 * q + 30, 36);
        // The library above adds no sound named "Kick"; the tests still get the drum view with all
        // twelve entries of the kit.
        TInstrDef kit("Synth", "Kit", "Kick");
        song.Track(3).Setup("Drums", 1, 9, 0, 100, 0, &kit, true);
        host.resize(1000, 600);
        host.show();
    }
    void TearDown() override { MainSettings.reset(); }

    // The container with the tape host, a part selected and loaded.
    std::unique_ptr<TEditorForm> openEditor(TPart* part, int track, int height = 500)
    {
        // Load is given the song but no part, so the selection, the current part and the current
        // track have to be set in the song before it runs. The height decides how many drum rows
        // fit; at 250 there are seven for twelve sounds.
        part->Selected = true;
        auto e = std::make_unique<TEditorForm>(&host, &tape);
        e->setGeometry(0, 0, 980, height);
        e->show();
        TSongViewRecord::SetCurrentPart(song, part);
        TSongViewRecord::CurrentTrack(song) = track;
        e->Load(&song, 0, -1, -1);
        return e;
    }

    // Members are destroyed in reverse order, so the link outlives the song, the library and the
    // parent widget. The hosts hold plain pointers into lib, which is declared before them for the
    // same reason.
    instrtest::TLinkScope link;
    TTapeSong song{"editor"};
    std::unique_ptr<TInstrLib> lib;
    FakeTapeHost tape;
    FakeStyleHost style;
    QWidget host;
    TPart* melody = nullptr;
    TPart* drums = nullptr;
    const std::int32_t q = 480;
};

TEST_F(PartEditor, OpensWithGridAndControllerEditorAndTheirTab)
{
    auto e = openEditor(melody, 2);
    TMultiGridForm* g = e->GridForm();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(e->CtrlEditor(), nullptr);
    EXPECT_EQ(g->GetPart(), melody);
    EXPECT_EQ(g->Track(), 2);
    EXPECT_FALSE(g->DrumView());
    ASSERT_EQ(g->TrackControl->Tabs.size(), 1u);
    // "Melodie lang" is cut to its first five letters, its last letter and a full stop.
    EXPECT_EQ(g->TrackControl->Tabs[0], "2/Melodg.");
    EXPECT_EQ(e->CtrlEditor()->ViewCode(), grafic::Velocity);
    EXPECT_EQ(e->CtrlEditor()->width(), g->GetContentWidth());
}

TEST_F(PartEditor, TabCaptionsAndBarRanges)
{
    // Cut captions come to nine characters in all, so the track number takes room from the name:
    // track 2 keeps five leading letters of a long name, track 12 only four ("12/Refrn."). Six
    // letters still fit uncut after "2/", seven do not.
    EXPECT_EQ(TMultiGridForm::TabCaption(2, "A"), "2/A");
    EXPECT_EQ(TMultiGridForm::TabCaption(12, "Refrain"), "12/Refrn.");
    EXPECT_EQ(TMultiGridForm::TabCaption(2, "ABCDEF"), "2/ABCDEF");
    EXPECT_EQ(TMultiGridForm::TabCaption(2, "ABCDEFG"), "2/ABCDEG.");
    auto e = openEditor(melody, 2);
    // The melody ends far below bar 400, so this is the least range and not one taken from the
    // parts.
    EXPECT_EQ(e->GridForm()->BarRange(), 400);
    // A part ending at bar 500 scrolls over 510 bars.
    TPart* late = addPart(song, 4, 496, 4, "Late");
    (void)late;
    // 496 + 4 bars end at 500, and ten more are added. The part came in after Load, so the range
    // is worked out from the song when asked and is not kept from loading.
    EXPECT_EQ(e->GridForm()->BarRange(), 510);
}

TEST_F(PartEditor, SplitterKeepsFiftyAndOneHundredTenPixels)
{
    auto e = openEditor(melody, 2);
    QWidget* bar = e->SplitterPanel;
    ASSERT_TRUE(bar->isVisible());
    // Both drags go far past the limits to show that the result is clamped. With an editor 500
    // high, -1000 leaves the grid 50 and gives the lower area 450; 5000 leaves the lower area 110.
    e->SplitterPanelMouseMove(Qt::LeftButton, Qt::NoModifier, -1000);
    EXPECT_EQ(e->GridForm()->height(), 50 - 0);
    EXPECT_EQ(e->CtrlHeight(), e->height() - 50);
    e->SplitterPanelMouseMove(Qt::LeftButton, Qt::NoModifier, 5000);
    EXPECT_EQ(e->CtrlHeight(), 110);
    // 500 - 390 - 9 = 101: the controller editor itself is nine pixels lower than the 110 reported
    // as its height.
    EXPECT_EQ(e->CtrlEditor()->height(), e->height() - (e->height() - 110) - 9);
    // Other buttons or keys do nothing.
    const int kept = e->CtrlHeight();
    e->SplitterPanelMouseMove(Qt::LeftButton, Qt::ShiftModifier, -1000);
    EXPECT_EQ(e->CtrlHeight(), kept);
    // The stored height is the one from the last accepted drag; the drag with Shift held neither
    // moved the splitter nor touched the setting.
    EXPECT_EQ(MainSettingInt(ctrlsetting::Height, 0), 110);
    // A low container keeps the controller editor and gives the grid 1.
    e->resize(e->width(), 90);
    // 90 - 110 would be negative, so the grid is held at one pixel and the controller editor keeps
    // its share.
    EXPECT_EQ(e->GridForm()->height(), 1);
}

TEST_F(PartEditor, FinestDrumCellBecomesFiveInBothStores)
{
    SetMainSettingInt(gridsetting::DrumResolution, 6);
    SetMainSettingInt(gridsetting::StyleDrumResolution, 6);
    // Constructing the form corrects the tape store only. The style store keeps its 6 until
    // SetStyleMode runs, so each mode repairs its own setting when it is entered.
    TEditorForm e(&host, &tape);
    EXPECT_EQ(MainSettingInt(gridsetting::DrumResolution, 0), 5);
    EXPECT_EQ(MainSettingInt(gridsetting::StyleDrumResolution, 0), 6);
    e.SetStyleMode();
    EXPECT_EQ(MainSettingInt(gridsetting::StyleDrumResolution, 0), 5);
}

TEST_F(PartEditor, TheStyleMakersCallsReachItNoneTheTapePane)
{
    melody->Selected = true;
    // Both hosts are given, so a call sent to the wrong one would show up in the tape log. After
    // SetStyleMode the edits have to go to the style host alone.
    TEditorForm e(&host, &tape, &style);
    e.SetStyleMode();
    e.setGeometry(0, 0, 980, 500);
    e.show();
    TSongViewRecord::SetCurrentPart(song, melody);
    e.Load(&song, 0, -1, -1);
    ASSERT_NE(e.GridForm(), nullptr);
    e.GridForm()->KeyGrid()->MarkAllNotes();
    e.GridForm()->QuantiseButtonClick();
    e.SelectionMarked();
    e.SelectionCleared();
    e.GridForm()->ShowPopup(10, 10);
    // The style host has no method for the play marker or for track commands. In style mode these
    // two calls must simply end here; the empty tape log at the end proves that they did not go to
    // the tape pane.
    e.MovePlayMarker(480);
    e.TrackCommand(4, 2);
    e.CtrlEditor()->DeltaScroller->SetValue(10);
    e.CtrlEditor()->DeltaScrollerMouseUp();
    EXPECT_EQ(style.Count("MakePartUndo 9"), 1);
    EXPECT_EQ(style.Count("SelectSingleEvent"), 1);
    EXPECT_EQ(style.Count("ClearCurrentEvent"), 1);
    EXPECT_EQ(style.Count("ShowGridMenu"), 1);
    // The same velocity change reaches the tape host as MakeNoteUndo 3 in the velocity scroller
    // test; the style host gets it through a call of its own.
    EXPECT_EQ(style.Count("ChangeControllerEvents 3"), 1);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(tape.Calls.empty()) << tape.Calls.front();
}

TEST_F(PartEditor, CtrlWheelKeepsTheBarUnderTheMouseAndStopsAtTheLimits)
{
    auto e = openEditor(melody, 2);
    TMultiGridForm* g = e->GridForm();
    TFirstGridWindow* grid = g->VisibleGrid();
    // The grid begins 210 pixels from the left edge of the form. The wheel takes form coordinates,
    // while the grid's own conversion needs x less 210.
    const int x = 210 + 300, y = 40;
    auto barAt = [&] { return song.TaktArtList->BarOfTick(grid->XToUnsnappedTick(x - 210)); };
    // Scroll to bar 30 first.
    g->ScrollToBar(30);
    // Measured at bar 30, where the start bar has room to move either way, so the bar under the
    // mouse can really be held in place.
    const std::int32_t before = barAt();
    const double zoom = g->Zoom();
    g->DoMouseWheel(120, x, y, Qt::ControlModifier);
    // Zoom is in ticks per pixel, so a smaller number means a larger picture.
    EXPECT_LT(g->Zoom(), zoom);
    EXPECT_EQ(barAt(), before);
    // The setting holds pixels per quarter, the inverse of the zoom: 480 / 12 = 40. Reading it
    // back needs the same division.
    EXPECT_DOUBLE_EQ(MainSettingReal(gridsetting::KeyZoom, 0), 480 / g->Zoom());
    EXPECT_DOUBLE_EQ(e->CtrlEditor()->Lane()->TicksPerPixel(), g->Zoom());
    // Steps of PPQ / 200 that would leave PPQ / 200 .. PPQ / 5 do nothing.
    for (int i = 0; i < 300; ++i)
        g->DoMouseWheel(120, x, y, Qt::ControlModifier);
    // With 480 ticks the limits are 2.4 and 96 and a step is 2.4. A step that would cross a limit
    // is refused, not shortened, so the zoom stops somewhere within one step of it: below 4.8 at
    // this end, above 93.6 at the other.
    EXPECT_GE(g->Zoom(), 480.0 / 200);
    EXPECT_LT(g->Zoom(), 2 * 480.0 / 200);
    for (int i = 0; i < 300; ++i)
        g->DoMouseWheel(-120, x, y, Qt::ControlModifier);
    EXPECT_LE(g->Zoom(), 480.0 / 5);
    EXPECT_GT(g->Zoom(), 480.0 / 5 - 480.0 / 200);
    // The pop-up scroller stores the same quantity.
    g->HorzZoomBttnMouseDown(3, 3);
    ASSERT_NE(g->ZoomScroller(), nullptr);
    // The scroller works in ticks per pixel like Zoom(), so 12.0 is taken over as it is and stored
    // as 40 pixels per quarter.
    g->ZoomScroller()->SetScrollValue(12.0);
    g->ZoomScrollerChanged();
    g->ZoomScrollerReleased();
    EXPECT_DOUBLE_EQ(g->Zoom(), 12.0);
    EXPECT_DOUBLE_EQ(MainSettingReal(gridsetting::KeyZoom, 0), 40.0);
    // Read back on the next load.
    e->Load(&song, 0, -1, -1);
    EXPECT_DOUBLE_EQ(e->GridForm()->Zoom(), 12.0);
}

TEST_F(PartEditor, InStyleModeTheWheelZoomStaysWithinItsOwnLimits)
{
    auto e = openEditor(melody, 2);
    // The default of -1 stands for "nothing stored", so the comparison at the end holds whether or
    // not the song editor has written its zoom by now.
    const double songZoom = MainSettingReal(gridsetting::KeyZoom, -1);
    e->SetStyleMode();
    e->Load(&song, 0, -1, -1);
    TMultiGridForm* g = e->GridForm();
    EXPECT_DOUBLE_EQ(g->Zoom(), 10.0); // 48 pixels a quarter by default
    const int x = 210 + 300, y = 40;
    for (int i = 0; i < 300; ++i)
        g->DoMouseWheel(120, x, y, Qt::ControlModifier);
    // The style limits are 480 / 81, about 5.93, and 480 / 32 = 15, with the same step of 2.4.
    // From 10 the wheel reaches 7.6 and refuses 5.2; the other way it reaches 14.8 and refuses
    // 17.2.
    EXPECT_GE(g->Zoom(), 480.0 / 81);
    EXPECT_LT(g->Zoom(), 480.0 / 81 + 480.0 / 200);
    for (int i = 0; i < 300; ++i)
        g->DoMouseWheel(-120, x, y, Qt::ControlModifier);
    EXPECT_LE(g->Zoom(), 480.0 / 32);
    EXPECT_GT(g->Zoom(), 480.0 / 32 - 480.0 / 200);
    // Stored under the style mode's own id; the song editor's stays.
    EXPECT_DOUBLE_EQ(MainSettingReal(gridsetting::StyleKeyZoom, 0), 480 / g->Zoom());
    EXPECT_DOUBLE_EQ(MainSettingReal(gridsetting::KeyZoom, -1), songZoom);
}

TEST_F(PartEditor, AWheelOverTheLaneActsOnTheGridRows)
{
    auto e = openEditor(melody, 2);
    TMultiGridForm* g = e->GridForm();
    const int row = g->VertScrollbar->Position();
    TCtrlRoll* lane = e->CtrlEditor()->Lane();
    // The editor takes a global position and finds the window under it by itself. Without a
    // modifier a notch over the lane still moves the grid, three rows at a time.
    e->DoMouseWheel(-120, lane->mapToGlobal(QPoint(40, lane->height() / 2)), Qt::NoModifier);
    EXPECT_EQ(g->VertScrollbar->Position(), row + 3);
}

TEST_F(PartEditor, DrumListClickSendsASelfEndingPreviewOnly)
{
    auto e = openEditor(drums, 3);
    TMultiGridForm* g = e->GridForm();
    ASSERT_TRUE(g->DrumView());
    ASSERT_EQ(g->DrumRoll->count(), 12);
    EXPECT_EQ(g->DrumRoll->item(3)->text().toStdString(), "38;Drum 38");
    link.Link.Calls.clear();
    g->DrumRoll->setCurrentRow(3);
    g->DrumRollClick(false);
    std::vector<std::string> sounds;
    // Only short messages ("20 ") and preview notes ("24 ") are kept. A note-on without its own
    // end would show up as an extra "20 " line.
    for (const std::string& c : link.Link.Calls)
        if (c.rfind("20 ", 0) == 0 || c.rfind("24 ", 0) == 0)
            sounds.push_back(c);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "24 1 ch=9 38 100 0 200");
    EXPECT_EQ(g->GetSelectedDrumKey(), 38);
    EXPECT_EQ(g->DrumGrid()->SelectedRow(), 3);
}

TEST_F(PartEditor, ADrumListClickKeepsTheMarksOnlyWithCtrl)
{
    auto e = openEditor(drums, 3);
    TMultiGridForm* g = e->GridForm();
    g->DrumGrid()->MarkAllNotes();
    // Without marks at this point the later checks would pass or fail for the wrong reason, so the
    // test stops here if there are none.
    ASSERT_TRUE(song.MarkedList.HasMarks());
    // A list widget gets its mouse events through its viewport, and visualItemRect uses viewport
    // coordinates too, so clicks sent to the list itself would miss the entry.
    QWidget* list = g->DrumRoll->viewport();
    const QPoint at = g->DrumRoll->visualItemRect(g->DrumRoll->item(3)).center();
    QTest::mouseClick(list, Qt::LeftButton, Qt::ControlModifier, at);
    QApplication::processEvents(); // the click is handled after the list's own
    EXPECT_EQ(g->DrumGrid()->SelectedRow(), 3);
    EXPECT_TRUE(song.MarkedList.HasMarks());
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_FALSE(song.MarkedList.HasMarks());
}

TEST_F(PartEditor, DraggingADrumListEntryMovesOrCopiesTheHitsOfItsSound)
{
    auto e = openEditor(drums, 3);
    TMultiGridForm* g = e->GridForm();
    QWidget* list = g->DrumRoll->viewport();
    const auto centre = [&](int row) { return g->DrumRoll->visualItemRect(g->DrumRoll->item(row)).center(); };
    // Steps downwards one row at a time, so from must be less than to. The list has to be in its
    // moving state before the first move, which is why the press is followed by a wait and not by
    // the moves at once.
    const auto drag = [&](int from, int to, bool copy) {
        QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, centre(from));
        QTRY_VERIFY_WITH_TIMEOUT(g->DrumRoll->IsMoving(), 2000); // the hold
        // Ctrl goes down only after the hold, so the press itself is still a plain one and the key
        // decides between copy and move during the drag.
        if (copy)
            QTest::keyPress(g->DrumRoll, Qt::Key_Control);
        for (int r = from + 1; r <= to; ++r)
            QTest::mouseMove(list, centre(r));
        QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, centre(to));
        if (copy)
            QTest::keyRelease(g->DrumRoll, Qt::Key_Control);
        QApplication::processEvents();
    };
    // Key 36 (two hits) onto key 39: one edit of code 10; the list keeps its order.
    drag(1, 4, false);
    // Two notes added and two removed in a single call, so one undo takes the whole move back. The
    // current row follows the drop to row 4, key 39.
    EXPECT_EQ(tape.Count("MakePartUndo 10 2 2"), 1);
    EXPECT_EQ(g->DrumRoll->item(1)->text().toStdString(), "36;Drum 36");
    EXPECT_EQ(g->DrumRoll->currentRow(), 4);
    // With a key held the hits of key 38 are copied onto key 40.
    drag(3, 5, true);
    // A copy removes nothing and so arrives as an insertion. The count of MakePartUndo stays at
    // the one from the move before.
    EXPECT_EQ(tape.Count("MakeNoteUndo 1 10"), 1);
    EXPECT_EQ(tape.Count("MakePartUndo"), 1);
}

TEST_F(PartEditor, DrumListEntriesAreFilledByTheColourMarkOfTheirSound)
{
    auto e = openEditor(drums, 3);
    TMultiGridForm* g = e->GridForm();
    ASSERT_TRUE(g->DrumView());
    g->DrumRoll->setCurrentRow(5);
    const QImage image = g->DrumRoll->viewport()->grab().toImage();
    const auto pixel = [&](int row, bool bottom) {
        const QRect r = g->DrumRoll->visualItemRect(g->DrumRoll->item(row));
        // The sample is taken near the right edge, clear of the text. bottom() is the last pixel
        // row inside the entry, where the black line runs, so the fill is read just below the top.
        return image.pixelColor(r.right() - 2, bottom ? r.bottom() : r.top() + 1);
    };
    // std, mid1, mid2, dark; the selected entry; a black line along each bottom.
    EXPECT_EQ(pixel(0, false), QColor(0xE0, 0xDE, 0xD8));
    EXPECT_EQ(pixel(1, false), QColor(0xB8, 0xB4, 0xAB));
    EXPECT_EQ(pixel(2, false), QColor(0x73, 0x72, 0x6F));
    EXPECT_EQ(pixel(3, false), QColor(0x3D, 0x3C, 0x3A));
    // Row 5 has the same colour mark as row 1, yet the selection colour replaces its fill.
    EXPECT_EQ(pixel(5, false), QColor(0xB5, 0x76, 0x7A));
    EXPECT_EQ(pixel(2, true), QColor(Qt::black));
    // The entries are as high as the grid's rows.
    EXPECT_EQ(g->DrumRoll->visualItemRect(g->DrumRoll->item(0)).height(), g->DrumGrid()->RowHeight());
}

TEST_F(PartEditor, AStylePartShowsThePatternsOfTheOtherInstrumentsToChooseFrom)
{
    TEditorForm e(&host, &tape, &style);
    e.setGeometry(0, 0, 980, 500);
    e.show();
    e.SetStyleMode();
    TStyleObject styleObject("S", 4, 1);
    // One pattern is added to instrument index 1, so its box lists "..." and two patterns, and
    // item 2 is Patterns[1]. Index 3 loses its patterns so that its box has nothing to offer.
    styleObject.Instruments[1]->Patterns.Add(std::make_unique<TPattern>(2, 1, 0, 0, 10));
    styleObject.Instruments[3]->Patterns.ClearAndFree();
    // Instrument 3 (the piano, index 2) edited: the others in ascending
    // order, the one without patterns hidden, "..." before the names.
    TEditorViewState::CtrlEditorOpen(song) = false;
    drums->Selected = true;
    EXPECT_FALSE(e.GridForm() && e.GridForm()->BackgroundPanel->isVisibleTo(e.GridForm()));
    e.LoadStylePart(&song, styleObject, 0, drums, 3);
    TMultiGridForm* g = e.GridForm();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetPart(), drums);
    // The view state was set to closed above, yet loading a style part still brings up the
    // controller editor.
    EXPECT_NE(e.CtrlEditor(), nullptr);
    EXPECT_TRUE(g->BackgroundPanel->isVisibleTo(g));
    EXPECT_EQ(g->BackgroundPanel->y(), 120); // a drum track's pattern
    // With index 2 edited the boxes 0, 1, 2 and 3 stand for instruments 0, 1, 3 and 4, so the
    // hidden box 2 belongs to the one without patterns.
    const auto shown = [&](int i) { return g->InstrPatternComboBoxes[static_cast<std::size_t>(i)]->isVisibleTo(g); };
    EXPECT_EQ(g->InstrLabels[0]->text().toStdString(), styleObject.Instruments[0]->Name);
    EXPECT_EQ(g->InstrLabels[1]->text().toStdString(), styleObject.Instruments[1]->Name);
    EXPECT_TRUE(shown(0) && shown(1) && shown(3));
    EXPECT_FALSE(shown(2) || g->InstrLabels[2]->isVisibleTo(g));
    QComboBox* bass = g->InstrPatternComboBoxes[1];
    ASSERT_EQ(bass->count(), 3);
    EXPECT_EQ(bass->itemText(0).toStdString(), "...");
    EXPECT_EQ(bass->itemText(2).toStdString(), styleObject.Instruments[1]->Patterns[1]->Name);
    bass->setCurrentIndex(2);
    EXPECT_EQ(e.GetGridState(), (std::array<int, 4>{0, 2, -1, 0})); // the hidden box was never filled
    // Loaded again: an index still in the list is kept, one beyond it goes to 0.
    e.LoadStylePart(&song, styleObject, 0, drums, 3);
    EXPECT_EQ(bass->currentIndex(), 2);
    // Leaves "..." and one pattern, so the kept index 2 no longer exists and has to fall back to 0
    // on the next load.
    styleObject.Instruments[1]->Patterns.DeleteAndFree(1);
    e.LoadStylePart(&song, styleObject, 0, drums, 3);
    EXPECT_EQ(bass->currentIndex(), 0);
    // Instrument 1 (index 0) edited: instruments 1 to 4 of the list.
    e.LoadStylePart(&song, styleObject, 0, drums, 1);
    // With index 0 edited each box stands for the instrument one further on, so box 0 shows
    // instrument 1.
    EXPECT_EQ(g->InstrLabels[0]->text().toStdString(), styleObject.Instruments[1]->Name);
    EXPECT_TRUE(tape.Calls.empty());
}

TEST_F(PartEditor, DrumRowIsRememberedAsTheKeyOfItsSound)
{
    // Seven rows fit; twelve sounds.
    auto e = openEditor(drums, 3, 250);
    TMultiGridForm* g = e->GridForm();
    // The remembered row at the first load: the key of the lowest pitch.
    EXPECT_EQ(song.Track(3).GetTag(), 36);
    // Key 36 is the second sound, as the kit starts at key 35, so its row is 36 - 35 = 1.
    EXPECT_EQ(g->VertScrollbar->Position(), 1);
    g->ScrollToRow(3);
    EXPECT_EQ(song.Track(3).GetTag(), 38); // the fourth sound's key, not row 3
    e->Load(&song, 0, -1, -1);
    // Read back as the row of that key.
    EXPECT_EQ(e->GridForm()->VertScrollbar->Position(), 3);
    // The tag 38 is turned back into row 38 - 35 = 3. With seven of twelve rows in view the top
    // row can go up to 5, so 3 is not cut off by the scroll limit.
    EXPECT_EQ(e->GridForm()->DrumGrid()->TopRow(), 3);
}

TEST_F(PartEditor, AVelocityDragPreviewsTheScaledNoteAtMostEvery300Ms)
{
    auto e = openEditor(melody, 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    TCtrlRoll* lane = e->CtrlEditor()->Lane();
    ASSERT_EQ(lane->LaneKind(), grafic::Velocity);
    ASSERT_EQ(lane->Part(), melody);
    ASSERT_TRUE(lane->isVisible());
    std::int64_t now = 1000;
    // A clock set by hand lets the test cross the 300 ms limit exactly and without waiting.
    lane->SetClock([&] { return now; });
    lane->MarkRange(0, 0, melody->NoteList);
    // Refreshed after marking and before the handles are read below, since the press has to land
    // on the handle as it is shown.
    lane->Refresh();
    ASSERT_EQ(song.MarkedList.Count(), 2);
    // The chord's keys come highest first: key 60 (velocity 80) second.
    const auto& entry = static_cast<const TMarkedMidiObj&>(*song.MarkedList[1]);
    ASSERT_TRUE(entry.HasValueHandle);
    const QPoint handle(entry.ValueHandle.X, entry.ValueHandle.Y);
    link.Link.Calls.clear();
    QTest::mousePress(lane, Qt::LeftButton, Qt::NoModifier, handle);
    const int h = lane->height();
    std::vector<std::string> expected;
    // The first move previews at 1000. 1100 is only 100 ms later and stays silent, 1350 is 350 ms
    // later and sounds, 1500 is 150 ms after that and is silent, 1700 sounds again. The pointer
    // rises by 0, 2, 7, 10 and 14 pixels.
    for (const std::int64_t at : {1000, 1100, 1350, 1500, 1700}) {
        now = at;
        const int y = handle.y() - static_cast<int>((at - 1000) / 50);
        QTest::mouseMove(lane, QPoint(handle.x(), y));
        if (at == 1000 || at == 1350 || at == 1700) {
            // The lane leaves 15 pixels free at the top and spreads 127 values over the rest, so a
            // lane 142 high has one pixel per step and y = 62 gives 80. The lower limit is 1
            // because a note-on with velocity 0 means note-off in MIDI.
            const int v = std::clamp(static_cast<int>(std::nearbyint((h - y) / ((h - 15) / 127.0))), 1, 127);
            expected.push_back("24 1 ch=0 60 " + std::to_string(v) + " 64 100");
        }
    }
    QTest::mouseRelease(lane, Qt::LeftButton, Qt::NoModifier, QPoint(handle.x(), handle.y() - 14));
    std::vector<std::string> sounds;
    for (const std::string& c : link.Link.Calls)
        if (c.rfind("24 ", 0) == 0)
            sounds.push_back(c);
    EXPECT_EQ(sounds, expected);
    // Releasing clears the preview time, so the next drag can sound at once.
    EXPECT_EQ(lane->LastPreview(), -1);
    // The drag went up as one velocity change of both marked notes.
    EXPECT_EQ(tape.Count("MakeNoteUndo"), 1);
    ASSERT_TRUE(tape.LastNotes);
    EXPECT_EQ(tape.LastNotes->Count(), 2);
}

TEST_F(PartEditor, DrumSoundMovesAndCopiesAreOneEditOfCodeTen)
{
    auto e = openEditor(drums, 3);
    TDrumGrid* d = e->GridForm()->DrumGrid();
    d->MoveDrumHits(1, 10, false); // key 36, two hits
    d->MoveDrumHits(3, 7, true);   // key 38, one hit: an insertion
    d->MoveDrumHits(0, 4, false);  // key 35 has none: nothing
    // Three calls give only two edits: the move counts here, the copy arrives as an insertion, and
    // the row without hits must not leave an empty undo step.
    EXPECT_EQ(tape.Count("MakePartUndo"), 1);
    EXPECT_EQ(tape.Count("MakePartUndo 10 2 2"), 1);
    EXPECT_EQ(tape.Count("MakeNoteUndo 1 10"), 1);
    // A double click marks every hit of the sound.
    e->GridForm()->DrumRoll->setCurrentRow(1);
    e->GridForm()->DrumRollDblClick();
    // The host only recorded the edits above, so key 36 still has both of its hits to mark.
    EXPECT_EQ(song.MarkedList.Count(), 2);
}

TEST_F(PartEditor, TrackButtonsRunTheTrackCommands)
{
    auto e = openEditor(melody, 2);
    TMultiGridForm* g = e->GridForm();
    // SetDown only sets the state that the click handler reads; the handler is then called by
    // hand. The exact list at the end would show a second line if SetDown sent a command too.
    g->SoloBttn->SetDown(true), g->SoloBttnClick();
    g->SoloBttn->SetDown(false), g->SoloBttnClick();
    song.Track(2).Condition = 0;
    g->BoostBttn->SetDown(true), g->BoostBttnClick();
    g->BoostBttn->SetDown(false), g->BoostBttnClick();
    g->MuteBttn->SetDown(false), g->MuteBttnClick();
    // Solo gives 4 when down and 5 when up, boost 6 and 7, and the mute button in its up state
    // gives 3. The second number is the track.
    EXPECT_EQ(tape.Calls, (std::vector<std::string>{"TrackCommand 4 2", "TrackCommand 5 2", "TrackCommand 6 2",
                                                    "TrackCommand 7 2", "TrackCommand 3 2"}));
}

TEST_F(PartEditor, QuantiseSwingAndAutoQuantiseEachHandUpOnce)
{
    auto e = openEditor(melody, 2);
    TMultiGridForm* g = e->GridForm();
    g->KeyGrid()->MarkAllNotes();
    g->QuantiseButtonClick();
    EXPECT_EQ(tape.Count("MakePartUndo 9"), 1);
    g->KeyGrid()->MarkAllNotes();
    g->SwingQuantiseButtonClick();
    // The first quantise was recorded but not applied, so the swing run starts from the same
    // notes, with key 67 still at 1460.
    ASSERT_EQ(tape.Count("MakePartUndo 9"), 2);
    // Swing: the note at 3q + 20 is placed on the beat, the others stay.
    ASSERT_TRUE(tape.LastNotes);
    // Starts out false, so the test also fails if key 67 is not among the notes handed up at all.
    bool moved = false;
    for (int i = 0; i < tape.LastNotes->Count(); ++i) {
        const TNoteMsg& n = *(*tape.LastNotes)[i];
        if (n.Key == 67)
            moved = n.Start == 3 * q;
        else
            EXPECT_TRUE(n.Start == 0 || n.Start == q) << n.Key << " at " << n.Start;
    }
    EXPECT_TRUE(moved);
    g->AutoQuantiseButton->SetDown(true);
    g->AutoQuantiseButtonClick();
    EXPECT_TRUE(MainSettingBool(gridsetting::AutoQuantise, false));
}

TEST_F(PartEditor, WithRemoteModeOffAnUnknownMessageIsAKeyPress)
{
    auto e = openEditor(melody, 2);
    TMultiGridForm* g = e->GridForm();
    // A control change the remote table does not know.
    g->HandleMidiCommand(176 | 20 << 8 | 64 << 16, 480, false);
    // The status 176 sits in the low byte of the message, 20 and 64 in the two bytes above. Since
    // no remote command matches, the message is kept as one pending step note, and stopping the
    // recording drops it.
    EXPECT_EQ(g->KeyGrid()->PendingStepNotes(), 1);
    g->StopStepRecording();
    EXPECT_EQ(g->KeyGrid()->PendingStepNotes(), 0);
}

TEST_F(PartEditor, VelocityScrollersAndDrawnLinesHandUpChangeCodeEleven)
{
    auto e = openEditor(melody, 2);
    TGraficCtrlForm* c = e->CtrlEditor();
    // Nothing marked: the velocity scroller sets the insert velocity only.
    c->InsertVelScroller->SetValue(77);
    // The value takes effect on releasing the mouse: it is stored, passed on to the grid as the
    // velocity for new notes, and nothing goes to the host.
    c->InsertVelScrollerMouseUp();
    EXPECT_TRUE(tape.Calls.empty());
    EXPECT_EQ(MainSettingInt(ctrlsetting::InsertVelocity, 0), 77);
    EXPECT_EQ(e->GridForm()->KeyGrid()->NewVelocity(), 77);
    // -50 % on every note.
    c->DeltaScroller->SetValue(-50);
    c->DeltaScrollerMouseUp();
    // With nothing marked the percentage applies to the whole part: 80 becomes 40 and 100 becomes
    // 50, all four notes in one hand-up.
    ASSERT_EQ(tape.Count("MakeNoteUndo 3 11 1"), 1);
    ASSERT_EQ(tape.LastNotes->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const TNoteMsg& n = *(*tape.LastNotes)[i];
        // Key 60 occurs twice, at 0 and at 480, so the start is needed to pick the one that had
        // velocity 80.
        if (n.Key == 60 && n.Start == 0) {
            EXPECT_EQ(n.Velocity, 40);
        }
        if (n.Key == 67) {
            EXPECT_EQ(n.Velocity, 50);
        }
    }
    // A flat pitch-bend line: one event.
    c->PitchBttn->SetDown(true), c->PitchBttnClick();
    std::vector<grafic::TLanePoint> flat;
    // Fifty points at one height stand for one value, and repeating it would add nothing, so only
    // the first becomes an event.
    for (int x = 0; x < 100; x += 2)
        flat.push_back({x, 50});
    c->DrawnLineToEvents(flat, 0, 1.0, 1.0);
    ASSERT_EQ(tape.Count("ReplacePartNotes 1 11 0"), 1);
    EXPECT_EQ(tape.LastEvents->Count(), 1);
    // Key pressure with nothing marked goes to key 60.
    c->ChangePressureBtn->SetDown(true);
    c->KeyPressBttn->SetDown(true), c->KeyPressBttnClick();
    EXPECT_EQ(c->ViewCode(), grafic::KeyPressure);
    c->DrawnLineToEvents({{0, 300}}, 0, 1.0, 1.0);
    ASSERT_EQ(tape.LastEvents->Count(), 1);
    // For key pressure Data1 is the key and Data2 the pressure. The point at height 300 lies
    // beyond the value range and is held at 127.
    EXPECT_EQ((*tape.LastEvents)[0]->Data1, 60);
    EXPECT_EQ((*tape.LastEvents)[0]->Data2, 127);
    // The view code is stored.
    EXPECT_EQ(MainSettingInt(ctrlsetting::ViewCode, 0), grafic::KeyPressure);
    // An erase drag hands up two deletes.
    c->EraseRange({{0, 0}, {40, 0}}, 0, 1.0);
    EXPECT_EQ(tape.Count("ReplacePartNotes 2 11 0"), 1);
    EXPECT_EQ(tape.LastEvents->Count(), 2);
}

TEST_F(PartEditor, ValueDragsHandUpWhatTheyChangedAsOneEditEach)
{
    auto e = openEditor(melody, 2);
    TGraficCtrlForm* c = e->CtrlEditor();
    // A drag that changed nothing hands up nothing.
    c->HandValueScale(std::make_unique<TNoteMsgList>(), nullptr);
    // An empty list and a null one are treated alike; neither may leave an undo step behind.
    c->HandValueShift(std::make_unique<TCtrlMsgList>());
    c->HandValueShift(nullptr);
    EXPECT_TRUE(tape.Calls.empty());
    // Scaled velocities go up as a note change.
    auto notes = std::make_unique<TNoteMsgList>();
    e->CollectPartNotes(*notes);
    ASSERT_EQ(notes->Count(), 4);
    (*notes)[0]->Velocity = 64;
    c->HandValueScale(std::move(notes), nullptr);
    EXPECT_EQ(tape.Calls, (std::vector<std::string>{"MakeNoteUndo 3 11 1"}));
    EXPECT_EQ(tape.LastNotes->Count(), 4);
    // In a controller lane scaled values are changed events, shifted ones
    // their own operation.
    c->CtrlBttn->SetDown(true), c->CtrlBttnClick();
    // Builds a new list on every call because each hand-up takes ownership of the one it gets.
    auto changed = [] {
        auto l = std::make_unique<TCtrlMsgList>();
        l->Add(std::make_unique<TCtrlMsg>(176, 7, 50, 255, 255, 0, 1));
        l->Add(std::make_unique<TCtrlMsg>(176, 7, 60, 255, 255, 480, 1));
        return l;
    };
    // Exactly one of the two arguments is filled: notes in the velocity lane, controller events
    // here.
    c->HandValueScale(nullptr, changed());
    c->HandValueShift(changed());
    EXPECT_EQ(tape.Count("ReplacePartNotes 3 11 1"), 1);
    EXPECT_EQ(tape.Count("ReplacePartNotes 4 11 1"), 1);
    EXPECT_EQ(tape.LastEvents->Count(), 2);
    EXPECT_EQ(tape.Calls.size(), 3u);
}

TEST_F(PartEditor, CompressorEnterRunsTheChecksAndAPresetIsStored)
{
    auto e = openEditor(melody, 2);
    TNoteMsgList notes;
    std::vector<std::string> messages;
    {
        TCompressorFuncDlg dlg(e->CtrlEditor(), e.get());
        dlg.SetNoteList(&notes);
        // Set up before the dialog opens, because the message comes up inside the dialog's own
        // modal run and would otherwise wait for an answer.
        modal_steps::WhenModal<TZorMessageDlg>([&](TZorMessageDlg& m) {
            messages.push_back("shown");
            m.SetModalResult(plat::mrOk);
        });
        const int r = modal_steps::RunModal(dlg, {[&] {
                                                      // nothing marked: the list is empty
                                                      dlg.ValueListBox->setFocus();
                                                      // Return in the list acts as OK and so runs the
                                                      // checks. Neither a marked note nor the whole part
                                                      // is chosen, so one message appears and the dialog
                                                      // must not end with mrOk.
                                                      QTest::keyClick(dlg.ValueListBox, Qt::Key_Return);
                                                  }});
        EXPECT_NE(r, plat::mrOk);
        EXPECT_EQ(messages.size(), 1u);
    }
    {
        // Help opens the compressor's topic and leaves the dialog open.
        std::vector<std::string> opened;
        // The hook takes the address and reports it as handled, so no browser is started.
        SetHelpHooks({[&](const std::string& url) { opened.push_back(url); return true; }, {}});
        TempFolder program;
        const std::string keptFolder = ProgramFolder;
        ProgramFolder = program.dir();
        // A help page is created in a temporary program folder for the dialog to find; the
        // language "d" selects HelpD and Help_D.htm.
        std::filesystem::create_directories(program.file("HelpD"));
        std::ofstream(program.file("HelpD/Help_D.htm")) << "<html/>";
        MainSettings->SetString(SettingLanguage, "d");
        TCompressorFuncDlg dlg(e->CtrlEditor(), e.get());
        QTest::mouseClick(dlg.HelpBtn, Qt::LeftButton);
        // The hooks and the program folder are put back before the ASSERT, which leaves the test
        // at once when it fails and would otherwise pass the changed globals on to later tests.
        SetHelpHooks({});
        ProgramFolder = keptFolder;
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], "file://" + program.dir() + "HelpD/Help_D.htm?7.8.6,a7,a7.8");
    }
    {
        TCompressorFuncDlg dlg(e->CtrlEditor(), e.get());
        dlg.SetNoteList(&notes);
        const int r = modal_steps::RunModal(dlg, {[&] {
                                                      // setChecked and setCurrentRow do not send a click,
                                                      // so the click handlers are called by hand after
                                                      // each of them.
                                                      dlg.WholePartRadioBtn->setChecked(true);
                                                      dlg.WholePartRadioBtnClick();
                                                      dlg.ValueListBox->setCurrentRow(3);
                                                      dlg.ValueListBoxClick();
                                                      dlg.ValueListBox->setFocus();
                                                      QTest::keyClick(dlg.ValueListBox, Qt::Key_Return);
                                                  }});
        EXPECT_EQ(r, plat::mrOk);
        EXPECT_EQ(notes.Count(), 4);
        // The default of -5 cannot be mistaken for a stored preset, so this proves that OK wrote
        // row 3.
        EXPECT_EQ(MainSettingInt(compressorsetting::Preset, -5), 3);
        EXPECT_EQ(dlg.Bounds().Hi, 90);
        EXPECT_EQ(dlg.Bounds().Lo, 76);
    }
}

TEST_F(PartEditor, ControllerChoiceStoresTheNumberAndShowsTheCutName)
{
    auto e = openEditor(melody, 2);
    TGraficCtrlForm* c = e->CtrlEditor();
    modal_steps::WhenModal<TControllerWahlDlg>([](TControllerWahlDlg& d) {
        EXPECT_EQ(d.SelectedNumber(), 7); // the stored controller is selected
        const auto found = d.CtrlListBox->findItems(QStringLiteral("Modulation Wheel Depth"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        d.CtrlListBox->setCurrentItem(found[0]);
        // Twelve characters are kept. The list itself still shows the full name, which is why the
        // search above uses it.
        EXPECT_EQ(d.SelectedName(), "Modulation W");
        d.SetModalResult(plat::mrOk);
    });
    c->ChangeCtrlBttnClick();
    EXPECT_EQ(MainSettingInt(ctrlsetting::Controller, 0), 115);
    EXPECT_EQ(c->CtrlBttn->Caption(), "Modulation W");
    EXPECT_EQ(c->ViewCode(), grafic::Controller);
    EXPECT_EQ(c->Lane()->LaneKind(), 115);
    EXPECT_EQ(MainSettingInt(ctrlsetting::ViewCode, 0), grafic::Controller);
    // A dialog made without arguments begins at controller 7 although 115 has just been stored, so
    // the caller has to pass the current choice in.
    TControllerWahlDlg none;
    EXPECT_EQ(none.SelectedNumber(), 7);
}

TEST_F(PartEditor, FunctionsAskForOneMarkedNoteOrARulerRange)
{
    auto e = openEditor(melody, 2);
    TGraficCtrlForm* c = e->CtrlEditor();
    c->PitchBttn->SetDown(true), c->PitchBttnClick();
    // The pitch view needs exactly one marked note and the controller view a range in the ruler.
    // Each asks with its own message and hands up nothing.
    const std::vector<std::string> bend = messagesDuring([&] { c->Func_GridBtnClick(); }, 1);
    ASSERT_EQ(bend.size(), 1u);
    EXPECT_NE(bend[0].find(GetLangTextE(12223)), std::string::npos);
    c->CtrlBttn->SetDown(true), c->CtrlBttnClick();
    const std::vector<std::string> fade = messagesDuring([&] { c->Func_GridBtnClick(); }, 1);
    ASSERT_EQ(fade.size(), 1u);
    EXPECT_NE(fade[0].find(GetLangTextE(12173)), std::string::npos);
    EXPECT_TRUE(tape.Calls.empty());
    // With a range: a fade from the dialog's values, one hand-up; equal
    // values build nothing.
    SetMainSettingInt(1223, 1);
    c->SetRange(0, 4 * q);
    c->RunFade(ctrlfunk::RampCurve(100, 20, 1), 100, 20);
    ASSERT_EQ(tape.Count("ReplacePartNotes 1 11 1"), 1);
    EXPECT_EQ((*tape.LastEvents)[0]->Data2, 100);
    EXPECT_EQ(tape.LastEvents->Last()->Data2, 20);
    // Equal ends give curve 0, and RunFade with that curve must not reach the host, so the count
    // below stays at one.
    EXPECT_EQ(ctrlfunk::RampCurve(50, 50, 1), 0);
    c->RunFade(0, 50, 50);
    EXPECT_EQ(tape.Count("ReplacePartNotes"), 1);
}

// The functions button by hand: the dialog's choices give a bend curve, a
// trill and a fade, each one hand-up; Cancel gives none.
TEST_F(PartEditor, FunctionDialogChoicesDriveBendsTrillsAndFades)
{
    auto e = openEditor(melody, 2);
    TGraficCtrlForm* c = e->CtrlEditor();
    c->PitchBttn->SetDown(true), c->PitchBttnClick();
    // Ten ticks inside the second note on key 60, which runs from 480 to 960; the tick alone tells
    // it from the first one.
    e->GridForm()->KeyGrid()->SelectOnlyNoteAt(q + 10, 60);
    std::int32_t markedStart = 0, markedLength = 0;
    ASSERT_EQ(e->GetMarkedNote(markedStart, markedLength), 60);
    const struct {
        const char* Name;
        std::function<void(TCtrlFunkDlg&)> Choose;
        int Page;
    } choices[] = {
        {"curve a)", [](TCtrlFunkDlg& d) { d.CurveButtons[0]->click(); }, 0},
        {"trill 1", [](TCtrlFunkDlg& d) {
             // Tabs are counted from 1 and pages from 0, so tab 2 shows up as page 1.
             d.Qx_ZorTabControl1->SetActivTab(2);
             d.Qx_ZorTabControl1TabChanged();
             d.OrnamentButtons[0]->click();
             d.OrnamentLongButton->click();
         }, 1},
        {"turn", [](TCtrlFunkDlg& d) {
             // No tab is chosen here: the dialog opens on the page stored by the trill before, so
             // the order of these cases matters.
             d.OrnamentButtons[9]->click();
             EXPECT_FALSE(d.Interval2List->isHidden());
         }, 1},
    };
    int handed = 0;
    for (const auto& ch : choices) {
        SCOPED_TRACE(ch.Name);
        modal_steps::WhenModal<TCtrlFunkDlg>([&](TCtrlFunkDlg& d) {
            ch.Choose(d);
            EXPECT_EQ(d.Page(), ch.Page);
            d.OKBtnClick();
        });
        c->Func_GridBtnClick();
        // Increased inside the check, so each case must add exactly one hand-up to those before
        // it.
        EXPECT_EQ(tape.Count("ReplacePartNotes 1 11 1"), ++handed);
        EXPECT_EQ(MainSettingInt(ctrlfunksetting::Page, -1), ch.Page);
        ASSERT_TRUE(tape.LastEvents);
        EXPECT_GT(tape.LastEvents->Count(), 1);
        // The low four bits hold the channel and are masked off; 224 is the pitch bend status.
        EXPECT_EQ((*tape.LastEvents)[0]->Status & 0xF0, 224);
    }
    // Choices are stored counting from 1: button 0 as curve 1, button 9 as ornament 10. The curve
    // survives the two ornament choices after it.
    EXPECT_EQ(MainSettingInt(ctrlfunksetting::PitchCurve, 0), 1);
    EXPECT_EQ(MainSettingInt(ctrlfunksetting::Ornament, 0), 10);
    EXPECT_EQ(MainSettingInt(ctrlfunksetting::OrnamentLength, 0), 3);
    // Cancel hands up nothing
    modal_steps::WhenModal<TCtrlFunkDlg>([](TCtrlFunkDlg& d) { d.SetModalResult(plat::mrCancel); });
    c->Func_GridBtnClick();
    EXPECT_EQ(tape.Count("ReplacePartNotes"), handed);
    // A fade from 100 to 20 with curve d) over the ruler range: the falling
    // shape a) from 100 down to 20.
    c->CtrlBttn->SetDown(true), c->CtrlBttnClick();
    c->SetRange(0, 400);
    modal_steps::WhenModal<TCtrlFunkDlg>([](TCtrlFunkDlg& d) {
        EXPECT_TRUE(d.Qx_ZorTabControl1->isHidden());
        d.CurveButtons[3]->click();
        d.ScrollVolValue->SetValue(100);
        d.ScrollEndVolValue->SetValue(20);
        d.ValueList->setCurrentIndex(4);
        QWidget* focus = QApplication::focusWidget();
        // Return goes to the focused widget if it lies in the dialog and otherwise to the dialog
        // itself, as there may be no focus at all when the window is not active.
        QTest::keyClick(focus && d.isAncestorOf(focus) ? focus : &d, Qt::Key_Return);
    });
    c->Func_GridBtnClick();
    ASSERT_EQ(tape.Count("ReplacePartNotes 1 11 1"), handed + 1);
    EXPECT_EQ((*tape.LastEvents)[0]->Data2, 100);
    EXPECT_EQ((*tape.LastEvents)[0]->Tick, 0);
    EXPECT_EQ(tape.LastEvents->Last()->Data2, 20);
    EXPECT_EQ(MainSettingInt(ctrlfunksetting::Curve, 0), 4);
    EXPECT_EQ(MainSettingInt(ctrlfunksetting::Step, 0), 4);
}

// The insertion-off choice is stored and shown again at the next opening;
// without a range only closing is left.
TEST_F(PartEditor, FunctionDialogKeepsTheOffChoice)
{
    {
        // The first dialog is closed in a block of its own, so the next one can know the choice
        // only from the settings.
        TCtrlFunkDlg d;
        SetMainSettingInt(ctrlfunksetting::Curve, 2);
        d.SetupControllerCurve(0);
        // The stored 2 counts from 1 and means the second button; 0 is left for the off choice.
        EXPECT_TRUE(d.CurveButtons[1]->isChecked());
        d.CurveOffButton->click();
        d.OKBtnClick();
        EXPECT_EQ(MainSettingInt(ctrlfunksetting::Curve, -1), 0);
    }
    TCtrlFunkDlg again;
    again.SetupControllerCurve(0);
    EXPECT_TRUE(again.CurveOffButton->isChecked());
    EXPECT_TRUE(again.ValueList->isEnabled());
    TCtrlFunkDlg none;
    none.SetupControllerCurve(-1);
    // A setup value of -1 stands for no range: curves and values are disabled, and the off button
    // is what remains usable.
    EXPECT_FALSE(none.CurveButtons[0]->isEnabled());
    EXPECT_FALSE(none.ValueList->isEnabled());
    EXPECT_TRUE(none.CurveOffButton->isEnabled());
    // the fade-out offers no off choice and falls back to curve a)
    TCtrlFunkDlg fade;
    fade.SetupGlobalFadeOut(0);
    // The stored curve is still 0, the off choice from above, which this mode cannot show.
    EXPECT_TRUE(fade.CurveButtons[0]->isChecked());
    EXPECT_FALSE(fade.CurveOffButton->isEnabled());
    EXPECT_TRUE(fade.ScrollVolValue->isHidden());
    // The curve starts at 1 so that the 0 checked below must come from GetRampValues.
    int start = 0, end = 0, curve = 1;
    fade.GetRampValues(start, end, curve);
    EXPECT_EQ(curve, 0); // one value: nothing to ramp
    // a stored step outside 0-20 counts as 1
    SetMainSettingInt(ctrlfunksetting::Step, 35);
    TCtrlFunkDlg odd;
    odd.SetupControllerCurve(0);
    EXPECT_EQ(odd.ValueList->currentIndex(), 1);
    EXPECT_EQ(std::string(TCtrlFunkDlg::HelpTopic(TCtrlFunkDlg::FadeOutMode)), "?12.11,a6,a12.11");
}

} // namespace test_part_editor
} // namespace
