/*
 * Turns lines of "key=value" text into numbers, flags and strings and builds such lines again,
 * with the string helpers this needs. A reader finds the "=" or the key, filters the rest down to
 * number characters where a number is wanted, and hands it to TextToInt or TextToReal. A missing
 * key gives a neutral result (0, false, empty or the caller's default), while number text that
 * cannot be converted in full throws EConvertError. Some functions, such as ReadStringValue and
 * CutToken, shorten the caller's string, so the order of calls on one string matters.
 */
#include "Zor_Lib/zor_Strings.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <charconv>
#include <limits>
#include <system_error>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_prt.h"

namespace {

// The text after the first "=", or nullopt-like flag when there is none.
bool restAfterEquals(std::string_view line, std::string_view& rest)
{
    std::size_t p = line.find('=');
    if (p == std::string_view::npos)
        return false;
    rest = line.substr(p + 1);
    return true;
}

// The text after the first occurrence of the key.
bool restAfterKey(std::string_view line, std::string_view key, std::string_view& rest)
{
    std::size_t p = FindKeyInLine(line, key);
    if (p == std::string_view::npos)
        return false;
    rest = line.substr(p + key.size());
    return true;
}

// The line with the first occurrence of the key cut out.
bool withoutKey(std::string_view line, std::string_view key, std::string& out)
{
    std::size_t p = FindKeyInLine(line, key);
    if (p == std::string_view::npos)
        return false;
    out = std::string(line.substr(0, p));
    out += line.substr(p + key.size());
    return true;
}

} // namespace

// ------------------------------------------------ conversions

std::int32_t TextToInt(std::string_view text)
{
    std::int32_t v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto res = std::from_chars(b, e, v, 10);
    // from_chars stops quietly at the first character it cannot use, so the end pointer must be
    // compared too: "12a" would otherwise pass as 12. It skips no blanks and takes no "+", and a
    // value beyond 32 bits arrives here as an error code.
    if (text.empty() || res.ec != std::errc() || res.ptr != e)
        throw EConvertError(QuoteText(text) + " is not a valid integer value");
    return v;
}

double TextToReal(std::string_view text)
{
    // The decimal separator of number texts, or ".", as the point.
    std::string t(text);
    // from_chars knows only "." as the point, whatever the locale. The number filter
    // CleanRealTextLast writes DecimalSeparator(), so both must see the same separator.
    std::replace(t.begin(), t.end(), DecimalSeparator(), '.');
    double v = 0;
    const char* b = t.data();
    const char* e = b + t.size();
    // A lone separator with digits on one side ("5." or ".5") is a number.
    auto res = std::from_chars(b, e, v, std::chars_format::fixed);
    if (t.empty() || res.ec != std::errc() || res.ptr != e) {
        if (t == "0." || t == "-0.")
            return 0.0;
        throw EConvertError(QuoteText(text) + " is not a valid floating point value");
    }
    return v;
}

std::string RealToFixedText(double value, int decimals)
{
    // The largest double has 309 digits before the point; with a sign, the point and at most 30
    // decimals that makes 341 characters, so 400 is enough. Raising the limit of 30 means checking
    // this size again.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                   std::clamp(decimals, 0, 30));
    if (res.ec != std::errc())
        throw EConvertError("the real value does not fit a text");
    return std::string(buf, res.ptr);
}

// ------------------------------------------------ value after the first "="

std::string ReadStringValue(std::string& line)
{
    std::size_t p = line.find('=');
    if (p == std::string::npos)
        return {};
    // The caller's line is cut as well: " Name=abc" becomes "abc" and the same text is returned.
    // Without "=" the line stays as it was.
    line.erase(0, p + 1);
    return line;
}

bool ReadBoolValue(std::string_view line)
{
    std::string_view rest;
    // Case is ignored but the whole rest must match, so "=true" counts and "=TRUE " with a
    // trailing blank does not.
    return restAfterEquals(line, rest) && AsciiUpperCase(rest) == "TRUE";
}

std::uint8_t ReadByteValue(std::string_view line)
{
    std::string_view rest;
    if (!restAfterEquals(line, rest))
        return 0;
    // Only the low eight bits are kept, so 300 gives 44 and -1 gives 255; nothing is clamped or
    // refused.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(TextToInt(KeepDigitsAndSign(rest))) & 0xFFu);
}

