// The library: resolution, channels, defaults, device list limits, ports
// and what it hands to the engine.

#include <gtest/gtest.h>

#include "model/u_InstrLib.h"
#include "tests/model/instr_test_support.h"

namespace {
namespace test_InstrLib {

using namespace instrtest;

namespace {

// A library with one output device "Synth" on port 2: instrument family
// "Piano" (Grand), drum family "Piano" (Kick), drum family "Kit" (Snare),
// wave family "Loops" (Beat) and a second output device "Other".
std::unique_ptr<TInstrLib> makeLib()
{
    auto lib = std::make_unique<TInstrLib>("lib.lbr", 3);
    auto d = std::make_unique<TOutDevice>("Synth", 0, devtype::GeneralMidi, false);
    d->DevPort = 2;
    d->AddFamily("Piano", 1, famkind::Instruments).Family->AddEntry("Grand");
    d->AddFamily("Piano", 1, famkind::Drums).Family->AddEntry("Kick");
    d->AddFamily("Kit", 1, famkind::Drums).Family->AddEntry("Snare");
    d->AddFamily("Loops", 0, famkind::Waves).Family->AddEntry("Beat");
    // AddDevice takes a reference to a TDevice owner, so the derived owner has to be moved into a
    // base pointer first. The result is the list index: 1 here, since the library's own input
    // device holds 0.
    std::unique_ptr<TDevice> dev = std::move(d);
    EXPECT_EQ(lib->AddDevice(dev), 1);
    std::unique_ptr<TDevice> other = std::make_unique<TOutDevice>("Other", 0, devtype::Plain, false);
    static_cast<TOutDevice*>(other.get())->DevPort = 5;
    EXPECT_EQ(lib->AddDevice(other), 2);
    return lib;
}

// Keeps the two global default names and puts them back in the destructor, which also runs when an
// ASSERT leaves a test early.
struct TNamesScope {
    std::string Out = DefaultOutDeviceName, In = DefaultInDeviceName;
    ~TNamesScope()
    {
        DefaultOutDeviceName = Out;
        DefaultInDeviceName = In;
    }
};

} // namespace

TEST(InstrLib, NewLibraryHoldsTheInputDevice)
{
    TInstrLib lib("x.lbr", 3);
    ASSERT_EQ(lib.Devices->Count(), 1);
    EXPECT_TRUE(lib.Devices->First()->IsInput());
    EXPECT_EQ(lib.Devices->First()->DevName, DefaultInDeviceName);
    EXPECT_EQ(lib.LibInfo, "Instrument Library");
    EXPECT_FALSE(lib.Modified);
    EXPECT_EQ(lib.GetDefaultInDevice(), lib.Devices->First());
}

TEST(InstrLib, ResolveGivesSixResults)
{
    auto lib = makeLib();
    struct Case {
        TInstrDef def;
        int result;
        const char* family; // "" for none
        const char* entry;  // "" for none
        const char* wave;
    };
    // A missing entry is treated by kind. For a drum family the result stays DrumFamily with a
    // null entry, as with "Cowbell", and a sound in a wave family is delivered in WaveEntry while
    // Entry stays null.
    const Case cases[] = {
        {{"Synth", "Piano", "Grand"}, resolve::Instrument, "Piano", "Grand", ""},
        // The instrument family answers first; its missing entry leads on
        // to the drum family of the same name.
        {{"Synth", "Piano", "Kick"}, resolve::DrumFamily, "Piano", "Kick", ""},
        {{"Synth", "Kit", "Snare"}, resolve::DrumFamily, "Kit", "Snare", ""},
        {{"Synth", "Kit", "Cowbell"}, resolve::DrumFamily, "Kit", "", ""},
        {{"Synth", "Loops", "Beat"}, resolve::WaveFamily, "Loops", "", "Beat"},
        {{"Nowhere", "Piano", "Grand"}, resolve::DeviceMissing, "", "", ""},
        {{"Synth", "Organ", "Grand"}, resolve::FamilyMissing, "", "", ""},
        {{"Other", "Piano", "Grand"}, resolve::FamilyMissing, "", "", ""},
    };
    for (const auto& c : cases) {
        TResolvedInstr r;
        EXPECT_EQ(lib->ResolveInstrDef(c.def, r), c.result) << c.def.FamilyName << "/" << c.def.InstrName;
        EXPECT_EQ(r.Family ? r.Family->FamName : std::string(), c.family) << c.def.InstrName;
        EXPECT_EQ(r.Entry ? r.Entry->EntryName() : std::string(), c.entry) << c.def.InstrName;
        EXPECT_EQ(r.WaveEntry ? r.WaveEntry->EntryName() : std::string(), c.wave) << c.def.InstrName;
    }
    // Result 5: an instrument family without the entry and no drum family
    // of that name.
    lib->FindOutDevice("Synth").Device->AddFamily("Strings", 1, famkind::Instruments);
    TResolvedInstr r;
    // The "Strings" family exists, yet Family comes back null: with this result a caller can rely
    // on Device alone.
    EXPECT_EQ(lib->ResolveInstrDef({"Synth", "Strings", "Violin"}, r), resolve::InstrumentMissing);
    EXPECT_EQ(r.Family, nullptr);
    EXPECT_EQ(r.Entry, nullptr);
    EXPECT_EQ(r.Device, lib->FindOutDevice("Synth").Device);
}

TEST(InstrLib, ChannelMaskAndFirstFreeChannel)
{
    auto lib = makeLib();
    TOutDevice* synth = lib->FindOutDevice("Synth").Device;
    // The kind of the named family picks the mask, so the entry name may stay empty. Wave families
    // and unknown devices give 0, which means no channel.
    EXPECT_EQ(lib->GetChannelMask({"Synth", "Piano", ""}), 0xFDFF);
    EXPECT_EQ(lib->GetChannelMask({"Synth", "Kit", ""}), 0x0200);
    EXPECT_EQ(lib->GetChannelMask({"Synth", "Loops", ""}), 0);
    EXPECT_EQ(lib->GetChannelMask({"Gone", "Kit", ""}), 0);
    const TInstrDef kit{"Synth", "Kit", ""};
    // The search runs upwards from the given channel. With mask 0x0200, starts 0 and 9 both reach
    // 9; from 10 no bit is left, and the start value itself comes back.
    EXPECT_EQ(lib->FirstFreeChannel(kit, 0), 9);
    EXPECT_EQ(lib->FirstFreeChannel(kit, 9), 9);
    EXPECT_EQ(lib->FirstFreeChannel(kit, 10), 10);
    synth->OutDev_DrumCh = 0;
    // An empty mask also returns the start value, so a result does not prove that the device
    // allows that channel. A start outside 0 to 15 gives 0.
    EXPECT_EQ(lib->FirstFreeChannel(kit, 3), 3);
    EXPECT_EQ(lib->FirstFreeChannel(kit, 16), 0);
}

TEST(InstrLib, PatchInfoAndControllers)
{
    auto lib = makeLib();
    TOutDevice* synth = lib->FindOutDevice("Synth").Device;
    auto* grand = static_cast<TInstrument*>(synth->FindFamily("Piano", famkind::Instruments).Family->FamEntries->First());
    grand->PatchNr = 3;
    // A value above 127 shows that the bank is handed on as one combined number (300 = 2 * 128 +
    // 44) and not cut to a single MIDI byte.
    grand->BankNr = 300;
    grand->Vol = 99;
    TInstrObj* e = nullptr;
    TInstrPatchInfo info;
    EXPECT_EQ(lib->GetInstrDefPatch({"Synth", "Piano", "Grand"}, e, info), 0);
    EXPECT_EQ(e, grand);
    EXPECT_EQ(info.Kind, 1);
    EXPECT_EQ(info.PatchNr, 3);
    EXPECT_EQ(info.InstrBank, 300);
    EXPECT_EQ(info.DrumBank, 0);
    EXPECT_EQ(info.Vol, 99);
    EXPECT_EQ(lib->GetInstrDefPatch({"Synth", "Nope", "x"}, e, info), resolve::FamilyMissing);
    // A failed lookup clears the entry pointer, which still held the piano from the call before.
    EXPECT_EQ(e, nullptr);

    std::string name;
    int range = 0;
    EXPECT_TRUE(lib->GetControllerName("Synth", 10, name));
    EXPECT_EQ(name, "PanPot");
    EXPECT_TRUE(lib->GetControllerRange("Synth", 7, range));
    EXPECT_EQ(range, 1);
    EXPECT_FALSE(lib->GetControllerName("Synth", 12, name));
    EXPECT_FALSE(lib->GetControllerName("Gone", 7, name));

    // The mixer finds its controllers by name, so a device may move Volume to number 11. For an
    // unknown device the usual numbers 7, 10, 91 and 93 are used.
    static_cast<TController*>(synth->FindController(famkind::Controllers, "Volume").Entry)->CtrlNr = 11;
    const TMixerControllers m = GetMixerControllerNumbers(lib.get(), "Synth");
    EXPECT_EQ(m.Volume, 11);
    EXPECT_EQ(m.Pan, 10);
    const TMixerControllers u = GetMixerControllerNumbers(lib.get(), "Unknown");
    EXPECT_EQ(u.Volume, 7);
    EXPECT_EQ(u.Pan, 10);
    EXPECT_EQ(u.Reverb, 91);
    EXPECT_EQ(u.Chorus, 93);
}

TEST(InstrLib, DeviceNamesAndTheLimitOf32)
{
    auto lib = makeLib();
    // The comparison ignores case, while the result keeps the spelling of the request.
    EXPECT_EQ(lib->UniqueDeviceName("synth"), "synth-1");
    EXPECT_EQ(lib->UniqueDeviceName("New"), "New");
    std::unique_ptr<TDevice> dup = std::make_unique<TOutDevice>("Synth", 0, 0, true);
    EXPECT_EQ(lib->AddDevice(dup), -1);
    EXPECT_TRUE(dup); // the caller keeps a refused device
    // Begins at 3, behind the input device, "Synth" and "Other", and fills the list up to index
    // 31. The name "More" is free, so the refusal that follows comes from the limit alone.
    for (int i = lib->Devices->Count(); i < 32; ++i) {
        std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>(std::string("D").append(std::to_string(i)), 0, 0, true);
        EXPECT_EQ(lib->AddDevice(d), i);
    }
    std::unique_ptr<TDevice> more = std::make_unique<TOutDevice>("More", 0, 0, true);
    EXPECT_EQ(lib->AddDevice(more), -1);
    EXPECT_EQ(lib->Devices->Count(), 32);
}

TEST(InstrLib, DefaultDevices)
{
    TNamesScope names;
    TLinkScope scope;
    auto lib = makeLib();
    TThruInstr thru(TInstrDef("General Midi", "Piano", "Grand"), 0, 0);
    // A global pointer to a local object: it has to be cleared again before the test ends.
    ThruInstrument = &thru;
    // Making a device the default does three things: it sets the global name, moves the thru
    // instrument from "General Midi" to this device and passes its port, 2, to the engine.
    lib->SetDefaultOutDevice(lib->FindOutDevice("Synth").Device);
    EXPECT_EQ(DefaultOutDeviceName, "Synth");
    EXPECT_EQ(thru.Instr->DeviceName, "Synth");
    EXPECT_EQ(scope.Link.Calls.back(), "61 port=2");
    EXPECT_TRUE(lib->IsDefaultOutDevice(*lib->GetDefaultOutDevice()));
    const std::size_t calls = scope.Link.Calls.size();
    // Null resets just the name. The thru instrument stays on "Synth", and the engine gets no
    // call.
    lib->SetDefaultOutDevice(nullptr);
    EXPECT_EQ(DefaultOutDeviceName, "General Midi");
    EXPECT_EQ(thru.Instr->DeviceName, "Synth");
    EXPECT_EQ(scope.Link.Calls.size(), calls);
    ThruInstrument = nullptr;
    lib->SetDefaultInDevice(nullptr);
    EXPECT_EQ(DefaultInDeviceName, "Midi In");
}

TEST(InstrLib, LookupsByIndexAndPort)
{
    auto lib = makeLib();
    // The index runs over the whole device list, inputs included, and a device of the wrong
    // direction gives null. It is therefore not the number of an output device.
    EXPECT_EQ(lib->OutDeviceAt(0), nullptr); // the input device
    EXPECT_EQ(lib->OutDeviceAt(1)->DevName, "Synth");
    EXPECT_EQ(lib->OutDeviceAt(2)->DevName, "Other"); // a plain port device counts
    EXPECT_EQ(lib->OutDeviceAt(3), nullptr);
    EXPECT_EQ(lib->InDeviceAt(0), lib->Devices->First());
    EXPECT_EQ(lib->InDeviceAt(1), nullptr);
    EXPECT_EQ(lib->FindDeviceByPort(5)->DevName, "Other");
    EXPECT_EQ(lib->FindDeviceByPort(7), nullptr);
    EXPECT_EQ(lib->FindOutDevice("Other").Index, 2);
    EXPECT_FALSE(lib->FindOutDevice(DefaultInDeviceName).Found);
    EXPECT_EQ(lib->CountOutPorts(), 2);
    // A wave device has no MIDI port, so it drops out of the port count and out of OutDeviceAt
    // although it stays in the list.
    lib->FindOutDevice("Other").Device->DevType = devtype::Wave;
    EXPECT_EQ(lib->CountOutPorts(), 1);
    EXPECT_EQ(lib->OutDeviceAt(2), nullptr);
}

TEST(InstrLib, PortsAndReopening)
{
    TLinkScope scope;
    auto lib = makeLib();
    TPortSet ports, second;
    lib->GetUsedPorts(ports, second);
    EXPECT_TRUE(ports.has(2));
    EXPECT_TRUE(ports.has(5));
    EXPECT_FALSE(ports.has(0)); // the input device is not an output port
    lib->Devices->First()->DevPort = 1;
    TThruInstr thru(TInstrDef("Synth", "Piano", "Grand"), 0, 0);
    thru.Active = true;
    // The extra port 300 appears as 44, its low byte (300 - 256). The order of the calls is part
    // of the check: the ports are opened before the thru port is chosen and switched on.
    ReopenPortsAndThru(*lib, &thru, true, 300);
    EXPECT_EQ(scope.Link.Calls, (std::vector<std::string>{"2", "1 out=2,5,44, in=1", "61 port=2", "62 1"}));

    // Without an input device of the default name no input port opens.
    scope.Link.Calls.clear();
    lib->Devices->First()->DevName = "Elsewhere";
    ReopenPortsAndThru(*lib, nullptr, false, -1);
    // The value -1 adds no extra port, false leaves out the leading "2", and without a thru
    // instrument the engine is told "none" and 0.
    EXPECT_EQ(scope.Link.Calls, (std::vector<std::string>{"1 out=2,5, in=-1", "61 none", "62 0"}));
}

TEST(InstrLib, PortNamesFollowTheSystem)
{
    TLinkScope scope({"Port A", "Port B", "Port C"}, {"In A", "In B"});
    auto lib = makeLib();
    lib->RefreshPortNames();
    EXPECT_EQ(lib->FindOutDevice("Synth").Device->DevSzPName, "Port C");
    EXPECT_EQ(lib->Devices->First()->DevSzPName, "In A");
    // The ports were renumbered: the names find them again.
    std::swap(scope.Link.PortList.Outputs[0], scope.Link.PortList.Outputs[2]);
    // Matches the stored names against the new order: "Port C" is now first, so the port goes from
    // 2 to 0. Calling RefreshPortNames here instead would overwrite the names needed for the
    // search.
    lib->FindPortsByName();
    EXPECT_EQ(lib->FindOutDevice("Synth").Device->DevPort, 0);
}

TEST(InstrLib, SysexGroupsGoToEveryMidiOutputDevice)
{
    TLinkScope scope;
    auto lib = makeLib();
    EXPECT_FALSE(lib->HasSysexWithFlag(0));
    auto* a = static_cast<TSysex*>(lib->FindOutDevice("Synth").Device->AddSysex("On", "F0 01 F7").Entry);
    auto* b = static_cast<TSysex*>(lib->FindOutDevice("Other").Device->AddSysex("On", "F0 02 F7").Entry);
    // The flag is a bit set with one bit per group: 1 is group 0 and 4 is group 2. Group 0
    // therefore has an entry in both devices, group 2 only in "Other", and group 3 in neither.
    a->SysexFlag = 1;
    b->SysexFlag = 1 | 4;
    EXPECT_TRUE(lib->HasSysexWithFlag(0));
    EXPECT_TRUE(lib->HasSysexWithFlag(2));
    EXPECT_FALSE(lib->HasSysexWithFlag(3));
    lib->SendSysexGroup(0);
    // Each device sends its own entry to its own port, 2 and 5, with three bytes each.
    EXPECT_EQ(scope.Link.Calls, (std::vector<std::string>{"22 2 n=3", "22 5 n=3"}));
    // A wave device has no MIDI port and takes no part.
    lib->FindOutDevice("Other").Device->DevType = devtype::Wave;
    EXPECT_FALSE(lib->HasSysexWithFlag(2));
}

TEST(InstrLib, FiltersOfTheDefaultInputDevice)
{
    TLinkScope scope;
    TInstrLib lib("x", 3);
    auto* in = static_cast<TInDevice*>(lib.Devices->First());
    // Takes note-on out of the record set alone. The thru set has to keep it, which shows that the
    // engine gets two separate filters.
    in->InSet.set(0x90, false);
    HandFiltersToEngine(lib);
    EXPECT_EQ(scope.Link.Calls, (std::vector<std::string>{"100", "101"}));
    EXPECT_FALSE(scope.Link.RecordFilter.has(0x90));
    EXPECT_TRUE(scope.Link.ThruFilter.has(0x90));
}

} // namespace test_InstrLib
} // namespace
