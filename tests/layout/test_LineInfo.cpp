// Stored system layouts: staff and system overrides, their edits and both
// stored forms.

#include <gtest/gtest.h>

#include <random>

#include "layout/u_LineInfo.h"
#include "tests/model/model_test_util.h"

namespace {
namespace test_LineInfo {

namespace {

// A system of tracks 1, 2 and 5 that covers the cases the forms must tell apart: a staff with
// defaults only, one with distances and a hidden one.
std::unique_ptr<TLineInfoObject> system3()
{
    auto o = std::make_unique<TLineInfoObject>();
    o->xLeft = 40;
    o->BarDif = -2;
    for (int t : {1, 2, 5})
        o->Staffs.Add(std::make_unique<TSingleLineInfoObject>(t));
    auto& s = *o->Staffs.Items(1);
    s.yFirst = 10;
    s.ySec = -4;
    s.yNext = 30;
    s.yChord = 7;
    s.yText = 3;
    o->Staffs.Items(2)->Visible = false;
    return o;
}

// The second system has a single staff, so an edit by index can fit one system and miss the other.
TLineInfoList list2()
{
    TLineInfoList l;
    l.Add(system3());
    auto o = std::make_unique<TLineInfoObject>();
    o->Locked = 1;
    o->xRight = -15;
    o->Staffs.Add(std::make_unique<TSingleLineInfoObject>(1));
    l.Add(std::move(o));
    return l;
}

std::vector<std::uint8_t> bytesOf(const TLineInfoList& l)
{
    return writeBytes([&](TWriter& w) { l.WriteToStream(w); });
}

std::vector<int> tracks(const TLineInfoObject& o)
{
    std::vector<int> v;
    for (const auto& s : o.Staffs)
        v.push_back(s->Tck);
    return v;
}

// The list writes only its entries, so the enclosing pair is added here; ReadFromText is given the
// closing line to stop at.
std::vector<std::string> textOf(const TLineInfoList& l)
{
    std::vector<std::string> lines{"<LineList>"};
    l.WriteToText(lines, " ");
    lines.push_back("</LineList>");
    return lines;
}

} // namespace

TEST(LineInfo, DistancesHeightsAndTheirOrder)
{
    auto o = system3();
    TStaffDistances d;
    o->GetStaffDistances(1, d);
    // first, second, next, text, chord
    EXPECT_EQ(d, (TStaffDistances{10, -4, 30, 3, 7}));
    // Index 3 is one past the last staff and, like -1 below, clears the distances instead of
    // failing.
    o->GetStaffDistances(3, d);
    EXPECT_EQ(d, TStaffDistances());
    o->GetStaffDistances(-1, d);
    EXPECT_EQ(d, TStaffDistances());
    d = {1, 2, 3, 4, 5};
    TLineInfoObject::ClearStaffDistances(d);
    EXPECT_EQ(d, TStaffDistances());
    // 10 - 4 + 30 from the middle staff; the other two add 0, and yText and yChord do not count.
    EXPECT_EQ(o->TotalHeight(), 36);
    auto& s = *o->Staffs.Items(1);
    s.UpdateHeight(100);
    EXPECT_EQ(s.Height(), 136);
    EXPECT_EQ(TSingleLineInfoObject::CreateCopy(s)->Height(), 136);
    // 10 - 4 + 2147483647 no longer fits 32 bits, and both calls must throw rather than wrap.
    s.yNext = 2147483647;
    EXPECT_THROW(s.UpdateHeight(1), zor::ZorError);
    EXPECT_THROW((void)o->TotalHeight(), zor::ZorError);
}

TEST(LineInfo, StaffEditsSkipShortSystems)
{
    TLineInfoList l = list2();
    l.AddStaff(9);
    EXPECT_EQ(tracks(*l.Items(0)), (std::vector<int>{1, 2, 5, 9}));
    EXPECT_EQ(tracks(*l.Items(1)), (std::vector<int>{1, 9}));
    // The staff is taken out and put in at index 3, so 1, 2, 5, 9 becomes 2, 5, 9, 1.
    l.MoveStaff(0, 3); // the second system has two staffs only
    EXPECT_EQ(tracks(*l.Items(0)), (std::vector<int>{2, 5, 9, 1}));
    EXPECT_EQ(tracks(*l.Items(1)), (std::vector<int>{1, 9}));
    l.MoveStaff(1, 0);
    EXPECT_EQ(tracks(*l.Items(0)), (std::vector<int>{5, 2, 9, 1}));
    EXPECT_EQ(tracks(*l.Items(1)), (std::vector<int>{9, 1}));
    // The 2 is an index, not a track: the first system loses track 9 and keeps track 2, and the
    // second has no such index.
    l.DeleteStaff(2);
    EXPECT_EQ(tracks(*l.Items(0)), (std::vector<int>{5, 2, 1}));
    EXPECT_EQ(tracks(*l.Items(1)), (std::vector<int>{9, 1}));
    // A negative index and, with three staffs left, the target 3 are both out of range and change
    // nothing.
    l.DeleteStaff(-1);
    l.MoveStaff(0, 3);
    EXPECT_EQ(tracks(*l.Items(0)), (std::vector<int>{5, 2, 1}));
    auto copy = TLineInfoList::CreateCopy(l);
    // Extra survives a copy but is not part of the binary form, so the bytes below still agree.
    copy->Items(0)->Extra = 4;
    EXPECT_EQ(TLineInfoObject::CreateCopy(*copy->Items(0))->Extra, 4);
    EXPECT_EQ(bytesOf(*copy), bytesOf(l));
}

TEST(LineInfo, BinaryFormRoundTripsAndReadsTheOldShape)
{
    const TLineInfoList l = list2();
    const auto bytes = bytesOf(l);
    TestReader t(bytes);
    auto back = TLineInfoList::CreateFromReader(t.reader);
    EXPECT_TRUE(t.reader.AtEnd());
    EXPECT_EQ(bytesOf(*back), bytes);
    EXPECT_EQ(back->Items(0)->BarDif, -2);
    EXPECT_FALSE(back->Items(0)->Staffs.Items(2)->Visible);

    // Object version 0 of stored system layouts: an entry ends after its
    // staff list. Header, tag 440, xLeft 7, xRight -1, one staff of track 3.
    const std::vector<std::uint8_t> old{1, 0, 1, 0, 8, 0, 0xB8, 1, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                        1, 0, 1, 0, 8, 0, 0xB9, 1, 1, 3, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0};
    // The reader is told that these objects have version 0, so it must not ask the stream for
    // Locked and BarDif; they stay 0.
    TestReader o(old, versionsWith(ovi::LineInfo, 0));
    auto oldList = TLineInfoList::CreateFromReader(o.reader);
    EXPECT_TRUE(o.reader.AtEnd());
    ASSERT_EQ(oldList->Count(), 1);
    const TLineInfoObject& e = *oldList->Items(0);
    EXPECT_EQ(e.xLeft, 7);
    EXPECT_EQ(e.xRight, -1);
    EXPECT_EQ(e.Locked, 0);
    EXPECT_EQ(e.BarDif, 0);
    EXPECT_EQ(tracks(e), (std::vector<int>{3}));
    // The 9 that closes the staff's bytes lands here, which shows that the fields before it were
    // read at their right width.
    EXPECT_EQ(e.Staffs.Items(0)->yText, 9);
}

TEST(LineInfo, DamagedStreamsEndWithTheReadersError)
{
    const auto good = bytesOf(list2());
    // n stays below the full size, because the complete stream is valid and would not throw.
    for (std::size_t n = 0; n < good.size(); ++n) {
        TestReader t(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_THROW((void)TLineInfoList::CreateFromReader(t.reader), zor::ZorError) << n;
    }
    auto counted = good;
    // Claims staffs the stream does not hold, so reading has to end in the reader's error.
    counted[16] = counted[17] = 0xFF; // staff count of the first system
    TestReader c(counted);
    EXPECT_THROW((void)TLineInfoList::CreateFromReader(c.reader), zor::ZorError);
    std::mt19937 rng(23);
    for (int i = 0; i < 300; ++i) {
        auto m = good;
        m[rng() % m.size()] = static_cast<std::uint8_t>(rng());
        TestReader r(m);
        // A changed byte may still give a valid stream, so success is allowed; an exception of
        // another type fails the test.
        try {
            (void)TLineInfoList::CreateFromReader(r.reader);
        } catch (const zor::ZorError&) {
        }
    }
}

TEST(LineInfo, TextFormShortAndLongStaffLines)
{
    const TLineInfoList l = list2();
    const auto lines = textOf(l);
    // Fields at their default are left out. A staff with nothing but its track takes the short
    // one-line form, the others the long one.
    const std::vector<std::string> expected{
        "<LineList>",    " <LineObj=0>",  "  xLeft=40",     "  BarDif=-2",    "  <Single=1/>", "  <Single>",
        "  Tck=2",       "  yFirst=10",   "  ySec=-4",      "  yNext=30",     "  yChord=7",    "  yText=3",
        "  </Single>",   "  <Single>",    "  Tck=5",        "  Visible=FALSE", "  </Single>",  " </LineObj>",
        " <LineObj=1>",  "  xRight=-15",  "  Locked=1",     "  <Single=1/>",  " </LineObj>",   "</LineList>"};
    EXPECT_EQ(lines, expected);
    TLineInfoList back;
    int i = 0;
    back.ReadFromText(lines, i, "</LineList>");
    // The index is left on the closing line, not behind it, so the caller goes on from there.
    EXPECT_EQ(i, static_cast<int>(lines.size()) - 1);
    EXPECT_EQ(textOf(back), lines);
    EXPECT_EQ(bytesOf(back), bytesOf(l));

    // The index written in an entry is not used: it is appended in order.
    const std::vector<std::string> seven{"<LineList>", "<LineObj=7>", " xLeft=3", " <Single=-4/>", "</LineObj>",
                                         "</LineList>"};
    i = 0;
    back.ReadFromText(seven, i, "</LineList>");
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->xLeft, 3);
    EXPECT_EQ(tracks(*back.Items(0)), (std::vector<int>{-4}));
    EXPECT_EQ(i, 5);
    // " Visible=" reads TRUE in any letter case.
    const std::vector<std::string> cased{"<LineList>", "<LineObj=0>", " <Single>", " Visible=true", " Tck=2",
                                         " </Single>", "</LineObj>", "</LineList>"};
    i = 0;
    back.ReadFromText(cased, i, "</LineList>");
    EXPECT_TRUE(back.Items(0)->Staffs.Items(0)->Visible);
    // A bad number: the reader's error, the list as it was.
    const std::vector<std::string> bad{"<LineList>", "<LineObj=0>", " xLeft=1.5", "</LineObj>", "</LineList>"};
    i = 0;
    // The list keeps the entry from the read before, which the two checks after this recognise by
    // its track 2.
    EXPECT_ANY_THROW(back.ReadFromText(bad, i, "</LineList>"));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->Staffs.Items(0)->Tck, 2);
}

} // namespace test_LineInfo
} // namespace
