#pragma once
// A source of MIDI ports for the engine. The engine numbers the ports of all
// its backends in order (the first backend's outputs first) and addresses
// each port by the Id its backend gave it, which names the same port however
// the backend's list changes between two enumerations.
//
// Threads: outputs(), inputs() and openOutput() run outside the engine's
// lock and may be slow (a sound font loads on first open); send() runs on
// the player thread or under the engine's lock and must neither block on a
// lock that those slow calls hold nor allocate. closeAll() and listen() run
// under the engine's lock. The input handler is called from the backend's
// own thread (or, for the capture backend, from the caller's thread).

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
    int Id = 0; // the port within its backend, stable while the port exists
};

// (input port Id, message bytes, byte count): one whole message.
using TInputFn = std::function<void(int input, const std::uint8_t* data, std::size_t size)>;

class TMidiBackend {
public:
    virtual ~TMidiBackend() = default;

    // The backend's ports as they are now.
    [[nodiscard]] virtual std::vector<TPortInfo> outputs() = 0;
    [[nodiscard]] virtual std::vector<TPortInfo> inputs() = 0;

    // Opens the output with this Id; false when it cannot be opened.
    virtual bool openOutput(int output) = 0;
    virtual void closeAll() = 0;
    // Sends one whole message (short message or SysEx F0 ... F7) at once to
    // the output with this Id.
    virtual void send(int output, const std::uint8_t* data, std::size_t size) = 0;
    // Starts or stops taking input from the input with this Id.
    virtual bool listen(int input, bool on) = 0;
    virtual void setInputHandler(TInputFn fn) = 0;

    // Whether opened outputs sound now. A backend that loads in the
    // background (the synth's sound font) answers false until it has; what
    // is sent meanwhile is kept and sent when it is ready.
    [[nodiscard]] virtual bool ready() { return true; }
    // Lets a background load begin (the program: once its window is shown).
    virtual void beginLoading() {}
    // Returns once ready() holds.
    virtual void waitReady() {}
    // Whether the outputs render into nothing for want of a sound device.
    [[nodiscard]] virtual bool silent() { return false; }
};

} // namespace snr
