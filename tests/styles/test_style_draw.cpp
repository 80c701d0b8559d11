// Rows of a style's instrument list, recorded operation by operation.
#include <gtest/gtest.h>

#include "Zor_Lib/zor_SVG.h"
#include "styles/u_styles.h"

namespace {
namespace test_style_draw {

namespace {

// The default style with a long name, device and sound on the bass and no
// pattern on "Instr1".
TStyleObject rowStyle()
{
    // Instrument 1 gets texts too long for their columns and a one-digit volume, instrument 3
    // loses its patterns, and the others keep the defaults for comparison.
    TStyleObject s("x", 4, 1);
    s.Instruments[1]->Name = "Acoustic Bass Fingered";
    s.Instruments[1]->Instrument.DeviceName = "General Midi Synthesizer";
    s.Instruments[1]->Instrument.InstrName = "acoustic Grand Piano with a lid";
    s.Instruments[1]->Volume = 7;
    s.Instruments[3]->Patterns.ClearAndFree();
    return s;
}

// The rectangle starts at 4, 20 instead of the origin, so a coordinate that ignores the row's left
// or top edge shows up: the name, 20 pixels in, must land on 24.
std::string row(const TStyleObject& s, int layout, bool selected, int index)
{
    TRecord_Canvas c; // every character 5.5 pixels wide (8 points at 96 dots per inch)
    DrawStyleInstrumentRow(c, s, layout, {4, 20, 404, 38}, selected, index);
    return c.Text();
}

} // namespace

TEST(StyleInstrumentRow, RecordedRows)
{
    const TStyleObject s = rowStyle();
    struct Case {
        const char* what;
        int layout;
        bool selected;
        int index;
        const char* ops;
    };
    // The order of operations is part of the expectation, since the whole recorded text is
    // compared. The ellipse is filled green when the instrument has patterns and white when it has
    // none. The line at y 37, the last pixel row above the bottom of 38, is drawn for unselected
    // rows.
    const Case cases[] = {
        {"dialog: drums show the family, all texts fit", 0, false, 0,
         "SetBrush bsSolid $FFFFFF\nFillRect 4 20 404 38\nSetFontColor $000000\nSetBkMode 1\nSetTextAlign 2\n"
         "TextOut 109 22 \"100\"\nTextOut 139 22 \"10\"\nSetTextAlign 0\nTextOut 24 22 \"Drum  \"\n"
         "TextOut 304 22 \"General Midi\"\nTextOut 158 22 \"GM Drumset\"\nSetPen 1 psSolid $808080\n"
         "SetBrush bsSolid $00FF00\nEllipse 284 24 294 34\nDrawLine 4 37 404 37 $000000\n"},
        {"dialog: name, device and sound cut with a dot", 0, false, 1,
         "SetBrush bsSolid $FFFFFF\nFillRect 4 20 404 38\nSetFontColor $000000\nSetBkMode 1\nSetTextAlign 2\n"
         "TextOut 109 22 \"7\"\nTextOut 139 22 \"1\"\nSetTextAlign 0\nTextOut 24 22 \"Acoustic Bass Fing.\"\n"
         "TextOut 304 22 \"General Midi S.\"\nTextOut 158 22 \"acoustic Grand Piano .\"\n"
         "SetPen 1 psSolid $808080\nSetBrush bsSolid $00FF00\nEllipse 284 24 294 34\n"
         "DrawLine 4 37 404 37 $000000\n"},
        {"layout 1 selected, inactive, no pattern: white text, no bottom line", 1, true, 3,
         "SetBrush bsSolid $808080\nFillRect 4 20 404 38\nSetFontColor $FFFFFF\nSetBkMode 1\nSetTextAlign 2\n"
         "TextOut 99 22 \"100\"\nTextOut 119 22 \"3\"\nSetTextAlign 0\nTextOut 24 22 \"Instr1\"\n"
         "TextOut 274 22 \"General Midi\"\nTextOut 138 22 \"acoustic Grand Piano\"\n"
         "SetPen 1 psSolid $808080\nSetBrush bsSolid $FFFFFF\nEllipse 254 24 264 34\n"},
        {"maker: no pattern gives grey text; no device column", 2, false, 3,
         "SetBrush bsSolid $FFFFFF\nFillRect 4 20 404 38\nSetFontColor $808080\nSetBkMode 1\nSetTextAlign 2\n"
         "TextOut 74 22 \"100\"\nTextOut 94 22 \"3\"\nSetTextAlign 0\nTextOut 24 22 \"Instr1\"\n"
         "TextOut 104 22 \"acoustic Grand Piano\"\nSetPen 1 psSolid $808080\nSetBrush bsSolid $FFFFFF\n"
         "Ellipse 7 24 17 34\nDrawLine 4 37 404 37 $000000\n"},
        {"maker selected, active", 2, true, 2,
         "SetBrush bsSolid $808080\nFillRect 4 20 404 38\nSetFontColor $FFFFFF\nSetBkMode 1\nSetTextAlign 2\n"
         "TextOut 74 22 \"100\"\nTextOut 94 22 \"2\"\nSetTextAlign 0\nTextOut 24 22 \"Piano \"\n"
         "TextOut 104 22 \"acoustic Grand Piano\"\nSetPen 1 psSolid $808080\nSetBrush bsSolid $00FF00\n"
         "Ellipse 7 24 17 34\n"},
        {"a row beyond the instruments: background only", 0, false, 5,
         "SetBrush bsSolid $FFFFFF\nFillRect 4 20 404 38\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(row(s, c.layout, c.selected, c.index), c.ops) << c.what;
}

TEST(StyleInstrumentRow, CuttingKeepsAtLeastOneCharacter)
{
    TStyleObject s("x", 4, 1);
    // A reference into s, so the changes below are what both drawings show.
    TStyleInstr& in = *s.Instruments[2];
    in.Name = std::string(19, 'n');          // 104.5 pixels: one too many
    // An empty text must stay empty and get no dot, however narrow its column.
    in.Instrument.InstrName = "";
    TRecord_Canvas c;
    c.SetFontSize(200);                        // one character is wider than every column
    DrawStyleInstrumentRow(c, s, 0, {0, 0, 400, 18}, false, 2);
    // No character fits at this size, but the first is still kept in front of the dot.
    EXPECT_NE(c.Text().find("TextOut 20 2 \"n.\"\n"), std::string::npos) << c.Text();
    EXPECT_NE(c.Text().find("TextOut 300 2 \"G.\"\n"), std::string::npos) << c.Text();
    // The empty sound name is still written, as an empty text at its own column.
    EXPECT_NE(c.Text().find("TextOut 154 2 \"\"\n"), std::string::npos) << c.Text();

    // A new canvas has the normal font size again. At 5.5 pixels a character, 19 are just too
    // wide, so one is dropped and 18 remain before the dot.
    TRecord_Canvas d;
    DrawStyleInstrumentRow(d, s, 0, {0, 0, 400, 18}, false, 2);
    EXPECT_NE(d.Text().find("TextOut 20 2 \"" + std::string(18, 'n') + ".\"\n"), std::string::npos) << d.Text();
}

} // namespace test_style_draw
} // namespace
