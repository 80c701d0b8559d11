// Printed-bar fields: lookups, edits and both stored forms.

#include <gtest/gtest.h>

#include <random>

#include "layout/u_PrintFields.h"
#include "tests/model/model_test_util.h"

namespace {
namespace test_PrintFields {

namespace {

// Fields as (BarStart, BarNum) pairs, renumbered.
TFieldCollection fields(std::initializer_list<std::pair<int, int>> spans)
{
    // Add only appends the field here. The relative starts come from Renumber, which has to run
    // after the last Add because each one depends on the counts of the fields before it.
    TFieldCollection c;
    for (const auto& [s, n] : spans)
        c.Add(std::make_unique<TPrintFieldObject>(s, n));
    c.Renumber();
    return c;
}

// Leaves RelStartBar out, so comparisons through this helper check song positions and counts only.
std::vector<std::pair<int, int>> spans(const TFieldCollection& c)
{
    std::vector<std::pair<int, int>> v;
    for (const auto& f : c)
        v.emplace_back(f->BarStart, f->BarNum);
    return v;
}

using Spans = std::vector<std::pair<int, int>>;

// The stream version has to be set before WriteToStream, since it decides the integer width: 2
// bytes for stream 2, 4 bytes for stream 5.
std::vector<std::uint8_t> bytesOf(const TFieldCollection& c, int stream)
{
    return writeBytes([&](TWriter& w) {
        w.SetStreamVersion(static_cast<std::uint16_t>(stream));
        c.WriteToStream(w);
    });
}

} // namespace

TEST(PrintFields, LookupsBetweenPrintedAndSongBars)
{
    // With no fields the two lookups answer -1, while the range getters answer 0. A caller can't
    // tell an empty range from bar 0 by GetStartBar alone.
    TFieldCollection empty;
    EXPECT_EQ(empty.PrintBarToBar(0), -1);
    EXPECT_EQ(empty.BarToPrintBar(0), -1);
    EXPECT_EQ(empty.GetStartBar(), 0);
    EXPECT_EQ(empty.GetEndBar(), 0);
    EXPECT_EQ(empty.GetRelEndBar(), 0);

    // Bars 2-5 and 10-11 printed: printed 0..3 are bars 2..5, 4..5 are 10..11.
    auto c = fields({{2, 4}, {10, 2}});
    // Each row is checked in both directions. Past the last field the count simply runs on:
    // printed 9 is 5 beyond that field's relative start 4, so it gives 10 + 5 = 15.
    struct Case {
        int printed, bar;
    } map[] = {{0, 2}, {3, 5}, {4, 10}, {5, 11}, {9, 15} /* past the last field's end */};
    for (const auto& m : map) {
        EXPECT_EQ(c.PrintBarToBar(m.printed), m.bar) << m.printed;
        EXPECT_EQ(c.BarToPrintBar(m.bar), m.printed) << m.bar;
    }
    EXPECT_EQ(c.PrintBarToBar(-1), -1);
    EXPECT_EQ(c.BarToPrintBar(1), -1);
    // Bar 7 lies 5 after the start of the field at bar 2, hence 0 + 5. Bar 11 also gives 5, so the
    // mapping can't be reversed for left-out bars.
    EXPECT_EQ(c.BarToPrintBar(7), 5); // left-out bars map through the field before them
    // IsFieldStart counts printed bars from 1, unlike PrintBarToBar, which counts from 0. So 5
    // means index 4, the first bar of the second field.
    EXPECT_TRUE(c.IsFieldStart(1));
    EXPECT_TRUE(c.IsFieldStart(5));
    EXPECT_FALSE(c.IsFieldStart(2));
    EXPECT_EQ(c.GetStartBar(), 2);
    // Both ends are exclusive: 10 + 2 = 12 in song bars and 4 + 2 = 6 in printed bars.
    EXPECT_EQ(c.GetEndBar(), 12);
    EXPECT_EQ(c.GetRelEndBar(), 6);
    EXPECT_EQ(c.GetPrintedBarCount(), 6);
    // An empty field does not start anything.
    EXPECT_FALSE(fields({{4, 0}}).IsFieldStart(1));
}

TEST(PrintFields, GapBeforeAndPreviousPrintedBar)
{
    auto c = fields({{0, 4}, {7, 3}, {12, 2}});
    // Printed bar 5 (index 4) is bar 7, after bar 3: bars 4-6 left out.
    EXPECT_EQ(c.GetGapBefore(5), 3);
    EXPECT_EQ(c.GetGapBefore(4), 0); // same field
    // Printed bar 8 is index 7, song bar 12. The bar printed before it is 9, so 10 and 11 are left
    // out.
    EXPECT_EQ(c.GetGapBefore(8), 2);
    EXPECT_EQ(c.GetGapBefore(1), 0); // nothing before the first bar
    // Only 4 + 3 + 2 = 9 bars are printed, and a number past them reports no gap.
    EXPECT_EQ(c.GetGapBefore(20), 0);

    // The bar argument goes in as the song bar plus 2 and comes back as the song bar itself: 9
    // becomes 7. The result is true when that bar is not printed and an earlier bar had to be
    // looked for.
    struct Case {
        int bar, replaced, prev;
        bool skipped;
    } cases[] = {
        {9, 7, 7, false},  // song bar 7 is printed
        {8, 6, 3, true},   // bars 4-6 left out: back to 3
        {2, 0, 0, false},  // the first bar
        {1, -1, -1, false} // before the first bar
    };
    for (const auto& k : cases) {
        // Starting prev at 99, a value no row expects, shows up a call that leaves it unset.
        std::int32_t prev = 99, bar = k.bar;
        EXPECT_EQ(c.FindPreviousPrintedBar(prev, bar), k.skipped) << k.bar;
        EXPECT_EQ(bar, k.replaced);
        EXPECT_EQ(prev, k.prev);
    }
    auto late = fields({{5, 2}});
    // Here the result is true with prev -1, whereas a position before the first song bar gives
    // false with -1. Callers have to look at both values.
    std::int32_t prev = 0, bar = 5; // song bar 3: nothing printed at or before it
    EXPECT_TRUE(late.FindPreviousPrintedBar(prev, bar));
    EXPECT_EQ(prev, -1);
}

TEST(PrintFields, InsertAndDeleteBars)
{
    // For both edits a is the first bar and b the one after the last: inserting 2 to 4 adds two
    // bars, deleting 6 to 8 removes bars 6 and 7. Later fields shift by that amount, and b at or
    // below a changes nothing.
    struct Case {
        const char* what;
        Spans before;
        bool insert;
        int a, b;
        Spans after;
    } cases[] = {
        {"insert inside", {{0, 4}, {6, 2}}, true, 2, 4, {{0, 6}, {8, 2}}},
        {"insert right after a field's end lengthens it", {{0, 4}, {6, 2}}, true, 4, 5, {{0, 5}, {7, 2}}},
        {"insert at a field's start lengthens it", {{0, 4}, {6, 2}}, true, 6, 7, {{0, 4}, {6, 3}}},
        {"insert nothing", {{0, 4}}, true, 3, 2, {{0, 4}}},
        {"delete inside", {{0, 4}, {6, 2}}, false, 1, 3, {{0, 2}, {4, 2}}},
        {"delete removes an emptied field", {{0, 4}, {6, 2}}, false, 6, 8, {{0, 4}}},
        {"delete all bars of the only field keeps one", {{0, 4}}, false, 0, 4, {{0, 1}}},
        {"delete right after a field's end keeps its bars", {{0, 4}, {6, 2}}, false, 4, 5, {{0, 4}, {5, 2}}},
        {"delete in a gap", {{0, 4}, {8, 2}}, false, 5, 7, {{0, 4}, {6, 2}}},
        {"delete nothing", {{0, 4}}, false, 2, 2, {{0, 4}}},
    };
    for (const auto& k : cases) {
        // The fields are added without the Renumber call of the helper above, so the edits have to
        // give the right spans from BarStart and BarNum as added.
        TFieldCollection c;
        for (const auto& [s, n] : k.before)
            c.Add(std::make_unique<TPrintFieldObject>(s, n));
        if (k.insert)
            c.InsertBars(k.a, k.b);
        else
            c.DeleteBars(k.a, k.b);
        EXPECT_EQ(spans(c), k.after) << k.what;
    }
}

TEST(PrintFields, MergeAndExclude)
{
    // ExcludeBars takes both ends as included: 3 to 3 removes one bar, 2 to 4 removes three. A
    // merge keeps the outer ends of the fields it joins, so 4 to 8 over {0, 4} and {8, 2} gives
    // bars 0 to 9. A merge that meets no field adds one of b - a bars, 4 for 5 to 9.
    struct Case {
        const char* what;
        Spans before;
        bool merge;
        int a, b;
        Spans after;
    } cases[] = {
        {"merge over a gap", {{0, 4}, {6, 2}, {12, 2}}, true, 2, 7, {{0, 8}, {12, 2}}},
        {"merge in one field changes nothing", {{0, 8}}, true, 2, 5, {{0, 8}}},
        {"merge from a field's end", {{0, 4}, {8, 2}}, true, 4, 8, {{0, 10}}},
        {"merge outside every field", {{0, 2}, {20, 2}}, true, 5, 9, {{0, 2}, {5, 4}, {20, 2}}},
        {"exclude the middle splits", {{0, 8}}, false, 3, 3, {{0, 3}, {4, 4}}},
        {"exclude the first bar", {{0, 8}}, false, 0, 0, {{1, 7}}},
        {"exclude the last bar", {{0, 8}}, false, 7, 7, {{0, 7}}},
        {"exclude a one-bar field", {{0, 4}, {6, 1}}, false, 6, 6, {{0, 4}}},
        {"exclude a range", {{0, 8}}, false, 2, 4, {{0, 2}, {5, 3}}},
        {"exclude nothing", {{0, 8}}, false, 4, 3, {{0, 8}}},
    };
    for (const auto& k : cases) {
        TFieldCollection c;
        for (const auto& [s, n] : k.before)
            c.Add(std::make_unique<TPrintFieldObject>(s, n));
        if (k.merge)
            c.MergeRange(k.a, k.b);
        else
            c.ExcludeBars(k.a, k.b);
        EXPECT_EQ(spans(c), k.after) << k.what;
    }
    auto c = fields({{0, 2}});
    // The second argument is a count, not an end bar, and the earlier field is replaced.
    c.SetSingleRange(3, 9);
    EXPECT_EQ(spans(c), (Spans{{3, 9}}));
    // The only field starts at printed bar 0 wherever it lies in the song.
    EXPECT_EQ(c.Items(0)->RelStartBar, 0);
}

TEST(PrintFields, OverflowRaisesInsteadOfWrapping)
{
    // The field ends at 2147483600, which still fits a signed 32-bit integer. 100 more bars would
    // move the end to 2147483700, past the limit of 2147483647.
    auto c = fields({{2147483000, 600}});
    EXPECT_THROW(c.InsertBars(2147483000, 2147483100), zor::ZorError);
    TFieldCollection d;
    // The total of 2147483647 + 5 can't be held. The fields are added by hand because the helper
    // calls Renumber itself and would throw outside the expectation.
    d.Add(std::make_unique<TPrintFieldObject>(0, 2147483647));
    d.Add(std::make_unique<TPrintFieldObject>(5, 5));
    EXPECT_THROW(d.Renumber(), zor::ZorError);
    EXPECT_THROW((void)d.GetPrintedBarCount(), zor::ZorError);
}

TEST(PrintFields, BinaryFormInBothWidths)
{
    auto c = fields({{0, 4}, {7, 3}});
    for (int stream : {2, 5}) {
        const auto bytes = bytesOf(c, stream);
        const int width = stream == 2 ? 2 : 4;
        // 6 header bytes, then a 2-byte tag and three integers for each of the two fields: 22
        // bytes at width 2 and 34 at width 4.
        EXPECT_EQ(bytes.size(), 6u + 2 * (2 + 3 * width));
        TestReader t(bytes);
        // The reader's integer size is set by hand and must match the stream before reading
        // begins, or the fields would be cut at the wrong places.
        t.reader.IntSize = static_cast<std::uint16_t>(width);
        auto back = TFieldCollection::CreateFromReader(t.reader);
        EXPECT_TRUE(t.reader.AtEnd());
        EXPECT_EQ(bytesOf(*back, stream), bytes);
        EXPECT_EQ(back->Items(1)->RelStartBar, 4);
    }
    // An old stream written by hand: header, tag 259, three 2-byte integers.
    TestReader old({1, 0, 1, 0, 8, 0, 3, 1, 0, 0, 5, 0, 9, 0});
    old.reader.IntSize = 2;
    auto f = TFieldCollection::CreateFromReader(old.reader);
    // The low byte comes first, so 3, 1 is tag 259. Of the three integers 0, 5 and 9, the second
    // is the start and the third the count.
    EXPECT_EQ(spans(*f), (Spans{{5, 9}}));
}

TEST(PrintFields, DamagedStreamsEndWithTheReadersError)
{
    const auto good = bytesOf(fields({{0, 4}, {7, 3}}), 5);
    // A cut at any length has to raise an error, the empty input included. No shorter prefix may
    // pass for a complete list.
    for (std::size_t n = 0; n < good.size(); ++n) {
        TestReader t(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_THROW((void)TFieldCollection::CreateFromReader(t.reader), zor::ZorError) << n;
    }
    // Negative start, negative count, absurd count.
    for (std::size_t at : {std::size_t{12}, std::size_t{16}}) {
        auto b = good;
        // After the 6-byte header and the 2-byte tag, the first field's integers stand at 8, 12
        // and 16. The fourth byte of each is the highest, so 0x80 there sets the sign bit.
        b[at + 3] = 0x80;
        TestReader t(b);
        EXPECT_THROW((void)TFieldCollection::CreateFromReader(t.reader), EReadError) << at;
    }
    auto b = good;
    b[0] = b[1] = 0xFF;
    TestReader t(b);
    EXPECT_THROW((void)TFieldCollection::CreateFromReader(t.reader), zor::ZorError);
    // The fixed seed makes a failure repeatable. A changed byte may still give a readable list,
    // but then its values must not be negative, and no exception other than ZorError may escape.
    std::mt19937 rng(5);
    for (int i = 0; i < 300; ++i) {
        auto m = good;
        m[rng() % m.size()] = static_cast<std::uint8_t>(rng());
        TestReader r(m);
        try {
            auto c = TFieldCollection::CreateFromReader(r.reader);
            for (const auto& f : *c)
                EXPECT_TRUE(f->BarStart >= 0 && f->BarNum >= 0);
        } catch (const zor::ZorError&) {
        }
    }
}

TEST(PrintFields, TextForm)
{
    auto c = fields({{0, 4}, {7, 3}});
    std::vector<std::string> lines{"<FieldList>"};
    // WriteToText writes just the field blocks. The enclosing tags are the caller's, and the keys
    // stand one space deeper than the given indent.
    c.WriteToText(lines, " ");
    lines.push_back("</FieldList>");
    EXPECT_EQ(lines[1], " <FieldObj>");
    EXPECT_EQ(lines[3], "  BarStart=0");
    TFieldCollection back;
    int i = 0;
    back.ReadFromText(lines, i, "</FieldList>");
    // Reading stops on the closing line, not after it, so the caller has to step past it.
    EXPECT_EQ(i, static_cast<int>(lines.size()) - 1);
    std::vector<std::string> again{"<FieldList>"};
    back.WriteToText(again, " ");
    again.push_back("</FieldList>");
    EXPECT_EQ(again, lines);

    // A block without keys: bar 0, 32 bars.
    const std::vector<std::string> bare{"<FieldList>", " <FieldObj>", " </FieldObj>", "</FieldList>"};
    i = 0;
    // The two fields read before are replaced, not added to.
    back.ReadFromText(bare, i, "</FieldList>");
    EXPECT_EQ(spans(back), (Spans{{0, 32}}));
    // A negative count: the reader's error, the fields as they were.
    const std::vector<std::string> bad{"<FieldList>", "<FieldObj>", " BarNum=-2", "</FieldObj>", "</FieldList>"};
    // The index has to go back to 0 because the last read left it on a closing line.
    i = 0;
    EXPECT_THROW(back.ReadFromText(bad, i, "</FieldList>"), EReadError);
    EXPECT_EQ(spans(back), (Spans{{0, 32}}));
}

} // namespace test_PrintFields
} // namespace
