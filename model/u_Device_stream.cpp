// Binary records and tagged text blocks of the devices and the device list.
#include "model/u_Device.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"

namespace {

// Stores devices in two forms, as binary records and as tagged text blocks, and builds them again
// from either. A binary record has no field names, so each reader must take the fields in exactly
// the order its writer puts them. The devices' version decides whether a record ends with the
// port's product name or, below 3, with a block of fixed length. Text blocks are read line by line
// through an index shared with the caller, and lines may come in any order or be missing. The
// device list reads each record's tag to choose the class.
int deviceVersionRead(const TReader& r) { return r.LoadedObjectVersions[ovi::Devices]; }

// The filter kinds of the input device, in the order of the text block.
struct TFilterKind {
    const char* InKey;
    const char* ThruKey;
    int First, Last; // status range; Sysex also takes $F7
};
// The text reader and writer both take their keys from here, so a changed spelling would make
// existing text blocks lose that filter setting.
constexpr TFilterKind kFilterKinds[] = {
    {"InSetNote=", "ThruSetNote=", 0x80, 0x9F},       {"InSetPress=", "ThruSetPress=", 0xA0, 0xAF},
    {"InSetChn=", "ThruSetChn=", 0xD0, 0xDF},         {"InSetCtrlChg=", "ThruSetCtrlChg=", 0xB0, 0xBF},
    {"InSetPrgChg=", "ThruSetPrgChn=", 0xC0, 0xCF},   {"InSetPitch=", "ThruSetPitch=", 0xE0, 0xEF},
    {"InSetSysex=", "ThruSetSysex=", 0xF0, 0xF0},
};

template <class F>
void forStatuses(const TFilterKind& k, F f)
{
    for (int s = k.First; s <= k.Last; ++s)
        f(s);
    // The two SysEx statuses are not neighbours, so a range from 0xF0 to 0xF7 would also touch the
    // statuses between them.
    if (k.First == 0xF0)
        f(0xF7);
}

bool holdsAny(const TStatusSet& set, const TFilterKind& k)
{
    // One status is enough. A kind that is only partly set counts as present, because the text
    // form can only say that a whole kind is missing.
    bool any = false;
    forStatuses(k, [&](int s) { any = any || set.has(static_cast<std::uint8_t>(s)); });
    return any;
}

void removeKind(TStatusSet& set, const TFilterKind& k)
{
    forStatuses(k, [&](int s) { set.set(static_cast<std::uint8_t>(s), false); });
}

void writeDeviceLines(const TDevice& d, TTextLines& lines, const std::string& k)
{
    // k is the indentation put before each key, not a key itself.
    lines.push_back(k + "DevName=" + QuoteText(d.DevName));
    lines.push_back(k + "DevPort=" + std::to_string(d.DevPort));
    lines.push_back(k + "DevType=" + std::to_string(d.DevType));
    lines.push_back(k + "DevSzPName=" + QuoteText(d.DevSzPName));
}

// The four lines every device block has; true when the line was one.
bool readDeviceLine(TDevice& d, const std::string& l)
{
    // The first key found decides, and false lets the output device try its own keys on the same
    // line.
    if (ContainsText(l, "DevName=")) {
        d.DevName = ReadTextAfterKey(l, "DevName=");
    } else if (ContainsText(l, "DevPort=")) {
        d.DevPort = ReadIntAfterKey(l, "DevPort=");
    } else if (ContainsText(l, "DevType=")) {
        const int v = ReadIntAfterKey(l, "DevType=");
        // Only 0 to 9 is accepted; any other number leaves the type the device already had.
        if (v >= 0 && v < 10)
            d.DevType = static_cast<std::uint8_t>(v);
    } else if (ContainsText(l, "DevSzPName=")) {
        d.DevSzPName = ReadTextAfterKey(l, "DevSzPName=");
    } else {
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- output device

std::unique_ptr<TOutDevice> TOutDevice::CreateFromReader(TReader& r, bool readTag)
{
    // The device list has already read the tag to choose the class, so it passes false. Reading it
    // again there would shift every field after it.
    if (readTag)
        (void)r.ReadU16();
    // No default families are needed, since the stored list replaces Families as a whole below.
    auto p = std::make_unique<TOutDevice>("", 0, devtype::GeneralMidi, true);
    p->DevName = ReadVersionedString(r, LoadedStringForm(r));
    p->OutDev_Flag = r.ReadU16();
    p->DevPort = ReadVersionedInt(r, r.LoadedHeaderVersion);
    p->OutDev_InstrChn = r.ReadU16();
    p->OutDev_DrumCh = r.ReadU16();
    p->OutDev_SyId = ReadVersionedInt(r, r.LoadedHeaderVersion);
    p->Families = TInstrFamilyList::CreateFromReader(r);
    // The type is stored after the families, so it is not yet known while they are read.
    p->DevType = r.ReadU8();
    // Older records have neither the combination family nor a port name. The family is added after
    // the stored list is in place, or it would be lost with the old list. The 15 bytes skipped
    // match those the writer puts there.
    if (deviceVersionRead(r) < 3) {
        p->AddFamily("FamName_CombiControllers", -1, famkind::Combi);
        p->DevSzPName.clear();
        r.Skip(15);
    } else {
        p->DevSzPName = ReadVersionedString(r, LoadedStringForm(r));
    }
    // The stored port may not exist on this system; the device then moves to port 0.
    if (p->DevPort < 0 || p->DevPort >= MidiOutPortCount())
        p->DevPort = 0;
    // Limits the symbol number from above: a stored 20 becomes 12.
    if (p->OutDev_SyId > 12)
        p->OutDev_SyId = 12;
    // Turns the old flag into a device type: flags 19 become 3, the type becomes General MIDI and
    // the symbol 0. This must come after the type and symbol are read, because it overrides both.
    if (p->OutDev_Flag & devflag::OldGeneralMidi) {
        p->OutDev_Flag = static_cast<std::uint16_t>(p->OutDev_Flag & ~devflag::OldGeneralMidi);
        p->DevType = devtype::GeneralMidi;
        p->OutDev_SyId = 0;
    }
    return p;
}

void TOutDevice::WriteToWriter(TWriter& w) const
{
    // The tag is always written, so whoever reads the record must consume it, either the device
    // list or CreateFromReader with readTag set.
    w.WriteU16(rtag::OutDevice);
    WriteVersionedString(w, w.StreamVersion, DevName);
    w.WriteU16(OutDev_Flag);
    WriteVersionedInt(w, DevPort);
    w.WriteU16(OutDev_InstrChn);
    w.WriteU16(OutDev_DrumCh);
    WriteVersionedInt(w, OutDev_SyId);
    Families->WriteToWriter(w);
    w.WriteU8(DevType);
    // Must agree with the version test in CreateFromReader, or a reader would take the wrong
    // number of bytes and lose its place in the file.
    if (CurrentInstrLibVersion(w) > 2) {
        WriteVersionedString(w, w.StreamVersion, DevSzPName);
    } else {
        // The zeros keep the record at the length that readers of the old form skip.
        const std::uint8_t zero[15] = {};
        w.Write(zero, sizeof zero);
    }
}

std::unique_ptr<TOutDevice> TOutDevice::CreateFromText(const TTextLines& lines, const std::string& endTag, int& index)
{
    // These values stay for every key the block does not contain, so a block without a DevType
    // line gives a General MIDI device.
    auto p = std::make_unique<TOutDevice>("MidiOut", 0, devtype::GeneralMidi, true);
    const int n = static_cast<int>(lines.size());
    // On return, index stands on the line with the end tag, not behind it, or at the number of
    // lines if the tag is missing.
    for (; index < n; ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
        if (ContainsText(l, endTag))
            break;
        if (ContainsText(l, "<FamList>")) {
            p->Families->ReadFromText(lines, index, "</FamList>");
            // The family reader moves index itself. If it ran to the end of the lines, leaving
            // here keeps the loop from counting index past the end.
            if (index >= n)
                break;
        } else if (readDeviceLine(*p, l)) {
        } else if (ContainsText(l, "OutDev_SyId=")) {
            p->OutDev_SyId = ReadIntAfterKey(l, "OutDev_SyId=");
        } else if (ContainsText(l, "OutDev_Flag=")) {
            // Keeps the low 16 bits, so 65537 is read as 1 and -1 as 0xFFFF.
            p->OutDev_Flag = static_cast<std::uint16_t>(ReadIntAfterKey(l, "OutDev_Flag=") & 0xFFFF);
        } else if (ContainsText(l, "OutDev_InstrChn=")) {
            p->OutDev_InstrChn = static_cast<std::uint16_t>(ReadIntAfterKey(l, "OutDev_InstrChn=") & 0xFFFF);
        } else if (ContainsText(l, "OutDev_DrumCh=")) {
            p->OutDev_DrumCh = static_cast<std::uint16_t>(ReadIntAfterKey(l, "OutDev_DrumCh=") & 0xFFFF);
        }
    }
    return p;
}

void TOutDevice::WriteToText(TTextLines& lines, const std::string& indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<OutDevice>");
    writeDeviceLines(*this, lines, k);
    lines.push_back(k + "OutDev_SyId=" + std::to_string(OutDev_SyId));
    lines.push_back(k + "OutDev_Flag=" + std::to_string(OutDev_Flag));
    lines.push_back(k + "OutDev_InstrChn=" + std::to_string(OutDev_InstrChn));
    lines.push_back(k + "OutDev_DrumCh=" + std::to_string(OutDev_DrumCh));
    // The families are nested inside the device block, one space deeper than its tags.
    Families->WriteToText(lines, k);
    lines.push_back(indent + "</OutDevice>");
}

// ---------------------------------------------------------------- input device

std::unique_ptr<TInDevice> TInDevice::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TInDevice>("");
    p->DevName = ReadVersionedString(r, LoadedStringForm(r));
    p->DevPort = ReadVersionedInt(r, r.LoadedHeaderVersion);
    // The filters are stored as raw bytes and replace the constructor's defaults completely,
    // unlike the text form, which only removes kinds.
    r.Read(p->InSet.Bytes.data(), p->InSet.Bytes.size());
    r.Read(p->ThruSet.Bytes.data(), p->ThruSet.Bytes.size());
    p->InDevCh = r.ReadU16();
    // The old input record ends with 16 bytes, one more than the old output record, so the two
    // lengths cannot be shared.
    if (deviceVersionRead(r) < 3)
        r.Skip(16);
    else
        p->DevSzPName = ReadVersionedString(r, LoadedStringForm(r));
    p->DevType = devtype::Input;
    return p;
}

void TInDevice::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::InDevice);
    WriteVersionedString(w, w.StreamVersion, DevName);
    WriteVersionedInt(w, DevPort);
    w.Write(InSet.Bytes.data(), InSet.Bytes.size());
    w.Write(ThruSet.Bytes.data(), ThruSet.Bytes.size());
    w.WriteU16(InDevCh);
    // The same version test as for output devices, and it must match the one in CreateFromReader.
    if (CurrentInstrLibVersion(w) > 2) {
        WriteVersionedString(w, w.StreamVersion, DevSzPName);
    } else {
        const std::uint8_t zero[16] = {};
        w.Write(zero, sizeof zero);
    }
}

