// The built-in General MIDI synth port, on the silent audio driver (no sound
// hardware needed).
#include <gtest/gtest.h>

#include <filesystem>

#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"
#include "sonarch/snr_Fluidsynth.h"
#include "sonarch/snr_System.h"

namespace {
namespace test_sonarch_synth {

using namespace snr;

TEST(SonarchSynth, GeneralMidiPortPlaysThroughTheSilentDriver)
{
    if (!std::filesystem::exists(kGeneralMidiSoundFont))
        GTEST_SKIP() << "the General MIDI sound font " << kGeneralMidiSoundFont << " is not installed";
    auto clock = std::make_shared<TVirtualClock>();
    TSonarchEngine engine(clock);
    // An audio driver that does not exist: the synth falls back to the silent one.
    auto synth = std::make_shared<TFluidSynthBackend>(TFluidSynthBackend::TOptions{kGeneralMidiSoundFont, "no-such-driver", true});
    engine.addBackend(synth);
    const auto ports = engine.outputPorts();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].Name, "General Midi");
    EXPECT_EQ(ports[0].Kind, TPortKind::Synth);
    TPortSet outs;
    outs.set(0);
    engine.openPorts(outs, TPortSet{}, -1);
    EXPECT_TRUE(synth->soundFontLoaded());
    EXPECT_EQ(synth->audioDriverName(), "silent");

    engine.sendSound(TSoundSelect{0, 1, -1, -1, 40}, 2);
    EXPECT_EQ(synth->program(2), 40);
    engine.sendShort(0, 0x92, 60, 100);
    EXPECT_GT(synth->activeVoices(), 0);
    engine.silenceDevices({{0, TStopAction::SystemReset}});
    EXPECT_EQ(synth->program(2), 0);
}

TEST(SonarchSynth, MissingSoundFontLeavesAWorkingSilentPort)
{
    TFluidSynthBackend synth(TFluidSynthBackend::TOptions{"/nonexistent/none.sf2", "silent"});
    ASSERT_TRUE(synth.openOutput(0));
    EXPECT_FALSE(synth.soundFontLoaded());
    const std::uint8_t on[3] = {0x90, 60, 100};
    synth.send(0, on, 3);
    EXPECT_EQ(synth.activeVoices(), 0);
    EXPECT_FALSE(synth.openOutput(1));
}

TEST(SonarchSynth, SystemEngineOffersGeneralMidiAsPortZero)
{
    auto engine = createSystemEngine(TFluidSynthBackend::TOptions{kGeneralMidiSoundFont, "silent", true});
    const auto ports = engine->outputPorts();
    ASSERT_FALSE(ports.empty());
    EXPECT_EQ(ports[0].Name, "General Midi");
    for (std::size_t i = 1; i < ports.size(); ++i)
        EXPECT_NE(ports[i].Kind, TPortKind::Synth); // the rest are sequencer ports
}

// Loading in the background: the port opens at once and the load waits to
// be begun; what is sent meanwhile is played when the synth is ready, and
// the engine reports when its outputs sound and that they sound into nothing.
TEST(SonarchSynth, TheSoundFontLoadsInTheBackgroundAndKeepsWhatWasSent)
{
    if (!std::filesystem::exists(kGeneralMidiSoundFont))
        GTEST_SKIP() << "the General MIDI sound font " << kGeneralMidiSoundFont << " is not installed";
    auto clock = std::make_shared<TVirtualClock>();
    TSonarchEngine engine(clock);
    TFluidSynthBackend::TOptions options{kGeneralMidiSoundFont, "silent", true};
    options.LoadInBackground = true;
    auto synth = std::make_shared<TFluidSynthBackend>(options);
    engine.addBackend(synth);
    TPortSet outs;
    outs.set(0);
    engine.openPorts(outs, TPortSet{}, -1);
    EXPECT_FALSE(engine.outputsReady());
    EXPECT_FALSE(synth->soundFontLoaded());
    engine.sendSound(TSoundSelect{0, 1, -1, -1, 40}, 2);
    engine.sendSound(TSoundSelect{0, 1, -1, -1, 19}, 3);
    engine.beginLoadingOutputs();
    engine.waitOutputsReady();
    EXPECT_TRUE(engine.outputsReady());
    EXPECT_TRUE(synth->soundFontLoaded());
    EXPECT_EQ(synth->program(2), 40);
    EXPECT_EQ(synth->program(3), 19);
    EXPECT_TRUE(engine.outputsSilent());
    engine.sendShort(0, 0x92, 60, 100);
    EXPECT_GT(synth->activeVoices(), 0);
}

// A synth whose load was never begun ends at once, without loading.
TEST(SonarchSynth, AnUnbegunBackgroundLoadIsDroppedAtTheEnd)
{
    TFluidSynthBackend::TOptions options{kGeneralMidiSoundFont, "silent", true};
    options.LoadInBackground = true;
    auto synth = std::make_unique<TFluidSynthBackend>(options);
    ASSERT_TRUE(synth->openOutput(0));
    EXPECT_FALSE(synth->ready());
    const std::uint8_t on[3] = {0x90, 60, 100};
    synth->send(0, on, 3); // kept, never played
    synth.reset();
}

} // namespace test_sonarch_synth
} // namespace
