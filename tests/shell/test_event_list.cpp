// The event list through the real main window: the sequencer's open button
// shows it, a selected part fills it, rows are drawn in their kind's colour
// with their texts, the wheel scrolls only over the list, it follows the
// play position on the main timer, and the Delete key and the delete button
// delete as one undo record that Undo takes back byte for byte.
#include "main_window_fixture.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWheelEvent>

#include "platform/plat_PainterCanvas.h"
#include "platform/plat_RecordingCanvas.h"
#include "midi_setup/D_Device_Wahl.h"
#include "midi_setup/D_EventNotendaten.h"
#include "midi_setup/F_CopyInc.h"
#include "midi_setup/F_HexUnit.h"
#include "model/u_MetaLib.h"
#include "sequencer/D_EventTool.h"
#include "sequencer/F_Event.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "shell/u_StartVar.h"
#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/zor_scl.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_event_list {

using namespace edittest;

// Ticks of a quarter and of a 4/4 bar, 480 and 1920. Positions in the tests count bars from 0 in
// these terms, while the list shows them from 1: 5 * Bar is the start of bar 6.
constexpr std::int32_t Q = 480, Bar = 4 * Q;

// A pattern of a style: one selected part with a note, and a tempo and a
// chord the style mode leaves out.
struct SmallPatternSong {
    // The song is owned here, so the pattern has to outlive the list or host that a test hands its
    // raw pointer to.
    std::unique_ptr<TTapeSong> Song = std::make_unique<TTapeSong>("Muster");
    SmallPatternSong()
    {
        // No resolution is set, so Q and Bar do not apply to this song. Its note runs from tick 0
        // to 96 with key 40, which the style maker test later cuts into.
        Song->Track(1).Setup("Bass", 2, 0, 0, 100, 0, nullptr, true);
        int index = 0;
        TPart* p = Song->Track(1).AddPart("P", 0, 4 * 384 - 1, 2, 4, 0, index);
        p->Selected = true;
        AddFixtureNote(*p, 0, 96, 40);
        Song->GlobalCtrlColl.AddTempo(0, 120);
        Song->ChordList.AddText(0, 0, 0, "C");
    }
};

// Fixture for the list inside the main window. A test opens the list with openList, finds rows by
// kind and tick with rowOf, acts through the widgets and compares the song's bytes. Row indices
// hold only until the list is rebuilt, so they are looked up again after a change.
class EventList : public StubScoreWindowTest {
protected:
    // A song at 480 ticks a quarter: track 2 with a part over bars 1-16
    // holding notes, controllers, a program change, a pitch bend, an
    // unpaired note-on, SysEx and meta events; the song's tempo, chord with
    // a grip and a key change.
    std::string eventSong()
    {
        // The song is built in memory, saved to the test's home folder and reopened by openList,
        // so the tests work on a song that has been through the binary format.
        const std::string path = home.file("Events.tsn");
        TTapeSong s(path);
        // The ticks below are multiples of Q, so the song has to count 480 ticks a quarter for
        // them to fall on the intended bars and beats.
        s.SetResolution(Q);
        TTrackHeader& t = s.Track(2);
        t.Setup("Klavier", 2, 0, 0, 100, 0, nullptr, true);
        int index = 0;
        TPart* p = t.AddPart("A", 0, 16 * Bar - 1, 2, 16, 0, index);
        AddFixtureNote(*p, 0, Q, 60);
        // This pair is added message by message instead of through AddFixtureNote, to give the
        // note-off a release velocity of 64. The row texts and the note dialog are checked against
        // that value.
        p->NoteList.AddMsg(Q, 144, 62, 100);
        p->NoteList.AddMsg(2 * Q, 128, 62, 64);
        // Bar 12, beat 3, and 7 and 250 ticks into it.
        AddFixtureNote(*p, 11 * Bar + 2 * Q, 11 * Bar + 3 * Q, 64);
        // The offsets of 7 and 250 ticks test the tick column with a number that needs leading
        // zeros and one that fills its three digits.
        AddFixtureNote(*p, 11 * Bar + 2 * Q + 7, 11 * Bar + 3 * Q, 65);
        AddFixtureNote(*p, 11 * Bar + 2 * Q + 250, 11 * Bar + 3 * Q, 67);
        p->NoteList.AddMsg(3 * Q, 144, 70, 90); // unpaired
        // Controllers 7 and 10 share one tick. Kind and tick therefore do not tell their rows
        // apart, and tests that need one of them look at the controller number too.
        p->CtrlList.AddMsg(Bar, 176, 7, 100);
        p->CtrlList.AddMsg(Bar, 176, 10, 64);
        p->CtrlList.AddMsg(Bar + Q, 192, 5, 0);
        // Data 0/0 is the lowest 14-bit bend value. Taken from the centre, 8192, it reads as
        // -8192, the number the row, the slider and the dialog are expected to show.
        p->CtrlList.AddMsg(Bar + 2 * Q, 224, 0, 0);
        // With its leading F0 this message has 15 bytes and its row still spells them out. The
        // next one has 16 and is expected to show the text for too long data instead.
        p->SysexList.AddSysex(2 * Bar, FixtureSysex({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0xF7}), false);
        p->SysexList.AddSysex(2 * Bar + Q, FixtureSysex({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xF7}),
                              false);
        // Set to -1 again before the second insert, so that both calls get the same argument
        // whatever the first one leaves in it.
        int at = -1;
        // 30 characters are the longest meta text a row is expected to write out; the 31 of the
        // next event are one too many.
        p->MetaList.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(3 * Bar, 1, std::string(30, 'a'))), at);
        at = -1;
        p->MetaList.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(3 * Bar + Q, 1, std::string(31, 'b'))),
                             at);
        s.GlobalCtrlColl.AddTempo(4 * Bar, 100);
        // The part after the @ is the chord's grip. The row shows the chord name with a sign for
        // the grip, while the entry's text keeps the whole string.
        s.ChordList.AddText(5 * Bar, 0, 0, "G7@x32001");
        s.ChordList.AddText(5 * Bar + Q, 0, 0, "Am");
        // The key at the start of the song gets no row. The expected count of 18 includes just the
        // change at bar 7.
        s.TuneList.SetKeyAtBar(1, 0, 2);
        s.TuneList.SetKeyAtBar(7, 6 * Bar, 3);
        SaveSongBinary(path, SongBinaryVersion, s);
        return path;
    }

    // The song in the sequencer view with the event list open and the part
    // selected as a click on it in the arrangement selects it.
    TEventForm* openList()
    {
        // The window has to be on screen before the buttons are clicked, because the steps below
        // ask for visibility and send real mouse events.
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(eventSong(), false, false);
        orv->ShowTapeBttnClick();
        // The pane belongs to the song window that OpenFile filled, so it is fetched after
        // opening. A nullptr at one of these steps ends openList, and the tests assert on its
        // result.
        tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
        if (!tape)
            return nullptr;
        auto* seq = tape->findChild<TSequenzerForm*>("SequenzerEditor", Qt::FindDirectChildrenOnly);
        if (!seq)
            return nullptr;
        // A list that is already open is closed first, so that the click on the open button is
        // what brings it up.
        if (seq->CloseEventBtn->isVisible())
            QTest::mouseClick(seq->CloseEventBtn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseClick(seq->OpenEventBtn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        auto* list = tape->findChild<TEventForm*>("EventEditor", Qt::FindDirectChildrenOnly);
        if (!list)
            return nullptr;
        // A tall list, so that every row shows.
        tape->Control().Resize(tape->width(), 900);
        TTapeSong& song = *orv->ShownSong();
        // The Selected flag marks the part as chosen and SelectPart tells the pane about it. Both
        // are needed: tests that want two chosen parts set the flag of the second and call
        // SelectPart again, which leaves the first one's flag alone.
        TPart* part = song.Track(2).Parts[0];
        part->Selected = true;
        tape->Control().SelectPart(2, part);
        return list;
    }
    // Gives the first row of that kind and tick, or -1. The ticks are those of the song; here they
    // equal the ticks inside the part, since the part of track 2 starts at 0.
    int rowOf(TEventForm& list, int kind, std::int32_t tick)
    {
        const TEditRows& rows = list.Rows();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            if (rows[static_cast<std::size_t>(i)].Kind == kind && rows[static_cast<std::size_t>(i)].Tick == tick)
                return i;
        return -1;
    }
    // The texts a row draws.
    std::vector<std::string> rowTexts(TEventForm& list, int row)
    {
        // The row is drawn unselected onto a canvas that logs its calls as lines of text. The
        // strings of the TextOut lines are then cut out, so the check needs no pixels or fonts.
        plat::RecordingCanvas c;
        list.DrawRow(c, row, plat::TRect{0, 0, 400, 13}, false);
        std::vector<std::string> texts;
        for (const std::string& l : c.Lines())
            if (l.rfind("TextOut", 0) == 0) {
                // Takes what stands between the first two quotes of the line. With quotes at 12
                // and 16 the text starts at 13 and is 16 - 12 - 1 = 3 characters long. A text that
                // holds a quote itself would end there.
                const auto a = l.find('"'), b = l.find('"', a + 1);
                texts.push_back(l.substr(a + 1, b - a - 1));
            }
        return texts;
    }
    // Compares whole drawn texts, not parts of them: "100" does not match a row that draws "V 100"
    // in one piece.
    static bool has(const std::vector<std::string>& texts, const std::string& t)
    {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    }
    // The background pixel of a row in the list box's image.
    QColor rowPixel(TEventForm& list, int row)
    {
        // Scrolling to the top makes the row index equal to the line in the image. The row also
        // has to fit into the visible height, which the tall pane of openList provides.
        list.EventListBox->SetTopIndex(0);
        list.EventListBox->Refresh();
        const QImage& img = list.EventListBox->backingImage();
        // Samples one pixel below the row's upper edge and 30 pixels from the right border, where
        // the background is expected and not a letter.
        return img.pixelColor(img.width() - 30, row * TEventListBox::ItemHeight + 1);
    }
    // Undo n times through the menu: the song is as before, nothing left.
    void undoBackTo(TTapeSong& song, const std::vector<std::uint8_t>& before, int n)
    {
        // n has to be the exact number of records made since before was taken. With too few undos
        // the bytes differ; a record beyond n leaves the menu item enabled and fails the last
        // check.
        for (int i = 0; i < n; ++i)
            orv->Action("UndoMenu")->trigger();
        EXPECT_EQ(SongBytes(song), before) << FirstDifference(SongLines(song), SongLines(song));
        EXPECT_FALSE(orv->ItemEnabled("UndoMenu"));
    }
    TTapeForm* tape = nullptr;
};

// The count adds up from eventSong: 6 + 4 + 2 + 2 rows of the part and 1 + 2 + 1 of the song make
// 18. A note-on and its note-off share one row, and the unpaired note-on has its own.
TEST_F(EventList, TheOpenButtonShowsTheListAndASelectedPartFillsIt)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // Six note rows, four channel messages, two SysEx and two meta events
    // of the part; the song's tempo, two chords and the key change.
    EXPECT_EQ(list->Rows().size(), 18u);
    EXPECT_EQ(list->EventListBox->Count(), 18);
    EXPECT_EQ(list->nEventsLabel->text().toStdString(), GetLangText(6038, "") + ": 18");
    EXPECT_EQ(list->TrackNRLabel->text().toStdString(), GetLangText(6039, "") + ": 2");
    // Choosing the part fills the list but marks none of its events.
    EXPECT_EQ(orv->ShownSong()->MarkedList.Count(), 0);
}

