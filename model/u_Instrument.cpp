// Entries of the families: instruments, controllers, combination
// controllers, SysEx strings and wave samples (binary forms and helpers).
#include "model/u_Instrument.h"

#include "Zor_Lib/PICTARN.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"

namespace {


} // namespace

// ---------------------------------------------------------------- TInstrument

TInstrument::TInstrument(std::string name, std::uint8_t patch, std::uint8_t key, std::uint16_t bank,
                         std::uint8_t volume)
    : Name(std::move(name)), KeyNr(key), PatchNr(patch), BankNr(bank), Vol(volume)
{
}

// Reads the fields in the exact order WriteToWriter stores them. The leading tag is consumed
// without being compared, so the caller must have the reader at the start of an instrument record.
std::unique_ptr<TInstrument> TInstrument::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TInstrument>();
    (void)r.ReadU16();
    p->Name = ReadVersionedString(r, LoadedStringForm(r));
    p->PatchNr = r.ReadU8();
    const std::uint8_t msb = r.ReadU8();
    p->KeyNr = r.ReadU8();
    p->Vol = r.ReadU8();
    p->Flag = r.ReadU8();
    // The two bank halves are not neighbours in the record: the high one follows the program, this
    // low one comes after the flag byte.
    const std::uint8_t lsb = r.ReadU8();
    r.Skip(3);
    // Masking both halves keeps the bank within 0 to 16383; msb 1 and lsb 5 give 1 * 128 + 5 =
    // 133.
    p->BankNr = static_cast<std::uint16_t>((msb & 0x7F) * 128 + (lsb & 0x7F));
    return p;
}

void TInstrument::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::Instrument);
    WriteVersionedString(w, w.StreamVersion, Name);
    w.WriteU8(PatchNr);
    // The reverse of the reader's sum: bank 133 stores 133 >> 7 = 1 here and 133 & 0x7F = 5 after
    // the flag byte.
    w.WriteU8(static_cast<std::uint8_t>((BankNr >> 7) & 0x7F));
    w.WriteU8(KeyNr);
    w.WriteU8(Vol);
    w.WriteU8(Flag);
    w.WriteU8(static_cast<std::uint8_t>(BankNr & 0x7F));
    // Fills the three bytes that CreateFromReader skips; without them the next record would be
    // read from the wrong place.
    const std::uint8_t reserved[3] = {0, 0, 0};
    w.Write(reserved, 3);
}

// ---------------------------------------------------------------- TController

TController::TController(std::string name, std::uint8_t ctrlNr) : Name(std::move(name)), CtrlNr(ctrlNr) {}

void TController::SetNoGraphEditor(bool flag)
{
    // Only bit 0 changes and the other flag bits survive. The casts are needed because the bit
    // operators work on int.
    CtrlFlag = flag ? static_cast<std::uint8_t>(CtrlFlag | 1) : static_cast<std::uint8_t>(CtrlFlag & ~1);
}

std::string TController::SymbolBitmapName() const { return ControllerSymbolName(CtrlRange); }

std::unique_ptr<TController> TController::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TController>();
    (void)r.ReadU16();
    p->Name = ReadVersionedString(r, LoadedStringForm(r));
    p->CtrlText = ReadVersionedString(r, LoadedStringForm(r));
    p->CtrlNr = r.ReadU8();
    p->CtrlRange = r.ReadU8();
    p->CtrlFlag = r.ReadU8();
    p->CtrlType = r.ReadU8();
    // Number, range, type and pair must all be loaded before the corrections below, which derive
    // one from the others. Controller 7 of type 2 with no pair gets 7 * 256 + 39 = 1831, that is
    // MSB number 7 and LSB number 39.
    p->CtrlRPN = r.ReadU16();
    // Old data: no type yet, or a 14-bit controller without its pair.
    if (p->CtrlType == 0)
        p->CtrlType = (p->CtrlRange == 1 || p->CtrlRange == 4) ? 1 : 2;
    else if (p->CtrlType == 2 && p->CtrlRPN == 0)
        p->CtrlRPN = static_cast<std::uint16_t>(p->CtrlNr * 256 + ((p->CtrlNr + 32) & 0xFF));
    return p;
}

