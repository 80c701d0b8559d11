/*
 * Checks a meter map, a list of fields that each hold a time signature from a begin tick on, and
 * its conversions between ticks, bars and beats. The map keeps a search index and a stepping
 * cursor, so Reference answers the same questions by plain walks and expectSameAsReference
 * compares the two over a span of ticks and bars. Several cases edit the fields after a conversion
 * and compare again, to catch answers from stale state. Others pin down rounding, renumbering,
 * range errors, empty maps and the binary and text forms. A quarter has 96 ticks unless a case
 * sets another resolution, so a 4/4 bar has 384.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Zor_Lib/Zor_FILE.h"
#include "model/u_TaktArt.h"

namespace {
namespace test_taktart {

namespace {

// Both parts are cut to a byte, so they must lie in 0 to 255; 300 would wrap to 44. Zero passes
// through unchanged, and some cases rely on that.
constexpr std::uint16_t M(int num, int den) { return MakeMeterStyle(static_cast<std::uint8_t>(num), static_cast<std::uint8_t>(den)); }

// The designed linear walks, written out plainly, to hold the fast searches
// against.
struct Reference {
    // Held by reference, so the map must outlive this object, and edits to its fields show in the
    // next walk.
    const TTaktArtListe& map;

    // Runs through the whole list without stopping, so when begin ticks are out of order the later
    // entry wins, not the nearest begin. A tick before every field gets the first one. The callers
    // read through the result, so the map must hold at least one field.
    const TTaktArtFeld* lastBeginAtOrBefore(std::int32_t tick) const
    {
        const TTaktArtFeld* found = map.First();
        for (const auto& f : map)
            if (f->beginC <= tick)
                found = f.get();
        return found;
    }
    void tickToBar(std::int32_t tick, std::int32_t& bar, std::int32_t& start) const
    {
        const TTaktArtFeld* f = lastBeginAtOrBefore(tick);
        // The cast cuts toward zero and does not floor: in a 4/4 field from tick 0 with FirstNum
        // 1, tick -500 gives -1.3, so n = -1, bar 0 and start -384.
        auto n = static_cast<std::int64_t>(static_cast<double>(tick - f->beginC) / f->BarLength);
        start = static_cast<std::int32_t>(f->beginC + n * f->BarLength);
        bar = static_cast<std::int32_t>(f->FirstNum + n);
    }
    void barBeat(std::int32_t tick, std::int32_t& bar, std::int32_t& beat, std::int32_t& inBeat) const
    {
        // Unlike tickToBar, this tests both ends of a field and takes the first match. A tick that
        // no field covers, such as one before the map, is counted from the last field, and d is
        // then negative if that field begins later.
        const TTaktArtFeld* f = map.Last();
        for (const auto& g : map)
            if (g->beginC <= tick && tick <= g->endC) {
                f = g.get();
                break;
            }
        const std::int32_t u = map.BeatUnit(f->Denominator());
        const std::int32_t d = tick - f->beginC;
        bar = d / f->BarLength + f->FirstNum;
        // Beats count from 1, ticks within the beat from 0. With a bar of 288 and u = 48, d = 339
        // lies 51 into its bar, so beat 2 and 3 ticks over.
        beat = (d % f->BarLength) / u + 1;
        inBeat = (d % f->BarLength) - u * (beat - 1);
    }
    std::int32_t barToTick(std::int32_t bar) const
    {
        // Searched from the end, so the last entry whose FirstNum is not above bar wins. A bar
        // below every FirstNum counts back from the first field: bar -2 in a 4/4 map gives -3 *
        // 384 = -1152.
        const TTaktArtFeld* f = map.First();
        for (int i = map.Count() - 1; i >= 0; --i)
            if (map.Items(i)->FirstNum <= bar) {
                f = map.Items(i);
                break;
            }
        // Plain 32-bit arithmetic without a range check, so use it only with bar numbers as small
        // as those in expectSameAsReference.
        return f->beginC + (bar - f->FirstNum) * f->BarLength;
    }
    std::int32_t barStart(std::int32_t bar) const
    {
        // Searched from the front for the first field numbered above bar, then one step back. With
        // ascending bar numbers this picks the same field as barToTick; with other orders the two
        // may differ, so neither walk can replace the other.
        const TTaktArtFeld* f = map.Last();
        for (int i = 0; i < map.Count(); ++i)
            if (map.Items(i)->FirstNum > bar) {
                f = map.Items(std::max(0, i - 1));
                break;
            }
        return f->beginC + (bar - f->FirstNum) * f->BarLength;
    }
};

// A failed ASSERT leaves only this helper, not the test that called it, and needs the void return
// type. The steps in use, 7, 11 and 13, share no factor with a 96-tick beat, so the ticks tried
// drift through the beat instead of meeting the same offset each time.
void expectSameAsReference(const TTaktArtListe& map, std::int32_t fromTick, std::int32_t toTick, int step)
{
    Reference ref{map};
    for (std::int32_t t = fromTick; t < toTick; t += step) {
        std::int32_t b1 = 0, s1 = 0, b2 = 0, s2 = 0;
        map.TickToBar(t, b1, s1);
        ref.tickToBar(t, b2, s2);
        ASSERT_EQ(b1, b2) << "tick " << t;
        ASSERT_EQ(s1, s2) << "tick " << t;
        std::int32_t bar = 0, beat = 0, in = 0, rb = 0, rbeat = 0, rin = 0;
        map.TickToBarBeatTick(t, bar, beat, in);
        ref.barBeat(t, rb, rbeat, rin);
        ASSERT_EQ(bar, rb) << "tick " << t;
        ASSERT_EQ(beat, rbeat) << "tick " << t;
        ASSERT_EQ(in, rin) << "tick " << t;
    }
    // Starts below bar 1 and ends beyond 1999, the last bar number of a new map, so counting
    // outside the numbered bars is compared too.
    for (std::int32_t bar = -2; bar < 2100; ++bar) {
        ASSERT_EQ(map.BarToTick(bar), bar > 9999 ? 0 : ref.barToTick(bar)) << "bar " << bar;
        std::uint16_t style = 0;
        std::int32_t tick = 0;
        ASSERT_TRUE(map.GetBarStart(bar, style, tick));
        ASSERT_EQ(tick, ref.barStart(bar)) << "bar " << bar;
    }
}

// A map with a meter change at every bar from 1 to n, made as the editor
// makes it.
TTaktArtListe everyBar(int n)
{
    // Neighbours in this table must differ, and so must the last and first entries, because
    // setting the meter already in force adds no field. Bar 2 takes 7/8, which differs from the
    // 4/4 of bar 1. That is how everyBar(n) comes to n fields.
    static const std::uint16_t meters[] = {M(4, 4), M(3, 4), M(7, 8), M(5, 4), M(2, 2), M(6, 8), M(11, 16)};
    TTaktArtListe map;
    for (int bar = 2; bar <= n; ++bar) {
        // Asked anew in each round, since the meter set just before changes where the next bar
        // begins: bar 2 is at 384, and after it becomes 7/8, bar 3 is at 384 + 336 = 720.
        std::int32_t tick = map.BarToTick(bar);
        map.SetMeter(tick, meters[bar % 7]);
    }
    return map;
}

} // namespace

TEST(MeterMap, NewMapIn44)
{
    TTaktArtListe map;
    ASSERT_EQ(map.Count(), 1);
    EXPECT_EQ(map.First()->endC, TickSentinel);
    // The field's last number does not limit the conversions: BarToTick goes on counting past 1999
    // and answers 0 only above 9999.
    EXPECT_EQ(map.First()->LastNum, 1999);
    EXPECT_EQ(map.First()->BarLength, 384);
    EXPECT_EQ(map.BarToTick(1), 0);
    EXPECT_EQ(map.BarToTick(2), 384);
    EXPECT_EQ(map.BarToTick(10000), 0);
    EXPECT_EQ(map.BarOfTick(383), 1);
    EXPECT_EQ(map.BarOfTick(384), 2);
    std::int32_t bar = 0, start = 0;
    map.TickToBar(-10, bar, start); // before the map: truncation toward zero
    EXPECT_EQ(bar, 1);
    EXPECT_EQ(start, 0);
}

// SnapTick divides by the bar or beat length, rounds to the nearest whole step and reports the bar
// in which the snapped tick lies. In 3/4 by beat, 280 / 96 = 2.9 goes to 3 beats, tick 288, which
// is already bar 2.
TEST(MeterMap, Snapping)
{
    struct Case {
        std::uint16_t style;
        std::int32_t tick;
        bool byBeat;
        std::int32_t bar, snapped;
    } cases[] = {
        {M(4, 4), 191, false, 1, 0},  {M(4, 4), 192, false, 1, 0},  // 0.5 rounds to even
        {M(4, 4), 576, false, 3, 768}, // 1.5 rounds to 2
        {M(4, 4), 193, false, 2, 384}, {M(6, 8), 70, true, 1, 48},  // 70 / 48 = 1.458
        {M(6, 8), 72, true, 1, 96},    // 1.5 -> 2 beats
        {M(3, 4), 280, true, 2, 288},  {M(5, 16), 13, true, 1, 24}, // a real 1/16 step
        {M(4, 4), -200, false, 0, -384},
    };
    for (const Case& c : cases) {
        TTaktArtListe map(c.style);
        std::int32_t bar = -1, snapped = -1;
        map.SnapTick(c.tick, c.byBeat, bar, snapped);
        EXPECT_EQ(bar, c.bar) << c.tick;
        EXPECT_EQ(snapped, c.snapped) << c.tick;
    }
}

TEST(MeterMap, BeatsAndPositionTexts)
{
    TTaktArtListe map;
    EXPECT_EQ(map.FormatTick(0), "01:01:000");
    // A beat number beyond what the meter allows falls back to beat 1 instead of running on into
    // later bars.
    EXPECT_EQ(map.BeatTick(1, 5, 0), 0);    // beat 5 counts as beat 1
    EXPECT_EQ(map.BeatTick(1, 2, 200), 96); // offset above a quarter ignored
    EXPECT_EQ(map.BeatTick(3, 4, 10), 768 + 288 + 10);
    EXPECT_EQ(map.FormatTick(384 * 122 + 5), "123:01:005");

    TTaktArtListe three(M(3, 4));
    // 400 is 112 past the start of bar 2 at 288: one beat of 96 and 16 ticks.
    EXPECT_EQ(three.FormatTick(400), "02:02:016");
    EXPECT_EQ(three.BeatLength(7), 288);

    TTaktArtListe eighths(M(6, 8));
    EXPECT_EQ(eighths.FormatTick(48 * 7 + 3), "02:02:003");
    // Beat 8 of a 6/8 bar is accepted although the bar has six: 336 lies past the bar's 288 ticks,
    // in bar 2.
    EXPECT_EQ(eighths.BeatTick(1, 8, 0), 48 * 7); // up to 8 beats in eighths
    EXPECT_EQ(eighths.BeatTick(1, 9, 0), 0);

    TTaktArtListe halves(M(3, 2));
    EXPECT_EQ(halves.FormatTick(200), "01:02:008");
    EXPECT_EQ(halves.BeatLength(1), 576);

    TTaktArtListe odd(M(5, 16)); // beats in quarters: the beat length is not the bar length
    EXPECT_EQ(odd.First()->BarLength, 120);
    // 5 * 96 = 480 against a bar of 5 * 24 = 120. SnapTick in contrast steps by the true sixteenth
    // of 24, so the two must not be mixed for such denominators.
    EXPECT_EQ(odd.BeatLength(1), 480);
}

TEST(MeterMap, SetMeterInsideLastAndEarlierFields)
{
    TTaktArtListe map;
    map.SetMeter(map.BarToTick(5), M(4, 4)); // the meter in force: nothing
    EXPECT_EQ(map.Count(), 1);

    map.SetMeter(map.BarToTick(5) + 10, M(3, 4)); // snaps to bar 5
    ASSERT_EQ(map.Count(), 2);
    EXPECT_EQ(map.Items(0)->LastNum, 4);
    EXPECT_EQ(map.Items(0)->endC, 4 * 384 - 1);
    EXPECT_EQ(map.Items(1)->beginC, 4 * 384);
    EXPECT_EQ(map.Items(1)->FirstNum, 5);
    EXPECT_EQ(map.Items(1)->LastNum, 9999);
    EXPECT_EQ(map.Items(1)->endC, TickSentinel);

    // Inside the first field, a different meter from the next one: ends
    // where the next begins.
    map.SetMeter(map.BarToTick(3), M(2, 4));
    ASSERT_EQ(map.Count(), 3);
    EXPECT_EQ(map.Items(1)->FirstNum, 3);
    EXPECT_EQ(map.Items(1)->LastNum, 4);
    // Bars 3 and 4 now take 192 ticks each. The 3/4 field keeps its bar number 5 and moves from
    // tick 1536 to 1152, so that no gap is left behind the shorter bars.
    EXPECT_EQ(map.Items(1)->endC, 2 * 384 + 2 * 192 - 1);
    EXPECT_EQ(map.Items(2)->beginC, 2 * 384 + 2 * 192);

    // The same meter as the next field: that field is dropped.
    map.SetMeter(map.BarToTick(4), M(3, 4));
    // One field is added at bar 4 and the one at bar 5 goes, so the count stays at 3 and the 3/4
    // stretch simply begins a bar earlier.
    ASSERT_EQ(map.Count(), 3);
    EXPECT_EQ(map.Items(1)->LastNum, 3);
    EXPECT_EQ(map.Items(2)->FirstNum, 4);
    EXPECT_EQ(map.Items(2)->FieldStyle, M(3, 4));
    EXPECT_EQ(map.Items(2)->LastNum, 9999);

    // Zero bytes keep the byte in force; tick 0 changes the first field only.
    map.SetMeter(map.BarToTick(6), M(0, 8));
    // The new field takes its numerator from the 3/4 in force and its denominator from the
    // argument.
    EXPECT_EQ(map.Last()->FieldStyle, M(3, 8));
    map.SetMeter(0, M(6, 0));
    EXPECT_EQ(map.First()->FieldStyle, M(6, 4));
    EXPECT_EQ(map.First()->BarLength, 576);
}

// InsertMeter places a field by bar number and stores the tick it is given. Unlike SetMeter it
// leaves the new field's end tick at 0, so the caller has to bring the ticks into line afterwards.
TEST(MeterMap, InsertMeterRules)
{
    TTaktArtListe map;
    map.InsertMeter(4 * 384, 5, 3, M(3, 4), 0);
    ASSERT_EQ(map.Count(), 2);
    EXPECT_EQ(map.Items(1)->LastNum, 8); // bar + count
    EXPECT_EQ(map.Items(1)->endC, 0);
    map.InsertMeter(4 * 384, 5, 3, M(5, 4), 0); // same bar: the later one wins in place
    ASSERT_EQ(map.Count(), 2);
    EXPECT_EQ(map.Items(1)->FieldStyle, M(5, 4));
    EXPECT_EQ(map.Items(1)->BarLength, 480);
    map.InsertMeter(2 * 384, 3, 2, M(2, 4), 0); // before the field of bar 5
    ASSERT_EQ(map.Count(), 3);
    EXPECT_EQ(map.Items(1)->FirstNum, 3);
    EXPECT_EQ(map.Items(2)->FirstNum, 5);
    // With the starting field removed there is nothing to search or replace, and the insert must
    // still work.
    TTaktArtListe empty;
    empty.ClearAndFree();
    empty.InsertMeter(0, 1, 10, M(4, 4), 0);
    EXPECT_EQ(empty.Count(), 1);
}

TEST(MeterMap, RenumberCountsPartialBars)
{
    TTaktArtListe map;
    // A wrong number on purpose: Renumber has to start again from 1 and not from what the first
    // field holds.
    map.First()->FirstNum = 7;
    map.InsertField(std::make_unique<TTaktArtFeld>(384 * 2 + 100, 0, M(3, 4), 0, 0, 0));
    map.InsertField(std::make_unique<TTaktArtFeld>(384 * 2 + 100 + 288 * 4, 0, M(5, 8), 0, 0, 0));
    map.Renumber();
    EXPECT_EQ(map.Items(0)->FirstNum, 1);
    // The first field is 868 ticks long, 868 / 384 = 2.26, and the started bar counts in full:
    // bars 1 to 3. The second spans 1152 / 288 = 4 bars, so 4 to 7.
    EXPECT_EQ(map.Items(0)->LastNum, 3); // two bars and a partial one
    EXPECT_EQ(map.Items(0)->endC, 384 * 2 + 99);
    EXPECT_EQ(map.Items(1)->FirstNum, 4);
    EXPECT_EQ(map.Items(1)->LastNum, 7);
    EXPECT_EQ(map.Items(2)->FirstNum, 8);
    EXPECT_EQ(map.Items(2)->LastNum, 1999);
    EXPECT_EQ(map.Items(2)->endC, TickSentinel);
    // The partial bar is then a bar of the field's length.
    EXPECT_EQ(map.BarOfTick(384 * 2 + 100), 4);
}

// A tick snapped to the bar line after a partial bar meets the next
// field's start, where that bar begins.
TEST(MeterMap, SnappingAfterAPartialBarMeetsTheNextField)
{
    TTaktArtListe map;
    map.InsertField(std::make_unique<TTaktArtFeld>(384 * 2 + 300, 0, M(3, 4), 0, 0, 0));
    map.Renumber();
    std::int32_t bar = -1, snapped = -1;
    // 1000 / 384 = 2.6 rounds to 3 bars, tick 1152, but the next field already begins at 1068. The
    // result is held to that begin, so that bar and tick still agree through BarToTick.
    map.SnapTick(1000, false, bar, snapped);
    EXPECT_EQ(snapped, 384 * 2 + 300);
    EXPECT_EQ(bar, 4);
    EXPECT_EQ(map.BarToTick(bar), snapped);
    map.SnapTick(800, false, bar, snapped); // nearer the partial bar's start
    EXPECT_EQ(snapped, 384 * 2);
    EXPECT_EQ(bar, 3);
}

TEST(MeterMap, AnacrusisAndOddMeters)
{
    // A pickup bar of one quarter, then 4/4; then 7/8 and 5/4 later.
    TTaktArtListe map(M(1, 4));
    // The pickup is an ordinary field of one 96-tick bar, so the first full bar is bar 2 and later
    // bar numbers count the pickup.
    map.SetMeter(96, M(4, 4));
    map.SetMeter(map.BarToTick(10), M(7, 8));
    map.SetMeter(map.BarToTick(12), M(5, 4));
    EXPECT_EQ(map.BarToTick(2), 96);
    EXPECT_EQ(map.BarToTick(3), 96 + 384);
    EXPECT_EQ(map.BarToTick(11), 96 + 8 * 384 + 336);
    EXPECT_EQ(map.FormatTick(95), "01:01:095");
    // Bar 10 begins at 96 + 8 * 384 = 3168 and is in 7/8, so beats are 48 ticks long; six of them
    // and 7 ticks more give beat 7.
    EXPECT_EQ(map.FormatTick(96 + 384 * 8 + 48 * 6 + 7), "10:07:007");
    EXPECT_EQ(map.FormatTick(map.BarToTick(13) + 5 * 96 - 1), "13:05:095");
    EXPECT_FALSE(map.SameMeter(1, TickSentinel));
    EXPECT_TRUE(map.SameMeter(2, 9)); // only the 4/4 field lies wholly inside
    expectSameAsReference(map, -500, map.BarToTick(40), 7);
}

TEST(MeterMap, ChangesAtEveryBarMatchTheLinearWalk)
{
    TTaktArtListe map = everyBar(300);
    EXPECT_EQ(map.Count(), 300);
    expectSameAsReference(map, -1000, map.BarToTick(320), 13);

    // Stepping with the cursor gives the same bars as BarToTick.
    std::uint16_t style = 0;
    std::int32_t tick = 0;
    // Puts the map's cursor on bar 1; each NextBar then moves it one bar on. The loop runs to bar
    // 399, so stepping inside the last field, which begins at bar 300, is covered as well.
    ASSERT_TRUE(map.GetBarStart(1, style, tick));
    for (std::int32_t bar = 2; bar < 400; ++bar) {
        std::int32_t b = 0;
        map.NextBar(b, style, tick);
        ASSERT_EQ(b, bar);
        ASSERT_EQ(tick, map.BarToTick(bar)) << bar;
        std::uint16_t s = 0;
        std::int32_t t = 0;
        std::int32_t grouping = -1;
        map.GetBarStartEx(bar, s, t, grouping);
        ASSERT_EQ(s, style) << bar;
        // GetBarStartEx has moved the cursor, so it is set to bar 1 and stepped forward to bar
        // again before the outer loop goes on. Separate s and t leave the outer style and tick as
        // they were.
        map.GetBarStart(1, s, t); // back to the walk
        for (std::int32_t k = 2; k <= bar; ++k)
            map.NextBar(b, s, t);
    }
}

TEST(MeterMap, FieldsOutOfOrderUseTheLinearWalk)
{
    // Inserted by bar with begin ticks not yet fixed: the searches follow the
    // fields as they stand.
    TTaktArtListe map;
    // Ordered by bar, the begin ticks become 0, 3000, 5000, 1000, which a search by halves cannot
    // handle. For tick 4000 the walk ends on the field at 1000, numbered 9: 3000 / 192 = 15.6, so
    // bar 24, starting at 3880.
    map.InsertMeter(5000, 5, 4, M(3, 4), 0);
    map.InsertMeter(1000, 9, 4, M(2, 4), 0);
    map.InsertMeter(3000, 3, 1, M(7, 8), 0);
    expectSameAsReference(map, -100, 8000, 11);
}

// Editing code may change a field's values straight on the field; the next
// conversion must answer as the walk over the fields does, not from the
// search index built before the edit.
TEST(MeterMap, DirectFieldEditsAreSeenByConversions)
{
    TTaktArtListe map;
    map.SetMeter(map.BarToTick(3), M(3, 4)); // bars 1-2 in 4/4, then 3/4
    ASSERT_EQ(map.Count(), 2);
    ASSERT_EQ(map.BarToTick(4), 1056); // the index is built
    // The first field becomes 2/4 and the second starts where its bars end.
    map.Items(0)->SetStyle(M(2, 4), 96);
    map.Items(0)->endC = 383;
    map.Items(1)->beginC = 384;
    EXPECT_EQ(map.BarToTick(4), 384 + 288);
    expectSameAsReference(map, -100, 4000, 7);
    // Bars renumbered by hand, and a field's bar length changed alone.
    map.Items(1)->FirstNum += 2;
    ++map.Items(1)->LastNum;
    expectSameAsReference(map, -100, 4000, 7);
    // The style still says 3/4 while a bar is now 96 ticks. The conversions have to go by
    // BarLength and not work the length out from the style again.
    map.Items(1)->BarLength = 96;
    expectSameAsReference(map, -100, 4000, 7);
}

// The fields put in another order, or one replaced, through the list
// itself: the count and the first field stay, the answers must not.
TEST(MeterMap, FieldsRearrangedThroughTheListAreSeenByConversions)
{
    // Gives four fields: bar 1 at tick 0, bar 3 at 768, bar 5 at 1344 and bar 7 at 1728.
    auto make = [] {
        TTaktArtListe map;
        map.SetMeter(map.BarToTick(3), M(3, 4));
        map.SetMeter(map.BarToTick(5), M(2, 4));
        map.SetMeter(map.BarToTick(7), M(5, 4));
        (void)map.BarToTick(4); // the index is built
        return map;
    };
    TTaktArtListe exchanged = make();
    // Bar 6 shows the change: it was 1344 + 192 = 1536, and now the 3/4 field comes later in the
    // list and is found first from the end, giving 768 + 3 * 288 = 1632.
    exchanged.Exchange(1, 2);
    expectSameAsReference(exchanged, -100, 4000, 11);
    TTaktArtListe moved = make();
    moved.Move(1, 2);
    expectSameAsReference(moved, -100, 4000, 11);
    TTaktArtListe taken = make();
    auto field = taken.Extract(1);
    taken.Insert(2, std::move(field));
    expectSameAsReference(taken, -100, 4000, 11);
    TTaktArtListe replaced = make();
    TTaktArtListe other = make();
    other.Items(1)->SetStyle(M(7, 8), 96);
    (void)replaced.BarToTick(4);
    // Both lists keep one owner for each field. The field swapped in has the same begin tick and
    // bar number as the old one and differs in style and bar length, so a check of begins and
    // numbers alone would miss it: bar 4 goes from 1056 to 768 + 336 = 1104.
    std::swap(replaced.Raw()[1], other.Raw()[1]);
    expectSameAsReference(replaced, -100, 4000, 11);
    TTaktArtListe sorted = make();
    sorted.Sort([](const TTaktArtFeld* a, const TTaktArtFeld* b) { return a->beginC > b->beginC; });
    expectSameAsReference(sorted, -100, 4000, 11);
}

TEST(MeterMap, ShiftAndQueries)
{
    TTaktArtListe map;
    map.SetMeter(384 * 4, M(3, 4));
    map.SetMeter(384 * 4 + 288 * 4, M(2, 4));
    // The style argument decides whether the field that starts at the given bar moves along; when
    // it stays, the field after it moves all the same.
    map.ShiftFieldsFrom(5, 288, M(3, 4)); // the field at bar 5 has that style: stays
    EXPECT_EQ(map.Items(1)->beginC, 384 * 4);
    EXPECT_EQ(map.Items(2)->beginC, 384 * 4 + 288 * 5);
    map.ShiftFieldsFrom(5, 10, M(4, 4)); // differs: moves
    EXPECT_EQ(map.Items(1)->beginC, 384 * 4 + 10);
    // The 1 is a place in the list and not a bar number, so the field at tick 0 stays put.
    map.ShiftFieldsBack(1, 10);
    EXPECT_EQ(map.Items(0)->beginC, 0);
    EXPECT_EQ(map.Items(1)->beginC, 384 * 4);

    TTaktArtFeld* f = nullptr;
    EXPECT_TRUE(map.NextField(0, f));
    EXPECT_EQ(f, map.Items(1));
    EXPECT_FALSE(map.NextField(TickSentinel, f));
    EXPECT_EQ(f, nullptr);
    // The range includes its first tick and excludes its last: the field at 1536 counts only once
    // the end is 1537.
    EXPECT_EQ(map.CountFieldsInRange(0, 384 * 4), 1);
    EXPECT_EQ(map.CountFieldsInRange(0, 384 * 4 + 1), 2);
    EXPECT_EQ(FindLastAtOrBefore(map, 384 * 4), map.Items(1));
    // Gives null before the first field, where TickToBar would fall back to that field, so callers
    // must test the result.
    EXPECT_EQ(FindLastAtOrBefore(map, -1), nullptr);

    // The count of 1 shows that the 3/4 passed here is not added as a second field; at tick 0 the
    // given meter does take effect.
    map.Init(384 * 4, 3, 4); // drops the fields from that tick on
    EXPECT_EQ(map.Count(), 1);
    map.Init(0, 6, 8);
    ASSERT_EQ(map.Count(), 1);
    EXPECT_EQ(map.First()->FieldStyle, M(6, 8));
}

TEST(MeterMap, EmptyMapLeavesOutputs)
{
    TTaktArtListe map;
    map.ClearAndFree();
    // Distinct nonzero values, so that an output left alone can be told from one set to zero.
    // TickToBar, SnapTick and GetBarStart leave theirs, while TickToBarBeatTick clears all three.
    std::int32_t bar = 7, tick = 8, beat = 9;
    std::uint16_t style = 3;
    map.TickToBar(100, bar, tick);
    EXPECT_EQ(bar, 7);
    map.SnapTick(100, true, bar, tick);
    EXPECT_EQ(tick, 8);
    EXPECT_FALSE(map.GetBarStart(3, style, tick));
    EXPECT_EQ(style, 3);
    map.TickToBarBeatTick(100, bar, beat, tick);
    EXPECT_EQ(bar + beat + tick, 0);
    EXPECT_EQ(map.BarToTick(5), 0);
    EXPECT_EQ(map.BeatTick(1, 1, 0), 0);
}

TEST(MeterMap, ArithmeticIsChecked)
{
    TTaktArtListe map;
    // (-9000000 - 1) * 384 is about -3.46 billion, while 32 bits reach down to about -2.15
    // billion.
    EXPECT_THROW((void)map.BarToTick(-9000000), zor::ZorError); // below the 32-bit range
    // The second argument matters: with 384 ticks to a whole note, the 9998 bars before bar 9999
    // would take 979004160 ticks, which still fits in 32 bits.
    TTaktArtListe wide(M(255, 1), 1920);
    EXPECT_THROW((void)wide.BarToTick(9999), zor::ZorError);
    // A field without bar length raises instead of dividing by zero.
    TTaktArtListe broken(M(4, 0));
    EXPECT_EQ(broken.First()->BarLength, 0);
    std::int32_t bar = 0, start = 0, beat = 0;
    EXPECT_THROW(broken.TickToBar(10, bar, start), zor::ZorError);
    EXPECT_THROW(broken.TickToBarBeatTick(10, bar, beat, start), zor::ZorError);
    EXPECT_THROW(broken.SnapTick(10, true, bar, start), zor::ZorError);
}

TEST(MeterMap, BinaryRoundTripBothWidths)
{
    TTaktArtListe map = everyBar(40);
    for (int intSize : {4, 2}) {
        TMemoryStream s;
        {
            TWriter w(s);
            w.SetStreamVersion(intSize == 2 ? 2 : 5);
            map.WriteToWriter(w);
        }
        const auto bytes = s.Bytes();
        // 6 header bytes, then per field tag, two ticks, style and two bars.
        EXPECT_EQ(bytes.size(), 6u + static_cast<std::size_t>(map.Count()) * (12u + 2u * intSize));
        EXPECT_EQ(bytes[6], 255);
        TMemoryStream in(bytes);
        TReader r(in);
        // The caller has to tell the reader the width that the writer used.
        r.IntSize = static_cast<std::uint16_t>(intSize);
        auto back = TTaktArtListe::CreateFromReader(r);
        ASSERT_EQ(back->Count(), map.Count());
        for (int i = 0; i < map.Count(); ++i) {
            EXPECT_EQ(back->Items(i)->beginC, map.Items(i)->beginC);
            EXPECT_EQ(back->Items(i)->endC, map.Items(i)->endC);
            EXPECT_EQ(back->Items(i)->FieldStyle, map.Items(i)->FieldStyle);
            EXPECT_EQ(back->Items(i)->FirstNum, map.Items(i)->FirstNum);
            EXPECT_EQ(back->Items(i)->BarLength, map.Items(i)->BarLength);
        }
    }
}

TEST(MeterMap, BinaryReaderRefusesBrokenMaps)
{
    // Builds one field record by hand, low byte first, with 2-byte bar numbers to match the
    // IntSize of 2 set below. The end tick is written as 0.
    auto field = [](std::vector<std::uint8_t>& b, std::int32_t begin, int num, int den, std::int16_t first,
                    std::int16_t last) {
        auto put32 = [&](std::int32_t v) {
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        b.push_back(255);
        b.push_back(0);
        put32(begin);
        put32(0);
        b.push_back(static_cast<std::uint8_t>(num));
        b.push_back(static_cast<std::uint8_t>(den));
        b.push_back(static_cast<std::uint8_t>(first));
        b.push_back(static_cast<std::uint8_t>(first >> 8));
        b.push_back(static_cast<std::uint8_t>(last));
        b.push_back(static_cast<std::uint8_t>(last >> 8));
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<std::uint8_t> b = {1, 0, 1, 0, 8, 0};
        field(b, 0, 4, 0, 1, 10);
        cases.push_back({"denominator 0", b});
    }
    {
        std::vector<std::uint8_t> b = {1, 0, 1, 0, 8, 0};
        field(b, 0, 0, 4, 1, 10);
        cases.push_back({"numerator 0", b});
    }
    {
        std::vector<std::uint8_t> b = {2, 0, 2, 0, 8, 0};
        field(b, 0, 4, 4, 5, 10);
        field(b, 0, 3, 4, 2, 10);
        cases.push_back({"bars backwards", b});
    }
    {
        // The header announces 200 fields and one follows, so the reader must stop at the end of
        // the data and not trust the count.
        std::vector<std::uint8_t> b = {200, 0, 200, 0, 8, 0};
        field(b, 0, 4, 4, 1, 10);
        cases.push_back({"count beyond the data", b});
    }
    {
        // Ends after the field's tag and the first of the four bytes of its begin tick.
        std::vector<std::uint8_t> b = {1, 0, 1, 0, 8, 0, 255, 0, 1};
        cases.push_back({"cut short", b});
    }
    for (const Case& c : cases) {
        TMemoryStream in(c.bytes);
        TReader r(in);
        r.IntSize = 2;
        EXPECT_THROW((void)TTaktArtListe::CreateFromReader(r), zor::ZorError) << c.what;
    }
}

TEST(MeterMap, TextRoundTripAndResolution)
{
    TTaktArtListe map = everyBar(12);
    map.Items(1)->Aufteilung = 3;
    map.Items(1)->Pausen = 1;
    std::vector<std::string> lines{"<TaktArtList>"};
    map.WriteToText(lines, "  ");
    lines.emplace_back("</TaktArtList>");
    EXPECT_EQ(lines[1], "  <TaktArtField>");
    EXPECT_EQ(lines[2], "   beginC=0");
    EXPECT_EQ(lines[3], "   endC=383");
    EXPECT_EQ(lines[4], "   FirstNum=1"); // 4/4 writes no style
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   FieldStyle=7/8"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   Pausen=1"), lines.end());

    TTaktArtListe back;
    // A new map already holds a 4/4 field; clearing it makes sure that what is compared below
    // comes from the text.
    back.ClearAndFree();
    int index = 0;
    back.ReadFromText(lines, index, "</TaktArtList>");
    // The index is left on the end tag itself, not on the line after it.
    EXPECT_EQ(index, static_cast<int>(lines.size()) - 1);
    ASSERT_EQ(back.Count(), map.Count());
    for (int i = 0; i < map.Count(); ++i) {
        EXPECT_EQ(back.Items(i)->FirstNum, map.Items(i)->FirstNum);
        EXPECT_EQ(back.Items(i)->LastNum, map.Items(i)->LastNum);
        EXPECT_EQ(back.Items(i)->FieldStyle, map.Items(i)->FieldStyle);
    }
    EXPECT_EQ(back.Items(1)->Aufteilung, 3);
    EXPECT_EQ(back.Items(1)->Pausen, 0); // rests are not kept
    // Checked before ApplyResolution, which replaces the open end of the last field by a tick
    // worked out from its bars.
    EXPECT_EQ(back.Last()->endC, TickSentinel);

    // At 480 ticks per quarter the bars keep their numbers, the ticks follow.
    back.ApplyResolution(480);
    EXPECT_EQ(back.BarToTick(2), 1920);
    // 480 / 96 = 5, so every bar line must land on exactly five times its old tick.
    for (int bar = 1; bar < 12; ++bar)
        EXPECT_EQ(back.BarToTick(bar), map.BarToTick(bar) * 5) << bar;
    EXPECT_EQ(back.Last()->endC, back.Last()->beginC + (back.Last()->LastNum - back.Last()->FirstNum + 1) *
                                                             back.Last()->BarLength - 1);
}

TEST(MeterMap, TextReaderRefusesBadValues)
{
    // Each value is the one fault in otherwise complete text, so the error must come from parsing
    // it: trailing letters, a zero denominator, a numerator too big for a byte, a missing slash,
    // an empty number.
    const char* bad[] = {" beginC=12x", " FieldStyle=4/0", " FieldStyle=300/4", " FieldStyle=4", " FirstNum="};
    for (const char* line : bad) {
        std::vector<std::string> lines{"<TaktArtList>", "<TaktArtField>", line, "</TaktArtField>", "</TaktArtList>"};
        TTaktArtListe map;
        int index = 0;
        EXPECT_THROW(map.ReadFromText(lines, index, "</TaktArtList>"), zor::ZorError) << line;
    }
}

TEST(MeterMap, CopyIsDeep)
{
    TTaktArtListe map = everyBar(10);
    // Converting first means the map has its index when it is copied; the copy must still answer
    // 720 after the original is changed.
    const std::int32_t bar3 = map.BarToTick(3);
    auto copy = TTaktArtListe::CreateCopy(map);
    ASSERT_EQ(copy->Count(), map.Count());
    EXPECT_NE(copy->First(), map.First());
    map.SetMeter(0, M(2, 4));
    EXPECT_EQ(copy->First()->FieldStyle, M(4, 4));
    EXPECT_EQ(copy->BarToTick(3), bar3);
    EXPECT_EQ(copy->First()->BarLength, 384);
    EXPECT_EQ(map.First()->BarLength, 192);
}

// A meter map text cut short (no list end tag, or a field without its own)
// raises the reader's error and changes neither the map nor the index.
TEST(MeterMap, TextWithoutEndTagChangesNothing)
{
    TTaktArtListe source;
    source.SetMeter(source.BarToTick(3), M(3, 4));
    std::vector<std::string> noListEnd{"<TaktArtList>"};
    source.WriteToText(noListEnd, "  ");
    std::vector<std::string> noFieldEnd = noListEnd;
    // The last line is the end tag of the last field, so this text stops inside a field, while the
    // other stops between the last field and the end of the list.
    noFieldEnd.pop_back();
    for (const auto* lines : {&noListEnd, &noFieldEnd}) {
        TTaktArtListe map;
        // The map differs from the text, so a partial read would show in the field count or in bar
        // 9, which is at 1536 + 4 * 336 = 2880.
        map.SetMeter(map.BarToTick(5), M(7, 8));
        const int fields = map.Count();
        const std::int32_t bar9 = map.BarToTick(9);
        int index = 0;
        EXPECT_THROW(map.ReadFromText(*lines, index, "</TaktArtList>"), EReadError);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(map.Count(), fields);
        EXPECT_EQ(map.BarToTick(9), bar9);
    }
}

} // namespace test_taktart
} // namespace
