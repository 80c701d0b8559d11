// The style player on its real timer while the interface thread plays,
// jumps, changes chords and tempo and stops as fast as it can: nothing may
// be sent after Stop has returned, and the thread sanitizer (scripts/tsan)
// must see no race between the timer's callbacks and the buttons.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "styles/u_StyEngine.h"
#include "sty_test_style.h"

namespace {
namespace test_sty_stress {

using namespace stytest;

struct TCounting : TStyOutput {
    std::atomic<int> Sent{0};
    void Send(std::uint8_t, std::uint8_t, std::uint8_t) override { Sent.fetch_add(1, std::memory_order_relaxed); }
};

ByteVec fastStyle()
{
    TTrack t;
    t.marker(0, "SETUP");
    for (const char* name : {"Main A", "Fill In AA", "Ending A", "Main B", "Fill In BB", "Ending B", "Fill In BA"}) {
        t.marker(0, name);
        for (int step = 0; step < 16; ++step)
            for (int c = 8; c < 15; ++c)
                t.on(0, c, 48 + step % 12).off(c == 14 ? 1 : 0, c, 48 + step % 12);
    }
    t.end();
    TCASM_CtabList tables;
    for (int section : {0, 4})
        for (int c = 8; c < 15; ++c)
            tables.Add(table(section, c, c + 1, 0, (c - 8) % 4));
    return style(t, tables);
}

TEST(StyStress, PlayJumpChordTempoAndStop)
{
    const ByteVec bytes = fastStyle();
    TStyRealTimer timer;
    TCounting out;
    TStyPlayer player(timer);
    std::atomic<int> ended{0};
    player.OnEnded = [&] { ended.fetch_add(1); };
    player.Load(bytes);
    player.SetTempo(240);
    player.With([&](StyPlayerState& st) { st.Output = &out; });
    std::mt19937 rng(69);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < until) {
        player.Play();
        for (int i = 0; i < 20; ++i) {
            switch (rng() % 4) {
            case 0: player.SelectSection(static_cast<int>(rng() % 7)); break;
            case 1: player.SetChord(static_cast<std::uint8_t>(rng() % 12), static_cast<std::uint8_t>(rng() % 4), true); break;
            case 2: player.SetTempo(60 + double(rng() % 180)); break;
            default: break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        }
        player.Stop();
        const int after = out.Sent.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        EXPECT_EQ(out.Sent.load(), after) << "sent after Stop in round " << rounds;
        ++rounds;
    }
    EXPECT_GT(rounds, 10);
    EXPECT_GT(out.Sent.load(), 0);
}

} // namespace test_sty_stress
} // namespace
