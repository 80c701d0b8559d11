// Number texts, text operations, bits, hit tests and the font setting's
// stored forms of unit Zor_tool.

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_prt.h"
#include "platform/plat_RecordingCanvas.h"

namespace {
namespace test_zor_tool_draw {

namespace {

// The decimal separator is global state. The old one is saved before the new one is set and put
// back by the destructor, so a test that ends early does not change the tests after it.
struct SeparatorScope {
    explicit SeparatorScope(char c) : old(DecimalSeparator()) { SetDecimalSeparator(c); }
    ~SeparatorScope() { SetDecimalSeparator(old); }
    char old;
};

std::vector<std::uint8_t> fontBytes(const TFontSetting& s)
{
    TMemoryStream ms;
    {
        TWriter w(ms);
        WriteFontSetting(w, s);
        // Flushed while the writer still exists, so that the stream holds the complete setting
        // when its bytes are copied.
        w.FlushBuffer();
    }
    return ms.Bytes();
}

} // namespace

TEST(ZorToolHitTests, EdgesOfRectanglesAndBoxes)
{
    plat::TRect r;
    // The values are left, top, right and bottom, not a size. SetRectValues2 takes the same four
    // but expects the rectangle last.
    SetRectValues(r, 10, 20, 30, 40);
    EXPECT_TRUE(PointInRect(r, 30, 39));    // right edge inside
    EXPECT_FALSE(PointInRect(r, 20, 40));   // bottom edge outside
    EXPECT_TRUE(PointInRect2(r, 10, 20));
    // Here the second pair is a size. The edges follow the same rule as for rectangles: x = 10 + 5
    // is inside, y = 20 + 5 is not.
    EXPECT_TRUE(PointInBox(10, 20, 5, 5, 15, 24));
    EXPECT_FALSE(PointInBox(10, 20, 5, 5, 15, 25));
    EXPECT_TRUE(RectsOverlap(0, 0, 10, 10, 9, 9, 20, 20));
    // Areas that only touch, here at x = 10, do not overlap.
    EXPECT_FALSE(RectsOverlap(0, 0, 10, 10, 10, 0, 20, 10));
    // A distance of exactly 3 on both axes still belongs to the square; 4 on one axis is enough to
    // be outside.
    EXPECT_FALSE(IsOutsideSquare(3, 10, 10, 13, 7));
    EXPECT_TRUE(IsOutsideSquare(3, 10, 10, 14, 10));
    SetRectValues2(1, 2, 3, 4, r);
    EXPECT_EQ(r, (plat::TRect{1, 2, 3, 4}));
    ClearRect(r);
    EXPECT_EQ(r, (plat::TRect{}));
}

TEST(ZorToolNumbers, CleanAndNormalise)
{
    // Fixes the separator, since the expected texts contain commas.
    SeparatorScope comma(',');
    struct Case {
        const char* in;
        const char* clean;
        const char* digitsAndSign;
    };
    // The one filter pair behind every reader and edit: a lone "-" stays for
    // the real filter (and is no number), the digit filter makes it "0".
    for (Case c : {Case{"-1.2.3a", "-1,23", "-123"}, Case{"", "0", "0"}, Case{"007", "07", "007"},
                   Case{"a-5", "5", "5"}, Case{"-", "-", "0"}, Case{"1,5", "1,5", "15"}, Case{"x", "0", "0"},
                   Case{" -5", "5", "5"}, Case{"--5", "-5", "-5"}, Case{"0", "0", "0"}, Case{"-007", "-007", "-007"}}) {
        // "-1.2.3a" keeps its first separator as a comma and loses the second one and the letter.
        // A minus counts only as the very first character, so " -5" gives "5". One leading zero
        // goes from "007", but none from "-007".
        EXPECT_EQ(CleanRealText(c.in), c.clean) << c.in;
        // The separator is dropped, not used as an end: "1,5" becomes 15, not 1.
        EXPECT_EQ(KeepDigitsAndSign(c.in), c.digitsAndSign) << c.in;
    }
    // Replaces each separator and removes none, unlike CleanRealText, so the result need not be a
    // number.
    EXPECT_EQ(NormalizeDecimalSeparator("1.2,3"), "1,2,3");
    EXPECT_EQ(NormalizeIntText(" 0042x"), "42");
    EXPECT_THROW((void)NormalizeIntText("4.2"), EConvertError);
    // The text is filtered before the range check, so "2x55" is 255. Values outside 0 to 255, and
    // numbers too long to convert, give the default.
    EXPECT_EQ(StrToByteDef("2x55", 7), 255);
    EXPECT_EQ(StrToByteDef("256", 7), 7);
    EXPECT_EQ(StrToByteDef("-1", 7), 7);
    EXPECT_EQ(StrToByteDef("99999999999999", 7), 7);
    EXPECT_EQ(FormatRealText("3.14159", 2, true), "3,14");
    EXPECT_EQ(FormatRealText("-2", 0, true), "-2");
    // The number of decimals is an upper limit: "12,5" is not padded to two places.
    EXPECT_EQ(FormatRealText("a12.5", 2, false), "12,5");
    // Fixed decimals with a point, rounded as printf rounds.
    EXPECT_EQ(RealToFixedText(14.25, 1), "14.2");
    // 2.5 is exact in binary, so this is a true tie and goes to the even digit.
    EXPECT_EQ(RealToFixedText(2.5, 0), "2");
    EXPECT_EQ(RealToFixedText(-3, 2), "-3.00");
    EXPECT_EQ(RealToFixedText(1e20, 1), "100000000000000000000.0");
    // A negative number of decimals acts like none, and the tie at 0.5 goes to 0.
    EXPECT_EQ(RealToFixedText(0.5, -4), "0");
    // A request for 99 decimals is limited: "0." and thirty digits make 32 characters.
    EXPECT_EQ(RealToFixedText(1.0 / 3, 99).size(), 32u);
    // The readers and the page metrics take the same separator.
    EXPECT_EQ(ReadRealValue("Zoom=1.5"), 1.5);
    EXPECT_EQ(ReadRealAfterKey(" Zoom=1,5", " Zoom="), 1.5);
    EXPECT_EQ(TextToReal("2,25"), 2.25);
    // One millimetre is 23.6 units: 236 / 23.6 = 10, and 12.5 x 23.6 = 295 in the other direction.
    EXPECT_EQ(UnitsToMmText(236), "10,0");
    EXPECT_EQ(MmTextToUnits("12.5"), 295);
    EXPECT_EQ(ReadMmValue("Left=10,0"), 236);
    // The lone minus that the filter lets through has to fail in the conversion; it must not pass
    // as zero.
    EXPECT_THROW((void)ReadIntAfterKey("Size=-", "Size="), EConvertError);
    EXPECT_THROW((void)MmTextToUnits("-"), EConvertError);
}

TEST(ZorToolDraw, KeySignaturePlacesOfBothDrawings)
{
    // The one table behind the canvas helpers and the drawing back-end.
    const int treble[7] = {0, -40, -10, -60, -20, -70, -30};
    // Vertical places are relative to the first sign, and negative ones lie higher. Horizontally
    // each sign stands 26 further on, whatever the table.
    const int bass[7] = {0, 30, -10, 20, 50, 10, 40};
    const int flats[7] = {0, -30, 10, -20, 20, -10, 30};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(KeySignatureOffset(TKeySigTable::Treble, i, 1.0), (plat::TPoint{26 * i, treble[i]}));
        EXPECT_EQ(KeySignatureOffset(TKeySigTable::Bass, i, 1.0), (plat::TPoint{26 * i, bass[i]}));
        EXPECT_EQ(KeySignatureOffset(TKeySigTable::Flats, i, 1.0), (plat::TPoint{26 * i, flats[i]}));
    }
    // Each offset truncated on its own: 0.3 x 26 = 7.8 and 15.6; -40 x 0.3 = -12.
    EXPECT_EQ(KeySignatureOffset(TKeySigTable::Treble, 1, 0.3), (plat::TPoint{7, -12}));
    EXPECT_EQ(KeySignatureOffset(TKeySigTable::Treble, 2, 0.3), (plat::TPoint{15, -3}));
    // An index past the seventh sign gives a zero offset, the same as index 0, so callers have to
    // limit the count first.
    EXPECT_EQ(KeySignatureOffset(TKeySigTable::Bass, 7, 1.0), (plat::TPoint{}));
    // That limit keeps the count within 0 to 7 from both sides.
    EXPECT_EQ(KeySignatureCount(12), 7);
    EXPECT_EQ(KeySignatureCount(-3), 0);
}

TEST(ZorToolNumbers, StepEditValueUndoesAnEntryAboveTheMaximum)
{
    int beeps = 0;
    // The hook is global and refers to the local counter, so it is unset at the end of the test.
    SetBeepHook([&] { ++beeps; });
    // The arguments are the text, minimum, maximum, caret position and step.
    EXPECT_EQ(StepEditValue("5", 1, 10, 1, 1), 6);
    EXPECT_EQ(StepEditValue("0", 1, 10, 1, -3), 1);       // at least the minimum
    EXPECT_EQ(beeps, 0);
    // 125 is above 99, so the character just typed is taken out again: with the caret at 1 the "2"
    // goes and 15 remains.
    EXPECT_EQ(StepEditValue("125", 0, 99, 1, 0), 15);     // the character after the caret goes
    EXPECT_EQ(StepEditValue("125", 0, 99, 3, 0), 12);     // caret at the end: the one before it
    EXPECT_EQ(StepEditValue("7", 0, 5, 1, 0), 5);         // one character: the maximum
    // One beep for each of the three entries above the maximum. Raising a value to the minimum is
    // silent.
    EXPECT_EQ(beeps, 3);
    SetBeepHook(nullptr);
}

TEST(ZorToolNumbers, GroupedTimeAndHexTexts)
{
    EXPECT_EQ(IntToGroupedText(999), "999");
    EXPECT_EQ(IntToGroupedText(1000), "1'000");
    EXPECT_EQ(IntToGroupedText(-1234), "-1'234");
    EXPECT_EQ(IntToGroupedText(2147483647), "2'147'483'647");
    // Written as a subtraction because 2147483648 does not fit an int. The value matters because
    // its positive counterpart does not fit either, so simple negation before grouping would
    // overflow.
    EXPECT_EQ(IntToGroupedText(-2147483647 - 1), "-2'147'483'648");
    // 83456 ms is 1 minute, 23 seconds and 456 ms. Minutes are not carried into hours, so 6000000
    // ms gives 100, and the text ends with a blank.
    EXPECT_EQ(MsToTimeText(83456), "01:23:456 ");
    EXPECT_EQ(MsToTimeText(6000000), "100:00:000 ");
    EXPECT_EQ(KeepDigits("a1b2-3"), "123");
    EXPECT_EQ(RemoveSpaces(" a b "), "ab");
    EXPECT_EQ(HexTextToBytes("F0 43 7F "), (std::vector<std::uint8_t>{0xF0, 0x43, 0x7F}));
    // A pair is taken only when its blank follows, so a text without the final blank loses its
    // last byte without an error.
    EXPECT_EQ(HexTextToBytes("F0 43 7F"), (std::vector<std::uint8_t>{0xF0, 0x43}));   // last pair without blank
    EXPECT_THROW((void)HexTextToBytes("F0 4G "), EConvertError);
    EXPECT_THROW((void)HexTextToBytes(" "), EConvertError);
    EXPECT_EQ(HexDigitValue('7'), 7);
    EXPECT_EQ(HexDigitValue('b'), 11);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('g'), -1);
    EXPECT_EQ(HexDigitValue(' '), -1);
    // A blank follows the last pair too, which is what HexTextToBytes needs to read the text back
    // in full.
    EXPECT_EQ(BytesToHexText({0x0a, 0xff}), "0A FF ");
    EXPECT_NEAR(TanDeg(45), 1.0, 1e-12);
}

