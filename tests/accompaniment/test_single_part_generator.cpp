// The single-part generator: bar rhythms, the weighted choice, pattern
// fallbacks, drum bars, chord spans, bass placement and chord voicing,
// driven with hand-made patterns and a scripted random source.
#include <gtest/gtest.h>

#include "Zor_Lib/zor_Random.h"
#include "accompaniment/u_BandGenerator.h"
#include "accompaniment/u_SinglePartGenerator.h"
#include "accompaniment_fixture.h"
#include "model/u_MidiCounterColl.h"

namespace {
namespace test_single_part_generator {

using namespace accfix;

// Feeds hand-made patterns to the generation routines and checks the note-ons they leave in a
// part. SetUp pins the random source at 0 so that a weighted choice can be repeated, and TearDown
// removes the script. Melodic tests build a pattern, a generator state and a band bar and pass
// them to GenerateMelodicBar, either through the melodic helper with the shared song and chords or
// with a song of their own that starts afresh. Times are in ticks, 96 to a quarter unless a test
// changes the resolution.
class Generator : public ::testing::Test {
protected:
    void SetUp() override
    {
        zor::RandomSeed(7);
        zor::SetRandomScript([](int) { return 0; });
    }
    void TearDown() override { zor::SetRandomScript({}); }

    // A part of bars on track 2 from bar 1.
    TPart& part(std::int32_t bars)
    {
        int index = 0;
        // Measured on the song's own bar list, so the part follows the meter; it ends on its last
        // tick, 383 for one 4/4 bar.
        const std::int32_t bar = song.TaktArtList->BarToTick(2) - song.TaktArtList->BarToTick(1);
        return *song.Track(2).AddPart("P", 0, bars * bar - 1, 1, bars, 0, index);
    }
    // A band bar with chords in the slots given (empty: none).
    static std::unique_ptr<TBandBar> bar(std::initializer_list<const char*> slots)
    {
        auto b = std::make_unique<TBandBar>(1, 0);
        int s = 1;
        for (const char* c : slots)
            b->Slot(s++).Name = c;
        return b;
    }
    // Both band-bar arguments receive the same b, while gen and the chords member persist between
    // calls, so two calls can act as neighbouring bars. The offset is the tick where the bar
    // starts.
    void melodic(TPart& p, const TStyleInstr& instrument, TGenInfo& gen, const TBandBar& b, int slots = 4,
                 std::int32_t offset = 0, int barCode = 1, int barIndex = 0)
    {
        TMelodicBar m;
        m.BarOffset = offset;
        m.Slots = slots;
        m.BarCode = barCode;
        m.BarIndex = barIndex;
        m.SectionCode = 6;
        GenerateMelodicBar(song, p, m, gen, chords, instrument, 1, b, b);
    }

