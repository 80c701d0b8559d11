/*
 * Carries MIDI between the engine and the ALSA sequencer. On the way out, send turns bytes into
 * events, emit addresses them and retries, and a TAlsaOutput passes them on. On the way in, a
 * reader thread polls the sequencer, decodes events or joins SysEx pieces, and deliver calls the
 * handler on that thread. m_connMutex guards the two connection lists and m_handlerMutex the
 * handler. Without an open sequencer the port lists are empty and listen fails.
 */
#include "sonarch/snr_Alsa.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace snr {

namespace {
constexpr std::size_t kMaxSysex = 1 << 20; // a longer SysEx is dropped, not grown without end

// Client 128, port 1 becomes 128 * 256 + 1 = 32769; shifting right by 8 gives 128 again and the
// low byte gives 1.
int portId(int client, int port) { return (client << 8) | port; }
// Client and port take one byte each, so an id outside 0 to 0xFFFF cannot be split into an
// address.
bool validId(int id) { return id >= 0 && id <= 0xFFFF; }
} // namespace

// Sends to the real sequencer; a negative result is an ALSA error code, and -EAGAIN asks emit to
// try again.
class TAlsaBackend::TSeqOutput final : public TAlsaOutput {
public:
    explicit TSeqOutput(snd_seq_t* seq) : m_seq(seq) {}
    int output(snd_seq_event_t& ev) override
    {
        if (!snd_seq_ev_is_variable(&ev))
            return snd_seq_event_output_direct(m_seq, &ev);
        // A SysEx piece goes through the client's output buffer, made when
        // the sequencer opened: the direct path copies it into a
        // temporary buffer that the library reallocates for every such
        // event. Only this event is ever in the buffer; refused, it leaves.
        int r = snd_seq_event_output_buffer(m_seq, &ev);
        // The drain returns 0 when everything went out, a positive number when bytes remain and a
        // negative one on error.
        if (r >= 0)
            r = snd_seq_drain_output(m_seq);
        // An event left in the buffer would go out twice once emit retries it.
        if (r != 0)
            snd_seq_drop_output_buffer(m_seq);
        return r > 0 ? -EAGAIN : r;
    }

private:
    snd_seq_t* m_seq;
};

// Works on the given output alone: no sequencer, no ports and no reader thread. If the encoder
// cannot be made, m_output is cleared, so that openOutput and send refuse.
TAlsaBackend::TAlsaBackend(TAlsaOutput& output) : m_output(&output)
{
    m_outPort = 0;
    if (snd_midi_event_new(256, &m_encoder) < 0) {
        m_encoder = nullptr;
        m_output = nullptr;
        m_error = "no MIDI event encoder";
    }
}

TAlsaBackend::TAlsaBackend(const std::string& clientName)
{
    // Asking first keeps the library from printing its own complaint.
    if (access("/dev/snd/seq", R_OK | W_OK) != 0) {
        m_error = std::string("/dev/snd/seq is not usable: ") + std::strerror(errno);
        return;
    }
    // Non-blocking mode matters both ways: reading from an empty queue returns at once, which ends
    // the inner loop of readLoop, and a full pool shows as -EAGAIN, which emit handles.
    int err = snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (err < 0) {
        m_seq = nullptr;
        m_error = std::string("the ALSA sequencer cannot be opened: ") + snd_strerror(err);
        return;
    }
    snd_seq_set_client_name(m_seq, clientName.c_str());
    m_client = snd_seq_client_id(m_seq);
    // Capabilities are stated from the other clients' side: they read from our output port and
    // write to our input port.
    m_outPort = snd_seq_create_simple_port(m_seq, (clientName + " Out").c_str(),
                                           SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    m_inPort = snd_seq_create_simple_port(m_seq, (clientName + " In").c_str(),
                                          SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (m_outPort < 0 || m_inPort < 0 || snd_midi_event_new(256, &m_encoder) < 0
        || snd_midi_event_new(256, &m_decoder) < 0) {
        m_error = "the ALSA sequencer ports cannot be created";
        // The condition above stops at its first failure, so either converter may not have been
        // made yet.
        if (m_encoder)
            snd_midi_event_free(m_encoder);
        if (m_decoder)
            snd_midi_event_free(m_decoder);
        m_encoder = m_decoder = nullptr;
        snd_seq_close(m_seq);
        m_seq = nullptr;
        return;
    }
    snd_midi_event_no_status(m_decoder, 1); // whole messages, no running status
    m_ownOutput = std::make_unique<TSeqOutput>(m_seq);
    m_output = m_ownOutput.get();
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The thread starts last because readLoop uses the sequencer, the decoder and the wake
    // descriptor from its first lines.
    m_reader = std::thread([this] { readLoop(); });
}

// The quit flag is set before the wake-up, so the woken reader sees it. The join comes before
// anything is closed or freed, since the reader uses the descriptor, the decoder and the sequencer
// until it ends.
TAlsaBackend::~TAlsaBackend()
{
    m_quit.store(true);
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = write(m_wakeFd, &one, sizeof one);
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
    if (m_seq) {
        closeAll();
        snd_midi_event_free(m_decoder);
        snd_seq_close(m_seq);
    }
    // Outside the m_seq block because the backend built on a given output has an encoder but no
    // sequencer.
    if (m_encoder)
        snd_midi_event_free(m_encoder);
}

std::vector<TPortInfo> TAlsaBackend::enumerate(unsigned caps)
{
    std::vector<TPortInfo> infos;
    if (!m_seq)
        return infos;
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The queries look for the next higher number, so -1 makes them start with client 0 and port
    // 0.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(m_seq, client) >= 0) {
        const int c = snd_seq_client_info_get_client(client);
        // Leaves out our own ports, which would loop back, and the system client with its timer
        // and announce ports.
        if (c == m_client || c == SND_SEQ_CLIENT_SYSTEM)
            continue;
        snd_seq_port_info_set_client(port, c);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(m_seq, port) >= 0) {
            const unsigned cap = snd_seq_port_info_get_capability(port);
            // All the bits asked for must be there: a port that can be written to but not
            // subscribed to is no output here.
            if ((cap & caps) != caps || (cap & SND_SEQ_PORT_CAP_NO_EXPORT))
                continue;
            const unsigned type = snd_seq_port_info_get_type(port);
            if (!(type & SND_SEQ_PORT_TYPE_MIDI_GENERIC) && !(type & SND_SEQ_PORT_TYPE_SYNTH)
                && !(type & SND_SEQ_PORT_TYPE_APPLICATION))
                continue;
            const bool hardware = (type & SND_SEQ_PORT_TYPE_HARDWARE) || (type & SND_SEQ_PORT_TYPE_PORT);
            infos.push_back({snd_seq_port_info_get_name(port), hardware ? TPortKind::Hardware : TPortKind::Software,
                             portId(c, snd_seq_port_info_get_port(port))});
        }
    }
    return infos;
}

