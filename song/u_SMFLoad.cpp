/*
 * Turns a Standard MIDI File into the contents of a song. Prepare takes the path and the header
 * values; ImportFile then loads the whole file into memory and walks it chunk by chunk through
 * ReadTracks, with m_pos as the one shared read position. The header chunk must come before the
 * tracks, because it fixes the factor by which SongTick turns file ticks into song ticks. A track
 * chunk chooses a slot and passes its events to the channel, meta and system-exclusive readers,
 * which report the bytes they used. Damage is thrown as TStop and caught in ImportFile, so what
 * was read up to there is still closed and finished.
 */
#include "song/u_SMFLoad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_ChordSymbol.h"
#include "song/u_TapeO.h"

namespace {

constexpr std::uint32_t EndOfTrack = 9999;
// A meta or system-exclusive event longer than this is skipped.
constexpr std::uint32_t MaxEventBytes = 65535;

// High byte first, as MIDI files store numbers: 01 E0 gives 480. The caller must make sure that
// two bytes are there.
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t be32(const std::uint8_t* p)
{
    // Widening before the shift matters: a first byte of 0x80 or more, shifted as an int, would
    // reach the sign bit.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

} // namespace

// Pads on the left with blanks and never shortens: 7 in width 3 gives two blanks and "7", while
// 1234 in width 3 stays "1234".
std::string TSMFLoader::RightAligned(std::int64_t v, std::size_t width)
{
    std::string s = std::to_string(v);
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// The result is the position in the table counted from 1, or 0 for an unknown id. ReadTracks
// relies on "CASM" being 1, so the order of the table must stay. The id needs four readable bytes
// but no terminator.
int SmfChunkKind(const char* id)
{
    static const char* const ids[] = {"CASM", "CSEG", "Sdec", "Ctab", "Ctb2", "Cntt", "OTSc", "MDBc", "MTrk"};
    // The bound has to follow the number of table entries.
    for (int i = 0; i < 9; ++i)
        if (std::memcmp(id, ids[i], 4) == 0)
            return i + 1;
    return 0;
}

TSMFLoader::TSMFLoader() = default;
TSMFLoader::~TSMFLoader() = default;

// On false the path, the song and Karaoke are already set, while the header values keep what they
// had. ReadHeaderChunk later sets format, track count and division again from the loaded bytes.
bool TSMFLoader::Prepare(const std::string& folder, const std::string& fileName, TTapeSong* song)
{
    m_path = folder + fileName;
    m_song = song;
    Karaoke = HasKindExtension(fileName, 13);
    TSmfHeaderInfo info;
    if (!ReadSmfHeader(m_path, info))
        return false;
    Format = info.Format;
    TrackCount = info.TrackCount;
    Division = info.Division;
    FileSize = info.FileSize;
    // One percent of the file in bytes. It serves as a divisor in ReadTrackChunk, so a file under
    // 100 bytes must not give 0.
    ProgressUnit = std::max<std::int64_t>(1, FileSize / 100);
    return true;
}

void TSMFLoader::Note(const std::string& text)
{
    // A damaged file could give a note per byte: the first ones tell enough.
    constexpr std::size_t MaxNotes = 100;
    // The list ends at 101 entries: the 101st call adds the closing line instead of its own text,
    // and from then on neither condition holds.
    if (m_result.Notes.size() < MaxNotes)
        m_result.Notes.push_back(text);
    else if (m_result.Notes.size() == MaxNotes)
        m_result.Notes.push_back("further notes left out");
}

namespace {
// The largest tempo, in beats a minute, the song's tempo list holds.
constexpr long MaxStoredTempo = 0xFFFF;
} // namespace

// ---------------------------------------------------------------- bytes

bool TSMFLoader::ReadByte(std::uint8_t& b)
{
    // The end of the data is an ordinary answer here; NeedByte is the variant that stops the
    // import.
    if (m_pos >= m_file.size())
        return false;
    b = m_file[m_pos++];
    return true;
}

// For bytes an event cannot do without. The exception ends the reading of the whole file, not just
// of this chunk.
std::uint8_t TSMFLoader::NeedByte()
{
    std::uint8_t b = 0;
    if (!ReadByte(b))
        throw TStop{TSmfEnd::Truncated, "the file ends inside chunk \"" + LastChunkId() + "\""};
    return b;
}

// Each byte carries 7 bits, highest first, and a set top bit announces another byte: 81 48 gives
// (1 << 7) | 72 = 200 with bytes = 2. The callers add that count to the bytes used. Four bytes
// make at most 28 bits, so the shift loses nothing.
std::uint32_t TSMFLoader::ReadVarLen(int& bytes)
{
    std::uint32_t v = 0;
    for (bytes = 1; bytes <= 4; ++bytes) {
        const std::uint8_t b = NeedByte();
        v = (v << 7) | (b & 0x7F);
        if ((b & 0x80) == 0)
            return v;
    }
    throw TStop{TSmfEnd::BadVarLen, "a variable-length number of more than 4 bytes"};
}

void TSMFLoader::ReadData(std::uint32_t n)
{
    // Comparing with what is left, instead of adding n to m_pos, cannot overflow. It needs m_pos
    // never to pass the file size, which the reading methods keep. On failure the position moves
    // to the end, so the reported offset is the file's length.
    if (n > m_file.size() - m_pos) {
        m_pos = m_file.size();
        throw TStop{TSmfEnd::Truncated, "the file ends inside an event of chunk \"" + LastChunkId() + "\""};
    }
    m_data.assign(m_file.begin() + static_cast<std::ptrdiff_t>(m_pos),
                  m_file.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
    m_pos += n;
}

// Moves as far as the data allow before it throws, so m_pos stays within the file. A negative
// count moves nothing.
void TSMFLoader::SkipBytes(std::int64_t n)
{
    const auto left = static_cast<std::int64_t>(m_file.size() - m_pos);
    m_pos += static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, left));
    if (n > left)
        throw TStop{TSmfEnd::Truncated, "the file ends inside chunk \"" + LastChunkId() + "\""};
}

// Returns the bytes found: 8 for a full header, 0 at a clean end of the file, 1 to 7 for a cut
// one. The id and length are renewed only when it returns 8.
int TSMFLoader::ReadChunkHeader()
{
    const std::size_t n = std::min<std::size_t>(8, m_file.size() - m_pos);
    if (n < 8) {
        m_pos += n;
        return static_cast<int>(n);
    }
    std::memcpy(m_chunkId, &m_file[m_pos], 4);
    m_chunkLength = be32(&m_file[m_pos + 4]);
    m_pos += 8;
    return 8;
}

// Converts the absolute file tick every time, so rounding errors do not add up from event to
// event. With a division of 120 the factor is 4, and file tick 30 becomes 120.
std::int32_t TSMFLoader::SongTick() const
{
    return zor::checkedCast<std::int32_t>(zor::checkedRound(static_cast<double>(m_fileTick) * m_factor));
}

// ---------------------------------------------------------------- import

TSmfResult TSMFLoader::ImportFile()
{
    m_result = TSmfResult{};
    // The slots and counters carry state from a run, so one loader imports only once; a second
    // call reports NoFile.
    if (m_ran || !m_song) {
        m_result.End = TSmfEnd::NoFile;
        m_result.Reason = "no song or the loader was used before";
        return m_result;
    }
    m_ran = true;
    if (!FileIsPresent(m_path)) {
        m_result.End = TSmfEnd::NoFile;
        m_result.Reason = "the file is missing";
        return m_result;
    }
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        m_result.End = TSmfEnd::NoFile;
        m_result.Reason = "the file cannot be opened";
        return m_result;
    }
    m_file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A RIFF "RMID" wrapper: the MIDI data start after its data length.
    m_pos = 0;
    if (m_file.size() >= 20 && std::memcmp(m_file.data(), "RIFF", 4) == 0 &&
        std::memcmp(m_file.data() + 8, "RMIDdata", 8) == 0)
        m_pos = 20;
    // The start is 20 only if the file has at least 20 bytes, so the subtraction cannot go below
    // zero. The size test must come first, since memcmp reads four bytes from there.
    if (m_file.size() - m_pos < 8 || std::memcmp(&m_file[m_pos], "MThd", 4) != 0) {
        m_result.End = TSmfEnd::NotSmf;
        m_result.Reason = "the file does not begin with a \"MThd\" chunk";
        return m_result;
    }
    // Up to here the song has only been tested for null, so a missing or foreign file leaves it as
    // it was.
    PrepareSong();
    try {
        // The inner try ends only the reading; closing the open chunk and FinishImport still run
        // on what was read. The outer one catches project errors from that finishing work, and
        // these replace the end and reason noted before.
        try {
            bool more = true;
            while (more) {
                // Decided before the chunk is read: the header chunk is not listed, because
                // m_headerSeen is still false at that time.
                const bool listed = Format1() && m_headerSeen && Progress;
                const std::string line = "Track:" + RightAligned(m_slot, 3);
                if (listed)
                    Progress->AddLine(line);
                const std::int64_t size = ReadTracks(more);
                if (listed && size > 0)
                    Progress->ReplaceLastLine(line + "  " + "   Size:" + RightAligned(size, 6));
            }
            // A file that ends before the track chunks its header announces
            // has lost the tracks of its cut end.
            if (m_trackChunks < TrackCount)
                throw TStop{TSmfEnd::Truncated, "the file ends after " + std::to_string(m_trackChunks) + " of the " +
                                                    std::to_string(TrackCount) + " track chunks its header announces"};
        } catch (const TStop& stop) {
            m_result.End = stop.End;
            m_result.Reason = stop.Reason;
        } catch (const zor::ZorError& e) {
            m_result.End = TSmfEnd::BadData;
            m_result.Reason = e.what();
        }
        // Taken before the closing steps, so it tells where the reading stopped.
        m_result.Offset = static_cast<std::int64_t>(m_pos);
        // A stop inside a track chunk passes over the closing call in ReadTracks, so it is made up
        // for here.
        if (m_trackOpen)
            CloseTrackChunk();
        if (Progress)
            Progress->SetGauge(100);
        FinishImport();
    } catch (const zor::ZorError& e) {
        m_result.End = TSmfEnd::BadData;
        m_result.Reason = e.what();
    }
    return m_result;
}

