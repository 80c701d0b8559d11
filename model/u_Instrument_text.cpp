// Tagged text blocks of the entries, the family and the family list.
//
// A block reader starts at the current line (which may be the opening tag),
// takes line after line until one contains its end tag and leaves the index
// there; the lines may also run out. Keys are found anywhere in a line.
#include "model/u_Instrument.h"

#include "Zor_Lib/zor_Strings.h"

namespace {

// The index is not checked here, and operator[] past the end is undefined, so callers compare it
// with lines.size() first.
const std::string& lineAt(const TTextLines& lines, int i) { return lines[static_cast<std::size_t>(i)]; }

// The mask keeps the low eight bits and does not clamp: 300 is stored as 44, and -1 as 255.
std::uint8_t byteAfter(const std::string& line, std::string_view key)
{
    return static_cast<std::uint8_t>(ReadIntAfterKey(line, key) & 0xFF);
}

// Masks in the same way with 16 bits: 65537 is stored as 1, and -1 as 65535.
std::uint16_t wordAfter(const std::string& line, std::string_view key)
{
    return static_cast<std::uint16_t>(ReadIntAfterKey(line, key) & 0xFFFF);
}

} // namespace

// ---------------------------------------------------------------- <Instr>

std::unique_ptr<TInstrument> TInstrument::CreateFromText(const TTextLines& lines, int& index, const std::string& endTag)
{
    // A key that the block lacks leaves its field as the constructor set it, which is what lets
    // WriteToText leave out numbers that are 0.
    auto p = std::make_unique<TInstrument>("Instr", 0, 0, 0, 0);
    // index belongs to the caller and moves with this loop. It comes to rest on the end tag line,
    // which the caller's own ++index then steps over, or at lines.size() when the lines run out.
    for (; index < static_cast<int>(lines.size()); ++index) {
        const std::string& l = lineAt(lines, index);
        // The end tag is tested before the keys, so a line holding both closes the block and its
        // key is not read.
        if (ContainsText(l, endTag))
            break;
        // Keys match anywhere in a line, so the order of the tests matters. With "Name=" first, a
        // name text such as "Vol=5" is stored as the name and does not change the volume.
        if (ContainsText(l, "Name="))
            p->Name = ReadTextAfterKey(l, "Name=");
        else if (ContainsText(l, "KeyNr="))
            p->KeyNr = byteAfter(l, "KeyNr=");
        else if (ContainsText(l, "Flag="))
            p->Flag = byteAfter(l, "Flag=");
        else if (ContainsText(l, "PatchNr="))
            p->PatchNr = byteAfter(l, "PatchNr=");
        else if (ContainsText(l, "BankNr="))
            p->BankNr = static_cast<std::uint16_t>(ReadIntAfterKey(l, "BankNr=") & 0x3FFF);
        else if (ContainsText(l, "Vol="))
            p->Vol = byteAfter(l, "Vol=");
    }
    // A block cut short by the end of the lines still gives an entry, holding the fields read so
    // far.
    return p;
}

// The block is appended to lines, one key per line and one blank deeper than its tags. Empty and
// zero fields are left out, so a block may consist of its two tags alone.
void TInstrument::WriteToText(TTextLines& lines, const std::string& indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<Instr>");
    if (!Name.empty())
        lines.push_back(k + "Name=" + QuoteText(Name));
    if (KeyNr != 0)
        lines.push_back(k + "KeyNr=" + std::to_string(KeyNr));
    if (Flag != 0)
        lines.push_back(k + "Flag=" + std::to_string(Flag));
    if (PatchNr != 0)
        lines.push_back(k + "PatchNr=" + std::to_string(PatchNr));
    // The reader keeps 14 bits of this number: values up to 16383 come back unchanged, while 16384
    // would come back as 0.
    if (BankNr != 0)
        lines.push_back(k + "BankNr=" + std::to_string(BankNr));
    if (Vol != 0)
        lines.push_back(k + "Vol=" + std::to_string(Vol));
    lines.push_back(indent + "</Instr>");
}

// ---------------------------------------------------------------- <Ctrl>

