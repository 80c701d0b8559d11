// Valve tables, free-text presets, guitar styles and tablature gaps, with
// the files "Ventil.ini", "FreeTrackText.ini" and "GuitarPicks.ini".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "model/u_InstrLib.h"
#include "model/u_NotenMap.h"
#include "tests/support/comma_locale.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_presets {

namespace {

// Writes each gap as "key:from..to" in list order, so a single comparison checks the merging, the
// grouping by key and the order within a key.
std::vector<std::string> gaps(const TTABList& list)
{
    std::vector<std::string> out;
    for (const auto& g : list)
        out.push_back(std::to_string(g->Key) + ":" + std::to_string(g->From) + ".." + std::to_string(g->To));
    return out;
}

} // namespace

TEST(TabGaps, AddItemKeepsEachKeyInOrder)
{
    TTABList l;
    l.AddItem(1, 10, 20);
    // 15 lies inside 10..20, so the two gaps become one from the smaller start to the larger end:
    // 10..30.
    l.AddItem(1, 15, 30);
    EXPECT_EQ(gaps(l), (std::vector<std::string>{"1:10..30"}));
    l.AddItem(1, 40, 50);
    EXPECT_EQ(gaps(l), (std::vector<std::string>{"1:10..30", "1:40..50"}));
    l.AddItem(1, 0, 5);
    EXPECT_EQ(gaps(l), (std::vector<std::string>{"1:0..5", "1:10..30", "1:40..50"}));
    // 12..18 lies wholly inside key 1's gap 10..30, yet it stays a gap of its own: gaps merge only
    // within one key.
    l.AddItem(2, 12, 18);
    EXPECT_EQ(gaps(l), (std::vector<std::string>{"1:0..5", "1:10..30", "1:40..50", "2:12..18"}));
    l.AddItem(1, 33, 36); // between two gaps of key 1
    EXPECT_EQ(gaps(l), (std::vector<std::string>{"1:0..5", "1:10..30", "1:33..36", "1:40..50", "2:12..18"}));
    l.AddItem(2, 2, 4); // before the only gap of key 2, behind the others
    EXPECT_EQ(gaps(l), (std::vector<std::string>{"1:0..5", "1:10..30", "1:33..36", "1:40..50", "2:2..4",
                                                 "2:12..18"}));
    // A gap touching another merges with it rather than landing out of order.
    l.AddItem(1, 30, 32);
    // 30 is the end of 10..30, so that gap grows to 10..32. The next gap starts at 33, one past
    // the new end, and stays separate: sharing an end value joins two gaps, being neighbours does
    // not.
    EXPECT_EQ(gaps(l), (std::vector<std::string>{"1:0..5", "1:10..32", "1:33..36", "1:40..50", "2:2..4",
                                                 "2:12..18"}));
}

TEST(FreeTextPreset, BuildAndParseCode)
{
    TFreeTextObject p("Fine");
    p.Style = ftstyle::Bold;
    p.FontName = "Arial";
    p.BuildCode();
    // The control characters are added one by one because a hex escape takes in every hex digit
    // after it: in one literal, \x15 would swallow the A of Arial. That last one is 21, one more
    // than the default size of 20.
    EXPECT_EQ(p.Code, std::string("Fine@F") + '\x01' + '\x01' + '\x03' + '\x15' + "Arial");

    // Starts under another name, so the checks below prove that both Name and Text were taken from
    // the part of the code before "@F".
    TFreeTextObject q("other");
    q.Code = p.Code;
    q.ParseCode();
    EXPECT_EQ(q.Name, "Fine");
    EXPECT_EQ(q.Text, "Fine");
    EXPECT_EQ(q.Style, ftstyle::Bold);
    EXPECT_EQ(q.FontOrientation, 0);
    EXPECT_FALSE(q.FrameOn);
    EXPECT_EQ(q.FontSize, 20);
    EXPECT_EQ(q.FontName, "Arial");

    // Every field through the code: right-aligned, italic and underlined,
    // framed, 130 points (a code above 127).
    TFreeTextObject r("D.C. al Fine");
    r.FontOrientation = 2;
    r.Style = ftstyle::Italic | ftstyle::Underline;
    r.FrameOn = true;
    r.FontSize = 130;
    r.BuildCode();
    TFreeTextObject back("x");
    back.Code = r.Code;
    back.ParseCode();
    EXPECT_EQ(back.Text, "D.C. al Fine");
    EXPECT_EQ(back.FontOrientation, 2);
    EXPECT_EQ(back.Style, ftstyle::Italic | ftstyle::Underline);
    EXPECT_TRUE(back.FrameOn);
    EXPECT_EQ(back.FontSize, 130);
    EXPECT_EQ(back.FontName, "Times New Roman");

    // A short code changes nothing.
    TFreeTextObject s("keep");
    // The "@F" marker is there but the setting characters after it are missing, so even the name
    // "ab" must not be taken over.
    s.Code = "ab@F";
    s.ParseCode();
    EXPECT_EQ(s.Name, "keep");
    EXPECT_EQ(s.FontSize, 20);
}

