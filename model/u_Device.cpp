// Output and input devices: creation, families, lookups, channels, ports,
// sending and the General MIDI default content.
#include "model/u_Device.h"

#include <algorithm>

#include "Zor_Lib/PICTARN.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "model/u_InstrDef.h"

namespace {

// Builds output and input devices, searches and extends their families, and turns their entries
// into messages for the engine. Entries sit in families, and each family has a kind, so lookups
// first filter by kind and then go by name, number or position. Controller and SysEx calls work on
// the first family of their kind, which must exist before an entry can be added. The sending
// methods check the engine link and the channel before they pass anything on. Default content
// comes from numbered texts, read through one replaceable source that the whole program shares.
TResourceTextFn g_resourceText;

struct TStdController {
    const char* Name;
    std::uint8_t Nr;
};
// The one table behind the constructor, AddControllerFamily and AddStandardControllers.
// GetBankSelectRange looks up "Bank Select" by this exact spelling, so a renamed entry would make
// new devices fall back to its default.
constexpr TStdController kStandardControllers[] = {
    {"Bank Select", 0}, {"Volume", 7}, {"PanPot", 10}, {"Reverb Depth", 91}, {"Chorus Depth", 93}};

// Drops every character that cannot belong to a number, then converts.
std::int32_t numberOf(const std::string& text)
{
    // Works on a filtered copy: " 12 " becomes "12" and "+7" becomes "7", because one leading plus
    // is dropped before the conversion. A text without usable characters reaches TextToInt empty.
    std::string t;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')
            t += c;
    if (!t.empty() && t.front() == '+')
        t.erase(0, 1);
    return TextToInt(t);
}

// "name=value": the name and the text after the first "=".
void splitResource(const std::string& text, std::string& name, std::string& value)
{
    // Only the first "=" splits, so "A=B=C" gives "A" and "B=C". Without one, the whole text is
    // the name and the value is empty.
    const std::size_t p = text.find('=');
    name = p == std::string::npos ? text : text.substr(0, p);
    value = p == std::string::npos ? std::string() : text.substr(p + 1);
}

// Bit n stands for channel n, counted from 0. The mask 0x0200 gives 9, and 0xFDFF gives 0. An
// empty mask gives 255, which callers must test for before they use the result as a channel.
int firstChannel(std::uint16_t mask)
{
    for (int ch = 0; ch < 16; ++ch)
        if (mask & (1u << ch))
            return ch;
    return 255;
}

} // namespace

// Replaces the source for the whole program. An empty function brings the picture library back.
void SetResourceTextSource(TResourceTextFn fn) { g_resourceText = std::move(fn); }

std::string LoadResourceText(int id)
{
    // An installed source takes the place of the picture library entirely; there is no fallback
    // for single numbers. Either way the text is cut to 255 characters.
    std::string s = g_resourceText ? g_resourceText(id) : LoadPictarnText(id);
    if (s.size() > 255)
        s.resize(255);
    return s;
}

// ---------------------------------------------------------------- creation

TOutDevice::TOutDevice(std::string name, std::int32_t symbolId, std::uint8_t type, bool noDefaults)
    : OutDev_SyId(symbolId), Families(std::make_unique<TInstrFamilyList>())
{
    DevName = std::move(name);
    DevType = type;
    // Families already exists here but is empty, so a reader can fill or replace it without
    // meeting default families.
    if (type == devtype::Wave || noDefaults)
        return;
    AddFamily("FamName_Controllers", -1, famkind::Controllers);
    AddFamily("FamName_Sysex", -1, famkind::Sysex);
    AddFamily("FamName_CombiControllers", -1, famkind::Combi);
    // Must follow the AddFamily calls, because AddController puts its entry into the first
    // controller family and answers with a null Entry when there is none. Whatever entry it does
    // return was made as a TController, which is why the static_cast holds.
    for (const auto& sc : kStandardControllers)
        if (auto* c = static_cast<TController*>(AddController(sc.Name).Entry))
            c->CtrlNr = sc.Nr;
}

