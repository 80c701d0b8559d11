#include "model/u_TrackHeader.h"

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"

std::array<RTabArray, TabPresetCount>& TabPresets()
{
    static std::array<RTabArray, TabPresetCount> presets;
    return presets;
}

int FindTabPreset(const TTabArray& tab)
{
    const auto& presets = TabPresets();
    for (int i = 0; i < TabPresetCount; ++i) {
        const TTabArray& p = presets[static_cast<std::size_t>(i)].Tab;
        if (p[0] != tab[0])
            continue;
        bool same = true;
        for (int s = 1; s <= tab[0] && s <= MaxTabStrings; ++s)
            same = same && p[static_cast<std::size_t>(s)] == tab[static_cast<std::size_t>(s)];
        if (same)
            return i;
    }
    return NoTabPreset;
}

bool SameTabArray(const TTabArray& a, const TTabArray& b) { return a == b; }

void ParseTabArray(std::string_view line, std::string_view key, TTabArray& tab)
{
    tab = DefaultTabArray;
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos)
        return;
    std::string rest(line.substr(at + key.size()));
    for (std::size_t i = 0; i < tab.size() && !TrimBlanks(rest).empty(); ++i) {
        const std::int32_t v = TextToInt(TrimBlanks(CutToken(rest, ",")));
        if (v < 0 || v > 255)
            throw EConvertError("Tuning value " + std::to_string(v) + " is out of range");
        tab[i] = static_cast<std::uint8_t>(v);
    }
    if (tab[0] > MaxTabStrings)
        tab[0] = MaxTabStrings;
}

std::string TabArrayText(const TTabArray& tab)
{
    std::string s;
    for (std::size_t i = 0; i < tab.size(); ++i) {
        if (i)
            s += ',';
        s += std::to_string(tab[i]);
    }
    return s;
}
