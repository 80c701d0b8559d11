/*
 * Converts between UTF-8 text and the 8-bit codes that event texts carry after an "@", and keeps
 * such texts in copyable tick events. The helpers at the top make one character count as one code,
 * however many bytes it takes. MakeFontCodedText and DecodeTextCode are the two sides of the "@F"
 * form and must change together, as must TextToHashCodes and HashCodesToText. TStrCounter sorts
 * its text by the marker found in it, and UpdateMacro uses that result to build or drop the macro.
 */
#include "model/u_StrCounter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Zor_Lib/Zor_FILE.h"

namespace {

// The 8-bit code of one UTF-8 character (its Windows-1252 value).
std::uint8_t codeOf(std::string_view ch)
{
    // A single byte is its own code. A longer character goes through the ANSI conversion, and "?"
    // stands in when that does not give exactly one byte.
    if (ch.size() == 1)
        return static_cast<std::uint8_t>(ch[0]);
    const std::string a = Utf8ToAnsi(std::string(ch));
    return a.size() == 1 ? static_cast<std::uint8_t>(a[0]) : static_cast<std::uint8_t>('?');
}

// The UTF-8 character of an 8-bit code.
std::string charOf(std::uint8_t code)
{
    // Codes below 0x80 are the same single byte in UTF-8; the others need more than one byte and
    // must be converted.
    if (code < 0x80)
        return std::string(1, static_cast<char>(code));
    return AnsiToUtf8(std::string(1, static_cast<char>(code)));
}

// The characters of a UTF-8 text, each as its 8-bit code.
std::vector<std::uint8_t> codesOf(std::string_view text)
{
    std::vector<std::uint8_t> codes;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8CharLength(text, i);
        codes.push_back(codeOf(text.substr(i, n)));
        i += n;
    }
    return codes;
}

// The position of the first "@" when it is the next-to-last character.
std::size_t suffixAt(std::string_view text)
{
    const std::size_t p = text.find('@');
    if (p == std::string_view::npos || p + 1 >= text.size())
        return std::string_view::npos;
    // The length is measured in bytes of one whole character, so "La@é" qualifies: the sign is at
    // 2, the character takes 2 bytes, and 2 + 1 + 2 is the text size of 5.
    const std::size_t n = Utf8CharLength(text, p + 1);
    return p + 1 + n == text.size() ? p : std::string_view::npos;
}

// Codes are stored one higher than their value, so 0 is never written: 0 becomes 1, 254 and 300
// both become 255, and -3 becomes 1. DecodeTextCode takes the 1 off again.
std::uint8_t clampCode(long v) { return static_cast<std::uint8_t>(std::clamp<long>(v, 0, 254) + 1); }

} // namespace

std::uint8_t CutSuffixCode(std::string& text, bool remove)
{
    const std::size_t p = suffixAt(text);
    if (p == std::string::npos)
        return 1;
    // The code must be taken before the erase, which removes the character it is read from.
    // Without a suffix the result is 1, where ExtractSuffixCode gives 0.
    const std::uint8_t code = codeOf(std::string_view(text).substr(p + 1));
    if (remove)
        text.erase(p);
    return code;
}

// Without an "@" find returns npos, and substr then yields the whole text.
std::string StripAtSuffix(std::string_view text) { return std::string(text.substr(0, text.find('@'))); }

bool HasAtSign(std::string_view text) { return text.find('@') != std::string_view::npos; }

std::string ChordSignsToText(std::string_view text)
{
    std::string s(text);
    // Replacing single bytes cannot damage UTF-8, since longer characters hold no bytes below
    // 0x80. "B%" becomes "Bb" and "F$" becomes "F#".
    for (char& ch : s) {
        if (ch == '%')
            ch = 'b';
        else if (ch == '$')
            ch = '#';
    }
    return s;
}

