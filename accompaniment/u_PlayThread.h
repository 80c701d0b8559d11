#pragma once
// The pattern player: sends the play records (u_PlayBaseUtils) to the MIDI
// outputs at their times while the style maker edits a style.
//
// Three rotating buffers: the interface thread renders into the filling
// one, a chain of one-shot timer callbacks sends the due records of the
// playing one, and a worker thread only watches the stop flag every 100 ms
// and reports the end. Reports go out as posted messages:
//   1025/6/tick     a position record was reached, then 1026 with the two
//                   activity words (tracks that sent data 2 above 0)
//   1025/2/index    a buffer switch: render into that buffer
//   1025/5/11       a buffer ended without a switch record (play stops)
//   1025/5/10       a record of unknown type (play stops)
//   1025/1/0        the thread saw the stop flag
//   1025/7/tick     ... with the restart flag set: play again at the tick
//   1025/4/0        the thread ended without a timer
//
// Threads: the flags are atomic and the tempo is guarded by the lock; a
// buffer belongs to the interface thread from the 1025/2 that names it
// until it is marked filled, then to the timer until it has been played
// (the hand-over is an atomic release/acquire). A switch into a buffer
// that is not filled yet waits a millisecond instead of playing stale
// records. The timer is the style player's (a virtual one in tests).
//
// Sources: u_PlayThread.cpp (the player: its own small library with the
// records, so the thread-sanitizer run builds it alone) and
// u_PlayThread_render.cpp (rendering from the action list: the core).

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <condition_variable>

#include "accompaniment/u_PlayBaseUtils.h"

class TStyTimer;

inline constexpr int PlayBufferBytes = 4097;
// Records end at or before this offset; the read position must stay 6
// below it.
inline constexpr int PlayBufferLimit = 4096;

namespace playmsg {
inline constexpr unsigned Notify = 1025, Activity = 1026;
inline constexpr int Stopped = 1, Refill = 2, NoTimer = 4, Fault = 5, Position = 6, Restart = 7;
inline constexpr int FaultUnknownType = 10, FaultOverrun = 11;
} // namespace playmsg

// One short MIDI message now on the port (status in bits 0-7, data 1 in
// 8-15, data 2 in 16-23).
class TPlaySender {
public:
    virtual ~TPlaySender() = default;
    virtual void SendShort(int port, std::uint32_t packed) = 0;
};

// Queues a message for the style maker's window (from any thread).
class TPlayPoster {
public:
    virtual ~TPlayPoster() = default;
    virtual void Post(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) = 0;
};

class TPatternPlayer {
public:
    TPatternPlayer(TStyTimer& timer, TPlaySender& sender, TPlayPoster& poster);
    ~TPatternPlayer();
    TPatternPlayer(const TPatternPlayer&) = delete;
    TPatternPlayer& operator=(const TPatternPlayer&) = delete;

    // A switch record at the start of each buffer, all three filled;
    // playing 0, next 1, filling 2; flags cleared.
    void ResetPlayBuffers();
    // Playing := next, next := filling, filling := the buffer just played.
    void RotatePlayBuffers();
    // Arms the first timer 1 ms ahead and, with thread, starts the worker
    // (without it the caller polls with PollStop, as tests on a virtual
    // clock do).
    void Start(bool withThread = true);
    // The dialog's stop (with restart on a tempo change).
    void RequestStop(bool restart = false);
    // One poll of the worker: when the stop flag is set posts 1025/1 or
    // 1025/7, kills the timer and returns true.
    bool PollStop();
    // Waits for the worker to end (the dialog closes its thread).
    void Join();
    // bpm above 0: the tempo and the tick lengths at the resolution.
    void SetPlayTempo(double bpm, int ticksPerQuarter);
    [[nodiscard]] double MsPerTick() const;
    [[nodiscard]] std::int64_t NowMs() const;

    // The buffer the interface thread may render (the filling one on a
    // 1025/2, any before Start) and its hand-over to the timer.
    [[nodiscard]] std::uint8_t* Buffer(int index);
    void MarkFilled(int index);
    // Whole records waiting for the next buffer (interface thread).
    [[nodiscard]] TPlayBytes& Pending() { return m_pending; }

    [[nodiscard]] int PlayingIndex() const { return m_playing.load(); }
    [[nodiscard]] int NextIndex() const { return m_next.load(); }
    [[nodiscard]] int FillingIndex() const { return m_filling.load(); }
    [[nodiscard]] bool StopFlag() const { return m_stop.load(); }
    [[nodiscard]] bool Running() const { return m_thread.joinable(); }
    [[nodiscard]] std::int32_t CurrentTick() const { return m_currentTick.load(); }
    [[nodiscard]] std::vector<std::string> Diagnostics() const;
    void ClearDiagnostics();

    // The timer's callback (its thread).
    void Callback(std::uint64_t token);

private:
    void threadMain();
    void killTimer();
    void post(unsigned msg, std::intptr_t w, std::intptr_t l) { m_poster.Post(msg, w, l); }

    TStyTimer& m_timer;
    TPlaySender& m_sender;
    TPlayPoster& m_poster;
    std::array<std::array<std::uint8_t, PlayBufferBytes>, 3> m_buffers{};
    std::array<std::atomic<bool>, 3> m_filled{};
    std::atomic<int> m_playing{0}, m_next{1}, m_filling{2};
    int m_readPos = 0; // timer thread while playing
    std::atomic<bool> m_stop{false}, m_restart{false}, m_quit{false};
    std::atomic<bool> m_timerCreated{false};
    std::atomic<std::int32_t> m_currentTick{0};
    std::uint32_t m_activity1 = 0, m_activity2 = 0; // timer thread
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    double m_tempo = 120.0, m_msPerTick = 1.0, m_ticksPerMs = 1.0;
    std::vector<std::string> m_diagnostics;
    TPlayBytes m_pending;
    std::thread m_thread;
};

// ---- rendering from the action list (u_PlayThread_render.cpp)
// Renders the head actions into the buffer until more than 600 ms of play
// are in it (then a switch record to the next head's tick) or the song
// ends; true when the end record went in. Records that do not fit end the
// buffer early with a switch record and open the next buffer.
bool RenderPlayBuffer(TPatternPlayer& player, int index, std::uint8_t port);
// With the action list filled: play time from now + 50 ms at startTick,
// buffer 0, then 1 unless the song ended, then 2 when the loop end lies
// further; then the player starts.
void StartPatternPlay(TPatternPlayer& player, std::int32_t startTick, std::uint8_t port, bool withThread = true);