// Handles exactly one chunk and returns a size for the progress list. Only a clean end of the file
// clears more; a partial header is an error.
std::int64_t TSMFLoader::ReadTracks(bool& more)
{
    const std::size_t start = m_pos;
    const int got = ReadChunkHeader();
    if (got == 0) {
        more = false;
        return 0;
    }
    if (got < 8)
        throw TStop{TSmfEnd::Truncated, "the file ends inside a chunk header"};
    const std::uint32_t length = m_chunkLength;
    // Computed in 64 bits, since the declared length can be close to 4 GB. A chunk at offset 14
    // with length 20 ends at 14 + 8 + 20 = 42.
    const std::int64_t end = static_cast<std::int64_t>(start) + 8 + length;
    std::int64_t size = length;
    if (std::memcmp(m_chunkId, "MThd", 4) == 0) {
        ReadHeaderChunk(length);
        size = static_cast<std::int64_t>(length) + 4;
    } else if (std::memcmp(m_chunkId, "MTrk", 4) == 0) {
        ++m_trackChunks;
        ReadTrackChunk(length);
        CloseTrackChunk();
    } else if (SmfChunkKind(m_chunkId) == 1) {
        ReadCasmChunk(length);
        size = static_cast<std::int64_t>(length) + 4;
    } else {
        // A foreign chunk among the tracks takes a track's place in the
        // header's count.
        ++m_trackChunks;
        Note("chunk \"" + LastChunkId() + "\" skipped");
    }
    // The next chunk starts at this one's declared end, whatever its events
    // used of it.
    const auto here = static_cast<std::int64_t>(m_pos);
    // Unused bytes are skipped, which stops the import if the declared end lies beyond the file.
    // In the other case the last event ran past the end, and the position is set back to it.
    if (end > here)
        SkipBytes(end - here);
    else
        m_pos = static_cast<std::size_t>(end);
    more = true;
    return size;
}