std::unique_ptr<TInDevice> TInDevice::CreateFromText(const TTextLines& lines, const std::string& endTag, int& index)
{
    // Starts with the constructor's filters; each filter line in the block then takes one kind
    // away.
    auto p = std::make_unique<TInDevice>("MidiIn");
    for (; index < static_cast<int>(lines.size()); ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
        if (ContainsText(l, endTag))
            break;
        if (ContainsText(l, "InDevCh=")) {
            p->InDevCh = static_cast<std::uint16_t>(ReadIntAfterKey(l, "InDevCh=") & 0xFFFF);
            continue;
        }
        // Remembers that the line was a filter line, so that it is not tried again as one of the
        // common device lines.
        bool filter = false;
        for (const auto& k : kFilterKinds) {
            // The key alone removes the kind, whatever value follows it.
            if (ContainsText(l, k.InKey)) {
                removeKind(p->InSet, k);
                filter = true;
            }
            if (ContainsText(l, k.ThruKey)) {
                removeKind(p->ThruSet, k);
                filter = true;
            }
        }
        if (!filter)
            (void)readDeviceLine(*p, l);
    }
    // Comes after the loop because a DevType line in the block may have set another number.
    p->DevType = devtype::Input;
    return p;
}

void TInDevice::WriteToText(TTextLines& lines, const std::string& indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<InDevice>");
    writeDeviceLines(*this, lines, k);
    // Only missing kinds get a line. For a kind without one, the reader keeps what its new device
    // starts with.
    for (const auto& f : kFilterKinds)
        if (!holdsAny(InSet, f))
            lines.push_back(k + f.InKey + "FALSE");
    for (const auto& f : kFilterKinds)
        if (!holdsAny(ThruSet, f))
            lines.push_back(k + f.ThruKey + "FALSE");
    // Channel value 0 is what a new input device has, so the line can be left out.
    if (InDevCh != 0)
        lines.push_back(k + "InDevCh=" + std::to_string(InDevCh));
    lines.push_back(indent + "</InDevice>");
}

