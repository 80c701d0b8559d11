// Output and input devices: creation, families, lookups, channels, ports,
// filters, both stream forms and what they send.

#include <gtest/gtest.h>

#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "tests/model/instr_test_support.h"

namespace {
namespace test_Device {

using namespace instrtest;

namespace {

// Builds the device that the General MIDI tests share. The 3 is the picture number that comes back
// in "GMSymb3", and the final false lets the constructor make its standard families, so the
// General MIDI instrument and drum families are added to those.
std::unique_ptr<TOutDevice> gmDevice()
{
    auto d = std::make_unique<TOutDevice>("Synth", 3, devtype::GeneralMidi, false);
    d->AddGMInstrumentFamilies();
    d->AddGMDrumFamily();
    return d;
}

// Writer and reader get the same version because the record layout depends on it; a mismatch would
// make the reader look for fields that were not written. The call starts at the first byte of the
// record, tag included, unlike the input device test, which takes the tag off itself.
std::unique_ptr<TOutDevice> outRoundTrip(const TOutDevice& d, std::uint16_t version = 3)
{
    Reading rd(written([&](TWriter& w) { d.WriteToWriter(w); }, version), version);
    return TOutDevice::CreateFromReader(rd.r, true);
}

} // namespace

TEST(Device, NewDeviceHasStandardFamiliesUnlessWaveOrNoDefaults)
{
    TOutDevice d("Out", 2, devtype::GeneralMidi, false);
    ASSERT_EQ(d.Families->Count(), 3);
    EXPECT_EQ(d.Families->Items(0)->FamName, "FamName_Controllers");
    EXPECT_EQ(d.Families->Items(1)->FamType, famkind::Sysex);
    EXPECT_EQ(d.Families->Items(2)->FamType, famkind::Combi);
    EXPECT_EQ(d.Families->Items(0)->FamSymId, -1);
    // The order matters as well as the numbers: ControllersAndSysexEntries expects PanPot (10) at
    // index 2 and the next added controller at index 5.
    const int numbers[] = {0, 7, 10, 91, 93};
    ASSERT_EQ(d.Families->Items(0)->FamEntries->Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<TController*>(d.Families->Items(0)->FamEntries->Items(i))->CtrlNr, numbers[i]);
    // One bit per channel: 0xFDFF has all sixteen bits except bit 9, and 0x0200 has bit 9 alone,
    // so instruments and drums share no channel and together cover all of them.
    EXPECT_EQ(d.OutDev_InstrChn, 0xFDFF);
    EXPECT_EQ(d.OutDev_DrumCh, 0x0200);
    // The wave type alone is enough to suppress the families, although the last argument is false
    // here; in the next line that argument does it for a General MIDI device.
    EXPECT_EQ(TOutDevice("W", 0, devtype::Wave, false).Families->Count(), 0);
    EXPECT_EQ(TOutDevice("N", 0, devtype::GeneralMidi, true).Families->Count(), 0);
}

TEST(Device, GeneralMidiContentFromTheNumberedTexts)
{
    auto d = gmDevice();
    EXPECT_EQ(d->CountFamiliesOfKind(famkind::Instruments), 16);
    const TInstrFamily* strings = d->FindFamily("Strings", famkind::Instruments).Family;
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->FamSymId, 6);
    // Programs count from 0. General MIDI lists Violin as program 41, so the first strings entry
    // holds 40.
    EXPECT_EQ(static_cast<TInstrument*>(strings->FamEntries->First())->PatchNr, 40);
    const TInstrFamily* kit = d->FindFamily("GM Drumset", famkind::Drums).Family;
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->FamEntries->Count(), 48);
    EXPECT_EQ(static_cast<TInstrument*>(kit->FindInstrument("Side Stick").Entry)->KeyNr, 37);
    // A second drum family does not replace the first and is not refused: it enters under a name
    // of its own, "Drumset1".
    d->AddGMDrumFamily();
    EXPECT_TRUE(d->FindFamily("Drumset1", famkind::Drums).Family);
    // A bitmap name is a prefix chosen by the kind of object plus its picture number. Further
    // down, the device with picture number -1 yields an empty name instead.
    EXPECT_EQ(d->SymbolBitmapName(), "GMSymb3");
    EXPECT_EQ(strings->IconName(), "FamSymb6");
    EXPECT_EQ(kit->IconName(), "DrumSymb1");
    auto* vol = dynamic_cast<TController*>(d->FindController(famkind::Controllers, "Volume").Entry);
    ASSERT_TRUE(vol);
    EXPECT_EQ(vol->SymbolBitmapName(), "CtrlSymb1");
    TOutDevice bare("B", -1, devtype::Plain, true);
    EXPECT_EQ(bare.SymbolBitmapName(), "");
    bare.AddSysexFamily();
    ASSERT_EQ(bare.CountFamiliesOfKind(famkind::Sysex), 1);
    EXPECT_EQ(bare.Families->First()->FamEntries->Count(), 1);
}

