// Time code on the virtual clock: quarter-frame values and spacing for the
// four frame formats, drop-frame numbering, following incoming time code.
#include "sonarch_fixture.h"

namespace {
namespace test_sonarch_mtc {

using namespace snrtest;

TEST(SonarchTimeCode, DropFrameNumbering)
{
    struct { std::int64_t frame; TTimeCode tc; } cases[] = {
        {0, {0, 0, 0, 0}},       {1799, {0, 0, 59, 29}}, {1800, {0, 1, 0, 2}},
        {17981, {0, 9, 59, 29}}, {17982, {0, 10, 0, 0}}, {107892, {1, 0, 0, 0}}};
    for (auto c : cases) {
        EXPECT_EQ(frameToTimeCode(c.frame, TFrameFormat::Fps30Drop), c.tc) << c.frame;
        EXPECT_EQ(timeCodeToFrame(c.tc, TFrameFormat::Fps30Drop), c.frame) << c.frame;
    }
    EXPECT_EQ(frameToTimeCode(90000, TFrameFormat::Fps25), (TTimeCode{1, 0, 0, 0}));
    EXPECT_EQ(frameToTimeCode(24 * 61 + 5, TFrameFormat::Fps24), (TTimeCode{0, 1, 1, 5}));
}

TEST_F(EngineFixture, QuarterFramesHaveTheRightValuesAndSpacingInEveryFormat)
{
    struct {
        TFrameFormat format;
        int rate;          // rate code in piece 7
        std::int64_t num, den;
        TTimeCode first;   // the frame at the start position (60 s into the song)
    } cases[] = {
        {TFrameFormat::Fps24, 0, 24, 1, {0, 1, 0, 0}},
        {TFrameFormat::Fps25, 1, 25, 1, {0, 1, 0, 0}},
        {TFrameFormat::Fps30NonDrop, 3, 30, 1, {0, 1, 0, 0}},
        {TFrameFormat::Fps30Drop, 2, 30000, 1001, {0, 0, 59, 28}}, // 1798.2 frames in 60 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        capture->clear();
        auto l = std::make_unique<TPlayList>();
        l->Tempos = {{0, 120.0}};
        l->StartTick = 120 * 96; // one minute at 120 bpm
        l->EndTick = 200 * 96;
        engine->setTimeCode(c.format, 0, 1, 0);
        engine->sendTimeCode();
        EXPECT_TRUE(engine->timeCodeRunning());
        const std::int64_t t0 = clock->nowNs();
        engine->loadSong(std::move(l));
        engine->startPlayback();
        engine->advanceTo(t0 + 200 * kMs);
        engine->stop();
        const auto got = capture->messages();
        ASSERT_GE(got.size(), 17u);
        const std::uint8_t hr = std::uint8_t(c.rate << 5 | c.first.Hours);
        EXPECT_EQ(got[0].Bytes, bytes({0xF0, 0x7F, 0x7F, 1, 1, hr, c.first.Minutes, c.first.Seconds,
                                       c.first.Frames, 0xF7}));
        for (std::size_t k = 0; k + 1 < got.size(); ++k) {
            const auto& m = got[k + 1];
            EXPECT_EQ(m.Output, 1);
            ASSERT_EQ(m.Bytes.size(), 2u);
            EXPECT_EQ(m.Bytes[0], 0xF1);
            // k * den / (4 num) seconds after the start, rounded to the nanosecond.
            const std::int64_t want = t0 + (std::int64_t(k) * c.den * 1000000000 + 2 * c.num) / (4 * c.num);
            EXPECT_EQ(m.TimeNs, want) << k;
            EXPECT_EQ(m.Bytes[1] >> 4, int(k % 8)) << k;
        }
        // The second cycle names the frame two frames on.
        const TTimeCode second = frameToTimeCode(timeCodeToFrame(c.first, c.format) + 2, c.format);
        std::uint8_t nib[8];
        for (int p = 0; p < 8; ++p)
            nib[p] = got[std::size_t(9 + p)].Bytes[1] & 0x0F;
        EXPECT_EQ(nib[0] | (nib[1] << 4), second.Frames);
        EXPECT_EQ(nib[2] | (nib[3] << 4), second.Seconds);
        EXPECT_EQ(nib[4] | (nib[5] << 4), second.Minutes);
        EXPECT_EQ(nib[6] | ((nib[7] & 1) << 4), second.Hours);
        EXPECT_EQ(nib[7] >> 1, c.rate);
        // 200 ms hold this many quarter frames (the one at 200 ms included).
        const std::int64_t n = 200 * 4 * c.num / (1000 * c.den);
        EXPECT_EQ(std::int64_t(got.size()) - 1, n + 1);
    }
    engine->stopTimeCode();
    EXPECT_FALSE(engine->timeCodeRunning());
}

TEST_F(EngineFixture, FollowingTimeCodeStartsAndEndsPlayback)
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}};
    l->Tracks.resize(1);
    l->Tracks[0].Events = {{1000, 0x90, 60, 100, -1}, {1100, 0xB0, 1, 1, -1}};
    engine->loadSong(std::move(l));
    engine->setTimeCode(TFrameFormat::Fps25, 0, 1, 0);
    engine->followTimeCode();
    // From 00:00:04:00 at 25 frames (4 s = tick 800), quarter frames 10 ms
    // apart, each cycle of eight naming the frame two frames on.
    auto feed = [&](int k) {
        at(k * 10);
        const TTimeCode tc = frameToTimeCode(100 + 2 * (k / 8), TFrameFormat::Fps25);
        capture->inject(0, bytes({0xF1, quarterFrameData(tc, TFrameFormat::Fps25, k % 8)}));
    };
    for (int k = 0; k < 8; ++k)
        feed(k);
    EXPECT_EQ(engine->followedTimeCode(), (TTimeCode{0, 0, 4, 0}));
    EXPECT_TRUE(engine->playing());
    // Seven quarter frames (70 ms, 14 ticks) passed since the frame was named.
    EXPECT_EQ(engine->position(), 814);
    for (int k = 8; k <= 100; ++k)
        feed(k);
    EXPECT_EQ(engine->followedTimeCode(), (TTimeCode{0, 0, 4, 22}));
    at(70 + 186 * 5);
    ASSERT_EQ(capture->messages().size(), 1u);
    EXPECT_EQ(capture->messages()[0].TimeNs, (70 + 186 * 5) * kMs);
    // The time code stops: so does playback, with code 307.
    at(70 + 186 * 5 + 300);
    EXPECT_FALSE(engine->playing());
    auto c = codes();
    std::erase(c, 111); // the time code lights the activity lamps
    EXPECT_EQ(c, (std::vector<int>{307}));
}