void TSMFLoader::ReadHeaderChunk(std::uint32_t length)
{
    // A longer header is allowed: only its first 6 bytes count, and ReadTracks passes over the
    // rest.
    ReadData(std::min<std::uint32_t>(length, 6));
    if (m_data.size() < 6)
        throw TStop{TSmfEnd::Truncated, "the \"MThd\" chunk is too short"};
    m_headerSeen = true;
    Format = be16(&m_data[0]);
    TrackCount = be16(&m_data[2]);
    Division = be16(&m_data[4]);
    // A time-code division (frames a second as a negative high byte, ticks
    // a frame) counts real time: its ticks a second, halved, are the ticks
    // of a quarter at the standard tempo of 120.
    double perQuarter = Division;
    // For example E7 28: E7 is -25 as a signed byte, so 25 frames of 40 ticks make 1000 ticks a
    // second and 500 a quarter.
    if (Division & 0x8000) {
        const int fps = -static_cast<std::int8_t>(Division >> 8);
        const double frames = fps == 29 ? 29.97 : fps;
        perQuarter = frames * (Division & 0xFF) / 2.0;
        Note("a time-code division of " + std::to_string(fps) + " frames a second and " +
             std::to_string(Division & 0xFF) + " ticks a frame is read at 120 beats a minute");
    }
    const auto division = static_cast<int>(std::lround(perQuarter));
    // Divisions the song takes as they are keep their value; small ones go to a multiple, 24 to 96
    // and 120 to 480. Any other becomes 1920, so 100 is stretched by 19.2.
    int tpq = 1920;
    switch (division) {
    case 96: case 192: case 384: case 480: case 768: case 960: case 1536: case 1920:
        tpq = division;
        break;
    case 24: case 48:
        tpq = 96;
        break;
    case 60: case 120: case 240:
        tpq = 480;
        break;
    default:
        break;
    }
    // Uses the unrounded ticks a quarter, so a 29.97 frame rate does not drift. A division of 0
    // would divide by zero and gets the factor 1 instead.
    m_factor = perQuarter > 0 ? tpq / perQuarter : 1.0;
    if (perQuarter <= 0)
        Note("a division of 0 is read as 1920");
    m_song->SetResolution(tpq);
    m_song->BeatStyle = 2;
    m_processed = static_cast<std::int64_t>(length) + 4;
    if (Format > 1)
        Note("format " + std::to_string(Format) + " is read as format 1, one track per chunk");
}