std::int32_t ReadScaledInt(std::string_view line, std::int32_t factor)
{
    std::string_view rest;
    if (!restAfterEquals(line, rest))
        return 0;
    // The product goes through checkedMul because plain signed overflow would be undefined
    // behaviour.
    return zor::checkedMul(TextToInt(KeepDigitsAndSign(rest)), factor);
}

double ReadRealValue(std::string_view line)
{
    std::string_view rest;
    if (!restAfterEquals(line, rest))
        return 0;
    return TextToReal(CleanRealText(rest));
}

std::int32_t ReadMmValue(std::string_view line)
{
    std::string_view rest;
    if (!restAfterEquals(line, rest))
        return 0;
    return MmTextToUnits(std::string(rest));
}

std::uint8_t ReadFontStyleLetters(std::string& line)
{
    std::size_t p = line.find('=');
    if (p == std::string::npos)
        return 0;
    // The key must be cut off before the letters are searched, or a capital F, K, U or R in the
    // key itself would set a style. The rest "F U " gives 1 + 4 = 5, the same bits FontStyleToBits
    // builds.
    line.erase(0, p + 1);
    std::uint8_t bits = 0;
    if (line.find('F') != std::string::npos)
        bits |= 1;
    if (line.find('K') != std::string::npos)
        bits |= 2;
    if (line.find('U') != std::string::npos)
        bits |= 4;
    if (line.find('R') != std::string::npos)
        bits |= 8;
    return bits;
}

// ------------------------------------------------ value after a key

namespace {

// The key that ends with the "=" at eq: from the last blank before it.
std::string_view keyEndingAt(std::string_view line, std::size_t eq)
{
    if (eq == std::string_view::npos)
        return {};
    const std::size_t blank = line.rfind(' ', eq);
    if (blank == std::string_view::npos)
        return {};
    // The key keeps its leading blank and its "=", the form FindKeyInLine is given: "   Width=12"
    // yields " Width=". The result is a view into the line and must not outlive it.
    return line.substr(blank, eq - blank + 1);
}

} // namespace

std::string_view KeyOfLine(std::string_view line) { return keyEndingAt(line, line.find('=')); }

// Gives the key only if the line holds exactly one "=" and no "<"; otherwise the result is empty.
// KeyOfLine, in contrast, takes the first "=" whatever follows.
std::string_view SoleKeyOfLine(std::string_view line)
{
    const std::size_t n = line.size();
    std::size_t eq = std::string_view::npos;
    // The byte order matters because countr_zero finds the lowest bit, which belongs to the first
    // character only on little-endian machines. Below eight characters the last load at n - 8
    // would start before the line.
    if (std::endian::native == std::endian::little && n >= 8) {
        // "=" and "<" looked for eight bytes at a time (the lines are short:
        // one pass costs less than a search for each character); the last
        // word overlaps the one before it, its bytes seen already masked off.
        constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL, ones = 0x0101010101010101ULL;
        const auto marked = [](std::uint64_t word, char c) {
            // 0x80 in every byte equal to c, 0 in all others (no carries between bytes).
            const std::uint64_t t = word ^ (ones * static_cast<unsigned char>(c));
            // A byte equal to c is 0 in t. Adding 0x7F to the low seven bits sets the top bit for
            // any other low part, and t itself supplies a top bit already set. So 0 ends as 0x80
            // and 1 as 0; the largest sum, 0xFE, cannot carry.
            return ~(((t & low7) + low7) | t | low7);
        };
        const auto scan = [&](std::size_t at, std::uint64_t keep) {
            std::uint64_t word;
            std::memcpy(&word, line.data() + at, 8);
            if ((marked(word, '<') & keep) != 0)
                return false;
            const std::uint64_t m = marked(word, '=') & keep;
            if (m == 0)
                return true;
            // A second "=" shows either as a hit in an earlier word or as more than one mark in
            // this one; m & (m - 1) clears the lowest mark and leaves the others.
            if (eq != std::string_view::npos || (m & (m - 1)) != 0)
                return false;
            // The mark of byte k is bit 8k + 7, so dividing by 8 gives k: byte 3 has bit 31, and
            // 31 / 8 is 3.
            eq = at + static_cast<std::size_t>(std::countr_zero(m)) / 8;
            return true;
        };
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            if (!scan(i, ~0ULL))
                return {};
        // With n = 13 the loop ends at i = 8 and the last word starts at 5, so the shift of 24
        // bits hides bytes 5 to 7. Unmasked, an "=" there would count twice and reject the line.
        // The shift stays between 8 and 56, never the undefined 64.
        if (i < n && !scan(n - 8, ~0ULL << ((i - (n - 8)) * 8)))
            return {};
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            if (line[i] == '<' || (line[i] == '=' && eq != std::string_view::npos))
                return {};
            if (line[i] == '=')
                eq = i;
        }
    }
    return keyEndingAt(line, eq);
}

