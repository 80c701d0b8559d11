#pragma once
// Byte lists for the fixtures of the style and band song tests: old files
// are written out field by field here, independently of the writers under
// test.

#include <cstdint>
#include <string>
#include <vector>

struct Bytes {
    std::vector<std::uint8_t> b;

    Bytes& u8(int v)
    {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& u32(std::int64_t v) { return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>((v >> 16) & 0xFFFF)); }
    Bytes& raw(const std::string& s)
    {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& zeros(std::size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
    // Length byte, the text, zeros up to 1 + max bytes.
    Bytes& shortStr(const std::string& s, std::size_t max)
    {
        u8(static_cast<int>(s.size())).raw(s);
        return zeros(max - s.size());
    }
    // The text and zeros up to the width.
    Bytes& fixed(const std::string& s, std::size_t width) { return raw(s).zeros(width - s.size()); }
    // The three-word list header.
    Bytes& list(int count) { return u16(count).u16(count).u16(8); }
    Bytes& add(const Bytes& other)
    {
        b.insert(b.end(), other.b.begin(), other.b.end());
        return *this;
    }
    // A header of version 2 (fixed names, its table).
    Bytes& header2(int kind, const std::vector<std::uint8_t>& table)
    {
        u16(400).u8(kind).u16(2).fixed(" ", 51).fixed(" ", 201).zeros(35);
        b.insert(b.end(), table.begin(), table.end());
        return *this;
    }
};

#include <csignal>
#include <sys/resource.h>

#include "styles/u_styles.h"

// Every stored field of a style as text, for comparing a style with its
// copy or with the style read back.
inline std::string dumpEventsWithFlags(const TMidiCounterColl& l)
{
    std::string s;
    for (const auto& e : l) {
        s += std::to_string(e->Tick) + ":";
        for (const TMidiMsg& m : e->Messages)
            s += std::to_string(m.Status) + "/" + std::to_string(m.Data1) + "/" + std::to_string(m.Data2) + "/" +
                 std::to_string(m.Flags) + " ";
        s += "|";
    }
    return s;
}

inline std::string dumpStyle(const TStyleObject& s)
{
    std::string t = "style '" + s.Name + "' meter " + std::to_string(s.MeterKind) + " " +
                    std::to_string(s.BeatsPerBar) + "/" + std::to_string(s.BeatUnit) + " beat style " +
                    std::to_string(s.BeatStyle) + " tempo " + std::to_string(s.Tempo) + "\n";
    for (const auto& in : s.Instruments) {
        t += " instr '" + in->Name + "' kind " + std::to_string(in->Kind) + " " + in->Instrument.DeviceName + "|" +
             in->Instrument.FamilyName + "|" + in->Instrument.InstrName + " active " + std::to_string(in->Active) +
             " pitch " + std::to_string(in->PitchOffset) + " vol " + std::to_string(in->Volume) + " ch " +
             std::to_string(in->Channel) + " split " + std::to_string(in->VoiceSplit) + "\n";
        for (const auto& p : in->Patterns)
            t += "  pattern '" + p->Name + "' " + std::to_string(p->Kind) + "," + std::to_string(p->Area) + "," +
                 std::to_string(p->Rhythm) + "," + std::to_string(p->Reserved) + "," +
                 std::to_string(p->Priority) + "," + std::to_string(p->Spare) + " notes " +
                 dumpEventsWithFlags(p->Notes) + " ctrl " + dumpEventsWithFlags(p->Controllers) + "\n";
    }
    return t;
}

// Limits the size of files this process writes, so that a write fails on
// the way (the signal the limit raises is ignored; the write reports the
// error instead). Restored when the object goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_old;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};
