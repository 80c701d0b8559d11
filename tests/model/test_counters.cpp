/*
 * Builds channel, meta and sysex events, writes them as binary or as tagged text lines, and reads
 * many of them back to compare. Exact bytes, lines and sizes are pinned next to the round trips,
 * because a writer and reader changed together would still agree with each other while stored
 * songs became unreadable. The sysex cases also cover how hex text, file bodies and the send
 * buffer treat the leading 0xF0, the closing 0xF7 and the length.
 */
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Midi.h"
#include "model/u_Counter.h"
#include "model_test_util.h"

namespace {
namespace test_counters {

TEST(Counters, KindsAndMidiEntryForms)
{
    TMidiCounter c(96, 144, 60, 100);
    EXPECT_EQ(c.GetKind(), 32);
    EXPECT_EQ(TMetaStrCounter().GetKind(), 32);
    EXPECT_EQ(TSysexCounter().GetKind(), 32);

    auto bytes = writeBytes([&](TWriter& w) { c.WriteToWriter(w); });
    // The tick follows the first two bytes as four bytes, low byte first, and the message's 144,
    // 60, 100 stand together further on.
    std::vector<std::uint8_t> expected = {0xCD, 0, 96, 0, 0, 0, 1, 0, 1, 0, 8, 0, 0xCA, 0, 144, 60, 100, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    TestReader r(bytes);
    auto back = TMidiCounter::CreateFromReader(r.reader);
    EXPECT_EQ(back->Tick, 96);
    ASSERT_EQ(back->Messages.Count(), 1);
    EXPECT_EQ(back->Messages[0]->Data2, 100);
}

TEST(Counters, MetaTextLengthsAndForms)
{
    TMetaStrCounter m(0);
    m.SetText(std::string(256, 'a'));
    // The limit and the cut differ: 256 characters are shortened to 253, while exactly 255 are
    // kept whole.
    EXPECT_EQ(m.Length(), 253);
    m.SetText(std::string(255, 'b'));
    EXPECT_EQ(m.Length(), 255);
    m.SetText("Verse@F12");
    EXPECT_EQ(m.GetPlainText(), "Verse");
    m.SetText("Grüße"); // stored as Windows-1252 bytes
    // In UTF-8 the same word takes seven bytes, so a length of 5 proves the conversion.
    EXPECT_EQ(m.Length(), 5);
    EXPECT_EQ(m.GetText(), "Grüße");

    TTextLines lines;
    TMetaStrCounter plain(5);
    plain.WriteToText(lines, "");
    // With no data set, the type and data lines are left out.
    TTextLines expected = {"<MetaMsg>", " Tck=5", "</MetaMsg>"};
    EXPECT_EQ(lines, expected);

    // The zero byte checks that data is carried by length and not ended at the first zero.
    const std::uint8_t raw[] = {0, 255};
    TMetaStrCounter seq(480, 2, raw, 127);
    lines.clear();
    seq.WriteToText(lines, "");
    EXPECT_EQ(lines[2], " type=127");
    EXPECT_EQ(lines[3], " data='#0#255'");
    TMetaStrCounter back;
    int i = 0;
    back.ReadFromText(lines, i);
    EXPECT_EQ(back.Tick, 480);
    EXPECT_EQ(back.Type, 127);
    EXPECT_TRUE(back.SameData(seq));
    // The index is left on the closing tag, not past it, so a caller has to step over it.
    EXPECT_EQ(i, 4);

    auto bytes = writeBytes([&](TWriter& w) { seq.WriteToWriter(w); });
    EXPECT_EQ(bytes.size(), 2u + 4 + 1 + 4 + 2);
    TestReader r(bytes);
    auto rb = TMetaStrCounter::CreateFromReader(r.reader);
    EXPECT_TRUE(rb->SameData(seq));
    // Index 7 is the low byte of the four-byte length, after 2 + 4 + 1 bytes. It now claims 200
    // where two data bytes remain.
    bytes[7] = 200; // length beyond the stream
    TestReader bad(bytes);
    EXPECT_THROW((void)TMetaStrCounter::CreateFromReader(bad.reader), zor::ZorError);

    TTextLines open = {"<MetaMsg>", " Tck=1"};
    i = 0;
    EXPECT_THROW(back.ReadFromText(open, i), zor::ZorError);
    // The closing tag is missing, and the tick stays 480 although the text said 1: a failed read
    // must not leave the counter half changed.
    EXPECT_EQ(back.Tick, 480);
}

TEST(Counters, SysexTextAndSendBuffer)
{
    const std::uint8_t bytes[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7};
    TSysexCounter c(10, std::make_unique<TSysexMsg>(bytes, 6));
    EXPECT_EQ(c.Message->ToText(), "F0 41 10 42 12 F7");
    TTextLines lines;
    c.WriteToText(lines, "");
    TTextLines expected = {"<SysexMsg>", " Tck=10", " data='F0 41 10 42 12 F7'", "</SysexMsg>"};
    EXPECT_EQ(lines, expected);
    TSysexCounter back;
    int i = 0;
    back.ReadFromText(lines, i);
    EXPECT_EQ(back.Tick, 10);
    EXPECT_EQ(back.Message->Length, 6);
    std::uint8_t buf[16] = {};
    // The send form puts a count after 0xF0, so six bytes become seven. The count is 5, the bytes
    // that follow it.
    EXPECT_EQ(back.Message->ToSendBuffer(buf, 16), 7);
    std::vector<std::uint8_t> sent(buf, buf + 7);
    EXPECT_EQ(sent, (std::vector<std::uint8_t>{0xF0, 5, 0x41, 0x10, 0x42, 0x12, 0xF7}));
    std::uint8_t small[4] = {};
    // A short buffer cuts the data but not the count, which still tells the full 5.
    EXPECT_EQ(back.Message->ToSendBuffer(small, 4), 4);
    EXPECT_EQ(small[1], 5);
    EXPECT_EQ(small[3], 0x10);

    const std::uint8_t a[] = {0xF0, 0x41, 0xF7};
    const std::uint8_t b[] = {0xF0, 0x41, 0x42, 0xF7};
    // SameMsg is looser than byte equality: b has an extra 0x42 before its 0xF7 and still counts
    // as the same.
    EXPECT_TRUE(TSysexMsg(a, 3).SameMsg(TSysexMsg(b, 4)));
    const std::uint8_t d[] = {0xF0, 0x43, 0xF7};
    EXPECT_FALSE(TSysexMsg(a, 3).SameMsg(TSysexMsg(d, 3)));

    TSysexMsg s;
    s.SetFromText("43 10 4C");
    EXPECT_EQ(s.ToText(), "F0 43 10 4C F7");
    EXPECT_EQ(s.Size(), 5);
    // Bytes after the first 0xF7 are dropped.
    s.SetFromText("F0 43 F7 00");
    EXPECT_EQ(s.Size(), 3);
    s.SetFromHexGroups("");
    EXPECT_EQ(s.Size(), 3); // empty: unchanged
    // Unlike SetFromText, hex groups get no closing 0xF7 added: three groups stay three bytes.
    s.SetFromHexGroups("f0 7e 7f");
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Data[1], 0x7E);
    EXPECT_EQ(s.Data[2], 0x7F);
    // Groups sit three characters apart, so the four blanks hold one empty group between F0 and
    // F7.
    s.SetFromHexGroups("F0    F7");
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Data[1], 0); // a group of blanks
    EXPECT_EQ(s.Length, 3);

