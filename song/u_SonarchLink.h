#pragma once
// The engine binding of the instrument library: TEngineLink on the MIDI
// engine (sonarch). It only turns the link's flat records into the engine's
// own; every rule of what is sent lives in the library and the engine.

#include "model/u_EngineLink.h"

namespace snr {
class TSonarchEngine;
}

class TSonarchLink : public TEngineLink {
public:
    // The engine outlives the link.
    explicit TSonarchLink(snr::TSonarchEngine& engine) : m_engine(engine) {}

    // Output ports of the built-in synth report technology 4, so a first
    // start makes it the default output device.
    TMidiPortList Ports() const override;
    void OpenPorts(const TPortSet& outPorts, const TPortSet& second, int inPort) override;
    void ClosePorts() override;
    void SendShort(int port, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void SendPacked(int port, std::uint32_t packed) override;
    void SendSysex(int port, const std::vector<std::uint8_t>& bytes) override;
    void PlayNote(int port, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity, std::uint8_t extra,
                  std::uint16_t durationMs) override;
    void SetLibrary(const TThruSound& thru) override;
    void SetThru(bool on) override;
    void SetTimeCode(std::uint8_t frameFormat, int inPort, int outPort, std::uint32_t reserved) override;
    void SetThruFilter(const TStatusSet& set) override;
    void SetForwardFilter(const TStatusSet& set) override;
    void SetRecordFilter(const TStatusSet& set) override;
    void SendSound(const TSoundSelect& sound, std::uint8_t channel) override;
    // Type 2 sends the value's high 7 bits on the MSB controller and the low
    // 7 bits on its LSB partner; type 6 sends 0; type 1 the value (0-127).
    void SendController(const TControllerSend& ctrl) override;
    void SendVolume(int port, std::uint8_t channel, std::uint8_t volume) override;
    void SilenceChannel(int port, std::uint8_t stopAction, std::uint8_t channel) override;
    double Tempo() const override;
    void LoadSong(const TTapeSong& song) override;
    void StartPlayback() override;
    std::uint32_t PrepareRecording(const TTapeSong& song) override;
    void StartRecording() override;
    void Stop() override;
    void ReleaseRecording() override;
    void StartFreeRecording() override;
    void StopFreeRecording() override;
    std::vector<std::uint8_t> RecordedNotes() override;
    std::vector<std::uint8_t> RecordedControllers() override;
    std::vector<snr::TRecordedSysex> RecordedSysex() override;
    std::size_t RecordedLost() override;
    void ListenOn(int inPort) override;
    void SetInputForwarding(bool on) override;
    bool InputForwarding() const override;
    void SendTimeCode() override;
    void FollowTimeCode() override;
    void StopTimeCode() override;
    bool TimeCodeRunning() const override;
    void SetTempo(double bpm) override;
    void Relocate(std::int32_t tick, const TTapeSong& song) override;
    void SetLoopRange(const TTapeSong& song, std::int32_t firstTick, std::int32_t lastTick) override;
    void SetResolution(int ticksPerQuarter) override;
    void SetPosition(std::int32_t tick) override;
    bool OutputsReady() const override;
    void WaitOutputsReady() override;
    bool OutputsSilent() const override;
    std::int32_t Position() const override;
    std::int64_t CurrentTextItem(int list) const override;
    void MetronomeOn() override;
    void MetronomeOff() override;

private:
    snr::TSonarchEngine& m_engine;
};