std::string TextToHashCodes(std::string_view text, std::string_view prefix)
{
    std::string s(prefix);
    // With an empty prefix "AB" becomes "#65#66".
    for (std::uint8_t code : codesOf(text)) {
        s += '#';
        s += std::to_string(code);
    }
    return s;
}

std::string HashCodesToText(std::string_view text, std::string_view prefix)
{
    if (!prefix.empty() && text.substr(0, prefix.size()) == prefix)
        text.remove_prefix(prefix.size());
    if (text.empty() || text[0] != '#')
        return {};
    std::string out;
    std::size_t i = 1;
    // For "#65#66" the pieces are "65" and "66", giving "AB". A piece that is empty, not wholly a
    // number or outside 0..255 is skipped without ending the loop.
    while (i <= text.size()) {
        std::size_t j = text.find('#', i);
        if (j == std::string_view::npos)
            j = text.size();
        const std::string_view part = text.substr(i, j - i);
        int v = -1;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        if (ec == std::errc{} && ptr == part.data() + part.size() && v >= 0 && v <= 255)
            out += charOf(static_cast<std::uint8_t>(v));
        i = j + 1;
    }
    return out;
}

std::string MakeFontCodedText(std::string_view text, int alignment, bool bold, bool italic, bool underlined,
                              bool framed, double size, std::string_view fontName)
{
    // Bold and underlined give 2 + 8 = 10, stored as code 11; the decoder gets 10 back and tests
    // the same bits.
    const int style = (bold ? 2 : 0) | (italic ? 4 : 0) | (underlined ? 8 : 0) | (framed ? 16 : 0);
    std::string s(text);
    s += "@F";
    s += charOf(clampCode(alignment));
    s += charOf(1);
    s += charOf(clampCode(style));
    // The rounding is done by nearbyint, which in the default mode takes halves to the even
    // number: 10.5 gives 10 and 11.5 gives 12. lround then only converts to an integer.
    s += charOf(clampCode(std::lround(std::nearbyint(size))));
    s += fontName;
    return s;
}

TDecodedText DecodeTextCode(std::string_view text)
{
    TDecodedText d;
    d.Text = std::string(text);
    // The marker and its four codes make at least 6 characters, so a shorter text cannot hold
    // them. The count is in characters because a code can take several bytes.
    if (codesOf(text).size() <= 5)
        return d;
    const std::size_t at = text.find("@F");
    if (at == std::string_view::npos)
        return d;
    std::string_view rest = text.substr(at + 2);
    std::uint8_t v[4];
    for (std::uint8_t& code : v) {
        // When the text ends before the fourth code, the result keeps the full text and is not
        // marked as decoded.
        if (rest.empty())
            return d;
        const std::size_t n = Utf8CharLength(rest, 0);
        code = codeOf(rest.substr(0, n));
        rest.remove_prefix(n);
    }
    d.Text = StripAtSuffix(text);
    d.Decoded = true;
    d.Alignment = v[0] - 1;
    d.Code = v[1] - 1;
    const int style = v[2] - 1;
    d.Bold = (style & 2) != 0;
    d.Italic = (style & 4) != 0;
    d.Underlined = (style & 8) != 0;
    d.Framed = (style & 16) != 0;
    d.Size = v[3] - 1;
    // What follows the four codes is the font name, which may be empty.
    d.FontName = std::string(rest);
    return d;
}