std::unique_ptr<TController> TController::CreateFromText(const TTextLines& lines, int& index, const std::string& endTag)
{
    auto p = std::make_unique<TController>("Ctrl", 0);
    for (; index < static_cast<int>(lines.size()); ++index) {
        const std::string& l = lineAt(lines, index);
        if (ContainsText(l, endTag))
            break;
        if (ContainsText(l, "Name=")) {
            p->Name = ReadTextAfterKey(l, "Name=");
        } else if (ContainsText(l, "CtrlNr=")) {
            p->CtrlNr = byteAfter(l, "CtrlNr=");
        } else if (ContainsText(l, "CtrlFlag=")) {
            p->CtrlFlag = byteAfter(l, "CtrlFlag=");
        } else if (ContainsText(l, "CtrlRPN=")) {
            p->CtrlRPN = wordAfter(l, "CtrlRPN=");
        } else if (ContainsText(l, "CtrlType=")) {
            // Out-of-range values are dropped here, not masked as CtrlNr is: 0 to 6 are stored,
            // while 7 or -1 leaves the field as it was.
            const int v = ReadIntAfterKey(l, "CtrlType=");
            if (v >= 0 && v < 7)
                p->CtrlType = static_cast<std::uint8_t>(v);
        } else if (ContainsText(l, "CtrlRange=")) {
            // Same rule with a wider range: 0 to 11 are stored, and 12 changes nothing.
            const int v = ReadIntAfterKey(l, "CtrlRange=");
            if (v >= 0 && v < 12)
                p->CtrlRange = static_cast<std::uint8_t>(v);
        }
    }
    return p;
}

void TController::WriteToText(TTextLines& lines, const std::string& indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<Ctrl>");
    if (!Name.empty())
        lines.push_back(k + "Name=" + QuoteText(Name));
    if (CtrlNr != 0)
        lines.push_back(k + "CtrlNr=" + std::to_string(CtrlNr));
    if (CtrlFlag != 0)
        lines.push_back(k + "CtrlFlag=" + std::to_string(CtrlFlag));
    if (CtrlRPN != 0)
        lines.push_back(k + "CtrlRPN=" + std::to_string(CtrlRPN));
    // The value left out for type and range is 1, not 0, so a 0 is written. The reader sets
    // nothing for a missing key, so the constructor's starting value has to agree with this test.
    if (CtrlType != 1)
        lines.push_back(k + "CtrlType=" + std::to_string(CtrlType));
    if (CtrlRange != 1)
        lines.push_back(k + "CtrlRange=" + std::to_string(CtrlRange));
    lines.push_back(indent + "</Ctrl>");
}

// ---------------------------------------------------------------- <Sysex>

std::unique_ptr<TSysex> TSysex::CreateFromText(const TTextLines& lines, int& index, const std::string& endTag)
{
    auto p = std::make_unique<TSysex>();
    p->SysexName = "Sysex";
    for (; index < static_cast<int>(lines.size()); ++index) {
        const std::string& l = lineAt(lines, index);
        if (ContainsText(l, endTag))
            break;
        // Name and data are tested before "Flag=", so a quoted text that happens to contain
        // "Flag=" is not taken for the flag line.
        if (ContainsText(l, "SysexName=")) {
            p->SysexName = ReadTextAfterKey(l, "SysexName=");
        } else if (ContainsText(l, "SysexData=")) {
            p->SysexData = ReadTextAfterKey(l, "SysexData=");
        } else if (ContainsText(l, "Flag=")) {
            p->SysexFlag = wordAfter(l, "Flag=");
        } else if (ContainsText(l, "<ExtInfoList>")) {
            // The nested reader gets the same index and moves it on over the list's lines. This
            // loop then continues behind them, so the list's own lines are not searched for the
            // keys above.
            p->Params->ReadLines(lines, index, "</ExtInfoList>");
            // When the list ran to the end of the lines, leaving here keeps the loop's ++index
            // from pushing index beyond lines.size().
            if (index >= static_cast<int>(lines.size()))
                break;
        }
    }
    // The byte list is what the binary form keeps: a block without one
    // gets it from its data text.
    if (p->Params->Count() == 0 && !p->SysexData.empty())
        p->SplitIntoParams(p->SysexData);
    return p;
}

void TSysex::WriteToText(TTextLines& lines, const std::string& indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<Sysex>");
    if (!SysexName.empty())
        lines.push_back(k + "SysexName=" + QuoteText(SysexName));
    // The key written is "SysexFlag=", and the reader finds it by its ending "Flag=", because keys
    // match anywhere in a line. Renaming either one must keep that match.
    if (SysexFlag != 0)
        lines.push_back(k + "SysexFlag=" + std::to_string(SysexFlag));
    if (!SysexData.empty())
        lines.push_back(k + "SysexData=" + QuoteText(SysexData));
    Params->WriteLines(lines, k);
    lines.push_back(indent + "</Sysex>");
}

// ---------------------------------------------------------------- entry list

