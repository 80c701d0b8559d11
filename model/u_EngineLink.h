#pragma once
// The seam between the instrument library and the MIDI engine: the calls of
// the engine that the library, its devices and the instrument globals make,
// named and numbered after the engine's ordinals, and the system's MIDI port
// list. The program installs one link at start-up (the engine binding);
// tests install a recording fake. Without a link nothing is sent and the
// port list is empty.
//
// The engine knows nothing of the library classes: the calls that name a
// sound or a controller pass it already flattened (port, channel, bytes).

#include <cstdint>
#include <string>
#include <vector>

#include "sonarch/snr_Types.h"

class TTapeSong;

// The engine's port set (bit n for port n), status set (bit s - 128 for the
// status byte s) and sound select (ordinal 120) are the ones the library
// hands over.
using snr::TPortSet;
using snr::TSoundSelect;
using snr::TStatusSet;

// One MIDI port of the system as the device list functions report it.
struct TMidiPortInfo {
    static constexpr int MidiPort = 1, FmSynth = 4;
    std::string Name;      // product name, at most 32 characters
    int Technology = 0;    // 1: a hardware port (MOD_MIDIPORT), 4: FM synthesizer (MOD_FMSYNTH)
};

struct TMidiPortList {
    std::vector<TMidiPortInfo> Outputs;
    std::vector<TMidiPortInfo> Inputs;
};

// A controller value for ordinal 121, flattened from the controller entry:
// the controller numbers and how many value bytes go out.
struct TControllerSend {
    int Port = 0;
    std::uint8_t Channel = 0;
    std::uint8_t CtrlNr = 0;     // MSB controller (type 1 and 6)
    std::uint8_t CtrlLsbNr = 0;  // LSB partner (type 2)
    std::uint8_t CtrlType = 1;   // 1 MSB, 2 MSB and LSB, 6 without value
    std::int32_t Value = 0;
};

class TEngineLink {
public:
    virtual ~TEngineLink() = default;

    // The system's MIDI ports (the device list functions).
    [[nodiscard]] virtual TMidiPortList Ports() const = 0;

