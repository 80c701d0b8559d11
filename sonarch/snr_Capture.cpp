/*
 * Keeps what is sent to its outputs and hands injected messages to the installed handler, with no
 * device behind either. One mutex guards the port counts, the open and listening flags, both
 * records and the handler. An output must be opened before send() keeps anything, and an input
 * must be listened on before inject() reaches the handler. What is sent lands in the full record
 * or, in times-only mode, in a bare list of times.
 */
#include "sonarch/snr_Capture.h"

#include <algorithm>

#include "sonarch/snr_Clock.h"

namespace snr {

TCaptureBackend::TCaptureBackend(const TSnrClock& clock, int outputs, int inputs)
    : m_clock(clock), m_outputCount(outputs), m_inputCount(inputs),
      m_open(std::size_t(outputs), false), m_listening(std::size_t(inputs), false)
{
}

std::vector<TPortInfo> TCaptureBackend::outputs()
{
    std::lock_guard lock(m_mutex);
    std::vector<TPortInfo> r;
    for (int i = 0; i < m_outputCount; ++i)
        r.push_back({"Capture Out " + std::to_string(i + 1), TPortKind::Capture, i});
    return r;
}

std::vector<TPortInfo> TCaptureBackend::inputs()
{
    std::lock_guard lock(m_mutex);
    std::vector<TPortInfo> r;
    for (int i = 0; i < m_inputCount; ++i)
        r.push_back({"Capture In " + std::to_string(i + 1), TPortKind::Capture, i});
    return r;
}

void TCaptureBackend::setPortCounts(int outputs, int inputs)
{
    std::lock_guard lock(m_mutex);
    m_outputCount = std::max(outputs, 0);
    m_inputCount = std::max(inputs, 0);
    // Surviving ports keep their flags. Going from 4 outputs to 2 and back to 4 brings outputs 2
    // and 3 back shut.
    m_open.resize(std::size_t(m_outputCount), false);
    m_listening.resize(std::size_t(m_inputCount), false);
}

bool TCaptureBackend::openOutput(int output)
{
    std::lock_guard lock(m_mutex);
    if (output < 0 || output >= m_outputCount)
        return false;
    m_open[std::size_t(output)] = true;
    return true;
}

void TCaptureBackend::closeAll()
{
    std::lock_guard lock(m_mutex);
    m_open.assign(m_open.size(), false);
    m_listening.assign(m_listening.size(), false);
}

void TCaptureBackend::send(int output, const std::uint8_t* data, std::size_t size)
{
    // Read before the lock, so that waiting for the mutex does not count into the recorded time.
    const std::int64_t now = m_clock.nowNs();
    std::lock_guard lock(m_mutex);
    if (output < 0 || output >= m_outputCount || !m_open[std::size_t(output)])
        return;
    if (m_timesOnly) {
        m_times.push_back(now);
        return;
    }
    m_messages.push_back({now, output, std::vector<std::uint8_t>(data, data + size)});
}

bool TCaptureBackend::listen(int input, bool on)
{
    std::lock_guard lock(m_mutex);
    if (input < 0 || input >= m_inputCount)
        return false;
    m_listening[std::size_t(input)] = on;
    return true;
}

void TCaptureBackend::setInputHandler(TInputFn fn)
{
    std::lock_guard lock(m_mutex);
    m_input = std::move(fn);
}

void TCaptureBackend::inject(int input, std::vector<std::uint8_t> bytes)
{
    // The handler is copied and called after the mutex is released: the engine's handler takes the
    // engine's lock, and the engine calls send() and listen() with that lock held, so calling it
    // under the mutex could deadlock.
    TInputFn fn;
    {
        std::lock_guard lock(m_mutex);
        if (input < 0 || input >= m_inputCount || !m_listening[std::size_t(input)] || !m_input)
            return;
        fn = m_input;
    }
    fn(input, bytes.data(), bytes.size());
}

std::vector<TCapturedMessage> TCaptureBackend::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

void TCaptureBackend::clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
    m_times.clear();
}

void TCaptureBackend::setTimesOnly(bool on)
{
    std::lock_guard lock(m_mutex);
    m_timesOnly = on;
    // Room made ahead, so that the first 400000 sends do not reallocate in the middle of a
    // measurement.
    if (on)
        m_times.reserve(400000);
}

std::vector<std::int64_t> TCaptureBackend::times() const
{
    std::lock_guard lock(m_mutex);
    return m_times;
}

} // namespace snr
