// The pattern player on its real timer and worker thread while the
// interface thread refills buffers on the player's messages, changes the
// tempo (restart) and stops as fast as it can: the thread sanitizer
// (scripts/tsan) must see no race between the timer, the worker and the
// interface thread, and nothing may be sent once the worker has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <tuple>

#include "accompaniment/u_PlayBaseUtils.h"
#include "accompaniment/u_PlayThread.h"
#include "styles/u_StyEngine.h"

namespace {
namespace test_play_stress {

struct Queue : TPlayPoster {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::tuple<unsigned, std::intptr_t, std::intptr_t>> q;
    void Post(unsigned msg, std::intptr_t w, std::intptr_t l) override
    {
        {
            std::lock_guard lock(m);
            q.emplace_back(msg, w, l);
        }
        cv.notify_all();
    }
    bool take(std::tuple<unsigned, std::intptr_t, std::intptr_t>& out)
    {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, std::chrono::milliseconds(500), [&] { return !q.empty(); }))
            return false;
        out = q.front();
        q.pop_front();
        return true;
    }
};

struct Counting : TPlaySender {
    std::atomic<int> Sent{0};
    void SendShort(int, std::uint32_t) override { Sent.fetch_add(1, std::memory_order_relaxed); }
};

// A dense buffer: five tracks of notes every millisecond for 30 ms, then a
// switch record; the clock runs from base.
std::int64_t fillDense(TPatternPlayer& player, int index, std::int64_t base)
{
    TPlayBytes b;
    int pos = 0;
    for (int ms = 0; ms < 30; ++ms) {
        for (int t = 1; t <= 5; ++t)
            WriteMidiRecord(b, pos, static_cast<std::uint32_t>(base + ms), ms % 2 ? 0 : 90,
                            static_cast<std::uint8_t>(36 + t), 0x90, static_cast<std::uint8_t>(t), 0, ms);
        if (ms % 10 == 0)
            WritePositionRecord(b, pos, static_cast<std::uint32_t>(base + ms), ms);
    }
    WriteSwitchRecord(b, pos, static_cast<std::uint32_t>(base + 30), 30);
    std::copy(b.begin(), b.begin() + pos, player.Buffer(index));
    player.MarkFilled(index);
    return base + 30;
}

TEST(PlayStress, RefillRestartAndStopAcrossThreads)
{
    TStyRealTimer timer;
    Counting out;
    Queue queue;
    TPatternPlayer player(timer, out, queue);
    std::mt19937 rng(68);
    for (int round = 0; round < 12; ++round) {
        player.ResetPlayBuffers();
        std::int64_t t = player.NowMs() + 2;
        for (int i = 0; i < 3; ++i)
            t = fillDense(player, i, t);
        player.Start();
        bool ended = false;
        int refills = 0;
        const int stopAfter = 2 + static_cast<int>(rng() % 6);
        while (!ended) {
            std::tuple<unsigned, std::intptr_t, std::intptr_t> m;
            if (!queue.take(m)) {
                player.RequestStop();
                continue;
            }
            const auto [msg, w, l] = m;
            if (msg == playmsg::Notify && w == playmsg::Refill) {
                t = fillDense(player, static_cast<int>(l), std::max(t, player.NowMs()));
                if (++refills == stopAfter) {
                    player.SetPlayTempo(100 + refills, 96);
                    player.RequestStop(round % 2 == 1);
                }
            } else if (msg == playmsg::Notify &&
                       (w == playmsg::Stopped || w == playmsg::Restart || w == playmsg::NoTimer)) {
                ended = true;
            }
        }
        player.Join();
        const int sent = out.Sent.load();
        // The worker has killed the timer: nothing more goes out.
        timer.Cancel();
        EXPECT_EQ(out.Sent.load(), sent);
        std::lock_guard lock(queue.m);
        queue.q.clear();
    }
    EXPECT_GT(out.Sent.load(), 0);
}

} // namespace test_play_stress
} // namespace
