/*
 * Checks the symbols of a score and the tick-ordered list that holds them, through their public
 * calls. A symbol keeps its bar settings in an attribute list, with BarInfo as a cached way in,
 * and the tests follow those settings into the packed numbers, the binary records and the text
 * lines and back out again. The helpers build such an attribute list, capture what a writer
 * callback produces, and read one record back as a chosen object version. The list tests add
 * ordering, tick shifts, lookups, copying between lists and the refusal of broken input.
 * Attributes set by hand need CacheBarInfo before the bar queries are used.
 */
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "model/u_GraficCollection.h"

namespace {
namespace test_symbols {

namespace {

using Lines = std::vector<std::string>;

// Builds an attribute list holding one bar-info attribute. For key and bar, 2 means on, 1 means
// off and 0 leaves the choice to the caller's default, as the queries in the first test show. A
// newStart of 0 leaves both start-number fields untouched, so 0 cannot be requested as a start
// number here.
std::unique_ptr<TAttributeList> barInfo(std::uint8_t key, std::uint8_t bar, int newStart, int delta = 0)
{
    auto list = std::make_unique<TAttributeList>();
    auto a = std::make_unique<TBarInfoAttribut>();
    a->Info.KeyChange = key;
    a->Info.BarChange = bar;
    if (newStart) {
        a->Info.TakeNewStartBarNr = 2;
        a->Info.NewStartBarNr = newStart;
    }
    a->Info.TakeDeltaToNextBar = delta;
    list->Add(std::move(a));
    return list;
}

struct Stream {
    TMemoryStream s;
    std::vector<std::uint8_t> bytes() const { return s.Bytes(); }
};

template <class Write>
std::vector<std::uint8_t> written(int streamVersion, Write write)
{
    // The stream outlives the writer: the inner scope ends the writer first, so anything it still
    // does on destruction has reached the stream before Bytes() is read.
    TMemoryStream s;
    {
        TWriter w(s);
        // The version must be set before the callback runs, because it decides how wide the
        // integers are written: two bytes for version 2, as the sizes in the old-code cases show.
        w.SetStreamVersion(static_cast<std::uint16_t>(streamVersion));
        write(w);
    }
    return s.Bytes();
}

// Reads exactly one record as if it had been stored with the given object version. intSize has to
// match the stream version the bytes were written with: 4 for the version 5 streams here, 2 for
// the version 2 ones.
std::unique_ptr<TGraficCharCounter> readSymbol(const std::vector<std::uint8_t>& bytes, int version, int intSize = 4)
{
    TMemoryStream s(bytes);
    TReader r(s);
    r.IntSize = static_cast<std::uint16_t>(intSize);
    r.LoadedObjectVersions = DefaultCurrentObjectVersions();
    // Only the entry for this class is changed; attributes inside the record are still read with
    // their current versions.
    r.LoadedObjectVersions[ovi::GraficCharCounter] = static_cast<std::uint8_t>(version);
    auto e = TGraficCharCounter::CreateFromReader(r);
    // A record must be used up to its last byte. A version branch that reads one field too few
    // would otherwise go unnoticed and shift whatever follows it in a real stream.
    EXPECT_TRUE(r.AtEnd());
    return e;
}

} // namespace

TEST(Symbol, BarInfoQueriesAndPacking)
{
    TGraficCharCounter s(0, 0, 0, SymbolBarInfo, 0, 0, 0);
    EXPECT_TRUE(s.ShowKeyChange(true)); // no bar info: the default
    EXPECT_FALSE(s.TakesNewStartBarNr());
    // Assigning Attributes does not by itself set up BarInfo, so CacheBarInfo follows. With key 2,
    // bar 1 and the tune setting left alone, the three Show queries below each get the opposite
    // default or, for tune, show that the default passes through.
    s.Attributes = barInfo(2, 1, 5);
    s.CacheBarInfo();
    EXPECT_TRUE(s.HasBarInfo());
    EXPECT_TRUE(s.ShowKeyChange(false));
    EXPECT_FALSE(s.ShowBarChange(true));
    EXPECT_TRUE(s.ShowTuneChange(true));
    EXPECT_TRUE(s.HasBarChangeSetting());
    EXPECT_FALSE(s.BarChangeOn());
    EXPECT_TRUE(s.TakesNewStartBarNr());
    EXPECT_EQ(s.GetNewStartBarNr(), 5);
    // Fills the upper half of Val2 beforehand. The attribute has no distance to the next bar
    // (delta 0), so packing may write only the lower half, where start number 5 is stored as
    // 10005.
    s.Val2 = 0x00070000;
    s.PackBarInfo();
    EXPECT_EQ(s.LengthT, 3);
    EXPECT_EQ(s.Data, 17);
    EXPECT_EQ(s.Val2 & 0xFFFF, 10005);
    EXPECT_EQ(s.Val2 >> 16, 7); // the half not set keeps its value

    // A single copy gets its own attribute list but no BarInfo, so it must be cached again before
    // the bar queries work. Copies made through the collection, tested further down, arrive with
    // it already set.
    auto c = TGraficCharCounter::CreateCopy(s);
    EXPECT_EQ(c->BarInfo, nullptr);
    EXPECT_NE(c->Attributes.get(), s.Attributes.get());
    c->CacheBarInfo();
    EXPECT_EQ(c->GetNewStartBarNr(), 5);
}

TEST(Symbol, BinaryRecordsOfEachVersion)
{
    // The constructor takes tick, yPos, Data, Char, LengthT, xDelta and Val2 in that order. The
    // seven values differ from one another, so two fields swapped in the record would show up
    // below.
    TGraficCharCounter plain(96, -40, 3, 65, 192, 7, 9);
    plain.Attributes = std::make_unique<TAttributeList>();
    plain.Attributes->Add(std::make_unique<TMainAttribut>(attr::Position, 0, 1, 2));
    auto back = readSymbol(written(5, [&](TWriter& w) { plain.WriteToWriter(w); }), 3);
    EXPECT_EQ(back->Tick, 96);
    EXPECT_EQ(back->yPos, -40);
    EXPECT_EQ(back->Data, 3);
    EXPECT_EQ(back->Char, 65);
    EXPECT_EQ(back->LengthT, 192);
    EXPECT_EQ(back->xDelta, 7);
    EXPECT_EQ(back->Val2, 9);
    ASSERT_NE(back->Attributes, nullptr);
    EXPECT_EQ(back->Attributes->Count(), 1);

    // In a part list a bar-info symbol becomes code 101 one tick later.
    TGraficCharCounter bar(384, 5, 0, SymbolBarInfo, 0, 3, 0);
    bar.Attributes = barInfo(2, 0, 0);
    bar.CacheBarInfo();
    // This form loses the settings: the symbol read back has no attributes at all, only the
    // changed code and tick.
    back = readSymbol(written(5, [&](TWriter& w) { bar.WriteToWriter(w); }), 3);
    EXPECT_EQ(back->Char, 101);
    EXPECT_EQ(back->Tick, 385);
    EXPECT_EQ(back->Attributes, nullptr);

    // Packed (global symbols): the settings travel in the numbers.
    bar.Attributes = barInfo(2, 1, 5, 40);
    bar.CacheBarInfo();
    back = readSymbol(written(5, [&](TWriter& w) { bar.WriteToWriterPacked(w); }), 3);
    EXPECT_EQ(back->Char, SymbolBarInfo);
    ASSERT_NE(back->BarInfo, nullptr);
    EXPECT_EQ(back->BarInfo->Info.KeyChange, 2);
    EXPECT_EQ(back->BarInfo->Info.BarChange, 1);
    EXPECT_EQ(back->GetNewStartBarNr(), 5);
    EXPECT_EQ(back->GetDeltaToNextBar(), 40);

    // Old codes by version; version 0 has no length, offset or second value.
    struct Case {
        std::uint8_t stored;
        int version;
        std::uint8_t current;
    } cases[] = {{119, 1, 137}, {33, 1, 160}, {40, 1, 103}, {200, 1, 39}, {140, 1, 70}, {50, 2, 227},
                 {35, 2, 212},  {90, 2, 143}, {119, 2, 119}, {50, 3, 50},  {119, 0, 119}};
    for (const Case& c : cases) {
        // The same current writer output serves for the old layouts, cut to the length that
        // version had. With two-byte integers, version 0 keeps 2 + 4 + 2 + 1 + 2 = 11 bytes,
        // version 1 drops the closing attribute word, and versions 2 and 3 stay whole.
        TGraficCharCounter old(10, 1, 4, c.stored, 8, 2, 3);
        auto bytes = written(2, [&](TWriter& w) { old.WriteToWriter(w); });
        if (c.version == 0)
            bytes.resize(2 + 4 + 2 + 1 + 2); // tag, tick, yPos, Char, Data
        else if (c.version == 1)
            bytes.resize(bytes.size() - 2); // no attribute word
        back = readSymbol(bytes, c.version, 2);
        // The translation depends on the version and is not chained: 119 becomes 137 in version 1
        // but stays 119 in versions 0 and 2, and 50 becomes 227 in version 2 but stays 50 in
        // version 3.
        EXPECT_EQ(back->Char, c.current) << int(c.stored) << " v" << c.version;
        EXPECT_EQ(back->LengthT, c.version == 0 ? 0 : 8);
    }
    // A version-2 record of code 137 loses its Data.
    TGraficCharCounter repeat(0, 0, 55, 137, 0, 0, 0);
    // The same bytes are read as version 2 and then as version 3. The layout is equal for both, so
    // only the version number decides whether Data 55 is cleared.
    back = readSymbol(written(5, [&](TWriter& w) { repeat.WriteToWriter(w); }), 2);
    EXPECT_EQ(back->Data, 0);
    back = readSymbol(written(5, [&](TWriter& w) { repeat.WriteToWriter(w); }), 3);
    EXPECT_EQ(back->Data, 55);
}

TEST(Symbol, TextForm)
{
    TGraficCharCounter s(96, -40, 3, 137, 192, 7, 9);
    Lines lines;
    // WriteToText puts a blank of its own after the given indent, hence two blanks here for an
    // indent of one. The reader depends on that blank to recognise a key. The enclosing tags are
    // not written; the caller adds them.
    s.WriteToText(lines, " ");
    EXPECT_EQ(lines, (Lines{"  Tck=96", "  yPos=-40", "  Char='#137'", "  Data=3", "  LengthT=192", "  Val2=9",
                            "  xDelta=7"}));
    lines.insert(lines.begin(), "<GraficMsg>");
    lines.emplace_back("</GraficMsg>");
    TGraficCharCounter back(0, 0, 0, 32, 0, 0, 0);
    int index = 0;
    EXPECT_TRUE(back.ReadFromText(lines, index, "</GraficMsg>", true));
    // Reading starts on the opening tag and leaves the index on the end tag, not behind it: seven
    // value lines between two tags make 9 lines, so the last index is 8.
    EXPECT_EQ(index, 8);
    EXPECT_EQ(back.Char, 137);
    EXPECT_EQ(back.Val2, 9);
    EXPECT_EQ(back.xDelta, 7);

    // A bar-info symbol with only its tick and code: dropped with the check.
    Lines bare{"<GraficMsg>", " Tck=5", " Char='#138'", "</GraficMsg>"};
    TGraficCharCounter b(0, 0, 0, 32, 0, 0, 0);
    index = 0;
    // The result false tells the caller to drop the symbol. The last argument switches this check
    // on, which is why the same lines are accepted with false below.
    EXPECT_FALSE(b.ReadFromText(bare, index, "</GraficMsg>", true));
    TGraficCharCounter b2(0, 0, 0, 32, 0, 0, 0);
    index = 0;
    EXPECT_TRUE(b2.ReadFromText(bare, index, "</GraficMsg>", false));

    // With its attribute: the numbers are not written, the bar info comes back.
    TGraficCharCounter bar(0, 0, 99, SymbolBarInfo, 99, 0, 99);
    // CacheBarInfo is not called before writing, so the text writer has to manage without the
    // caller doing it. The reader, in turn, must set BarInfo itself, as barBack is queried
    // straight away.
    bar.Attributes = barInfo(2, 2, 12);
    lines.clear();
    bar.WriteToText(lines, "");
    for (const auto& l : lines)
        EXPECT_EQ(l.find("Data="), std::string::npos) << l;
    lines.insert(lines.begin(), "<GraficMsg>");
    lines.emplace_back("</GraficMsg>");
    TGraficCharCounter barBack(0, 0, 0, 32, 0, 0, 0);
    index = 0;
    EXPECT_TRUE(barBack.ReadFromText(lines, index, "</GraficMsg>", true));
    ASSERT_NE(barBack.BarInfo, nullptr);
    EXPECT_TRUE(barBack.BarChangeOn());
    EXPECT_EQ(barBack.GetNewStartBarNr(), 12);

    Lines bad{"<GraficMsg>", " Tck=x", "</GraficMsg>"};
    index = 0;
    EXPECT_THROW(b.ReadFromText(bad, index, "</GraficMsg>", true), zor::ZorError);
}

TEST(Symbol, TextLinesHoldingMoreThanOneKeyOrATag)
{
    // Hand-edited lines: a line with one key is matched on it; in any other
    // line the end tag, then the first key of the order Tck, yPos, Char,
    // Data, LengthT, Val2, xDelta that it holds anywhere decides.
    Lines lines{"<GraficMsg>", "  xDelta=4 Tck=9", "  LengthT=8 Data=6", "  Val2=5 yPos=3", "\tVal2=11",
                "  Char='#65'", "  LengthT=12 </GraficMsg>", "  Val2=13", "</GraficMsg>"};
    // Traced through the lines: the first gives Tick 9 and ignores xDelta, the second gives Data 6
    // and ignores LengthT, the third gives yPos 3 and ignores Val2. The tab line is skipped.
    // LengthT=12 shares its line with the end tag and is not taken, and Val2=13 is never reached.
    TGraficCharCounter s(0, 0, 0, 32, 0, 0, 0);
    int index = 0;
    EXPECT_TRUE(s.ReadFromText(lines, index, "</GraficMsg>", true));
    EXPECT_EQ(index, 6) << "the end tag ends the symbol wherever it stands in the line";
    EXPECT_EQ(s.Tick, 9);
    EXPECT_EQ(s.xDelta, 0);
    EXPECT_EQ(s.Data, 6);
    EXPECT_EQ(s.LengthT, 0);
    EXPECT_EQ(s.yPos, 3);
    EXPECT_EQ(s.Val2, 0) << "a key without its leading blank is no key";
    EXPECT_EQ(s.Char, 65);
}

TEST(Symbol, GlyphTables)
{
    TGraficCharCounter s(0, 0, 0, 100, 0, 0, 0);
    int x = 10, y = 10;
    AdjustSymbolCharOffset(s, x, y, 0.5);
    EXPECT_EQ(x, 10 + 28); // 27.5 rounds to even
    EXPECT_EQ(y, 11);
    s.Char = 81;
    x = y = 0;
    AdjustSymbolCharOffset(s, x, y, 1.0);
    EXPECT_EQ(y, -39);
    s.Char = 250; // outside the table's range
    x = y = 0;
    AdjustSymbolCharOffset(s, x, y, 1.0);
    EXPECT_EQ(x + y, 0);
    s.Char = 40;
    EXPECT_EQ(GetSymbolCharRect(s, 2.0), (TSymbolRect{0, -72, 60, 48}));
    s.Char = 65;
    EXPECT_EQ(GetSymbolCharRect(s, 2.0), (TSymbolRect{0, 0, 10, 10}));
    // Signs of the symbol face take the box of the glyph drawn for them.
    s.Char = 101;   // coda at (0.3, -12.6): Bravura box -0.016..3.82 x -0.632..3.592 spaces
    // The box is left, top, right, bottom with y growing downwards. At scale 2 a space counts 40
    // and the offset doubles: right is 3.82 * 40 + 0.6 = 153.4, top is -3.592 * 40 - 25.2 =
    // -168.9, bottom is 0.632 * 40 - 25.2 = 0.08 and left is -0.64 + 0.6 = -0.04, each then
    // rounded.
    EXPECT_EQ(GetSymbolCharRect(s, 2.0), (TSymbolRect{0, -169, 153, 0}));
    s.Char = 59;    // the "8" of an octave line at 0.8
    EXPECT_EQ(GetSymbolCharRect(s, 1.0), (TSymbolRect{0, -30, 25, 1}));
    // Codes with a stored glyph offset keep their stored answer.
    for (std::uint8_t code : {32, 68, 74, 77, 78, 80, 81, 100}) {
        s.Char = code;
        EXPECT_EQ(GetSymbolCharRect(s, 2.0), (TSymbolRect{0, 0, 10, 10})) << int(code);
    }
}

TEST(SymbolList, OrderShiftsAndScaling)
{
    TGraficCollection list;
    // InsertSymbol takes tick, yPos, Data, Char, LengthT, LayoutValue, xDelta, Val2 and the
    // attributes. It sorts by tick, and symbols on an equal tick keep the order of insertion: 1
    // stays before 2, while 3 at tick 10 moves to the front.
    list.InsertSymbol(96, 0, 0, 1, 0, 10, 0, 0, nullptr);
    list.InsertSymbol(96, 0, 0, 2, 0, 10, 0, 0, nullptr);
    list.InsertSymbol(10, 0, 0, 3, 0, 12, 0, 0, nullptr);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->Char, 3);
    EXPECT_EQ(list.Items(0)->LayoutValue, 12);
    EXPECT_EQ(list.Items(1)->Char, 1);
    EXPECT_EQ(list.Items(2)->Char, 2);
    // The two shifts treat their limit differently: ShiftTicksFrom includes symbols exactly on the
    // given tick, so 96 becomes 100, whereas ShiftTicksBack moves only those after it.
    list.ShiftTicksFrom(96, 4);
    EXPECT_EQ(list.Items(1)->Tick, 100);
    list.ShiftTicksBack(100, 50);
    EXPECT_EQ(list.Items(1)->Tick, 100); // exactly at the tick: stays
    list.ShiftTicksBack(99, 50);
    EXPECT_EQ(list.Items(1)->Tick, 50);

