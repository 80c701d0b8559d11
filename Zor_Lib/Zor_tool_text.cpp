// Number texts, other text operations and bits of unit Zor_tool.
#include "Zor_Lib/Zor_tool.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "Zor_Lib/zor_Strings.h"

namespace {

// Shared by the number functions below: CleanRealText writes it, and FormatRealText and
// NormalizeIntText look for it. It is a plain global without a lock.
char g_decimalSeparator = '.';

std::function<void()>& beepHook()
{
    // Created on the first call, so the hook can also be set while other static objects are being
    // initialised.
    static std::function<void()> hook;
    return hook;
}


struct ColorName {
    const char* name;
    // Red is in the low byte and blue in the third: clRed is 0x0000FF and clBlue 0xFF0000.
    std::uint32_t value;
};

// Plain colours, the two special constants and the system colours (index
// of the system colour table with the top bit set). Writing takes the first
// name of a value; clLtGray and clDkGray are read only.
constexpr ColorName kColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
    {"clHotLight", 0x8000001A},
    {"clGradientActiveCaption", 0x8000001B},
    {"clGradientInactiveCaption", 0x8000001C},
    {"clMenuHighlight", 0x8000001D},
    {"clMenuBar", 0x8000001E},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
};

} // namespace

// ------------------------------------------------ colour texts

std::string ColorToText(std::int32_t color)
{
    // Compared as unsigned, because system colours have the top bit set and are negative as int32.
    const auto v = static_cast<std::uint32_t>(color);
    for (const ColorName& c : kColorNames)
        if (c.value == v)
            return c.name;
    char buf[16];
    // A value without a name gets a form that TextToColor reads back: 0x123456 becomes
    // "$00123456".
    std::snprintf(buf, sizeof buf, "$%08X", v);
    return buf;
}

// Accepts a colour name in any case, "$" with hexadecimal digits, or a decimal number. On false,
// color keeps its old value.
bool TextToColor(const std::string& text, std::int32_t& color)
{
    if (text.empty() || text.size() > 255)
        return false;
    for (const ColorName& c : kColorNames)
        if (AsciiUpperCase(text) == AsciiUpperCase(c.name)) {
            color = static_cast<std::int32_t>(c.value);
            return true;
        }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text[0] == '$') {
        // Up to eight hexadecimal digits; the 32 bits are taken as they stand.
        if (text.size() < 2 || text.size() > 9)
            return false;
        // Parsed as unsigned, because "$80000005" would be out of range for a signed 32-bit
        // number.
        std::uint32_t v = 0;
        auto [p, ec] = std::from_chars(first + 1, last, v, 16);
        if (ec != std::errc{} || p != last)
            return false;
        color = static_cast<std::int32_t>(v);
        return true;
    }
    // from_chars doesn't accept a leading plus, so it is stepped over here.
    if (text[0] == '+')
        ++first;
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(first, last, v, 10);
    // The whole text must be used up, so "12x" is refused, as are a plus sign alone and numbers
    // beyond 32 bits.
    if (ec != std::errc{} || p != last || first == last)
        return false;
    color = v;
    return true;
}

// ------------------------------------------------ number texts

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char DecimalSeparator() { return g_decimalSeparator; }
void SetDecimalSeparator(char c) { g_decimalSeparator = c; }
// An empty function switches the sound off again, since Beep tests the hook before calling it.
void SetBeepHook(std::function<void()> hook) { beepHook() = std::move(hook); }
bool HasBeepHook() { return static_cast<bool>(beepHook()); }

void Beep()
{
    if (beepHook())
        beepHook()();
}

// A minus counts only as the very first character: "-1a2" gives "-12", but " -5" gives "5". Text
// without digits gives "0".
std::string KeepDigitsAndSign(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsAsciiDigit(text[i]) || (i == 0 && text[i] == '-'))
            out += text[i];
    return out.empty() || out == "-" ? "0" : out;
}

// Keeps digits, a leading minus and the first comma or point, which becomes the current decimal
// separator. Later separators are dropped while their digits stay: with '.' set, "1,5.2x" gives
// "1.52".
std::string CleanRealText(std::string_view text)
{
    std::string out;
    bool separator = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (IsAsciiDigit(ch))
            out += ch;
        else if (ch == ',' || ch == '.') {
            if (!separator)
                out += g_decimalSeparator;
            separator = true;
        } else if (ch == '-' && i == 0)
            out += ch;
    }
    if (out.empty())
        return "0";
    // One leading zero goes when a digit follows it, so "05" becomes "5" while "0.5" stays.
    if (out.size() >= 2 && out[0] == '0' && IsAsciiDigit(out[1]))
        out.erase(0, 1);
    return out;
}