// Families is an owning pointer, so the copy needs its own list. The two devices can then be
// edited and destroyed independently.
TOutDevice::TOutDevice(const TOutDevice& other)
    : TDevice(other), OutDev_SyId(other.OutDev_SyId), OutDev_Flag(other.OutDev_Flag),
      OutDev_InstrChn(other.OutDev_InstrChn), OutDev_DrumCh(other.OutDev_DrumCh),
      Families(TInstrFamilyList::CreateCopy(*other.Families))
{
}

// The copy constructor is private, so std::make_unique cannot reach it and the object is made with
// new here.
std::unique_ptr<TOutDevice> TOutDevice::CreateCopy() const { return std::unique_ptr<TOutDevice>(new TOutDevice(*this)); }

// Both filters start with the channel messages set. The text reader depends on this, since its
// filter lines can only take statuses away.
TInDevice::TInDevice(std::string name)
    : InSet(TStatusSet::channelMessages()), ThruSet(TStatusSet::channelMessages())
{
    DevName = std::move(name);
    DevType = devtype::Input;
}

// ---------------------------------------------------------------- families

TOutDevice::TFamilyAt TOutDevice::AddFamily(const std::string& name, std::int32_t symbol, std::uint8_t kind)
{
    // A name may occur once per kind, so the same name under another kind is accepted. A duplicate
    // changes nothing and gives a null Family with index -1, so callers must test the result.
    if (FindFamily(name, kind).Family)
        return {};
    TInstrFamily* f = Families->Add(std::make_unique<TInstrFamily>(name, kind, symbol));
    // The index counts families of this kind only. With two drum families already present, a third
    // one gets index 2 wherever it stands in the whole list.
    return {f, CountFamiliesOfKind(kind) - 1};
}

int TOutDevice::CountFamiliesOfKind(std::uint8_t kind) const
{
    int n = 0;
    for (const auto& f : *Families)
        if (f->FamType == kind)
            ++n;
    return n;
}

TInstrFamily* TOutDevice::GetNthFamilyOfKind(int n, std::uint8_t kind) const
{
    // The count goes down only on families of the right kind, because && skips n-- for the others.
    // For n = 1 the first match lowers n to 0 and the second match is returned. Too large an n
    // ends in nullptr.
    for (const auto& f : *Families)
        if (f->FamType == kind && n-- == 0)
            return f.get();
    return nullptr;
}

TOutDevice::TFamilyAt TOutDevice::FindFamily(const std::string& name, std::uint8_t kind) const
{
    // Counts only families of the wanted kind, so the index fits GetNthFamilyOfKind and not a
    // position in Families.
    int i = 0;
    for (const auto& f : *Families) {
        if (f->FamType != kind)
            continue;
        if (f->FamName == name)
            return {f.get(), i};
        ++i;
    }
    return {};
}

// Goes by identity, not by name: a copy of a listed family gives -1 even if its name is the same.
// The pointer must not be null.
int TOutDevice::KindIndexOfFamily(const TInstrFamily* family) const
{
    int i = 0;
    for (const auto& f : *Families) {
        if (f->FamType != family->FamType)
            continue;
        if (f.get() == family)
            return i;
        ++i;
    }
    return -1;
}

int TOutDevice::FamilyIndexOfKind(const TInstrFamily* family) const
{
    // Goes by name and kind, so unlike KindIndexOfFamily it also finds the position for a family
    // object that is not itself in the list.
    return FindFamily(family->FamName, family->FamType).Index;
}

std::string TOutDevice::UniqueFamilyName(const std::string& name) const
{
    // Stricter than AddFamily: a name counts as taken if a family of any kind has it, with ASCII
    // case ignored. "piano" is therefore refused as a candidate next to "Piano".
    return FirstFreeName(name, [&](const std::string& n) {
        const std::string l = AsciiLowerCase(n);
        return std::any_of(Families->begin(), Families->end(),
                           [&](const auto& f) { return AsciiLowerCase(f->FamName) == l; });
    });
}

