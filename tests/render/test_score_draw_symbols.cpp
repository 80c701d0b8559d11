// Score symbols, fingerings and text events on the recording canvas, and
// the string lines of a tablature staff with the gaps of its fret numbers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "tests/support/recorded_ops.h"
#include "layout/u_PrintTrack.h"
#include "glyphmill/u_GraficLibrary.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_MacroLibrary.h"
#include "model/u_NotenMap.h"
#include "model/u_StrCounter.h"
#include "note_glyphs_fixture.h"
#include "layout/u_NoteFont.h"
#include "render/u_ScoreBase.h"

namespace {
namespace test_score_draw_symbols {

namespace {

// Each draw() call clears the shared recorder first, so a later hasOp() sees only the operations
// of the last drawn symbol. Tests that check colours or alignment must therefore do so before the
// next draw().
class SymbolGlyphTest : public NoteGlyphsTest {
protected:
    // The symbol drawn at (100, 200) at zoom 2 in the symbol face.
    std::vector<std::string> draw(std::uint8_t code, std::int32_t val2 = 0, std::int32_t length = 0,
                                  bool marked = false, plat::TColor colour = 0x123456)
    {
        TGraficCharCounter s(0, 0, 0, code, length, 0, val2);
        s.Selected = marked ? 1 : 0;
        rec.Clear();
        // Code 32 is drawn with the note font setting, every other code with the symbol one. The
        // point (100, 200) and zoom 2 are fixed, so an expected offset of 32 pixels stands for 16
        // units.
        TScoreBase::DrawSymbolGlyph(rec, s, code == 32 ? NotenFontSetting : SymbolFontSetting, 100, 200, 2.0, false,
                                    colour);
        return drawn(rec);
    }
    TRecord_Canvas rec;
};

// The low four bits select the dots: 113 = 112 + 1 gives the top one, 114 = 112 + 2 the bottom
// one, 200 = 128 + 64 + 8 the side pair, which leaves 4 for the middle. The circle "q" comes first
// in every case. Value 100 = 64 + 32 + 4 expects no dot although its bit 4 is set, so the low bits
// alone do not decide.
TEST_F(SymbolGlyphTest, RegisterMarkDotsFollowTheBitsOfTheSecondValue)
{
    struct Case {
        int Value;
        std::vector<std::string> Want;
    };
    // Side dots 16 z' left and right and 19 z' down; middle 19 z' down;
    // bottom 38 z' down; top on the circle's origin.
    const Case cases[] = {
        {112, {text(100, 200, "q")}},
        {100, {text(100, 200, "q")}},
        {127,
         {text(100, 200, "q"), text(100, 200, "r"), text(68, 238, "r"), text(132, 238, "r"), text(100, 238, "r"),
          text(100, 276, "r")}},
        {200, {text(100, 200, "q"), text(68, 238, "r"), text(132, 238, "r")}},
        {113, {text(100, 200, "q"), text(100, 200, "r")}},
        {114, {text(100, 200, "q"), text(100, 276, "r")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draw(32, c.Value), c.Want) << "value " << c.Value;
}

TEST_F(SymbolGlyphTest, CodesWithoutARowDrawTheirOwnCharacter)
{
    // 65 and 38 are the character codes of "A" and "&", drawn at the given point without any
    // offset.
    EXPECT_EQ(draw(65), std::vector<std::string>{text(100, 200, "A")});
    EXPECT_EQ(draw(38), std::vector<std::string>{text(100, 200, "&")});
}

TEST_F(SymbolGlyphTest, MultiBarRestCodesDrawTheSameSignOffset)
{
    for (std::uint8_t code : {110, 111}) {
        const auto ops = draw(code);
        // The size is asserted before ops[0] is read, because an empty list would make that access
        // invalid.
        ASSERT_EQ(ops.size(), 1u);
        // rfind with start 0 tests for a prefix, so position is fixed but the character written is
        // left open. The sign sits 44 right and 18 above the point, which is 22 and 9 units at
        // zoom 2.
        EXPECT_EQ(ops[0].rfind("TextOut 144 182 ", 0), 0u) << ops[0];
    }
    const auto ops = draw(240);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].rfind("TextOut 144 182 ", 0), 0u) << ops[0];
}

TEST_F(SymbolGlyphTest, SizeCodesDrawNothingButNavigationSignsAppearRightAligned)
{
    EXPECT_TRUE(draw(84).empty());
    EXPECT_TRUE(draw(85).empty());
    EXPECT_EQ(draw(100), std::vector<std::string>{text(100, 200, "d")});
    // Alignment is a setting and does not show up in the list draw() returns, so it is looked up
    // in the recorder itself.
    EXPECT_TRUE(hasOp(rec, "SetTextAlign 26"));
    EXPECT_EQ(draw(101), std::vector<std::string>{text(100, 200, "e")});
}

TEST_F(SymbolGlyphTest, DynamicsAreBlueWhenMarkedAndTakeTheColourOtherwise)
{
    // The colour passed in is still the default 0x123456 here. The two checks below show that
    // marking replaces it and that it is not set even in passing.
    EXPECT_EQ(draw(144, 0, 0, true), std::vector<std::string>{text(142, 174, "f")});
    // TColor holds blue in its highest byte, so $FF0000 is blue and not red.
    EXPECT_TRUE(hasOp(rec, "SetFontColor $FF0000"));
    EXPECT_FALSE(hasOp(rec, "SetFontColor $123456"));
    EXPECT_EQ(draw(139), std::vector<std::string>{text(132, 172, "ppp")});
    EXPECT_TRUE(hasOp(rec, "SetFontColor $123456"));
    EXPECT_FALSE(hasOp(rec, "SetFontColor $FF0000"));
}

TEST_F(SymbolGlyphTest, ArrowsWavesAndBrackets)
{
    // An arrow down: line and a head with its tip at the end.
    auto ops = draw(180, 0, 40);
    // Length 40 at zoom 2 puts the end at 200 + 80 = 280. The head reaches 40 back from the tip
    // and 20 to each side, with its notch only 36 back.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0], "MoveTo 100 200");
    EXPECT_EQ(ops[1], "LineTo 100 280");
    EXPECT_EQ(ops[2], "Polygon 100,280 120,240 100,244 80,240 100,280");
    // An arrow up (length below 1) points up.
    ops = draw(180, 0, -40);
    // Only the head is compared: the tip lies at 200 - 80 = 120 and the other points are mirrored
    // below it.
    EXPECT_EQ(ops.back(), "Polygon 100,120 120,160 100,156 80,160 100,120");
    // A wave of 170 units at zoom 2: 340 / 34 = 10 "v" turned by 270 degrees.
    ops = draw(183, 0, 170);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].rfind("TextOutRotated 92 200 \"Orv6 Symbole\" \"vvvvvvvvvv\"", 0), 0u) << ops[0];
    EXPECT_NE(ops[0].find(" 270"), std::string::npos);
    // A wave too short for one character writes nothing.
    EXPECT_TRUE(draw(183, 0, 10).empty());
    // The opening bracket: top stroke, down, bottom stroke.
    ops = draw(184, 0, 30);
    EXPECT_EQ(ops, (std::vector<std::string>{"MoveTo 120 200", "LineTo 100 200", "LineTo 100 260", "LineTo 120 260"}));
    // The closing bracket starts its top stroke 20 left of the point, where the opening one starts
    // 20 right of it.
    ops = draw(185, 0, 30);
    EXPECT_EQ(ops.front(), "MoveTo 80 200");
}

TEST_F(SymbolGlyphTest, GreyBarAndRegisterFigures)
{
    auto ops = draw(155, 0, 50);
    // Here the length runs sideways: 50 units become 100 pixels of width, while the height is 40
    // pixels.
    EXPECT_EQ(ops, std::vector<std::string>{"Rectangle 100 200 200 240"});
    EXPECT_TRUE(hasOp(rec, "SetPenColor $C0C0C0"));
    draw(155, 0, 50, true);
    EXPECT_TRUE(hasOp(rec, "SetPenColor $FF0000"));
    // This 113 is the symbol code, not the second value of a register mark as in the first test.
    ops = draw(113);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0], "Polygon 100,200 120,200 180,120 160,120");
    EXPECT_EQ(ops[1], "Circle 108 140 12");
    EXPECT_EQ(ops[2], "Circle 172 180 12");
}