    TGraficCollection scaled;
    scaled.InsertSymbol(3, 0, 0, 65, 0, 10, 0, 0, nullptr);
    scaled.InsertSymbol(5, 0, 0, 66, 0, 10, 0, 0, nullptr);
    scaled.ScaleTicks(0.5);
    // Halves round to the even neighbour: 3 * 0.5 = 1.5 gives 2, and 5 * 0.5 = 2.5 also gives 2.
    // Two symbols on different ticks can therefore end up on the same one.
    EXPECT_EQ(scaled.Items(0)->Tick, 2);
    EXPECT_EQ(scaled.Items(1)->Tick, 2);

    auto attrs = barInfo(2, 0, 0);
    // The pointer is only lent; attrs goes on owning the list it points to. Inserting with
    // attributes sets BarInfo at once, without a call to CacheBarInfo.
    TGraficCharCounter* b = list.InsertSymbol(0, 0, 0, SymbolBarInfo, 0, 10, 0, 0, attrs.get());
    EXPECT_NE(b->BarInfo, nullptr);
    // An undo copy of a part keeps every event whole: bar info, extra value.
    auto copy = TGraficCollection::CreateCopy(list);
    ASSERT_EQ(copy->Count(), list.Count());
    ASSERT_NE(copy->Items(0)->Attributes, nullptr);
    EXPECT_NE(copy->Items(0)->Attributes.get(), b->Attributes.get());
    ASSERT_NE(copy->Items(0)->BarInfo, nullptr);
    EXPECT_EQ(copy->Items(0)->BarInfo->Info.TakeNewStartBarNr, b->BarInfo->Info.TakeNewStartBarNr);
    EXPECT_EQ(copy->Items(0)->BarInfo->Info.NewStartBarNr, b->BarInfo->Info.NewStartBarNr);
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(copy->Items(i)->LayoutValue, list.Items(i)->LayoutValue) << i;
        EXPECT_EQ(copy->Items(i)->Tick, list.Items(i)->Tick) << i;
        EXPECT_EQ(copy->Items(i)->Char, list.Items(i)->Char) << i;
    }
    TGraficCharCounter* full = copy->InsertCopy(*b);
    EXPECT_NE(full->Attributes, nullptr);
    EXPECT_NE(full->BarInfo, nullptr);
}