void TOutDevice::MakeFamilyNameUnique(TInstrFamily& family) const
{
    // The family may already be in the list, so it is left out of the comparison. Otherwise its
    // own name would count as taken and it would be renamed without need.
    family.FamName = FirstFreeName(family.FamName, [&](const std::string& n) {
        const std::string l = AsciiLowerCase(n);
        return std::any_of(Families->begin(), Families->end(),
                           [&](const auto& f) { return f.get() != &family && AsciiLowerCase(f->FamName) == l; });
    });
}

// For a family that is not yet in Families. If it were listed, each of its entries would find
// itself among the taken names and be renamed.
void TOutDevice::MakeEntryNamesUnique(TInstrFamily& family) const
{
    for (int i = 0; i < family.FamEntries->Count(); ++i) {
        TInstrObj* e = family.FamEntries->Items(i);
        // A name is taken if any entry of any listed family has it, or an earlier entry of this
        // family. Looking only at entries before i lets the first of two equal names keep its name
        // and changes the second.
        auto taken = [&](const std::string& n) {
            const std::string l = AsciiLowerCase(n);
            for (const auto& f : *Families)
                for (const auto& o : *f->FamEntries)
                    if (AsciiLowerCase(o->EntryName()) == l)
                        return true;
            for (int j = 0; j < i; ++j)
                if (AsciiLowerCase(family.FamEntries->Items(j)->EntryName()) == l)
                    return true;
            return false;
        };
        // The rename happens at once, so the entries after this one are compared with the new
        // name.
        if (taken(e->EntryName()))
            e->SetEntryName(FirstFreeName(e->EntryName(), taken));
    }
}

bool TOutDevice::HasGMSounds() const
{
    // The type alone is not enough, since the user may have removed the sounds. Plain and wave
    // devices answer false even if they hold families with these names.
    if (DevType != devtype::GeneralMidi && DevType != devtype::GS)
        return false;
    const TInstrFamily* piano = FindFamily("Piano", famkind::Instruments).Family;
    // "GM Drumset" is the name AddGMDrumFamily gives to a device's first drum family, so the two
    // spellings must stay the same.
    return piano && piano->FindInstrument("acoustic Grand Piano").Entry &&
           FindFamily("GM Drumset", famkind::Drums).Family;
}

// ---------------------------------------------------------------- controllers and SysEx

TOutDevice::TEntryAt TOutDevice::FindController(std::uint8_t kind, const std::string& name) const
{
    // Only the first family of the kind is searched. An entry that sits in a second one is not
    // found.
    const TInstrFamily* f = GetNthFamilyOfKind(0, kind);
    if (!f)
        return {};
    auto found = f->FindInstrument(name);
    return {found.Entry, found.Index};
}

TOutDevice::TEntryAt TOutDevice::AddController(const std::string& name)
{
    TInstrFamily* f = GetNthFamilyOfKind(0, famkind::Controllers);
    // Refuses a name that the family already holds. The null Entry lets callers loop over the
    // standard controllers without touching existing ones.
    if (!f || f->FindInstrument(name).Entry)
        return {};
    // The number starts at 0; the caller sets CtrlNr on the returned entry.
    TInstrObj* e = f->FamEntries->Add(std::make_unique<TController>(name, 0));
    return {e, f->FamEntries->Count() - 1};
}

TOutDevice::TEntryAt TOutDevice::AddSysex(const std::string& name, const std::string& hexText)
{
    TInstrFamily* f = GetNthFamilyOfKind(0, famkind::Sysex);
    // Same rule as AddController: without a SysEx family or with the name already there, nothing
    // is added.
    if (!f || f->FindInstrument(name).Entry)
        return {};
    TInstrObj* e = f->FamEntries->Add(std::make_unique<TSysex>(name, hexText));
    return {e, f->FamEntries->Count() - 1};
}