TEST_F(EventList, RowsShowTheirPositionAndTexts)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    // Bars and beats are shown from 1 and ticks from 0, so 11 * Bar + 2 * Q reads 12, 3 and 000.
    const auto beat3 = rowTexts(*list, rowOf(*list, evkind::Note, 11 * Bar + 2 * Q));
    EXPECT_TRUE(has(beat3, "12:") && has(beat3, "3:") && has(beat3, "000"));
    EXPECT_TRUE(has(rowTexts(*list, rowOf(*list, evkind::Note, 11 * Bar + 2 * Q + 7)), "007"));
    EXPECT_TRUE(has(rowTexts(*list, rowOf(*list, evkind::Note, 11 * Bar + 2 * Q + 250)), "250"));
    const std::string V = GetLangText(6057, "");
    EXPECT_TRUE(has(rowTexts(*list, rowOf(*list, evkind::Note, 0)), V + " 100"));
    // The release velocity follows after a slash for the note whose note-off was given 64. The
    // note at 0 is expected to show its velocity alone.
    EXPECT_TRUE(has(rowTexts(*list, rowOf(*list, evkind::Note, Q)), V + " 100/64"));
    const std::string tooLong = GetLangText(6079, "");
    const auto sysex15 = rowTexts(*list, rowOf(*list, evkind::Sysex, 2 * Bar));
    EXPECT_TRUE(has(sysex15, "F0 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D F7"));
    EXPECT_TRUE(has(rowTexts(*list, rowOf(*list, evkind::Sysex, 2 * Bar + Q)), tooLong));
    EXPECT_TRUE(has(rowTexts(*list, rowOf(*list, evkind::Meta, 3 * Bar)), std::string(30, 'a')));
    EXPECT_TRUE(has(rowTexts(*list, rowOf(*list, evkind::Meta, 3 * Bar + Q)), tooLong));
    // The grip's code is not drawn; a plus sign and a word from the language table stand for it.
    // The chord without a grip shows its bare name.
    EXPECT_TRUE(has(rowTexts(*list, rowOf(*list, evkind::Chord, 5 * Bar)), "G7 +" + GetLangText(6041, "")));
    EXPECT_TRUE(has(rowTexts(*list, rowOf(*list, evkind::Chord, 5 * Bar + Q)), "Am"));
    const auto bend = rowTexts(*list, rowOf(*list, evkind::Midi, Bar + 2 * Q));
    EXPECT_TRUE(has(bend, GetLangText(6046, "") + ": -8192"));
    const auto program = rowTexts(*list, rowOf(*list, evkind::Midi, Bar + Q));
    EXPECT_TRUE(has(program, "2")); // the track number
}

// A controller row is named by the track's device; a program change by the
// device's instrument of its program in the bank selected before it.
TEST_F(EventList, ControllerAndProgramRowsAreNamedByTheDeviceAndTheBankInForce)
{
    // The names come from the library's device definition. The test first checks the name in bank
    // 0, then adds an instrument in another bank and bank selects before the program change, and
    // expects the name to follow.
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TPart& part = *song.Track(2).Parts[0];
    const std::string V = GetLangText(6046, "");
    int volume = -1;
    // Searches by status and controller number, because controller 10 lies on the same tick and
    // rowOf could return either.
    for (int i = 0; i < static_cast<int>(list->Rows().size()); ++i) {
        const TEditObj& r = list->Rows()[static_cast<std::size_t>(i)];
        if (r.Kind == evkind::Midi && r.Msg()->Status == 176 && r.Msg()->Data1 == 7)
            volume = i;
    }
    ASSERT_GE(volume, 0);
    EXPECT_TRUE(has(rowTexts(*list, volume), "Volume = " + V + ":100"));
    TResolvedInstr r;
    // Fills r with the device and family that the track's instrument resolves to. The new
    // instrument has to go into that same family to be found by the track's rows.
    ASSERT_EQ(orv->Library()->ResolveInstrDef(*song.Track(2).Instrument, r), resolve::Instrument);
    const auto bank0 = r.Device->FindInstrDefByPatch(famkind::Instruments, 5, 0, 0);
    ASSERT_NE(bank0, nullptr);
    // The bank number joins both bank selects, (1 << 7) | 44 = 172. Program 5 then exists in bank
    // 0 and in bank 172 under different names.
    r.Family->FamEntries->Add(std::make_unique<TInstrument>("Flügel", 5, 0, (1 << 7) | 44, 100));
    // Looks the row up again at each call, since RefreshList rebuilds the rows and the added
    // controllers shift the index.
    const auto programTexts = [&] { return rowTexts(*list, rowOf(*list, evkind::Midi, Bar + Q)); };
    EXPECT_TRUE(has(programTexts(), bank0->InstrName + " = " + V + ":5  "));
    // Bank 1/44 selected before it; a bank select after it is not in force.
    part.CtrlList.AddMsg(Bar + Q - 4, 176, 0, 1);
    // Controllers 0 and 32 carry the upper and lower half of the bank. The one with 45 comes 2
    // ticks after the program change; if it counted, the bank would be 173 and the new name would
    // not appear.
    part.CtrlList.AddMsg(Bar + Q - 2, 176, 32, 44);
    part.CtrlList.AddMsg(Bar + Q + 2, 176, 32, 45);
    // The controllers were put straight into the part, past the list, so it has to be told to read
    // them.
    list->RefreshList();
    EXPECT_TRUE(has(programTexts(), "Flügel = " + V + ":5  "));
}

// Colour numbers hold red in the lowest byte and blue in the highest, so 0x0000FF is red and
// 0xFFFF00 is cyan. toQColor turns them into the order the image's pixels use.
TEST_F(EventList, RowsAreDrawnInTheColourOfTheirKind)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    const auto colour = [](std::uint32_t c) { return plat::toQColor(c); };
    int cc7 = -1, cc10 = -1;
    for (int i = 0; i < static_cast<int>(list->Rows().size()); ++i) {
        const TEditObj& r = list->Rows()[static_cast<std::size_t>(i)];
        // The song holds two controllers, so whatever is not number 7 is number 10. Their rows are
        // expected in different colours although kind and status are equal.
        if (r.Kind == evkind::Midi && r.Msg()->Status == 176)
            (r.Msg()->Data1 == 7 ? cc7 : cc10) = i;
    }
    ASSERT_GE(cc7, 0);
    EXPECT_EQ(rowPixel(*list, cc7), colour(0xFFFF00));
    EXPECT_EQ(rowPixel(*list, cc10), colour(0x80FFFF));
    EXPECT_EQ(rowPixel(*list, rowOf(*list, evkind::Midi, 4 * Bar)), colour(0x0000FF));      // tempo: red
    EXPECT_EQ(rowPixel(*list, rowOf(*list, evkind::UnpairedOn, 3 * Q)), colour(0x0000FF));  // unpaired: red
    EXPECT_EQ(rowPixel(*list, rowOf(*list, evkind::Midi, Bar + Q)), colour(0x008000));      // program: green
    EXPECT_EQ(rowPixel(*list, rowOf(*list, evkind::Note, 0)), colour(0xFFFFFF));
    EXPECT_EQ(rowPixel(*list, rowOf(*list, evkind::Key, 6 * Bar)), colour(0x808000));
    struct Case {
        int Kind;
        std::int32_t Tick;
        std::uint32_t Colour;
    };
    // Tempo and program change are of the kind Midi like the pitch bend, so the tick picks the
    // right row. The kind and tick are printed to tell which case failed.
    for (const Case c : {Case{evkind::Midi, Bar + 2 * Q, 0xFF00FF}, Case{evkind::Chord, 5 * Bar, 0xD8DEE0},
                         Case{evkind::Sysex, 2 * Bar, 0x00FF00}, Case{evkind::Meta, 3 * Bar, 0x808000}})
        EXPECT_EQ(rowPixel(*list, rowOf(*list, c.Kind, c.Tick)), colour(c.Colour)) << c.Kind << " " << c.Tick;
    // A selected program change is black, not green.
    const int program = rowOf(*list, evkind::Midi, Bar + Q);
    // Selecting the row repaints it, and rowPixel scrolls and refreshes the box before it samples,
    // so the new state is what is read.
    list->EventListBox->SetSelected(program, true);
    EXPECT_EQ(rowPixel(*list, program), colour(0x000000));
}

// ScrollByWheel gets the pointer's place on the screen, so each point is mapped from its widget
// first. The list starts at row 3 to leave room for a scroll in both directions; at 0 an ignored
// upward turn would look the same as a blocked one.
TEST_F(EventList, TheWheelScrollsOnlyOverTheList)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    // The pane is made low again, because with all 18 rows in view there would be nothing to
    // scroll. The assertion after it makes sure of this.
    tape->Control().Resize(tape->width(), 300);
    ASSERT_GT(list->EventListBox->Count(), list->EventListBox->VisibleRows());
    list->EventListBox->SetTopIndex(3);
    const QPoint caption = list->ZorFarbverlauf->mapToGlobal(QPoint(5, 5));
    list->ScrollByWheel(-120, caption.x(), caption.y());
    EXPECT_EQ(list->EventListBox->TopIndex(), 3);
    const QPoint tool = list->ToolPanel->mapToGlobal(QPoint(5, 5));
    list->ScrollByWheel(120, tool.x(), tool.y());
    EXPECT_EQ(list->EventListBox->TopIndex(), 3);
    const QPoint inside = list->EventListBox->mapToGlobal(QPoint(20, 20));
    // One wheel notch is 120, and down is negative. It moves the list by one row, from 3 to 4, and
    // the opposite notch brings it back.
    list->ScrollByWheel(-120, inside.x(), inside.y());
    EXPECT_EQ(list->EventListBox->TopIndex(), 4);
    list->ScrollByWheel(120, inside.x(), inside.y());
    EXPECT_EQ(list->EventListBox->TopIndex(), 3);
}

