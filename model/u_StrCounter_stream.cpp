// Binary record and tagged text form of a text event.

#include "model/u_StrCounter.h"

#include <algorithm>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"

namespace {

// Digits and a leading sign of a text; anything else is dropped, and an
// empty result reads 0.
std::int32_t digitsValue(std::string_view s)
{
    std::string d;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((s[i] >= '0' && s[i] <= '9') || (s[i] == '-' && d.empty()))
            d += s[i];
    if (d.empty() || d == "-")
        return 0;
    return TextToInt(d);
}

std::string valueAfter(const std::string& line, std::string_view key)
{
    return TrimBlanks(std::string_view(line).substr(FindKeyInLine(line, key) + key.size()));
}

} // namespace

std::unique_ptr<TStrCounter> TStrCounter::CreateFromReader(TReader& r, bool lineCode)
{
    auto e = std::make_unique<TStrCounter>();
    (void)r.ReadU16(); // record tag 206
    e->Tick = r.ReadI32();
    e->Text = ReadVersionedString(r, LoadedStringForm(r));
    const int v = r.LoadedObjectVersions[ovi::StrCounter];
    if (v > 0)
        e->Pos = ReadIntOfSize(r);
    if (v > 1) {
        e->xDelta = ReadIntOfSize(r);
        e->PressChg = r.ReadU8();
        if (r.ReadU16() == 1)
            e->Attributes = TAttributeList::CreateFromReader(r);
    }
    e->UpdateMacro();
    if (!lineCode)
        return e;
    // The line code travels as "@" and one character at the end.
    const std::size_t before = e->Text.size();
    const std::uint8_t code = CutSuffixCode(e->Text, true);
    e->Code = e->Text.size() != before ? code : 0;
    return e;
}

void TStrCounter::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::StrCounter);
    w.WriteI32(Tick);
    std::string text = Text;
    if (Code != 0) {
        text += '@';
        text += AnsiToUtf8(std::string(1, static_cast<char>(Code & 0xFF)));
    }
    WriteVersionedString(w, w.StreamVersion, text);
    const int v = w.CurrentObjectVersions[ovi::StrCounter];
    if (v > 0)
        WriteVersionedInt(w, Pos);
    if (v > 1) {
        WriteVersionedInt(w, xDelta);
        w.WriteU8(PressChg);
        w.WriteU16(Attributes ? 1 : 0);
        if (Attributes)
            Attributes->WriteToWriter(w);
    }
}

void TStrCounter::WriteToText(std::vector<std::string>& lines, const std::string& indent, bool split) const
{
    std::string_view main = Text;
    std::string data;
    const std::size_t at = Text.find('@');
    const int kind = at == std::string::npos ? 48 : GetKind(); // no "@": a plain text
    if (at != std::string::npos && (split || kind == 108)) {
        main = main.substr(0, at);
        data = TextToHashCodes(std::string_view(Text).substr(at + 1), "");
    } else if (!split && Text == "\r" && kind != 241) {
        main = {};
        data = "#13";
    }
    // A main text holding a line break or NUL would split the line, and an
    // empty main text would lose the "@" of its code: the whole text then
    // goes into the data part, which the readers take as the text.
    const bool breaks = std::any_of(main.begin(), main.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 32 && b != 9;
    });
    if (breaks || (main.empty() && !data.empty() && Text != "\r")) {
        main = {};
        data = TextToHashCodes(Text, "");
    }
    const bool block = !data.empty() || Pos != 0 || xDelta != 0 || yDelta != 0 || PressChg != 0 || Attributes;
    // The one-line form, built in one piece (the common case of a long list).
    std::string msg;
    msg.reserve(indent.size() + main.size() + 32);
    if (!block)
        msg += indent;
    msg += "<StrMsg=";
    AppendInt(msg, Tick);
    msg += ',';
    if (Code != 0) {
        AppendInt(msg, Code);
        msg += ',';
    }
    msg += '\'';
    msg += main;
    msg += "'/>";
    if (!block) {
        lines.push_back(std::move(msg));
        return;
    }
    lines.push_back(indent + "<StrMsg>");
    lines.push_back(indent + " " + msg);
    if (!data.empty())
        lines.push_back(indent + "  data=" + QuoteText(data));
    if (Pos != 0)
        AddKeyValueLine(lines, indent, " Pos=", Pos);
    if (xDelta != 0)
        AddKeyValueLine(lines, indent, "  xDelta=", xDelta);
    if (yDelta != 0)
        AddKeyValueLine(lines, indent, "  yDelta=", yDelta);
    if (PressChg != 0)
        lines.push_back(indent + "  PressChg=TRUE");
    if (Attributes)
        Attributes->WriteToText(lines, indent);
    lines.push_back(indent + "</StrMsg>");
}

void TStrCounter::parseStrMsgLine(std::string_view rest)
{
    const std::size_t comma = rest.find(',');
    Tick = digitsValue(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    // A line code stands before the quoted text; a text that itself holds
    // ",'" is not taken for one.
    if (!rest.empty() && rest[0] != '\'' && rest.find(",'") != std::string_view::npos) {
        const std::size_t c = rest.find(',');
        Code = digitsValue(rest.substr(0, c)) & 0xFF;
        rest = rest.substr(c + 1);
    }
    if (rest.size() > 3)
        rest.remove_suffix(2);
    Text = rest.size() >= 2 ? std::string(rest.substr(1, rest.size() - 2)) : std::string{};
}

void TStrCounter::ReadOneLineForm(std::string_view afterTag)
{
    Code = 0;
    parseStrMsgLine(afterTag);
    UpdateMacro();
}

void TStrCounter::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endMarker,
                               bool replace)
{
    Code = 0;
    const int n = static_cast<int>(lines.size());
    if (index < 0 || index >= n)
        return;
    if (endMarker == "/>") {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        ReadOneLineForm(std::string_view(line).substr(line.find("<StrMsg=") + 8));
        return;
    }
    std::string data;
    bool hasData = false;
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (ContainsText(line, endMarker))
            break;
        if (ContainsText(line, "<StrMsg=")) {
            parseStrMsgLine(std::string_view(line).substr(line.find("<StrMsg=") + 8));
        } else if (ContainsText(line, " data=")) {
            data = StripFirstAndLastChar(valueAfter(line, " data="));
            hasData = true;
        } else if (ContainsText(line, " xDelta=")) {
            xDelta = TextToInt(valueAfter(line, " xDelta="));
        } else if (ContainsText(line, " yDelta=")) {
            yDelta = TextToInt(valueAfter(line, " yDelta="));
        } else if (ContainsText(line, " Pos=")) {
            Pos = TextToInt(valueAfter(line, " Pos="));
        } else if (ContainsText(line, " PressChg=")) {
            PressChg = ReadBoolAfterKey(line, " PressChg=") ? 1 : 0;
        } else if (ContainsText(line, " <Attr>")) {
            if (!Attributes)
                Attributes = std::make_unique<TAttributeList>();
            Attributes->ReadFromText(lines, index, " </Attr>");
        }
    }
    if (hasData && !data.empty()) {
        const std::string decoded = HashCodesToText(data, "");
        // With the replace flag the data part is the whole text when the
        // main text is empty (a text of line breaks, or one starting with its
        // code); a main text stays in front of its code.
        Text = replace && Text.empty() ? decoded : Text + "@" + decoded;
    }
    UpdateMacro();
}
