// Rhythm analysis of a bar: triplets against eighths, swing on and off,
// half-note and quarter triplets, sixteenth triplets in compound meters,
// short values, the layer and drum-map filters, and meters without a beat or
// group grid. Every case runs at 96 and at 480 ticks per quarter.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/layout/bar_notes_fixture.h"
#include "layout/u_BarInfo.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_NotenMap.h"
#include "model/u_TaktArt.h"
#include "layout/u_BarNotes.h"
#include "render/u_RhythmAnalysis.h"

namespace {
namespace test_rhythm_analysis {

namespace {

using bartest::Resolution;

// Marks as the tests write them: "{2,5}".
std::string text(std::uint32_t set)
{
    std::string s = "{";
    for (int m = 0; m < 32; ++m)
        if (set & (1u << m))
            s += (s.size() > 1 ? "," : "") + std::to_string(m);
    return s + "}";
}

// One bar of a part: the part starts at PartStart, the bar two whole notes
// later; notes are written at 96 ticks per quarter relative to the bar.
class RhythmBar {
public:
    RhythmBar(int num, int den, int ppq, bool swing = false, int grouping = 0)
        : m_ppq(ppq)
        , m_info(3, 3)
    {
        const std::uint16_t meter = MakeMeterStyle(static_cast<std::uint8_t>(num), static_cast<std::uint8_t>(den));
        m_info.SetupBar(0, 0, 0, grouping, false, false, -1, -1, meter, barStart(), false, false, false, false);
        ResetBarMarks(m_marks);
        bar.BarInfo = &m_info;
        bar.BarStruct = &m_marks;
        bar.MeterNum = static_cast<std::uint8_t>(num);
        bar.MeterDen = static_cast<std::uint8_t>(den);
        bar.Swing = swing;
        bar.Events = &events;
        bar.PartStart = at(PartStart96);
        bar.BarStart = barStart();
        bar.BarEnd = barStart() + m_info.BarLength;
        bar.ScoreNr = 1;
    }

    [[nodiscard]] std::int32_t at(std::int32_t t96) const { return t96 * m_ppq / 96; }
    [[nodiscard]] std::int32_t barStart() const { return at(PartStart96 + 768); }
    // Event-list tick of a bar position.
    [[nodiscard]] std::int32_t tick(std::int32_t pos96) const { return at(768 + pos96); }

    // A note at a bar position (may start before the bar or end after it).
    void note(std::int32_t start96, std::int32_t length96, int key = 60, int voice = 0)
    {
        TAttributeList attrs;
        if (voice)
            attrs.SetVoice(bar.ScoreNr, voice, false);
        events.AddMsg(tick(start96), 144, static_cast<std::uint8_t>(key), 100, 0, voice ? &attrs : nullptr);
        events.AddMsg(tick(start96 + length96), 128, static_cast<std::uint8_t>(key), 0);
    }
    // Notes one after another from a position.
    void run(std::int32_t start96, std::initializer_list<std::int32_t> lengths96, int key = 60)
    {
        for (std::int32_t l : lengths96) {
            note(start96, l, key);
            start96 += l;
        }
    }

    void analyse() { AnalyseBar(bar, TickerRes.Sixteenth); }

    [[nodiscard]] std::string beat(int b) const { return text(m_marks.BeatMarks[b]); }
    [[nodiscard]] std::string group(int g) const { return text(m_marks.GroupMarks[g]); }
    [[nodiscard]] std::string whole() const { return text(m_marks.BarMarks); }
    [[nodiscard]] std::string beats(int n) const
    {
        std::string s;
        for (int b = 0; b < n; ++b)
            s += beat(b);
        return s;
    }

