#pragma once
// The MIDI engine: one method per ordinal of the MIDI library interface (the
// number stands in each method's comment). The program calls it through a
// thin binding that turns its objects (song, library, thru instrument,
// metronome) into the plain values and play lists taken here.
//
// Threads: with the real clock a player thread sleeps to absolute deadlines
// on the monotonic clock (woken early by any call that may change them) and
// sends what is due; backends deliver input from their own threads. With
// the virtual clock there is no thread: a test steps the engine with
// advanceTo() and every message goes out at exactly its time. One short lock
// (with priority inheritance, TPiMutex) guards the engine's state; nothing
// slow runs under it (port enumeration, opening a port, freeing a play list
// happen outside). Messages for the program wait in a fixed ring and reach
// the installed callbacks on a delivery thread of their own (virtual clock:
// on the thread that released the lock), never under the lock nor on the
// player thread, so the player neither allocates nor runs program code.
//
// Sources: snr_Engine.cpp (ports, single messages, input, thru, recording),
// snr_Engine_play.cpp (player, metronome, tempo, position),
// snr_Engine_mtc.cpp (time code).

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sonarch/snr_Backend.h"
#include "sonarch/snr_Mutex.h"
#include "sonarch/snr_PlayList.h"
#include "sonarch/snr_Types.h"

namespace snr {

class TSnrClock;

// What a device sends when it is silenced (its flag bits 5-6).
enum class TStopAction : std::uint8_t { AllNotesOff = 0, NotesOff = 1, SystemReset = 2, InitSoundCard = 3 };

// A device for ordinals 47 and 123.
struct TDeviceStop {
    int Port = 0;
    TStopAction Action = TStopAction::AllNotesOff;
};

// The thru instrument for ordinal 61, resolved by the binding.
struct TThruTarget {
    int Port = 0;
    int Channel = 0;
    TSoundSelect Sound; // Program -1: the sound is not selected
};

// Time code frame formats (ordinal 69).
enum class TFrameFormat : std::uint8_t { Fps24 = 0, Fps25 = 1, Fps30NonDrop = 2, Fps30Drop = 3 };

struct TTimeCode {
    int Hours = 0, Minutes = 0, Seconds = 0, Frames = 0;
    bool operator==(const TTimeCode&) const = default;
};

class TSonarchEngine {
public:
    // The real-clock player sends what is due within this much of now in
    // one go, so that a dense stream does not cost a wake-up per message
    // (virtual clock: every message exactly on time).
    static constexpr std::int64_t kHalfWindowNs = 200000;

    explicit TSonarchEngine(std::shared_ptr<TSnrClock> clock);
    ~TSonarchEngine();
    TSonarchEngine(const TSonarchEngine&) = delete;
    TSonarchEngine& operator=(const TSonarchEngine&) = delete;

    // Adds a port source; its ports follow those of the earlier backends.
    void addBackend(std::shared_ptr<TMidiBackend> backend);
    // The Linux counterpart of the MIDI device list functions: every output
    // and input port with its name and kind, numbered as the ordinals count.
    [[nodiscard]] std::vector<TPortInfo> outputPorts();
    [[nodiscard]] std::vector<TPortInfo> inputPorts();

    // Lets the outputs that load in the background begin; whether every
    // opened output sounds now (the synth may still be loading its sound
    // font), and the wait for it (which begins a load not begun yet).
    void beginLoadingOutputs();
    [[nodiscard]] bool outputsReady();
    void waitOutputsReady();
    // Whether some output renders into nothing for want of a sound device.
    [[nodiscard]] bool outputsSilent();
    // 1: opens the outputs of both sets and listens on the input port (-1 none).
    void openPorts(const TPortSet& outputs, const TPortSet& outputs2, int inputPort);
    // 2: closes every port; playback and recording stop first.
    void closePorts();
    // 3: where notifications go (message 99). Once it returns, the callback
    // it replaced is not running (unless it is called from inside it) and is
    // never called again; so the callback must not wait for the thread that
    // replaces it.
    void setNotifyTarget(TPostFn fn, std::uint32_t message = kNotifyMessage);
    // 64: where incoming short messages go (message 1111); replaced as above.
    void setInputTarget(TPostFn fn, std::uint32_t message = kInputMessage);
    // 4: ticks per quarter note of the song (from the tick resolution).
    void setResolution(int ticksPerQuarter);