TEST(FreeTextPreset, FileSectionsBothWays)
{
    // Left at its defaults on purpose: its section then shows which keys are written regardless
    // (font name, size and colour) and which, like Text or FrameWidth, appear only once they
    // differ.
    TFreeTextObject fine("Fine");
    TFreeTextObject coda("Coda");
    coda.Text = "To Coda";
    coda.FontSize = 14.5;
    coda.FontColor = 255;
    coda.Style = ftstyle::Bold | ftstyle::Italic | ftstyle::Underline;
    coda.FontOrientation = 1;
    coda.FrameOn = true;
    coda.FrameWidth = 3;
    coda.FrameColor = 65280;
    coda.TextFunction = 4;
    TTextLines lines;
    fine.WriteToFile(lines);
    // Appends to the same lines, so writing a preset must not clear what an earlier one left
    // there. Each section closes with an empty line.
    coda.WriteToFile(lines);
    EXPECT_EQ(lines, (TTextLines{"[Fine]", "FontName=Times New Roman", "FontSize=20.0", "FontColor=0", "",
                                 "[Coda]", "Text=To Coda", "FontName=Times New Roman", "FontSize=14.5",
                                 "FontColor=255", "FontBold=1", "FontItaly=1", "FontUnderlined=1",
                                 "FontOrientation=1", "FrameOn=1", "FrameWidth=3", "FrameColor=65280",
                                 "TextFunction=4", ""}));

    TZorList<TFreeTextObject> read;
    ReadFreeTextLines(lines, read);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Items(0)->Text, "Fine"); // no "Text=" line: the text is the name
    const TFreeTextObject& c = *read.Items(1);
    EXPECT_EQ(c.Text, "To Coda");
    // Comparing a floating-point size exactly works here because 14.5 has an exact binary form.
    EXPECT_EQ(c.FontSize, 14.5);
    EXPECT_EQ(c.FontColor, 255);
    EXPECT_EQ(c.Style, ftstyle::Bold | ftstyle::Italic | ftstyle::Underline);
    EXPECT_EQ(c.FontOrientation, 1);
    EXPECT_TRUE(c.FrameOn);
    EXPECT_EQ(c.FrameWidth, 3);
    EXPECT_EQ(c.FrameColor, 65280);
    EXPECT_EQ(c.TextFunction, 4);
}

TEST(FreeTextPreset, BadValuesKeepTheirDefaults)
{
    TFreeTextObject p("x");
    // Each key is known but its value is unusable: not a number, out of range (7), empty, or a
    // fraction where a whole number is needed. ReadLine must leave the field as it was, so
    // FrameWidth stays 1 rather than falling to 0.
    for (const char* line : {"FontSize=big", "FontColor=red", "FontOrientation=7", "FrameWidth=", "FontBold=yes",
                             "TextFunction=2.5"})
        p.ReadLine(line);
    EXPECT_EQ(p.FontSize, 20);
    EXPECT_EQ(p.FontColor, 0);
    EXPECT_EQ(p.FontOrientation, 0);
    EXPECT_EQ(p.Style, 0);
    EXPECT_EQ(p.TextFunction, 0);
    EXPECT_EQ(p.FrameWidth, 1);
    // "FontBold=1" sets bold alone; the other style keys add.
    p.ReadLine("FontItaly=1");
    // Bold replaces the whole style, so the italic set just before is lost. Reading a written
    // preset still works because WriteToFile puts FontBold ahead of FontItaly and FontUnderlined;
    // changing that order would lose styles on reading.
    p.ReadLine("FontBold=1");
    EXPECT_EQ(p.Style, ftstyle::Bold);
    // A decimal comma is accepted on reading as well, although sizes are written with a point.
    p.ReadLine("FontSize=12,5");
    EXPECT_EQ(p.FontSize, 12.5);
}

