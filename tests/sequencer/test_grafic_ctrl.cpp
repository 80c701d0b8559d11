// The controller editor's arithmetic: the velocity scrollers and the
// compressor, lines drawn in the lanes turned into velocities and events
// (clamped to their data bytes, thinned, kept inside the part), and the
// generated bend curves, trills and fades.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/u_MidiMsg.h"
#include "sequencer/u_GraficCtrl.h"

namespace {
namespace test_grafic_ctrl {

using namespace grafic;

// The second argument acts as a percentage of the velocity, not an offset: 60 with 50 gives 90,
// where adding would give 110. The result is then held to 1 to 127, so 1 less half stays 1 and 127
// plus 10 percent stays 127.
TEST(GraficCtrlVelocity, DeltaKeepsWithinOneAnd127)
{
    struct Case {
        int v, p, expected;
    } cases[] = {{100, -50, 50}, {1, -50, 1}, {3, -50, 2}, {100, 50, 127}, {60, 50, 90}, {80, 0, 80}, {127, 10, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(DeltaVelocity(c.v, c.p), c.expected) << c.v << " " << c.p;
}

TEST(GraficCtrlVelocity, CompressorMappings)
{
    // The four numbers are two bound pairs. Compress maps onto the first pair, so velocity 1 lands
    // on 86 and 64 about halfway, at 107. Decompress stretches the second pair over the first: 60
    // is halfway from 40 to 80, giving 1 + 20 * 126 / 40 = 64. Shift adds the second number and
    // clamps, so 100 + 80 becomes 127 and 50 - 80 becomes 1.
    struct Case {
        TCompressorBounds b;
        int v, expected;
    } cases[] = {
        {{Compress, 86, 127, 1, 127}, 127, 127},
        {{Compress, 86, 127, 1, 127}, 1, 86},
        {{Compress, 86, 127, 1, 127}, 64, 107},
        {{Decompress, 1, 127, 40, 80}, 40, 1},
        {{Decompress, 1, 127, 40, 80}, 80, 127},
        {{Decompress, 1, 127, 40, 80}, 60, 64},
        {{Shift, 0, 80, 1, 127}, 100, 127},
        {{Shift, 0, -80, 1, 127}, 50, 1},
        {{Shift, 0, 5, 1, 127}, 50, 55},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompressVelocity(c.v, c.b), c.expected) << c.b.Type << " " << c.v;
}

TNoteMsgList notesOf(std::initializer_list<int> velocities)
{
    TNoteMsgList list;
    std::int32_t tick = 0;
    // The tick is advanced before it is used, so the first note starts at 480 and none at 0.
    for (int v : velocities)
        list.Add(std::make_unique<TNoteMsg>(60, static_cast<std::uint8_t>(v), 0, tick += 480, 240, 0, nullptr));
    return list;
}

TEST(GraficCtrlVelocity, DecompressingOneVelocityKeepsTheNotesAndReportsNoChange)
{
    // Equal velocities span a range of width zero, which cannot be stretched; the notes must stay
    // untouched and the result must be false.
    TNoteMsgList notes = notesOf({70, 70, 70});
    EXPECT_FALSE(CompressNotes(notes, {Decompress, 1, 127, 0, 0}));
    for (int i = 0; i < notes.Count(); ++i)
        EXPECT_EQ(notes[i]->Velocity, 70);

    TNoteMsgList spread = notesOf({40, 80, 60});
    // The source range passed in is 0, 0, yet 40 becomes 1 and 80 becomes 127: the range is taken
    // from the lowest and highest velocity in the list.
    EXPECT_TRUE(CompressNotes(spread, {Decompress, 1, 127, 0, 0}));
    EXPECT_EQ(spread[0]->Velocity, 1);
    EXPECT_EQ(spread[1]->Velocity, 127);
    EXPECT_EQ(spread[2]->Velocity, 64);
}

// A lane at the part's start, one tick per pixel, one value per pixel.
TLaneMapping lane(std::int32_t partLength = 1920) { return {0, 0, partLength, 1.0, 1.0}; }

TEST(GraficCtrlDrawn, FlatPitchBendLineGivesOneEvent)
{
    std::vector<TLanePoint> points;
    for (int x = 0; x < 200; x += 3)
        points.push_back({x, 1000});
    // The last argument gives the least tick distance and the least value change between events.
    // All 67 points have the value 1000, so only the first passes.
    const std::vector<TCtrlMsg> events = DrawnLineToEvents(points, lane(), PitchBend, 0, {4, 1});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Tick, 0);
    EXPECT_EQ(BendValue(events[0]), 1000);
    EXPECT_EQ(events[0].Status, PitchBend);
}

TEST(GraficCtrlDrawn, PressureKeyAndControllerValuesStayDataBytes)
{
    // Points recorded above and below the lane.
    const std::vector<TLanePoint> points = {{0, 300}, {10, -40}, {20, 64}};
    const std::vector<TCtrlMsg> key = DrawnLineToEvents(points, lane(), KeyPressure, 60, {4, 1});
    ASSERT_EQ(key.size(), 3u);
    EXPECT_EQ(key[0].Data1, 60);
    EXPECT_EQ(key[0].Data2, 127);
    EXPECT_EQ(key[1].Data2, 0);
    EXPECT_EQ(key[2].Data2, 64);
    // The key is held to a data byte as well: 300 becomes 127.
    const std::vector<TCtrlMsg> badKey = DrawnLineToEvents({{0, 10}}, lane(), KeyPressure, 300, {4, 1});
    ASSERT_EQ(badKey.size(), 1u);
    EXPECT_EQ(badKey[0].Data1, 127);

    // Channel pressure has a single data byte, so the value goes into Data1 and Data2 stays 0,
    // unlike key pressure, which needs Data1 for the key.
    const std::vector<TCtrlMsg> channel = DrawnLineToEvents(points, lane(), ChannelPressure, 0, {4, 1});
    ASSERT_EQ(channel.size(), 3u);
    EXPECT_EQ(channel[0].Data1, 127);
    EXPECT_EQ(channel[1].Data1, 0);
    EXPECT_EQ(channel[0].Data2, 0);

    // Range kind 5 is centred: offset 64, so a high point would be 64 + 100.
    const std::vector<TCtrlMsg> pan = DrawnCurveToControllers({{0, 100}, {10, -100}, {20, 0}}, lane(), 10, 5, {4, 1});
    ASSERT_EQ(pan.size(), 3u);
    EXPECT_EQ(pan[0].Data1, 10);
    EXPECT_EQ(pan[0].Data2, 127);
    // With the centre offset the low point is -100 + 64 = -36, which is held at 0.
    EXPECT_EQ(pan[1].Data2, 0);
    EXPECT_EQ(pan[2].Data2, 64);
}

TEST(GraficCtrlDrawn, ControllerThinningAndDroppedPoints)
{
    // The lane starts 20 ticks before the part; the part is 100 ticks long.
    const TLaneMapping map{980, 1000, 100, 1.0, 1.0};
    std::vector<TLanePoint> points;
    for (int x = 0; x <= 140; ++x)
        points.push_back({x, x / 2});
    const std::vector<TCtrlMsg> events = DrawnCurveToControllers(points, map, 7, 1, {4, 1});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().Tick, 0);
    EXPECT_LE(events.back().Tick, 100);
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_GE(events[i].Tick - events[i - 1].Tick, 4);
        // The signed difference suffices because the drawn values only rise, by one every two
        // pixels.
        EXPECT_GE(events[i].Data2 - events[i - 1].Data2, 1);
    }
}

TEST(GraficCtrlDrawn, DrawnVelocitiesTakeThePointAtOrRightOfEachNote)
{
    const std::vector<TVelocityNote> notes = {{0, 60}, {50, 62}, {100, 60}, {300, 60}};
    const std::vector<TLanePoint> points = {{0, 20}, {40, 0}, {60, 200}, {110, 90}, {200, 30}};
    // The note at 50 takes the point at 60, whose 200 is held to 127. The note at 300 has no point
    // at or after it and gets -1. A key of -1 takes notes of all keys; with 60, the note of key 62
    // gets -1 too.
    EXPECT_EQ(DrawnLineToVelocities(points, lane(), notes, -1), (std::vector<int>{20, 127, 90, -1}));
    EXPECT_EQ(DrawnLineToVelocities(points, lane(), notes, 60), (std::vector<int>{20, -1, 90, -1}));
}

std::vector<std::int32_t> ticksOf(const std::vector<TCtrlMsg>& list)
{
    std::vector<std::int32_t> t;
    for (const TCtrlMsg& m : list)
        t.push_back(m.Tick);
    return t;
}

std::vector<int> valuesOf(const std::vector<TCtrlMsg>& list)
{
    std::vector<int> v;
    // BendValue joins both data bytes into one signed value, so this helper suits pitch bend
    // events only.
    for (const TCtrlMsg& m : list)
        v.push_back(BendValue(m));
    return v;
}

TEST(GraficCtrlBend, ShortNoteUsesThreePointsHalfANoteApart)
{
    // Mode a), start at the key, depth 1/2: D * Rev(i) over T3, then the
    // centre one tick after the note.
    const auto list = BuildBendCurve({1, 0, true, 1}, 8, 100, 1920);
    EXPECT_EQ(ticksOf(list), (std::vector<std::int32_t>{100, 104, 108, 109}));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{0, 2048, 4096, 0}));
}