    // 20: one short message now.
    void sendShort(int port, std::uint8_t status, std::uint8_t d1, std::uint8_t d2);
    // 21: one packed short message now.
    void sendPacked(int port, std::uint32_t packed);
    // 22: one SysEx message (F0 ... F7) of any length now.
    void sendSysex(int port, const std::uint8_t* data, std::size_t size);
    // 24: a note that ends by itself after durationMs; extra is 64, or 0 in a
    // track's preview.
    void playPreviewNote(int port, int channel, int key, int velocity, int extra, int durationMs);

    // 42: loads the play list; 43 then plays from its start tick. While
    // playing, the new list is handed to the player without a lock and
    // playing goes on from the same place with it.
    void loadSong(std::unique_ptr<TPlayList> list);
    // 43: starts playback.
    void startPlayback();
    // 44: loads the play list for recording; 0 when recording can start,
    // else 1 (no list), 2 (already playing or recording) or 3 (the list has
    // no record range); the program then releases the recording (51).
    [[nodiscard]] std::uint16_t prepareRecording(std::unique_ptr<TPlayList> list);
    // 45: starts playback with recording (count-in first when the metronome is on).
    void startRecording();
    // 46: stops playback and recording; position() then gives the stop position.
    void stop();
    // 47: silences the devices after a stop (every open port when the list is empty).
    void silenceDevices(const std::vector<TDeviceStop>& devices);
    // 49, 50: recorded notes, recorded controllers (at most
    // kMaxRecordedEvents each; the room is allocated by 44 and 91).
    [[nodiscard]] std::vector<TRecordedEvent> recordedNotes();
    [[nodiscard]] std::vector<TRecordedEvent> recordedControllers();
    // 51: releases the recording.
    void releaseRecording();
    // 52: recorded SysEx.
    [[nodiscard]] std::vector<TRecordedSysex> recordedSysex();
    // Events of the take that found no room (notes, controllers and SysEx
    // together); 0 when the take is whole.
    [[nodiscard]] std::size_t recordedLost();

    // 60: listen on this input port (-1 none).
    void listenOn(int inputPort);
    // 61: the thru instrument (its sound is selected at once when given).
    void setThruInstrument(const TThruTarget& thru);
    // 62: thru on or off.
    void setThru(bool on);
    // 65: post incoming short messages as message 1111, or stop.
    void setInputForwarding(bool on);
    // Whether 65 forwards now.
    [[nodiscard]] bool inputForwarding();

    // 69: time code frame format, input and output port.
    void setTimeCode(TFrameFormat format, int inputPort, int outputPort, int reserved = 0);
    // 70: send quarter frames while playing.
    void sendTimeCode();
    // 71: follow incoming time code.
    void followTimeCode();
    // 72: stop sending or following.
    void stopTimeCode();
    // 73: whether time code is being sent or followed.
    [[nodiscard]] bool timeCodeRunning();

    // 80, 81: the playing tempo in beats per minute.
    void setTempo(double bpm);
    [[nodiscard]] double tempo();
    // 82: relocates to the tick with a new play list (null keeps the list).
    void relocate(std::int32_t tick, std::unique_ptr<TPlayList> list);
    // 83: the play position in ticks.
    [[nodiscard]] std::int32_t position();
    // 84, 85: the item of the first or second text list the player reached.
    [[nodiscard]] std::int64_t currentText1();
    [[nodiscard]] std::int64_t currentText2();
    // 86: the loop range (mode 0 switches looping off).
    void setLoop(int mode, std::int32_t loopStart, std::int32_t loopEnd);
    // 87, 88: metronome on, off.
    void metronomeOn();
    void metronomeOff();
    // 91, 92: recording without playback; ticks count from the start at the
    // tempo set by ordinal 80.
    void startFreeRecording();
    void stopFreeRecording();
    // 100, 101, 102: thru filter, record filter, filter of the messages
    // posted as 1111.
    void setThruFilter(const TStatusSet& set);
    void setRecordFilter(const TStatusSet& set);
    void setThirdFilter(const TStatusSet& set);
    // 120: bank select and program change as the device's flags ask.
    void sendSound(const TSoundSelect& sound, int channel);
    // 121: one controller value.
    void sendController(int port, int channel, int controller, int value);
    // 122: channel volume.
    void sendVolume(int port, int channel, int volume);
    // 123: silences one channel.
    void silenceChannel(const TDeviceStop& device, int channel);

