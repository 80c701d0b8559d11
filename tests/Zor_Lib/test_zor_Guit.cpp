// The guitar display and the tune group as recorded drawing.
#include <climits>

#include <gtest/gtest.h>

#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_checked.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_RecordingCanvas.h"
#include "tests/support/canvas_probe.h"
#include "tests/support/recorded_ops.h"

namespace {
namespace test_zor_Guit {

namespace {

std::vector<std::string> drawPattern(const char* text, int W = 280)
{
    TPatternObject p;
    p.Parse(text);
    TGuitarDisplay d;
    d.SetPattern(&p);
    plat::RecordingCanvas c;
    d.PaintOn(c, W, 100);
    return c.Lines();
}

bool contains(const std::vector<std::string>& lines, const std::string& start)
{
    for (const auto& l : lines)
        if (l.rfind(start, 0) == 0)
            return true;
    return false;
}

// "TextOut x y "s" font "Orv6"" of a sign whose top stood at top.
std::string signAt(int x, int top, const char* s)
{
    return "TextOut " + std::to_string(x) + " " + std::to_string(top + 36) + " \"" + s + "\" font \"Orv6\"";
}

std::vector<std::string> paint(TTuneGroup& t)
{
    plat::RecordingCanvas c;
    t.PaintOn(c);
    return c.Lines();
}

} // namespace

TEST(ZorGuitarDisplay, ThumbMarksAdvanceAQuarterAt36Pixels)
{
    const auto l = drawPattern("P4P4P4P4");
    for (int x : {12, 48, 84, 120}) {
        // the string is cut in the face colour, then the P and its stem
        EXPECT_TRUE(contains(l, "LineTo " + std::to_string(x - 5) + " 64 " + std::to_string(x + 4) + " 64 pen 1 0 $F0F0F0"))
            << x;
        EXPECT_TRUE(contains(l, "LineTo " + std::to_string(x) + " 58 " + std::to_string(x) + " 15 pen 1 0 $000000"))
            << x;
    }
    EXPECT_FALSE(contains(l, "LineTo 151 64"));
    // without a pattern: the face, its edges and the six strings only
    TGuitarDisplay d;
    plat::RecordingCanvas c;
    d.PaintOn(c, 280, 100);
    EXPECT_EQ(opsStartingWith(c, "LineTo").size(), 4u + 6u);
    EXPECT_TRUE(hasOp(c, "LineTo 4 73 272 73 pen 1 0 $000000 mode 13"));
}

TEST(ZorGuitarDisplay, TripletsBeamsAndStrokes)
{
    // a half triplet at p = 48: Round(1) + 2 = 3, so the "3" and its line
    const auto t = drawPattern("P3P3");
    EXPECT_TRUE(contains(t, "LineTo 12 13 108 13"));
    EXPECT_TRUE(contains(t, "LineTo 58 5 61 5"));   // the "3" at 60
    EXPECT_FALSE(contains(t, "LineTo 10 5 13 5"));  // none on the beat
    // eighths: on the beat the beam goes right, off the beat back left
    const auto e = drawPattern("D8U8");
    EXPECT_TRUE(contains(e, "FillRect 12 15 31 17 brush 0 $000000"));
    EXPECT_TRUE(contains(e, "LineTo 10 30 12 22"));   // the down stroke
    EXPECT_TRUE(contains(e, "LineTo 28 58 30 64"));   // the up stroke at 30, string 5
    // sixteenths: the second beam joins only a sixteenth before it
    const auto s = drawPattern("P6P6P6");
    EXPECT_TRUE(contains(s, "FillRect 12 19 22 21"));
    EXPECT_TRUE(contains(s, "FillRect 21 19 31 21"));
    const auto after8 = drawPattern("P8P6");
    EXPECT_TRUE(contains(after8, "FillRect 21 15 31 17"));
    EXPECT_FALSE(contains(after8, "FillRect 21 19 31 21"));
    // a dotted quarter puts the dot beside the stem
    const auto d = drawPattern("I4.");
    EXPECT_TRUE(contains(d, "LineTo 15 42 17 42"));   // string 3: y 46, dot at r - 4
    // marks stop at W - 5
    const auto n = drawPattern("P1P1", 100);
    EXPECT_TRUE(contains(n, "LineTo 7 64 16 64"));
    EXPECT_FALSE(contains(n, "LineTo 151 64"));
}

TEST(ZorTuneGroup, KeyMeterAndClefPlaces)
{
    TTuneGroup t;
    t.SetAllValues(6, false, 0, 5, 6, true, true);   // F major, treble, 4/4
    EXPECT_EQ(t.GetTaktartHi(), 4);
    auto l = paint(t);
    EXPECT_TRUE(contains(l, signAt(22, 10, "=")));
    EXPECT_TRUE(contains(l, signAt(44, 8, "F")));
    EXPECT_TRUE(contains(l, signAt(51, 16, "4")));   // m = 44
    EXPECT_TRUE(contains(l, signAt(51, 4, "4")));
    EXPECT_TRUE(contains(l, "TextOut 1 32 \"F \" font \"MS Sans Serif\""));
    EXPECT_TRUE(contains(l, "LineTo 20 28 137 28"));   // e = 90 + 47

    t.SetAllValues(0, false, 0, 5, 24, true, true);   // C major, 12/8: m = 44 + Round(-7.8)
    l = paint(t);
    EXPECT_TRUE(contains(l, signAt(43, 16, "8")));
    EXPECT_TRUE(contains(l, signAt(39, 4, "1")));
    EXPECT_TRUE(contains(l, signAt(47, 4, "2")));
    t.SetAllaBreve(true, 1);
    l = paint(t);
    EXPECT_TRUE(contains(l, signAt(46, 10, "A")));

    t.SetAllValues(3, false, 1, 5, 6, true, false);   // D major on the grand staff
    l = paint(t);
    EXPECT_TRUE(contains(l, signAt(22, 61, "<")));
    EXPECT_TRUE(contains(l, "LineTo 20 75 90 75"));
    EXPECT_TRUE(contains(l, signAt(44, 0, "G")));
    EXPECT_TRUE(contains(l, signAt(44, 54, "G")));
    EXPECT_THROW(t.SetAllValues(0, false, 0, 5, 25, true, true), zor::ZorError);
}

TEST(ZorTuneGroup, NotesLedgerLinesAndSharps)
{
    TTuneGroup t;
    t.SetAllValues(0, false, 0, 5, 6, true, false);   // m = 36
    struct Case {
        int note;
        std::string head, sharp, ledger;
    } cases[] = {
        {60, signAt(60, 25, "E"), "", "LineTo 58 58 72 58"},
        {61, signAt(60, 25, "E"), signAt(51, 31, "G"), "LineTo 48 58 72 58"},
        {72, signAt(60, 4, "E"), "", ""},
        {81, signAt(60, -11, "E"), "", "LineTo 58 22 72 22"},
    };
    for (const auto& c : cases) {
        t.SetNote(c.note, 0, 0);
        const auto l = paint(t);
        EXPECT_TRUE(contains(l, c.head)) << c.note;
        EXPECT_EQ(contains(l, "TextOut 51 "), !c.sharp.empty()) << c.note;
        if (!c.sharp.empty()) {
            EXPECT_TRUE(contains(l, c.sharp)) << c.note;
        }
        int ledgers = 0;
        for (const auto& s : l)
            ledgers += s.rfind("LineTo 58 ", 0) == 0 || s.rfind("LineTo 48 ", 0) == 0;
        EXPECT_EQ(ledgers, c.ledger.empty() ? 0 : 1) << c.note;
        if (!c.ledger.empty()) {
            EXPECT_TRUE(contains(l, c.ledger)) << c.note;
        }
    }
    t.SetNote(60, 10, 1);   // the half-filled head, stem down
    const auto w = paint(t);
    EXPECT_TRUE(contains(w, signAt(60, 23, "W")));
    EXPECT_TRUE(contains(w, "LineTo 60 58 60 78"));
}

TEST(ZorTuneGroup, NoteOutsideTheMidiKeysShowsNoNote)
{
    // Only keys 0 to 127 are notes; anything else draws the staff alone
    // (no head, stem or ledger lines, and no endless run of them).
    TTuneGroup t;
    t.SetAllValues(0, false, 0, 5, 6, true, false);
    const auto staff = paint(t);
    for (int note : {-2, 128, 100000, INT_MAX, INT_MIN}) {
        t.SetNote(note, 0, 1);
        EXPECT_EQ(paint(t), staff) << note;
    }
    t.SetNote(0, 0, 0);   // the lowest key: 18 ledger lines below
    const auto low = paint(t);
    EXPECT_TRUE(contains(low, signAt(60, 130, "E")));
    t.SetNote(127, 0, 0);   // the highest: 14 above
    const auto high = paint(t);
    EXPECT_TRUE(contains(high, signAt(60, -92, "E")));
}

TEST(ZorTuneGroup, ClefWithoutKeyClearsTheSwitch)
{
    TTuneGroup t;
    t.SetAllValues(2, false, 8, 1, 6, true, true);
    EXPECT_TRUE(t.ShowKey());
    const auto l = paint(t);
    EXPECT_TRUE(contains(l, signAt(24, 6, "@")));
    EXPECT_FALSE(contains(l, "TextOut 44 "));   // no flats
    EXPECT_TRUE(contains(l, signAt(51, 19, "4")));   // m = 44, v = 3
    EXPECT_FALSE(t.ShowKey());
    EXPECT_TRUE(contains(l, "LineTo 20 34 137 34"));   // one line
}

TEST(ZorMusicFont, HalfFilledHeadIsDrawnAsAPath)
{
    plat::Bitmap b(60, 60);
    plat::Canvas& c = b.GetCanvas();
    c.Font.Name = "Orv6";
    c.Font.SetHeight(-57);   // one offset unit is 1 pixel
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(10, 40, "W");
    const plat::TRect ink = inkBox(b, plat::clWhite);
    EXPECT_NEAR(ink.Left, 10, 2);
    EXPECT_NEAR(ink.Right, 37, 2);
    EXPECT_NEAR(ink.Top, 27, 2);
    EXPECT_NEAR(ink.Bottom, 47, 2);
    int upper = 0, lower = 0;
    for (int y = ink.Top; y < ink.Bottom; ++y)
        for (int x = ink.Left; x < ink.Right; ++x)
            (y < 37 ? upper : lower) += b.GetPixel(x, y) != plat::clWhite;
    EXPECT_GT(lower, 2 * upper);
    EXPECT_EQ(c.TextWidth("W"), 27);
}

} // namespace test_zor_Guit
} // namespace
