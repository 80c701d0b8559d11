/*
 * Parses a style file held in st.Bytes through one shared cursor, st.Pos. LoadStyleBytes drives
 * the load: ScanStyle takes the time base and walks the track without sending anything, noting
 * where each marker's section begins, and ReadCasmSection then carries on from the byte after the
 * track to index the channel tables, so the two must run in that order. The byte readers and
 * HandleStyMetaEvent also work during playing, where a marker ends the section instead of being
 * recorded.
 */
#include "styles/u_StyReader.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "styles/u_CASM.h"
#include "styles/u_StyEngine.h"
#include "styles/u_StyRouting.h"

void TStySlot::EmptyNotes()
{
    // 255 marks a free entry because 0 is a valid MIDI note. OutputNotes can hold 0, since an
    // output note counts only while its source entry is taken.
    SourceNotes.fill(StyFreeNote);
    OutputNotes.fill(0);
    ChordMemory.fill(StyFreeNote);
    MemoryComplete = false;
    Sounding = 0;
}

// Compares before subtracting: both values are unsigned, so a position past the end would
// otherwise wrap to a huge remainder.
std::size_t StyRemaining(const StyPlayerState& st) { return st.Pos < st.Bytes.size() ? st.Bytes.size() - st.Pos : 0; }

bool StyAtEnd(const StyPlayerState& st) { return st.Pos >= st.Bytes.size(); }

void SetStyPosition(StyPlayerState& st, std::int64_t pos)
{
    // The upper bound is the size itself, a legal position that means the end. Clamping happens in
    // signed 64 bits so a negative position becomes 0 before the cast.
    st.Pos = static_cast<std::size_t>(std::clamp<std::int64_t>(pos, 0, static_cast<std::int64_t>(st.Bytes.size())));
}

std::uint8_t ReadStyByte(StyPlayerState& st)
{
    if (StyAtEnd(st))
        return 0;
    return st.Bytes[st.Pos++];
}

// Each byte gives seven bits, high part first, and a set top bit says another follows: 81 48 gives
// 1 * 128 + 72 = 200 and returns 2. The fourth byte ends the number whatever its top bit, so the
// value never exceeds 0FFFFFFF. At the end of the stream both value and result are 0.
int ReadVarLen(StyPlayerState& st, std::uint32_t& value)
{
    value = 0;
    int n = 0;
    while (n < 4 && !StyAtEnd(st)) {
        const std::uint8_t b = ReadStyByte(st);
        ++n;
        value = (value << 7) | (b & 0x7Fu);
        if (!(b & 0x80))
            break;
    }
    return n;
}

void SkipStyBytes(StyPlayerState& st, std::int64_t n)
{
    if (n > 0)
        SetStyPosition(st, static_cast<std::int64_t>(st.Pos) + std::min<std::int64_t>(n, StyRemaining(st)));
}

// The result uses the declared length even if the stream ends sooner, so a caller that counts
// bytes against the chunk length also stops.
std::int64_t SkipStySysEx(StyPlayerState& st)
{
    std::uint32_t len = 0;
    const int n = ReadVarLen(st, len);
    SkipStyBytes(st, len);
    return n + static_cast<std::int64_t>(len);
}

