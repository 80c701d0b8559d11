// The harmoniser: the degree table, the harmony voices below a melody over
// the song's chords, note ends cut before the next note, the chord in force
// just before a note ends, and the leap rule of the second variant.
#include <gtest/gtest.h>

#include "accompaniment/u_Harmoniser.h"
#include "accompaniment_fixture.h"
#include "model/u_MidiCounterColl.h"

namespace {
namespace test_harmoniser {

using namespace accfix;

class Harmoniser : public ::testing::Test {
protected:
    TPart& melody(std::initializer_list<std::tuple<std::int32_t, std::int32_t, int>> notes, TTapeSong& s)
    {
        int index = 0;
        TPart& p = *s.Track(2).AddPart("M", 0, 4 * 384 - 1, 1, 4, 0, index);
        for (auto [on, off, key] : notes)
            p.NoteList.InsertNoteEvent(on, off, 144, key, 100, 0, 0, 0, false, nullptr, nullptr, 96);
        return p;
    }
    // The harmony keys added at a tick (the melody key left out).
    static std::vector<int> harmonyAt(const TPart& p, std::int32_t tick, int melodyKey)
    {
        std::vector<int> keys;
        for (auto [t, key] : noteOns(p.NoteList))
            if (t == tick && key != melodyKey)
                keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    static int typeOf(const char* chord)
    {
        TStrCounterColl list;
        list.AddText(0, 0, 0, chord);
        return ParseChordList(list)[0].Type;
    }
    TTapeSong song{"Melody"};
};

TEST_F(Harmoniser, DegreeTable)
{
    struct Row {
        int Interval, Type, D, J;
    };
    const Row rows[] = {{0, 1, 1, 0},  {1, 4, 2, 0},   {1, 1, 2, -1}, {2, 1, 2, 0},  {2, 2, 2, 1},  {3, 3, 3, 0},
                        {3, 1, 2, 1},  {4, 3, 3, 1},   {4, 1, 3, 0},  {5, 5, 4, -1}, {5, 1, 4, 0},  {6, 5, 4, 0},
                        {6, 8, 5, 0},  {6, 1, 4, 1},   {7, 8, 5, 1},  {7, 16, 5, -1}, {7, 1, 5, 0}, {8, 14, 5, 0},
                        {8, 4, 6, 0},  {8, 1, 6, -1},  {9, 4, 6, 1},  {9, 1, 6, 0},  {10, 1, 7, -1}, {10, 2, 7, 0},
                        {11, 5, 7, 0}, {11, 2, 7, -1}};
    for (const Row& r : rows) {
        int d = 0, j = 0;
        MelodyDegree(60 + r.Interval, 0, r.Type, d, j);
        EXPECT_EQ(d, r.D) << r.Interval << " " << r.Type;
        EXPECT_EQ(j, r.J) << r.Interval << " " << r.Type;
        // The root may lie anywhere: only the interval counts.
        MelodyDegree(60 + r.Interval + 7, 7, r.Type, d, j);
        EXPECT_EQ(d, r.D);
    }
}

TEST_F(Harmoniser, OneVoiceOverCMajorPutsCBelowE)
{
    song.ChordList.AddText(0, 0, 0, "C");
    TPart& p = melody({{0, 90, 64}}, song);
    EXPECT_EQ(HarmonisePart(song, p, 1, 1, 0, 0), 1);
    EXPECT_EQ(harmonyAt(p, 0, 64), (std::vector<int>{60}));
    TMsgFind off = p.NoteList.FindNextMsgOfKind(128, 60, 1);
    ASSERT_TRUE(off);
    EXPECT_EQ(off.Tick, 90);
    TMsgFind on = p.NoteList.FindNextMsgOfKind(144, 60, 0);
    EXPECT_EQ(on.Msg->Data2, 80);
}

TEST_F(Harmoniser, TwoVoicesUnderANonChordToneTakeClassesFourAndSix)
{
    song.ChordList.AddText(0, 0, 0, "C");
    ASSERT_EQ(typeOf("C"), 1);
    TPart& p = melody({{0, 90, 62}}, song);
    (void)HarmonisePart(song, p, 2, 1, 0, 0);
    // D is degree 2: a fifth (G) and a third (E) of C below it.
    EXPECT_EQ(harmonyAt(p, 0, 62), (std::vector<int>{52, 55}));
}

TEST_F(Harmoniser, NoteCutShortByTheNextNoteKeepsItsHarmonyA64thBeforeIt)
{
    song.ChordList.AddText(0, 0, 0, "C");
    TPart& p = melody({{0, 380, 64}, {192, 380, 67}}, song);
    (void)HarmonisePart(song, p, 1, 1, 0, 0);
    TMsgFind off = p.NoteList.FindNextMsgOfKind(128, 60, 1);
    ASSERT_TRUE(off);
    EXPECT_EQ(off.Tick, 192 - 6);
}

TEST_F(Harmoniser, TheChordASixteenthBeforeTheEndDecides)
{
    TTapeSong late("Late"), early("Early");
    late.ChordList.AddText(0, 0, 0, "C");
    late.ChordList.AddText(192 - 24, 0, 0, "G");
    early.ChordList.AddText(0, 0, 0, "G");
    TPart& a = melody({{0, 192, 64}}, late);
    TPart& b = melody({{0, 192, 64}}, early);
    (void)HarmonisePart(late, a, 1, 1, 0, 0);
    (void)HarmonisePart(early, b, 1, 1, 0, 0);
    EXPECT_EQ(harmonyAt(a, 0, 64), harmonyAt(b, 0, 64));
    EXPECT_NE(harmonyAt(a, 0, 64), (std::vector<int>{60}));
}

TEST_F(Harmoniser, SecondVariantTakesTheSixthClassAfterAnUpwardLeap)
{
    for (int variant : {1, 2}) {
        TTapeSong s("Leap");
        s.ChordList.AddText(0, 0, 0, "C");
        TPart& p = melody({{0, 90, 60}, {96, 186, 65}}, s);
        (void)HarmonisePart(s, p, 1, variant, 0, 0);
        // F is degree 4: class 2 gives degree 2 (D), class 5 degree 6.
        EXPECT_EQ(harmonyAt(p, 96, 65), (std::vector<int>{variant == 1 ? 62 : 55})) << variant;
    }
    // Without a chord, and with variant 3 of one voice, nothing is added.
    TTapeSong none("None");
    TPart& p = melody({{0, 90, 64}}, none);
    EXPECT_EQ(HarmonisePart(none, p, 1, 1, 0, 0), 0);
    song.ChordList.AddText(0, 0, 0, "C");
    TPart& q = melody({{0, 90, 64}}, song);
    EXPECT_EQ(HarmonisePart(song, q, 1, 3, 0, 0), 0);
}

TEST_F(Harmoniser, ThreeVoicesWithOctaveLowerVariants)
{
    song.ChordList.AddText(0, 0, 0, "C");
    TPart& p = melody({{0, 90, 72}}, song);
    (void)HarmonisePart(song, p, 3, 3, 0, 0);
    // C is degree 1: classes 1, 3, 5, the first the sixth (A) in place of
    // the major seventh; the first and third an octave lower.
    EXPECT_EQ(harmonyAt(p, 0, 72), (std::vector<int>{52, 57, 67}));
}

} // namespace test_harmoniser
} // namespace
