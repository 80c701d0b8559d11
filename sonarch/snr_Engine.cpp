/*
 * Sends MIDI to the ports of its backends, takes their input for thru, recording and forwarding,
 * and queues notices for the program's callbacks. With a real clock one thread runs process() and
 * sleeps until the next event, while a second one delivers the queued posts; with a virtual clock
 * advanceTo() steps the time and posts are delivered on the thread that signals them. TLock guards
 * the routes, the notes and the recording. Listing and opening ports may be slow and runs under
 * m_scanMutex, which is taken before the engine's lock where both are needed.
 */
#include "sonarch/snr_Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include "sonarch/snr_Clock.h"

namespace snr {

TSonarchEngine::TSonarchEngine(std::shared_ptr<TSnrClock> clock) : m_clock(std::move(clock))
{
    // The player's work lists, made once at sizes that music does not
    // outgrow (every key of 4 channels sounding; clicks and preview notes),
    // so that the player does not allocate when a big chord first plays.
    m_sounding.reserve(kSoundingReserve);
    m_openScratch.reserve(kSoundingReserve);
    m_keepScratch.reserve(kSoundingReserve);
    m_offs.reserve(kTimedOffReserve);
    // The threads start last, when the lists have their room.
    if (!m_clock->isVirtual()) {
        m_thread = std::thread([this] { threadMain(); });
        m_deliveryThread = std::thread([this] { deliveryMain(); });
    }
}

TSonarchEngine::~TSonarchEngine()
{
    {
        // Set under the mutex, so that the player cannot test the flag, miss the notice below and
        // then go to sleep.
        std::lock_guard lk(m_wakeMutex);
        m_quit.store(true);
    }
    m_wakeCv.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    // Ends the wait in deliveryMain(), which then finds the quit flag set and returns without
    // starting on posts still queued.
    m_postSignal.store(1, std::memory_order_release);
    m_postSignal.notify_one();
    if (m_deliveryThread.joinable())
        m_deliveryThread.join();
    // Handlers are cleared without the engine's lock: a backend's input
    // thread may be waiting for that lock inside its handler.
    for (auto& b : m_backends)
        b->setInputHandler({});
    {
        std::lock_guard lock(m_mutex);
        for (auto& b : m_backends)
            b->closeAll();
    }
    // The player has been joined by now, so it can no longer take this list; deleting a null
    // pointer does nothing.
    delete m_incoming.exchange(nullptr);
    freeRetired();
}

void TSonarchEngine::threadMain()
{
    // Wake as close to each deadline as the kernel allows, and ahead of
    // ordinary threads where the system grants real-time scheduling (it is
    // not needed: without it the thread runs at normal priority).
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    sched_param sp{};
    sp.sched_priority = 10;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
    // The cast is unchecked: a clock that is not virtual must be a TRealClock, whose times also
    // serve as steady_clock times in the sleep below.
    auto* clock = static_cast<TRealClock*>(m_clock.get());
    while (!m_quit.load(std::memory_order_relaxed)) {
        // With h for kHalfWindowNs, an event at T has the thread wake at T + h, where process()
        // gets T + 2h as its limit. Events from T to T + 2h therefore go out in one round.
        std::int64_t next;
        {
            TLock lock(*this, false);
            // The thread wakes half a window after the first deadline and
            // sends everything due up to half a window ahead, so messages
            // close together share one wake-up and none goes out more than
            // half a window early or (scheduling aside) late.
            next = process(clock->nowNs() + kHalfWindowNs);
        }
        // Sleep to the absolute deadline on the monotonic clock (the steady
        // clock's wait is a futex wait on CLOCK_MONOTONIC), or until a call
        // from the program wakes the thread; with nothing scheduled the
        // thread sleeps until woken and costs nothing while idle.
        std::unique_lock lk(m_wakeMutex);
        // The flag remembers a wakePlayer() that came between process() and this wait, which then
        // returns at once. Testing it also sends the thread back to sleep after a spurious
        // wake-up.
        auto woken = [this] { return m_wake || m_quit.load(std::memory_order_relaxed); };
        if (next == INT64_MAX)
            m_wakeCv.wait(lk, woken);
        else
            m_wakeCv.wait_until(lk, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(next + kHalfWindowNs)),
                                woken);
        m_wake = false;
    }
}

void TSonarchEngine::wakePlayer()
{
    if (m_clock->isVirtual())
        return; // no player thread
    {
        std::lock_guard lk(m_wakeMutex);
        m_wake = true;
    }
    // Notified after the mutex is released, so that the woken player does not run straight into
    // it.
    m_wakeCv.notify_one();
}