// Unlike CleanRealText, this replaces every comma and point and keeps all other characters.
std::string NormalizeDecimalSeparator(const std::string& text)
{
    std::string out = text;
    for (char& ch : out)
        if (ch == ',' || ch == '.')
            ch = g_decimalSeparator;
    return out;
}

std::string NormalizeIntText(const std::string& text)
{
    std::string t = CleanRealText(text);
    // A separator left after cleaning means a fraction, which is refused rather than cut off.
    if (t.find(g_decimalSeparator) != std::string::npos)
        throw EConvertError("'" + t + "' is not a valid integer value");
    // Going through the number puts the text into its plain form and lets TextToInt judge the
    // value.
    return std::to_string(TextToInt(t));
}

// def is returned for values outside 0 to 255 and for numbers TextToInt refuses. Text without
// digits becomes "0" in KeepDigitsAndSign and so gives 0, not def.
int StrToByteDef(const std::string& text, int def)
{
    try {
        std::int32_t v = TextToInt(KeepDigitsAndSign(text));
        return v >= 0 && v <= 255 ? v : def;
    } catch (const EConvertError&) {
        return def;
    }
}

// Without isReal the cleaned text is returned as it is, and decimals has no effect.
std::string FormatRealText(const std::string& text, int decimals, bool isReal)
{
    std::string clean = CleanRealText(text);
    if (!isReal)
        return clean;
    // The conversion is done with a point, whatever separator is set, and the separator is put
    // back afterwards.
    for (char& ch : clean)
        if (ch == g_decimalSeparator)
            ch = '.';
    std::string out = RealToFixedText(TextToReal(clean), decimals);
    for (char& ch : out)
        if (ch == '.')
            ch = g_decimalSeparator;
    return out;
}

// Adds step to the number in text and lifts it to minimum if it is too small. Text that
// NormalizeIntText can't turn into an integer raises EConvertError.
int StepEditValue(const std::string& text, int minimum, int maximum, int position, int step)
{
    // The sum is formed in 64 bits, because a value near the int limit plus step could overflow.
    long long v = static_cast<long long>(TextToInt(NormalizeIntText(text))) + step;
    if (v < minimum)
        v = minimum;
    if (v <= maximum)
        return static_cast<int>(v);
    // Above the maximum: the last keystroke is taken back.
    std::string clean = CleanRealText(text);
    Beep();
    // With a single character there is nothing left to take back to, so the maximum is used.
    if (clean.size() <= 1)
        return maximum;
    // position is an index into the cleaned text; outside it, the last character is removed. With
    // maximum 127, text "152", step 0 and position 1, the '5' goes and the result is 12.
    std::size_t at = position >= 0 && static_cast<std::size_t>(position) < clean.size()
                         ? static_cast<std::size_t>(position)
                         : clean.size() - 1;
    clean.erase(at, 1);
    return TextToInt(NormalizeIntText(clean));
}

std::string IntToGroupedText(std::int32_t value)
{
    // Widened to 64 bits so that the smallest int32 can be negated without overflow.
    long long v = value;
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A mark goes wherever the number of digits still to come is a multiple of three: 1234567
        // has six left at index 1 and three at index 4, giving 1'234'567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '\'';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// Writes minutes, seconds and milliseconds, with a space at the end: 61005 gives "01:01:005 ".
// Minutes aren't carried into hours, so one hour reads "60:00:000 ".
std::string MsToTimeText(std::int64_t milliseconds)
{
    bool negative = milliseconds < 0;
    // The subtraction is unsigned, so even the smallest int64 gets its correct magnitude; negating
    // it as a signed value would overflow.
    unsigned long long ms = negative ? 0ULL - static_cast<unsigned long long>(milliseconds)
                                     : static_cast<unsigned long long>(milliseconds);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%02llu:%02llu:%03llu ", negative ? "-" : "", ms / 60000, (ms / 1000) % 60,
                  ms % 1000);
    return buf;
}

// Drops a minus as well and may return an empty text, unlike KeepDigitsAndSign.
std::string KeepDigits(const std::string& text)
{
    std::string out;
    for (char ch : text)
        if (IsAsciiDigit(ch))
            out += ch;
    return out;
}

