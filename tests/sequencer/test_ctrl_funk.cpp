// The curves of the controller functions without any window: the three
// tables at every index, curve values and ramp directions, the step of
// ramps, a ramp built with curves a) and d), and the song's volume fade-out.

#include "song/u_TapeO.h"
#include "tests/editing/part_global_test_util.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "sequencer/u_CtrlFunkWahl.h"
#include "sequencer/u_GraficCtrl.h"

namespace {
namespace test_ctrl_funk {

using partglobal::addNote;
using partglobal::addPart;

// Each test gets a fresh settings object, so a curve or step stored with SetMainSettingInt in one
// test cannot reach the next. The path names no existing file, which leaves the tests on default
// settings until they store their own.
class CtrlFunk : public ::testing::Test {
protected:
    void SetUp() override { MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998); }
    void TearDown() override { MainSettings.reset(); }
};

// T1 to four significant digits, T2 to multiples of 0.0005, T3 as listed,
// each falling from 1 to 0.
TEST_F(CtrlFunk, TheThreeTablesMatchAtEveryIndex)
{
    for (int i = 0; i <= 100; ++i) {
        SCOPED_TRACE(i);
        const double t = i / 100.0;
        // T1 follows this quotient. At index 1 it is 0.99 / 1.05 = 0.942857, which the table holds
        // as 0.9429.
        const double fast = (1 - t) / (1 + 5 * t);
        const double t1 = ctrlfunk::CurveFactor(1, i);
        // Index 100 gives exactly 0, whose logarithm is minus infinity, so it is compared
        // directly. Elsewhere unit is the place of the fourth significant digit, 0.0001 for 0.9429
        // and 0.000001 for 0.001681, and half of it is the rounding allowed.
        if (fast > 0) {
            const double unit = std::pow(10.0, std::floor(std::log10(fast)) - 3);
            EXPECT_LE(std::fabs(t1 - fast), unit / 2 + 1e-12);
        } else {
            EXPECT_EQ(t1, 0.0);
        }
        // Two cubic pieces that meet at 0.5 for t = 0.5. At index 4 the first gives 1 - 4 *
        // 0.000064 = 0.999744, nearest to 0.9995; at index 3 it gives 0.999892, which still rounds
        // to 1.
        const double s = t <= 0.5 ? 1 - 4 * t * t * t : 4 * (1 - t) * (1 - t) * (1 - t);
        const double t2 = ctrlfunk::CurveFactor(2, i);
        EXPECT_NEAR(t2 / 0.0005, std::round(t2 / 0.0005), 1e-9);
        EXPECT_LE(std::fabs(t2 - s), 0.00025 + 1e-12);
        // Index 0 has no predecessor. Equal neighbours are allowed because rounding makes
        // plateaus, such as the 1 that T2 holds from index 0 to 3.
        if (i > 0)
            for (int table : {1, 2, 3})
                EXPECT_LE(ctrlfunk::CurveFactor(table, i), ctrlfunk::CurveFactor(table, i - 1)) << table;
    }
    const std::vector<std::pair<int, double>> listed1 = {{0, 1}, {1, 0.9429}, {2, 0.8909}, {3, 0.8435}, {4, 0.8},
                                                         {99, 0.001681}, {100, 0}};
    for (const auto& [i, v] : listed1)
        EXPECT_DOUBLE_EQ(ctrlfunk::CurveFactor(1, i), v) << i;
    for (const auto& [i, v] : std::vector<std::pair<int, double>>{{0, 1}, {3, 1}, {4, 0.9995}, {50, 0.5}, {100, 0}})
        EXPECT_DOUBLE_EQ(ctrlfunk::CurveFactor(2, i), v) << i;
    for (const auto& [i, v] : std::vector<std::pair<int, double>>{
             {0, 1}, {3, 0.9981}, {35, 0.9742}, {55, 0.9447}, {80, 0.8397}, {98, 0.2999}, {99, 0.1749}, {100, 0}})
        EXPECT_DOUBLE_EQ(ctrlfunk::CurveFactor(3, i), v) << i;
}

TEST_F(CtrlFunk, CurveValuesAndRampDirections)
{
    // Curves 1 to 3 give A + (B - A) * factor, rounded: curve 2 at index 50 is 20 + 80 * 0.5 = 60,
    // and curve 3 at 99 is 17.49, so 17. Curve 6 at index 1 fits the mirrored factor, 100 * (1 -
    // 0.1749) = 82.51, so 83. Index 140 is pulled back to 100 in the caller's variable, and a
    // result of -50 is raised to 0.
    const struct {
        int Curve, A, B, Index, Value, IndexAfter;
        bool Produced;
    } cases[] = {
        {1, 20, 100, 0, 100, 0, true},   {1, 20, 100, 100, 20, 100, true}, {1, 20, 100, 140, 20, 100, true},
        {4, 20, 100, 0, 100, 0, true},   {4, 20, 100, 100, 20, 100, true}, {2, 20, 100, 50, 60, 50, true},
        {3, 0, 100, 99, 17, 99, true},   {6, 0, 100, 1, 83, 1, true},      {0, 20, 100, 10, -1, 10, false},
        {7, 20, 100, 10, -1, 10, false}, {1, -50, 10, 100, 0, 100, true},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that curves 0 and 7, which return false, leave the value untouched.
        int index = c.Index, value = -1;
        EXPECT_EQ(ctrlfunk::CurveValue(c.Curve, c.A, c.B, index, ctrlfunk::CurveTableLength, value), c.Produced)
            << c.Curve << " " << c.Index;
        EXPECT_EQ(value, c.Value) << c.Curve << " " << c.Index;
        EXPECT_EQ(index, c.IndexAfter);
    }
    // The direction picks the group: a falling ramp uses curves 1 to 3 and a rising one 4 to 6,
    // keeping the shape, so 4 becomes 1 and 3 becomes 6. Equal ends or curve 0 give 0, no ramp.
    EXPECT_EQ(ctrlfunk::RampCurve(100, 20, 4), 1);
    EXPECT_EQ(ctrlfunk::RampCurve(100, 20, 2), 2);
    EXPECT_EQ(ctrlfunk::RampCurve(20, 100, 3), 6);
    EXPECT_EQ(ctrlfunk::RampCurve(20, 100, 5), 5);
    EXPECT_EQ(ctrlfunk::RampCurve(50, 50, 1), 0);
    EXPECT_EQ(ctrlfunk::RampCurve(50, 60, 0), 0);
    EXPECT_TRUE(ctrlfunk::ValueDiffers(5, 5, true));
    EXPECT_TRUE(ctrlfunk::ValueDiffers(5, -1, false));
    EXPECT_FALSE(ctrlfunk::ValueDiffers(5, 5, false));
    // Steps from 1 to 20 are kept; a stored value outside that range becomes 1.
    for (const auto& [stored, step] : std::vector<std::pair<int, int>>{{-3, 1}, {0, 1}, {1, 1}, {4, 4}, {20, 20}, {21, 1}})
        EXPECT_EQ(ctrlfunk::StepTicks(stored), step) << stored;
    // With nothing stored the step is 4. The 99 stored next is out of range and therefore reads
    // back as 1.
    EXPECT_EQ(ctrlfunk::StoredStepTicks(), 4);
    SetMainSettingInt(ctrlfunk::SettingStep, 99);
    EXPECT_EQ(ctrlfunk::StoredStepTicks(), 1);
}

// The ramp 100 to 20 over 400 ticks, step 4: curves a) and d) give the same
// events, from 100 at the first tick down to 20, no value twice in a row.
TEST_F(CtrlFunk, RampOfCurvesAAndDFromOneHundredToTwenty)
{
    // CurveValue takes the end value 20 before the start value 100. RampCurve runs first, and
    // since the ramp falls it turns curve 4 into 1, which is why both calls must give equal lists.
    auto ramp = [](int curve) {
        const int c = ctrlfunk::RampCurve(100, 20, curve);
        return grafic::BuildFade({0, 400, 4, 1920}, grafic::Controller, 7, [c](int position, int& v) {
            return ctrlfunk::CurveValue(c, 20, 100, position, ctrlfunk::CurveTableLength, v);
        });
    };
    const std::vector<TCtrlMsg> a = ramp(1), d = ramp(4);
    ASSERT_GT(a.size(), 10u);
    EXPECT_EQ(a.front().Tick, 0);
    EXPECT_EQ(a.front().Data2, 100);
    EXPECT_EQ(a.back().Data2, 20);
    // the fast start reaches 20 before the end and writes it once
    EXPECT_EQ(a.back().Tick, 384);
    for (std::size_t i = 1; i < a.size(); ++i) {
        EXPECT_LT(a[i].Data2, a[i - 1].Data2);
        EXPECT_EQ(a[i].Tick % 4, 0);
    }
    // The sizes must agree before the loop indexes d by a's length.
    ASSERT_EQ(a.size(), d.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].Tick == d[i].Tick && a[i].Data2 == d[i].Data2) << i;
}

