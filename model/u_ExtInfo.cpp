/*
 * Moves named parameter bytes between objects, a tagged binary record and indented text lines. The
 * list functions find or count the items and hand each one to the item functions, which advance
 * the shared reader or line index. The binary reader and writer must keep one field order, and the
 * text pair one set of defaults.
 */
#include "model/u_ExtInfo.h"

#include <cstdio>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"

namespace {


// Shifts in one digit at a time: "1F" gives 1, then 1 * 16 + 15 = 31. Longer text keeps its last
// two digits, so "1FF" gives 255; empty text gives 0.
std::uint8_t hexValue(const std::string& text)
{
    unsigned v = 0;
    for (char c : text) {
        const int d = HexDigitValue(c);
        if (d < 0)
            continue; // blanks and stray characters do not count
        // The mask keeps v from overflowing however long the text is.
        v = (v * 16 + static_cast<unsigned>(d)) & 0xFFFFu;
    }
    return static_cast<std::uint8_t>(v & 0xFF);
}

} // namespace

std::string HexByte(std::uint8_t v)
{
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(v));
    return buf;
}

TExtendetInfo::TExtendetInfo(std::string name, std::uint8_t range, bool hexFlag, const std::string& hexText)
    : Name(std::move(name)), Value(hexValue(hexText)), Range(range), IsHex(hexFlag)
{
}

// Reads the fields in the order WriteToWriter puts them; the tag is read only to get past it.
std::unique_ptr<TExtendetInfo> TExtendetInfo::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TExtendetInfo>();
    (void)r.ReadU16();
    p->Name = ReadVersionedFixedString(r, LoadedStringForm(r), ShortNameWidth);
    p->Value = r.ReadU8();
    p->Range = r.ReadU8();
    p->IsHex = r.ReadU8() != 0;
    return p;
}

void TExtendetInfo::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::ExtendetInfo);
    WriteVersionedFixedString(w, w.StreamVersion, Name, ShortNameWidth);
    w.WriteU8(Value);
    w.WriteU8(Range);
    w.WriteU8(IsHex ? 1 : 0);
}

// A key without a line keeps its default, which is what WriteLines relies on when it leaves lines
// out. Numbers keep their low 8 bits, so 300 becomes 44.
std::unique_ptr<TExtendetInfo> TExtendetInfo::CreateFromLines(const TTextLines& lines, int& index)
{
    auto e = std::make_unique<TExtendetInfo>();
    for (const int n = static_cast<int>(lines.size()); index < n; ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
        if (ContainsText(l, "</ExtInfo>"))
            break;
        // Name is tested first, so a name that contains "Value=" is still read as a name.
        if (ContainsText(l, "Name="))
            e->Name = ReadTextAfterKey(l, "Name=");
        else if (ContainsText(l, "Value="))
            e->Value = static_cast<std::uint8_t>(ReadIntAfterKey(l, "Value=") & 0xFF);
        else if (ContainsText(l, "Range="))
            e->Range = static_cast<std::uint8_t>(ReadIntAfterKey(l, "Range=") & 0xFF);
        else if (ContainsText(l, "IsHex="))
            e->IsHex = ReadBoolAfterKey(l, "IsHex=");
    }
    return e;
}

void TExtendetInfo::WriteLines(TTextLines& lines, const std::string& indent) const
{
    const std::string in = indent + " ";
    lines.push_back(indent + "<ExtInfo>");
    // These tests must match the member defaults in the class, or a left-out line reads back as
    // another value.
    if (Name != "Info")
        lines.push_back(in + "Name=" + QuoteText(Name));
    if (Value != 0)
        lines.push_back(in + "Value=" + std::to_string(Value));
    if (Range != 1)
        lines.push_back(in + "Range=" + std::to_string(Range));
    if (!IsHex)
        lines.push_back(in + "IsHex=FALSE");
    lines.push_back(indent + "</ExtInfo>");
}

// One call touches one field, so decimal with range 5 takes two calls, 1 and 3.
void TExtendetInfo::SetKind(int kind)
{
    switch (kind) {
    case 0: IsHex = true; break;
    case 1: IsHex = false; break;
    case 2: Range = 1; break;
    case 3: Range = 5; break;
    default: break;
    }
}

std::unique_ptr<TExtendetInfoList> TExtendetInfoList::CreateCopy(const TExtendetInfoList& list)
{
    auto p = std::make_unique<TExtendetInfoList>();
    for (const auto& e : list)
        p->Add(e->CreateCopy());
    return p;
}

std::unique_ptr<TExtendetInfoList> TExtendetInfoList::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TExtendetInfoList>();
    // The header must be read first: it supplies the StoredCount that bounds the loop.
    p->ReadHeader(r);
    for (int i = 0; i < p->StoredCount; ++i) {
        r.Require(2 + 1 + 3); // tag, shortest name, three bytes
        p->Add(TExtendetInfo::CreateFromReader(r));
    }
    return p;
}

void TExtendetInfoList::Write(TWriter& w) const
{
    WriteItems(w);
}

// Adds to the items already in the list. The line "<ExtInfoList>" is passed over, as it does not
// contain "<ExtInfo>" with its closing bracket.
void TExtendetInfoList::ReadLines(const TTextLines& lines, int& index, const std::string& endTag)
{
    const int n = static_cast<int>(lines.size());
    for (; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (ContainsText(line, endTag.c_str()))
            return;
        if (!ContainsText(line, "<ExtInfo>"))
            continue;
        ++index;
        Add(TExtendetInfo::CreateFromLines(lines, index));
        // The lines ended inside a block: the item is kept and the index stays at n. Otherwise the
        // loop steps past "</ExtInfo>".
        if (index >= n)
            return;
    }
}

void TExtendetInfoList::WriteLines(TTextLines& lines, const std::string& indent) const
{
    lines.push_back(indent + "<ExtInfoList>");
    for (const auto& e : *this)
        e->WriteLines(lines, indent + " ");
    lines.push_back(indent + "</ExtInfoList>");
}

std::string TExtendetInfoList::HexText() const
{
    std::string s;
    for (const auto& e : *this) {
        // The blank goes before each value but the first: 240, 67, 16 give "F0 43 10".
        if (!s.empty())
            s += ' ';
        s += HexByte(e->Value);
    }
    return s;
}