std::string_view FirstListedKeyInLine(std::string_view line, std::initializer_list<std::string_view> keys)
{
    // The order of the list decides, not the position in the line. The view returned is the
    // caller's key, not a part of the line.
    for (const std::string_view key : keys)
        if (FindKeyInLine(line, key) != std::string_view::npos)
            return key;
    return {};
}

std::size_t FindKeyInLine(std::string_view line, std::string_view key)
{
    if (key.size() < 2)
        return line.find(key);
    // Keys start with a blank and lines with their indent: searching for the
    // rest of the key skips the indent in one step, the character before a
    // hit then decides.
    const std::string_view tail = key.substr(1);
    // Starting at 1 makes sure that line[p - 1] exists. For "   Width=5" and " Width=" the tail is
    // found at 3, the blank at 2 matches, and 2 is returned, just as a plain search for the whole
    // key would.
    for (std::size_t p = line.find(tail, 1); p != std::string_view::npos; p = line.find(tail, p + 1))
        if (line[p - 1] == key[0])
            return p - 1;
    return std::string_view::npos;
}

std::int32_t ReadIntAfterKey(std::string_view line, std::string_view key)
{
    std::string_view rest;
    if (!restAfterKey(line, key, rest))
        return 0;
    return TextToInt(CleanRealText(rest));
}

std::int32_t ReadIntInRangeAfterKey(std::string_view line, std::string_view key, std::int32_t min, std::int32_t max,
                                    std::int32_t def)
{
    std::string cut;
    if (!withoutKey(line, key, cut))
        return def;
    // The text before the key is still in the string, so digits there would join the value.
    std::int32_t v = TextToInt(KeepDigitsAndSign(cut));
    // A value out of range is replaced by the default, not moved to the nearest limit: with 0 to
    // 100, 150 gives def.
    return (v >= min && v <= max) ? v : def;
}

double ReadRealAfterKey(std::string_view line, std::string_view key)
{
    std::string cut;
    if (!withoutKey(line, key, cut))
        return 0;
    return TextToReal(CleanRealTextLast(cut));
}

bool ReadBoolAfterKey(std::string_view line, std::string_view key)
{
    std::string_view rest;
    return restAfterKey(line, key, rest) && AsciiUpperCase(rest) == "TRUE";
}

// Returns 2 for true, 1 for false and 0 for a missing key or any other word, so callers can tell
// "not given" from "false". TriStateToText is the counterpart.
int ReadTriStateAfterKey(std::string_view line, std::string_view key)
{
    std::string_view rest;
    if (!restAfterKey(line, key, rest))
        return 0;
    std::string u = AsciiUpperCase(rest);
    if (u == "TRUE")
        return 2;
    if (u == "FALSE")
        return 1;
    return 0;
}

std::string ReadTextAfterKey(std::string_view line, std::string_view key)
{
    std::string_view rest;
    if (!restAfterKey(line, key, rest))
        return {};
    if (rest.empty())
        return {};
    // The quotes are cut by position without being looked at, so the value must run to the end of
    // the line. Each cut needs its own test for empty, since shortening an empty view is
    // undefined.
    rest.remove_prefix(1); // the opening quote
    if (rest.empty())
        return {};
    rest.remove_suffix(1); // the closing quote
    return std::string(rest);
}

// ------------------------------------------------ writers and small helpers

void AppendInt(std::string& text, std::int64_t value)
{
    // The longest 64-bit value, with its sign, takes 20 characters.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, r.ptr);
}