    // 1: open these output ports and that input port (-1: none).
    virtual void OpenPorts(const TPortSet& outPorts, const TPortSet& second, int inPort) = 0;
    // 2: close every port.
    virtual void ClosePorts() = 0;
    // 20: one short message now.
    virtual void SendShort(int port, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
    // 21: one packed short message now (status in bits 0-7, data 1 in 8-15,
    // data 2 in 16-23); without an engine of its own the link sends it as 20.
    virtual void SendPacked(int port, std::uint32_t packed)
    {
        SendShort(port, static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                  static_cast<std::uint8_t>((packed >> 16) & 0xFF));
    }
    // 22: one SysEx message, F0 to F7 whole.
    virtual void SendSysex(int port, const std::vector<std::uint8_t>& bytes) = 0;
    // 24: one note for listening that ends by itself after durationMs.
    virtual void PlayNote(int port, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity,
                          std::uint8_t extra, std::uint16_t durationMs) = 0;
    // 61: the library and the thru instrument changed; the engine takes the
    // thru sound (port, channel, volume) from the record.
    struct TThruSound {
        bool Valid = false; // the thru instrument resolves to a device
        int Port = 0;
        std::uint8_t Channel = 0;
        std::uint8_t Volume = 0;
        bool HasSound = false; // the reference names an entry: select it on Channel
        TSoundSelect Sound;
    };
    virtual void SetLibrary(const TThruSound& thru) = 0;
    // 62: MIDI thru on or off.
    virtual void SetThru(bool on) = 0;
    // 69: time code frame format (0-3), input port, output port, reserved 0.
    virtual void SetTimeCode(std::uint8_t frameFormat, int inPort, int outPort, std::uint32_t reserved) = 0;
    // 100, 101: thru filter and record filter of the input device.
    virtual void SetThruFilter(const TStatusSet& set) = 0;
    virtual void SetRecordFilter(const TStatusSet& set) = 0;
    // 102: the statuses of the incoming messages posted to the window.
    virtual void SetForwardFilter(const TStatusSet& set) { (void)set; }
    // 120: bank select and program change on the channel.
    virtual void SendSound(const TSoundSelect& sound, std::uint8_t channel) = 0;
    // 121: one controller value.
    virtual void SendController(const TControllerSend& ctrl) = 0;
    // 122: channel volume.
    virtual void SendVolume(int port, std::uint8_t channel, std::uint8_t volume) = 0;
    // 81: the playing tempo in beats per minute (120 without an engine).
    [[nodiscard]] virtual double Tempo() const { return 120.0; }
    // 123: silence one channel of a port; stopAction is what the device
    // sends then (its flag bits 5-6: 0 all notes off, 1 a note-off per key,
    // 2 system reset, 3 sound off and controller reset).
    virtual void SilenceChannel(int port, std::uint8_t stopAction, std::uint8_t channel) = 0;

    // Playback and recording of a song. The song's play parameters and its
    // 64 track headers are read during the call only: the binding turns
    // them into the engine's own play list, so the engine never reads the
    // song while it is being edited. Without an engine nothing plays.
    // 42: load the song for playback.
    virtual void LoadSong(const TTapeSong& song) { (void)song; }
    // 43: play what 42 loaded.
    virtual void StartPlayback() {}
    // 44: load the song for recording; low 16 bits 0: ready.
    [[nodiscard]] virtual std::uint32_t PrepareRecording(const TTapeSong& song)
    {
        (void)song;
        return 1;
    }
    // 45: start recording.
    virtual void StartRecording() {}
    // 46: stop playing or recording.
    virtual void Stop() {}
    // 51: release the recording.
    virtual void ReleaseRecording() {}
    // 91, 92: record without playback (ticks from the start at the tempo of
    // ordinal 80), stop it; the take is then read through 49.
    virtual void StartFreeRecording() {}
    virtual void StopFreeRecording() {}
    // 49, 50: the recorded notes and controllers as one block of 8-byte
    // events (status, data 1, data 2, spare, tick little-endian, counted
    // from the record range start); the count is the block's size / 8.
    [[nodiscard]] virtual std::vector<std::uint8_t> RecordedNotes() { return {}; }
    [[nodiscard]] virtual std::vector<std::uint8_t> RecordedControllers() { return {}; }
    // 52: the recorded SysEx messages, F0 to F7 whole.
    [[nodiscard]] virtual std::vector<snr::TRecordedSysex> RecordedSysex() { return {}; }
    // Events of the take the engine had no room for (0: the take is whole).
    [[nodiscard]] virtual std::size_t RecordedLost() { return 0; }
    // 60: listen on this input port (-1: none), so that its activity is
    // reported; the ports opened by 1 stay open.
    virtual void ListenOn(int inPort) { (void)inPort; }
    // 65: forward incoming messages to the program, or stop.
    virtual void SetInputForwarding(bool on) { (void)on; }
    // Whether 65 forwards now.
    [[nodiscard]] virtual bool InputForwarding() const { return false; }
    // 70: send time code; 71: follow incoming time code; 72: stop either;
    // 73: whether time code runs.
    virtual void SendTimeCode() {}
    virtual void FollowTimeCode() {}
    virtual void StopTimeCode() {}
    [[nodiscard]] virtual bool TimeCodeRunning() const { return false; }
    // 80: the playing tempo at once.
    virtual void SetTempo(double bpm) { (void)bpm; }
    // 82: play on from the tick with the song as it is now.
    virtual void Relocate(std::int32_t tick, const TTapeSong& song)
    {
        (void)tick;
        (void)song;
    }
    // 86: the player's loop range, from the first tick to the last (both
    // included), looped by the song's loop mode.
    virtual void SetLoopRange(const TTapeSong& song, std::int32_t firstTick, std::int32_t lastTick)
    {
        (void)song;
        (void)firstTick;
        (void)lastTick;
    }
    // 4: the ticks per quarter note of the song about to play.
    virtual void SetResolution(int ticksPerQuarter) { (void)ticksPerQuarter; }
    // 82 with the list the engine has: the position the next playback
    // starts from.
    virtual void SetPosition(std::int32_t tick) { (void)tick; }
    // Whether every output sounds now (the built-in synth may still be
    // loading its sound font), and the wait for it.
    [[nodiscard]] virtual bool OutputsReady() const { return true; }
    virtual void WaitOutputsReady() {}
    // Whether some output plays into nothing for want of a sound device.
    [[nodiscard]] virtual bool OutputsSilent() const { return false; }
    // 83: the play position in ticks.
    [[nodiscard]] virtual std::int32_t Position() const { return 0; }
    // 84, 85: the index of the item the player reached in the first text
    // list (1, the lyrics) or the second (2, the chord display list) of
    // its play list; -1 none.
    [[nodiscard]] virtual std::int64_t CurrentTextItem(int list) const { return (void)list, -1; }
    // 87, 88: metronome on, off.
    virtual void MetronomeOn() {}
    virtual void MetronomeOff() {}
};

// The installed link, or nullptr.
[[nodiscard]] TEngineLink* EngineLink();
void SetEngineLink(TEngineLink* link);

// The output ports counted by the library (the system's, at most
// kMaxLibOutPorts) and the input ports (at most kMaxLibInPorts); 0 without a link.
inline constexpr int kMaxLibOutPorts = 32;
inline constexpr int kMaxLibInPorts = 6;
[[nodiscard]] int MidiOutPortCount();
[[nodiscard]] int MidiInPortCount();
