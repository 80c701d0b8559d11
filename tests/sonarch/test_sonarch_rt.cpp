// The player's steady state allocates nothing and runs no program code:
// messages it posts wait in the engine's fixed ring and reach the program's
// callbacks elsewhere. Counts the allocations of this thread while a flag is
// set, and those of the real player thread (the thread that sends).
#include "sonarch_fixture.h"

#include <alsa/asoundlib.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "sonarch/snr_Alsa.h"

namespace {
thread_local bool g_counting = false;
thread_local long g_allocations = 0;
thread_local long g_frees = 0;
// The real clock's player thread, as the probe backend saw it send.
std::atomic<std::thread::id> g_player{};
std::atomic<bool> g_countPlayer{false};
std::atomic<long> g_playerAllocations{0};

[[maybe_unused]] void countAllocation()
{
    if (g_counting)
        ++g_allocations;
    if (g_countPlayer.load(std::memory_order_relaxed) && std::this_thread::get_id() == g_player.load())
        g_playerAllocations.fetch_add(1);
}
} // namespace

// Replaced as a pair (malloc and free). The sanitizer build keeps its own
// allocator (it pairs allocations made before ours), and skips the count.
#if !defined(__SANITIZE_ADDRESS__)
#define SNR_COUNT_ALLOCATIONS 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n)
{
    countAllocation();
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    if (g_counting && p)
        ++g_frees;
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    if (g_counting && p)
        ++g_frees;
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

using namespace snrtest;

namespace {

// 240 changes of a reported controller (volume), one every 4 ticks, at 125
// beats a minute.
std::unique_ptr<TPlayList> reportedControllers()
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}};
    l->Tracks.resize(1);
    for (int t = 0; t < 960; t += 4)
        l->Tracks[0].Events.push_back({t, 0xB0, 7, std::uint8_t(t % 128), -1});
    l->EndTick = 960;
    return l;
}

// An engine on the virtual clock with one captured output port open.
struct OnePortRig {
    OnePortRig()
    {
        engine.addBackend(capture);
        engine.setResolution(96);
        TPortSet outs;
        outs.set(0);
        engine.openPorts(outs, TPortSet{}, -1);
    }
    std::shared_ptr<TVirtualClock> clock = std::make_shared<TVirtualClock>();
    TSonarchEngine engine{clock};
    std::shared_ptr<TCaptureBackend> capture = std::make_shared<TCaptureBackend>(*clock, 1, 0);
};

} // namespace

TEST(SonarchRealTime, PlayingWithReportsAllocatesNothingOnceRunning)
{
#if !defined(SNR_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocations are not counted in the sanitizer build";
#endif
    OnePortRig rig;
    TSonarchEngine& engine = rig.engine;
    auto& capture = rig.capture;
    capture->setTimesOnly(true);
    // A callback that owns what it captures: copying it would allocate.
    auto reports = std::make_shared<long>(0);
    engine.setNotifyTarget([reports](std::uint32_t, std::uint32_t w, std::int32_t) { *reports += (w & 0xFFFF) == 131; });

    engine.loadSong(reportedControllers());
    engine.startPlayback();
    engine.advanceTo(1000 * kMs); // tick 200: warmed up
    const long before = *reports;
    g_counting = true;
    engine.advanceTo(4000 * kMs); // tick 800
    g_counting = false;
    EXPECT_EQ(*reports - before, 150);
    EXPECT_EQ(g_allocations, 0);
}

