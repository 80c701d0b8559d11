// Placeholder codes of page header and footer texts: the parsed groups and
// items, the walk over them and the drawing record.
#include <string>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_tool.h"
#include "render/u_StringControls.h"

namespace {
namespace test_string_controls {

namespace {

// The items as one line: code, ":value" for the number codes, 'text' for
// texts, {sub-items} for groups.
std::string dumpItem(const TStringCTRLObject& o);

std::string dumpItems(const TZorList<TStringCTRLObject>& list)
{
    std::string s;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0)
            s += ' ';
        s += dumpItem(*list.Items(i));
    }
    return s;
}

std::string dumpItem(const TStringCTRLObject& o)
{
    std::string s = std::to_string(o.Code);
    if (o.Code == 11 || o.Code == 14 || o.Code == 15 || o.Code == 16)
        s += ":" + std::to_string(o.Value);
    if (o.Code == 17)
        s += "'" + o.Text + "'";
    if (!o.SubItems.Empty())
        s += "{" + dumpItems(o.SubItems) + "}";
    return s;
}

// "" when the text gives no list.
std::string parse(const std::string& text)
{
    std::unique_ptr<TStringCtrlList> list = std::make_unique<TStringCtrlList>();
    const bool found = ParseStringControls(text, list);
    EXPECT_EQ(found, list != nullptr) << text;
    if (!found)
        return "";
    EXPECT_FALSE(list->Empty()) << text;
    EXPECT_EQ(list->CurrentGroup(), nullptr) << text;
    EXPECT_EQ(list->SubItemIndex(), -1) << text;
    return dumpItems(*list);
}

struct Case {
    const char* text;
    const char* items;
};

} // namespace

