#pragma once
// The ALSA sequencer backend: one client with an output port and an input
// port. The outputs it offers are the writable ports of the other clients
// (sound cards, MIDI interfaces, soft synths), the inputs their readable
// ports; a port's Id is its sequencer address (client << 8 | port), so it
// names the same port however the lists change. Sending addresses the chosen
// port directly; listening subscribes our input port to the chosen source. A
// thread of its own reads the input.
//
// Sending takes no lock and allocates nothing: a SysEx goes out in pieces of
// at most kSysexPiece bytes (receivers join them up to F7), each through
// the client's output buffer that the sequencer library made when it
// opened, and an event the kernel refuses for a full pool is tried again a
// few times, then counted in refusedEvents().

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sonarch/snr_Backend.h"

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;
typedef struct snd_seq_event snd_seq_event_t;

namespace snr {

// Where the backend's events go: the sequencer, or (tests) a recorder, so
// that the sending path runs without a kernel sequencer. Returns 0 or more
// when the event went out, else a negative error code (-EAGAIN: the
// kernel's event pool is full for the moment).
class TAlsaOutput {
public:
    virtual ~TAlsaOutput() = default;
    virtual int output(snd_seq_event_t& ev) = 0;
};

class TAlsaBackend final : public TMidiBackend {
public:
    // The largest piece of a SysEx sent as one event.
    static constexpr std::size_t kSysexPiece = 256;
    // How often an event refused for a full pool is tried in all.
    static constexpr int kSendTries = 4;

    // Opens the sequencer as a client of this name; ok() tells whether that worked.
    explicit TAlsaBackend(const std::string& clientName = "Tessil");
    // Without the sequencer: offers no ports, opens any output and sends
    // what would go out to the sequencer into the given output (tests).
    explicit TAlsaBackend(TAlsaOutput& output);
    ~TAlsaBackend() override;
    TAlsaBackend(const TAlsaBackend&) = delete;
    TAlsaBackend& operator=(const TAlsaBackend&) = delete;

    [[nodiscard]] bool ok() const { return m_seq != nullptr; }
    // Why the sequencer could not be opened (empty when it could).
    [[nodiscard]] const std::string& error() const { return m_error; }
    [[nodiscard]] int clientId() const { return m_client; }
    // Events given up after kSendTries refusals, or refused for another reason.
    [[nodiscard]] std::uint64_t refusedEvents() const { return m_refused.load(std::memory_order_relaxed); }

    [[nodiscard]] std::vector<TPortInfo> outputs() override;
    [[nodiscard]] std::vector<TPortInfo> inputs() override;
    bool openOutput(int output) override;
    void closeAll() override;
    void send(int output, const std::uint8_t* data, std::size_t size) override;
    bool listen(int input, bool on) override;
    void setInputHandler(TInputFn fn) override;

private:
    struct TAddr { int Client; int Port; };
    class TSeqOutput;
    [[nodiscard]] std::vector<TPortInfo> enumerate(unsigned caps);
    void emit(snd_seq_event_t& ev, int id);
    void readLoop();
    void deliver(int client, int port, const std::uint8_t* data, std::size_t size);

    snd_seq_t* m_seq = nullptr;
    snd_midi_event_t* m_encoder = nullptr; // used by send() only, which the engine never runs twice at once
    snd_midi_event_t* m_decoder = nullptr; // used by the reader thread only
    std::unique_ptr<TAlsaOutput> m_ownOutput;
    TAlsaOutput* m_output = nullptr;
    std::string m_error;
    int m_client = -1;
    int m_outPort = -1;
    int m_inPort = -1;
    std::atomic<std::uint64_t> m_refused{0};
    std::mutex m_connMutex;            // the connection lists
    std::vector<TAddr> m_connectedOut, m_connectedIn;
    std::mutex m_handlerMutex;
    TInputFn m_handler;
    std::vector<std::uint8_t> m_sysex; // a SysEx arriving in pieces (reader thread only)
    int m_wakeFd = -1;
    std::atomic<bool> m_quit{false};
    std::thread m_reader;
};

} // namespace snr
