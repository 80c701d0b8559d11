// The channel tables of a style: copies, equality and the grouping of equal
// tables of several sections into one "CSEG" chunk.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "styles/u_CASM.h"

namespace {
namespace test_casm_groups {

namespace {

// Checks when two channel tables count as equal, that copies of tables and lists are independent,
// and how tables are grouped by section for writing. Tables are built here with a given section,
// kind, channel and first rule byte and the same name bytes, so a test varies just what it is
// about. They go into a TCASM_CtabList, which keeps owning them while TCASM_CSEGList refers to
// them. Groups are filled with AddCtab(), then merged, and only then measured.
std::unique_ptr<TCtab_Data> table(std::uint8_t section, std::uint8_t kind, std::uint8_t channel,
                                  std::uint8_t rule = 0)
{
    auto t = std::make_unique<TCtab_Data>();
    t->Section = section;
    t->Kind = kind;
    t->Bytes[0] = channel;
    for (int i = 1; i <= 8; ++i)
        t->Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('a' + i);
    t->Bytes[CtabCommonBytes] = rule;
    return t;
}

// The section indexes the names directly, so callers pass only sections that have a name of their
// own.
std::string name(std::uint8_t section) { return std::string(StyleSectionNames[section]); }

} // namespace

TEST(CasmTables, CtabEqualComparesKindBytesAndCnttButNotTheSection)
{
    const auto a = table(0, 0, 8);
    struct Case {
        std::unique_ptr<TCtab_Data> Other;
        bool Equal;
        const char* Why;
    };
    Case cases[] = {
        {table(5, 0, 8), true, "another section"},
        {table(0, 0, 9), false, "another source channel"},
        {table(0, 1, 8), false, "the other kind"},
        {table(0, 0, 8, 3), false, "another rule byte"},
    };
    auto cntt = table(0, 0, 8);
    cntt->Cntt = 1;
    EXPECT_FALSE(CtabEqual(*a, *cntt));
    // Rule bytes past the table's kind do not count.
    auto beyond = table(0, 0, 8);
    // This is the first byte after the rule bytes of kind 0, so a difference there is ignored.
    // Kind 1 has a longer rule part that includes the same byte, and the next pair must differ.
    beyond->Bytes[CtabCommonBytes + CtabRuleBytes] = 77;
    EXPECT_TRUE(CtabEqual(*a, *beyond));
    auto ctb2 = table(0, 1, 8), ctb2Beyond = table(0, 1, 8);
    ctb2Beyond->Bytes[CtabCommonBytes + CtabRuleBytes] = 77;
    EXPECT_FALSE(CtabEqual(*ctb2, *ctb2Beyond));
    for (const Case& c : cases)
        EXPECT_EQ(CtabEqual(*a, *c.Other), c.Equal) << c.Why;
}

TEST(CasmTables, CopiesAreDeep)
{
    auto t = table(3, 1, 4, 9);
    t->Cntt = 2;
    const auto copy = TCtab_Data::CreateCopy(*t);
    EXPECT_TRUE(CtabEqual(*copy, *t));
    EXPECT_EQ(copy->Section, 3);
    // Byte 0 was 4 when the copy was made, so a shared buffer would show 11.
    t->Bytes[0] = 11;
    EXPECT_EQ(copy->Bytes[0], 4);

    TCASM_CtabList list;
    list.Add(table(0, 0, 1));
    list.Add(table(1, 1, 2));
    // Noting two different kinds turns the list's kind into 255, the mark of a mixed list, which
    // the copy has to carry over.
    list.NoteKind(0);
    list.NoteKind(1);
    const auto listCopy = TCASM_CtabList::CreateCopy(&list);
    ASSERT_EQ(listCopy->Count(), 2);
    EXPECT_EQ(listCopy->Kind, 255);
    EXPECT_NE(listCopy->Items(0), list.Items(0));
    EXPECT_TRUE(CtabEqual(*listCopy->Items(1), *list.Items(1)));
    // A null source gives an empty list rather than null.
    EXPECT_EQ(TCASM_CtabList::CreateCopy(nullptr)->Count(), 0);
}

TEST(CasmTables, GroupsBySectionAndMergesEqualGroups)
{
    // Sections 0 and 2 hold the same two tables, section 1 one of them
    // only, section 3 the same two with another channel in one.
    TCASM_CtabList tables;
    for (std::uint8_t s : {0, 2}) {
        tables.Add(table(s, 0, 1));
        tables.Add(table(s, 0, 2));
    }
    tables.Add(table(1, 0, 1));
    tables.Add(table(3, 0, 1));
    tables.Add(table(3, 0, 5));
    TCASM_CSEGList groups;
    for (int i = 0; i < tables.Count(); ++i)
        groups.AddCtab(tables[i]);
    // Before merging there is one group per section, in order of first appearance: 0, 2, 1, 3.
    // Merging joins the second into the first and keeps the order of the rest.
    ASSERT_EQ(groups.Count(), 4);
    EXPECT_EQ(groups.Items(0)->Tables.size(), 2u);
    EXPECT_EQ(groups.Items(0)->Names, name(0));
    groups.MergeEqual();
    ASSERT_EQ(groups.Count(), 3);
    EXPECT_EQ(groups.Items(0)->Names, name(0) + "," + name(2));
    EXPECT_EQ(groups.Items(1)->Names, name(1));
    EXPECT_EQ(groups.Items(2)->Names, name(3));
    // The tables stay the list's.
    EXPECT_EQ(tables.Count(), 7);
    // Must follow the merge, because the joined names are part of the size: 8, the text
    // "name,name" and 8 plus the body for each of the two tables.
    groups.ComputeSizes();
    const std::int32_t first = 8 + static_cast<std::int32_t>(groups.Items(0)->Names.size()) + 2 * (8 + CtabBodySize);
    EXPECT_EQ(groups.Items(0)->Size, first);
}

TEST(CasmTables, AnUnknownSectionGetsTheLastName)
{
    TCASM_CtabList tables;
    tables.Add(table(UnknownSection, 0, 1));
    // 200 lies beyond the names and falls back to the last one. The groups still stay apart, as
    // they are formed by section number, not by name.
    tables.Add(table(200, 0, 1));
    TCASM_CSEGList groups;
    for (int i = 0; i < tables.Count(); ++i)
        groups.AddCtab(tables[i]);
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(groups.Items(0)->Names, name(UnknownSection));
    EXPECT_EQ(groups.Items(1)->Names, name(UnknownSection));
}

} // namespace test_casm_groups
} // namespace