TEST(GraficCtrlBend, ModeThreeOverShortNotePlacesStartMiddleEnd)
{
    const auto list = BuildBendCurve({3, 0, true, 3}, 20, 480, 1920);
    EXPECT_EQ(ticksOf(list), (std::vector<std::int32_t>{480, 490, 500}));
    // D - D * Sym(i) over T4: 0, D, 0.
    EXPECT_EQ(valuesOf(list), (std::vector<int>{0, 8191, 0}));
}

TEST(GraficCtrlBend, LongNoteTenPointsOfTheFirstTable)
{
    const auto list = BuildBendCurve({5, 0, true, 1}, 480, 0, 1920);
    // Backward from the note end with g = 480 div 60 = 8; D * Fwd(i).
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list[0].Tick, 480);
    EXPECT_EQ(BendValue(list[0]), 4096);
    EXPECT_EQ(list[9].Tick, 480 - 72);
    EXPECT_EQ(BendValue(list[9]), 0);
    EXPECT_EQ(list[10].Tick, 481);
}

TEST(GraficCtrlBend, EndAlignedModesFourAndFiveNeverBeforeThePart)
{
    for (int mode : {4, 5}) {
        const auto atStart = BuildBendCurve({mode, 0, false, 3}, 480, 0, 1920);
        ASSERT_FALSE(atStart.empty());
        for (const TCtrlMsg& m : atStart)
            EXPECT_GE(m.Tick, 0) << mode;
        const auto later = BuildBendCurve({mode, 0, false, 3}, 480, 960, 1920);
        ASSERT_FALSE(later.empty());
        // The curve's first event lies one tick before the note at 960. For a note at tick 0 that
        // would be -1, outside the part, which is why the first loop checks for negative ticks.
        EXPECT_EQ(later.front().Tick, 959);
        EXPECT_EQ(BendValue(later.front()), mode == 4 ? 8191 : -8191);
    }
}

