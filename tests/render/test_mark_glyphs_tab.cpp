// Tablature fret numbers with their grace numbers, harmonics, dots and
// slide marks, and the number lines of accordion tablature, as recorded
// operations.

#include <string>
#include <vector>

#include "layout/u_Spacing.h"
#include "model/u_NotenAttribute.h"
#include "render/u_MarkGlyphs.h"
#include "tests/render/beam_glyphs_fixture.h"

namespace {
namespace test_mark_glyphs_tab {

using namespace beamtest;

namespace {

using V = std::vector<std::string>;

constexpr int X = 300;
constexpr int Y = 100;   // staff origin; string 1 has its baseline at 100 + 25 + 12 = 137

class TabNotes : public NoteGlyphsTest {
protected:
    TRecord_Canvas rec;
    TNotenAttribut attr;
    int width = -1;
    int harmonicWidth = -1;

    // One note on string 1 at zoom 1 in the tablature face "Arial" 24;
    // the texts drawn.
    V note(int fret, int grace, int graceFret, int head = 0, int value = nvn::Quarter, double z = 1.0)
    {
        rec.Clear();
        TNoteItem item = noteItem(30, 0, value);
        attr.Vor = static_cast<std::uint8_t>(grace);
        attr.Header = static_cast<std::uint8_t>(head);
        item.NoteAttr = &attr;
        DrawTabNote(rec, X, Y, fret, 1, graceFret, value, z, width, harmonicWidth, item, "Arial", 24, 0x000000, 0);
        return ops(rec, {"TextOut"});
    }
};

} // namespace

TEST_F(TabNotes, FretNumbersKernedOnTheirString)
{
    // One digit 3 units right of where a two-digit number's units stand.
    EXPECT_EQ(note(12, 0, 0), (V{text(291, 137, "1"), text(307, 137, "2")}));
    EXPECT_EQ(note(7, 0, 0), (V{text(307, 137, "7")}));
    EXPECT_EQ(note(0, 0, 0), (V{text(307, 137, "0")}));
    EXPECT_EQ(note(24, 0, 0), (V{text(290, 137, "2"), text(307, 137, "4")}));   // tens above 1: 13 left
    // The tablature face at the zoom, its style after plain.
    EXPECT_EQ(ops(rec, {"SetFont", "SetFontStyle", "SetTextAlign", "SetBkMode"}),
              (V{"SetFont \"Arial\" 24 $000000 0", "SetFontStyle 0", "SetTextAlign 24", "SetBkMode 1"}));
    // Zoom 2: tens at x + round(6) - trunc(24), units at x + 6 + 8.
    EXPECT_EQ(note(12, 0, 0, 0, nvn::Quarter, 2.0), (V{text(282, 174, "1"), text(314, 174, "2")}));
    EXPECT_EQ(ops(rec, {"SetFont"}), V{"SetFont \"Arial\" 48 $000000 0"});
}

TEST_F(TabNotes, HeadKindsReplaceOrHideTheNumber)
{
    // Kind 2 a cross "O", kind 7 a slash "M" of the music face, 8 units up;
    // kind 11 nothing at all: no number, no dots, no marks.
    EXPECT_EQ(note(5, 0, 0, 2), (V{text(301, 129, "O")}));
    EXPECT_EQ(ops(rec, {"ApplyFontSetting"}), V{"ApplyFontSetting \"Orv6\" 43 1 $000000 0"});
    EXPECT_EQ(note(12, 0, 0, 7), (V{text(301, 129, "M")}));
    EXPECT_TRUE(note(12, 3, 0, 11, nvn::DottedQuarter).empty());
    EXPECT_TRUE(rec.Lines().empty());
}

TEST_F(TabNotes, RhythmDots)
{
    EXPECT_EQ(note(7, 0, 0, 0, nvn::DottedQuarter), (V{text(318, 133, "c"), text(307, 137, "7")}));
    EXPECT_EQ(note(7, 0, 0, 0, nvn::DoubleDottedQuarter),
              (V{text(318, 133, "c"), text(330, 133, "c"), text(307, 137, "7")}));
    EXPECT_EQ(note(7, 0, 0, 0, nvn::DottedSixteenth), (V{text(318, 133, "c"), text(307, 137, "7")}));
    EXPECT_EQ(note(7, 0, 0, 0, nvn::DoubleDottedHalf), (V{text(307, 137, "7")}));   // not a tablature dot code
}

TEST_F(TabNotes, GraceNumbersAndHarmonics)
{
    const int s = spacingState().width(spw::AccidentalWidth);
    ASSERT_EQ(s, 24);
    // A grace harmonic before a two-digit fret stands S + 12 left of x.
    EXPECT_EQ(note(12, 9, -1), (V{text(264, 129, "O"), text(291, 137, "1"), text(307, 137, "2")}));
    EXPECT_EQ(width, 30);
    EXPECT_EQ(note(7, 13, -1), (V{text(270, 129, "O"), text(307, 137, "7")}));
    EXPECT_EQ(width, 26);
    // Grace numbers with the arc of the symbol face after them.
    EXPECT_EQ(note(7, 10, 3), (V{text(278, 137, "3"), text(286, 137, "@"), text(307, 137, "7")}));
    EXPECT_EQ(width, 29);
    EXPECT_EQ(note(12, 16, 3), (V{text(270, 137, "3"), text(278, 137, "@"), text(291, 137, "1"), text(307, 137, "2")}));
    EXPECT_EQ(width, 37);
    EXPECT_EQ(note(12, 11, 10),
              (V{text(255, 137, "1"), text(271, 137, "0"), text(279, 137, "@"), text(291, 137, "1"), text(307, 137, "2")}));
    EXPECT_EQ(width, 45);
    EXPECT_EQ(note(7, 12, 11),
              (V{text(261, 137, "1"), text(277, 137, "1"), text(285, 137, "@"), text(307, 137, "7")}));
    EXPECT_EQ(width, 39);
    EXPECT_EQ(ops(rec, {"ApplyFontSetting"}), V{"ApplyFontSetting \"Orv6 Symbole\" 43 1 $000000 0"});
    // The harmonic itself: "O" 4 right of x, 26 units wide.
    EXPECT_EQ(note(-1, 0, 0), (V{text(304, 129, "O")}));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(harmonicWidth, 26);
    EXPECT_EQ(note(-1, 10, 5), (V{text(278, 137, "5"), text(286, 137, "@"), text(304, 129, "O")}));
    EXPECT_EQ(width, 0);
    // A grace code on a note tied on from before draws nothing of it.
    rec.Clear();
    TNoteItem item = noteItem(30);
    item.Flags |= nif::Continuation;
    attr.Vor = 10;
    item.NoteAttr = &attr;
    DrawTabNote(rec, X, Y, 7, 1, 3, nvn::Quarter, 1.0, width, harmonicWidth, item, "Arial", 30, 0, 0);
    EXPECT_EQ(ops(rec, {"TextOut"}), V{text(307, 137, "7")});
    EXPECT_EQ(width, 0);
}

TEST_F(TabNotes, SlideMarks)
{
    struct Case {
        int fret, grace, value;
        V expected;
        int width;
    } cases[] = {
        {7, 1, nvn::Quarter, {text(307, 137, "7"), text(264, 143, "Y")}, 0},
        {12, 2, nvn::Quarter, {text(291, 137, "1"), text(307, 137, "2"), text(258, 127, "Z")}, 9},
        {7, 3, nvn::Quarter, {text(307, 137, "7"), text(330, 143, "[")}, 0},
        {7, 4, nvn::DottedQuarter, {text(318, 133, "c"), text(307, 137, "7"), text(342, 127, "Y")}, 0},
        {7, 5, nvn::Quarter, {text(307, 137, "7"), text(264, 145, "\\")}, 0},
        {7, 6, nvn::Quarter, {text(307, 137, "7"), text(264, 125, "]")}, 0},
        {7, 7, nvn::Quarter, {text(307, 137, "7"), text(330, 143, "]")}, 0},
        {7, 8, nvn::Quarter, {text(307, 137, "7"), text(330, 127, "\\")}, 0},
        {7, 17, nvn::Quarter, {text(307, 137, "7"), text(264, 143, "^")}, 0},
        {12, 18, nvn::Quarter, {text(291, 137, "1"), text(307, 137, "2"), text(258, 127, "_")}, 9},
        {7, 19, nvn::Quarter, {text(307, 137, "7"), text(330, 143, "_")}, 0},
        {7, 20, nvn::Quarter, {text(307, 137, "7"), text(330, 127, "^")}, 0},
        {7, 21, nvn::Quarter, {text(307, 137, "7")}, 0},   // head marks have no tablature form
    };
    for (const Case& c : cases) {
        EXPECT_EQ(note(c.fret, c.grace, 0, 0, c.value), c.expected) << c.grace;
        EXPECT_EQ(width, c.width) << c.grace;
    }
    // The marks in the notes face.
    note(7, 1, 0);
    EXPECT_EQ(ops(rec, {"ApplyFontSetting"}), V{"ApplyFontSetting \"Orv6 Noten\" 43 1 $000000 0"});
}

TEST_F(TabNotes, FretDigitsAndMarkOnTheirOwn)
{
    TTabNoteFrame f{&rec, 500, 200, 1.0, 0, "Arial", 30, plat::fsBold, 0xFF0000};
    EXPECT_EQ(DrawTabFretDigits(f, 15, 10, false), 22);
    EXPECT_EQ(DrawTabFretDigits(f, 4, 10, true), 10);
    DrawTabMark(f, 480);
    EXPECT_EQ(ops(rec, {"TextOut", "SetFontStyle", "SetFontColor"}),
              (V{"SetFontStyle 1", text(478, 200, "1"), text(494, 200, "5"), "SetFontStyle 1", text(497, 200, "4"),
                 "SetFontColor $FF0000", text(505, 200, "@"), "SetFontColor $FF0000", text(480, 192, "O")}));
}

// ------------------------------------------------ accordion number lines

class NumberLines : public NoteGlyphsTest {
protected:
    TRecord_Canvas rec;

