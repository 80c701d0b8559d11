// The pattern player (see u_PlayThread.h).
#include "accompaniment/u_PlayThread.h"

#include <algorithm>
#include <chrono>

#include "sonarch/snr_Types.h"
#include "styles/u_StyEngine.h"

TPatternPlayer::TPatternPlayer(TStyTimer& timer, TPlaySender& sender, TPlayPoster& poster)
    : m_timer(timer), m_sender(sender), m_poster(poster)
{
    ResetPlayBuffers();
    m_timer.SetCallback([this](std::uint64_t token) { Callback(token); });
}

TPatternPlayer::~TPatternPlayer()
{
    // Both flags go up before the join: stop keeps a running callback from re-arming, quit lets
    // the worker leave without posting. The timer is cancelled and its callback removed last,
    // because that callback uses this object.
    m_stop.store(true);
    m_quit.store(true);
    m_wake.notify_all();
    Join();
    killTimer();
    m_timer.SetCallback({});
}

void TPatternPlayer::ResetPlayBuffers()
{
    // The switch record at time 0 is due at once, so a buffer that is never rendered before the
    // start is passed straight through to the next one.
    for (int i = 0; i < 3; ++i) {
        TPlayBytes bytes;
        int pos = 0;
        WriteSwitchRecord(bytes, pos, 0, 0);
        std::copy(bytes.begin(), bytes.end(), m_buffers[static_cast<std::size_t>(i)].begin());
        m_filled[static_cast<std::size_t>(i)].store(true, std::memory_order_release);
    }
    m_readPos = 0;
    m_playing.store(0);
    m_next.store(1);
    m_filling.store(2);
    m_stop.store(false);
    m_pending.clear();
    PlayShared().EndWritten = false;
    PlayShared().EndRendered.store(false);
}

void TPatternPlayer::RotatePlayBuffers()
{
    const int played = m_playing.load();
    // The played buffer loses its filled mark before the indexes move, so a later switch into it
    // waits until MarkFilled is called again.
    m_filled[static_cast<std::size_t>(played)].store(false, std::memory_order_release);
    m_playing.store(m_next.load());
    m_next.store(m_filling.load());
    // With three buffers the one after next is the one just played: 0, 1, 2 becomes 1, 2, 0.
    m_filling.store((m_next.load() + 1) % 3);
    m_readPos = 0;
}

std::uint8_t* TPatternPlayer::Buffer(int index) { return zor::checkedAt(m_buffers, index).data(); }

void TPatternPlayer::MarkFilled(int index)
{
    zor::checkedAt(m_filled, index).store(true, std::memory_order_release);
}

void TPatternPlayer::Start(bool withThread)
{
    // A worker of an earlier play that reported its end and was not yet
    // joined.
    Join();
    // The stop flag is not cleared here but in ResetPlayBuffers; while it is set, the first
    // callback returns without sending. The activity words are reset before the timer is armed,
    // since the timer thread owns them from then on.
    m_restart.store(false);
    m_activity1 = m_activity2 = 0;
    m_currentTick.store(0);
    {
        std::lock_guard lock(m_lock);
        m_diagnostics.clear();
    }
    // The first records are due 50 ms after the start: the chain begins
    // 1 ms after it.
    m_timer.Arm(1);
    m_timerCreated.store(true);
    if (withThread)
        m_thread = std::thread([this] { threadMain(); });
}

void TPatternPlayer::RequestStop(bool restart)
{
    // PollStop reads both flags under the same lock, so it cannot see the stop without the restart
    // that belongs to it.
    std::lock_guard lock(m_lock);
    if (restart)
        m_restart.store(true);
    m_stop.store(true);
}

void TPatternPlayer::killTimer()
{
    // A callback running while the timer is cancelled may re-arm it before
    // it sees the stop flag: the second cancel disarms that one.
    m_timer.Cancel();
    m_timer.Cancel();
}

bool TPatternPlayer::PollStop()
{
    {
        std::lock_guard lock(m_lock);
        if (!m_stop.load())
            return false;
        if (m_restart.load())
            post(playmsg::Notify, playmsg::Restart, m_currentTick.load());
        else
            post(playmsg::Notify, playmsg::Stopped, 0);
    }
    // Cancelled outside the lock, because a running callback may need that lock to store a
    // diagnostic.
    killTimer();
    return true;
}

void TPatternPlayer::threadMain()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        // The predicate looks at quit alone and RequestStop does not notify, so a stop is noticed
        // when the wait times out, after about 100 ms.
        m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_quit.load(); });
        if (m_quit.load())
            return; // the player is being destroyed: nobody to tell
        if (m_stop.load()) {
            // PollStop takes the lock itself and the mutex is not recursive, so it must be free
            // here.
            lock.unlock();
            PollStop();
            lock.lock();
            break;
        }
    }
    if (!m_timerCreated.load())
        post(playmsg::Notify, playmsg::NoTimer, 0);
}

