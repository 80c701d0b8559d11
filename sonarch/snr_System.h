#pragma once
// The engine as the program runs it: the real clock, the built-in General
// MIDI synth as output port 0 ("General Midi"), then the ports of the ALSA
// sequencer where the system has one.

#include <memory>

#include "sonarch/snr_Engine.h"
#include "sonarch/snr_Fluidsynth.h"

namespace snr {

[[nodiscard]] std::unique_ptr<TSonarchEngine> createSystemEngine(
    const TFluidSynthBackend::TOptions& synth = TFluidSynthBackend::TOptions{});

} // namespace snr