TEST_F(EngineFixture, TimeCodeAfterARelocateCountsTheTempoSetBeforeTheFirstTempoPoint)
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{96, 250.0}}; // 5 ms a tick before 96 at the set 125 bpm, 2.5 ms after
    l->EndTick = 960;
    engine->setTempo(125.0);
    engine->setTimeCode(TFrameFormat::Fps25, 0, 1, 0);
    engine->sendTimeCode();
    engine->loadSong(std::move(l));
    engine->startPlayback();
    at(600); // past the tempo point
    capture->clear();
    engine->relocate(192, nullptr);
    // Tick 192 lies 96 * 5 ms + 96 * 2.5 ms = 720 ms into the song: frame 18.
    const auto got = capture->messages();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].Bytes, bytes({0xF0, 0x7F, 0x7F, 1, 1, 1 << 5, 0, 0, 18, 0xF7}));
}

TEST_F(EngineFixture, TimeCodeStartsAtTheRecordStartAfterTheCountIn)
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}}; // 5 ms a tick
    l->StartTick = 480;       // 2.4 s into the song: 00:00:02:10 at 25 frames
    l->RecordStart = 480;
    l->RecordEnd = 960;
    l->Metronome = TMetronomeSound{0, 9, 37, 100, 50, 1}; // one bar of 4/4: 1920 ms
    engine->setTimeCode(TFrameFormat::Fps25, 0, 1, 0);
    engine->sendTimeCode();
    engine->metronomeOn();
    ASSERT_EQ(engine->prepareRecording(std::move(l)), 0);
    const std::int64_t t0 = clock->nowNs();
    engine->startRecording();
    engine->advanceTo(t0 + 2100 * kMs);
    std::vector<TCapturedMessage> tc;
    for (const auto& m : capture->messages())
        if (m.Output == 1)
            tc.push_back(m);
    ASSERT_GE(tc.size(), 2u);
    EXPECT_EQ(tc[0].Bytes, bytes({0xF0, 0x7F, 0x7F, 1, 1, 1 << 5, 0, 2, 10, 0xF7}));
    EXPECT_EQ(tc[1].TimeNs, t0 + 1920 * kMs);
    EXPECT_EQ(tc[1].Bytes, bytes({0xF1, 0x0A}));
}

} // namespace test_sonarch_mtc
} // namespace