std::uint32_t ReadStyLength(StyPlayerState& st)
{
    if (StyRemaining(st) < 4) {
        // Moves to the end so that loops testing the remaining bytes finish instead of meeting the
        // same short tail again.
        st.Pos = st.Bytes.size();
        return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | ReadStyByte(st);
    return v;
}

std::uint32_t ReadStyChunkHeader(StyPlayerState& st, std::string& id)
{
    // A short stream leaves the id empty, so the callers' comparison with "MThd" or "MTrk" fails
    // without a separate error result.
    id.clear();
    if (StyRemaining(st) < 8)
        return 0;
    for (int i = 0; i < 4; ++i)
        id += static_cast<char>(ReadStyByte(st));
    return ReadStyLength(st);
}

// The four id bytes are consumed for an unknown kind too, so the length can be read next in either
// case.
int StyChunkKind(StyPlayerState& st)
{
    if (StyRemaining(st) < 4) {
        st.Pos = st.Bytes.size();
        return stychunk::Other;
    }
    std::string id;
    for (int i = 0; i < 4; ++i)
        id += static_cast<char>(ReadStyByte(st));
    static constexpr std::pair<std::string_view, int> kinds[] = {
        {"CASM", stychunk::Casm}, {"CSEG", stychunk::Cseg}, {"Sdec", stychunk::Sdec},
        {"Ctab", stychunk::Ctab}, {"Ctb2", stychunk::Ctb2}, {"Cntt", stychunk::Cntt},
        {"OTSc", stychunk::Otsc}, {"MDBc", stychunk::Mdbc},
    };
    for (const auto& [name, kind] : kinds)
        if (id == name)
            return kind;
    return stychunk::Other;
}

namespace {

// Marker text of each section number 0-14.
constexpr std::array<std::string_view, 15> StyMarkerTexts = {
    "Intro A", "Main A", "Fill In AA", "Ending A", "Intro B", "Main B", "Fill In BB", "Ending B",
    "Intro C", "Main C", "Fill In CC", "Ending C", "Fill In BA", "Main D", "Fill In DD",
};

} // namespace

int SectionFromMarker(std::string_view text)
{
    // Ten characters is the length of the longest texts, such as "Fill In AA". Shorter names must
    // therefore match as a whole: "Main A" followed by other text is not found in the table and
    // falls through to the default.
    const std::string_view head = text.substr(0, std::min<std::size_t>(text.size(), 10));
    for (std::size_t i = 0; i < StyMarkerTexts.size(); ++i)
        if (head == StyMarkerTexts[i])
            return static_cast<int>(i);
    if (head == "SETUP")
        return StySetupSection;
    return 1;
}

// Goes through the name's text so that the tables and the markers share one numbering. Only an
// index outside the name table gives -1, which ReadCasmSection skips; a listed name without a
// marker text of its own becomes 1.
int SectionNumberOfNameIndex(int nameIndex)
{
    if (nameIndex < 0 || nameIndex >= UnknownSection)
        return -1;
    return SectionFromMarker(StyleSectionNames[static_cast<std::size_t>(nameIndex)]);
}

std::int64_t HandleStyMetaEvent(StyPlayerState& st, std::uint8_t type, bool playing, bool& jumped)
{
    jumped = false;
    std::uint32_t len = 0;
    const int lenBytes = ReadVarLen(st, len);
    // Counts FF and the type byte (2), the length bytes and the declared data length, even when
    // the data is cut short.
    const std::int64_t whole = 2 + lenBytes + static_cast<std::int64_t>(len);
    // The cases below read the data by index from here, limited by have, and leave Pos alone until
    // the switch is done.
    const std::size_t dataStart = st.Pos;
    const std::size_t have = std::min<std::size_t>(len, StyRemaining(st));
    switch (type) {
    case 81: { // tempo: microseconds per quarter
        std::uint32_t us = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(have, 3); ++i)
            us = (us << 8) | st.Bytes[dataStart + i];
        // 07 A1 20 is 500000 microseconds, which gives 120 bpm. A tempo outside 20 to 240 is
        // replaced by 120, not clamped: 200000 microseconds would be 300 bpm and becomes 120.
        double bpm = us == 0 ? 120.0 : 60000000.0 / us;
        if (bpm > 240.0 || bpm < 20.0)
            bpm = 120.0;
        // Only the bpm is stored; the milliseconds per tick follow when SetStyPlayerTempo is
        // called.
        st.Tempo = bpm;
        break;
    }
    case 88: // time signature: numerator, denominator power
        if (have >= 2) {
            const std::int64_t n = st.Bytes[dataStart];
            const std::uint8_t d = st.Bytes[dataStart + 1];
            const std::int64_t r = st.Resolution;
            std::int64_t bar = 0;
            // The bar is the numerator times a note of 4 * r / 2^d ticks. At 96 ticks per quarter,
            // 6/8 has n = 6 and d = 3 and gives 96 * 6 / 2 = 288. Powers above 4 count as
            // sixteenths, and a zero numerator keeps the old bar length.
            switch (d) {
            case 0: bar = 4 * r * n; break;
            case 1: bar = r * n * 2; break;
            case 2: bar = r * n; break;
            case 3: bar = r * n / 2; break;
            default: bar = r * n / 4; break;
            }
            if (bar > 0)
                st.BarLength = zor::checkedCast<std::int32_t>(bar);
        }
        break;
    case 6: // marker
        if (!playing) {
            const std::string text(reinterpret_cast<const char*>(st.Bytes.data() + dataStart),
                                   std::min<std::size_t>(have, 10));
            const int section = SectionFromMarker(text);
            // A section starts just after its marker's data, so the first thing read there is the
            // next event's delta time. If a marker comes twice, the later position stays. The
            // setup number 21 would lie outside the 16 slots and is mapped to slot 15.
            const std::int64_t after = static_cast<std::int64_t>(dataStart + have);
            st.SectionStart[static_cast<std::size_t>(section == StySetupSection ? StySetupSlot : section)] =
                static_cast<std::int32_t>(after);
        }
        break;
    default: break;
    }
    // Pos goes past the event before StySectionEnd runs, so a position set there is not
    // overwritten afterwards.
    st.Pos = dataStart + have;
    if (playing && (type == 6 || type == 47)) {
        StySectionEnd(st);
        jumped = true;
    }
    return whole;
}