TEST(ZorToolText, TokensAndSmallOperations)
{
    std::string t = "ab::cd::ef";
    // The token is returned, and it is removed from the variable together with its separator, so
    // repeated calls walk through the text.
    EXPECT_EQ(CutTokenAtString(t, "::"), "ab");
    EXPECT_EQ(t, "cd::ef");
    std::string u = "abc";
    // Without the separator the result is empty and the text stays whole. A loop over tokens must
    // therefore handle the last piece itself and cannot take an empty result for an empty text.
    EXPECT_EQ(CutTokenAtString(u, "x"), "");
    EXPECT_EQ(u, "abc");
    std::string v = "k=v";
    EXPECT_EQ(CutTokenAtChar2(v, '='), "k");
    EXPECT_EQ(v, "v");
    EXPECT_EQ(RemoveFirst("a-b-c", "-"), "ab-c");
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks("   "), "");
    std::string value = "kept";
    // A missing key leaves the variable alone, so callers can put a default in it beforehand.
    EXPECT_FALSE(ValueAfterKey("Num= 3", "Den=", value));
    EXPECT_EQ(value, "kept");
    // The key need not start the line, and blanks around the value are removed.
    EXPECT_TRUE(ValueAfterKey("x Num=  3 ", "Num=", value));
    EXPECT_EQ(value, "3");
    // Bytes outside ASCII pass unchanged.
    EXPECT_EQ(AsciiLowerCase("Ab-Z\xC4"), "ab-z\xC4");
    auto taken = [](const std::string& n) { return n == "Bass" || n == "Bass-1"; };
    EXPECT_EQ(FirstFreeName("Piano", taken), "Piano");
    // The suffix counts up from 1 until the name is free; "Bass-1" is taken, so 2 is used.
    EXPECT_EQ(FirstFreeName("Bass", taken), "Bass-2");
    char buf[4];
    // The start counts from 0. Ten characters are asked for, but the buffer of 4 holds three and
    // the terminator.
    CopyToBuffer("hello", 1, 10, buf, sizeof buf);
    EXPECT_STREQ(buf, "ell");
    // A start past the end gives an empty, still terminated text.
    CopyToBuffer("hello", 9, 2, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    int a = 1, b = 2;
    SwapInts(a, b);
    // Combines both values in one number: 2 x 10 + 1.
    EXPECT_EQ(a * 10 + b, 21);
    std::string lang = "keep";
    LanguageName(lang, 7);
    EXPECT_EQ(lang, "Deutsch");
    LanguageName(lang, 22);
    EXPECT_EQ(lang, "Protugiesisch");
    // An unknown number leaves the previous name standing, so the caller cannot tell failure from
    // the result alone.
    LanguageName(lang, 8);
    EXPECT_EQ(lang, "Protugiesisch");
}