TEST(FreeTextPreset, FontSizeIsWrittenAndReadWithAPointInAnyLocale)
{
    // A named object lives until the test ends; an unnamed temporary would be gone after this
    // statement, before anything is written or read.
    const CommaNumberLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no locale with a decimal comma installed";
    TFreeTextObject p("Coda");
    p.FontSize = 14.5;
    TTextLines lines;
    p.WriteToFile(lines);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "FontSize=14.5");
    TFreeTextObject q("Coda");
    q.ReadLine("FontSize=14.5");
    // A conversion that follows the locale would stop at the point and give 14.
    EXPECT_EQ(q.FontSize, 14.5);
}

TEST(GuitarStyle, PatternLinesAndFindPattern)
{
    // Covers what the reader has to cope with: text before the first style, a trailing comment
    // behind a pattern, a line without "=", and a style that ends up with no patterns.
    TTextLines lines = {"; comment before any style", "[Folk]", "Strum=\"D8U8D8U8\" // four strokes",
                        "Lead=\"+P4IM4\"", "Half=\"D4\"", "no pattern line", "[Empty]"};
    TZorList<TGitiStyle> styles;
    ReadGuitarStyleLines(lines, styles);
    ASSERT_EQ(styles.Count(), 2);
    const TGitiStyle& folk = *styles.Items(0);
    EXPECT_EQ(folk.Name, "Folk");
    ASSERT_EQ(folk.Patterns.Count(), 3);
    EXPECT_EQ(folk.Patterns.Items(0)->Name, "Strum");
    EXPECT_EQ(styles.Items(1)->Patterns.Count(), 0);

    const TPatternObject* strum = folk.Patterns.Items(0);
    const TPatternObject* lead = folk.Patterns.Items(1);
    const TPatternObject* half = folk.Patterns.Items(2);
    // The FindPattern checks below rest on this split: Strum has no leading plus, Lead has one.
    ASSERT_FALSE(strum->StartsWithPlus);
    ASSERT_TRUE(lead->StartsWithPlus);
    EXPECT_EQ(folk.FindPattern(-6, 1000), strum); // -6 + 6 = 0: no plus
    EXPECT_EQ(folk.FindPattern(0, 1000), strum);
    // 6 + 6 = 12 and 18 + 6 = 24 take the pattern with the plus, while the sums 0 and 6 above take
    // one without.
    EXPECT_EQ(folk.FindPattern(6, 1000), lead);
    EXPECT_EQ(folk.FindPattern(18, 1000), lead);
    // Strum comes first in the list but is too long for this limit, so the search goes on to Half.
    // A pattern exactly as long as the limit still fits; one less finds nothing.
    EXPECT_EQ(folk.FindPattern(0, half->TotalLength), half); // the first that fits the length
    EXPECT_EQ(folk.FindPattern(0, half->TotalLength - 1), nullptr);
    EXPECT_EQ(folk.FindPattern(6, lead->TotalLength - 1), nullptr);
}

TEST(VentilMap, EntryLines)
{
    TVentilMap m("Harp");
    // "-" is the answer for a key without an entry and also for numbers outside 0 to 127, so
    // callers need no range check of their own.
    EXPECT_EQ(m.GetFingering(60), "-");
    EXPECT_EQ(m.GetFingering(-1), "-");
    EXPECT_EQ(m.GetFingering(128), "-");
    // A quote cannot stand inside the quoted text, so it is given as "$" and its decimal code, 34.
    // A "$" with nothing after it, as for key 71, is the dollar sign itself.
    m.ReadLine("65=\"$34\" // F");
    m.ReadLine("71=\"$\" // H");
    m.ReadLine("60=\"12\" \"ignored\"");
    // This line and the next four are dropped without an entry: keys outside 0 to 127, a key that
    // is no number, a "$" followed by no number, and a value without quotes.
    m.ReadLine("128=\"1\"");
    m.ReadLine("-1=\"1\"");
    m.ReadLine("x=\"1\"");
    m.ReadLine("61=\"$x\"");
    m.ReadLine("62=no quotes");
    m.ReadLine("63=\"$233\"");
    EXPECT_EQ(m.GetFingering(65), "\"");
    EXPECT_EQ(m.GetFingering(71), "$");
    EXPECT_EQ(m.GetFingering(60), "12");
    EXPECT_EQ(m.GetFingering(61), "-");
    EXPECT_EQ(m.GetFingering(62), "-");
    EXPECT_EQ(m.GetFingering(63), "\xc3\xa9"); // code 233 of the file's code page
    // 127 is the highest valid key; were the line for 128 clamped instead of dropped, its "1"
    // would show up here.
    EXPECT_EQ(m.GetFingering(127), "-");
}