class GlobalFadeOut : public CtrlFunk {
protected:
    void SetUp() override
    {
        CtrlFunk::SetUp();
        TickerRes.SetResolution(480);
        song.SetResolution(480);
    }
    void TearDown() override
    {
        // TickerRes outlives the fixture, so it is set back to 96 for the tests that follow.
        TickerRes.SetResolution(96);
        CtrlFunk::TearDown();
    }
    // The fixture's members are constructed before SetUp runs, so before MainSettings exists and
    // before the resolution is 480. That is why SetUp sets the song's resolution explicitly.
    TTapeSong song{"fade"};
    TInstrLib lib{"fade.lbr", 3};
};

TEST_F(GlobalFadeOut, WithoutPartsThereIsNothingToFade)
{
    // The curve is switched on first, so only the lack of parts can cause the null result.
    SetMainSettingInt(ctrlfunk::SettingCurve, 1);
    EXPECT_EQ(BuildGlobalFadeOut(song, lib, 0, 1920), nullptr);
    // parts, but curve off
    song.Track(2).Setup("A", 2, 0, 0, 100, 0, nullptr, true);
    addNote(*addPart(song, 2, 0, 4, "A"), 0, 480, 60);
    SetMainSettingInt(ctrlfunk::SettingCurve, 0);
    EXPECT_EQ(BuildGlobalFadeOut(song, lib, 0, 1920), nullptr);
}

