// Timing of the MIDI engine on the real clock: a 60-second play list of
// 5,000 events a second goes to the capture backend; reported are the
// median, the 99th percentile and the maximum of (actual - scheduled) send
// time, and the CPU time the process used meanwhile, in percent of one core.
// Beside it the bare timer floor of the machine in the same run, and how
// long after a stop the last note-off of the sounding notes goes out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <ctime>
#include <thread>

#include <pthread.h>

#include "sonarch/snr_Capture.h"
#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"

using namespace snr;

namespace {

std::int64_t cpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// An engine on the real clock sending to one open capture port.
struct TRig {
    explicit TRig(int ticksPerQuarter)
    {
        engine.addBackend(capture);
        engine.setResolution(ticksPerQuarter);
        TPortSet outs;
        outs.set(0);
        engine.openPorts(outs, TPortSet{}, -1);
    }
    std::shared_ptr<TRealClock> clock = std::make_shared<TRealClock>();
    std::shared_ptr<TCaptureBackend> capture = std::make_shared<TCaptureBackend>(*clock, 1, 0);
    TSonarchEngine engine{clock};
};

void BM_PlaybackTiming(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    constexpr int kPerSecond = 5000;
    // 3000 ticks a quarter at 100 bpm: 0.2 ms a tick, one event on every tick.
    constexpr int kTpq = 3000;
    constexpr std::int64_t kTickNs = 200000;
    const int count = seconds * kPerSecond;

    for (auto _ : state) {
        TRig rig(kTpq);
        auto& clock = rig.clock;
        auto& capture = rig.capture;
        TSonarchEngine& engine = rig.engine;
        capture->setTimesOnly(true);

        auto list = std::make_unique<TPlayList>();
        list->Tempos = {{0, 100.0}};
        list->Tracks.resize(4);
        for (int i = 0; i < count; ++i) {
            auto& tr = list->Tracks[std::size_t(i % 4)];
            const auto key = std::uint8_t(36 + (i / 8) % 48); // on, then off of the same key
            tr.Events.push_back({i, std::uint8_t((i / 4) % 2 ? 0x80 : 0x90), key, 90, -1});
        }
        list->EndTick = count;
        engine.loadSong(std::move(list));

        const std::int64_t cpu0 = cpuNs();
        const std::int64_t t0 = clock->nowNs(); // at or before the engine's start
        engine.startPlayback();
        while (engine.playing())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::int64_t wall = clock->nowNs() - t0;
        const std::int64_t cpu = cpuNs() - cpu0;

        const auto times = capture->times();
        std::vector<std::int64_t> dev;
        dev.reserve(times.size());
        for (std::size_t k = 0; k < times.size(); ++k)
            dev.push_back(times[k] - (t0 + std::int64_t(k) * kTickNs));
        if (getenv("SNR_BENCH_DEBUG"))
            for (std::size_t k = 0; k < dev.size(); ++k)
                if (dev[k] > 500000)
                    fprintf(stderr, "event %zu late by %lld us\n", k, (long long)(dev[k] / 1000));
        std::sort(dev.begin(), dev.end());
        auto pct = [&](double p) { return dev.empty() ? 0.0 : double(dev[std::size_t(p * double(dev.size() - 1))]); };
        state.counters["events"] = double(times.size());
        state.counters["p50_us"] = pct(0.50) / 1000.0;
        state.counters["p99_us"] = pct(0.99) / 1000.0;
        state.counters["max_us"] = dev.empty() ? 0.0 : double(dev.back()) / 1000.0;
        state.counters["min_us"] = dev.empty() ? 0.0 : double(dev.front()) / 1000.0;
        state.counters["cpu_pct"] = 100.0 * double(cpu) / double(wall);
    }
}

// The machine's own floor: a thread that only sleeps to absolute deadlines
// on the monotonic clock, 0.6 ms apart (the engine's wake-up rate for this
// stream), with the same priority request. Its lateness and CPU time tell
// how much of the figures above is the machine rather than the engine.
void BM_TimerBaseline(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    constexpr std::int64_t kStepNs = 600000;
    for (auto _ : state) {
        std::vector<std::int64_t> dev;
        std::int64_t cpu = 0, wall = 0;
        std::thread t([&] {
            RaiseDeadlineThread();
            TRealClock clock;
            const std::int64_t n = std::int64_t(seconds) * 1000000000 / kStepNs;
            dev.reserve(std::size_t(n));
            const std::int64_t cpu0 = cpuNs();
            const std::int64_t t0 = clock.nowNs();
            for (std::int64_t k = 1; k <= n; ++k) {
                const std::int64_t d = t0 + k * kStepNs;
                timespec ts{time_t(d / 1000000000), long(d % 1000000000)};
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
                dev.push_back(clock.nowNs() - d);
            }
            wall = clock.nowNs() - t0;
            cpu = cpuNs() - cpu0;
        });
        t.join();
        std::sort(dev.begin(), dev.end());
        state.counters["p50_us"] = double(dev[dev.size() / 2]) / 1000.0;
        state.counters["p99_us"] = double(dev[std::size_t(0.99 * double(dev.size() - 1))]) / 1000.0;
        state.counters["max_us"] = double(dev.back()) / 1000.0;
        state.counters["cpu_pct"] = 100.0 * double(cpu) / double(wall);
    }
}

// Stops while 64 notes sound on a running player: the time from the call to
// the last note-off, worst and 99th percentile over many stops.
void BM_NoteOffAfterStop(benchmark::State& state)
{
    const int stops = int(state.range(0));
    for (auto _ : state) {
        TRig rig(960);
        auto& clock = rig.clock;
        auto& capture = rig.capture;
        TSonarchEngine& engine = rig.engine;
        std::vector<std::int64_t> delays;
        delays.reserve(std::size_t(stops));
        for (int n = 0; n < stops; ++n) {
            auto list = std::make_unique<TPlayList>();
            list->Tempos = {{0, 120.0}};
            list->Tracks.resize(1);
            for (int k = 0; k < 64; ++k)
                list->Tracks[0].Events.push_back({k % 8, 0x90, std::uint8_t(36 + k), 90, -1});
            for (int t = 8; t < 9600; t += 8) // the player stays busy meanwhile
                list->Tracks[0].Events.push_back({t, 0xB0, 1, std::uint8_t(t % 128), -1});
            list->EndTick = 9600;
            engine.relocate(0, std::move(list));
            capture->clear();
            engine.startPlayback();
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + n % 7));
            const std::int64_t t0 = clock->nowNs();
            engine.stop();
            std::int64_t last = t0;
            int offs = 0;
            for (const auto& m : capture->messages())
                if ((m.Bytes[0] & 0xF0) == 0x80) {
                    last = std::max(last, m.TimeNs);
                    ++offs;
                }
            if (offs == 64)
                delays.push_back(last - t0);
        }
        std::sort(delays.begin(), delays.end());
        state.counters["stops"] = double(delays.size());
        state.counters["p99_us"] =
            delays.empty() ? 0.0 : double(delays[std::size_t(0.99 * double(delays.size() - 1))]) / 1000.0;
        state.counters["max_us"] = delays.empty() ? 0.0 : double(delays.back()) / 1000.0;
    }
}

} // namespace

BENCHMARK(BM_NoteOffAfterStop)->Arg(300)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TimerBaseline)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PlaybackTiming)->Arg(60)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