TEST(SonarchRealTime, RecordingInputAllocatesNothing)
{
#if !defined(SNR_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocations are not counted in the sanitizer build";
#endif
    auto clock = std::make_shared<TVirtualClock>();
    TSonarchEngine engine{clock};
    auto capture = std::make_shared<TCaptureBackend>(*clock, 1, 1);
    engine.addBackend(capture);
    engine.setResolution(96);
    TPortSet outs;
    outs.set(0);
    engine.openPorts(outs, TPortSet{}, 0);
    auto list = std::make_unique<TPlayList>();
    list->Tempos = {{0, 120.0}};
    list->RecordStart = 0;
    ASSERT_EQ(engine.prepareRecording(std::move(list)), 0);
    engine.startRecording();
    // The room for the take was allocated by the preparation: a take far
    // beyond 65535 events lands without an allocation.
    constexpr int n = 100000;
    std::vector<std::vector<std::uint8_t>> input;
    input.reserve(n);
    for (int i = 0; i < n; ++i)
        input.push_back({std::uint8_t(i % 2 ? 0x80 : 0x90), std::uint8_t(i % 128), 64});
    g_counting = true;
    for (auto& m : input)
        capture->inject(0, std::move(m));
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    EXPECT_EQ(engine.recordedNotes().size(), std::size_t(n));
    engine.stop();
    // The messages handed in were freed here: not the engine's doing, and
    // not for the counts of the tests after this one.
    g_frees = 0;
    g_allocations = 0;
}

TEST(SonarchRealTime, TheListReplacedWhilePlayingIsNotFreedByThePlayer)
{
#if !defined(SNR_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocations are not counted in the sanitizer build";
#endif
    OnePortRig rig;
    TSonarchEngine& engine = rig.engine;
    auto& capture = rig.capture;
    capture->setTimesOnly(true);
    auto makeList = [] {
        auto l = std::make_unique<TPlayList>();
        l->Tempos = {{0, 125.0}};
        l->Tracks.resize(8);
        for (auto& tr : l->Tracks)
            for (int t = 0; t < 960; t += 4)
                tr.Events.push_back({t, 0xB0, 1, std::uint8_t(t % 128), -1});
        l->EndTick = 960;
        return l;
    };
    engine.loadSong(makeList());
    engine.startPlayback();
    engine.advanceTo(1000 * kMs);
    engine.loadSong(makeList()); // an edit while playing
    // The player takes the new list on its next pass; the old one is freed
    // later by a call from the program, not on the player's time.
    g_counting = true;
    engine.advanceTo(1100 * kMs);
    g_counting = false;
    EXPECT_EQ(g_frees, 0);
    EXPECT_EQ(g_allocations, 0);
    EXPECT_TRUE(engine.playing());
}

TEST(SonarchRealTime, AnEditWhileNotesSoundAllocatesNothingOnThePlayer)
{
#if !defined(SNR_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocations are not counted in the sanitizer build";
#endif
    OnePortRig rig;
    TSonarchEngine& engine = rig.engine;
    auto& capture = rig.capture;
    auto makeList = [] {
        auto l = std::make_unique<TPlayList>();
        l->Tempos = {{0, 125.0}};
        l->Tracks.resize(1);
        for (int k = 0; k < 8; ++k) {
            l->Tracks[0].Events.push_back({0, 0x90, std::uint8_t(60 + k), 100, -1});
            l->Tracks[0].Events.push_back({900, 0x80, std::uint8_t(60 + k), 0, -1});
        }
        l->EndTick = 960;
        return l;
    };
    engine.loadSong(makeList());
    engine.startPlayback();
    engine.advanceTo(100 * kMs);
    engine.loadSong(makeList()); // the first edit sizes the player's work space
    engine.advanceTo(200 * kMs);
    engine.loadSong(makeList());
    const std::size_t sent = capture->messages().size();
    g_counting = true;
    engine.advanceTo(300 * kMs);
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    EXPECT_EQ(capture->messages().size(), sent); // the notes sound on to their note-offs
}

namespace {

// One output port that notes which thread sends, and counts.
class TProbeBackend final : public TMidiBackend {
public:
    std::vector<TPortInfo> outputs() override { return {{"Probe", TPortKind::Capture, 0}}; }
    std::vector<TPortInfo> inputs() override { return {}; }
    bool openOutput(int) override { return true; }
    void closeAll() override {}
    void send(int, const std::uint8_t*, std::size_t) override
    {
        g_player.store(std::this_thread::get_id());
        Sent.fetch_add(1);
    }
    bool listen(int, bool) override { return false; }
    void setInputHandler(TInputFn) override {}
    std::atomic<int> Sent{0};
};

} // namespace