// Every track with parts that is neither unused nor muted fades its volume
// (controller 7 without a device) from its level down to 0.
TEST_F(GlobalFadeOut, EveryPlayingTrackFadesFromItsLevelToZero)
{
    // The levels become 92, 93 and 94, so each list's first value shows which track it came from.
    for (int t : {2, 3, 4}) {
        song.Track(t).Setup("T", 2, 0, 0, static_cast<std::uint8_t>(90 + t), 0, nullptr, true);
        addNote(*addPart(song, t, 0, 4, "P"), 0, 480, 60);
    }
    // Hiding track 3 takes it out of the fade although it has a part, leaving lists for tracks 2
    // and 4 only.
    song.Track(3).Condition = ntc::Hide;
    SetMainSettingInt(ctrlfunk::SettingCurve, 1);
    SetMainSettingInt(ctrlfunk::SettingStep, 20);
    // The snapshot is compared after the call, because building the lists must not alter the song.
    const auto before = partglobal::songForms(song);
    const std::unique_ptr<TFadeOutLists> lists = BuildGlobalFadeOut(song, lib, 960, 1920);
    ASSERT_NE(lists, nullptr);
    EXPECT_TRUE(partglobal::songForms(song) == before);
    ASSERT_EQ(lists->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TFadeOutList& l = *(*lists)[i];
        EXPECT_EQ(l.TrackNumber, i == 0 ? 2 : 4);
        ASSERT_GT(l.Count(), 2);
        EXPECT_EQ(l[0]->Status, 176);
        EXPECT_EQ(l[0]->Data1, 7);
        EXPECT_EQ(l[0]->Mode, 1);
        EXPECT_EQ(l[0]->Tick, 960);
        EXPECT_EQ(l[0]->Data2, l.TrackNumber == 2 ? 92 : 94);
        EXPECT_EQ(l.Last()->Data2, 0);
        EXPECT_LE(l.Last()->Tick, 1920);
        for (int k = 1; k < l.Count(); ++k) {
            EXPECT_LT(l[k]->Data2, l[k - 1]->Data2);
            EXPECT_EQ((l[k]->Tick - 960) % 20, 0);
        }
    }
    // a range shorter than one step gives one step; a reversed one nothing
    TFadeOutList shortRange;
    // The end tick comes before the start tick here, the reverse of BuildGlobalFadeOut. The stored
    // step is still 20, so the range 960 to 965 gets events at 960 and 980, the last one beyond
    // the requested end.
    BuildFadeForTrack(song, lib, shortRange, 965, 960, 2);
    EXPECT_EQ(shortRange.Count(), 2);
    EXPECT_EQ(shortRange.Last()->Tick, 980);
    TFadeOutList reversed;
    BuildFadeForTrack(song, lib, reversed, 900, 960, 2);
    EXPECT_EQ(reversed.Count(), 0);
}

} // namespace test_ctrl_funk
} // namespace
