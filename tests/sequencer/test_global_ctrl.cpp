// The arithmetic of the global track window and the mixer strips: the
// drawn tempo curve, the tempo fade staircase, the chord transposition, the
// line break tick, the karaoke text and the strip geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "sequencer/u_GlobalCtrl.h"
#include "sequencer/u_Mixer.h"

namespace {
namespace test_global_ctrl {

using namespace globalctrl;

std::vector<std::pair<std::int32_t, int>> pairs(const std::vector<TTempoEntry>& v)
{
    std::vector<std::pair<std::int32_t, int>> out;
    for (const TTempoEntry& e : v)
        out.emplace_back(e.Tick, e.Value);
    return out;
}

void add(TStrCounterColl& list, std::int32_t tick, const std::string& text)
{
    list.Add(std::make_unique<TStrCounter>(tick, text, 0, 0, 0));
}

TEST(GlobalCtrlView, AStoredKindOutsideTheFourViewsShowsTheMixer)
{
    for (int stored : {-1, 0, 5, 6, 200})
        EXPECT_EQ(ShownViewKind(stored), MixerView) << stored;
    for (int stored : {1, 2, 3, 4})
        EXPECT_EQ(ShownViewKind(stored), stored);
}

TEST(TempoCurve, AFlatCurveGivesOneEntryAndClosePointsAreDropped)
{
    // Lane 255 high: (255 - 15) / 240 = 1 pixel per bpm; 2 ticks per pixel.
    const double ppb = 1.0, tpp = 2.0;
    EXPECT_EQ(pairs(ThinTempoCurve({{0, 120}, {10, 120}, {40, 120}}, 960, ppb, tpp)),
              (std::vector<std::pair<std::int32_t, int>>{{960, 120}}));
    // x 1 is 2 ticks after the first point: dropped though its tempo differs.
    EXPECT_EQ(pairs(ThinTempoCurve({{0, 120}, {1, 130}, {2, 140}, {3, 140}, {9, 100}}, 0, ppb, tpp)),
              (std::vector<std::pair<std::int32_t, int>>{{0, 120}, {4, 140}, {18, 100}}));
    // Ticks and tempos round half to even.
    EXPECT_EQ(pairs(ThinTempoCurve({{1, 121}}, 0, 2.0, 2.5)), (std::vector<std::pair<std::int32_t, int>>{{2, 60}}));
}

TEST(TempoCurve, PointsAtTheLaneBottomOrTopKeepTheLaneRange)
{
    // A point on the bottom line would give tempo 0 (a few bpm near it).
    EXPECT_EQ(pairs(ThinTempoCurve({{0, 0}, {10, 3}, {20, 300}}, 0, 1.0, 1.0)),
              (std::vector<std::pair<std::int32_t, int>>{{0, 30}, {20, 240}}));
    EXPECT_EQ(LaneTick(10, 480, 24.0), 720);
}

TEST(TempoFade, TheStaircaseCases)
{
    struct Case {
        int From, To, Start, End, Step;
        std::vector<std::pair<std::int32_t, int>> Expect;
    };
    const Case cases[] = {
        {0, 1200, 120, 100, 3, {{0, 120}, {200, 117}, {400, 114}, {600, 111}, {800, 108}, {1000, 105}, {1200, 102}}},
        {480, 1680, 100, 120, 3, {{480, 100}, {680, 103}, {880, 106}, {1080, 109}, {1280, 112}, {1480, 115}, {1680, 118}}},
        {0, 1200, 120, 120, 1, {}},  // equal tempos
        {0, 1200, 120, 118, 3, {}},  // closer than one step
        {0, 5, 120, 100, 3, {}},     // a range shorter than n ticks
        {0, 96, 100, 140, 10, {{0, 100}, {24, 110}, {48, 120}, {72, 130}, {96, 140}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pairs(TempoFade(c.From, c.To, c.Start, c.End, c.Step)), c.Expect) << c.Start << " " << c.End;
}

TEST(ChordTransposition, WrapsAndLabels)
{
    EXPECT_EQ(StepTransposition(12, +1), 0);
    EXPECT_EQ(StepTransposition(0, -1), 12);
    EXPECT_EQ(StepTransposition(5, +1), 6);
    const char* labels[] = {"0", "1", "2", "3", "4", "5", "6", "6+", "7", "8", "9", "10", "11"};
    for (int v = 0; v <= 12; ++v)
        EXPECT_EQ(TranspositionLabel(v), labels[v]) << v;
}

TEST(LineBreak, OneThirtySecondEarlierWhenThereIsRoom)
{
    EXPECT_EQ(LineBreakTick(10, 96), 10);
    EXPECT_EQ(LineBreakTick(100, 96), 88);
    EXPECT_EQ(LineBreakTick(960, 480), 900);
    EXPECT_EQ(LineBreakTick(60, 480), 0);
}

class KaraokeText : public ::testing::Test {
protected:
    // Two lines of lyrics at 96 ticks a quarter, a word split by "-".
    void SetUp() override
    {
        add(lyrics, 0, "Stil-");
        add(lyrics, 96, "le ");
        add(lyrics, 192, "Nacht ");
        add(lyrics, 380, "\r");
        add(lyrics, 384, "");
        add(lyrics, 384, "Hei-");
        add(lyrics, 480, "li-");
        add(lyrics, 576, "ge ");
        add(lyrics, 672, "Nacht");
    }
    TStrCounterColl lyrics, chords;
};

TEST_F(KaraokeText, WithoutChordsTheLinesAsStored)
{
    EXPECT_EQ(BuildKaraokeLines("Song", lyrics, chords, false),
              (std::vector<std::string>{"Song", "", "Stil-le Nacht ", "Hei-li-ge Nacht"}));
}

TEST_F(KaraokeText, ChordsStandAboveTheirSyllables)
{
    add(chords, 0, "C@x32010");
    add(chords, 192, "G7");
    add(chords, 384, "B%");
    add(chords, 672, "F$m");
    // A chord after a syllable is spaced by the columns and ticks of the
    // last syllable and the last chord: G7 (tick 192) after "Nacht" (column
    // 8, tick 192) gets 6 + 1 blanks after C (column 2, tick 0); "%" and
    // "$" are written as "b" and "#", the grip after "@" left out.
    EXPECT_EQ(BuildKaraokeLines("Song", lyrics, chords, true),
              (std::vector<std::string>{"Song", "", " C       G7", "Stil-le Nacht ", " Bb         F#m",
                                        "Hei-li-ge Nacht"}));
}

TEST_F(KaraokeText, WithoutAnyChordsPairsOfAnEmptyLineAndALyricLine)
{
    EXPECT_EQ(BuildKaraokeLines("Song", lyrics, chords, true),
              (std::vector<std::string>{"Song", "", "", "Stil-le Nacht ", "", "Hei-li-ge Nacht"}));
}

TEST(KaraokeTextEnd, ChordsAfterTheLastBreakAreNotWritten)
{
    TStrCounterColl lyrics, chords;
    add(lyrics, 0, "La ");
    add(lyrics, 96, "\r");
    add(chords, 0, "C");
    add(chords, 192, "G");
    EXPECT_EQ(BuildKaraokeLines("S", lyrics, chords, true), (std::vector<std::string>{"S", "", " C", "La "}));
}

TEST(KaraokeTextLong, ALongLineIsCutAfterASyllableAndLosesNothing)
{
    TStrCounterColl lyrics, chords;
    std::string all;
    for (int i = 0; i < 30; ++i) {
        const std::string syl = "word" + std::to_string(i) + " ";
        add(lyrics, i * 96, syl);
        add(chords, i * 96, "C");
        all += syl;
    }
    for (bool withChords : {false, true}) {
        const std::vector<std::string> lines = BuildKaraokeLines("S", lyrics, chords, withChords);
        std::string joined;
        int chordCount = 0;
        for (std::size_t i = 2; i < lines.size(); ++i) {
            if (withChords && i % 2 == 0) {
                for (std::size_t p = lines[i].find('C'); p != std::string::npos; p = lines[i].find('C', p + 1))
                    ++chordCount;
                continue;
            }
            EXPECT_LE(lines[i].size(), 79u + 7u) << lines[i];
            // Every cut line ends where a syllable ends.
            EXPECT_EQ(lines[i].back(), ' ') << lines[i];
            joined += lines[i];
        }
        EXPECT_EQ(joined, all) << withChords;
        EXPECT_GT(lines.size(), withChords ? 5u : 3u);
        if (withChords)
            EXPECT_EQ(chordCount, 30);
    }
}

TEST(MixerStrips, CountOffsetAndZones)
{
    EXPECT_EQ(mixer::VisibleStrips(200), 5);
    EXPECT_EQ(mixer::VisibleStrips(2560), 64);
    EXPECT_EQ(mixer::VisibleStrips(4000), 64);
    EXPECT_EQ(mixer::ClampOffset(63, 20), 44);
    EXPECT_EQ(mixer::ClampOffset(-3, 20), 0);
    auto noneUnused = [](int) { return false; };
    // Window 400 high; strip 2 (x 40-79), offset 30: track 32.
    const mixer::THit knob = mixer::HitTest(40 + 10, 400 - 340, 400, 30, noneUnused);
    EXPECT_EQ(knob.Zone, mixer::ChorusKnob);
    EXPECT_EQ(knob.Strip, 2);
    EXPECT_EQ(knob.Track, 32);
    EXPECT_EQ(mixer::HitTest(10, 400 - 15, 400, 0, noneUnused).Zone, mixer::OnSwitch);
    EXPECT_EQ(mixer::HitTest(10, 400 - 50, 400, 0, noneUnused).Zone, mixer::Fader);
    // Edges are excluded.
    EXPECT_EQ(mixer::ZoneAt(1, 340), mixer::NoZone);
    EXPECT_EQ(mixer::ZoneAt(2, 340), mixer::ChorusKnob);
    // An unused track other than track 1 hits nothing.
    auto unused = [](int t) { return t != 5; };
    EXPECT_EQ(mixer::HitTest(10, 400 - 15, 400, 0, unused).Zone, mixer::OnSwitch);
    EXPECT_EQ(mixer::HitTest(50, 400 - 15, 400, 0, unused).Zone, mixer::NoZone);
    EXPECT_EQ(mixer::HitTest(4 * 40 + 10, 400 - 15, 400, 0, unused).Track, 5);
}

TEST(MixerStrips, ValuesFromThePointer)
{
    EXPECT_EQ(mixer::KnobValue(40, 40), 0);
    EXPECT_EQ(mixer::KnobValue(60, 40), 63);
    EXPECT_EQ(mixer::KnobValue(79, 40), 123);
    EXPECT_EQ(mixer::KnobValue(30, 40), 0);
    EXPECT_EQ(mixer::FaderValue(32), 0);
    EXPECT_EQ(mixer::FaderValue(72), 127);
    EXPECT_EQ(mixer::FaderValue(52), 63);
    EXPECT_EQ(mixer::StepValue(127, 1), 127);
    EXPECT_EQ(mixer::StepValue(0, -1), 0);
    EXPECT_EQ(mixer::DecayedLevel(100), 80);
    EXPECT_EQ(mixer::DecayedLevel(20), 0);
    EXPECT_EQ(mixer::DecayedLevel(15), 0);
}

} // namespace test_global_ctrl
} // namespace
