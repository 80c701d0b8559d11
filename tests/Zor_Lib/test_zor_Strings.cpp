/*
 * Pins down the helpers that read and write text lines of the form " Key=value". Reading finds a
 * key or the first "=", drops characters that do not belong to the value and converts the rest;
 * writing builds lines in the same form. A missing key mostly yields zero, false or an empty text,
 * while a number that cannot be converted or does not fit throws. Further tests cover cutting
 * tokens, the name marker, UTF-8 text and the search for keys. The tests share no state and can
 * run in any order.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"

namespace {
namespace test_zor_Strings {

TEST(ZorStrings, ValueAfterFirstEquals)
{
    // The function also cuts its argument down to the value, so it needs a variable. Only the
    // first "=" separates; without one the line stays whole and the result is empty.
    std::string line = " DeviceName=General=Midi";
    EXPECT_EQ(ReadStringValue(line), "General=Midi");
    EXPECT_EQ(line, "General=Midi");
    std::string none = "no value here";
    EXPECT_EQ(ReadStringValue(none), "");
    EXPECT_EQ(none, "no value here");

    EXPECT_TRUE(ReadBoolValue("Flag=true"));
    EXPECT_FALSE(ReadBoolValue("Flag=TRUE ")); // the whole rest is compared
    EXPECT_FALSE(ReadBoolValue("TRUE"));

    // Only the low eight bits are kept: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(ReadByteValue("v=300"), 44);
    EXPECT_EQ(ReadByteValue("v=-1"), 255);
    EXPECT_EQ(ReadByteValue("v"), 0);
    // Letters are dropped before the conversion: "a1b2" reads as 12, times 10 is 120.
    EXPECT_EQ(ReadScaledInt("x=a1b2", 10), 120);
    // The product of 4000000000 does not fit an int and throws instead of wrapping.
    EXPECT_THROW((void)ReadScaledInt("x=2000000000", 2), zor::ZorError);
    EXPECT_DOUBLE_EQ(ReadRealValue("r=1,25"), 1.25);
    EXPECT_DOUBLE_EQ(ReadRealValue("r="), 0.0);
    EXPECT_EQ(ReadMmValue("m=12,5"), 295);
    EXPECT_EQ(ReadMmValue("m=12.5"), 295);
    EXPECT_EQ(ReadMmValue("m"), 0);

    std::string styles = "Style=F R";
    // The letters add up as bits, F = 1 and R = 8. Lower-case letters count for nothing, as the
    // next case shows.
    EXPECT_EQ(ReadFontStyleLetters(styles), 9);
    EXPECT_EQ(styles, "F R");
    std::string lower = "Style=fkur";
    EXPECT_EQ(ReadFontStyleLetters(lower), 0);
}

TEST(ZorStrings, ValueAfterKey)
{
    // The key includes its leading blank, which keeps it from matching the end of a longer key.
    EXPECT_EQ(ReadIntAfterKey("  Size=12", " Size="), 12);
    EXPECT_EQ(ReadIntAfterKey("  Size=-7x", " Size="), -7);
    EXPECT_EQ(ReadIntAfterKey("nothing", " Size="), 0);
    // A decimal separator left by the filter is a conversion error.
    EXPECT_THROW((void)ReadIntAfterKey(" Size=1.5", " Size="), EConvertError);
    EXPECT_THROW((void)ReadIntAfterKey(" Size=99999999999", " Size="), EConvertError);

    struct Case {
        const char* line;
        int expected;
    } cases[] = {
        {" Zoom=100", 100}, {" Zoom=300", 12}, {"no key", 12}, {"7 Zoom=5", 75}, {" Zoom=-5", 12}, {" Zoom=", 12},
    };
    // Values outside 1 to 200 and lines without a value give the default 12. In "7 Zoom=5" the
    // digit before the key joins the one after it, which makes 75.
    for (const Case& c : cases)
        EXPECT_EQ(ReadIntInRangeAfterKey(c.line, " Zoom=", 1, 200, 12), c.expected) << c.line;

    // The last separator is the decimal one and earlier ones are dropped, so "1.234,5" is 1234.5.
    EXPECT_DOUBLE_EQ(ReadRealAfterKey(" Val=1.234,5", " Val="), 1234.5);
    EXPECT_DOUBLE_EQ(ReadRealAfterKey("none", " Val="), 0.0);

    EXPECT_TRUE(ReadBoolAfterKey(" Frame=True", " Frame="));
    EXPECT_FALSE(ReadBoolAfterKey(" Frame=TRUE ", " Frame="));

    struct Tri {
        const char* line;
        int expected;
    } tris[] = {{" K=TRUE", 2}, {" K=true", 2}, {" K=False", 1}, {" K=yes", 0}, {" K=TRUE ", 0}, {"", 0}};
    // 2 is true, 1 is false, and 0 stands for a missing key or any other text, including "TRUE"
    // with a blank behind it.
    for (const Tri& t : tris)
        EXPECT_EQ(ReadTriStateAfterKey(t.line, " K="), t.expected) << t.line;

    EXPECT_EQ(ReadTextAfterKey("  Text='Hello, world'", " Text="), "Hello, world");
    // The first and last characters are removed without checking that they are quotes, so "plain"
    // loses its p and n.
    EXPECT_EQ(ReadTextAfterKey("  Text=plain", " Text="), "lai");
    EXPECT_EQ(ReadTextAfterKey("  Text=", " Text="), "");
    EXPECT_EQ(ReadTextAfterKey("  Text=''", " Text="), "");
    EXPECT_EQ(ReadTextAfterKey("  Name='x'", " Text="), "");
}

TEST(ZorStrings, WritersAndHelpers)
{
    EXPECT_EQ(BoolToText(true), "TRUE");
    EXPECT_EQ(BoolToText(false), "FALSE");
    // Writes the same codes that ReadTriStateAfterKey returns; 0 becomes an empty text.
    EXPECT_EQ(TriStateToText(2), "TRUE");
    EXPECT_EQ(TriStateToText(1), "FALSE");
    EXPECT_EQ(TriStateToText(0), "");
    // An inner quote is not escaped. StripFirstAndLastChar removes just the outer pair, so the
    // text comes back unchanged.
    EXPECT_EQ(QuoteText("it's"), "'it's'");
    EXPECT_EQ(FontStyleToLetters(true, false, true, true), "F U R ");
    EXPECT_EQ(FontStyleToLetters(false, false, false, false), "");
    // The second and fourth flags are worth 2 and 8.
    EXPECT_EQ(FontStyleToBits(false, true, false, true), 10);
    EXPECT_EQ(StrToIntNoSpaces(" 1 234 "), 1234);
    EXPECT_EQ(StripFirstAndLastChar("'abc'"), "abc");
    // A single character is too short to hold a pair and is returned as it is.
    EXPECT_EQ(StripFirstAndLastChar("a"), "a");
    EXPECT_EQ(StripFirstAndLastChar("ab"), "");
    EXPECT_TRUE(HasLineBreakChars("a\tb"));
    EXPECT_TRUE(HasLineBreakChars("a\r"));
    EXPECT_FALSE(HasLineBreakChars("a b"));
    EXPECT_TRUE(EndsWithSpace("a "));
    EXPECT_FALSE(EndsWithSpace(""));
    EXPECT_EQ(RemoveAll("aabb", "ab"), ""); // searched again from the start
    EXPECT_EQ(RemoveLeading("--x-", "-"), "x-");
    EXPECT_EQ(TextAfter("key=value", "="), "value");
    // Without the separator the whole text comes back, whereas TextAfterMarker returns an empty
    // one.
    EXPECT_EQ(TextAfter("keyvalue", "="), "keyvalue");
}

TEST(ZorStrings, CuttingTokens)
{
    std::string a = "1,2,3";
    EXPECT_EQ(CutToken(a, ","), "1");
    EXPECT_EQ(a, "2,3");
    std::string b = "abc";
    // A missing separator makes the whole rest the last token and empties the text, so a loop can
    // run until nothing is left.
    EXPECT_EQ(CutToken(b, ";"), "abc");
    EXPECT_EQ(b, "");

    std::string c = "x/y";
    EXPECT_EQ(CutTokenAtChar(c, '/'), "x");
    EXPECT_EQ(c, "y");
    std::string d = "abc";
    // Here a missing separator returns nothing and leaves the text alone. A loop that waits for an
    // empty text would not end.
    EXPECT_EQ(CutTokenAtChar(d, ';'), "");
    EXPECT_EQ(d, "abc");
}

TEST(ZorStrings, KeyOfLine)
{
    // The key keeps exactly one of the leading blanks, the form in which the readers expect it.
    EXPECT_EQ(KeyOfLine("   Tck=120"), " Tck=");
    EXPECT_EQ(KeyOfLine(" Char=\"#32#\""), " Char=");
    EXPECT_EQ(KeyOfLine("  Name=a=b"), " Name=") << "the first = ends the key";
    EXPECT_EQ(KeyOfLine("x Tck=5"), " Tck=");
    EXPECT_EQ(KeyOfLine("Tck=5"), "") << "no blank before the key";
    EXPECT_EQ(KeyOfLine(" <GraficMsg>"), "");
    EXPECT_EQ(KeyOfLine(""), "");
}

TEST(ZorStrings, SoleKeyOfLine)
{
    // Short and long lines, the "=" or "<" in the first word, the
    // overlapping last word and the byte-wise tail.
    const struct {
        // An empty key means that the line has no key or may hold more than one: a second "=" or a
        // "<" anywhere is enough, even inside a quoted value.
        const char* line;
        const char* key;
    } cases[] = {
        {" Tck=5", " Tck="},
        {"   Tck=120", " Tck="},
        {"  Char='#40'", " Char="},
        {"   Name='Drum 35'", " Name="},
        {"       LengthT=1234567", " LengthT="},
        {"  Name='a=b'", ""},
        {"  Key=40 MapKey=41", ""},
        {"  Value=4 </Item>", ""},
        {"  Name='x<y'", ""},
        {"<Tck=5", ""},
        {"                Tck=5 and a long value<", ""},
        {"                Tck=5 and a long value=", ""},
        {"                Tck=5 and a long value.", " Tck="},
        {"Tck=5", ""},
        {"\tTck=5", ""},
        {"  <GraficMsg>", ""},
        {"", ""},
        {"=", ""},
        {"x =", " ="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoleKeyOfLine(c.line), c.key) << c.line;
    const std::string line = "  Tck=96";
    // The view starts at the second of the two blanks. It points into the line's own memory and is
    // valid only while the line lives unchanged.
    EXPECT_EQ(SoleKeyOfLine(line).data(), line.data() + 1) << "a view into the line";
}

TEST(ZorStrings, FirstListedKeyInLine)
{
    // The order of the list decides, not the position in the line: both keys are present and the
    // first one listed wins.
    EXPECT_EQ(FirstListedKeyInLine("  xDelta=4 Tck=9", {" Tck=", " xDelta="}), " Tck=");
    EXPECT_EQ(FirstListedKeyInLine("  xDelta=4 Tck=9", {" xDelta=", " Tck="}), " xDelta=");
    EXPECT_EQ(FirstListedKeyInLine("\tTck=9", {" Tck="}), "");
}

TEST(ZorStrings, ValueLines)
{
    std::vector<std::string> lines{"<Item>"};
    // The indent is added to the blank that the key already has, so two blanks become three.
    AddKeyValueLine(lines, "  ", " Tck=", 96);
    AddKeyValueLine(lines, "", " yPos=", -40);
    // The smallest value is the edge case, since its positive counterpart does not fit the type.
    AddKeyValueLine(lines, " ", " Big=", std::numeric_limits<std::int64_t>::min());
    const std::string deep(60, ' ');
    AddKeyValueLine(lines, deep, " Tck=", 7); // longer than the stack buffer
    EXPECT_EQ(lines, (std::vector<std::string>{"<Item>", "   Tck=96", " yPos=-40",
                                               "  Big=" + std::to_string(std::numeric_limits<std::int64_t>::min()),
                                               deep + " Tck=7"}));
    EXPECT_EQ(KeyTextLine(" ", " Name=", "'Kit'"), "  Name='Kit'");
    std::string text = "a";
    AppendInt(text, -12);
    EXPECT_EQ(text, "a-12");
    EXPECT_EQ(TrimBlanksView("  a b  "), "a b");
    EXPECT_EQ(TrimBlanksView("   "), "");
}

TEST(ZorStrings, LeftCharacters)
{
    const std::string mixed = "a\xC3\xA4\xE2\x82\xAC" "b"; // "a", "ä", "€", "b"
    EXPECT_EQ(LeftCharacters(mixed, 0), "");
    EXPECT_EQ(LeftCharacters(mixed, 2), "a\xC3\xA4");
    // Characters are counted, not bytes: the first three take 1 + 2 + 3 = 6 bytes, and a cut must
    // not fall inside one of them.
    EXPECT_EQ(LeftCharacters(mixed, 3), "a\xC3\xA4\xE2\x82\xAC");
    EXPECT_EQ(LeftCharacters(mixed, 4), mixed);
    EXPECT_EQ(LeftCharacters(mixed, 10), mixed);
}

TEST(ZorStrings, NameMarker)
{
    EXPECT_EQ(TextBeforeMarker("Delete xxx now?"), "Delete ");
    EXPECT_EQ(TextAfterMarker("Delete xxx now?"), "now?");
    EXPECT_EQ(TextBeforeMarker("no marker"), "");
    EXPECT_EQ(TextAfterMarker("no marker"), "");
    // The blank before the marker stays, the one after it goes.
    EXPECT_EQ(InsertAtMarker("Delete xxx now?", "<Song>"), "Delete  <Song> now?");
    // Both parts around a missing marker are empty, so only the name with its two added blanks
    // remains.
    EXPECT_EQ(InsertAtMarker("plain", "name"), " name ");
    EXPECT_EQ(TextAfterMarker("endxxx"), "");
}

TEST(ZorStrings, AsciiCaseAndContainsKeepOtherBytes)
{
    // Letters beyond ASCII (here UTF-8 "ä" and "Ä") stay as they are, whatever
    // the process locale.
    EXPECT_EQ(AsciiUpperCase("Lied \xC3\xA4 tsn.Mid"), "LIED \xC3\xA4 TSN.MID");
    EXPECT_EQ(AsciiLowerCase("Song \xC3\x84.TSN"), "song \xC3\x84.tsn");
    EXPECT_EQ(AsciiUpperCase(""), "");
    EXPECT_TRUE(ContainsText(" Name='x'", " Name="));
    EXPECT_FALSE(ContainsText(" name='x'", " Name=")) << "case-sensitive";
    // An empty key is found in any text, as with std::string::find.
    EXPECT_TRUE(ContainsText("abc", ""));
    EXPECT_FALSE(ContainsText("", "a"));
}

TEST(ZorStrings, CleanRealTextLastKeepsTheLastSeparator)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1.234,5", "1234.5"}, {"-.5", "-.5"}, {"", "0"}, {"abc", "0"}, {".", "0."}, {"a-5", "5"}, {"1,2,3", "12.3"},
    };
    // The result is meant for conversion, so text without digits becomes "0". A minus counts only
    // at the start, hence "a-5" gives 5.
    for (const Case& c : cases)
        EXPECT_EQ(CleanRealTextLast(c.in), c.out) << c.in;
}

TEST(ZorStrings, Conversions)
{
    // Written as a subtraction because 2147483648 alone does not fit an int.
    EXPECT_EQ(TextToInt("-2147483648"), -2147483647 - 1);
    EXPECT_THROW((void)TextToInt("2147483648"), EConvertError);
    EXPECT_THROW((void)TextToInt(""), EConvertError);
    EXPECT_THROW((void)TextToInt("-"), EConvertError);
    // "-.5" and "0." are forms that CleanRealTextLast produces, so they must convert.
    EXPECT_DOUBLE_EQ(TextToReal("-.5"), -0.5);
    EXPECT_DOUBLE_EQ(TextToReal("0."), 0.0);
    EXPECT_THROW((void)TextToReal("1.2.3"), EConvertError);
}

TEST(ZorStrings, FindKeyInLineAnswersAsAPlainSearch)
{
    const char* keys[] = {" Tck=", " Char=", "</GraficMsg>", "=", " ", "Tck", " TrackNr="};
    const char* lines[] = {
        "    Tck=5",          "     Tck=12",       " Tck=1 Tck=2",     "Tck=3",          "xTck= Tck=4",
        "  Char='#52' Tck=9", "   </GraficMsg>",  "",                 "       ",        " TeL1ZorF= TrackNr=3",
        "  STrackNr=4",       " TrackNr= TrackNr=", "Tck= Tck",        "  Tc k=", "a=b",
    };
    for (const char* k : keys)
        for (const char* l : lines) {
            const std::string line = l;
            // The position must equal that of std::string::find, including npos when the key is
            // absent and the first hit when it occurs twice. Near misses such as "xTck= Tck=4"
            // must not stop the search early.
            EXPECT_EQ(FindKeyInLine(line, k), line.find(k)) << '"' << l << "\" key \"" << k << '"';
            EXPECT_EQ(ContainsText(line, k), line.find(k) != std::string::npos);
        }
}

} // namespace test_zor_Strings
} // namespace
