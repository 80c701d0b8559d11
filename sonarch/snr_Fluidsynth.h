#pragma once
// The built-in General MIDI synth: one output port, "General Midi", played by
// FluidSynth with the General MIDI sound font, so a machine without MIDI
// hardware plays sound. When no sound device can be opened it falls back to
// a silent audio driver that renders to nowhere, so the port still works
// (tests and machines without audio).

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sonarch/snr_Backend.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

namespace snr {

inline constexpr const char* kGeneralMidiPortName = "General Midi";
inline constexpr const char* kGeneralMidiSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

class TFluidSynthBackend final : public TMidiBackend {
public:
    struct TOptions {
        std::string SoundFont = kGeneralMidiSoundFont;
        // Empty: the system's default sound output, else the silent driver.
        // "silent": the silent driver at once.
        std::string AudioDriver;
        // Load a preset's samples when it is first selected: a quick start,
        // but the first note of each sound waits for its samples. Off for
        // playing, where a note must never wait.
        bool LoadOnDemand = false;
        // Load the sound font on a thread of its own, so that opening the
        // port returns at once; messages sent meanwhile wait for the synth.
        // The load begins with beginLoading() (or the first waitReady()).
        bool LoadInBackground = false;
    };

    TFluidSynthBackend();
    explicit TFluidSynthBackend(TOptions options);
    ~TFluidSynthBackend() override;

    [[nodiscard]] std::vector<TPortInfo> outputs() override;
    [[nodiscard]] std::vector<TPortInfo> inputs() override { return {}; }
    // Starts the synth on first use: sound font and audio driver (with
    // LoadInBackground on the loader thread, returning at once).
    bool openOutput(int output) override;
    void closeAll() override;
    void send(int output, const std::uint8_t* data, std::size_t size) override;
    bool listen(int, bool) override { return false; }
    void setInputHandler(TInputFn) override {}

    void beginLoading() override;
    bool ready() override;
    void waitReady() override;
    // The synth's sound goes nowhere: no audio driver could be opened.
    bool silent() override;

    // For the set-up dialogs and tests.
    [[nodiscard]] bool soundFontLoaded() const;
    [[nodiscard]] std::string audioDriverName() const;
    [[nodiscard]] int activeVoices() const;
    [[nodiscard]] int program(int channel) const;

private:
    // Loads the synth and installs it: under m_startMutex, or on the loader
    // thread while m_loading keeps every other start out.
    bool start();
    void stopSynth();
    // Keeps a message sent while the synth loads (m_mutex held); nothing is
    // allocated: what does not fit the reserved room is dropped.
    void keepPending(const std::uint8_t* data, std::size_t size);
    // Sends one message to the installed synth (m_mutex held).
    void play(const std::uint8_t* data, std::size_t size);

    TOptions m_options;
    std::mutex m_startMutex; // one start at a time
    mutable std::mutex m_mutex; // the synth's state; send() takes it
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_audio_driver_t* m_driver = nullptr;
    bool m_fontLoaded = false;
    bool m_open = false;
    std::string m_driverName;
    std::thread m_loader;
    bool m_loading = false; // the loader runs (m_mutex)
    bool m_loadBegun = false, m_abandoned = false;
    std::condition_variable m_loaded, m_mayLoad;
    std::vector<std::uint8_t> m_pendingBytes; // messages kept while loading
    std::vector<std::uint32_t> m_pendingSizes;
};

} // namespace snr
