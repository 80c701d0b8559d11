// Binary and tagged text forms of the event list and its construction from
// recorded buffers (declared in u_MidiCounterColl.h).
#include "model/u_MidiCounterColl.h"

#include <cstring>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_checked.h"

namespace {

// A record is eight bytes: the three message bytes at offsets 0 to 2 and a tick at offsets 4 to 7.
// The byte at offset 3 is not read here.
constexpr int RecordSize = 8;

// The count is 32-bit: a take may hold far more than 65535 events of a kind.
void checkBlock(std::size_t blockSize, int count)
{
    if (count < 0)
        throw zor::ZorError("Recorded event count out of range: " + std::to_string(count));
    // The product is formed in 64 bits, so even a count of 2147483647, which needs 17179869176
    // bytes, cannot wrap round and slip under blockSize.
    if (static_cast<std::uint64_t>(count) * RecordSize > blockSize)
        throw zor::ZorError("Recorded event count beyond the buffer");
}

// Puts the tick together from its lowest byte up, so neither the host's byte order nor the
// alignment of rec matters. Copying the bits keeps the sign: FE FF FF FF gives -2.
std::int32_t recordTick(const std::uint8_t* rec)
{
    std::uint32_t t = static_cast<std::uint32_t>(rec[4]) | (static_cast<std::uint32_t>(rec[5]) << 8) |
                      (static_cast<std::uint32_t>(rec[6]) << 16) | (static_cast<std::uint32_t>(rec[7]) << 24);
    std::int32_t s;
    std::memcpy(&s, &t, sizeof s);
    return s;
}

} // namespace

void TMidiCounterColl::AddFromRecording(const std::uint8_t* block, std::size_t blockSize, int count,
                                        const std::bitset<128>* filter)
{
    checkBlock(blockSize, count);
    // At most one entry a record: room taken once, not grown step by step.
    Raw().reserve(Raw().size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* rec = block + static_cast<std::size_t>(i) * RecordSize;
        // Bit n of the filter stands for first byte 128 + n, so 144 tests bit 16. With a filter,
        // records whose first byte is below 128 are dropped; without one they go to AddMsg like
        // the rest.
        if (filter && (rec[0] < 128 || !filter->test(rec[0] - 128u)))
            continue;
        AddMsg(recordTick(rec), rec[0], rec[1], rec[2], 0, nullptr);
    }
}

void TMidiCounterColl::AddFromStepBuffer(const std::uint8_t* block, std::size_t blockSize, int count)
{
    checkBlock(blockSize, count);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* rec = block + static_cast<std::size_t>(i) * RecordSize;
        // The position in the buffer serves as the tick; bytes 4 to 7 of the record are ignored.
        AddMsg(i, rec[0], rec[1], rec[2], 0, nullptr);
    }
}

TMidiCounterColl TMidiCounterColl::CreateFromRecording(const std::uint8_t* block, std::size_t blockSize, int count,
                                                       const std::bitset<128>* filter)
{
    TMidiCounterColl l;
    l.AddFromRecording(block, blockSize, count, filter);
    return l;
}

TMidiCounterColl TMidiCounterColl::CreateFromStepBuffer(const std::uint8_t* block, std::size_t blockSize, int count)
{
    TMidiCounterColl l;
    l.AddFromStepBuffer(block, blockSize, count);
    return l;
}

TMidiCounterColl TMidiCounterColl::CreateFromReader(TReader& r)
{
    TMidiCounterColl l;
    l.ReadFromReader(r);
    return l;
}

void TMidiCounterColl::WriteToWriter(TWriter& w) const
{
    WriteItems(w);
}

void TMidiCounterColl::ReadFromReader(TReader& r)
{
    TZorListHeader h = ReadZorListHeader(r);
    if (h.Count < 0)
        throw EReadError("Negative event count");
    // An entry takes at least its tag, tick and list header (12 bytes).
    r.Require(static_cast<std::uint64_t>(h.Count) * 12u);
    // Entries are gathered in a separate list, so a read that throws halfway leaves the present
    // entries and StoredCount as they were.
    TMidiCounterColl fresh;
    fresh.Reserve(h.Count);
    for (int i = 0; i < h.Count; ++i)
        fresh.Add(TMidiCounter::CreateFromReader(r));
    StoredCount = h.Count;
    ClearAndFree();
    std::swap(Raw(), fresh.Raw());
}

void TMidiCounterColl::WriteToText(TTextLines& lines, const std::string& ind) const
{
    const std::string inner = ind + " ";
    for (const auto& e : *this)
        e->WriteToText(lines, inner);
}

// On entry index names the line before the first one to read; on success it names the line with
// endMarker. If the marker never comes, the function throws with index and the present entries
// unchanged.
void TMidiCounterColl::ReadFromText(const TTextLines& lines, int& index, const std::string& endMarker)
{
    TMidiCounterColl fresh;
    for (int i = index + 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (line.find(endMarker) != std::string::npos) {
            ClearAndFree();
            std::swap(Raw(), fresh.Raw());
            index = i;
            return;
        }
        if (line.find("<Msg=") != std::string::npos || line.find("<Msg>") != std::string::npos) {
            TMidiMsg msg;
            std::int32_t tick = 0;
            // The call moves i on to the closing line of a "<Msg>" block, so the loop does not
            // read the block's inner lines a second time.
            TMidiMsg::ReadFromText(lines, i, msg, tick);
            // Messages of one tick keep the order they were written in.
            fresh.entryAtNewOrExisting(tick)->Messages.InsertStoredMsg(std::move(msg));
        }
    }
    throw EReadError("Event list without " + endMarker);
}
