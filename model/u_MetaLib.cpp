#include "model/u_MetaLib.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "Zor_Lib/Zor_FILE.h"

std::unique_ptr<TMetaLibrary> MetaLibrary;

namespace {

// The integer of a type text: only digits and a sign are kept.
int metaTypeOfText(const std::string& text)
{
    std::string digits;
    for (const char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && digits.empty()))
            digits += c;
    if (digits.empty() || digits == "-")
        return 0;
    if (digits.size() > 6)
        return digits[0] == '-' ? 0 : 127;
    return std::stoi(digits);
}

} // namespace

TMetaEvent::TMetaEvent(std::string name, int type, const std::string& paramText) : Name(std::move(name))
{
    MetaType = static_cast<std::uint8_t>(std::clamp(type, 0, 127));
    ParseParams(paramText);
    BuildHexText();
}

void TMetaEvent::ParseParams(const std::string& paramText)
{
    Params.ClearAndFree();
    std::string rest = paramText;
    while (rest.find(']') != std::string::npos) {
        const std::size_t open = rest.find('[');
        if (open == std::string::npos)
            break;
        const std::size_t close = rest.find(']', open);
        if (close == std::string::npos)
            break;
        Params.Add(std::make_unique<TExtendetInfo>(rest.substr(open + 1, close - open - 1), 1, true,
                                                   rest.substr(0, open)));
        rest.erase(0, close + 1);
    }
}

void TMetaEvent::BuildHexText()
{
    HexText = Params.HexText();
    ParamText.clear();
    for (int i = 0; i < Params.Count(); ++i)
        ParamText += HexByte(Params[i]->Value) + "[" + Params[i]->Name + "]";
}

std::vector<std::uint8_t> TMetaEvent::Bytes() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(Params.Count()));
    for (int i = 0; i < Params.Count(); ++i)
        bytes.push_back(Params[i]->Value);
    return bytes;
}

TMetaLibrary::TMetaLibrary(std::string path) : m_path(std::move(path)) { Load(); }

void TMetaLibrary::Load()
{
    ClearAndFree();
    std::vector<std::string> lines;
    if (m_path.empty() || !LoadTextLines(m_path, lines))
        return;
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (line.empty() || eq == std::string::npos)
            continue;
        const std::string rest = line.substr(eq + 1);
        const std::size_t comma = rest.find(',');
        const std::string type = rest.substr(0, comma);
        const std::string params = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        Add(std::make_unique<TMetaEvent>(line.substr(0, eq), metaTypeOfText(type), params));
    }
}
