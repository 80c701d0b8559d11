// The library: lookups, resolution, changes, ports and what it hands to the
// engine.
#include "model/u_InstrLib.h"

#include <algorithm>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"

// Looks up sounds and ports in one device list that mixes input and output devices, and passes the
// outcome to the engine. A sound reference is followed by name from device to family to entry, and
// the channel, patch and controller queries start from the same exact-name device lookup. The
// default devices are kept as two global names rather than pointers, so each request searches the
// library again and may find nothing. The engine functions fetch the current link first and do
// nothing without one.
std::string DefaultOutDeviceName = "General Midi";
std::string DefaultInDeviceName = "Midi In";

namespace {

// The casts are unchecked, so IsInput() alone decides which class an item is; null stays null.
TOutDevice* asOut(TDevice* d) { return d && !d->IsInput() ? static_cast<TOutDevice*>(d) : nullptr; }
TInDevice* asIn(TDevice* d) { return d && d->IsInput() ? static_cast<TInDevice*>(d) : nullptr; }

bool isMidiOut(const TOutDevice* d) { return d && d->DevType < devtype::Wave; }

} // namespace

TInstrLib::TInstrLib(std::string name, std::int32_t dataVersion)
    : LibName(std::move(name)), Devices(std::make_unique<TDeviceList>()), DataVersion(dataVersion)
{
    Devices->Add(std::make_unique<TInDevice>(DefaultInDeviceName));
}

// ---------------------------------------------------------------- lookups

TInstrLib::TOutFound TInstrLib::FindOutDevice(const std::string& name) const
{
    // The index returned is the position in the mixed list, input devices included. An input
    // device of the same name is passed over, and the first match wins.
    for (int i = 0; i < Devices->Count(); ++i)
        if (TOutDevice* d = asOut(Devices->Items(i)); d && d->DevName == name)
            return {true, i, d};
    return {};
}

TInstrLib::TInFound TInstrLib::FindInDevice(const std::string& name) const
{
    for (int i = 0; i < Devices->Count(); ++i)
        if (TInDevice* d = asIn(Devices->Items(i)); d && d->DevName == name)
            return {true, i, d};
    return {};
}

TOutDevice* TInstrLib::FindDeviceByPort(int port) const
{
    // Several devices may share a port; the earliest in the list is returned. Wave devices can
    // match too, as the type is not tested here.
    for (const auto& d : *Devices)
        if (TOutDevice* o = asOut(d.get()); o && o->DevPort == port && o->DevName != DefaultInDeviceName)
            return o;
    return nullptr;
}

TOutDevice* TInstrLib::OutDeviceAt(int index) const
{
    // CreateFromReader passes indexes straight from a file, so values out of range must end in
    // nullptr, not in a list access.
    if (index < 0 || index >= Devices->Count())
        return nullptr;
    TOutDevice* d = asOut(Devices->Items(index));
    return isMidiOut(d) ? d : nullptr;
}

TInDevice* TInstrLib::InDeviceAt(int index) const
{
    if (index < 0 || index >= Devices->Count())
        return nullptr;
    return asIn(Devices->Items(index));
}

// Null when this library holds no device of the global default name, so callers must test the
// result.
TOutDevice* TInstrLib::GetDefaultOutDevice() const { return FindOutDevice(DefaultOutDeviceName).Device; }
TInDevice* TInstrLib::GetDefaultInDevice() const { return FindInDevice(DefaultInDeviceName).Device; }
bool TInstrLib::IsDefaultOutDevice(const TOutDevice& device) const { return device.DevName == DefaultOutDeviceName; }
TOutDevice* TInstrLib::GetSetupStyleDevice() const { return FindOutDevice("Setup-Daviv-Style").Device; }