TEST(ZorToolBits, SingleBitsAndFields)
{
    bool flags[256] = {};
    SetAllFlagsTrue(flags);
    EXPECT_TRUE(flags[0] && flags[255]);
    EXPECT_TRUE(BitIsSet(0x80000000u, 31));
    // Bit 32 does not exist in the value; the answer is false, whereas a plain shift by 32 would
    // be undefined.
    EXPECT_FALSE(BitIsSet(1, 32));
    std::uint32_t v = 0;
    SetBit32Var(v, 4, true);
    EXPECT_EQ(v, 16u);
    // SetBit32 returns the changed value and leaves its argument alone; the next check still finds
    // bit 4 set.
    EXPECT_EQ(SetBit32(v, 4, false), 0u);
    EXPECT_TRUE(BitEquals(v, 4, true));
    EXPECT_TRUE(BitEquals16(0, 3, false));
    std::uint16_t w = 0xFFFF;
    SetBit16(w, 15, false);
    EXPECT_EQ(w, 0x7FFF);
    // Both ends belong to the field: bits 4 to 11 of 0xABCD are the middle digits, BC.
    EXPECT_EQ(GetBitField16(0xABCD, 4, 11), 0xBC);
    // 0x1F is cut to 0xF, and without that its fifth bit would spill into bit 8. The field was
    // already full, so the word does not change.
    SetBitField16(w, 4, 7, 0x1F);   // only the low four bits of the value fit
    EXPECT_EQ(w, 0x7FFF);
    SetBitField16(w, 4, 7, 0x3);
    EXPECT_EQ(w, 0x7F3F);
    // A field whose first bit is above its last is empty and reads as 0.
    EXPECT_EQ(GetBitField16(0xFFFF, 9, 3), 0);
}

