// Style channel routing and chord transposition: tables of messages in and
// messages out, on the default routing the reader sets before any table is
// loaded (channels 8-14 to slots 0-6; slot 0 bypass, 1 bass, 2-4 chord,
// 5-6 melody).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "styles/u_StyRouting.h"

namespace {
namespace test_sty_routing {

using Msg = std::vector<int>;

struct TCapture : TStyOutput {
    std::vector<Msg> Sent;
    void Send(std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override { Sent.push_back({s, d1, d2}); }
};

struct TRig {
    StyPlayerState St;
    TCapture Out;
    TRig()
    {
        LoadStyleBytes(St, {});
        St.Output = &Out;
    }
    void chord(int root, int type)
    {
        St.ChordRoot = static_cast<std::uint8_t>(root);
        St.ChordType = static_cast<std::uint8_t>(type);
    }
    // Routes one whole message as the player reads it from the stream.
    std::vector<Msg> route(const Msg& m)
    {
        Out.Sent.clear();
        St.Bytes.assign(m.begin(), m.end());
        St.Pos = 1;
        const auto n = PlayStyChannelEvent(St, static_cast<std::uint8_t>(m[0]), -1, true, true);
        EXPECT_EQ(n, static_cast<std::int64_t>(m.size()));
        return Out.Sent;
    }
};

TEST(StyRouting, MessagesInAndOut)
{
    struct TCase {
        const char* Why;
        int Root, Type; // 255: no chord yet
        Msg In;
        std::vector<Msg> Out;
    };
    const TCase cases[] = {
        {"D minor: melody E4 becomes F4", 2, 1, {0x9D, 64, 90}, {{0x9D, 65, 90}}},
        {"G: bass C3 with highest key 3 becomes G2", 7, 0, {0x99, 48, 90}, {{0x99, 43, 90}}},
        {"C major: melody unchanged", 0, 0, {0x9D, 64, 90}, {{0x9D, 64, 90}}},
        {"seventh: melody B lowered", 0, 2, {0x9D, 59, 90}, {{0x9D, 58, 90}}},
        {"volume 100 goes out as 39", 255, 0, {0xBD, 7, 100}, {{0xBD, 7, 39}}},
        {"volume 127 goes out as 49", 0, 0, {0xB8, 7, 127}, {{0xB8, 7, 49}}},
        {"other controllers unchanged", 0, 0, {0xB9, 10, 64}, {{0xB9, 10, 64}}},
        {"unrouted controller dropped", 0, 0, {0xB2, 7, 100}, {}},
        {"before a chord: bypass NTR 1 sounds", 255, 0, {0x98, 36, 80}, {{0x98, 36, 80}}},
        {"before a chord: melody silent", 255, 0, {0x9D, 64, 90}, {}},
        {"before a chord: chord slot silent", 255, 0, {0x9A, 64, 90}, {}},
        {"before a chord: bass silent", 255, 0, {0x99, 48, 90}, {}},
        {"program change on its own channel", 255, 0, {0xC3, 5}, {{0xC3, 5, 0}}},
        {"channel pressure on its own channel", 255, 0, {0xD9, 40}, {{0xD9, 40, 0}}},
        {"pitch bend unrouted", 255, 0, {0xE2, 0, 64}, {{0xE2, 0, 64}}},
        {"poly pressure unrouted", 255, 0, {0xA8, 60, 3}, {{0xA8, 60, 3}}},
        {"unrouted note dropped", 0, 0, {0x92, 60, 90}, {}},
        {"channel 15 has no slot", 0, 0, {0x9F, 60, 90}, {}},
    };
    for (const TCase& c : cases) {
        TRig r;
        r.chord(c.Root, c.Type);
        EXPECT_EQ(r.route(c.In), c.Out) << c.Why;
    }
}

TEST(StyRouting, NoteOffsReleaseTheNoteThatWentOut)
{
    const std::vector<Msg> offs = {{0x9D, 64, 0}, {0x8D, 64, 0}}; // velocity-0 note-on and note-off
    for (const Msg& off : offs) {
        TRig r;
        r.chord(2, 1);
        r.route({0x9D, 64, 90});
        r.chord(9, 0); // the chord changes while the note sounds (no re-voicing)
        EXPECT_EQ(r.route(off), (std::vector<Msg>{{off[0], 65, 0}}));
        EXPECT_EQ(r.St.Slots[5].Sounding, 0);
        EXPECT_EQ(r.route(off), std::vector<Msg>{}); // nothing left to release
    }
}

TEST(StyRouting, SixthNoteOnOneSlotIsNotPlayed)
{
    TRig r;
    r.chord(0, 0);
    for (int n : {60, 62, 64, 65, 67})
        EXPECT_EQ(r.route({0x9D, n, 90}).size(), 1u) << n;
    EXPECT_TRUE(r.route({0x9D, 69, 90}).empty());
    // A key struck again where it sounds takes its own entry again.
    EXPECT_EQ(r.route({0x9D, 64, 90}), (std::vector<Msg>{{0x9D, 64, 90}}));
}

TEST(StyRouting, RevoicingByRtr)
{
    struct TCase {
        int Rtr;
        std::vector<Msg> Out;
    };
    // Chord slot 2 (channel 10) holds E4 over C major; the chord becomes G:
    // the shift of 7 up is taken as 5 down.
    const TCase cases[] = {
        {0, {{0x8A, 64, 0}}},
        {1, {{0x8A, 64, 0}, {0x9A, 59, 70}}},
        {3, {{0x8A, 64, 0}, {0x9A, 59, 70}}},
        {2, {{0x8A, 64, 0}, {0x9A, 64, 70}}},
        {4, {{0x8A, 64, 0}, {0x9A, 64, 70}}},
        {5, {}},
    };
    for (const TCase& c : cases) {
        TRig r;
        r.St.Slots[2].RTR = static_cast<std::uint8_t>(c.Rtr);
        r.chord(0, 0);
        r.route({0x9A, 64, 90});
        r.Out.Sent.clear();
        r.chord(7, 0);
        RevoiceSoundingNotes(r.St, 0, 0);
        EXPECT_EQ(r.Out.Sent, c.Out) << "RTR " << c.Rtr;
    }
    // The same chord again re-voices nothing.
    TRig r;
    r.chord(0, 0);
    r.route({0x9A, 64, 90});
    r.Out.Sent.clear();
    RevoiceSoundingNotes(r.St, 0, 0);
    EXPECT_TRUE(r.Out.Sent.empty());
}

TEST(StyRouting, NotesAreFoldedIntoTheMidiRange)
{
    TRig r;
    r.St.Slots[5].HighLimit = 255; // a table may hold any byte
    r.St.Slots[5].HighestKey = 11;
    r.chord(11, 0);
    EXPECT_EQ(r.route({0x9D, 125, 90}), (std::vector<Msg>{{0x9D, 124, 90}})); // 136 folded down an octave
    EXPECT_EQ(r.route({0x8D, 125, 0}), (std::vector<Msg>{{0x8D, 124, 0}}));
    // Re-voicing below 0: a bass note 1 shifted 5 down comes back up an octave.
    TRig q;
    q.St.Slots[1].LowLimit = 0;
    q.St.Slots[1].RTR = 1;
    q.chord(0, 0);
    q.route({0x99, 1, 90});
    q.Out.Sent.clear();
    q.chord(7, 0);
    RevoiceSoundingNotes(q.St, 0, 0);
    ASSERT_EQ(q.Out.Sent.size(), 2u);
    EXPECT_EQ(q.Out.Sent[1], (Msg{0x99, 8, 70}));
    for (const Msg& m : q.Out.Sent)
        EXPECT_LE(m[1], 127);
    EXPECT_EQ(q.route({0x89, 1, 0}), (std::vector<Msg>{{0x89, 8, 0}}));
}

TEST(StyRouting, LoggedLinesCarryTheTickTotal)
{
    TRig r;
    r.St.Logging = true;
    r.St.TickTotal = 192;
    r.chord(0, 0);
    r.route({0x98, 36, 80});
    r.route({0xB8, 7, 100}); // controllers are not logged
    EXPECT_EQ(r.St.EventLog, (std::vector<std::string>{"192-152-36-80"}));
}

} // namespace test_sty_routing
} // namespace