TEST_F(EventList, TheListFollowsThePlayPositionOnTheMainTimer)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    // The position is 10 ticks behind the chord at 5 * Bar and well before the next one a quarter
    // later. The row to follow is the one last passed, not one that lies exactly at the position.
    link.Pos = 5 * Bar + 10;
    orv->PlayBttnClick();
    // The main timer's handler is called directly, so the result does not depend on real time
    // passing.
    orv->TimerTimer();
    orv->TimerTimer();
    const int row = list->FollowIndex();
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->Rows()[static_cast<std::size_t>(row)].Tick, 5 * Bar);
    EXPECT_TRUE(list->EventListBox->Selected(row));
    // The same button starts and stops, so this ends the play that the test began.
    orv->PlayBttnClick();
}

// Selecting a part in the arrangement starts the list afresh: the clicked
// row's mark is gone and the first row is at the top.
TEST_F(EventList, SelectingAPartEmptiesTheMarksAndShowsTheFirstRow)
{
    // The list is scrolled down and a row marked by a click first, so that both the mark and the
    // scroll position have something to lose when the part is selected again.
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    tape->Control().Resize(tape->width(), 300);
    const int note = rowOf(*list, evkind::Note, 11 * Bar + 2 * Q);
    list->EventListBox->SetTopIndex(note);
    // The box may not scroll as far as asked, so the real top row is read back. The click's height
    // is computed from it: with the note 4 rows below the top it lands at 4 * ItemHeight + 5.
    const int top = list->EventListBox->TopIndex();
    ASSERT_GT(top, 0);
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier,
                      QPoint(30, (note - top) * TEventListBox::ItemHeight + 5));
    // Checks that the click really marked the event; otherwise the empty MarkedList below would
    // prove nothing.
    ASSERT_EQ(song.MarkedList.Count(), 1);
    tape->Control().SelectPart(2, song.Track(2).Parts[0]);
    EXPECT_TRUE(song.MarkedList.Empty());
    EXPECT_EQ(list->EventListBox->TopIndex(), 0);
    EXPECT_EQ(list->Rows().size(), 18u);
}

// Runs through eight rows whose data live in different lists of the part and the song. Deletions
// add up, since nothing is undone in between, and the eight records are taken back together at the
// end.
TEST_F(EventList, TheDeleteKeyDeletesTheRowAsOneUndoRecord)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const auto before = SongBytes(song);
    struct Case {
        int Kind;
        std::int32_t Tick;
    };
    for (const Case c : {Case{evkind::Chord, 5 * Bar}, Case{evkind::Note, 0}, Case{evkind::Midi, Bar + Q},
                         Case{evkind::UnpairedOn, 3 * Q}, Case{evkind::Meta, 3 * Bar}, Case{evkind::Key, 6 * Bar},
                         Case{evkind::Midi, 4 * Bar}, Case{evkind::Sysex, 2 * Bar}}) {
        // Looked up in each round, because the row deleted before may have shifted the ones after
        // it.
        const int row = rowOf(*list, c.Kind, c.Tick);
        ASSERT_GE(row, 0) << c.Kind;
        const std::size_t count = list->Rows().size();
        // The row is scrolled to the top so that a click 5 pixels below the box's edge falls on
        // it. The assertion after the click guards against having hit a neighbour.
        list->EventListBox->SetTopIndex(row);
        QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
        ASSERT_TRUE(list->EventListBox->Selected(row));
        QTest::keyClick(list->EventListBox, Qt::Key_Delete);
        EXPECT_EQ(rowOf(*list, c.Kind, c.Tick), -1) << c.Kind;
        EXPECT_EQ(list->Rows().size(), count - 1) << c.Kind;
        EXPECT_TRUE(orv->ItemEnabled("UndoMenu"));
    }
    undoBackTo(song, before, 8);
}

TEST_F(EventList, SeveralRowsGoAsOneRecordButNotWhilePlaying)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const auto before = SongBytes(song);
    // The four indices are taken together and stay valid through the first, refused delete, since
    // the song and its rows do not change until the second one.
    const std::vector<int> rows = {rowOf(*list, evkind::Meta, 3 * Bar), rowOf(*list, evkind::UnpairedOn, 3 * Q),
                                   rowOf(*list, evkind::Note, 0), rowOf(*list, evkind::Chord, 5 * Bar)};
    for (const int r : rows)
        list->EventListBox->SetSelected(r, true);
    // Play has to be running when the button is clicked. The delete must then leave the song's
    // bytes alone; after play has stopped the same click goes through.
    link.Pos = 0;
    orv->PlayBttnClick();
    orv->TimerTimer();
    ASSERT_TRUE(orv->SongWindow()->Control().Playing());
    list->DelEventBtnClick();
    EXPECT_EQ(SongBytes(song), before);
    orv->PlayBttnClick();
    // Selected once more after play, because following the play position may have changed which
    // rows are selected.
    for (const int r : rows)
        list->EventListBox->SetSelected(r, true);
    list->DelEventBtnClick();
    EXPECT_NE(SongBytes(song), before);
    // Of the part's two meta events the one with 30 characters was deleted, and the one with 31
    // remains. Four rows gone from 18 leave 14.
    EXPECT_EQ(song.Track(2).Parts[0]->MetaList.Count(), 1);
    EXPECT_EQ(list->Rows().size(), 14u);
    // One undo has to bring back a meta event, an unpaired note-on, a note and a chord at once,
    // although they lie in different lists.
    undoBackTo(song, before, 1);
}

// ---------------------------------------------------------------- editing in place

class EventListEditing : public EventList {
protected:
    // Clicks the row and types the position into the three fields; the
    // message of a refused position is answered and noted.
    void typePosition(TEventForm& list, int row, int bar, int beat, int tick)
    {
        // A click on the row makes it current and loads the three fields, so it has to come before
        // the new numbers are typed. Bar and beat count from 1 and tick from 0.
        list.EventListBox->SetTopIndex(row);
        QTest::mouseClick(list.EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
        list.PosEdit1->setText(QString::number(bar));
        list.PosEdit2->setText(QString::number(beat));
        list.PosEdit3->setText(QString::number(tick));
        // Counts anew for each call, so that a test can read refused directly after it: 0 means
        // accepted, 1 means one message came up.
        refused = 0;
        // The watch ends with the edit: a message of a later test is not
        // this one's.
        auto armed = std::make_shared<bool>(true);
        // The step has to be set up before the edit is applied, because the message is modal and
        // holds ApplyPositionEdit until its OK button is clicked. The flag is shared and captured
        // by value, so the condition can still read it after this method has returned.
        modal_steps::WhenActiveModal([armed](QWidget* w) { return *armed && w == CurrentMessageDlg; },
                                     [this](QWidget*) {
                                         ++refused;
                                         texts = CurrentMessageDlg->Text1->text().toStdString();
                                         CurrentMessageDlg->OKBtn->click();
                                     });
        // Returns after the message, if there was one, has been answered, so refused and texts are
        // final here.
        list.ApplyPositionEdit();
        *armed = false;
    }
    int refused = 0;
    // The first text of the last refused position's message. It is not cleared by an accepted one,
    // so it is meaningful only while refused is above 0.
    std::string texts;
};

TEST_F(EventListEditing, ARefusedPositionShowsTheMessageAndChangesNothing)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const auto before = SongBytes(song);
    struct Case {
        int Kind;
        std::int32_t Tick;
        int Bar, Beat, InBeat;
    };
    // A chord to bar 5001, beat 0 and 5 in 4/4, tick 481 at 480 a quarter,
    // a note outside its part's bars.
    for (const Case c : {Case{evkind::Chord, 5 * Bar, 5001, 1, 0}, Case{evkind::Chord, 5 * Bar, 3, 0, 0},
                         Case{evkind::Chord, 5 * Bar, 3, 5, 0}, Case{evkind::Chord, 5 * Bar, 3, 1, 481},
                         Case{evkind::Note, 0, 17, 1, 0}}) {
        // The song stays unchanged through the refusals, so the same ticks find their rows in each
        // round. For the note, bar 17 is the first one behind its part of 16 bars.
        typePosition(*list, rowOf(*list, c.Kind, c.Tick), c.Bar, c.Beat, c.InBeat);
        EXPECT_EQ(refused, 1) << c.Bar << ":" << c.Beat << ":" << c.InBeat;
        EXPECT_EQ(texts, GetLangText(12243, ""));
        EXPECT_EQ(SongBytes(song), before);
    }
    // A refused edit must leave no empty record behind; the five attempts together keep the undo
    // item disabled.
    EXPECT_FALSE(orv->ItemEnabled("UndoMenu"));
    // Tick 480 within a beat is accepted: the chord moves by one record.
    typePosition(*list, rowOf(*list, evkind::Chord, 5 * Bar), 3, 2, 480);
    EXPECT_EQ(refused, 0);
    // Bar 3, beat 2, tick 480 is 2 * Bar + Q + 480, the same tick as beat 3. A full quarter is
    // thus still allowed in the tick field, and 481 is the first value refused.
    EXPECT_GE(rowOf(*list, evkind::Chord, 2 * Bar + 2 * Q), 0);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before);
}

// A key change applies from the start of a bar, so the bar is the one part of its position that
// can be typed. Its tick of 6 * Bar shows as bar 7.
TEST_F(EventListEditing, AKeyChangesBeatAndTickFieldsAreDisabled)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    const int row = rowOf(*list, evkind::Key, 6 * Bar);
    list->EventListBox->SetTopIndex(row);
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    EXPECT_TRUE(list->PosEdit1->isEnabled());
    EXPECT_FALSE(list->PosEdit2->isEnabled());
    EXPECT_FALSE(list->PosEdit3->isEnabled());
    EXPECT_EQ(list->PosEdit1->text().toStdString(), "7");
    EXPECT_FALSE(list->EditFunction->isEnabled());
}