void TInstrList::WriteToText(TTextLines& lines, const std::string& indent, std::uint8_t kind) const
{
    // An entry is written only when its class fits the kind of the family: TInstrument for kinds
    // up to Drums, TController for Controllers, TSysex for Sysex. Other combinations give no
    // lines, and list order is kept.
    for (const auto& e : *this) {
        if (auto* in = dynamic_cast<const TInstrument*>(e.get()); in && kind <= famkind::Drums)
            in->WriteToText(lines, indent);
        else if (auto* c = dynamic_cast<const TController*>(e.get()); c && kind == famkind::Controllers)
            c->WriteToText(lines, indent);
        else if (auto* s = dynamic_cast<const TSysex*>(e.get()); s && kind == famkind::Sysex)
            s->WriteToText(lines, indent);
    }
}

// ---------------------------------------------------------------- <Family>

std::unique_ptr<TInstrFamily> TInstrFamily::CreateFromText(const TTextLines& lines, int& index,
                                                           const std::string& endTag)
{
    auto p = std::make_unique<TInstrFamily>("", famkind::Instruments, 0);
    const int n = static_cast<int>(lines.size());
    // The loop may start on the opening "<Family>" line itself, since that line matches none of
    // the tests below and is passed over.
    for (; index < n; ++index) {
        const std::string& l = lineAt(lines, index);
        if (ContainsText(l, endTag))
            break;
        // Each entry reader starts on its opening tag and returns with index on its closing tag,
        // so entries and family keys may stand in any order in the block.
        if (ContainsText(l, "<Instr>")) {
            p->FamEntries->Add(TInstrument::CreateFromText(lines, index, "</Instr>"));
        } else if (ContainsText(l, "<Ctrl>")) {
            p->FamEntries->Add(TController::CreateFromText(lines, index, "</Ctrl>"));
        } else if (ContainsText(l, "<Sysex>")) {
            p->FamEntries->Add(TSysex::CreateFromText(lines, index, "</Sysex>"));
        } else if (ContainsText(l, "FamName=")) {
            p->FamName = ReadTextAfterKey(l, "FamName=");
        } else if (ContainsText(l, "FamSymId=")) {
            p->FamSymId = ReadIntAfterKey(l, "FamSymId=");
        } else if (ContainsText(l, "FamType=")) {
            // Only 0 to 8 are taken. Any other number keeps the type set so far, which is
            // Instruments when no valid line came before.
            const int v = ReadIntAfterKey(l, "FamType=");
            if (v >= 0 && v < 9)
                p->FamType = static_cast<std::uint8_t>(v);
        } else if (ContainsText(l, "FamFlags=")) {
            p->FamFlags = wordAfter(l, "FamFlags=");
        }
        // An entry block without its end tag uses up the lines; stopping here leaves index at n
        // instead of n + 1.
        if (index >= n)
            break;
    }
    return p;
}

void TInstrFamily::WriteToText(TTextLines& lines, const std::string& indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<Family>");
    lines.push_back(k + "FamName=" + QuoteText(FamName));
    lines.push_back(k + "FamSymId=" + std::to_string(FamSymId));
    lines.push_back(k + "FamType=" + std::to_string(FamType));
    if (FamFlags != 0)
        lines.push_back(k + "FamFlags=" + std::to_string(FamFlags));
    // FamType decides which entries get written, so it has to fit the classes held in FamEntries.
    FamEntries->WriteToText(lines, k, FamType);
    lines.push_back(indent + "</Family>");
}

// ---------------------------------------------------------------- <FamList>

void TInstrFamilyList::ReadFromText(const TTextLines& lines, int& index, const std::string& endTag)
{
    const int n = static_cast<int>(lines.size());
    // Unlike the family and entry readers, this one steps over the current line before it looks at
    // anything, so the caller must pass the index of the line before the first family.
    for (++index; index < n; ++index) {
        const std::string& l = lineAt(lines, index);
        if (ContainsText(l, endTag))
            break;
        if (ContainsText(l, "<Family>")) {
            Add(TInstrFamily::CreateFromText(lines, index, "</Family>"));
            if (index >= n)
                break;
        }
    }
    // This waits until the families are complete, because a FamType line may stand behind the
    // entries it applies to.
    PlaceEntriesByKind();
}

void TInstrFamilyList::WriteToText(TTextLines& lines, const std::string& indent) const
{
    lines.push_back(indent + "<FamList>");
    for (const auto& f : *this)
        f->WriteToText(lines, indent + " ");
    lines.push_back(indent + "</FamList>");
}