TController* TOutDevice::FindControllerByNumber(int ctrlNr) const
{
    const TInstrFamily* f = GetNthFamilyOfKind(0, famkind::Controllers);
    return f ? f->FindControllerByNumber(ctrlNr) : nullptr;
}

int TOutDevice::GetBankSelectRange() const
{
    auto* c = dynamic_cast<const TController*>(FindController(famkind::Controllers, "Bank Select").Entry);
    // The range is 3 when the controller is missing, and also when the entry found is not a
    // TController, because the cast then gives null.
    return c ? c->CtrlRange : 3;
}

// ---------------------------------------------------------------- channels

int TOutDevice::FirstInstrumentChannel() const { return firstChannel(OutDev_InstrChn); }
int TOutDevice::FirstDrumChannel() const { return firstChannel(OutDev_DrumCh); }
bool TOutDevice::IsDrumChannel(int channel) const
{
    // The range test comes first, so the shift never gets a negative or too large count.
    return channel >= 0 && channel < 16 && (OutDev_DrumCh & (1u << channel)) != 0;
}

// ---------------------------------------------------------------- references from MIDI data

std::unique_ptr<TInstrDef> TOutDevice::FindInstrDefByPatch(std::uint8_t kind, int patch, int bankMsb,
                                                           int bankLsb) const
{
    // The first pass asks every family for the exact bank, and only then does the second ask for
    // bank 0. An exact match in a later family therefore wins over a bank 0 match in an earlier
    // one.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& f : *Families) {
            if (f->FamType != kind)
                continue;
            if (auto def = f->FindInstrDefByPatch(patch, pass == 0 ? bankMsb : 0, pass == 0 ? bankLsb : 0)) {
                // The family does not know its device, so the device name is filled in here.
                def->DeviceName = DevName;
                return def;
            }
        }
    }
    return nullptr;
}

namespace {
template <class Match>
bool instrDefWhere(const TOutDevice& dev, std::uint8_t kind, TInstrDef& def, Match match)
{
    // The device name is set before the search, so def names this device whether or not something
    // fits.
    def.DeviceName = dev.DevName;
    for (const auto& f : *dev.Families) {
        if (f->FamType != kind)
            continue;
        for (const auto& e : *f->FamEntries) {
            auto* in = dynamic_cast<const TInstrument*>(e.get());
            // The first fitting entry wins, in the order of the families and then of their
            // entries.
            if (in && match(*in)) {
                def.FamilyName = f->FamName;
                def.InstrName = in->Name;
                return true;
            }
        }
    }
    // A failed search still leaves a complete reference, but the names are not checked against the
    // device. Callers that need a real match must look at the result.
    def.FamilyName = "Piano";
    def.InstrName = "acoustic Grand Piano";
    return false;
}
} // namespace

bool TOutDevice::InstrDefOfPatch(int patch, TInstrDef& def) const
{
    // Ignores the bank, so the first entry with this patch number is taken whatever its bank is.
    return instrDefWhere(*this, famkind::Instruments, def, [&](const TInstrument& in) { return in.PatchNr == patch; });
}

bool TOutDevice::InstrDefOfBankPatch(int patch, int bankMsb, int bankLsb, TInstrDef& def) const
{
    return instrDefWhere(*this, famkind::Instruments, def, [&](const TInstrument& in) {
        // BankNr holds the bank as MSB * 128 + LSB. For 1029 that is MSB 8 and LSB 5. A bankLsb of
        // 255 means that any LSB fits.
        return in.PatchNr == patch && ((in.BankNr >> 7) & 0x7F) == bankMsb &&
               (bankLsb == 255 || (in.BankNr & 0x7F) == bankLsb);
    });
}

