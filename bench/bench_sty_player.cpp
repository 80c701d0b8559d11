// The Yamaha style player: how late the real timer sends the events of a
// generated eight-channel style at 120 bpm (every send against its ideal
// time: the start plus its tick at the tempo), and how long the scan and the
// table index of a 1 MB style take.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_Midi.h"
#include "sonarch/snr_Clock.h"
#include "styles/u_CASM.h"
#include "styles/u_StyEngine.h"

namespace {

using ByteVec = std::vector<std::uint8_t>;

// Appends v high byte first, as the chunk lengths of a MIDI file need: 0x00000102 becomes 00 00 01
// 02.
void benchPut32(ByteVec& b, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> s));
}

// Sections of bars of sixteenths on channels 8-15, each channel its own
// key, with a controller now and then; channel c routed to output c.
ByteVec benchStyle(int barsPerSection)
{
    ByteVec track;
    auto ev = [&](std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
        AppendVarLen(track, delta);
        track.insert(track.end(), bytes);
    };
    // A marker adds no time, so it falls on the tick the track has reached so far. Its length is
    // written as a single byte, which holds for texts under 128 characters; the longest here has
    // 10.
    auto marker = [&](const std::string& text) {
        AppendVarLen(track, 0);
        track.insert(track.end(), {0xFF, 0x06, static_cast<std::uint8_t>(text.size())});
        track.insert(track.end(), text.begin(), text.end());
    };
    marker("SETUP");
    for (const char* section : {"Main A", "Fill In AA", "Main B", "Fill In BB"}) {
        marker(section);
        for (int step = 0; step < barsPerSection * 16; ++step) {
            for (int c = 8; c < 16; ++c) {
                const auto key = static_cast<std::uint8_t>(36 + c * 3 + step % 5);
                ev(0, {static_cast<std::uint8_t>(0x90 | c), key, 90});
            }
            if (step % 4 == 0)
                ev(0, {0xB8, 7, 100});
            for (int c = 8; c < 16; ++c) {
                const auto key = static_cast<std::uint8_t>(36 + c * 3 + step % 5);
                // Only the first note-off carries the 24 ticks of a sixteenth (96 a quarter in the
                // header below); the other seven follow at delta 0, so all eight keys end together
                // and the next step starts on that same tick. The key is computed as for the
                // note-on above, which keeps each off paired with its on.
                ev(c == 8 ? 24 : 0, {static_cast<std::uint8_t>(0x80 | c), key, 0});
            }
        }
    }
    ev(0, {0xFF, 0x2F, 0x00});
    ByteVec b{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    benchPut32(b, static_cast<std::uint32_t>(track.size()));
    b.insert(b.end(), track.begin(), track.end());
    TCASM_CtabList tables;
    for (int section : {0, 2, 4, 6})
        for (int c = 8; c < 16; ++c) {
            auto t = std::make_unique<TCtab_Data>();
            t->Section = static_cast<std::uint8_t>(section);
            t->Bytes[0] = static_cast<std::uint8_t>(c);
            t->Bytes[9] = static_cast<std::uint8_t>(c);
            t->Bytes[20] = 1; // NTR fixed, NTT bypass: sent as they are
            t->Bytes[24] = 127;
            tables.Add(std::move(t));
        }
    // The tables go behind the track as a chunk of their own, so the track length written above
    // does not count them.
    TMemoryStream s;
    WriteCasmChunk(tables, s);
    b.insert(b.end(), s.Bytes().begin(), s.Bytes().end());
    return b;
}

// Records how late each message is instead of passing it on. State, StartNs and NsPerTick must be
// set before Play, because Send reads them from the first message on. At 120 bpm and 96 ticks a
// quarter a tick lasts about 5.208 ms, so tick 24 is due 125 ms after StartNs. A send ahead of its
// time gives a negative value.
struct TLatenessOutput : TStyOutput {
    const StyPlayerState* State = nullptr;
    std::int64_t StartNs = 0;
    double NsPerTick = 0;
    std::vector<std::int64_t> Late;
    snr::TRealClock Clock;
    void Send(std::uint8_t, std::uint8_t, std::uint8_t) override
    {
        const auto ideal = StartNs + static_cast<std::int64_t>(double(State->TickTotal) * NsPerTick);
        Late.push_back(Clock.nowNs() - ideal);
    }
};

void BM_StyleSendLateness(benchmark::State& state)
{
    const ByteVec bytes = benchStyle(8);
    for (auto _ : state) {
        TStyRealTimer timer;
        TStyPlayer player(timer);
        TLatenessOutput out;
        // Room for 1,048,576 values up front, so that growing the vector does not delay a send
        // being measured.
        out.Late.reserve(1 << 20);
        player.Load(bytes);
        player.SetTempo(120);
        player.With([&](StyPlayerState& st) {
            st.Output = &out;
            out.State = &st;
            out.NsPerTick = 60e9 / 120.0 / st.Resolution;
        });
        out.StartNs = out.Clock.nowNs() + 1000000; // the first timer fires 1 ms after Play
        player.Play();
        std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
        player.Stop();
        std::vector<std::int64_t> late = out.Late;
        std::sort(late.begin(), late.end());
        auto pct = [&](double p) {
            return late.empty() ? 0.0 : double(late[std::size_t(p * double(late.size() - 1))]) / 1000.0;
        };
        state.counters["sends"] = double(late.size());
        state.counters["p50_us"] = pct(0.50);
        state.counters["p99_us"] = pct(0.99);
        state.counters["max_us"] = late.empty() ? 0.0 : double(late.back()) / 1000.0;
        state.counters["min_us"] = late.empty() ? 0.0 : double(late.front()) / 1000.0;
    }
}
// One iteration, as a further one would overwrite the counters; real time, as the benchmark thread
// sleeps through nearly the whole run and uses little CPU time.
BENCHMARK(BM_StyleSendLateness)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_StyleScanAndIndex(benchmark::State& state)
{
    ByteVec bytes = benchStyle(1);
    int bars = 1;
    // The bars per section go 1, 4, 6, 8 and so on, with the whole style built anew each time,
    // until it reaches 1,000,000 bytes.
    while (bytes.size() < 1000000)
        bytes = benchStyle(++bars * 2);
    StyPlayerState st;
    st.Bytes = bytes;
    st.HasStream = true;
    for (auto _ : state) {
        ScanStyle(st);
        ReadCasmSection(st);
        benchmark::DoNotOptimize(st.TableCount);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_StyleScanAndIndex)->Unit(benchmark::kMillisecond);

} // namespace

