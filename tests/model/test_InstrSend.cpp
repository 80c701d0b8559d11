// What the library and its devices send, on the engine's capture backend
// through the engine binding.

#include <memory>

#include <gtest/gtest.h>

#include "model/u_InstrLib.h"
#include "song/u_SonarchLink.h"
#include "sonarch/snr_Capture.h"
#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"

namespace {
namespace test_InstrSend {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fixture that joins an engine on a virtual clock, a capture backend with three outputs and one
// input, and a library with devices on ports 1 and 2. Port 0 is left without a device, so tests
// can tell a used port from an unused one. Expectations compare raw MIDI bytes per output.
class InstrSend : public ::testing::Test {
protected:
    // The backend must be in the engine and the link installed globally before a test opens ports,
    // because calls such as ReopenPortsAndThru take no link argument.
    InstrSend()
        : clock(std::make_shared<snr::TVirtualClock>()), engine(clock),
          capture(std::make_shared<snr::TCaptureBackend>(*clock, 3, 1)), link(engine)
    {
        engine.addBackend(capture);
        SetEngineLink(&link);
        lib = std::make_unique<TInstrLib>("send.lbr", 3);
        synth = addDevice("Synth", 1);
        other = addDevice("Other", 2);
    }
    ~InstrSend() override
    {
        // The global link points at a member of this fixture, so it is cleared here, before the
        // members are destroyed. The default names are global too and are put back for the next
        // test.
        SetEngineLink(nullptr);
        DefaultOutDeviceName = "General Midi";
        DefaultInDeviceName = "Midi In";
    }

    // Builds a device with one instrument family and one drum kit. The returned pointer does not
    // own the device, so use it only while lib holds the device.
    TOutDevice* addDevice(const std::string& name, int port)
    {
        auto d = std::make_unique<TOutDevice>(name, 0, devtype::GeneralMidi, false);
        d->DevPort = port;
        d->OutDev_Flag = devflag::SendProgram | devflag::SendBank;
        auto* piano = d->AddFamily("Piano", 1, famkind::Instruments).Family;
        // Program 5 in bank 300. The bank goes out as two 7-bit halves: 300 = 2 * 128 + 44, so
        // controller 0 carries 2 and controller 32 carries 44.
        piano->FamEntries->Add(std::make_unique<TInstrument>("Grand", 5, 0, 300, 0));
        auto* kit = d->AddFamily("Kit", 1, famkind::Drums).Family;
        kit->FamEntries->Add(std::make_unique<TInstrument>("Kick", 25, 36, 0, 0));
        TOutDevice* p = d.get();
        // AddDevice receives a named pointer of the base type, so ownership is first moved out of
        // the derived one; p was read before that move.
        std::unique_ptr<TDevice> dev = std::move(d);
        lib->AddDevice(dev);
        return p;
    }

    // The bytes sent on one capture output, one message each; forgets them.
    std::vector<Bytes> sentOn(int output)
    {
        // Keeps the capture order and leaves the buffer as it is, so several outputs can be read
        // in turn.
        std::vector<Bytes> r;
        for (const auto& m : capture->messages())
            if (m.Output == output)
                r.push_back(m.Bytes);
        return r;
    }
    // Clears the messages of all outputs, not just the one returned; use sentOn first if another
    // output still matters.
    std::vector<Bytes> takeAll(int output)
    {
        auto r = sentOn(output);
        capture->clear();
        return r;
    }