void TController::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::Controller);
    WriteVersionedString(w, w.StreamVersion, Name);
    WriteVersionedString(w, w.StreamVersion, CtrlText);
    w.WriteU8(CtrlNr);
    w.WriteU8(CtrlRange);
    w.WriteU8(CtrlFlag);
    w.WriteU8(CtrlType);
    w.WriteU16(CtrlRPN);
}

// ---------------------------------------------------------------- TCombiControl

TCombiControl::TCombiControl(std::string name) : Name(std::move(name)) {}

std::unique_ptr<TCombiControl> TCombiControl::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TCombiControl>();
    (void)r.ReadU16();
    p->Name = ReadVersionedString(r, LoadedStringForm(r));
    p->MsgKind = r.ReadU8();
    p->DataForm = r.ReadU8();
    // Four parts of three bytes follow the two single bytes, fourteen in all, so the size of Parts
    // is part of the file format.
    for (auto& part : p->Parts) {
        part.Source = r.ReadU8();
        part.Value = r.ReadU8();
        part.Range = r.ReadU8();
    }
    return p;
}

// ---------------------------------------------------------------- TSysex

TSysex::TSysex() : Params(std::make_unique<TExtendetInfoList>()) {}

TSysex::TSysex(std::string name, const std::string& hexText)
    : SysexName(std::move(name)), SysexData(hexText), Params(std::make_unique<TExtendetInfoList>())
{
    // The parameter list must exist by now, because the split clears and refills it through
    // Params.
    SplitIntoParams(hexText);
}

// Copies field by field because the unique_ptr member rules out the implicit copy constructor. The
// parameter list is duplicated too, so editing the copy leaves this entry alone.
std::unique_ptr<TSysex> TSysex::CreateCopy() const
{
    auto p = std::make_unique<TSysex>();
    p->SysexName = SysexName;
    p->SysexFlag = SysexFlag;
    p->SysexData = SysexData;
    p->Params = TExtendetInfoList::CreateCopy(*Params);
    return p;
}

// Expects two digits and one blank per byte: each pass takes two characters and drops three. "F0
// 7E F7" yields F0 and 7E in the loop and F7 after it.
void TSysex::SplitIntoParams(const std::string& text)
{
    Params->ClearAndFree();
    std::string rest = text;
    while (rest.find(' ') != std::string::npos) {
        Params->Add(std::make_unique<TExtendetInfo>("Info", 1, true, rest.substr(0, 2)));
        rest.erase(0, std::min<std::size_t>(3, rest.size()));
    }
    // The last byte has no blank behind it, so the loop leaves it over. An empty text, or one that
    // ends in a blank after its last byte, adds nothing here.
    if (!rest.empty())
        Params->Add(std::make_unique<TExtendetInfo>("Info", 1, true, rest));
}

std::unique_ptr<TSysex> TSysex::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TSysex>();
    (void)r.ReadU16();
    p->SysexName = ReadVersionedString(r, LoadedStringForm(r));
    p->SysexData = ReadVersionedString(r, LoadedStringForm(r));
    p->SysexFlag = r.ReadU16();
    // From data version 3 on, the record carries the parameter list itself. Older records have
    // four filler bytes in its place, and the parameters are derived from the hex text.
    if (LoadedInstrLibVersion(r) > 2) {
        p->Params = TExtendetInfoList::CreateFromReader(r);
    } else {
        r.Skip(4);
        p->SplitIntoParams(p->SysexData);
    }
    // The text is rebuilt from the list, so after loading both describe the same bytes; where a
    // file disagrees with itself, the stored list wins.
    p->SysexData = p->Params->HexText();
    return p;
}

