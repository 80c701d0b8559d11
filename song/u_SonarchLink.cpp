/*
 * Passes the instrument library's requests to the one sonarch engine it refers to and hands the
 * answers back, reshaping records where the two sides differ. The link keeps no state of its own,
 * so a call's effect rests on what the engine was told before. Calls that load, record or relocate
 * a song build a fresh play list from it and hand that over; the engine never gets the song itself
 * here.
 */
#include "song/u_SonarchLink.h"

#include <algorithm>

#include "Zor_Lib/zor_checked.h"
#include "song/u_SongPlayList.h"
#include "song/u_TapeO.h"
#include "sonarch/snr_Engine.h"

namespace {

// Order and count stay the engine's. Names are cut to their first 32 chars, shorter ones staying
// whole, and a port that is neither synth nor hardware is reported with technology 0.
std::vector<TMidiPortInfo> portInfos(const std::vector<snr::TPortInfo>& ports)
{
    std::vector<TMidiPortInfo> out;
    out.reserve(ports.size());
    for (const auto& p : ports)
        out.push_back({p.Name.substr(0, 32), p.Kind == snr::TPortKind::Synth      ? TMidiPortInfo::FmSynth
                                             : p.Kind == snr::TPortKind::Hardware ? TMidiPortInfo::MidiPort
                                                                                  : 0});
    return out;
}

} // namespace

TMidiPortList TSonarchLink::Ports() const
{
    TMidiPortList l;
    l.Outputs = portInfos(m_engine.outputPorts());
    l.Inputs = portInfos(m_engine.inputPorts());
    return l;
}

void TSonarchLink::OpenPorts(const TPortSet& outPorts, const TPortSet& second, int inPort)
{
    m_engine.openPorts(outPorts, second, inPort);
}

void TSonarchLink::ClosePorts() { m_engine.closePorts(); }

void TSonarchLink::SendShort(int port, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    m_engine.sendShort(port, status, data1, data2);
}

void TSonarchLink::SendPacked(int port, std::uint32_t packed) { m_engine.sendPacked(port, packed); }

void TSonarchLink::PlayNote(int port, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity,
                            std::uint8_t extra, std::uint16_t durationMs)
{
    m_engine.playPreviewNote(port, channel, key, velocity, extra, durationMs);
}

void TSonarchLink::SendSysex(int port, const std::vector<std::uint8_t>& bytes)
{
    m_engine.sendSysex(port, bytes.data(), bytes.size());
}

void TSonarchLink::SetLibrary(const TThruSound& thru)
{
    snr::TThruTarget t;
    t.Port = thru.Valid ? thru.Port : -1; // no device: thru goes nowhere
    t.Channel = thru.Channel;
    // Sound is filled in only for a valid device that has one; otherwise it keeps the value a new
    // TThruTarget starts with. Channel is copied in either case.
    if (thru.Valid && thru.HasSound)
        t.Sound = thru.Sound;
    m_engine.setThruInstrument(t);
}

void TSonarchLink::SetThru(bool on) { m_engine.setThru(on); }

void TSonarchLink::SetTimeCode(std::uint8_t frameFormat, int inPort, int outPort, std::uint32_t reserved)
{
    // The mask keeps the cast within 0 to 3, so 5 would arrive as 1.
    m_engine.setTimeCode(static_cast<snr::TFrameFormat>(frameFormat & 3), inPort, outPort,
                         static_cast<int>(reserved));
}

void TSonarchLink::SetThruFilter(const TStatusSet& set) { m_engine.setThruFilter(set); }
void TSonarchLink::SetForwardFilter(const TStatusSet& set) { m_engine.setThirdFilter(set); }
void TSonarchLink::SetRecordFilter(const TStatusSet& set) { m_engine.setRecordFilter(set); }

void TSonarchLink::SendSound(const TSoundSelect& sound, std::uint8_t channel) { m_engine.sendSound(sound, channel); }

void TSonarchLink::SendController(const TControllerSend& c)
{
    switch (c.CtrlType) {
    case 2: {
        // The value is held to 14 bits and split into 7-bit halves: 1000 goes out as 7 and 104,
        // since 7 * 128 + 104 = 1000, and 20000 is first cut to 16383, sent as 127 and 127.
        const int v = std::clamp(c.Value, 0, 16383);
        // The high half goes first: under the MIDI standard a receiver may clear the low half when
        // a new high half arrives, so the reverse order could lose the fine part.
        m_engine.sendController(c.Port, c.Channel, c.CtrlNr, v >> 7);
        m_engine.sendController(c.Port, c.Channel, c.CtrlLsbNr, v & 0x7F);
        break;
    }
    case 6:
        // Value is ignored here, and no second message goes to CtrlLsbNr.
        m_engine.sendController(c.Port, c.Channel, c.CtrlNr, 0);
        break;
    // Every type but 2 and 6 ends here as a single message; 200 is sent as 127 and -5 as 0,
    // because a MIDI data byte holds only 0 to 127.
    default:
        m_engine.sendController(c.Port, c.Channel, c.CtrlNr, std::clamp(c.Value, 0, 127));
        break;
    }
}

