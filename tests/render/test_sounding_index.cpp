// The sounding-note index of a layout pass against the plain walk of the
// event list it stands in for, on seeded random parts.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "render/u_ScoreBase.h"
#include "tests/render/score_view_fixture.h"

namespace {
namespace test_sounding_index {

namespace {

// Key, start, end and velocity of each note, sorted.
std::vector<std::string> described(const TNoteMsgList& notes)
{
    std::vector<std::string> d;
    for (const auto& n : notes)
        d.push_back(std::to_string(n->Key) + "@" + std::to_string(n->Start) + "-" + std::to_string(n->Second) + "v" +
                    std::to_string(n->Velocity) + (n->Attributes ? "a" : ""));
    std::sort(d.begin(), d.end());
    return d;
}

} // namespace

TEST(SoundingIndex, AgreesWithThePlainWalk)
{
    std::mt19937 rng(26);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        TMidiCounterColl events;
        // One note of a key at a time; some notes held long, some struck
        // again where the last one ended.
        std::vector<std::int32_t> freeAt(128, 0);
        const int count = 20 + static_cast<int>(rng() % 200);
        for (int i = 0; i < count; ++i) {
            const int key = 40 + static_cast<int>(rng() % 30);
            const std::int32_t on = freeAt[static_cast<std::size_t>(key)] + static_cast<std::int32_t>(rng() % 300);
            const std::int32_t length = rng() % 10 == 0 ? 2000 : 1 + static_cast<std::int32_t>(rng() % 200);
            TAttributeList attrs;
            if (rng() % 4 == 0)
                attrs.SetVoice(0, 2, false);
            events.AddMsg(on, 144, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(1 + rng() % 126), 0,
                          rng() % 4 == 0 ? &attrs : nullptr);
            events.AddMsg(on + length, 128, static_cast<std::uint8_t>(key), 0, 0, nullptr);
            freeAt[static_cast<std::size_t>(key)] = on + length;
        }
        const TSoundingIndex index(events);
        TNoteMsgList plain, fast;
        for (std::int32_t t = 0; t < 6000; t += 1 + static_cast<std::int32_t>(rng() % 97)) {
            events.GetSoundingNotes(t, plain);
            index.NotesAt(t, fast);
            ASSERT_EQ(described(fast), described(plain)) << "tick " << t;
        }
    }
}

TEST(SoundingIndex, ANoteWithoutNoteOffSoundsToTheEnd)
{
    TMidiCounterColl events;
    events.AddMsg(10, 144, 60, 90);
    events.AddMsg(20, 144, 64, 90);
    events.AddMsg(30, 128, 64, 0);
    const TSoundingIndex index(events);
    TNoteMsgList notes;
    index.NotesAt(10, notes);
    EXPECT_TRUE(notes.Empty());
    index.NotesAt(25, notes);
    EXPECT_EQ(described(notes), (std::vector<std::string>{"60@10-0v90", "64@20-30v90"}));
    index.NotesAt(30, notes);
    EXPECT_EQ(described(notes), (std::vector<std::string>{"60@10-0v90"}));
}

// One layout call over all systems keeps one index of the part's notes;
// the systems come out as when each system builds its own.
TEST(SoundingIndex, OneLayoutOverAllSystemsLaysOutAsSystemBySystem)
{
    viewtest::Song song;
    TPart& p = song.part(2, 1, 24);
    for (int b = 1; b <= 24; ++b) {
        const std::int32_t at = song.bar(b);
        for (int e = 0; e < 4; ++e)
            viewtest::Song::note(p, at + e * 48, at + e * 48 + 44, 72 + (b + e) % 8);
        // Held over the bar line every third bar.
        viewtest::Song::note(p, at + 192, at + (b % 3 == 0 ? 500 : 370), 60 + b % 5);
    }
    song.layout().Fields.SetSingleRange(0, 24);
    viewtest::View once(song);
    once.flowAll();
    viewtest::View each(song);
    each.flowAll(nullptr, false);
    ASSERT_GT(once.systems.size(), 2u);
    EXPECT_EQ(viewtest::dumpView(once), viewtest::dumpView(each));
}

} // namespace test_sounding_index
} // namespace