TEST(StringControls, HeaderTextsParseIntoGroups)
{
    const Case cases[] = {
        // plain words before a code, no position group
        {"Seite &pn", "17'Seite ' 16:0"},
        {"&ct&fs14&fb&tTitel", "2{11:14 12 17'Titel'}"},
        {"&lt&tLinks&rt&tRechts", "1{17'Links'} 3{17'Rechts'}"},
        // "& " inside a text is kept with its blank
        {"&ct&tRock & Roll", "2{17'Rock & Roll'}"},
        // every position code opens its own group
        {"&lt&tx&ct&tx&rt&tx&lrt&tx&rlt&tx", "1{17'x'} 2{17'x'} 3{17'x'} 4{17'x'} 5{17'x'}"},
        {"&lb&tx&cb&tx&rb&tx&lrb&tx&rlb&tx", "6{17'x'} 7{17'x'} 8{17'x'} 9{17'x'} 10{17'x'}"},
        // formats, offsets and the page number inside a group
        {"&rb&fi&fb&mx-5&my12&pn3", "8{13 12 14:-5 15:12 16:3}"},
        {"&cb&pn", "7{16:0}"},
        {"&lrb&tSeite &pn", "9{17'Seite ' 16:0}"},
        // codes before the first group stay at the top level
        {"&fb&lt&tA", "12 1{17'A'}"},
        {"&tA&pn", "17'A' 16:0"},
        {"&ct&tSüd", "2{17'Süd'}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.text), c.items) << c.text;
}

TEST(StringControls, NumbersTakeTheirIntegerPartWithinThirtyTwoBits)
{
    const Case cases[] = {
        {"&ct&fs10.5&tA", "2{11:10 17'A'}"},
        {"&ct&fs10,5&tA", "2{11:10 17'A'}"},
        {"&mx2.5", "14:2"},
        {"&my-2.7", "15:-2"},
        {"&mx-.5", "14:0"},
        {"&fs99999999999", "11:2147483647"},
        {"&mx-99999999999", "14:-2147483648"},
        {"&pn4294967296", "16:2147483647"},
        {"&my2147483647", "15:2147483647"},
        {"&my-2147483648", "15:-2147483648"},
        {"&fs", "11:0"},
        {"&fsabc", "11:0"},
        // what follows a number up to the next code is not read
        {"&ct&fs12 Titel", "2{11:12}"},
        {"&fs1.2.3", "11:1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.text), c.items) << c.text;
}

TEST(StringControls, NumbersFollowTheDecimalSeparatorOfNumberTexts)
{
    const char saved = DecimalSeparator();
    SetDecimalSeparator(',');
    EXPECT_EQ(parse("&fs10.5"), "11:10");
    EXPECT_EQ(parse("&fs10,5"), "11:10");
    EXPECT_EQ(parse("&mx-3,9"), "14:-3");
    SetDecimalSeparator(saved);
}

TEST(StringControls, MalformedCodes)
{
    const Case cases[] = {
        // no "&", or nothing but a closing "&": no list
        {"Kein Platzhalter", ""},
        {"", ""},
        {"&", ""},
        {"Seite&", ""},
        {"Seite & Zeile", ""},
        // plain text alone is never added
        {"&&", ""},
        // "&fb" run on into letters is no code, and neither is an unknown one
        {"&fbold", ""},
        {"&xy", ""},
        {"&ct&fbold&tX", "2{17'X'}"},
        {"&ct&xy&tX", "2{17'X'}"},
        // a blank after a position code makes it unknown
        {"&ct &tX", "17'X'"},
        // a doubled "&" is an unknown code of its own
        {"&&ct&tX", "2{17'X'}"},
        // "& " before the first code: the "&" goes, the blank counts twice
        {"a& b&pn", "17'a  b' 16:0"},
        // a "&" among the last two characters belongs to the code before it
        {"&ct&tR&B", "2{17'R&B'}"},
        {"&ct&tEnde&", "2{17'Ende&'}"},
        {"&ct&tHallo&t", "2{17'Hallo&t'}"},
        {"&ct&t", "17't&t'"},
        // an upper-case code is no code
        {"&CT&tX", "17'X'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.text), c.items) << c.text;
}

TEST(StringControls, NextItemWalksGroupsAndTheirItems)
{
    std::unique_ptr<TStringCtrlList> list;
    ASSERT_TRUE(ParseStringControls("Kopf &lt&fb&tA&rt&tB", list));
    // Top level: the text "Kopf ", group 1 (bold, A), group 3 (B).
    std::string walk;
    TStringCTRLObject* item = nullptr;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(list->NextItem(item)) << i;
        ASSERT_NE(item, nullptr);
        walk += dumpItem(*item).substr(0, dumpItem(*item).find('{')) + ";";
    }
    EXPECT_EQ(walk, "17'Kopf ';1;12;17'A';3;17'B';");
    EXPECT_EQ(list->CurrentGroup(), list->Items(2));
    EXPECT_EQ(list->SubItemIndex(), 0);
    EXPECT_FALSE(list->NextItem(item));
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(list->CurrentGroup(), nullptr);
    // The walk after the end starts again at the first item.
    ASSERT_TRUE(list->NextItem(item));
    EXPECT_EQ(item, list->Items(0));
    EXPECT_EQ(list->SubItemIndex(), -1);

    TStringCtrlList empty;
    EXPECT_FALSE(empty.NextItem(item));
    EXPECT_EQ(item, nullptr);
}

TEST(StringControls, AddTextGoesToTheCurrentGroup)
{
    TStringCtrlList list;
    list.AddText("vor");
    list.AddControl(std::make_unique<TStringCTRLObject>(2));
    list.AddText("in");
    list.AddControl(std::make_unique<TStringCTRLObject>(12));
    list.AddControl(std::make_unique<TStringCTRLObject>(6));
    list.AddText("unten");
    EXPECT_EQ(dumpItems(list), "17'vor' 2{17'in' 12} 6{17'unten'}");
    EXPECT_EQ(list.CurrentGroup(), list.Items(2));
}

TEST(StringControls, DrawingRecordKeepsItsFieldOrder)
{
    TStringCtrlRec r;
    r.Text = "alt";
    MakeStringCtrlRec("Arial", 12, 3, r, 100, 200, 0, 1);
    EXPECT_EQ(r.FontName, "Arial");
    EXPECT_EQ(r.FontSize, 12);
    EXPECT_EQ(r.FontStyle, 3);
    EXPECT_EQ(r.ValueE, 0);
    EXPECT_EQ(r.ValueF, 1);
    EXPECT_EQ(r.OriginY, 200);
    EXPECT_EQ(r.OriginX, 100);
    EXPECT_EQ(r.Text, "");
}

} // namespace test_string_controls
} // namespace
