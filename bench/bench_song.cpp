// The song on the main road: a generated song of 64 tracks, 6,400 parts and
// 1,000,000 events. Every view, file and the engine binding walk it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "song/u_SongPlayList.h"
#include "song/u_TapeO.h"
#include "bench/song_generator.h"

namespace {

TTapeSong& sharedSong()
{
    static std::unique_ptr<TTapeSong> s = makeSong();
    return *s;
}

// Every track's merged scan over its parts from tick 0 to the end.
void BM_MergedEventScan(benchmark::State& state)
{
    TTapeSong& s = sharedSong();
    std::int64_t steps = 0;
    for (auto _ : state) {
        steps = 0;
        for (const auto& t : s.Tracks) {
            if (!t->HasEventsFrom(0))
                continue;
            do
                ++steps;
            while (t->NextEventTick());
        }
        benchmark::DoNotOptimize(steps);
    }
    state.counters["event_ticks"] = static_cast<double>(steps);
}
BENCHMARK(BM_MergedEventScan)->Unit(benchmark::kMillisecond);

// 96 to 480 ticks per quarter over the whole song (each run on a fresh song).
void BM_SetResolution(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto s = makeSong();
        state.ResumeTiming();
        s->SetResolution(480);
        benchmark::DoNotOptimize(s->Track(64).Parts.Last()->EndTick);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetResolution)->Iterations(3)->Unit(benchmark::kMillisecond);

// The deep copy an undo record takes of a 100,000-event part.
void BM_PartCopy(benchmark::State& state)
{
    TPart p("big", 0, 2000000, 0, 2, 100, 0);
    for (std::int32_t tick = 0; tick < 50000 * 8; tick += 8) {
        const auto key = static_cast<std::uint8_t>(48 + (tick / 8) % 24);
        p.NoteList.AddMsg(tick, 144, key, 100);
        p.NoteList.AddMsg(tick + 6, 128, key, 0);
    }
    for (auto _ : state) {
        auto c = TPart::CreateCopy(p);
        benchmark::DoNotOptimize(c.get());
    }
}
BENCHMARK(BM_PartCopy)->Unit(benchmark::kMillisecond);

// The mixer's values of all 64 tracks at a tick in the middle of the song.
void BM_UpdateMixerValues(benchmark::State& state)
{
    TTapeSong& s = sharedSong();
    TInstrLib lib("bench.lbr", 3);
    auto d = std::make_unique<TOutDevice>("General Midi", 0, devtype::GeneralMidi, false);
    d->AddFamily("Piano", 1, famkind::Instruments).Family->FamEntries->Add(
        std::make_unique<TInstrument>("acoustic Grand Piano", 0, 0, 0, 0));
    std::unique_ptr<TDevice> dev = std::move(d);
    lib.AddDevice(dev);
    const std::int32_t middle = 50 * BarsPerPart * 384 + 100;
    for (auto _ : state) {
        s.UpdateMixerValues(lib, middle);
        benchmark::DoNotOptimize(s.Track(64).CurrentVolume);
    }
}
BENCHMARK(BM_UpdateMixerValues)->Unit(benchmark::kMicrosecond);

// The range copy of every copy command: 8 bars in the middle of the song
// over all 64 tracks (two parts of each track overlap the range).
void BM_CopyToTapeClip(benchmark::State& state)
{
    TTapeSong& s = sharedSong();
    TTapeClip clip(SongTrackCount);
    const std::int32_t firstBar = 50 * BarsPerPart - 1;
    std::int64_t events = 0;
    for (auto _ : state) {
        s.CopyToTapeClip(firstBar, 8, clip, false, 0);
        benchmark::DoNotOptimize(clip.Length);
    }
    for (const auto& c : clip.PartClips)
        events += c->NoteList.Count() + c->CtrlList.Count();
    state.counters["clip_ticks"] = static_cast<double>(events);
}
BENCHMARK(BM_CopyToTapeClip)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- song files

// A folder of its own for the files of the file benchmarks.
class BenchFolder {
public:
    BenchFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tessil_bench_XXXXXX").string();
        if (::mkdtemp(tmpl.data()))
            m_path = tmpl;
    }
    ~BenchFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    [[nodiscard]] std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

BenchFolder& benchFolder()
{
    static BenchFolder f;
    return f;
}

void reportFileSize(benchmark::State& state, const std::string& path)
{
    std::error_code ec;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1e6;
}

// Saving the whole song and opening it again, each through the file: the
// binary form (targets under 0.5 s each way) and the tagged text form
// (targets under 3 s each way). Saves go through the temporary file and its
// rename; loads check every field on the way.
void saveSong(TTapeSong& s, const std::string& path, bool text)
{
    if (text)
        SaveSongAsText(path, s, 0);
    else
        SaveSongBinary(path, SongBinaryVersion, s);
}

void BM_SaveSong(benchmark::State& state, bool text)
{
    TTapeSong& s = sharedSong();
    const std::string path = benchFolder().file(text ? "save_text.tsn" : "save.tsn");
    for (auto _ : state)
        saveSong(s, path, text);
    reportFileSize(state, path);
}
BENCHMARK_CAPTURE(BM_SaveSong, binary, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SaveSong, text, true)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadSong(benchmark::State& state, bool text)
{
    const std::string path = benchFolder().file(text ? "load_text.tsn" : "load.tsn");
    saveSong(sharedSong(), path, text);
    for (auto _ : state) {
        TSongLoad load;
        auto song = LoadSongFile(path, false, load);
        if (!song)
            state.SkipWithError(load.Error.c_str());
        benchmark::DoNotOptimize(song.get());
    }
    reportFileSize(state, path);
}
BENCHMARK_CAPTURE(BM_LoadSong, binary, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LoadSong, text, true)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The engine's play list of the whole song, as loading playback builds it.
void BM_BuildPlayList(benchmark::State& state)
{
    TTapeSong& s = sharedSong();
    s.PlayParams.TrackCount = SongTrackCount;
    s.PlayParams.GlobalCtrls = &s.GlobalCtrlColl;
    s.PlayParams.Meters = s.TaktArtList.get();
    std::size_t events = 0;
    for (auto _ : state) {
        auto list = BuildPlayList(s);
        events = 0;
        for (const auto& t : list->Tracks)
            events += t.Events.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_BuildPlayList)->Unit(benchmark::kMillisecond);

// An edit while playing: one note added to a song of 20,000 events, and the
// play list built again.
void BM_RebuildPlayListAfterEdit(benchmark::State& state)
{
    auto s = makeSong(2, 20000);
    s->PlayParams.TrackCount = SongTrackCount;
    s->PlayParams.GlobalCtrls = &s->GlobalCtrlColl;
    s->PlayParams.Meters = s->TaktArtList.get();
    TPart& part = *s->Track(5).Parts[1];
    std::uint8_t key = 0;
    for (auto _ : state) {
        key = static_cast<std::uint8_t>((key + 1) % 128);
        part.NoteList.AddMsg(100, 144, key, 90);
        auto list = BuildPlayList(*s);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_RebuildPlayListAfterEdit)->Unit(benchmark::kMicrosecond);