// Each case gives the place to type and the tick that must come of it. Bar 2, beat 4, tick 0 for
// the pitch bend is 1 * Bar + 3 * Q. The moves add up, and the test undoes them together at the
// end.
TEST_F(EventListEditing, MovedEventsAreOneRecordEachAndUndoExactly)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const auto before = SongBytes(song);
    struct Case {
        int Kind;
        std::int32_t Tick;
        int Bar, Beat, InBeat;
        std::int32_t NewTick;
    };
    for (const Case c : {Case{evkind::Chord, 5 * Bar + Q, 9, 1, 0, 8 * Bar},
                         Case{evkind::Midi, Bar + 2 * Q, 2, 4, 0, Bar + 3 * Q},   // pitch bend
                         Case{evkind::Midi, 4 * Bar, 5, 2, 0, 4 * Bar + Q},       // tempo
                         Case{evkind::Meta, 3 * Bar, 4, 3, 0, 3 * Bar + 2 * Q},   // a part's meta
                         Case{evkind::Sysex, 2 * Bar, 3, 2, 0, 2 * Bar + Q / 2 * 2}, // part SysEx
                         Case{evkind::Key, 6 * Bar, 9, 1, 0, 8 * Bar}}) {
        typePosition(*list, rowOf(*list, c.Kind, c.Tick), c.Bar, c.Beat, c.InBeat);
        EXPECT_EQ(refused, 0);
        // Both ends of the move are checked: the event has left the old tick, so it was moved and
        // not copied, and a row of its kind is at the new one.
        EXPECT_EQ(rowOf(*list, c.Kind, c.Tick), -1) << c.Kind << " " << c.Tick;
        EXPECT_GE(rowOf(*list, c.Kind, c.NewTick), 0) << c.Kind << " " << c.NewTick;
    }
    undoBackTo(song, before, 6);
}

// Two edits cut a note that would outlast its part, with different results. Moving it ends it
// right at the part's end, while typing a length ends it a 128th before that.
TEST_F(EventListEditing, ANoteMovedPastItsPartsEndIsShortenedToEndThere)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const auto before = SongBytes(song);
    // The note at 0 (a quarter long) to the last beat's last ticks of bar 16.
    typePosition(*list, rowOf(*list, evkind::Note, 0), 16, 4, 400);
    EXPECT_EQ(refused, 0);
    // Bar 16, beat 4, tick 400 is 28800 + 1440 + 400 = 30640. A quarter more would be 31120, past
    // the 30720 ticks that 16 bars hold, so the note has to be shortened.
    const std::int32_t at = 15 * Bar + 3 * Q + 400;
    TPart& part = *song.Track(2).Parts[0];
    const TNoteFind n = part.NoteList.FindNoteAt(at, 60);
    ASSERT_TRUE(n);
    // Note ticks count from the start of the part, so its end is the difference of EndTick and
    // StartTick.
    EXPECT_EQ(n.Off.Tick, part.EndTick - part.StartTick);
    EXPECT_FALSE(part.NoteList.FindNoteAt(0, 60));
    // A length typed past the part's end ends it a 128th note before it.
    const int row = rowOf(*list, evkind::Note, at);
    ASSERT_GE(row, 0);
    list->EventListBox->SetTopIndex(row);
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    list->EditFunction->setText("1000");
    list->ApplyFunctionEdit();
    const TNoteFind longer = part.NoteList.FindNoteAt(at, 60);
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer.Off.Tick, part.EndTick - part.StartTick - TickerRes.HundredTwentyEighth);
    // Two undos, one for the move and one for the length.
    orv->Action("UndoMenu")->trigger();
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before) << FirstDifference(SongLines(song), SongLines(song));
}

// Setting a slider's value does not yet change the song; SliderReleased compares and writes it.
// The record therefore belongs to the release, and one without a new value must leave none.
TEST_F(EventListEditing, SlidersChangeValuesAndAnUnchangedReleaseGivesNoRecord)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const auto before = SongBytes(song);
    int cc7 = -1;
    for (int i = 0; i < static_cast<int>(list->Rows().size()); ++i)
        if (list->Rows()[static_cast<std::size_t>(i)].Kind == evkind::Midi &&
            list->Rows()[static_cast<std::size_t>(i)].Msg()->Status == 176 &&
            list->Rows()[static_cast<std::size_t>(i)].Msg()->Data1 == 7)
            cc7 = i;
    ASSERT_GE(cc7, 0);
    list->EventListBox->SetTopIndex(cc7);
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    ASSERT_TRUE(list->ScrollFunction1->isVisible());
    EXPECT_EQ(list->ScrollFunction1->GetValue(), 100);
    list->SliderReleased(1);
    EXPECT_FALSE(orv->ItemEnabled("UndoMenu"));
    // The test stands in for a drag: first the value moves, then slider 1 is let go.
    list->ScrollFunction1->SetValue(90);
    list->SliderReleased(1);
    EXPECT_TRUE(FindMsgAtTick(song.Track(2).Parts[0]->CtrlList, Bar, 176, 7, 90));
    // The pitch bend at -8192 set to 0 and back.
    const int bend = rowOf(*list, evkind::Midi, Bar + 2 * Q);
    list->EventListBox->SetTopIndex(bend);
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    EXPECT_EQ(list->ScrollFunction1->GetValue(), -8192);
    EXPECT_TRUE(list->PitchZeroBttn->isVisible());
    list->PitchZeroBttnClick();
    // Bend 0 is 8192 as a 14-bit number, 64 * 128 + 0, stored with the low half first as 0/64. The
    // highest, 8191, becomes 16383 and is stored as 127/127.
    EXPECT_TRUE(FindMsgAtTick(song.Track(2).Parts[0]->CtrlList, Bar + 2 * Q, 224, 0, 64));
    list->ScrollFunction1->SetValue(8191);
    list->SliderReleased(1);
    EXPECT_TRUE(FindMsgAtTick(song.Track(2).Parts[0]->CtrlList, Bar + 2 * Q, 224, 127, 127));
    // Three records were made: the controller's 90, the bend set to zero and the bend set to 8191.
    // The release without a change adds none.
    for (int i = 0; i < 3; ++i)
        orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before) << FirstDifference(SongLines(song), SongLines(song));
}

TEST_F(EventListEditing, CopyPutsTheRowACopyDistanceLaterOnlyWithinThePart)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    // The distance comes from the main settings, so the test takes whatever value is stored and
    // builds its positions from it.
    EXPECT_EQ(list->CopyDistance(), MainSettingInt(eventsetting::CopyDistance, -1));
    const std::int32_t d = list->CopyDistance();
    const auto before = SongBytes(song);
    int row = rowOf(*list, evkind::Chord, 5 * Bar);
    list->EventListBox->SetTopIndex(row);
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    ASSERT_TRUE(list->CopySpeed->isEnabled());
    QTest::mouseClick(list->CopySpeed, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // The copy is later in the song than its source, so the source keeps its index and row can
    // still be used for it below.
    const int copy = rowOf(*list, evkind::Chord, 5 * Bar + d);
    ASSERT_GE(copy, 0);
    // The copy becomes the current row, so that a further click on the button would copy from
    // there on.
    EXPECT_EQ(list->CurrentRow(), copy);
    EXPECT_EQ(list->Rows()[static_cast<std::size_t>(row)].Tick, 5 * Bar);
    // A controller copied past the part's end does nothing.
    TPart& part = *song.Track(2).Parts[0];
    // Set half a distance before the part's end, so that its copy would land half a distance
    // behind it. Message ticks count from the part's start, while rowOf below wants the tick in
    // the song.
    part.CtrlList.AddMsg(part.EndTick - part.StartTick - d / 2, 176, 11, 50);
    list->RefreshList();
    // Taken after the hand-made controller went in, since the refused copy has to be compared with
    // the song as it is now.
    const auto withLate = SongBytes(song);
    row = rowOf(*list, evkind::Midi, part.EndTick - d / 2);
    ASSERT_GE(row, 0);
    list->EventListBox->SetTopIndex(row);
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    list->CopySpeedClick();
    EXPECT_EQ(SongBytes(song), withLate);
    // The controller was added without an undo record, so it is removed by hand. Undo can then
    // lead back to the bytes from before it.
    part.CtrlList.DeleteMatchingAtTick(part.EndTick - part.StartTick - d / 2, 176, 11, 50);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before) << FirstDifference(SongLines(song), SongLines(song));
}

TEST_F(EventListEditing, TheCopyStepIsChosenFromTheStepList)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    // The step button goes with the copy button: a chord row enables it.
    list->EventListBox->SetTopIndex(rowOf(*list, evkind::Chord, 5 * Bar));
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    ASSERT_TRUE(list->CopyIncBttn->isEnabled());
    // Stored is the distance in the settings before the dialog opens, Shown the row it must open
    // on, and Clicked the row chosen then.
    struct Case {
        std::int32_t Stored;
        int Shown, Clicked;
    };
    // An eighth opens on its entry; 5 ticks match none and open on the 64th.
    for (const Case c : {Case{TickerRes.Eighth, 3, 9}, Case{5, 6, 2}}) {
        // Written before the button is clicked, so that the dialog finds it when it chooses its
        // first row.
        SetMainSettingInt(eventsetting::CopyDistance, c.Stored);
        int shown = -1;
        auto armed = std::make_shared<bool>(true);
        // The step answers the modal step list while the click on the button is still waiting. It
        // notes the row shown first and then clicks an entry, which both chooses the step and
        // closes the dialog.
        modal_steps::WhenActiveModal([armed](QWidget* w) { return *armed && dynamic_cast<TCopyInc*>(w) != nullptr; },
                                     [&shown, c](QWidget* w) {
                                         auto& steps = *dynamic_cast<TCopyInc*>(w);
                                         shown = steps.CopyIncBox->currentRow();
                                         QTest::mouseClick(steps.CopyIncBox->viewport(), Qt::LeftButton,
                                                           Qt::NoModifier,
                                                           steps.CopyIncBox->visualItemRect(
                                                               steps.CopyIncBox->item(c.Clicked)).center());
                                     });
        QTest::mouseClick(list->CopyIncBttn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        *armed = false;
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(list->CopyDistance(), TCopyInc::StepOf(c.Clicked));
        // The choice has to reach the settings as well as the list, so that it is there the next
        // time the distance is read.
        EXPECT_EQ(MainSettingInt(eventsetting::CopyDistance, -1), TCopyInc::StepOf(c.Clicked));
    }
    // Ties two rows to fixed steps. Without this the checks above would compare StepOf with itself
    // and accept a table in the wrong order.
    EXPECT_EQ(TCopyInc::StepOf(9), 1);
    EXPECT_EQ(TCopyInc::StepOf(2), TickerRes.Quarter);
}