TEST(ZorToolFont, BinaryFormOfANewSetting)
{
    TFontSetting s;
    std::vector<std::uint8_t> b = fontBytes(s);
    // Seven bytes for the name and 23 for the rest. The name is stored with its length, so a
    // longer one moves everything behind it.
    ASSERT_EQ(b.size(), 30u);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 7),
              (std::vector<std::uint8_t>{0x06, 0x05, 'A', 'r', 'i', 'a', 'l'}));
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 7, b.end()),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 5, 0, 0, 0, 0,
                                         0}));

    s.Name = "Orv6";
    s.Color = 0x0000FF;
    s.Style = plat::fsBold | plat::fsUnderline;
    s.Frame = true;
    // 200 would come back negative if it passed through a signed byte.
    s.Adjust = 200;
    s.Grad = -90;
    s.Zoom = 2.0;
    TMemoryStream ms(fontBytes(s));
    TReader r(ms);
    TFontSetting back;
    // Differs from both the written 2.0 and the default, so the check shows that reading does not
    // touch Zoom at all.
    back.Zoom = 0.5;
    ReadFontSetting(r, back);
    EXPECT_EQ(back.Zoom, 0.5);   // not stored: kept
    // The comparison includes Zoom, so it is set by hand before the two settings are compared.
    back.Zoom = 2.0;
    EXPECT_EQ(back, s);
}

