// The pattern player's send lateness on the real clock: a dense five-track
// loop (sixteenths on every track, a position record every 100 ms) played
// for 20 seconds with the interface thread refilling buffers on the
// player's messages. Reports the 50th, 99th percentile and the worst
// lateness of the sends in microseconds. A second benchmark gives the
// machine's floor: the lateness of a bare thread of the same priority that
// only sleeps to the same kind of deadlines, over the same 20 seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <time.h>
#include <vector>

#include "accompaniment/u_PlayBaseUtils.h"
#include "accompaniment/u_PlayThread.h"
#include "sonarch/snr_Clock.h"
#include "styles/u_StyEngine.h"

namespace {

struct LatenessSender : TPlaySender {
    snr::TRealClock clock;
    std::vector<std::int64_t> SentNs;
    void SendShort(int, std::uint32_t) override { SentNs.push_back(clock.nowNs()); }
};

struct RefillQueue : TPlayPoster {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::pair<std::intptr_t, std::intptr_t>> q;
    void Post(unsigned msg, std::intptr_t w, std::intptr_t l) override
    {
        if (msg != playmsg::Notify)
            return;
        {
            std::lock_guard lock(m);
            q.emplace_back(w, l);
        }
        cv.notify_all();
    }
};

// About 600 ms of the loop from ms: five tracks, a sixteenth (62 ms at
// 120 bpm) each, offset by a millisecond per track; due times go to dues.
std::int64_t fillLoop(TPatternPlayer& player, int index, std::int64_t from, std::vector<std::int64_t>& dues)
{
    TPlayBytes b;
    int pos = 0;
    std::int64_t ms = from;
    for (; ms < from + 600; ++ms) {
        for (int t = 1; t <= 5; ++t)
            if ((ms - t) % 62 == 0) {
                WriteMidiRecord(b, pos, static_cast<std::uint32_t>(ms), 90, static_cast<std::uint8_t>(35 + t), 0x90,
                                static_cast<std::uint8_t>(t), 0, 0);
                dues.push_back(ms);
            }
        if (ms % 100 == 0)
            WritePositionRecord(b, pos, static_cast<std::uint32_t>(ms), 0);
    }
    WriteSwitchRecord(b, pos, static_cast<std::uint32_t>(ms), 0);
    std::copy(b.begin(), b.begin() + pos, player.Buffer(index));
    player.MarkFilled(index);
    return ms;
}

void BM_PatternPlayerSendLateness(benchmark::State& state)
{
    for (auto _ : state) {
        TStyRealTimer timer;
        LatenessSender sender;
        RefillQueue queue;
        std::vector<std::int64_t> dues;
        // The sends are stored without growing the list on the timer's thread.
        sender.SentNs.reserve(4096);
        TPatternPlayer player(timer, sender, queue);
        player.ResetPlayBuffers();
        std::int64_t t = player.NowMs() + 50;
        const std::int64_t end = t + 20000;
        for (int i = 0; i < 3; ++i)
            t = fillLoop(player, i, t, dues);
        player.Start();
        for (bool stopped = false; !stopped;) {
            std::unique_lock lock(queue.m);
            queue.cv.wait(lock, [&] { return !queue.q.empty(); });
            const auto [w, l] = queue.q.front();
            queue.q.pop_front();
            lock.unlock();
            if (w == playmsg::Refill) {
                if (t < end)
                    t = fillLoop(player, static_cast<int>(l), t, dues);
                else
                    player.RequestStop();
            } else {
                stopped = w != playmsg::Position;
            }
        }
        player.Join();
        std::vector<double> lateUs;
        const std::size_t n = std::min(sender.SentNs.size(), dues.size());
        for (std::size_t i = 0; i < n; ++i)
            lateUs.push_back(static_cast<double>(sender.SentNs[i] - dues[i] * 1000000) / 1000.0);
        std::sort(lateUs.begin(), lateUs.end());
        if (!lateUs.empty()) {
            state.counters["sends"] = static_cast<double>(lateUs.size());
            state.counters["p50_us"] = lateUs[lateUs.size() / 2];
            state.counters["p99_us"] = lateUs[lateUs.size() * 99 / 100];
            state.counters["max_us"] = lateUs.back();
        }
    }
}
BENCHMARK(BM_PatternPlayerSendLateness)->Iterations(1)->Unit(benchmark::kSecond);

void BM_DeadlineThreadWakeLateness(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> lateUs;
        std::thread sleeper([&lateUs] {
            snr::RaiseDeadlineThread();
            const snr::TRealClock clock;
            // A sixteenth's worth of sleeps (13 ms) for 20 seconds.
            std::int64_t deadline = clock.nowNs() / 1000000 * 1000000;
            for (int i = 0; i < 1550; ++i) {
                deadline += 13 * 1000000;
                const timespec at{static_cast<time_t>(deadline / 1000000000), static_cast<long>(deadline % 1000000000)};
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
                lateUs.push_back(static_cast<double>(clock.nowNs() - deadline) / 1000.0);
            }
        });
        sleeper.join();
        std::sort(lateUs.begin(), lateUs.end());
        state.counters["wakes"] = static_cast<double>(lateUs.size());
        state.counters["p50_us"] = lateUs[lateUs.size() / 2];
        state.counters["p99_us"] = lateUs[lateUs.size() * 99 / 100];
        state.counters["max_us"] = lateUs.back();
    }
}
BENCHMARK(BM_DeadlineThreadWakeLateness)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
