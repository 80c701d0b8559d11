// Play records and the loop structure (see u_PlayBaseUtils.h).
#include "accompaniment/u_PlayBaseUtils.h"

#include <cstring>

namespace {

// Makes the buffer large enough for length bytes at pos. It only grows, so its size may exceed the
// bytes written; pos tells where the records end.
void ensurePlayRoom(TPlayBytes& buffer, int pos, int length)
{
    const auto need = static_cast<std::size_t>(pos) + static_cast<std::size_t>(length);
    if (pos < 0)
        zor::throwIndex(0, buffer.size());
    if (buffer.size() < need)
        buffer.resize(need);
}

// Lowest byte first, whatever the machine's own byte order: 0x12345678 is stored as 78 56 34 12.
// getPlayU32 reads it back the same way.
void putPlayU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t getPlayU32(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

// Lays down the ten bytes common to all records written here: time in 0 to 3, tick in 4 to 7, port
// in 8, type in 9. pos is left alone; the caller moves it on once the record is complete.
void writePlayHeader(TPlayBytes& buffer, int& pos, int length, std::uint32_t time, std::int32_t tick,
                     std::uint8_t port, std::uint8_t type)
{
    ensurePlayRoom(buffer, pos, length);
    std::uint8_t* p = buffer.data() + pos;
    putPlayU32(p, time);
    putPlayU32(p + 4, static_cast<std::uint32_t>(tick));
    p[8] = port;
    p[9] = type;
}

} // namespace

void WriteMidiRecord(TPlayBytes& buffer, int& pos, std::uint32_t time, std::uint8_t data2, std::uint8_t data1,
                     std::uint8_t status, std::uint8_t track, std::uint8_t port, std::int32_t tick)
{
    writePlayHeader(buffer, pos, playrec::MidiBytes, time, tick, port, playrec::Midi);
    // The address is taken only after the header is written, since making room may have moved the
    // buffer. Note the parameter order: data2 comes before data1, and both before the status.
    std::uint8_t* p = buffer.data() + pos;
    p[10] = status;
    p[11] = data1;
    p[12] = data2;
    p[13] = track;
    pos += playrec::MidiBytes;
}

void WritePositionRecord(TPlayBytes& buffer, int& pos, std::uint32_t time, std::int32_t tick)
{
    writePlayHeader(buffer, pos, playrec::HeaderBytes, time, tick, 0, playrec::Position);
    pos += playrec::HeaderBytes;
}

void WriteSwitchRecord(TPlayBytes& buffer, int& pos, std::uint32_t time, std::int32_t tick)
{
    writePlayHeader(buffer, pos, playrec::HeaderBytes, time, tick, 0, playrec::Switch);
    pos += playrec::HeaderBytes;
}

void WriteEndRecord(TPlayBytes& buffer, int& pos, std::uint32_t time, std::int32_t tick)
{
    writePlayHeader(buffer, pos, playrec::HeaderBytes, time, tick, 0, playrec::End);
    pos += playrec::HeaderBytes;
    // Besides the record itself, the shared state notes that the end has been written.
    PlayShared().EndWritten = true;
}

TPlayRecord ReadPlayHeader(const std::uint8_t* p)
{
    TPlayRecord r;
    r.Time = getPlayU32(p);
    r.Tick = static_cast<std::int32_t>(getPlayU32(p + 4));
    r.Port = p[8];
    r.Type = p[9];
    // Only a MIDI record has these four bytes; for other types the fields keep their defaults and
    // nothing past byte 9 is read.
    if (r.Type == playrec::Midi) {
        r.Status = p[10];
        r.Data1 = p[11];
        r.Data2 = p[12];
        r.Track = p[13];
    }
    return r;
}

std::int64_t PlayRecordLength(const std::uint8_t* p)
{
    switch (p[9]) {
    case playrec::Midi: return playrec::MidiBytes;
    case playrec::Position:
    case playrec::Switch:
    case playrec::End: return playrec::HeaderBytes;
    case playrec::Skip3:
    // These records carry their own length at byte 11, after which 15 fixed bytes are added: a
    // stored 20 gives 35. The 64-bit result keeps a very large stored length from wrapping.
    case playrec::Skip4: return 15 + static_cast<std::int64_t>(getPlayU32(p + 11));
    // An unknown type gives 0, so a caller stepping through records must stop there or it would
    // stay on the same byte.
    default: return 0;
    }
}

// ---------------------------------------------------------------- structure

int TPlayStruct::InsertMarker(std::int32_t tick, std::uint8_t kind, double msPerTick, std::int32_t count,
                              std::int32_t target)
{
    int at = 0;
    for (int i = 0; i < Count(); ++i) {
        const TPlayMarker* m = Items(i);
        if (m->Tick >= tick) {
            // A new marker goes before those on its tick, except that a kind 1 marker stays in
            // front. Targets held by other markers are not renumbered when an insertion shifts
            // them.
            at = (m->Tick == tick && m->Kind == 1) ? i + 1 : i;
            break;
        }
    }
    auto marker = std::make_unique<TPlayMarker>();
    marker->Tick = tick;
    marker->Kind = kind;
    marker->MsPerTick = msPerTick;
    marker->Count = count;
    marker->Target = target;
    Insert(at, std::move(marker));
    return at;
}

void TPlayStruct::SetupLoop(std::int32_t startTick, std::int32_t endTick, double msPerTickStart,
                            double msPerTickEnd)
{
    ClearAndFree();
    auto start = std::make_unique<TPlayMarker>();
    start->Tick = startTick;
    start->Kind = 1;
    start->MsPerTick = msPerTickStart;
    Add(std::move(start));
    auto end = std::make_unique<TPlayMarker>();
    end->Tick = endTick;
    end->Kind = 2;
    end->MsPerTick = msPerTickEnd;
    Add(std::move(end));
    // The label lies at tick 0 even when startTick is later, so the passes after the first begin
    // there. Start 0 and end 7680 give the order start, label, jump, end with label = 1; start 960
    // puts the label first, with label = 0.
    const int label = InsertMarker(0, 3, msPerTickStart, 0, 0);
    // The jump goes just before the end marker.
    auto jump = std::make_unique<TPlayMarker>();
    jump->Tick = endTick;
    jump->Kind = 4;
    jump->MsPerTick = msPerTickEnd;
    jump->Count = 99;
    jump->Target = label;
    // Inserting behind the label leaves its index, already stored as the jump's target, valid.
    Insert(Count() - 1, std::move(jump));
    // The walk resumes at the label, which counts the pass.
    Items(label)->Target = label;
    LoopEnd = endTick;
}

TPlayStruct& PlayStructure()
{
    // One default marker is there from the beginning, so index 0 exists even before SetupLoop has
    // run.
    static TPlayStruct structure = [] {
        TPlayStruct s;
        s.Add(std::make_unique<TPlayMarker>());
        return s;
    }();
    return structure;
}

TPlayShared& PlayShared()
{
    static TPlayShared shared;
    return shared;
}