TEST_F(EventListEditing, ANoteRowPlaysOnceOnItsTracksChannelAControllerRowNot)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    const int channel = orv->ShownSong()->Track(2).Channel;
    // Cleared before each click, so that sounds from opening the list or from an earlier row are
    // not counted.
    link.Previews.clear();
    list->EventListBox->SetTopIndex(rowOf(*list, evkind::Note, Q));
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    // Key 62, velocity 100 and release velocity 64 are those of the note at Q. Comparing the whole
    // vector also shows that it was played once.
    EXPECT_EQ(link.Previews, std::vector<std::string>{std::to_string(channel) + " 62 100 64 100"});
    link.Previews.clear();
    list->EventListBox->SetTopIndex(rowOf(*list, evkind::Midi, Bar + 2 * Q));
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    EXPECT_TRUE(link.Previews.empty());
}

// Covers the keyboard path of the fields: Enter goes from bar to beat to tick, Escape returns to
// the list, and a changed field is applied on Enter.
TEST_F(EventListEditing, EnterMovesThroughThePositionFieldsAndAppliesThem)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const auto before = SongBytes(song);
    list->EventListBox->SetTopIndex(rowOf(*list, evkind::Chord, 5 * Bar));
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    // Focus can be asked for only in an active window, and the hasFocus checks below depend on it.
    list->activateWindow();
    // Unchanged fields: Enter walks on, Escape ends in the list.
    list->PosEdit1->setFocus();
    QTest::keyClick(list->PosEdit1, Qt::Key_Return);
    EXPECT_TRUE(list->PosEdit2->hasFocus());
    QTest::keyClick(list->PosEdit2, Qt::Key_Return);
    EXPECT_TRUE(list->PosEdit3->hasFocus());
    QTest::keyClick(list->PosEdit3, Qt::Key_Escape);
    EXPECT_TRUE(list->EventListBox->hasFocus());
    // Walking through unchanged fields must not write the position again.
    EXPECT_EQ(SongBytes(song), before);
    // A letter typed into a position field goes at once; Enter applies it.
    list->PosEdit1->setFocus();
    list->PosEdit1->selectAll();
    QTest::keyClicks(list->PosEdit1, "9x");
    EXPECT_EQ(list->PosEdit1->text(), "9");
    // Bar 9 with beat 1 and tick 0, as loaded from the row, is 8 * Bar. One changed field is
    // enough to move the chord, and one undo takes it back.
    QTest::keyClick(list->PosEdit1, Qt::Key_Return);
    EXPECT_GE(rowOf(*list, evkind::Chord, 8 * Bar), 0);
    EXPECT_EQ(rowOf(*list, evkind::Chord, 5 * Bar), -1);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before);
}

// A program change row shows the bank selects in front of it on its second and third slider, for
// controllers 0 and 32. Moving one changes that message in place and leaves the other and the
// program alone.
TEST_F(EventListEditing, TheBankSlidersOfAProgramChangeChangeItsBankSelects)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TPart& part = *song.Track(2).Parts[0];
    part.CtrlList.AddMsg(Bar + Q - 4, 176, 0, 1);
    part.CtrlList.AddMsg(Bar + Q - 2, 176, 32, 44);
    list->RefreshList();
    // Taken after the two bank selects were added by hand, as these have no undo record and remain
    // after the undo.
    const auto before = SongBytes(song);
    const int row = rowOf(*list, evkind::Midi, Bar + Q);
    list->EventListBox->SetTopIndex(row);
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    ASSERT_TRUE(list->ScrollFunction2->isVisible());
    EXPECT_EQ(list->ScrollFunction2->GetValue(), 1);
    EXPECT_EQ(list->ScrollFunction3->GetValue(), 44);
    list->ScrollFunction2->SetValue(3);
    list->SliderReleased(2);
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, Bar + Q - 4, 176, 0, 3));
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, Bar + Q - 2, 176, 32, 44));
    // A data value of -1 matches any, so this looks at the tick, the status and program 5 alone.
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, Bar + Q, 192, 5, -1));
    // The edit rebuilds the rows, and the current one must still be the program change, not the
    // bank select that was written.
    EXPECT_EQ(list->Rows()[static_cast<std::size_t>(list->CurrentRow())].Msg()->Status, 192);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before) << FirstDifference(SongLines(song), SongLines(song));
}

// ---------------------------------------------------------------- editing through the event dialog

class EventListDialog : public EventList {
protected:
    // Runs act on the event dialog that comes up while open runs; the
    // number of dialogs that came up.
    static int withDialog(const std::function<void(TEventDlg&)>& act, const std::function<void()>& open)
    {
        // The event dialog is modal, so open does not return until act has ended it. The step is
        // therefore set up first and runs inside open. The result is 0 when no dialog came up, in
        // which case act was not called.
        int shown = 0;
        auto armed = std::make_shared<bool>(true);
        // The shared flag is cleared after open. A step that was not used then no longer reacts to
        // a dialog opened later.
        modal_steps::WhenActiveModal([armed](QWidget* w) { return *armed && dynamic_cast<TEventDlg*>(w) != nullptr; },
                                     [&shown, act](QWidget* w) {
                                         ++shown;
                                         act(*dynamic_cast<TEventDlg*>(w));
                                     });
        open();
        *armed = false;
        return shown;
    }
    // Opens the row's event dialog by a double click (or the edit button),
    // lets set change it and ends it with OK (or Cancel). The number of
    // dialogs that came up.
    int editRow(TEventForm& list, int row, const std::function<void(TEventDlg&)>& set, bool ok = true,
                bool byButton = false)
    {
        // Reports a row that was not found but goes on, as a method with a result cannot use the
        // fatal form.
        EXPECT_GE(row, 0);
        list.EventListBox->SetTopIndex(row);
        // This click makes the row current, which the edit button needs; the double click after it
        // opens the dialog directly. Both open it while withDialog is watching.
        QTest::mouseClick(list.EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
        return withDialog(
            [&set, ok](TEventDlg& d) {
                set(d);
                (ok ? d.OkBtn : d.CancelBtn)->click();
            },
            [&] {
                if (byButton)
                    QTest::mouseClick(list.EditSpeed, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
                else
                    QTest::mouseDClick(list.EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
            });
    }
    // Fills the fields as a user would, with bar and beat from 1. position(d, 9, 2, 0) stands for
    // the tick 8 * Bar + Q.
    static void position(TEventDlg& d, int bar, int beat, int tick)
    {
        d.BarEdit->setText(QString::number(bar));
        d.BeatEdit->setText(QString::number(beat));
        d.TickEdit->setText(QString::number(tick));
    }
    // The row the list shows as current.
    static const TEditObj& current(TEventForm& list)
    {
        // When no row is current the index is raised to 0 and the first row is returned, so the
        // list must not be empty. The reference ends with the next rebuild of the rows.
        return list.Rows()[static_cast<std::size_t>(std::max(list.CurrentRow(), 0))];
    }
    // Needed for controllers 7 and 10, which lie on one tick and differ only in their number.
    int ctrlRow(TEventForm& list, int status, int controller)
    {
        for (int i = 0; i < static_cast<int>(list.Rows().size()); ++i) {
            const TEditObj& r = list.Rows()[static_cast<std::size_t>(i)];
            if (r.Kind == evkind::Midi && r.Msg()->Status == status && r.Msg()->Data1 == controller)
                return i;
        }
        return -1;
    }
};

// Goes through the kinds one after the other without undoing, and counts its edits in records. The
// result of each is checked in the song's own lists, and at the end that many undos have to give
// the first bytes back.
TEST_F(EventListDialog, EveryKindIsEditedAsOneRecordAndUndoneExactly)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TPart& part = *song.Track(2).Parts[0];
    const auto before = SongBytes(song);
    // Kept as readable lines, so that a mismatch at the end names the first line that differs.
    const auto beforeLines = SongLines(song);
    int records = 0;
    // A pitch bend of -8192 to +8191 and back: data 127/127, then 0/0.
    EXPECT_EQ(editRow(*list, rowOf(*list, evkind::Midi, Bar + 2 * Q), [](TEventDlg& d) {
                  EXPECT_EQ(d.PitchScroller->GetValue(), -8192);
                  d.PitchScroller->SetValue(8191);
              }),
              1);
    ++records;
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, Bar + 2 * Q, 224, 127, 127));
    editRow(*list, rowOf(*list, evkind::Midi, Bar + 2 * Q), [](TEventDlg& d) { d.PitchScroller->SetValue(-8192); });
    ++records;
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, Bar + 2 * Q, 224, 0, 0));
    // A controller's value; its number stays.
    editRow(*list, ctrlRow(*list, 176, 7), [](TEventDlg& d) { d.CtrlScroller1->SetValue(90); }, true, true);
    ++records;
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, Bar, 176, 7, 90));
    // A chord moved and its grip kept.
    editRow(*list, rowOf(*list, evkind::Chord, 5 * Bar), [](TEventDlg& d) { position(d, 9, 2, 0); });
    ++records;
    EXPECT_EQ(rowOf(*list, evkind::Chord, 5 * Bar), -1);
    // Bar 9, beat 2 is 8 * Bar + Q. The entry's text is compared whole, to show that moving the
    // chord did not lose the grip.
    ASSERT_GE(rowOf(*list, evkind::Chord, 8 * Bar + Q), 0);
    EXPECT_EQ(list->Rows()[static_cast<std::size_t>(rowOf(*list, evkind::Chord, 8 * Bar + Q))].Text()->GetText(),
              "G7@x32001");
    EXPECT_EQ(list->CurrentRow(), rowOf(*list, evkind::Chord, 8 * Bar + Q));
    // Its grip deleted with the button (the change button opens the grip
    // choice), and that undone at once: the undo depth holds the other
    // records.
    const auto chordText = [&] {
        // Looks the chord up at each call, because both the edit and the undo rebuild the rows.
        return list->Rows()[static_cast<std::size_t>(rowOf(*list, evkind::Chord, 8 * Bar + Q))].Text()->GetText();
    };
    editRow(*list, rowOf(*list, evkind::Chord, 8 * Bar + Q), [](TEventDlg& d) {
        EXPECT_TRUE(d.GripChangeBtn->isEnabled());
        d.GripDeleteBtn->click();
    });
    EXPECT_EQ(chordText(), "G7");
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(chordText(), "G7@x32001");
    // A part's SysEx with new bytes at its tick.
    editRow(*list, rowOf(*list, evkind::Sysex, 2 * Bar), [](TEventDlg& d) { ASSERT_TRUE(d.HexForm->SetBytes({0xF0, 0x41, 0x10, 0xF7})); });
    ++records;
    ASSERT_NE(part.SysexList.FindTick(2 * Bar).Entry, nullptr);
    EXPECT_EQ(part.SysexList.FindTick(2 * Bar).Entry->Message->ToText(), "F0 41 10 F7");
    // A part's meta event with new bytes.
    editRow(*list, rowOf(*list, evkind::Meta, 3 * Bar), [](TEventDlg& d) { ASSERT_TRUE(d.HexForm->SetBytes({0x41, 0x42})); });
    ++records;
    // The dialog takes a meta event's data without its type or length; 0x41 and 0x42 are the
    // letters A and B.
    ASSERT_NE(part.MetaList.FindTick(3 * Bar).Entry, nullptr);
    EXPECT_EQ(part.MetaList.FindTick(3 * Bar).Entry->GetText(), "AB");
    // A key change moved into the middle of a bar goes to the nearest bar start.
    editRow(*list, rowOf(*list, evkind::Key, 6 * Bar), [](TEventDlg& d) {
        EXPECT_FALSE(d.BeatEdit->isEnabled());
        d.BarEdit->setText("9");
        d.BeatEdit->setText("2");
        d.KeyScroller->SetValue(5);
    });
    ++records;
    ASSERT_GE(rowOf(*list, evkind::Key, 8 * Bar), 0);
    EXPECT_EQ(list->Rows()[static_cast<std::size_t>(rowOf(*list, evkind::Key, 8 * Bar))].KeyEntry()->Tonart, 5);
    // Only the key of a key change.
    editRow(*list, rowOf(*list, evkind::Key, 8 * Bar), [](TEventDlg& d) { d.KeyScroller->SetValue(2); });
    ++records;
    EXPECT_EQ(list->Rows()[static_cast<std::size_t>(rowOf(*list, evkind::Key, 8 * Bar))].KeyEntry()->Tonart, 2);
    // A note's key and velocity.
    editRow(*list, rowOf(*list, evkind::Note, Q), [](TEventDlg& d) {
        // The third slider holds the release velocity, the first the key and the second the
        // velocity. Just the first two are changed, so release velocity and length have to
        // survive.
        EXPECT_EQ(d.ScrollComponent3->GetValue(), 64);
        EXPECT_EQ(d.EditNotenLength->text(), QString::number(Q));
        d.ScrollComponent1->SetValue(63);
        d.ScrollComponent2->SetValue(80);
    });
    ++records;
    // Found under the new key at the old tick. The length is the distance between the note-off and
    // the note-on, still one quarter.
    const TNoteFind changed = part.NoteList.FindNoteAt(Q, 63);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed.On.Msg->Data2, 80);
    EXPECT_EQ(changed.Off.Tick - changed.On.Tick, Q);
    EXPECT_EQ(changed.Off.Msg->Data2, 64);
    // Cancel changes nothing.
    const auto edited = SongBytes(song);
    // The scroller is really moved before Cancel, so an edit written too early would show in the
    // bytes.
    editRow(*list, rowOf(*list, evkind::Midi, 4 * Bar), [](TEventDlg& d) { d.TempoScroller->SetValue(200); }, false);
    EXPECT_EQ(SongBytes(song), edited);
    for (int i = 0; i < records; ++i)
        orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before) << FirstDifference(beforeLines, SongLines(song));
    EXPECT_FALSE(orv->ItemEnabled("UndoMenu"));
}