void TSonarchLink::SendVolume(int port, std::uint8_t channel, std::uint8_t volume)
{
    m_engine.sendVolume(port, channel, volume);
}

void TSonarchLink::SilenceChannel(int port, std::uint8_t stopAction, std::uint8_t channel)
{
    m_engine.silenceChannel({port, static_cast<snr::TStopAction>(stopAction & 3)}, channel);
}

double TSonarchLink::Tempo() const { return m_engine.tempo(); }

// ---------------------------------------------------------------- playback

void TSonarchLink::LoadSong(const TTapeSong& song) { m_engine.loadSong(BuildPlayList(song)); }

void TSonarchLink::StartPlayback() { m_engine.startPlayback(); }

std::uint32_t TSonarchLink::PrepareRecording(const TTapeSong& song)
{
    return m_engine.prepareRecording(BuildPlayList(song));
}

void TSonarchLink::StartRecording() { m_engine.startRecording(); }

void TSonarchLink::Stop() { m_engine.stop(); }

void TSonarchLink::ReleaseRecording() { m_engine.releaseRecording(); }

void TSonarchLink::StartFreeRecording() { m_engine.startFreeRecording(); }

void TSonarchLink::StopFreeRecording() { m_engine.stopFreeRecording(); }

std::vector<std::uint8_t> TSonarchLink::RecordedNotes() { return snr::packRecordedEvents(m_engine.recordedNotes()); }

std::vector<std::uint8_t> TSonarchLink::RecordedControllers()
{
    return snr::packRecordedEvents(m_engine.recordedControllers());
}

std::vector<snr::TRecordedSysex> TSonarchLink::RecordedSysex() { return m_engine.recordedSysex(); }

std::size_t TSonarchLink::RecordedLost() { return m_engine.recordedLost(); }

void TSonarchLink::ListenOn(int inPort) { m_engine.listenOn(inPort); }

void TSonarchLink::SetInputForwarding(bool on) { m_engine.setInputForwarding(on); }

bool TSonarchLink::InputForwarding() const { return m_engine.inputForwarding(); }

void TSonarchLink::SendTimeCode() { m_engine.sendTimeCode(); }
void TSonarchLink::FollowTimeCode() { m_engine.followTimeCode(); }
void TSonarchLink::StopTimeCode() { m_engine.stopTimeCode(); }

bool TSonarchLink::TimeCodeRunning() const { return m_engine.timeCodeRunning(); }

void TSonarchLink::SetTempo(double bpm) { m_engine.setTempo(bpm); }

// Unlike SetPosition, which passes no list, this hands over a newly built one with the jump, so
// edits made to the song since the last list reach the engine.
void TSonarchLink::Relocate(std::int32_t tick, const TTapeSong& song) { m_engine.relocate(tick, BuildPlayList(song)); }

void TSonarchLink::SetResolution(int ticksPerQuarter) { m_engine.setResolution(ticksPerQuarter); }

// lastTick still belongs to the loop: 0 to 1919 is passed as 0 to 1920. Only the loop mode is read
// from the song; the range is the caller's, not the one in PlayParams.
void TSonarchLink::SetLoopRange(const TTapeSong& song, std::int32_t firstTick, std::int32_t lastTick)
{
    // The engine's loop end is the first tick after the loop.
    m_engine.setLoop(song.PlayParams.LoopMode, firstTick, zor::checkedAdd(lastTick, 1));
}

void TSonarchLink::SetPosition(std::int32_t tick) { m_engine.relocate(tick, nullptr); }

bool TSonarchLink::OutputsReady() const { return m_engine.outputsReady(); }

void TSonarchLink::WaitOutputsReady() { m_engine.waitOutputsReady(); }

bool TSonarchLink::OutputsSilent() const { return m_engine.outputsSilent(); }

std::int32_t TSonarchLink::Position() const { return m_engine.position(); }

std::int64_t TSonarchLink::CurrentTextItem(int list) const
{
    // Only 1 picks the first text; any other number, 0 included, picks the second.
    const std::int64_t item = list == 1 ? m_engine.currentText1() : m_engine.currentText2();
    // Any negative answer becomes -1, so callers have a single value to test.
    return item < 0 ? -1 : item;
}

void TSonarchLink::MetronomeOn() { m_engine.metronomeOn(); }

void TSonarchLink::MetronomeOff() { m_engine.metronomeOff(); }
