/*
 * Converts library entries to text lines and back. Writing turns each entry of a family into text;
 * reading splits a line into a name and six fields, turns these into numbers and builds entries
 * from them, with range checks that depend on the kind. SysEx messages use blocks instead, which
 * the reader follows with one open message at a time. Both readers collect into a TDevListRead and
 * drop the collected entries when a line fails, so a result with an error holds no entries.
 */
#include "midi_setup/u_DevTextList.h"

#include <cctype>

#include "Zor_Lib/Zor_tool.h"

namespace {

// The dynamic type of the entry selects the meaning of the six numbers, so the field order must
// match what ReadDevList expects for that kind. An entry that is neither a controller nor an
// instrument keeps its name and gets six zeros.
std::string devTextEntryLine(const TInstrObj& obj)
{
    auto n = [](long long v) { return std::to_string(v); };
    if (const auto* c = dynamic_cast<const TController*>(&obj)) {
        // Types above 5 are all written as 6, the same value the reader gives to a type outside 0
        // to 5.
        const int type = c->CtrlType <= 5 ? c->CtrlType : 6;
        // CtrlRPN is split into high and low byte: 0x0102 is written as 1,2, and the reader joins
        // them again as 1 * 256 + 2.
        return c->Name + "=" + n(c->CtrlNr) + "," + (c->InGraphEditor() ? "1" : "0") + "," + n(c->CtrlRPN >> 8) + "," +
               n(c->CtrlRPN & 255) + "," + n(type) + "," + n(c->GetRange()) + ";";
    }
    // The bank is written as two 7-bit halves: 300 becomes 2,44 because 2 * 128 + 44 is 300. The
    // volume is written signed, so a stored 200 appears as -56, which the reader's mask with 255
    // turns back into 200.
    if (const auto* i = dynamic_cast<const TInstrument*>(&obj))
        return i->Name + "=" + n(i->PatchNr) + "," + n(i->KeyNr) + "," + n((i->BankNr >> 7) & 127) + "," +
               n(i->BankNr & 127) + "," + n(static_cast<std::int8_t>(i->Vol)) + "," + n(i->Flag) + ";";
    return obj.EntryName() + "=0,0,0,0,0,0;";
}

// The fields of an entry line: the name before the first "=", then the
// texts between the commas, the last one up to ";".
std::vector<std::string> devTextFields(std::string line, std::string& name)
{
    const auto eq = line.find('=');
    // Without "=" the name is empty and the whole line is read as fields.
    if (eq == std::string::npos) {
        name.clear();
    } else {
        name = line.substr(0, eq);
        line.erase(0, eq + 1);
    }
    std::vector<std::string> fields;
    // Six fields always result, which lets ReadDevList index them without a size check. For
    // "Piano=5,0;" the first is "5", the next four are empty because no further comma follows, and
    // the last is "0".
    for (int i = 0; i < 6; ++i) {
        const auto comma = line.find(',');
        if (i < 5 && comma != std::string::npos) {
            fields.push_back(line.substr(0, comma));
            line.erase(0, comma + 1);
        } else if (i < 5) {
            // No comma follows: this field is empty and the rest stays for
            // the last one.
            fields.emplace_back();
        } else {
            fields.push_back(line.substr(0, line.find(';')));
        }
    }
    return fields;
}

} // namespace