void ResetSectionPositions(StyPlayerState& st, std::int32_t pos) { st.SectionStart.fill(pos); }

void SetStyPlayerTempo(StyPlayerState& st, double bpm)
{
    // Written as a negated comparison so that NaN is refused as well as zero and negative values.
    if (!(bpm > 0.0))
        return;
    st.Tempo = bpm;
    // At 96 ticks per quarter a tick lasts 625 ms at 1 bpm, so at 120 bpm it lasts about 5.2 ms.
    // The two stored factors are reciprocals and must change together.
    const double msPerTickAt1 = 60000.0 / std::max(1, st.GlobalResolution);
    st.MsPerTick = msPerTickAt1 / bpm;
    st.TicksPerMs = bpm / msPerTickAt1;
}

void ScanStyle(StyPlayerState& st)
{
    st.Pos = 0;
    std::string id;
    std::uint32_t len = ReadStyChunkHeader(st, id);
    if (id != "MThd")
        return;
    const std::size_t body = st.Pos;
    // Guarantees that the division, bytes 4 and 5 of the header body, is in the buffer. Returning
    // here keeps the previous time base and section starts.
    if (len < 6 || StyRemaining(st) < len)
        return;
    const int division = (st.Bytes[body + 4] << 8) | st.Bytes[body + 5];
    SkipStyBytes(st, len);
    len = ReadStyChunkHeader(st, id);
    if (id != "MTrk")
        return;
    // Timecode divisions and 0 are no tick resolution: the old one stays.
    if (division > 0 && division < 0x8000) {
        st.Resolution = division;
        st.BarLength = 4 * division;
    }
    const std::size_t trackStart = st.Pos;
    // A section without a marker keeps this default and so starts at the beginning of the track.
    ResetSectionPositions(st, static_cast<std::int32_t>(trackStart));
    std::uint8_t running = 0;
    std::int64_t count = 0;
    // count follows the bytes consumed, so the walk ends with the track chunk even when other
    // chunks follow it.
    while (count < static_cast<std::int64_t>(len) && !StyAtEnd(st)) {
        std::uint32_t delta = 0;
        count += ReadVarLen(st, delta);
        if (StyAtEnd(st))
            break;
        const std::uint8_t status = ReadStyByte(st);
        if (status < 0x80) {
            // Running status: the byte just read is already the first data byte, so it is handed
            // over and no status byte is counted. A data byte before any status is stepped over
            // alone.
            if (running)
                count += PlayStyChannelEvent(st, running, status, false, false);
            else
                ++count;
        } else if (status < 0xF0) {
            running = status;
            count += PlayStyChannelEvent(st, status, -1, true, false);
        } else if (status == 0xFF) {
            const std::uint8_t type = ReadStyByte(st);
            bool jumped = false;
            count += HandleStyMetaEvent(st, type, false, jumped);
        } else if (status <= 0xF7) {
            count += 1 + SkipStySysEx(st);
        } else {
            ++count;
        }
    }
    // The position comes from the chunk length, not from where the walk stopped, so the next chunk
    // header is found even after malformed events.
    SetStyPosition(st, static_cast<std::int64_t>(trackStart) + len);
}

namespace {

// Sends source channels 8 to 14 to the slots of the same output channel. Setting TableChordType to
// 0 is what marks a slot as assigned; slot 7 keeps 255 and channel 15 stays unrouted. Slot 0, with
// NTT 0 and NTR 1, passes its notes on unchanged whatever the chord.
void styDefaultRouting(StyPlayerState& st)
{
    st.ChannelMap.fill(StyUnrouted);
    for (int s = 0; s < StySlotCount; ++s) {
        TStySlot& slot = st.Slots[static_cast<std::size_t>(s)];
        slot = TStySlot{};
        if (s == 7)
            continue;
        st.ChannelMap[static_cast<std::size_t>(s + 8)] = static_cast<std::uint8_t>(s);
        slot.SourceChannel = static_cast<std::uint8_t>(s + 8);
        slot.TableChordType = 0;
        slot.NTR = 1;
        slot.HighestKey = 6;
        slot.LowLimit = 40;
        slot.HighLimit = 70;
        slot.RTR = 3;
        slot.NTT = s == 0 ? 0 : s <= 4 ? 2 : 1;
        if (s == 1) {
            slot.NTT = 3;
            slot.NTR = 0;
            slot.HighestKey = 3;
            slot.LowLimit = 28;
            slot.HighLimit = 54;
            slot.RTR = 4;
        }
    }
}

} // namespace