TEST(Device, ResourceTextsComeFromAnInstalledSource)
{
    // The text source is asked by number: 10500 to 10515 describe sixteen families, and 10001
    // onwards the sounds. "Keys=2,0" announces two entries, so the texts 10001 and 10002 fill that
    // family, while the other fifteen ask for none.
    SetResourceTextSource([](int id) -> std::string {
        if (id >= 10500 && id < 10516)
            return id == 10500 ? "Keys=2,0" : "Empty=0,0";
        if (id == 10001)
            return "Soft Piano=3";
        if (id == 10002)
            return "Hard Piano=x5";
        return {};
    });
    TOutDevice d("D", 0, devtype::Plain, true);
    d.AddGMInstrumentFamilies();
    // The source is shared by the whole program, so it is taken out before the first ASSERT, which
    // could leave the test early and let later tests read these texts.
    SetResourceTextSource(nullptr);
    const TInstrFamily* keys = d.FindFamily("Keys", famkind::Instruments).Family;
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->FamEntries->Count(), 2);
    EXPECT_EQ(static_cast<TInstrument*>(keys->FamEntries->Items(1))->PatchNr, 5); // "x5": stray characters dropped
}

TEST(Device, FamiliesByKindAndUniqueNames)
{
    TOutDevice d("D", 0, devtype::Plain, true);
    EXPECT_EQ(d.AddFamily("piano", 1, famkind::Instruments).Index, 0);
    // The returned index counts within the kind: "Kit" gets 0 as the first drum family although
    // "piano" is already in the device.
    EXPECT_EQ(d.AddFamily("Kit", 1, famkind::Drums).Index, 0);
    EXPECT_EQ(d.AddFamily("Piano-1", 1, famkind::Instruments).Index, 1);
    // Within one kind a name may occur once, with case ignored. A duplicate gives index -1 and
    // adds nothing.
    EXPECT_EQ(d.AddFamily("piano", 1, famkind::Instruments).Index, -1);
    EXPECT_EQ(d.AddFamily("piano", 1, famkind::Drums).Index, 1); // same name, other kind
    // Both "piano" and "Piano-1" are taken, so the first free suffix is 2. The result keeps the
    // spelling that was asked for, and a free name comes back unchanged.
    EXPECT_EQ(d.UniqueFamilyName("Piano"), "Piano-2");
    EXPECT_EQ(d.UniqueFamilyName("Organ"), "Organ");
    EXPECT_EQ(d.CountFamiliesOfKind(famkind::Drums), 2);
    EXPECT_EQ(d.GetNthFamilyOfKind(1, famkind::Instruments)->FamName, "Piano-1");
    EXPECT_EQ(d.GetNthFamilyOfKind(2, famkind::Instruments), nullptr);
    TInstrFamily* p1 = d.FindFamily("Piano-1", famkind::Instruments).Family;
    EXPECT_EQ(d.KindIndexOfFamily(p1), 1);
    EXPECT_EQ(d.FamilyIndexOfKind(p1), 1);
    TInstrFamily fresh("KIT", famkind::Drums, 0);
    fresh.AddEntry("Snare");
    fresh.AddEntry("snare-1");
    d.FindFamily("Kit", famkind::Drums).Family->AddEntry("SNARE");
    d.MakeFamilyNameUnique(fresh);
    EXPECT_EQ(fresh.FamName, "KIT-1");
    // Entries are renamed in order, each against the names settled so far. "Snare" collides with
    // "SNARE" in the device and becomes "Snare-1"; the second entry, "snare-1", now collides with
    // that new name and becomes "snare-1-1".
    d.MakeEntryNamesUnique(fresh);
    EXPECT_EQ(fresh.FamEntries->Items(0)->EntryName(), "Snare-1");
    EXPECT_EQ(fresh.FamEntries->Items(1)->EntryName(), "snare-1-1");
}

