// The player: playback from the play list under the tempo list and the live
// tempo, loops, metronome with count-in, position and text positions.
#include "sonarch/snr_Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sonarch/snr_Clock.h"
#include "sonarch/u_ActivityList.h"

namespace snr {

namespace {
// Plays a song's merged events against a nanosecond clock. A straight line from an anchor, a tick
// and its time, at the current tempo turns times into ticks and back. process sends the note-offs
// that are due, then lets playProcess send what has come due in tick order, and returns when the
// next pass is wanted. beginPlay, seek and endPlay open, move and close a run; startPlayback, stop
// and relocate reach them under the lock. While playing, loadSong only publishes a new list
// through m_incoming, and adoptIncoming carries on with it from the same tick.
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kClickNs = 30000000; // a click sounds 30 ms
} // namespace

// Holds only while m_bpm stays the same since the anchor was set. Whoever changes the tempo must
// first move the anchor to the present, or the ticks already played would be measured at the new
// tempo too. The result may be a fraction.
double TSonarchEngine::tickAt(std::int64_t now) const
{
    return m_anchorTick + double(now - m_anchorNs) / nsPerTick(m_bpm, m_tpq);
}

std::int64_t TSonarchEngine::nsAt(double tick) const
{
    return m_anchorNs + std::llround((tick - m_anchorTick) * nsPerTick(m_bpm, m_tpq));
}

std::int64_t TSonarchEngine::process(std::int64_t now)
{
    std::int64_t next = kNever;
    for (std::size_t i = 0; i < m_offs.size();) {
        if (m_offs[i].Ns <= now) {
            send3(m_offs[i].Port, m_offs[i].Status, m_offs[i].Key, 0);
            // The entries behind move down by one, so i stays where it is.
            m_offs.erase(m_offs.begin() + std::ptrdiff_t(i));
        } else {
            next = std::min(next, m_offs[i].Ns);
            ++i;
        }
    }
    if (m_playing)
        next = std::min(next, playProcess(now));
    if (m_playing && m_mtcMode == TMtcMode::Send)
        next = std::min(next, mtcProcess(now));
    if (m_mtcMode == TMtcMode::Follow) {
        mtcFollowProcess(now);
        // In Follow mode a pass is wanted at least every 50 ms, even with nothing to play.
        next = std::min(next, now + 50000000);
    }
    return next;
}

// Takes a non-null list and hands back the one it replaced, so that the caller chooses where that
// is freed: after the lock in loadSong and relocate, put aside in adoptIncoming. The list's loop
// replaces whatever setLoop had set.
std::unique_ptr<TPlayList> TSonarchEngine::adoptList(std::unique_ptr<TPlayList> list)
{
    m_list.swap(list);
    m_loopMode = m_list->LoopMode;
    m_loopStart = m_list->LoopStart;
    m_loopEnd = m_list->LoopEnd;
    return list;
}

void TSonarchEngine::seek(double tick, std::int64_t now)
{
    m_anchorTick = tick;
    m_anchorNs = now;
    // Items are taken from the tick rounded up and the tempo from the tick rounded down: at 479.5
    // the next item may lie on 480, while the tempo in force is that of 479.
    const auto t = std::int64_t(std::ceil(tick));
    m_lastTick = t;
    m_doneTick = t;
    if (!m_list)
        return;
    const double bpm = m_list->tempoAt(std::int64_t(std::floor(tick)));
    // Without a positive tempo in the list, the tempo last given to setTempo holds.
    m_bpm = bpm > 0.0 ? bpm : m_baseBpm;
    // Events never start before m_playStart, so a count-in holds clicks alone.
    m_cursor = m_list->firstEventAt(std::max<std::int64_t>(t, m_playStart));
    m_tempoCursor = m_list->firstTempoAfter(std::int64_t(std::floor(tick)));
    m_clickTick = nextClick(t, m_clickBar);
    if (m_playing && m_mtcMode == TMtcMode::Send)
        mtcStart(now);
}

std::int64_t TSonarchEngine::nextClick(std::int64_t fromTick, bool& barStart) const
{
    if (fromTick < m_playStart) {
        // Count-in: the meter of the start bar, counted back from the start.
        const TMeterPoint m = m_list->meterAt(m_playStart);
        const std::int64_t beat = beatTicks(m, m_tpq);
        // Rounding down gives the first beat at or after fromTick. With a start at 1920, a beat of
        // 480 and four beats to the bar, fromTick 1 gives n = 3 and a click at 480, not a bar
        // start; fromTick 0 gives n = 4 and a click at 0, a bar start.
        const std::int64_t n = (m_playStart - fromTick) / beat;
        const std::int64_t t = m_playStart - n * beat;
        barStart = (m_playStart - t) % (beat * m.Numerator) == 0;
        return t;
    }
    return m_list->nextBeat(fromTick, m_tpq, barStart);
}

void TSonarchEngine::beginPlay(std::int64_t now, bool record)
{
    const auto start = std::int64_t(std::floor(m_position));
    m_playStart = start;
    m_countInStart = start;
    m_recording = record;
    if (record) {
        m_recordStart = m_list->RecordStart;
        m_recordEnd = m_list->RecordEnd > m_list->RecordStart ? m_list->RecordEnd : kNoTick;
        if (m_metronome && m_list->Metronome.CountInBars > 0) {
            const TMeterPoint m = m_list->meterAt(start);
            // May lie before tick 0: a start at 0 with one bar of four 480-tick beats begins at
            // -1920. position and endPlay hide this by never going below m_playStart.
            m_countInStart = start - beatTicks(m, m_tpq) * m.Numerator * m_list->Metronome.CountInBars;
        }
    }
    seek(double(start), now); // the tempo in force at the start holds through the count-in
    const double bpm = m_bpm;
    const std::size_t tempoCursor = m_tempoCursor;
    seek(double(m_countInStart), now);
    // The second seek has read the tempo at the count-in's first tick and set the tempo cursor
    // there. Putting both back keeps tempo changes that lie before the start from taking effect
    // during the count-in.
    m_bpm = bpm;
    m_tempoCursor = tempoCursor;
    // Set only after both seeks, so that these do not call mtcStart themselves for a position that
    // is not final.
    m_playing = true;
    m_playingFlag.store(true, std::memory_order_release);
    if (m_mtcMode == TMtcMode::Send)
        mtcStart(now);
}

void TSonarchEngine::endSoundingNotes()
{
    for (const auto& s : m_sounding)
        send3(s.Port, std::uint8_t(0x80 | s.Channel), s.Key, 0);
    m_sounding.clear();
    for (std::size_t i = 0; i < m_offs.size();) {
        // Only note-offs the player itself queued, such as those of clicks, are sent early; the
        // others wait for their time in process.
        if (m_offs[i].Player) {
            send3(m_offs[i].Port, m_offs[i].Status, m_offs[i].Key, 0);
            m_offs.erase(m_offs.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

void TSonarchEngine::endPlay(std::int64_t now)
{
    // Stopping during the count-in leaves the position at the start, not before it.
    m_position = std::max(std::floor(tickAt(now)), double(m_playStart));
    if (m_position > double(kLastRecordTick))
        m_position = double(kLastRecordTick);
    m_playing = false;
    m_playingFlag.store(false, std::memory_order_release);
    endSoundingNotes();
    if (m_recording) {
        m_recording = false;
        post(ncRecordingReady);
    }
}

void TSonarchEngine::noteSounding(int port, std::uint8_t status, std::uint8_t key, std::uint8_t vel)
{
    const auto kind = status & 0xF0;
    const auto ch = std::uint8_t(status & 0x0F);
    if (kind == 0x90 && vel > 0) {
        // One entry for each note-on: a key struck twice is listed twice, and each note-off takes
        // away one entry.
        m_sounding.push_back({port, ch, key});
        return;
    }
    if (kind == 0x80 || kind == 0x90) {
        auto it = std::find_if(m_sounding.begin(), m_sounding.end(), [&](const TSounding& s) {
            return s.Port == port && s.Channel == ch && s.Key == key;
        });
        if (it != m_sounding.end())
            m_sounding.erase(it);
    }
}

void TSonarchEngine::playEvent(const TMergedEvent& e)
{
    const TPlayTrack& tr = m_list->Tracks[e.TrackIndex];
    if (tr.Condition & tcMuted)
        return;
    if (e.SysexIndex >= 0) {
        const auto& b = m_list->Sysex[std::size_t(e.SysexIndex)];
        sendRaw(tr.Port, b.data(), b.size());
        return;
    }
    send3(tr.Port, e.Status, e.Data1, e.Data2);
    noteSounding(tr.Port, e.Status, e.Data1, e.Data2);
    const auto kind = e.Status & 0xF0;
    if (kind == 0x90 && e.Data2 > 0 && m_list->Activities)
        m_list->Activities->Write(tr.Number, e.Data2);
    // The controller goes in the upper half and its value in the lower: controller 7 with value
    // 100 is posted as 7 * 65536 + 100 = 458852.
    if (kind == 0xB0 && m_list->ReportedControllers[e.Data1] && tr.Number >= 1 && tr.Number <= 64)
        post(ncControllerPlayed, std::int32_t((std::uint32_t(e.Data1) << 16) | e.Data2), std::uint16_t(tr.Number));
}

// Each turn handles the one earliest item, and the loop goes on until that item lies in the
// future, so a late pass catches up in order. On the same tick the order is tempo, loop, click,
// event, end.
std::int64_t TSonarchEngine::playProcess(std::int64_t now)
{
    const TPlayList& L = *m_list;
    const auto& ev = L.merged();
    for (;;) {
        const std::int64_t tEv = m_cursor < ev.size() ? ev[m_cursor].Tick : kNever;
        const std::int64_t tTempo = m_tempoCursor < L.Tempos.size() ? L.Tempos[m_tempoCursor].Tick : kNever;
        // A loop counts only from m_playStart on, not in the count-in, and only while its end is
        // not behind the last tick handled; otherwise an end moved behind the position would be
        // due at once and jump back.
        const bool loops = m_loopMode != 0 && m_loopEnd > m_loopStart && m_loopEnd >= m_lastTick
                           && m_lastTick >= m_playStart;
        const std::int64_t tLoop = loops ? m_loopEnd : kNever;
        std::int64_t tEnd;
        if (m_recording)
            tEnd = m_recordEnd != kNoTick ? m_recordEnd : kNever;
        else if (L.EndTick != kNoTick)
            tEnd = L.EndTick;
        else
            tEnd = ev.empty() ? m_playStart : std::max<std::int64_t>(ev.back().Tick, m_playStart);
        // No click at the very end.
        const std::int64_t tClick = m_metronome && m_clickTick < tEnd ? m_clickTick : kNever;
        const std::int64_t t = std::min({tEv, tTempo, tClick, tLoop, tEnd});
        if (t == kNever)
            return kNever;
        const std::int64_t at = nsAt(double(t));
        if (at > now)
            return at;
        m_lastTick = t;
        if (tTempo == t || tClick == t || tEv == t)
            m_doneTick = t + 1; // every item of this tick goes out in this pass
        if (tTempo == t) {
            m_anchorTick = double(t);
            // The anchor takes the time the change was due, not now, so a late pass does not shift
            // the rest of the song.
            m_anchorNs = at;
            m_bpm = L.Tempos[m_tempoCursor].Bpm;
            ++m_tempoCursor;
            post(ncTempoChanged);
            continue;
        }
        if (tLoop == t) {
            // The loop end comes before events of its tick, so these do not play: with a loop from
            // 0 to 1920 a note-on at 1920 stays silent, and notes that would end there are ended
            // here.
            endSoundingNotes();
            // Playing may have started inside the loop: from here on it
            // plays from the loop start, and loops again.
            m_playStart = std::min(m_playStart, m_loopStart);
            seek(double(m_loopStart), at);
            continue;
        }
        if (tClick == t) {
            const TMetronomeSound& m = L.Metronome;
            const auto ch = std::uint8_t(m.Channel & 0x0F);
            send3(m.Port, std::uint8_t(0x90 | ch), m.Key, m_clickBar ? m.FirstBeatVelocity : m.NextBeatVelocity);
            m_offs.push_back({at + kClickNs, m.Port, std::uint8_t(0x80 | ch), m.Key, true});
            // Searching from t + 1 keeps the same beat from being found again.
            m_clickTick = nextClick(t + 1, m_clickBar);
            continue;
        }
        if (tEv == t) {
            playEvent(ev[m_cursor]);
            ++m_cursor;
            continue;
        }
        // The end: of the song, or of the record range.
        m_anchorTick = double(t);
        m_anchorNs = at;
        // Must come before endPlay, which clears m_recording.
        post(m_recording ? ncRecordEnd : ncSongEnd);
        endPlay(at); // after a recording: ready (110)
        return kNever;
    }
}

// ---- ordinals of the player ----

void TSonarchEngine::loadSong(std::unique_ptr<TPlayList> list)
{
    if (!list)
        return;
    // Done before the list is published or the lock taken, so the player gets a finished list and
    // does not wait for this work.
    list->prepare();
    freeRetired();
    if (m_playingFlag.load(std::memory_order_acquire)) {
        // An edit while playing: publish the list; the player takes it on its
        // next pass. A list published earlier and not yet taken is replaced.
        delete m_incoming.exchange(list.release(), std::memory_order_acq_rel);
        return;
    }
    std::unique_ptr<TPlayList> old; // freed after the lock
    TLock lock(*this);
    old = adoptList(std::move(list));
    if (!m_playing)
        m_position = m_list->StartTick;
}

void TSonarchEngine::adoptIncoming()
{
    std::unique_ptr<TPlayList> list(m_incoming.exchange(nullptr, std::memory_order_acq_rel));
    if (!list)
        return;
    // This may run on the player thread: the replaced list is put aside, not freed.
    retire(adoptList(std::move(list)));
    if (!m_playing) {
        m_position = m_list->StartTick;
        return;
    }
    // Playing on with the new list from the same place, under its tempo
    // there (the tempo of the start during a count-in).
    const std::int64_t now = m_clock->nowNs();
    const double tick = tickAt(now);
    m_anchorTick = tick;
    m_anchorNs = now;
    // m_doneTick keeps items from going out twice: if tick 960 has just been played and the clock
    // still reads 960, the search goes on from 961.
    const std::int64_t t = std::max(std::int64_t(std::ceil(tick)), m_doneTick);
    const std::int64_t tempoTick = std::max<std::int64_t>(std::int64_t(std::floor(tick)), m_playStart);
    const double bpm = m_list->tempoAt(tempoTick);
    const double was = m_bpm;
    m_bpm = bpm > 0.0 ? bpm : m_baseBpm;
    if (m_bpm != was)
        post(ncTempoChanged);
    m_cursor = m_list->firstEventAt(std::max<std::int64_t>(t, m_playStart));
    m_tempoCursor = m_list->firstTempoAfter(tempoTick);
    m_clickTick = nextClick(t, m_clickBar);
    endOrphanedNotes();
}

void TSonarchEngine::endOrphanedNotes()
{
    // A sounding note keeps sounding when the new list ends it (its next
    // event of that key is a note-off); an edit that removed its note-off
    // ends it now. The look-ahead is bounded, so a note whose end lies
    // further ahead is left to sound.
    constexpr std::size_t kLookAhead = 20000;
    const auto& ev = m_list->merged();
    // Work lists kept between edits, so that the player does not allocate.
    std::vector<TSounding>& open = m_openScratch;
    std::vector<TSounding>& keep = m_keepScratch;
    open.assign(m_sounding.begin(), m_sounding.end());
    keep.clear();
    const std::size_t end = std::min(ev.size(), m_cursor + kLookAhead);
    for (std::size_t i = m_cursor; i < end && !open.empty(); ++i) {
        const auto kind = ev[i].Status & 0xF0;
        if (kind != 0x80 && kind != 0x90)
            continue;
        const int port = m_list->Tracks[ev[i].TrackIndex].Port;
        const auto ch = std::uint8_t(ev[i].Status & 0x0F);
        auto it = std::find_if(open.begin(), open.end(), [&](const TSounding& s) {
            return s.Port == port && s.Channel == ch && s.Key == ev[i].Data1;
        });
        if (it == open.end())
            continue;
        // If the next event of the key is a new note-on, the old note has lost its end and is not
        // kept.
        const bool off = kind == 0x80 || ev[i].Data2 == 0;
        if (off)
            keep.push_back(*it);
        open.erase(it);
    }
    if (end < ev.size())
        keep.insert(keep.end(), open.begin(), open.end()); // unresolved: left alone
    std::size_t still = 0;
    for (std::size_t i = 0; i < m_sounding.size(); ++i) {
        const TSounding s = m_sounding[i];
        auto it = std::find_if(keep.begin(), keep.end(), [&](const TSounding& k) {
            return k.Port == s.Port && k.Channel == s.Channel && k.Key == s.Key;
        });
        if (it != keep.end()) {
            m_sounding[still++] = s;
            // Each kept entry answers for one sounding note, so two notes on the same key need
            // two.
            keep.erase(it);
        } else {
            send3(s.Port, std::uint8_t(0x80 | s.Channel), s.Key, 0);
        }
    }
    m_sounding.resize(still);
}

void TSonarchEngine::startPlayback()
{
    freeRetired();
    TLock lock(*this);
    if (!m_list || m_playing || m_freeRecording)
        return;
    beginPlay(m_clock->nowNs(), false);
}

void TSonarchEngine::stop()
{
    freeRetired();
    TLock lock(*this);
    const std::int64_t now = m_clock->nowNs();
    if (m_playing)
        endPlay(now);
    if (m_freeRecording) {
        m_freeRecording = false;
        post(ncRecordingReady);
    }
}

bool TSonarchEngine::playing()
{
    return m_playingFlag.load(std::memory_order_acquire);
}

void TSonarchEngine::setTempo(double bpm)
{
    // Written as a negation so that a NaN is turned away too.
    if (!(bpm >= 1.0 && bpm <= 1000.0))
        return;
    TLock lock(*this);
    if (m_playing || m_freeRecording) {
        const std::int64_t now = m_clock->nowNs();
        // Must come before m_anchorNs is set, since tickAt reads both parts of the old anchor.
        m_anchorTick = tickAt(now);
        m_anchorNs = now;
    }
    m_bpm = bpm;
    m_baseBpm = bpm;
}

double TSonarchEngine::tempo()
{
    TLock lock(*this);
    return m_bpm;
}

void TSonarchEngine::relocate(std::int32_t tick, std::unique_ptr<TPlayList> list)
{
    if (list)
        list->prepare();
    freeRetired();
    std::unique_ptr<TPlayList> old; // freed after the lock
    TLock lock(*this);
    if (list)
        old = adoptList(std::move(list));
    tick = std::clamp(tick, 0, kLastRecordTick);
    if (m_playing && m_list) {
        endSoundingNotes();
        // Moving back before the start lowers it as well; otherwise nextClick would treat the
        // stretch up to the old start as a count-in and its events would be skipped.
        m_playStart = std::min<std::int64_t>(m_playStart, tick);
        seek(double(tick), m_clock->nowNs());
    } else {
        m_position = tick;
    }
    post(ncPosition);
}

std::int32_t TSonarchEngine::position()
{
    TLock lock(*this);
    double t = m_playing ? std::max(tickAt(m_clock->nowNs()), double(m_playStart)) : m_position;
    return std::int32_t(std::clamp(std::floor(t), 0.0, double(kLastRecordTick)));
}

std::int64_t TSonarchEngine::currentText1()
{
    // position takes the lock itself, so it is called before this one is taken.
    const std::int32_t pos = position();
    TLock lock(*this);
    return m_list ? TPlayList::textAt(m_list->Texts1, pos) : kNoItem;
}

std::int64_t TSonarchEngine::currentText2()
{
    const std::int32_t pos = position();
    TLock lock(*this);
    return m_list ? TPlayList::textAt(m_list->Texts2, pos) : kNoItem;
}

void TSonarchEngine::setLoop(int mode, std::int32_t loopStart, std::int32_t loopEnd)
{
    TLock lock(*this);
    // An empty or reversed range switches the loop off. playProcess reads these fields on each
    // turn, so a change while playing needs no seek.
    m_loopMode = loopEnd > loopStart ? mode : 0;
    m_loopStart = loopStart;
    m_loopEnd = loopEnd;
}

void TSonarchEngine::metronomeOn()
{
    TLock lock(*this);
    m_metronome = true;
    // The click tick does not move on while the metronome is off. Kept as it was, it would lie in
    // the past and the missed clicks would all sound at once.
    if (m_playing)
        m_clickTick = nextClick(std::int64_t(std::ceil(tickAt(m_clock->nowNs()))), m_clickBar);
}

void TSonarchEngine::metronomeOff()
{
    TLock lock(*this);
    // The note-off of a click already sounding stays in m_offs and still goes out.
    m_metronome = false;
}

} // namespace snr