    auto bin = writeBytes([&](TWriter& w) { c.WriteToWriter(w); });
    EXPECT_EQ(bin.size(), 2u + 4 + 2 + 6);
    TestReader r(bin);
    auto rb = TSysexCounter::CreateFromReader(r.reader);
    EXPECT_EQ(rb->Message->Length, 6);
    EXPECT_EQ(rb->Message->Size(), 6);

    auto body = TSysexMsg::CreateFromBody(bytes + 1, 5);
    EXPECT_EQ(body->Length, 6);
    EXPECT_TRUE(body->SameMsg(*c.Message));
}

// A message made from the bytes a MIDI file stores after its 240 holds the
// 240 in front of them, an empty body included.
TEST(Counters, SysexFromFileBodyLeadsWithItsStatusByte)
{
    const std::vector<std::uint8_t> bodies[] = {{0x43, 0x10, 0x4C, 0x00, 0xF7}, {0xF7}, {}};
    for (const auto& body : bodies) {
        // An empty vector may hand over a null pointer with size 0, which must still give the lone
        // 0xF0.
        auto m = TSysexMsg::CreateFromBody(body.data(), body.size());
        std::vector<std::uint8_t> expected{0xF0};
        expected.insert(expected.end(), body.begin(), body.end());
        EXPECT_EQ(m->Data, expected);
        EXPECT_EQ(m->Size(), body.size() + 1);
        EXPECT_EQ(m->Length, body.size() + 1);
    }
}

// A message set from hex text holds the bytes the MIDI helpers make of the
// text, blank, empty and damaged texts included.
TEST(Counters, SysexFromTextAsTheMidiHelperReadsIt)
{
    for (const char* text : {"43 10 4C", "F0 43 F7 00", "f0 7e 7f 09 01 f7", "43 10 ", "F0 4 3 F7", "43 zz 10", "",
                             "   ", "4X 10", "X1 22"}) {
        // The expected bytes come from the helper itself, so the two readings cannot drift apart.
        // Its result is ignored, as damaged texts belong to the test too.
        std::vector<std::uint8_t> expected;
        (void)SysExTextToBytes(text, expected);
        TSysexMsg s;
        s.SetFromText(text);
        EXPECT_EQ(s.Data, expected) << '"' << text << '"';
        EXPECT_EQ(s.Length, s.CalcLength()) << '"' << text << '"';
    }
    // A stored group with a damaged pair keeps the digits before the fault.
    TSysexMsg g;
    // 4X becomes 0x04, not 0x40, and reading goes on with the next group.
    g.SetFromHexGroups("F0 4X 1G 7F F7");
    EXPECT_EQ(g.Data, (std::vector<std::uint8_t>{0xF0, 0x04, 0x01, 0x7F, 0xF7}));
}

} // namespace test_counters
} // namespace