TEST(Device, ChannelsAndGeneralMidiSounds)
{
    auto d = gmDevice();
    EXPECT_EQ(d->FirstInstrumentChannel(), 0);
    EXPECT_EQ(d->FirstDrumChannel(), 9);
    EXPECT_TRUE(d->IsDrumChannel(9));
    // Channels run from 0 to 15, so 16 has to be answered with false and not by testing a bit
    // outside the mask.
    EXPECT_FALSE(d->IsDrumChannel(16));
    d->OutDev_DrumCh = 0;
    // 255 is the answer for an empty mask; a caller must check for it before using the result as a
    // channel.
    EXPECT_EQ(d->FirstDrumChannel(), 255);
    // The picture library's texts spell the first program "Acoustic ...",
    // so only a device that carries the default sound's own name has them.
    d->FindFamily("Piano", famkind::Instruments).Family->FamEntries->First()->SetEntryName("acoustic Grand Piano");
    EXPECT_TRUE(d->HasGMSounds());
    // The name of the sound is not sufficient: the same families on a plain device do not count as
    // General MIDI sounds.
    d->DevType = devtype::Plain;
    EXPECT_FALSE(d->HasGMSounds());
}

TEST(Device, ControllersAndSysexEntries)
{
    TOutDevice d("D", 0, devtype::GeneralMidi, false);
    EXPECT_EQ(d.AddController("Volume").Index, -1);
    auto mod = d.AddController("Modulation");
    // The five standard controllers hold 0 to 4, so the new one lands at 5. It is then given
    // number 1, by which the next lookup finds it.
    EXPECT_EQ(mod.Index, 5);
    static_cast<TController*>(mod.Entry)->CtrlNr = 1;
    EXPECT_EQ(d.FindControllerByNumber(1), mod.Entry);
    EXPECT_EQ(d.FindController(famkind::Controllers, "PanPot").Index, 2);
    EXPECT_EQ(d.GetBankSelectRange(), 1);
    static_cast<TController*>(d.FindController(famkind::Controllers, "Bank Select").Entry)->CtrlRange = 2;
    EXPECT_EQ(d.GetBankSelectRange(), 2);
    // Three cases of the bank select range: 1 as the standard controller is created, whatever that
    // controller is set to afterwards, and 3 when the device has no such controller.
    EXPECT_EQ(TOutDevice("N", 0, 0, true).GetBankSelectRange(), 3);
    EXPECT_EQ(d.AddSysex("Reset", "F0 7E F7").Index, 0);
    // Refused because of the name; the different bytes do not make it a new entry.
    EXPECT_EQ(d.AddSysex("Reset", "F0 F7").Index, -1);
    TOutDevice bare("N", 0, 0, true);
    // Refused for another reason than above: the name is free, but a device made without defaults
    // has no controller family to put it in. AddStandardControllers supplies one.
    EXPECT_EQ(bare.AddController("Volume").Index, -1);
    bare.AddStandardControllers();
    EXPECT_EQ(bare.FindControllerByNumber(93)->Name, "Chorus Depth");
}