    // Virtual clock only: runs everything due up to the time, each at its
    // own time. Ignored with the real clock.
    void advanceTo(std::int64_t ns);
    [[nodiscard]] bool playing();
    [[nodiscard]] bool recording();
    // The last time code seen while following.
    [[nodiscard]] TTimeCode followedTimeCode();

private:
    struct TPost { std::uint32_t Message; std::uint32_t WParam; std::int32_t LParam; bool Input; };
    struct TOutRoute { TMidiBackend* Backend; int Id; bool Open; };
    struct TInRoute { TMidiBackend* Backend; int Id; };
    // The ports of every backend as one enumeration found them.
    struct TPortScan {
        std::vector<TOutRoute> Outs;
        std::vector<TInRoute> Ins;
        std::vector<TPortInfo> OutInfo, InInfo;
    };
    struct TTimedOff { std::int64_t Ns; int Port; std::uint8_t Status, Key; bool Player; };
    struct TSounding { int Port; std::uint8_t Channel, Key; };
    using TPostTarget = std::shared_ptr<const TPostFn>;
    // Holds the engine's lock. Messages posted meanwhile wait in the post
    // ring; on release they are handed to the delivery thread (real clock)
    // or delivered by the releasing thread (virtual clock), so the
    // program's callbacks never run under the lock nor on the player thread.
    class TLock {
    public:
        // wake: the player thread looks again at its deadlines afterwards
        // (every call from outside the player may have changed them).
        explicit TLock(TSonarchEngine& e, bool wake = true) : m_e(e), m_lock(e.m_mutex), m_wake(wake)
        {
            m_e.adoptIncoming();
        }
        ~TLock()
        {
            const bool posted = m_e.m_postTail.load(std::memory_order_relaxed)
                                != m_e.m_postHead.load(std::memory_order_relaxed);
            m_lock.unlock();
            if (m_wake)
                m_e.wakePlayer();
            if (posted)
                m_e.postsWaiting();
        }
        TLock(const TLock&) = delete;
        TLock& operator=(const TLock&) = delete;

    private:
        TSonarchEngine& m_e;
        std::unique_lock<TPiMutex> m_lock;
        bool m_wake;
    };

    // Port enumeration, without the engine's lock (m_scanMutex held): it
    // may be slow, and the player must not wait for it.
    [[nodiscard]] TPortScan scanPorts();
    // Installs a scan (lock held). A port found again keeps its number's
    // route open state; a port that vanished closes, and its sounding notes
    // are forgotten (there is nothing left to end them on). Leaves the old
    // routes in the scan, to be freed after the lock.
    void applyScan(TPortScan& scan);
    // Scans and installs the scan (m_scanMutex held, not the lock); the
    // answer holds the old routes, freed when the caller drops it.
    [[nodiscard]] TPortScan rescanPorts();

    // Lists the engine no longer plays: put aside by any thread without a
    // lock or allocation, freed by freeRetired() on a program thread
    // outside the lock, never by the player.
    void retire(std::unique_ptr<TPlayList> list);
    void freeRetired();

