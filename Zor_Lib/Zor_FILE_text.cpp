// Windows-1252 / UTF-16LE <-> UTF-8 conversion at the file boundary, and
// whole files of bytes and of text lines.

#include "Zor_Lib/Zor_FILE.h"

#include <algorithm>

#include "platform/plat_Windows1252.h"

namespace {

// Decodes one UTF-8 character at s[i]; an invalid sequence yields its first
// byte as a Latin-1 character so nothing is dropped.
char32_t nextUtf8(std::string_view s, std::size_t& i)
{
    char32_t c = 0;
    // DecodeUtf8 moves i only on success; the fallback moves it by one. So a caller's loop
    // advances on any input, provided i is inside the text.
    if (DecodeUtf8(s, i, c))
        return c;
    return static_cast<unsigned char>(s[i++]);
}

} // namespace

std::string AnsiToUtf8(const std::string& ansi)
{
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 4);
    for (char ch : ansi) {
        auto b = static_cast<unsigned char>(ch);
        // ASCII bytes are the same in both encodings, so only the upper half needs the code page
        // table.
        if (b < 0x80)
            out.push_back(ch);
        else
            AppendUtf8(out, plat::Windows1252ToCodePoint(b));
    }
    return out;
}

std::string Utf8ToAnsi(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Each decoded character yields exactly one byte, with '?' for those Windows-1252 lacks.
        // The field writers rely on this when they cut to a byte width.
        const int b = plat::CodePointToWindows1252(nextUtf8(utf8, i));
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

bool HasNonAscii(std::string_view s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::string AnsiOrUtf8ToUtf8(const std::string& raw)
{
    // High bytes that form valid UTF-8 are taken as UTF-8: C3 A9 stays as "é", while a lone E9
    // fails the test and is converted from ANSI to the same letter.
    if (HasNonAscii(raw) && IsValidUtf8(raw))
        return raw;
    return AnsiToUtf8(raw);
}

// Compares after a round trip, since a replaced character comes back as '?' and differs.
bool FitsAnsi(const std::string& utf8) { return AnsiToUtf8(Utf8ToAnsi(utf8)) == utf8; }

std::string Utf16LeToUtf8(const std::string& bytes)
{
    auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    std::string out;
    out.reserve(bytes.size());
    // A unit needs two bytes, so an odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
                // extra step skips the low half.
                c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

bool IsValidUtf8(const std::string& s)
{
    std::size_t i = 0;
    char32_t c = 0;
    while (i < s.size())
        if (!DecodeUtf8(s, i, c))
            return false;
    return true;
}

// ---------------------------------------------------------------- characters

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // The lead byte carries the length mark and the top bits, each following byte six more:
        // U+00E9 becomes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string CodePointToUtf8(char32_t c)
{
    std::string s;
    AppendUtf8(s, c);
    return s;
}

bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& c)
{
    if (i >= s.size())
        return false;
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length; 0 marks a byte that can't start a character. A
    // sequence running past the end is refused before its bytes are touched.
    const std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || len > s.size() - i)
        return false;
    // The mask removes the length mark: two bytes keep 0x1F, three 0x0F, four 0x07.
    char32_t v = len == 1 ? b0 : b0 & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return false;
        v = (v << 6) | (b & 0x3F);
    }
    // Stored only after all bytes have passed, so a failed call leaves both c and i unchanged.
    c = v;
    i += len;
    return true;
}

char32_t FirstCodePoint(std::string_view utf8, char32_t def)
{
    std::size_t i = 0;
    char32_t c = 0;
    return DecodeUtf8(utf8, i, c) ? c : def;
}

std::size_t Utf8CharLength(std::string_view s, std::size_t i)
{
    const std::size_t from = i;
    char32_t c = 0;
    // An invalid byte counts as length 1, the same step nextUtf8 takes.
    return DecodeUtf8(s, i, c) ? i - from : 1;
}

std::size_t Utf8CharCount(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char ch : s)
        n += (ch & 0xC0) != 0x80;
    // Counts bytes that are not continuation bytes, so no decoding is needed.
    return n;
}

void DropLastUtf8Char(std::string& s)
{
    if (s.empty())
        return;
    std::size_t i = s.size() - 1;
    // Backs up to the lead byte: for 61 C3 A9, i goes from 2 to 1 and the erase leaves "a".
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    s.erase(i);
}

// ---------------------------------------------------------------- whole files

std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::size_t max)
{
    TFileStream f(path, TFileStream::Mode::Read);
    std::vector<std::uint8_t> b(static_cast<std::size_t>(std::min<std::int64_t>(f.Size(), static_cast<std::int64_t>(max))));
    // Shrinks the buffer if fewer bytes arrive than the size promised.
    if (!b.empty())
        b.resize(f.ReadSome(b.data(), b.size()));
    return b;
}

std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char ch = bytes[i];
        if (ch == '\r' || ch == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            // CR LF is one break, while a lone CR or LF also ends a line: "a\r\n\nb" gives "a", ""
            // and "b".
            if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // A break at the very end adds no empty last line.
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

bool LoadTextLines(const std::string& path, std::vector<std::string>& lines, TLineCoding coding)
{
    // A missing file leaves the caller's lines untouched.
    if (!FileIsPresent(path))
        return false;
    const std::vector<std::uint8_t> b = ReadFileBytes(path, 64u * 1024 * 1024);
    lines = SplitLines(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    // Splitting comes first because CR and LF are the same bytes in both encodings. Without Ansi
    // coding, each line is then judged on its own.
    for (std::string& l : lines)
        l = coding == TLineCoding::Ansi ? AnsiToUtf8(l) : AnsiOrUtf8ToUtf8(l);
    return true;
}

std::string Utf8ToAnsiOrUtf8(const std::string& utf8)
{
    std::string ansi = Utf8ToAnsi(utf8);
    // Keeps the ANSI form only if nothing was lost in it.
    return AnsiToUtf8(ansi) == utf8 ? ansi : utf8;
}

void SaveTextLines(const std::string& path, const std::vector<std::string>& lines, TUnkeptChars unkept)
{
    std::string all;
    for (const auto& l : lines) {
        // The choice is made line by line, so without Replace one file can hold both ANSI and
        // UTF-8 lines.
        all += unkept == TUnkeptChars::Replace ? Utf8ToAnsi(l) : Utf8ToAnsiOrUtf8(l);
        all += "\r\n";
    }
    // Opened only once the whole text is converted in memory; Commit follows the complete write.
    TSafeFileWriter out(path);
    out.Stream().WriteAll(all.data(), all.size());
    out.Commit();
}
