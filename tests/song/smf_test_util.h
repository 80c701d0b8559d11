/*
 * Builds MIDI files in memory, runs them through the importer and offers two ways to look at the
 * outcome. Chained calls on Smf append bytes to one buffer, and its static functions wrap such
 * buffers into chunks and a whole file. The import helpers put those bytes on disk, because the
 * loader takes a folder and a name, and hand back the song with its result. The list helpers then
 * flatten a track of that song into plain values that compare with ==. The reader at the end
 * decodes the same format without the loader, so its events can serve as an independent reference.
 */
#pragma once
// Standard MIDI Files built byte by byte for the reader and writer tests,
// independently of the code under test, and a small import helper.

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "song/u_TapeO.h"
#include "song/u_SMFLoad.h"
#include "tests/support/temp_folder.h"

struct Smf {
    std::vector<std::uint8_t> b;

    Smf& u8(int v)
    {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Writes the high byte first; the masks also give a negative value its two's complement bytes,
    // so -1 becomes FF FF.
    Smf& be16(int v) { return u8((v >> 8) & 0xFF).u8(v & 0xFF); }
    Smf& be32(std::uint32_t v) { return be16(static_cast<int>(v >> 16)).be16(static_cast<int>(v & 0xFFFF)); }
    Smf& raw(const std::string& s)
    {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Smf& bytes(const std::vector<std::uint8_t>& v)
    {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
    Smf& add(const Smf& o) { return bytes(o.b); }
    // Writes a variable-length quantity: seven bits a byte, most significant group first, with the
    // top bit set on all but the last. The groups come out of the value lowest first, so they are
    // collected in tmp and written backwards. 200 is stored as 0x48, 0x81 and written as 81 48.
    // Zero still gives one byte, and 32 bits need at most the five bytes of tmp.
    Smf& var(std::uint32_t v)
    {
        std::uint8_t tmp[5];
        int n = 0;
        tmp[n++] = v & 0x7F;
        while ((v >>= 7) != 0)
            tmp[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
        while (n > 0)
            u8(tmp[--n]);
        return *this;
    }
    // Events: delta time first.
    Smf& ev(std::uint32_t delta, std::vector<std::uint8_t> e) { return var(delta).bytes(e); }
    // The length comes from the size of data, so text may hold zero bytes or run past 127
    // characters.
    Smf& meta(std::uint32_t delta, int type, const std::string& data)
    {
        var(delta).u8(0xFF).u8(type).var(static_cast<std::uint32_t>(data.size()));
        return raw(data);
    }
    Smf& metaBytes(std::uint32_t delta, int type, const std::vector<std::uint8_t>& data)
    {
        var(delta).u8(0xFF).u8(type).var(static_cast<std::uint32_t>(data.size()));
        return bytes(data);
    }
    Smf& end(std::uint32_t delta = 0) { return var(delta).u8(0xFF).u8(0x2F).u8(0); }

    // The length field is taken from the body here, so the body has to be complete before it is
    // wrapped.
    static Smf chunk(const std::string& id, const Smf& body)
    {
        Smf c;
        c.raw(id).be32(static_cast<std::uint32_t>(body.b.size()));
        return c.add(body);
    }
    static Smf header(int format, int tracks, int division)
    {
        Smf h;
        h.be16(format).be16(tracks).be16(division);
        return chunk("MThd", h);
    }
    // A whole file of the tracks (each the events of one chunk).
    static Smf file(int format, int division, const std::vector<Smf>& tracks)
    {
        // No end-of-track event is added: each track has to close itself with end() if it is to
        // have one.
        Smf f = header(format, static_cast<int>(tracks.size()), division);
        for (const Smf& t : tracks)
            f.add(chunk("MTrk", t));
        return f;
    }
};

// An existing file is replaced, and the stream closes on return, so the bytes are on disk before
// an import opens the path.
inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One import of the bytes into a new song.
struct Imported {
    // Held by pointer, so the song keeps its address when an Imported is moved.
    std::unique_ptr<TTapeSong> song = std::make_unique<TTapeSong>("Import");
    TSmfResult result;
    bool prepared = false;
    TTapeSong& operator*() const { return *song; }
    TTapeSong* operator->() const { return song.get(); }
};

inline Imported importFile(const std::string& folder, const std::string& name, const TSmfFilters& filters = {},
                           const TInstrLib* lib = nullptr)
{
    Imported r;
    TSMFLoader loader;
    r.prepared = loader.Prepare(folder, name, r.song.get());
    // Filters and library are set between Prepare and ImportFile. The import runs even when
    // Prepare returned false, so a test can check both prepared and result.
    loader.Filters = filters;
    loader.Library = lib;
    r.result = loader.ImportFile();
    return r;
}

inline Imported importBytes(const TempFolder& tmp, const std::vector<std::uint8_t>& bytes,
                            const TSmfFilters& filters = {}, const std::string& name = "t.mid",
                            const TInstrLib* lib = nullptr)
{
    writeFile(tmp.file(name), bytes);
    return importFile(tmp.dir(), name, filters, lib);
}

// Note messages of a track's first part: (absolute tick, status, key, velocity).
struct NoteEv {
    std::int32_t tick;
    int status, key, vel;
    bool operator==(const NoteEv&) const = default;
};
inline std::vector<NoteEv> notesOf(const TTapeSong& s, int track)
{
    std::vector<NoteEv> v;
    const TTrackHeader& t = s.Track(track);
    if (t.Parts.Empty())
        return v;
    const TPart& p = *t.Parts[0];
    // Event ticks count from the start of the part; adding StartTick makes them absolute. An event
    // at 10 in a part starting at 960 is listed at 970.
    for (const auto& e : p.NoteList)
        for (const TMidiMsg& m : e->Messages)
            v.push_back({e->Tick + p.StartTick, m.Status, m.Data1, m.Data2});
    return v;
}
// Reuses NoteEv for the controller list: key and vel hold the first and second data byte of the
// message.
inline std::vector<NoteEv> ctrlsOf(const TTapeSong& s, int track)
{
    std::vector<NoteEv> v;
    const TTrackHeader& t = s.Track(track);
    if (t.Parts.Empty())
        return v;
    const TPart& p = *t.Parts[0];
    for (const auto& e : p.CtrlList)
        for (const TMidiMsg& m : e->Messages)
            v.push_back({e->Tick + p.StartTick, m.Status, m.Data1, m.Data2});
    return v;
}
inline int countNoteOns(const TTapeSong& s, int track)
{
    int n = 0;
    // Only status 0x90 exactly is counted, so note-ons with another channel in the status are left
    // out, as is velocity 0, which means note-off in MIDI.
    for (const NoteEv& e : notesOf(s, track))
        n += e.status == 0x90 && e.vel > 0;
    return n;
}

// ---------------------------------------------------------------- a plain reader

// An event as a plain reading of the file gives it: channel events with
// their data bytes, meta events (status 0xFF) and system-exclusive events
// with their type and data.
struct PlainEvent {
    // Absolute, summed from the delta times since the start of the track.
    std::int64_t tick = 0;
    std::uint8_t status = 0, d1 = 0, d2 = 0;
    std::uint8_t metaType = 0;
    std::vector<std::uint8_t> data;
};

// The events of every track chunk of a well-formed file (chunks of other ids
// passed over, running status kept across meta and system-exclusive events);
// ok stays false for anything else, system messages in a track included.
struct PlainFile {
    bool ok = false;
    // Format stays -1 when the header is rejected.
    int format = -1, division = 0;
    std::vector<std::vector<PlainEvent>> tracks;
};

inline PlainFile readPlainFile(const std::vector<std::uint8_t>& f)
{
    PlainFile r;
    auto be = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | f[at + static_cast<std::size_t>(i)];
        return v;
    };
    if (f.size() < 14 || std::memcmp(f.data(), "MThd", 4) != 0)
        return r;
    r.format = static_cast<int>(be(8, 2));
    r.division = static_cast<int>(be(12, 2));
    // Uses the header's own length rather than a fixed 6, so a longer header is stepped over
    // correctly.
    std::size_t p = 8 + be(4, 4);
    while (p + 8 <= f.size()) {
        const std::size_t end = p + 8 + be(p + 4, 4);
        if (end > f.size())
            return r;
        if (std::memcmp(&f[p], "MTrk", 4) != 0) {
            p = end;
            continue;
        }
        auto& evs = r.tracks.emplace_back();
        std::size_t q = p + 8;
        std::int64_t tick = 0;
        std::uint8_t running = 0;
        auto varLen = [&] {
            std::uint32_t v = 0;
            do
                v = (v << 7) | (f[q] & 0x7F);
            while (q < end && (f[q++] & 0x80));
            // The loop has moved q past the last byte of the quantity, so the caller reads on from
            // there. 81 48 gives (1 << 7) | 0x48 = 200.
            return v;
        };
        auto dataOf = [&](std::uint32_t len) {
            const std::size_t to = std::min<std::size_t>(end, q + len);
            std::vector<std::uint8_t> d(f.begin() + static_cast<std::ptrdiff_t>(q),
                                        f.begin() + static_cast<std::ptrdiff_t>(to));
            q = to;
            return d;
        };
        while (q < end) {
            tick += varLen();
            PlainEvent e;
            e.tick = tick;
            // A byte below 0x80 is already the first data byte, so q stays put and the previous
            // channel status applies. With none seen yet the status is 0, and the read ends below
            // with ok false.
            e.status = f[q];
            if (e.status >= 0x80)
                ++q;
            else
                e.status = running;
            if (e.status >= 0x80 && e.status < 0xF0) {
                running = e.status;
                // Program change and channel pressure carry one data byte; the other channel
                // messages carry two.
                const bool one = (e.status & 0xF0) == 0xC0 || (e.status & 0xF0) == 0xD0;
                e.d1 = f[q];
                e.d2 = one ? 0 : f[q + 1];
                q += one ? 1 : 2;
            } else if (e.status == 0xFF) {
                e.metaType = f[q++];
                e.data = dataOf(varLen());
                // The end-of-track event is not stored, and anything after it in the chunk is
                // skipped.
                if (e.metaType == 0x2F)
                    break;
            } else if (e.status == 0xF0 || e.status == 0xF7) {
                e.data = dataOf(varLen());
            } else {
                return r;
            }
            evs.push_back(std::move(e));
        }
        p = end;
    }
    // The chunks must fill the file exactly: a few stray bytes, too short for a chunk header,
    // leave ok false.
    r.ok = p == f.size();
    return r;
}

// The corpus folder of MIDI test files and its ".mid" files, sorted.
inline const std::string SmfCorpusFolder = std::string(TESSIL_CORPUS_DIR) + "/midi-testfiles/";

inline std::vector<std::string> smfCorpusFiles()
{
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(SmfCorpusFolder))
        if (e.path().extension() == ".mid")
            v.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting gives the same sequence on each run. The names carry
    // no folder, which is how importFile takes them.
    std::sort(v.begin(), v.end());
    return v;
}