bool TOutDevice::DrumDefOfPatch(int patch, TInstrDef& def) const
{
    def.DeviceName = DevName;
    for (const auto& f : *Families) {
        // A kit is recognised by its family's first patch. The reference then names the whole
        // family, which is why InstrName is cleared.
        if (f->FamType == famkind::Drums && f->FirstPatch() == patch) {
            def.FamilyName = f->FamName;
            def.InstrName.clear();
            return true;
        }
    }
    def.FamilyName = "Piano";
    def.InstrName = "acoustic Grand Piano";
    return false;
}

// ---------------------------------------------------------------- ports

namespace {

// The system's ports as one enumeration found them (none without a link):
// a name is read and an index checked against the same list, which may
// change between two enumerations.
TMidiPortList currentPorts()
{
    const TEngineLink* link = EngineLink();
    return link ? link->Ports() : TMidiPortList{};
}

void readPortName(const std::vector<TMidiPortInfo>& ports, int limit, int port, std::string& name)
{
    // A port outside the list or the limit leaves the old name as it was, so a stored name
    // survives while its port is gone.
    if (port >= 0 && port < std::min(static_cast<int>(ports.size()), limit))
        name = ports[static_cast<std::size_t>(port)].Name.substr(0, 32);
}

// The first port of that name, else 0.
int portByName(const std::vector<TMidiPortInfo>& ports, int limit, const std::string& name)
{
    const int n = std::min(static_cast<int>(ports.size()), limit);
    // Compares the first 32 characters, the same cut readPortName makes, so a name stored from a
    // longer one is still found. Of ports that agree in those characters, the first is taken.
    for (int i = 0; i < n; ++i)
        if (ports[static_cast<std::size_t>(i)].Name.substr(0, 32) == name)
            return i;
    return 0;
}

} // namespace

// Goes from DevPort to the name; FindPortByName goes the other way. The temporary port list lives
// until the end of the statement, so passing its Outputs by reference is valid.
void TOutDevice::ReadPortName() { readPortName(currentPorts().Outputs, kMaxLibOutPorts, DevPort, DevSzPName); }

// Overwrites DevPort even if no port has the name; the device then points to port 0.
void TOutDevice::FindPortByName() { DevPort = portByName(currentPorts().Outputs, kMaxLibOutPorts, DevSzPName); }

void TInDevice::ReadPortName() { readPortName(currentPorts().Inputs, kMaxLibInPorts, DevPort, DevSzPName); }

void TInDevice::FindPortByName() { DevPort = portByName(currentPorts().Inputs, kMaxLibInPorts, DevSzPName); }

// ---------------------------------------------------------------- sending

bool TOutDevice::SoundOf(const TInstrFamily* family, const TInstrObj* entry, int channel, TSoundSelect& s) const
{
    if (!family || channel < 0 || channel > 15)
        return false;
    const auto* in = dynamic_cast<const TInstrument*>(entry);
    // For a drum family, a missing entry or one that is no TInstrument is replaced by the family's
    // first entry, since the kit is selected as a whole.
    if (!in && family->FamType == famkind::Drums && !family->FamEntries->Empty())
        in = dynamic_cast<const TInstrument*>(family->FamEntries->First());
    if (!in)
        return false;
    // The caller's structure is touched only from here on, so it stays unchanged when the answer
    // is false.
    s = TSoundSelect{};
    s.Port = DevPort;
    s.DeviceFlags = static_cast<std::uint16_t>(OutDev_Flag & (devflag::SendProgram | devflag::SendBank));
    // Splits the 14-bit bank into two 7-bit halves: 1029 gives MSB 8 and LSB 5.
    s.BankMsb = (in->BankNr >> 7) & 0x7F;
    s.BankLsb = in->BankNr & 0x7F;
    s.Program = in->PatchNr & 0x7F;
    return true;
}

