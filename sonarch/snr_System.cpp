/*
 * Builds an engine on the real clock and adds its backends in a fixed order, the FluidSynth one
 * first and ALSA only when it reports ok.
 */
#include "sonarch/snr_System.h"

#include "sonarch/snr_Alsa.h"
#include "sonarch/snr_Clock.h"

namespace snr {

std::unique_ptr<TSonarchEngine> createSystemEngine(const TFluidSynthBackend::TOptions& synth)
{
    auto engine = std::make_unique<TSonarchEngine>(std::make_shared<TRealClock>());
    engine->addBackend(std::make_shared<TFluidSynthBackend>(synth));
    auto alsa = std::make_shared<TAlsaBackend>("Tessil");
    if (alsa->ok())
        engine->addBackend(alsa);
    return engine;
}

} // namespace snr