TEST(ZorToolFont, TruncatedBinaryLeavesTheSettingAsItWas)
{
    TFontSetting s;
    s.Size = 12;
    std::vector<std::uint8_t> b = fontBytes(s);
    // The cut is at the end, so the name and the early values can still be read before the error
    // occurs. None of them may reach the target, or it would be left half changed.
    b.resize(b.size() - 3);
    TMemoryStream ms(b);
    TReader r(ms);
    TFontSetting target;
    target.Name = "Times New Roman";
    EXPECT_THROW(ReadFontSetting(r, target), EReadError);
    EXPECT_EQ(target.Name, "Times New Roman");
    EXPECT_EQ(target.Size, 8);
}

TEST(ZorToolFont, TextForm)
{
    std::vector<std::string> lines;
    // Values equal to their defaults are left out, but the name is written even then. The fields
    // are indented one blank more than the tags.
    WriteFontSettingText(lines, "  ", TFontSetting());
    EXPECT_EQ(lines, (std::vector<std::string>{"  <Font>", "   Name='Arial'", "  </Font>"}));

    TFontSetting s;
    s.Name = "Orv6";
    s.Style = plat::fsBold | plat::fsUnderline;
    s.Size = 14;
    s.ColBack = 0;
    s.Frame = true;
    s.Adjust = 3;
    lines.clear();
    WriteFontSettingText(lines, "", s);
    // Color is still at its default and has no line. ColBack=0 is written because 0 is not its
    // default. The style list keeps its last comma.
    EXPECT_EQ(lines, (std::vector<std::string>{"<Font>", " Name='Orv6'", " ColBack=0", " Frame=TRUE", " Size=14",
                                               " Style=fsBold,fsUnderline,", " Adjust=3", "</Font>"}));
    lines.insert(lines.begin(), "header");
    lines.push_back("after");
    int at = 1;
    TFontSetting back;
    // Reading the text form starts from defaults: this 3 must be gone afterwards, whereas the
    // binary form keeps the old Zoom.
    back.Zoom = 3;
    ReadFontSettingText(lines, at, "</Font>", back);
    EXPECT_EQ(back, s);
    // The position goes from the opening tag at 1 to the closing tag at 8 and stops on it, so the
    // caller has to step past that line.
    EXPECT_EQ(at, 8);
    EXPECT_EQ(lines[static_cast<std::size_t>(at)], "</Font>");

    // Style names in the other order without the last comma; a missing Size
    // line reads as 8; unknown keys are skipped; Frame in any case.
    std::vector<std::string> other = {"<Font>", " Name='Arial'", " Style=fsUnderline,fsBold", " Colour=7",
                                      " Frame=true", "</Font>"};
    at = 0;
    // The target still holds the previous reading on purpose: its size of 14 must not survive a
    // text without a Size line.
    ReadFontSettingText(other, at, "</Font>", back);
    EXPECT_EQ(back.Style, plat::fsBold | plat::fsUnderline);
    EXPECT_EQ(back.Size, 8);
    // "Colour" is not the key "Color", so its 7 is not taken.
    EXPECT_EQ(back.Color, 0);
    EXPECT_TRUE(back.Frame);
    EXPECT_EQ(back.Zoom, 1.0);
    EXPECT_EQ(at, 5);
}

