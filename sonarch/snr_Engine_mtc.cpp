// MIDI time code: quarter frames sent while playing, and playback that
// follows incoming quarter frames.
#include "sonarch/snr_Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sonarch/snr_Clock.h"

namespace snr {

void frameRate(TFrameFormat f, std::int64_t& num, std::int64_t& den)
{
    num = 30;
    den = 1;
    switch (f) {
    case TFrameFormat::Fps24: num = 24; break;
    case TFrameFormat::Fps25: num = 25; break;
    case TFrameFormat::Fps30NonDrop: num = 30; break;
    case TFrameFormat::Fps30Drop: num = 30000; den = 1001; break;
    }
}

namespace {

int nominalFps(TFrameFormat f)
{
    switch (f) {
    case TFrameFormat::Fps24: return 24;
    case TFrameFormat::Fps25: return 25;
    default: return 30;
    }
}

// The rate code in the time code itself: 0 24, 1 25, 2 30 drop, 3 30 non-drop.
int rateCode(TFrameFormat f)
{
    switch (f) {
    case TFrameFormat::Fps24: return 0;
    case TFrameFormat::Fps25: return 1;
    case TFrameFormat::Fps30Drop: return 2;
    case TFrameFormat::Fps30NonDrop: return 3;
    }
    return 3;
}

TFrameFormat formatOfRate(int code)
{
    switch (code & 3) {
    case 0: return TFrameFormat::Fps24;
    case 1: return TFrameFormat::Fps25;
    case 2: return TFrameFormat::Fps30Drop;
    default: return TFrameFormat::Fps30NonDrop;
    }
}

} // namespace

TTimeCode frameToTimeCode(std::int64_t frame, TFrameFormat f)
{
    if (frame < 0)
        frame = 0;
    const int fps = nominalFps(f);
    if (f == TFrameFormat::Fps30Drop) {
        // Frame numbers 0 and 1 are skipped at the start of every minute
        // except each tenth.
        const std::int64_t d = frame / 17982;
        const std::int64_t m = frame % 17982;
        frame += 18 * d + (m > 1 ? 2 * ((m - 2) / 1798) : 0);
    }
    TTimeCode tc;
    tc.Frames = int(frame % fps);
    tc.Seconds = int((frame / fps) % 60);
    tc.Minutes = int((frame / (fps * 60)) % 60);
    tc.Hours = int((frame / (std::int64_t(fps) * 3600)) % 24);
    return tc;
}

std::int64_t timeCodeToFrame(const TTimeCode& tc, TFrameFormat f)
{
    const int fps = nominalFps(f);
    std::int64_t frame = ((std::int64_t(tc.Hours) * 60 + tc.Minutes) * 60 + tc.Seconds) * fps + tc.Frames;
    if (f == TFrameFormat::Fps30Drop) {
        const std::int64_t minutes = std::int64_t(tc.Hours) * 60 + tc.Minutes;
        frame -= 2 * (minutes - minutes / 10);
    }
    return frame;
}

std::uint8_t quarterFrameData(const TTimeCode& tc, TFrameFormat f, int piece)
{
    int nibble = 0;
    switch (piece & 7) {
    case 0: nibble = tc.Frames & 0x0F; break;
    case 1: nibble = (tc.Frames >> 4) & 0x01; break;
    case 2: nibble = tc.Seconds & 0x0F; break;
    case 3: nibble = (tc.Seconds >> 4) & 0x03; break;
    case 4: nibble = tc.Minutes & 0x0F; break;
    case 5: nibble = (tc.Minutes >> 4) & 0x03; break;
    case 6: nibble = tc.Hours & 0x0F; break;
    case 7: nibble = ((tc.Hours >> 4) & 0x01) | (rateCode(f) << 1); break;
    }
    return std::uint8_t(((piece & 7) << 4) | nibble);
}

// ---- sending ----

void TSonarchEngine::mtcStart(std::int64_t now)
{
    std::int64_t num, den;
    frameRate(m_mtcFormat, num, den);
    double tick = std::max(tickAt(now), 0.0);
    std::int64_t base = now;
    if (m_playing && tick < double(m_playStart)) {
        // During the count-in the time code waits: it names the start and
        // its quarter frames run from the moment the count-in ends.
        tick = double(m_playStart);
        base = nsAt(tick);
    }
    const std::int64_t songNs = m_list ? m_list->tickToNs(std::int64_t(std::floor(tick)), m_tpq, m_baseBpm) : 0;
    // The frame in progress at the song position.
    m_mtcFrame = std::int64_t((__int128(songNs) * num) / (__int128(den) * 1000000000));
    m_mtcBaseNs = base;
    m_mtcCount = 0;
    // A full frame message tells receivers where we are before the quarter
    // frames start.
    const TTimeCode tc = frameToTimeCode(m_mtcFrame, m_mtcFormat);
    const std::uint8_t full[10] = {0xF0, 0x7F, 0x7F, 0x01, 0x01,
                                   std::uint8_t((rateCode(m_mtcFormat) << 5) | tc.Hours),
                                   std::uint8_t(tc.Minutes), std::uint8_t(tc.Seconds),
                                   std::uint8_t(tc.Frames), 0xF7};
    sendRaw(m_mtcOut, full, sizeof full);
}

std::int64_t TSonarchEngine::mtcProcess(std::int64_t now)
{
    std::int64_t num, den;
    frameRate(m_mtcFormat, num, den);
    // Quarter frame k goes out at base + k * den / (4 num) seconds.
    auto due = [&](std::int64_t k) {
        return m_mtcBaseNs + std::int64_t((__int128(k) * den * 1000000000 + 2 * num) / (4 * num));
    };
    while (due(m_mtcCount) <= now) {
        const int piece = int(m_mtcCount % 8);
        // Each cycle of eight quarter frames spans two frames and names the
        // frame at which its first piece went out.
        const TTimeCode tc = frameToTimeCode(m_mtcFrame + 2 * (m_mtcCount / 8), m_mtcFormat);
        const std::uint8_t msg[2] = {0xF1, quarterFrameData(tc, m_mtcFormat, piece)};
        sendRaw(m_mtcOut, msg, 2);
        ++m_mtcCount;
    }
    return due(m_mtcCount);
}

// ---- following ----

void TSonarchEngine::mtcInput(std::uint8_t data, std::int64_t now)
{
    const int piece = (data >> 4) & 7;
    if (piece == 0)
        m_mtcRxMask = 0;
    else if (m_mtcRxLast != piece - 1)
        m_mtcRxMask = 0; // out of order: wait for the next cycle
    m_mtcRx[piece] = data & 0x0F;
    m_mtcRxMask |= 1 << piece;
    m_mtcRxLast = piece;
    m_mtcRxLastNs = now;
    if (piece != 7 || m_mtcRxMask != 0xFF)
        return;
    const TFrameFormat f = formatOfRate(m_mtcRx[7] >> 1);
    TTimeCode tc;
    tc.Frames = m_mtcRx[0] | (m_mtcRx[1] & 1) << 4;
    tc.Seconds = m_mtcRx[2] | (m_mtcRx[3] & 3) << 4;
    tc.Minutes = m_mtcRx[4] | (m_mtcRx[5] & 3) << 4;
    tc.Hours = m_mtcRx[6] | (m_mtcRx[7] & 1) << 4;
    m_mtcFollowed = tc;
    if (!m_list)
        return;
    std::int64_t num, den;
    frameRate(f, num, den);
    // The cycle named the frame of its first piece; seven quarter frames
    // (1.75 frames) have passed since.
    const std::int64_t frame4 = timeCodeToFrame(tc, f) * 4 + 7;
    const auto songNs = std::int64_t((__int128(frame4) * den * 1000000000) / (4 * num));
    const double tick = m_list->nsToTick(songNs, m_tpq, m_baseBpm);
    m_mtcFollowing = true;
    if (!m_playing) {
        m_position = std::floor(tick);
        beginPlay(now, false);
        m_anchorTick = tick;
        return;
    }
    const double oneFrameTicks = double(den) * 1e9 / double(num) / nsPerTick(m_bpm, m_tpq);
    const double dev = tickAt(now) - tick;
    if (std::abs(dev) > 30 * oneFrameTicks) {
        endSoundingNotes();
        m_playStart = std::min<std::int64_t>(m_playStart, std::int64_t(std::floor(tick)));
        seek(tick, now);
    } else if (std::abs(dev) > oneFrameTicks / 2) {
        m_anchorTick = tick; // a small drift: only the clock is pulled in
        m_anchorNs = now;
    }
}

void TSonarchEngine::mtcFollowProcess(std::int64_t now)
{
    // Time code that stops for 200 ms ends the playback that followed it.
    if (m_mtcFollowing && now - m_mtcRxLastNs > 200000000) {
        m_mtcFollowing = false;
        if (m_playing) {
            endPlay(now);
            post(ncSyncEnd);
        }
    }
}

// ---- ordinals ----

void TSonarchEngine::setTimeCode(TFrameFormat format, int inputPort, int outputPort, int reserved)
{
    (void)reserved;
    TLock lock(*this);
    m_mtcFormat = std::uint8_t(format) <= 3 ? format : TFrameFormat::Fps30Drop;
    m_mtcIn = inputPort;
    m_mtcOut = outputPort;
}

void TSonarchEngine::sendTimeCode()
{
    TLock lock(*this);
    m_mtcMode = TMtcMode::Send;
    if (m_playing)
        mtcStart(m_clock->nowNs());
}

void TSonarchEngine::followTimeCode()
{
    TLock lock(*this);
    m_mtcMode = TMtcMode::Follow;
    m_mtcRxMask = 0;
    m_mtcRxLast = -1;
    m_mtcFollowing = false;
    if (m_mtcIn >= 0 && std::size_t(m_mtcIn) < m_ins.size())
        m_ins[std::size_t(m_mtcIn)].Backend->listen(m_ins[std::size_t(m_mtcIn)].Id, true);
}

void TSonarchEngine::stopTimeCode()
{
    TLock lock(*this);
    if (m_mtcMode == TMtcMode::Follow && m_mtcIn != m_listenPort && m_mtcIn >= 0
        && std::size_t(m_mtcIn) < m_ins.size())
        m_ins[std::size_t(m_mtcIn)].Backend->listen(m_ins[std::size_t(m_mtcIn)].Id, false);
    m_mtcMode = TMtcMode::Off;
    m_mtcFollowing = false;
}

bool TSonarchEngine::timeCodeRunning()
{
    TLock lock(*this);
    return m_mtcMode != TMtcMode::Off;
}

TTimeCode TSonarchEngine::followedTimeCode()
{
    TLock lock(*this);
    return m_mtcFollowed;
}

} // namespace snr