// Each chunk takes the next slot until LastSlot, which all further chunks share. The loop counts
// bytes from the sizes its readers return, so a wrong count there would end the chunk too early or
// too late.
void TSMFLoader::ReadTrackChunk(std::uint32_t length)
{
    m_slot = std::min(m_slot + 1, LastSlot);
    m_highestSlot = std::max(m_highestSlot, m_slot);
    m_trackOpen = true;
    m_song->Track(m_slot).KeyTyp = 0;
    m_fileTick = 0;
    // A running status must not carry over from the previous chunk; 0 stands for none yet.
    m_running = 0;
    m_partMade = false;
    // Format 0 as well: a further track chunk (against the rule of one) must
    // not pour its first channel's events into the last chunk's part; the
    // first channel event chooses the slot again.
    m_part = nullptr;
    m_chunkConsumed = 0;
    m_lastStep = 0;
    // Each chunk's notes start silent (the chunks beyond the last track
    // share one slot and start again at tick 0).
    for (TSlot& s : m_slots)
        s.SoundingSince.fill(-1);
    while (m_chunkConsumed < static_cast<std::int64_t>(length)) {
        int n = 0;
        const std::uint32_t delta = ReadVarLen(n);
        const std::int64_t before = m_fileTick;
        m_fileTick = zor::checkedAdd<std::int64_t>(m_fileTick, delta);
        // Ticks from the "no tick" value on mean "none" to the song: an
        // event there would be lost on the next save. The reading stops
        // before it, at the last tick read.
        if (static_cast<double>(m_fileTick) * m_factor > LastSongTick) {
            m_fileTick = before;
            throw TStop{TSmfEnd::BadData, "an event lies beyond the last tick a song holds (" +
                                              std::to_string(LastSongTick) + ")"};
        }
        std::uint8_t b = NeedByte();
        std::uint8_t status = b;
        bool running = false;
        // A byte below 0x80 is already the first data byte and reuses the last channel status.
        // Only channel statuses are remembered; meta and system messages leave the remembered one
        // in place.
        if (b < 0x80) {
            status = m_running;
            running = true;
        } else if (b < 0xF0) {
            m_running = b;
        }
        // Covers the delta time and the one byte read after it, be it a status or a data byte. The
        // readers therefore report only what they take beyond that.
        m_chunkConsumed += n + 1;
        std::uint32_t used = 0;
        if (status < 0x80) {
            // A data byte without any status before it: passed over.
            Note("a data byte without status at offset " + std::to_string(m_pos - 1) + " skipped");
        } else if (status < 0xF0) {
            used = ReadChannelEvent(status, b, running);
        } else if (status == 0xFF) {
            used = ReadMetaEvent();
        } else if (status == 0xF0 || status == 0xF7) {
            used = ReadSysex();
        } else if (status < 0xF8) {
            // System common messages have no place in a file; skipped with
            // their data bytes (F1 and F3 one, F2 two, F4 to F6 none), so
            // that the events after them keep their ticks.
            used = status == 0xF2 ? 2 : status == 0xF1 || status == 0xF3 ? 1 : 0;
            SkipBytes(used);
            std::string hex = BytesToHexText({status});
            hex.pop_back(); // the blank after the pair
            Note("a system message " + hex + " at tick " + std::to_string(m_fileTick) + " skipped");
        }
        // Whatever the chunk still holds after its end-of-track event is skipped by ReadTracks.
        if (used == EndOfTrack)
            break;
        m_chunkConsumed += used;
        // Moves the gauge only after six more percent of the file: with 50000 bytes the unit is
        // 500, so every 3000 bytes or so.
        if ((m_chunkConsumed - m_lastStep) / ProgressUnit >= 6) {
            m_processed += std::min<std::int64_t>(m_chunkConsumed - m_lastStep, length);
            if (Progress)
                Progress->SetGauge(static_cast<int>(std::min<std::int64_t>(100, m_processed / ProgressUnit)));
            m_lastStep = m_chunkConsumed;
        }
    }
}

