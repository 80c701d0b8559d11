#pragma once
// The ALSA sequencer backend: one client with an output port and an input
// port. The outputs it offers are the writable ports of the other clients
// (sound cards, MIDI interfaces, soft synths), the inputs their readable
// ports. Sending addresses the chosen port directly; listening subscribes our
// input port to the chosen source. A thread of its own reads the input.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sonarch/snr_Backend.h"

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;

namespace snr {

class TAlsaBackend final : public TMidiBackend {
public:
    // Opens the sequencer as a client of this name; ok() tells whether that worked.
    explicit TAlsaBackend(const std::string& clientName = "Tessil");
    ~TAlsaBackend() override;
    TAlsaBackend(const TAlsaBackend&) = delete;
    TAlsaBackend& operator=(const TAlsaBackend&) = delete;

    [[nodiscard]] bool ok() const { return m_seq != nullptr; }
    // Why the sequencer could not be opened (empty when it could).
    [[nodiscard]] const std::string& error() const { return m_error; }
    [[nodiscard]] int clientId() const { return m_client; }

    [[nodiscard]] std::vector<TPortInfo> outputs() override;
    [[nodiscard]] std::vector<TPortInfo> inputs() override;
    bool openOutput(int output) override;
    void closeAll() override;
    void send(int output, const std::uint8_t* data, std::size_t size) override;
    bool listen(int input, bool on) override;
    void setInputHandler(TInputFn fn) override;

private:
    struct TAddr { int Client; int Port; };
    void enumerate(unsigned caps, std::vector<TAddr>& addrs, std::vector<TPortInfo>& infos);
    void readLoop();
    void deliver(int client, int port, const std::uint8_t* data, std::size_t size);

    snd_seq_t* m_seq = nullptr;
    snd_midi_event_t* m_encoder = nullptr;
    snd_midi_event_t* m_decoder = nullptr;
    std::string m_error;
    int m_client = -1;
    int m_outPort = -1;
    int m_inPort = -1;
    std::mutex m_seqMutex;            // the sequencer handle and the port lists
    std::vector<TAddr> m_outAddrs, m_inAddrs;
    std::vector<TAddr> m_connectedOut, m_connectedIn;
    std::mutex m_handlerMutex;
    TInputFn m_handler;
    std::vector<std::uint8_t> m_sysex; // a SysEx arriving in pieces
    int m_wakeFd = -1;
    std::atomic<bool> m_quit{false};
    std::thread m_reader;
};

} // namespace snr
