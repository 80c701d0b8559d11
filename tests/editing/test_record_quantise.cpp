// Quantisation of the notes of a recorded take: start grids, triplet
// detection, length grids, staccato, dropped notes, at 96 and 480 ticks per
// quarter and at coarse resolutions (24, 36).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_SongControl.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_NotenAttribute.h"
#include "model/u_TaktArt.h"
#include "model/u_ExtInfo.h"
#include "song/u_TapeO.h"

namespace {
namespace test_record_quantise {

struct Note {
    std::int32_t Start, End;
    int Key;
    bool operator==(const Note&) const = default;
};

TMidiCounterColl notesOf(const std::vector<Note>& notes)
{
    TMidiCounterColl l;
    for (const Note& n : notes) {
        l.AddMsg(n.Start, 144, static_cast<std::uint8_t>(n.Key), 80);
        if (n.End >= 0)
            l.AddMsg(n.End, 128, static_cast<std::uint8_t>(n.Key), 40);
    }
    return l;
}

std::vector<Note> placed(const TMidiCounterColl& l)
{
    std::vector<Note> out;
    for (const auto& e : l)
        for (const TMidiMsg& m : e->Messages)
            if (GetMsgKind(m) == 144) {
                const TMsgFind off = l.FindNextMsgOfKind(128, m.Data1, e->Tick + 1);
                out.push_back({e->Tick, off ? off.Tick : -1, m.Data1});
            }
    return out;
}

class Quantise : public ::testing::Test {
protected:
    std::vector<Note> run(const std::vector<Note>& in, const TRecordQuantise& o)
    {
        TMidiCounterColl l = notesOf(in);
        TSongControl::QuantiseRecordedNotes(song, 0, l, o);
        return placed(l);
    }
    TTapeSong song{"q.tsn"};
};

TRecordQuantise mode(int m, bool triplets = false)
{
    TRecordQuantise o;
    o.Mode = m;
    o.Triplets = triplets;
    return o;
}

TEST_F(Quantise, TheStartGridOfEachMode)
{
    // A note at tick 50 of 20 ticks, q = 96.
    const std::vector<std::tuple<int, std::int32_t>> cases = {{0, 48}, {1, 48}, {2, 64}, {3, 96}, {7, 96}};
    for (const auto& [m, start] : cases) {
        SCOPED_TRACE(m);
        EXPECT_EQ(run({{50, 70, 60}}, mode(m)), (std::vector<Note>{{start, start + 20, 60}}));
    }
}

TEST_F(Quantise, HalvesGoToTheEvenMultiple)
{
    // An eighth is 48: 24 lies halfway to 0 and 48, 72 halfway to 48 and 96.
    EXPECT_EQ(run({{24, 30, 60}}, mode(0)), (std::vector<Note>{{0, 6, 60}}));
    EXPECT_EQ(run({{72, 80, 60}}, mode(0)), (std::vector<Note>{{96, 104, 60}}));
    EXPECT_EQ(TSongControl::RoundToMultiple(-72, 48), -96);
    EXPECT_THROW((void)TSongControl::RoundToMultiple(std::int64_t(1) << 40, 48), zor::ZorError);
    EXPECT_THROW((void)TSongControl::RoundToMultiple(10, 0), zor::ZorError);
}

TEST_F(Quantise, TripletsAreKeptOnlyWhereABeatHoldsAllThree)
{
    // Three notes near the triplets of beat 0 stay triplets; the first two
    // alone snap to eighths.
    EXPECT_EQ(run({{1, 20, 60}, {31, 50, 62}, {65, 90, 64}}, mode(0, true)),
              (std::vector<Note>{{0, 19, 60}, {32, 51, 62}, {64, 89, 64}}));
    EXPECT_EQ(run({{0, 20, 60}, {32, 40, 62}}, mode(0, true)), (std::vector<Note>{{0, 20, 60}, {48, 56, 62}}));
    // A triplet beat followed by straight eighths in the next beat.
    EXPECT_EQ(run({{0, 10, 60}, {32, 42, 62}, {64, 74, 64}, {96, 106, 65}, {146, 156, 67}}, mode(0, true)),
              (std::vector<Note>{{0, 10, 60}, {32, 42, 62}, {64, 74, 64}, {96, 106, 65}, {144, 154, 67}}));
}

TEST_F(Quantise, LengthsToEighthsEndSixTicksBeforeTheGrid)
{
    TRecordQuantise o = mode(0);
    o.QuantiseLengths = true;
    o.LengthToEighths = true;
    EXPECT_EQ(run({{0, 20, 60}}, o), (std::vector<Note>{{0, 42, 60}}));
    EXPECT_EQ(run({{0, 60, 60}}, o), (std::vector<Note>{{0, 42, 60}}));
    EXPECT_EQ(run({{0, 80, 60}}, o), (std::vector<Note>{{0, 90, 60}}));
    // The next note within the beat cuts the note 6 ticks before it.
    EXPECT_EQ(run({{0, 80, 60}, {48, 60, 64}}, o), (std::vector<Note>{{0, 42, 60}, {48, 90, 64}}));
}

TEST_F(Quantise, AtACoarseResolutionTheGapNeverTakesTheWholeNote)
{
    // 24 ticks a quarter: a sixteenth is 6, an eighth 12, so a note on the
    // second sixteenth reaches the eighth line 6 ticks later, exactly the
    // gap; at 36 an eighth triplet lies 6 ticks before the eighth line. The
    // note keeps three ticks and its note-off.
    TRecordQuantise o = mode(1);
    o.QuantiseLengths = true;
    o.LengthToEighths = true;
    song.SetResolution(24);
    EXPECT_EQ(run({{7, 8, 60}}, o), (std::vector<Note>{{6, 9, 60}}));
    EXPECT_EQ(run({{7, 8, 60}, {30, 50, 62}}, o), (std::vector<Note>{{6, 9, 60}, {30, 42, 62}}));
    o.Mode = 2;
    song.SetResolution(36);
    EXPECT_EQ(run({{12, 13, 60}}, o), (std::vector<Note>{{12, 15, 60}}));
}

TEST_F(Quantise, LengthsToQuartersReachTheNextOffbeatNote)
{
    TRecordQuantise o = mode(0);
    o.QuantiseLengths = true;
    o.LengthToEighths = false;
    o.CutOverlaps = false;
    // 0..90 gives 90; the next note on 144 (off the beat) is reached: 138.
    EXPECT_EQ(run({{0, 90, 60}, {144, 160, 64}}, o), (std::vector<Note>{{0, 138, 60}, {144, 186, 64}}));
}

TEST_F(Quantise, WithoutLengthsOnlyTheSameKeyCuts)
{
    // Mode 2: the next note of the key lands 32 after the start.
    EXPECT_EQ(run({{0, 60, 60}, {33, 50, 60}}, mode(2)), (std::vector<Note>{{0, 26, 60}, {32, 49, 60}}));
    // A note of another key does not cut.
    EXPECT_EQ(run({{0, 60, 60}, {33, 50, 61}}, mode(2)), (std::vector<Note>{{0, 60, 60}, {32, 49, 61}}));
    // Both strokes end at the first note-off of the key after them.
    EXPECT_EQ(run({{0, 60, 60}, {20, 50, 60}}, mode(1)), (std::vector<Note>{{0, 18, 60}, {24, 54, 60}}));
    // Never below three ticks (24 ticks a quarter: a sixteenth is 6).
    song.ppQTickerRes = 24;
    EXPECT_EQ(run({{0, 30, 60}, {6, 20, 60}}, mode(1)), (std::vector<Note>{{0, 3, 60}, {6, 20, 60}}));
}

TEST_F(Quantise, ANoteWithoutNoteOffOrOnAnotherOfItsKeyGoes)
{
    EXPECT_EQ(run({{50, -1, 60}, {100, 110, 62}}, mode(0)), (std::vector<Note>{{96, 106, 62}}));
    // Two strokes of one key snapping to one start: the later stays.
    EXPECT_EQ(run({{46, 47, 60}, {50, 60, 60}}, mode(0)), (std::vector<Note>{{48, 58, 60}}));
}

TEST_F(Quantise, ShortNotesBecomeStaccatoWhenTheirLengthGrew)
{
    TRecordQuantise o = mode(0);
    o.QuantiseLengths = true;
    o.LengthToEighths = false;
    o.Staccato = true;
    TMidiCounterColl l = notesOf({{0, 20, 60}, {384, 480, 62}});
    TSongControl::QuantiseRecordedNotes(song, 0, l, o);
    const TMsgFind a = l.FindNextMsgOfKind(144, 60, 0);
    const TMsgFind b = l.FindNextMsgOfKind(144, 62, 0);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a.Msg->Attributes && a.Msg->Attributes->FindArtikulation(0));
    EXPECT_EQ(a.Msg->Attributes->FindArtikulation(0)->Artik, 3);
    // A long note does not get one.
    EXPECT_FALSE(b.Msg->Attributes && b.Msg->Attributes->FindArtikulation(0));
}

TEST_F(Quantise, TheGridFollowsTheResolution)
{
    song.ppQTickerRes = 480;
    song.TaktArtList = std::make_unique<TTaktArtListe>(MakeMeterStyle(4, 4), 480);
    EXPECT_EQ(run({{250, 350, 60}}, mode(0)), (std::vector<Note>{{240, 340, 60}}));
    EXPECT_EQ(run({{250, 350, 60}}, mode(2)), (std::vector<Note>{{320, 420, 60}}));
    TRecordQuantise o = mode(0);
    o.QuantiseLengths = true;
    EXPECT_EQ(run({{0, 100, 60}}, o), (std::vector<Note>{{0, 234, 60}}));
}

TEST_F(Quantise, TheBeatComesFromTheMeterOfTheBar)
{
    // In 6/8 a beat is an eighth: with lengths to eighths a note one eighth
    // later no longer counts as within the beat.
    song.TaktArtList = std::make_unique<TTaktArtListe>(MakeMeterStyle(6, 8), 96);
    TRecordQuantise o = mode(0);
    o.QuantiseLengths = true;
    o.CutOverlaps = false;
    EXPECT_EQ(run({{0, 80, 60}, {48, 60, 64}}, o), (std::vector<Note>{{0, 90, 60}, {48, 90, 64}}));
}

// The walk keeps only the stretch it is placing in its working list and sets
// the rest aside; with any window it must give exactly the notes of the
// plain walk over one list. Seeded random takes: runs of short notes, keys
// struck again where they ended, chords, held notes spanning many others,
// notes off the grid by a few ticks, in every mode and option set, at the
// usual resolutions and at coarse ones where the gap before a grid line
// leaves a note almost no length.
TEST_F(Quantise, EveryWindowGivesThePlainWalksNotes)
{
    const unsigned seed = 4711;
    std::mt19937 rng(seed);
    auto textOf = [](const TMidiCounterColl& l) {
        TTextLines lines;
        l.WriteToText(lines, "");
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    };
    for (int ppq : {96, 480, 48, 36, 24}) {
        song.SetResolution(ppq);
        // Ticks drawn as at 96 a quarter, scaled to the resolution.
        auto ticks = [&](std::int32_t at96) { return std::max<std::int32_t>(1, at96 * ppq / 96); };
        for (int take = 0; take < 60; ++take) {
            SCOPED_TRACE("take " + std::to_string(take) + " at " + std::to_string(ppq) + " a quarter, run seeded " +
                         std::to_string(seed));
            TMidiCounterColl in;
            std::int32_t t = 0;
            for (int n = 0; n < 300; ++n) {
                t += static_cast<std::int32_t>(rng() % 40) * ppq / 96;
                const int key = 48 + static_cast<int>(rng() % 12);
                const int shape = static_cast<int>(rng() % 10);
                // Mostly short notes; now and then one held over many others.
                const std::int32_t length = shape == 0   ? ticks(200 + static_cast<std::int32_t>(rng() % 2000))
                                            : shape == 1 ? 1 + static_cast<std::int32_t>(rng() % 3)
                                                         : ticks(10 + static_cast<std::int32_t>(rng() % 90));
                in.AddMsg(t, 144, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(40 + rng() % 80));
                in.AddMsg(t + length, 128, static_cast<std::uint8_t>(key), 0);
                if (rng() % 8 == 0) { // the key struck again where it ended
                    in.AddMsg(t + length, 144, static_cast<std::uint8_t>(key), 70);
                    in.AddMsg(t + 2 * length + 1, 128, static_cast<std::uint8_t>(key), 0);
                }
            }
            TRecordQuantise o = mode(static_cast<int>(rng() % 4), rng() % 2 == 0);
            o.QuantiseLengths = rng() % 2 == 0;
            o.LengthToEighths = rng() % 2 == 0;
            o.Staccato = rng() % 2 == 0;
            o.CutOverlaps = rng() % 2 == 0;
            TMidiCounterColl plain(in);
            TSongControl::QuantiseRecordedNotes(song, 0, plain, o, 0);
            const std::string expected = textOf(plain);
            ASSERT_FALSE(plain.Empty());
            for (int window : {1, 2, 5, 32, TSongControl::QuantiseWindow, 1000}) {
                TMidiCounterColl windowed(in);
                TSongControl::QuantiseRecordedNotes(song, 0, windowed, o, window);
                ASSERT_EQ(textOf(windowed), expected) << "window " << window;
            }
        }
    }
}

TEST_F(Quantise, AWindowOutOfRangeIsRefusedWithTheTakeUntouched)
{
    const TMidiCounterColl take = notesOf({{50, 70, 60}, {100, 110, 62}});
    for (int window : {-1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(window);
        TMidiCounterColl l(take);
        EXPECT_THROW(TSongControl::QuantiseRecordedNotes(song, 0, l, mode(0), window), zor::ZorError);
        EXPECT_EQ(placed(l), placed(take));
    }
}

} // namespace test_record_quantise
} // namespace