// Returns only the bytes it reads itself: 2 for 90 3C 40, but 1 when the note follows under
// running status, because its first data byte arrives in first. Without running status, first is
// the status byte and gets replaced.
std::uint32_t TSMFLoader::ReadChannelEvent(std::uint8_t status, std::uint8_t first, bool running)
{
    const std::uint8_t channel = status & 0x0F;
    const std::uint8_t command = status & 0xF0;
    // Has to come before the slot is looked up below, since it may change m_slot.
    SelectTrackForChannel(channel);
    std::uint32_t used = 0;
    std::uint8_t d1 = first;
    if (!running) {
        d1 = NeedByte();
        ++used;
    }
    std::uint8_t d2 = 0;
    // Program change and channel pressure carry one data byte, the other channel messages two.
    if (command != 0xC0 && command != 0xD0) {
        d2 = NeedByte();
        ++used;
    }
    // Data bytes keep 7 bits: a stray high bit would make an invalid message.
    d1 &= 0x7F;
    d2 &= 0x7F;
    const std::int32_t tick = SongTick();
    TSlot& slot = m_slots[static_cast<std::size_t>(m_slot)];
    switch (command) {
    case 0x80:
        if (Filters.LoadNotes)
            AddNoteEvent(tick, 0x80, d1, d2);
        break;
    case 0x90:
        // A note-on with velocity 0 is a note-off by the MIDI standard.
        if (Filters.LoadNotes)
            AddNoteEvent(tick, d2 > 0 ? 0x90 : 0x80, d1, d2);
        break;
    case 0xA0:
        if (Filters.LoadCtrl)
            AddControllerEvent(tick, 0xA0, d1, d2);
        break;
    case 0xB0:
        if (!Filters.LoadCtrl)
            break;
        if (d1 == 0 || d1 == 32) {
            std::uint8_t& first = d1 == 0 ? slot.Bank0 : slot.Bank32;
            // 255 means not set yet, which no 7-bit value can equal. The first bank value is kept
            // for the slot, and later ones go in only as events.
            if (first == 255)
                first = d2;
            slot.BankTick = tick;
            // A bank select on another channel than the slot's is remembered in the slot but not
            // stored as an event.
            if (channel == slot.Channel)
                AddControllerEvent(tick, 0xB0, d1, d2);
        } else {
            if (d1 == 7 && slot.Volume == 255)
                slot.Volume = d2;
            if (d1 == 121)
                slot.ResetSeen = true;
            AddControllerEvent(tick, 0xB0, d1, d2);
        }
        break;
    case 0xC0: {
        // Remembered even when program changes are filtered out.
        if (slot.Program == 255)
            slot.Program = d1;
        if (!Filters.LoadPrgChange)
            break;
        // A program change on the tick of a bank select moves one tick later, from 480 to 481, so
        // that the bank stays ahead of it.
        const std::int32_t at = tick == slot.BankTick ? zor::checkedAdd<std::int32_t>(tick, 1) : tick;
        if (channel == slot.Channel) {
            AddControllerEvent(at, 0xC0, d1, 255);
            break;
        }
        bool taken = false;
        // A program for another channel goes to every slot in use on that channel that has none
        // yet. If there is no such slot, it stays an event in the current track.
        for (int s = FirstSlot; s < m_nextFree; ++s) {
            TSlot& other = m_slots[static_cast<std::size_t>(s)];
            if (other.Channel == channel && other.Program == 255) {
                other.Program = d1;
                taken = true;
            }
        }
        if (!taken)
            AddControllerEvent(at, 0xC0, d1, 255);
        break;
    }
    case 0xD0:
        if (Filters.LoadPrgChange || Filters.LoadCtrl)
            AddControllerEvent(tick, 0xD0, d1, 0);
        break;
    case 0xE0:
        if (Filters.LoadPitchWheel)
            AddControllerEvent(tick, 0xE0, d1, d2);
        break;
    default:
        break;
    }
    return used;
}