TEST(GraficCtrlBend, PointsBeyondThePartAreNotCreated)
{
    const auto list = BuildBendCurve({1, 0, true, 3}, 480, 1800, 1920);
    for (const TCtrlMsg& m : list)
        EXPECT_LE(m.Tick, 1920);
    // The note runs from 1800 to 2280, past the part end at 1920. A full curve has 11 events, so a
    // shorter list shows that late ones are left out, not moved to the end; the centre event would
    // fall at 2281.
    EXPECT_LT(list.size(), 11u);
}

TEST(GraficCtrlTrill, MordantOverALongNoteGivesTwoEvents)
{
    const auto list = BuildTrill({5, 30, 0, 0}, 480, 100, 1920);
    // No event is written at the note start, 100, where the bend is still 0. The dip comes one
    // step of 30 later and the return one step after that.
    EXPECT_EQ(ticksOf(list), (std::vector<std::int32_t>{130, 160}));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{-4096, 0}));
}

TEST(GraficCtrlTrill, TrillOneEndsWithZeroAtTheLastTick)
{
    // Steps of 30 over 100 ticks: 0, I1, 0, I1 at 0, 30, 60, 90; 0 at 99.
    const auto list = BuildTrill({1, 30, 1, 0}, 100, 0, 1920);
    // The opening 0 at tick 0 changes nothing and is not written. The closing 0 sits at 99, the
    // last tick inside a note of 100.
    EXPECT_EQ(ticksOf(list), (std::vector<std::int32_t>{30, 60, 90, 99}));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{8191, 0, 8191, 0}));
}

