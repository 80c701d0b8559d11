// The bar commands of the song window: copy, cut, paste, delete and insert
// of song, part, staff and band bars, the time signature of a range and the
// time-range commands, driven through the song window with stand-in panes
// and a bars dialog that answers what a test sets. Refusals push nothing
// and leave the song as it was; one undo gives back what a command changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "part_global_test_util.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "song_test_support.h"
#include "styles/u_Chorddat.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_bar_commands {

using namespace songtest;
using partglobal::songForms;

namespace {

// The bars dialog: records its Setup and answers the range a test set.
struct TAnswers {
    // What Run answers. 1 lets a command go on; the cancel test sets 2, after which a command must
    // leave the song and the undo list alone.
    int Result = 1;
    // The tests fill this in the order start tick, length in ticks, the two numbers of the meter,
    // a count and a bar number from 1. For a paste the count is the number of repeats and the
    // length stays 0: {Bar, 0, 4, 4, 3, 2} pastes three times at bar 2.
    TBarsRange Range;
    std::int32_t TimeStart = -1, TimeLength = 0;
    int Lyric = -1;
    std::vector<int> Codes; // the codes the dialogs were prepared for
    // Counts the dialogs made, so a test can tell a command refused before its dialog from one
    // stopped after it.
    int Created = 0;
};

class TStubBars : public TBarsDialog {
public:
    // Keeps a reference, not a copy: answers changed by a test after construction still count, and
    // the TAnswers must outlive the dialog.
    explicit TStubBars(TAnswers& a) : m_a(a) {}
    void Setup(TTapeSong*, std::int32_t, int code, int, TPart*, std::int32_t, std::int32_t) override
    {
        m_code = code;
        m_a.Codes.push_back(code);
    }
    int Run() override { return m_a.Result; }
    bool GetRange(TBarsRange& r) const override
    {
        // For these codes there is no bar range and r stays untouched, so a caller has to look at
        // the return value before it uses r. The code comes from Setup, which must therefore run
        // first.
        if (m_code == 9 || m_code == 10 || m_code == 16 || m_code == 17)
            return false;
        r = m_a.Range;
        return true;
    }
    void GetTimeRange(std::int32_t& s, std::int32_t& l) const override { s = m_a.TimeStart, l = m_a.TimeLength; }
    int LyricMode() const override { return m_a.Lyric; }
    int PreparedCode() const override { return m_code; }

private:
    TAnswers& m_a;
    int m_code = 0;
};

// Hands out a new dialog for each request, all working on the one A. The recorded codes thus
// survive the dialogs, and a test can change the answers between two commands.
class TStubBarDialogs : public TBarDialogs {
public:
    TAnswers A;
    std::unique_ptr<TBarsDialog> CreateBarsDialog(const TTapeClip*) override
    {
        ++A.Created;
        return std::make_unique<TStubBars>(A);
    }
};

// The band-bar commands: log the calls, delete or insert band bars.
class TStubBand : public TBandBarCommands {
public:
    // One line per call, holding the numbers as they were passed in. A test compares the whole
    // list and so also checks the order, the dialog before the change.
    Log Calls;
    std::int32_t Chosen = 2;
    int ShowBandBarsDialog(int op, std::int32_t first, std::int32_t count, std::int32_t& chosen) override
    {
        Calls.push_back("dialog " + std::to_string(op) + " " + std::to_string(first) + " " + std::to_string(count));
        chosen = Chosen;
        return 1;
    }
    std::unique_ptr<TUndoBasisObject> InsertDeleteBandBars(TTapeSong&, int mode, std::int32_t first,
                                                           std::int32_t count) override
    {
        Calls.push_back("insdel " + std::to_string(mode) + " " + std::to_string(first) + " " + std::to_string(count));
        // A compound entry that owns one band entry, standing for a change that was made. The
        // command has something to push with it, and the cutting test expects the pair to count as
        // a single undo step.
        auto r = std::make_unique<TUndoBasisObject>(13362, 0, ukind::Compound);
        r->Saved.Add(std::make_unique<TUndoNotenObject>(13362, 0, ukind::Band));
        return r;
    }
    std::unique_ptr<TUndoBasisObject> PasteBandBars(TTapeSong&, std::int32_t first, std::int32_t count,
                                                    const TBandClip&) override
    {
        Calls.push_back("paste " + std::to_string(first) + " " + std::to_string(count));
        return nullptr;
    }
};

constexpr std::int32_t Bar = 384; // 4/4 at 96 ticks a quarter

// Owns the song, the clipboards and the stubs, and builds a real TSongControl on top of them. A
// test first fills the song with notePart, then binds it with sequencer, sets the dialog answers
// and calls the command on control.
class BarCommands : public ::testing::Test {
protected:
    // HOME is pointed at the temporary folder before the globals and the main settings are opened,
    // so that whatever they look up under HOME is found there. The undo appliers are registered
    // here because the tests take their changes back through UndoRedo.
    void SetUp() override
    {
        ::setenv("HOME", home.path().c_str(), 1);
        InitGlobals();
        OpenMainSettings();
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        RegisterEventUndoAppliers();
        RegisterScoreUndoAppliers();
        // Bar and the note lengths in notePart are written for 96 ticks a quarter; with another
        // resolution the expected ticks would no longer fall on bar lines.
        TickerRes.SetResolution(96);
        // Distinct texts for the messages, whether or not a table is loaded.
        for (int n : {12172, 12189, 12190, 12195, 12196, 12197, 12219, 12247})
            (void)GetLangText(n, "text " + std::to_string(n));
        // The control gets pointers to the fixture's own clips, so a test can read what a copy
        // left there or fill a clip without a copy command.
        env.SongBarClip = &songClip;
        env.ScoreBarClip = &scoreClip;
        env.PartClip = &partClip;
        env.BandClip = &bandClip;
        control = std::make_unique<TSongControl>(factory, host, env);
        control->SetBarDialogs(&dialogs);
        control->SetBandBarCommands(&band);
    }
    void TearDown() override
    {
        // The control goes first, while the globals, the song and the stubs it was built on still
        // exist.
        control.reset();
        TickerRes.SetResolution(96);
        FinalizeGlobals();
    }
    void bind(std::uint8_t kind)
    {
        // The view kind is written before SetSong, which opens the pane for it. Only after this
        // call may a test use factory.LastTape or factory.LastScore.
        TSongViewRecord::ViewKind(song) = kind;
        control->SetSong("song.tsn", "/music/", false, &song);
    }
    // A part of bars (first bar from 1) with a note in each bar.
    TPart* notePart(int track, std::int32_t firstBar, std::int32_t bars, const std::string& name = "A")
    {
        TTrackHeader& t = song.Track(track);
        // A track is set up only once, so a second part can be added to a track already in use.
        if (t.IsUnused())
            t.Setup("Track", 2, 0, 0, 100, 0, nullptr, true);
        TPart* p = partglobal::addPart(song, track, firstBar - 1, bars, name);
        // Note ticks count from the start of the part, and the key tells which bar a note came
        // from. Four bars give keys 60, 61, 62 and 63 at ticks 0, 384, 768 and 1152, so a test can
        // see where each bar went.
        for (int b = 0; b < bars; ++b)
            partglobal::addNote(*p, b * Bar, b * Bar + 96, 60 + b);
        return p;
    }
    void sequencer(int active = panecode::Sequencer)
    {
        bind(songview::Sequencer);
        factory.LastTape->Active = active;
    }
    // Looks for the text inside each recorded host call. The list is not emptied in between, so a
    // message from earlier in the same test still counts. An empty text would be found in every
    // call, hence the texts given in SetUp.
    bool told(int text) const
    {
        const std::string t = GetLangTextE(text);
        for (const std::string& c : host.Calls)
            if (c.find(t) != std::string::npos)
                return true;
        return false;
    }
    // A song may have no undo list yet, which counts as no steps. UndoRedo(true) takes a step off
    // this count again.
    int undoCount() const { return song.Undo ? song.Undo->UndoCount() : 0; }
    // The value runs against the name: 0 is the insert mode, in which a paste pushes the later
    // bars on.
    void setInsertMode(int mode) { MainSettings->SetInteger(7120, mode); }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. log comes before the factory that refers to it, link before scope, and control
    // after all it works with.
    TempFolder home;
    Log log;
    TStubFactory factory{log};
    TStubHost host;
    TOrdinalLink link;
    TLinkScope scope{&link};
    TTapeSong song{"song.tsn"};
    TTapeClip songClip{SongTrackCount}, scoreClip{SongTrackCount};
    TPartClip partClip;
    TBandClip bandClip;
    TSongEnvironment env;
    TStubBarDialogs dialogs;
    TStubBand band;
    std::unique_ptr<TSongControl> control;
};

TEST_F(BarCommands, ACopyOfNoBarsEmptiesTheClipboardAndDisablesPaste)
{
    notePart(2, 1, 4);
    sequencer();
    // The first copy takes two bars, 768 ticks, so that the clip and the menu item have something
    // to lose when the second copy asks for none.
    dialogs.A.Range = {0, 2 * Bar, 4, 4, 2, 1};
    control->CopyBars();
    EXPECT_EQ(dialogs.A.Codes, std::vector<int>{barscode::CopySongBars});
    EXPECT_EQ(songClip.Length, 2 * Bar);
    EXPECT_TRUE(host.Items["InsertMenu"].Enabled);
    dialogs.A.Range = {0, 0, 4, 4, 0, 1};
    control->CopyBars();
    EXPECT_EQ(songClip.Length, 0);
    EXPECT_FALSE(songClip.HasContent());
    EXPECT_FALSE(host.Items["InsertMenu"].Enabled);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(BarCommands, APasteAfterTheResolutionChangedIsRefusedAndTheSongStays)
{
    notePart(2, 1, 4);
    sequencer();
    dialogs.A.Range = {0, 2 * Bar, 4, 4, 2, 1};
    control->CopyBars();
    ASSERT_EQ(songClip.TicksPerQuarter, 96);
    song.SetResolution(192);
    // Taken after the resolution change, so that only an effect of the paste could show as a
    // difference. The clip still counts 384 ticks to a 4/4 bar, while the song now needs 768.
    const auto before = songForms(song);
    const int created = dialogs.A.Created;
    dialogs.A.Range = {0, 0, 4, 4, 1, 3};
    control->PasteBars();
    EXPECT_TRUE(told(12247));
    EXPECT_EQ(dialogs.A.Created, created) << "refused before the dialog";
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(songForms(song) == before);
}

TEST_F(BarCommands, AOneBarPartClipPastedThreeTimesAtBarTwoInInsertModeGrowsThePart)
{
    TPart* part = notePart(3, 1, 4);
    // With the part editor active the same CopyBars and PasteBars work on the current part and on
    // partClip instead of the song's tracks and songClip.
    sequencer(panecode::PartEditor);
    TSongViewRecord::CurrentTrack(song) = 3;
    TSongViewRecord::SetCurrentPart(song, part);
    setInsertMode(0);
    // Copy bar 1 (its note of key 60).
    dialogs.A.Range = {0, Bar, 4, 4, 1, 1};
    control->CopyBars();
    ASSERT_EQ(partClip.Length, Bar);
    EXPECT_TRUE(host.Items["InsertMenu"].Enabled);
    const auto before = songForms(song);
    dialogs.A.Range = {Bar, 0, 4, 4, 3, 2};
    control->PasteBars();
    ASSERT_EQ(undoCount(), 1);
    // Three repeats of one bar add 3 * 384 = 1152 ticks at tick 384, so four bars become seven.
    // EndTick is the last tick inside the part, here 7 * 384 - 1 = 2687.
    EXPECT_EQ(part->TaktNum, 7);
    EXPECT_EQ(part->EndTick, 7 * Bar - 1);
    // Bars 2-4 hold the clip's key 60; the old bars 2-4 (keys 61-63) moved
    // three bars later.
    for (int b = 1; b <= 3; ++b) {
        EXPECT_TRUE(part->NoteList.FindNoteAt(b * Bar, 60)) << b;
        EXPECT_TRUE(part->NoteList.FindNoteAt((b + 3) * Bar, 60 + b)) << b;
    }
    control->UndoRedo(true);
    EXPECT_TRUE(songForms(song) == before) << partglobal::firstDifference(songForms(song), before);
}

TEST_F(BarCommands, APasteFromAnEmptyClipboardAsksNothing)
{
    notePart(2, 1, 4);
    sequencer();
    control->PasteBars();
    EXPECT_EQ(dialogs.A.Created, 0);
    EXPECT_TRUE(host.Calls.empty());
    // The band commands need the band editor's selection.
    factory.LastTape->Active = panecode::Band;
    control->CutBars();
    EXPECT_TRUE(band.Calls.empty());
}

TEST_F(BarCommands, PartBarsCutCloseTheGapAndAPasteOutsideThePartAddsNothing)
{
    TPart* part = notePart(3, 1, 4);
    sequencer(panecode::PartEditor);
    TSongViewRecord::CurrentTrack(song) = 3;
    TSongViewRecord::SetCurrentPart(song, part);
    const auto before = songForms(song);
    dialogs.A.Range = {Bar, Bar, 4, 4, 1, 2};
    control->CutBars();
    EXPECT_EQ(partClip.Length, Bar);
    EXPECT_TRUE(host.Items["InsertMenu"].Enabled);
    // Bar 2 with key 61 is gone, and key 62 moved from tick 768 to 384. Unlike a cut of song bars,
    // which shortens the parts, a cut inside a part leaves its length alone.
    EXPECT_TRUE(part->NoteList.FindNoteAt(Bar, 62)) << "bar 3 closed the gap";
    EXPECT_FALSE(part->NoteList.FindNoteAt(Bar, 61));
    EXPECT_EQ(part->TaktNum, 4) << "the part keeps its bars";
    control->UndoRedo(true);
    EXPECT_TRUE(songForms(song) == before) << partglobal::firstDifference(songForms(song), before);
    // Bar 7 lies beyond the part and the bar after it.
    dialogs.A.Range = {6 * Bar, 0, 4, 4, 1, 7};
    // The clip still holds the bar cut above, as the undo gave back the song and not the
    // clipboard. The refusal is therefore about the position and not about an empty clip.
    control->PasteBars();
    EXPECT_TRUE(told(12190));
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(songForms(song) == before);
}

TEST_F(BarCommands, ACancelledDialogChangesNothing)
{
    notePart(2, 1, 4);
    sequencer();
    const auto before = songForms(song);
    dialogs.A.Result = 2;
    dialogs.A.Range = {0, Bar, 4, 4, 1, 1};
    for (auto cmd : {&TSongControl::CutBars, &TSongControl::DeleteBars, &TSongControl::InsertEmptyBars})
        (control.get()->*cmd)();
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(songForms(song) == before);
}

TEST_F(BarCommands, SongBarsCutAndDeletedGoBackWithOneUndo)
{
    notePart(2, 1, 4);
    notePart(3, 2, 2);
    sequencer();
    const auto before = songForms(song);
    dialogs.A.Range = {Bar, Bar, 4, 4, 1, 2};
    // Adds up the bars of all parts on a track, so the result is the same whether a cut shortens a
    // part or splits it in two.
    const auto bars = [this](int track) {
        std::int32_t n = 0;
        for (int i = 0; i < song.Track(track).Parts.Count(); ++i)
            n += song.Track(track).Parts[i]->TaktNum;
        return n;
    };
    control->CutBars();
    EXPECT_EQ(songClip.Length, Bar);
    // Bar 2 is taken from both tracks: the part over bars 1 to 4 keeps three bars, the one over
    // bars 2 and 3 keeps one.
    EXPECT_EQ(bars(2), 3);
    EXPECT_EQ(bars(3), 1);
    EXPECT_EQ(undoCount(), 1);
    control->UndoRedo(true);
    EXPECT_TRUE(songForms(song) == before) << partglobal::firstDifference(songForms(song), before);
    control->DeleteBars();
    EXPECT_EQ(bars(2), 3);
    control->UndoRedo(true);
    EXPECT_TRUE(songForms(song) == before);
}

TEST_F(BarCommands, TheRangeCommandsNeverTouchTheRecordTrack)
{
    TPart* record = notePart(1, 1, 4, "Rec");
    TPart* melody = notePart(2, 1, 4);
    sequencer();
    link.Pos = Bar;
    dialogs.A.TimeStart = Bar;
    dialogs.A.TimeLength = Bar;
    const std::int32_t recordEnd = record->EndTick;
    control->InsertRange();
    EXPECT_EQ(dialogs.A.Codes.back(), barscode::InsertTrackRange);
    EXPECT_EQ(record->EndTick, recordEnd);
    EXPECT_TRUE(record->NoteList.FindNoteAt(Bar, 61));
    // One bar put in at tick 384 makes the melody five bars long and moves its key 61 to tick 768.
    // The delete below takes the same range out and brings the note back to 384, while the record
    // part on track 1 keeps its end and its note.
    EXPECT_EQ(melody->EndTick, 5 * Bar - 1);
    EXPECT_TRUE(melody->NoteList.FindNoteAt(2 * Bar, 61));
    control->DeleteRange();
    EXPECT_EQ(dialogs.A.Codes.back(), barscode::DeleteTrackRange);
    EXPECT_TRUE(record->NoteList.FindNoteAt(Bar, 61));
    EXPECT_EQ(record->EndTick, recordEnd);
    EXPECT_TRUE(melody->NoteList.FindNoteAt(Bar, 61));
}

TEST_F(BarCommands, ARangeInsertWhereOnePartCannotGrowExtendsTheOthersAndSaysSo)
{
    TPart* blocked = notePart(2, 1, 2);
    notePart(2, 3, 2, "B"); // directly after it: no room to grow
    TPart* free = notePart(3, 1, 2);
    song.ChordList.AddText(3 * Bar, 0, 0, "G");
    sequencer();
    dialogs.A.TimeStart = Bar;
    dialogs.A.TimeLength = 2 * Bar;
    const std::int32_t blockedEnd = blocked->EndTick;
    control->InsertRangeIntoTracks();
    // One part that can grow is enough for the command to run. The user gets the text for a
    // partial result and not the refusal 12189, and the change is still one undo step.
    EXPECT_TRUE(told(12219));
    EXPECT_FALSE(told(12189));
    EXPECT_EQ(blocked->EndTick, blockedEnd);
    // Two bars put into a part of two bars make four. The chord at tick 1152 moves by the same 768
    // ticks to 1920, the start of bar 6.
    EXPECT_EQ(free->EndTick, 4 * Bar - 1);
    EXPECT_EQ(song.ChordList.Items(0)->Tick, 5 * Bar) << "the time went into the song-wide lists";
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(BarCommands, ARangeInsertThatExtendsNoPartIsRefused)
{
    notePart(2, 1, 2);
    notePart(2, 3, 2, "B");
    song.ChordList.AddText(3 * Bar, 0, 0, "G");
    sequencer();
    dialogs.A.TimeStart = Bar;
    dialogs.A.TimeLength = 2 * Bar;
    const auto before = songForms(song);
    // The same song as in the test above but without the part on track 3. As no part can take the
    // time, the command stops as a whole and pushes nothing.
    control->InsertRangeIntoTracks();
    EXPECT_TRUE(told(12189));
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(songForms(song) == before);
}

TEST_F(BarCommands, ATimeSignatureThatCutsAPartBoundaryIsRefused)
{
    notePart(2, 1, 1);
    notePart(2, 2, 1, "B");
    sequencer();
    const auto before = songForms(song);
    // The two parts meet at tick 384. Bars of 3/4 are 288 ticks long, with lines at 0, 288 and
    // 576, so the boundary would fall inside the second bar.
    dialogs.A.Range = {0, 2 * Bar, 3, 4, 2, 1};
    control->ChangeBarStyle();
    EXPECT_EQ(dialogs.A.Codes.back(), barscode::ChangeMeter);
    EXPECT_TRUE(told(12172));
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(songForms(song) == before);
    // On the bar grid of 2/4 the boundary holds: the signature is set.
    dialogs.A.Range = {0, 2 * Bar, 2, 4, 4, 1};
    control->ChangeBarStyle();
    EXPECT_EQ(undoCount(), 1);
    // Bars of 2/4 take 192 ticks, so tick 384 opens the third bar; in 4/4 it was the start of bar
    // 2.
    EXPECT_EQ(song.TaktArtList->BarOfTick(Bar), 3);
    control->UndoRedo(true);
    EXPECT_TRUE(songForms(song) == before);
}

// The notation pane with one staff per track 2 and 3 in the first layout.
class ScoreBarCommands : public BarCommands {
protected:
    // Call this after the notes are in place. The pane exists only once bind has run, so its
    // fields are set last. StaffTracks gives the track for each staff index: staff 0 is track 2,
    // staff 1 is track 3. A failed ASSERT leaves only this helper, not the test.
    void score(int selectionKind, int staff)
    {
        song.Track(2).Setup("Melodie", 2, 0, 0, 100, 0, nullptr, true);
        song.Track(3).Setup("Bass", 2, 0, 0, 100, 0, nullptr, true);
        ASSERT_NE(song.GetScoreData(0), nullptr);
        bind(songview::Score);
        TStubScore& s = *factory.LastScore;
        s.LayoutIndex = 0;
        s.StaffTracks = {2, 3};
        s.First = 1;
        s.Last = 1;
        s.SelKind = selectionKind;
        s.Staff = staff;
    }
};

TEST_F(ScoreBarCommands, AStaffPasteRefusesAnotherTrackCountAndARangeOffTheBarLines)
{
    notePart(2, 1, 4);
    notePart(3, 1, 4);
    score(1, 0);
    // Two filled tracks for a one-staff selection.
    song.CopyLayoutRangeToClip(nullptr, 2, 0, Bar, scoreClip, nullptr, ScoreCopyKind);
    song.CopyLayoutRangeToClip(nullptr, 3, 0, Bar, scoreClip, nullptr, ScoreCopyKind);
    // The clip was filled directly and not by CopyBars, so the test enters the resolution itself.
    // Otherwise a refusal could be about the resolution and not about the track count.
    scoreClip.TicksPerQuarter = 96;
    const auto before = songForms(song);
    dialogs.A.Range = {Bar, 0, 4, 4, 1, 2};
    control->PasteBars();
    EXPECT_TRUE(told(12196));
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(songForms(song) == before);
    // One track, but a clip of a quarter pasted once ends inside a bar.
    scoreClip.Clear();
    song.CopyLayoutRangeToClip(nullptr, 2, 0, 96, scoreClip, nullptr, ScoreCopyKind);
    scoreClip.TicksPerQuarter = 96;
    // The range set above still holds. A clip of 96 ticks pasted once at tick 384 ends at 480, and
    // the next bar line is at 768.
    control->PasteBars();
    EXPECT_TRUE(told(12197));
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(songForms(song) == before);
}

TEST_F(ScoreBarCommands, AStaffPasteInInsertModeMovesTheStaffTextsOfTheCurrentLayout)
{
    notePart(2, 1, 4);
    score(1, 0);
    // A second layout, current in the pane, with a text on the staff of
    // track 2 at bar 3.
    song.ArrangeList.Add(
        std::make_unique<TRegisterObject>("Auszug", ScoreRegister, TScoreData::CreateCopy(*song.GetScoreData(0))));
    TScoreData* second = song.GetScoreData(1);
    ASSERT_NE(second, nullptr);
    ASSERT_GT(second->PrintTracks().Count(), 0);
    // score() chose layout 0, so the pane is switched to the copy here. Both layouts hold a text
    // at the same tick, which shows which of them the paste moves.
    factory.LastScore->LayoutIndex = 1;
    TPrintTrackObject& staff = *second->PrintTracks().Items(0);
    staff.FreeTrackTextList.AddText(2 * Bar, 0, 0, "dolce");
    TPrintTrackObject& firstStaff = *song.GetScoreData(0)->PrintTracks().Items(0);
    firstStaff.FreeTrackTextList.AddText(2 * Bar, 0, 0, "p");
    setInsertMode(0);
    song.CopyLayoutRangeToClip(nullptr, 2, 0, Bar, scoreClip, nullptr, ScoreCopyKind);
    scoreClip.TicksPerQuarter = 96;
    dialogs.A.Range = {Bar, 0, 4, 4, 1, 2};
    control->PasteBars();
    ASSERT_EQ(undoCount(), 1);
    // One bar goes in at tick 384, so the text at 768 moves to 1152. The staff is read through the
    // same reference after the paste and the undo, so both must change the staff in place and not
    // replace the object.
    EXPECT_EQ(staff.FreeTrackTextList.Items(0)->Tick, 3 * Bar) << "the current layout's text moved with the bars";
    EXPECT_EQ(firstStaff.FreeTrackTextList.Items(0)->Tick, 2 * Bar) << "the first layout was not touched";
    control->UndoRedo(true);
    EXPECT_EQ(staff.FreeTrackTextList.Items(0)->Tick, 2 * Bar);
}

// The ticks and codes of a staff's symbols, to compare a staff before and
// after an undo.
std::vector<std::pair<std::int32_t, int>> staffSymbols(const TPrintTrackObject& staff)
{
    // Keeps the order of the staff's own list, so a comparison also checks that order.
    std::vector<std::pair<std::int32_t, int>> out;
    for (const auto& s : staff.TrackGraficList)
        out.emplace_back(s->Tick, s->Char);
    return out;
}

TEST_F(ScoreBarCommands, OneStaffsBarsPastedOntoAnyStaffBringTheirStaffSymbols)
{
    notePart(2, 1, 4);
    notePart(3, 1, 4);
    notePart(4, 1, 4);
    score(1, 1);
    // Widens the two staves from score() to three, so that staff index 2 stands for track 4.
    factory.LastScore->StaffTracks = {2, 3, 4};
    TScoreData* layout = song.GetScoreData(0);
    ASSERT_NE(layout, nullptr);
    ASSERT_GE(layout->PrintTracks().Count(), 3);
    layout->PrintTracks()[1]->TrackGraficList.InsertSymbol(96, 0, 0, 60, 0, 0, 0, 0, nullptr);
    setInsertMode(1);
    // Bar 1 of the second staff (track 3) ...
    dialogs.A.Range = {0, Bar, 4, 4, 1, 1};
    control->CopyBars();
    ASSERT_EQ(scoreClip.CountFilledTracks(), 1);
    // ... pasted at bar 3 of the same staff and of the third (track 4); the
    // undo of each paste gives the staff back as it was.
    for (const int target : {1, 2}) {
        SCOPED_TRACE(target);
        const TPrintTrackObject& staff = *layout->PrintTracks()[target];
        const auto before = staffSymbols(staff);
        const auto forms = songForms(song);
        factory.LastScore->Staff = target;
        dialogs.A.Range = {2 * Bar, 0, 4, 4, 1, 3};
        control->PasteBars();
        // The count is 1 in both rounds because each round ends with its own undo.
        ASSERT_EQ(undoCount(), 1);
        // The symbol sits 96 ticks into the copied bar, so at bar 3 it lands on 768 + 96 = 864.
        // Staff 1 then holds 96 and 864, staff 2 only 864. Sorting puts the new entry where the
        // staff's list should have it, by tick.
        auto expected = before;
        expected.emplace_back(2 * Bar + 96, 60);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(staffSymbols(staff), expected) << "the copied staff's symbol lands on the target staff";
        control->UndoRedo(true);
        EXPECT_EQ(staffSymbols(staff), before);
        EXPECT_TRUE(songForms(song) == forms);
    }
}

TEST_F(BarCommands, CuttingBandBarsLeavesTheBandClipboardAsItWas)
{
    song.BandSong = std::make_unique<TBandSong>();
    song.BandSong->CopyBarsToClip(1, 3, bandClip);
    bandClip.Resolution = 96;
    const int held = bandClip.Count;
    // Makes sure that the clip holds something, as the comparison after the cut would prove
    // nothing with an empty one.
    ASSERT_EQ(held, 3);
    sequencer(panecode::Band);
    factory.LastTape->BandFirst = 4;
    factory.LastTape->BandCount = 2;
    control->CutBars();
    // The numbers are operation or mode, first bar and count: the bars 4 and 2 of the pane's
    // selection reach both calls unchanged.
    EXPECT_EQ(band.Calls, (Log{"dialog 28 4 2", "insdel 2 4 2"}));
    EXPECT_EQ(bandClip.Count, held);
    EXPECT_EQ(undoCount(), 1);
    // A band paste from a clipboard of another resolution is refused.
    bandClip.Resolution = 480;
    control->PasteBars();
    EXPECT_TRUE(told(12247));
    // Still the two calls of the cut: the paste was refused before it reached the band commands.
    EXPECT_EQ(band.Calls.size(), 2u);
}

TEST_F(BarCommands, WithoutATargetOrWhileThePickerOwnsTheLettersNothingRuns)
{
    notePart(2, 1, 4);
    sequencer(panecode::EventList);
    control->CopyBars();
    control->PasteBars();
    EXPECT_EQ(dialogs.A.Created, 0);
    struct Picker : TMacroPicker {
        Log Keys;
        // Writes the key and a c when ctrl is held, so Ctrl+C is logged as "Cc".
        void HandleShortcut(char key, bool ctrl) override { Keys.push_back(std::string(1, key) + (ctrl ? "c" : "")); }
        void ClosePicker() override {}
    } picker;
    control->SetMacroPicker(&picker);
    factory.LastTape->Active = panecode::Sequencer;
    control->CopyBars();
    control->CutBars();
    control->PasteBars();
    // The control passes each command on to the picker as its letter with ctrl, and does so before
    // any dialog is made.
    EXPECT_EQ(picker.Keys, (Log{"Cc", "Xc", "Vc"}));
    EXPECT_EQ(dialogs.A.Created, 0);
    // The picker is a local of this test while the control lives until TearDown, so it has to be
    // taken off before it goes out of scope.
    control->SetMacroPicker(nullptr);
}

} // namespace
} // namespace test_bar_commands
} // namespace