TEST(SymbolList, BarInfoUpkeepAndQueries)
{
    TGraficCollection list;
    auto with = [&](std::int32_t tick, std::int32_t data, std::int32_t len, std::int32_t val2) {
        return list.InsertSymbol(tick, 0, data, SymbolBarInfo, len, 10, 0, val2, nullptr);
    };
    with(0, 1, 1, 0);
    with(0, 1, 1, 5); // equal values at one tick: only the later one stays
    with(0, 1, 1, 5);
    with(10, 1, 1, 0);
    with(10, 2, 3, 0); // different values: both stay
    with(50, 0, 0, 0); // nothing set: dropped
    with(96, 1, 1, 0);
    list.InsertSymbol(96, 0, 0, 160, 0, 10, 0, 0, nullptr);
    // Eight symbols go in and six remain: the second of the two equal ones with Val2 5 at tick 0
    // and the empty one at tick 50 are dropped. Being on the same tick is not enough, a difference
    // in Data, LengthT or Val2 keeps both.
    list.DropRepeatedBarInfo();
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(list.Items(0)->Val2, 0);
    EXPECT_EQ(list.Items(1)->Val2, 5);
    EXPECT_EQ(list.Items(2)->Tick, 10);
    EXPECT_EQ(list.Items(3)->Data, 2);
    list.DeleteCode160();
    EXPECT_EQ(list.Count(), 5);
    // Removes the two remaining symbols at tick 0, so the list now starts with the pair at tick 10
    // and the bar info of tick 96 stands at index 2, where a later check expects it.
    list.DeleteAndFree(0);
    list.DeleteAndFree(0);

    list.InsertSymbol(200, 0, 0, 133, 0, 10, 0, 0, nullptr);
    list.InsertSymbol(200, 7, 0, 'p', 0, 10, 0, 0, nullptr);
    list.InsertSymbol(300, 0, 0, 242, 0, 10, 0, 0, nullptr);
    list.InsertSymbol(300, 0, 0, 137, 0, 10, 0, 0, nullptr);
    EXPECT_TRUE(list.HasCode132To134At(200));
    EXPECT_FALSE(list.HasCode132To134At(300));
    EXPECT_TRUE(list.HasCode242At(300));
    int index = -1;
    // Code 242 comes first at tick 300 and is passed over in favour of 137. At tick 96 a bar-info
    // symbol is accepted as well.
    EXPECT_EQ(list.FindRepeat(300, index)->Char, 137);
    EXPECT_EQ(list.FindRepeat(96, index)->Char, SymbolBarInfo);
    // The result is not the position in the list, which comes back through index: here the call
    // returns 1 while 'p' stands at index 4. yPos must match too, and a failed search sets index
    // to -1 rather than leaving the old value.
    EXPECT_EQ(list.FindSymbol(200, "p", 7, index), 1);
    EXPECT_EQ(list.Items(index)->Char, 'p');
    EXPECT_EQ(list.FindSymbol(200, "p", 0, index), -1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list.FindBarInfoAt(96), list.Items(2));
    EXPECT_TRUE(list.HasSymbolAt(300, 137));

    // Start bar numbers.
    TGraficCollection bars;
    TGraficCharCounter* a = bars.InsertSymbol(0, 0, 0, SymbolBarInfo, 0, 10, 0, 0, nullptr);
    a->Attributes = barInfo(0, 0, 5);
    a->CacheBarInfo();
    TGraficCharCounter* c = bars.InsertSymbol(1000, 0, 0, SymbolBarInfo, 0, 10, 0, 0, nullptr);
    c->Attributes = barInfo(0, 0, 20);
    c->CacheBarInfo();
    std::int32_t number = -1;
    // The number and the returned symbol are separate answers. At 500 the symbol at tick 0
    // supplies number 5 but is too far away to be returned; at 995 the one at 1000 lies within the
    // 10 ticks allowed, so it is returned and its 20 counts.
    EXPECT_EQ(bars.FindStartBarNrBefore(500, 10, number), nullptr);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(bars.FindStartBarNrBefore(995, 10, number), c);
    EXPECT_EQ(number, 20);
    TGraficCharCounter probe(1003, 0, 0, 65, 0, 0, 0);
    // Three ticks after the symbol at 1000 the answer is yes, exactly on its tick it is no.
    EXPECT_TRUE(bars.IsNewStartBarNr(probe));
    TGraficCharCounter atBar(1000, 0, 0, 65, 0, 0, 0);
    EXPECT_FALSE(bars.IsNewStartBarNr(atBar));

    TGraficCollection part;
    CopySymbolsInRange(bars, 500, 1500, part);
    ASSERT_EQ(part.Count(), 1);
    // Copied ticks are relative to the start of the range: 1000 - 500 = 500. The symbol at tick 0
    // lies outside the range and is left behind.
    EXPECT_EQ(part.Items(0)->Tick, 500);
    ASSERT_NE(part.Items(0)->BarInfo, nullptr);
    // Source and target are the same list, so the copying must not pick up symbols it has just
    // inserted; one symbol repeated twice gives 3, not more. The last copy lands on 2000 + 500 +
    // 100 = 2600.
    part.InsertRepeated(100, 2000, part, 2);
    ASSERT_EQ(part.Count(), 3);
    EXPECT_EQ(part.Last()->Tick, 2600);
}