    TTapeSong song{"Generator"};
    TMelodicChords chords;
};

TEST_F(Generator, BarRhythmsRunFourTwoOneThreeAndFallBackToFive)
{
    const int expected[8] = {4, 2, 1, 3, 4, 2, 1, 3};
    for (int a = 0; a < 8; ++a)
        EXPECT_EQ(BarRhythm(a), expected[a]) << a;
    // Pairs of a rhythm and its substitute, which chain as 3, 2, 1, 0, 5 and 4, 1, 0, 5. Since 5
    // gives itself, code that follows the chain needs its own stop.
    const int fallback[6][2] = {{4, 1}, {3, 2}, {2, 1}, {1, 0}, {0, 5}, {5, 5}};
    for (const auto& f : fallback)
        EXPECT_EQ(FallbackRhythm(f[0]), f[1]);
}

TEST_F(Generator, WeightedChoiceTakesTheFirstForElevenOfThirtyNineValues)
{
    auto bass = instrument("Bass", stylekind::Bass);
    // The priorities 10 and 30 add up to 40 and the draw is asked for a range one less, 39. Eleven
    // of its answers go to the first pattern, so its share is 11/39, not 10/40.
    TPattern& a = addPattern(*bass, 4, 0, 10);
    TPattern& b = addPattern(*bass, 4, 0, 30);
    int first = 0, asked = 0;
    for (int r = 0; r < 39; ++r) {
        zor::SetRandomScript([&](int range) {
            asked = range;
            return r;
        });
        if (WeightedChoice({&a, &b}) == &a)
            ++first;
    }
    EXPECT_EQ(asked, 39);
    EXPECT_EQ(first, 11);
    // A priority sum below 2 takes the first without asking.
    a.Priority = 0, b.Priority = 1;
    // Clears the 39 left by the loop. The first pattern wins here although its priority is 0 and
    // the other's is 1.
    asked = 0;
    EXPECT_EQ(WeightedChoice({&a, &b}), &a);
    EXPECT_EQ(asked, 0);
}

TEST_F(Generator, PatternFallbackChains)
{
    struct Row {
        int BarCode, Pass, BarIndex;
        std::vector<std::pair<int, int>> Patterns; // area, rhythm
        int Chosen;                                // index into Patterns, -1 none
    };
    const std::vector<Row> drums = {
        {2, 1, 0, {{0, 4}, {0, 6}}, 1},   // last intro bar: rhythm 6
        {2, 1, 0, {{0, 4}}, 0},           // else an ordinary intro bar
        {10, 1, 0, {{1, 1}, {1, 11}}, 1}, // last ending bar
        {10, 1, 0, {{1, 1}}, 0},          // 10 -> 1 -> rhythms 4, 1
        {6, 2, 0, {{1, 4}}, 0},           // repeat area empty: first-pass area
        {6, 1, 3, {{7, 0}, {9, 9}}, 0},   // nothing fits: the first pattern
    };
    for (const Row& r : drums) {
        auto d = instrument("Drums", stylekind::Drums);
        for (auto [area, rhythm] : r.Patterns)
            addPattern(*d, area, rhythm);
        const TPattern* p = SelectDrumPattern(*d, r.BarCode, r.Pass, r.BarIndex);
        EXPECT_EQ(p, r.Chosen < 0 ? nullptr : d->Patterns[r.Chosen]) << r.BarCode << " " << r.Pass;
    }
    // Unlike the drums, which end at their first pattern when nothing fits, a melodic instrument
    // gets nullptr once its chain runs out, as the last row shows.
    const std::vector<Row> melodic = {
        {5, 1, 0, {{24, 0}, {4, 0}}, 0}, // first bar of a first pass: area 20 + 4
        {5, 2, 0, {{44, 0}, {24, 0}}, 0}, // of a repeat pass: 40 + 4
        {5, 2, 0, {{24, 0}}, 0},          // 8 -> 6
        {5, 1, 1, {{2, 0}}, 0},           // 6 -> rhythms 2, 1, 0 -> code 1: area 2
        {4, 1, 0, {{26, 1}}, 0},          // whole-bar class steps to half bar
        {5, 1, 0, {{50, 0}}, -1},         // nothing fits: the span stays empty
    };
    for (const Row& r : melodic) {
        auto b = instrument("Bass", stylekind::Bass);
        for (auto [area, rhythm] : r.Patterns)
            addPattern(*b, area, rhythm);
        const TPattern* p = SelectMelodicPattern(*b, 0, r.BarCode, r.Pass, r.BarIndex);
        EXPECT_EQ(p, r.Chosen < 0 ? nullptr : b->Patterns[r.Chosen]) << r.BarCode << " " << r.Pass;
    }
}

TEST_F(Generator, DrumVelocitiesAreKeptWithinOneAnd127)
{
    auto d = instrument("Drums", stylekind::Drums);
    TPattern& p = addPattern(*d, 0, 4);
    patternNote(p, 0, 6, 36, 120);
    patternNote(p, 96, 102, 38, 120);
    // Velocity offsets by drum key: 120 + 20 = 140 is cut to 127, and 120 - 125 = -5 is raised to
    // 1. It may not become 0, since MIDI reads a note-on of velocity 0 as a note-off.
    std::array<std::int8_t, 128> settings{};
    settings[36] = 20;
    settings[38] = -125;
    TPart& target = part(1);
    GenerateDrumBar(target, 0, 1, 1, settings, *d, 1, 0, 96);
    TMsgFind a = target.NoteList.FindNextMsgOfKind(144, 36, 0), b = target.NoteList.FindNextMsgOfKind(144, 38, 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.Msg->Data2, 127);
    EXPECT_EQ(b.Msg->Data2, 1);
}

TEST_F(Generator, DoubledResolutionDoublesThePatternTicks)
{
    // Set before the part is made and filled, as both work in song ticks. The pattern keeps 96
    // ticks a beat, so its note on tick 96 must come out on 192.
    song.SetResolution(192);
    auto style = emptyStyle();
    TStyleInstr& d = *style->Instruments.Add(instrument("Drums", stylekind::Drums));
    TPattern& p = addPattern(d, 1, 7);
    patternNote(p, 96, 102, 36);
    TPart& target = part(1);
    GenerateDrumPart(song, target, 0, false, *style, 0, 1, 1);
    EXPECT_EQ(noteOns(target.NoteList), (std::vector<std::pair<std::int32_t, int>>{{192, 36}}));
}

// Chromatic bass patterns of every chord-length class, a note a beat whose
// pitch class is the class, show which class each beat was generated in.
TEST_F(Generator, ChordSpansOfFourFourAndThreeFourBars)
{
    auto bass = instrument("Bass", stylekind::Bass);
    for (int c = 0; c <= 5; ++c) {
        TPattern& p = addPattern(*bass, 4, c);
        // 36 is a multiple of 12, so 36 + c has pitch class c, and the chromatic rule over a C
        // chord keeps it. The short notes leave gaps, and equal keys on neighbouring beats stay
        // separate.
        for (int beat = 0; beat < 4; ++beat)
            patternNote(p, beat * 96, beat * 96 + 40, 36 + c, 100, ChromaticRule);
    }
    std::unique_ptr<TGenInfo> gen = CreateGenInfo(*emptyStyle(), stylekind::Bass, 0);
    TPart& p44 = part(2);
    // C on slots 1 and 4 makes spans of three beats and one. The first splits into a half bar of
    // class 1 and a single beat of class 5; the last beat is class 2.
    melodic(p44, *bass, *gen, *bar({"C", "", "", "C"}));
    std::vector<int> classes;
    for (auto [tick, key] : noteOns(p44.NoteList))
        classes.push_back(key % 12);
    EXPECT_EQ(classes, (std::vector<int>{1, 1, 5, 2}));

    TTapeSong waltz("Waltz");
    waltz.TaktArtList->Init(0, 3, 4);
    int index = 0;
    TPart& p34 = *waltz.Track(2).AddPart("W", 0, 287, 1, 1, 0, index);
    TMelodicChords fresh;
    TMelodicBar m;
    m.Slots = 3;
    m.BarCode = 1;
    m.SectionCode = 6;
    auto b = bar({"C"});
    GenerateMelodicBar(waltz, p34, m, *gen, fresh, *bass, 1, *b, *b);
    classes.clear();
    for (auto [tick, key] : noteOns(p34.NoteList))
        classes.push_back(key % 12);
    // One chord fills all three slots and counts as a whole bar, class 0. The pattern's fourth
    // beat, at tick 288, lies past the bar and adds no note.
    EXPECT_EQ(classes, (std::vector<int>{0, 0, 0}));
}

TEST_F(Generator, BassOverAMinorMapsDiatonicallyOrChromatically)
{
    for (bool chromatic : {false, true}) {
        TTapeSong s("Bass");
        int index = 0;
        TPart& p = *s.Track(2).AddPart("B", 0, 383, 1, 1, 0, index);
        auto bass = instrument("Bass", stylekind::Bass);
        TPattern& pattern = addPattern(*bass, 4, 0);
        patternNote(pattern, 0, 90, 36);
        // The pattern is written as if over C, so its E (40) is the third. The diatonic rule makes
        // it the third of Am, C; the chromatic rule keeps four semitones above the root, 9 + 4 =
        // 13, pitch class 1.
        patternNote(pattern, 192, 280, 40, 100, chromatic ? ChromaticRule : 0);
        std::unique_ptr<TGenInfo> gen = CreateGenInfo(*emptyStyle(), stylekind::Bass, 0);
        TMelodicChords c;
        TMelodicBar m;
        m.BarCode = 1;
        m.SectionCode = 6;
        auto b = bar({"Am"});
        GenerateMelodicBar(s, p, m, *gen, c, *bass, 1, *b, *b);
        const auto notes = noteOns(p.NoteList);
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[0].second % 12, 9);                    // A
        EXPECT_EQ(notes[1].second % 12, chromatic ? 1 : 0);    // C#, C
    }
}

TEST_F(Generator, SlashChordPlaysItsBassNearThePreviousNote)
{
    auto bass = instrument("Bass", stylekind::Bass);
    TPattern& pattern = addPattern(*bass, 4, 0);
    patternNote(pattern, 0, 90, 36);
    std::unique_ptr<TGenInfo> gen = CreateGenInfo(*emptyStyle(), stylekind::Bass, 0);
    TPart& p = part(2);
    // An A (45) late in bar 1 is the note to stay close to. Of the G keys 31, 43 and 55, 43 is
    // nearest with 2 semitones, so the slash bass lands there.
    p.NoteList.InsertNoteEvent(0, 300, 144, 45, 100, 0, 0, 0, false, nullptr, nullptr, 96);
    melodic(p, *bass, *gen, *bar({"C/G"}), 4, 384);
    const auto notes = noteOns(p.NoteList);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1], (std::pair<std::int32_t, int>{384, 43}));
}

