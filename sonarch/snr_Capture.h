#pragma once
// The capture backend for tests: output ports that record every message with
// its time on the engine's clock, and input ports into which a test injects
// messages. A port's Id is its index.

#include <mutex>
#include <string>
#include <vector>

#include "sonarch/snr_Backend.h"

namespace snr {

class TSnrClock;

struct TCapturedMessage {
    std::int64_t TimeNs = 0;
    int Output = 0; // local output index of the capture backend
    std::vector<std::uint8_t> Bytes;
};

class TCaptureBackend final : public TMidiBackend {
public:
    TCaptureBackend(const TSnrClock& clock, int outputs, int inputs);

    [[nodiscard]] std::vector<TPortInfo> outputs() override;
    [[nodiscard]] std::vector<TPortInfo> inputs() override;
    bool openOutput(int output) override;
    void closeAll() override;
    void send(int output, const std::uint8_t* data, std::size_t size) override;
    bool listen(int input, bool on) override;
    void setInputHandler(TInputFn fn) override;

    // Ports appear or vanish (from the end of each list), as a device
    // plugged in or out; a vanished output forgets that it was open.
    void setPortCounts(int outputs, int inputs);

    // Injects a message at an input port as if it had arrived now; ignored
    // while nobody listens on that port.
    void inject(int input, std::vector<std::uint8_t> bytes);

    // A copy of everything sent so far; clear() forgets it.
    [[nodiscard]] std::vector<TCapturedMessage> messages() const;
    void clear();
    // Keeps only the send times from now on (for long measurements).
    void setTimesOnly(bool on);
    [[nodiscard]] std::vector<std::int64_t> times() const;

private:
    const TSnrClock& m_clock;
    int m_outputCount;
    int m_inputCount;
    mutable std::mutex m_mutex;
    std::vector<bool> m_open;
    std::vector<bool> m_listening;
    std::vector<TCapturedMessage> m_messages;
    std::vector<std::int64_t> m_times;
    bool m_timesOnly = false;
    TInputFn m_input;
};

} // namespace snr
