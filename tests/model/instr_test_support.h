/*
 * Stands in for the engine and the file headers, so that model and dialog code can be tested
 * without MIDI hardware or real files. A scope object installs a fake engine link that turns calls
 * into text lines, which a test empties, triggers and compares. Two further helpers write and read
 * object bytes under the version tables that a real header would set, without the header itself
 * being among the bytes. Temporary folders are noted in one global list and deleted when the
 * program ends.
 */
#pragma once
// Helpers of the instrument library tests: a recording engine link with a
// given port list, byte helpers and a temporary folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "model/u_EngineLink.h"

namespace instrtest {

using Bytes = std::vector<std::uint8_t>;

// Records every call as one line, so tests compare what was sent.
class TFakeLink : public TEngineLink {
public:
    TMidiPortList PortList;
    // Mutable because Tempo is const and still has to leave its line. Ports is answered without a
    // line, so asking for the port list does not disturb a count of calls.
    mutable std::vector<std::string> Calls;
    std::vector<Bytes> Sysex;
    std::vector<TSoundSelect> Sounds;
    std::vector<TControllerSend> Controllers;
    TStatusSet ThruFilter, RecordFilter;

    TMidiPortList Ports() const override { return PortList; }
    void OpenPorts(const TPortSet& out, const TPortSet&, int inPort) override
    {
        std::string s = "1 out=";
        // The set is written out in rising order, each number with a comma: ports 1 and 2 with
        // input 0 give "1 out=1,2, in=0". The second set is not recorded.
        for (int p = 0; p < 256; ++p)
            if (out.has(p))
                s += std::to_string(p) + ",";
        Calls.push_back(s + " in=" + std::to_string(inPort));
    }
    void ClosePorts() override { Calls.push_back("2"); }
    void SendShort(int port, std::uint8_t st, std::uint8_t d1, std::uint8_t d2) override
    {
        Calls.push_back("20 " + std::to_string(port) + " " + std::to_string(st) + " " + std::to_string(d1) + " " +
                        std::to_string(d2));
    }
    void SendSysex(int port, const Bytes& bytes) override
    {
        Calls.push_back("22 " + std::to_string(port) + " n=" + std::to_string(bytes.size()));
        Sysex.push_back(bytes);
    }
    void PlayNote(int port, std::uint8_t ch, std::uint8_t key, std::uint8_t vel, std::uint8_t extra,
                  std::uint16_t ms) override
    {
        Calls.push_back("24 " + std::to_string(port) + " ch=" + std::to_string(ch) + " " + std::to_string(key) + " " +
                        std::to_string(vel) + " " + std::to_string(extra) + " " + std::to_string(ms));
    }
    void SetLibrary(const TThruSound& t) override
    {
        // An invalid thru sound gives "61 none", so tests can tell switching the sound off from
        // sending it to a port.
        Calls.push_back("61 " + std::string(t.Valid ? "port=" + std::to_string(t.Port) : "none"));
    }
    void SetThru(bool on) override { Calls.push_back(std::string("62 ") + (on ? "1" : "0")); }
    void ListenOn(int port) override { Calls.push_back("60 " + std::to_string(port)); }
    void SetTimeCode(std::uint8_t f, int in, int out, std::uint32_t r) override
    {
        Calls.push_back("69 " + std::to_string(f) + " " + std::to_string(in) + " " + std::to_string(out) + " " +
                        std::to_string(r));
    }
    void SetThruFilter(const TStatusSet& s) override
    {
        ThruFilter = s;
        Calls.push_back("100");
    }
    void SetRecordFilter(const TStatusSet& s) override
    {
        RecordFilter = s;
        Calls.push_back("101");
    }
    void SendSound(const TSoundSelect& s, std::uint8_t channel) override
    {
        // The line holds only port and channel. The whole record is kept beside it so that a test
        // can check the rest, such as Sounds.back().Program.
        Sounds.push_back(s);
        Calls.push_back("120 port=" + std::to_string(s.Port) + " ch=" + std::to_string(channel));
    }
    void SendController(const TControllerSend& c) override
    {
        Controllers.push_back(c);
        Calls.push_back("121 port=" + std::to_string(c.Port) + " ch=" + std::to_string(c.Channel) +
                        " nr=" + std::to_string(c.CtrlNr) + " v=" + std::to_string(c.Value));
    }
    void SendVolume(int port, std::uint8_t ch, std::uint8_t v) override
    {
        Calls.push_back("122 port=" + std::to_string(port) + " ch=" + std::to_string(ch) + " v=" + std::to_string(v));
    }
    void SilenceChannel(int port, std::uint8_t action, std::uint8_t ch) override
    {
        Calls.push_back("123 port=" + std::to_string(port) + " stop=" + std::to_string(action) +
                        " ch=" + std::to_string(ch));
    }
    double Tempo() const override
    {
        Calls.push_back("81");
        return PlayingTempo;
    }
    double PlayingTempo = 120.0;
};

// Installs a fake link for the test's lifetime.
struct TLinkScope {
    // The engine link is set to the address of this member, so the scope must outlive all code
    // that may send. The destructor sets null and does not restore an earlier link, so scopes must
    // not be nested.
    TFakeLink Link;
    explicit TLinkScope(std::vector<std::string> outNames = {}, std::vector<std::string> inNames = {})
    {
        // The position in the list is the port number, so the first name becomes port 0. The ports
        // get kind 0; a test that needs a certain kind fills PortList itself.
        for (auto& n : outNames)
            Link.PortList.Outputs.push_back({n, 0});
        for (auto& n : inNames)
            Link.PortList.Inputs.push_back({n, 0});
        SetEngineLink(&Link);
    }
    ~TLinkScope() { SetEngineLink(nullptr); }
};

// Writes with a stream version and a header-like table state: version 2
// gives the old layouts (data version 2), others the current ones.
template <class F>
Bytes written(F&& f, std::uint16_t streamVersion = 3)
{
    TMemoryStream ms;
    {
        TWriter w(ms);
        w.SetStreamVersion(streamVersion);
        TFileHeader h(8, streamVersion);
        // The header goes to a scratch stream because only its side effect is wanted: writing it
        // sets the version table and integer size of hw, which are then copied to w. The result
        // holds just what f wrote.
        TMemoryStream scratch;
        TWriter hw(scratch);
        hw.SetStreamVersion(streamVersion);
        h.Write(hw);
        w.CurrentObjectVersions = hw.CurrentObjectVersions;
        w.IntSize = hw.IntSize;
        f(w);
        // The writer is buffered, so without this the last bytes could be missing from ms when
        // they are returned.
        w.FlushBuffer();
    }
    return ms.Bytes();
}

// A reader state as a loader leaves it after reading a header of that
// version.
struct Reading {
    Reading(Bytes b, std::uint16_t headerVersion = 3) : ms(std::move(b)), r(ms)
    {
        TFileHeader h(8, headerVersion);
        TMemoryStream scratch;
        TWriter hw(scratch);
        hw.SetStreamVersion(headerVersion);
        h.Write(hw);
        // The header is really written and read back, so its bytes must be in scratch before the
        // next line copies them. ApplyTo then gives r the state from the header, and the two sizes
        // are copied separately.
        hw.FlushBuffer();
        TMemoryStream back(scratch.Bytes());
        TReader hr(back);
        TFileHeader::CreateFromReader(hr).ApplyTo(r);
        r.IntSize = hr.IntSize;
        r.RealSize = hr.RealSize;
    }
    // ms must stay declared before r: members are built in this order, and r is constructed on ms.
    TMemoryStream ms;
    TReader r;
};

// Folders made by tempDir, removed when the test program ends.
struct TTempDirs {
    std::vector<std::filesystem::path> Made;
    ~TTempDirs()
    {
        // With an error code remove_all reports a failure instead of throwing, which would end the
        // program if it left a destructor. A folder listed twice or already deleted does no harm.
        std::error_code ec;
        for (const auto& d : Made)
            std::filesystem::remove_all(d, ec);
    }
};
// Being inline, this is one object for all source files that include the header, so their folders
// share one list.
inline TTempDirs g_tempDirs;

inline std::filesystem::path tempDir(const std::string& tag)
{
    auto d = std::filesystem::temp_directory_path() /
             ("tessil_instr_" + tag + "_" + std::to_string(::getpid()));
    // The process id keeps test programs running side by side apart: tag "x" in process 1234 gives
    // "tessil_instr_x_1234". Within one process the same tag gives the same folder, and a second
    // call empties it.
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    g_tempDirs.Made.push_back(d);
    return d;
}

} // namespace instrtest