std::vector<TPortInfo> TAlsaBackend::outputs()
{
    // An output for us is a port that others may write to, hence the write bits here and the read
    // bits for inputs.
    return enumerate(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
}

std::vector<TPortInfo> TAlsaBackend::inputs()
{
    return enumerate(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
}

bool TAlsaBackend::openOutput(int output)
{
    if (!m_output || !validId(output))
        return false;
    if (!m_seq)
        return true; // the test output takes everything
    std::lock_guard lock(m_connMutex);
    const TAddr a{output >> 8, output & 0xFF};
    auto same = [&](const TAddr& b) { return b.Client == a.Client && b.Port == a.Port; };
    // The connection shows in the system's patch bays; sending addresses the
    // port directly all the same.
    if (std::none_of(m_connectedOut.begin(), m_connectedOut.end(), same)
        && snd_seq_connect_to(m_seq, m_outPort, a.Client, a.Port) >= 0)
        m_connectedOut.push_back(a);
    return true;
}

// Undoes only the connections this backend made and recorded. The lists end up empty, so a second
// call does nothing.
void TAlsaBackend::closeAll()
{
    std::lock_guard lock(m_connMutex);
    if (!m_seq)
        return;
    for (const auto& a : m_connectedOut)
        snd_seq_disconnect_to(m_seq, m_outPort, a.Client, a.Port);
    for (const auto& a : m_connectedIn)
        snd_seq_disconnect_from(m_seq, m_inPort, a.Client, a.Port);
    m_connectedOut.clear();
    m_connectedIn.clear();
}

void TAlsaBackend::emit(snd_seq_event_t& ev, int id)
{
    snd_seq_ev_set_source(&ev, m_outPort);
    snd_seq_ev_set_dest(&ev, id >> 8, id & 0xFF);
    // Direct events skip the sequencer's queues and are delivered at once, so the timing is up to
    // the caller.
    snd_seq_ev_set_direct(&ev);
    for (int tries = 1;; ++tries) {
        const int r = m_output->output(ev);
        if (r >= 0)
            return;
        // Only a full pool is worth another try; other errors, or the last of kSendTries attempts,
        // drop the event and count it in m_refused.
        if (r != -EAGAIN || tries >= kSendTries) {
            m_refused.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        // The kernel's pool is full; it drains as the receivers read.
        sched_yield();
    }
}

void TAlsaBackend::send(int output, const std::uint8_t* data, std::size_t size)
{
    if (!m_output || !m_encoder || !validId(output) || !data || size == 0)
        return;
    snd_seq_event_t ev;
    if (data[0] == 0xF0) {
        // Piece by piece, so that no event outgrows the buffer made at the
        // start; the receiving side joins the bytes up to F7.
        for (std::size_t at = 0; at < size; at += kSysexPiece) {
            const std::size_t n = std::min(kSysexPiece, size - at);
            snd_seq_ev_clear(&ev);
            // The event only points into the caller's bytes; that holds because emit has finished
            // with them before it returns. Were kSysexPiece 256, a message of 600 bytes would go
            // out as 256, 256 and 88.
            snd_seq_ev_set_sysex(&ev, static_cast<unsigned>(n), const_cast<std::uint8_t*>(data + at));
            emit(ev, output);
        }
        return;
    }
    snd_seq_ev_clear(&ev);
    // Bytes of an unfinished message from an earlier call must not run into this one.
    snd_midi_event_reset_encode(m_encoder);
    // The encoder stops at the first complete event, so a call is to carry one message; an
    // incomplete one yields no event and is dropped.
    if (snd_midi_event_encode(m_encoder, data, long(size), &ev) <= 0 || ev.type == SND_SEQ_EVENT_NONE)
        return;
    emit(ev, output);
}

bool TAlsaBackend::listen(int input, bool on)
{
    if (!m_seq || !validId(input))
        return false;
    std::lock_guard lock(m_connMutex);
    const TAddr a{input >> 8, input & 0xFF};
    auto same = [&](const TAddr& b) { return b.Client == a.Client && b.Port == a.Port; };
    const bool connected = std::any_of(m_connectedIn.begin(), m_connectedIn.end(), same);
    if (on && !connected) {
        const int err = snd_seq_connect_from(m_seq, m_inPort, a.Client, a.Port);
        // The source isn't entered in m_connectedIn, so switching it off later leaves the other
        // side's connection alone.
        if (err == -EBUSY)
            return true; // that source already feeds our input port (another side made the connection)
        if (err < 0)
            return false;
        m_connectedIn.push_back(a);
    } else if (!on && connected) {
        snd_seq_disconnect_from(m_seq, m_inPort, a.Client, a.Port);
        std::erase_if(m_connectedIn, same);
    }
    return true;
}

// Waits for a running handler call to end, so once this returns to another thread the old handler
// is no longer in use. An empty function stops the delivery.
void TAlsaBackend::setInputHandler(TInputFn fn)
{
    std::lock_guard lock(m_handlerMutex);
    m_handler = std::move(fn);
}

// The handler runs with the mutex held, and the bytes are valid only during the call, so it must
// copy what it wants to keep.
void TAlsaBackend::deliver(int client, int port, const std::uint8_t* data, std::size_t size)
{
    std::lock_guard lock(m_handlerMutex);
    if (m_handler)
        m_handler(portId(client, port), data, size);
}

void TAlsaBackend::readLoop()
{
    std::vector<pollfd> fds;
    const int n = snd_seq_poll_descriptors_count(m_seq, POLLIN);
    // Slot 0 is the wake descriptor, and the sequencer's descriptors follow from slot 1.
    fds.resize(std::size_t(n) + 1);
    snd_seq_poll_descriptors(m_seq, fds.data() + 1, unsigned(n), POLLIN);
    fds[0] = pollfd{m_wakeFd, POLLIN, 0};
    while (!m_quit.load()) {
        // The timeout of 200 ms lets the loop test m_quit even if no wake descriptor could be
        // made, as poll skips a negative one.
        if (poll(fds.data(), nfds_t(fds.size()), 200) <= 0)
            continue;
        // One wake-up may stand for several events, so the queue is read until it gives no more.
        for (;;) {
            std::uint8_t buf[256];
            long len = 0;
            snd_seq_event_t* ev = nullptr;
            if (snd_seq_event_input(m_seq, &ev) < 0 || !ev)
                break;
            const int client = ev->source.client;
            const int port = ev->source.port;
            if (ev->type == SND_SEQ_EVENT_SYSEX) {
                // A long SysEx arrives in pieces; keep them until F7.
                const auto* p = static_cast<const std::uint8_t*>(ev->data.ext.ptr);
                // A new F0 discards an unfinished message before it.
                if (ev->data.ext.len > 0 && p[0] == 0xF0)
                    m_sysex.clear();
                // Past the limit the collected bytes go; later pieces of that message lack the
                // leading F0, so the test below keeps them from being delivered.
                if (m_sysex.size() + ev->data.ext.len <= kMaxSysex)
                    m_sysex.insert(m_sysex.end(), p, p + ev->data.ext.len);
                else
                    m_sysex.clear();
                // The pieces F0 7E and 7F F7, for example, are delivered as one message of four
                // bytes.
                if (!m_sysex.empty() && m_sysex.front() == 0xF0 && m_sysex.back() == 0xF7) {
                    std::vector<std::uint8_t> whole;
                    whole.swap(m_sysex);
                    deliver(client, port, whole.data(), whole.size());
                }
                continue;
            }
            snd_midi_event_reset_decode(m_decoder);
            len = snd_midi_event_decode(m_decoder, buf, sizeof buf, ev);
            // Events without a MIDI byte form, such as notices of a new connection, give an error
            // here and are passed over.
            if (len > 0)
                deliver(client, port, buf, std::size_t(len));
        }
    }
}

} // namespace snr
