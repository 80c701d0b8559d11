#pragma once
// The built-in General MIDI synth: one output port, "General Midi", played by
// FluidSynth with the General MIDI sound font, so a machine without MIDI
// hardware plays sound. When no sound device can be opened it falls back to
// a silent audio driver that renders to nowhere, so the port still works
// (tests and machines without audio).

#include <mutex>
#include <string>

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
    };

    TFluidSynthBackend();
    explicit TFluidSynthBackend(TOptions options);
    ~TFluidSynthBackend() override;

    [[nodiscard]] std::vector<TPortInfo> outputs() override;
    [[nodiscard]] std::vector<TPortInfo> inputs() override { return {}; }
    // Starts the synth on first use: sound font and audio driver.
    bool openOutput(int output) override;
    void closeAll() override;
    void send(int output, const std::uint8_t* data, std::size_t size) override;
    bool listen(int, bool) override { return false; }
    void setInputHandler(TInputFn) override {}

    // For the set-up dialogs and tests.
    [[nodiscard]] bool soundFontLoaded() const;
    [[nodiscard]] std::string audioDriverName() const;
    [[nodiscard]] int activeVoices() const;
    [[nodiscard]] int program(int channel) const;

private:
    // Loads the synth and installs it; called with m_startMutex only.
    bool start();
    void stopSynth();

    TOptions m_options;
    std::mutex m_startMutex; // one start at a time
    mutable std::mutex m_mutex; // the synth's state; send() takes it
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_audio_driver_t* m_driver = nullptr;
    bool m_fontLoaded = false;
    bool m_open = false;
    std::string m_driverName;
};

} // namespace snr
