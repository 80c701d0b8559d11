#include "options/u_OptionsCommon.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "Zor_Lib/Zor_tool.h"

namespace {

// The value of the text's leading digits (with an optional sign); 0 for none.
long long leadingValue(const std::string& s)
{
    long long v = 0;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+')
        ++first;
    const auto r = std::from_chars(first, last, v);
    if (r.ec == std::errc::result_out_of_range)
        return (first != last && *first == '-') ? std::numeric_limits<long long>::min()
                                               : std::numeric_limits<long long>::max();
    return r.ec == std::errc() ? v : 0;
}

} // namespace

void ClampNumberEdit(std::string& text, int& caret, int min, int max)
{
    const int digits = static_cast<int>(std::to_string(max < 0 ? -static_cast<long long>(max) : max).size());
    const int keptCaret = caret;
    std::string cleaned;
    try {
        cleaned = NormalizeIntText(text);
    } catch (const std::exception&) {
        // A decimal separator: only the digits before it count.
        cleaned = text.substr(0, text.find_first_not_of("+-0123456789"));
    }
    long long v = leadingValue(cleaned);
    if (v > max || v < min) {
        v = leadingValue(cleaned.substr(0, static_cast<std::size_t>(digits)));
        if (v > max && digits > 1)
            v = leadingValue(cleaned.substr(0, static_cast<std::size_t>(digits - 1)));
        if (v > max)
            v = max;
        else if (v < min)
            v = min;
    }
    text = std::to_string(v);
    caret = std::clamp(keptCaret, 0, static_cast<int>(text.size()));
}

namespace {
struct TOptionsPaperFormat {
    const char* Name;
    const char* Width;
    const char* Height;
};
// A3 is kept at 422.0 mm and Legal at 355.7 mm as the designs give them
// (deliberately, although the standards say 420.0 and 355.6): layouts saved
// with these sizes keep matching their format.
constexpr std::array<TOptionsPaperFormat, PaperFormatCount> OptionsPaperFormats{{
    {"...", "", ""},
    {"A3", "297.0", "422.0"},
    {"A4", "210.0", "297.0"},
    {"A5", "148.0", "210.0"},
    {"Letter", "215.9", "279.4"},
    {"Legal", "215.9", "355.7"},
}};
} // namespace

std::string PaperFormatName(int index)
{
    return index >= 0 && index < PaperFormatCount ? OptionsPaperFormats[static_cast<std::size_t>(index)].Name
                                                  : std::string();
}

bool PaperFormatMm(int index, std::string& width, std::string& height)
{
    if (index < 1 || index >= PaperFormatCount)
        return false;
    width = OptionsPaperFormats[static_cast<std::size_t>(index)].Width;
    height = OptionsPaperFormats[static_cast<std::size_t>(index)].Height;
    return true;
}
