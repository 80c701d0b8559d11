// The pitch under the pointer (clefs, octave clefs, transposition, key
// signatures, the grand staff, drum maps) and the live note: previews that
// leave the part as it was, note-ons that always get their note-offs, the
// semitone nudges and the notes held in step mode.

#include "tests/score_editor/editor_fixture.h"

#include "accordion/zor_Harmonica.h"

#include <cstdio>

#include "editing/u_do_EventUndo.h"
#include "layout/u_PrintTrack.h"
#include "model/u_InstrLib.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "model/u_Tonart.h"
#include "tests/editing/part_global_test_util.h"
#include "tests/model/instr_test_support.h"

namespace {
namespace test_editor_live {

using namespace editortest;

struct Live : EditorFixture {
    void SetUp() override
    {
        EditorFixture::SetUp();
        CreateDefaultInstrLib("/nonexistent/", "test.lbr", lib);
        ASSERT_TRUE(lib);
        song.s.PlayParams.Library = lib.get();
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        song.s.PlayParams.Library = nullptr;
    }
    // The index of the first system's staff of the track.
    int staffOf(int track) const
    {
        for (int i = 0; i < system(0).Staffs.Count(); ++i)
            if (system(0).Staffs[i]->TrackNumber == track)
                return i;
        return -1;
    }
    TPrintTrackObject& printTrack(int track) const { return *staff(0, staffOf(track)).PrintTrack; }
    // The key under y layout units below the top line of the track's staff
    // in the first bar.
    int keyAt(int track, std::int32_t y)
    {
        EXPECT_TRUE(locate(0, staffOf(track), 0));
        TPrintTrackObject& t = printTrack(track);
        const std::int32_t value = view->StaffValueAt(y, song.bar(1), 1.0, t);
        if (t.KeyType == StaffDrumMap)
            return view->StaffValueToDrumKey(value, t);
        return view->StaffValueToKey(value);
    }
    TPart& late() { return *song.s.Track(3).Parts[0]; }
    // Note-ons and note-offs the link saw, by key.
    static std::pair<int, int> onsAndOffs(const instrtest::TFakeLink& link, int key)
    {
        int ons = 0, offs = 0;
        for (const auto& c : link.Calls) {
            int port = 0, status = 0, k = 0, v = 0;
            if (std::sscanf(c.c_str(), "20 %d %d %d %d", &port, &status, &k, &v) == 4 && k == key) {
                ons += (status & 0xF0) == 144 ? 1 : 0;
                offs += (status & 0xF0) == 128 ? 1 : 0;
            }
        }
        return {ons, offs};
    }
    std::unique_ptr<TInstrLib> lib;
};

TEST_F(Live, ThePitchUnderThePointerFollowsClefTranspositionAndKey)
{
    const struct {
        const char* what;
        std::uint8_t kind;
        int transpose;
        std::int32_t y;
        int key;
    } cases[] = {
        {"treble top line F5", 0, 0, 0, 77},
        {"treble first ledger line below C4", 0, 0, 100, 60},
        {"treble second space A4", 0, 0, 50, 69},
        {"treble 8vb top line F4", 3, 0, 0, 65},
        {"clef 14 top line F7", 14, 0, 0, 101},
        {"bass top line A3", 2, 0, 0, 57},
        {"transposed an octave down", 0, -12, 0, 65},
        {"transposed, ledger line", 0, -12, 100, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPrintTrackObject& t = printTrack(3);
        t.KeyType = c.kind;
        t.Transpose = c.transpose;
        EXPECT_EQ(keyAt(3, c.y), c.key);
        t.KeyType = 0;
        t.Transpose = 0;
    }
    // One sharp (key code 9): the F lines give F sharp, the others stay.
    song.s.TuneList.SetKeyAtBar(1, 0, 9);
    EXPECT_EQ(keyAt(3, 0), 78);
    EXPECT_EQ(keyAt(3, 70), 66);
    EXPECT_EQ(keyAt(3, 40), 71);
    // Far above and below the staff the key stays in 0..127.
    EXPECT_EQ(keyAt(3, -2000), 127);
    EXPECT_EQ(keyAt(3, 5000), 0);
}

TEST_F(Live, TheGrandStaffGivesUpperLowerAndBetweenWithTheirVoiceLayers)
{
    ASSERT_TRUE(locate(0, staffOf(1), 0));
    TPrintTrackObject& t = printTrack(1);
    ASSERT_EQ(t.KeyType, StaffTwoStaves);
    const std::int32_t lower = staff(0, staffOf(1)).SecondDist;
    view->FCurVoiceLayer = 1;
    view->FInsertNote.Voice = 1;
    EXPECT_EQ(view->StaffValueToKey(view->StaffValueAt(0, 0, 1.0, t)), 77);
    EXPECT_EQ(view->FInsertNote.Voice, 1);
    // The lower staff's top line: A3 in the bass clef, a lower voice layer.
    EXPECT_EQ(view->StaffValueToKey(view->StaffValueAt(lower, 0, 1.0, t)), 57);
    EXPECT_EQ(view->FInsertNote.Voice, 5);
    // Between the staves the note stays with the staff it was on.
    const std::int32_t between = (80 + lower) / 2;
    EXPECT_EQ(view->StaffValueAt(between, 0, 1.0, t), 335 - (between - lower));
    view->FInsertNote.Voice = 1;
    EXPECT_EQ(view->StaffValueAt(between, 0, 1.0, t), 455 - between);
}

TEST_F(Live, ADrumLineGivesItsMappedSoundOrNone)
{
    TPrintTrackObject& t = printTrack(3);
    TMapKeyTable table{};
    for (int k = 0; k < 128; ++k)
        table[static_cast<std::size_t>(2 * k)] = NoMapLine;
    table[2 * 38] = 77;   // the top line of the drum staff: snare
    t.NoteMap = TNotenMap::CreateFromKeyTable(table, 5);
    t.KeyType = StaffDrumMap;
    EXPECT_EQ(keyAt(3, 0), 38);
    EXPECT_EQ(keyAt(3, 20), 255);
}

// Near a note's end the pointer snaps to the next step of a grid that suits
// the note value (a note ending between the quarters, at 100); with Shift
// the notes are ignored.
TEST_F(Live, ThePointerSnapsToANoteEndOnTheGridOfTheNoteValueUnlessShiftIsHeld)
{
    viewtest::Song::note(late(), song.bar(7) + 48, song.bar(7) + 100, 67);
    view->RebuildAndPaint();
    // The system and bar of song bar 7 on track 3's staff.
    int sys = -1, barIndex = -1;
    for (int l = 0; l < view->CurrentPage()->Lines.Count() && sys < 0; ++l)
        for (int b = 0; b < system(l).BarCount(); ++b)
            if (bar(l, b).StartTick == song.bar(7)) {
                sys = l;
                barIndex = b;
            }
    ASSERT_GE(sys, 0);
    int staffIndex = -1;
    for (int i = 0; i < system(sys).Staffs.Count(); ++i)
        if (system(sys).Staffs[i]->TrackNumber == 3)
            staffIndex = i;
    ASSERT_GE(staffIndex, 0);
    ASSERT_TRUE(locate(sys, staffIndex, barIndex));
    const TBarInfoObject& b = bar(sys, barIndex);
    const TPageLineTrackObject& st = staff(sys, staffIndex);
    const std::int32_t y = st.Top + static_cast<std::int32_t>(st.FirstDist * view->FLineScale);
    // The first x whose exact tick lies just before the note's end.
    view->FSnapTicks = 1;
    std::int32_t x = -1;
    for (std::int32_t px = b.Left; px < b.Right && x < 0; ++px) {
        ASSERT_FALSE(view->PointerToNote(px, y, false, view->FLineScale));
        const std::int32_t t = view->FInsertNote.Tick - song.bar(7);
        if (t >= 80 && t < 100)
            x = px;
    }
    ASSERT_GE(x, 0);
    const struct {
        int type;
        std::int32_t tick;
    } cases[] = {{8, 96}, {13, 112}, {14, 108}, {4, 96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        view->FInsertNoteType = c.type;
        ASSERT_FALSE(view->PointerToNote(x, y, true, view->FLineScale));
        EXPECT_EQ(view->FInsertNote.Tick - song.bar(7), c.tick);
        EXPECT_EQ(view->FPointerPitch, 77);
        // Shift held: no snapping.
        ASSERT_FALSE(view->PointerToNote(x, y, false, view->FLineScale));
        EXPECT_LT(view->FInsertNote.Tick - song.bar(7), 100);
    }
}

TEST_F(Live, AnAccordionLineGivesItsKeyAndBellowsDirection)
{
    TPrintTrackObject& t = printTrack(3);
    t.KeyType = StaffAccordion;
    ASSERT_TRUE(locate(0, staffOf(3), 0));
    // Without a layout the line's natural key passes through; the bellows
    // alternate from one line (or space) to the next.
    const int first = view->StaffValueToAccordionKey(525, t);
    const bool firstPush = view->FInsertNote.Push;
    const int second = view->StaffValueToAccordionKey(515, t);
    EXPECT_EQ(first, 77);
    EXPECT_EQ(second, 76);
    EXPECT_NE(view->FInsertNote.Push, firstPush);
    // Far outside the keys: no position.
    EXPECT_EQ(view->StaffValueToAccordionKey(-700, t), 255);
}

TEST_F(Live, AStepNoteOnAnAccordionTablatureTakesBellowsAndRowFromItsVelocity)
{
    TPrintTrackObject& t = printTrack(3);
    t.KeyType = StaffAccordion;
    THarmonicaLayout layout("test");
    layout.Velocitybase = 100;
    t.LayoutRef = &layout;
    view->FStepTrack = &song.s.Track(3);
    view->FStepPrintTrack = &t;
    const std::int32_t at = song.bar(7) + 40;
    const struct {
        int velocity;
        bool push;
        int row;
    } cases[] = {{100, false, 0}, {99, true, 0}, {96, false, 2}, {97, true, 1}, {93, true, 3}, {60, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        view->HandleStepKey(true, at, c.velocity, 65);
        ASSERT_EQ(view->FStepNotes.size(), 1u);
        EXPECT_EQ(view->FStepNotes[0]->Push, c.push);
        EXPECT_EQ(view->FStepNotes[0]->AltButton, c.row);
        view->HandleStepKey(false, at + 5, 0, 65);
        EXPECT_TRUE(view->FStepNotes.empty());
    }
    t.LayoutRef = nullptr;
    view->FStepPrintTrack = nullptr;
}

TEST_F(Live, APreviewLeavesThePartAsItWasAndEveryNoteOnGetsItsNoteOff)
{
    instrtest::TLinkScope scope;
    const auto before = partglobal::songForms(song.s);
    const struct {
        const char* what;
        std::int32_t tick;
        int key;
        bool placed;
    } cases[] = {
        {"a free key", song.bar(7) + 48, 67, true},
        {"a key struck again where it ended", song.bar(7) + 90, 60, true},
        {"a sounding key is refused", song.bar(7) + 20, 60, false},
        {"the start of a note of the key is refused", song.bar(8), 62, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPlayMIDIMsgInfos note;
        note.Pitch = static_cast<std::uint8_t>(c.key);
        note.Tick = c.tick;
        note.Track = 3;
        view->PutPreviewNote(late(), note, true, 100, 96);
        EXPECT_EQ(note.InPart, c.placed);
        view->RemovePreviewNote(note, true);
        EXPECT_TRUE(partglobal::songForms(song.s) == before)
            << partglobal::firstDifference(partglobal::songForms(song.s), before);
        const auto [ons, offs] = onsAndOffs(scope.Link, c.key);
        EXPECT_EQ(ons, offs);
        EXPECT_GT(ons, 0);
    }
}

TEST_F(Live, ReleasingShiftRaisesTheLiveNoteASemitoneUpTo127)
{
    instrtest::TLinkScope scope;
    const auto before = partglobal::songForms(song.s);
    for (const auto& [start, expected] : {std::pair{64, 66}, std::pair{126, 127}}) {
        SCOPED_TRACE(start);
        view->FInsertNote = TPlayMIDIMsgInfos{};
        view->FInsertNote.Pitch = static_cast<std::uint8_t>(start);
        view->FInsertNote.Tick = song.bar(7) + 300;
        view->FInsertNote.Track = 3;
        view->FLastNudge = -1;
        view->PutPreviewNote(late(), view->FInsertNote, true, 100, 48);
        for (int round = 0; round < 2; ++round) {
            view->NudgeInsertNote(16, true);
            view->NudgeInsertNote(16, false);
        }
        EXPECT_EQ(view->FInsertNote.Pitch, expected);
        EXPECT_TRUE(view->FInsertNote.InPart);
        // A mode change takes the note out and silences it.
        view->SetWorkMode(swm_SelectMode);
        EXPECT_FALSE(view->FInsertNote.InPart);
        EXPECT_TRUE(partglobal::songForms(song.s) == before);
        for (int key = start; key <= expected; ++key) {
            const auto [ons, offs] = onsAndOffs(scope.Link, key);
            EXPECT_EQ(ons, offs) << key;
        }
    }
}

TEST_F(Live, HeldStepNotesGrowAndOnlyLongEnoughOnesAreInserted)
{
    const auto before = partglobal::songForms(song.s);
    view->FStepTrack = &song.s.Track(3);
    const std::int32_t at = song.bar(7) + 40;
    // Shorter than a thirty-second: nothing inserted.
    view->HandleStepKey(true, at, 90, 65);
    ASSERT_EQ(view->FStepNotes.size(), 1u);
    EXPECT_TRUE(view->FStepNotes[0]->InPart);
    view->GrowHeldNotes(at + 10);
    view->HandleStepKey(false, at + 10, 0, 65);
    EXPECT_TRUE(view->Inserted.empty());
    EXPECT_TRUE(view->FStepNotes.empty());
    EXPECT_TRUE(partglobal::songForms(song.s) == before);
    // Held over two beats: the preview grows with the play position and
    // the note goes to the view's insertion with that length.
    view->HandleStepKey(true, at, 90, 65);
    for (std::int32_t pos : {at + 50, at + 120, at + 200}) {
        view->GrowHeldNotes(pos);
        TNoteFind f = late().NoteList.FindNoteAt(at - late().StartTick, 65);
        ASSERT_TRUE(f);
        EXPECT_EQ(f.Off.Tick - f.On.Tick, pos - at);
    }
    view->HandleStepKey(false, at + 200, 0, 65);
    ASSERT_EQ(view->Inserted.size(), 1u);
    EXPECT_EQ(view->Inserted[0][0], 65);
    EXPECT_EQ(view->Inserted[0][2], 200);
    EXPECT_TRUE(partglobal::songForms(song.s) == before);
}

// Two keys held in step mode, one released: its note is one record made
// while no preview stands in the part (the other key's preview is taken
// out first and put back after), so the record gives back exactly the song
// with that one note.
TEST_F(Live, AStepNoteInsertedWhileAnotherIsHeldIsOneRecordOfItsOwn)
{
    RegisterEventUndoAppliers();
    partglobal::registerAppliers();
    view->InsertNotes = true;
    view->FStepTrack = &song.s.Track(3);
    const auto before = partglobal::songForms(song.s);
    const std::int32_t at = song.bar(7) + 40;
    view->HandleStepKey(true, at, 90, 65);
    view->HandleStepKey(true, at + 20, 90, 69);
    view->GrowHeldNotes(at + 100);
    view->HandleStepKey(false, at + 100, 0, 65);
    ASSERT_EQ(host.Records.size(), 1u);
    ASSERT_EQ(view->FStepNotes.size(), 1u);
    EXPECT_TRUE(view->FStepNotes[0]->InPart);
    TNoteFind held = late().NoteList.FindNoteAt(at + 20 - late().StartTick, 69);
    EXPECT_TRUE(held);
    view->ClearHeldNotes();
    TNoteFind placed = late().NoteList.FindNoteAt(at - late().StartTick, 65);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed.Off.Tick - placed.On.Tick, 100);
    partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
}

TEST_F(Live, ClosingTheViewTakesThePreviewOut)
{
    instrtest::TLinkScope scope;
    const auto before = partglobal::songForms(song.s);
    view->FInsertNote.Pitch = 70;
    view->FInsertNote.Tick = song.bar(8) + 10;
    view->FInsertNote.Track = 3;
    view->PutPreviewNote(late(), view->FInsertNote, true, 100, 96);
    ASSERT_TRUE(view->FInsertNote.InPart);
    view.reset();
    EXPECT_TRUE(partglobal::songForms(song.s) == before);
    const auto [ons, offs] = onsAndOffs(scope.Link, 70);
    EXPECT_EQ(ons, 1);
    EXPECT_EQ(offs, 1);
}

} // namespace test_editor_live
} // namespace