TEST(ZorToolFont, StyleNamesAndLetters)
{
    EXPECT_EQ(FontStyleNames(0), "");
    EXPECT_EQ(FontStyleNames(15), "fsBold,fsItalic,fsUnderline,fsStrikeOut,");
    EXPECT_EQ(FontStyleLetters(15), "B,I,U,S");
    // The letters S alone has no comma after it, so a list without S ends in one.
    EXPECT_EQ(FontStyleLetters(plat::fsItalic), "I,");
    // Each name is searched for in the whole text, so separators and stray characters do not
    // matter.
    EXPECT_EQ(ParseFontStyleNames("xfsStrikeOutfsItalic"), plat::fsItalic | plat::fsStrikeOut);
    EXPECT_EQ(RoundHalfEven(12.5), 12);
    EXPECT_EQ(RoundHalfEven(13.5), 14);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(ScreenSizeForPpi(12, 120), 10);
    EXPECT_EQ(ScreenSizeForPpi(12, 96), 12);
}

TEST(ZorToolDrawing, KeySignaturesOnTheCanvas)
{
    plat::RecordingCanvas c;
    // With zoom 0.3 the truncated offsets (7, -12) and (15, -3) are added to (10, 100), giving
    // (17, 88) and (25, 97).
    DrawKeySignatureTreble(c, 10, 100, 3, 0.3, true);
    DrawKeySignatureBass(c, 10, 100, 2, 1.0, false);
    DrawKeySignatureFlats(c, 10, 100, 2, 0.5, false);   // no extra drop here
    DrawKeySignatureFlats(c, 10, 100, 9, 1.0, true);    // at most 7
    std::vector<std::string> pos;
    // Keeps the text and its position and cuts off the font description, which is not under test.
    for (const std::string& l : c.Lines())
        pos.push_back(l.substr(0, l.find(" font")));
    EXPECT_EQ(std::vector<std::string>(pos.begin(), pos.begin() + 7),
              (std::vector<std::string>{"TextOut 10 100 \"G\"", "TextOut 17 88 \"G\"", "TextOut 25 97 \"G\"",
                                        "TextOut 10 100 \"H\"", "TextOut 36 130 \"H\"", "TextOut 10 100 \"H\"",
                                        "TextOut 23 85 \"H\""}));
    // 3 + 2 + 2 signs and 7 for the request of 9.
    EXPECT_EQ(pos.size(), 14u);
    // The seventh sign stands at 10 + 6 x 26 = 166 and 100 + 30 = 130.
    EXPECT_EQ(pos.back(), "TextOut 166 130 \"F\"");
}

TEST(ZorToolDrawing, SelectionHandlesByFlags)
{
    struct Case {
        int width, height, flags;
        std::vector<std::string> rects;
    };
    // Middle handles are centred by whole-number division: 13 / 2 = 6, so the top one starts at 20
    // + 6 - 3 = 23. In the last case the width of 13 is enough for top and bottom middles, but the
    // height of 12 is not enough for the side ones.
    const Case cases[] = {
        {10, 10, 32, {"Rectangle 14 22 20 28", "Rectangle 30 22 36 28"}},
        {10, 10, 512, {"Rectangle 22 30 28 36"}},
        {10, 10, 1, {}},
        {20, 20, 8, {"Rectangle 14 27 20 33", "Rectangle 40 27 46 33", "Rectangle 27 14 33 20", "Rectangle 27 40 33 46"}},
        {13, 12, 4,
         {"Rectangle 14 14 20 20", "Rectangle 33 14 39 20", "Rectangle 14 32 20 38", "Rectangle 33 32 39 38",
          "Rectangle 23 14 29 20", "Rectangle 23 32 29 38"}},
    };
    for (const Case& k : cases) {
        // A new canvas for each case, so that the recorded lines belong to one call only.
        plat::RecordingCanvas c;
        DrawSelectionHandles(c, 20, 20, k.width, k.height, k.flags);
        std::vector<std::string> rects;
        for (const std::string& l : c.Lines()) {
            // A single rectangle drawn in another mode would not disappear when the call is
            // repeated.
            EXPECT_NE(l.find("mode 6"), std::string::npos) << l;   // inverting
            rects.push_back(l.substr(0, l.find(" pen")));
        }
        EXPECT_EQ(rects, k.rects) << k.width << "x" << k.height << " flags " << k.flags;
        EXPECT_EQ(c.Pen.Mode, plat::pmCopy);
    }
}

} // namespace test_zor_tool_draw
} // namespace