// The sign comes before the hexadecimal prefix, so "-$10" gives -16, while "12ab" gives 12 because
// decimal reading stops at the "a".
long long DevListNumber(const std::string& field)
{
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    int base = 10;
    if (i < field.size() && field[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < field.size() && (field[i] == 'x' || field[i] == 'X')) {
        base = 16;
        ++i;
    }
    long long v = 0;
    for (; i < field.size(); ++i) {
        const int d = base == 16 ? HexDigitValue(field[i])
                                 : (std::isdigit(static_cast<unsigned char>(field[i])) ? field[i] - '0' : -1);
        if (d < 0)
            break;
        v = v * base + d;
        // Holding the value at 0x100000000 keeps the next multiplication by 16 far inside 64 bits,
        // so a digit string of any length cannot overflow, and the result still fails the range
        // checks for banks and number pairs.
        if (v > 0xFFFFFFFFLL) // far beyond every field's range; stop growing
            v = 0xFFFFFFFFLL + 1;
    }
    return negative ? -v : v;
}

TTextLines DevListLines(const TInstrFamily& family)
{
    TTextLines lines{"// " + family.FamName};
    for (const auto& e : *family.FamEntries)
        lines.push_back(devTextEntryLine(*e));
    return lines;
}

// Entries that are not TSysex are passed over; each message appends its own lines to the shared
// list.
TTextLines SysexListLines(const TInstrFamily& family)
{
    TTextLines lines;
    for (const auto& e : *family.FamEntries)
        if (const auto* s = dynamic_cast<const TSysex*>(e.get()))
            s->ExportText(lines);
    return lines;
}

TDevListRead ReadDevList(const TTextLines& lines, int kind)
{
    TDevListRead out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string& line = lines[l];
        // Empty lines and lines starting with a blank or a slash are skipped, which covers the "//
        // name" heading that DevListLines writes.
        if (line.empty() || line[0] == ' ' || line[0] == '/')
            continue;
        std::string name;
        const std::vector<std::string> f = devTextFields(line, name);
        long long v[6];
        for (int i = 0; i < 6; ++i)
            v[i] = DevListNumber(f[static_cast<std::size_t>(i)]);
        // The entries gathered so far are discarded, so a caller never receives half a list; l
        // counts from 0 and the reported line from 1.
        auto fail = [&](const std::string& what) {
            out.Entries.clear();
            out.ErrorLine = static_cast<int>(l) + 1;
            out.Error = what;
        };
        if (kind == devtext::Controllers) {
            // Only the joined value has an upper limit, so the second number may exceed 255: 1,300
            // is accepted as 556. Negative parts are refused first, since a negative one could
            // hide in an acceptable sum.
            const long long pair = v[2] * 256 + v[3];
            if (v[2] < 0 || v[3] < 0 || pair > 65535) {
                fail("number pair out of range");
                return out;
            }
            auto c = std::make_unique<TController>(name, static_cast<std::uint8_t>(v[0] & 255));
            // The text field says whether the controller is in the graph editor and the setter
            // takes the opposite, hence the comparison with 0.
            c->SetNoGraphEditor(v[1] == 0);
            c->CtrlRPN = static_cast<std::uint16_t>(pair);
            // An unknown type or range does not stop the reading: the type falls back to 6 and the
            // range to 0.
            c->CtrlType = static_cast<std::uint8_t>(v[4] >= 0 && v[4] <= 5 ? v[4] : 6);
            c->SetRange(static_cast<std::uint8_t>(v[5] >= 0 && v[5] <= 8 ? v[5] : 0));
            out.Entries.push_back(std::move(c));
            continue;
        }
        if (v[2] < 0 || v[2] > 255 || v[3] < 0 || v[3] > 255) {
            fail("bank out of range");
            return out;
        }
        auto i = std::make_unique<TInstrument>();
        i->Name = name;
        i->PatchNr = static_cast<std::uint8_t>(v[0] & 255);
        // Only drum sounds take their key from the text, and only the other kinds take a volume;
        // the field not used is set to 0.
        i->KeyNr = kind == devtext::Drums ? static_cast<std::uint8_t>(v[1] & 255) : 0;
        // Each bank number counts with its low 7 bits, so 2,44 gives 300 and a 130 counts as 2.
        i->BankNr = static_cast<std::uint16_t>((v[2] & 127) * 128 + (v[3] & 127));
        i->Vol = kind == devtext::Drums ? 0 : static_cast<std::uint8_t>(v[4] & 255);
        i->Flag = 0;
        out.Entries.push_back(std::move(i));
    }
    return out;
}

// open holds the message of the current block and is null between blocks, where lines are ignored.
// A block still open when the lines run out is not part of the result.
TDevListRead ReadSysexList(const TTextLines& lines)
{
    TDevListRead out;
    std::unique_ptr<TSysex> open;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        std::string line = lines[l];
        if (line.find("<Sysex") != std::string::npos) {
            // This is no error: ErrorLine stays 0, and the unfinished outer message is dropped
            // with open.
            if (open)
                break; // a block inside a block ends the list
            // Seven characters are "<Sysex" and the blank after it, so "<Sysex Reset>" leaves
            // "Reset>" and, without the bracket, "Reset".
            line.erase(0, std::min<std::size_t>(7, line.size()));
            const auto gt = line.find('>');
            if (gt != std::string::npos)
                line.erase(gt, 1);
            open = std::make_unique<TSysex>();
            open->SysexName = line;
            continue;
        }
        if (!open)
            continue;
        if (line.find("</Sysex>") != std::string::npos) {
            // The move leaves open null, which ends the block and permits the next one.
            out.Entries.push_back(std::move(open));
        } else if (line.find("Msg=") != std::string::npos) {
            open->SysexData = line.substr(std::min<std::size_t>(4, line.size()));
        } else if (line.find("Flags=") != std::string::npos) {
            try {
                // std::stoll throws for text without a number and for one too large; both
                // exceptions derive from std::exception and end in the same line error. Only the
                // low 16 bits are kept.
                open->SysexFlag = static_cast<std::uint16_t>(std::stoll(NormalizeIntText(line.substr(6))) & 0xFFFF);
            } catch (const std::exception&) {
                out.Entries.clear();
                out.ErrorLine = static_cast<int>(l) + 1;
                out.Error = "flags are no number";
                return out;
            }
        } else if (line.size() > 9 && line[4] == ';') {
            std::string rest = line.substr(2);
            std::string parts[4];
            for (int p = 0; p < 4; ++p) {
                const auto semi = rest.find(';');
                parts[p] = rest.substr(0, semi);
                rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
            }
            const std::string& hex = parts[0];
            if (hex.empty() || hex.size() > 2 || HexDigitValue(hex[0]) < 0 ||
                (hex.size() == 2 && HexDigitValue(hex[1]) < 0)) {
                out.Entries.clear();
                out.ErrorLine = static_cast<int>(l) + 1;
                out.Error = "byte value is not hexadecimal";
                return out;
            }
            // The third part passes 1 for "+" and 5 for anything else, and the flag is true only
            // for exactly "1".
            auto b = std::make_unique<TExtendetInfo>("Info", parts[2] == "+" ? 1 : 5, parts[1] == "1", hex);
            b->Name = parts[3];
            open->Params->Add(std::move(b));
        }
    }
    return out;
}