TEST(SonarchRealTime, ThePlayerThreadPostsWithoutAllocatingOrRunningTheCallback)
{
#if !defined(SNR_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocations are not counted in the sanitizer build";
#endif
    auto clock = std::make_shared<TRealClock>();
    auto probe = std::make_shared<TProbeBackend>();
    TSonarchEngine engine(clock);
    engine.addBackend(probe);
    engine.setResolution(960);
    TPortSet outs;
    outs.set(0);
    engine.openPorts(outs, TPortSet{}, -1);
    // A heavy callback: it owns a shared object and allocates on every call.
    std::atomic<int> reports{0};
    std::atomic<bool> onPlayer{false};
    auto owned = std::make_shared<std::vector<int>>(16, 0);
    engine.setNotifyTarget([owned, &reports, &onPlayer](std::uint32_t, std::uint32_t w, std::int32_t) {
        auto scratch = std::make_shared<std::vector<int>>(*owned);
        if (std::this_thread::get_id() == g_player.load())
            onPlayer = true;
        reports += (w & 0xFFFF) == 131 && !scratch->empty();
    });
    engine.loadSong(reportedControllers()); // 0.5 ms a tick at 960 ticks a quarter
    // Counted from the first message on (the probe names the player's
    // thread when it sends), to the end of playing.
    g_player.store(std::thread::id{});
    g_countPlayer = true;
    engine.startPlayback();
    const bool ended = waitUntilStopped(engine);
    g_countPlayer = false;
    ASSERT_TRUE(ended);
    ASSERT_TRUE(waitUntil([&] { return reports.load() >= 240; }));
    EXPECT_EQ(probe->Sent.load(), 240);
    EXPECT_EQ(reports.load(), 240);
    EXPECT_FALSE(onPlayer.load());
    EXPECT_EQ(g_playerAllocations.load(), 0);
}

namespace {

// Takes the events the ALSA backend would hand to the sequencer, into
// space made beforehand.
class TQuietOutput final : public TAlsaOutput {
public:
    int output(snd_seq_event_t&) override
    {
        ++Count;
        return 0;
    }
    int Count = 0;
};

} // namespace

TEST(SonarchRealTime, AlsaSendingAllocatesNothing)
{
#if !defined(SNR_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocations are not counted in the sanitizer build";
#endif
    TQuietOutput out;
    TAlsaBackend alsa(out);
    ASSERT_TRUE(alsa.openOutput(0x1400));
    std::vector<std::uint8_t> sysex(5000, 0x11);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    const std::uint8_t note[3] = {0x90, 60, 100};
    g_counting = true;
    alsa.send(0x1400, note, 3);
    alsa.send(0x1400, sysex.data(), sysex.size());
    g_counting = false;
    EXPECT_EQ(out.Count, 1 + 20);
    EXPECT_EQ(g_allocations, 0);
}

TEST(SonarchRealTime, TheFirstBigChordAndEditAllocateNothing)
{
#if !defined(SNR_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocations are not counted in the sanitizer build";
#endif
    // No warming up: the first chord of 48 keys with the metronome clicking,
    // and an edit taken while it sounds, on a freshly made engine.
    OnePortRig rig;
    rig.capture->setTimesOnly(true);
    auto chord = [] {
        auto l = std::make_unique<TPlayList>();
        l->Tempos = {{0, 125.0}};
        l->Tracks.resize(1);
        for (int k = 30; k < 78; ++k) {
            l->Tracks[0].Events.push_back({0, 0x90, std::uint8_t(k), 90, -1});
            l->Tracks[0].Events.push_back({200, 0x80, std::uint8_t(k), 0, -1});
        }
        l->EndTick = 400;
        return l;
    };
    rig.engine.metronomeOn();
    rig.engine.loadSong(chord());
    rig.engine.startPlayback();
    g_counting = true;
    rig.engine.advanceTo(100 * kMs);
    g_counting = false;
    rig.engine.loadSong(chord()); // made here; taken by the player below
    g_counting = true;
    rig.engine.advanceTo(3000 * kMs);
    g_counting = false;
    EXPECT_FALSE(rig.engine.playing());
    EXPECT_EQ(rig.capture->times().size(), 48u * 2 + 5 * 2); // and five clicks
    EXPECT_EQ(g_allocations, 0);
}