// After an edit the rows are rebuilt, and the list has to find its tempo again: at the same tick
// when just the value changed, and at the new tick when it was moved.
TEST_F(EventListDialog, ATempoRowStaysFocusedOrFollowsItsNewTick)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const auto before = SongBytes(song);
    editRow(*list, rowOf(*list, evkind::Midi, 4 * Bar), [](TEventDlg& d) {
        EXPECT_EQ(d.TempoScroller->GetValue(), 100);
        d.TempoScroller->SetValue(130);
    });
    EXPECT_EQ(song.GetTempoAt(4 * Bar), 130);
    EXPECT_TRUE(current(*list).IsTempo());
    EXPECT_EQ(current(*list).Tick, 4 * Bar);
    editRow(*list, rowOf(*list, evkind::Midi, 4 * Bar), [](TEventDlg& d) { position(d, 5, 3, 0); });
    EXPECT_TRUE(current(*list).IsTempo());
    // Bar 5, beat 3 is 4 * Bar + 2 * Q, half a bar after the place where the tempo stood.
    EXPECT_EQ(current(*list).Tick, 4 * Bar + 2 * Q);
    undoBackTo(song, before, 2);
}

TEST_F(EventListDialog, ANoteEndingPastItsPartEndsA128thBeforeItsEnd)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TPart& part = *song.Track(2).Parts[0];
    const auto before = SongBytes(song);
    // The same move as typed into the list's fields, where the note ends exactly at the part's
    // end. Through the dialog it ends a 128th earlier.
    editRow(*list, rowOf(*list, evkind::Note, 0), [](TEventDlg& d) { position(d, 16, 4, 400); });
    const std::int32_t at = 15 * Bar + 3 * Q + 400;
    const TNoteFind n = part.NoteList.FindNoteAt(at, 60);
    ASSERT_TRUE(n);
    EXPECT_EQ(n.Off.Tick, part.EndTick - part.StartTick - TickerRes.HundredTwentyEighth);
    EXPECT_EQ(current(*list).Tick, at);
    undoBackTo(song, before, 1);
}

// The dialog does come up, so the count is 1, but it holds nothing that could be written. A typed
// position and OK must leave no record.
TEST_F(EventListDialog, AnUnpairedNoteOpensAnEmptyDialogAndChangesNothing)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    const auto before = SongBytes(song);
    EXPECT_EQ(editRow(*list, rowOf(*list, evkind::UnpairedOn, 3 * Q), [](TEventDlg& d) { position(d, 3, 1, 0); }), 1);
    EXPECT_EQ(SongBytes(song), before);
    EXPECT_FALSE(orv->ItemEnabled("UndoMenu"));
}

TEST_F(EventListDialog, AMovedProgramChangeTakesItsBankSelectsOnlyWhenItHadThem)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TPart& part = *song.Track(2).Parts[0];
    // Without bank selects it gets none.
    auto before = SongBytes(song);
    // Moves the program change to bar 3, tick 2 * Bar. The searches with -1 then accept any bank
    // value, so they show that no bank select at all was written 4 or 2 ticks before it.
    editRow(*list, rowOf(*list, evkind::Midi, Bar + Q), [](TEventDlg& d) { position(d, 3, 1, 0); });
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, 2 * Bar, 192, 5, -1));
    EXPECT_FALSE(FindMsgAtTick(part.CtrlList, 2 * Bar - 4, 176, 0, -1));
    EXPECT_FALSE(FindMsgAtTick(part.CtrlList, 2 * Bar - 2, 176, 32, -1));
    EXPECT_EQ(current(*list).Tick, 2 * Bar);
    undoBackTo(song, before, 1);
    // With bank 1/44 both move along, 4 and 2 ticks before it.
    part.CtrlList.AddMsg(Bar + Q - 4, 176, 0, 1);
    part.CtrlList.AddMsg(Bar + Q - 2, 176, 32, 44);
    list->RefreshList();
    // Taken again after the bank selects were added by hand, so that the undo is measured against
    // a song that has them.
    before = SongBytes(song);
    editRow(*list, rowOf(*list, evkind::Midi, Bar + Q), [](TEventDlg& d) {
        // The bank field shows both halves as one number, 1 * 128 + 44 = 172.
        EXPECT_EQ(d.BankEdit->text(), "172");
        position(d, 3, 1, 0);
    });
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, 2 * Bar, 192, 5, -1));
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, 2 * Bar - 4, 176, 0, 1));
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, 2 * Bar - 2, 176, 32, 44));
    // The old places have to be empty too. A bank select left behind would still act on whatever
    // follows it.
    EXPECT_FALSE(FindMsgAtTick(part.CtrlList, Bar + Q - 2, 176, 32, -1));
    EXPECT_FALSE(FindMsgAtTick(part.CtrlList, Bar + Q, 192, 5, -1));
    // The program change and its two bank selects moved as one record, so one undo restores the
    // three messages.
    for (int i = 0; i < 1; ++i)
        orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before) << FirstDifference(SongLines(song), SongLines(song));
}

// ---------------------------------------------------------------- inserting

class EventListInsert : public EventListDialog {
protected:
    // Clicks the palette's button of the code; set fills the dialog, which
    // ends with OK. The number of dialogs that came up.
    int insert(TEventForm& list, int code, const std::function<void(TEventDlg&)>& set)
    {
        // The palette stays open between inserts, so it is opened only when there is none. Its
        // button opens the event dialog, which set fills before OK is clicked.
        if (!list.Palette())
            QTest::mouseClick(list.InsertEventSpeed, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        return withDialog(
            [&set](TEventDlg& d) {
                set(d);
                d.OkBtn->click();
            },
            [&] { QTest::mouseClick(list.Palette()->Button(code), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3)); });
    }
};