bool ParseMeterText(std::string_view text, std::string_view prefix, std::uint8_t& numerator,
                    std::uint8_t& denominator)
{
    const std::size_t p = text.find(prefix);
    // A missing or empty prefix is not an error but means 4/4. False is returned only when the
    // prefix is there and no valid meter follows it.
    if (prefix.empty() || p == std::string_view::npos) {
        numerator = 4;
        denominator = 4;
        return true;
    }
    const std::string_view rest = text.substr(p + prefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return false;
    auto number = [](std::string_view s, int& v) {
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        // The whole piece must be a number, so "4x" fails while " 4 " passes. The range 1..255
        // lets the casts below keep the value.
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return !s.empty() && ec == std::errc{} && ptr == s.data() + s.size() && v >= 1 && v <= 255;
    };
    int n = 0, d = 0;
    // Both numbers are checked before either output is written, so a failure leaves the caller's
    // values alone.
    if (!number(rest.substr(0, slash), n) || !number(rest.substr(slash + 1), d))
        return false;
    numerator = static_cast<std::uint8_t>(n);
    denominator = static_cast<std::uint8_t>(d);
    return true;
}

std::string MeterText(std::uint16_t meter)
{
    // The numerator is the low byte and the denominator the high byte: 0x0403 gives "3/4".
    return std::to_string(meter & 0xFF) + "/" + std::to_string(meter >> 8);
}

// ---------------------------------------------------------------- event

TStrCounter::TStrCounter(std::int32_t tick, std::string text, std::int32_t pos, std::int32_t xDelta_,
                         std::uint8_t pressChg)
    : TCounter(tick)
    , Text(std::move(text))
    , Pos(pos)
    , xDelta(xDelta_)
    , PressChg(pressChg)
{
}

// Each field is copied by hand, so a new one must be added here or copies lose it. Attributes and
// Macro are duplicated through their own CreateCopy, and only when the source has them.
TStrCounter::TStrCounter(const TStrCounter& other)
    : TCounter(other)
    , Text(other.Text)
    , Pos(other.Pos)
    , xDelta(other.xDelta)
    , PressChg(other.PressChg)
    , yDelta(other.yDelta)
    , Code(other.Code)
{
    if (other.Attributes)
        Attributes = TAttributeList::CreateCopy(other.Attributes.get());
    if (other.Macro)
        Macro = TMacroObject::CreateCopy(*other.Macro);
}

std::unique_ptr<TStrCounter> TStrCounter::CreateCopy(const TStrCounter& source)
{
    return std::make_unique<TStrCounter>(source);
}

int TStrCounter::GetKind() const
{
    // Most texts hold no "@" at all: one search decides them.
    if (Text.find('@') == std::string::npos)
        return 48;
    // "@F" is tested first, so a text holding both markers counts as 108 and UpdateMacro gives it
    // no macro.
    if (Text.find("@F") != std::string::npos)
        return 108;
    if (Text.find("@[m") != std::string::npos)
        return 241;
    return 48;
}

std::uint8_t TStrCounter::ExtractSuffixCode()
{
    const std::size_t p = suffixAt(Text);
    // The code is stored in the event and the text keeps its suffix, unlike CutSuffixCode with
    // remove set.
    Code = p == std::string::npos ? 0 : codeOf(std::string_view(Text).substr(p + 1));
    return static_cast<std::uint8_t>(Code);
}

std::string TStrCounter::GetCodeHashText() const
{
    const std::size_t p = Text.find('@');
    // Everything after the first "@" is converted, not just a single suffix character: "x@AB"
    // gives "#65#66".
    return p == std::string::npos ? std::string{} : TextToHashCodes(std::string_view(Text).substr(p + 1), "");
}

bool TStrCounter::GetPositionDeltas(std::int32_t part, std::int32_t& dx, std::int32_t& dy) const
{
    if (!Attributes)
        return false;
    const TMainAttribut* a = Attributes->FindAttribut(part, true, attr::Position);
    // An offset of 0 in both directions counts as none, and dx and dy are then left unchanged.
    if (!a || (a->DeltaX == 0 && a->DeltaY == 0))
        return false;
    dx = a->DeltaX;
    dy = a->DeltaY;
    return true;
}

void TStrCounter::UpdateMacro()
{
    // The macro is derived from the current text, so this has to run again after the text changes.
    if (GetKind() == 241)
        Macro = TMacroObject::CreateFromCompactText(Text);
    else
        Macro.reset();
}
