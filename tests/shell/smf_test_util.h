/*
 * Builds Standard MIDI Files in memory and imports them for tests. Events are appended to one Smf
 * per track, file wraps those in chunks behind a header, and importBytes writes the bytes to a
 * temporary folder and runs the loader on them. The outcome comes back as an Imported, which owns
 * the new song. notesOf, ctrlsOf and countNoteOns then flatten the first part of a track into
 * plain records that compare with ==.
 */
#pragma once
// Standard MIDI Files built byte by byte for the reader and writer tests,
// independently of the code under test, and a small import helper.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/u_TapeO.h"
#include "shell/u_SMFLoad.h"
#include "tests/support/temp_folder.h"

// The appenders work on b and return *this, so calls chain in file order. Lengths are computed
// from the finished body, so a chunk's content has to be complete before chunk wraps it.
struct Smf {
    std::vector<std::uint8_t> b;

    Smf& u8(int v)
    {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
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
    // Variable-length number: the 7-bit groups are collected lowest first and written in reverse,
    // with the top bit set on all but the last byte. 200 gives 0x48, then 0x81, and is written as
    // 81 48. Five groups hold any 32-bit value.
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

    static Smf chunk(const std::string& id, const Smf& body)
    {
        Smf c;
        c.raw(id).be32(static_cast<std::uint32_t>(body.b.size()));
        return c.add(body);
    }
    // The three 16-bit fields make a body of 6 bytes, and chunk derives the length from that.
    static Smf header(int format, int tracks, int division)
    {
        Smf h;
        h.be16(format).be16(tracks).be16(division);
        return chunk("MThd", h);
    }
    // A whole file of the tracks (each the events of one chunk).
    static Smf file(int format, int division, const std::vector<Smf>& tracks)
    {
        Smf f = header(format, static_cast<int>(tracks.size()), division);
        for (const Smf& t : tracks)
            f.add(chunk("MTrk", t));
        return f;
    }
};

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One import of the bytes into a new song.
struct Imported {
    std::unique_ptr<TTapeSong> song = std::make_unique<TTapeSong>("Import");
    TSmfResult result;
    bool prepared = false;
    TTapeSong& operator*() const { return *song; }
    TTapeSong* operator->() const { return song.get(); }
};

// Filters and Library are set between Prepare and ImportFile. A failed Prepare does not stop the
// import; it is kept in prepared for the test to check.
inline Imported importFile(const std::string& folder, const std::string& name, const TSmfFilters& filters = {},
                           const TInstrLib* lib = nullptr)
{
    Imported r;
    TSMFLoader loader;
    r.prepared = loader.Prepare(folder, name, r.song.get());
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
// Event ticks count from the start of their part, so StartTick is added. A track without parts
// gives an empty list.
inline std::vector<NoteEv> notesOf(const TTapeSong& s, int track)
{
    std::vector<NoteEv> v;
    const TTrackHeader& t = s.Track(track);
    if (t.Parts.Empty())
        return v;
    const TPart& p = *t.Parts[0];
    for (const auto& e : p.NoteList)
        for (const TMidiMsg& m : e->Messages)
            v.push_back({e->Tick + p.StartTick, m.Status, m.Data1, m.Data2});
    return v;
}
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
// Compares the whole status byte with 0x90. A note-on of velocity 0 means note-off in MIDI and is
// left out.
inline int countNoteOns(const TTapeSong& s, int track)
{
    int n = 0;
    for (const NoteEv& e : notesOf(s, track))
        n += e.status == 0x90 && e.vel > 0;
    return n;
}