int TInstrLib::ResolveInstrDef(const TInstrDef& def, TResolvedInstr& out) const
{
    // Clears what an earlier call left in the caller's struct, as the early returns fill only some
    // of the fields.
    out = TResolvedInstr{};
    TOutDevice* dev = FindOutDevice(def.DeviceName).Device;
    if (!dev)
        return resolve::DeviceMissing;
    out.Device = dev;
    int result;
    if (TInstrFamily* f = dev->FindFamily(def.FamilyName, famkind::Instruments).Family) {
        out.Family = f;
        if (TInstrObj* e = f->FindInstrument(def.InstrName).Entry) {
            out.Entry = e;
            return resolve::Instrument;
        }
        // Not returned yet: the same family name may still exist as a drum or wave family. The
        // code is kept for the case that both searches fail.
        result = resolve::InstrumentMissing;
    } else {
        result = resolve::FamilyMissing;
    }
    if (TInstrFamily* f = dev->FindFamily(def.FamilyName, famkind::Drums).Family) {
        // A drum family counts as found even when the entry is not, so DrumFamily can come with a
        // null Entry. The wave branch does the same with WaveEntry.
        out.Family = f;
        out.Entry = f->FindInstrument(def.InstrName).Entry;
        return resolve::DrumFamily;
    }
    if (TInstrFamily* f = dev->FindFamily(def.FamilyName, famkind::Waves).Family) {
        out.Family = f;
        out.WaveEntry = f->FindInstrument(def.InstrName).Entry;
        return resolve::WaveFamily;
    }
    // Drops an instrument family that was found without its entry. With a known family but an
    // unknown instrument name, and no drum or wave family of that name, the caller gets code 5,
    // the device and no family.
    out.Family = nullptr;
    return result;
}

std::uint16_t TInstrLib::GetChannelMask(const TInstrDef& def) const
{
    const TOutDevice* dev = FindOutDevice(def.DeviceName).Device;
    if (!dev)
        return 0;
    // Bit n stands for channel n. An instrument family takes precedence over a drum family of the
    // same name; a wave family or an unknown name gives 0.
    if (dev->FindFamily(def.FamilyName, famkind::Instruments).Family)
        return dev->OutDev_InstrChn;
    if (dev->FindFamily(def.FamilyName, famkind::Drums).Family)
        return dev->OutDev_DrumCh;
    return 0;
}

int TInstrLib::FirstFreeChannel(const TInstrDef& def, int start) const
{
    const std::uint16_t mask = GetChannelMask(def);
    int ch = start;
    auto bit = [&](int c) { return c >= 0 && c < 16 && (mask & (1u << c)) != 0; };
    // Keeps start if its bit is set, else takes the next higher set bit, without wrapping round.
    // With mask 0x0204 (channels 2 and 9), start 3 gives 9, while start 10 finds nothing above and
    // stays 10. Start 16 ends as 0.
    if (!bit(start)) {
        ch = start;
        for (int c = start + 1; c < 16; ++c)
            if (bit(c)) {
                ch = c;
                break;
            }
    }
    return ch >= 16 || ch < 0 ? 0 : ch;
}

int TInstrLib::GetInstrDefPatch(const TInstrDef& def, TInstrObj*& entry, TInstrPatchInfo& info) const
{
    TResolvedInstr r;
    const int result = ResolveInstrDef(def, r);
    entry = r.Entry;
    // For a wave family or an unresolved entry, info keeps what the caller put in; only entry is
    // overwritten, with null. The return code alone does not tell whether info was filled.
    if (auto* in = dynamic_cast<const TInstrument*>(r.Entry); in && r.Family) {
        info.Kind = r.Family->FamType;
        info.PatchNr = in->PatchNr;
        info.InstrBank = r.Family->FamType == famkind::Instruments ? in->BankNr : 0;
        // A drum bank keeps only the low byte: BankNr 258 becomes 2.
        info.DrumBank = r.Family->FamType == famkind::Drums ? static_cast<std::uint8_t>(in->BankNr & 0xFF) : 0;
        info.Vol = in->Vol;
        info.Flag = in->Flag;
    }
    return result;
}

