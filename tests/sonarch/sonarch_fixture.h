#pragma once
// An engine on the virtual clock with a capture backend of two outputs and
// one input, both outputs open and the input listened on; posted messages are
// collected.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sonarch/snr_Capture.h"
#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"

namespace snrtest {

using namespace snr;

constexpr std::int64_t kMs = 1000000;

struct TPosted {
    std::uint32_t Message;
    std::uint32_t WParam;
    std::int32_t LParam;
    bool operator==(const TPosted&) const = default;
};

// ---- waiting on the real clock ----
// The player and the delivery thread run on their own threads; on a loaded
// machine any of them may be descheduled for a long while. A test therefore
// waits for the state it expects, with a deadline far beyond any scheduling
// delay, and never for a fixed time.
constexpr std::chrono::milliseconds kPatience{10000};

// Polls the condition every millisecond until it holds or the deadline has
// passed; whether it held.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds deadline = kPatience)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Until the engine has stopped playing and recording by itself.
inline bool waitUntilStopped(TSonarchEngine& engine)
{
    return waitUntil([&] { return !engine.playing() && !engine.recording(); });
}

// The codes of the 99 messages delivered on the engine's delivery thread,
// read safely from the test's thread.
class TPostedCodes {
public:
    TPostFn collector()
    {
        return [this](std::uint32_t message, std::uint32_t w, std::int32_t) {
            if (message != kNotifyMessage)
                return;
            std::lock_guard lock(m_mutex);
            m_codes.push_back(int(w & 0xFFFF));
        };
    }
    std::vector<int> codes() const
    {
        std::lock_guard lock(m_mutex);
        return m_codes;
    }
    bool waitForCount(std::size_t n) const
    {
        return waitUntil([&] { return codes().size() >= n; });
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_codes;
};

// An engine on the real clock (its player thread running) with a capture
// backend, every output open.
struct RealClockRig {
    explicit RealClockRig(int outputs = 1, int inputs = 0, int listen = -1)
    {
        capture = std::make_shared<TCaptureBackend>(*clock, outputs, inputs);
        engine.addBackend(capture);
        engine.setResolution(960);
        for (int p = 0; p < outputs; ++p)
            outs.set(p);
        engine.openPorts(outs, TPortSet{}, listen);
    }
    std::shared_ptr<TRealClock> clock = std::make_shared<TRealClock>();
    std::shared_ptr<TCaptureBackend> capture;
    TSonarchEngine engine{clock};
    TPortSet outs;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<TVirtualClock>();
        engine = std::make_unique<TSonarchEngine>(clock);
        capture = std::make_shared<TCaptureBackend>(*clock, 2, 1);
        engine->addBackend(capture);
        engine->setResolution(96);
        TPortSet outs;
        outs.set(0);
        outs.set(1);
        engine->openPorts(outs, TPortSet{}, 0);
        auto collect = [this](std::uint32_t m, std::uint32_t w, std::int32_t l) { posted.push_back({m, w, l}); };
        engine->setNotifyTarget(collect);
        engine->setInputTarget(collect);
    }

    // The codes of the 99 messages posted so far.
    std::vector<int> codes() const
    {
        std::vector<int> r;
        for (const auto& p : posted)
            if (p.Message == kNotifyMessage)
                r.push_back(int(p.WParam & 0xFFFF));
        return r;
    }

    void at(std::int64_t ms) { engine->advanceTo(ms * kMs); }

    static TPlayEvent ev(std::int32_t tick, std::uint8_t s, std::uint8_t d1, std::uint8_t d2 = 0)
    {
        return TPlayEvent{tick, s, d1, d2, -1};
    }
    static std::vector<std::uint8_t> bytes(std::initializer_list<int> b)
    {
        std::vector<std::uint8_t> r;
        for (int v : b)
            r.push_back(std::uint8_t(v));
        return r;
    }

    std::shared_ptr<TVirtualClock> clock;
    std::unique_ptr<TSonarchEngine> engine;
    std::shared_ptr<TCaptureBackend> capture;
    std::vector<TPosted> posted;
};

} // namespace snrtest
