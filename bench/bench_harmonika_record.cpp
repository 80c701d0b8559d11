// A layout filled from a take of 65,535 events (target under 10 ms) and a
// full repaint of the accordion keyboard display with names (target under
// 16 ms).
#include "tests/editing/song_test_support.h"

#include "bench/bench_offscreen.h"

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "accordion/K_HarmonicaScreen.h"
#include "accordion/zor_Harmonica.h"
#include "midi_setup/D_HarmonikaRecord.h"

namespace {

// Button presses on the three channels: on with the row code, off (status
// 128) with the button number, 65,535 events in all.
std::vector<std::uint8_t> accordionTake()
{
    std::vector<std::uint8_t> block;
    // Appends one eight-byte event: three bytes in use and five zeros. Sizes are therefore divided
    // by 8 to count events.
    auto event = [&block](std::uint8_t status, std::uint8_t key, std::uint8_t value) {
        block.insert(block.end(), {status, key, value, 0, 0, 0, 0, 0});
    };
    // A pair is added only while two more events fit. The loop stops at 65,534 events, or 32,767
    // pairs, and the single event after it makes 65,535.
    for (int i = 0; block.size() / 8 + 2 <= 65535; ++i) {
        const auto channel = static_cast<std::uint8_t>(i % 3);
        const auto key = static_cast<std::uint8_t>(40 + i % 60);
        const auto code = static_cast<std::uint8_t>(channel == 0 ? 91 + i % 10 : 93 + i % 4);
        // Channel 0 is reached only when i is a multiple of 3, so its buttons are just 14, 17, 20,
        // 23 and 26; the other two channels run through 1 to 20.
        const auto button = static_cast<std::uint8_t>(channel == 0 ? 14 + i % 15 : 1 + i % 20);
        event(static_cast<std::uint8_t>(0x90 + channel), key, code);
        event(static_cast<std::uint8_t>(0x80 + channel), key, button);
    }
    event(0x90, 60, 99);
    return block;
}

void BM_TakeRecording(benchmark::State& state)
{
    MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
    HarmonicaLibrary = std::make_unique<THarmonicaLibrary>();
    songtest::TOrdinalLink link;
    link.Notes = accordionTake();
    // Declared after link and so destroyed before it; the scope never holds a pointer to a dead
    // link.
    songtest::TLinkScope scope(&link);
    THarmonikaRecordDlg d;
    d.RecordLayoutBtnClick();
    for (auto _ : state) {
        // A new layout for each iteration, so no take is read into one that an earlier iteration
        // filled.
        THarmonicaLayout layout("New 3");
        benchmark::DoNotOptimize(d.TakeRecording(layout));
        // Emptied each time so the list cannot grow with the number of iterations; the clearing is
        // part of the measured time.
        link.Calls.clear();
    }
    state.counters["events"] = static_cast<double>(link.Notes.size() / 8);
    HarmonicaLibrary.reset();
    MainSettings.reset();
}
BENCHMARK(BM_TakeRecording)->Unit(benchmark::kMillisecond);

void BM_KeyboardRepaintWithNames(benchmark::State& state)
{
    THarmonicaLayout layout("Steirische");
    layout.nDiskantRow = 5;
    for (int r = 1; r <= 5; ++r)
        for (int j = 1; j <= 16; ++j) {
            // Druck runs from 50 (row 1, button 1) to 69 (row 5, button 16), and Zug is two higher
            // throughout.
            layout.Druck[r][j] = 48 + j + r;
            layout.Zug[r][j] = 50 + j + r;
        }
    layout.nBass[1] = layout.nBass[2] = 20;
    THarmonicaScreen screen;
    screen.resize(440, 480);
    screen.ShowNames = true;
    // The screen gets a pointer, so layout is declared first and outlives it.
    screen.SetLayout(&layout, true);
    for (auto _ : state)
        screen.PaintTo(screen.GetCanvas());
}
BENCHMARK(BM_KeyboardRepaintWithNames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