TEST(Device, ReferencesFromPatches)
{
    auto d = gmDevice();
    auto* piano = d->FindFamily("Piano", famkind::Instruments).Family;
    // A bank is one number made of two 7-bit halves, high * 128 + low. Here 5 * 128 + 3 = 643,
    // which the lookup below finds as bank 5 and 3.
    piano->FamEntries->Add(std::make_unique<TInstrument>("Bank Grand", 0, 0, 5 * 128 + 3, 0));
    auto def = d->FindInstrDefByPatch(famkind::Instruments, 0, 5, 3);
    ASSERT_TRUE(def);
    EXPECT_EQ(*def, TInstrDef("Synth", "Piano", "Bank Grand"));
    // No bank 5/4: the search is repeated with bank 0.
    def = d->FindInstrDefByPatch(famkind::Instruments, 1, 5, 4);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->InstrName, "Bright Acoustic Piano");
    EXPECT_FALSE(d->FindInstrDefByPatch(famkind::Drums, 77, 0, 0));

    TInstrDef out;
    EXPECT_TRUE(d->InstrDefOfPatch(40, out));
    EXPECT_EQ(out, TInstrDef("Synth", "Strings", "Violin"));
    // 255 as the low half means that it is not given: bank 5 matches the entry stored under 5 *
    // 128 + 3.
    EXPECT_TRUE(d->InstrDefOfBankPatch(0, 5, 255, out));
    EXPECT_EQ(out.InstrName, "Bank Grand");
    // On failure the output is still written. It receives the default sound under this device's
    // name, so a caller has to look at the return value to tell a hit from the fallback.
    EXPECT_FALSE(d->InstrDefOfBankPatch(0, 6, 255, out));
    EXPECT_EQ(out, TInstrDef("Synth", "Piano", "acoustic Grand Piano"));
    EXPECT_TRUE(d->DrumDefOfPatch(0, out));
    // A drum patch selects a whole kit, so the entry name stays empty.
    EXPECT_EQ(out, TInstrDef("Synth", "GM Drumset", ""));
    EXPECT_FALSE(d->DrumDefOfPatch(25, out));
}

TEST(Device, BinaryRoundTripAndReadCorrections)
{
    // The reader checks ports against this list, so 2 is the highest port number that survives the
    // round trip.
    TLinkScope ports({"A", "B", "C"});
    auto d = gmDevice();
    d->DevPort = 2;
    d->DevSzPName = "C";
    d->OutDev_Flag = 3;
    d->OutDev_InstrChn = 0x00FF;
    auto back = outRoundTrip(*d);
    TTextLines a, b;
    d->WriteToText(a, "");
    back->WriteToText(b, "");
    EXPECT_EQ(a, b);

    d->DevPort = 5;      // not a port of this system
    d->OutDev_SyId = 20; // no such picture
    // The binary round trip replaces both values: port 5 becomes 0 and picture 20 becomes 12. The
    // text form keeps such values, as TextBlockKeepsPortsAsWritten shows.
    back = outRoundTrip(*d);
    EXPECT_EQ(back->DevPort, 0);
    EXPECT_EQ(back->OutDev_SyId, 12);

    // Bit 16 is the old mark of a General MIDI device. Reading clears it (17 becomes 1), turns the
    // plain type into GeneralMidi and sets the picture to 0.
    d->OutDev_Flag = 16 | 1;
    d->DevType = devtype::Plain;
    d->OutDev_SyId = 4;
    back = outRoundTrip(*d);
    EXPECT_EQ(back->OutDev_Flag, 1);
    EXPECT_EQ(back->DevType, devtype::GeneralMidi);
    EXPECT_EQ(back->OutDev_SyId, 0);
}

TEST(Device, OldRecordGetsCombiFamilyAndNoProductName)
{
    TLinkScope ports({"A"});
    TOutDevice d("Old", 1, devtype::GeneralMidi, true);
    d.AddFamily("Piano", 1, famkind::Instruments);
    d.DevSzPName = "A";
    const Bytes b = written([&](TWriter& w) { d.WriteToWriter(w); }, 2);
    // The tail of a version-2 record: type byte, 15 zero bytes.
    ASSERT_GE(b.size(), 16u);
    EXPECT_EQ(b[b.size() - 16], devtype::GeneralMidi);
    Reading rd(b, 2);
    auto back = TOutDevice::CreateFromReader(rd.r, true);
    // Version 2 stores no product name. Standing exactly at the end shows that the reader did not
    // try to take one from the bytes.
    EXPECT_TRUE(rd.r.AtEnd());
    EXPECT_EQ(back->DevSzPName, "");
    ASSERT_EQ(back->Families->Count(), 2);
    EXPECT_EQ(back->Families->Items(1)->FamName, "FamName_CombiControllers");
}