// An "Sdec" chunk names sections and opens them, the "Ctab" chunks that follow gather in group,
// and the next "CSEG" or the end of the index gives the whole group to each open section. An
// unknown chunk or a body that doesn't fit ends the index, keeping what was gathered so far.
void ReadCasmSection(StyPlayerState& st)
{
    styDefaultRouting(st);
    st.TableStart.fill(0);
    st.TableCount.fill(0);
    for (auto& v : st.TablePositions)
        v.clear();
    std::array<bool, StySectionSlots> open{};
    std::vector<std::int32_t> group; // "Ctab" headers since the last "CSEG"
    bool casm = false;
    auto closeOpen = [&] {
        for (std::size_t s = 0; s < open.size(); ++s)
            if (open[s]) {
                // The count is capped to fit its byte, while the position list stays complete.
                st.TableCount[s] = static_cast<std::uint8_t>(std::min<std::size_t>(group.size(), 255));
                st.TablePositions[s] = group;
                open[s] = false;
            }
        group.clear();
    };
    bool more = true;
    while (more) {
        const std::size_t start = st.Pos;
        if (StyRemaining(st) < 8)
            break; // no whole chunk header: the end of the stream
        const int kind = StyChunkKind(st);
        const std::uint32_t len = ReadStyLength(st);
        const bool fits = len <= StyRemaining(st);
        switch (kind) {
        // For "CASM" and "CSEG" only the header is passed, not the body, so the loop goes on with
        // the chunks inside them.
        case stychunk::Casm: casm = true; break;
        case stychunk::Cseg: closeOpen(); break;
        case stychunk::Otsc: break;
        case stychunk::Sdec: {
            if (!fits) {
                more = false;
                break;
            }
            const std::string names(reinterpret_cast<const char*>(st.Bytes.data() + st.Pos), len);
            SkipStyBytes(st, len);
            std::size_t from = 0;
            // After the last name from becomes size + 1, which ends the loop. "Main A,Fill In AA"
            // has 17 characters: the names start at 0 and 7, and then from is 18.
            while (from <= names.size()) {
                std::size_t comma = names.find(',', from);
                if (comma == std::string::npos)
                    comma = names.size();
                const int n = SectionNumberOfNameIndex(SectionIndexOf(std::string_view(names).substr(from, comma - from)));
                if (n >= 0) {
                    st.TableStart[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(st.Pos);
                    open[static_cast<std::size_t>(n)] = true;
                }
                from = comma + 1;
            }
            break;
        }
        case stychunk::Ctab:
            if (!fits) {
                more = false;
                break;
            }
            // Stores the position of the chunk's header, not of its body.
            group.push_back(static_cast<std::int32_t>(start));
            SkipStyBytes(st, len);
            break;
        case stychunk::Ctb2:
            // Not counted: the engine reads "Ctab" bodies only.
            if (!fits) {
                more = false;
                break;
            }
            SkipStyBytes(st, len);
            break;
        default: more = false; break;
        }
    }
    if (!casm) {
        st.TableStart.fill(0);
        st.TableCount.fill(0);
        for (auto& v : st.TablePositions)
            v.clear();
        return;
    }
    // No "CSEG" follows the last group, so it is handed out here.
    closeOpen();
    // The first of Main A, B and C that has tables lends them to each section without any, so
    // sections the file leaves out still have a routing. If none of the three has tables, the gaps
    // stay.
    for (const int main : {1, 5, 9}) {
        if (st.TableCount[static_cast<std::size_t>(main)] == 0)
            continue;
        for (std::size_t s = 0; s < StySectionSlots; ++s)
            if (st.TableCount[s] == 0) {
                st.TableStart[s] = st.TableStart[static_cast<std::size_t>(main)];
                st.TableCount[s] = st.TableCount[static_cast<std::size_t>(main)];
                st.TablePositions[s] = st.TablePositions[static_cast<std::size_t>(main)];
            }
        break;
    }
}

void LoadStyleBytes(StyPlayerState& st, std::vector<std::uint8_t> bytes)
{
    st.Pos = 0;
    // Positions are kept in 32 bits: a larger image is no style file.
    st.HasStream = bytes.size() < static_cast<std::size_t>(INT32_MAX);
    // HasStream is worked out first because the move empties bytes. An oversized image leaves an
    // empty stream, in which the scan finds no header.
    st.Bytes = st.HasStream ? std::move(bytes) : std::vector<std::uint8_t>{};
    ScanStyle(st);
    // The program writes the file at its own resolution: the two agree.
    st.GlobalResolution = st.Resolution;
    // Needs the tempo from the scan and the GlobalResolution set just above, so it must come after
    // both.
    SetStyPlayerTempo(st, st.Tempo);
    ReadCasmSection(st);
}