// Works through codes 1 to 11 in order. A position is typed for codes 1 to 10 and the tempo is
// left at the play position. After each insert the song or the list's current row is checked.
TEST_F(EventListInsert, EachPaletteCodeInsertsOneEventAsOneRecord)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TPart& part = *song.Track(2).Parts[0];
    const auto before = SongBytes(song);
    const auto beforeLines = SongLines(song);
    // A note in the last eighth of the part ends a tick before its end.
    EXPECT_EQ(insert(*list, 1, [](TEventDlg& d) {
                  // The note dialog opens with key 50, velocity 100 and the length of an eighth,
                  // 240 ticks.
                  EXPECT_EQ(d.ScrollComponent1->GetValue(), 50);
                  EXPECT_EQ(d.ScrollComponent2->GetValue(), 100);
                  EXPECT_EQ(d.EditNotenLength->text(), QString::number(Q / 2));
                  position(d, 16, 4, 300);
              }),
              1);
    const std::int32_t partEnd = part.EndTick - part.StartTick;
    // Tick 300 of the last beat is 30540, and 240 more would pass the end of the part. The note is
    // moved back instead of shortened: it keeps its length and ends one tick before the part does.
    const TNoteFind note = part.NoteList.FindNoteAt(partEnd - 1 - Q / 2, 50);
    ASSERT_TRUE(note);
    EXPECT_EQ(note.Off.Tick, partEnd - 1);
    EXPECT_EQ(current(*list).Kind, evkind::Note);
    EXPECT_EQ(current(*list).Tick, partEnd - 1 - Q / 2);
    // A controller chosen from the list.
    insert(*list, 2, [](TEventDlg& d) {
        // The device's controllers: the fourth is Reverb Depth.
        ASSERT_EQ(d.CtrlListBox->item(3)->text(), "Reverb Depth");
        // Choosing the fourth entry sets the controller number, 91, which the message found below
        // carries; the slider gives its value.
        d.ControllerListClick(3);
        d.CtrlScroller1->SetValue(77);
        position(d, 2, 2, 0);
    });
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, Bar + Q, 176, 91, 77));
    // A program change of bank 300 with range kind 3: 0/2 and 32/44 before it.
    // The range kind is that of the device's Bank Select.
    auto* bankSelect = dynamic_cast<TController*>(
        orv->Library()->GetDefaultOutDevice()->FindController(famkind::Controllers, "Bank Select").Entry);
    ASSERT_NE(bankSelect, nullptr);
    // Changed in the library's device before the dialog opens, since it decides how the typed bank
    // number is split over the two bank selects.
    bankSelect->CtrlRange = 3;
    insert(*list, 3, [](TEventDlg& d) {
        EXPECT_EQ(d.ProgramFound(), 1);
        d.ProgramScroller->SetValue(9);
        // 300 is 2 * 128 + 44, so controller 0 gets 2 and controller 32 gets 44. They are written
        // 4 and 2 ticks before the program change.
        d.BankEdit->setText("300");
        position(d, 4, 1, 0);
    });
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, 3 * Bar, 192, 9, 0));
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, 3 * Bar - 4, 176, 0, 2));
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, 3 * Bar - 2, 176, 32, 44));
    insert(*list, 4, [](TEventDlg& d) {
        d.PitchScroller->SetValue(8191);
        position(d, 4, 2, 0);
    });
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, 3 * Bar + Q, 224, 127, 127));
    insert(*list, 5, [](TEventDlg& d) {
        d.PressScroller1->SetValue(33);
        position(d, 4, 3, 0);
    });
    // Channel pressure has one data byte, so the value 33 stands first and the second is 0. Key
    // pressure, status 160, carries the key in the first and the value in the second.
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, 3 * Bar + 2 * Q, 208, 33, 0));
    insert(*list, 6, [](TEventDlg& d) {
        d.PressScroller1->SetValue(61);
        d.PressScroller2->SetValue(44);
        position(d, 4, 4, 0);
    });
    EXPECT_TRUE(FindMsgAtTick(part.CtrlList, 3 * Bar + 3 * Q, 160, 61, 44));
    // Undone here and not at the end, because eleven inserts are more records than the undo list
    // keeps. The bytes are compared at once, which shows that the six kinds of channel data leave
    // nothing behind.
    for (int i = 0; i < 6; ++i)
        orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before) << FirstDifference(beforeLines, SongLines(song));
    insert(*list, 7, [](TEventDlg& d) {
        ASSERT_TRUE(d.HexForm->SetBytes({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
        position(d, 5, 2, 0);
    });
    // Bar 5, beat 2 is 4 * Bar + Q. The new event also has to be the current row, which the
    // following checks rely on to read it.
    ASSERT_NE(part.SysexList.FindTick(4 * Bar + Q).Entry, nullptr);
    EXPECT_EQ(current(*list).Kind, evkind::Sysex);
    insert(*list, 8, [](TEventDlg& d) {
        d.TextEdit->setText("la");
        position(d, 6, 1, 0);
    });
    EXPECT_EQ(current(*list).Kind, evkind::Lyric);
    EXPECT_EQ(current(*list).Text()->GetText(), "la");
    insert(*list, 9, [](TEventDlg& d) {
        d.TextEdit->setText("Dm");
        position(d, 6, 3, 0);
    });
    EXPECT_EQ(current(*list).Kind, evkind::Chord);
    EXPECT_EQ(current(*list).Tick, 5 * Bar + 2 * Q);
    EXPECT_EQ(current(*list).Text()->GetText(), "Dm");
    // A global meta event; a track name goes into the part.
    insert(*list, 10, [](TEventDlg& d) {
        ASSERT_TRUE(d.HexForm->SetBytes({0x43, 0x6F}));
        position(d, 7, 1, 0);
    });
    ASSERT_EQ(current(*list).Kind, evkind::Meta);
    // No part means that the event belongs to the song. Type 2 is what the dialog gives when no
    // template was chosen, and the two bytes spell Co.
    EXPECT_EQ(current(*list).Part, nullptr);
    EXPECT_EQ(current(*list).Meta()->GetText(), "Co");
    EXPECT_EQ(current(*list).Meta()->Type, 2);
    // A tempo at the play position, though a row is selected.
    link.Pos = 9 * Bar;
    insert(*list, 11, [](TEventDlg& d) {
        // The dialog starts at the play position and not at the meta event that is still the
        // current row. The position is left as it is, so the tempo must land there.
        EXPECT_EQ(d.GetTick(), 9 * Bar);
        // The slider starts at 120, although the song has a tempo of 100 from bar 5 on.
        EXPECT_EQ(d.TempoScroller->GetValue(), 120);
        d.TempoScroller->SetValue(90);
    });
    EXPECT_EQ(song.GetTempoAt(9 * Bar), 90);
    EXPECT_TRUE(current(*list).IsTempo());
    // The undo list keeps the last ten records: the first six were undone
    // on the way.
    for (int i = 0; i < 5; ++i)
        orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before) << FirstDifference(beforeLines, SongLines(song));
    EXPECT_FALSE(orv->ItemEnabled("UndoMenu"));
}

// The SysEx insert offers the track device's entries and saves the typed
// message into the device; a message too long for the hex editor is moved
// with its bytes unchanged.
TEST_F(EventListInsert, ASysexMessageIsSavedToTheDeviceAndALongOneKept)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TPart& part = *song.Track(2).Parts[0];
    TOutDevice* device = song.Track(2).FindDevice(*orv->Library());
    ASSERT_NE(device, nullptr);
    // Counted before the insert, so that the dialog's list can be compared with it before and
    // after saving.
    const int entries = device->GetNthFamilyOfKind(0, famkind::Sysex)->FamEntries->Count();
    // Cleared first, so that the flag found at the end was set by the save.
    orv->Library()->Modified = false;
    insert(*list, 7, [&](TEventDlg& d) {
        EXPECT_EQ(d.SysexListBox->count(), entries);
        // Given without the closing F7. Both the entry saved in the device and the message put
        // into the part are expected to end with it.
        ASSERT_TRUE(d.HexForm->SetBytes({0xF0, 0x43, 0x10, 0x4C}));
        // Saving opens a second modal dialog above the event dialog. Its step has to be waiting
        // before SaveSysexBtn is clicked, since the click returns after that dialog was closed.
        modal_steps::WhenActiveModal([](QWidget* w) { return dynamic_cast<TDeviceWahl*>(w) != nullptr; },
                                     [](QWidget* w) {
                                         auto& c = *dynamic_cast<TDeviceWahl*>(w);
                                         c.Sysexname->setText("XG on");
                                         c.OKBtn->click();
                                     });
        d.SaveSysexBtn->click();
        EXPECT_EQ(d.SysexListBox->count(), entries + 1);
        position(d, 5, 2, 0);
    });
    const auto saved = device->FindController(famkind::Sysex, "XG on");
    ASSERT_NE(saved.Entry, nullptr);
    EXPECT_EQ(dynamic_cast<TSysex*>(saved.Entry)->SysexData, "F0 43 10 4C F7");
    // Offered for saving when the program closes.
    EXPECT_TRUE(orv->Library()->Modified);
    ASSERT_NE(part.SysexList.FindTick(4 * Bar + Q).Entry, nullptr);
    EXPECT_EQ(part.SysexList.FindTick(4 * Bar + Q).Entry->Message->ToText(), "F0 43 10 4C F7");

    // A bulk dump of 300 bytes moved a bar on keeps every byte.
    std::vector<std::uint8_t> bulk(300, 0x11);
    // Start and end byte frame 298 equal data bytes. The comparison with the whole vector later
    // shows that neither length nor content changed.
    bulk.front() = 0xF0;
    bulk.back() = 0xF7;
    part.SysexList.AddSysex(8 * Bar, std::make_unique<TSysexMsg>(bulk.data(), static_cast<std::uint16_t>(bulk.size())),
                            false);
    // The dump went straight into the part, so the list has to be refreshed before its row can be
    // found.
    list->RefreshList();
    const auto before = SongBytes(song);
    int warned = 0;
    const int row = rowOf(*list, evkind::Sysex, 8 * Bar);
    ASSERT_GE(row, 0);
    list->EventListBox->SetTopIndex(row);
    QTest::mouseClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    // The warning comes when the dialog shows; then the bulk is moved.
    modal_steps::WhenActiveModal([](QWidget* w) { return w == CurrentMessageDlg; }, [&warned](QWidget*) {
        ++warned;
        CurrentMessageDlg->OKBtn->click();
        // The second step is set up from within the first one, after the warning was answered. It
        // waits until the message is gone and the event dialog is the active one, and then moves
        // the dump.
        modal_steps::WhenActiveModal(
            [](QWidget* w) { return dynamic_cast<TEventDlg*>(w) != nullptr && !CurrentMessageDlg; },
            [](QWidget* w) {
                auto& d = *dynamic_cast<TEventDlg*>(w);
                EXPECT_TRUE(d.HoldsLongData());
                position(d, 10, 1, 0);
                d.OkBtn->click();
            });
    });
    QTest::mouseDClick(list->EventListBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    EXPECT_EQ(warned, 1);
    ASSERT_NE(part.SysexList.FindTick(8 * Bar).Entry, nullptr);
    // FindTick gives the first entry at or after the tick. Asking at the old place and getting the
    // one at 9 * Bar shows that nothing stayed there.
    EXPECT_EQ(part.SysexList.FindTick(8 * Bar).Entry->Tick, 9 * Bar); // none left at bar 9
    ASSERT_NE(part.SysexList.FindTick(9 * Bar).Entry, nullptr);
    EXPECT_EQ(part.SysexList.FindTick(9 * Bar).Entry->Message->Data, bulk);
    // One undo takes back the move; the dump itself was added without a record and is part of
    // before.
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before);
}

