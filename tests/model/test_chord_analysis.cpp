// Chord function analysis over chord lists, as the accompaniment callers
// run it: classes written back, previous entry updated by the pair rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/u_ChordAnalysis.h"

namespace {
namespace test_chord_analysis {

namespace {

struct Result {
    std::vector<int> classes;
    std::int32_t key = UnknownKey, candidate = UnknownKey;
};

// The callers' loop: classes in order, the previous entry takes the class
// its record holds after the pair rule.
Result analyse(const std::vector<std::string>& texts)
{
    // Marking the first previous record invalid tells the classifier that there is no earlier
    // chord to pair with. The key and candidate in res stay alive across all texts, so what one
    // chord settles is the starting point for the next.
    Result res;
    RChordRec previous;
    previous.Invalid = true;
    int previousIndex = -1;
    for (const auto& t : texts) {
        RChordRec current;
        if (!ClassifyChordSymbol(t, res.key, res.candidate, false, previous, current)) {
            // An unparsed text gets its own entry, so classes stays aligned with texts. Skipping
            // the rest leaves previous in place, and the next chord pairs across the gap.
            res.classes.push_back(UnparsedChordClass);
            continue;
        }
        res.classes.push_back(current.Class);
        // A chord's class is final only after its successor has been seen: Dm7 is pushed as 7 and
        // turns into 3 when G7 arrives. The write must come before previous is overwritten below.
        // The saved index is needed because an unparsed entry may lie between the two chords.
        if (previousIndex >= 0)
            res.classes[static_cast<std::size_t>(previousIndex)] = previous.Class;
        previous = current;
        previousIndex = static_cast<int>(res.classes.size()) - 1;
    }
    return res;
}

RChordRec chord(const char* text)
{
    // Parsing rewrites the string it is given, so it works on a local copy and text stays intact
    // for the failure message. A failed parse is only recorded; the record is still returned.
    RChordRec r;
    std::string s = text;
    EXPECT_TRUE(ParseChordSymbol(r, s, false)) << text;
    return r;
}

} // namespace

TEST(ChordAnalysis, TwoFiveOne)
{
    std::int32_t k1 = UnknownKey, k2 = UnknownKey;
    RChordRec prev;
    prev.Invalid = true;
    RChordRec cur;
    ASSERT_TRUE(ClassifyChordSymbol("Dm7", k1, k2, false, prev, cur));
    EXPECT_EQ(cur.Class, 7);
    EXPECT_EQ(k1, UnknownKey);
    // Dm7 on its own is read as a sixth degree, nine semitones above the tonic: 2 - 9 = -7, which
    // wraps to 5. That is only a candidate, so k1 stays unknown.
    EXPECT_EQ(k2, 5); // F
    prev = cur;
    ASSERT_TRUE(ClassifyChordSymbol("G7", k1, k2, false, prev, cur));
    EXPECT_EQ(prev.Class, 3); // Dm7 becomes the second degree
    EXPECT_EQ(cur.Class, 6);
    // G7 as a fifth degree gives 7 - 7 = 0, and Dm7 also fits C as its second degree, so the pair
    // settles the key.
    EXPECT_EQ(k1, 0);
    prev = cur;
    ASSERT_TRUE(ClassifyChordSymbol("C", k1, k2, false, prev, cur));
    EXPECT_EQ(cur.Class, 1);
    EXPECT_EQ(k1, 0);
    EXPECT_EQ(k2, 0);

    const Result r = analyse({"Dm7", "G7", "C"});
    EXPECT_EQ(r.classes, (std::vector<int>{3, 6, 1}));
}

TEST(ChordAnalysis, MinorPairAWholeStepApart)
{
    // The minor triads of a major key stand on its second, third and sixth degrees, and only the
    // second and third are two semitones apart. D and E therefore point to C alone.
    RChordRec p = chord("Dm"), c = chord("Em");
    EXPECT_EQ(KeyFromChordPair(p, c), 0);
    EXPECT_EQ(p.Class, 3);
    EXPECT_EQ(c.Class, 4);
}

TEST(ChordAnalysis, DiminishedGivesNoKey)
{
    for (const char* other : {"C", "Am", "G7", "Fj7"}) {
        // Both positions are tried, since either chord of a pair could be the diminished one.
        // Records are made afresh for each call because KeyFromChordPair writes their classes.
        RChordRec p = chord("H0"), c = chord(other);
        EXPECT_EQ(KeyFromChordPair(p, c), UnknownKey) << other;
        RChordRec p2 = chord(other), c2 = chord("C#0");
        EXPECT_EQ(KeyFromChordPair(p2, c2), UnknownKey) << other;
    }
}

TEST(ChordAnalysis, UnparsableTextChangesNothing)
{
    // Keys and records start with real values, so that a stray write by a failing call would show.
    std::int32_t k1 = 0, k2 = 5;
    RChordRec prev = chord("G7");
    const RChordRec before = prev;
    RChordRec cur = chord("Am");
    EXPECT_FALSE(ClassifyChordSymbol("Gm b9", k1, k2, false, prev, cur));
    EXPECT_FALSE(ClassifyChordSymbol("x", k1, k2, false, prev, cur));
    EXPECT_EQ(k1, 0);
    EXPECT_EQ(k2, 5);
    EXPECT_EQ(prev.Class, before.Class);
    EXPECT_EQ(prev.Root, before.Root);
    EXPECT_EQ(cur.Root, 9);

    const Result r = analyse({"Dm7", "??", "G7", "C"});
    EXPECT_EQ(r.classes, (std::vector<int>{3, 99, 6, 1}));
}

TEST(ChordAnalysis, MajorSeventhByItsDegree)
{
    // Chosen rule: 5 on the fourth degree of a known key, else 1.
    EXPECT_EQ(ChordClassInKey(chord("Fj7"), 0), 5);
    EXPECT_EQ(ChordClassInKey(chord("Cj7"), 0), 1);
    EXPECT_EQ(ChordClassInKey(chord("Cj7"), 7), 5);
    EXPECT_EQ(ChordClassInKey(chord("Fj7"), UnknownKey), 1);
    EXPECT_EQ(ChordClassInKey(chord("Ebj7"), 0), 1);
    // F is two semitones above key 3, not on its fourth degree, so here the sharp eleventh brings
    // the 5.
    EXPECT_EQ(ChordClassInKey(chord("Fj7#11"), 3), 5);
}

TEST(ChordAnalysis, ProvisionalClasses)
{
    struct Case {
        const char* text;
        std::int32_t key;
        int cls;
    };
    // These are classes for a chord seen without neighbours, and they may differ from what
    // FitChordToKey settles on: in C, a plain C is 6 here but 1 there, and Em is 0 here but 4
    // there.
    const Case cases[] = {
        {"Hm7b5", 0, 8},  {"H0", 0, 15},  {"Dm#9", 0, 4},   {"Am", UnknownKey, 7}, {"Dm", 0, 3},
        {"Em", 0, 0},     {"Em9", 0, 3},  {"Am", 0, 7},     {"Fm", 0, 3},          {"G7b9", 0, 10},
        {"G7#9", 0, 13},  {"G7#11", 0, 11}, {"G7", 0, 6},   {"Gsus", UnknownKey, 6}, {"G", UnknownKey, 1},
        {"F", 0, 5},      {"C6", 0, 5},   {"C", 0, 6},      {"Fsus", 0, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChordClassInKey(chord(c.text), c.key), c.cls) << c.text << " in " << c.key;
}

TEST(ChordAnalysis, AlterationsAndFit)
{
    RChordRec c = chord("C7#5b9");
    ApplyAlterationClass(c);
    EXPECT_EQ(c.Class, 12); // the sharp fifth comes after the ninth
    c = chord("C7b13");
    ApplyAlterationClass(c);
    EXPECT_EQ(c.Class, 10);

    struct Case {
        const char* text;
        std::int32_t key;
        bool fits;
        int cls;
    };
    const Case cases[] = {
        {"Dm7", 0, true, 3},  {"Em", 0, true, 4},    {"Em9", 0, false, 0}, {"Am", 0, true, 7},
        {"Hm7b5", 0, true, 8}, {"Hm", 0, false, 0},  {"C", 0, true, 1},    {"Cj7", 0, true, 1},
        {"C7", 0, false, 0},  {"F6", 0, true, 5},    {"F7", 0, false, 0},  {"G", 0, false, 0},
        {"D", 0, false, 0},   {"H0", 0, false, 0},   {"C", UnknownKey, false, 0},
    };
    for (const Case& k : cases) {
        RChordRec r = chord(k.text);
        EXPECT_EQ(FitChordToKey(r, k.key), k.fits) << k.text;
        // The class is compared only for chords that fit, as a refused chord may have its class
        // written all the same. The 0 in the refused rows is just a filler.
        if (k.fits) {
            EXPECT_EQ(r.Class, k.cls) << k.text;
        }
    }
    // On the fifth degree only the alterations speak.
    RChordRec g = chord("G7b9");
    EXPECT_FALSE(FitChordToKey(g, 0));
    EXPECT_EQ(g.Class, 10);
}

TEST(ChordAnalysis, KeyFromClass)
{
    RChordRec a = chord("Am");
    a.Class = 7;
    EXPECT_EQ(KeyFromChordClass(UnknownKey, a), 0);
    // The key passed in does not sway the result: A as a sixth degree gives 9 - 9 = 0 with key 5
    // as well.
    EXPECT_EQ(KeyFromChordClass(5, a), 0);
    RChordRec d = chord("D7");
    d.Class = 6;
    EXPECT_EQ(KeyFromChordClass(UnknownKey, d), 7);
    RChordRec cb = chord("Cb");
    cb.Class = 1;
    // Cb has root -1, so the result must be wrapped into 0 to 11 after the offset is taken off.
    EXPECT_EQ(KeyFromChordClass(UnknownKey, cb), 11);
    EXPECT_EQ(ChordClassOffset(99), 0);
}

TEST(ChordAnalysis, LongerProgressions)
{
    // Am Dm G7 C Am F G C: the key C is found at the second chord and
    // every chord settles on its degree.
    const Result r = analyse({"Am", "Dm", "G7", "C", "Am", "F", "G", "C"});
    EXPECT_EQ(r.key, 0);
    EXPECT_EQ(r.candidate, 0);
    EXPECT_EQ(r.classes, (std::vector<int>{7, 3, 6, 1, 7, 5, 6, 1}));
}

} // namespace test_chord_analysis
} // namespace
