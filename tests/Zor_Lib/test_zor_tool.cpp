// The owning list: ownership rules and its stream header.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_tool.h"

namespace {
namespace test_zor_tool {

namespace {

// Makes ownership measurable: the constructor raises the caller's counter and the destructor
// lowers it, so the counter holds the number of objects not yet freed. The counter must outlive
// them all, which is why the tests declare it before the list.
struct Counted {
    explicit Counted(int v, int* alive) : value(v), alive(alive) { ++*alive; }
    ~Counted() { --*alive; }
    int value;
    int* alive;
};

std::vector<std::uint8_t> headerBytes(std::size_t count)
{
    // The stream outlives the writer, and the bytes are taken only after the writer's scope has
    // closed. Read earlier, output still held by the writer could be absent.
    TMemoryStream ms;
    {
        TWriter w(ms);
        WriteZorListHeader(w, count);
    }
    return ms.Bytes();
}

} // namespace

TEST(ZorList, HeaderBytes)
{
    EXPECT_EQ(headerBytes(0), (std::vector<std::uint8_t>{0, 0, 0, 0, 8, 0}));
    // Three 16-bit words, low byte first: the count, the count again, then 8.
    EXPECT_EQ(headerBytes(3), (std::vector<std::uint8_t>{3, 0, 3, 0, 8, 0}));
    TMemoryStream sink;
    TWriter w(sink);
    // A count must fit in 16 bits. 70000 is refused; cut to a word it would silently become 4464.
    EXPECT_THROW(WriteZorListHeader(w, 70000), EWriteError);

    // The third word is ignored when read.
    TMemoryStream ms(std::vector<std::uint8_t>{2, 0, 2, 0, 7, 0});
    TReader r(ms);
    TZorList<int> list;
    list.ReadHeader(r);
    // Reading the header only records the announced number. The list itself stays empty until
    // items are added.
    EXPECT_EQ(list.StoredCount, 2);
    EXPECT_EQ(list.Count(), 0);

    // Three bytes end in the middle of the second word.
    TMemoryStream cut(std::vector<std::uint8_t>{2, 0, 2});
    TReader rc(cut);
    EXPECT_THROW(list.ReadHeader(rc), EReadError);
}

TEST(ZorList, OwnsItsItems)
{
    // Declared outside the block so that it can still be checked after the list's destructor has
    // run.
    int alive = 0;
    {
        TZorList<Counted> list;
        for (int i = 0; i < 4; ++i)
            list.Add(std::make_unique<Counted>(i, &alive));
        list.Add(nullptr); // a nil slot is allowed
        EXPECT_EQ(alive, 4);

        // Remove hands the item back alive; DeleteAndFree frees.
        std::unique_ptr<Counted> kept = list.Remove(list.Items(1));
        ASSERT_TRUE(kept);
        EXPECT_EQ(alive, 4);
        // Removing value 1 left 0, 2, 3 and the nil slot; this frees value 0 and moves value 2 to
        // index 0.
        list.DeleteAndFree(0);
        EXPECT_EQ(alive, 3);
        EXPECT_THROW(list.DeleteAndFree(10), zor::ZorError);
        EXPECT_EQ(alive, 3);

        // The replaced item is handed back, not freed, so the caller now owns value 2.
        std::unique_ptr<Counted> old = list.PutItem(0, std::make_unique<Counted>(9, &alive));
        EXPECT_EQ(old->value, 2);
        EXPECT_EQ(list.Items(0)->value, 9);
        EXPECT_EQ(list.IndexOf(list.Items(1)), 1);

        list.ClearAndFree();
        EXPECT_EQ(list.Count(), 0);
        // Before the clearing four objects live: 9 and 3 in the list, 1 and 2 outside it. The list
        // frees its two.
        EXPECT_EQ(alive, 2); // `kept` and `old`
        // Added after the clearing so that the list's destructor has something to free.
        list.Add(std::make_unique<Counted>(5, &alive));
    }
    EXPECT_EQ(alive, 0);
}

TEST(ZorList, OrderOperations)
{
    int alive = 0;
    TZorList<Counted> list;
    for (int v : {3, 1, 2})
        list.Add(std::make_unique<Counted>(v, &alive));
    list.Sort([](const Counted* a, const Counted* b) { return a->value < b->value; });
    EXPECT_EQ(list.First()->value, 1);
    EXPECT_EQ(list.Last()->value, 3);
    list.Exchange(0, 2);
    EXPECT_EQ(list.First()->value, 3);
    // Moving shifts the items in between, where exchanging swaps two: 3, 2, 1 becomes 2, 1, 3.
    list.Move(0, 2);
    EXPECT_EQ(list.Last()->value, 3);
    list.Insert(1, std::make_unique<Counted>(7, &alive));
    EXPECT_EQ(list.Items(1)->value, 7);
    // Four items are in the list, so index 9 is out of range and not treated as an append.
    EXPECT_THROW(list.Insert(9, std::make_unique<Counted>(0, &alive)), zor::ZorError);
    EXPECT_THROW((void)list.Items(-1), zor::ZorError);
}

TEST(ZorTool, ColourTexts)
{
    // Red is the lowest byte. A value without a name is written as "$" and eight hex digits, and
    // both forms must read back to the same number.
    struct Case {
        std::int32_t value;
        const char* text;
    } cases[] = {
        {0x000000, "clBlack"},   {0x0000FF, "clRed"},          {0xFF0000, "clBlue"},
        {0xC0C0C0, "clSilver"},  {0xF0CAA6, "clSkyBlue"},       {0x1FFFFFFF, "clNone"},
        {0x20000000, "clDefault"}, {static_cast<std::int32_t>(0x8000000F), "clBtnFace"},
        {0xAAAAAA, "$00AAAAAA"}, {0x123456, "$00123456"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToText(c.value), c.text);
        // The 7 is a marker: a failed read has to leave the variable untouched, as the second
        // table expects.
        std::int32_t v = 7;
        EXPECT_TRUE(TextToColor(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // Names match in any case, and eight hex digits fill all 32 bits, so $FFFFFFFF reads as -1. A
    // ninth digit or a decimal number beyond 32 bits fails.
    struct Read {
        const char* text;
        bool ok;
        std::int32_t value;
    } reads[] = {
        {"CLRED", true, 0x0000FF}, {"clltgray", true, 0xC0C0C0}, {"255", true, 255},
        {"-1", true, -1},          {"$FFFFFFFF", true, -1},      {"$ff", true, 255},
        {"clPink", false, 7},      {"", false, 7},               {"$", false, 7},
        {"12x", false, 7},         {"$123456789", false, 7},     {"99999999999", false, 7},
    };
    for (const Read& r : reads) {
        std::int32_t v = 7;
        EXPECT_EQ(TextToColor(r.text, v), r.ok) << r.text;
        EXPECT_EQ(v, r.value) << r.text;
    }
}

} // namespace test_zor_tool
} // namespace
