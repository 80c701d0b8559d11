// The player's steady state allocates nothing: messages posted while playing
// reuse the engine's buffers. Counts the allocations of this thread while a
// flag is set.
#include "sonarch_fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
thread_local bool g_counting = false;
thread_local long g_allocations = 0;
thread_local long g_frees = 0;
} // namespace

// Replaced as a pair (malloc and free). The sanitizer build keeps its own
// allocator (it pairs allocations made before ours), and skips the count.
#if !defined(__SANITIZE_ADDRESS__)
#define SNR_COUNT_ALLOCATIONS 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n)
{
    if (g_counting)
        ++g_allocations;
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
    long reports = 0;
    engine.setNotifyTarget([&reports](std::uint32_t, std::uint32_t w, std::int32_t) { reports += (w & 0xFFFF) == 131; });

    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}};
    l->Tracks.resize(1);
    for (int t = 0; t < 960; t += 4)
        l->Tracks[0].Events.push_back({t, 0xB0, 7, std::uint8_t(t % 128), -1});
    l->EndTick = 960;
    engine.loadSong(std::move(l));
    engine.startPlayback();
    engine.advanceTo(1000 * kMs); // tick 200: warmed up
    const long before = reports;
    g_counting = true;
    engine.advanceTo(4000 * kMs); // tick 800
    g_counting = false;
    EXPECT_EQ(reports - before, 150);
    EXPECT_EQ(g_allocations, 0);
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
