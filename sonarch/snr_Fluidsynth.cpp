#include "sonarch/snr_Fluidsynth.h"

#include <cstdarg>

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

namespace snr {

namespace {

// The synth's own messages would go to stderr; the program writes no log.
void quietLog(int, const char*, void*) {}

// The sound library prints why an audio device cannot be opened, at every
// start on a machine without one; the engine reports silent outputs instead.
void quietAlsaLog(const char*, int, const char*, int, const char*, ...) {}

void silenceFluidLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, quietLog, nullptr);
        snd_lib_error_set_handler(quietAlsaLog);
    });
}

} // namespace

TFluidSynthBackend::TFluidSynthBackend() : TFluidSynthBackend(TOptions{}) {}

// Room for what the program sends while the sound font loads: the sounds
// and controllers of every channel of a library, with room to spare.
constexpr std::size_t kPendingBytes = 64 * 1024, kPendingMessages = 8192;

TFluidSynthBackend::TFluidSynthBackend(TOptions options) : m_options(std::move(options))
{
    // The libraries' log handlers are process-wide: set here, on the thread
    // that builds the engine, before any backend runs, not by the loader.
    silenceFluidLog();
    if (m_options.LoadInBackground) {
        m_pendingBytes.reserve(kPendingBytes);
        m_pendingSizes.reserve(kPendingMessages);
    }
}

TFluidSynthBackend::~TFluidSynthBackend()
{
    {
        // A load not begun yet is not begun for nothing.
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_mayLoad.notify_all();
    }
    if (m_loader.joinable())
        m_loader.join();
    std::lock_guard lock(m_mutex);
    stopSynth();
}

std::vector<TPortInfo> TFluidSynthBackend::outputs()
{
    return {TPortInfo{kGeneralMidiPortName, TPortKind::Synth}};
}

bool TFluidSynthBackend::start()
{
    // Built without m_mutex, which send() takes on the player thread:
    // loading the sound font takes long.
    silenceFluidLog();
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    std::string driverName;
    if (!settings)
        return false;
    fluid_settings_setint(settings, "synth.midi-channels", 16);
    // The General MIDI font is large: do not pin it in memory.
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", m_options.LoadOnDemand ? 1 : 0);
    // Quick answers to notes: small audio buffers.
    fluid_settings_setint(settings, "audio.period-size", 256);
    fluid_settings_setint(settings, "audio.periods", 2);
    synth = new_fluid_synth(settings);
    if (!synth) {
        delete_fluid_settings(settings);
        return false;
    }
    const bool fontLoaded = fluid_synth_sfload(synth, m_options.SoundFont.c_str(), 1) != FLUID_FAILED;

    if (m_options.AudioDriver != "silent") {
        if (!m_options.AudioDriver.empty())
            fluid_settings_setstr(settings, "audio.driver", m_options.AudioDriver.c_str());
        driver = new_fluid_audio_driver(settings, synth);
        if (driver) {
            char* name = nullptr;
            if (fluid_settings_dupstr(settings, "audio.driver", &name) == FLUID_OK && name) {
                driverName = name;
                fluid_free(name);
            }
        }
    }
    if (!driver) {
        // No sound device: render in real time into nothing, so voices still
        // run their course and end.
        fluid_settings_setstr(settings, "audio.driver", "file");
        fluid_settings_setstr(settings, "audio.file.name", "/dev/null");
        fluid_settings_setstr(settings, "audio.file.type", "raw");
        driver = new_fluid_audio_driver(settings, synth);
        driverName = driver ? "silent" : "none";
    }
    std::lock_guard lock(m_mutex);
    m_settings = settings;
    m_synth = synth;
    m_driver = driver;
    m_fontLoaded = fontLoaded;
    m_driverName = std::move(driverName);
    // What was sent while loading sounds now, in its order.
    std::size_t at = 0;
    for (const std::uint32_t size : m_pendingSizes) {
        if (m_open)
            play(m_pendingBytes.data() + at, size);
        at += size;
    }
    m_pendingBytes.clear();
    m_pendingSizes.clear();
    m_loading = false;
    m_loaded.notify_all();
    return true;
}

void TFluidSynthBackend::stopSynth()
{
    if (m_driver)
        delete_fluid_audio_driver(m_driver);
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
    m_driver = nullptr;
    m_synth = nullptr;
    m_settings = nullptr;
    m_fontLoaded = false;
    m_driverName.clear();
}