    // Installs a callback and its message number (setNotifyTarget,
    // setInputTarget).
    void setPostTarget(TPostTarget& slot, std::uint32_t& messageSlot, TPostFn fn, std::uint32_t message);
    // The post ring: written under the lock (one writer at a time), read by
    // one deliverer at a time; never allocates.
    void pushPost(const TPost& p);
    void postsWaiting();
    void deliverPosts();
    void deliveryMain();

    // All private helpers below run with m_mutex held.
    void sendRaw(int port, const std::uint8_t* data, std::size_t size);
    void send3(int port, std::uint8_t s, std::uint8_t d1, std::uint8_t d2);
    void post(std::uint16_t code, std::int32_t lParam = 0, std::uint16_t high = 0);
    void flushPosts();
    void onInput(TMidiBackend* backend, int local, const std::uint8_t* data, std::size_t size);
    void recordMessage(const std::uint8_t* data, std::size_t size, std::int64_t now);
    [[nodiscard]] std::int32_t recordTick(std::int64_t now) const;

    std::int64_t process(std::int64_t now);
    std::int64_t playProcess(std::int64_t now);
    void threadMain();
    void wakePlayer();
    // Makes the list the played one; returns the list it replaced.
    [[nodiscard]] std::unique_ptr<TPlayList> adoptList(std::unique_ptr<TPlayList> list);
    // Takes a play list that loadSong handed over while playing.
    void adoptIncoming();
    void beginPlay(std::int64_t now, bool record);
    void endPlay(std::int64_t now);
    void seek(double tick, std::int64_t now);
    void endSoundingNotes();
    void endOrphanedNotes();
    void playEvent(const TMergedEvent& e);
    void noteSounding(int port, std::uint8_t status, std::uint8_t key, std::uint8_t vel);
    [[nodiscard]] double tickAt(std::int64_t now) const;
    [[nodiscard]] std::int64_t nsAt(double tick) const;
    [[nodiscard]] std::int64_t nextClick(std::int64_t fromTick, bool& barStart) const;
    void silenceDevice(const TDeviceStop& d, int channel);
    void selectSound(const TSoundSelect& sound, int channel);

    void mtcStart(std::int64_t now);
    std::int64_t mtcProcess(std::int64_t now);
    void mtcInput(std::uint8_t data, std::int64_t now);
    void mtcFollowProcess(std::int64_t now);

    std::shared_ptr<TSnrClock> m_clock;
    TPiMutex m_mutex;
    // Serialises what enumerates or opens ports (program threads only);
    // m_backends changes only with both locks held.
    std::mutex m_scanMutex;
    std::vector<std::shared_ptr<TMidiBackend>> m_backends;
    std::vector<TOutRoute> m_outs;
    std::vector<TInRoute> m_ins;

    // Posting.
    static constexpr std::size_t kPostCapacity = 4096;
    std::array<TPost, kPostCapacity> m_postRing{};
    std::atomic<std::size_t> m_postHead{0}, m_postTail{0};
    std::atomic<std::uint64_t> m_postsLost{0}; // posts that found the ring full
    std::atomic<int> m_postSignal{0};          // the delivery thread has work
    // One deliverer at a time (a callback may call back in); also guards
    // the two targets, so that replacing one waits for a delivery under way.
    std::recursive_mutex m_deliverMutex;
    TPostTarget m_notifyFn, m_inputFn;
    std::uint32_t m_notifyMessage = kNotifyMessage, m_inputMessage = kInputMessage;
    int m_tpq = 96;
    int m_listenPort = -1;

    // Input side.
    bool m_thru = false;
    bool m_forwardInput = false;
    TThruTarget m_thruTarget;
    TStatusSet m_thruFilter = TStatusSet::channelMessages();
    TStatusSet m_recordFilter = TStatusSet::channelMessages();
    TStatusSet m_thirdFilter = TStatusSet::channelMessages();
    std::int64_t m_lastActivityNs = INT64_MIN / 2;