TEST(SymbolList, BothStoredFormsRoundTrip)
{
    TGraficCollection list;
    auto attrs = barInfo(2, 1, 5, 30);
    list.InsertSymbol(0, 0, 0, SymbolBarInfo, 0, 10, 0, 0, attrs.get());
    list.InsertSymbol(0, -20, 1, 'f', 96, 10, 4, 2, nullptr);
    list.InsertSymbol(384, 30, 0, 137, 0, 10, 0, 0, nullptr);

    // Uses the same attributes a second time. Placed between two other symbols of tick 384, it
    // shows whether reading keeps the order within a tick.
    list.InsertSymbol(384, 0, 0, SymbolBarInfo, 0, 10, 0, 0, attrs.get());
    list.InsertSymbol(384, 12, 2, 'p', 0, 10, 0, 0, nullptr);

    // Text form: every symbol comes back, also those sharing the tick of a
    // bar-info symbol read before them.
    Lines lines{"<GraficList>"};
    list.WriteToText(lines, "  ");
    lines.emplace_back(" </GraficList>");
    TGraficCollection back;
    int index = 0;
    back.ReadFromText(lines, index, 0, " </GraficList>");
    EXPECT_EQ(index, static_cast<int>(lines.size()) - 1);
    ASSERT_EQ(back.Count(), 5);
    EXPECT_EQ(back.Items(0)->Char, SymbolBarInfo);
    EXPECT_EQ(back.Items(0)->GetDeltaToNextBar(), 30);
    EXPECT_EQ(back.Items(1)->Char, 'f');
    EXPECT_EQ(back.Items(1)->xDelta, 4);
    EXPECT_EQ(back.Items(2)->Char, 137);
    EXPECT_EQ(back.Items(3)->Char, SymbolBarInfo);
    EXPECT_EQ(back.Items(4)->Char, 'p');
    EXPECT_EQ(back.Items(4)->Tick, 384);

    // Binary, part form: the bar info travels as code 101 one tick later;
    // the list read back is still in tick order.
    auto bytes = written(5, [&](TWriter& w) { list.WriteToWriter(w); });
    {
        TMemoryStream s(bytes);
        TReader r(s);
        r.LoadedObjectVersions = DefaultCurrentObjectVersions();
        auto bin = TGraficCollection::CreateFromReader(r);
        ASSERT_EQ(bin->Count(), 5);
        for (int i = 1; i < bin->Count(); ++i)
            EXPECT_LE(bin->Items(i - 1)->Tick, bin->Items(i)->Tick) << i;
        // The bar info of tick 0 now sits at tick 1 and so falls behind 'f', and the one of tick
        // 384 moves to 385 and falls behind both 137 and 'p'. Reading or writing has to reorder
        // the list for this.
        EXPECT_EQ(bin->Items(0)->Char, 'f');
        EXPECT_EQ(bin->Items(0)->LengthT, 96);
        EXPECT_EQ(bin->Items(1)->Char, 101);
        EXPECT_EQ(bin->Items(1)->Tick, 1);
        EXPECT_EQ(bin->Items(3)->Char, 'p');
        EXPECT_EQ(bin->Items(4)->Char, 101);
        EXPECT_EQ(bin->Items(4)->Tick, 385);
    }
    // A packed distance to the next bar does not fit the two-byte integers
    // of old streams: writing refuses instead of cutting it.
    EXPECT_THROW((void)written(2, [&](TWriter& w) { list.WriteToWriterPlain(w); }), zor::ZorError);
    // Binary, packed form: the bar info survives.
    bytes = written(5, [&](TWriter& w) { list.WriteToWriterPlain(w); });
    {
        TMemoryStream s(bytes);
        TReader r(s);
        r.LoadedObjectVersions = DefaultCurrentObjectVersions();
        auto bin = TGraficCollection::CreateFromReader(r);
        ASSERT_EQ(bin->Count(), 5);
        EXPECT_EQ(bin->Items(0)->Char, SymbolBarInfo);
        EXPECT_EQ(bin->Items(0)->GetNewStartBarNr(), 5);
        EXPECT_TRUE(bin->Items(0)->ShowKeyChange(false));
        EXPECT_EQ(bin->Items(1)->yPos, -20);
    }
    // A count beyond the data raises.
    bytes.resize(20);
    TMemoryStream s(bytes);
    TReader r(s);
    r.LoadedObjectVersions = DefaultCurrentObjectVersions();
    EXPECT_THROW((void)TGraficCollection::CreateFromReader(r), zor::ZorError);
}

