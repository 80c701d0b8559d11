/*
 * Checks text, meta and sysex events and their lists by building small examples, calling one
 * operation and comparing the result with literal values. The storage tests send an event or list
 * through its binary or text form and compare what comes back, so writer and reader have to agree
 * on versions, flags and closing tags. For single text events in binary form this goes through
 * writeEvent and readEvent, which set those versions by hand. The list tests build on tick order:
 * where an event lands among others of its tick decides the indices expected later in the same
 * test.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "model_test_util.h"

namespace {
namespace test_text_events {

namespace {

using Lines = std::vector<std::string>;

// Writes one event as bare bytes under the given stream and object version. The bytes are taken
// after the inner scope has ended, so anything the writer still does on destruction is already in
// them.
std::vector<std::uint8_t> writeEvent(const TStrCounter& e, int streamVersion, int objectVersion)
{
    TMemoryStream s;
    {
        TWriter w(s);
        w.SetStreamVersion(static_cast<std::uint16_t>(streamVersion));
        w.CurrentObjectVersions[ovi::StrCounter] = static_cast<std::uint8_t>(objectVersion);
        e.WriteToWriter(w);
    }
    return s.Bytes();
}

// Reads one event back. The versions are set here rather than found in the bytes, so the caller
// must pass the same object version to writeEvent and a string form that fits its stream version:
// 1 goes with stream version 5, and 0 with the old version 2, which also needs an intSize of 2.
// The AtEnd check makes a record that is longer than its reader expects fail in whichever test
// reads it.
std::unique_ptr<TStrCounter> readEvent(const std::vector<std::uint8_t>& bytes, int stringForm, int objectVersion,
                                       int intSize = 4)
{
    TMemoryStream s(bytes);
    TReader r(s);
    r.IntSize = static_cast<std::uint16_t>(intSize);
    r.LoadedObjectVersions = DefaultCurrentObjectVersions();
    r.LoadedObjectVersions[ovi::StringForm] = static_cast<std::uint8_t>(stringForm);
    r.LoadedObjectVersions[ovi::StrCounter] = static_cast<std::uint8_t>(objectVersion);
    auto e = TStrCounter::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    return e;
}

std::unique_ptr<TMetaStrCounter> meta(std::int32_t tick, std::uint8_t type, const std::string& text)
{
    auto m = std::make_unique<TMetaStrCounter>(tick);
    m->Type = type;
    m->SetText(text);
    return m;
}

// An inline macro: the name stands before the "@", and the bracket holds a width of 30 and one
// line item from (0,0) to (30,10). The tests below rely on these numbers.
const std::string kStar = "Star@[m;mw=30;mh=10;<l;x=0;y=0;x=30;y=10;>]";

} // namespace

TEST(TextFunctions, CodesOfTexts)
{
    std::string hal = "Hal@\x02";
    // With false the code is just reported and the text stays whole; with true the "@" and the
    // code are cut off as well.
    EXPECT_EQ(CutSuffixCode(hal, false), 2);
    EXPECT_EQ(hal, "Hal@\x02");
    EXPECT_EQ(CutSuffixCode(hal, true), 2);
    EXPECT_EQ(hal, "Hal");
    // An "@" at the very end has no code behind it, and in "a@bc" two characters follow it. Both
    // give 1, and the trailing "@" stays in the text even though cutting was asked for.
    std::string trailing = "Hal@";
    EXPECT_EQ(CutSuffixCode(trailing, true), 1);
    EXPECT_EQ(trailing, "Hal@");
    std::string early = "a@bc";
    EXPECT_EQ(CutSuffixCode(early, true), 1);
    // The code is one character, not one byte: the UTF-8 bytes C3 A9 give 3 * 64 + 41 = 233, and
    // both go when the suffix is cut.
    std::string wide = "x@\xC3\xA9"; // the character of code 233
    EXPECT_EQ(CutSuffixCode(wide, true), 233);
    EXPECT_EQ(wide, "x");

    EXPECT_EQ(StripAtSuffix("Allegro@F.."), "Allegro");
    EXPECT_EQ(StripAtSuffix("plain"), "plain");
    EXPECT_EQ(ChordSignsToText("B%7$5"), "Bb7#5");
    // Each character becomes "#" and its number, so "F" turns into #70 and the byte 1 into #1,
    // behind the given prefix.
    EXPECT_EQ(TextToHashCodes("F\x01", "data"), "data#70#1");
    EXPECT_EQ(HashCodesToText("data#70#1", "data"), "F\x01");
    EXPECT_EQ(HashCodesToText("#233#x#300#13", ""), "\xC3\xA9\r"); // bad numbers skipped
    // Without a "#" in front of the first number nothing is decoded, not even the well-formed "#1"
    // after it.
    EXPECT_EQ(HashCodesToText("70#1", ""), "");

    // The size is stored one higher than its value, here 6 as the byte 7 just before the font
    // name. The code follows "@F", and the name runs to the end of the text.
    const std::string rit = MakeFontCodedText("rit.", 0, false, true, false, false, 6, "Times New Roman");
    EXPECT_EQ(rit, std::string("rit.@F\x01\x01\x05\x07") + "Times New Roman");
    TDecodedText d = DecodeTextCode(rit);
    EXPECT_TRUE(d.Decoded);
    EXPECT_EQ(d.Text, "rit.");
    EXPECT_EQ(d.Alignment, 0);
    EXPECT_TRUE(d.Italic);
    EXPECT_FALSE(d.Bold);
    EXPECT_EQ(d.Size, 6);
    EXPECT_EQ(d.FontName, "Times New Roman");
    // A fractional size is rounded, not cut: 199.6 reads back as 200.
    const std::string big = MakeFontCodedText("ff", 2, true, false, true, true, 199.6, "Arial");
    d = DecodeTextCode(big);
    EXPECT_EQ(d.Size, 200);
    EXPECT_EQ(d.Alignment, 2);
    EXPECT_TRUE(d.Bold && d.Underlined && d.Framed && !d.Italic);
    // A text that breaks off right after "@F", or has no "@F" at all, must come back as not
    // decoded.
    EXPECT_FALSE(DecodeTextCode("ab@F").Decoded);
    EXPECT_FALSE(DecodeTextCode("abcdefgh").Decoded);

    std::uint8_t num = 0, den = 0;
    EXPECT_TRUE(ParseMeterText("Takt 6/8", "Takt ", num, den));
    EXPECT_EQ(num, 6);
    EXPECT_EQ(den, 8);
    // A text without the prefix counts as success and sets 4/4, replacing the 6/8 left from the
    // call before. False is kept for a prefix followed by unusable numbers: a denominator of 0, or
    // 300, which does not fit the byte.
    EXPECT_TRUE(ParseMeterText("nothing", "Takt ", num, den));
    EXPECT_EQ(num, 4);
    EXPECT_EQ(den, 4);
    EXPECT_FALSE(ParseMeterText("Takt 6/0", "Takt ", num, den));
    EXPECT_FALSE(ParseMeterText("Takt 300/4", "Takt ", num, den));
    // The low byte is the numerator and the high byte the denominator: 0x0807 is 7 over 8.
    EXPECT_EQ(MeterText(0x0807), "7/8");
}

TEST(TextEvent, KindsAndInlineMacro)
{
    // The kind follows from the text alone: 48 for plain text, 108 for a font code behind "@F",
    // 241 for an inline macro.
    EXPECT_EQ(TStrCounter(0, "la", 0, 0, 0).GetKind(), 48);
    EXPECT_EQ(TStrCounter(0, "x@F\x01\x01\x01\x0Bz", 0, 0, 0).GetKind(), 108);
    EXPECT_EQ(TStrCounter(0, kStar, 0, 0, 0).GetKind(), 241);
    EXPECT_EQ(TStrCounter(0, "Hal@\x02", 0, 0, 0).ExtractSuffixCode(), 2);
    // ExtractSuffixCode answers 0 for a trailing "@", where CutSuffixCode answers 1, and it also
    // resets a Code set earlier, here from 5 to 0.
    TStrCounter trailing(0, "Hal@", 0, 0, 0);
    trailing.Code = 5;
    EXPECT_EQ(trailing.ExtractSuffixCode(), 0);
    EXPECT_EQ(trailing.Code, 0);
    EXPECT_EQ(TStrCounter(0, "Allegro@F\x01", 0, 0, 0).GetCodeHashText(), "#70#1");

    TStrCounter e(96, kStar, 3, 4, 1);
    e.UpdateMacro();
    ASSERT_NE(e.Macro, nullptr);
    EXPECT_EQ(e.Macro->Name, "Star");
    EXPECT_EQ(e.Macro->Width, 30);
    ASSERT_EQ(e.Macro->Count(), 1);
    EXPECT_EQ(e.Macro->Items(0)->Points[1], (TMacroPoint{30, 10}));
    e.Attributes = std::make_unique<TAttributeList>();
    e.Attributes->Add(std::make_unique<TMainAttribut>(attr::Position, 0, 5, -2));
    // The copy must own its macro and attributes: the addresses differ while the content is equal.
    // With shared objects, a change to one event would show in the other.
    auto c = TStrCounter::CreateCopy(e);
    EXPECT_NE(c->Macro.get(), e.Macro.get());
    EXPECT_EQ(c->Macro->ToCompactText(), e.Macro->ToCompactText());
    EXPECT_NE(c->Attributes.get(), e.Attributes.get());
    std::int32_t dx = 0, dy = 0;
    // The attribute was added for part 0, and part 3 has none of its own, so the values 5 and -2
    // come from part 0.
    EXPECT_TRUE(c->GetPositionDeltas(3, dx, dy)); // the default of every part
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, -2);
    // An event without an attribute list answers false, even for part 0.
    EXPECT_FALSE(TStrCounter(0, "x", 0, 0, 0).GetPositionDeltas(0, dx, dy));
}

TEST(TextEvent, BinaryFormsOfEachVersion)
{
    TStrCounter hal(384, "Hal", 7, -3, 1);
    hal.Code = 2;
    // Current form: filer string, Pos, xDelta, PressChg, attribute word.
    auto bytes = writeEvent(hal, 5, 2);
    auto back = readEvent(bytes, 1, 2);
    EXPECT_EQ(back->Text, "Hal");
    EXPECT_EQ(back->Code, 2);
    EXPECT_EQ(back->Tick, 384);
    EXPECT_EQ(back->Pos, 7);
    EXPECT_EQ(back->xDelta, -3);
    EXPECT_EQ(back->PressChg, 1);
    // Writing the event that was read must give the same bytes again, which also catches a field
    // that is lost on reading but not compared above.
    EXPECT_EQ(writeEvent(*back, 5, 2), bytes);

    // Old form: a short string and nothing after it.
    bytes = writeEvent(hal, 2, 0);
    // After the first two bytes comes the tick as four bytes, lowest first: 384 is 0x180, hence 80
    // 01 00 00.
    const std::vector<std::uint8_t> head = {0xCE, 0, 0x80, 1, 0, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    const std::vector<std::uint8_t> old = bytes;
    back = readEvent(bytes, 0, 0, 2);
    EXPECT_EQ(back->Text, "Hal");
    // Code comes back as 2 although no field follows the string, so it has to travel inside the
    // string itself. Pos was 7 when written but has no place in this form and reads as 0.
    EXPECT_EQ(back->Code, 2);
    EXPECT_EQ(back->Pos, 0);

    // Version 1: Pos only, in the two-byte integer of old streams.
    bytes = writeEvent(hal, 2, 1);
    // Compared with version 0 the record grows by exactly the two bytes of Pos, so the reader
    // needs an intSize of 2 here. xDelta is still not stored and reads as 0 instead of -3.
    EXPECT_EQ(bytes.size(), old.size() + 2);
    back = readEvent(bytes, 0, 1, 2);
    EXPECT_EQ(back->Pos, 7);
    EXPECT_EQ(back->xDelta, 0);

    // A macro text gets its macro; attributes travel with the record.
    TStrCounter star(0, kStar, 0, 0, 0);
    star.Attributes = std::make_unique<TAttributeList>();
    star.Attributes->Add(std::make_unique<TMainAttribut>(attr::Position, 1, 2, 3));
    // The macro was never built on the written event by this test, yet it must exist after
    // reading, because the reader makes it from the text.
    back = readEvent(writeEvent(star, 5, 2), 1, 2);
    ASSERT_NE(back->Macro, nullptr);
    EXPECT_EQ(back->Macro->Name, "Star");
    ASSERT_NE(back->Attributes, nullptr);
    EXPECT_EQ(back->Attributes->Count(), 1);

    // A text whose only "@" is its last character keeps it.
    back = readEvent(writeEvent(TStrCounter(0, "Hal@", 0, 0, 0), 5, 2), 1, 2);
    EXPECT_EQ(back->Text, "Hal@");
    EXPECT_EQ(back->Code, 0);

    // Cut short: the reader raises.
    bytes = writeEvent(hal, 5, 2);
    // Three bytes are missing at the end, so the error must come while the fields are read, before
    // readEvent gets to its AtEnd check.
    bytes.resize(bytes.size() - 3);
    EXPECT_THROW((void)readEvent(bytes, 1, 2), zor::ZorError);
}

TEST(TextEvent, TextForms)
{
    // Wraps one event in list tags, writes it and reads it back through a whole list, so the tag
    // handling of the list is tested too. The index must stop on the line of the closing tag, not
    // behind it. The result is a copy because the list ends with the call; if nothing was read, an
    // empty event is returned so that the checks of the caller fail instead of using a null
    // pointer.
    auto roundTrip = [](const TStrCounter& e, bool split, bool replace, Lines* out = nullptr) {
        Lines lines{"<List>"};
        e.WriteToText(lines, "  ", split);
        lines.emplace_back("</List>");
        if (out)
            *out = lines;
        TStrCounterColl list;
        int index = 0;
        list.ReadFromText(lines, index, "</List>", replace);
        EXPECT_EQ(index, static_cast<int>(lines.size()) - 1);
        EXPECT_EQ(list.Count(), 1);
        return list.Empty() ? std::make_unique<TStrCounter>() : TStrCounter::CreateCopy(*list.Items(0));
    };

    Lines lines;
    TStrCounter hal(96, "Hal", 0, 0, 0);
    // A Code other than 0 stands between the tick and the text. With Code 0 it is left out, as in
    // the next case, so the reader has to tell a code from the start of the text.
    hal.Code = 2;
    auto back = roundTrip(hal, true, false, &lines);
    EXPECT_EQ(lines[1], "  <StrMsg=96,2,'Hal'/>");
    EXPECT_EQ(back->Text, "Hal");
    EXPECT_EQ(back->Code, 2);

    back = roundTrip(TStrCounter(5, "a,'b", 0, 0, 0), true, false, &lines);
    EXPECT_EQ(lines[1], "  <StrMsg=5,'a,'b'/>");
    EXPECT_EQ(back->Text, "a,'b"); // a text holding ",'" is no line code
    EXPECT_EQ(back->Code, 0);

    // A carriage return without the split flag, read with the replace flag.
    back = roundTrip(TStrCounter(0, "\r", 0, 0, 0), false, true, &lines);
    // The one-line part keeps an empty text, and the carriage return goes as #13 into a data line
    // of its own, because written directly it would break the line.
    EXPECT_EQ(lines, (Lines{"<List>", "  <StrMsg>", "   <StrMsg=0,''/>", "    data='#13'", "  </StrMsg>", "</List>"}));
    EXPECT_EQ(back->Text, "\r");

    // A font-coded text with the split flag, read without the replace flag.
    const std::string allegro = MakeFontCodedText("Allegro", 1, true, false, false, false, 12, "Arial");
    back = roundTrip(TStrCounter(0, allegro, 0, 0, 0), true, false);
    EXPECT_EQ(back->Text, allegro);
    // Without the split flag a font code is split as well.
    back = roundTrip(TStrCounter(0, allegro, 0, 0, 0), false, false);
    EXPECT_EQ(back->Text, allegro);

    // Only yDelta: a block.
    TStrCounter y(10, "p", 0, 0, 0);
    // The one-line form has no place for yDelta, so even a single value other than 0 turns the
    // event into a block.
    y.yDelta = -7;
    back = roundTrip(y, false, false, &lines);
    EXPECT_EQ(lines, (Lines{"<List>", "  <StrMsg>", "   <StrMsg=10,'p'/>", "    yDelta=-7", "  </StrMsg>", "</List>"}));
    EXPECT_EQ(back->yDelta, -7);

    // Every field and attributes.
    TStrCounter full(20, "la", 4, 5, 1);
    full.yDelta = 6;
    full.Code = 3;
    full.Attributes = std::make_unique<TAttributeList>();
    full.Attributes->Add(std::make_unique<TMainAttribut>(attr::Position, 2, 8, 9));
    back = roundTrip(full, true, false, &lines);
    EXPECT_EQ(back->Pos, 4);
    EXPECT_EQ(back->xDelta, 5);
    EXPECT_EQ(back->yDelta, 6);
    EXPECT_EQ(back->PressChg, 1);
    EXPECT_EQ(back->Code, 3);
    ASSERT_NE(back->Attributes, nullptr);
    EXPECT_EQ(back->Attributes->Items(0)->DeltaX, 8);

    // An inline macro in the chord list form (split) reads back with its macro.
    back = roundTrip(TStrCounter(0, kStar, 0, 0, 0), true, false, &lines);
    // With the split flag the first line carries just the macro name, and the part from the "@" on
    // goes elsewhere in the block. The reader has to join both again before it can build the
    // macro.
    EXPECT_EQ(lines[1], "  <StrMsg>");
    EXPECT_EQ(lines[2], "   <StrMsg=0,'Star'/>");
    EXPECT_EQ(back->Text, kStar);
    ASSERT_NE(back->Macro, nullptr);
    EXPECT_EQ(back->Macro->Count(), 1);
    // Whole (no split): one line.
    back = roundTrip(TStrCounter(0, kStar, 0, 0, 0), false, false, &lines);
    EXPECT_EQ(lines[1], "  <StrMsg=0,'" + kStar + "'/>");
    ASSERT_NE(back->Macro, nullptr);
}

TEST(TextList, OrderAndQueries)
{
    TStrCounterColl list;
    // AddText puts an event behind the others of its tick, so a, b and c keep their order, and
    // "first" still goes to the front although it is added later.
    list.AddText(96, 0, 0, "a");
    list.AddText(96, 0, 0, "b");
    list.AddText(96, 0, 0, "c"); // behind both
    list.AddText(0, 0, 0, "first");
    list.AddText(200, 1, 0, "");
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Items(0)->Text, "first");
    EXPECT_EQ(list.Items(3)->Text, "c");
    EXPECT_EQ(list.GetTextAt(96), "a");
    EXPECT_EQ(list.GetTextAt(200), "c"); // empty at the tick: the last one before
    // TextAtTick wants an event at exactly this tick; GetTextAt above falls back to an earlier
    // text.
    EXPECT_EQ(list.TextAtTick(50), "");
    // The end of the range is excluded: up to 96 just "first" counts, and up to 97 the three
    // events at 96 join it.
    EXPECT_EQ(list.CountInRange(0, 96), 1);
    EXPECT_EQ(list.CountInRange(0, 97), 4);

    int index = -1;
    EXPECT_EQ(list.InsertPositionAfter(96, index), 2);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(list.InsertPositionAfter(-1, index), 1);
    TStrCounterColl empty;
    EXPECT_EQ(empty.InsertPositionAfter(5, index), -1);

    // Unlike AddText, InsertSorted does not go behind the run of equal ticks. Among five events
    // the middle index 2 holds "b", which has the tick, so the order becomes first, a, z, b, c and
    // the empty one.
    TStrCounter* e = list.InsertSorted(std::make_unique<TStrCounter>(96, "z", 0, 0, 0));
    EXPECT_EQ(list.IndexOf(e), 2); // before the event of its tick that the probe met
    TStrCounter* found = nullptr;
    EXPECT_EQ(FindTextEvent(list, 96, "b", 0, index, found), 1);
    EXPECT_EQ(found->Text, "b");
    // FindExact also compares the values given after the text, so an event that agrees in tick and
    // text alone is not found.
    EXPECT_EQ(list.FindExact(96, "b", 1, 0, index, found), -1);

    // NextEvent steps on from the given index, so -1 starts at the front.
    index = -1;
    EXPECT_TRUE(list.NextEvent(index, false));
    EXPECT_EQ(index, 0);
    // Since "z" was inserted, "c" is at 4 and the empty event at 5. When no event with text
    // follows, the index becomes the largest int, and the next call starts from that value: it
    // must answer false without adding to it.
    index = 4;
    EXPECT_FALSE(list.NextEvent(index, false)); // the last one is empty
    EXPECT_EQ(index, 2147483647);
    EXPECT_FALSE(list.NextEvent(index, false));
}

TEST(TextList, LineCodesBreaksAndCopies)
{
    TStrCounterColl list;
    list.AddText(0, 0, 0, "Hal");
    list.AddText(10, 0, 0, "\rle");
    list.AddText(20, 2, 0, "lu");
    list.AddText(30, 9, 0, "ja");
    list.AddText(40, 0, 0, "x");
    EXPECT_EQ(list.CountByCode(), 3); // codes 0, 2 and another
    EXPECT_EQ(list.FindLastAtOrBefore(35, 2)->Text, "lu");
    EXPECT_EQ(list.FindFirstAtOrAfter(5, 0)->Text, "\rle");
    int index = -1;
    // The event at 10 begins with a carriage return. With true it is itself the start of the line
    // for tick 15; with false the search passes it and ends at the first event.
    EXPECT_EQ(list.FindLineStart(15, false, index)->Text, "Hal");
    EXPECT_EQ(list.FindLineStart(15, true, index)->Text, "\rle");
    list.Items(0)->Pos = 0;
    list.Items(1)->Pos = 4;
    list.Items(2)->Pos = 8;
    list.Items(3)->Pos = 12;
    list.Items(4)->Pos = 16;
    // Position 9 lies between the events at 8 and 12 and gives the one at 8.
    EXPECT_EQ(list.FindByPos(9, index)->Text, "lu");

    TStrCounterColl code0;
    // The fourth argument is not the code itself: 2 selects the events of code 0 here, while 0
    // below copies events of any code. "x" has code 0 too, but its tick 40 is the excluded end.
    CopyTextEventsInRange(list, 0, 40, 2, code0);
    ASSERT_EQ(code0.Count(), 2);
    EXPECT_EQ(code0.Items(1)->Text, "\rle");
    TStrCounterColl all;
    // Ticks in the copy count from the start of the range, so 10 becomes 0 and 40 becomes 30.
    CopyTextEventsInRange(list, 10, 41, 0, all);
    ASSERT_EQ(all.Count(), 4);
    EXPECT_EQ(all.Items(0)->Tick, 0);
    EXPECT_EQ(all.Items(3)->Tick, 30);

    // Source and target are the same list, so the four events must be fixed before inserting
    // starts, or the copies would be copied again. Two rounds of four give 4 + 8 = 12, and the
    // last tick is 100 + 50 + 30 = 180.
    all.InsertRepeated(100, 50, all, 2);
    ASSERT_EQ(all.Count(), 12);
    EXPECT_EQ(all.Items(4)->Tick, 100);
    EXPECT_EQ(all.Last()->Tick, 180);
    EXPECT_EQ(all.Last()->Code, 0);

    // The event at the limit moves too: 20 becomes 25.
    list.ShiftTicksFrom(20, 5);
    EXPECT_EQ(list.Items(2)->Tick, 25);
    // Here the event at the limit 10 stays and just later ones move. The one at 25 would land on
    // -5 and is held at 0.
    list.ShiftTicksBack(10, 30);
    EXPECT_EQ(list.Items(1)->Tick, 10);
    EXPECT_EQ(list.Items(2)->Tick, 0); // negative ticks become 0
    list.ScaleTicks(0.5);
    EXPECT_EQ(list.Items(1)->Tick, 5);
}

TEST(TextList, ScorePartUpkeep)
{
    TStrCounterColl list;
    TStrCounter* e = list.AddText(0, 0, 0, "a");
    e->Attributes = std::make_unique<TAttributeList>();
    e->Attributes->Add(std::make_unique<TMainAttribut>(attr::Position, 1, 1, 1));
    e->Attributes->Add(std::make_unique<TMainAttribut>(attr::Position, 3, 3, 3));
    // Only the attribute of part 3 matches and gets number 2; the one of part 1 is left alone.
    list.RenumberPartAttributes(3, 2);
    EXPECT_EQ(e->Attributes->Items(1)->PartNr, 2);
    // Deleting a part removes its attributes and moves higher parts down by one, so the attribute
    // of part 2 now belongs to part 1.
    list.DeletePartAttributes(1);
    ASSERT_EQ(e->Attributes->Count(), 1);
    EXPECT_EQ(e->Attributes->Items(0)->PartNr, 1);
    list.ShiftPartNumbers(-2); // would go below 0: stays
    EXPECT_EQ(e->Attributes->Items(0)->PartNr, 1);
    // Whoever uses Attributes after this call has to expect null, even if the event had a list
    // before.
    list.DeletePartAttributes(1);
    EXPECT_EQ(e->Attributes, nullptr); // an emptied list is freed
}

TEST(TextList, BinaryWithAndWithoutItems)
{
    TStrCounterColl list;
    list.AddText(0, 1, 0, "Hal");
    list.AddText(96, 0, 0, kStar);
    // Both forms go into one stream, one after the other. The bytes are read with the same flags
    // in the same order, and AtEnd at the close shows that neither reader took too much or too
    // little.
    TestReader t(writeBytes([&](TWriter& w) {
        list.WriteToWriter(w, true);
        list.WriteToWriter(w, false);
    }));
    TReader& r = t.reader;
    auto back = TStrCounterColl::CreateFromReader(r, true);
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->Items(0)->Code, 1);
    EXPECT_NE(back->Items(1)->Macro, nullptr);
    auto header = TStrCounterColl::CreateFromReader(r, false);
    EXPECT_EQ(header->Count(), 0);
    EXPECT_TRUE(r.AtEnd());
}

TEST(EventSearch, ProbeAnswers)
{
    TStrCounterColl list;
    // The answers are 1 for an event at the tick, 2 for the first later event and -1 when nothing
    // is at or after the tick, which includes an empty list.
    EXPECT_EQ(FindTextEventAtTick(list, 5).Result, -1);
    for (int t = 0; t <= 480; t += 96)
        list.AddText(t, 0, 0, "x");
    // The list has ticks 0, 96, 192, 288, 384 and 480 at the indices 0 to 5. Tick 200 therefore
    // gives 2 with index 3, the event at 288, and 500 gives -1 with index 0.
    struct Case {
        int tick, result, index;
    } cases[] = {{200, 2, 3}, {480, 1, 5}, {500, -1, 0}, {0, 1, 0}, {-5, 2, 0}, {97, 2, 2}};
    for (const Case& c : cases) {
        auto f = FindTextEventAtTick(list, c.tick);
        EXPECT_EQ(f.Result, c.result) << c.tick;
        EXPECT_EQ(f.Index, c.index) << c.tick;
    }
    // Long lists with runs of equal ticks: the answer is an item of the tick
    // or the first later one.
    TStrCounterColl big;
    for (int i = 0; i < 300; ++i)
        big.AddText((i / 3) * 10, 0, 0, "y");
    for (int t = -5; t < 1010; ++t) {
        auto f = FindTextEventAtTick(big, t);
        // The first index whose tick is not below t, with three events on each multiple of 10: t =
        // 11 gives 20 / 10 * 3 = 6. From 991 on this reaches 300, the length of the list, so
        // nothing is left to find.
        const int lower = t <= 0 ? 0 : ((t + 9) / 10) * 3;
        if (lower >= 300) {
            EXPECT_EQ(f.Result, -1) << t;
            continue;
        }
        // On a hit, any of the three events of the tick is accepted, so the tick is compared and
        // not the index. Between ticks the index has to be exact.
        if (t % 10 == 0 && t >= 0) {
            EXPECT_EQ(f.Result, 1) << t;
            EXPECT_EQ(big.Items(f.Index)->Tick, t) << t;
        } else {
            EXPECT_EQ(f.Result, 2) << t;
            EXPECT_EQ(f.Index, lower) << t;
        }
    }
}

TEST(MetaList, ResolutionAndLayoutMarkers)
{
    // A marker that cannot be used gives the default of 96: "95x" is no number, and 3840 is
    // refused while 1920 is still accepted.
    struct Case {
        const char* text;
        int resolution;
    } cases[] = {{"$TR:480", 480}, {"$TR:96", 96}, {"$TR:3840", 96}, {"$TR:95x", 96}, {"$TR:1920", 1920}};
    for (const Case& c : cases) {
        TMetaStrCounterColl list;
        list.Add(meta(0, 1, c.text));
        EXPECT_EQ(list.GetResolution(), c.resolution) << c.text;
    }
    TMetaStrCounterColl list;
    EXPECT_EQ(list.GetResolution(), 96);
    list.Add(meta(0, 1, "$TR:240"));
    list.Add(meta(0, 1, "$TR:480")); // the last one counts
    list.Add(meta(10, 1, "$TR:960")); // not at tick 0
    EXPECT_EQ(list.GetResolution(), 480);

    // Writing a song: layout markers in front, the resolution, then removed.
    TMetaStrCounterColl song;
    song.Add(meta(0, 3, "Piano"));
    song.Add(meta(0, 1, "hello"));
    song.Add(meta(384, 6, "Verse@1"));
    // InsertAt takes the index by reference and writes to it, so it is set to 0 again before the
    // second marker goes to the front.
    int at = 0;
    song.InsertAt(meta(0, 1, "$VS:3"), at);
    at = 0;
    song.InsertAt(meta(0, 1, "$TS:1,2"), at);
    song.SetResolutionMarker(480);
    EXPECT_EQ(song.Items(0)->GetText(), "$TR:480");
    EXPECT_EQ(song.GetResolution(), 480);
    // The resolution marker is removed along with $VS and $TS, which leaves the three events added
    // first.
    song.DeleteLayoutMarkers();
    ASSERT_EQ(song.Count(), 3);
    for (const auto& e : song)
        EXPECT_NE(e->GetText()[0], '$');
}

TEST(MetaList, InsertAtTheEndKeepsTheEndWhenTheTickAllows)
{
    struct Case {
        const char* Name;
        std::int32_t Tick;
        int Index, Expected;
    };
    // The list holds ticks 0, 100, 100.
    const Case cases[] = {
        {"the end, same tick as the last", 100, 3, 3},
        {"the end, later tick", 200, 3, 3},
        {"the end would break the order", 50, 3, 1},
        {"beyond the end", 100, 4, 1},
        {"no index", 100, -1, 1},
        {"an index inside", 100, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMetaStrCounterColl list;
        // Passing the current count keeps "b" before "c" at tick 100; with -1, "c" would land in
        // front of "b".
        for (auto [tick, text] : {std::pair{0, "a"}, std::pair{100, "b"}, std::pair{100, "c"}}) {
            int at = list.Count();
            list.InsertAt(meta(tick, 1, text), at);
        }
        int at = c.Index;
        TMetaStrCounter* e = list.InsertAt(meta(c.Tick, 6, "new"), at);
        // The index variable must come back with the place really used, which matters in the rows
        // where the wish was refused.
        EXPECT_EQ(at, c.Expected);
        EXPECT_EQ(list.IndexOf(e), c.Expected);
    }
}

TEST(MetaList, MarkersAndSearches)
{
    TMetaStrCounterColl list;
    int at = -1;
    list.InsertAt(meta(500, 6, "Chorus"), at);
    // The call before has stored the real index in the variable, so -1 is set again to request a
    // search by tick.
    at = -1;
    list.InsertAt(meta(100, 6, "Verse@x"), at);
    EXPECT_EQ(at, 0);
    at = -1;
    list.InsertAt(meta(0, 3, "Bass"), at);
    at = -1;
    list.InsertAt(meta(300, 1, "text"), at);
    EXPECT_EQ(at, 2);
    // The marker text ends at the "@", so "Verse@x" gives "Verse". The event at 300 lies in the
    // next range but has type 1 and not the marker type 6, so that answer is empty.
    EXPECT_EQ(list.GetMarkerText(0, 200), "Verse");
    EXPECT_EQ(list.GetMarkerText(200, 400), "");
    // The search is strict: at 500 the marker of that very tick does not count, and 100 is found.
    // With no earlier marker the answer is 0.
    EXPECT_EQ(list.FindMarkerBefore(500), 100);
    EXPECT_EQ(list.FindMarkerBefore(50), 0);
    TMetaStrCounter* m = nullptr;
    // From 300 the markers at 100 and 500 are both 200 away; from 301 the second is nearer, 199
    // against 201.
    EXPECT_TRUE(FindNearestMarker(list, 300, m));
    EXPECT_EQ(m->Tick, 100); // a tie: the first one
    EXPECT_TRUE(FindNearestMarker(list, 301, m));
    EXPECT_EQ(m->Tick, 500);
    // Track names are compared with case, whereas FindText ignores case and accepts a part of the
    // text, so "chor" finds "Chorus".
    EXPECT_TRUE(list.HasTrackName(0, "Bass"));
    EXPECT_FALSE(list.HasTrackName(0, "bass"));
    int index = -1;
    EXPECT_EQ(list.FindText("chor", m, index), 1);
    EXPECT_EQ(index, 3);
    // The probe is a separate object, so the match is by content. With -1 the list is searched;
    // with index 1, which holds another event, the answer is -1 although an equal one follows at
    // 2.
    auto probe = meta(300, 1, "text");
    index = -1;
    EXPECT_EQ(FindMetaEvent(list, *probe, index), 1);
    EXPECT_EQ(index, 2);
    index = 1;
    EXPECT_EQ(FindMetaEvent(list, *probe, index), -1);

    TMetaStrCounterColl part;
    // The end 500 is excluded and ticks count from 100, so the events at 100 and 300 arrive at 0
    // and 200.
    CopyMetaInRange(list, 100, 500, part);
    ASSERT_EQ(part.Count(), 2);
    EXPECT_EQ(part.Items(1)->Tick, 200);
    // The list is repeated into itself at 0 and at 1000. The first round mixes with the events
    // already there, giving the ticks 0, 0, 200, 200, 1000, 1200.
    part.InsertRepeated(0, 1000, part, 2);
    ASSERT_EQ(part.Count(), 6);
    EXPECT_EQ(part.Items(1)->Tick, 0); // in tick order, before the events of the tick
    EXPECT_EQ(part.Items(3)->Tick, 200);
    EXPECT_EQ(part.Last()->Tick, 1200);

    Lines lines{"<MetaList>"};
    list.WriteToText(lines, " ");
    lines.emplace_back("</MetaList>");
    TMetaStrCounterColl back;
    index = 0;
    back.ReadFromText(lines, index, "</MetaList>");
    ASSERT_EQ(back.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(back.Items(i)->Tick, list.Items(i)->Tick);
        EXPECT_EQ(back.Items(i)->GetText(), list.Items(i)->GetText());
    }
    TestReader t(writeBytes([&](TWriter& w) {
        list.WriteToWriter(w);
    }));
    TReader& r = t.reader;
    auto bin = TMetaStrCounterColl::CreateFromReader(r);
    ASSERT_EQ(bin->Count(), list.Count());
    EXPECT_EQ(bin->Items(3)->GetText(), "Chorus");
}

// Events sharing a tick (name, copyright and text at the song start) keep
// their order through the text form, and unsorted blocks still land in tick
// order.
TEST(MetaList, TextFormKeepsOrderWithinTick)
{
    TMetaStrCounterColl list;
    list.Add(meta(0, 3, "Name"));
    list.Add(meta(0, 2, "Copyright"));
    list.Add(meta(0, 1, "Text"));
    list.Add(meta(96, 6, "Verse"));
    TMetaStrCounterColl back;
    // If the text reader inserted by tick as InsertAt does without an index, in front of equal
    // ticks, the first three would come back reversed.
    readBackText(list, back, "MetaList");
    ASSERT_EQ(back.Count(), 4);
    EXPECT_EQ(back.Items(0)->GetText(), "Name");
    EXPECT_EQ(back.Items(1)->GetText(), "Copyright");
    EXPECT_EQ(back.Items(2)->GetText(), "Text");
    EXPECT_EQ(back.Items(3)->GetText(), "Verse");

    // A block of an earlier tick written later goes before the later ticks,
    // behind the events of its own tick.
    Lines unsorted{"<MetaList>", " <MetaMsg>", "  Tck=96", "  data='B'", " </MetaMsg>",
                   " <MetaMsg>", "  Tck=0", "  data='A1'", " </MetaMsg>", " <MetaMsg>",
                   "  Tck=0", "  data='A2'", " </MetaMsg>", "</MetaList>"};
    TMetaStrCounterColl sorted;
    int index = 0;
    sorted.ReadFromText(unsorted, index, "</MetaList>");
    ASSERT_EQ(sorted.Count(), 3);
    EXPECT_EQ(sorted.Items(0)->GetText(), "A1");
    EXPECT_EQ(sorted.Items(1)->GetText(), "A2");
    EXPECT_EQ(sorted.Items(2)->GetText(), "B");
}

TEST(SysexList, OrderTimeAndForms)
{
    // F0 and F7 are the start and end bytes of a sysex message; the third byte tells the messages
    // of this test apart.
    auto msg = [](std::uint8_t b) {
        const std::uint8_t bytes[] = {0xF0, 0x43, b, 0xF7};
        return std::make_unique<TSysexMsg>(bytes, 4);
    };
    TSysexCounterColl list;
    // For an empty list FirstTick is a very high value and LastTick is 0, so a minimum or maximum
    // taken over several lists is not disturbed by it. NextFrom reports the same high value when
    // nothing follows.
    EXPECT_EQ(list.FirstTick(), 1658880000);
    EXPECT_EQ(list.LastTick(), 0);
    list.AddSysex(96, msg(1), false);
    list.AddSysex(96, msg(2), false);
    list.AddSysex(200, msg(9), false);
    list.AddSysex(96, msg(3), false); // third: behind both of its tick
    // With true the message goes in front of its tick, with false behind. The order is then 7 at
    // tick 0, then 0, 1, 2, 3 at 96, and 9 at 200.
    list.AddSysex(96, msg(0), true);  // first
    list.AddSysex(0, msg(7), false);
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(list.Items(1)->Message->Data[2], 0);
    EXPECT_EQ(list.Items(4)->Message->Data[2], 3);
    EXPECT_EQ(list.Items(5)->Tick, 200);
    EXPECT_EQ(list.FindTick(100).Result, 2);
    EXPECT_EQ(list.FindTick(100).Index, 5);
    // Among the four messages of tick 96, FindTick has to give the first.
    EXPECT_EQ(list.FindTick(96).Index, 1);
    int index = 0;
    std::int32_t tick = 0;
    EXPECT_EQ(list.NextFrom(201, index, tick), -1);
    EXPECT_EQ(tick, 1658880000);
    EXPECT_EQ(list.FindSysex(96, list.Items(2)->Message.get()), list.Items(2));
    // The message passed in is a new object with the same bytes, so deleting goes by content and
    // not by address.
    EXPECT_TRUE(list.DeleteSysex(96, *msg(2)));
    EXPECT_EQ(list.Count(), 5);

    TSysexCounterColl timed;
    timed.AddSysex(500, msg(1), false);
    timed.AddSysex(100, msg(2), false);
    // 1000 ms at 120 beats a minute are 2 beats, and at 96 ticks a beat that makes 192 ticks. 500
    // becomes 308, and 100 would go below 0 and is held there.
    timed.AdvanceByTime(1000, 120, 96); // 192 ticks earlier
    EXPECT_EQ(timed.Items(0)->Tick, 0);
    EXPECT_EQ(timed.Items(1)->Tick, 308);
    timed.ShiftAllBack(400);
    EXPECT_EQ(timed.Items(1)->Tick, 0);

    TSysexCounterColl part;
    CopySysexInRange(list, 96, 201, part);
    ASSERT_EQ(part.Count(), 4);
    // The message at 200 becomes 200 - 96 = 104. After the repeat below, the last one is at 1000 +
    // 500 + 104 = 1604, and the count is 4 + 2 * 4 = 12.
    EXPECT_EQ(part.Last()->Tick, 104);
    part.InsertRepeated(1000, 500, part, 2);
    ASSERT_EQ(part.Count(), 12);
    EXPECT_EQ(part.Last()->Tick, 1604);

    Lines lines{"<SysexList>"};
    list.WriteToText(lines, " ");
    lines.emplace_back("</SysexList>");
    TSysexCounterColl back;
    index = 0;
    back.ReadFromText(lines, index, "</SysexList>");
    ASSERT_EQ(back.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(back.Items(i)->Message->ToText(), list.Items(i)->Message->ToText());
    TestReader t(writeBytes([&](TWriter& w) {
        list.WriteToWriter(w);
    }));
    TReader& r = t.reader;
    auto bin = TSysexCounterColl::CreateFromReader(r);
    ASSERT_EQ(bin->Count(), list.Count());
    EXPECT_EQ(bin->Items(4)->Tick, 200);
}

// Lyrics of MIDI files end lines with a carriage return and paragraphs with
// a line feed inside the syllable. No text may split a line of the text form;
// read back as the part and print track readers do (with the replace flag),
// every text is whole again, font-coded texts with or without a visible part
// included.
TEST(TextEvent, LineBreaksInsideTextsKeepTheTextForm)
{
    // The NUL text needs its length given, or it would end at the NUL. The font names stand in
    // literals of their own because the A of "Arial" is a hex digit and would be read into the
    // escape \x0d. That byte 13 is part of the font code and a carriage return at once.
    const std::string texts[] = {"day\r",
                                 "night\n",
                                 "a\r\nb",
                                 "\r",
                                 std::string("nul\0x", 5),
                                 "Va@F1\x01\x01\x0d" "Arial",
                                 "@F2\x01\x02\x0d" "Arial",
                                 "Fine@F1\x01\x01\x0d" "Ari\nal",
                                 "tab\tok"};
    for (bool split : {false, true}) {
        TStrCounterColl list;
        std::int32_t tick = 0;
        for (const std::string& t : texts) {
            list.Add(std::make_unique<TStrCounter>(tick, t, 0, 0, 0));
            tick += 96;
        }
        Lines lines{"<List>"};
        list.WriteToText(lines, "  ", split);
        lines.emplace_back("</List>");
        // The search set is built with a length of 3 so that it contains the NUL too.
        for (const std::string& line : lines)
            EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << line;
        TStrCounterColl back;
        int index = 0;
        back.ReadFromText(lines, index, "</List>", true);
        ASSERT_EQ(back.Count(), list.Count());
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(back.Items(i)->Text, list.Items(i)->Text) << i << (split ? " split" : "");
    }
}

// A lyric may hold the text of a tag; the events after it still read. A list
// text cut short raises the reader's error and changes nothing.
TEST(TextEvent, ListTextWithTagTextsAndMissingEnd)
{
    TStrCounterColl list;
    // The tag texts stand before ordinary events on purpose: a reader that looks for tags inside
    // quoted text would lose or misplace the events after them.
    list.Add(std::make_unique<TStrCounter>(0, "<StrMsg>", 0, 0, 0));
    list.Add(std::make_unique<TStrCounter>(96, "la", 0, 0, 0));
    list.Add(std::make_unique<TStrCounter>(192, "</StrMsg>", 0, 0, 0));
    list.Add(std::make_unique<TStrCounter>(288, "lu", 0, 0, 0));
    Lines lines{"<List>"};
    list.WriteToText(lines, "  ", true);
    lines.emplace_back("</List>");
    TStrCounterColl back;
    int index = 0;
    back.ReadFromText(lines, index, "</List>", true);
    EXPECT_EQ(index, static_cast<int>(lines.size()) - 1);
    ASSERT_EQ(back.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.Items(i)->Text, list.Items(i)->Text) << i;
        EXPECT_EQ(back.Items(i)->Tick, list.Items(i)->Tick) << i;
    }

    // Drops the closing list tag, leaving the events themselves complete. The missing end shows up
    // after they have been read, so the reader must not touch the target list or the index until
    // the tag is found.
    Lines cut(lines.begin(), lines.end() - 1);
    TStrCounterColl target;
    target.Add(std::make_unique<TStrCounter>(5, "kept", 0, 0, 0));
    index = 0;
    EXPECT_THROW(target.ReadFromText(cut, index, "</List>", true), EReadError);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.Items(0)->Text, "kept");
}

// A meta text holding line breaks or NUL keeps the text form one line per
// key and reads back byte for byte.
TEST(MetaEvent, LineBreaksInTextsKeepTheTextForm)
{
    const std::uint8_t raw[] = {'L', 'a', 13, 10, 'l', 'a', 0, 'x', 9, 0xE4};
    TMetaStrCounter e(96, static_cast<std::int32_t>(sizeof raw), raw, 5);
    Lines lines{"<MetaList>"};
    e.WriteToText(lines, " ");
    lines.emplace_back("</MetaList>");
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << line;
    // In the data line CR, LF and NUL each become a blank, the tab stays, and the byte E4 is
    // written as UTF-8, C3 A4. A blank cannot be turned back into the byte it replaced, so the
    // exact bytes that the test compares below have to come from another line of the block.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  data='La  la x\t\xC3\xA4'"), lines.end());

    TMetaStrCounterColl back;
    int index = 0;
    back.ReadFromText(lines, index, "</MetaList>");
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->Data, e.Data);
    EXPECT_EQ(back.Items(0)->Type, 5);

    // A text without such bytes keeps the plain form.
    TMetaStrCounter plain(0, 0, nullptr, 1);
    plain.SetText("Intro");
    Lines one;
    plain.WriteToText(one, "");
    // The exact comparison makes sure that an ordinary text gets no extra line for raw bytes.
    EXPECT_EQ(one, (Lines{"<MetaMsg>", " Tck=0", " type=1", " data='Intro'", "</MetaMsg>"}));
}

// Meta and text event texts holding the keys and end tags of their own text
// form read back whole, and the events after them too.
TEST(MetaEvent, TextsHoldingKeysOfTheTextForm)
{
    // Each text holds a key or the end tag in the middle of its line. A reader that matched keys
    // anywhere would take type 2 or tick 7 from them; the real values, type 1 and multiples of 96,
    // differ from these, so the checks below would notice.
    const std::string texts[] = {"key type=2", "take Tck=7", "raw bytes=#65", "end </MetaMsg> here", "x data='y'"};
    TMetaStrCounterColl list;
    std::int32_t tick = 0;
    for (const std::string& t : texts) {
        list.Add(meta(tick, 1, t));
        tick += 96;
    }
    TMetaStrCounterColl back;
    readBackText(list, back, "MetaList");
    ASSERT_EQ(back.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(back.Items(i)->GetText(), texts[i]) << i;
        EXPECT_EQ(back.Items(i)->Tick, list.Items(i)->Tick) << i;
        EXPECT_EQ(back.Items(i)->Type, 1) << i;
    }
}

// The tick look-ups against a plain walk of the list: several events on one
// tick (a syllable of each verse, an empty one), ticks before, between and
// after the events.
TEST(TextList, TickLookupsMatchAPlainWalk)
{
    TStrCounterColl list;
    // Tick 96 has an empty text before "le" in code 1 and two syllables in code 2, and at 384 code
    // 1 has just an empty one. These are the places where a search that stops at the first event
    // of a tick goes wrong.
    const struct {
        std::int32_t tick, code;
        const char* text;
    } events[] = {{0, 1, "Hal"}, {0, 2, "Ky"}, {96, 1, ""},  {96, 1, "le"},  {96, 2, "ri"},
                  {96, 2, "e"},  {192, 1, "lu"}, {384, 2, "e"}, {384, 1, ""}, {480, 1, "ja"}};
    for (const auto& e : events)
        list.AddText(e.tick, e.code, 0, e.text);
    // Walks on after a match, so of several events on one tick the last one wins. The counterpart
    // below returns at the first match. Both skip empty texts and other codes: from 384 on, code 1
    // gives "ja" at 480.
    auto lastAtOrBefore = [&](std::int32_t tick, std::int32_t code) -> const TStrCounter* {
        const TStrCounter* r = nullptr;
        for (const auto& e : list)
            if (e->Tick <= tick && !e->Text.empty() && e->Code == code)
                r = e.get();
        return r;
    };
    auto firstAtOrAfter = [&](std::int32_t tick, std::int32_t code) -> const TStrCounter* {
        for (const auto& e : list)
            if (e->Tick >= tick && !e->Text.empty() && e->Code == code)
                return e.get();
        return nullptr;
    };
    // Takes ticks just before, on and just after events, and both ends of the list. No event has
    // code 3, so there the look-ups have to return null.
    for (const std::int32_t tick : {-1, 0, 1, 95, 96, 97, 192, 383, 384, 385, 480, 481}) {
        SCOPED_TRACE(tick);
        for (const std::int32_t code : {1, 2, 3}) {
            // Addresses are compared, not texts, because "e" occurs twice in code 2 and equal
            // texts would hide a wrong event.
            EXPECT_EQ(list.FindLastAtOrBefore(tick, code), lastAtOrBefore(tick, code));
            EXPECT_EQ(list.FindFirstAtOrAfter(tick, code), firstAtOrAfter(tick, code));
        }
        // Starts at -2, a value that is never expected, so an index left unset is noticed.
        // FindFirstFrom counts empty events and any code; for tick 481 it has to give -1 and null.
        int index = -2, want = -1;
        for (int i = 0; i < list.Count() && want < 0; ++i)
            if (list.Items(i)->Tick >= tick)
                want = i;
        const TStrCounter* e = list.FindFirstFrom(tick, index);
        EXPECT_EQ(index, want);
        EXPECT_EQ(e, want < 0 ? nullptr : list.Items(want));
    }
    // The later of two equal-tick syllables of one verse is the one before.
    EXPECT_EQ(list.FindLastAtOrBefore(96, 2)->Text, "e");
    EXPECT_EQ(list.FindFirstAtOrAfter(96, 1)->Text, "le");
}

} // namespace test_text_events
} // namespace