    static constexpr std::int32_t PartStart96 = 384;
    TRhythmBar bar;
    TMidiCounterColl events;
    TBarStructObject& marks() { return m_marks; }
    const TBarInfoObject& info() const { return m_info; }

private:
    int m_ppq;
    TBarInfoObject m_info;
    TBarStructObject m_marks;
};

class RhythmAnalysis : public ::testing::TestWithParam<int> {
protected:
    [[nodiscard]] int ppq() const { return GetParam(); }
    Resolution m_resolution{GetParam()};
};

} // namespace

TEST(RhythmMarks, ResetSetsEveryBeatAndEveryGroup)
{
    TBarStructObject m;
    for (auto& b : m.BeatMarks)
        b = 0x400;
    for (auto& g : m.GroupMarks)
        g = 0x8000;
    m.BarMarks = 0x4000;
    ResetBarMarks(m);
    // The last beats of 10/4 to 12/4 as well: marks of an earlier pass
    // never reach the next one.
    for (auto b : m.BeatMarks)
        EXPECT_EQ(b, 1u);
    for (auto g : m.GroupMarks)
        EXPECT_EQ(g, 1u);
    EXPECT_EQ(m.BarMarks, 1u);
}

TEST(RhythmMarks, CoarseResolutionKeepsTheMarks)
{
    // At 4 ticks per quarter there are no sixteenth triplets: nothing is
    // classified and nothing raises.
    Resolution coarse(4);
    RhythmBar b(4, 4, 4);
    b.run(0, {96, 32, 32, 32, 48, 48, 96});
    EXPECT_NO_THROW(b.analyse());
    EXPECT_EQ(b.beats(4), "{0}{0}{0}{0}");
    EXPECT_EQ(b.whole(), "{0}");
}

TEST_P(RhythmAnalysis, EighthTripletsOnTheSecondBeat)
{
    RhythmBar b(4, 4, ppq());
    b.run(0, {96, 32, 32, 32, 96, 96});
    b.analyse();
    EXPECT_EQ(b.beats(4), "{0}{10}{0}{0}");
    EXPECT_EQ(b.group(0), "{15}");
    EXPECT_EQ(b.group(1), "{15}");
    EXPECT_EQ(b.whole(), "{15}");
}

TEST_P(RhythmAnalysis, TripletsAgainstEighthsInTheOtherBeats)
{
    // Eighths on beats 1 and 3, a triplet on beat 2, a triplet and an
    // eighth pair again on beat 4.
    RhythmBar b(4, 4, ppq());
    b.run(0, {48, 48, 32, 32, 32, 48, 48, 32, 32, 32});
    b.analyse();
    EXPECT_EQ(b.beats(4), "{11}{10}{11}{10}");
}

TEST_P(RhythmAnalysis, SwingWritesTripletFiguresAsEighths)
{
    // A quarter and an eighth of a triplet on beat 2: plain eighths with
    // swing, a triplet without.
    for (bool swing : {true, false}) {
        RhythmBar b(4, 4, ppq(), swing);
        b.note(0, 96);
        b.note(96, 64);
        b.note(160, 32);
        b.note(192, 192);
        b.analyse();
        EXPECT_EQ(b.beat(1), swing ? "{11}" : "{10}") << swing;
        EXPECT_EQ(b.group(0), "{15}") << swing;
    }
    // A full triplet with swing stays a triplet.
    RhythmBar t(4, 4, ppq(), true);
    t.run(96, {32, 32, 32});
    t.analyse();
    EXPECT_EQ(t.beat(1), "{10}");
}

TEST_P(RhythmAnalysis, HalfNoteTriplets)
{
    RhythmBar b(4, 4, ppq());
    b.run(0, {128, 128, 128});
    b.analyse();
    EXPECT_EQ(b.whole(), "{14}");
    EXPECT_EQ(b.group(0), "{14}");
    EXPECT_EQ(b.group(1), "{14}");
    // In 2/2 the same; in 6/8 and 3/4 never.
    RhythmBar c(2, 2, ppq());
    c.run(0, {128, 128, 128});
    c.analyse();
    EXPECT_EQ(c.whole(), "{14}");
    RhythmBar d(3, 4, ppq());
    d.run(0, {128, 128, 32});
    d.analyse();
    EXPECT_NE(d.whole(), "{14}");
}

TEST_P(RhythmAnalysis, QuarterTripletsInAHalfNoteGroup)
{
    RhythmBar b(4, 4, ppq());
    b.run(0, {64, 64, 64, 96, 96});
    b.analyse();
    EXPECT_EQ(b.group(0), "{13}");
    EXPECT_EQ(b.group(1), "{15}");
    EXPECT_EQ(b.beats(2), "{0}{0}");

    // The same group starting a later half: the group's start note does not
    // mark it, the triplet inside does.
    RhythmBar c(4, 4, ppq());
    c.run(0, {192, 64, 64, 64});
    c.analyse();
    EXPECT_EQ(c.group(1), "{13}");

    // With swing, a long note on the second quarter triplet: plain eighths.
    RhythmBar s(4, 4, ppq(), true);
    s.note(0, 64);
    s.note(64, 128);
    s.note(192, 192);
    s.analyse();
    EXPECT_EQ(s.beat(0), "{11}");
    EXPECT_EQ(s.group(0), "{15}");
    // Without swing the group is written in quarter triplets.
    RhythmBar n(4, 4, ppq(), false);
    n.note(0, 64);
    n.note(64, 128);
    n.note(192, 192);
    n.analyse();
    EXPECT_EQ(n.group(0), "{13}");
}

TEST_P(RhythmAnalysis, NoteOffsDecideTriplets)
{
    // A half-triplet note, then a short note ending on the second half of
    // the bar before the next starts: the first beats are eighth triplets,
    // not half-note triplets. (Keys chosen so that the note-off comes first
    // at its tick, as the event list orders higher keys first.)
    RhythmBar b(4, 4, ppq());
    b.note(0, 128, 60);
    b.note(128, 64, 72);
    b.note(192, 192, 65);
    b.analyse();
    EXPECT_EQ(b.whole(), "{15}");
    EXPECT_EQ(b.group(0), "{15}");
    EXPECT_EQ(b.beats(2), "{0}{10}");

    // A quarter triplet followed too early by the next note: the beat is
    // written in eighth triplets, or with swing in eighths.
    for (bool swing : {false, true}) {
        RhythmBar c(4, 4, ppq(), swing);
        c.note(0, 64, 60);
        c.note(64, 32, 72);
        c.note(96, 96, 64);
        c.note(192, 192, 65);
        c.analyse();
        EXPECT_EQ(c.beat(0), swing ? "{11}" : "{10}") << swing;
        EXPECT_EQ(c.group(0), "{15}") << swing;
    }

    // Quarter triplets, then a triplet eighth ending in the second beat:
    // the second beat alone is written in triplets.
    RhythmBar d(4, 4, ppq());
    d.note(0, 64, 60);
    d.note(64, 64, 62);
    d.note(128, 32, 72);
    d.note(160, 32, 65);
    d.note(192, 192, 67);
    d.analyse();
    EXPECT_EQ(d.beats(2), "{0}{10}");
    EXPECT_EQ(d.group(0), "{15}");
}

TEST_P(RhythmAnalysis, SixteenthTripletsInCompoundMeters)
{
    // 6/8: the third eighth of the first beat in sixteenth triplets.
    RhythmBar b(6, 8, ppq());
    b.run(0, {48, 48, 16, 16, 16, 144});
    b.analyse();
    const std::uint32_t first = b.marks().BeatMarks[0];
    EXPECT_TRUE(first & (1u << 5)) << b.beat(0);
    EXPECT_TRUE(first & (1u << 2)) << b.beat(0);
    EXPECT_FALSE(first & (1u << 3)) << b.beat(0);
    EXPECT_EQ(b.beat(1), "{11}");
    // The second eighth instead: marks 4 and 2.
    RhythmBar c(6, 8, ppq());
    c.run(0, {48, 16, 16, 16, 48, 144});
    c.analyse();
    EXPECT_TRUE(c.marks().BeatMarks[0] & (1u << 4)) << c.beat(0);
    EXPECT_TRUE(c.marks().BeatMarks[0] & (1u << 2)) << c.beat(0);
    // In 4/4 the first eighth of beat 2.
    RhythmBar d(4, 4, ppq());
    d.run(0, {96, 16, 16, 16, 48, 192});
    d.analyse();
    EXPECT_EQ(d.beat(1), "{2,3}");
}

TEST_P(RhythmAnalysis, ShortValues)
{
    // Sixteenths on beat 1 and a dotted figure on beat 3.
    RhythmBar b(4, 4, ppq());
    b.run(0, {24, 24, 24, 24, 96, 72, 24, 96});
    b.analyse();
    EXPECT_TRUE(b.marks().BeatMarks[0] & (1u << 9)) << b.beat(0);
    EXPECT_FALSE(b.marks().BeatMarks[0] & (1u << 10)) << b.beat(0);
    EXPECT_TRUE(b.marks().BeatMarks[2] & (1u << 9)) << b.beat(2);
    EXPECT_EQ(b.beat(1), "{0}");
    // Eighths only: no short values.
    RhythmBar e(4, 4, ppq());
    e.run(0, {48, 48, 48, 48, 48, 48, 48, 48});
    e.analyse();
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(e.marks().BeatMarks[k] & (1u << 9)) << k;
}

TEST_P(RhythmAnalysis, TwelveEightAndCompoundRule)
{
    // 12/8 eighths: every beat plain.
    RhythmBar b(12, 8, ppq());
    b.run(0, {48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48});
    b.analyse();
    EXPECT_EQ(b.beats(4), "{11}{11}{11}{11}");

    // A first group marked for quarter triplets turns a compound bar into
    // triplets, and x/8 bars into short values; other numerators are left
    // alone.
    struct Case {
        int num, den;
        const char* beats;
        const char* firstGroup;
        const char* lastGroup;
    } cases[] = {
        {6, 8, "{9}{9}{0}{0}", "{15}", "{15}"},
        {9, 8, "{9}{9}{9}{0}", "{15}", "{15}"},
        {3, 4, "{10}{10}{10}{0}", "{15}", "{15}"},
        {6, 4, "{10}{10}{10}{10}", "{15}", "{15}"},
        {4, 4, "{0}{0}{0}{0}", "{13}", "{0}"},
        {2, 4, "{0}{0}{0}{0}", "{13}", "{0}"},
    };
    for (const Case& k : cases) {
        RhythmBar c(k.num, k.den, ppq());
        c.marks().GroupMarks[0] = 1u << 13;
        c.analyse();
        EXPECT_EQ(c.beats(4), k.beats) << k.num << "/" << k.den;
        EXPECT_EQ(c.group(0), k.firstGroup) << k.num << "/" << k.den;
        EXPECT_EQ(c.group(4), k.lastGroup) << k.num << "/" << k.den;
    }
}

TEST_P(RhythmAnalysis, PickupNoteBeforeTheBarAndTheBarStart)
{
    // A note at the bar start is not classified; a note tied in from the
    // previous bar only counts with its note-off.
    RhythmBar b(4, 4, ppq());
    b.note(-96, 128); // ends on the first triplet eighth of beat 1
    b.run(32, {32, 32});
    b.note(96, 288);
    b.analyse();
    EXPECT_EQ(b.beat(0), "{10}");
    // Only events inside the bar: a triplet of the next bar does not mark
    // this one.
    RhythmBar c(4, 4, ppq());
    c.note(0, 384);
    c.run(384 + 96, {32, 32, 32});
    c.analyse();
    EXPECT_EQ(c.beats(4), "{0}{0}{0}{0}");
    EXPECT_EQ(c.whole(), "{0}");
}

TEST_P(RhythmAnalysis, OnlyTheLayersNotesCount)
{
    // A triplet in voice 2 leaves layer 1 (code 0) alone and marks layer 2.
    for (int layer : {0, 1}) {
        RhythmBar b(4, 4, ppq());
        b.bar.LayerCode = layer;
        b.note(0, 384, 72);
        b.note(96, 32, 60, 1);
        b.note(128, 32, 62, 1);
        b.note(160, 32, 64, 1);
        b.analyse();
        EXPECT_EQ(b.beat(1), layer == 1 ? "{10}" : "{0}") << layer;
    }
    // Voice 5 on a one-staff system belongs to layer code 1 too.
    RhythmBar one(4, 4, ppq());
    one.bar.LayerCode = 1;
    one.note(96, 32, 60, 5);
    one.note(128, 32, 62, 5);
    one.analyse();
    EXPECT_EQ(one.beat(1), "{10}");
    one.bar.OneStaff = false;
    ResetBarMarks(one.marks());
    one.analyse();
    EXPECT_EQ(one.beat(1), "{0}");
}

TEST_P(RhythmAnalysis, DrumMapCountsOnlyMappedKeys)
{
    TNotenMap map;
    auto snare = std::make_unique<TMapValue>(); // a snare mapped, the hi-hat (42) not
    snare->Key = 38;
    map.Maps.Add(std::move(snare));
    RhythmBar b(4, 4, ppq());
    b.bar.DrumMap = true;
    b.bar.NoteMap = &map;
    b.note(96, 8, 42);
    b.note(128, 8, 42);
    b.note(160, 8, 42);
    b.analyse();
    EXPECT_EQ(b.beat(1), "{0}");
    EXPECT_EQ(b.whole(), "{0}");
    b.note(96, 8, 38);
    b.note(160, 8, 38);
    ResetBarMarks(b.marks());
    b.analyse();
    EXPECT_EQ(b.beat(1), "{10}");
}

TEST_P(RhythmAnalysis, MetersWithoutAGridReadAndWriteNoMarks)
{
    // x/16, 13/8, the groups of 5/2, 6/2 and 12/4, 13/4 and 7/2: an index
    // past the grid reads no marks and writes none, and nothing raises.
    struct Meter {
        int num, den;
    } meters[] = {{3, 16}, {7, 16}, {13, 8}, {5, 2}, {6, 2}, {12, 4}, {13, 4}, {7, 2}, {3, 1}, {15, 8}, {1, 2}};
    for (const Meter& mt : meters) {
        RhythmBar b(mt.num, mt.den, ppq());
        const std::int32_t len96 = b.info().BarLength * 96 / ppq();
        // Triplets, sixteenths and odd ticks all over the bar.
        for (std::int32_t t = 16; t + 16 <= len96; t += 40)
            b.note(t, 16, 60 + static_cast<int>(t % 12));
        b.note(len96 - 8, 32, 50);
        EXPECT_NO_THROW(b.analyse()) << mt.num << "/" << mt.den;
        for (int k = 0; k < 12; ++k) {
            // A beat past the grid keeps the mark it started with.
            if (b.info().BeatLengths[static_cast<std::size_t>(k)] == 0 && k >= 9) {
                EXPECT_EQ(b.marks().BeatMarks[k], 1u) << mt.num << "/" << mt.den << " beat " << k;
            }
            EXPECT_EQ(b.marks().BeatMarks[k] >> 16, 0u);
        }
    }
    // 13/8 has no grid: every beat set keeps its start.
    RhythmBar t(13, 8, ppq());
    t.run(0, {32, 32, 32, 24, 24});
    t.analyse();
    EXPECT_EQ(t.beats(9), "{0}{0}{0}{0}{0}{0}{0}{0}{0}");
    EXPECT_EQ(t.whole(), "{15}");
}

TEST_P(RhythmAnalysis, RandomBarsStayInRange)
{
    std::mt19937 rng(26);
    const int nums[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15};
    const int dens[] = {1, 2, 4, 8, 16};
    for (int round = 0; round < 200; ++round) {
        const int num = nums[rng() % std::size(nums)];
        const int den = dens[rng() % std::size(dens)];
        RhythmBar b(num, den, ppq(), rng() % 2 == 0, static_cast<int>(rng() % 3));
        b.bar.DrumMap = rng() % 4 == 0;
        const std::int32_t len96 = b.info().BarLength * 96 / ppq();
        std::int32_t t = -static_cast<std::int32_t>(rng() % 48);
        while (t < len96) {
            const std::int32_t l = 4 + static_cast<std::int32_t>(rng() % 140);
            b.note(t, l, 40 + static_cast<int>(rng() % 40), rng() % 5 == 0 ? 1 : 0);
            t += 1 + static_cast<std::int32_t>(rng() % 100);
        }
        ASSERT_NO_THROW(b.analyse()) << num << "/" << den;
        for (auto m : b.marks().BeatMarks)
            EXPECT_EQ(m >> 16, 0u);
        for (auto m : b.marks().GroupMarks)
            EXPECT_EQ(m >> 16, 0u);
    }
}

TEST_P(RhythmAnalysis, PositionsKeepTripletsAndRoundTheRest)
{
    RhythmBar b(4, 4, ppq());
    const std::int32_t sixteenth = TickerRes.Sixteenth;
    struct Case {
        std::int32_t pos96, expect96;
    } cases[] = {{32, 32}, {16, 16}, {23, 24}, {25, 24}, {12, 0}, {36, 48}, {370, 360}, {380, 384}};
    for (const Case& c : cases)
        EXPECT_EQ(AnalysisPosition(b.bar, b.tick(c.pos96), sixteenth), b.at(c.expect96)) << c.pos96;
    EXPECT_EQ(AnalysisPosition(b.bar, b.tick(-16), sixteenth), b.at(-16));
    EXPECT_EQ(AnalysisPosition(b.bar, b.tick(5), 0), b.at(5));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, RhythmAnalysis, ::testing::Values(96, 480), bartest::ppqName);

} // namespace test_rhythm_analysis
} // namespace