void TPatternPlayer::Join()
{
    // A thread must not join itself, and one that never started or was already joined is not
    // joinable.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void TPatternPlayer::SetPlayTempo(double bpm, int ticksPerQuarter)
{
    if (bpm <= 0 || ticksPerQuarter <= 0)
        return;
    std::lock_guard lock(m_lock);
    m_tempo = bpm;
    // At 120 bpm and 96 ticks per quarter this gives 0.192 ticks per ms, and below about 5.208 ms
    // per tick.
    m_ticksPerMs = bpm * ticksPerQuarter / 60000.0;
    m_msPerTick = 60000.0 / ticksPerQuarter / bpm;
}

double TPatternPlayer::MsPerTick() const
{
    std::lock_guard lock(m_lock);
    return m_msPerTick;
}

std::int64_t TPatternPlayer::NowMs() const { return m_timer.NowMs(); }

std::vector<std::string> TPatternPlayer::Diagnostics() const
{
    std::lock_guard lock(m_lock);
    return m_diagnostics;
}

void TPatternPlayer::ClearDiagnostics()
{
    std::lock_guard lock(m_lock);
    m_diagnostics.clear();
}

void TPatternPlayer::Callback(std::uint64_t)
{
    if (m_stop.load())
        return;
    // The time is read once, so one call sends the whole run of records due by then and the loop
    // ends at the first later one. The chain goes on only through the Arm calls below.
    const std::int64_t now = m_timer.NowMs();
    for (;;) {
        if (m_readPos + 6 >= PlayBufferLimit) {
            // No switch record before the end of the buffer: play ends.
            m_stop.store(true);
            post(playmsg::Notify, playmsg::Fault, playmsg::FaultOverrun);
            return;
        }
        const std::uint8_t* buf = m_buffers[static_cast<std::size_t>(m_playing.load())].data();
        const TPlayRecord r = ReadPlayHeader(buf + m_readPos);
        // Stored before the due test, so a restart reports the tick of the record being waited
        // for.
        m_currentTick.store(r.Tick);
        const std::int64_t due = r.Time;
        if (due > now) {
            // A wait above 65535 ms is cut; the next callback finds the same record still early
            // and arms again.
            const auto delay = static_cast<int>(std::min<std::int64_t>(due - now, 65535));
            if (!m_stop.load())
                m_timer.Arm(delay);
            return;
        }
        // The read position stays on the switch record, so the retry reads it again. The acquire
        // pairs with the release in MarkFilled and makes the rendered bytes visible here.
        if (r.Type == playrec::Switch && !m_filled[static_cast<std::size_t>(m_next.load())].load(std::memory_order_acquire)) {
            // The next buffer is still being rendered: try again shortly.
            if (!m_stop.load())
                m_timer.Arm(1);
            return;
        }
        switch (r.Type) {
        case playrec::Midi:
            m_readPos += playrec::MidiBytes;
            m_sender.SendShort(r.Port, snr::packShort(r.Status, r.Data1, r.Data2));
            // Track 1 sets bit 0 of the first word and track 33 bit 0 of the second. Data 2 of 0
            // does not count as activity.
            if (r.Data2 > 0 && r.Track >= 1 && r.Track <= 64) {
                if (r.Track <= 32)
                    m_activity1 |= 1u << (r.Track - 1);
                else
                    m_activity2 |= 1u << (r.Track - 33);
            }
            break;
        case playrec::Position:
            m_readPos += playrec::HeaderBytes;
            post(playmsg::Notify, playmsg::Position, r.Tick);
            post(playmsg::Activity, static_cast<std::intptr_t>(m_activity1), static_cast<std::intptr_t>(m_activity2));
            m_activity1 = m_activity2 = 0;
            break;
        case playrec::Skip3:
        case playrec::Skip4: {
            const std::int64_t len = m_readPos + 15 <= PlayBufferLimit ? PlayRecordLength(buf + m_readPos) : PlayBufferLimit;
            m_readPos = static_cast<int>(std::min<std::int64_t>(m_readPos + len, PlayBufferLimit));
            break;
        }
        case playrec::Switch:
            RotatePlayBuffers();
            // Once the end record is in a buffer nothing more needs rendering, so no refill is
            // asked for.
            if (!PlayShared().EndRendered.load())
                post(playmsg::Notify, playmsg::Refill, m_filling.load());
            break;
        // Nothing is posted here: the stop flag is enough, and PollStop reports the end.
        case playrec::End: m_stop.store(true); return;
        default: {
            m_stop.store(true);
            std::lock_guard lock(m_lock);
            m_diagnostics.push_back("TH_MEMORYERROR: " + std::to_string(r.Time) + ":" + std::to_string(r.Tick) + ":" +
                                    std::to_string(r.Type));
            post(playmsg::Notify, playmsg::Fault, playmsg::FaultUnknownType);
            return;
        }
        }
        // The flag is atomic: the timer's thread takes no lock that an
        // ordinary thread may hold while it is not running.
        if (m_stop.load())
            return;
    }
}
