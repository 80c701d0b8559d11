/*
 * Reads, edits and writes templates of meta events, one per text line. Load checks a line with
 * metaTypeOfText and splitParams before it builds a TMetaEvent, whose constructor splits the same
 * text again to fill Params. Params is the source of truth: HexText and ParamText are derived from
 * it, so code that changes Params has to call BuildHexText afterwards. Save builds its lines from
 * Params too.
 */
#include "model/u_MetaLib.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"

std::unique_ptr<TMetaLibrary> MetaLibrary;

namespace {

// The type of a line: only digits, a leading sign and a decimal separator
// count. None when no digit is left or a separator is (no integer); 128 and
// above become 127, below 0 become 0.
std::optional<int> metaTypeOfText(const std::string& text)
{
    std::string digits;
    bool negative = false;
    for (const char c : text) {
        if (IsAsciiDigit(c))
            digits += c;
        else if (c == ',' || c == '.')
            return std::nullopt;
        else if (c == '-' && digits.empty())
            negative = true;
    }
    if (digits.empty())
        return std::nullopt;
    const std::size_t first = digits.find_first_not_of('0');
    // A minus sign before the digits or a text of zeros alone gives 0, so "-5" and "000" both end
    // here.
    if (negative || first == std::string::npos)
        return 0;
    digits.erase(0, first);
    // Leading zeros are gone, so more than three digits means at least 1000. Testing the length
    // first keeps std::stoi from seeing a number too large for int. "0128" becomes "128" and gives
    // 127.
    return digits.size() > 3 ? 127 : std::min(std::stoi(digits), 127);
}

// A parameter value: one or two hexadecimal digits (blanks around them
// allowed), or more digits whose value still fits a byte.
bool isHexByteText(const std::string& text)
{
    unsigned v = 0;
    int digits = 0;
    for (const char c : text) {
        if (c == ' ')
            continue;
        const int d = HexDigitValue(c);
        if (d < 0)
            return false;
        v = v * 16 + static_cast<unsigned>(d);
        // Checking after each digit keeps v from overflowing on long texts. "0FF" passes with 255,
        // while "100" fails at its third digit with 256.
        if (v > 0xFF)
            return false;
        ++digits;
    }
    return digits > 0;
}

// Takes a parameter text apart while it holds a "]": the text before the
// first "[" is the value, the text up to the next "]" the name; both are cut
// off with their bracket. take(value, name) returns false to stop.
template <typename Take>
bool splitParams(const std::string& paramText, Take take)
{
    std::string rest = paramText;
    while (rest.find(']') != std::string::npos) {
        const std::size_t open = rest.find('[');
        if (open == std::string::npos)
            break;
        const std::size_t close = rest.find(']', open);
        if (close == std::string::npos)
            break;
        if (!take(rest.substr(0, open), rest.substr(open + 1, close - open - 1)))
            return false;
        // Cutting off the finished parameter makes the loop advance: "FF[A]00[B]" gives FF with A,
        // then 00 with B. Text behind the last "]" is ignored.
        rest.erase(0, close + 1);
    }
    return true;
}

std::string paramTextOf(const TExtendetInfoList& params)
{
    std::string text;
    for (const auto& e : params)
        text += HexByte(e->Value) + "[" + e->Name + "]";
    return text;
}

} // namespace

TMetaEvent::TMetaEvent(std::string name, int type, const std::string& paramText) : Name(std::move(name))
{
    MetaType = static_cast<std::uint8_t>(std::clamp(type, 0, 127));
    ParseParams(paramText);
    BuildHexText();
}

std::unique_ptr<TMetaEvent> TMetaEvent::CreateCopy() const
{
    // The empty parameter text leaves Params empty, so the copies added below are the only ones.
    // The texts built by the constructor are therefore still empty and are built again at the end.
    auto p = std::make_unique<TMetaEvent>(Name, MetaType, std::string());
    for (const auto& e : Params) {
        auto c = std::make_unique<TExtendetInfo>();
        c->Name = e->Name;
        c->Value = e->Value;
        p->Params.Add(std::move(c));
    }
    p->BuildHexText();
    return p;
}

void TMetaEvent::ParseParams(const std::string& paramText)
{
    Params.ClearAndFree();
    (void)splitParams(paramText, [this](const std::string& value, const std::string& name) {
        Params.Add(std::make_unique<TExtendetInfo>(name, 1, true, value));
        return true;
    });
}

void TMetaEvent::BuildHexText()
{
    HexText = Params.HexText();
    ParamText = paramTextOf(Params);
}

std::vector<std::uint8_t> TMetaEvent::Bytes() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(Params.Count()));
    for (int i = 0; i < Params.Count(); ++i)
        bytes.push_back(Params[i]->Value);
    return bytes;
}

void TMetaEvent::SetType(int value)
{
    // The type byte is the second parameter. With fewer than three parameters MetaType stays
    // unchanged too, so the two cannot drift apart here.
    if (Params.Count() < 3)
        return;
    MetaType = static_cast<std::uint8_t>(std::clamp(value, 0, 127));
    Params[1]->Value = MetaType;
    BuildHexText();
}

int TMetaEvent::InsertParam(int index, std::unique_ptr<TExtendetInfo> param)
{
    if (Params.Count() == 0)
        return -1;
    // The position is also held to the end of the list. With five parameters, index 0 inserts at
    // 3, and index 9 at 5.
    const int at = std::min(std::max(index, 2) + 1, Params.Count());
    Params.Insert(at, std::move(param));
    BuildHexText();
    return at;
}

int TMetaEvent::DeleteParam(int index)
{
    if (Params.Count() <= 3)
        return -1;
    if (index <= 2)
        return index;
    if (index >= Params.Count())
        return -1;
    Params.DeleteAndFree(index);
    BuildHexText();
    // Count() is already one lower here. Of five parameters, deleting index 4 leaves four and
    // returns 3, while deleting index 3 returns 3, now the parameter that moved up.
    return index == Params.Count() ? index - 1 : index;
}

TMetaLibrary::TMetaLibrary(std::string path) : m_path(std::move(path)) { Load(); }

std::unique_ptr<TMetaLibrary> TMetaLibrary::CreateCopy() const
{
    auto p = std::make_unique<TMetaLibrary>();
    p->m_path = m_path;
    for (const auto& t : *this)
        p->Add(t->CreateCopy());
    return p;
}

void TMetaLibrary::Load()
{
    // The old templates go first, so a missing file or a read error leaves an empty library.
    ClearAndFree();
    m_badLines = 0;
    std::vector<std::string> lines;
    if (m_path.empty() || !LoadTextLines(m_path, lines))
        return;
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (line.empty() || eq == std::string::npos)
            continue;
        const std::string rest = line.substr(eq + 1);
        const std::size_t comma = rest.find(',');
        const std::optional<int> type = metaTypeOfText(rest.substr(0, comma));
        const std::string params = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        // This pass only tests the values and stores nothing; one bad value rejects the whole
        // line. Without it, ParseParams would quietly turn that value into 0.
        if (!type || !splitParams(params, [](const std::string& value, const std::string&) {
                return isHexByteText(value);
            })) {
            ++m_badLines;
            continue;
        }
        Add(std::make_unique<TMetaEvent>(line.substr(0, eq), *type, params));
    }
}

void TMetaLibrary::Save() const
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(Count()));
    for (const auto& t : *this)
        lines.push_back(t->Name + "=" + std::to_string(t->MetaType) + "," + paramTextOf(t->Params));
    SaveTextLines(m_path, lines);
}