// A symbol list whose end tag (or a symbol's own end tag) is missing is an
// error; the list and the index stay as they were.
TEST(SymbolList, MissingEndTagRaisesAndChangesNothing)
{
    TGraficCollection list;
    list.InsertSymbol(0, -20, 1, 'f', 96, 10, 4, 2, nullptr);
    list.InsertSymbol(96, 30, 0, 137, 0, 10, 0, 0, nullptr);
    Lines full{"<GraficList>"};
    list.WriteToText(full, "  ");
    // The end tag of the list was never added to full, so an unchanged copy is already the first
    // case. Removing the last line takes away the end tag of the second symbol as well.
    Lines noListEnd = full;
    Lines noSymbolEnd = full;
    noSymbolEnd.pop_back();
    for (const Lines* lines : {&noListEnd, &noSymbolEnd}) {
        TGraficCollection back;
        // A symbol already in the list exposes partial work: the first symbol of either text is
        // complete and could be read, yet nothing may be inserted or replaced before the whole
        // text has proved well formed.
        back.InsertSymbol(5, 0, 0, 'x', 0, 10, 0, 0, nullptr);
        int index = 0;
        EXPECT_THROW(back.ReadFromText(*lines, index, 0, " </GraficList>"), EReadError);
        EXPECT_EQ(index, 0);
        ASSERT_EQ(back.Count(), 1);
        EXPECT_EQ(back.Items(0)->Char, 'x');
    }
}

} // namespace test_symbols
} // namespace