void AddKeyValueLine(std::vector<std::string>& lines, std::string_view indent, std::string_view key,
                     std::int64_t value)
{
    // Put together on the stack and made a line in its place: most value
    // lines then fit the string's own buffer, and nothing is copied twice.
    char buffer[64];
    const std::size_t head = indent.size() + key.size();
    // The 20 is the longest 64-bit number with its sign, so indent and key may take up to 44
    // characters here; from 45 on the line is built in a string instead.
    if (head + 20 > sizeof buffer) {
        std::string line = KeyTextLine(indent, key, {});
        AppendInt(line, value);
        lines.push_back(std::move(line));
        return;
    }
    std::memcpy(buffer, indent.data(), indent.size());
    std::memcpy(buffer + indent.size(), key.data(), key.size());
    const auto r = std::to_chars(buffer + head, buffer + sizeof buffer, value);
    lines.emplace_back(buffer, static_cast<std::size_t>(r.ptr - buffer));
}

std::string KeyTextLine(std::string_view indent, std::string_view key, std::string_view text)
{
    std::string line;
    line.reserve(indent.size() + key.size() + text.size());
    line += indent;
    line += key;
    line += text;
    return line;
}

// The capitals are what ReadBoolValue and ReadBoolAfterKey compare with after raising the case.
std::string BoolToText(bool flag) { return flag ? "TRUE" : "FALSE"; }

std::string TriStateToText(int value)
{
    if (value == 2)
        return "TRUE";
    if (value == 1)
        return "FALSE";
    return {};
}

// Quotes inside the text are not doubled; ReadTextAfterKey removes just the outer pair, so inner
// ones survive the way back.
std::string QuoteText(std::string_view text)
{
    std::string r;
    r.reserve(text.size() + 2);
    r += '\'';
    r += text;
    r += '\'';
    return r;
}

// Bold and underline give "F U ", with a blank after each letter. ReadFontStyleLetters looks for
// these same capitals, so a change here must be made there too.
std::string FontStyleToLetters(bool bold, bool italic, bool underline, bool framed)
{
    std::string r;
    if (bold)
        r += "F ";
    if (italic)
        r += "K ";
    if (underline)
        r += "U ";
    if (framed)
        r += "R ";
    return r;
}

std::uint8_t FontStyleToBits(bool bold, bool italic, bool underline, bool framed)
{
    return static_cast<std::uint8_t>((bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0) | (framed ? 8 : 0));
}

std::int32_t StrToIntNoSpaces(std::string_view text) { return TextToInt(CleanRealText(RemoveAll(text, " "))); }