TEST_F(Generator, RepeatedBassNoteIsLengthened)
{
    auto bass = instrument("Bass", stylekind::Bass);
    TPattern& pattern = addPattern(*bass, 4, 0);
    patternNote(pattern, 0, 383, 36);
    std::unique_ptr<TGenInfo> gen = CreateGenInfo(*emptyStyle(), stylekind::Bass, 0);
    TPart& p = part(2);
    auto b = bar({"C"});
    melodic(p, *bass, *gen, *b, 4, 0);
    // This bar repeats the key right after the first note ends at 383, so that note is extended to
    // 384 + 383 = 767 and no second note-on appears. The earlier bar must be generated first.
    melodic(p, *bass, *gen, *b, 4, 384);
    const auto notes = noteOns(p.NoteList);
    ASSERT_EQ(notes.size(), 1u);
    TMsgFind off = p.NoteList.FindNextMsgOfKind(128, notes[0].second, 1);
    ASSERT_TRUE(off);
    EXPECT_EQ(off.Tick, 384 + 383);
}

TEST_F(Generator, ChordInstrumentVoicesTheRootPositionTriadAndIsSilentOnX)
{
    for (const char* chord : {"C", "x"}) {
        TTapeSong s("Chords");
        int index = 0;
        TPart& p = *s.Track(2).AddPart("C", 0, 383, 1, 1, 0, index);
        auto piano = instrument("Piano", stylekind::Chords);
        TPattern& pattern = addPattern(*piano, 4, 0);
        patternNote(pattern, 0, 90, 60, 100, ChordRule);
        std::unique_ptr<TGenInfo> gen = CreateGenInfo(*emptyStyle(), stylekind::Chords, 0);
        // Puts the previous voicing at middle C. The expected 60, 64, 67 rely on it, as another
        // start could give another octave or inversion.
        gen->SavedPosition.fill(60);
        TMelodicChords c;
        TMelodicBar m;
        m.BarCode = 1;
        m.SectionCode = 6;
        auto b = bar({chord});
        GenerateMelodicBar(s, p, m, *gen, c, *piano, 1, *b, *b);
        std::vector<int> keys;
        for (auto [tick, key] : noteOns(p.NoteList))
            keys.push_back(key);
        // All three keys start on tick 0, so their order in the list means nothing.
        std::sort(keys.begin(), keys.end());
        if (std::string(chord) == "C")
            EXPECT_EQ(keys, (std::vector<int>{60, 64, 67}));
        else
            EXPECT_TRUE(keys.empty());
    }
}