TEST(Device, TextBlockKeepsPortsAsWritten)
{
    auto d = gmDevice();
    d->DevPort = 7;
    d->OutDev_SyId = 20;
    TTextLines l;
    d->WriteToText(l, "  ");
    EXPECT_EQ(l[0], "  <OutDevice>");
    EXPECT_EQ(l[1], "   DevName='Synth'");
    EXPECT_EQ(l[2], "   DevPort=7");
    EXPECT_EQ(l.back(), "  </OutDevice>");
    int i = 0;
    auto back = TOutDevice::CreateFromText(l, "</OutDevice>", i);
    // The index is passed by reference and is left on the end tag, not behind it, so the caller of
    // a nested block steps over that line itself.
    EXPECT_EQ(i, static_cast<int>(l.size()) - 1);
    EXPECT_EQ(back->DevPort, 7);
    EXPECT_EQ(back->OutDev_SyId, 20);
    EXPECT_EQ(back->Families->Count(), d->Families->Count());
    TTextLines again;
    back->WriteToText(again, "  ");
    EXPECT_EQ(again, l);
}

TEST(InDevice, FiltersInTextAndBinary)
{
    TInDevice in("Keys");
    TTextLines l;
    in.WriteToText(l, "");
    EXPECT_EQ(l, (TTextLines{"<InDevice>", " DevName='Keys'", " DevPort=0", " DevType=8", " DevSzPName=''",
                             " InSetSysex=FALSE", " ThruSetSysex=FALSE", "</InDevice>"}));
    // Any value of a filter key removes that kind.
    const TTextLines text = {"<InDevice>", " DevName='K'", " InSetNote=TRUE", " ThruSetPrgChn=FALSE",
                             " InDevCh=3", "</InDevice>"};
    int i = 0;
    auto r = TInDevice::CreateFromText(text, "</InDevice>", i);
    EXPECT_EQ(i, 5);
    // Note filtering covers two statuses, 0x90 and 0x80. The line says TRUE and the program change
    // line says FALSE, yet both remove their kind.
    EXPECT_FALSE(r->InSet.has(0x90));
    EXPECT_FALSE(r->InSet.has(0x80));
    EXPECT_TRUE(r->InSet.has(0xB0));
    // A kind is removed for all channels: 0xC5 is a program change on channel 5, counted from 0.
    EXPECT_FALSE(r->ThruSet.has(0xC5));
    EXPECT_TRUE(r->ThruSet.has(0x90));
    EXPECT_EQ(r->InDevCh, 3);

    // A new device filters SysEx out, so setting F0 and F7 gives the binary form sets that differ
    // from the defaults.
    r->InSet.set(0xF0);
    r->InSet.set(0xF7);
    r->DevSzPName = "USB In";
    for (std::uint16_t version : {std::uint16_t(3), std::uint16_t(2)}) {
        Reading rd(written([&](TWriter& w) { r->WriteToWriter(w); }, version), version);
        // CreateFromReader expects the tag to be consumed already, as a device list does when it
        // picks the class by it.
        EXPECT_EQ(rd.r.ReadU16(), rtag::InDevice);
        auto back = TInDevice::CreateFromReader(rd.r);
        EXPECT_TRUE(rd.r.AtEnd());
        EXPECT_EQ(back->InSet, r->InSet);
        EXPECT_EQ(back->ThruSet, r->ThruSet);
        EXPECT_EQ(back->InDevCh, 3);
        EXPECT_EQ(back->DevSzPName, version == 3 ? "USB In" : "");
    }
}