std::string StripFirstAndLastChar(std::string_view text)
{
    // Two characters give an empty text, while a single one is returned unchanged.
    if (text.size() > 1)
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

bool HasLineBreakChars(std::string_view text) { return text.find_first_of("\t\n\r") != std::string_view::npos; }

bool EndsWithSpace(std::string_view text) { return !text.empty() && text.back() == ' '; }

std::string RemoveAll(std::string_view text, std::string_view part)
{
    std::string r(text);
    // An empty part is found at 0 every time and erases nothing, so the loop below would never
    // end.
    if (part.empty())
        return r;
    // Searching again from the start after each removal lets a removal join
    // two halves into a new occurrence, which then goes too.
    for (std::size_t p = r.find(part); p != std::string::npos; p = r.find(part))
        r.erase(p, part.size());
    return r;
}

std::string RemoveLeading(std::string_view text, std::string_view part)
{
    // Every text starts with the empty part, so without this return the loop would run forever.
    if (part.empty())
        return std::string(text);
    while (text.substr(0, part.size()) == part)
        text.remove_prefix(part.size());
    return std::string(text);
}

std::string TextAfter(std::string_view text, std::string_view part)
{
    std::size_t p = text.find(part);
    if (p == std::string_view::npos)
        return std::string(text);
    return std::string(text.substr(p + part.size()));
}

// Returns the piece before the separator and leaves the remainder in text: "a;b" gives "a" and
// leaves "b". The last piece empties text, which can end a caller's loop. The separator must not
// be empty, as nothing would then be cut.
std::string CutToken(std::string& text, std::string_view separator)
{
    std::size_t p = text.find(separator);
    if (p == std::string::npos) {
        std::string all = std::move(text);
        // A moved-from string has no guaranteed content, so it is emptied explicitly.
        text.clear();
        return all;
    }
    std::string head = text.substr(0, p);
    text.erase(0, p + separator.size());
    return head;
}

std::string CutTokenAtChar(std::string& text, char c)
{
    std::size_t p = text.find(c);
    // Unlike CutToken, a missing separator returns nothing and leaves text whole, so the last
    // piece stays with the caller.
    if (p == std::string::npos)
        return {};
    std::string head = text.substr(0, p);
    text.erase(0, p + 1);
    return head;
}

std::string LeftCharacters(std::string_view utf8, std::size_t count)
{
    std::size_t i = 0;
    for (std::size_t n = 0; i < utf8.size() && n < count; ++n)
        i += Utf8CharLength(utf8, i);
    // Should the last step carry i past the end, substr still stops at the end of the text.
    return std::string(utf8.substr(0, i));
}

namespace {

// The letters from..from + 25 moved to to..to + 25, every other byte kept.
std::string mapAsciiLetters(std::string_view text, char from, char to)
{
    // The bytes of multi-byte UTF-8 characters lie outside both letter ranges, so such characters
    // pass unchanged.
    std::string r(text);
    for (char& c : r)
        if (c >= from && c <= from + 25)
            c = static_cast<char>(c - from + to);
    return r;
}

} // namespace

std::string AsciiUpperCase(std::string_view text) { return mapAsciiLetters(text, 'a', 'A'); }
std::string AsciiLowerCase(std::string_view text) { return mapAsciiLetters(text, 'A', 'a'); }

bool ContainsText(std::string_view text, std::string_view part) { return FindKeyInLine(text, part) != std::string_view::npos; }

std::string PercentEncodePath(std::string_view path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    // The byte must be unsigned, or values from 0x80 up could give a negative index into hex. A
    // blank becomes "%20"; "%" is encoded too, so a path already encoded would turn "%20" into
    // "%2520".
    for (unsigned char ch : path) {
        const bool keep = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                          ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~';
        if (keep) {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

// ------------------------------------------------ the name marker "xxx"

std::string TextBeforeMarker(std::string_view text)
{
    std::size_t p = text.find("xxx");
    if (p == std::string_view::npos)
        return {};
    return std::string(text.substr(0, p));
}

std::string TextAfterMarker(std::string_view text)
{
    std::size_t p = text.find("xxx");
    if (p == std::string_view::npos)
        return {};
    std::size_t from = p + 4; // the marker and the one character after it
    // substr throws when the start lies beyond the end, as with "axxx": the size is 4 and from is
    // 5.
    if (from >= text.size())
        return {};
    return std::string(text.substr(from));
}

std::string InsertAtMarker(std::string_view templ, std::string_view insert)
{
    // "axxx b" with "N" gives "a N b": the character after the marker is dropped and a blank put
    // in its place. A template without the marker contributes nothing, leaving the insert between
    // two blanks.
    return TextBeforeMarker(templ) + " " + std::string(insert) + " " + TextAfterMarker(templ);
}

// ------------------------------------------------ number filters

std::string CleanRealTextLast(std::string_view text)
{
    if (text.empty())
        return "0";
    std::string rev; // built from the last character to the first
    bool sepSeen = false;
    // Reading backwards makes the last separator the decimal one and drops earlier ones as
    // grouping: "1.234,5" becomes 1234 and 5 around DecimalSeparator(). A minus counts only as the
    // very first character of the text.
    for (std::size_t k = text.size(); k-- > 0;) {
        char c = text[k];
        if (IsAsciiDigit(c))
            rev += c;
        else if (c == ',' || c == '.') {
            if (!sepSeen) {
                rev += DecimalSeparator();
                sepSeen = true;
            }
        } else if (k == 0 && c == '-')
            rev += c;
    }
    std::string r(rev.rbegin(), rev.rend());
    if (r.empty())
        return "0";
    // A separator without digits gets a leading zero, giving a text that TextToReal reads as 0.
    if (r == std::string(1, DecimalSeparator()))
        return std::string("0") + DecimalSeparator();
    return r;
}

std::string WithTrailingSlash(std::string path)
{
    // An empty path becomes "/".
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}