TEST_F(Generator, FiveFourAndSixEightBarsEndTheirWalk)
{
    // Slots are the beats of 96 ticks that get music: 5/4 is 480 ticks long but stops at 384, 6/8
    // uses all its 288, and 3/8 uses 96 of its 144.
    for (auto [num, den, slots] : {std::tuple{5, 4, 4}, std::tuple{6, 8, 3}, std::tuple{3, 8, 1}}) {
        TTapeSong s("Meter");
        s.TaktArtList->Init(0, static_cast<std::uint8_t>(num), static_cast<std::uint8_t>(den));
        const std::int32_t barLength = s.TaktArtList->BarToTick(2);
        int index = 0;
        TPart& p = *s.Track(2).AddPart("M", 0, 2 * barLength - 1, 1, 2, 0, index);
        s.ChordList.AddText(0, 0, 0, "C");
        auto style = emptyStyle();
        TStyleInstr& bass = *style->Instruments.Add(instrument("Bass", stylekind::Bass));
        for (int area : {0, 1, 2, 3, 4, 20, 21, 22, 23, 24, 26})
            for (int rhythm : {0, 2}) {
            TPattern& pattern = addPattern(bass, area, rhythm);
            // Five beats, one more than the four slots of 5/4, so that only the generator's limit
            // can keep the fifth beat empty.
            for (int beat = 0; beat < 5; ++beat)
                patternNote(pattern, beat * 96, beat * 96 + 40, 36, 100, ChromaticRule);
        }
        std::unique_ptr<TGenInfo> gen = CreateGenInfo(*style, stylekind::Bass, 0);
        GenerateStylePart(s, p, 0, false, *gen, *style, 0, 1, 2);
        const auto notes = noteOns(p.NoteList);
        // Without this check an empty part would pass the loop below.
        ASSERT_FALSE(notes.empty()) << num << "/" << den;
        for (auto [tick, key] : notes)
            EXPECT_LT(tick % barLength, slots * 96) << num << "/" << den;
    }
}

} // namespace test_single_part_generator
} // namespace