    // The line at x 300, y 100 in "Arial" 30 at zoom 1. The recording
    // canvas measures every character half its font height wide: 20 in
    // size 30, 12 in size 18.
    V line(const std::string& t)
    {
        rec.SetFont("Arial", 30, 0, 0);   // the caller's font
        rec.Clear();
        DrawTabNumberText(rec, 300, 100, "Arial", 30, 1.0, 0, 0, t);
        return ops(rec, {"TextOut", "TextOutRotated", "SetFontSize", "SetTextAlign"});
    }
    static std::string comma(int x, int y, int h)
    {
        return "TextOutRotated " + std::to_string(x) + " " + std::to_string(y) + " \"Arial Black\" \",\" " +
               std::to_string(h) + " 180";
    }
};

TEST_F(NumberLines, FirstNumberWithMarkAndSecondDigit)
{
    // First word right-aligned at x, its baseline 1.6 heights under y;
    // a double quote as two turned commas 1.3 heights up.
    EXPECT_EQ(line("\"12"), (V{"SetTextAlign 8", text(280, 148, "1"), text(296, 148, "2"), comma(274, 109, 30),
                               comma(281, 109, 30), "SetFontSize 18", "SetTextAlign 8"}));
    EXPECT_EQ(line("'7"), (V{"SetTextAlign 8", text(280, 148, "7"), comma(281, 109, 30), "SetFontSize 18",
                             "SetTextAlign 8"}));
    // The second digit follows a wider first digit by its full width.
    EXPECT_EQ(line(":34"), (V{"SetTextAlign 8", text(280, 148, "3"), text(300, 148, "4"), text(268, 148, ":"),
                              "SetFontSize 18", "SetTextAlign 8"}));
    EXPECT_EQ(ops(rec, {"SetFontDefaultCharset", "SetBkMode"}),
              (V{"SetFontDefaultCharset \"Arial\" 30 $000000 0", "SetBkMode 1"}));
}

TEST_F(NumberLines, TheRestSmallerAndRaisedWordByWord)
{
    // After "5" (cursor 280 + 24 + 8 = 312) the rest in size 18, 5 higher.
    EXPECT_EQ(line("5 6 78 "), (V{"SetTextAlign 8", text(280, 148, "5"), "SetFontSize 18", "SetTextAlign 8",
                                  text(312, 143, "6"), text(328, 143, "7"), text(340, 143, "8")}));
    // Row marks of the rest: the cursor moves on before the word.
    EXPECT_EQ(line("\"12 '3 :45 \"6 "),
              (V{"SetTextAlign 8", text(280, 148, "1"), text(296, 148, "2"), comma(274, 109, 30), comma(281, 109, 30),
                 "SetFontSize 18", "SetTextAlign 8", comma(336, 120, 18), "SetTextAlign 8", text(336, 143, "3"),
                 text(360, 143, ":"), text(368, 143, "4"), text(380, 143, "5"), comma(409, 120, 18),
                 comma(413, 120, 18), "SetTextAlign 8", text(413, 143, "6")}));
}

TEST_F(NumberLines, TheLastWordWithoutASpaceIsDrawnToo)
{
    EXPECT_EQ(line("5 6 78"), (V{"SetTextAlign 8", text(280, 148, "5"), "SetFontSize 18", "SetTextAlign 8",
                                 text(312, 143, "6"), text(328, 143, "7"), text(340, 143, "8")}));
    EXPECT_EQ(line("\"12 '3 :45 6"),
              (V{"SetTextAlign 8", text(280, 148, "1"), text(296, 148, "2"), comma(274, 109, 30), comma(281, 109, 30),
                 "SetFontSize 18", "SetTextAlign 8", comma(336, 120, 18), "SetTextAlign 8", text(336, 143, "3"),
                 text(360, 143, ":"), text(368, 143, "4"), text(380, 143, "5"), text(396, 143, "6")}));
    // One word alone, and nothing at all.
    EXPECT_EQ(line("9"), (V{"SetTextAlign 8", text(280, 148, "9"), "SetFontSize 18", "SetTextAlign 8"}));
    EXPECT_EQ(line(""), (V{"SetTextAlign 8", "SetFontSize 18", "SetTextAlign 8"}));
}

} // namespace test_mark_glyphs_tab
} // namespace