    // Declaration order matters: engine and capture are built from clock, and link from engine.
    std::shared_ptr<snr::TVirtualClock> clock;
    snr::TSonarchEngine engine;
    std::shared_ptr<snr::TCaptureBackend> capture;
    TSonarchLink link;
    std::unique_ptr<TInstrLib> lib;
    TOutDevice* synth = nullptr;
    TOutDevice* other = nullptr;
};

} // namespace

TEST_F(InstrSend, PortsOfTheLibraryOpenAndOthersStayClosed)
{
    ReopenPortsAndThru(*lib, nullptr, false, -1);
    link.SendShort(0, 0x90, 60, 100); // no device uses port 0
    link.SendShort(1, 0x90, 60, 100);
    EXPECT_TRUE(sentOn(0).empty());
    EXPECT_EQ(sentOn(1), (std::vector<Bytes>{{0x90, 60, 100}}));
    ReopenPortsAndThru(*lib, nullptr, true, 0); // a dialog's extra port
    link.SendShort(0, 0x80, 60, 0);
    // Nothing was cleared since the start, so a count of one also shows that the earlier note to
    // port 0 was dropped, not held back until the port opened.
    EXPECT_EQ(sentOn(0).size(), 1u);
}

TEST_F(InstrSend, BankAndProgramAsTheFlagsAsk)
{
    ReopenPortsAndThru(*lib, nullptr, false, -1);
    auto* piano = synth->FindFamily("Piano", famkind::Instruments).Family;
    synth->SendInstrument(piano, piano->FamEntries->First(), 3);
    EXPECT_EQ(takeAll(1), (std::vector<Bytes>{{0xB3, 0, 2}, {0xB3, 32, 44}, {0xC3, 5}}));
    synth->OutDev_Flag = devflag::SendProgram;
    synth->SendInstrument(piano, piano->FamEntries->First(), 3);
    EXPECT_EQ(takeAll(1), (std::vector<Bytes>{{0xC3, 5}}));
    synth->OutDev_Flag = 0;
    synth->SendInstrument(piano, piano->FamEntries->First(), 3);
    EXPECT_TRUE(takeAll(1).empty());
    // A drum kit without an entry: the kit's own program.
    synth->OutDev_Flag = devflag::SendProgram;
    synth->SendInstrument(synth->FindFamily("Kit", famkind::Drums).Family, nullptr, 9);
    EXPECT_EQ(takeAll(1), (std::vector<Bytes>{{0xC9, 25}}));
}

TEST_F(InstrSend, ControllersVolumeAndSilence)
{
    ReopenPortsAndThru(*lib, nullptr, false, -1);
    auto* vol = dynamic_cast<TController*>(synth->FindController(famkind::Controllers, "Volume").Entry);
    ASSERT_TRUE(vol);
    synth->SendController(2, *vol, 100);
    TController fine("Fine", 1);
    fine.CtrlType = 2;
    // The high byte names the coarse controller, 1, and the low byte the fine one, 33. The value
    // 1000 is split as 7 * 128 + 104, giving 7 on controller 1 and 104 on controller 33.
    fine.CtrlRPN = 1 * 256 + 33;
    synth->SendController(2, fine, 1000);
    TController off("All Off", 123);
    off.CtrlType = 6;
    // For this controller type the passed value is ignored: 77 goes in, 0 is sent.
    synth->SendController(2, off, 77);
    synth->SendVolume(2, 90);
    EXPECT_EQ(takeAll(1), (std::vector<Bytes>{{0xB2, 7, 100}, {0xB2, 1, 7}, {0xB2, 33, 104}, {0xB2, 123, 0},
                                              {0xB2, 7, 90}}));
    SilenceDeviceChannel(*synth, 5);
    EXPECT_EQ(takeAll(1), (std::vector<Bytes>{{0xB5, 123, 0}}));
    // Adds bits 5 and 6 to the flags already set. Controllers 120 and 121 then go out ahead of
    // 123, which is sent even without them.
    synth->OutDev_Flag |= 3 << 5; // sound off and controller reset
    SilenceDeviceChannel(*synth, 5);
    EXPECT_EQ(takeAll(1), (std::vector<Bytes>{{0xB5, 120, 0}, {0xB5, 121, 0}, {0xB5, 123, 0}}));
}

TEST_F(InstrSend, SysexOfAnyLengthGoesOutWhole)
{
    ReopenPortsAndThru(*lib, nullptr, false, -1);
    std::string text = "F0";
    // 4998 data bytes plus F0 and F7 make the 5000 bytes expected below.
    for (int i = 0; i < 4998; ++i)
        text += " 12";
    text += " F7";
    ASSERT_TRUE(synth->SendSysex(TSysex("Dump", text)));
    const auto sent = takeAll(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 5000u);
    EXPECT_EQ(sent[0].front(), 0xF0);
    EXPECT_EQ(sent[0][2500], 0x12);
    EXPECT_EQ(sent[0].back(), 0xF7);
}

TEST_F(InstrSend, SysexGroupsReachEveryOutputDevice)
{
    static_cast<TSysex*>(synth->AddSysex("On", "F0 7E 7F 09 01 F7").Entry)->SysexFlag = 1;
    // Each group has its own bit: 1 is group 0 and 8 is group 3. This message belongs to both, the
    // one on synth only to group 0.
    static_cast<TSysex*>(other->AddSysex("On", "F0 41 10 42 12 F7").Entry)->SysexFlag = 1 | 8;
    ASSERT_TRUE(lib->HasSysexWithFlag(0));
    // Program start: open the used ports, send, close.
    TPortSet ports, second;
    lib->GetUsedPorts(ports, second);
    link.OpenPorts(ports, second, -1);
    lib->SendSysexGroup(0);
    EXPECT_EQ(sentOn(1), (std::vector<Bytes>{{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}));
    EXPECT_EQ(sentOn(2), (std::vector<Bytes>{{0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7}}));
    capture->clear();
    lib->SendSysexGroup(3); // after stop
    EXPECT_TRUE(sentOn(1).empty());
    EXPECT_EQ(sentOn(2).size(), 1u);
    link.ClosePorts();
}

TEST_F(InstrSend, ThruInstrumentSoundIsSelected)
{
    TThruInstr thru(TInstrDef("Other", "Piano", "Grand"), 0, 4);
    // Set before the reopen, since that call is what sends the bank and program, here on channel 4
    // of port 2.
    thru.Active = true;
    ReopenPortsAndThru(*lib, &thru, false, -1);
    EXPECT_EQ(sentOn(2), (std::vector<Bytes>{{0xB4, 0, 2}, {0xB4, 32, 44}, {0xC4, 5}}));
    EXPECT_TRUE(sentOn(1).empty());
}

TEST_F(InstrSend, FirstStartOnTheEnginesPorts)
{
    std::unique_ptr<TInstrLib> first;
    CreateFirstInstrLib("/data", "FirstLibrary.lbr", first, MidiOutPortCount());
    ASSERT_EQ(first->Devices->Count(), 4);
    // Device names count outputs from 1 while DevPort counts from 0, so port 2 is "Capture Out 3".
    EXPECT_EQ(first->OutDeviceAt(3)->DevSzPName, "Capture Out 3");
    EXPECT_EQ(first->OutDeviceAt(3)->DevPort, 2);
    EXPECT_EQ(DefaultOutDeviceName, "General Midi");
}

TEST_F(InstrSend, PortQueriesOfTheLibraryKeepThePortsOpen)
{
    ReopenPortsAndThru(*lib, nullptr, false, -1);
    // Every way the library asks for the system's ports.
    EXPECT_EQ(MidiOutPortCount(), 3);
    EXPECT_EQ(MidiInPortCount(), 1);
    synth->ReadPortName();
    EXPECT_EQ(synth->DevSzPName, "Capture Out 2");
    synth->FindPortByName();
    EXPECT_EQ(synth->DevPort, 1);
    (void)link.Ports();
    // Sending without another reopen shows that none of the queries above closed or replaced the
    // open ports.
    link.SendShort(1, 0x90, 60, 100);
    link.SendShort(2, 0x90, 61, 100);
    EXPECT_EQ(sentOn(1), (std::vector<Bytes>{{0x90, 60, 100}}));
    EXPECT_EQ(sentOn(2), (std::vector<Bytes>{{0x90, 61, 100}}));
}

} // namespace test_InstrSend
} // namespace