void TSysex::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::Sysex);
    WriteVersionedString(w, w.StreamVersion, SysexName);
    WriteVersionedString(w, w.StreamVersion, SysexData);
    w.WriteU16(SysexFlag);
    // Must use the same version limit as CreateFromReader, which otherwise would look for a list
    // where four filler bytes stand, or the reverse.
    if (CurrentInstrLibVersion(w) > 2) {
        Params->Write(w);
    } else {
        const std::uint8_t zero[4] = {0, 0, 0, 0};
        w.Write(zero, 4);
    }
}

// Takes ownership of the parameter and changes Params only; SysexData is not touched here.
int TSysex::InsertByte(int index, std::unique_ptr<TExtendetInfo> param)
{
    int at = Params->Count() <= 2 ? 1 : index + 1;
    // The clamp covers an empty list, where position 1 becomes 0, and an index outside the list,
    // which ends up at the nearest end.
    at = std::clamp(at, 0, Params->Count());
    Params->Insert(at, std::move(param));
    return at;
}

int TSysex::DeleteByte(int index)
{
    if (Params->Count() < 3 || index < 0 || index >= Params->Count())
        return -1;
    Params->DeleteAndFree(index);
    // The successor has moved into the freed index, so the selection stays put. Deleting index 2
    // of three leaves two parameters, and the answer steps back to 1.
    return index < Params->Count() ? index : index - 1;
}

std::vector<std::uint8_t> TSysex::GetBytes() const
{
    std::vector<std::uint8_t> b;
    b.reserve(static_cast<std::size_t>(Params->Count()));
    for (const auto& e : *Params)
        b.push_back(e->Value);
    return b;
}

int TSysex::VariableKind() const
{
    // Searching for both cases at once finds the first placeholder of either kind; if that one is
    // a capital, the text does not count as variable.
    std::size_t p = SysexData.find_first_of("xX");
    if (p == std::string::npos || SysexData[p] != 'x')
        return 0;
    // The run of placeholders that starts there, blanks skipped: "xx" is
    // one 7-bit value, "xx xx" a 14-bit value.
    int count = 0;
    for (std::size_t i = p; i < SysexData.size(); ++i) {
        char c = SysexData[i];
        if (c == ' ')
            continue;
        // Any other character ends the run, so "F0 xx xx F7" stops at the F of F7 with a count of
        // 4 and answers 8. Later placeholders are not looked at.
        if (c != 'x' && c != 'X')
            break;
        ++count;
    }
    return count == 2 ? 7 : count == 4 ? 8 : 0;
}

std::vector<std::uint8_t> TSysex::ToBytes() const
{
    // Placeholders have no value yet, so such a text is turned away before the digit check.
    if (VariableKind() != 0)
        return {};
    // A text with anything but hex digits and blanks, or without a byte,
    // sends nothing rather than the part before the fault.
    bool anyDigit = false;
    for (char c : SysexData) {
        if (c == ' ')
            continue;
        if (HexDigitValue(c) < 0)
            return {};
        anyDigit = true;
    }
    if (!anyDigit)
        return {};
    std::vector<std::uint8_t> bytes;
    try {
        (void)SysExTextToBytes(SysexData, bytes);
    } catch (const zor::ZorError&) {
        return {}; // longer than a SysEx message can be
    }
    return bytes;
}

void TSysex::ExportText(TTextLines& lines) const
{
    lines.push_back("<Sysex " + SysexName + ">");
    lines.push_back("Msg=" + SysexData);
    lines.push_back("Flags=" + std::to_string(SysexFlag));
    for (const auto& e : *Params) {
        // One line per parameter: the value in hex, 1 or 0 for IsHex, "+" for range 1 or "+-" for
        // any other range, then the name, each closed by a semicolon.
        lines.push_back("  " + HexByte(e->Value) + ";" + (e->IsHex ? "1;" : "0;") + (e->Range == 1 ? "+;" : "+-;") +
                        e->Name + ";");
    }
    lines.push_back("</Sysex>");
    lines.push_back("");
}
