#pragma once
// The Yamaha style player engine: plays a loaded style stream in real time
// on a chain of one-shot timers. Each timer callback sends every due event,
// works out the milliseconds to the next one and arms the next timer.
// Section markers end a section; the engine then goes on with the section
// the user asked for (intro, main, fill, ending, variations A to D) and
// loads its channel tables.
//
// Threads: the timer's thread runs StyTimerCallback; the dialog's thread
// presses Play, Stop, the section and chord buttons and moves the tempo.
// TStyPlayer holds one mutex over the whole StyPlayerState, taken by the
// callback and by every entry of the dialog, so the stream, positions,
// slots and chord are never touched by both at once. Stop and destruction
// cancel the timer and wait for a running callback before anything is
// freed; they must not be called with the lock held.
//
// Sources: u_StyEngine.cpp (the callback, sections, buttons, TStyPlayer),
// u_StyEngine_timer.cpp (the real and the virtual timer).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "styles/u_StyReader.h"

// The clock and the one-shot timer of the player, one interface so that
// tests drive both with a virtual clock.
class TStyTimer {
public:
    using TCallback = std::function<void(std::uint64_t token)>;
    virtual ~TStyTimer() = default;
    // Milliseconds on the player's clock (monotonic).
    [[nodiscard]] virtual std::int64_t NowMs() const = 0;
    // Arms the one-shot timer delayMs ahead, replacing an armed one; returns
    // the token the callback will be given. Armed from within a callback
    // the delay counts from that callback's deadline, so the chain keeps to
    // absolute times however late a callback ran; armed from elsewhere it
    // counts from the start of the current millisecond of NowMs.
    virtual std::uint64_t Arm(int delayMs) = 0;
    // Disarms; from another thread also waits for a running callback.
    virtual void Cancel() = 0;
    void SetCallback(TCallback cb) { m_callback = std::move(cb); }

protected:
    TCallback m_callback;
};

// The real timer: one thread sleeping to absolute deadlines on the
// monotonic clock.
class TStyRealTimer final : public TStyTimer {
public:
    TStyRealTimer();
    ~TStyRealTimer() override;
    [[nodiscard]] std::int64_t NowMs() const override;
    std::uint64_t Arm(int delayMs) override;
    void Cancel() override;

private:
    void run();
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_quit = false, m_armed = false, m_running = false;
    std::int64_t m_deadlineNs = 0, m_firingNs = 0;
    std::uint64_t m_token = 0;
    // Started in the constructor's body, once every field above is set.
    std::thread m_thread;
};

// The virtual timer: time moves only by Advance; due callbacks run on the
// caller's thread in deadline order.
class TStyVirtualTimer final : public TStyTimer {
public:
    [[nodiscard]] std::int64_t NowMs() const override { return m_now; }
    std::uint64_t Arm(int delayMs) override;
    void Cancel() override { m_armed = false; }
    // Runs every callback due up to now + ms.
    void Advance(std::int64_t ms);
    [[nodiscard]] bool Armed() const { return m_armed; }
    [[nodiscard]] std::int64_t Deadline() const { return m_deadline; }

private:
    std::int64_t m_now = 0, m_deadline = 0, m_firing = 0;
    bool m_armed = false, m_inCallback = false;
    std::uint64_t m_token = 0;
};

// ---- engine steps on the state (the caller holds the lock)
// A marker or the end of the track while playing.
void StySectionEnd(StyPlayerState& st);
void LoadStartTables(StyPlayerState& st);
void LoadSectionTables(StyPlayerState& st);
void JumpToSection(StyPlayerState& st);
void FastForwardInSection(StyPlayerState& st, std::int32_t tickInBar);
void SelectStySection(StyPlayerState& st, int code);
void HandleStyStreamEnd(StyPlayerState& st);
void LogStySection(StyPlayerState& st);
// "V_A - " ... and "V_intro" ... for a variation and a state.
[[nodiscard]] std::string StyVariationText(std::uint8_t variation);
[[nodiscard]] std::string StyStateText(std::uint8_t state);
// One timer callback; true when an ending has finished (the dialog is told).
bool StyTimerCallback(StyPlayerState& st, std::uint64_t token);

// The player: the state, its lock and the timer.
class TStyPlayer {
public:
    explicit TStyPlayer(TStyTimer& timer);
    ~TStyPlayer();
    TStyPlayer(const TStyPlayer&) = delete;
    TStyPlayer& operator=(const TStyPlayer&) = delete;

    // Runs f on the state under the lock.
    template <class F>
    decltype(auto) With(F&& f)
    {
        std::lock_guard lock(m_mutex);
        return f(m_state);
    }
    // Loads a style file image (stream, scan, index).
    void Load(std::vector<std::uint8_t> bytes);
    void Play();
    // Clears run, cancels the timer and waits for a running callback, then
    // silences the output channels 0-15 (Silence).
    void Stop();
    void SelectSection(int code);
    void SetChord(std::uint8_t root, std::uint8_t type, bool revoice);
    void SetTempo(double bpm);
    // Called on the timer's thread, outside the lock, when an ending has
    // finished (the dialog posts its message 99 / 134).
    std::function<void()> OnEnded;
    // Silences the output channels 0-15 at Stop.
    std::function<void()> Silence;

private:
    void fire(std::uint64_t token);
    TStyTimer& m_timer;
    std::mutex m_mutex;
    StyPlayerState m_state;
};
