/*
 * Holds the bit sets, message helpers and recording store shared by the engine and the program.
 * Values outside a set's range are ignored when set and read as absent. A recording store needs
 * prepare() before push(), which fills only blocks that already exist; events() then copies the
 * kept events out in recording order.
 */
#include "sonarch/snr_Types.h"

namespace snr {

void TPortSet::set(int port, bool on)
{
    if (port < 0 || port > 255)
        return;
    // Port 10 lies in byte 1 under mask 0x04.
    const auto bit = std::uint8_t(1u << (port % 8));
    if (on)
        Bytes[std::size_t(port / 8)] |= bit;
    else
        Bytes[std::size_t(port / 8)] &= std::uint8_t(~bit);
}

bool TPortSet::has(int port) const
{
    if (port < 0 || port > 255)
        return false;
    return (Bytes[std::size_t(port / 8)] >> (port % 8)) & 1u;
}

bool TPortSet::empty() const
{
    for (auto b : Bytes)
        if (b)
            return false;
    return true;
}

TStatusSet TStatusSet::channelMessages()
{
    TStatusSet s;
    // 14 bytes of 8 bits cover statuses 128 to 239; the last two bytes, for 240 to 255, stay
    // clear.
    for (int i = 0; i < 14; ++i)
        s.Bytes[std::size_t(i)] = 0xFF;
    return s;
}

void TStatusSet::set(std::uint8_t status, bool on)
{
    if (status < 128)
        return;
    const int n = status - 128;
    const auto bit = std::uint8_t(1u << (n % 8));
    if (on)
        Bytes[std::size_t(n / 8)] |= bit;
    else
        Bytes[std::size_t(n / 8)] &= std::uint8_t(~bit);
}

bool TStatusSet::has(std::uint8_t status) const
{
    if (status < 128)
        return false;
    const int n = status - 128;
    return (Bytes[std::size_t(n / 8)] >> (n % 8)) & 1u;
}

int soundSelectMessages(const TSoundSelect& sound, std::uint8_t channel, std::array<TChannelMsg, 3>& out)
{
    const auto ch = std::uint8_t(channel & 0x0F);
    int n = 0;
    // An LSB goes out only together with an MSB. With flags 3, MSB 1, LSB 2 and program 5 on
    // channel 9 the messages are B9 00 01, B9 20 02 and C9 05, and the result is 3.
    if ((sound.DeviceFlags & 2) && sound.BankMsb >= 0) {
        out[n++] = {std::uint8_t(0xB0 | ch), 0, std::uint8_t(sound.BankMsb & 0x7F)};
        if (sound.BankLsb >= 0)
            out[n++] = {std::uint8_t(0xB0 | ch), 32, std::uint8_t(sound.BankLsb & 0x7F)};
    }
    if ((sound.DeviceFlags & 1) && sound.Program >= 0)
        out[n++] = {std::uint8_t(0xC0 | ch), std::uint8_t(sound.Program & 0x7F), 0};
    return n;
}

int shortMessageLength(std::uint8_t status)
{
    if (status < 0x80)
        return 0;
    if (status < 0xF0) {
        const auto kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    }
    switch (status) {
    case 0xF0: return 0;           // SysEx has its own length
    case 0xF1: case 0xF3: return 2; // quarter frame, song select
    case 0xF2: return 3;           // song position
    default: return 1;             // tune request, real-time, end of SysEx
    }
}

void TRecordStore::prepare()
{
    m_count = 0;
    m_lost = 0;
    // Blocks from an earlier take are reused. Their old events remain in memory, but the count of
    // 0 hides them.
    while (m_blocks.size() < kRecordBlocks)
        m_blocks.push_back(std::make_unique_for_overwrite<TRecordedEvent[]>(kRecordBlockEvents));
}

void TRecordStore::release()
{
    m_count = 0;
    m_lost = 0;
    m_blocks.clear();
}

std::vector<TRecordedEvent> TRecordStore::events() const
{
    std::vector<TRecordedEvent> out;
    out.reserve(m_count);
    // Event index 65537 is slot 1 of block 1, the same split that push() uses.
    for (std::size_t i = 0; i < m_count; ++i)
        out.push_back(m_blocks[i / kRecordBlockEvents][i % kRecordBlockEvents]);
    return out;
}

std::vector<std::uint8_t> packRecordedEvents(const std::vector<TRecordedEvent>& events)
{
    std::vector<std::uint8_t> block;
    block.reserve(events.size() * 8);
    for (const auto& e : events) {
        // The unsigned form makes the shifts work on the two's complement bits, so tick -2 during
        // a count-in is stored as FE FF FF FF.
        const auto t = std::uint32_t(e.Tick);
        block.insert(block.end(), {e.Status, e.Data1, e.Data2, e.Spare,
                                   std::uint8_t(t), std::uint8_t(t >> 8),
                                   std::uint8_t(t >> 16), std::uint8_t(t >> 24)});
    }
    return block;
}

} // namespace snr