TEST_F(EventListInsert, ATrackNameGoesIntoTheOnlyPartAndIsRefusedWithTwo)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    TTapeSong& song = *orv->ShownSong();
    TPart& part = *song.Track(2).Parts[0];
    // The meta templates are a global library. It is swapped for one with a single template, and
    // the second swap at the end puts the first one back for the tests that follow.
    auto templates = std::make_unique<TMetaLibrary>();
    templates->Add(std::make_unique<TMetaEvent>("Track", 3, "FF[Meta]03[Type]00[Length]"));
    std::swap(MetaLibrary, templates);
    const auto trackName = [](TEventDlg& d) {
        // Picks the only template, which sets the type to 3, the track name. The four bytes set
        // after it spell Bass.
        d.MetaTemplateClick(0, false);
        ASSERT_TRUE(d.HexForm->SetBytes({0x42, 0x61, 0x73, 0x73}));
        position(d, 2, 1, 0);
    };
    const auto before = SongBytes(song);
    insert(*list, 10, trackName);
    ASSERT_EQ(current(*list).Kind, evkind::Meta);
    // Unlike a meta event of type 2, which goes to the song, this one has to be in the selected
    // part, at bar 2.
    EXPECT_EQ(current(*list).Part, &part);
    EXPECT_EQ(current(*list).Tick, Bar);
    EXPECT_EQ(current(*list).Meta()->GetText(), "Bass");
    EXPECT_EQ(current(*list).Meta()->Type, 3);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(song), before);
    // With two parts selected it is refused with the message.
    int index = 0;
    TPart* second = song.Track(2).AddPart("B", 16 * Bar, 18 * Bar - 1, 2, 2, 16, index);
    // The first part keeps its flag, so two parts are selected now and the name has no single part
    // to go into.
    second->Selected = true;
    tape->Control().SelectPart(2, second);
    const auto withTwo = SongBytes(song);
    int refused = 0;
    auto armed = std::make_shared<bool>(true);
    // Two modal windows follow each other here: insert answers the event dialog, and this step
    // answers the message that its OK brings up. The message must be the one about the refused
    // track name.
    modal_steps::WhenActiveModal([armed](QWidget* w) { return *armed && w == CurrentMessageDlg; }, [&](QWidget*) {
        ++refused;
        EXPECT_EQ(CurrentMessageDlg->Text1->text().toStdString(), GetLangTextE(12260));
        CurrentMessageDlg->OKBtn->click();
    });
    insert(*list, 10, trackName);
    *armed = false;
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(SongBytes(song), withTwo);
    std::swap(MetaLibrary, templates);
}

// ---------------------------------------------------------------- the insert palette

std::vector<int> Enabled(const TEventToolDlg& palette)
{
    // Lists the codes whose buttons can be clicked, in rising order, so that a test can compare
    // them with a plain vector.
    std::vector<int> codes;
    for (int code = 1; code <= 11; ++code)
        if (palette.Button(code)->isEnabled())
            codes.push_back(code);
    return codes;
}

// The palette is a window of its own that depends on the list. The test checks that a second click
// keeps the same one, that its buttons follow the selection while it is open, and that it can be
// closed and made again.
TEST_F(EventList, TheInsertButtonShowsOnePaletteEnabledByTheSelectedParts)
{
    TEventForm* list = openList();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->InsertEventSpeed, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    TEventToolDlg* palette = list->Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->height(), 231 + 20 + 2);
    const QPoint at = palette->pos();
    // Screen coordinates: the palette stands 120 pixels to the left of the list's left edge.
    EXPECT_EQ(at.x(), list->mapToGlobal(QPoint(0, 0)).x() - 120);
    EXPECT_EQ(Enabled(*palette), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    QTest::mouseClick(list->InsertEventSpeed, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(list->Palette(), palette);
    // Two parts: only the song's events.
    TTapeSong& song = *orv->ShownSong();
    int index = 0;
    TPart* second = song.Track(2).AddPart("B", 16 * Bar, 18 * Bar - 1, 2, 2, 16, index);
    second->Selected = true;
    tape->Control().SelectPart(2, second);
    // Codes 1 to 7 write into one part and are disabled when two are selected. Lyrics, chords,
    // meta events and tempo can belong to the song and stay enabled. The track number gives way to
    // xx.
    EXPECT_EQ(Enabled(*palette), (std::vector<int>{8, 9, 10, 11}));
    EXPECT_EQ(list->TrackNRLabel->text().toStdString(), GetLangText(6039, "") + ": xx");
    // The close box frees it; the next click makes a new one, translated.
    palette->OnCloseToolDlg(palette);
    // The list has to drop its pointer when the palette goes, or the next click would reuse a
    // window that no longer exists.
    EXPECT_EQ(list->Palette(), nullptr);
    QTest::mouseClick(list->InsertEventSpeed, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    ASSERT_NE(list->Palette(), nullptr);
    EXPECT_EQ(list->Palette()->TempoSpeed->Caption(), GetLangText(6036, ""));
}

TEST(EventListStyle, InStyleModeWithOnePartOnlyNotesControllersAndPitchBendsInsert)
{
    SmallPatternSong pattern;
    // The list runs without a host or main window here. The cast gives the null pointer the type
    // of the host parameter.
    TEventForm list(nullptr, static_cast<TEventListHost*>(nullptr));
    list.SetSong(pattern.Song.get());
    // Called after the song was set. The checks then look at the rows as well as the switches: the
    // pattern's tempo and chord have no part and must not be listed.
    list.SetStyleMode();
    list.InsertEventSpeedClick();
    ASSERT_NE(list.Palette(), nullptr);
    EXPECT_EQ(Enabled(*list.Palette()), (std::vector<int>{1, 2, 4}));
    EXPECT_FALSE(list.ChordsOnBox->isEnabled());
    EXPECT_TRUE(list.NotenOnBox->isEnabled());
    for (const TEditObj& r : list.Rows())
        EXPECT_TRUE(r.Part != nullptr || r.Kind == evkind::Key || r.Kind == evkind::GlobalSysex);
}

// The style maker as host: it takes the note changes of its pattern and
// keeps their undo itself.
class StyleMakerHost final : public TEventListHost {
public:
    // Tells the list that it is not in the tape pane. The host also reports no library and no
    // play, so the list must manage without both.
    [[nodiscard]] bool IsTapePane() const override { return false; }
    void ActivateEventList() override {}
    void BeginEdit() override {}
    void SelectionChanged() override {}
    [[nodiscard]] bool IsPlaying() const override { return false; }
    [[nodiscard]] std::int32_t PlayPosition() const override { return 0; }
    [[nodiscard]] const TInstrLib* Library() const override { return nullptr; }
    // Like the other overrides that would change the song, this just counts. A test can then see
    // that no change took another way than MakePartUndo.
    void ExecuteUndoable(std::unique_ptr<TUndoBasisObject>) override { ++Other; }
    void RefreshAll() override {}
    void ReplacePartCtrls(int, std::unique_ptr<TZorList<TCtrlMsg>>, bool, TPart&, int) override { ++Other; }
    void MakePartUndo(std::unique_ptr<TZorList<TNoteMsg>> added, std::unique_ptr<TZorList<TNoteMsg>> removed,
                      TPart& part, int track) override
    {
        // Takes over both note lists, so that they can be looked at after the dialog has closed.
        // The part is kept as a plain pointer and still belongs to the song.
        Added = std::move(added);
        Removed = std::move(removed);
        Part = &part;
        Track = track;
    }
    void MakeNoteUndo(int, std::unique_ptr<TZorList<TNoteMsg>>, TPart&, int) override { ++Other; }
    void ChangeChordEvents(int, bool, const TStrCounter&, TStrCounter&) override { ++Other; }
    void ChangeLyricEvents(int, bool, const TStrCounter&, TStrCounter&) override { ++Other; }
    void ChangeMetaEvents(int, bool, int, TPart*, int, const TMetaStrCounter&, const TMetaStrCounter&) override
    {
        ++Other;
    }
    void ChangeKey(int, bool, const TTonartObj&, std::uint8_t, std::int32_t, std::int32_t) override { ++Other; }
    void ChangeKeyEntry(std::int32_t, std::int32_t, std::uint8_t) override { ++Other; }
    void ChangeTempo(int, bool, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++Other; }
    void ChangeSysexEvent(int, int, std::unique_ptr<TSysexCounter>, TPart*, int) override { ++Other; }
    void RedrawEventInEditor(std::int32_t) override {}

    std::unique_ptr<TZorList<TNoteMsg>> Added, Removed;
    TPart* Part = nullptr;
    int Track = 0;
    // Number of changes that came in by a way other than MakePartUndo; the note insert expects 0.
    int Other = 0;
};

TEST(EventListStyle, AnInsertedNoteGoesToTheStyleMakerWithTheNotesItCuts)
{
    SmallPatternSong pattern;
    StyleMakerHost host;
    TEventForm list(nullptr, &host);
    list.SetSong(pattern.Song.get());
    list.SetStyleMode();
    TPart& part = *pattern.Song->Track(1).Parts[0];
    // The host applies nothing, so these bytes must still match at the end.
    const auto before = SongBytes(*pattern.Song);
    list.InsertEventSpeedClick();
    ASSERT_NE(list.Palette(), nullptr);
    // Key 40 over the pattern's note of key 40 (0 to 96): the old note is cut.
    int shown = 0;
    auto armed = std::make_shared<bool>(true);
    // The list opens the event dialog itself here, without the fixture's helpers, so the step is
    // set up by hand. Tick 48 of the first beat lies in the middle of the old note, which has the
    // same key and runs to 96.
    modal_steps::WhenActiveModal([armed](QWidget* w) { return *armed && dynamic_cast<TEventDlg*>(w) != nullptr; },
                                 [&shown](QWidget* w) {
                                     auto& d = *dynamic_cast<TEventDlg*>(w);
                                     ++shown;
                                     d.ScrollComponent1->SetValue(40);
                                     d.BarEdit->setText("1");
                                     d.BeatEdit->setText("1");
                                     d.TickEdit->setText("48");
                                     d.OkBtn->click();
                                 });
    QTest::mouseClick(list.Palette()->Button(1), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    *armed = false;
    EXPECT_EQ(shown, 1);
    ASSERT_NE(host.Added, nullptr);
    ASSERT_NE(host.Removed, nullptr);
    EXPECT_EQ(host.Part, &part);
    EXPECT_EQ(host.Track, 1);
    // The old note is handed over as removed in its full length and as added in its shortened
    // form, next to the new one. That makes two added and one removed, enough for the host to undo
    // the change.
    ASSERT_EQ(host.Added->Count(), 2); // the new note and the cut old one
    ASSERT_EQ(host.Removed->Count(), 1);
    EXPECT_EQ((*host.Removed)[0]->Start, 0);
    EXPECT_EQ(host.Other, 0);
    // The list leaves the pattern to its host.
    EXPECT_EQ(SongBytes(*pattern.Song), before);
}

} // namespace test_event_list
} // namespace
