// Filling a layout from a take of a MIDI accordion: the velocity codes of
// the note-ons, the button numbers of the note-offs, chord keys and the
// renumbering of the bass rows; the schematic picture's geometry.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "accordion/zor_Harmonica.h"
#include "model/u_MidiCounterColl.h"
#include "tests/support/recorded_ops.h"

namespace {
namespace test_harmonica_record {

struct TNote {
    int Key, On, Off;
};

// Notes played one after another, one quarter (480 ticks) each; the note-off
// keeps status 128 and carries the button number.
TMidiCounterColl take(const std::vector<TNote>& notes, int channel = 0)
{
    TMidiCounterColl l;
    int tick = 0;
    for (const TNote& n : notes) {
        l.AddMsg(tick, static_cast<std::uint8_t>(144 + channel), static_cast<std::uint8_t>(n.Key),
                 static_cast<std::uint8_t>(n.On));
        l.AddMsg(tick + 480, static_cast<std::uint8_t>(128 + channel), static_cast<std::uint8_t>(n.Key),
                 static_cast<std::uint8_t>(n.Off));
        tick += 480;
    }
    return l;
}

THarmonicaLayout emptyLayout()
{
    THarmonicaLayout l("Layout");
    for (auto& row : l.BassDruck)
        for (auto& keys : row)
            keys.fill(0);
    for (auto& row : l.BassZug)
        for (auto& keys : row)
            keys.fill(0);
    for (auto& row : l.BassIsChord)
        row.fill(false);
    return l;
}

TEST(HarmonicaRecordTreble, VelocityCodesChooseRowDirectionAndButton)
{
    struct Case {
        int On, Off, Row, Button;
        bool Push;
    };
    // With base 100: 97 is row 2 push; 13 is button 1 of row 1 only.
    const Case cases[] = {{97, 20, 2, 7, true}, {100, 13, 1, 1, false}, {99, 28, 1, 16, true},
                          {96, 14, 3, 1, false}, {91, 28, 5, 15, true}};
    for (const Case& c : cases) {
        THarmonicaLayout l = emptyLayout();
        RecordTrebleButtons(l, take({{70, c.On, c.Off}}));
        EXPECT_EQ((c.Push ? l.Druck : l.Zug)[c.Row][c.Button], 70) << c.On << "/" << c.Off;
    }
    // Skipped: 13 in rows 2 to 5, 29, velocities that are no treble code.
    for (auto [on, off] : {std::pair{97, 13}, std::pair{95, 13}, std::pair{100, 29}, std::pair{89, 20}}) {
        THarmonicaLayout l = emptyLayout();
        const THarmonicaLayout before = l;
        RecordTrebleButtons(l, take({{70, on, off}}));
        EXPECT_TRUE(l.Equals(before)) << on << "/" << off;
    }
    THarmonicaLayout l = emptyLayout();
    RecordTrebleButtons(l, take({{70, 93, 20}}));
    EXPECT_EQ(l.nDiskantRow, 4);
}

TEST(HarmonicaRecordTreble, AKeyStruckAgainWhereItEndedPairsWithItsOwnRelease)
{
    THarmonicaLayout l = emptyLayout();
    TMidiCounterColl notes;
    notes.AddMsg(0, 144, 72, 99);
    notes.AddMsg(480, 128, 72, 15);
    notes.AddMsg(480, 144, 72, 100);
    notes.AddMsg(960, 128, 72, 16);
    RecordTrebleButtons(l, notes);
    EXPECT_EQ(l.Druck[1][3], 72);
    EXPECT_EQ(l.Zug[1][4], 72);
}

TEST(HarmonicaRecordBass, ReleasedFifteenToTwentyBecomeButtonsOneToSix)
{
    THarmonicaLayout l = emptyLayout();
    std::vector<TNote> bass;
    for (int w = 15; w <= 20; ++w)
        bass.push_back({30 + w, 95, w}); // row 1 push
    int lowest1 = 0, lowest2 = 0;
    RecordBassButtons(l, take(bass, 2), lowest1, lowest2);
    EXPECT_EQ(lowest1, 15);
    EXPECT_EQ(lowest2, 20);
    RecordChordButtons(l, TMidiCounterColl(), lowest1, lowest2);
    for (int b = 1; b <= 6; ++b)
        EXPECT_EQ(l.BassDruck[1][1][b], 44 + b) << b;
    for (int b = 7; b <= 20; ++b)
        EXPECT_EQ(l.BassDruck[1][1][b], 0) << b;
}

TEST(HarmonicaRecordChords, AFourthKeyReplacesKeyThree)
{
    THarmonicaLayout l = emptyLayout();
    RecordChordButtons(l, take({{48, 95, 1}, {52, 95, 1}, {55, 95, 1}, {58, 95, 1}}, 1), 20, 20);
    EXPECT_TRUE(l.BassIsChord[1][1]);
    EXPECT_EQ(std::make_tuple(l.BassDruck[1][1][1], l.BassDruck[1][2][1], l.BassDruck[1][3][1]),
              std::make_tuple(48, 52, 58));
}

TEST(HarmonicaRecordChords, AMovedTwoKeyChordButtonKeepsPullKeyOneEmpty)
{
    THarmonicaLayout l = emptyLayout();
    // Row 2 pull (velocity 94), button 5: two keys, higher first.
    RecordChordButtons(l, take({{57, 94, 5}, {50, 94, 5}}, 1), 20, 20);
    EXPECT_EQ(std::make_tuple(l.BassZug[2][1][1], l.BassZug[2][2][1], l.BassZug[2][3][1]),
              std::make_tuple(0, 50, 57));
    EXPECT_TRUE(l.BassIsChord[2][1]);
    EXPECT_EQ(l.BassZug[2][1][5], 0);
    EXPECT_EQ(l.BassZug[2][2][5], 0);
}

// The schematic at divisor 2: 3-pixel squares at a pitch of 5, the first
// treble row at x 80; both mirror states.
TEST(HarmonicaSchematic, DivisorTwoGeometryInBothMirrorStates)
{
    THarmonicaLayout l("Layout");
    l.nDiskantRow = 1;
    l.ReiheTasten[1] = 2;
    l.ReiheVersatz[1] = 0;
    l.nBass[1] = 0;
    l.nBass[2] = 0;
    for (bool mirror : {true, false}) {
        plat::RecordingCanvas c;
        l.Draw(c, 2, mirror);
        const std::vector<std::string> rects = opsStartingWith(c, "Rectangle");
        const int y0 = mirror ? 72 : 67;
        const int y1 = mirror ? 77 : 62;
        ASSERT_EQ(rects.size(), 2u);
        for (auto [rect, y] : {std::pair{rects[0], y0}, std::pair{rects[1], y1}})
            EXPECT_EQ(rect.rfind("Rectangle 80 " + std::to_string(y) + " 83 " + std::to_string(y + 3) + " ", 0), 0u)
                << rect;
    }
}

TEST(HarmonicaSchematic, AnOffsetOfAnySizeDrawsTheRowOutOfSight)
{
    THarmonicaLayout l("Layout");
    l.nDiskantRow = 1;
    l.ReiheTasten[1] = 1;
    l.ReiheVersatz[1] = 300000000; // ten times this is beyond 32 bits
    l.nBass[1] = 0;
    l.nBass[2] = 0;
    plat::RecordingCanvas c;
    l.Draw(c, 1, true);
    const std::vector<std::string> rects = opsStartingWith(c, "Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rfind("Rectangle 160 -495 166 -489 ", 0), 0u) << rects[0];
}

} // namespace test_harmonica_record
} // namespace
