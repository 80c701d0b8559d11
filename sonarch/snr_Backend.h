#pragma once
// A source of MIDI ports for the engine. The engine numbers the ports of all
// its backends in order (the first backend's outputs first) and addresses
// each backend by its own local index. Backends are called with the engine's
// lock held, except the input handler, which they call from their own
// threads (or, for the capture backend, from the caller's thread).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace snr {

enum class TPortKind : std::uint8_t {
    Synth,    // the built-in General MIDI synth
    Hardware, // a port of a sound card or a MIDI interface
    Software, // a port of another program
    Capture,  // the test backend
};

struct TPortInfo {
    std::string Name;
    TPortKind Kind = TPortKind::Software;
};

// (local input index, message bytes, byte count): one whole message.
using TInputFn = std::function<void(int input, const std::uint8_t* data, std::size_t size)>;

class TMidiBackend {
public:
    virtual ~TMidiBackend() = default;

    // The backend's ports as they are now.
    [[nodiscard]] virtual std::vector<TPortInfo> outputs() = 0;
    [[nodiscard]] virtual std::vector<TPortInfo> inputs() = 0;

    // Opens one output; false when it cannot be opened.
    virtual bool openOutput(int output) = 0;
    virtual void closeAll() = 0;
    // Sends one whole message (short message or SysEx F0 ... F7) at once.
    virtual void send(int output, const std::uint8_t* data, std::size_t size) = 0;
    // Starts or stops taking input from a port.
    virtual bool listen(int input, bool on) = 0;
    virtual void setInputHandler(TInputFn fn) = 0;
};

} // namespace snr