TEST(VentilMap, DefaultFileWithItsFiveTables)
{
    TempFolder tmp;
    const std::string path = tmp.file("Ventil.ini");
    WriteDefaultVentilFile(path);
    TTextLines lines;
    ASSERT_TRUE(LoadTextLines(path, lines));
    EXPECT_EQ(lines[0], "[Trompet Bb]");
    EXPECT_EQ(lines[1], "54=\"123\" // F#");
    EXPECT_EQ(lines[2], "55=\"13\"  // G");
    // Looks at the raw bytes because the loaded lines no longer show their line ends. The 14 bytes
    // are the 12 characters of the header plus CR and LF, with nothing in front.
    const auto raw = readBytes(path);
    EXPECT_EQ(std::string(raw.begin(), raw.begin() + 14), "[Trompet Bb]\r\n");

    TZorList<TVentilMap> maps;
    ReadVentilLines(lines, maps);
    ASSERT_EQ(maps.Count(), 5);
    EXPECT_EQ(maps.Items(0)->Name, "Trompet Bb");
    // The name is the header line without its first and last character, wherever the "]" stands:
    // "[Trombone Violin] Bb-Notiert" keeps the inner bracket and loses the final t. Cutting at the
    // bracket would rename these tables.
    EXPECT_EQ(maps.Items(1)->Name, "Trombone Violin] Bb-Notier");
    EXPECT_EQ(maps.Items(2)->Name, "Trombone Bass] C-Notier");
    EXPECT_EQ(maps.Items(3)->Name, "Notation] C-Notier");
    EXPECT_EQ(maps.Items(4)->Name, "C chrom. Mundharmonika] C-Notier");

    const TVentilMap& trumpet = *maps.Items(0);
    EXPECT_EQ(trumpet.GetFingering(53), "-");
    EXPECT_EQ(trumpet.GetFingering(54), "123");
    EXPECT_EQ(trumpet.GetFingering(68), "23");
    EXPECT_EQ(trumpet.GetFingering(84), "0");
    EXPECT_EQ(trumpet.GetFingering(85), "-");
    EXPECT_EQ(maps.Items(1)->GetFingering(42), "7");
    EXPECT_EQ(maps.Items(1)->GetFingering(69), "2");
    EXPECT_EQ(maps.Items(1)->GetFingering(70), "-");
    EXPECT_EQ(maps.Items(2)->GetFingering(41), "6");
    EXPECT_EQ(maps.Items(2)->GetFingering(67), "2");
    EXPECT_EQ(maps.Items(2)->GetFingering(68), "-");
    const TVentilMap& names = *maps.Items(3);
    EXPECT_EQ(names.GetFingering(41), "F");
    EXPECT_EQ(names.GetFingering(46), "Bb");
    EXPECT_EQ(names.GetFingering(47), "H");
    EXPECT_EQ(names.GetFingering(61), "C#");
    EXPECT_EQ(names.GetFingering(91), "G");
    EXPECT_EQ(names.GetFingering(92), "-");
    const TVentilMap& harp = *maps.Items(4);
    EXPECT_EQ(harp.GetFingering(60), "1");
    EXPECT_EQ(harp.GetFingering(65), "\"");
    EXPECT_EQ(harp.GetFingering(71), "$");
    EXPECT_EQ(harp.GetFingering(89), "=");
    EXPECT_EQ(harp.GetFingering(97), "M");
    // An empty line between tables, none after the last.
    EXPECT_EQ(lines[32], "");
    EXPECT_EQ(lines[33], "[Trombone Violin] Bb-Notiert");
    EXPECT_EQ(lines.back(), "97=\"M\"   // C#");
}

} // namespace test_presets
} // namespace