TEST(DeviceList, TagsChooseTheClassAndOldLayoutKeepsOneInput)
{
    TDeviceList list;
    list.Add(std::make_unique<TInDevice>("In 1"));
    list.Add(std::make_unique<TOutDevice>("Out", 0, devtype::GeneralMidi, true));
    list.Add(std::make_unique<TInDevice>("In 2"));
    Reading rd(written([&](TWriter& w) { list.WriteToWriter(w); }));
    auto back = TDeviceList::CreateFromReader(rd.r);
    ASSERT_EQ(back->Count(), 3);
    EXPECT_TRUE(back->Items(0)->IsInput());
    EXPECT_FALSE(back->Items(1)->IsInput());
    EXPECT_EQ(back->Items(2)->DevName, "In 2");

    Reading old(written([&](TWriter& w) { list.WriteToWriter(w); }, 2), 2);
    back = TDeviceList::CreateFromReader(old.r);
    // The version 2 layout has room for one input device: the first is kept and "In 2" is dropped,
    // while the output device stays.
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->Items(0)->DevName, "In 1");
    EXPECT_EQ(back->Items(1)->DevName, "Out");
}

TEST(Device, PortsByNumberAndByName)
{
    TLinkScope ports({"Synth A", "Synth B"}, {"Keyboard"});
    TOutDevice d("D", 0, devtype::Plain, true);
    d.DevPort = 1;
    d.ReadPortName();
    EXPECT_EQ(d.DevSzPName, "Synth B");
    d.DevPort = 9;
    d.ReadPortName();
    // Port 9 does not exist, so the name is left alone. The other direction differs: a name that
    // is not found sets the port to 0.
    EXPECT_EQ(d.DevSzPName, "Synth B");
    d.FindPortByName();
    EXPECT_EQ(d.DevPort, 1);
    d.DevSzPName = "gone";
    d.FindPortByName();
    EXPECT_EQ(d.DevPort, 0);
    TInDevice in("In");
    in.ReadPortName();
    EXPECT_EQ(in.DevSzPName, "Keyboard");
}

namespace {

// A system whose port lists lose their last port at every enumeration (a
// device unplugged while the program asks).
class TShrinkingLink : public TFakeLink {
public:
    TMidiPortList Ports() const override
    {
        TMidiPortList l = PortList;
        // The guard avoids an unsigned wrap once there have been more calls than ports. With three
        // outputs, successive calls see 3, 2, 1 and then 0; the inputs are cut to the same number.
        const std::size_t n = Calls_ < l.Outputs.size() ? l.Outputs.size() - Calls_ : 0;
        l.Outputs.resize(n);
        l.Inputs.resize(std::min(n, l.Inputs.size()));
        ++Calls_;
        return l;
    }
    // Mutable because Ports is const in the base class and still has to count its calls.
    mutable std::size_t Calls_ = 0;
};

} // namespace

TEST(Device, PortNamesComeFromOneEnumerationOfAShrinkingList)
{
    TShrinkingLink link;
    link.PortList.Outputs = {{"A", 0}, {"B", 0}, {"C", 0}};
    link.PortList.Inputs = {{"K1", 0}, {"K2", 0}, {"K3", 0}};
    SetEngineLink(&link);
    TOutDevice d("D", 0, devtype::Plain, true);
    d.DevPort = 2;
    // Each call must work on one list. Taking the count from one enumeration and the name from the
    // next would index past the end, as the second list is already shorter.
    d.ReadPortName(); // sees A, B, C
    EXPECT_EQ(d.DevSzPName, "C");
    d.DevSzPName = "old";
    d.ReadPortName(); // sees A, B: port 2 is gone, the name stays
    EXPECT_EQ(d.DevSzPName, "old");
    d.DevSzPName = "A";
    d.FindPortByName(); // sees A
    EXPECT_EQ(d.DevPort, 0);
    d.DevSzPName = "C";
    d.FindPortByName(); // sees nothing
    EXPECT_EQ(d.DevPort, 0);

    // Starts the count again, so the input device first sees all three ports.
    link.Calls_ = 0;
    TInDevice in("In");
    in.DevPort = 2;
    in.ReadPortName();
    EXPECT_EQ(in.DevSzPName, "K3");
    in.DevSzPName = "K2";
    in.FindPortByName(); // sees K1, K2
    EXPECT_EQ(in.DevPort, 1);
    // The link is a local object, so the engine must let go of it before the test returns.
    SetEngineLink(nullptr);
}

} // namespace test_Device
} // namespace