bool TInstrLib::GetControllerName(const std::string& deviceName, int ctrlNr, std::string& name) const
{
    const TOutDevice* dev = FindOutDevice(deviceName).Device;
    const TController* c = dev ? dev->FindControllerByNumber(ctrlNr) : nullptr;
    // On a miss the caller's text is left as it was, so a default may be put there beforehand.
    if (c)
        name = c->Name;
    return c != nullptr;
}

bool TInstrLib::GetControllerRange(const std::string& deviceName, int ctrlNr, int& range) const
{
    const TOutDevice* dev = FindOutDevice(deviceName).Device;
    const TController* c = dev ? dev->FindControllerByNumber(ctrlNr) : nullptr;
    if (c)
        range = c->CtrlRange;
    return c != nullptr;
}

int TInstrLib::CountOutPorts() const
{
    int n = 0;
    for (const auto& d : *Devices)
        if (d->DevType < devtype::Wave)
            ++n;
    return n;
}

TMixerControllers GetMixerControllerNumbers(const TInstrLib* lib, const std::string& deviceName)
{
    TMixerControllers m;
    const TOutDevice* dev = lib ? lib->FindOutDevice(deviceName).Device : nullptr;
    if (!dev)
        return m;
    auto number = [&](const char* name, int& v) {
        // A name that is missing, or an entry of another class, makes the cast null and leaves the
        // standard number in place.
        if (auto* c = dynamic_cast<const TController*>(dev->FindController(famkind::Controllers, name).Entry))
            v = c->CtrlNr;
    };
    number("Volume", m.Volume);
    number("PanPot", m.Pan);
    number("Reverb Depth", m.Reverb);
    number("Chorus Depth", m.Chorus);
    return m;
}

// ---------------------------------------------------------------- changes

void TInstrLib::SetDefaultOutDevice(const TOutDevice* device)
{
    if (!device) {
        DefaultOutDeviceName = "General Midi";
        return;
    }
    DefaultOutDeviceName = device->DevName;
    // The thru instrument follows the default device. Its reference must be renamed before the
    // engine call, which resolves the sound from that name. The null case above skips this step.
    if (ThruInstrument) {
        ThruInstrument->Instr->DeviceName = DefaultOutDeviceName;
        HandLibraryToEngine(*this, ThruInstrument);
    }
}

void TInstrLib::SetDefaultInDevice(const TInDevice* device)
{
    DefaultInDeviceName = device ? device->DevName : std::string("Midi In");
}

std::string TInstrLib::UniqueDeviceName(const std::string& name) const
{
    return FirstFreeName(name, [&](const std::string& n) {
        // Compares in lower case and against input devices too, so it is stricter than the exact
        // test in AddDevice.
        const std::string l = AsciiLowerCase(n);
        return std::any_of(Devices->begin(), Devices->end(), [&](const auto& d) { return AsciiLowerCase(d->DevName) == l; });
    });
}

int TInstrLib::AddDevice(std::unique_ptr<TDevice>& device)
{
    if (!device || Devices->Count() >= MaxDevices)
        return -1;
    // Only output names must be unique; input devices are not compared. Both checks come before
    // the move, so a refused device still belongs to the caller.
    if (!device->IsInput() && FindOutDevice(device->DevName).Found)
        return -1;
    Devices->Add(std::move(device));
    return Devices->Count() - 1;
}

// ---------------------------------------------------------------- ports and the engine

void TInstrLib::GetUsedPorts(TPortSet& portSet, TPortSet& secondSet) const
{
    portSet = TPortSet{};
    secondSet = TPortSet{};
    // Relies on the input device sitting at index 0, where the constructor puts it. The second set
    // is cleared and stays empty.
    for (int i = 1; i < Devices->Count(); ++i) {
        const TDevice* d = Devices->Items(i);
        if (d->DevType <= devtype::GS)
            portSet.set(d->DevPort);
    }
}

