/*
 * Checks single MIDI messages, the sorted list of messages at one tick, and the note and
 * controller records built around them. A message is three bytes plus flags, with an attribute
 * list that is made on demand and copied deeply. Lists hand out message pointers that have to stay
 * valid while neighbours are added or deleted, so several tests keep such pointers across edits.
 * The binary and text tests write a message, read it back and check where the reader stopped,
 * because a record of the wrong length would shift whatever follows it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model_test_util.h"

namespace {
namespace test_midimsg {

TEST(MidiMsg, KindsAndChannels)
{
    // The kind drops the channel: 145 gives 144 and 239 gives 224. A note-on with velocity 0
    // counts as a note-off, so 144 with Data2 0 gives 128. Controllers (176) are split further by
    // their number in Data1: 7 and 10 give 32, 64 and 94 give 64, 100 gives 100, 38 gives 0.
    struct Case {
        int status, d1, d2, kind;
    } cases[] = {
        {144, 60, 0, 128}, {145, 60, 1, 144},  {128, 60, 64, 128}, {176, 7, 100, 32}, {176, 10, 0, 32},
        {176, 38, 5, 0},   {176, 64, 127, 64}, {176, 94, 1, 64},   {176, 100, 0, 100}, {192, 5, 0, 192},
        {239, 0, 64, 224}, {16, 0, 0, 16},     {240, 0, 0, 240},   {255, 1, 2, 255},  {210, 3, 0, 208},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMsgKind(TMidiMsg(c.status, c.d1, c.d2)), c.kind) << c.status << " " << c.d1;

    EXPECT_EQ(TMidiMsg(144, 0, 0).GetChannel(), 0);
    EXPECT_EQ(TMidiMsg(176, 0, 0).GetChannel(), 0);
    EXPECT_EQ(TMidiMsg(239, 0, 0).GetChannel(), 15);
    // Statuses without a channel fall outside 0 to 15 on either side: 16 gives -1, 240 gives 16. A
    // caller must check before using the result as an index.
    EXPECT_EQ(TMidiMsg(16, 0, 0).GetChannel(), -1);
    EXPECT_EQ(TMidiMsg(240, 0, 0).GetChannel(), 16);

    TMidiMsg empty;
    EXPECT_EQ(empty.Status, 0);
    // 255 lies above the data limit of 127, so a message that was not filled in cannot pass as
    // valid.
    EXPECT_EQ(empty.Data1, 255);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(TMidiMsg(128, 127, 127).IsValid());
    EXPECT_FALSE(TMidiMsg(128, 128, 0).IsValid());
    // The second argument is the state asked for: bit 2 is set and bit 3 is clear in binary 100,
    // so both calls return true.
    TMidiMsg f(144, 1, 1, 0b100);
    EXPECT_TRUE(f.FlagBit(2, true));
    EXPECT_TRUE(f.FlagBit(3, false));
}

TEST(MidiMsg, AttributeAccessors)
{
    TMidiMsg m(144, 60, 100);
    EXPECT_EQ(m.GetVoice(1), 0);
    EXPECT_EQ(m.GetChgPress(1), 0);
    m.SetChgPress(1, 0);
    EXPECT_EQ(m.Attributes, nullptr); // nothing made for a 0
    // The list now exists, but for part 0 it holds just a bow. Reading another attribute of that
    // part must still give the default.
    m.EnsureAttributes().SetBow(0, -1, 1, 1, 0, true, 0);
    EXPECT_EQ(m.GetChgPress(0), 0); // a bow only
    m.SetVoice(2, 3, false);
    m.SetChgPress(2, 1);
    m.SetTab(2, 12);
    m.SetArtik(2, 5);
    EXPECT_EQ(m.GetVoice(2), 3);
    EXPECT_EQ(m.GetChgPress(2), 1);
    EXPECT_EQ(m.Attributes->FindNotenAttribut(2)->Tab, 12);

    TMidiMsg copy(m);
    ASSERT_NE(copy.Attributes, nullptr);
    EXPECT_NE(copy.Attributes.get(), m.Attributes.get());
    EXPECT_EQ(copy.GetVoice(2), 3);
}

TEST(MidiList, OrderAndDuplicates)
{
    TMidiList l;
    l.InsertMsg(144, 60, 100, 0, nullptr);
    l.InsertMsg(144, 64, 100, 0, nullptr);
    l.InsertMsg(144, 67, 100, 0, nullptr);
    ASSERT_EQ(l.Count(), 3);
    // Higher keys come first, whatever the order of arrival: 60, 64, 67 are stored as 67, 64, 60.
    EXPECT_EQ(l[0]->Data1, 67);
    EXPECT_EQ(l[1]->Data1, 64);
    EXPECT_EQ(l[2]->Data1, 60);
    TMidiMsg* second64 = l.InsertMsg(128, 64, 0, 0, nullptr);
    ASSERT_NE(second64, nullptr);
    EXPECT_EQ(l.IndexOf(second64), 1); // before the existing 64
    EXPECT_EQ(l[2]->Status, 144);

    TAttributeList attrs;
    attrs.SetVoice(0, 2, false);
    // Status and the two data bytes decide what is equal. The flags 77 and the attributes of the
    // dropped message are not merged into the existing one, whose flags stay 0.
    EXPECT_EQ(l.InsertMsg(144, 60, 100, 77, &attrs), nullptr); // equal bytes: dropped
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l[3]->Flags, 0);

    int index = 0;
    // -1 matches any data byte. The index is set on both outcomes: to the position found, or to
    // the largest int after a miss, so it must not be used before the return value is checked.
    EXPECT_EQ(l.FindMsg(128, -1, -1, index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(l.FindMsg(176, -1, -1, index), -1);
    EXPECT_EQ(index, 2147483647);
    EXPECT_THROW((void)l.Items(4), zor::ZorError);

    // Growing past the inline slot and back keeps the messages intact.
    TMidiList copy(l);
    copy.DeleteAndFree(0);
    copy.DeleteAndFree(0);
    copy.DeleteAndFree(0);
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy[0]->Data1, 60);
    TMidiList moved(std::move(copy));
    EXPECT_EQ(moved[0]->Data1, 60);
    EXPECT_EQ(l.Count(), 4);
}

// An editor holds a message pointer (selection, marked note) while other
// messages come and go at its tick.
TEST(MidiList, HeldMessagePointersSurviveEditsAtTheirTick)
{
    TMidiCounterColl list;
    TMidiMsg* held = list.AddMsg(96, 128, 60, 0);
    ASSERT_NE(held, nullptr);
    // A chord struck where the note ends: every new message sorts before or
    // after the held one, and the pointer block grows past its first size.
    std::vector<TMidiMsg*> others;
    // Nine keys plus the held message make ten, in one entry for tick 96.
    for (std::uint8_t key : {72, 64, 48, 67, 55, 76, 79, 84, 36})
        others.push_back(list.AddMsg(96, 144, key, 100));
    ASSERT_EQ(list.Count(), 1);
    const TMidiList& at96 = list.Items(0)->Messages;
    ASSERT_EQ(at96.Count(), 10);
    EXPECT_EQ(held->Status, 128);
    EXPECT_EQ(held->Data1, 60);
    EXPECT_GE(at96.IndexOf(held), 0);
    held->SetFlags(0x1000); // writing through the held pointer reaches the list
    EXPECT_EQ(at96.Items(at96.IndexOf(held))->Flags, 0x1000);
    for (std::size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(others[i]->Status, 144) << i;

    // Deleting other messages of the tick, the first one included, moves
    // nothing either.
    list.DeleteMsgsAtTick(96, 144, 72, 100);
    list.DeleteMsgsAtTick(96, 144, 84, 100);
    list.DeleteMsgsAtTick(96, 144, 36, 100);
    EXPECT_EQ(held->Data1, 60);
    EXPECT_EQ(others[2]->Data1, 48);
    while (at96.Count() > 1) {
        // Steps around the held message: if it stands at 0, the one behind it goes. The tick
        // therefore never becomes empty, and at96 remains in use.
        const int i = at96.IndexOf(held) == 0 ? 1 : 0;
        list.DeleteMsgsAtTick(96, at96.Items(i)->Status, at96.Items(i)->Data1, at96.Items(i)->Data2);
    }
    EXPECT_EQ(at96.Items(0), held);
    EXPECT_EQ(held->Flags, 0x1000);
    // And a new message arriving after the list shrank again.
    list.AddMsg(96, 144, 60, 90);
    EXPECT_EQ(held->Status, 128);
    EXPECT_EQ(at96.Count(), 2);

    // Copies and moves of a whole list keep every message and its order.
    TMidiList copy(at96);
    TMidiList moved(std::move(copy));
    ASSERT_EQ(moved.Count(), 2);
    EXPECT_EQ(moved[0]->Status, at96[0]->Status);
    EXPECT_EQ(moved[1]->Data2, at96[1]->Data2);
    EXPECT_EQ(copy.Count(), 0);
}

TEST(MidiMsg, BinaryForms)
{
    TMidiMsg plain(144, 60, 100, 0x1234);
    auto bytes = writeBytes([&](TWriter& w) { plain.WriteToWriter(w); });
    // After two leading bytes and the three message bytes the flags follow low byte first: 0x1234
    // becomes 34 12. The last two bytes are 0 without attributes.
    std::vector<std::uint8_t> expected = {0xCA, 0, 144, 60, 100, 0x34, 0x12, 0, 0};
    EXPECT_EQ(bytes, expected);

    // Old forms: with the message entry 2 and the pattern entry above 2 the
    // record is nine bytes with an ignored word; with both 2 or less seven.
    TObjectVersions nine = versionsWith(ovi::MidiMsgInPart, 2);
    TestReader r9({0xCA, 0, 144, 60, 100, 0, 0, 1, 0}, nine);
    EXPECT_EQ(TMidiMsg::CreateFromReader(r9.reader).Attributes, nullptr);
    EXPECT_TRUE(r9.reader.AtEnd());
    // Built on top of the previous versions, so both entries are now 2. This form ends after the
    // flags, here 3.
    TObjectVersions seven = versionsWith(ovi::Pattern, 2, nine);
    TestReader r7({0xCA, 0, 128, 61, 0, 3, 0}, seven);
    TMidiMsg m7 = TMidiMsg::CreateFromReader(r7.reader);
    EXPECT_TRUE(r7.reader.AtEnd());
    EXPECT_EQ(m7.Data1, 61);
    EXPECT_EQ(m7.Flags, 3);

    TMidiMsg rich(144, 62, 90);
    rich.SetVoice(1, 5, false);
    auto rb = writeBytes([&](TWriter& w) { rich.WriteToWriter(w); });
    TestReader rr(rb);
    TMidiMsg back = TMidiMsg::CreateFromReader(rr.reader);
    // Reaching the end shows that the attributes behind the message were consumed as well.
    EXPECT_TRUE(rr.reader.AtEnd());
    EXPECT_EQ(back.GetVoice(1), 5);
}

TEST(MidiMsg, TextForms)
{
    TTextLines lines;
    TMidiMsg tempo(16, 0, 0, 300);
    tempo.WriteToText(lines, "  ", 960);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "  <Msg=960,16,0,0,300/>");
    TMidiMsg back;
    std::int32_t tick = 0;
    int i = 0;
    TMidiMsg::ReadFromText(lines, i, back, tick);
    EXPECT_EQ(tick, 960);
    EXPECT_EQ(back.Flags, 300);
    EXPECT_EQ(back.Status, 16);

    TMidiMsg withAttr(144, 60, 100);
    withAttr.SetVoice(0, 2, false);
    lines.clear();
    withAttr.WriteToText(lines, " ", 5);
    TTextLines expected = {" <Msg>", "  <Msg=5,144,60,100,0/>", "  <Attr>", "   Type=4", "   Voice=2", "  </Attr>",
                           " </Msg>"};
    EXPECT_EQ(lines, expected);
    i = 0;
    TMidiMsg::ReadFromText(lines, i, back, tick);
    EXPECT_EQ(i, 6);
    EXPECT_EQ(back.GetVoice(0), 2);

    // A number out of range becomes 144: status 300, data -1 and flags 70000 alike. Text that is
    // no number, or an empty field, becomes 0. The tick may be negative.
    struct Case {
        const char* line;
        int tick, status, d1, d2, flags;
    } cases[] = {
        {"<Msg=10,300,-1,x,70000/>", 10, 144, 144, 0, 144},
        {"<Msg=,,,,/>", 0, 0, 0, 0, 0},
        {"<Msg=-5,176,7,100,1/>", -5, 176, 7, 100, 1},
    };
    for (const Case& c : cases) {
        TTextLines one = {c.line};
        i = 0;
        TMidiMsg::ReadFromText(one, i, back, tick);
        EXPECT_EQ(tick, c.tick) << c.line;
        EXPECT_EQ(back.Status, c.status) << c.line;
        EXPECT_EQ(back.Data1, c.d1) << c.line;
        EXPECT_EQ(back.Data2, c.d2) << c.line;
        EXPECT_EQ(back.Flags, c.flags) << c.line;
    }
    // The closing tag is missing, so the reader runs out of lines and must throw instead of
    // returning half a block.
    TTextLines open = {"<Msg>", " <Msg=1,144,60,1,0/>"};
    i = 0;
    EXPECT_THROW(TMidiMsg::ReadFromText(open, i, back, tick), zor::ZorError);
}

TEST(MidiMsg, NoteAndControllerRecords)
{
    TAttributeList a;
    a.SetBow(3, -1, 96, 64, 0, true, 0);
    a.SetBow(0, -1, 96, 64, 0, false, 0);
    TNoteMsg n(60, 100, 0, 10, 96, 0, &a);
    EXPECT_EQ(n.Extra, -1);
    EXPECT_NE(n.FindBow(3, true), nullptr);
    EXPECT_EQ(n.FindBow(3, false), nullptr); // exactly that part
    EXPECT_NE(n.FindBow(0, false), nullptr);
    n.DeleteBow(3, true);
    EXPECT_EQ(n.FindBow(3, true), nullptr);
    // The note works on its own copy of the attributes: deleting its bow leaves both entries in
    // the source list.
    EXPECT_EQ(a.Count(), 2);

    TCtrlMsg c;
    EXPECT_EQ(c.Status, 255);
    EXPECT_EQ(c.Spare2, 255);
    EXPECT_EQ(c.Tick, 0);
    EXPECT_EQ(c.Mode, 0);

    EXPECT_EQ(ReadTrackType(" TrackType=3"), 3);
    // An unknown or absent type reads as 2, whereas writing an unknown one gives "0"; the two
    // fallbacks differ.
    EXPECT_EQ(ReadTrackType(" TrackType=7"), 2);
    EXPECT_EQ(ReadTrackType(" Other=1"), 2);
    EXPECT_EQ(TrackTypeText(4), "4");
    EXPECT_EQ(TrackTypeText(5), "0");
}

} // namespace test_midimsg
} // namespace