// Returns the type byte, the length bytes and the data: FF 51 03 with three data bytes gives 5, as
// the caller has already counted the FF. End of track returns EndOfTrack in place of a count.
std::uint32_t TSMFLoader::ReadMetaEvent()
{
    const std::uint8_t type = NeedByte();
    int n = 0;
    const std::uint32_t length = ReadVarLen(n);
    if (length > MaxEventBytes) {
        SkipBytes(length);
        Note("a meta event of type " + std::to_string(type) + " with " + std::to_string(length) +
             " bytes skipped at tick " + std::to_string(m_fileTick));
        return 1 + static_cast<std::uint32_t>(n) + length;
    }
    ReadData(length);
    if (type == 0x2F)
        return EndOfTrack;
    HandleMeta(type);
    return 1 + static_cast<std::uint32_t>(n) + length;
}

std::uint32_t TSMFLoader::ReadSysex()
{
    // Done before the message is read, because in format 1 it is stored in the current part;
    // without a part, or in other formats, it goes to the song's own collection.
    if (Format1())
        SelectTrackForChannel(m_slots[static_cast<std::size_t>(m_slot)].Channel);
    int n = 0;
    const std::uint32_t length = ReadVarLen(n);
    // The stored message holds the body and its leading 0xF0.
    if (length > MaxEventBytes - 1) {
        SkipBytes(length);
        Note("a system-exclusive event with " + std::to_string(length) + " bytes skipped at tick " +
             std::to_string(m_fileTick));
        return static_cast<std::uint32_t>(n) + length;
    }
    ReadData(length);
    if (Filters.LoadSysex) {
        auto msg = TSysexMsg::CreateFromBody(m_data.data(), m_data.size());
        const std::int32_t tick = SongTick();
        if (Format1() && m_part)
            m_part->SysexList.AddSysex(tick, std::move(msg), false);
        else
            m_song->SysExColl.AddSysex(tick, std::move(msg), false);
    }
    return static_cast<std::uint32_t>(n) + length;
}

