/*
 * Pins down how an attribute list is stored, both as low-byte-first binary records and as indented
 * text blocks. The tests write a list, then compare the result with a hand-counted layout or read
 * it back into a second list. Hand-made bytes and lines cover old, cut and malformed input. Lists
 * are compared through their text form, so the binary round trip also leans on WriteToText.
 */
#include <memory>

#include <gtest/gtest.h>

#include "model/u_NotenAttribute.h"
#include "model_test_util.h"

namespace {
namespace test_attribute_storage {

namespace {

// Mixes attribute classes and parts and gives many fields non-default values, some of them
// negative, so that a dropped field or a lost sign shows up in a round trip.
std::unique_ptr<TAttributeList> richList()
{
    auto l = std::make_unique<TAttributeList>();
    auto n = std::make_unique<TNotenAttribut>(2);
    n->Header = 3, n->Sign = 1, n->ShowSign = 1, n->Vor = 22, n->ChgDir = 1, n->ChgBogen = 1, n->Tab = 31;
    n->xDelta = -2, n->Voice = 13, n->ChgPress = 1, n->ChgTriDir = 1, n->ChgArtDir = 1, n->Single = 1;
    n->Color = 0x123456, n->HalsLength = -40, n->PosDelta = 7, n->ShowLength = 48, n->InClamp = 1;
    n->DeltaX = -5, n->DeltaY = 9;
    l->Add(std::move(n));
    l->Add(std::make_unique<TNotenArtikulationAttribut>(0, 22, 1));
    l->SetBow(1, -1, 96, 67, 3, true, 2);
    // These fields go beyond the arguments of SetBow, so the bow just made for part 1 is looked up
    // again. The pointer only observes it; the list stays the owner.
    auto* bow = dynamic_cast<TBogenAttribut*>(l->FindExactType(1, attr::BowStart));
    bow->SplitBowP1X = 11, bow->SplitBowP2Y = -12, bow->BowChg = 3, bow->BowP2X = 400;
    l->SetBow(0, 700, 48, 60, 0, false, 0);
    auto chord = std::make_unique<TChordAttribut>();
    chord->Enharm = 1;
    chord->Text = "Cmaj7/E";
    l->Add(std::move(chord));
    auto sp = std::make_unique<TGraficSymbolAttribut>();
    sp->PreSpace = 20, sp->PostSpace = -3;
    l->Add(std::move(sp));
    l->Add(std::make_unique<TMainAttribut>(attr::Switch, 4, 1, 0));
    l->AddDelta(0, 15, -25);
    return l;
}

// Sees only differences in what WriteToText writes, and shows them as readable lines on failure.
void expectSame(const TAttributeList& a, const TAttributeList& b)
{
    TTextLines la, lb;
    a.WriteToText(la, "");
    b.WriteToText(lb, "");
    EXPECT_EQ(la, lb);
}

} // namespace

TEST(AttributeStorage, BinaryRecordSizes)
{
    TAttributeList l;
    l.Add(std::make_unique<TNotenAttribut>(0));
    // Header 6, tag 2, common 13, note body 36.
    EXPECT_EQ(writeBytes([&](TWriter& w) { l.WriteToWriter(w); }).size(), 6u + 2 + 49);
    TAttributeList b;
    b.SetBow(0, -1, 1, 1, 0, true, 0);
    EXPECT_EQ(writeBytes([&](TWriter& w) { b.WriteToWriter(w); }).size(), 6u + 2 + 79);
    TAttributeList a;
    a.SetArtik(0, 1);
    auto bytes = writeBytes([&](TWriter& w) { a.WriteToWriter(w); });
    // After the 6-byte header and the 2-byte tag come one byte for Type (5), four each for PartNr,
    // DeltaX and DeltaY, then the articulation 1 and a zero byte: 6 + 2 + 13 + 2 = 23.
    std::vector<std::uint8_t> expected = {1, 0, 1, 0, 8, 0, 0xA8, 0x01, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(bytes, expected);
}

TEST(AttributeStorage, BowKeepsTickEndBeforeTheKeys)
{
    TAttributeList b;
    // The end tick has four different bytes, so the checks can tell both its place and its byte
    // order: 4 at offset 4, right behind TickDelta, and 1 at offset 7.
    b.SetBow(0, 0x01020304, 5, 6, 0, true, 0);
    auto bytes = writeBytes([&](TWriter& w) { b.WriteToWriter(w); });
    // After header (6), tag (2), common (13), eight points (32), BowChg (1):
    // TickDelta, TickEnd, EndRelKey, EndAbsKey.
    const std::size_t at = 6 + 2 + 13 + 32 + 1;
    EXPECT_EQ(bytes[at], 5);
    EXPECT_EQ(bytes[at + 4], 4);
    EXPECT_EQ(bytes[at + 7], 1);
    EXPECT_EQ(bytes[at + 8], 6);
}

TEST(AttributeStorage, BinaryRoundTrip)
{
    auto l = richList();
    auto bytes = writeBytes([&](TWriter& w) { l->WriteToWriter(w); });
    TestReader t(bytes);
    auto back = TAttributeList::CreateFromReader(t.reader);
    EXPECT_TRUE(t.reader.AtEnd());
    expectSame(*l, *back);
}

TEST(AttributeStorage, OldVersionRecordsEndEarly)
{
    // Note record of an old file: 29 bytes after the tag; bow: 61.
    std::vector<std::uint8_t> bytes = {2, 0, 2, 0, 8, 0, 0xA5, 0x01, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), {1, 0, 0, 3, 0, 0, 5}); // Header .. Tab
    bytes.insert(bytes.end(), {0, 0, 0, 0, 2, 0, 0, 0, 1}); // xDelta, Voice, ChgPress
    bytes.insert(bytes.end(), {0xA9, 0x01, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    bytes.insert(bytes.end(), 32, 0);
    bytes.push_back(0);                                              // BowChg
    bytes.insert(bytes.end(), {9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}); // TickDelta, TickEnd
    bytes.insert(bytes.end(), {60, 0, 0, 0, 62, 0, 0, 0});           // EndRelKey, EndAbsKey
    // One version number, set to 0, shortens both records. A reader that still expected the later
    // note fields would consume the bow's tag as note data; instead they keep their defaults, as
    // InClamp and BowTyp show.
    TestReader t(bytes, versionsWith(ovi::NotenAttribut, 0));
    auto l = TAttributeList::CreateFromReader(t.reader);
    EXPECT_TRUE(t.reader.AtEnd());
    ASSERT_EQ(l->Count(), 2);
    TNotenAttribut* n = l->FindNotenAttribut(0);
    EXPECT_EQ(n->Header, 1);
    EXPECT_EQ(n->Vor, 3);
    EXPECT_EQ(n->Tab, 5);
    EXPECT_EQ(n->Voice, 2);
    EXPECT_EQ(n->ChgPress, 1);
    EXPECT_EQ(n->InClamp, 0);
    auto* b = dynamic_cast<TBogenAttribut*>(l->FindExactType(0, attr::BowStart));
    EXPECT_EQ(b->TickEnd, -1);
    EXPECT_EQ(b->EndAbsKey, 62);
    EXPECT_EQ(b->BowTyp, 0);
}

TEST(AttributeStorage, UnknownTagIsPlainAndTruncationFails)
{
    // The tag 0x0539 belongs to no known class, so just the 13 common bytes are read into a plain
    // attribute. Type 14 is that of bar info, but FindBarInfo also goes by the class and returns
    // null.
    std::vector<std::uint8_t> bytes = {1, 0, 1, 0, 8, 0, 0x39, 0x05, 14, 3, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0};
    TestReader t(bytes);
    auto l = TAttributeList::CreateFromReader(t.reader);
    ASSERT_EQ(l->Count(), 1);
    EXPECT_EQ(l->First()->Type, 14);
    EXPECT_EQ(l->First()->DeltaX, 7);
    EXPECT_EQ(l->FindBarInfo(), nullptr);

    bytes.pop_back();
    TestReader cut(bytes);
    EXPECT_THROW((void)TAttributeList::CreateFromReader(cut.reader), zor::ZorError);
    // The count bytes are all 0xFF and no record follows. This has to end in ZorError, not in an
    // allocation failure.
    std::vector<std::uint8_t> absurd = {0xFF, 0xFF, 0xFF, 0xFF, 8, 0};
    TestReader big(absurd);
    EXPECT_THROW((void)TAttributeList::CreateFromReader(big.reader), zor::ZorError);
}

TEST(AttributeStorage, TextAttributeLosesItsTextInBinary)
{
    TAttributeList l;
    auto t = std::make_unique<TTextAttribut>();
    t->Text = "Refrain";
    t->Font.Name = "Times New Roman";
    t->Font.Style = 5;
    t->Font.Size = 14;
    l.Add(std::move(t));
    auto bytes = writeBytes([&](TWriter& w) { l.WriteToWriter(w); });
    TestReader r(bytes);
    auto back = TAttributeList::CreateFromReader(r.reader);
    auto* bt = dynamic_cast<TTextAttribut*>(back->First());
    ASSERT_NE(bt, nullptr);
    // The binary form brings back the font but not Text; it takes the text form further down to
    // recover "Refrain".
    EXPECT_EQ(bt->Text, "");
    EXPECT_EQ(bt->Font.Name, "Times New Roman");
    EXPECT_EQ(bt->Font.Style, 5);
    EXPECT_EQ(bt->Font.Size, 14);

    TTextLines lines;
    l.WriteToText(lines, "");
    TAttributeList fromText;
    int i = 0;
    fromText.ReadFromText(lines, i);
    auto* tt = dynamic_cast<TTextAttribut*>(fromText.First());
    ASSERT_NE(tt, nullptr);
    EXPECT_EQ(tt->Text, "Refrain");
    EXPECT_EQ(tt->Font.Style, 5);
}

TEST(AttributeStorage, TextFormOfAVoiceOnlyNote)
{
    TAttributeList l;
    l.Add(std::make_unique<TNotenAttribut>(0));
    l.FindNotenAttribut(0)->Voice = 2;
    TTextLines lines;
    // Tags get one space more than the given indent and fields two. Fields at their default, such
    // as PartNr 0, are left out.
    l.WriteToText(lines, "  ");
    TTextLines expected = {"   <Attr>", "    Type=4", "    Voice=2", "   </Attr>"};
    EXPECT_EQ(lines, expected);
}

TEST(AttributeStorage, TextRoundTripOfEveryClass)
{
    auto l = richList();
    l->Add(TBarInfoAttribut::CreateFromPacked(3, 10020 | (2 << 16), 0b1111, 0b1111'0101));
    TTextLines lines;
    l->WriteToText(lines, "");
    TAttributeList back;
    // ReadFromText leaves i on the closing tag, so the loop's own increment moves on to the
    // following line without skipping a block.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)].find("<Attr>") != std::string::npos)
            back.ReadFromText(lines, i);
    expectSame(*l, back);
    EXPECT_EQ(back.Count(), l->Count());
}

TEST(AttributeStorage, TextReaderOddBlocks)
{
    struct Case {
        TTextLines lines;
        int count;
        int type;
    } cases[] = {
        {{" <Attr>", "  Type=9", "  DeltaX=4", " </Attr>"}, 1, 0},  // a layout bow reads as a position
        {{" <Attr>", "  DeltaX=4", " </Attr>"}, 0, -1},             // no type line: nothing
        {{" <Attr>", "  Type=11", "  DeltaX=4", " </Attr>"}, 0, -1}, // unused type
        {{" <Attr>", "  Type=99", " </Attr>"}, 1, 0},               // out of range: type 0
        {{" <Attr>", "  Type=4", "  Header=15", "  Voice=3", "  Mystery=1", " </Attr>"}, 1, 4},
        {{" <Attr>", "  Type=10", "  End=true", " </Attr>"}, 1, 10},
    };
    for (const Case& c : cases) {
        TAttributeList l;
        int i = 0;
        l.ReadFromText(c.lines, i);
        // This holds even for blocks that yield no attribute; otherwise a caller looping over
        // lines would lose its place.
        EXPECT_EQ(i, static_cast<int>(c.lines.size()) - 1);
        ASSERT_EQ(l.Count(), c.count);
        if (c.count) {
            EXPECT_EQ(l.First()->Type, c.type);
        }
    }
    // Without a closing tag the read throws and leaves both the list and i as they were. The next
    // read relies on that, since it starts from the same i.
    TTextLines noEnd = {" <Attr>", "  Type=4"};
    TAttributeList l;
    int i = 0;
    EXPECT_THROW(l.ReadFromText(noEnd, i), zor::ZorError);
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(i, 0);
    TTextLines badTab = {" <Attr>", "  Type=4", "  Tab=300", " </Attr>"};
    EXPECT_THROW(l.ReadFromText(badTab, i), zor::ZorError);
}

} // namespace test_attribute_storage
} // namespace
