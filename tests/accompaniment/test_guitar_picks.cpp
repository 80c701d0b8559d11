// The guitar picking generator with a hand-made grip table: patterns marked
// "+" only an eighth after a beat, the eighth carried over a bar line, a
// legato string held across chords, strum delays, a pattern of length 0
// never chosen, and silence without a grip table.
#include <gtest/gtest.h>

#include "Zor_Lib/zor_Pattern.h"
#include "accompaniment/u_GuitarPicks.h"
#include "accompaniment_fixture.h"
#include "model/u_NotenMap.h"
#include "model/zor_GuitarLib.h"

namespace {
namespace test_guitar_picks {

using namespace accfix;

// A grip of the root (major column) sounding the strings given as
// (string 2-7 from the lowest, fret row).
std::unique_ptr<TGitiObject> grip(int root, std::initializer_list<std::pair<int, int>> strings)
{
    auto g = std::make_unique<TGitiObject>(GripFrameGuitar, static_cast<std::uint8_t>(root), 0);
    for (auto [string, row] : strings) {
        g->Frets += static_cast<char>(string);
        g->Frets += static_cast<char>(row);
        g->Frets += static_cast<char>(gripmark::Finger1);
    }
    return g;
}

class GuitarPicks : public ::testing::Test {
protected:
    void SetUp() override
    {
        TGitiLibrary library;
        library.Grips.Add(grip(0, {{3, 4}, {4, 3}, {5, 1}, {6, 2}, {7, 1}})); // C: 48 52 55 60 64
        library.Grips.Add(grip(5, {{2, 2}, {3, 1}, {5, 1}, {6, 1}}));         // F: 41 45 55 59
        library.Grips.Add(grip(2, {{4, 1}, {5, 3}, {6, 4}, {7, 3}}));         // D: 50 57 62 66
        table = std::make_unique<TGripTable>(library);
        int index = 0;
        part = song.Track(2).AddPart("G", 0, 2 * 384 - 1, 1, 2, 0, index);
    }
    void patterns(std::initializer_list<const char*> texts)
    {
        for (const char* t : texts)
            style.AddPatternLine(std::string("p=\"") + t + "\"");
    }
    std::vector<std::pair<std::int32_t, int>> notes() const { return noteOns(part->NoteList); }
    std::int32_t endOf(int key, std::int32_t from) const
    {
        TMsgFind off = part->NoteList.FindNextMsgOfKind(128, key, from + 1);
        return off ? off.Tick : -1;
    }

    TTapeSong song{"Guitar"};
    std::unique_ptr<TGripTable> table;
    TGitiStyle style{"Test"};
    TPart* part = nullptr;
    TGuitarSlots slots;
};

TEST_F(GuitarPicks, PlusPatternsOnlyAnEighthAfterABeat)
{
    patterns({"+I8", "P8"});
    for (int position : {0, 6, 12, 18, 24, 30}) {
        part->NoteList.ClearAndFree();
        EXPECT_EQ(PlayChordStep(song, *part, "C", 0, true, style, *table, slots, position, 96), 48);
        const bool plus = position % 12 == 6;
        EXPECT_EQ(notes(), (std::vector<std::pair<std::int32_t, int>>{{0, plus ? 55 : 48}})) << position;
    }
}

TEST_F(GuitarPicks, APatternOfLengthZeroIsNeverChosen)
{
    patterns({"", "+", "P4"});
    ASSERT_EQ(style.Patterns[0]->TotalLength, 0);
    EXPECT_EQ(style.FindPattern(0, 48), style.Patterns[2]);
    EXPECT_EQ(style.FindPattern(6, 0), nullptr);
    song.ChordList.AddText(0, 0, 0, "C");
    GenerateGuitarPart(song, *part, 0, true, style, 1, table.get());
    EXPECT_EQ(notes(), (std::vector<std::pair<std::int32_t, int>>{{0, 48}, {96, 48}, {192, 48}, {288, 48}}));
}

TEST_F(GuitarPicks, TheLastEighthBeforeAChordAfterTheBarLineIsCarried)
{
    patterns({"P4P4P4", "+I8", "P8"});
    song.ChordList.AddText(0, 0, 0, "C");
    song.ChordList.AddText(768, 0, 0, "F");
    GenerateGuitarPart(song, *part, 0, true, style, 2, table.get());
    const auto n = notes();
    ASSERT_GE(n.size(), 5u);
    EXPECT_EQ(n[3], (std::pair<std::int32_t, int>{288, 48}));
    // Nothing in the last eighth of bar 1 but the next bar's "+" pattern.
    EXPECT_EQ(n[4], (std::pair<std::int32_t, int>{336, 55}));
}

TEST_F(GuitarPicks, LegatoStringKeepingItsPitchSoundsOn)
{
    patterns({"P4P4P4", "D4"});
    song.ChordList.AddText(0, 0, 0, "C");
    song.ChordList.AddText(96, 0, 0, "F");
    GenerateGuitarPart(song, *part, 0, false, style, 1, table.get());
    int starts55 = 0;
    for (auto [tick, key] : notes())
        starts55 += key == 55 ? 1 : 0;
    EXPECT_EQ(starts55, 1);
    EXPECT_EQ(endOf(55, 0), 384 - 6);
    // The strings the grip changes end where the new chord starts.
    EXPECT_EQ(endOf(60, 0), 96 - 6);
}

TEST_F(GuitarPicks, StrumDelaysOfFourStrings)
{
    patterns({"D4"});
    EXPECT_EQ(PlayChordStep(song, *part, "D", 0, true, style, *table, slots, 0, 96), 96);
    EXPECT_EQ(notes(), (std::vector<std::pair<std::int32_t, int>>{{0, 50}, {4, 57}, {8, 62}, {12, 66}}));
    for (int key : {50, 57, 62, 66})
        EXPECT_EQ(endOf(key, 0), 96 - 6);
}

TEST_F(GuitarPicks, WithoutAGripTableNothingIsWritten)
{
    patterns({"P4"});
    song.ChordList.AddText(0, 0, 0, "C");
    GenerateGuitarPart(song, *part, 0, true, style, 2, nullptr);
    EXPECT_TRUE(part->NoteList.Empty());
    // A text that is no chord plays nothing and gives the room back.
    EXPECT_EQ(PlayChordStep(song, *part, "x", 0, true, style, *table, slots, 0, 96), 96);
    EXPECT_TRUE(part->NoteList.Empty());
}

} // namespace test_guitar_picks
} // namespace