std::string RemoveSpaces(const std::string& text)
{
    std::string out;
    for (char ch : text)
        if (ch != ' ')
            out += ch;
    return out;
}

// Reads the form that BytesToHexText writes, where a space closes every pair: "0A FF " gives 10
// and 255. Text after the last space isn't converted.
std::vector<std::uint8_t> HexTextToBytes(const std::string& text)
{
    std::vector<std::uint8_t> out;
    std::string rest = text;
    while (rest.find(' ') != std::string::npos) {
        int hi = rest.size() >= 2 ? HexDigitValue(rest[0]) : -1;
        int lo = rest.size() >= 2 ? HexDigitValue(rest[1]) : -1;
        // Fewer than two characters or a wrong digit raise an error, and the bytes read so far are
        // lost with it.
        if (hi < 0 || lo < 0)
            throw EConvertError("'" + rest.substr(0, 2) + "' is not a valid hexadecimal byte");
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        rest.erase(0, 3);
    }
    return out;
}

std::string BytesToHexText(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    // Room for two digits, the space and the terminating zero.
    char buf[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}

double TanDeg(double degrees) { return std::tan(degrees * std::numbers::pi / 180.0); }

// ------------------------------------------------ other text operations

std::string CutTokenAtString(std::string& text, const std::string& separator)
{
    std::size_t p = separator.empty() ? std::string::npos : text.find(separator);
    if (p == std::string::npos)
        return {};
    std::string head = text.substr(0, p);
    text.erase(0, p + separator.size());
    return head;
}

std::string CutTokenAtChar2(std::string& text, char c) { return CutTokenAtString(text, std::string(1, c)); }

// Trims spaces only, not tabs or line ends. The result points into the caller's text and is valid
// only as long as that text is; TrimBlanks returns a copy instead.
std::string_view TrimBlanksView(std::string_view text)
{
    const std::size_t a = text.find_first_not_of(' ');
    if (a == std::string_view::npos)
        return {};
    const std::size_t b = text.find_last_not_of(' ');
    return text.substr(a, b - a + 1);
}

std::string TrimBlanks(std::string_view text) { return std::string(TrimBlanksView(text)); }

// Takes the first occurrence of key anywhere in the line and returns the trimmed rest. value is
// left alone when key is missing, so a caller can preset a default.
bool ValueAfterKey(const std::string& line, std::string_view key, std::string& value)
{
    const std::size_t p = line.find(key);
    if (p == std::string::npos)
        return false;
    value = TrimBlanks(std::string_view(line).substr(p + key.size()));
    return true;
}

// Tries the name itself, then name-1, name-2 and so on. The loop has no upper limit, so taken must
// answer false at some point.
std::string FirstFreeName(const std::string& name, const std::function<bool(const std::string&)>& taken)
{
    if (!taken(name))
        return name;
    for (int n = 1;; ++n) {
        std::string c = name + "-" + std::to_string(n);
        if (!taken(c))
            return c;
    }
}

std::string RemoveFirst(const std::string& text, const std::string& part)
{
    std::string out = text;
    // An empty part would be found at position 0, so it is treated as not found.
    std::size_t p = part.empty() ? std::string::npos : out.find(part);
    if (p != std::string::npos)
        out.erase(p, part.size());
    return out;
}

// Copies up to count characters from index first and ends them with a zero. A start outside the
// text or a count of zero or less gives an empty string; a null buffer or zero capacity is left
// untouched.
void CopyToBuffer(const std::string& text, int first, int count, char* buffer, std::size_t capacity)
{
    if (!buffer || capacity == 0)
        return;
    std::size_t n = 0;
    if (first >= 0 && count > 0 && static_cast<std::size_t>(first) < text.size()) {
        // One place is kept for the terminating zero: "abcdef" from 2 with count 10 and capacity 4
        // gives min(10, 4, 3) = 3 characters, "cde".
        n = std::min({static_cast<std::size_t>(count), text.size() - static_cast<std::size_t>(first), capacity - 1});
        text.copy(buffer, n, static_cast<std::size_t>(first));
    }
    buffer[n] = '\0';
}

void SwapInts(int& a, int& b) { std::swap(a, b); }

// An unlisted number leaves text unchanged, so the caller's preset stands.
void LanguageName(std::string& text, int primaryLanguage)
{
    switch (primaryLanguage) {
    case 6: text = "Dänisch"; break;
    case 7: text = "Deutsch"; break;
    case 9: text = "Englisch"; break;
    case 10: text = "Spanischh"; break;
    case 11: text = "Finnisch"; break;
    case 12: text = "Französich"; break;
    case 16: text = "Italienisch"; break;
    case 17: text = "Japanisch"; break;
    case 19: text = "Flämisch"; break;
    case 20: text = "Norwegisch"; break;
    case 22: text = "Protugiesisch"; break;
    case 29: text = "Schwedisch"; break;
    default: break;
    }
}

void LanguageName(std::string& text)
{
    // The user's language from the locale variables, as a primary language
    // number.
    const char* env = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if ((env = std::getenv(name)) && *env)
            break;
    // Also ends here for the locale "C", which is too short for a language code, and text keeps
    // its value.
    if (!env || std::strlen(env) < 2)
        return;
    // Only the first two letters count: "de_DE.UTF-8" gives "de", then 7, then "Deutsch".
    std::string iso{static_cast<char>(std::tolower(static_cast<unsigned char>(env[0]))),
                    static_cast<char>(std::tolower(static_cast<unsigned char>(env[1])))};
    static const std::pair<const char*, int> table[] = {{"da", 6},  {"de", 7},  {"en", 9},  {"es", 10},
                                                        {"fi", 11}, {"fr", 12}, {"it", 16}, {"ja", 17},
                                                        {"nl", 19}, {"nb", 20}, {"no", 20}, {"nn", 20},
                                                        {"pt", 22}, {"sv", 29}};
    for (const auto& [code, id] : table)
        if (iso == code)
            LanguageName(text, id);
}

// ------------------------------------------------ bits

void SetAllFlagsTrue(bool (&flags)[256])
{
    for (bool& f : flags)
        f = true;
}

// The range is tested before the shift, because shifting by a negative count or by 32 and more is
// undefined. Bits outside the value read as clear.
bool BitIsSet(std::uint32_t value, int bit) { return bit >= 0 && bit < 32 && ((value >> bit) & 1u); }

// Returns the changed value; a bit number outside 0 to 31 returns it as it was. Setting bit 1 in 5
// gives 7.
std::uint32_t SetBit32(std::uint32_t value, int bit, bool on)
{
    if (bit < 0 || bit >= 32)
        return value;
    return on ? value | (1u << bit) : value & ~(1u << bit);
}

void SetBit32Var(std::uint32_t& value, int bit, bool on) { value = SetBit32(value, bit, on); }

// A bit number out of range counts as clear, so comparing it with false gives true.
bool BitEquals(std::uint32_t value, int bit, bool flag) { return BitIsSet(value, bit) == flag; }

bool BitEquals16(std::uint16_t value, int bit, bool flag) { return (bit >= 0 && bit < 16 && ((value >> bit) & 1u)) == flag; }

void SetBit16(std::uint16_t& value, int bit, bool on)
{
    if (bit < 0 || bit >= 16)
        return;
    // The calculation is done in a wider integer type, so the result is cast back to 16 bits.
    value = static_cast<std::uint16_t>(on ? value | (1u << bit) : value & ~(1u << bit));
}

// Returns bits low to high, both included, moved down to bit 0: bits 4 to 7 of 0xABCD are 0xC. An
// invalid range gives 0.
std::uint16_t GetBitField16(std::uint16_t value, int low, int high)
{
    if (low < 0 || high > 15 || low > high)
        return 0;
    // A full width of 16 gives 0x10000 - 1 = 0xFFFF, which fits because unsigned int is wider than
    // the field.
    unsigned mask = (1u << (high - low + 1)) - 1u;
    return static_cast<std::uint16_t>((value >> low) & mask);
}

// Replaces bits low to high and keeps the others: 5 written to bits 4 to 7 of 0xABCD gives 0xAB5D.
// An invalid range changes nothing.
void SetBitField16(std::uint16_t& value, int low, int high, std::uint16_t field)
{
    if (low < 0 || high > 15 || low > high)
        return;
    unsigned mask = ((1u << (high - low + 1)) - 1u) << low;
    // The mask also cuts off field bits that don't fit, so 0x15 in a four-bit field is stored as 5
    // and doesn't spill into its neighbours.
    value = static_cast<std::uint16_t>((value & ~mask) | ((static_cast<unsigned>(field) << low) & mask));
}