TEST(GraficCtrlTrill, SpeedZeroStepsEveryTickAndTurnNineWalksBackward)
{
    EXPECT_EQ(TrillStepTicks(0, 480), 1);
    EXPECT_EQ(TrillStepTicks(1, 480), 30);
    const auto everyTick = BuildTrill({2, TrillStepTicks(0, 480), 0, 0}, 6, 0, 1920);
    EXPECT_EQ(ticksOf(everyTick), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    // The sixth step already brings the bend to 0 at the last tick, 5, so no further closing event
    // is added.
    EXPECT_EQ(valuesOf(everyTick), (std::vector<int>{4096, 0, 4096, 0, 4096, 0}));

    const auto turn = BuildTrill({9, 1, 0, 1}, 5, 0, 1920);
    // t = 4: 0; t = 3: step 0 gives 0; t = 2: -F2; t = 1: 0; t = 0: I1.
    EXPECT_EQ(ticksOf(turn), (std::vector<std::int32_t>{4, 2, 1, 0}));
    // Downward the full bend reaches -8192, while upward it stops at 8191, the limits of a signed
    // 14-bit value. The 0 at tick 3 repeats the one at 4 and is skipped.
    EXPECT_EQ(valuesOf(turn), (std::vector<int>{0, -8192, 0, 4096}));
}

TEST(GraficCtrlFade, FadeOverRangeReachingOutsideThePartWritesOnlyInside)
{
    // A linear fade 0 .. 100 over ruler ticks -100 .. 300 of a part of 200.
    const auto linear = [](int position, int& value) {
        value = position;
        return true;
    };
    const auto list = BuildFade({-100, 300, 4, 200}, Controller, 7, linear);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().Tick, 0);
    // The part end itself still counts as inside, so an event at tick 200 is kept.
    EXPECT_EQ(list.back().Tick, 200);
    for (const TCtrlMsg& m : list) {
        EXPECT_EQ(m.Status, Controller);
        EXPECT_EQ(m.Data1, 7);
    }
}

TEST(GraficCtrlFade, EventsByLaneAndNothingWithoutValues)
{
    const auto constant = [](int, int& value) {
        value = 50;
        return true;
    };
    const auto keyPressure = BuildFade({0, 100, 10, 1920}, KeyPressure, 0, constant);
    ASSERT_EQ(keyPressure.size(), 1u);
    // The lane is opened with 0 as its number, yet the event carries key 60: a key pressure fade
    // uses this fixed key.
    EXPECT_EQ(keyPressure[0].Data1, 60);
    EXPECT_EQ(keyPressure[0].Data2, 50);
    const auto channel = BuildFade({0, 100, 10, 1920}, ChannelPressure, 0, constant);
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(channel[0].Data1, 50);
    const auto none = [](int, int&) { return false; };
    // A callback returning false supplies no value for that position, so nothing is written. The
    // tick step is 0 here as well, and the call must still return.
    EXPECT_TRUE(BuildFade({0, 100, 0, 1920}, Controller, 7, none).empty());
}

} // namespace test_grafic_ctrl
} // namespace
