// Small songs of the shapes real music has, laid out through the notation
// view: every bar keeps the rules of the notation (notation_invariants.h),
// and each shape shows what was played.

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "model/u_InstrLib.h"
#include "song/u_SMFLoad.h"
#include "song/u_SaveSMF.h"
#include "tests/render/notation_invariants.h"
#include "tests/render/program_drum_maps.h"
#include "tests/support/temp_folder.h"
#include "tests/render/score_view_fixture.h"
#include "tests/render/staff_notes_fixture.h"

namespace {
namespace test_score_rules {

using namespace viewtest;

namespace {

const TBarNoteObject& barOf(const View& v, int system, int index, int layer = 1, int staff = 0)
{
    return *v.systems[static_cast<std::size_t>(system)]->Staffs[staff]->Layer(layer).Notes[index];
}

std::string faultsOf(View& v)
{
    std::string out;
    for (const std::string& f : invariants::Check(v.m_song.s, v.view, v.systems))
        out += f + "\n";
    return out;
}

std::string dumpAll(const View& v) { return dumpView(v); }

// A note of song bar Bar from On to Off ticks into the bar.
struct BarNote {
    int Bar;
    std::int32_t On, Off;
    int Key;
};

// The song in one meter, its notes on track 2 and every bar printed.
void inMeter(Song& s, int num, int den, int bars, std::initializer_list<BarNote> notes)
{
    s.s.TaktArtList->SetMeter(0, MakeMeterStyle(static_cast<std::uint8_t>(num), static_cast<std::uint8_t>(den)));
    TPart& p = s.part(2, 1, bars);
    for (const BarNote& n : notes)
        Song::note(p, s.bar(n.Bar) + n.On, s.bar(n.Bar) + n.Off, n.Key);
    s.layout().Fields.SetSingleRange(0, bars);
}

struct RuleCase {
    const char* Name;
    std::function<void(Song&)> Build;
};

const RuleCase RuleCases[] = {
    {"a note held over two bar lines",
     [](Song& s) {
         TPart& p = s.part(2, 1, 4);
         Song::note(p, 0, s.bar(3) + 288, 60);
         Song::note(p, s.bar(3) + 288, s.bar(3) + 380, 64);
         s.layout().Fields.SetSingleRange(0, 4);
     }},
    {"a tie into a downbeat chord",
     [](Song& s) {
         TPart& p = s.part(2, 1, 3);
         // A syncopated half tied into the chord of the next downbeat.
         Song::note(p, 288, s.bar(2) + 90, 60);
         Song::note(p, s.bar(2), s.bar(2) + 90, 64);
         Song::note(p, s.bar(2), s.bar(2) + 90, 67);
         Song::note(p, s.bar(2) + 96, s.bar(2) + 140, 65);
         s.layout().Fields.SetSingleRange(0, 3);
     }},
    {"a chord cut short by a later start",
     [](Song& s) {
         TPart& p = s.part(2, 1, 3);
         // The chord sounds on into bar 3; the melody note of its layer
         // ends its notation on beat 3.
         for (int key : {48, 52, 55, 60})
             Song::note(p, 0, s.bar(3) + 100, key);
         Song::note(p, 192, 280, 72);
         s.layout().Fields.SetSingleRange(0, 3);
     }},
    {"13/4 with one quarter", [](Song& s) { inMeter(s, 13, 4, 2, {{1, 0, 90, 60}, {2, 96 * 6, 96 * 7, 62}}); }},
    {"15/8 with gaps",
     [](Song& s) { inMeter(s, 15, 8, 2, {{1, 48, 90, 60}, {1, 48 * 7, 48 * 8, 62}, {1, 48 * 12, 48 * 13, 64}}); }},
    {"7/16 with gaps",
     [](Song& s) {
         inMeter(s, 7, 16, 3, {{1, 0, 20, 60}, {1, 72, 96, 62}, {2, 24, 40, 64}, {2, 120, 144, 65}});
     }},
    {"an E natural after a carried natural in B flat",
     [](Song& s) {
         s.s.TuneList.SetKeyAtBar(1, 0, 12);
         TPart& p = s.part(2, 1, 2);
         Song::note(p, 0, 180, 62);
         Song::note(p, 192, s.bar(2) + 90, 64);
         Song::note(p, s.bar(2) + 96, s.bar(2) + 180, 62);
         Song::note(p, s.bar(2) + 192, s.bar(2) + 280, 64);
         s.layout().Fields.SetSingleRange(0, 2);
     }},
    {"a drum track",
     [](Song& s) {
         TPart& p = s.part(10, 1, 2, 8);
         for (int e = 0; e < 16; ++e)
             Song::note(p, e * 48, e * 48 + 20, e % 4 == 0 ? 36 : e % 4 == 2 ? 38 : 42);
         s.layout().Fields.SetSingleRange(0, 2);
     }},
    {"a two-staff track with one empty layer",
     [](Song& s) {
         TPart& p = s.part(2, 1, 2, 1);
         for (int q = 0; q < 8; ++q)
             Song::note(p, q * 96, q * 96 + 90, 72 + q % 3);
         Song::note(p, 0, 380, 48, 4);
         Song::note(p, s.bar(2), s.bar(2) + 380, 43, 4);
         Song::note(p, 192, 380, 64, 1);
         s.layout().Fields.SetSingleRange(0, 2);
         s.layout().PrintTracks()[0]->Voices = 1;
     }},
};

const RuleCase& ruleCase(const std::string& name)
{
    for (const RuleCase& c : RuleCases)
        if (name == c.Name)
            return c;
    throw std::out_of_range(name);
}

} // namespace

class ScoreRules : public stafftest::StaffNotes, public ::testing::WithParamInterface<RuleCase> {
protected:
    ProgramDrumMaps m_maps;
};

TEST_P(ScoreRules, EveryBarKeepsTheRules)
{
    Song song;
    GetParam().Build(song);
    View v(song);
    v.flowAll();
    EXPECT_EQ(faultsOf(v), "") << dumpAll(v);
    drawEveryBar(v, GetParam().Name);
}

// The same song written as a Standard MIDI File and read back, as users
// bring their songs: laid out and drawn, it keeps the rules too.
TEST_P(ScoreRules, ReadBackFromAMidiFileItKeepsTheRules)
{
    Song song;
    GetParam().Build(song);
    TempFolder dir;
    const TInstrLib lib{"test", 0};
    TSaveSMFObject writer(song.s, lib);
    ASSERT_TRUE(writer.SaveToFile((dir.path() / "shape.mid").string(), 1, false));
    TTapeSong imported("import");
    TSMFLoader loader;
    ASSERT_TRUE(loader.Prepare(dir.path().string() + "/", "shape.mid", &imported));
    ASSERT_TRUE(loader.ImportFile().Complete());
    InitNoteDurations();
    setSpacingPreset(1);
    LaidOutSong laid(imported);
    ASSERT_NE(laid.layout, nullptr);
    std::string faults;
    for (const std::string& f : invariants::Check(imported, laid.view, laid.systems))
        faults += f + "\n";
    EXPECT_EQ(faults, "");
    drawEveryBar(laid.view, laid.layout->PrintSection.get(), laid.systems, GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScoreRules, ::testing::ValuesIn(RuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                             std::string n;
                             for (const char* c = info.param.Name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

TEST(ScoreRulesShapes, ANoteHeldOverTwoBarLinesIsTiedThroughWholeValues)
{
    Song song;
    ruleCase("a note held over two bar lines").Build(song);
    View v(song);
    v.view.UsableWidth = 100000;
    v.flowAll();
    ASSERT_EQ(v.systems.size(), 1u);
    // Bar 2 holds one whole note carried in and tied on; bar 3 a dotted
    // half continued from it, then the E.
    const TBarNoteObject& b2 = barOf(v, 0, 1);
    ASSERT_GE(b2.Count(), 1);
    EXPECT_EQ(b2.Count(), 1) << dumpItems(b2);
    EXPECT_EQ(b2[0]->ValueCode, nvn::Whole);
    EXPECT_NE(b2[0]->Flags & nif::TiedOn, 0);
    const TBarNoteObject& b3 = barOf(v, 0, 2);
    ASSERT_GE(b3.Count(), 2);
    EXPECT_EQ(b3[0]->Key, 60);
    EXPECT_EQ(b3[0]->ValueCode, nvn::DottedHalf) << dumpItems(b3);
    EXPECT_EQ(b3[0]->Flags & nif::TiedOn, 0);
    EXPECT_EQ(b3[1]->Key, 64);
}

static int headCount(const TBarNoteObject& b)
{
    int n = 0;
    for (const auto& it : b)
        n += it->isNote() ? 1 : 0;
    return n;
}

TEST(ScoreRulesShapes, ADrumTrackShowsEveryNoteOnItsLine)
{
    const ProgramDrumMaps maps;
    Song song;
    ruleCase("a drum track").Build(song);
    View v(song);
    v.flowAll();
    int heads = 0;
    for (const auto& sys : v.systems)
        for (int b = 0; b < sys->BarCount(); ++b)
            heads += headCount(*sys->Staffs[0]->Layer(1).Notes[b]);
    EXPECT_EQ(heads, 16) << dumpAll(v);
}

TEST(ScoreRulesShapes, AnEmptyVoiceOfATwoStaffTrackShowsNothing)
{
    Song song;
    ruleCase("a two-staff track with one empty layer").Build(song);
    View v(song);
    v.flowAll();
    ASSERT_EQ(v.systems.size(), 1u);
    const TPageLineTrackObject& staff = *v.systems[0]->Staffs[0];
    for (int b = 0; b < 2; ++b) {
        // Layers 1 and 5 (the first voice of each staff) always show the
        // bar; layer 2 only in bar 1, where it plays.
        EXPECT_GT(staff.Layer(1).Notes[b]->Count(), 0) << b;
        EXPECT_GT(staff.Layer(5).Notes[b]->Count(), 0) << b;
        EXPECT_EQ(staff.Layer(2).Notes[b]->Count() > 0, b == 0) << b << dumpAll(v);
    }
    // Voices no note takes get no bar lists at all.
    for (int layer : {3, 4, 6, 7, 8})
        EXPECT_EQ(staff.Layer(layer).Notes.Count(), 0) << " layer " << layer;
    EXPECT_EQ(faultsOf(v), "");

    // One note of the third voice in bar 2 gives that layer its bars again.
    Song::note(*song.s.Track(2).Parts[0], song.bar(2) + 192, song.bar(2) + 380, 76, 2);
    View again(song);
    again.flowAll();
    ASSERT_EQ(again.systems.size(), 1u);
    const TVoiceLayer& third = again.systems[0]->Staffs[0]->Layer(3);
    ASSERT_EQ(third.Notes.Count(), 2);
    EXPECT_EQ(third.Notes[0]->Count(), 0);
    EXPECT_GT(third.Notes[1]->Count(), 0) << dumpAll(again);
    EXPECT_EQ(again.systems[0]->Staffs[0]->Layer(4).Notes.Count(), 0);
    EXPECT_EQ(faultsOf(again), "");
}

// In a meter without a beat grid the bar is one unit: what was played
// short stays short, and rests fill the rest of the bar exactly.
TEST(ScoreRulesShapes, MetersWithoutAGridKeepTheRestsBetweenNotes)
{
    struct Case {
        const char* Name;
        std::int32_t NoteTick;
        int NoteValue;
    } cases[] = {{"15/8 with gaps", 48, nvn::Eighth}, {"7/16 with gaps", 0, nvn::Eighth}};
    for (const Case& c : cases) {
        Song song;
        ruleCase(c.Name).Build(song);
        View v(song);
        v.flowAll();
        const TBarNoteObject& b1 = barOf(v, 0, 0);
        const TNoteItem* note = nullptr;
        const TNoteItem* after = nullptr;
        for (int i = 0; i < b1.Count(); ++i)
            if (b1[i]->isNote() && b1[i]->Tick == c.NoteTick) {
                note = b1[i];
                after = i + 1 < b1.Count() ? b1[i + 1] : nullptr;
            }
        ASSERT_NE(note, nullptr) << c.Name;
        EXPECT_EQ(note->ValueCode, c.NoteValue) << c.Name << "\n" << dumpItems(b1);
        ASSERT_NE(after, nullptr) << c.Name;
        EXPECT_TRUE(after->isRest()) << c.Name << "\n" << dumpItems(b1);
    }
}

// A natural carried into the bar is a natural in force for the rest of the
// bar: the running accidental of its step says so, not "none".
TEST(ScoreRulesShapes, ACarriedNaturalIsANaturalInForce)
{
    Song song;
    ruleCase("an E natural after a carried natural in B flat").Build(song);
    View v(song);
    v.flowAll();
    ASSERT_EQ(v.systems.size(), 1u);
    const TBarNoteObject& b2 = barOf(v, 0, 1);
    ASSERT_GE(b2.Count(), 1);
    ASSERT_NE(b2[0]->Flags & nif::Carried, 0) << dumpItems(b2);
    const int eStep = b2[0]->Step;
    // The last bar laid out is bar 2; its running table is the staff's.
    EXPECT_EQ(v.view.RunningAccidentals(0)[static_cast<std::size_t>(eStep)], acc::Natural);
    // The later E natural needs no sign and reads as the natural in force.
    EXPECT_EQ(faultsOf(v), "");
}

// The checker itself: a head moved to a bar that does not hold its start,
// and a column narrower than the dot distance, are faults.
TEST(ScoreRulesChecker, FindsAHeadOutOfItsBarAndANarrowColumn)
{
    Song song;
    barsOfQuarters(song, 2, 60);
    View v(song);
    v.flowAll();
    ASSERT_EQ(v.systems.size(), 1u);
    ASSERT_EQ(faultsOf(v), "");
    TBarNoteObject& b1 = *v.systems[0]->Staffs[0]->Layer(1).Notes[0];
    TBarNoteObject& b2 = *v.systems[0]->Staffs[0]->Layer(1).Notes[1];
    ASSERT_TRUE(b1[0]->isNote() && b2[0]->isNote());
    std::swap(b1[0]->Msg, b2[0]->Msg);
    const std::string moved = faultsOf(v);
    EXPECT_NE(moved.find("place: system 0 bar 1 staff 0 layer 1: the note 0 key 60 struck at tick 384"),
              std::string::npos)
        << moved;
    EXPECT_NE(moved.find("place: system 0 bar 2 staff 0 layer 1: the note 0 key 60 struck at tick 0"),
              std::string::npos)
        << moved;
    std::swap(b1[0]->Msg, b2[0]->Msg);

    TBarInfoObject& bar = *(*v.systems[0]->Bars)[0];
    ASSERT_GE(bar.Columns.Count(), 2);
    bar.Columns[1]->Width = spacingState().width(spw::DotWidth) - 1;
    const std::string narrow = faultsOf(v);
    EXPECT_NE(narrow.find("column: system 0 bar 1 staff 0 layer 0: column at 96 is"), std::string::npos) << narrow;
}

} // namespace test_score_rules
} // namespace