// ---------------------------------------------------------------- device list

std::unique_ptr<TDeviceList> TDeviceList::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TDeviceList>();
    p->ReadHeader(r);
    // The header read just before supplies StoredCount, the number of records that follow.
    for (int i = 0; i < p->StoredCount; ++i) {
        const std::uint16_t tag = r.ReadU16();
        // The tag alone picks the class, and any tag other than that of an output device is read
        // as an input device.
        if (tag == rtag::OutDevice)
            p->Add(TOutDevice::CreateFromReader(r, false));
        else
            p->Add(TInDevice::CreateFromReader(r));
    }
    return p;
}

void TDeviceList::WriteToWriter(TWriter& w) const
{
    // For version 2 and below only the first input device is written; later ones are left out.
    // Output devices are always kept.
    const bool old = CurrentInstrLibVersion(w) <= 2;
    // The records to write are gathered first, because the header carries their number and goes
    // out before them. Counting the whole list would announce more records than follow when inputs
    // are left out.
    std::vector<const TDevice*> written;
    bool inputSeen = false;
    for (const auto& d : *this) {
        if (d->IsInput()) {
            if (old && inputSeen)
                continue;
            inputSeen = true;
        }
        written.push_back(d.get());
    }
    WriteZorListHeader(w, written.size());
    for (const TDevice* d : written) {
        // The cast relies on IsInput, which the class answers, and not on DevType, which a text
        // block may set to the input number on an output device.
        if (d->IsInput())
            static_cast<const TInDevice*>(d)->WriteToWriter(w);
        else
            static_cast<const TOutDevice*>(d)->WriteToWriter(w);
    }
}

void TDeviceList::WriteToText(TTextLines& lines, const std::string& indent) const
{
    for (const auto& d : *this) {
        // Devices are written in list order, each as its own block one space deeper than the
        // indent given.
        if (d->IsInput())
            static_cast<const TInDevice*>(d.get())->WriteToText(lines, indent + " ");
        else
            static_cast<const TOutDevice*>(d.get())->WriteToText(lines, indent + " ");
    }
}

void TDeviceList::AddInDeviceFromText(const TTextLines& lines, int& index)
{
    // index is shared with the caller and comes back standing on the end tag, so the caller goes
    // on from there.
    Add(TInDevice::CreateFromText(lines, "</InDevice>", index));
}

void TDeviceList::AddOutDeviceFromText(const TTextLines& lines, int& index)
{
    // The new device goes into the list even if its block was empty or had no end tag; missing
    // keys keep the reader's starting values.
    Add(TOutDevice::CreateFromText(lines, "</OutDevice>", index));
}