// Pure ASCII text reads the same either way and proves nothing, so it leaves the flag alone. Once
// set, the flag is not cleared here.
std::string TSMFLoader::FileText(const std::string& raw)
{
    std::string text = AnsiOrUtf8ToUtf8(raw);
    // Read as UTF-8 exactly when the bytes stayed as they were.
    if (HasNonAscii(raw) && text == raw)
        m_song->MidiTextsUtf8 = true;
    return text;
}

// Works on the data ReadMetaEvent left in m_data. Tempo, meter and key are taken whatever the
// filters say.
void TSMFLoader::HandleMeta(std::uint8_t type)
{
    const std::int32_t tick = SongTick();
    const std::string raw(m_data.begin(), m_data.end());
    switch (type) {
    case 0x01: {
        // Tested before the filter, so a karaoke file is recognised even when its texts are not
        // loaded.
        if (raw.size() >= 2 && raw[0] == '@' && raw.find("@KMIDI") != std::string::npos)
            Karaoke = true;
        if (!Filters.LoadChords)
            break;
        std::string text = raw;
        if (const auto z = text.find('\0'); z != std::string::npos)
            text.erase(z, 1);
        m_song->ChordList.AddText(tick, 0, 0, FileText(text));
        break;
    }
    case 0x02: case 0x06: case 0x07:
        if (raw == "SETUP_DAVIV_MUSIC")
            m_daviv = true;
        if (Filters.LoadMetaEvents)
            AddMetaEntry(tick, type);
        break;
    case 0x03:
        if (Filters.LoadMetaEvents)
            AddMetaEntry(tick, type);
        break;
    case 0x04:
        // Kept even when meta events are not loaded.
        m_instrumentName = FileText(raw);
        if (Filters.LoadMetaEvents) {
            SelectTrackForChannel(m_slots[static_cast<std::size_t>(m_slot)].Channel);
            AddMetaEntry(tick, type);
        }
        break;
    case 0x05: {
        if (!Filters.LoadLyrics)
            break;
        std::string text = RemoveAll(raw, std::string(1, '\0'));
        // Without tabs the first tab becomes a blank, and a syllable holding a line break is
        // dropped entirely.
        if (!Filters.LyricTabs) {
            if (const auto t = text.find('\t'); t != std::string::npos)
                text[t] = ' ';
            if (text.find_first_of("\r\n") != std::string::npos)
                break;
        }
        m_song->KaraokeList.AddText(tick, 0, 0, FileText(text));
        break;
    }
    case 0x51: {
        if (m_data.size() < 3)
            break;
        // Three bytes, highest first, give microseconds a quarter: 07 A1 20 is 500000, hence 120
        // beats a minute. The largest value still rounds to 4, so the tempo never becomes 0.
        const std::uint32_t t = (static_cast<std::uint32_t>(m_data[0]) << 16) | (m_data[1] << 8) | m_data[2];
        if (t == 0) {
            Note("a tempo of 0 microseconds per quarter at tick " + std::to_string(tick) + " ignored");
            break;
        }
        long bpm = std::lround(60.0 / (t / 1000000.0));
        // The tempo list holds 16 bits: a tempo faster than 916
        // microseconds a quarter would wrap around.
        if (bpm > MaxStoredTempo) {
            Note("a tempo of " + std::to_string(t) + " microseconds per quarter at tick " + std::to_string(tick) +
                 " is read as " + std::to_string(MaxStoredTempo) + " beats a minute");
            bpm = MaxStoredTempo;
        }
        m_song->GlobalCtrlColl.AddTempo(tick, static_cast<int>(bpm));
        break;
    }
    case 0x58:
        if (m_data.size() >= 2)
            TimeSignature(m_data[0], m_data[1]);
        break;
    case 0x59:
        if (!m_data.empty())
            KeySignature(static_cast<std::int8_t>(m_data[0]));
        break;
    case 0x7F:
        if (m_data.size() < 4)
            break;
        // These events follow the chord filter, not the one for meta events. The size check above
        // leaves at least one byte for the chord text after the first three.
        if (m_data[0] == 0x43 && m_data[1] == 0x7B) {
            if (!Filters.LoadChords)
                break;
            if (m_data[2] == 0x01)
                m_song->ChordList.AddText(tick, 0, 0, ChordSymbolText(std::string_view(raw).substr(3)));
            else
                AddMetaEntry(tick, type);
        } else if (Filters.LoadMetaEvents) {
            AddMetaEntry(tick, type);
        }
        break;
    default:
        break;
    }
}

