#pragma once
// Style file images for the style player tests: a format-0 MIDI file whose
// one track is built event by event, followed by the "CASM" chunk the
// program's own writer makes from a table list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_Midi.h"
#include "styles/u_CASM.h"

namespace stytest {

using ByteVec = std::vector<std::uint8_t>;

inline void put32(ByteVec& b, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> s));
}

// The events of one track: each call appends one event after a delta.
struct TTrack {
    ByteVec b;
    TTrack& ev(std::uint32_t delta, ByteVec bytes)
    {
        AppendVarLen(b, delta);
        b.insert(b.end(), bytes.begin(), bytes.end());
        return *this;
    }
    TTrack& meta(std::uint32_t delta, int type, const std::string& data)
    {
        ByteVec m{0xFF, static_cast<std::uint8_t>(type)};
        AppendVarLen(m, static_cast<std::uint32_t>(data.size()));
        m.insert(m.end(), data.begin(), data.end());
        return ev(delta, m);
    }
    TTrack& marker(std::uint32_t delta, const std::string& text) { return meta(delta, 6, text); }
    TTrack& on(std::uint32_t delta, int ch, int note, int vel = 100)
    {
        return ev(delta, {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(note),
                          static_cast<std::uint8_t>(vel)});
    }
    TTrack& off(std::uint32_t delta, int ch, int note)
    {
        return ev(delta, {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(note), 0});
    }
    TTrack& end(std::uint32_t delta = 0) { return meta(delta, 47, ""); }
};

// "MThd" (format 0, one track, the division) and the track.
inline ByteVec smf(const TTrack& track, int division = 96)
{
    ByteVec b{'M', 'T', 'h', 'd'};
    put32(b, 6);
    for (int v : {0, 0, 0, 1, division >> 8, division & 0xFF})
        b.push_back(static_cast<std::uint8_t>(v));
    b.insert(b.end(), {'M', 'T', 'r', 'k'});
    put32(b, static_cast<std::uint32_t>(track.b.size()));
    b.insert(b.end(), track.b.begin(), track.b.end());
    return b;
}

// One channel table of a section (name index of the CASM names).
inline std::unique_ptr<TCtab_Data> table(int section, int src, int dest, int kind = 0, int ntt = 1, int chordType = 0)
{
    auto t = std::make_unique<TCtab_Data>();
    t->Section = static_cast<std::uint8_t>(section);
    t->Kind = static_cast<std::uint8_t>(kind);
    t->Bytes[0] = static_cast<std::uint8_t>(src);
    for (int i = 0; i < 8; ++i)
        t->Bytes[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>("Tbl     "[i]);
    t->Bytes[9] = static_cast<std::uint8_t>(dest);
    t->Bytes[19] = static_cast<std::uint8_t>(chordType);
    // Ctab rules: NTR 0, NTT, highest key 11, limits 0-127, RTR 1.
    t->Bytes[20] = 0;
    t->Bytes[21] = static_cast<std::uint8_t>(ntt);
    t->Bytes[22] = 11;
    t->Bytes[23] = 0;
    t->Bytes[24] = 127;
    t->Bytes[25] = 1;
    return t;
}

// The style file: the track, then the "CASM" chunk the writer makes.
inline ByteVec style(const TTrack& track, const TCASM_CtabList& tables, int division = 96)
{
    ByteVec b = smf(track, division);
    TMemoryStream s;
    WriteCasmChunk(tables, s);
    const ByteVec& casm = s.Bytes();
    b.insert(b.end(), casm.begin(), casm.end());
    return b;
}

} // namespace stytest