bool TFluidSynthBackend::openOutput(int output)
{
    if (output != 0)
        return false;
    std::lock_guard starting(m_startMutex);
    bool started;
    {
        std::lock_guard lock(m_mutex);
        started = m_synth != nullptr || m_loading;
        if (!started && m_options.LoadInBackground)
            m_loading = true;
    }
    if (!started && m_options.LoadInBackground) {
        if (m_loader.joinable())
            m_loader.join(); // an earlier load that failed
        m_loader = std::thread([this] {
            {
                std::unique_lock lock(m_mutex);
                m_mayLoad.wait(lock, [this] { return m_loadBegun || m_abandoned; });
                if (m_abandoned) {
                    m_loading = false;
                    m_loaded.notify_all();
                    return;
                }
            }
            if (start())
                return;
            std::lock_guard lock(m_mutex);
            m_pendingBytes.clear();
            m_pendingSizes.clear();
            m_loading = false;
            m_loaded.notify_all();
        });
    } else if (!started && !start()) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_open = true;
    return true;
}

void TFluidSynthBackend::beginLoading()
{
    std::lock_guard lock(m_mutex);
    m_loadBegun = true;
    m_mayLoad.notify_all();
}

bool TFluidSynthBackend::ready()
{
    std::lock_guard lock(m_mutex);
    return !m_loading;
}

void TFluidSynthBackend::waitReady()
{
    std::unique_lock lock(m_mutex);
    m_loadBegun = true;
    m_mayLoad.notify_all();
    m_loaded.wait(lock, [this] { return !m_loading; });
}

bool TFluidSynthBackend::silent()
{
    std::lock_guard lock(m_mutex);
    return m_synth && (m_driverName == "silent" || m_driverName == "none");
}

void TFluidSynthBackend::keepPending(const std::uint8_t* data, std::size_t size)
{
    if (m_pendingSizes.size() >= m_pendingSizes.capacity() ||
        m_pendingBytes.size() + size > m_pendingBytes.capacity())
        return;
    m_pendingBytes.insert(m_pendingBytes.end(), data, data + size);
    m_pendingSizes.push_back(static_cast<std::uint32_t>(size));
}

void TFluidSynthBackend::closeAll()
{
    std::lock_guard lock(m_mutex);
    // The synth stays loaded (loading the sound font takes long); closing
    // only silences it.
    if (m_synth)
        fluid_synth_all_sounds_off(m_synth, -1);
    m_open = false;
}

void TFluidSynthBackend::send(int output, const std::uint8_t* data, std::size_t size)
{
    std::lock_guard lock(m_mutex);
    if (output != 0 || !m_open || size == 0)
        return;
    if (!m_synth) {
        if (m_loading)
            keepPending(data, size);
        return;
    }
    play(data, size);
}

void TFluidSynthBackend::play(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t s = data[0];
    const int ch = s & 0x0F;
    const int d1 = size > 1 ? data[1] & 0x7F : 0;
    const int d2 = size > 2 ? data[2] & 0x7F : 0;
    switch (s & 0xF0) {
    case 0x80: fluid_synth_noteoff(m_synth, ch, d1); return;
    case 0x90:
        if (d2 == 0)
            fluid_synth_noteoff(m_synth, ch, d1);
        else
            fluid_synth_noteon(m_synth, ch, d1, d2);
        return;
    case 0xA0: fluid_synth_key_pressure(m_synth, ch, d1, d2); return;
    case 0xB0: fluid_synth_cc(m_synth, ch, d1, d2); return;
    case 0xC0: fluid_synth_program_change(m_synth, ch, d1); return;
    case 0xD0: fluid_synth_channel_pressure(m_synth, ch, d1); return;
    case 0xE0: fluid_synth_pitch_bend(m_synth, ch, d1 | (d2 << 7)); return;
    default: break;
    }
    if (s == 0xF0 && size >= 3 && data[size - 1] == 0xF7)
        fluid_synth_sysex(m_synth, reinterpret_cast<const char*>(data + 1), int(size - 2), nullptr, nullptr,
                          nullptr, 0);
    else if (s == 0xFF)
        fluid_synth_system_reset(m_synth);
}

bool TFluidSynthBackend::soundFontLoaded() const
{
    std::lock_guard lock(m_mutex);
    return m_fontLoaded;
}

std::string TFluidSynthBackend::audioDriverName() const
{
    std::lock_guard lock(m_mutex);
    return m_driverName;
}

int TFluidSynthBackend::activeVoices() const
{
    std::lock_guard lock(m_mutex);
    return m_synth ? fluid_synth_get_active_voice_count(m_synth) : 0;
}

int TFluidSynthBackend::program(int channel) const
{
    std::lock_guard lock(m_mutex);
    int font = 0, bank = 0, prog = -1;
    if (m_synth)
        fluid_synth_get_program(m_synth, channel, &font, &bank, &prog);
    return prog;
}

} // namespace snr