    // Recording.
    bool m_recording = false;      // recording with playback
    bool m_freeRecording = false;  // recording without playback (91)
    std::int32_t m_recordStart = 0;
    std::int32_t m_recordEnd = kNoTick;
    TRecordStore m_recNotes, m_recCtrls;
    std::vector<TRecordedSysex> m_recSysex;
    std::size_t m_recSysexLost = 0;
    // Fresh room for the next take, allocated outside the lock.
    struct TRecordRoom {
        TRecordStore Notes, Ctrls;
        std::vector<TRecordedSysex> Sysex;
    };
    [[nodiscard]] static TRecordRoom allocateRecordRoom();
    void adoptRecordRoom(TRecordRoom& room);

    // Player.
    std::unique_ptr<TPlayList> m_list;
    // A play list loaded while playing waits here until the player takes it
    // (at the start of its next pass); handing it over needs no lock.
    std::atomic<TPlayList*> m_incoming{nullptr};
    // Lists replaced, chained through their retiredNext; see retire().
    std::atomic<TPlayList*> m_retired{nullptr};
    std::atomic<bool> m_playingFlag{false}; // m_playing, readable without the lock
    bool m_playing = false;
    double m_bpm = 120.0;
    double m_baseBpm = 120.0;      // the tempo set by 80: in force before the first tempo point
    double m_anchorTick = 0.0;
    std::int64_t m_anchorNs = 0;
    double m_position = 0.0;       // when not playing
    std::size_t m_cursor = 0;
    std::size_t m_tempoCursor = 0;
    bool m_metronome = false;
    std::int64_t m_clickTick = 0;  // next click
    bool m_clickBar = false;       // the next click starts a bar
    std::int64_t m_lastTick = 0;   // the tick the player handled last
    // Everything before this tick has gone out since the last jump: a list
    // taken while playing plays on from here, so nothing is sent twice
    // (the player sends up to half a window ahead of the clock).
    std::int64_t m_doneTick = 0;
    std::int64_t m_countInStart = 0; // the count-in runs from here to m_playStart
    std::int64_t m_playStart = 0;
    std::int64_t m_loopStart = 0, m_loopEnd = 0;
    int m_loopMode = 0;
    static constexpr std::size_t kSoundingReserve = 512, kTimedOffReserve = 256;
    std::vector<TSounding> m_sounding;
    std::vector<TSounding> m_openScratch, m_keepScratch; // endOrphanedNotes' work space, kept between edits
    std::vector<TTimedOff> m_offs;

    // Time code.
    TFrameFormat m_mtcFormat = TFrameFormat::Fps30Drop;
    int m_mtcIn = -1, m_mtcOut = -1;
    enum class TMtcMode : std::uint8_t { Off, Send, Follow } m_mtcMode = TMtcMode::Off;
    std::int64_t m_mtcBaseNs = 0;   // when the first quarter frame went out
    std::int64_t m_mtcFrame = 0;    // the frame the first cycle names
    std::int64_t m_mtcCount = 0;    // quarter frames sent since then
    std::uint8_t m_mtcRx[8] = {};
    int m_mtcRxMask = 0;
    int m_mtcRxLast = -1;
    std::int64_t m_mtcRxLastNs = 0;
    TTimeCode m_mtcFollowed;
    bool m_mtcFollowing = false;

    // Thread.
    std::atomic<bool> m_quit{false};
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCv;
    bool m_wake = false;
    std::thread m_thread;
    std::thread m_deliveryThread;
};

// Time code helpers (snr_Engine_mtc.cpp).
// Frames per second of a format as a fraction (30 drop runs at 30000/1001).
void frameRate(TFrameFormat f, std::int64_t& num, std::int64_t& den);
// The time code of a frame count (drop-frame numbering for Fps30Drop).
[[nodiscard]] TTimeCode frameToTimeCode(std::int64_t frame, TFrameFormat f);
// The frame count of a time code (inverse of frameToTimeCode).
[[nodiscard]] std::int64_t timeCodeToFrame(const TTimeCode& tc, TFrameFormat f);
// The data byte of quarter frame piece 0-7 for a time code.
[[nodiscard]] std::uint8_t quarterFrameData(const TTimeCode& tc, TFrameFormat f, int piece);

} // namespace snr