void TOutDevice::SendInstrument(const TInstrFamily* family, const TInstrObj* entry, int channel) const
{
    TEngineLink* link = EngineLink();
    TSoundSelect s;
    // Without a link, or when SoundOf finds nothing to select, the call ends silently.
    if (link && SoundOf(family, entry, channel, s))
        link->SendSound(s, static_cast<std::uint8_t>(channel));
}

void TOutDevice::SendVolume(int channel, int volume) const
{
    // The volume is clamped before the cast to a byte; otherwise 256 would turn into 0.
    if (TEngineLink* link = EngineLink(); link && channel >= 0 && channel < 16)
        link->SendVolume(DevPort, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(std::clamp(volume, 0, 127)));
}

bool TOutDevice::SendSysex(const TSysex& sysex) const
{
    TEngineLink* link = EngineLink();
    if (!link)
        return false;
    const std::vector<std::uint8_t> bytes = sysex.ToBytes();
    // An entry that yields no bytes sends nothing and gives false.
    if (bytes.empty())
        return false;
    link->SendSysex(DevPort, bytes);
    return true;
}

void TOutDevice::SendSysexWithFlag(int bit) const
{
    const TInstrFamily* f = GetNthFamilyOfKind(0, famkind::Sysex);
    if (!f || bit < 0 || bit > 15)
        return;
    // Sends all entries marked with this bit in list order, but only from the first SysEx family.
    // Entries that yield no bytes are passed over and the rest still go out.
    for (const auto& e : *f->FamEntries)
        if (auto* s = dynamic_cast<const TSysex*>(e.get()); s && (s->SysexFlag & (1u << bit)))
            SendSysex(*s);
}

void TOutDevice::SendController(int channel, const TController& ctrl, int value) const
{
    TEngineLink* link = EngineLink();
    if (!link || channel < 0 || channel > 15)
        return;
    TControllerSend c;
    c.Port = DevPort;
    c.Channel = static_cast<std::uint8_t>(channel);
    c.CtrlType = ctrl.CtrlType;
    // CtrlRPN packs two numbers, the high byte for CtrlNr and the low byte for CtrlLsbNr: 0x0102
    // gives 1 and 2. With type 2 and CtrlRPN 0, the plain controller number is used.
    if (ctrl.CtrlType == 2 && ctrl.CtrlRPN != 0) {
        c.CtrlNr = static_cast<std::uint8_t>((ctrl.CtrlRPN >> 8) & 0x7F);
        c.CtrlLsbNr = static_cast<std::uint8_t>(ctrl.CtrlRPN & 0x7F);
    } else {
        c.CtrlNr = static_cast<std::uint8_t>(ctrl.CtrlNr & 0x7F);
    }
    c.Value = value;
    link->SendController(c);
}

void SilenceDeviceChannel(const TOutDevice& device, int channel)
{
    // What is sent depends on StopAction, taken from the device's flags at the time of the call.
    if (TEngineLink* link = EngineLink(); link && channel >= 0 && channel < 16)
        link->SilenceChannel(device.DevPort, device.StopAction(), static_cast<std::uint8_t>(channel));
}

// ---------------------------------------------------------------- default content

void TOutDevice::AddGMInstrumentFamilies()
{
    // Runs on through all 16 families. If the first family's count is 8, it uses up 10001 to 10008
    // and the second starts at 10009.
    int next = 10001;
    for (int i = 0; i < 16; ++i) {
        std::string name, value;
        splitResource(LoadResourceText(10500 + i), name, value);
        const std::size_t comma = value.find(',');
        // The count is the part before the comma; without a comma, the whole value is taken.
        const int count = numberOf(value.substr(0, comma));
        if (comma != std::string::npos)
            (void)numberOf(value.substr(comma + 1)); // must be a number; not used
        // The family's symbol is its number from 1 to 16. If the name already exists, f is null.
        TInstrFamily* f = AddFamily(name, i + 1, famkind::Instruments).Family;
        for (int k = 0; k < count; ++k) {
            std::string iname, ivalue;
            splitResource(LoadResourceText(next++), iname, ivalue);
            // The text has already been read and next moved on. Leaving the loop for an existing
            // family would give the following families the wrong instruments.
            if (!f)
                continue;
            if (auto* in = dynamic_cast<TInstrument*>(f->AddEntry(iname).Entry))
                in->PatchNr = static_cast<std::uint8_t>(std::clamp(numberOf(ivalue), 0, 255));
        }
    }
}