void TSonarchEngine::advanceTo(std::int64_t ns)
{
    if (!m_clock->isVirtual())
        return;
    auto* clock = static_cast<TVirtualClock*>(m_clock.get());
    for (;;) {
        // Taken anew for each step, so that other threads can get in between two steps.
        TLock lock(*this);
        const std::int64_t now = clock->nowNs();
        const std::int64_t next = process(now);
        if (next > ns) {
            clock->set(ns);
            return;
        }
        // From 1000 towards 5000 with an event at 3000, the clock stops at 3000, process() runs
        // there, and if nothing else is due by 5000 the clock ends at 5000. The step of at least 1
        // ns keeps the loop moving when process() returns a time that is not later than now.
        clock->set(std::max(next, now + 1));
    }
}

// ---- posting ----

void TSonarchEngine::pushPost(const TPost& p)
{
    // Allows one writer at a time, which the engine's lock provides: the tail is read and stored
    // without a compare. Head and tail count on past the ring's size and only the index is
    // reduced, so head 2 and tail 5 mean three posts waiting.
    const std::size_t tail = m_postTail.load(std::memory_order_relaxed);
    if (tail - m_postHead.load(std::memory_order_acquire) >= kPostCapacity) {
        // A full ring drops the new post and counts it, since waiting for room would hold up the
        // player.
        m_postsLost.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    m_postRing[tail % kPostCapacity] = p;
    // The release store comes after the slot is filled, so a reader that sees the new tail also
    // sees the whole post.
    m_postTail.store(tail + 1, std::memory_order_release);
}

void TSonarchEngine::postsWaiting()
{
    if (m_clock->isVirtual()) {
        deliverPosts();
        return;
    }
    // A flag, not a count: several signals may merge into one, because deliverPosts() runs until
    // the ring is empty.
    m_postSignal.store(1, std::memory_order_release);
    m_postSignal.notify_one();
}

void TSonarchEngine::deliverPosts()
{
    // One reader at a time, which keeps the posts in order and lets setPostTarget() wait out a
    // running callback.
    std::lock_guard delivering(m_deliverMutex);
    for (;;) {
        const std::size_t head = m_postHead.load(std::memory_order_relaxed);
        if (head == m_postTail.load(std::memory_order_acquire))
            return;
        // Copied before the head moves on, because from then on pushPost() may reuse the slot,
        // even while the callback is still running.
        const TPost p = m_postRing[head % kPostCapacity];
        m_postHead.store(head + 1, std::memory_order_release);
        // Looked up for every post, so that a callback replaced meanwhile
        // (even by the callback itself) is not called again; the copy keeps
        // the running one alive while it replaces itself.
        const TPostTarget fn = p.Input ? m_inputFn : m_notifyFn;
        if (fn && *fn)
            (*fn)(p.Message, p.WParam, p.LParam);
    }
}

void TSonarchEngine::deliveryMain()
{
    for (;;) {
        m_postSignal.wait(0, std::memory_order_acquire);
        // Cleared before looking at the quit flag, which the destructor sets
        // before it signals: a signal is never lost between the two.
        m_postSignal.exchange(0, std::memory_order_acq_rel);
        if (m_quit.load())
            return;
        deliverPosts();
    }
}

// ---- play lists put aside ----

void TSonarchEngine::retire(std::unique_ptr<TPlayList> list)
{
    if (!list)
        return;
    // From here the chain owns the list, until freeRetired() deletes it. Retiring only links it in
    // and frees nothing, so it costs the calling thread little.
    TPlayList* p = list.release();
    p->m_retiredNext = m_retired.load(std::memory_order_relaxed);
    // A failed exchange writes the current head into m_retiredNext, so the link is right again for
    // the next try.
    while (!m_retired.compare_exchange_weak(p->m_retiredNext, p, std::memory_order_release,
                                            std::memory_order_relaxed)) {
    }
}

void TSonarchEngine::freeRetired()
{
    // Takes the whole chain in one step, so two callers can never delete the same list, and lists
    // retired meanwhile start a new chain.
    TPlayList* p = m_retired.exchange(nullptr, std::memory_order_acquire);
    while (p) {
        TPlayList* next = p->m_retiredNext;
        delete p;
        p = next;
    }
}

// ---- ports ----

void TSonarchEngine::addBackend(std::shared_ptr<TMidiBackend> backend)
{
    // Kept because the shared pointer is moved away below; m_backends then keeps the object alive.
    // The backend must not be null.
    TMidiBackend* raw = backend.get();
    {
        std::lock_guard scanning(m_scanMutex);
        {
            TLock lock(*this);
            m_backends.push_back(std::move(backend));
        }
        (void)rescanPorts();
    }
    // Installed after the scan, when the backend's ports have their numbers, and with neither
    // mutex held. The captured pointer lets onInput() tell apart ports of different backends that
    // have the same Id.
    raw->setInputHandler([this, raw](int id, const std::uint8_t* data, std::size_t size) {
        TLock l(*this);
        onInput(raw, id, data, size);
    });
}

TSonarchEngine::TPortScan TSonarchEngine::scanPorts()
{
    // Needs m_scanMutex, which is enough to walk m_backends because addBackend() changes it with
    // both mutexes held. Routes and infos are filled in step, so an index means the same port in
    // both.
    TPortScan scan;
    for (auto& b : m_backends) {
        for (auto& info : b->outputs()) {
            // Port numbers stay within 0 to 255, the size of the maps in applyScan(); ports beyond
            // that are left out.
            if (scan.Outs.size() >= 256)
                break;
            // Shut for now; applyScan() carries the open flag over for a port it already knows.
            scan.Outs.push_back({b.get(), info.Id, false});
            scan.OutInfo.push_back(std::move(info));
        }
        for (auto& info : b->inputs()) {
            if (scan.Ins.size() >= 256)
                break;
            scan.Ins.push_back({b.get(), info.Id});
            scan.InInfo.push_back(std::move(info));
        }
    }
    return scan;
}

void TSonarchEngine::applyScan(TPortScan& scan)
{
    // Old port number to new (-1: the port vanished).
    std::array<int, 256> outMap, inMap;
    // If outputs A, B and C were 0, 1 and 2 and B vanishes, the scan holds A and C and the map
    // becomes 0, -1, 1. A note sounding on C moves from port 2 to port 1, and one on B is dropped.
    outMap.fill(-1);
    inMap.fill(-1);
    for (std::size_t q = 0; q < scan.Outs.size(); ++q)
        for (std::size_t p = 0; p < m_outs.size(); ++p)
            if (m_outs[p].Backend == scan.Outs[q].Backend && m_outs[p].Id == scan.Outs[q].Id) {
                scan.Outs[q].Open = m_outs[p].Open;
                outMap[p] = int(q);
                break;
            }
    for (std::size_t q = 0; q < scan.Ins.size(); ++q)
        for (std::size_t p = 0; p < m_ins.size(); ++p)
            if (m_ins[p].Backend == scan.Ins[q].Backend && m_ins[p].Id == scan.Ins[q].Id) {
                inMap[p] = int(q);
                break;
            }
    auto newOut = [&](int port) { return port >= 0 && port < 256 ? outMap[std::size_t(port)] : -1; };
    // The test also does the renumbering: it stores the new port in the entry and drops the entry
    // when that is -1.
    std::erase_if(m_sounding, [&](TSounding& s) { return (s.Port = newOut(s.Port)) < 0; });
    std::erase_if(m_offs, [&](TTimedOff& o) { return (o.Port = newOut(o.Port)) < 0; });
    auto newIn = [&](int port) { return port >= 0 && port < 256 ? inMap[std::size_t(port)] : -1; };
    m_listenPort = newIn(m_listenPort);
    // The ports the engine was given follow their devices (-1: gone); a
    // number that named no port yet stays as it was.
    const int outs = int(m_outs.size()), ins = int(m_ins.size());
    m_mtcIn = m_mtcIn >= 0 && m_mtcIn < ins ? newIn(m_mtcIn) : m_mtcIn;
    m_mtcOut = m_mtcOut >= 0 && m_mtcOut < outs ? newOut(m_mtcOut) : m_mtcOut;
    if (m_thruTarget.Port >= 0 && m_thruTarget.Port < outs) {
        m_thruTarget.Port = newOut(m_thruTarget.Port);
        // Kept equal to the thru port, because selectSound() sends to the port inside the sound.
        m_thruTarget.Sound.Port = m_thruTarget.Port;
    }
    // Swapped last, since the maps above are built from the old routes. Afterwards the scan holds
    // the old routes, while its info lists describe the new ones.
    m_outs.swap(scan.Outs);
    m_ins.swap(scan.Ins);
}

TSonarchEngine::TPortScan TSonarchEngine::rescanPorts()
{
    // The caller holds m_scanMutex; otherwise an older scan could be applied over a newer one. The
    // listing itself runs before the engine's lock is taken, so that a slow backend does not stop
    // the player.
    TPortScan scan = scanPorts();
    TLock lock(*this);
    applyScan(scan);
    return scan;
}

std::vector<TPortInfo> TSonarchEngine::outputPorts()
{
    std::lock_guard scanning(m_scanMutex);
    // Asking for the list also renumbers the engine's routes, so an index into the result is a
    // port number that the sending calls accept until the next scan.
    return rescanPorts().OutInfo;
}

std::vector<TPortInfo> TSonarchEngine::inputPorts()
{
    std::lock_guard scanning(m_scanMutex);
    return rescanPorts().InInfo;
}

void TSonarchEngine::openPorts(const TPortSet& outputs, const TPortSet& outputs2, int inputPort)
{
    std::lock_guard scanning(m_scanMutex);
    TPortScan scan = scanPorts();
    std::vector<TOutRoute> wanted;
    {
        TLock lock(*this);
        // The ports stay shut until they have opened again, and a note-off
        // due meanwhile would be lost: what sounds ends now.
        endSoundingNotes();
        // These go out under the old port numbers and need open routes, so they come before
        // closeAll() and applyScan().
        for (const auto& o : m_offs)
            send3(o.Port, o.Status, o.Key, 0);
        m_offs.clear();
        for (auto& b : m_backends)
            b->closeAll();
        applyScan(scan);
        for (std::size_t p = 0; p < m_outs.size(); ++p) {
            m_outs[p].Open = false;
            // The sets use the numbers of the new scan. A port in both sets is opened once, and
            // the route is copied because the opening below runs without the lock.
            if (outputs.has(int(p)) || outputs2.has(int(p)))
                wanted.push_back(m_outs[p]);
        }
        m_listenPort = -1;
        // Set only when the backend agrees to listen; otherwise the engine listens to no port.
        if (inputPort >= 0 && std::size_t(inputPort) < m_ins.size()
            && m_ins[std::size_t(inputPort)].Backend->listen(m_ins[std::size_t(inputPort)].Id, true))
            m_listenPort = inputPort;
        // closeAll() can end listening too, as it does in TCaptureBackend, so the input that
        // m_mtcIn names has to be started again.
        if (m_mtcIn >= 0 && std::size_t(m_mtcIn) < m_ins.size() && m_mtcMode == TMtcMode::Follow)
            m_ins[std::size_t(m_mtcIn)].Backend->listen(m_ins[std::size_t(m_mtcIn)].Id, true);
    }
    // Opening may take long (the synth loads its sound font): outside the
    // lock. The routes stay as they are meanwhile (m_scanMutex).
    for (auto& w : wanted)
        w.Open = w.Backend->openOutput(w.Id);
    TLock lock(*this);
    // Matched by backend and Id. A port that failed to open stays shut, and sendRaw() drops what
    // is sent to it.
    for (const auto& w : wanted)
        for (auto& o : m_outs)
            if (o.Backend == w.Backend && o.Id == w.Id)
                o.Open = w.Open;
}

void TSonarchEngine::beginLoadingOutputs()
{
    std::lock_guard scanning(m_scanMutex);
    for (auto& b : m_backends)
        b->beginLoading();
}

bool TSonarchEngine::outputsReady()
{
    std::lock_guard scanning(m_scanMutex);
    // With no backend at all the answer is true.
    return std::all_of(m_backends.begin(), m_backends.end(), [](const auto& b) { return b->ready(); });
}

void TSonarchEngine::waitOutputsReady()
{
    // May block for long. Only m_scanMutex is held, so playing and input go on, but calls that
    // list, open or close ports wait until this returns.
    std::lock_guard scanning(m_scanMutex);
    for (auto& b : m_backends)
        b->waitReady();
}

bool TSonarchEngine::outputsSilent()
{
    std::lock_guard scanning(m_scanMutex);
    return std::any_of(m_backends.begin(), m_backends.end(), [](const auto& b) { return b->silent(); });
}

void TSonarchEngine::closePorts()
{
    std::lock_guard scanning(m_scanMutex);
    TLock lock(*this);
    const std::int64_t now = m_clock->nowNs();
    // Playing ends while the ports are still open, and so do the timed note-offs below; after
    // closeAll() nothing would reach the devices.
    if (m_playing) {
        endPlay(now);
        post(ncStop); // the program's transport still shows playing
    }
    m_freeRecording = false;
    for (const auto& o : m_offs)
        send3(o.Port, o.Status, o.Key, 0);
    m_offs.clear();
    for (auto& b : m_backends)
        b->closeAll();
    for (auto& o : m_outs)
        o.Open = false;
    m_listenPort = -1;
}

void TSonarchEngine::setPostTarget(TPostTarget& slot, std::uint32_t& messageSlot, TPostFn fn, std::uint32_t message)
{
    // Declared outside both locks: after the swap it holds the old callback, which is thus
    // released when neither is held any more. An empty function is allowed, and deliverPosts()
    // then discards the posts meant for it.
    TPostTarget target = std::make_shared<const TPostFn>(std::move(fn));
    {
        // Waits for a delivery under way: afterwards the old callback is
        // neither running (unless this is called from inside it) nor called.
        std::lock_guard delivering(m_deliverMutex);
        slot.swap(target);
    }
    // post() and onInput() read the number under this lock. Posts already queued keep the old
    // number but go to the new callback.
    TLock lock(*this);
    messageSlot = message;
}

void TSonarchEngine::setNotifyTarget(TPostFn fn, std::uint32_t message)
{
    setPostTarget(m_notifyFn, m_notifyMessage, std::move(fn), message);
}

void TSonarchEngine::setInputTarget(TPostFn fn, std::uint32_t message)
{
    setPostTarget(m_inputFn, m_inputMessage, std::move(fn), message);
}

void TSonarchEngine::setResolution(int ticksPerQuarter)
{
    TLock lock(*this);
    // Values outside 1 to 30000 leave the old resolution in place.
    if (ticksPerQuarter > 0 && ticksPerQuarter <= 30000)
        m_tpq = ticksPerQuarter;
}

void TSonarchEngine::sendRaw(int port, const std::uint8_t* data, std::size_t size)
{
    // The caller holds the engine's lock. Port -1, which applyScan() gives to a vanished device,
    // ends here like other numbers that name no port.
    if (port < 0 || std::size_t(port) >= m_outs.size() || size == 0)
        return;
    const auto& r = m_outs[std::size_t(port)];
    if (r.Open)
        r.Backend->send(r.Id, data, size);
}

void TSonarchEngine::send3(int port, std::uint8_t s, std::uint8_t d1, std::uint8_t d2)
{
    // Data bytes are cut to 7 bits, as a set top bit would read as a status byte: 200 goes out as
    // 72. The status then decides how many of the three bytes are sent.
    const std::uint8_t b[3] = {s, std::uint8_t(d1 & 0x7F), std::uint8_t(d2 & 0x7F)};
    const int len = shortMessageLength(s);
    if (len > 0)
        sendRaw(port, b, std::size_t(len));
}

void TSonarchEngine::post(std::uint16_t code, std::int32_t lParam, std::uint16_t high)
{
    // The code sits in the low 16 bits and the extra value above it: code 5 with high 1 gives
    // 0x00010005. This only queues the post; deliverPosts() runs the callback.
    pushPost({m_notifyMessage, std::uint32_t(code) | (std::uint32_t(high) << 16), lParam, false});
}

// ---- single messages ----

void TSonarchEngine::sendShort(int port, std::uint8_t status, std::uint8_t d1, std::uint8_t d2)
{
    TLock lock(*this);
    send3(port, status, d1, d2);
}

void TSonarchEngine::sendPacked(int port, std::uint32_t packed)
{
    TLock lock(*this);
    // The status is the lowest byte: 0x643C90 goes out as 90 3C 64, a note-on for key 60 with
    // velocity 100.
    send3(port, std::uint8_t(packed), std::uint8_t(packed >> 8), std::uint8_t(packed >> 16));
}

void TSonarchEngine::sendSysex(int port, const std::uint8_t* data, std::size_t size)
{
    // A message must run from F0 to F7; anything else would leave a device
    // waiting for the end of a SysEx.
    if (!data || size < 2 || data[0] != 0xF0 || data[size - 1] != 0xF7)
        return;
    TLock lock(*this);
    sendRaw(port, data, size);
}

void TSonarchEngine::playPreviewNote(int port, int channel, int key, int velocity, int extra, int durationMs)
{
    (void)extra;
    if (channel < 0 || channel > 15 || key < 0 || key > 127)
        return;
    TLock lock(*this);
    const std::int64_t now = m_clock->nowNs();
    const auto off = std::uint8_t(0x80 | channel);
    // A key still held by an earlier preview ends first.
    for (auto it = m_offs.begin(); it != m_offs.end(); ++it) {
        // Left in the list, the old entry would cut the new note short: a 500 ms note struck again
        // after 300 ms would end at 500 ms instead of 800 ms.
        if (it->Port == port && it->Status == off && it->Key == key) {
            send3(port, off, std::uint8_t(key), 0);
            m_offs.erase(it);
            break;
        }
    }
    // The velocity is at least 1, because a note-on with velocity 0 counts as a note-off.
    send3(port, std::uint8_t(0x90 | channel), std::uint8_t(key), std::uint8_t(std::clamp(velocity, 1, 127)));
    // Widened to 64 bits before the multiplication: 3000 ms are 3000000000 ns, more than a 32-bit
    // int holds. A negative duration counts as 0.
    m_offs.push_back({now + std::int64_t(std::max(durationMs, 0)) * 1000000, port, off, std::uint8_t(key), false});
}

void TSonarchEngine::sendSound(const TSoundSelect& sound, int channel)
{
    if (channel < 0 || channel > 15)
        return;
    TLock lock(*this);
    selectSound(sound, channel);
}

void TSonarchEngine::selectSound(const TSoundSelect& sound, int channel)
{
    // At most three messages come back, and n tells how many of them count. The caller holds the
    // lock and has checked the channel.
    std::array<TChannelMsg, 3> msgs;
    const int n = soundSelectMessages(sound, std::uint8_t(channel), msgs);
    for (int i = 0; i < n; ++i)
        send3(sound.Port, msgs[std::size_t(i)].Status, msgs[std::size_t(i)].Data1, msgs[std::size_t(i)].Data2);
}

void TSonarchEngine::sendController(int port, int channel, int controller, int value)
{
    if (channel < 0 || channel > 15 || controller < 0 || controller > 127)
        return;
    TLock lock(*this);
    send3(port, std::uint8_t(0xB0 | channel), std::uint8_t(controller), std::uint8_t(std::clamp(value, 0, 127)));
}

void TSonarchEngine::sendVolume(int port, int channel, int volume)
{
    // Controller 7 is the channel volume. The range checks and the lock are in sendController().
    sendController(port, channel, 7, volume);
}

void TSonarchEngine::silenceDevice(const TDeviceStop& d, int channel)
{
    const auto ch = std::uint8_t(channel);
    switch (d.Action) {
    case TStopAction::AllNotesOff:
        // Controller 123 is "all notes off".
        send3(d.Port, std::uint8_t(0xB0 | ch), 123, 0);
        break;
    case TStopAction::NotesOff:
        // One note-off for each key also reaches devices that do not act on controller 123, at the
        // cost of 128 messages per channel.
        for (int k = 0; k < 128; ++k)
            send3(d.Port, std::uint8_t(0x80 | ch), std::uint8_t(k), 0);
        break;
    case TStopAction::SystemReset: {
        const std::uint8_t reset = 0xFF;
        sendRaw(d.Port, &reset, 1);
        break;
    }
    case TStopAction::InitSoundCard:
        send3(d.Port, std::uint8_t(0xB0 | ch), 120, 0); // all sound off
        send3(d.Port, std::uint8_t(0xB0 | ch), 121, 0); // reset controllers
        send3(d.Port, std::uint8_t(0xB0 | ch), 123, 0);
        break;
    }
    // The device has been told to end these notes, so the list of what sounds must not hold them
    // any longer.
    std::erase_if(m_sounding, [&](const TSounding& s) { return s.Port == d.Port && s.Channel == ch; });
}

void TSonarchEngine::silenceChannel(const TDeviceStop& device, int channel)
{
    if (channel < 0 || channel > 15)
        return;
    TLock lock(*this);
    silenceDevice(device, channel);
}

void TSonarchEngine::silenceDevices(const std::vector<TDeviceStop>& devices)
{
    TLock lock(*this);
    std::vector<TDeviceStop> list = devices;
    // An empty list stands for every open output.
    if (list.empty())
        for (std::size_t p = 0; p < m_outs.size(); ++p)
            if (m_outs[p].Open)
                list.push_back({int(p), TStopAction::AllNotesOff});
    for (const auto& d : list) {
        if (d.Action == TStopAction::SystemReset)
            silenceDevice(d, 0); // one reset for the whole device
        else
            for (int ch = 0; ch < 16; ++ch)
                silenceDevice(d, ch);
    }
}

// ---- input, thru, filters ----

void TSonarchEngine::listenOn(int inputPort)
{
    TLock lock(*this);
    // An input that m_mtcIn also uses keeps running, or its time code would stop along with the
    // listening.
    if (m_listenPort >= 0 && std::size_t(m_listenPort) < m_ins.size() && m_listenPort != m_mtcIn)
        m_ins[std::size_t(m_listenPort)].Backend->listen(m_ins[std::size_t(m_listenPort)].Id, false);
    m_listenPort = -1;
    if (inputPort >= 0 && std::size_t(inputPort) < m_ins.size()
        && m_ins[std::size_t(inputPort)].Backend->listen(m_ins[std::size_t(inputPort)].Id, true))
        m_listenPort = inputPort;
}

void TSonarchEngine::setThruInstrument(const TThruTarget& thru)
{
    TLock lock(*this);
    m_thruTarget = thru;
    m_thruTarget.Channel = std::clamp(thru.Channel, 0, 15);
    m_thruTarget.Sound.Port = thru.Port;
    // A program below 0 sets the thru target without sending any sound selection to the device.
    if (thru.Sound.Program >= 0)
        selectSound(m_thruTarget.Sound, m_thruTarget.Channel);
}

void TSonarchEngine::setThru(bool on)
{
    TLock lock(*this);
    m_thru = on;
}

void TSonarchEngine::setInputForwarding(bool on)
{
    TLock lock(*this);
    m_forwardInput = on;
}

bool TSonarchEngine::inputForwarding()
{
    TLock lock(*this);
    return m_forwardInput;
}

void TSonarchEngine::setThruFilter(const TStatusSet& set)
{
    TLock lock(*this);
    m_thruFilter = set;
}

void TSonarchEngine::setRecordFilter(const TStatusSet& set)
{
    TLock lock(*this);
    m_recordFilter = set;
}

void TSonarchEngine::setThirdFilter(const TStatusSet& set)
{
    TLock lock(*this);
    m_thirdFilter = set;
}

void TSonarchEngine::onInput(TMidiBackend* backend, int id, const std::uint8_t* data, std::size_t size)
{
    // Called with the engine's lock held. Data that does not begin with a status byte is dropped,
    // since nothing here keeps a running status.
    if (!data || size == 0 || data[0] < 0x80)
        return;
    int port = -1;
    for (std::size_t i = 0; i < m_ins.size(); ++i)
        if (m_ins[i].Backend == backend && m_ins[i].Id == id)
            port = int(i);
    if (port < 0)
        return;
    const std::int64_t now = m_clock->nowNs();
    const std::uint8_t status = data[0];

    // 0xF1 with its data byte is a quarter frame of MIDI time code. If the same port is also the
    // listening port, the message goes on through the steps below.
    if (port == m_mtcIn && m_mtcMode == TMtcMode::Follow && status == 0xF1 && size >= 2) {
        mtcInput(data[1], now);
        if (port != m_listenPort)
            return;
    }
    if (port != m_listenPort)
        return;
    // Real-time bytes (clock, active sensing) are neither thru nor recorded.
    if (status >= 0xF8)
        return;
    const bool shortMsg = status != 0xF0;
    // Drops a message shorter than its status calls for, such as 90 3C without the velocity.
    if (shortMsg && std::size_t(shortMessageLength(status)) > size)
        return;

    if (m_thru && status < 0xF0 && m_thruFilter.has(status)) {
        // Keeps the kind of message and replaces the channel: 0x93 becomes 0x95 when the thru
        // channel is 5. The filter above sees the status as it arrived.
        const std::uint8_t s = std::uint8_t((status & 0xF0) | m_thruTarget.Channel);
        send3(m_thruTarget.Port, s, size > 1 ? data[1] : 0, size > 2 ? data[2] : 0);
    }
    if ((m_recording || m_freeRecording) && m_recordFilter.has(status))
        recordMessage(data, size, now);
    // Only short messages are forwarded, because a post carries the bytes packed into one number.
    if (m_forwardInput && shortMsg && m_thirdFilter.has(status))
        pushPost({m_inputMessage, 0, std::int32_t(packShort(status, size > 1 ? data[1] : 0, size > 2 ? data[2] : 0)),
                  true});
    // Activity lamps: at most one notice every 50 ms.
    if (now - m_lastActivityNs >= 50000000) {
        // Counted from the last notice, not from the last message, so a steady stream still gives
        // up to 20 notices a second.
        m_lastActivityNs = now;
        post(ncActivity, (m_recording || m_freeRecording) ? 1 : 0);
    }
}

// ---- recording ----

std::int32_t TSonarchEngine::recordTick(std::int64_t now) const
{
    // Ticks count from the record start: at tick 1000.7 with a start of 960 the result is 40, and
    // at 950.2 it is -10. Free recording starts its own count at 0, so nothing is subtracted.
    const double t = std::floor(tickAt(now)) - (m_freeRecording ? 0.0 : double(m_recordStart));
    // Clamped before the cast, because converting a double outside the range of the integer type
    // is undefined.
    return std::int32_t(std::clamp(t, -double(kLastRecordTick), double(kLastRecordTick)));
}

void TSonarchEngine::recordMessage(const std::uint8_t* data, std::size_t size, std::int64_t now)
{
    const std::int32_t tick = recordTick(now);
    const std::uint8_t status = data[0];
    if (status == 0xF0) {
        if (size < 2 || data[size - 1] != 0xF7)
            return;
        // The reserved capacity is the limit, so the list never grows while recording; a SysEx
        // that finds no room is only counted.
        if (m_recSysex.size() < m_recSysex.capacity())
            m_recSysex.push_back({tick, std::vector<std::uint8_t>(data, data + size)});
        else
            ++m_recSysexLost;
        return;
    }
    if (status >= 0xF0)
        return;
    TRecordedEvent e{status, size > 1 ? data[1] : std::uint8_t(0), size > 2 ? data[2] : std::uint8_t(0), 0, tick};
    // A two-byte message, such as a program change, may arrive with a stray third byte, which must
    // not be recorded.
    if (shortMessageLength(status) == 2)
        e.Data2 = 0;
    const auto kind = status & 0xF0;
    // Note-offs and note-ons go to one buffer; the other channel messages, key pressure included,
    // go to the other.
    auto& target = (kind == 0x80 || kind == 0x90) ? m_recNotes : m_recCtrls;
    target.push(e);
}

TSonarchEngine::TRecordRoom TSonarchEngine::allocateRecordRoom()
{
    // Called before the lock is taken, so that making this room does not hold up the player.
    TRecordRoom room;
    room.Notes.prepare();
    room.Ctrls.prepare();
    room.Sysex.reserve(kMaxRecordedSysex);
    return room;
}

void TSonarchEngine::adoptRecordRoom(TRecordRoom& room)
{
    // The caller holds the lock. Swapping neither allocates nor frees: the old recording moves
    // into the caller's room and is freed with it, which is why callers declare the room before
    // the lock.
    std::swap(m_recNotes, room.Notes);
    std::swap(m_recCtrls, room.Ctrls);
    std::swap(m_recSysex, room.Sysex);
    m_recSysexLost = 0;
}

std::vector<TRecordedEvent> TSonarchEngine::recordedNotes()
{
    TLock lock(*this);
    // The caller gets its own copy, which stays as it is while recording goes on.
    return m_recNotes.events();
}

std::vector<TRecordedEvent> TSonarchEngine::recordedControllers()
{
    TLock lock(*this);
    return m_recCtrls.events();
}

std::size_t TSonarchEngine::recordedLost()
{
    TLock lock(*this);
    return m_recNotes.lost() + m_recCtrls.lost() + m_recSysexLost;
}

std::vector<TRecordedSysex> TSonarchEngine::recordedSysex()
{
    TLock lock(*this);
    return m_recSysex;
}

void TSonarchEngine::releaseRecording()
{
    TRecordRoom old; // freed after the lock
    TLock lock(*this);
    // The room swapped in was never prepared, so a new recording needs prepareRecording() or
    // startFreeRecording() to bring one.
    adoptRecordRoom(old);
}

std::uint16_t TSonarchEngine::prepareRecording(std::unique_ptr<TPlayList> list)
{
    if (!list)
        return 1;
    // The slow preparation is done before the lock. The result is 0 on success, 1 without a list,
    // 2 while playing or recording freely, and 3 when the list has no record start.
    list->prepare();
    freeRetired();
    TRecordRoom room = allocateRecordRoom(); // the old room is freed after the lock
    std::unique_ptr<TPlayList> old; // freed after the lock
    TLock lock(*this);
    // A refusal leaves the current list and the last recording untouched; the new list and room
    // are freed on return.
    if (m_playing || m_freeRecording)
        return 2;
    if (list->RecordStart == kNoTick)
        return 3;
    old = adoptList(std::move(list));
    // Read from m_list after the adoption, because the parameter has been moved from.
    m_position = m_list->StartTick;
    adoptRecordRoom(room);
    return 0;
}

void TSonarchEngine::startRecording()
{
    TLock lock(*this);
    // Without a list that has a record start, or while playing, the call does nothing and reports
    // nothing.
    if (!m_list || m_playing || m_list->RecordStart == kNoTick)
        return;
    beginPlay(m_clock->nowNs(), true);
}

void TSonarchEngine::startFreeRecording()
{
    TRecordRoom room = allocateRecordRoom(); // the old room is freed after the lock
    TLock lock(*this);
    if (m_playing || m_freeRecording)
        return;
    adoptRecordRoom(room);
    m_freeRecording = true;
    // Ties tick 0 to the present moment, so that recordTick() counts from the start of this
    // recording.
    m_anchorTick = 0.0;
    m_anchorNs = m_clock->nowNs();
}

void TSonarchEngine::stopFreeRecording()
{
    TLock lock(*this);
    // A second stop returns here, so each free recording stopped this way posts one notice.
    if (!m_freeRecording)
        return;
    m_freeRecording = false;
    post(ncRecordingReady);
}

bool TSonarchEngine::recording()
{
    TLock lock(*this);
    return m_recording || m_freeRecording;
}

} // namespace snr