TEST_F(SymbolGlyphTest, FingeringsOfTheThreeRanges)
{
    auto finger = [&](std::uint8_t code) {
        TGraficCharCounter s(0, 10, 0, code, 0, 5, 0);
        rec.Clear();
        TScoreBase::DrawFingeringSymbol(rec, s, "Times New Roman", 0, 20, 100, 200, 2.0, false, 0);
        return drawn(rec);
    };
    // Code 165 writes two texts at the same place, "?" first and the figure over it, so the order
    // matters.
    EXPECT_EQ(finger(165), (std::vector<std::string>{text(110, 220, "?"), text(110, 220, "2")}));
    EXPECT_EQ(finger(211), std::vector<std::string>{text(110, 220, "O")});
    EXPECT_EQ(finger(234), std::vector<std::string>{text(110, 220, "9")});
    // Code 200 lies between the tested codes 165 and 211 and draws nothing.
    EXPECT_TRUE(finger(200).empty());
}

TEST_F(SymbolGlyphTest, FramedRightAlignedTextEvent)
{
    TStrCounter t(0, EncodeFontText("Fine", 2, 0, true, false, false, true, 10, "Arial"), 0, 0, 0);
    rec.Clear();
    TScoreBase::DrawTextEvent(rec, t, 500, 300, 1.0, 1.0, 0x00FF00);
    EXPECT_TRUE(hasOp(rec, "SetFontDefaultCharset \"Arial\" 50 $00FF00 1"));
    EXPECT_TRUE(hasOp(rec, "SetTextAlign 26"));
    EXPECT_EQ(opsStartingWith(rec, "TextOut").back(), text(500, 300, "Fine"));
    // The frame: from the text's left edge less the size, 60 above the baseline.
    const int w = rec.TextWidth("Fine");
    const auto lines = opsStartingWith(rec, "MoveTo");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "MoveTo " + std::to_string(500 - w - 10) + " 240");
}