void TInstrLib::RefreshPortNames()
{
    // Without any MIDI output port the stored names are kept. FindPortsByName has the same guard
    // for the stored port numbers.
    if (MidiOutPortCount() < 1)
        return;
    for (const auto& d : *Devices) {
        if (TInDevice* in = asIn(d.get()))
            in->ReadPortName();
        else
            static_cast<TOutDevice*>(d.get())->ReadPortName();
    }
}

void TInstrLib::FindPortsByName()
{
    if (MidiOutPortCount() < 1)
        return;
    for (const auto& d : *Devices) {
        if (TInDevice* in = asIn(d.get()))
            in->FindPortByName();
        else
            static_cast<TOutDevice*>(d.get())->FindPortByName();
    }
}

bool TInstrLib::HasSysexWithFlag(int bit) const
{
    // Keeps the shift below within the 16 flag bits.
    if (bit < 0 || bit > 15)
        return false;
    for (const auto& d : *Devices) {
        const TOutDevice* o = asOut(d.get());
        if (!isMidiOut(o))
            continue;
        // Only the first SysEx family of a device is searched.
        const TInstrFamily* f = o->GetNthFamilyOfKind(0, famkind::Sysex);
        if (!f)
            continue;
        for (const auto& e : *f->FamEntries)
            if (auto* s = dynamic_cast<const TSysex*>(e.get()); s && (s->SysexFlag & (1u << bit)))
                return true;
    }
    return false;
}

void TInstrLib::SendSysexGroup(int bit) const
{
    for (const auto& d : *Devices)
        if (const TOutDevice* o = asOut(d.get()); isMidiOut(o))
            o->SendSysexWithFlag(bit);
}

int TInstrLib::InputPort() const
{
    const TInDevice* in = GetDefaultInDevice();
    return in ? in->DevPort : -1;
}

void HandLibraryToEngine(const TInstrLib& lib, const TThruInstr* thru)
{
    TEngineLink* link = EngineLink();
    if (!link)
        return;
    TEngineLink::TThruSound s;
    if (thru && thru->Instr) {
        TResolvedInstr r;
        // The result code is ignored on purpose of the device test below: a found device is enough
        // for port, channel and volume, even if family or entry is missing.
        lib.ResolveInstrDef(*thru->Instr, r);
        if (r.Device) {
            s.Valid = true;
            s.Port = r.Device->DevPort;
            // Wraps the channel into 0 to 15, so 16 becomes 0.
            s.Channel = static_cast<std::uint8_t>(thru->Channel & 15);
            s.Volume = thru->Volume;
            s.HasSound = r.Device->SoundOf(r.Family, r.Entry, s.Channel, s.Sound);
        }
    }
    // Also called when there is no thru or its device is unknown; the engine then gets the struct
    // with its initial values.
    link->SetLibrary(s);
}

void ReopenPortsAndThru(const TInstrLib& lib, const TThruInstr* thru, bool closeFirst, int extraPort)
{
    TEngineLink* link = EngineLink();
    if (!link)
        return;
    const int inPort = lib.InputPort();
    // The steps run in a fixed order: close, open, hand over the thru sound, and switch thru on or
    // off last.
    if (closeFirst)
        link->ClosePorts();
    TPortSet ports, second;
    lib.GetUsedPorts(ports, second);
    if (extraPort != -1)
        ports.set(extraPort & 0xFF);
    link->OpenPorts(ports, second, inPort);
    HandLibraryToEngine(lib, thru);
    link->SetThru(thru ? thru->Active : false);
}

void HandFiltersToEngine(const TInstrLib& lib)
{
    TEngineLink* link = EngineLink();
    const TInDevice* in = lib.GetDefaultInDevice();
    // Without a default input device neither filter is sent.
    if (!link || !in)
        return;
    link->SetThruFilter(in->ThruSet);
    link->SetRecordFilter(in->InSet);
}