void TOutDevice::AddGMDrumFamily()
{
    const int drums = CountFamiliesOfKind(famkind::Drums);
    // The first drum family is "GM Drumset"; with two present the next is "Drumset2". If that name
    // is taken, nothing is added.
    const std::string name = drums == 0 ? std::string("GM Drumset") : "Drumset" + std::to_string(drums);
    TInstrFamily* f = AddFamily(name, 1, famkind::Drums).Family;
    if (!f)
        return;
    for (int id = 10201; id <= 10248; ++id) {
        std::string dname, value;
        splitResource(LoadResourceText(id), dname, value);
        // Here the number in the text is the key of the drum, not a patch, and it is kept within 0
        // to 127.
        if (auto* in = dynamic_cast<TInstrument*>(f->AddEntry(dname).Entry))
            in->KeyNr = static_cast<std::uint8_t>(std::clamp(numberOf(value), 0, 127));
    }
}

void TOutDevice::AddSysexFamily()
{
    if (CountFamiliesOfKind(famkind::Sysex) > 0)
        return;
    // The family has to come first, as AddSysex needs one to add to.
    AddFamily("FamName_Sysex", -1, famkind::Sysex);
    std::string name, value;
    splitResource(LoadResourceText(10400), name, value);
    AddSysex(name, value);
}

void TOutDevice::AddControllerFamily()
{
    // Leaves a device with any controller family alone, even if that family lacks standard
    // controllers. AddStandardControllers is the one that fills gaps.
    if (CountFamiliesOfKind(famkind::Controllers) > 0)
        return;
    AddFamily("FamName_Controllers", -1, famkind::Controllers);
    for (const auto& sc : kStandardControllers)
        if (auto* c = static_cast<TController*>(AddController(sc.Name).Entry))
            c->CtrlNr = sc.Nr;
}

void TOutDevice::AddStandardControllers()
{
    if (CountFamiliesOfKind(famkind::Controllers) == 0)
        AddFamily("FamName_Controllers", -1, famkind::Controllers);
    // A controller whose name is already there gives a null Entry, so its number and settings stay
    // as they are and only missing ones are added.
    for (const auto& sc : kStandardControllers)
        if (auto* c = static_cast<TController*>(AddController(sc.Name).Entry))
            c->CtrlNr = sc.Nr;
}

void TOutDevice::AddNumberedFamily(int n)
{
    // If the name is taken, the existing family is left alone and gets no extra entry.
    if (TInstrFamily* f = AddFamily("Family" + std::to_string(n), 0, famkind::Instruments).Family)
        f->AddEntry("Instrument1");
}

void TOutDevice::AddNumberedDrumFamily(int n)
{
    if (TInstrFamily* f = AddFamily("Drumset" + std::to_string(n), 0, famkind::Drums).Family)
        f->AddEntry("Drum1");
}

std::string TOutDevice::SymbolBitmapName() const
{
    // The same symbol number means a different picture for each device type, so DevType picks the
    // naming function. Types without a case of their own use the general device pictures.
    switch (DevType) {
    case devtype::GeneralMidi:
        return GMSymbolName(OutDev_SyId);
    case devtype::GS:
        return GSSymbolName(OutDev_SyId);
    case devtype::Wave:
        return WaveSymbolName(OutDev_SyId);
    default:
        return DeviceSymbolName(OutDev_SyId);
    }
}