// A text event holding a macro draws the macro's elements at the event's
// place and scale (marked: in the selection colours), not its stored text.
TEST_F(SymbolGlyphTest, MacroTextEventDrawsItsElements)
{
    TMacroObject m("rit");
    auto frame = std::make_unique<TGraficItem>();
    frame->Kind = gk::Rect;
    frame->Points[0] = {0, 0};
    frame->Points[1] = {40, 20};
    frame->PointCount = frame->YCount = 2;
    frame->Color = 0x0000FF;
    // Add takes over the element, so all its fields have to be set before the move; frame is empty
    // afterwards.
    m.Add(std::move(frame));
    auto words = std::make_unique<TGraficItem>();
    words->Kind = gk::Text;
    words->Caption = "rit.";
    words->FontName = "Times New Roman";
    words->FontSize = 12;
    m.Add(std::move(words));
    std::string form;
    ASSERT_TRUE(MacroTextForEvent(m, form));
    TStrCounter t(0, form, 0, 0, 0);
    // The macro is taken from the stored text by this call, and the pointer has to be checked
    // because the loop dereferences it.
    t.UpdateMacro();
    ASSERT_NE(t.Macro, nullptr);
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        t.Marked = marked ? 1 : 0;
        rec.Clear();
        TScoreBase::DrawTextEvent(rec, t, 500, 300, 1.0, 2.0, 0x00FF00);
        TRecord_Canvas expected;
        // The reference is the macro drawn directly on a second recorder. It uses 2.0, the second
        // of the two scales given to DrawTextEvent, so an event drawn with the first one would not
        // match.
        t.Macro->DrawItemsOnZorCanvas(expected, 500, 300, 2.0, marked);
        EXPECT_EQ(rec.Lines(), expected.Lines());
        // Two empty recordings would also compare equal, so at least one text output is required.
        EXPECT_FALSE(opsStartingWith(rec, "TextOut").empty());
        for (const auto& op : rec.Lines())
            EXPECT_EQ(op.find(form), std::string::npos) << op;
    }
}

TEST(TabStringLines, LinesBreakAtTheFretNumbersOfTheirString)
{
    TScoreBase view;
    view.Scale = 1.0;
    TPrintTrackObject track;
    track.KeyType = 11;
    track.TabArray[0] = 2;
    track.DistTop = 10;
    // Both gaps belong to string 1: 30 to 40 and 60 to 70. They split its line into 0-30, 40-60
    // and 70-99, while the second string at 135 stays whole.
    view.TabList().AddItem(1, 30, 40);
    view.TabList().AddItem(1, 60, 70);
    TRecord_Canvas rec;
    view.DrawTabStringLines(rec, 0, 100, 100, track, TStaffDistances{});
    const auto ops = opsStartingWith(rec, "MoveTo");
    const auto to = opsStartingWith(rec, "LineTo");
    // Starts and ends are compared as separate lists, so the nth MoveTo pairs with the nth LineTo.
    EXPECT_EQ(ops, (std::vector<std::string>{"MoveTo 0 110", "MoveTo 40 110", "MoveTo 70 110", "MoveTo 0 135"}));
    EXPECT_EQ(to, (std::vector<std::string>{"LineTo 30 110", "LineTo 60 110", "LineTo 99 110", "LineTo 99 135"}));
    // Staffs without strings draw none.
    rec.Clear();
    track.KeyType = 0;
    view.DrawTabStringLines(rec, 0, 100, 100, track, TStaffDistances{});
    // The unfiltered list is checked, so not even a pen setting may be recorded.
    EXPECT_TRUE(rec.Lines().empty());
}

} // namespace

} // namespace test_score_draw_symbols
} // namespace