// dd is the power of two of the beat: 6 and 3 mean 6/8, with a beat of 1920 / 8 = 240 ticks at
// resolution 480.
void TSMFLoader::TimeSignature(std::uint8_t nn, std::uint8_t dd)
{
    const std::int32_t tpq = m_song->ppQTickerRes;
    std::uint8_t num = nn;
    std::uint8_t den = 0;
    // The file's meter stays wherever the meter map can hold it: a numerator
    // of 1 or more and a beat of whole ticks.
    if (nn >= 1 && dd <= 6 && (4 * tpq) % (1 << dd) == 0) {
        den = static_cast<std::uint8_t>(1 << dd);
    } else {
        // Replaces a meter the map cannot hold by a near one: a numerator of 0 with dd 2 gives
        // 4/4, and 5 with dd 7 falls into the last row and gives 3/8.
        const int row = dd == 0 ? 1 : std::min<int>(dd, 4);
        const bool odd = (nn & 1) != 0;
        switch (row) {
        case 1:
            num = (2 * nn >= 2 && 2 * nn <= 7) ? static_cast<std::uint8_t>(2 * nn) : 3;
            den = 4;
            break;
        case 2:
            num = (nn >= 2 && nn <= 7) ? nn : (odd ? 3 : 4);
            den = 4;
            break;
        case 3:
            num = ((nn >= 2 && nn <= 7) || nn == 9 || nn == 12) ? nn : (odd ? 3 : 2);
            den = 8;
            break;
        default:
            num = odd ? 3 : 2;
            den = 8;
            break;
        }
        Note("time signature " + std::to_string(nn) + "/2^" + std::to_string(dd) + " read as " +
             std::to_string(num) + "/" + std::to_string(den));
    }
    const std::uint16_t style = MakeMeterStyle(num, den);
    TTaktArtListe& map = *m_song->TaktArtList;
    // The first meter in the file replaces the whole map and counts from tick 0 and bar 1,
    // whatever its own tick.
    if (m_firstMeterPending) {
        m_firstMeterPending = false;
        map.ClearAndFree();
        map.InsertMeter(0, 1, 1998, style, 0);
        map.Renumber();
        return;
    }
    std::int32_t bar = 1, snapped = 0;
    // Later meters go in at the bar and tick SnapTick delivers, not at the event's own tick.
    map.SnapTick(SongTick(), true, bar, snapped);
    map.InsertMeter(snapped, bar, 1998, style, 0);
    map.Renumber();
}

void TSMFLoader::KeySignature(std::int8_t sf)
{
    const std::uint8_t code = KeyCodeOfAccidentals(sf);
    const std::int32_t tick = SongTick();
    TTonartListe& keys = m_song->TuneList;
    // Within the first four quarters, below tick 1920 at resolution 480, a key becomes the song's
    // first key, and a later one there replaces an earlier one.
    if (tick < 4 * m_song->ppQTickerRes) {
        if (keys.Empty())
            keys.SetKeyAtBar(1, 0, code);
        else
            keys.SetFirstKey(code);
        return;
    }
    std::int32_t bar = 1, snapped = 0;
    // Uses the meters read so far, so a meter that comes later in the file has no effect on where
    // this key lands.
    m_song->TaktArtList->SnapTick(tick, true, bar, snapped);
    keys.SetKeyAtBar(bar, snapped, code);
}
