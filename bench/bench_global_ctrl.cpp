// The global track window's figures: a full repaint of 64 mixer strips
// (target under 16 ms), the meters' decay while 64 tracks play (target
// under 0.5 ms a tick) and a drawn tempo curve of 2,000 points thinned and
// applied with its undo record (target under 5 ms).
#include <benchmark/benchmark.h>

#include "bench/bench_offscreen.h"
#include "model/u_TrackHeader.h"
#include "sequencer/k_Mixer.h"
#include "sequencer/u_GlobalCtrl.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

class TQuietHost : public TMixerHost {
public:
    void TrackCommand(int, int, bool) override {}
    void RelocateAndTrackCommand(int, int) override {}
    void CommitControllerValue(int, int, int) override {}
    void SnapshotTrackHeader(int) override {}
    [[nodiscard]] const TInstrLib* MixerLibrary() const override { return nullptr; }
};

// A song whose 64 tracks are all in use, with values on every knob.
std::unique_ptr<TTapeSong> fullSong()
{
    auto s = std::make_unique<TTapeSong>("Bench");
    for (int t = 1; t <= 64; ++t) {
        TTrackHeader& h = s->Track(t);
        h.Setup("Track", 2, static_cast<std::uint8_t>(t % 16), 0, 100, 0, nullptr, true);
        h.CurrentVolume = static_cast<std::uint8_t>(t * 2);
        for (auto& m : h.MixerStates)
            m.Value = static_cast<std::uint8_t>(t);
    }
    return s;
}

// A mixer 64 strips wide on the song.
struct TBenchMixer {
    std::unique_ptr<TTapeSong> Song = fullSong();
    TQuietHost Host;
    TMixerWin Mixer{nullptr, Host};
    TBenchMixer()
    {
        Mixer.SetStripBounds(0, 0, 64 * 40, 420);
        Mixer.SetSong(Song.get());
    }
};

void BM_MixerRepaint64Strips(benchmark::State& state)
{
    TBenchMixer bench;
    TMixerWin& mixer = bench.Mixer;
    for (auto _ : state)
        mixer.RedrawStrips();
    state.counters["strips"] = mixer.VisibleStrips();
}
BENCHMARK(BM_MixerRepaint64Strips)->Unit(benchmark::kMillisecond);

void BM_MixerDecayMeters64Tracks(benchmark::State& state)
{
    TBenchMixer bench;
    TMixerWin& mixer = bench.Mixer;
    int tick = 0;
    for (auto _ : state) {
        // Every fifth tick each track plays a note again.
        if (tick++ % 5 == 0)
            for (int t = 1; t <= 64; ++t)
                mixer.RaiseTrackMeter(t, 100 + t % 27);
        mixer.DecayMeters();
    }
}
BENCHMARK(BM_MixerDecayMeters64Tracks)->Unit(benchmark::kMicrosecond);

void BM_TempoCurve2000Points(benchmark::State& state)
{
    TTapeSong song("Bench");
    std::vector<globalctrl::TDrawnPoint> points;
    for (int i = 0; i < 2000; ++i)
        points.push_back({i, 60 + (i * 7) % 150});
    std::size_t kept = 0;
    for (auto _ : state) {
        const auto entries = globalctrl::ThinTempoCurve(points, 0, 1.0, 4.0);
        kept = entries.size();
        auto record = TTapeControl::ApplyTempoList(song, 1, entries);
        benchmark::DoNotOptimize(record);
    }
    state.counters["entries"] = static_cast<double>(kept);
}
BENCHMARK(BM_TempoCurve2000Points)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
